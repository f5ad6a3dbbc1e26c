// Whole folders through the clipboard's bytes: a subtree copied and pasted
// elsewhere, saved and read back, equals the original but for new IDs; a cut
// never goes into its own subtree; and damaged data is refused whole with the
// tree unchanged.

#include "organizer/core/BookmarkFixtures.h"
#include "organizer/core/FolderClipboard.h"
#include "organizer/core/URLEntryStream.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

namespace {

// Builds a fixed folder tree, turns the selected part into clipboard bytes and pastes them under
// another folder of the same document. The round trip then goes on through an in-memory save and
// load, where subtrees are compared by shape. The refusal cases skip the copy: Block makes one
// node's bytes, Wrap strings nodes together, and both write whatever counts they are given, so a
// case can lie about a single number. Each test, and each refusal row, starts from a fresh
// TFixture.
TURLData Bookmark(const QByteArray& title, bool pictures) {
    TURLData row;
    row.SiteTitle = title;
    row.SiteURL = "http://" + title.toLower() + ".example/";
    row.SiteComments = "about " + title;
    if (pictures) {
        row.Thumbnail = QByteArray(300, 't') + title;
        row.PagePicture = QByteArray(5000, 'p') + title;
    }
    return row;
}

TNode* AddFolder(TBookmarkDocument& document, TNode* parent, const QByteArray& name, int bookmarks) {
    TFolderData folder;
    // The counter moves with every folder added, so it is never behind an ID given out here and a
    // paste can number on from it.
    folder.FolderID = ++document.FolderIDCounter;
    folder.FolderName = name;
    folder.Marker = 3;
    folder.Icon = 12;
    folder.TextColor = 0x00FF00;
    folder.Reserved1 = 77;
    std::vector<TURLData> rows;
    // Even indexes get pictures: of three bookmarks, 0 and 2 have them and 1 has none, so both
    // kinds lie side by side in one stream.
    for (int i = 0; i < bookmarks; ++i)
        rows.push_back(Bookmark(name + QByteArray::number(i), i % 2 == 0));
    folder.Entries = URLEntryStream::Encode(rows);
    folder.URLCount = bookmarks;
    return document.Folders.AddChild(parent, folder);
}

// Root > Source (2) > Child (3) > Grandchild (1), Root > Target.
struct TFixture {
    // The four pointers below refer to nodes inside this document's tree and are valid only as
    // long as it lives.
    TBookmarkDocument Document;
    TNode* Source = nullptr;
    TNode* Child = nullptr;
    TNode* Grandchild = nullptr;
    TNode* Target = nullptr;
    TFixture() {
        // The root must exist before the folders are added. This call also leaves a first child
        // under it, so Source is child 1 and Target child 2.
        BuildNewFolderTree(Document);
        TNode* root = Document.Folders.GetFirst();
        Source = AddFolder(Document, root, "Source", 2);
        Child = AddFolder(Document, Source, "Child", 3);
        Grandchild = AddFolder(Document, Child, "Grandchild", 1);
        Target = AddFolder(Document, root, "Target", 0);
        FolderClipboard::InstallEvents(Document);
        Document.Folders.ClearSelection();
        // CopyFolders takes no node and works from the selection. Only Source is selected; Child
        // and Grandchild come along as its descendants.
        Document.Folders.SetSelected(Source, true);
    }
    // The tree as names with depths, IDs and entry bytes.
    QStringList Shape(bool withIDs = true) const {
        QStringList shape;
        const TFolderTree& tree = Document.Folders;
        for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
            const TFolderData* folder = tree.GetNodeData(node);
            // One line per folder, with a dot for each level: Grandchild at depth 3 starts with
            // three dots. The entries are reduced to a hash, which is comparable only within one
            // run.
            shape << QStringLiteral("%1%2%3 %4 %5")
                         .arg(QString(tree.GetNodeLevel(node), '.'), QString::fromLatin1(folder->FolderName),
                              withIDs ? "#" + QString::number(folder->FolderID) : QString())
                         .arg(folder->URLCount)
                         .arg(qHash(folder->Entries));
        }
        return shape;
    }
};

QByteArray Int32(qint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The tree's clipboard data around blocks: magic, version, top count, then
// per node its length, bytes and child count.
QByteArray Wrap(const QList<std::pair<QByteArray, qint32>>& nodes, qint32 tops = 1) {
    QByteArray data("ONTC");
    data += Int32(1) + Int32(tops);
    // Nodes are listed parent first, so a child count of 1 makes the next node in the list the
    // child of this one.
    for (const auto& [bytes, children] : nodes)
        data += Int32(qint32(bytes.size())) + bytes + Int32(children);
    return data;
}

// n is the entry length the block claims, kept apart from the real size of entries so that the two
// can disagree.
QByteArray Block(const QByteArray& entries, qint32 n) {
    TFolderData folder;
    folder.FolderName = "Pasted";
    return QByteArray(FolderClipboard::Header, 23) + EncodeFolderRecord(folder) + Int32(n) + entries;
}

} // namespace

class TestFolderClipboard : public QObject {
    Q_OBJECT
private slots:
    void copyPasteSaveReopen();
    void cutNeverIntoOwnSubtree();
    void damagedDataRefused_data();
    void damagedDataRefused();
};

void TestFolderClipboard::copyPasteSaveReopen() {
    TFixture fixture;
    const QByteArray data = FolderClipboard::CopyFolders(fixture.Document);
    // The copy brings the live records up to date, as a save does.
    QCOMPARE(fixture.Document.Folder(fixture.Grandchild)->Level, 3);
    const qint32 counter = fixture.Document.FolderIDCounter;
    // Cleared so that the check after the paste shows the paste itself set it.
    fixture.Document.Modified = false;

    const TResult<int> pasted = FolderClipboard::PasteFolders(fixture.Document, data, fixture.Target);
    QVERIFY2(pasted.Ok(), qPrintable(pasted.Error()));
    // All pasted folders are counted, not just the top one: Source, Child and Grandchild.
    QCOMPARE(*pasted, 3);
    QVERIFY(fixture.Document.Modified);
    QCOMPARE(fixture.Document.FolderIDCounter, counter + 3);
    // Pasting again adds three more, with IDs of their own.
    QCOMPARE(FolderClipboard::PasteFolders(fixture.Document, data, fixture.Target).ValueOr(-1), 3);

    // Saved and read again.
    QBuffer file;
    QVERIFY(file.open(QIODevice::WriteOnly));
    const TSaveResult written = WriteBookmarkFile(fixture.Document, file);
    QVERIFY2(written, qPrintable(written.Error()));
    TLoadResult loaded = LoadBookmarkFileFromBytes(file.data());
    QVERIFY2(loaded.Ok(), qPrintable(loaded.Message));
    TFolderTree& tree = loaded.Document->Folders;
    QList<qint32> ids;
    QStringList copies;
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = tree.GetNodeData(node);
        QVERIFY2(!ids.contains(folder->FolderID), "two folders share an ID");
        ids << folder->FolderID;
    }
    // Each pasted subtree equals the original one but for the IDs: names,
    // markers, icons, colours, reserved fields, counts, bookmarks and pictures.
    TNode* loadedTarget = tree.GetChild(tree.GetFirst(), 2);
    // Guards the fixed index: the comparisons below mean nothing if child 2 is some other folder.
    QCOMPARE(tree.GetNodeData(loadedTarget)->FolderName, QByteArray("Target"));
    QCOMPARE(tree.ChildCount(loadedTarget), 2);
    const auto subtree = [&tree](TNode* top) { return FolderSubtreeShape(tree, top); };
    const QStringList original = subtree(tree.GetChild(tree.GetFirst(), 1));
    // Without this, empty lists would compare equal and the next two checks would pass on nothing.
    QCOMPARE(original.size(), 3);
    QCOMPARE(subtree(tree.GetChild(loadedTarget, 0)), original);
    QCOMPARE(subtree(tree.GetChild(loadedTarget, 1)), original);
    // The pictures came through byte for byte.
    std::vector<TURLData> rows;
    QVERIFY(URLEntryStream::Decode(tree.GetNodeData(tree.GetChild(loadedTarget, 0))->Entries, rows));
    QCOMPARE(rows.size(), size_t(2));
    // Source0 has index 0, so it is one of the bookmarks with pictures.
    QCOMPARE(rows[0].PagePicture, QByteArray(5000, 'p') + "Source0");
}

void TestFolderClipboard::cutNeverIntoOwnSubtree() {
    TFixture fixture;
    TFolderTree& tree = fixture.Document.Folders;
    tree.CutSelection();
    QVERIFY(FolderClipboard::CutFoldersHold(tree, fixture.Source));
    // Grandchild lies two levels below the cut folder, so the check has to look past direct
    // children.
    QVERIFY(FolderClipboard::CutFoldersHold(tree, fixture.Grandchild));
    QVERIFY(!FolderClipboard::CutFoldersHold(tree, fixture.Target));
    const qint32 id = fixture.Document.Folder(fixture.Source)->FolderID;
    // The result is 1 although Source has two folders beneath it: a move counts the cut folders,
    // where a paste counts every folder.
    QCOMPARE(tree.MoveCutNodesTo(fixture.Target), 1);
    // Moved, not copied: the same folder with its ID.
    QCOMPARE(tree.GetParent(fixture.Source), fixture.Target);
    QCOMPARE(fixture.Document.Folder(fixture.Source)->FolderID, id);
}

void TestFolderClipboard::damagedDataRefused_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray entries = URLEntryStream::Encode({Bookmark("One", true)});
    // An undamaged block. The rows using it whole put the fault in the numbers around it.
    const QByteArray good = Block(entries, entries.size());
    QTest::newRow("not our data") << QByteArray("hello");
    // Wrap writes the true length of 100, so the outer layout agrees and only the block itself is
    // too short.
    QTest::newRow("short header") << Wrap({{good.left(100), 0}});
    // The replacement is also 23 bytes long, so everything after it keeps its offset and only the
    // header text differs.
    QTest::newRow("foreign header") << Wrap({{QByteArray("Trel - Dravicle v9.9 - ") + good.mid(23), 0}});
    QTest::newRow("N larger than the bytes") << Wrap({{Block(entries, entries.size() + 1), 0}});
    QTest::newRow("N smaller than the bytes") << Wrap({{Block(entries, entries.size() - 1), 0}});
    QTest::newRow("negative N") << Wrap({{Block(entries, -5), 0}});
    QByteArray brokenEntries = entries;
    // The size stays the same and N agrees with it, so the fault shows only when the lengths
    // inside the entry are followed.
    qToLittleEndian(qint32(1 << 30), brokenEntries.data() + 1128); // description length past the end
    QTest::newRow("lying description length") << Wrap({{Block(brokenEntries, brokenEntries.size()), 0}});
    QTest::newRow("child count past the data") << Wrap({{good, 1000}});
    // Put together by hand because Wrap would write the node's real length.
    QTest::newRow("node length past the data")
        << (QByteArray("ONTC") + Int32(1) + Int32(1) + Int32(1 << 30) + good + Int32(0));
    QTest::newRow("lying top count") << Wrap({{good, 0}}, 5);
    // The second node is a child of the first and lacks its last byte. A paste that added folders
    // while reading would leave the first one behind.
    QTest::newRow("second block damaged, first good")
        << Wrap({{good, 1}, {good.left(good.size() - 1), 0}});
    // A chain of folders deeper than the cap.
    QList<std::pair<QByteArray, qint32>> chain;
    // Each block is whole and empty, with one child except for the last, so depth is the only
    // ground for refusal.
    for (int i = 0; i < FolderClipboard::MaxDepth + 5; ++i)
        chain.append({Block({}, 0), i + 1 < FolderClipboard::MaxDepth + 5 ? 1 : 0});
    QTest::newRow("deep nesting") << Wrap(chain);
}

void TestFolderClipboard::damagedDataRefused() {
    QFETCH(QByteArray, data);
    TFixture fixture;
    fixture.Document.Modified = false;
    // Taken with IDs, so a renumbered folder would show as well as an added or lost one.
    const QStringList before = fixture.Shape();
    const qint32 counter = fixture.Document.FolderIDCounter;
    const TResult<int> pasted = FolderClipboard::PasteFolders(fixture.Document, data, fixture.Target);
    QVERIFY(!pasted.Ok());
    QVERIFY(!pasted.Error().isEmpty());
    QCOMPARE(fixture.Shape(), before);
    // IDs must not be used up by a paste that fails.
    QCOMPARE(fixture.Document.FolderIDCounter, counter);
    QVERIFY(!fixture.Document.Modified);
}

// No GUI application is started; the tests hand the bytes over directly and need no system
// clipboard.
QTEST_GUILESS_MAIN(TestFolderClipboard)
#include "tst_folderclipboard.moc"
