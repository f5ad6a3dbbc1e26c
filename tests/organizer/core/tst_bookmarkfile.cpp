// The bookmark file: writing, reading versions 1.4 and 1.3, folder placement,
// the password gate, refused loads, backups and failed saves.

#include "BookmarkFixtures.h"

#include "platform/NodeTreeModel.h"
#include "support/FailDevice.h"
#include "support/Permissions.h"
#include "support/ResultAsserts.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Builds the 156 bytes in front of the folders: a 23-byte header, a 129-byte password field and a
// 4-byte focused folder ID. The header must have at least 23 characters, because that many are
// read from it without looking for its end.
QByteArray Preamble(const char* header, const QByteArray& scrambledPassword, qint32 focusedID) {
    QByteArray bytes(header, 23);
    // The first byte of the field is the length, which leaves 128 for the scrambled text.
    // Replacing as many bytes as are put in keeps the field at 129, so a password of more than 128
    // bytes would make it grow and shift the ID.
    QByteArray field(129, '\0');
    field[0] = char(scrambledPassword.size());
    field.replace(1, scrambledPassword.size(), scrambledPassword);
    return bytes + field + Int32Bytes(focusedID);
}

// One folder as stored: the 132-byte record, the byte count of its bookmarks, then the bookmarks
// themselves. Without entries the block is 136 bytes, the figure used for offsets in the tests
// below.
QByteArray FolderBlock(const TFolderData& folder, const QByteArray& entries = {}) {
    return EncodeFolderRecord(folder) + Int32Bytes(qint32(entries.size())) + entries;
}

// Sets the three fields that the placement and ID tests look at; the others keep the defaults of
// TFolderData.
TFolderData Folder(qint32 id, const QByteArray& name, qint32 level) {
    TFolderData folder;
    folder.FolderID = id;
    folder.FolderName = name;
    folder.Level = level;
    return folder;
}

// The tree as text: names, children in brackets.
QString Outline(const TBookmarkDocument& document, TNode* parent = nullptr) {
    // Recursion goes down through the children, while the loop walks the siblings. A null parent
    // starts at the top folders, so a tree with several of them gives several names side by side,
    // as in "R[A] B".
    QStringList parts;
    for (TNode* n = document.Folders.GetFirstChild(parent); n; n = document.Folders.GetNextSibling(n)) {
        // Latin-1 turns each stored byte into one character, so a name byte such as 0xFC can be
        // compared with an expected text built the same way.
        QString part = QString::fromLatin1(document.Folder(n)->FolderName);
        if (document.Folders.ChildCount(n) > 0) part += "[" + Outline(document, n) + "]";
        parts << part;
    }
    return parts.join(' ');
}

// root(0)[A(5)[B(3)] C(7)[D(8)[E(9)]] F(10)], with bookmarks in B and E and
// a password; D has the focus.
void BuildSampleDocument(TBookmarkDocument& document) {
    // The IDs do not follow the tree order: B has 3 below A with 5. A reader that took the
    // position for the ID would be caught by the round trip.
    TFolderTree& tree = document.Folders;
    TNode* root = tree.AddChild(nullptr, FullFolder(0, "Bookmarks"));
    TNode* a = tree.AddChild(root, FullFolder(5, "A"));
    TNode* b = tree.AddChild(a, FullFolder(3, "B \xfc"));
    TNode* c = tree.AddChild(root, FullFolder(7, "C"));
    TNode* d = tree.AddChild(c, FullFolder(8, "D"));
    TNode* e = tree.AddChild(d, FullFolder(9, "E"));
    tree.AddChild(root, FullFolder(10, "F"));
    // Zero is the icon a loaded root is expected to have in the version 1.3 test, so the root can
    // compare equal after a round trip whatever FullFolder put there.
    document.Folder(root)->Icon = 0;
    document.Folder(b)->Entries = URLEntryStream::Encode({FullURLRow(1), FullURLRow(2)});
    document.Folder(e)->Entries = URLEntryStream::Encode({FullURLRow(3)});
    tree.SetExpanded(root, true);
    tree.SetExpanded(c, true);
    tree.SetFocusedNode(d);
    document.FilePassword = ScramblePassword("open sesame");
    // Ten is the highest ID in the tree and also the value expected after loading, so the counter
    // can be compared on both sides.
    document.FolderIDCounter = 10;
}

// Makes a folder refuse new entries, for the user running the tests; root
// needs the immutable flag for that. False when neither can be had here.
class TReadOnlyFolder {
public:
    // Tries the permission bits first and the immutable flag second, asking Refuses() after each.
    // The caller must look at Active before relying on the folder being closed.
    explicit TReadOnlyFolder(const QString& path) : Path(path) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        // An ordinary user is stopped by the missing write permission already. Fd then stays -1
        // and Immutable false, so the destructor has nothing but the permissions to put back.
        if (Refuses()) {
            Active = true;
            return;
        }
        Fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The flags are read before they are written, because setting them replaces the whole set.
        // Adding one bit to the value read keeps the others.
        if (Fd >= 0 && ::ioctl(Fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            // Remembers whether the flag was really set, since the destructor must clear it in
            // that case alone.
            Immutable = ::ioctl(Fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        // Asks the folder again instead of trusting the ioctl result: what counts for the test is
        // whether a file can still be created.
        Active = Refuses();
    }
    ~TReadOnlyFolder() {
        // The flag has to go before the permissions are changed. Linux refuses a chmod on an
        // immutable folder, and the temporary folder around it could not be deleted either.
        if (Immutable) {
            int flags = 0;
            ::ioctl(Fd, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(Fd, FS_IOC_SETFLAGS, &flags);
        }
        if (Fd >= 0) ::close(Fd);
        // Gives the owner back the right to write and enter, which removing the temporary folder
        // needs. This is a fixed set of rights, not the set found by the constructor.
        QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool Active = false;

private:
    // Creates a real file to find out, because root passes the permission bits and reading them
    // would say nothing about what root can do.
    bool Refuses() const {
        QFile probe(Path + "/probe");
        if (!probe.open(QIODevice::WriteOnly)) return true;
        probe.close();
        // The probe must not stay behind: failedSaveKeepsFileAndBackup counts the files in the
        // folder and expects exactly two.
        probe.remove();
        return false;
    }
    QString Path;
    // -1 means that no descriptor was opened, which is the case whenever the permission bits were
    // enough.
    int Fd = -1;
    bool Immutable = false;
};

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the rows
// for the slot of the same name. QTest::currentDataTag() then gives the name of the row being run.
class TBookmarkFileTest : public QObject {
    Q_OBJECT
private slots:
    void newDocumentIs428Bytes();
    void saveAndLoadKeepEveryField();
    void levelsPlaceFolders_data();
    void levelsPlaceFolders();
    void version13FileReads();
    void folderIDCounterFollowsTheFile();
    void refusedLoadsLeaveTheDocument_data();
    void refusedLoadsLeaveTheDocument();
    void acceptedLoadReplacesTheDocument();
    void passwordWithAZeroByteMatches();
    void backupBesideTheFile();
    void backupInAnotherFolder();
    void failedSaveKeepsFileAndBackup();
    void fullDeviceSaysWhatTheSystemSaid_data();
    void fullDeviceSaysWhatTheSystemSaid();
    void tooLongPasswordIsNotSaved();

private:
    // One temporary folder serves the whole run, so the tests use different file names in it. A
    // new test that reuses a name would find the leftovers of another.
    QTemporaryDir Dir;
};

// The size is the preamble and two folder blocks without bookmarks: 156 + 2 * 136 = 428. The root
// block therefore starts at byte 156 and the block of Folder 1 at 156 + 136 = 292.
void TBookmarkFileTest::newDocumentIs428Bytes() {
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    // The counter holds the highest ID given out, which is that of Folder 1; the same 101 is read
    // from its block further down.
    QCOMPARE(document.FolderIDCounter, 101);
    QCOMPARE(Outline(document), QString("Bookmarks[Folder 1]"));
    QCOMPARE(document.Folder(document.Folders.FocusedNode())->FolderID, 0);
    QCOMPARE(document.Folders.SelectedCount(), 1);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY_OK(WriteBookmarkFile(document, buffer));
    const QByteArray bytes = buffer.data();
    QCOMPARE(bytes.size(), 428);
    QCOMPARE(bytes.left(23), QByteArray("Trel - Tolvaine v1.4 - "));
    // A document without a password stores a length byte of zero and 128 zero bytes behind it.
    QCOMPARE(bytes.mid(23, 129), QByteArray(129, '\0'));
    QCOMPARE(Int32At(bytes, 152), 0); // the root had the focus
    QCOMPARE(int(bytes[156]), 1);     // expanded
    // Offsets within a block: 4 is the folder ID, 12 the length byte of the name, 96 the level and
    // 132 the byte count of the bookmarks that follow the record.
    QCOMPARE(Int32At(bytes, 156 + 4), 0);
    QCOMPARE(TextAt(bytes, 156 + 12), QByteArray("Bookmarks"));
    QCOMPARE(Int32At(bytes, 156 + 132), 0); // N
    QCOMPARE(Int32At(bytes, 292 + 4), 101);
    QCOMPARE(Int32At(bytes, 292 + 96), 1); // level
    QCOMPARE(Int32At(bytes, 292 + 132), 0);
    // Both flags must be down again once the writer returns; the full device test checks the same
    // after a failed write.
    QVERIFY(!document.SavingFile);
    QVERIFY(!document.BulkTreeUpdate);
}

// Saves a document with varied contents, loads it, compares the two trees folder by folder and
// saves the loaded one again. The second file catches a field that is lost although no comparison
// here looks at it.
void TBookmarkFileTest::saveAndLoadKeepEveryField() {
    TBookmarkDocument document;
    BuildSampleDocument(document);
    const QString path = Dir.filePath("sample.omk");
    QList<qint64> progress;
    QVERIFY_OK(SaveBookmarkFile(document, path, {}, [&](qint64 pos, qint64 max) { progress << pos << max; }));
    // Positions and maxima are stored in turn, so the last two numbers are the final call. The
    // sample has seven folders, and the last report must reach the maximum.
    QCOMPARE(progress.mid(progress.size() - 2), QList<qint64>({7, 7}));
    QVERIFY(!document.SavingFile);

    TLoadOptions options;
    int asked = 0;
    // Counts its calls, because a right password must be accepted at the first prompt without a
    // second one.
    options.AskPassword = [&] {
        ++asked;
        return std::optional<QByteArray>("open sesame");
    };
    const TLoadResult result = LoadBookmarkFile(path, options);
    QVERIFY2(result.Ok(), qPrintable(result.Message));
    QCOMPARE(asked, 1);
    QCOMPARE(result.Version, 14);
    QCOMPARE(result.FocusedFolderID, 8);
    const TBookmarkDocument& read = *result.Document;
    QCOMPARE(read.CurrentFileName, path);
    QVERIFY(!read.Modified);
    QCOMPARE(read.FilePassword, ScramblePassword("open sesame"));
    QCOMPARE(read.FolderIDCounter, 10);
    QCOMPARE(Outline(read), QString::fromLatin1("Bookmarks[A[B \xfc] C[D[E]] F]"));
    QCOMPARE(read.Folders.FocusedNode(), nullptr); // the caller chooses to focus

    // Every stored field, with Level and Expanded brought up to date by the save.
    for (TNode *n = document.Folders.GetFirst(), *m = read.Folders.GetFirst(); n || m;
         n = document.Folders.GetNext(n), m = read.Folders.GetNext(m)) {
        // The loop goes on while either tree has a folder left, so a tree that ends early arrives
        // here with a null pointer and fails instead of passing on a shorter comparison.
        QVERIFY(n && m);
        const TFolderData* saved = document.Folder(n);
        const TFolderData* loaded = read.Folder(m);
        QCOMPARE(saved->Level, document.Folders.GetNodeLevel(n));
        QCOMPARE(saved->Expanded, document.Folders.IsExpanded(n));
        QVERIFY(SameFolderRecord(*loaded, *saved));
        // The bookmarks are not part of the 132-byte record, so they are compared separately, as
        // raw bytes.
        QCOMPARE(loaded->Entries, saved->Entries);
        QCOMPARE(read.Folders.IsExpanded(m), saved->Expanded);
    }
    std::vector<TURLData> rows;
    QVERIFY(URLEntryStream::Decode(read.Folder(read.FindFolderByID(3))->Entries, rows));
    QCOMPARE(rows.size(), size_t(2));
    QVERIFY(SameRow(rows[0], FullURLRow(1)));
    QVERIFY(SameRow(rows[1], FullURLRow(2)));

    // Written again, the file is the same byte for byte.
    TBookmarkDocument again;
    again.ReplaceWith(*result.Document);
    // Loading reports the focused ID but leaves the tree without focus. Without this line the ID
    // stored at byte 152 would not come from folder 8, and the two files could differ there.
    again.Folders.SetFocusedNode(again.FindFolderByID(8));
    const QString second = Dir.filePath("again.omk");
    QVERIFY_OK(SaveBookmarkFile(again, second, {}));
    QCOMPARE(FileBytes(second), FileBytes(path));
}

// The expected trees fit one rule: a level deeper than the real depth of the folder before it
// makes a child of that folder, and otherwise the new folder goes up to the depth its level names.
void TBookmarkFileTest::levelsPlaceFolders_data() {
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QString>("outline");
    QTest::newRow("the usual shape") << QList<int>{0, 1, 2, 1, 2, 3, 1} << "R[A[B] C[D[E]] F]";
    // A asks for level 3 but lands at depth 1, directly below R. B with level 1 is then a sibling
    // of A, which shows that the real depth counts and not the stored 3.
    QTest::newRow("a level far deeper makes a child") << QList<int>{0, 3, 1} << "R[A B]";
    QTest::newRow("back to level 0 makes a top folder") << QList<int>{0, 1, 2, 0} << "R[A[B]] C";
    QTest::newRow("a negative level makes a top folder") << QList<int>{0, 1, -4} << "R[A] B";
    // R is placed on top although it says 2. A also says 2, which is deeper than R's real depth 0,
    // so it becomes a child at depth 1; B with 3 then goes below A.
    QTest::newRow("the first folder is always on top") << QList<int>{2, 2, 3} << "R[A[B]]";
}

void TBookmarkFileTest::levelsPlaceFolders() {
    QFETCH(QList<int>, levels);
    QFETCH(QString, outline);
    // No folder in these files has the ID -1, so the focus plays no part in the result.
    QByteArray bytes = Preamble(BookmarkFile::Header14, {}, -1);
    // Seven names, one for each position, so a row of levels may have at most seven entries.
    const char* names[] = {"R", "A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < levels.size(); ++i)
        bytes += FolderBlock(Folder(i, names[i], levels[i]));
    const TLoadResult result = LoadBookmarkFileFromBytes(bytes);
    QVERIFY2(result.Ok(), qPrintable(result.Message));
    QCOMPARE(Outline(*result.Document), outline);
}

// Builds a version 1.3 file by hand, since saving writes version 1.4, and checks that its shorter
// bookmark records come out in the current form.
void TBookmarkFileTest::version13FileReads() {
    // Two old entries: a 568-byte record and its description; the second
    // without a description.
    auto oldRecord = [](int seed) {
        // The first 564 bytes are the same in both versions, up to and including TextColor. In a
        // 1.4 record the e-mail field starts at 564, so these four bytes would show up there if
        // they were not dropped.
        QByteArray record = EncodeURLRecord(FullURLRow(seed)).left(564);
        return record + QByteArray("\x11\x22\x33\x44", 4); // bytes without meaning
    };
    // An old entry has one length-prefixed block, the description. The three further blocks of a
    // 1.4 entry are absent, so reading on for them would run into the next record.
    const QByteArray oldEntries = oldRecord(1) + Int32Bytes(5) + "hello" + oldRecord(2) + Int32Bytes(0);
    TFolderData root = Folder(0, "Bookmarks", 0);
    root.Icon = 9; // the root never keeps an icon
    TFolderData work = Folder(4, "Work", 1);
    work.URLCount = 17; // taken from the entries instead
    const QByteArray bytes =
        Preamble(BookmarkFile::Header13, {}, 4) + FolderBlock(root) + FolderBlock(work, oldEntries);
    const QString path = Dir.filePath("old.omk");
    WriteFileBytes(path, bytes);

    const TLoadResult result = LoadBookmarkFile(path);
    QVERIFY2(result.Ok(), qPrintable(result.Message));
    QCOMPARE(result.Version, 13);
    QCOMPARE(result.FocusedFolderID, 4);
    TBookmarkDocument& document = *result.Document;
    QCOMPARE(document.Folder(document.FindFolderByID(0))->Icon, 0);
    const TFolderData* folder = document.Folder(document.FindFolderByID(4));
    QCOMPARE(folder->URLCount, 2);
    std::vector<TURLData> rows;
    QVERIFY(URLEntryStream::Decode(folder->Entries, rows));
    QCOMPARE(rows.size(), size_t(2));
    for (int i = 0; i < 2; ++i) {
        const TURLData expected = FullURLRow(i + 1);
        const TURLData& row = rows[i];
        // Selected up to TextColor as stored; every later field zero.
        QCOMPARE(EncodeURLRecord(row).left(564), EncodeURLRecord(expected).left(564));
        // Bytes 564 to 1127 hold the fields that version 1.3 did not have. Encoding the row again
        // shows in one comparison that they are zero.
        QCOMPARE(EncodeURLRecord(row).mid(564), QByteArray(1128 - 564, '\0'));
        QVERIFY(row.EMail.isEmpty() && row.otherref2.isEmpty());
        QCOMPARE(row.Status, 0);
        QCOMPARE(row.customdate1, 0.0);
        QVERIFY(row.Thumbnail.isEmpty() && row.PagePicture.isEmpty() && row.SpareBlock.isEmpty());
    }
    QCOMPARE(rows[0].SiteComments, QByteArray("hello"));
    QVERIFY(rows[1].SiteComments.isEmpty());
    // The entries are held in the 1.4 form after loading: 1128 bytes of record and four 4-byte
    // lengths make 1144 for each, and the one description adds the 5 bytes of "hello".
    QCOMPARE(folder->Entries.size(), 2 * 1144 + 5);

    // Saved again, it becomes a version 1.4 file.
    QVERIFY_OK(SaveBookmarkFile(document, path, {}));
    QCOMPARE(FileBytes(path).left(23), QByteArray("Trel - Tolvaine v1.4 - "));
}

// The counter comes from the highest ID in the file, not from the last one read: with 0, 5 and 3
// it is 5. With a root of ID 0 alone it is 1, not 0.
void TBookmarkFileTest::folderIDCounterFollowsTheFile() {
    const QByteArray preamble = Preamble(BookmarkFile::Header14, {}, -1);
    TLoadResult result =
        LoadBookmarkFileFromBytes(preamble + FolderBlock(Folder(0, "R", 0)) + FolderBlock(Folder(5, "A", 1)) +
                                  FolderBlock(Folder(3, "B", 1)));
    QVERIFY(result.Ok());
    QCOMPARE(result.Document->FolderIDCounter + 1, 6);
    result = LoadBookmarkFileFromBytes(preamble + FolderBlock(Folder(0, "R", 0)));
    QVERIFY(result.Ok());
    QCOMPARE(result.Document->FolderIDCounter + 1, 2);
}

void TBookmarkFileTest::refusedLoadsLeaveTheDocument_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QByteArray>("typed"); // empty: the prompt is cancelled
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("told");

    const QByteArray good = Preamble(BookmarkFile::Header14, {}, 0) + FolderBlock(Folder(0, "R", 0));
    // Same contents as the file above but with a password, so the two password rows differ in
    // nothing but what is typed.
    const QByteArray locked =
        Preamble(BookmarkFile::Header14, ScramblePassword("right"), 0) + FolderBlock(Folder(0, "R", 0));
    // Overwrites as many bytes as the part has and keeps the length. The array is taken by value,
    // so the file it starts from stays whole for the next rows.
    auto with = [](QByteArray bytes, qsizetype pos, const QByteArray& part) {
        return bytes.replace(pos, part.size(), part);
    };
    QByteArray rows;
    URLEntryStream::AppendEntry(rows, FullURLRow(1));
    // Position of the third block length: behind the record come the description and the
    // thumbnail, each with 4 bytes of length in front.
    const qsizetype pagePictureLength =
        1128 + 4 + FullURLRow(1).SiteComments.size() + 4 + FullURLRow(1).Thumbnail.size();

    QTest::newRow("missing file") << QByteArray() << QByteArray() << int(TLoadStatus::lsFileNotFound)
                                  << false;
    // The preamble of 156 bytes is complete here, with two bytes of a folder block after it. That
    // still counts as too short and not as damaged.
    QTest::newRow("158 bytes") << good.left(158) << QByteArray() << int(TLoadStatus::lsTooShort) << false;
    // Byte 17 is where "1.4" stands in the header, so nothing but the version number is different.
    QTest::newRow("another version") << with(good, 17, "1.5") << QByteArray()
                                     << int(TLoadStatus::lsNotBookmarkFile) << false;
    QTest::newRow("not a bookmark file")
        << QByteArray(400, 'x') << QByteArray() << int(TLoadStatus::lsNotBookmarkFile) << false;
    QTest::newRow("password cancelled")
        << locked << QByteArray() << int(TLoadStatus::lsPasswordCancelled) << false;
    QTest::newRow("wrong password") << locked << QByteArray("wrong") << int(TLoadStatus::lsWrongPassword)
                                    << true;
    // Puts 200 into the length byte of the password field, which has room for 128 bytes after it.
    QTest::newRow("password field damaged")
        << with(good, 23, "\xc8") << QByteArray() << int(TLoadStatus::lsDamaged) << true;
    QTest::newRow("folder block cut short") << good + FolderBlock(Folder(1, "A", 1)).left(100) << QByteArray()
                                            << int(TLoadStatus::lsDamaged) << true;
    // The block after a folder with bookmarks is read together with them.
    QTest::newRow("block cut short after bookmarks")
        << good + FolderBlock(Folder(1, "A", 1), rows) + FolderBlock(Folder(2, "B", 1)).left(135)
        << QByteArray() << int(TLoadStatus::lsDamaged) << true;
    // The length says 10 and 9 bytes follow, so a check that is off by one would let it pass.
    QTest::newRow("length past the end after bookmarks")
        << good + FolderBlock(Folder(1, "A", 1), rows) + EncodeFolderRecord(Folder(2, "B", 1)) +
               Int32Bytes(10) + QByteArray(9, 'b')
        << QByteArray() << int(TLoadStatus::lsDamaged) << true;
    QTest::newRow("folder length past the end")
        << good + EncodeFolderRecord(Folder(1, "A", 1)) + Int32Bytes(1000) + QByteArray(999, 'b')
        << QByteArray() << int(TLoadStatus::lsDamaged) << true;
    QTest::newRow("negative folder length") << good + EncodeFolderRecord(Folder(1, "A", 1)) + Int32Bytes(-1)
                                            << QByteArray() << int(TLoadStatus::lsDamaged) << true;
    // This is the largest positive 32-bit number. Adding it to a position in 32 bits would
    // overflow, and no data follows that could be read for it.
    QTest::newRow("huge folder length")
        << good + EncodeFolderRecord(Folder(1, "A", 1)) + Int32Bytes(0x7fffffff) << QByteArray()
        << int(TLoadStatus::lsDamaged) << true;
    // Here the folder length is right and the fault lies inside the bookmarks, so loading has to
    // look into the entry stream and not just at the blocks.
    QTest::newRow("description length damaged")
        << good + FolderBlock(Folder(1, "A", 1), with(rows, 1128, Int32Bytes(30000))) << QByteArray()
        << int(TLoadStatus::lsDamaged) << true;
    QTest::newRow("picture length damaged")
        << good + FolderBlock(Folder(1, "A", 1), with(rows, pagePictureLength, Int32Bytes(-2)))
        << QByteArray() << int(TLoadStatus::lsDamaged) << true;
}

// The current document gets values that no file in the rows contains, so anything taken over from
// a refused load would show in the checks at the end.
void TBookmarkFileTest::refusedLoadsLeaveTheDocument() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, typed);
    QFETCH(int, status);
    QFETCH(bool, told);

    TBookmarkDocument current;
    BuildNewFolderTree(current);
    current.CurrentFileName = "/somewhere/current.omk";
    current.FilePassword = ScramblePassword("mine");
    current.FolderIDCounter = 555;
    current.Modified = true;
    TNodeTreeModel view(&current.Folders);
    // A reset of the model would mean that the tree was replaced, even if it looked the same
    // afterwards. The count must stay at zero.
    QSignalSpy resets(&view, &QAbstractItemModel::modelReset);

    const QString path = Dir.filePath(QString("refused-%1.omk").arg(QTest::currentDataTag()));
    // An empty byte array stands for the missing file, so nothing may be left at the path from
    // before.
    QFile::remove(path);
    if (!bytes.isEmpty()) WriteFileBytes(path, bytes);
    TLoadOptions options;
    // The return type is written out because the two returns have different types, and a lambda
    // cannot deduce one from them.
    options.AskPassword = [&]() -> std::optional<QByteArray> {
        if (typed.isEmpty()) return std::nullopt;
        return typed;
    };
    // What the main window does: take the document over only when it was read.
    const TLoadResult result = LoadBookmarkFile(path, options);
    if (result.Ok()) current.ReplaceWith(*result.Document);

    QCOMPARE(int(result.Status), status);
    QCOMPARE(result.ShouldTell(), told);
    // A message is filled in even where ShouldTell() is false, as for a missing file or a
    // cancelled prompt; showing it is a separate decision.
    QVERIFY(!result.Message.isEmpty());
    QVERIFY(!result.Document);
    if (status == int(TLoadStatus::lsWrongPassword))
        QCOMPARE(result.Message, QString("The password you entered was incorrect."));
    QCOMPARE(current.CurrentFileName, QString("/somewhere/current.omk"));
    QCOMPARE(current.FilePassword, ScramblePassword("mine"));
    QCOMPARE(current.FolderIDCounter, 555);
    QVERIFY(current.Modified);
    QCOMPARE(Outline(current), QString("Bookmarks[Folder 1]"));
    QCOMPARE(current.Folder(current.Folders.FocusedNode())->FolderID, 0);
    QCOMPARE(resets.count(), 0);
}

// The counterpart of the refused loads: one ReplaceWith() changes the tree, file name, password,
// counter and Modified together, and views hear of it through a single model reset.
void TBookmarkFileTest::acceptedLoadReplacesTheDocument() {
    TBookmarkDocument current;
    BuildNewFolderTree(current);
    current.Modified = true;
    TNodeTreeModel view(&current.Folders);
    QSignalSpy resets(&view, &QAbstractItemModel::modelReset);
    const QString path = Dir.filePath("accepted.omk");
    WriteFileBytes(path, Preamble(BookmarkFile::Header14, ScramblePassword("pw"), 2) +
                       FolderBlock(Folder(0, "R", 0)) + FolderBlock(Folder(2, "A", 1)));
    TLoadOptions options;
    options.AskPassword = [] { return std::optional<QByteArray>("pw"); };
    const TLoadResult result = LoadBookmarkFile(path, options);
    QVERIFY(result.Ok());
    current.ReplaceWith(*result.Document);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(view.rowCount(), 1);
    QCOMPARE(Outline(current), QString("R[A]"));
    QCOMPARE(current.CurrentFileName, path);
    QCOMPARE(current.FilePassword, ScramblePassword("pw"));
    QCOMPARE(current.FolderIDCounter, 2);
    QVERIFY(!current.Modified);
    // The file names folder 2 as focused, yet the tree has no focus after the replacement. Whoever
    // loads must set it from FocusedFolderID.
    QCOMPARE(current.Folders.FocusedNode(), nullptr);
}

void TBookmarkFileTest::passwordWithAZeroByteMatches() {
    // The first scrambled byte is zero when the first typed byte equals the
    // high byte of the start value.
    const QByteArray password = QByteArray(1, char(TScrambleKey().Start >> 8)) + "rest";
    // With a zero in front, a comparison or copy that stops at the first zero byte would see an
    // empty password.
    QCOMPARE(ScramblePassword(password).at(0), '\0');
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    document.FilePassword = ScramblePassword(password);
    const QString path = Dir.filePath("zero.omk");
    QVERIFY_OK(SaveBookmarkFile(document, path, {}));
    TLoadOptions options;
    options.AskPassword = [&] { return std::optional<QByteArray>(password); };
    QVERIFY(LoadBookmarkFile(path, options).Ok());
    // The first byte alone scrambles to the same single zero. It must be refused, which needs the
    // stored length and the remaining four bytes to be compared as well.
    options.AskPassword = [&] { return std::optional<QByteArray>(password.left(1)); };
    QCOMPARE(LoadBookmarkFile(path, options).Status, TLoadStatus::lsWrongPassword);
}

void TBookmarkFileTest::backupBesideTheFile() {
    // Only a dot in the file name itself counts. The one in the folder b.c is left alone, so
    // "file" gets .bak added, and of "x.y.omk" just the last part is exchanged.
    QCOMPARE(BackupFileName("/a/b.c/file.omk"), QString("/a/b.c/file.bak"));
    QCOMPARE(BackupFileName("/a/b.c/file"), QString("/a/b.c/file.bak"));
    QCOMPARE(BackupFileName("x.y.omk"), QString("x.y.bak"));

    const QString path = Dir.filePath("backed.omk");
    const QString backup = Dir.filePath("backed.bak");
    WriteFileBytes(path, "previous contents");
    WriteFileBytes(backup, "an older backup");
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    TBackupSettings settings;
    settings.MakeBakFile = true;
    QVERIFY_OK(SaveBookmarkFile(document, path, settings));
    QCOMPARE(FileBytes(backup), QByteArray("previous contents"));
    QCOMPARE(FileBytes(path).size(), 428);
    const QByteArray first = FileBytes(path);

    // The backup stays when the file is written again and changes.
    document.Folder(document.Folders.GetFirst())->FolderName = "Renamed";
    QVERIFY_OK(SaveBookmarkFile(document, path, settings));
    // The backup moves on by one save: it now holds what the first save wrote, and "previous
    // contents" is gone.
    QCOMPARE(FileBytes(backup), first);
    QVERIFY(FileBytes(path) != first);
    // Making the backup must leave no helper files with names derived from it; hidden ones are
    // looked for too.
    QCOMPARE(QDir(Dir.path()).entryList({"backed.bak.*"}, QDir::Files | QDir::Hidden), QStringList());

    // A file reached through a symbolic link: the backup keeps the old
    // contents, not a second way to the new ones.
    const QString real = Dir.filePath("real.omk");
    const QString linked = Dir.filePath("linked.omk");
    WriteFileBytes(real, "real old contents");
    QVERIFY(QFile::link(real, linked));
    QVERIFY_OK(SaveBookmarkFile(document, linked, settings));
    QCOMPARE(FileBytes(Dir.filePath("linked.bak")), QByteArray("real old contents"));
    QCOMPARE(FileBytes(linked).size(), 428);
    // The link must survive the save and the new contents must arrive in the file it points to.
    // Replacing the link by a regular file would leave real.omk with its old contents.
    QVERIFY(QFileInfo(linked).isSymLink());
    QCOMPARE(FileBytes(real).size(), 428);
    QVERIFY(!QFileInfo(Dir.filePath("linked.bak")).isSymLink());

    // Without the setting no backup is made.
    QFile::remove(backup);
    QVERIFY_OK(SaveBookmarkFile(document, path, {}));
    QVERIFY(!QFile::exists(backup));
}

void TBookmarkFileTest::backupInAnotherFolder() {
    const QString path = Dir.filePath("elsewhere.omk");
    const QString other = Dir.filePath("backups");
    QVERIFY(QDir().mkpath(other));
    WriteFileBytes(path, "old");
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    // The braces fill the settings in the order they are declared, ending with OtherBakFolder.
    TBackupSettings settings{true, true, other};
    QVERIFY_OK(SaveBookmarkFile(document, path, settings));
    QCOMPARE(FileBytes(other + "/elsewhere.bak"), QByteArray("old"));
    QVERIFY(!QFile::exists(Dir.filePath("elsewhere.bak")));
    QCOMPARE(FileBytes(path).size(), 428);

    // With the other folder missing no backup is made; the file is written.
    WriteFileBytes(path, "old again");
    // A missing folder is neither created nor replaced by the file's own folder, and it does not
    // make the save fail. The backup from the first save stays as it was.
    settings.OtherBakFolder = Dir.filePath("missing");
    QVERIFY_OK(SaveBookmarkFile(document, path, settings));
    QVERIFY(!QFile::exists(Dir.filePath("missing/elsewhere.bak")));
    QVERIFY(!QFile::exists(Dir.filePath("elsewhere.bak")));
    QCOMPARE(FileBytes(other + "/elsewhere.bak"), QByteArray("old"));
    QCOMPARE(FileBytes(path).size(), 428);
}

// The locked folder refuses new entries, while the two files in it keep their own permissions.
// Both must come through the failed save unchanged, the backup included.
void TBookmarkFileTest::failedSaveKeepsFileAndBackup() {
    const QString folder = Dir.filePath("locked");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/file.omk";
    WriteFileBytes(path, "the old file");
    WriteFileBytes(folder + "/file.bak", "the old backup");
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    document.Modified = true;
    TSaveResult result;
    {
        // The inner block ends the lock before the checks, which also means that the folder is
        // open again if the test is skipped or a check fails. The result is declared outside to
        // outlive it.
        TReadOnlyFolder readOnly(folder);
        // Root needs the immutable flag, which not every file system has.
        if (!readOnly.Active) ORVELLE_SKIP_UNLESS_PERMISSIONS_BIND();
        TBackupSettings settings;
        settings.MakeBakFile = true;
        result = SaveBookmarkFile(document, path, settings);
    }
    QVERIFY(!result);
    QVERIFY(result.Error().contains("file.omk"));
    QVERIFY(result.Error().size() > 40); // says why, not only that
    QVERIFY(document.Modified);
    QVERIFY(!document.SavingFile);
    QCOMPARE(FileBytes(path), QByteArray("the old file"));
    QCOMPARE(FileBytes(folder + "/file.bak"), QByteArray("the old backup"));
    // Just the file and its backup may be there. Listing hidden files as well catches a temporary
    // file that was left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A disk that fills up anywhere in the file: the write stops there, the
// result names the system's reason, and the document is left as it was.
void TBookmarkFileTest::fullDeviceSaysWhatTheSystemSaid_data() {
    QTest::addColumn<qint64>("capacity");
    QTest::newRow("nothing fits") << qint64(0);
    QTest::newRow("inside the header") << qint64(10);
    QTest::newRow("inside the password field") << qint64(BookmarkFile::HeaderSize + 5);
    QTest::newRow("after the preamble") << qint64(BookmarkFile::PreambleSize);
    QTest::newRow("inside a folder block") << qint64(BookmarkFile::PreambleSize + 60);
    // The root and A have no bookmarks, so three blocks of 136 bytes lead up to those of B, the
    // third folder. The limit is 156 + 408 + 7 = 571 bytes, seven into B's first record.
    QTest::newRow("inside a folder's bookmarks") << qint64(BookmarkFile::PreambleSize + 3 * 136 + 7);
    // A negative number counts from the end and is turned into a real capacity in the test,
    // because the full size is not known here.
    QTest::newRow("one byte short") << qint64(-1);
}

void TBookmarkFileTest::fullDeviceSaysWhatTheSystemSaid() {
    QFETCH(qint64, capacity);
    TBookmarkDocument document;
    BuildSampleDocument(document);
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    // A first write to memory gives the complete file, which serves as the measure for the
    // capacity and for the bytes that reach the device.
    QVERIFY_OK(WriteBookmarkFile(document, whole));
    if (capacity < 0) capacity += whole.size();
    QVERIFY(capacity < whole.size());

    TFailDevice device(capacity);
    device.open(QIODevice::WriteOnly);
    const TSaveResult result = WriteBookmarkFile(document, device);
    QVERIFY(!result);
    QVERIFY2(result.Error().contains(TFailDevice::FullMessage()), qPrintable(result.Error()));
    // "Unknown error" is what a QIODevice reports when no error text was set, so finding it would
    // mean that the system's reason got lost.
    QVERIFY2(!result.Error().contains("Unknown error"), qPrintable(result.Error()));
    // What reached the device is the file's start, as far as it went.
    QCOMPARE(device.Written(), whole.data().left(capacity));
    // One refused write is enough to stop; trying the remaining folders would raise the count.
    QCOMPARE(device.Refusals(), 1);
    QVERIFY(!document.SavingFile);
    QVERIFY(!document.BulkTreeUpdate);
}

void TBookmarkFileTest::tooLongPasswordIsNotSaved() {
    const QString path = Dir.filePath("long.omk");
    WriteFileBytes(path, "kept");
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    // Scrambling keeps the length, so this is 128 bytes. The field could hold them after its
    // length byte, but the limit is 127, and the message has to name it.
    document.FilePassword = ScramblePassword(QByteArray(128, 'p'));
    const TSaveResult result = SaveBookmarkFile(document, path, {});
    QVERIFY(!result);
    QVERIFY(result.Error().contains("127"));
    // The refusal must come before the old file is touched.
    QCOMPARE(FileBytes(path), QByteArray("kept"));

    // The longest password allowed must make the full trip through saving, the prompt and the
    // comparison.
    document.FilePassword = ScramblePassword(QByteArray(127, 'p'));
    QVERIFY_OK(SaveBookmarkFile(document, path, {}));
    TLoadOptions options;
    options.AskPassword = [] { return std::optional<QByteArray>(QByteArray(127, 'p')); };
    QVERIFY(LoadBookmarkFile(path, options).Ok());
}

// Starts a QCoreApplication, which needs no display; the tree model and signal spies work without
// a GUI. The .moc include after it is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TBookmarkFileTest)
#include "tst_bookmarkfile.moc"
