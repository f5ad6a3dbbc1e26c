// Cut, copy and paste in the window follow the keyboard focus: whole folders
// in the folder tree, nothing in the URL list, the control's own clipboard
// anywhere else; "Copy only URLs" gives the addresses as lines. Folders
// copied in another running Orvelle paste here whole, and damaged data put
// there by another process is refused (both on a real X server only, where
// two processes share one clipboard; CTest runs this file there too).

#include "app/ui/BookmarksForm.h"
#include "organizer/core/FolderClipboard.h"
#include "organizer/core/BookmarkFixtures.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// A window on screen with the root holding "Source" (with "Child" inside) and "Target". Source has
// one bookmark, "One", and is focused. Environment is declared before Form, so it is set up first
// and taken down last.
struct TShownForm {
    TTestEnvironment Environment;
    TBookmarksForm Form{{}};
    TNode* Source = nullptr;
    TNode* Child = nullptr;
    TNode* Target = nullptr;
    TShownForm() {
        // Set before show(), so that no tips appear over the window and take the focus.
        Form.ShowAppTipsOnStartup = false;
        TNode* root = Form.vst.GetFirst();
        Source = AddFolder(Form, root, "Source");
        Child = AddFolder(Form, Source, "Child");
        Target = AddFolder(Form, root, "Target");
        Form.resize(1000, 800);
        Form.show();
        Form.activateWindow();
        // Keyboard focus can only be given inside an active window, and the commands under test go
        // by that focus.
        QVERIFY(QTest::qWaitForWindowActive(&Form));
        // The row added next belongs to whichever folder is focused, so Source must have the focus
        // first.
        Focus(Source);
        // A bookmark added just before the copy is in it.
        TURLData row;
        row.SiteURL = "http://one.example/";
        row.SiteTitle = "One";
        Form.AddURLRow(row);
        // Building the tree is not part of the tests. From here on, Modified tells only of what
        // the test itself does.
        Form.Modified = false;
    }
    // Selection, focused folder and keyboard focus are three separate things. The commands need
    // all of them on the tree, so they are set together.
    void Focus(TNode* folder) {
        Form.vst.ClearSelection();
        Form.vst.SetSelected(folder, true);
        Form.vst.SetFocusedNode(folder);
        Form.vstView->setFocus();
        // The focus may arrive only after events are handled, so this waits for it instead of
        // checking once.
        QTRY_VERIFY(Form.vstView->hasFocus());
    }
};

// On platforms such as offscreen each process has a clipboard of its own, and a second process
// could not hand anything over.
bool SharedClipboard() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The other Orvelle: a process of its own that copies (see the helper).
struct TOtherProcess {
    QProcess Process;
    explicit TOtherProcess(const QStringList& arguments) {
        // The helper's path is a macro that the build has to define.
        Process.setProgram(QStringLiteral(ORVELLE_FOLDER_CLIPBOARD_HELPER));
        Process.setArguments(arguments);
        // Kept apart so that an error message cannot get in front of the "copied" line that
        // Copied() reads.
        Process.setProcessChannelMode(QProcess::SeparateChannels);
        Process.start();
    }
    // Whether it has put its folders on the clipboard; it stays to serve them.
    bool Copied() {
        // Waits for a line or for the process to end, so a helper that fails at the start does not
        // cost the full two minutes. Without a line, readLine() is empty and the result is false.
        return QTest::qWaitFor(
            [&] { return Process.state() == QProcess::NotRunning || Process.canReadLine(); }, 120000) &&
               Process.readLine().startsWith("copied");
    }
    QString Errors() { return QString::fromLocal8Bit(Process.readAllStandardError()); }
    ~TOtherProcess() {
        // Ends the helper's standard input, then allows it 30 seconds to leave before it is
        // killed. The last wait collects a killed process, since a QProcess should not be
        // destroyed while its program runs. On X11 the owner serves the clipboard data, so this
        // object must outlive the paste.
        Process.closeWriteChannel();
        if (!Process.waitForFinished(30000)) Process.kill();
        Process.waitForFinished();
    }
};

// Travelled (2 bookmarks) > Inner (3) > Deepest (1), every bookmark with
// pictures and every field set, written as a bookmark file.
struct TOtherFile {
    QTemporaryDir Dir;
    QString Path;
    TBookmarkDocument Document;
    TOtherFile() {
        BuildNewFolderTree(Document);
        // The first folder made below gets 501. A pasted folder that kept its old ID would
        // therefore stand out against the low numbers of the window.
        Document.FolderIDCounter = 500; // IDs that the pasting window does not use
        TNode* parent = Document.Folders.GetFirst();
        // Runs on across the folders, so no two bookmarks are alike: Travelled has 1 and 2, Inner
        // 3 to 5, Deepest 6.
        int seed = 0;
        for (const auto& [name, count] : {std::pair<QByteArray, int>{"Travelled", 2}, {"Inner", 3}, {"Deepest", 1}}) {
            TFolderData folder;
            folder.FolderID = ++Document.FolderIDCounter;
            folder.FolderName = name;
            // These values are there so that a field lost on the way shows up when the subtrees
            // are compared.
            folder.Marker = 4;
            folder.Icon = 9;
            folder.TextColor = 0x0000C0;
            folder.Reserved1 = 31;
            std::vector<TURLData> rows;
            for (int i = 0; i < count; ++i)
                rows.push_back(FullURLRow(++seed));
            // The rows are stored encoded, with their number beside them; the two have to agree.
            folder.Entries = URLEntryStream::Encode(rows);
            folder.URLCount = count;
            // The new folder becomes the parent of the next one, which makes a chain and not three
            // siblings.
            parent = Document.Folders.AddChild(parent, folder);
        }
        Path = Dir.filePath(QStringLiteral("other.omk"));
        QSaveFile file(Path);
        // QSaveFile puts the file in place only at commit(). A constructor has no result to
        // return, so a failure ends the program.
        if (!file.open(QIODevice::WriteOnly) || !WriteBookmarkFile(Document, file) || !file.commit())
            qFatal("cannot write the other window's file");
    }
};


// Writes the four bytes in little-endian order whatever the machine's own order is, for building
// clipboard data by hand.
QByteArray LE32(qint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

class TestFolderClipboardWindow : public QObject {
    Q_OBJECT
private slots:
    void copyAndPasteFolders();
    void cutMovesAndRefusesOwnSubtree();
    void damagedClipboardRefused();
    void otherControlsUseTheirOwnClipboard();
    void copyOnlyURLs();
    void pasteFromAnotherProcess();
    void damagedDataFromAnotherProcess_data();
    void damagedDataFromAnotherProcess();
};

void TestFolderClipboardWindow::copyAndPasteFolders() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "Are you sure you want to copy this folder and it's sub-folders", brFirst);
        form.Copy2Click();
        QCOMPARE(answerer.Asked().value(0).Captions, QStringList({"Copy &Folders", "Do &Not Copy", "&Cancel"}));
    }
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(FolderClipboard::MimeType));
    // Copying stores the rows on show but is no change to the document.
    QVERIFY(!form.Modified);
    shown.Focus(shown.Target);
    // Read just before the paste, so the IDs below can be checked as an offset: with 7 here,
    // Source's copy gets 8 and Child's 9, parent before child.
    const qint32 counter = form.FolderIDCounter;
    form.Paste2Click();
    QVERIFY(form.Modified);
    QCOMPARE(form.vst.ChildCount(shown.Target), 1);
    TNode* copy = form.vst.GetChild(shown.Target, 0);
    QCOMPARE(form.vst.GetNodeData(copy)->FolderName, QByteArray("Source"));
    QCOMPARE(form.vst.GetNodeData(copy)->FolderID, counter + 1);
    QCOMPARE(form.vst.GetNodeData(form.vst.GetChild(copy, 0))->FolderID, counter + 2);
    QCOMPARE(form.vst.GetNodeData(copy)->URLCount, 1);
    // The copy shows the bookmark that was on show when it was copied.
    shown.Focus(copy);
    QCOMPARE(form.vdt.ChildCount(nullptr), 1);
    QCOMPARE(form.vdt.GetNodeData(form.vdt.GetFirstChild(nullptr))->SiteTitle, QByteArray("One"));

    // "&Paste" in the URL list does nothing.
    form.Modified = false;
    form.vdtView->setFocus();
    QTRY_VERIFY(form.vdtView->hasFocus());
    // The clipboard still holds the folders from the copy above, so an unchanged count shows that
    // the focus in the URL list is what stops the paste.
    const int folders = form.vst.TotalCount();
    form.Paste2Click();
    QCOMPARE(form.vst.TotalCount(), folders);
    QVERIFY(!form.Modified);

    // A copy refused changes nothing.
    shown.Focus(shown.Target);
    // Without this the folders of the first copy would still be there, and the check after the
    // refusal would prove nothing.
    QApplication::clipboard()->clear();
    TMessageAnswerer answerer;
    answerer.Expect(mkConfirmation, "copy this folder", brSecond);
    form.Copy2Click();
    const QMimeData* after = QApplication::clipboard()->mimeData();
    // Some platforms give no data object for an empty clipboard, so null counts as holding no
    // folders.
    QVERIFY(!after || !after->hasFormat(FolderClipboard::MimeType));
}

void TestFolderClipboardWindow::cutMovesAndRefusesOwnSubtree() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    const qint32 id = form.vst.GetNodeData(shown.Source)->FolderID;
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, "Are you sure you want to cut this folder", brFirst);
        // Cutting only marks the folder. It stays in the tree until it is pasted, which is why the
        // document is still unmodified after the refused paste.
        form.Cut2Click();
    }
    // Into its own sub-folder: refused, nothing moves.
    shown.Focus(shown.Child);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, "cannot be moved into itself", brFirst);
        form.Paste2Click();
    }
    QCOMPARE(form.vst.GetParent(shown.Source), form.vst.GetFirst());
    QVERIFY(!form.Modified);
    // Elsewhere it moves, keeping its ID.
    shown.Focus(shown.Target);
    // No second cut is needed: the refusal left the first one pending.
    form.Paste2Click();
    QCOMPARE(form.vst.GetParent(shown.Source), shown.Target);
    // A move keeps the folder and its ID, while a pasted copy gets a new one.
    QCOMPARE(form.vst.GetNodeData(shown.Source)->FolderID, id);
    QVERIFY(form.Modified);
}

void TestFolderClipboardWindow::damagedClipboardRefused() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    auto* mime = new QMimeData;
    // The length is given because the data contains zero bytes; without it the array would end at
    // the first of them.
    mime->setData(FolderClipboard::MimeType, QByteArray("ONTC\1\0\0\0\1\0\0\0\xff\xff\xff\x7f", 16));
    // The clipboard takes ownership of the object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    shown.Focus(shown.Target);
    const int folders = form.vst.TotalCount();
    TMessageAnswerer answerer;
    answerer.Expect(mkWarning, "cannot be pasted", brFirst);
    form.Paste2Click();
    QCOMPARE(form.vst.TotalCount(), folders);
    QVERIFY(!form.Modified);
}

void TestFolderClipboardWindow::otherControlsUseTheirOwnClipboard() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    // Owned by the form, which deletes it.
    auto* edit = new QLineEdit(&form);
    edit->setText("some text");
    edit->show();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    form.Copy2Click();
    QCOMPARE(QApplication::clipboard()->text(), QString("some text"));
    edit->setCursorPosition(4);
    // Selects "some", so the cut leaves " text" with its leading space.
    edit->setSelection(0, 4);
    form.Cut2Click();
    QCOMPARE(edit->text(), QString(" text"));
    // Moves the cursor to the end without selecting, so the paste appends: " text" and "some" give
    // " textsome".
    edit->end(false);
    form.Paste2Click();
    QCOMPARE(edit->text(), QString(" textsome"));
    QVERIFY(!form.Modified);
}

void TestFolderClipboardWindow::copyOnlyURLs() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    // The second address has a line break inside. It must be taken out, or the one address would
    // arrive as two lines.
    for (const QByteArray& url : {QByteArray("http://two.example/"), QByteArray("http://thr\r\nee.example/")}) {
        TURLData row;
        row.SiteURL = url;
        form.AddURLRow(row);
    }
    // Selects three rows: these two and "One" from the fixture.
    for (TNode* row = form.vdt.GetFirstChild(nullptr); row; row = form.vdt.GetNextSibling(row))
        form.vdt.SetSelected(row, true);
    form.TBItem44Click();
    // Every address ends in a line break, the last one included.
    QCOMPARE(QApplication::clipboard()->text(),
             QString("http://one.example/\r\nhttp://two.example/\r\nhttp://three.example/\r\n"));
    form.vdt.ClearSelection();
    form.TBItem44Click();
    // With no row selected the clipboard is emptied and does not keep the earlier addresses.
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void TestFolderClipboardWindow::pasteFromAnotherProcess() {
    if (!SharedClipboard()) QSKIP("two processes share a clipboard on an X server only (the _x11 run)");
    TOtherFile file;
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TOtherProcess other({QStringLiteral("--copy"), file.Path, QStringLiteral("Travelled")});
    QVERIFY2(other.Copied(), qPrintable(other.Errors()));

    // Back in this window, the folder tree focused on "Target".
    form.activateWindow();
    // Starting another program may have taken the activation away from this window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    shown.Focus(shown.Target);
    // News of the other process's clipboard comes in through the event loop, so the format may not
    // be visible at once.
    QTRY_VERIFY(QApplication::clipboard()->mimeData() &&
                QApplication::clipboard()->mimeData()->hasFormat(FolderClipboard::MimeType));
    const qint32 counter = form.FolderIDCounter;
    const int folders = form.vst.TotalCount();
    // Triggers the menu command itself, so the connection from the action to the paste is tested
    // too.
    form.Command("Paste2")->trigger();

    QVERIFY(form.Modified);
    QCOMPARE(form.vst.TotalCount(), folders + 3);
    QCOMPARE(form.vst.ChildCount(shown.Target), 1);
    TNode* pasted = form.vst.GetChild(shown.Target, 0);
    // Equal to the copied subtree, bookmarks and pictures byte for byte...
    TFolderTree& source = file.Document.Folders;
    // Index 1, because the new tree already has a folder at 0.
    TNode* travelled = source.GetChild(source.GetFirst(), 1);
    // The comparison leaves the IDs out, as the two subtrees are numbered differently.
    QCOMPARE(FolderSubtreeShape(form.vst, pasted), FolderSubtreeShape(source, travelled));
    // ...but with IDs of this window's own, which no other folder here holds.
    QList<qint32> ids;
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
        ids << form.vst.GetNodeData(node)->FolderID;
    QCOMPARE(ids.count(counter + 1), 1);
    QCOMPARE(form.vst.GetNodeData(pasted)->FolderID, counter + 1);
    // Three folders pasted, three IDs used, and none skipped.
    QCOMPARE(form.FolderIDCounter, counter + 3);
    // The deepest folder's bookmark shows with every field and its pictures.
    TNode* deepest = form.vst.GetChild(form.vst.GetChild(pasted, 0), 0);
    shown.Focus(deepest);
    QCOMPARE(form.vdt.ChildCount(nullptr), 1);
    // The sixth row made in TOtherFile: 2 in Travelled, 3 in Inner, then this one.
    QVERIFY(SameRow(*form.vdt.GetNodeData(form.vdt.GetFirstChild(nullptr)), FullURLRow(6)));
}

void TestFolderClipboardWindow::damagedDataFromAnotherProcess_data() {
    QTest::addColumn<QByteArray>("data");
    TFolderData folder;
    folder.FolderName = "Lying";
    const QByteArray block =
        QByteArray(FolderClipboard::Header, FolderClipboard::HeaderSize) + EncodeFolderRecord(folder);
    // Puts a node into otherwise correct data, with its true size in front, so that only the
    // damage inside the node can cause the refusal.
    const auto wrap = [](const QByteArray& node) {
        return QByteArray("ONTC") + LE32(1) + LE32(1) + LE32(qint32(node.size())) + node + LE32(0);
    };
    // Announces 1000 bytes where ten follow.
    QTest::newRow("N beyond the bytes") << wrap(block + LE32(1000) + QByteArray(10, 'x'));
    QTest::newRow("short header") << wrap(block.left(20));
    // Here the outer length lies. It is only 255 below the largest qint32, so adding a position to
    // it in 32 bits could overflow and pass a careless bounds check.
    QTest::newRow("lying node length") << QByteArray("ONTC") + LE32(1) + LE32(1) + LE32(0x7fffff00) + block;
}

void TestFolderClipboardWindow::damagedDataFromAnotherProcess() {
    if (!SharedClipboard()) QSKIP("two processes share a clipboard on an X server only (the _x11 run)");
    QFETCH(QByteArray, data);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged"));
    {
        // The block closes the file, so all bytes are written before the helper starts and reads
        // it.
        QFile bytes(path);
        QVERIFY(bytes.open(QIODevice::WriteOnly) && bytes.write(data) == data.size());
    }
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TOtherProcess other({QStringLiteral("--bytes"), path});
    QVERIFY2(other.Copied(), qPrintable(other.Errors()));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    shown.Focus(shown.Target);
    // Waits for exactly these bytes, so the paste cannot run on what the clipboard held before.
    QTRY_COMPARE(QApplication::clipboard()->mimeData()->data(FolderClipboard::MimeType), data);
    const int folders = form.vst.TotalCount();
    const qint32 counter = form.FolderIDCounter;
    TMessageAnswerer answerer;
    answerer.Expect(mkWarning, "cannot be pasted", brFirst);
    form.Command("Paste2")->trigger();
    QCOMPARE(form.vst.TotalCount(), folders);
    // A refused paste uses up no IDs, so it has to be recognised before any folder is numbered.
    QCOMPARE(form.FolderIDCounter, counter);
    QVERIFY(!form.Modified);
}

// Supplies main() with an application object, which the widgets and the clipboard need.
QTEST_MAIN(TestFolderClipboardWindow)
#include "tst_folder_clipboard_window.moc"
