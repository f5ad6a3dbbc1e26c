// The stored folder and bookmark records, the folder entry stream and the
// password scrambler.

#include "BookmarkFixtures.h"

#include "app/core/AppSettings.h"
#include "organizer/core/FilePassword.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QtTest>

// The offset tests compare single bytes with fixed positions, besides the round trips. A round
// trip alone would still pass if encoder and decoder moved a field together, and existing files
// would no longer read.
class TBookmarkRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void folderRecordFieldsSitAtTheirOffsets();
    void folderTextIsCutToItsCapacity();
    void urlRecordFieldsSitAtTheirOffsets();
    void urlRecordIgnoresItsLastFourBytes();
    void entryStreamRoundTrip();
    void bareBookmarkTakes1144Bytes();
    void entryStreamToleratesACutRecord();
    void damagedEntryStreams_data();
    void damagedEntryStreams();
    void longDescriptionsAreCutSoTheyReadBack();
    void scramblerRoundTripAndKey();
    void passwordLengthIsChecked();
    void scrambleKeyComesFromTheSettings();
};

// Fixes the 132-byte layout of a folder. Changing an offset here means a different file format,
// not a different test.
void TBookmarkRecordsTest::folderRecordFieldsSitAtTheirOffsets() {
    TFolderData folder = FullFolder(12, "Work \xe4");
    folder.Expanded = true;
    const QByteArray bytes = EncodeFolderRecord(folder);
    QCOMPARE(bytes.size(), 132);
    QCOMPARE(int(bytes[0]), 1);
    // The flag takes one byte and three zero bytes fill up to the ID at 4, so the same folder
    // gives the same bytes at each save.
    QCOMPARE(bytes.mid(1, 3), QByteArray(3, '\0'));
    QCOMPARE(Int32At(bytes, 4), 12);
    QCOMPARE(Int32At(bytes, 8), folder.Reserved1);
    QCOMPARE(TextAt(bytes, 12), QByteArray("Work \xe4"));
    // The name has six bytes, at 13 to 18 behind its length at 12. The rest of the 80-byte text,
    // 19 to 92, must be zero and not leftover memory.
    QCOMPARE(bytes.mid(13 + 6, 93 - 19), QByteArray(93 - 19, '\0')); // beyond the text, and padding
    QCOMPARE(Int32At(bytes, 96), 77);
    QCOMPARE(Int32At(bytes, 100), folder.URLCount);
    QCOMPARE(Int32At(bytes, 104), folder.Reserved2[0]);
    QCOMPARE(Int32At(bytes, 108), folder.Reserved2[1]);
    QCOMPARE(Int32At(bytes, 112), folder.Marker);
    QCOMPARE(Int32At(bytes, 116), folder.Icon);
    QCOMPARE(Int32At(bytes, 120), folder.Reserved3[0]);
    QCOMPARE(Int32At(bytes, 124), folder.Reserved3[1]);
    QCOMPARE(Int32At(bytes, 128), folder.TextColor);

    TFolderData read;
    // The decoder gets a bare pointer and no size, so the caller has to make sure that a full
    // record is there.
    DecodeFolderRecord(bytes.constData(), read);
    QVERIFY(SameFolderRecord(read, folder));
}

void TBookmarkRecordsTest::folderTextIsCutToItsCapacity() {
    TFolderData folder;
    folder.FolderName = QByteArray(90, 'n');
    QByteArray bytes = EncodeFolderRecord(folder);
    // Of 90 characters 80 are stored, and the length byte says 80 as well, so it matches the text
    // that follows.
    QCOMPARE(quint8(bytes[12]), quint8(80));
    TFolderData read;
    DecodeFolderRecord(bytes.constData(), read);
    QCOMPARE(read.FolderName, QByteArray(80, 'n'));

    // A length byte beyond the capacity never reads past the field.
    bytes[12] = char(200);
    // Byte 96 lies behind the name field and belongs to the level. Following the length of 200
    // would bring this x into the name; the size of 80 shows that reading stopped at the field's
    // end.
    bytes[96] = 'x';
    DecodeFolderRecord(bytes.constData(), read);
    QCOMPARE(read.FolderName.size(), 80);
}

// Fixes the 1128-byte layout of a bookmark. Texts have a length byte in front, so the address at 8
// and the title at 264 take 256 bytes each for up to 255 characters.
void TBookmarkRecordsTest::urlRecordFieldsSitAtTheirOffsets() {
    const TURLData row = FullURLRow(3);
    const QByteArray bytes = EncodeURLRecord(row);
    QCOMPARE(bytes.size(), 1128);
    QCOMPARE(int(bytes[0]), 1);
    QCOMPARE(quint8(bytes[1]), quint8(0xA3));
    QCOMPARE(bytes.mid(2, 2), QByteArray(2, '\0'));
    QCOMPARE(Int32At(bytes, 4), row.Reserved1);
    QCOMPARE(TextAt(bytes, 8), row.SiteURL);
    QCOMPARE(TextAt(bytes, 264), row.SiteTitle);
    QCOMPARE(DateAt(bytes, 520), row.DateEntered);
    QCOMPARE(DateAt(bytes, 528), row.DateVisited);
    QCOMPARE(DateAt(bytes, 536), row.DateChecked);
    QCOMPARE(Int32At(bytes, 544), row.HotIcon);
    QCOMPARE(Int32At(bytes, 548), row.Rating);
    QCOMPARE(Int32At(bytes, 552), row.NumOfVisits);
    QCOMPARE(Int32At(bytes, 556), row.Reserved2);
    // TextColor ends at byte 564. Version 1.3 records share the layout up to here, so moving
    // anything before this point would break reading them too.
    QCOMPARE(Int32At(bytes, 560), row.TextColor);
    QCOMPARE(TextAt(bytes, 564), row.EMail);
    QCOMPARE(TextAt(bytes, 693), row.ContactName);
    QCOMPARE(TextAt(bytes, 758), row.Username);
    QCOMPARE(TextAt(bytes, 823), row.Username2);
    QCOMPARE(TextAt(bytes, 888), row.Password);
    QCOMPARE(TextAt(bytes, 953), row.otherref1);
    QCOMPARE(TextAt(bytes, 1018), row.otherref2);
    // One filler byte: the last text ends at 1018 + 65 = 1083, and the number after it starts at a
    // multiple of four.
    QCOMPARE(int(bytes[1083]), 0);
    QCOMPARE(Int32At(bytes, 1084), row.Status);
    QCOMPARE(DateAt(bytes, 1088), row.customdate1);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(Int32At(bytes, 1096 + 4 * i), row.Reserved3[i]);
    // The seven numbers end at 1096 + 28 = 1124. Four zero bytes bring the record to 1128, a
    // multiple of the eight bytes that a date takes.
    QCOMPARE(bytes.mid(1124), QByteArray(4, '\0'));

    TURLData read;
    DecodeURLRecord(bytes.constData(), read);
    QVERIFY(SameRecord(read, row));
    QVERIFY(read.SiteComments.isEmpty()); // the blocks are not part of the record
}

// The filler at the end may hold anything in a file. Encoding the row again must give zeros there,
// which shows that the four bytes were not carried along.
void TBookmarkRecordsTest::urlRecordIgnoresItsLastFourBytes() {
    QByteArray bytes = EncodeURLRecord(FullURLRow(4));
    bytes.replace(1124, 4, "\x01\x02\x03\x04");
    TURLData read;
    DecodeURLRecord(bytes.constData(), read);
    QCOMPARE(EncodeURLRecord(read), EncodeURLRecord(FullURLRow(4)));
}

void TBookmarkRecordsTest::entryStreamRoundTrip() {
    std::vector<TURLData> rows{FullURLRow(1), FullURLRow(2), FullURLRow(7)};
    // Empty blocks are written as a length of zero, and a block of three zero bytes must keep its
    // size. Both work because lengths, not end marks, separate the blocks.
    rows[1].SiteComments.clear();
    rows[1].Thumbnail.clear();
    rows[2].SpareBlock = QByteArray(3, '\0');
    const QByteArray stream = URLEntryStream::Encode(rows);

    // The first entry laid out as record, then four length-prefixed blocks.
    const TURLData& first = rows[0];
    qsizetype pos = 1128;
    for (const QByteArray* block :
         {&first.SiteComments, &first.Thumbnail, &first.PagePicture, &first.SpareBlock}) {
        QCOMPARE(Int32At(stream, pos), qint32(block->size()));
        QCOMPARE(stream.mid(pos + 4, block->size()), *block);
        pos += 4 + block->size();
    }

    std::vector<TURLData> read;
    QString error;
    QVERIFY2(URLEntryStream::Decode(stream, read, &error), qPrintable(error));
    QCOMPARE(read.size(), size_t(3));
    for (size_t i = 0; i < rows.size(); ++i)
        QVERIFY2(SameRow(read[i], rows[i]), qPrintable(QString("row %1").arg(i)));
    QCOMPARE(URLEntryStream::CountEntries(stream), 3);

    // Walking without the blocks still finds every record.
    URLEntryStream::TReader reader(stream);
    TURLData row;
    QStringList urls;
    // Next() returns false at the end of the stream and also on damage. HasFailed() after the loop
    // tells the two apart, so it must be asked before the count is trusted.
    while (reader.Next(row, false)) {
        QVERIFY(row.PagePicture.isEmpty());
        urls << QString::fromLatin1(row.SiteURL);
    }
    QCOMPARE(urls.size(), 3);
    QVERIFY(!reader.HasFailed());
}

void TBookmarkRecordsTest::bareBookmarkTakes1144Bytes() {
    TURLData row;
    row.SiteURL = "http://a.example/";
    QByteArray stream;
    URLEntryStream::AppendEntry(stream, row);
    // 1128 bytes of record and four lengths of 4 bytes, all of them zero, make 1144.
    QCOMPARE(stream.size(), 1144);
    QCOMPARE(stream.mid(1128), QByteArray(16, '\0'));
}

void TBookmarkRecordsTest::entryStreamToleratesACutRecord() {
    // A stream that ends right after a record, or inside one, reads with the
    // missing parts empty or zero.
    const QByteArray record = EncodeURLRecord(FullURLRow(5));
    std::vector<TURLData> read;
    // A stream that stops exactly after the record has no block lengths at all, and that is
    // accepted. Two bytes of a length are not, as the damaged streams below show.
    QVERIFY(URLEntryStream::Decode(record, read));
    QCOMPARE(read.size(), size_t(1));
    QVERIFY(read[0].SiteComments.isEmpty());
    QCOMPARE(read[0].SiteURL, FullURLRow(5).SiteURL);

    // The cut at 560 falls right before TextColor, so the title, which ends at 520, is still
    // complete.
    QVERIFY(URLEntryStream::Decode(record.left(560), read));
    QCOMPARE(read.size(), size_t(1));
    QCOMPARE(read[0].SiteTitle, FullURLRow(5).SiteTitle);
    QCOMPARE(read[0].TextColor, 0); // cut off: zeros
    QCOMPARE(read[0].EMail, QByteArray());
    QCOMPARE(read[0].Status, 0);
}

void TBookmarkRecordsTest::damagedEntryStreams_data() {
    QTest::addColumn<QByteArray>("stream");
    const QByteArray record = EncodeURLRecord(FullURLRow(1));
    QByteArray good;
    URLEntryStream::AppendEntry(good, FullURLRow(1));
    // The 12 zero bytes are the lengths of the other three blocks, so the negative number is the
    // one thing wrong with the entry.
    QTest::newRow("negative description length") << record + Int32Bytes(-1) + QByteArray(12, '\0');
    // The whole text is present here, so the entry is refused for the size of its description and
    // not because data runs out.
    QTest::newRow("description of 30000 bytes")
        << record + Int32Bytes(30000) + QByteArray(30000, 'd') + QByteArray(12, '\0');
    QTest::newRow("description past the end") << record + Int32Bytes(100) + QByteArray(50, 'd');
    QTest::newRow("thumbnail past the end") << record + Int32Bytes(0) + Int32Bytes(1 << 30);
    // Three lengths of zero come first, which puts -5 into the place of the fourth block.
    QTest::newRow("negative spare block") << record + QByteArray(12, '\0') + Int32Bytes(-5);
    QTest::newRow("length cut inside its bytes") << record + QByteArray(2, '\0');
    // The first entry is good, yet the whole stream must be refused: a caller gets every bookmark
    // or none.
    QTest::newRow("second entry damaged") << good + record + Int32Bytes(0x7fffffff);
}

void TBookmarkRecordsTest::damagedEntryStreams() {
    QFETCH(QByteArray, stream);
    // A row is put in beforehand to show that a failed Decode() leaves the caller's list alone,
    // without the entries it had read up to the damage.
    std::vector<TURLData> rows{FullURLRow(9)};
    QString error;
    QVERIFY(!URLEntryStream::Decode(stream, rows, &error));
    QVERIFY(error.startsWith("bookmark "));
    QCOMPARE(rows.size(), size_t(1)); // untouched
    QVERIFY(SameRow(rows[0], FullURLRow(9)));
    // -1 stands for damage, because 0 is a valid count for a folder without bookmarks.
    QCOMPARE(URLEntryStream::CountEntries(stream), -1);
}

void TBookmarkRecordsTest::longDescriptionsAreCutSoTheyReadBack() {
    TURLData row;
    row.SiteComments = QByteArray(40000, 'x');
    QByteArray stream;
    URLEntryStream::AppendEntry(stream, row);
    std::vector<TURLData> read;
    QVERIFY(URLEntryStream::Decode(stream, read));
    // The reader refuses descriptions that are too long, so the writer has to cut them at the
    // limit. Otherwise one long text would make the folder unreadable.
    QCOMPARE(read[0].SiteComments.size(), URLEntryStream::MaxDescriptionBytes);
}

void TBookmarkRecordsTest::scramblerRoundTripAndKey() {
    const QByteArray password("pa\xdfword \x80 1");
    const QByteArray scrambled = ScramblePassword(password);
    QCOMPARE(scrambled.size(), password.size());
    QVERIFY(scrambled != password);
    QCOMPARE(UnscramblePassword(scrambled), password);
    QCOMPARE(ScramblePassword(QByteArray()), QByteArray());

    // Each byte's key depends on the bytes before it.
    QVERIFY(ScramblePassword("ab").at(1) != ScramblePassword("bb").at(1));

    TScrambleKey other;
    other.Start = 0x1234;
    QVERIFY(ScramblePassword(password, other) != scrambled);
    QCOMPARE(UnscramblePassword(ScramblePassword(password, other), other), password);

    // The largest key and bytes: the state wraps at 16 bits.
    const TScrambleKey largest{0xFFFF, 0xFFFF, 0xFFFF};
    const QByteArray high(64, char(0xFF));
    QCOMPARE(UnscramblePassword(ScramblePassword(high, largest), largest), high);
    QCOMPARE(UnscramblePassword(high, largest).size(), 64);
}

void TBookmarkRecordsTest::passwordLengthIsChecked() {
    // An empty result means that the password is accepted; otherwise the text is the refusal to
    // show. No password at all counts as accepted.
    QVERIFY(CheckFilePassword(QByteArray(127, 'p')).isEmpty());
    QVERIFY(CheckFilePassword(QByteArray()).isEmpty());
    const QString refusal = CheckFilePassword(QByteArray(128, 'p'));
    QVERIFY(refusal.contains("127"));
    QVERIFY(!QString::fromLatin1(FilePasswordReminder).contains("impossible"));

    // Typed text: one byte per character of the code page.
    QVERIFY(CheckFilePassword(QString(127, QChar(0xE9))).isEmpty());
    QVERIFY(!CheckFilePassword(QString(128, QChar(0xE9))).isEmpty());
    // The euro sign becomes 0x80, as in Windows-1252; Latin-1 has no place for it.
    QCOMPARE(FilePasswordBytes(QString::fromUtf8("caf\u00e9 \u20ac")), QByteArray("caf\xe9 \x80"));
    // Six Cyrillic letters are short enough, but the code page does not have them. They must be
    // refused and not silently replaced, since different passwords could then become the same.
    QVERIFY(!CheckFilePassword(QString::fromUtf8("\u043f\u0430\u0440\u043e\u043b\u044c")).isEmpty());
}

// Checks the three parts of the key one by one: without settings the defaults apply, and a part
// that cannot be used falls back without spoiling the others.
void TBookmarkRecordsTest::scrambleKeyComesFromTheSettings() {
    TTestEnvironment environment;
    const TScrambleKey defaults;
    TScrambleKey read = ScrambleKeyFromSettings();
    QCOMPARE(read.Start, defaults.Start);
    QCOMPARE(read.Multiplier, defaults.Multiplier);
    QCOMPARE(read.Addend, defaults.Addend);

    const QString key = AppSettings::SettingsKey();
    environment.Settings().WriteInteger(key, "passwordscramblestart", 0x1234); // names ignore case
    environment.Settings().WriteInteger(key, ScrambleKeySetting::Multiplier, 0x10005);
    environment.Settings().WriteString(key, ScrambleKeySetting::Addend, "7"); // wrong type: missing
    read = ScrambleKeyFromSettings();
    QCOMPARE(read.Start, quint16(0x1234));
    // The low 16 bits are kept: 0x10005 is 65541, and 65541 - 65536 = 5.
    QCOMPARE(read.Multiplier, quint16(5));
    QCOMPARE(read.Addend, defaults.Addend);
    // The key decides how a stored password looks, so a file saved under one key does not match
    // the same typed password under another.
    QVERIFY(ScramblePassword("secret", read) != ScramblePassword("secret"));
}

QTEST_GUILESS_MAIN(TBookmarkRecordsTest)
#include "tst_bookmarkrecords.moc"
