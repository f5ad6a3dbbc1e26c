// A bookmark file opened with its folders' bookmarks left in the file until
// needed: every folder still goes back whole on save, every reader of all
// folders sees every bookmark, and a file changed behind the program's back
// is never written out short.

#include "BookmarkFixtures.h"
#include "organizer/core/AddBookmarks.h"
#include "organizer/core/BookmarkSearch.h"
#include "organizer/core/DuplicateFinder.h"
#include "organizer/core/FolderClipboard.h"
#include "support/ResultAsserts.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int FolderCount = 8;

// Folder i holds i + 1 bookmarks, every field distinct, pictures included;
// folder 3 is empty.
void BuildDocument(TBookmarkDocument& document) {
    TFolderTree& tree = document.Folders;
    TFolderData rootRecord;
    rootRecord.FolderName = "Bookmarks";
    TNode* root = tree.AddChild(nullptr, rootRecord);
    int seed = 0;
    for (int i = 0; i < FolderCount; ++i) {
        TFolderData folder = FullFolder(10 + i, "Folder " + QByteArray::number(i));
        std::vector<TURLData> rows;
        for (int r = 0; i != 3 && r <= i; ++r)
            rows.push_back(FullURLRow(seed++));
        folder.Entries = URLEntryStream::Encode(rows);
        folder.URLCount = int(rows.size());
        // Every other folder one level down, so the walk crosses levels.
        TNode* parent = (i % 2 == 1) ? tree.GetLastChild(root) : root;
        tree.AddChild(parent, std::move(folder));
    }
    tree.SetFocusedNode(root);
}

// Each folder's name and stream bytes, in pre-order.
QList<QPair<QByteArray, QByteArray>> Streams(const TBookmarkDocument& document) {
    QList<QPair<QByteArray, QByteArray>> streams;
    for (TNode* node = document.Folders.GetFirst(); node; node = document.Folders.GetNext(node))
        streams.append({document.Folder(node)->FolderName, document.Folder(node)->Entries.Bytes()});
    return streams;
}

TLoadResult OpenLazily(const QString& path) {
    TLoadOptions options;
    options.ReadFoldersWhenNeeded = true;
    return LoadBookmarkFile(path, options);
}

int WaitingFolders(const TBookmarkDocument& document) {
    int waiting = 0;
    for (TNode* node = document.Folders.GetFirst(); node; node = document.Folders.GetNext(node))
        if (document.Folder(node)->Entries.IsPending()) ++waiting;
    return waiting;
}

// Whether this process still has the file open.
bool HasOpen(const QString& path) {
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == wanted) return true;
    return false;
}

} // namespace

class TFolderReadingTest : public QObject {
    Q_OBJECT
private slots:
    void untouchedFoldersGoBackWhole_data();
    void untouchedFoldersGoBackWhole();
    void readersOfAllFoldersSeeUnreadOnes();
    void foldersAreReadInSlicesThenTheFileIsLetGo();
    void changedFileIsNeverWrittenOutShort_data();
    void changedFileIsNeverWrittenOutShort();
    void damagedStreamIsFoundWhenReadAndKept();
};

void TFolderReadingTest::untouchedFoldersGoBackWhole_data() {
    QTest::addColumn<bool>("overItself");
    QTest::addColumn<bool>("backup");
    QTest::newRow("to another file") << false << false;
    QTest::newRow("over the file it came from") << true << false;
    QTest::newRow("over it, the old one kept as .bak") << true << true;
}

void TFolderReadingTest::untouchedFoldersGoBackWhole() {
    QFETCH(bool, overItself);
    QFETCH(bool, backup);
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.omk");
    TBookmarkDocument original;
    BuildDocument(original);
    QVERIFY_OK(SaveBookmarkFile(original, path, {}));
    const auto before = Streams(original);

    TLoadResult opened = OpenLazily(path);
    QVERIFY(opened.Ok());
    TBookmarkDocument& document = *opened.Document;
    QCOMPARE(WaitingFolders(document), FolderCount - 1); // the root and folder 3 have nothing to read
    QVERIFY(HasOpen(path));

    // One folder changes: a bookmark added to folder 5.
    TNode* changed = document.FindFolderByID(15);
    QVERIFY(changed);
    const TURLData added = FullURLRow(99);
    URLEntryStream::AppendEntry(document.Folder(changed)->Entries.Edit(), added);
    QCOMPARE(WaitingFolders(document), FolderCount - 2);

    const QString target = overItself ? path : dir.filePath("other.omk");
    QVERIFY_OK(SaveBookmarkFile(document, target, {backup, false, {}}));
    QCOMPARE(WaitingFolders(document), 0);

    TLoadResult reread = LoadBookmarkFile(target);
    QVERIFY(reread.Ok());
    const auto after = Streams(*reread.Document);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].first, before[i].first);
        if (before[i].first == "Folder 5") {
            std::vector<TURLData> rows;
            QVERIFY(URLEntryStream::Decode(after[i].second, rows));
            QCOMPARE(int(rows.size()), 7);
            QVERIFY(SameRow(rows.back(), added));
            QCOMPARE(after[i].second.left(before[i].second.size()), before[i].second);
        } else {
            QCOMPARE(after[i].second, before[i].second);
        }
    }
    if (backup) {
        TLoadResult old = LoadBookmarkFile(BackupFileName(path));
        QVERIFY(old.Ok());
        QCOMPARE(Streams(*old.Document), before);
    }
}

void TFolderReadingTest::readersOfAllFoldersSeeUnreadOnes() {
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.omk");
    TBookmarkDocument original;
    BuildDocument(original);
    QVERIFY_OK(SaveBookmarkFile(original, path, {}));
    const QByteArray lastURL = FullURLRow(FolderCount * (FolderCount + 1) / 2 - 4 - 1).SiteURL;

    // Each reader on a document of its own, so none profits from another's read.
    auto fresh = [&path] {
        TLoadResult opened = OpenLazily(path);
        if (!opened.Ok() || WaitingFolders(*opened.Document) != FolderCount - 1) qFatal("not opened lazily");
        return std::move(opened.Document);
    };
    {
        auto document = fresh();
        TNode* found = AddBookmarks::FindFolderContainingURL(document->Folders, lastURL);
        QVERIFY(found);
        QCOMPARE(document->Folder(found)->FolderName, QByteArray("Folder 7"));
    }
    {
        auto document = fresh();
        TNode* found = FindFolderContainingText(*document, "Description of 20", nullptr);
        QVERIFY(found);
        QCOMPARE(document->Folder(found)->FolderName, QByteArray("Folder 6"));
    }
    {
        auto document = fresh();
        TSearchOptions options;
        options.Query = "second line";
        const TSearchOutcome outcome = SearchBookmarks(*document, options);
        QCOMPARE(int(outcome.Hits.size()), 32); // every bookmark's description
        QVERIFY(outcome.Damaged.isEmpty());
    }
    {
        auto document = fresh();
        QCOMPARE(CountURLOccurrences(*document, lastURL), 1);
    }
    {
        // A copied folder carries its bookmarks, though they were never shown.
        auto document = fresh();
        TNode* folder = document->FindFolderByID(16);
        QByteArray lazyBlock, eagerBlock;
        FolderClipboard::SaveNodeBlock(document->Folders, folder, lazyBlock);
        TLoadResult eager = LoadBookmarkFile(path);
        FolderClipboard::SaveNodeBlock(eager.Document->Folders, eager.Document->FindFolderByID(16), eagerBlock);
        QCOMPARE(lazyBlock, eagerBlock);
        QVERIFY(lazyBlock.size() > 7 * BookmarkRecord::URLRecordSize);
    }
}

void TFolderReadingTest::foldersAreReadInSlicesThenTheFileIsLetGo() {
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.omk");
    TBookmarkDocument original;
    BuildDocument(original);
    QVERIFY_OK(SaveBookmarkFile(original, path, {}));

    TLoadResult opened = OpenLazily(path);
    QVERIFY(opened.Ok());
    TBookmarkDocument& document = *opened.Document;
    // With no time to spare, each call still reads one folder.
    for (int waiting = FolderCount - 1; waiting > 1; --waiting) {
        QVERIFY(!ReadWaitingFolders(document, 0));
        QCOMPARE(WaitingFolders(document), waiting - 1);
        QVERIFY(HasOpen(path));
    }
    QVERIFY(ReadWaitingFolders(document, 0));
    QCOMPARE(WaitingFolders(document), 0);
    QVERIFY(!HasOpen(path));
    QCOMPARE(Streams(document), Streams(original));

    // The eager reader and a file without bookmarks keep nothing open either.
    TLoadResult eager = LoadBookmarkFile(path);
    QVERIFY(eager.Ok());
    QVERIFY(!HasOpen(path));
}

void TFolderReadingTest::changedFileIsNeverWrittenOutShort_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cut short in place") << "truncate";
    QTest::newRow("written over in place, same size") << "overwrite";
}

void TFolderReadingTest::changedFileIsNeverWrittenOutShort() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.omk");
    const QString target = dir.filePath("saved.omk");
    TBookmarkDocument original;
    BuildDocument(original);
    QVERIFY_OK(SaveBookmarkFile(original, path, {}));
    QFile::copy(path, target);
    const QByteArray targetBefore = FileBytes(target);

    TLoadResult opened = OpenLazily(path);
    QVERIFY(opened.Ok());
    TBookmarkDocument& document = *opened.Document;
    QVERIFY(document.Folder(document.FindFolderByID(11))->Entries.Resolve()); // read before the change

    QTest::qWait(20); // a later modification time, whatever the file system's resolution
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (how == "truncate") {
            QVERIFY(file.resize(file.size() / 2));
        } else {
            const QByteArray bytes = file.readAll();
            file.seek(0);
            file.write(QByteArray(bytes.size(), 'x'));
        }
    }

    const TFolderEntries& entries = document.Folder(document.FindFolderByID(17))->Entries;
    QString why;
    QVERIFY(!entries.Resolve(&why));
    QVERIFY2(why.contains("was changed by another program after it was opened"), qPrintable(why));
    QVERIFY(entries.Bytes().isEmpty());
    QVERIFY(entries.Failed());
    // Nothing waits any more, and what was read before stays.
    QVERIFY(ReadWaitingFolders(document));
    QCOMPARE(document.Folder(document.FindFolderByID(11))->Entries.Bytes(),
             original.Folder(original.FindFolderByID(11))->Entries.Bytes());
    // Readers of all folders say which one they could not read.
    QCOMPARE(FindDuplicates(document).Damaged.size(), FolderCount - 2);

    // The save refuses and leaves the file it would have replaced.
    const TSaveResult saved = SaveBookmarkFile(document, target, {true, false, {}});
    QVERIFY(!saved);
    QVERIFY2(saved.Error().contains("could not be read") && saved.Error().contains("Folder "),
             qPrintable(saved.Error()));
    QCOMPARE(FileBytes(target), targetBefore);
    QVERIFY(!QFile::exists(BackupFileName(target)));

    // Without the unreadable folders the rest can be saved.
    for (TNode* node = document.Folders.GetFirst(); node; node = document.Folders.GetNext(node))
        if (document.Folder(node)->Entries.Failed()) document.Folder(node)->Entries.clear();
    QVERIFY_OK(SaveBookmarkFile(document, target, {}));
    TLoadResult reread = LoadBookmarkFile(target);
    QVERIFY(reread.Ok());
    QCOMPARE(reread.Document->Folder(reread.Document->FindFolderByID(11))->Entries.Bytes(),
             original.Folder(original.FindFolderByID(11))->Entries.Bytes());
}

void TFolderReadingTest::damagedStreamIsFoundWhenReadAndKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.omk");
    TBookmarkDocument original;
    BuildDocument(original);
    // Folder 2's first description length runs past its stream.
    TFolderEntries& entries = original.Folder(original.FindFolderByID(12))->Entries;
    QByteArray damaged = entries.Bytes();
    damaged.replace(BookmarkRecord::URLRecordSize, 4, Int32Bytes(20000));
    entries = damaged;
    QVERIFY_OK(SaveBookmarkFile(original, path, {}));

    // Read at once, the file is refused; left in the file, the folder is
    // found damaged when read, and its bytes are kept for the save.
    QCOMPARE(LoadBookmarkFile(path).Status, TLoadStatus::lsDamaged);
    TLoadResult opened = OpenLazily(path);
    QVERIFY(opened.Ok());
    TBookmarkDocument& document = *opened.Document;
    const TFolderEntries& read = document.Folder(document.FindFolderByID(12))->Entries;
    QVERIFY(read.Resolve());
    QCOMPARE(read.Bytes(), damaged);
    QString error;
    QVERIFY(URLEntryStream::CountEntries(read.Bytes(), &error) < 0);
    QVERIFY(!error.isEmpty());

    const QString target = dir.filePath("saved.omk");
    QVERIFY_OK(SaveBookmarkFile(document, target, {}));
    // Every folder block as it was (the focused folder's ID before them is
    // the document's own: none has the focus here).
    QCOMPARE(FileBytes(target).mid(BookmarkFile::PreambleSize), FileBytes(path).mid(BookmarkFile::PreambleSize));
}

QTEST_GUILESS_MAIN(TFolderReadingTest)
#include "tst_folderreading.moc"
