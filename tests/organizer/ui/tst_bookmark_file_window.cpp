// The bookmark file as the main window reads and writes it: the swap of the
// URL list with the folders, a save and a read again, "Save as", and a save
// that cannot be written.

#include "support/Permissions.h"
#include "app/ui/BookmarksForm.h"
#include "organizer/core/BookmarkFile.h"
#include "organizer/core/URLEntryStream.h"
#include "platform/AnsiCodec.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

TURLData Bookmark(const QByteArray& title, const QByteArray& url, const QByteArray& comments = {}) {
    TURLData record;
    record.SiteTitle = title;
    record.SiteURL = url;
    record.SiteComments = comments;
    return record;
}

// Two folders below the root: "Folder 1" with two bookmarks and "Second"
// with one; "Folder 1" has the focus.
void Fill(TBookmarksForm& form) {
    TNode* root = form.vst.GetFirst();
    TFolderData second;
    second.FolderID = ++form.FolderIDCounter;
    second.FolderName = "Second";
    form.vst.AddChild(root, second);
    TNode* first = FolderNamed(form, "Folder 1");
    form.vst.SetFocusedNode(first);
    form.AddURLRow(Bookmark("Alpha", "http://alpha.example/", "first one"));
    form.AddURLRow(Bookmark("Beta", "http://beta.example/"));
    form.vst.SetFocusedNode(FolderNamed(form, "Second"));
    form.AddURLRow(Bookmark("Gamma", "http://gamma.example/"));
    form.vst.SetFocusedNode(first);
    form.Modified = true;
}

int WaitingFolders(const TBookmarksForm& form) {
    int waiting = 0;
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
        if (form.vst.GetNodeData(node)->Entries.IsPending()) ++waiting;
    return waiting;
}

} // namespace

class TestBookmarkFileWindow : public QObject {
    Q_OBJECT
private slots:
    void focusSwapsTheListWithTheFolders();
    void saveAndReadAgain();
    void saveAsNamesTheDocumentOnlyWhenWritten();
    void saveIntoReadOnlyFolderKeepsModified_data();
    void saveIntoReadOnlyFolderKeepsModified();
    void foldersReadWhenNeededGoBackWhole();
};

void TestBookmarkFileWindow::focusSwapsTheListWithTheFolders() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    Fill(form);
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"Alpha", "Beta"}));
    // Each bookmark row carries its one detail row.
    QCOMPARE(form.vdt.TotalCount(), 4);
    form.UpdateStatus();
    QCOMPARE(form.vst.GetNodeData(FolderNamed(form, "Folder 1"))->URLCount, 2);
    QCOMPARE(form.StatusURLs->text(), QString("URLs: 2"));

    form.vst.SetFocusedNode(FolderNamed(form, "Second"));
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"Gamma"}));
    form.vst.SetFocusedNode(form.vst.GetFirst());
    QVERIFY(ShownTitles(form).isEmpty());
    // The root counts every folder below it and their bookmarks.
    QCOMPARE(form.StatusFolders->text(), QString("Folders: 2"));
    QCOMPARE(form.StatusURLs->text(), QString("URLs: 3"));
    QCOMPARE(form.URLsPanel->currentWidget(), form.RzPanelHome);
}

void TestBookmarkFileWindow::saveAndReadAgain() {
    TTestEnvironment environment;
    const QString file = environment.Root() + "/round.omk";
    {
        TBookmarksForm form({});
        Fill(form);
        // The focused folder's rows reach the file without leaving it first.
        form.vdt.SetSelected(form.vdt.GetFirstChild(nullptr), false);
        form.vdt.SetSelected(form.vdt.GetNextSibling(form.vdt.GetFirstChild(nullptr)), true);
        form.StoreFocusedFolderURLs();
        QVERIFY(form.SaveBookmarkFile(file));
        QVERIFY(!form.Modified);
        QCOMPARE(form.MRUFiles.value(0), file);
    }
    TBookmarksForm form({file});
    QCOMPARE(form.CurrentFileName, file);
    // The folder that had the focus has it again, with its rows and their
    // selection.
    QCOMPARE(form.vst.GetNodeData(form.vst.FocusedNode())->FolderName, QByteArray("Folder 1"));
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"Alpha", "Beta"}));
    QVERIFY(!form.vdt.IsSelected(form.vdt.GetFirstChild(nullptr)));
    QCOMPARE(form.vdt.GetNodeData(form.vdt.GetFirstChild(nullptr))->SiteComments, QByteArray("first one"));
    form.vst.SetFocusedNode(FolderNamed(form, "Second"));
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"Gamma"}));
    // New folders go on from the highest ID that was read.
    QCOMPARE(form.FolderIDCounter, 102);
}

void TestBookmarkFileWindow::saveAsNamesTheDocumentOnlyWhenWritten() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    Fill(form);
    const QString target = environment.Root() + "/chosen.omk";
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QFileDialog>([&](QFileDialog& dialog) {
            QCOMPARE(dialog.directory().absolutePath(), QDir(environment.DataDir() + "/Data").absolutePath());
            dialog.selectFile(target);
            static_cast<QDialog&>(dialog).accept();
        });
        form.MMButton11Click(); // untitled: "&Save" asks for a name
    }
    QCOMPARE(form.CurrentFileName, target);
    QVERIFY(!form.Modified);
    QVERIFY(QFileInfo(target).size() > 292);

    // A name that cannot be written leaves the document as it was.
    form.Modified = true;
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QFileDialog>([](QFileDialog& dialog) {
            dialog.selectFile("/proc/orvelle-test-save-as.omk");
            static_cast<QDialog&>(dialog).accept();
        });
        answerer.Expect(mkError, "could not be saved", brFirst);
        form.TBItem74Click();
    }
    QCOMPARE(form.CurrentFileName, target);
    QVERIFY(form.Modified);
}

void TestBookmarkFileWindow::saveIntoReadOnlyFolderKeepsModified_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder without write permission") << "chmod";
    QTest::newRow("file system that takes no files") << "proc";
}

void TestBookmarkFileWindow::saveIntoReadOnlyFolderKeepsModified() {
    QFETCH(QString, kind);
    TTestEnvironment environment;
    QString file = "/proc/orvelle-test-readonly.omk";
    if (kind == "chmod") {
        const QString folder = environment.Root() + "/locked";
        ORVELLE_SKIP_UNLESS_PERMISSIONS_BIND();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        file = folder + "/bookmarks.omk";
    }
    TBookmarksForm form({});
    Fill(form);
    form.CurrentFileName = file;
    TMessageAnswerer answerer;
    answerer.Expect(mkError, "could not be saved", brFirst);
    form.MMButton11Click();
    QVERIFY(form.Modified);
    QVERIFY(!form.SavingFile);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!QFile::exists(file));
    QVERIFY(!form.MRUFiles.contains(file));
    QVERIFY(form.MMButton11->isEnabled());
    // The message names the file and why it failed.
    QVERIFY(answerer.Asked().value(0).Text.contains(file));
}

QTEST_MAIN(TestBookmarkFileWindow)
#include "tst_bookmark_file_window.moc"

// A file opens with only the shown folder's bookmarks read; the others are
// read when shown, or by the idle reader, and all of them reach the saved file.
void TestBookmarkFileWindow::foldersReadWhenNeededGoBackWhole() {
    TTestEnvironment environment;
    const QString file = environment.Root() + "/many.omk";
    constexpr int Folders = 40;
    QList<QByteArray> streams; // each folder's bytes as written, "Folder 1" first
    {
        TBookmarkDocument document;
        BuildNewFolderTree(document);
        TNode* root = document.Folders.GetFirst();
        for (int i = 2; i <= Folders; ++i) {
            TFolderData folder;
            folder.FolderID = ++document.FolderIDCounter;
            folder.FolderName = "Folder " + QByteArray::number(i);
            document.Folders.AddChild(root, folder);
        }
        int number = 0;
        for (TNode* node = document.Folders.GetFirstChild(root); node; node = document.Folders.GetNextSibling(node)) {
            TFolderData* folder = document.Folder(node);
            for (int r = 0; r < 3; ++r, ++number) {
                TURLData row = Bookmark("Page " + QByteArray::number(number),
                                        "http://page" + QByteArray::number(number) + ".example/", "about it");
                row.Thumbnail = QByteArray(500 + number, char(number));
                URLEntryStream::AppendEntry(folder->Entries.Edit(), row);
            }
            folder->URLCount = 3;
            streams << folder->Entries.Bytes();
        }
        document.Folders.SetFocusedNode(document.Folders.GetFirstChild(root));
        QVERIFY(SaveBookmarkFile(document, file, {}));
    }

    TBookmarksForm form({file});
    // Only the shown folder was read; the idle reader has not had a turn yet.
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"Page 0", "Page 1", "Page 2"}));
    QCOMPARE(WaitingFolders(form), Folders - 1);
    QVERIFY(form.WaitingFoldersTimer && form.WaitingFoldersTimer->isActive());

    // Another folder shown before the idle reader got to it is read then.
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 30"));
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"Page 87", "Page 88", "Page 89"}));
    QCOMPARE(WaitingFolders(form), Folders - 2);
    // One folder changes: a bookmark added; then the file is saved over itself.
    form.AddURLRow(Bookmark("Added", "http://added.example/"));
    form.Modified = true;
    form.StoreFocusedFolderURLs();
    QVERIFY(form.SaveBookmarkFile(file));

    TLoadResult reread = LoadBookmarkFile(file);
    QVERIFY(reread.Ok());
    int i = 0;
    TNode* root = reread.Document->Folders.GetFirst();
    for (TNode* node = reread.Document->Folders.GetFirstChild(root); node;
         node = reread.Document->Folders.GetNextSibling(node), ++i) {
        const TFolderData* folder = reread.Document->Folder(node);
        QCOMPARE(folder->FolderName, "Folder " + QByteArray::number(i + 1));
        if (i == 29) {
            std::vector<TURLData> rows;
            QVERIFY(URLEntryStream::Decode(folder->Entries, rows));
            QCOMPARE(int(rows.size()), 4);
            QCOMPARE(rows.back().SiteTitle, QByteArray("Added"));
        } else if (i == 0) {
            // Shown and left: its rows went back with the selection of the moment.
            std::vector<TURLData> rows;
            QVERIFY(URLEntryStream::Decode(folder->Entries, rows));
            QCOMPARE(int(rows.size()), 3);
            QCOMPARE(rows[2].Thumbnail, QByteArray(502, char(2)));
        } else {
            QCOMPARE(folder->Entries.Bytes(), streams[i]);
        }
    }
    QCOMPARE(i, Folders);

    // Opened again, the idle reader reads the rest by itself and stops.
    QVERIFY(form.LoadBookmarkFile(file));
    QVERIFY(WaitingFolders(form) > 0);
    QTRY_COMPARE(WaitingFolders(form), 0);
    QTRY_VERIFY(!form.WaitingFoldersTimer->isActive());
}
