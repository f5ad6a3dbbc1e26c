// Adding and editing bookmarks in the main window: "Add a &new URL" into the
// focused folder, drops of addresses from other programs on the folder tree
// and the URL list, the duplicate check, editing (and moving) a bookmark, and
// the settings that change the road.

#include "app/ui/BookmarksForm.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/ui/ChooseNodeForm.h"
#include "organizer/ui/ReposURLForm.h"
#include "organizer/ui/URLListView.h"
#include "controls/MultiEdit.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include "controls/MFButton.h"
#include "platform/NodeTreeModel.h"
#include <QMimeData>
#include <QTreeView>
#include <QScreen>
#include <QtTest>

namespace {

// Walks siblings at the top level only, so the detail row below each bookmark is not counted. The
// result is in list order and covers just the folder now shown.
QList<QByteArray> ShownURLs(const TBookmarksForm& form) {
    QList<QByteArray> urls;
    for (TNode* row = form.vdt.GetFirstChild(nullptr); row; row = form.vdt.GetNextSibling(row))
        urls << form.vdt.GetNodeData(row)->SiteURL;
    return urls;
}

// Reads what the folder itself holds rather than what the list shows. The list is written back
// first; otherwise rows just added to the focused folder would be missing from its Entries.
QList<QByteArray> StoredURLs(TBookmarksForm& form, const QByteArray& folder) {
    form.StoreFocusedFolderURLs();
    std::vector<TURLData> rows;
    URLEntryStream::Decode(form.vst.GetNodeData(FolderNamed(form, folder))->Entries, rows);
    QList<QByteArray> urls;
    for (const TURLData& row : rows)
        urls << row.SiteURL;
    return urls;
}

// The rows are stored before the focus moves, because the list is about to be filled from another
// folder. Clearing the selection first leaves the target as the one selected folder.
void Focus(TBookmarksForm& form, TNode* folder) {
    form.StoreFocusedFolderURLs();
    form.vst.ClearSelection();
    form.vst.SetSelected(folder, true);
    form.vst.SetFocusedNode(folder);
}

enum TMimeKind { mkUriList, mkMozUrl, mkPlainText };

// Wraps one address in exactly one of the formats a drag can carry, so a test shows that this
// format is enough by itself. The caller owns the result and must keep it until the drop events
// have been sent.
std::unique_ptr<QMimeData> AddressDrag(TMimeKind kind, const QString& address) {
    auto mime = std::make_unique<QMimeData>();
    switch (kind) {
    case mkUriList:
        mime->setUrls({QUrl(address)});
        break;
    case mkMozUrl: {
        // This format is the address, a line break and then the title, in UTF-16.
        const QString text = address + QStringLiteral("\nA title");
        mime->setData("text/x-moz-url",
                      QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        break;
    }
    case mkPlainText:
        // The blanks and the line break are there to be trimmed: drops() compares the stored
        // address exactly, so any of them left over would fail it.
        mime->setText(QStringLiteral("  ") + address + QStringLiteral("\n"));
        break;
    }
    return mime;
}

// Bookmarks
//   Folder 1
//   A   ("http://a.example/one", "http://long.example/http://tail.example/")
//   B   ("http://b.example/")
//     B1
// with A focused and nothing modified.
struct TShownForm {
    // Members are built in this order and destroyed in reverse, so the environment is in place
    // before the form is made and outlives it.
    TTestEnvironment Environment;
    TBookmarksForm Form{{}};
    TMessageAnswerer Answerer;
    // Builds the tree through the form's own calls, then shows the window. Tests that need another
    // setting change it afterwards, so these values are the common starting point.
    TShownForm() {
        // These settings are fixed so that a drop is a plain quick add: no tips, no edit dialog,
        // no save and no question about a picture, any of which would disturb the tests that do
        // not expect it.
        Form.ShowAppTipsOnStartup = false;
        Form.LaunchEditOnDragDrop = false;
        Form.SaveAfterAddingBookmarks = false;
        Form.GetBrowserImagefromWindowType = 2;
        TNode* root = Form.vst.GetFirst();
        TNode* a = AddFolder(Form, root, "A");
        TNode* b = AddFolder(Form, root, "B");
        AddFolder(Form, b, "B1");
        // A folder below a collapsed parent has no visible rectangle, so On() could not give a
        // point for it.
        Form.vst.FullExpand();
        // AddURLRow adds to the list of the focused folder, so each folder gets the focus before
        // its rows are added. Moving on to A then stores B's row.
        Focus(Form, b);
        Form.AddURLRow(Record("http://b.example/"));
        Focus(Form, a);
        Form.AddURLRow(Record("http://a.example/one"));
        Form.AddURLRow(Record("http://long.example/http://tail.example/"));
        // A already has the focus; this call is for its other effects, storing the two new rows in
        // the folder and leaving A as the only selection.
        Focus(Form, a);
        // Cleared after the last set-up step, so that a true value later on comes from the action
        // under test.
        Form.Modified = false;
        Form.UpdateStatus();
        Form.resize(1000, 800);
        Form.show();
        Form.activateWindow();
        // Shortcuts such as Ctrl+U reach only an active window, and the drop positions need a view
        // that has been laid out.
        QVERIFY(QTest::qWaitForWindowActive(&Form));
    }
    static TURLData Record(const QByteArray& url) {
        TURLData record;
        record.SiteURL = url;
        record.SiteTitle = "t";
        record.Rating = -1;
        return record;
    }
    // Scrolls first, because visualRect depends on the scroll position. The point is in viewport
    // coordinates, which is what DropAt expects.
    QPoint On(TNode* folder) const {
        const QModelIndex index = Form.vstModel->IndexOf(folder);
        Form.vstView->scrollTo(index);
        return Form.vstView->visualRect(index).center();
    }
    // Five pixels above the lower edge. The tree has only five rows, root, Folder 1, A, B and B1,
    // so at this window height nothing lies there.
    QPoint EmptyTreeSpace() const { return {10, Form.vstView->viewport()->height() - 5}; }
    // Plays a drag as enter, move and drop. Each event is sent directly, so its handler has
    // finished when sendEvent returns. The events go to the viewport, since that is the widget
    // under the pointer in a scrolling view.
    static bool DropAt(QWidget* viewport, const QMimeData* mime, QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // A target that refuses the move gets no drop, as in a real drag. The events start out
        // ignored, so true means that a handler accepted both the move and the drop.
        if (!move.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    bool DropOnTree(const QMimeData* mime, QPoint at) const { return DropAt(Form.vstView->viewport(), mime, at); }
    bool DropOnList(const QMimeData* mime) const {
        return DropAt(Form.vdtView->viewport(), mime, Form.vdtView->viewport()->rect().center());
    }
};

// Fills the dialog's address and title and presses "&Save".
std::function<void(TReposURLForm&)> SaveWith(const QString& url, const QString& title = QString()) {
    // The strings are captured by value because the function is called later, when the dialog
    // opens and the parameters are long gone. An empty title leaves whatever the dialog put there
    // itself.
    return [url, title](TReposURLForm& dialog) {
        dialog.RzMultiEdit2->setText(url);
        if (!title.isEmpty()) dialog.RzMultiEdit4->setText(title);
        dialog.dxButton1Click();
    };
}

} // namespace

// Each test builds its own TShownForm, so no test depends on another or on their order. The slots
// ending in _data supply the rows for the test of the same name, which then runs once per row.
class TestAddingWindow : public QObject {
    Q_OBJECT
private slots:
    void addWithCtrlUGoesIntoTheFocusedFolder();
    void addIsOffWithTheRootFocused();
    void addDialogOpensOverTheMainWindowThenWhereItWasLeft();
    void addFromABlankPageOffersNoAddress();
    void drops_data();
    void drops();
    void duplicates_data();
    void duplicates();
    void launchEditOnDragDropOpensTheDialog();
    void editMovingToAnotherFolderKeepsWhatTheDialogDoesNotShow();
    void hotIconCellRoundTrip();
    void saveAfterAddingSaves();
    void pagePicturesFromTheBrowserArea();
};

void TestAddingWindow::addWithCtrlUGoesIntoTheFocusedFolder() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    QAction* add = form.Command("New1");
    QCOMPARE(add->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    QVERIFY(add->isEnabled());
    bool filled = false;
    // The answer is queued before the key press, because the dialog opens and closes inside
    // keyClick. The checks are gathered in one flag and verified after it has closed.
    shown.Answerer.AnswerWith<TReposURLForm>([&](TReposURLForm& dialog) {
        // The add flow's defaults: the place-holder address, today, the folder.
        filled = dialog.RzMultiEdit2->text() == "http://www." && dialog.eb_ItemFolder->text() == "A" &&
                 !dialog.RzMultiEdit3->text().isEmpty() && dialog.RzMultiEdit7->echoMode() == QLineEdit::Password;
        SaveWith("http://added.example/", "Added")(dialog);
    });
    QTest::keyClick(&form, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(shown.Answerer.PendingAnswers(), 0);
    QVERIFY(filled);
    QVERIFY(ShownURLs(form).contains("http://added.example/"));
    // The added row must also have become the focused one, since its fields are read from there.
    const TURLData* row = form.vdt.GetNodeData(form.vdt.FocusedNode());
    QCOMPARE(row->SiteTitle, QByteArray("Added"));
    QCOMPARE(row->Rating, -1);
    QVERIFY(row->DateEntered > 1);
    QVERIFY(form.Modified);
    // A had two bookmarks and now has three. The one in B is not below A and stays out of the
    // count.
    QCOMPARE(form.StatusURLs->text(), QString("URLs: 3")); // the focused folder and below
}

void TestAddingWindow::addIsOffWithTheRootFocused() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    Focus(form, form.vst.GetFirst());
    form.UpdateStatus();
    // Calling the method directly leaves the menu command and its enabled state out of it: the
    // method itself must refuse the root.
    form.AddURLWithDialog("http://x.example/", "x"); // no dialog: the answerer would fail
    QVERIFY(!form.Modified);
}

void TestAddingWindow::addDialogOpensOverTheMainWindowThenWhereItWasLeft() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    // Narrow enough that the dialog fits beside it on the test screen.
    form.setGeometry(QRect(QPoint(100, 50), QSize(600, 400)).intersected(form.screen()->availableGeometry()));
    QRect first;
    shown.Answerer.AnswerWith<TReposURLForm>([&](TReposURLForm& dialog) {
        first = dialog.geometry();
        // Moved before it is cancelled, so the second half also shows that the position is
        // remembered without saving a bookmark.
        dialog.move(first.topLeft() + QPoint(-40, 0));
        dialog.dxButton2Click();
    });
    form.New1Click();
    QCOMPARE(shown.Answerer.PendingAnswers(), 0);
    // Nothing stored yet: over the main window, never at the screen's corner;
    // a dialog taller than the screen is kept inside its work area.
    const QPoint centre = form.frameGeometry().center();
    const QRect area = form.screen()->availableGeometry();
    // Only the horizontal centre is compared, within 10 pixels. The height may have been limited
    // by the screen, so vertically the top edge just has to stay within the work area.
    QVERIFY2(qAbs(first.center().x() - centre.x()) <= 10 && first.left() > area.left(),
             qPrintable(QStringLiteral("dialog %1,%2 %3x%4, window centre %5,%6")
                            .arg(first.x()).arg(first.y()).arg(first.width()).arg(first.height())
                            .arg(centre.x()).arg(centre.y())));
    QVERIFY(first.top() >= area.top());
    // The next time, where the user left it.
    QPoint second;
    shown.Answerer.AnswerWith<TReposURLForm>([&](TReposURLForm& dialog) {
        second = dialog.pos();
        dialog.dxButton2Click();
    });
    form.New1Click();
    // Allows 3 pixels for the window system. If the dialog first stood at x = 260 it was moved to
    // 220, and 217 to 223 pass.
    QVERIFY2(qAbs(second.x() - (first.x() - 40)) <= 3,
             qPrintable(QStringLiteral("%1 after %2").arg(second.x()).arg(first.x())));
}

void TestAddingWindow::addFromABlankPageOffersNoAddress() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    form.OrvelleBrowserShown = true;
    QString pageURL = "about:blank";
    // Stands in for the browser. It reads pageURL by reference, so changing that variable later is
    // like going to another page.
    form.ActivePageLocation = [&](QString& url, QString& title) {
        url = pageURL;
        title = pageURL;
        return true;
    };
    QString offered, offeredTitle;
    // Used for both openings. It notes what is offered and cancels, so the first round adds
    // nothing that could affect the second.
    const auto look = [&](TReposURLForm& dialog) {
        offered = dialog.RzMultiEdit2->text();
        offeredTitle = dialog.RzMultiEdit4->text();
        dialog.dxButton2Click();
    };
    shown.Answerer.AnswerWith<TReposURLForm>(look);
    form.New1Click();
    QCOMPARE(offered, QString("http://www."));
    // The browser did report a title, "about:blank", so an empty field shows that the title is
    // dropped together with the address.
    QCOMPARE(offeredTitle, QString());
    // A page with an address offers it, with its title.
    pageURL = "http://shown.example/";
    shown.Answerer.AnswerWith<TReposURLForm>(look);
    form.New1Click();
    QCOMPARE(shown.Answerer.PendingAnswers(), 0);
    QCOMPARE(offered, pageURL);
    QCOMPARE(offeredTitle, pageURL);
}

void TestAddingWindow::drops_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("added");
    const QList<QPair<int, const char*>> kinds = {{mkUriList, "uri-list"}, {mkMozUrl, "moz-url"}, {mkPlainText, "text"}};
    // Three formats on four targets make twelve rows. The expected result depends on the target
    // alone.
    for (const auto& [kind, name] : kinds) {
        QTest::addRow("%s on a folder", name) << kind << "B" << true;
        QTest::addRow("%s on the list", name) << kind << "list" << true;
        QTest::addRow("%s on the root", name) << kind << "root" << false;
        QTest::addRow("%s on empty tree space", name) << kind << "empty" << false;
    }
}

void TestAddingWindow::drops() {
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(bool, added);
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    const QString address = "http://dropped.example/page";
    const auto mime = AddressDrag(TMimeKind(kind), address);
    bool accepted = false;
    if (target == "list")
        accepted = shown.DropOnList(mime.get());
    else if (target == "B")
        accepted = shown.DropOnTree(mime.get(), shown.On(FolderNamed(form, "B")));
    else if (target == "root")
        accepted = shown.DropOnTree(mime.get(), shown.On(form.vst.GetFirst()));
    else
        accepted = shown.DropOnTree(mime.get(), shown.EmptyTreeSpace());
    QCOMPARE(accepted, added);
    QCOMPARE(form.Modified, added);
    // For the root and the empty space A is checked, because it has the focus and is where an
    // address would land if the target were ignored.
    const QByteArray folder = target == "B" ? "B" : "A";
    QCOMPARE(StoredURLs(form, folder).contains(address.toLatin1()), added);
    if (added) {
        // Quick add: now as date added and visited, unrated, no title.
        const TURLData* row = form.vdt.GetNodeData(form.vdt.FocusedNode());
        QCOMPARE(row->SiteURL, address.toLatin1());
        QVERIFY(row->SiteTitle.isEmpty());
        QCOMPARE(row->Rating, -1);
        QVERIFY(row->DateVisited > 1);
    }
}

void TestAddingWindow::duplicates_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("answer"); // the answer to the box; 0: no box
    QTest::addColumn<bool>("added");
    QTest::addColumn<QByteArray>("focusedAfter");
    QTest::newRow("same folder: box, row selected") << "http://a.example/one" << int(brFirst) << false << QByteArray("A");
    QTest::newRow("same folder, other case") << "HTTP://A.EXAMPLE/one" << int(brFirst) << false << QByteArray("A");
    QTest::newRow("other folder, go there") << "http://b.example/" << int(brFirst) << false << QByteArray("B");
    QTest::newRow("other folder, stay here") << "http://b.example/" << int(brSecond) << false << QByteArray("A");
    QTest::newRow("other folder, cancel") << "http://b.example/" << int(brCancel) << false << QByteArray("A");
    QTest::newRow("tail of a longer address") << "http://tail.example/" << 0 << true << QByteArray("A");
}

void TestAddingWindow::duplicates() {
    QFETCH(QString, url);
    QFETCH(int, answer);
    QFETCH(bool, added);
    QFETCH(QByteArray, focusedAfter);
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    const bool sameFolder = url.contains("a.example", Qt::CaseInsensitive);
    // The two cases differ in both the kind of box and its text. With answer 0 nothing is queued,
    // so no box may appear.
    if (answer && sameFolder)
        shown.Answerer.Expect(mkError, "is already in this folder.", answer);
    else if (answer)
        shown.Answerer.Expect(mkConfirmation, "already exists in a folder within the Bookmarks.", answer);
    const auto mime = AddressDrag(mkUriList, url);
    QCOMPARE(shown.DropOnList(mime.get()), added);
    QCOMPARE(shown.Answerer.PendingAnswers(), 0);
    if (answer && !sameFolder) {
        // The order of the captions gives the answers their meaning: brFirst goes to the folder
        // and brSecond stays.
        QCOMPARE(shown.Answerer.AskedBoxes().constFirst().Captions,
                 (QStringList{"&Go To Folder", "&Stay Here", "&Cancel"}));
    }
    QCOMPARE(form.Modified, added);
    QCOMPARE(form.vst.GetNodeData(form.vst.FocusedNode())->FolderName, focusedAfter);
    // After staying or cancelling, the list still shows A, which does not hold the duplicate, so
    // there is no row to look for.
    if (answer && (sameFolder || answer == brFirst)) {
        // The row that holds it is the one selection.
        const TURLData* row = form.vdt.GetNodeData(form.vdt.FocusedNode());
        QVERIFY(row && row->SiteURL.compare(url.toLatin1(), Qt::CaseInsensitive) == 0);
        QCOMPARE(form.vdt.SelectedCount(), 1);
    }
    // Two bookmarks in A and one in B make 3, and an accepted drop makes 4. Counting both folders
    // also catches a copy added to the wrong one.
    QCOMPARE(StoredURLs(form, "A").size() + StoredURLs(form, "B").size(), added ? 4 : 3);
}

void TestAddingWindow::launchEditOnDragDropOpensTheDialog() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    form.LaunchEditOnDragDrop = true;
    QString shownURL;
    shown.Answerer.AnswerWith<TReposURLForm>([&](TReposURLForm& dialog) {
        shownURL = dialog.RzMultiEdit2->text();
        dialog.RzMultiEdit4->setText("From the dialog");
        dialog.dxButton1Click();
    });
    const auto mime = AddressDrag(mkPlainText, "http://edit.example/");
    // The drop is accepted although nothing has been added yet; the bookmark is made only when the
    // dialog is saved.
    QVERIFY(shown.DropOnTree(mime.get(), shown.On(FolderNamed(form, "B"))));
    // The dialog opens once the drop has returned.
    QVERIFY(!form.Modified);
    // Keeps the event loop running until the postponed dialog has opened and been answered. A
    // plain comparison here would come too early.
    QTRY_COMPARE(shown.Answerer.PendingAnswers(), 0);
    QCOMPARE(shownURL, QString("http://edit.example/"));
    QCOMPARE(form.vst.GetNodeData(form.vst.FocusedNode())->FolderName, QByteArray("B"));
    QCOMPARE(form.vdt.GetNodeData(form.vdt.FocusedNode())->SiteTitle, QByteArray("From the dialog"));
    QVERIFY(form.Modified);
}

void TestAddingWindow::editMovingToAnotherFolderKeepsWhatTheDialogDoesNotShow() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    TNode* row = form.vdt.GetFirstChild(nullptr);
    TURLData* record = form.vdt.GetNodeData(row);
    // These values are set straight in the record, and differ from what a new bookmark would have,
    // so finding them after the move shows that the record was carried over and not built anew
    // from the dialog's fields.
    record->NumOfVisits = 17;
    record->TextColor = 0x0000FF;
    record->DateChecked = 45000.25;
    record->Status = 404;
    // The exception among these fields: saving the dialog must empty it, as checked at the end.
    record->otherref1 = "cleared";
    form.FocusURLRow(row);
    // The chooser shows its own copy of the tree, so its nodes are not those of the form. The
    // folder ID is what the two have in common.
    const qint32 b1 = form.vst.GetNodeData(FolderNamed(form, "B1"))->FolderID;
    shown.Answerer.AnswerWith<TReposURLForm>([&](TReposURLForm& dialog) {
        QCOMPARE(dialog.RzMultiEdit2->text(), QString("http://a.example/one"));
        dialog.RzMultiEdit4->setText("Moved");
        // "Choose folder": the chooser answers with B1.
        shown.Answerer.AnswerWith<TChooseNodeForm>([&](TChooseNodeForm& chooser) {
            // The chooser must start from the folder the bookmark is in, not from the root.
            QCOMPARE(chooser.ChosenFolderID, form.vst.GetNodeData(FolderNamed(form, "A"))->FolderID);
            QVERIFY(chooser.OKButton->isEnabled());
            for (TNode* node = chooser.vstCateg.GetFirst(); node; node = chooser.vstCateg.GetNext(node))
                if (chooser.vstCateg.GetNodeData(node)->FolderID == b1) {
                    // The copy keeps the real depth: B1 is B's child.
                    QCOMPARE(chooser.vstCateg.GetNodeLevel(node), 2);
                    chooser.vstCateg.SetFocusedNode(node);
                }
            chooser.MMButton8Click();
        });
        // Opens the chooser and returns once it has been answered, so the folder is already B1
        // when the dialog is saved.
        dialog.ChooseFolderClick();
        dialog.dxButton1Click();
    });
    form.UpdateStatus();
    QVERIFY(form.Command("TBItem18")->isEnabled());
    QCOMPARE(form.Command("TBItem18")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(shown.Answerer.PendingAnswers(), 0);
    QCOMPARE(form.vst.GetNodeData(form.vst.FocusedNode())->FolderName, QByteArray("B1"));
    const TURLData* moved = form.vdt.GetNodeData(form.vdt.FocusedNode());
    QCOMPARE(moved->SiteTitle, QByteArray("Moved"));
    QCOMPARE(moved->NumOfVisits, 17);
    QCOMPARE(moved->TextColor, 0x0000FF);
    QCOMPARE(moved->DateChecked, 45000.25);
    QCOMPARE(moved->Status, 404);
    QVERIFY(moved->otherref1.isEmpty());
    // The row must be gone from A as well as present in B1, or the move would have made a copy.
    // The count kept with the folder has to follow, from 2 to 1.
    QCOMPARE(StoredURLs(form, "A"), (QList<QByteArray>{"http://long.example/http://tail.example/"}));
    QCOMPARE(form.vst.GetNodeData(FolderNamed(form, "A"))->URLCount, 1);
    QVERIFY(form.Modified);
}

void TestAddingWindow::hotIconCellRoundTrip() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    shown.Answerer.AnswerWith<TReposURLForm>([](TReposURLForm& dialog) {
        dialog.RzMultiEdit2->setText("http://hot.example/");
        dialog.CheckBox1->click();
        QVERIFY(dialog.dg->isEnabled());
        // Cells are 20 pixels wide and high, and the extra 10 aims at the middle of one: x = 90 is
        // column 4 and y = 50 is row 2, the cell the second dialog must show as chosen.
        QTest::mouseClick(dialog.dg, Qt::LeftButton, {}, QPoint(4 * 20 + 10, 2 * 20 + 10));
        dialog.dxButton1Click();
    });
    form.New1Click();
    QCOMPARE(form.vdt.GetNodeData(form.vdt.FocusedNode())->HotIcon, 35);
    // Neither value is a possible cell, so the comparisons below fail if the second dialog never
    // runs.
    int row = -1, column = -1;
    shown.Answerer.AnswerWith<TReposURLForm>([&](TReposURLForm& dialog) {
        QVERIFY(dialog.CheckBox1->isChecked());
        row = dialog.dg->Row();
        column = dialog.dg->Column();
        dialog.dxButton2Click(); // nothing changed: no question
    });
    form.TBItem18Click();
    QCOMPARE(shown.Answerer.PendingAnswers(), 0);
    QCOMPARE(row, 2);
    QCOMPARE(column, 4);
}

void TestAddingWindow::saveAfterAddingSaves() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    form.SaveAfterAddingBookmarks = true;
    const QString path = shown.Environment.DataDir() + "/saved.omk";
    // A first save gives the file a size to compare with. The form is then given the name, so the
    // automatic save has a file to write to and need not ask for one.
    QVERIFY(form.SaveBookmarkFile(path));
    form.CurrentFileName = path;
    const qint64 before = QFileInfo(path).size();
    const auto mime = AddressDrag(mkUriList, "http://saved.example/");
    QVERIFY(shown.DropOnList(mime.get()));
    QVERIFY(!form.Modified);
    // A new QFileInfo is made because an existing one may keep the old size. The file must have
    // grown by the added bookmark, and the next check shows that it can still be read.
    QVERIFY(QFileInfo(path).size() > before);
    QVERIFY(LoadBookmarkFile(path).Ok());
}

void TestAddingWindow::pagePicturesFromTheBrowserArea() {
    TShownForm shown;
    TBookmarksForm& form = shown.Form;
    // A stand-in for the page: a widget painted in one colour.
    QWidget page;
    page.resize(400, 300);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, Qt::darkCyan);
    page.setPalette(palette);
    QString pageURL = "http://page.example/";
    form.OrvelleBrowserShown = true;
    form.ActivePageLocation = [&](QString& url, QString& title) {
        url = pageURL;
        title = "The page";
        return true;
    };
    form.BrowserCaptureArea = [&] { return &page; };

    // Adding the shown page asks what to capture; "Only &Thumbnail".
    form.GetBrowserImagefromWindowType = 3;
    // The answers are queued in the order they are needed: the question about the picture comes
    // before the dialog.
    shown.Answerer.Expect(mkConfirmation, "Do you want to capture an image of the web site?", brSecond);
    shown.Answerer.AnswerWith<TReposURLForm>([](TReposURLForm& dialog) {
        // The title reported by the browser wins over the "given title" passed to the call.
        QCOMPARE(dialog.RzMultiEdit4->text(), QString("The page"));
        QVERIFY(dialog.PictureShown());
        QVERIFY(dialog.FullJpeg.isEmpty());
        dialog.dxButton1Click();
    });
    form.AddURLWithDialog(pageURL, "given title");
    QCOMPARE(shown.Answerer.PendingAnswers(), 0);
    // The pointer is used for all the captures that follow, which change this same record in
    // place.
    TURLData* added = form.vdt.GetNodeData(form.vdt.FocusedNode());
    QCOMPARE(added->SiteURL, QByteArray("http://page.example/"));
    // The page is scaled to a width of 128 with its proportions kept: 300 * 128 / 400 = 96.
    QCOMPARE(QImage::fromData(added->Thumbnail, "JPEG").size(), QSize(128, 96));
    QVERIFY(added->PagePicture.isEmpty());

    // "Capture current browser image" for the row: both pictures.
    form.TBItem290Click();
    // The browser still shows the bookmark's own address, so no box is expected. The full picture
    // keeps the page's size.
    QCOMPARE(QImage::fromData(added->PagePicture, "JPEG").size(), QSize(400, 300));
    // Another page: asked first, "Do &Not Capture" changes nothing.
    form.Modified = false;
    pageURL = "http://other.example/";
    const QByteArray before = added->PagePicture;
    // A new size means that a capture would give different bytes, so an equal picture shows that
    // none was taken.
    page.resize(200, 100);
    shown.Answerer.Expect(mkWarning, "The URL found in the browser is different", brSecond);
    form.TBItem290Click();
    QCOMPARE(added->PagePicture, before);
    QVERIFY(!form.Modified);
    // Too wide a page: the bookmark keeps what it has.
    page.resize(2400, 100);
    // Two boxes follow each other: the first answer goes on with the capture in spite of the other
    // address, and the second closes the message that it failed.
    shown.Answerer.Expect(mkWarning, "different", brFirst);
    shown.Answerer.Expect(mkInformation, "No picture could be taken", brFirst);
    form.TBItem290Click();
    QCOMPARE(added->PagePicture, before);
}

QTEST_MAIN(TestAddingWindow)
#include "tst_adding_window.moc"
