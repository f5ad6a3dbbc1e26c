// The folder tree in the main window: its commands, renaming in place,
// deleting, dragging folders and bookmarks onto folders through the view's
// own drop handling, drags from other programs, navigation and display.

#include "app/ui/BookmarksForm.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/ui/DetailsBrowser.h"
#include "organizer/ui/FolderTreeDelegate.h"
#include "controls/NodeTreeDragModel.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTreeView>
#include <QtTest>

namespace {

QByteArray Name(TBookmarksForm& form, TNode* node) {
    const TFolderData* data = form.vst.GetNodeData(node);
    return data ? data->FolderName : QByteArray();
}

QList<QByteArray> Children(TBookmarksForm& form, TNode* parent) {
    QList<QByteArray> names;
    for (TNode* child = form.vst.GetFirstChild(parent); child; child = form.vst.GetNextSibling(child))
        names << Name(form, child);
    return names;
}

TURLData Bookmark(const QByteArray& title) {
    TURLData record;
    record.SiteTitle = title;
    record.SiteURL = "http://" + title.toLower() + ".example/";
    return record;
}

QList<QByteArray> StoredTitles(const TFolderData* folder) {
    std::vector<TURLData> rows;
    if (!URLEntryStream::Decode(folder->Entries, rows)) return {QByteArray("damaged")};
    QList<QByteArray> titles;
    for (const TURLData& row : rows)
        titles << row.SiteTitle;
    return titles;
}

// Focuses folder and gives it these bookmarks as rows (they are stored when
// the focus leaves it).
void Fill(TBookmarksForm& form, TNode* folder, const QList<QByteArray>& titles) {
    form.vst.SetFocusedNode(folder);
    for (const QByteArray& title : titles)
        form.AddURLRow(Bookmark(title));
    form.UpdateStatus();
}

void Focus(TBookmarksForm& form, TNode* folder) {
    form.vst.ClearSelection();
    form.vst.SetSelected(folder, true);
    form.vst.SetFocusedNode(folder);
}

// The new document's root and "Folder 1", then:
//   Bookmarks
//     Folder 1
//     A        (bookmarks "A one", "A two")
//       A1
//         A1a
//     B        (bookmark "B one"), holding "a"
//       a
//     C
// with A focused and nothing modified.
void Build(TBookmarksForm& form) {
    TNode* root = form.vst.GetFirst();
    TNode* a = AddFolder(form, root, "A");
    AddFolder(form, AddFolder(form, a, "A1"), "A1a");
    TNode* b = AddFolder(form, root, "B");
    AddFolder(form, b, "a");
    AddFolder(form, root, "C");
    form.vst.FullExpand();
    Fill(form, b, {"B one"});
    Fill(form, a, {"A one", "A two"});
    Focus(form, a);
    form.Modified = false;
    form.UpdateStatus();
}

struct TShownForm {
    TTestEnvironment Environment;
    TBookmarksForm Form{{}};
    TMessageAnswerer Unexpected; // a box no test expects fails the test at once
    TShownForm() {
        Form.WarnIfDeleting = true;
        Form.CanAllowDupTreeNames = false;
        Form.AutoSortTree = true;
        Form.ShowNavImages = true;
        Form.ShowAppTipsOnStartup = false;
        Build(Form);
        Form.resize(1000, 800);
        Form.show();
        Form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form));
    }
    QWidget* Viewport() const { return Form.vstView->viewport(); }
    QModelIndex Index(TNode* node) const { return Form.vstModel->IndexOf(node); }
    // Points in a folder's row, scrolled into sight: on it, or at its top or
    // bottom edge.
    QRect Row(TNode* node) const {
        Form.vstView->scrollTo(Index(node));
        return Form.vstView->visualRect(Index(node));
    }
    QPoint On(TNode* node) const { return Row(node).center(); }
    QPoint Above(TNode* node) const { return {Row(node).center().x(), Row(node).top() + 1}; }
    QPoint Below(TNode* node) const { return {Row(node).center().x(), Row(node).bottom() - 1}; }
    // A drag over the tree, as the view receives it: true when the drag
    // may drop there.
    bool DragTo(const QMimeData* mime, QPoint at, Qt::DropAction action = Qt::MoveAction) const {
        QDragEnterEvent enter(at, action, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport(), &enter);
        QDragMoveEvent move(at, action, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport(), &move);
        return move.isAccepted();
    }
    bool DropAt(const QMimeData* mime, QPoint at, Qt::DropAction action = Qt::MoveAction) const {
        if (!DragTo(mime, at, action)) return false;
        QDropEvent drop(QPointF(at), action, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport(), &drop);
        return drop.isAccepted();
    }
    // What the view hands out when the folder is dragged.
    std::unique_ptr<QMimeData> FolderDrag(TNode* folder) const {
        return std::unique_ptr<QMimeData>(Form.vstModel->mimeData({Index(folder)}));
    }
};

QLineEdit* OpenEditor(TBookmarksForm& form) {
    return qobject_cast<QLineEdit*>(form.vstDelegate->OpenEditor());
}

} // namespace

class TestFolderTreeWindow : public QObject {
    Q_OBJECT
private slots:
    void newFoldersAreNumberedAndEditedInPlace();
    void renameToOwnNameInOtherCaseIsRefusedAndEditsAgain();
    void renameTakesANewName();
    void deleteAsksThenFocusesThePreviousFolder();
    void deleteKeyWithoutWarning();
    void dragFolderOntoAnother();
    void dragFolderAboveTheRootIsRefused();
    void droppedFolderClashingWithANewSiblingStays();
    void dropBookmarkRowsOntoAFolder();
    void detailsFollowTheRowsLeftAfterADrop();
    void focusedFolderWearsOneFaceAcrossItsRow();
    void bookmarkRowsAreRefusedOnTheRootAndBetweenFolders();
    void collapsedFolderExpandsWhileDraggedOver();
    void dragFromAnotherProgramFocusesTheFolder();
    void navigationSwapsTheRows();
    void markerSearchAndMarkerMenus();
    void moveCommandsSwitchSortingOff();
    void iconMarkerAndColour();
    void removeAllURLsAsksThreeTimes();
    void collapsingAroundTheFocusMovesIt();
    void display();
    void contextMenu();
};

void TestFolderTreeWindow::newFoldersAreNumberedAndEditedInPlace() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* root = form.vst.GetFirst();
    const qint32 counter = form.FolderIDCounter;
    Focus(form, root);
    form.TBItem26Click(); // "New sub folder" of the root, which holds four folders
    TNode* first = form.vst.FocusedNode();
    QCOMPARE(Name(form, first), QByteArray("New Folder 5"));
    QCOMPARE(form.vst.GetParent(first), root);
    QCOMPARE(form.vst.GetNodeData(first)->FolderID, counter + 1);
    QCOMPARE(form.FolderIDCounter, counter + 1);
    QVERIFY(form.Modified);
    QVERIFY(OpenEditor(form));
    QCOMPARE(OpenEditor(form)->text(), QString("New Folder 5"));
    // The new folder's empty list shows; the rows of A were stored.
    QVERIFY(ShownTitles(form).isEmpty());
    QCOMPARE(StoredTitles(form.vst.GetNodeData(FolderNamed(form, "A"))), (QList<QByteArray>{"A one", "A two"}));

    // "New folder" beside it counts itself among seven: 8, which is taken.
    AddFolder(form, root, "new folder 8");
    form.TBItem49Click();
    TNode* second = form.vst.FocusedNode();
    QCOMPARE(Name(form, second), QByteArray("New Folder 9"));
    QCOMPARE(form.vst.GetParent(second), root);
    QCOMPARE(form.StatusFolders->text(), QString("Folders: 0"));

    // The Insert key in the tree adds one too.
    form.vstDelegate->CancelEdit();
    form.vstView->setFocus();
    QTest::keyClick(form.vstView, Qt::Key_Insert);
    QCOMPARE(form.vst.GetParent(form.vst.FocusedNode()), root);
    QVERIFY(form.vst.FocusedNode() != second);
}

void TestFolderTreeWindow::renameToOwnNameInOtherCaseIsRefusedAndEditsAgain() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* a = FolderNamed(form, "A");
    TMessageAnswerer answerer;
    answerer.Expect(mkError, "There is already an item with this name.", brFirst);
    form.TBItem46Click(); // F2: "Rename folder"
    QLineEdit* editor = OpenEditor(form);
    QVERIFY(editor);
    editor->setText("a");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(answerer.Asked().size(), 1);
    const auto asked = answerer.Asked().first();
    QVERIFY(asked.Text.startsWith("\"a\""));
    QVERIFY(asked.Text.contains("adjust your settings in Orvelle."));
    QVERIFY(asked.HelpTopic.endsWith("::/Pages\\Duplicate records.html"));
    QCOMPARE(Name(form, a), QByteArray("A"));
    // The editor is open again on the same folder, with its name.
    QTRY_VERIFY(OpenEditor(form));
    QCOMPARE(OpenEditor(form)->text(), QString("A"));
    QCOMPARE(form.vst.FocusedNode(), a);

    // With duplicates allowed the same text is taken.
    form.CanAllowDupTreeNames = true;
    OpenEditor(form)->setText("a");
    QTest::keyClick(OpenEditor(form), Qt::Key_Return);
    QTRY_COMPARE(Name(form, a), QByteArray("a"));
    QCOMPARE(answerer.Asked().size(), 1);
}

void TestFolderTreeWindow::renameTakesANewName() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* a = FolderNamed(form, "A");
    form.TBItem46Click();
    OpenEditor(form)->setText("Zebra");
    QTest::keyClick(OpenEditor(form), Qt::Key_Return);
    QTRY_COMPARE(Name(form, a), QByteArray("Zebra"));
    QVERIFY(form.Modified);
    QVERIFY(form.MMButton11->isEnabled());
    // Sorted again by name: it goes to the end of its siblings.
    QCOMPARE(Children(form, form.vst.GetFirst()), (QList<QByteArray>{"B", "C", "Folder 1", "Zebra"}));

    // The root is never edited.
    Focus(form, form.vst.GetFirst());
    QTRY_VERIFY(!OpenEditor(form));
    form.TBItem46Click();
    QVERIFY(!OpenEditor(form));
}

void TestFolderTreeWindow::deleteAsksThenFocusesThePreviousFolder() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* b = FolderNamed(form, "B");
    Focus(form, b);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning,
                        "This contains sub-folders that may have data. Are you sure you want to delete "
                        "\"B\" ?",
                        brSecond);
        form.TBItem47Click();
        QCOMPARE(answerer.Asked().first().Captions, (QStringList{"&Delete", "Do &Not Delete", "&Cancel"}));
        QVERIFY(answerer.Asked().first().HelpTopic.endsWith("::/Pages\\Deleting Item.html"));
    }
    QVERIFY(FolderNamed(form, "B"));
    QVERIFY(!form.Modified);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, "Are you sure you want to delete", brFirst);
        form.TBItem47Click();
    }
    QVERIFY(!FolderNamed(form, "B"));
    QVERIFY(!FolderNamed(form, "a"));
    // The folder shown above it now has the focus, with its own rows.
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("A1a"));
    QVERIFY(form.vst.IsSelected(form.vst.FocusedNode()));
    QVERIFY(ShownTitles(form).isEmpty());
    QVERIFY(form.Modified);

    // The root is never deleted, and nothing is asked.
    Focus(form, form.vst.GetFirst());
    TMessageAnswerer none;
    form.TBItem47Click();
    QCOMPARE(form.vst.GetFirst(), form.vst.FocusedNode());
}

void TestFolderTreeWindow::deleteKeyWithoutWarning() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    form.WarnIfDeleting = false;
    Focus(form, FolderNamed(form, "C"));
    form.vstView->setFocus();
    TMessageAnswerer none;
    QTest::keyClick(form.vstView, Qt::Key_Delete);
    QVERIFY(!FolderNamed(form, "C"));
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("a"));
    QCOMPARE(ShownTitles(form), QList<QByteArray>());
}

void TestFolderTreeWindow::dragFolderOntoAnother() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* a = FolderNamed(form, "A");
    TNode* c = FolderNamed(form, "C");
    // Pressing a folder to drag it focuses it.
    const auto mime = shown.FolderDrag(a);
    QVERIFY(mime);
    QVERIFY(mime->hasFormat("application/x-orvelle-nodes"));
    QVERIFY(!form.MMButton11->isEnabled());
    form.StatusFolders->clear();

    // Not into its own sub-folder.
    QVERIFY(!shown.DragTo(mime.get(), shown.On(FolderNamed(form, "A1a"))));
    QVERIFY(shown.DropAt(mime.get(), shown.On(c)));
    QCOMPARE(form.vst.GetParent(a), c);
    QCOMPARE(Children(form, c), QList<QByteArray>{"A"});
    QCOMPARE(Children(form, a), QList<QByteArray>{"A1"});
    // Sorted by name again.
    QCOMPARE(Children(form, form.vst.GetFirst()), (QList<QByteArray>{"B", "C", "Folder 1"}));
    QVERIFY(form.Modified);
    // UpdateStatus ran: A's sub-folders, and Save is enabled.
    QCOMPARE(form.StatusFolders->text(), QString("Folders: 2"));
    QVERIFY(form.MMButton11->isEnabled());
    // The view's own clean-up after a move leaves the moved folder alone.
    QVERIFY(!form.vstModel->removeRows(0, 1, shown.Index(c)));
    QCOMPARE(Children(form, c), QList<QByteArray>{"A"});
    // The dragged folder keeps the focus and its rows.
    QCOMPARE(form.vst.FocusedNode(), a);
    QCOMPARE(ShownTitles(form), (QList<QByteArray>{"A one", "A two"}));

    // Between two folders: below B, among the root's children.
    QVERIFY(shown.DropAt(mime.get(), shown.Below(FolderNamed(form, "B"))));
    QCOMPARE(form.vst.GetParent(a), form.vst.GetFirst());
}

void TestFolderTreeWindow::dragFolderAboveTheRootIsRefused() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* root = form.vst.GetFirst();
    const auto mime = shown.FolderDrag(FolderNamed(form, "A"));
    QVERIFY(!shown.DragTo(mime.get(), shown.Above(root)));
    QVERIFY(!shown.DropAt(mime.get(), shown.Above(root)));
    QCOMPARE(form.vst.ChildCount(nullptr), 1);
    // The root itself is no drag.
    QVERIFY(!form.vstModel->mimeData({shown.Index(root)}));
    QVERIFY(!form.Modified);
}

void TestFolderTreeWindow::droppedFolderClashingWithANewSiblingStays() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* a = FolderNamed(form, "A");
    TNode* b = FolderNamed(form, "B");
    const auto mime = shown.FolderDrag(a);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkError, "There is already an item with this name within this folder.", brFirst);
        shown.DropAt(mime.get(), shown.On(b)); // B holds "a"
        QVERIFY(answerer.Asked().first().Text.startsWith("\"A\""));
    }
    QCOMPARE(form.vst.GetParent(a), form.vst.GetFirst());
    QVERIFY(!form.Modified);
    // Below B the new siblings are the root's folders, where the name is free.
    form.AutoSortTree = false;
    TMessageAnswerer none;
    QVERIFY(shown.DropAt(mime.get(), shown.Below(b)));
    QCOMPARE(Children(form, form.vst.GetFirst()), (QList<QByteArray>{"Folder 1", "B", "A", "C"}));
    QVERIFY(form.Modified);
}

void TestFolderTreeWindow::dropBookmarkRowsOntoAFolder() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* a = FolderNamed(form, "A");
    TNode* b = FolderNamed(form, "B");
    for (const char* title : {"A three", "A four", "A five"})
        form.AddURLRow(Bookmark(title));
    // Rows 2 and 3 of five are dropped on B.
    std::vector<TNode*> rows;
    for (TNode* row = form.vdt.GetFirstChild(nullptr); row; row = form.vdt.GetNextSibling(row))
        rows.push_back(row);
    form.vdt.ClearSelection();
    form.vdt.SetSelected(rows[1], true);
    form.vdt.SetSelected(rows[2], true);
    form.vdt.SetFocusedNode(rows[1]);
    TNodeDragData mime(&form.vdt, {rows[1], rows[2]});
    QVERIFY(shown.DropAt(&mime, shown.On(b)));

    const TFolderData* target = form.vst.GetNodeData(b);
    QCOMPARE(StoredTitles(target), (QList<QByteArray>{"B one", "A two", "A three"}));
    QCOMPARE(target->URLCount, 3);
    QCOMPARE(ShownTitles(form), (QList<QByteArray>{"A one", "A four", "A five"}));
    QCOMPARE(form.vdt.TotalCount(), 6); // each row kept its detail row
    QCOMPARE(form.vdt.GetNodeData(form.vdt.FocusedNode())->SiteTitle, QByteArray("A four"));
    QCOMPARE(form.vdt.SelectedCount(), 1);
    QCOMPARE(StoredTitles(form.vst.GetNodeData(a)), (QList<QByteArray>{"A one", "A four", "A five"}));
    QCOMPARE(form.vst.GetNodeData(a)->URLCount, 3);
    QVERIFY(form.Modified);
    QCOMPARE(form.StatusURLs->text(), QString("URLs: 3"));
    // B is painted green until it is entered.
    QCOMPARE(form.LastDropTargetFolder, b);
    QCOMPARE(form.vstPaintText(b, TTextType::ttNormal), QColor(0, 128, 0));
    Focus(form, b);
    QVERIFY(!form.LastDropTargetFolder);
    QCOMPARE(ShownTitles(form), (QList<QByteArray>{"B one", "A two", "A three"}));
}

void TestFolderTreeWindow::detailsFollowTheRowsLeftAfterADrop() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    // The details pane shows the focused row; when that row leaves for
    // another folder, the pane shows the row focused next, and once the
    // last rows have gone it shows nothing.
    TNode* first = ListRow(form, 0);
    form.vdt.ClearSelection();
    form.vdt.SetSelected(first, true);
    form.vdt.SetFocusedNode(first);
    form.ShowURLDetails(first);
    QVERIFY(form.rv->toPlainText().contains("A one"));
    {
        TNodeDragData mime(&form.vdt, {first});
        QVERIFY(shown.DropAt(&mime, shown.On(FolderNamed(form, "B"))));
    }
    QCOMPARE(ShownTitles(form), (QList<QByteArray>{"A two"}));
    QVERIFY(form.rv->toPlainText().contains("A two"));
    QVERIFY(!form.rv->toPlainText().contains("A one"));

    TNode* last = ListRow(form, 0);
    form.vdt.SetSelected(last, true);
    form.vdt.SetFocusedNode(last);
    TNodeDragData mime(&form.vdt, {last});
    QVERIFY(shown.DropAt(&mime, shown.On(FolderNamed(form, "C"))));
    QVERIFY(ShownTitles(form).isEmpty());
    QVERIFY2(!form.rv->toPlainText().contains("A two"), qPrintable(form.rv->toPlainText()));
}

void TestFolderTreeWindow::focusedFolderWearsOneFaceAcrossItsRow() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* a = FolderNamed(form, "A");
    // The face of the focused folder's row at its far right and in the
    // indent left of its icon, as the tree is drawn on the screen.
    const auto faces = [&] {
        const QRect row = shown.Row(a);
        const QImage picture = form.vstView->viewport()->grab().toImage();
        return std::pair{picture.pixelColor(2, row.center().y()),
                         picture.pixelColor(form.vstView->viewport()->width() - 3, row.center().y())};
    };
    // The style shades a selection a little, so colours count as the same
    // when no channel is more than a few steps off.
    const auto near = [](const QColor& one, const QColor& other) {
        return qAbs(one.red() - other.red()) <= 6 && qAbs(one.green() - other.green()) <= 6 &&
               qAbs(one.blue() - other.blue()) <= 6;
    };
    const QPalette look = QApplication::palette(form.vstView);
    form.vstView->setFocus();
    QTRY_VERIFY(form.vstView->hasFocus());
    auto [indent, cell] = faces();
    QVERIFY2(near(cell, look.color(QPalette::Active, QPalette::Highlight)), qPrintable(cell.name()));
    QVERIFY2(near(indent, cell), qPrintable(indent.name() + " beside " + cell.name()));
    // With the focus in the URL list the row turns quiet, indent and all.
    form.vdtView->setFocus();
    QTRY_VERIFY(form.vdtView->hasFocus());
    std::tie(indent, cell) = faces();
    QVERIFY2(near(cell, look.color(QPalette::Active, QPalette::Button)), qPrintable(cell.name()));
    QVERIFY2(near(indent, cell), qPrintable(indent.name() + " beside " + cell.name()));
    // The in-place editor, which takes the focus from the tree, still
    // selects its text on the highlight.
    form.TBItem46Click(); // F2: "Rename folder"
    QLineEdit* editor = OpenEditor(form);
    QVERIFY(editor);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->palette().color(QPalette::Active, QPalette::Highlight),
             look.color(QPalette::Active, QPalette::Highlight));
    form.vstDelegate->CancelEdit();
}

void TestFolderTreeWindow::bookmarkRowsAreRefusedOnTheRootAndBetweenFolders() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* row = form.vdt.GetFirstChild(nullptr);
    form.vdt.SetSelected(row, true);
    TNodeDragData mime(&form.vdt, {row});
    QVERIFY(!shown.DragTo(&mime, shown.On(form.vst.GetFirst())));
    QVERIFY(!shown.DragTo(&mime, shown.On(FolderNamed(form, "A")))); // the focused folder
    QVERIFY(!shown.DragTo(&mime, shown.Above(FolderNamed(form, "C"))));
    QVERIFY(!shown.DragTo(&mime, shown.Below(FolderNamed(form, "C"))));
    QVERIFY(shown.DragTo(&mime, shown.On(FolderNamed(form, "C"))));
    // The private type from another program carries nothing that is read.
    QMimeData foreign;
    foreign.setData("application/x-orvelle-nodes", "1234");
    QVERIFY(!shown.DragTo(&foreign, shown.On(FolderNamed(form, "C"))));
    QCOMPARE(ShownTitles(form).size(), 2);
}

void TestFolderTreeWindow::collapsedFolderExpandsWhileDraggedOver() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    auto* model = static_cast<TNodeTreeDragModel*>(form.vstModel);
    QCOMPARE(model->AutoExpandDelay, 2000);
    TNode* b = FolderNamed(form, "B");
    form.vst.SetExpanded(b, false);
    model->AutoExpandDelay = 20; // the delay itself is not what is tested
    const auto mime = shown.FolderDrag(FolderNamed(form, "C"));
    shown.DragTo(mime.get(), shown.On(b));
    QTRY_VERIFY(form.vst.IsExpanded(b));
    QVERIFY(form.vstView->isExpanded(shown.Index(b)));
}

void TestFolderTreeWindow::dragFromAnotherProgramFocusesTheFolder() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* b = FolderNamed(form, "B");
    QMimeData mime;
    mime.setUrls({QUrl("http://dropped.example/")});
    QVERIFY(!shown.DragTo(&mime, shown.On(form.vst.GetFirst()), Qt::CopyAction));
    QVERIFY(shown.DragTo(&mime, shown.On(b), Qt::CopyAction));
    // B's bookmarks show, so a drop would go into it.
    QCOMPARE(form.vst.FocusedNode(), b);
    QCOMPARE(ShownTitles(form), QList<QByteArray>{"B one"});
    QCOMPARE(StoredTitles(form.vst.GetNodeData(FolderNamed(form, "A"))), (QList<QByteArray>{"A one", "A two"}));
    QMimeData text;
    text.setText("http://typed.example/");
    QVERIFY(shown.DragTo(&text, shown.On(FolderNamed(form, "C")), Qt::CopyAction));
    QMimeData picture;
    picture.setData("image/png", "not text");
    QVERIFY(!shown.DragTo(&picture, shown.On(b), Qt::CopyAction));
}

void TestFolderTreeWindow::navigationSwapsTheRows() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* a = FolderNamed(form, "A");
    form.AddURLRow(Bookmark("A new")); // not stored yet: going on stores it
    form.TBItem41Click();              // "Go To Next Folder"
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("A1"));
    QVERIFY(form.vst.IsSelected(form.vst.FocusedNode()));
    QCOMPARE(StoredTitles(form.vst.GetNodeData(a)), (QList<QByteArray>{"A one", "A two", "A new"}));
    form.TBItem41Click();
    form.TBItem41Click();
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("B"));
    QCOMPARE(ShownTitles(form), QList<QByteArray>{"B one"});
    form.TBItem42Click(); // "Go To Previous Folder"
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("A1a"));

    // No wrap-around at either end.
    Focus(form, FolderNamed(form, "C"));
    form.TBItem41Click();
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("C"));
    Focus(form, form.vst.GetFirst());
    form.TBItem42Click();
    QCOMPARE(form.vst.FocusedNode(), form.vst.GetFirst());

    // "Go To Next Non-Empty Folder" from the root: A, then B, then B stays.
    form.Gotonextnonemptypage1Click();
    QCOMPARE(form.vst.FocusedNode(), a);
    QCOMPARE(ShownTitles(form), (QList<QByteArray>{"A one", "A two", "A new"}));
    form.Gotonextnonemptypage1Click();
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("B"));
    form.Gotonextnonemptypage1Click();
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("B"));
    QVERIFY(!form.Modified);
}

void TestFolderTreeWindow::markerSearchAndMarkerMenus() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    form.MarkerNames[2] = "Urgent";
    form.vst.GetNodeData(FolderNamed(form, "A1"))->Marker = 3;
    form.vst.GetNodeData(FolderNamed(form, "C"))->Marker = 3;
    Focus(form, FolderNamed(form, "C"));
    form.TBItem33Click(3); // comes round from the top
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("A1"));
    form.TBItem33Click(3);
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("C"));
    form.TBItem33Click(4); // no folder has it: the focus stays
    QCOMPARE(Name(form, form.vst.FocusedNode()), QByteArray("C"));

    form.UpdateMarkerMenus();
    QStringList shownItems;
    for (QAction* item : form.GoToFolderMarkersMenu->actions())
        if (item->isVisible()) shownItems << item->text();
    QCOMPARE(shownItems, QStringList{"Go to: Urgent"});
    QCOMPARE(form.FolderMarkerMenu->actions().at(3)->text(), QString("Urgent"));
    // The "&Navigator" menu's copy keeps its captions and all 20 items.
    QCOMPARE(form.GoToFolderMarkerMenu->actions().size(), 20);
    QCOMPARE(form.GoToFolderMarkerMenu->actions().at(2)->text(), QString("Go to next marker 3"));
    QCOMPARE(form.GoToFolderMarkerMenu->actions().at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
}

void TestFolderTreeWindow::moveCommandsSwitchSortingOff() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* root = form.vst.GetFirst();
    Focus(form, FolderNamed(form, "Folder 1"));
    form.TBItem286Click(); // "Move item up" on a first child
    QCOMPARE(Children(form, root), (QList<QByteArray>{"Folder 1", "A", "B", "C"}));
    QVERIFY(!form.AutoSortTree);
    QVERIFY(form.Modified);
    Focus(form, FolderNamed(form, "B"));
    form.TBItem286Click();
    QCOMPARE(Children(form, root), (QList<QByteArray>{"Folder 1", "B", "A", "C"}));
    form.TBItem285Click(); // "Move item down"
    form.TBItem285Click();
    QCOMPARE(Children(form, root), (QList<QByteArray>{"Folder 1", "A", "C", "B"}));
    // Without sorting by name, a rename keeps the order.
    form.vstNewText(FolderNamed(form, "A"), "Zulu");
    QCOMPARE(Children(form, root), (QList<QByteArray>{"Folder 1", "Zulu", "C", "B"}));
}

void TestFolderTreeWindow::iconMarkerAndColour() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* root = form.vst.GetFirst();
    TNode* a = FolderNamed(form, "A");
    form.TBItem152Click(12);
    QCOMPARE(form.vst.GetNodeData(a)->Icon, 12);
    QVERIFY(form.Modified);
    form.TBItem27Click(7);
    QCOMPARE(form.vst.GetNodeData(a)->Marker, 7);
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QColorDialog>([](QColorDialog& dialog) {
            dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog.accept();
        });
        form.TBItem40Click();
    }
    // Stored with red in the low byte.
    QCOMPARE(form.vst.GetNodeData(a)->TextColor, 0x563412);
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
        form.TBItem40Click();
    }
    QCOMPARE(form.vst.GetNodeData(a)->TextColor, 0x563412);

    // The root takes a marker but keeps its icon.
    Focus(form, root);
    form.TBItem152Click(12);
    QCOMPARE(form.vst.GetNodeData(root)->Icon, 0);
    form.TBItem27Click(2);
    QCOMPARE(form.vst.GetNodeData(root)->Marker, 2);
    form.TBItem27Click(0); // "Not marked"
    QCOMPARE(form.vst.GetNodeData(root)->Marker, 0);
}

void TestFolderTreeWindow::removeAllURLsAsksThreeTimes() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, "Are you sure you want to remove all URLs?", brFirst);
        answerer.Expect(mkWarning, "Are you REALLY sure", brCancel);
        form.Emptythispage1Click();
        QCOMPARE(answerer.Asked().first().Captions,
                 (QStringList{"&Remove All", "Do &Not Remove", "&Cancel"}));
    }
    QCOMPARE(ShownTitles(form).size(), 2);
    QVERIFY(!form.Modified);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, "Are you sure you want to remove all URLs?", brFirst);
        answerer.Expect(mkWarning, "Are you REALLY sure", brFirst);
        answerer.Expect(mkWarning, "FINAL WARNING", brFirst);
        form.Emptythispage1Click();
    }
    QVERIFY(ShownTitles(form).isEmpty());
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node)) {
        QCOMPARE(form.vst.GetNodeData(node)->URLCount, 0);
        QVERIFY(form.vst.GetNodeData(node)->Entries.isEmpty());
    }
    QVERIFY(FolderNamed(form, "B"));
    QVERIFY(form.Modified);
}

void TestFolderTreeWindow::collapsingAroundTheFocusMovesIt() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* a = FolderNamed(form, "A");
    Focus(form, FolderNamed(form, "A1a"));
    form.vstView->collapse(shown.Index(a));
    QCOMPARE(form.vst.FocusedNode(), a);
    QVERIFY(form.vst.IsSelected(a));
    QCOMPARE(ShownTitles(form), (QList<QByteArray>{"A one", "A two"}));
}

void TestFolderTreeWindow::display() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* root = form.vst.GetFirst();
    TNode* b = FolderNamed(form, "B");
    form.vst.GetNodeData(b)->Marker = 4;
    form.vst.GetNodeData(b)->TextColor = 0x0000FF;
    const QModelIndex index = shown.Index(b);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QString("B"));
    QCOMPARE(index.data(FolderTreeRole::StaticText).toString(), QString("(1)"));
    QCOMPARE(index.data(FolderTreeRole::StaticColor).value<QColor>(), QColor(0, 0, 128));
    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(index.data(FolderTreeRole::StateImage).value<QPixmap>().size(), QSize(16, 16));
    QCOMPARE(index.data(Qt::DecorationRole).value<QPixmap>().size(), QSize(16, 16));
    QVERIFY(shown.Index(FolderNamed(form, "C")).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // The root shows the file's name and no count.
    QCOMPARE(shown.Index(root).data(Qt::DisplayRole).toString(), QString("untitled.omk"));
    QVERIFY(shown.Index(root).data(FolderTreeRole::StaticText).toString().isEmpty());
    // The focused folder, while the tree has the focus, is highlighted text.
    Focus(form, b);
    form.vstView->setFocus();
    QTRY_VERIFY(form.vstView->hasFocus());
    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(),
             form.vstView->palette().color(QPalette::HighlightedText));
    form.ShowNavImages = false;
    QVERIFY(index.data(FolderTreeRole::StateImage).value<QPixmap>().isNull());
    QVERIFY(index.data(Qt::DecorationRole).value<QPixmap>().isNull());
}

void TestFolderTreeWindow::contextMenu() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    const QList<QAction*> items = form.vstPopupMenu->actions();
    QStringList captions;
    for (QAction* item : items)
        if (!item->isSeparator()) captions << item->text();
    QCOMPARE(captions, (QStringList{"New folder", "New sub folder", "Rename folder", "Delete folder",
                                    "Change folder icon to", "Change folder flag marker to...",
                                    "Change folder text color...", "Move item up", "Move item down",
                                    "Remove all URLs..."}));
    // Its own wording runs the shared command, and follows its state.
    const int folders = form.vst.TotalCount();
    items.first()->trigger();
    QCOMPARE(form.vst.TotalCount(), folders + 1);
    form.FindCommand("TBItem49")->setEnabled(false);
    QVERIFY(!items.first()->isEnabled());
    QCOMPARE(form.FindCommand("ChangeFolderIcon1")->menu()->actions().first(), form.FindCommand("TBItem152"));
    QCOMPARE(form.FolderIconMenu->actions().size(), 21); // twenty icons and "more..."
    form.FindCommand("TBItem152_79")->trigger();
    QCOMPARE(form.vst.GetNodeData(form.vst.FocusedNode())->Icon, 79);
    form.FindCommand("TBItem27_20")->trigger();
    QCOMPARE(form.vst.GetNodeData(form.vst.FocusedNode())->Marker, 20);
}

QTEST_MAIN(TestFolderTreeWindow)
#include "tst_folder_tree_window.moc"
