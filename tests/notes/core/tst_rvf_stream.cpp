// The document stream: records, text grouping, tags, checkpoints, UTF-16
// text, versions, the reader's failures and limits, and round trips.

#include "RVFTestSupport.h"

#include "notes/core/RVData.h"

#include <QBuffer>
#include <QTest>

// Builds small documents, saves them and compares the output with bytes written by hand, then
// loads good, odd and broken streams and checks what the document holds afterwards. Most tests put
// hand-written records behind ResetTablesPrefix(), which supplies the version record and style
// tables, so that only the records under test vary. TRVFReadReport separates two outcomes: Success
// says that the reading reached the end, Complete that nothing was dropped on the way. The class
// has no fields and each test makes its own documents, so the tests can run in any order.
class TestRvfStream : public QObject {
    Q_OBJECT

private slots:
    void helloMatchesHandMadeBytes();
    void emptyDocument();
    void textRecordsGroupParagraphsAlike();
    // Qt Test runs a slot once for each row that the slot with the same name plus _data adds, so
    // the two names have to stay paired.
    void tags_data();
    void tags();
    void firstItemContinuingStartsParagraphZero();
    void checkpoints();
    void unicodeTextInUnicodeStyle();
    void unicodeTextInCodePageStyle();
    void textModeWritesHexadecimal();
    void olderVersions();
    void damage_data();
    void damage();
    void tableAfterItemsMustHoldTheirStyles();
    void everyPrefixLoadsWhatPrecedesTheCut();
    void unknownKindsArePassedOver();
    void otherDocumentRecordsArePassedOver();
    void roundTrips();
    void readAtMergesStyles();
    void selectionSave();
    void failedWriteIsReported();
    void hexOperations();
};

void TestRvfStream::helloMatchesHandMadeBytes() {
    // The fixture, byte by byte:
    //   "-8 1 3" CR LF                          version 1.3
    //   "-9 2 0 0 2 0 1" CR LF "rvsNotes" CR LF  text style table, binary
    //   i32 66, then 0E 01 | 09 "StyleName" 06 0A "Font Style" | 08 "FontName" 06 07 "Verdana"
    //     | 04 "Size" 02 08 | 05 "Color" 07 07 "clBlack" | 00 00
    //   "-9 2 0 0 2 0 2" CR LF "rvsNotes" CR LF  paragraph style table
    //   i32 41, then 0E 01 | 09 "StyleName" 06 0F "Paragraph Style" | 07 "Options" 0B 00 | 00 00
    //   "-9 2 0 0 2 0 4" CR LF "rvsNotes" CR LF  list style table: i32 2, 0E 00
    //   "0 1 0 0 0 0" CR LF "Hello" CR LF        one text record of one line
    const QByteArray expected = HelloResetFixture();
    // The total is 8 for the version record, 96 for the text table (16 + 10 + 4 + 66), 71 for the
    // paragraph table, 32 for the list table and 20 for the text record. A change in any default
    // style property that gets written shifts it.
    QCOMPARE(expected.size(), 227);

    TCustomRVData document = ResetDocument();
    document.AddText(QStringLiteral("Hello"), 0, 0);
    QCOMPARE(document.SaveRVFToBytes(), expected);

    // Reads into a default document instead of one from ResetDocument(), so the equality below
    // does not lean on tables that the test put there itself.
    TCustomRVData read;
    const TRVFReadReport report = LoadInto(read, expected);
    QVERIFY(report.Success);
    QVERIFY(report.Complete);
    QVERIFY(read == document);
}

void TestRvfStream::emptyDocument() {
    TCustomRVData document = ResetDocument();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(document.SaveRVFToStream(buffer, false));
    // With no items, not even the version record or the tables are written. Tests that need the
    // tables alone therefore save a document with one item and cut that item off.
    QCOMPARE(buffer.data().size(), 0);

    // The item is there to show that loading zero bytes counts as loading an empty document: it
    // replaces the content instead of leaving it alone.
    document.AddText(QStringLiteral("x"), 0, 0);
    const TRVFReadReport report = LoadInto(document, QByteArray());
    QVERIFY(report.Success && report.Complete);
    QCOMPARE(document.ItemCount(), 0);
    QCOMPARE(document.Styles.TextStyles.size(), 1); // the tables are the editor's
}

void TestRvfStream::textRecordsGroupParagraphsAlike() {
    TCustomRVData document = ResetDocument();
    document.Styles.TextStyles.append(document.Styles.TextStyles[0]);
    document.Styles.TextStyles[1].Style = fsBold;
    document.AddText(QStringLiteral("One"), 0, 0);
    document.AddText(QString(), 0, 0); // an empty paragraph
    document.AddText(QStringLiteral("Three "), 0, 0);
    document.AddText(QStringLiteral("bold"), 1, 0, rvioSameAsPrev);
    document.AddText(QStringLiteral(" end"), 0, 0, rvioSameAsPrev);
    document.AddText(QStringLiteral("Line"), 0, 0, rvioBR);

    const QByteArray bytes = document.SaveRVFToBytes();
    // The items follow the list table's binary block, 0E 00.
    const QByteArray items = bytes.mid(bytes.lastIndexOf(Bytes("\x0E\x00")) + 2);
    // The fields are style, line count, paragraph, options, data mode and tag. Neighbouring items
    // share a record only if all of these agree, so the first three items make one record of three
    // lines, the empty paragraph being an empty line. Items that continue a paragraph carry
    // paragraph -1 and option 1, and the line break keeps paragraph 0 but carries option 4, so
    // each of these gets a record of its own.
    QCOMPARE(items, QByteArray("0 3 0 0 0 0\r\nOne\r\n\r\nThree \r\n"
                               "1 1 -1 1 0 0\r\nbold\r\n"
                               "0 1 -1 1 0 0\r\n end\r\n"
                               "0 1 0 4 0 0\r\nLine\r\n"));
    CheckRoundTrip(document);

    TCustomRVData back = ResetDocument();
    LoadInto(back, bytes);
    const auto paragraphs = back.Paragraphs();
    QCOMPARE(paragraphs.size(), size_t(3));
    // Items 0 and 1 are paragraphs by themselves. The third starts at item 2 and takes in "Three
    // ", "bold", " end" and "Line".
    QCOMPARE(paragraphs[2].FirstItem, 2);
    QCOMPARE(paragraphs[2].ItemCount, 4); // a line break stays inside its paragraph
}

void TestRvfStream::tags_data() {
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("written");
    // A bare 0 in the tag field means no tag, which is why a tag whose text is 0 has to be written
    // in quotes, as the next row checks.
    QTest::newRow("none") << QByteArray() << QByteArray("0");
    QTest::newRow("the text 0") << QByteArray("0") << QByteArray("\"0\"");
    // The quotes let the tag hold a space without ending the field, and a quote inside the tag is
    // written twice.
    QTest::newRow("spaces and quotes")
        << QByteArray("http://a b/\"q\"") << QByteArray("\"http://a b/\"\"q\"\"\"");
}

void TestRvfStream::tags() {
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, written);
    TCustomRVData document = ResetDocument();
    document.AddText(QStringLiteral("link"), 0, 0, 0, tag);
    const QByteArray bytes = document.SaveRVFToBytes();
    QVERIFY(bytes.endsWith("0 1 0 0 0 " + written + "\r\nlink\r\n"));
    CheckRoundTrip(document);

    // A bare token is read as the tag's text.
    TCustomRVData bare = ResetDocument();
    QVERIFY(LoadInto(bare, ResetTablesPrefix() + "0 1 0 0 0 word\r\nx\r\n").Success);
    QCOMPARE(bare.Item(0).Tag, QByteArray("word"));
}

void TestRvfStream::firstItemContinuingStartsParagraphZero() {
    TCustomRVData document = ResetDocument();
    document.Styles.ParaStyles.append(TParaInfo());
    document.Styles.ParaStyles[1].Alignment = rvaCenter;
    // Gets the bytes of the tables with both paragraph styles by saving a copy with one item and
    // cutting off that item's 16 bytes, 13 for the header line and 3 for the text line. The copy
    // keeps the extra item out of the document itself.
    const QByteArray tables = [&] {
        TCustomRVData probe = document;
        probe.AddText(QStringLiteral("p"), 0, 1);
        const QByteArray all = probe.SaveRVFToBytes();
        return all.left(all.size() - QByteArray("0 1 1 0 0 0\r\np\r\n").size());
    }();
    // The divider record is in paragraph style 1 and both text records ask to continue with -1. If
    // the last one took over the divider's paragraph its ParaNo would be 1, so the 0 expected
    // below tells the two cases apart.
    TCustomRVData read = ResetDocument();
    const TRVFReadReport report =
        LoadInto(read, tables + "0 1 -1 1 0 0\r\nfirst\r\n-1 0 1 0 0 0\r\n0 1 -1 1 0 0\r\nafter\r\n");
    QVERIFY(report.Success);
    QCOMPARE(read.ItemCount(), 3);
    QCOMPARE(read.Item(0).ParaNo, 0);
    QVERIFY(read.Item(0).IsParaStart());
    // Nothing continues the paragraph of a divider line.
    QCOMPARE(read.Item(2).ParaNo, 0);
    QVERIFY(read.Item(2).IsParaStart());
}

void TestRvfStream::checkpoints() {
    TCustomRVData document = ResetDocument();
    document.AddText(QStringLiteral("a"), 0, 0);
    // The assignment goes through the reference that AddText returns, so the checkpoint lands on
    // the item inside the document.
    document.AddText(QStringLiteral("b"), 0, 0).Checkpoint = TRVCPInfo{"mark", "t", true, false};
    document.AddText(QStringLiteral("c"), 0, 0);
    document.EndCheckpoint = TRVCPInfo{"end", {}, false, true};
    const QByteArray bytes = document.SaveRVFToBytes();
    // A checkpoint is a record in front of its item, with the name as its line and the tag and two
    // flags at the end of its header. It breaks the grouping before "b" but not after it, so "b"
    // and "c" still share a record. The end checkpoint has no item to precede and comes last.
    QVERIFY(bytes.endsWith("0 1 0 0 0 0\r\na\r\n"
                           "-2 1 0 0 0 \"t\" 1 0\r\nmark\r\n"
                           "0 2 0 0 0 0\r\nb\r\nc\r\n"
                           "-2 1 0 0 0 0 0 1\r\nend\r\n"));
    CheckRoundTrip(document);

    // Missing flags read as 0; a second pending checkpoint is dropped.
    TCustomRVData read = ResetDocument();
    // The first checkpoint header stops after the tag, without its two flags. Both records wait
    // for the same item, and the first one wins; the loss of the second shows in Complete while
    // Success stays true.
    const TRVFReadReport report =
        LoadInto(read, ResetTablesPrefix() +
                           "-2 1 0 0 0 0\r\nfirst\r\n-2 1 0 0 0 0 1 1\r\nsecond\r\n0 1 0 0 0 0\r\nx\r\n");
    QVERIFY(report.Success);
    QVERIFY(!report.Complete);
    QCOMPARE(read.Item(0).Checkpoint, (TRVCPInfo{"first", {}, false, false}));

    // A checkpoint pending when the reading fails is not kept.
    TCustomRVData failed = ResetDocument();
    QVERIFY(
        !LoadInto(failed, ResetTablesPrefix() + "0 1 0 0 0 0\r\nx\r\n-2 1 0 0 0 0\r\nlast\r\n0 2").Success);
    QCOMPARE(failed.ItemCount(), 1);
    QVERIFY(!failed.EndCheckpoint);
    QVERIFY(!failed.Item(0).Checkpoint);
}

void TestRvfStream::unicodeTextInUnicodeStyle() {
    TCustomRVData document = ResetDocument();
    document.Styles.TextStyles[0].Unicode = true;
    const QString greek = QStringLiteral("\u03B1\u03B2 \u20AC");
    document.AddText(greek, 0, 0);
    // The CR is ordinary text here, because lines of UTF-16 text end with U+2029 and not with CR
    // LF.
    document.AddText(QStringLiteral("line\rwith CR"), 0, 0);
    document.AddText(QStringLiteral("next"), 0, 0, rvioSameAsPrev);
    QVERIFY(document.TextItem(0)->IsUnicode());

    const QByteArray bytes = document.SaveRVFToBytes();
    // Option 8 marks UTF-16 text, and the continuing item has 9, which is 8 plus 1. The text is
    // stored low byte first, so U+2029 appears as 29 20, and the next header follows it directly
    // with no CR LF between.
    const QByteArray expected = "0 2 0 8 0 0\r\n" + Utf16Le(greek) + "\x29\x20" +
                                Utf16Le(QStringLiteral("line\rwith CR")) + "\x29\x20" + "0 1 -1 9 0 0\r\n" +
                                Utf16Le(QStringLiteral("next")) + "\x29\x20";
    QVERIFY(bytes.endsWith(expected));
    CheckRoundTrip(document);

    // Single-byte text read into a UTF-16 style becomes UTF-16.
    TCustomRVData read = ResetDocument();
    // Cutting off the items leaves tables whose style 0 is UTF-16. The record below has option 0,
    // so its byte E9 is read through the code page and stored as U+00E9.
    QByteArray tables = bytes.left(bytes.size() - expected.size());
    QVERIFY(LoadInto(read, tables + "0 1 0 0 0 0\r\ncaf\xE9\r\n").Success);
    QVERIFY(read.TextItem(0)->IsUnicode());
    QCOMPARE(read.TextItem(0)->Text(), QStringLiteral("caf\u00E9"));
}

void TestRvfStream::unicodeTextInCodePageStyle() {
    // UTF-16 text the code page holds becomes single-byte text.
    TCustomRVData read = ResetDocument();
    // Each character has a byte in the code page: U+00E9 becomes E9 and U+20AC becomes 80. The
    // style can then stay single-byte and the table does not grow.
    QByteArray stream =
        ResetTablesPrefix() + "0 1 0 8 0 0\r\n" + Utf16Le(QStringLiteral("caf\u00E9 \u20AC")) + "\x29\x20";
    TRVFReadReport report = LoadInto(read, stream);
    QVERIFY(report.Success && report.Complete);
    QVERIFY(!read.TextItem(0)->IsUnicode());
    QCOMPARE(read.TextItem(0)->ItemText, QByteArray("caf\xE9 \x80"));
    QCOMPARE(read.Styles.TextStyles.size(), 1);

    // Text it cannot hold stays UTF-16, in a UTF-16 copy of its style; the
    // copy is shared by every such item.
    const QString greek = QStringLiteral("\u03B1\u03B2");
    // The characters of "tab\r" would fit the code page, but a single-byte line cannot hold a CR,
    // so this item has to stay UTF-16 as well. The third item comes from a separate record, which
    // shows that the copied style is found again across records.
    stream = ResetTablesPrefix() + "0 2 0 8 0 0\r\n" + Utf16Le(greek) + "\x29\x20" +
             Utf16Le(QStringLiteral("tab\r")) + "\x29\x20" + "0 1 0 8 0 0\r\n" +
             Utf16Le(QStringLiteral("\u03B3")) + "\x29\x20";
    read = ResetDocument();
    report = LoadInto(read, stream);
    QVERIFY(report.Success && report.Complete);
    QCOMPARE(read.ItemCount(), 3);
    QCOMPARE(read.Styles.TextStyles.size(), 2);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(read.TextItem(i)->IsUnicode());
        QCOMPARE(read.Item(i).StyleNo, 1);
    }
    QCOMPARE(read.TextItem(0)->Text(), greek);
    QCOMPARE(read.TextItem(1)->Text(), QStringLiteral("tab\r")); // a line end kept as UTF-16
    // The copy differs from its source in two fields only: Unicode is switched on and Standard is
    // switched off.
    TFontInfo copy = read.Styles.TextStyles[0];
    copy.Unicode = true;
    copy.Standard = false;
    QCOMPARE(read.Styles.TextStyles[1], copy);
    CheckRoundTrip(read);

    // The model's own text entry chooses the same way.
    TCustomRVData typed = ResetDocument();
    // U+00FC is in the code page, so the item stays in style 0. The Greek text is not, so it moves
    // to a new style 1 although the caller asked for style 0.
    QCOMPARE(typed.AddText(QStringLiteral("plain \u00FC"), 0, 0).StyleNo, 0);
    QCOMPARE(typed.AddText(greek, 0, 0).StyleNo, 1);
    QCOMPARE(typed.TextItem(1)->Text(), greek);
}

void TestRvfStream::textModeWritesHexadecimal() {
    TCustomRVData document = ResetDocument();
    document.RVFOptions.SaveBinary = false;
    document.Styles.TextStyles.append(document.Styles.TextStyles[0]);
    document.Styles.TextStyles[1].Unicode = true;
    document.AddText(QStringLiteral("ab"), 0, 0);
    document.AddText(QStringLiteral("\u03B1z"), 1, 0);
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    // The length is passed along because these are raw bytes and not text.
    picture->Picture = TRVPicture("TJPEGImage", QByteArray("\xFF\xD8\x01", 3));
    document.AddItem(std::move(picture));

    const QByteArray bytes = document.SaveRVFToBytes();
    // The fifth field of the table header is 0 where binary mode writes 2, and the body is a line
    // of digits with no length before it. 0E01 are the same two bytes that open the binary body.
    QVERIFY(bytes.startsWith("-8 1 3\r\n-9 2 0 0 0 0 1\r\nrvsNotes\r\n0E01"));
    // Hexadecimal UTF-16 is data mode 3 and puts the high byte first, so U+03B1 and "z" give 03B1
    // and 007A, the reverse of the binary byte order. The picture uses mode 0 for its hexadecimal
    // body, and plain single-byte text is the same in both settings.
    QVERIFY(bytes.endsWith("0 1 0 0 0 0\r\nab\r\n"
                           "1 1 0 8 3 0\r\n03B1007A\r\n"
                           "-3 3 0 0 0 0 0\r\n\r\nTJPEGImage\r\nFFD801\r\n"));
    CheckRoundTrip(document);
}

void TestRvfStream::olderVersions() {
    // Without a version record: no options field and no quoted tags.
    TCustomRVData read = ResetDocument();
    const QByteArray tables = ResetTablesPrefix().mid(QByteArray("-8 1 3\r\n").size());
    // The table headers carry an options field, which version 1.0 does not
    // have: write them in the old form.
    QByteArray old = tables;
    // Each table header shrinks from seven fields to six. The replacement stops before the table
    // number, so one call covers all three tables.
    old.replace("-9 2 0 0 2 0 ", "-9 2 0 2 0 ");
    // This header has five fields: style, line count, paragraph, data mode and tag. The quotes
    // come through as part of the tag, since only later versions give them a meaning.
    TRVFReadReport report = LoadInto(read, old + "0 1 0 0 \"q\"\r\nold\r\n");
    QVERIFY2(report.Success, qPrintable(report.Error));
    QCOMPARE(read.Item(0).Tag, QByteArray("\"q\""));
    QCOMPARE(read.TextItem(0)->Text(), QStringLiteral("old"));

    // Version 1.2: options, but tags are bare tokens.
    read = ResetDocument();
    // The tables keep their seven-field headers here because version 1.2 already has the options
    // field, and the 4 in it is read as a line break. In version 1.3 the same tag would lose its
    // quotes.
    report = LoadInto(read, "-8 1 2\r\n" + tables + "0 1 0 4 0 \"q\"\r\nnew\r\n");
    QVERIFY(report.Success);
    QVERIFY(read.Item(0).IsBR());
    QCOMPARE(read.Item(0).Tag, QByteArray("\"q\""));
}

// Each row is a sound record followed by one with a single kind of damage, then the number of
// items that must survive and a piece of the expected message. The message check makes sure that a
// row fails for its own reason.
void TestRvfStream::damage_data() {
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("itemsKept");
    QTest::addColumn<QString>("message");
    const QByteArray ok = "0 1 0 0 0 0\r\nkept\r\n";
    // The last header field, the vertical alignment, is left off so that each row can supply a
    // good or a bad one.
    const QByteArray picture = "-3 3 0 0 2 0 ";
    QTest::newRow("header does not parse") << ok + "0 x 0 0 0 0\r\nz\r\n" << 1 << "header does not parse";
    QTest::newRow("empty header") << ok + "\r\n" << 1 << "header does not parse";
    // The table has one style, so 0 is the only valid number, and 1 is the nearest one outside it.
    QTest::newRow("style beyond table") << ok + "1 1 0 0 0 0\r\nz\r\n" << 1 << "text style 1";
    QTest::newRow("paragraph beyond table") << ok + "0 1 1 0 0 0\r\nz\r\n" << 1 << "paragraph style 1";
    QTest::newRow("paragraph below -1") << ok + "0 1 -2 0 0 0\r\nz\r\n" << 1 << "paragraph number";
    // 4294967297 is 2 to the 32nd power plus 1. Cut to 32 bits it would become 1, a believable
    // line count, and the record would pass.
    QTest::newRow("integer overflow") << ok + "0 4294967297 0 0 0 0\r\nz\r\n" << 1 << "header does not parse";
    QTest::newRow("overflow in a tail") << ok + "-1 0 0 0 0 0 99999999999 0 1\r\n"
                                        << 1 << "colour, style and width";
    // A count of 99 cannot fit in the three bytes left, so it is refused before any line is read
    // and "z" is not kept.
    QTest::newRow("line count beyond data") << ok + "0 99 0 0 0 0\r\nz\r\n" << 1 << "line count";
    QTest::newRow("negative line count") << ok + "0 -1 0 0 0 0\r\n" << 1 << "line count";
    // A count of 2 passes the check against the remaining bytes, so "z" is already an item when
    // the second line turns out to be missing. This is why two items remain here.
    QTest::newRow("ends inside a record") << ok + "0 2 0 0 0 0\r\nz\r\n" << 2 << "ends inside a record";
    QTest::newRow("line without its end") << ok + "0 1 0 0 0 0\r\nz" << 1 << "ends inside a record";
    QTest::newRow("zero byte in a line") << ok + Bytes("0 3 0 0 0 0\r\nz\x00\r\n\r\n") << 1 << "zero byte";
    // The units are 007A, 0000 and 2029, so the zero is a whole character and not half of one.
    // Bytes() is used where the literal has zero bytes inside.
    QTest::newRow("zero unit in UTF-16")
        << ok + Bytes("0 2 0 8 0 0\r\nz\x00\x00\x00\x29\x20") << 1 << "zero character";
    QTest::newRow("odd UTF-16 byte") << ok + Bytes("0 1 0 8 0 0\r\nz\x00q") << 1 << "half a character";
    // The header ends with a lone LF. Raw data begins right after the line end, so the reader
    // insists on the full CR LF before it.
    QTest::newRow("UTF-16 without line end first")
        << ok + Bytes("0 1 0 8 0 0\nz\x00\x29\x20") << 1 << "line end is missing";
    QTest::newRow("bad hexadecimal UTF-16") << ok + "0 1 0 8 3 0\r\n00G1\r\n" << 1 << "not hexadecimal";
    // The block claims 1000 bytes and only 2 follow. The negative length in the next row has to be
    // caught by the same check.
    QTest::newRow("binary length beyond data")
        << ok + picture + "0\r\n\r\nTBitmap\r\n" + Le32(1000) + "BM" << 1 << "runs beyond";
    QTest::newRow("negative binary length")
        << ok + picture + "0\r\n\r\nTBitmap\r\n" + Le32(-5) << 1 << "runs beyond";
    QTest::newRow("binary without line end first")
        << ok + picture + "0\r\n\r\nTBitmap\n" + Le32(0) << 1 << "line end is missing";
    // The line count is 2, enough for the empty name and the class name but not for the picture
    // data.
    QTest::newRow("picture without body") << ok + "-3 2 0 0 2 0 0\r\n\r\nTBitmap\r\n"
                                          << 1 << "holds no picture";
    QTest::newRow("break tail short") << ok + "-1 0 0 0 0 0 1 2\r\n" << 1 << "colour, style and width";
    QTest::newRow("picture tail not a number")
        << ok + picture + "x\r\n\r\nTBitmap\r\n" + Le32(0) << 1 << "vertical alignment";
    QTest::newRow("table body not 14")
        << ok + "-9 2 0 0 2 0 1\r\nrvsNotes\r\n" + Le32(2) + Bytes("\x01\x00") << 1 << "byte 14";
    // The byte 04 announces a property name of four characters, and the block ends there.
    QTest::newRow("style table cut short")
        << ok + "-9 2 0 0 2 0 1\r\nrvsNotes\r\n" + Le32(3) + Bytes("\x0E\x01\x04") << 1 << "cut short";
    // Three digits cannot make whole bytes, although each one is valid by itself.
    QTest::newRow("style table in bad hexadecimal") << ok + "-9 2 0 0 0 0 1\r\nrvsNotes\r\n0E0\r\n"
                                                    << 1 << "not hexadecimal";
}

void TestRvfStream::damage() {
    QFETCH(QByteArray, tail);
    QFETCH(int, itemsKept);
    QFETCH(QString, message);
    TCustomRVData read = ResetDocument();
    const TRVFReadReport report = LoadInto(read, ResetTablesPrefix() + tail);
    QVERIFY(!report.Success);
    QVERIFY(!report.Complete);
    QVERIFY2(report.Error.contains(message), qPrintable(report.Error));
    // The offset has to fall in the damaged tail, which shows that the tables before it were read
    // without trouble.
    QVERIFY(report.ErrorOffset >= ResetTablesPrefix().size());
    QCOMPARE(read.ItemCount(), itemsKept);
    QCOMPARE(read.TextItem(0)->Text(), QStringLiteral("kept"));
}

void TestRvfStream::tableAfterItemsMustHoldTheirStyles() {
    TCustomRVData document = ResetDocument();
    document.Styles.TextStyles.append(document.Styles.TextStyles[0]);
    document.Styles.TextStyles[1].Size = 12;
    document.AddText(QStringLiteral("big"), 1, 0);
    const QByteArray bytes = document.SaveRVFToBytes();
    // A one-style text table after an item in style 1.
    const QByteArray oneStyleTable =
        ResetTablesPrefix().mid(8, ResetTablesPrefix().indexOf("-9 2 0 0 2 0 2") - 8);
    // The slice above skips the 8 bytes of the version record and stops where the paragraph
    // table's header begins, which leaves the text table record alone. Appended to a finished
    // document, it arrives after an item that uses style 1.
    TCustomRVData read = ResetDocument();
    TRVFReadReport report = LoadInto(read, bytes + oneStyleTable);
    QVERIFY(!report.Success);
    QVERIFY2(report.Error.contains(QStringLiteral("does not hold")), qPrintable(report.Error));
    QCOMPARE(read.ItemCount(), 1);
    // A refused table changes nothing: the two styles read earlier are still there, so the item's
    // style number stays valid.
    QCOMPARE(read.Styles.TextStyles.size(), 2);
    // A table that holds them replaces the one before.
    read = ResetDocument();
    report = LoadInto(read, bytes + bytes.mid(8, bytes.indexOf("-9 2 0 0 2 0 2") - 8));
    QVERIFY(report.Success);

    // A table that makes the style of UTF-16 text single-byte does not fit it.
    TCustomRVData wide = ResetDocument();
    // The Greek letter does not fit style 0, so AddText adds the UTF-16 copy that the rest of this
    // test works with.
    wide.AddText(QStringLiteral("\u03B1"), 0, 0);
    QCOMPARE(wide.Item(0).StyleNo, 1);
    wide.Styles.TextStyles[1].Unicode = false; // only for the table written below
    // The lambda runs on the spot, so the table is saved while Unicode is off. The flag has to be
    // set again before the save further down, or that stream would not hold a UTF-16 style for its
    // UTF-16 text.
    const QByteArray singleByteTable = [&] {
        const QByteArray all = wide.SaveRVFToBytes();
        return all.mid(8, all.indexOf("-9 2 0 0 2 0 2") - 8);
    }();
    wide.Styles.TextStyles[1].Unicode = true;
    read = ResetDocument();
    report = LoadInto(read, wide.SaveRVFToBytes() + singleByteTable);
    QVERIFY(!report.Success);
    QVERIFY(read.Styles.TextStyles[1].Unicode);
}

void TestRvfStream::everyPrefixLoadsWhatPrecedesTheCut() {
    TCustomRVData document = ResetDocument();
    document.Styles.TextStyles.append(document.Styles.TextStyles[0]);
    document.Styles.TextStyles[1].Unicode = true;
    document.AddText(QStringLiteral("One"), 0, 0);
    document.AddText(QStringLiteral("Two"), 0, 0);
    // Mixing single-byte text, UTF-16 text, a divider, a picture and a checkpoint brings
    // line-based and binary record ends into the one stream.
    document.AddText(QStringLiteral("\u03B1\u03B2"), 1, 0, rvioSameAsPrev);
    auto rule = std::make_unique<TRVBreakItemInfo>();
    rule->Color = clGray;
    rule->Width = 2;
    document.AddItem(std::move(rule));
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->Picture = TRVPicture("TJPEGImage", QByteArray("\xFF\xD8\xFF\xE0 jpeg", 9));
    picture->ImageWidth = 20;
    document.AddItem(std::move(picture));
    document.AddText(QStringLiteral("End"), 0, 0).Checkpoint = TRVCPInfo{"cp", {}, false, false};
    const QByteArray full = document.SaveRVFToBytes();

    // Where records end, the prefix is a shorter document: nothing in the
    // stream marks its end. Everywhere else the reading fails.
    QList<qsizetype> boundaries;
    int okCount = 0;
    // Every length short of the full one is tried. Whatever was read must equal the start of the
    // original, item by item, even when the reading fails.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        TCustomRVData read = ResetDocument();
        const TRVFReadReport report = LoadInto(read, full.left(cut));
        QVERIFY(read.ItemCount() <= document.ItemCount());
        for (int i = 0; i < read.ItemCount(); ++i)
            QVERIFY2(read.Item(i).SameAs(document.Item(i)),
                     qPrintable(QStringLiteral("cut %1 item %2").arg(cut).arg(i)));
        if (report.Success) {
            ++okCount;
            boundaries.append(cut);
        } else {
            QVERIFY(!report.Error.isEmpty());
        }
    }
    // Empty; after each table's binary block, the UTF-16 record's U+2029 and
    // the picture's block; after the CR and after the LF of the version line,
    // the two single-byte text records, the divider and the checkpoint (whose
    // record alone becomes the end checkpoint); and after the last CR.
    QCOMPARE(okCount, 15);
    QVERIFY(boundaries.contains(0));
}

void TestRvfStream::unknownKindsArePassedOver() {
    TCustomRVData read = ResetDocument();
    // The unknown records can be skipped by their headers alone: the line count tells how many
    // lines follow, and data mode 2 says that the last of them is a binary block with its own
    // length. If the reader miscounted, "after" would not be found.
    const QByteArray stream = ResetTablesPrefix() + "0 1 0 0 0 0\r\nbefore\r\n" +
                              "-77 2 0 0 0 0 tail fields\r\nline one\r\nline two\r\n" +
                              "-88 3 0 0 2 0 0\r\nname\r\nTButton\r\n" + Le32(3) + "abc" +
                              "-4 1 0 0 0 0 1 2 3\r\nhot\r\n" + "0 1 0 0 0 0\r\nafter\r\n";
    const TRVFReadReport report = LoadInto(read, stream);
    QVERIFY2(report.Success, qPrintable(report.Error));
    QVERIFY(!report.Complete);
    QCOMPARE(report.Losses.size(), 3); // two unknown kinds, and the hotspot dropped
    QCOMPARE(read.ItemCount(), 2);
    QCOMPARE(read.TextItem(1)->Text(), QStringLiteral("after"));
}

void TestRvfStream::otherDocumentRecordsArePassedOver() {
    TCustomRVData read = ResetDocument();
    const QByteArray stream = ResetTablesPrefix() + "-9 2 0 0 2 0 3\r\n\r\n" + Le32(8) + QByteArray(8, '\0') +
                              "-9 1 0 0 0 0 5\r\nAuthor=me\r\n" + "-7 2 0 0 2 0 0 255\r\nTBitmap\r\n" +
                              Le32(2) + "BM" + "0 1 0 0 0 0\r\nafter\r\n";
    const TRVFReadReport report = LoadInto(read, stream);
    QVERIFY2(report.Success, qPrintable(report.Error));
    // The layout block is too short to be kept; the properties and the
    // background are kept (see tst_rvf_further_items).
    QCOMPARE(report.Losses, QStringList{QStringLiteral("the document's layout")});
    QVERIFY(!read.Records.Layout);
    QCOMPARE(read.Records.Properties, QList<QByteArray>{"Author=me"});
    QVERIFY(read.Records.Background);
    QCOMPARE(read.ItemCount(), 1);

    // An empty list table leaves the editor's list table as it was.
    read = ResetDocument();
    // The list table in the fixture has no entries, so this style could only vanish if an empty
    // table were allowed to replace a filled one. Keeping it does not count as a loss.
    read.Styles.ListStyles.append(TRVListInfo());
    QVERIFY(LoadInto(read, HelloResetFixture()).Complete);
    QCOMPARE(read.Styles.ListStyles.size(), 1);
}

void TestRvfStream::roundTrips() {
    TCustomRVData document = ResetDocument();
    TFontInfo link = document.Styles.TextStyles[0];
    link.Standard = false;
    link.Jump = true;
    link.Color = clBlue;
    link.Style = fsUnderline;
    document.Styles.TextStyles.append(link);
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    centred.Border.Style = rvbSingle;
    centred.Options = rvpaoNoWrap;
    document.Styles.ParaStyles.append(centred);
    TRVListInfo list;
    list.Levels.append(TRVListLevel());
    list.Levels[0].ListType = rvlstDecimal;
    document.Styles.ListStyles.append(list);

    document.AddText(QStringLiteral("Title"), 0, 1);
    document.AddText(QStringLiteral("see "), 0, 0);
    document.AddText(QStringLiteral("www.example.com"), 1, 0, rvioSameAsPrev, "http://www.example.com");
    // These characters do not fit the single-byte style 0, so the round trip also covers a style
    // that the document added by itself.
    document.AddText(QStringLiteral("\u4E2D\u6587"), 0, 0, rvioPageBreakBefore);
    auto rule = std::make_unique<TRVBreakItemInfo>();
    rule->Color = clGray;
    rule->Width = 5;
    rule->ParaNo = 0;
    document.AddItem(std::move(rule));
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->ItemText = "pic";
    picture->Picture = TRVPicture("TGIFImage", QByteArray("GIF89a not really", 17));
    picture->VAlign = 1;
    picture->Spacing = 4;
    picture->SetSameAsPrev(false);
    document.AddItem(std::move(picture));
    document.AddText(QStringLiteral("after picture"), 0, 0, rvioSameAsPrev);
    document.EndCheckpoint = TRVCPInfo{"end", "tag", true, true};

    CheckRoundTrip(document);
    // The same document goes through again with hexadecimal bodies, since tables, UTF-16 text and
    // pictures take a different path there.
    document.RVFOptions.SaveBinary = false;
    CheckRoundTrip(document);

    // The hand-made fixture reads and writes back to the same bytes.
    TCustomRVData hello;
    QVERIFY(LoadInto(hello, HelloResetFixture()).Complete);
    QCOMPARE(hello.SaveRVFToBytes(), HelloResetFixture());
}

void TestRvfStream::readAtMergesStyles() {
    TCustomRVData target = ResetDocument();
    target.AddText(QStringLiteral("first"), 0, 0);
    target.AddText(QStringLiteral("last"), 0, 0);

    TCustomRVData source = ResetDocument();
    TFontInfo bold = source.Styles.TextStyles[0];
    bold.Style = fsBold;
    source.Styles.TextStyles.prepend(bold); // the target's style 0 is the source's style 1
    TFontInfo hidden = bold;
    hidden.Protection = rvprRVFInsertProtect;
    // The source table is now bold, plain, protected, while the target has only plain. Numbers
    // cannot be carried over as they are: source style 1 maps to 0, source style 0 to a new 1 and
    // source style 2 to a new 2.
    source.Styles.TextStyles.append(hidden);
    source.AddText(QStringLiteral("mid"), 1, 0, rvioSameAsPrev);
    source.AddText(QStringLiteral("B"), 0, 0, rvioSameAsPrev);
    source.AddText(QStringLiteral("secret"), 2, 0, rvioSameAsPrev);
    QBuffer buffer;
    buffer.setData(source.SaveRVFToBytes());
    buffer.open(QIODevice::ReadOnly);

    TRVFReadReport report;
    QVERIFY(target.ReadRVFAt(buffer, 1, &report));
    // Two items were there and two of the three read are inserted before "last"; "secret" is left
    // out because of its style's protection.
    QCOMPARE(target.ItemCount(), 4);
    QCOMPARE(target.TextItem(1)->Text(), QStringLiteral("mid"));
    QCOMPARE(target.Item(1).StyleNo, 0);
    // The item still continues "first". Inserting in the middle keeps the mark that a load into an
    // empty document would turn into a paragraph start.
    QVERIFY(target.Item(1).SameAsPrev());
    QCOMPARE(target.Item(2).StyleNo, 1);
    QCOMPARE(target.Styles.TextStyles[1], bold);
    QCOMPARE(target.Styles.TextStyles.size(), 3); // the protected style maps, its text does not come
    QCOMPARE(target.TextItem(3)->Text(), QStringLiteral("last"));
    // ReadRVFAt returned true, so the omitted text shows only here.
    QVERIFY(!report.Complete);
}

void TestRvfStream::selectionSave() {
    TCustomRVData document = ResetDocument();
    document.AddText(QStringLiteral("Hello world"), 0, 0);
    document.AddText(QStringLiteral("Second"), 0, 0);
    // The values are item and offset for the start, then for the end, with offsets counted from 1.
    // Offset 7 lies before the "w" of "world", and offset 4 lies after "Sec".
    document.Selection = TRVSelection{0, 7, 1, 4};

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(document.SaveRVFToStream(buffer, true));
    // The first item is cut in the middle, so it is written as continuing a paragraph, which lets
    // it join the text at the place of insertion. The second starts its own paragraph and gets a
    // separate record.
    QVERIFY(buffer.data().endsWith("0 1 -1 1 0 0\r\nworld\r\n0 1 0 0 0 0\r\nSec\r\n"));

    TCustomRVData target = ResetDocument();
    target.AddText(QStringLiteral("Say "), 0, 0);
    // Closing and opening again switches the buffer to reading and puts the position back at the
    // start, while the saved bytes stay.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(target.ReadRVFAt(buffer, 1));
    // "Say " and "world" form one paragraph and "Sec" the other.
    QCOMPARE(target.Paragraphs().size(), size_t(2));
    QCOMPARE(target.TextItem(1)->Text(), QStringLiteral("world"));
    QVERIFY(target.Item(1).SameAsPrev());
}

void TestRvfStream::failedWriteIsReported() {
    TCustomRVData document = ResetDocument();
    // The item is needed: an empty document writes nothing, so there would be no write to fail.
    document.AddText(QStringLiteral("x"), 0, 0);
    // The buffer is never opened, so writing to it fails.
    QBuffer closed;
    QVERIFY(!document.SaveRVFToStream(closed, false));
}

void TestRvfStream::hexOperations() {
    // The explicit length matters because the first byte is zero, where a plain C string would
    // end.
    QCOMPARE(RVFStringToHex(QByteArray("\x00\xAB\x7f", 3)), QByteArray("00AB7F"));
    QByteArray bytes;
    QVERIFY(RVFHexToString("00abCD", bytes));
    QCOMPARE(bytes, QByteArray("\x00\xAB\xCD", 3));
    // Five digits leave half a byte over, so the input is refused, as is the G below.
    QVERIFY(!RVFHexToString("00ABC", bytes));
    QVERIFY(!RVFHexToString("0G", bytes));
    // Each UTF-16 unit gives four digits with the high byte first, so "A" is 0041.
    QCOMPARE(RVFWideToHex(QStringLiteral("A\u20AC")), QByteArray("004120AC"));
    QString wide;
    QVERIFY(RVFHexToWide("004120ac", wide));
    QCOMPARE(wide, QStringLiteral("A\u20AC"));
    // Five digits are one whole unit and a piece of another, which is refused.
    QVERIFY(!RVFHexToWide("00412", wide));
}

// Runs the slots without a GUI application, so no display is needed. The include after it is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRvfStream)
#include "tst_rvf_stream.moc"
