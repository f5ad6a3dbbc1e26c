// Cut, copy and paste in the window follow the keyboard focus: whole folders
// in the folder tree, nothing in the URL list, the control's own clipboard
// anywhere else; "Copy only URLs" gives the addresses as lines.

#include "app/ui/BookmarksForm.h"
#include "organizer/core/FolderClipboard.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeView>
#include <QtTest>

namespace {

TNode* FolderNamed(TBookmarksForm& form, const QByteArray& name) {
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
        if (const TFolderData* data = form.vst.GetNodeData(node); data && data->FolderName == name) return node;
    return nullptr;
}

TNode* AddFolder(TBookmarksForm& form, TNode* parent, const QByteArray& name) {
    TFolderData folder;
    folder.FolderID = ++form.FolderIDCounter;
    folder.FolderName = name;
    return form.vst.AddChild(parent, folder);
}

struct TShownForm {
    TTestEnvironment Environment;
    TBookmarksForm Form{{}};
    TNode* Source = nullptr;
    TNode* Child = nullptr;
    TNode* Target = nullptr;
    TShownForm() {
        Form.ShowAppTipsOnStartup = false;
        TNode* root = Form.vst.GetFirst();
        Source = AddFolder(Form, root, "Source");
        Child = AddFolder(Form, Source, "Child");
        Target = AddFolder(Form, root, "Target");
        Form.resize(1000, 800);
        Form.show();
        Form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form));
        Focus(Source);
        // A bookmark added just before the copy is in it.
        TURLData row;
        row.SiteURL = "http://one.example/";
        row.SiteTitle = "One";
        Form.AddURLRow(row);
        Form.Modified = false;
    }
    void Focus(TNode* folder) {
        Form.vst.ClearSelection();
        Form.vst.SetSelected(folder, true);
        Form.vst.SetFocusedNode(folder);
        Form.vstView->setFocus();
        QTRY_VERIFY(Form.vstView->hasFocus());
    }
};

} // namespace

class TestFolderClipboardWindow : public QObject {
    Q_OBJECT
private slots:
    void copyAndPasteFolders();
    void cutMovesAndRefusesOwnSubtree();
    void damagedClipboardRefused();
    void otherControlsUseTheirOwnClipboard();
    void copyOnlyURLs();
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
    QVERIFY(!form.Modified);
    shown.Focus(shown.Target);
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
    const int folders = form.vst.TotalCount();
    form.Paste2Click();
    QCOMPARE(form.vst.TotalCount(), folders);
    QVERIFY(!form.Modified);

    // A copy refused changes nothing.
    shown.Focus(shown.Target);
    QApplication::clipboard()->clear();
    TMessageAnswerer answerer;
    answerer.Expect(mkConfirmation, "copy this folder", brSecond);
    form.Copy2Click();
    const QMimeData* after = QApplication::clipboard()->mimeData();
    QVERIFY(!after || !after->hasFormat(FolderClipboard::MimeType));
}

void TestFolderClipboardWindow::cutMovesAndRefusesOwnSubtree() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    const qint32 id = form.vst.GetNodeData(shown.Source)->FolderID;
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, "Are you sure you want to cut this folder", brFirst);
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
    form.Paste2Click();
    QCOMPARE(form.vst.GetParent(shown.Source), shown.Target);
    QCOMPARE(form.vst.GetNodeData(shown.Source)->FolderID, id);
    QVERIFY(form.Modified);
}

void TestFolderClipboardWindow::damagedClipboardRefused() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    auto* mime = new QMimeData;
    mime->setData(FolderClipboard::MimeType, QByteArray("ONTC\1\0\0\0\1\0\0\0\xff\xff\xff\x7f", 16));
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
    auto* edit = new QLineEdit(&form);
    edit->setText("some text");
    edit->show();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    form.Copy2Click();
    QCOMPARE(QApplication::clipboard()->text(), QString("some text"));
    edit->setCursorPosition(4);
    edit->setSelection(0, 4);
    form.Cut2Click();
    QCOMPARE(edit->text(), QString(" text"));
    edit->end(false);
    form.Paste2Click();
    QCOMPARE(edit->text(), QString(" textsome"));
    QVERIFY(!form.Modified);
}

void TestFolderClipboardWindow::copyOnlyURLs() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    for (const QByteArray& url : {QByteArray("http://two.example/"), QByteArray("http://thr\r\nee.example/")}) {
        TURLData row;
        row.SiteURL = url;
        form.AddURLRow(row);
    }
    for (TNode* row = form.vdt.GetFirstChild(nullptr); row; row = form.vdt.GetNextSibling(row))
        form.vdt.SetSelected(row, true);
    form.TBItem44Click();
    QCOMPARE(QApplication::clipboard()->text(),
             QString("http://one.example/\r\nhttp://two.example/\r\nhttp://three.example/\r\n"));
    form.vdt.ClearSelection();
    form.TBItem44Click();
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

QTEST_MAIN(TestFolderClipboardWindow)
#include "tst_folder_clipboard_window.moc"
