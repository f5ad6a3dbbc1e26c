// The organizer's commands run by their item names from the menus and
// toolbars that hold them: the details pane's "Show ..." items, "Rated as",
// "Change folder flag marker to...", the navigator toolbar's "Cut" and
// "Copy", "Printer setup" and "&Import bookmarks from".

#include "app/core/AppSettings.h"
#include "app/ui/BookmarksForm.h"
#include "organizer/core/FolderClipboard.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/ui/DetailsBrowser.h"
#include "platform/NodeTreeModel.h"
#include "platform/SettingsStore.h"

#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

namespace {

// Runs the window's menu and toolbar items on a live form and compares what they leave behind in
// the trees, the details pane, the clipboard and the settings store. A test sets up its
// environment, builds the form after it so that the form is destroyed first, fills it through
// Show, and fetches an action by its item name with Command. Boxes and dialogs are modal, so their
// answers are queued before the action is triggered. Tests that leave the data changed reset
// Modified before the form goes.
const QString Key = AppSettings::SettingsKey();

// A bookmark with every field the details pane shows.
TURLData DetailedBookmark(const QByteArray& title) {
    TURLData row;
    row.SiteTitle = title;
    row.SiteURL = "http://" + title.toLower().replace(' ', '-') + ".example/";
    row.EMail = "mail@details.example";
    row.ContactName = "Contact Person";
    row.Username = "login-name";
    row.Password = "pass-word";
    row.Username2 = "reference-text";
    row.DateEntered = 45000.25;
    row.DateVisited = 45100.5;
    row.SiteComments = "Words of the description";
    // -1 is the unrated value, the one the "Unrated" item stores; 0 would be a real rating of 0%.
    row.Rating = -1;
    return row;
}

// "Folder 1" focused, holding these bookmarks, the first one focused and
// selected, the window shown and active, nothing modified.
void Show(TBookmarksForm& form, const QList<QByteArray>& titles) {
    // Focused before the rows are added, since they are meant for this folder's list.
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    for (const QByteArray& title : titles)
        form.AddURLRow(DetailedBookmark(title));
    form.resize(1000, 760);
    form.show();
    form.activateWindow();
    // A failure here returns from Show alone: the calling test goes on with the failure recorded,
    // but without the selection and the reset below.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The tests that pass no titles have no first row, and the guard then skips the selection.
    if (TNode* first = ListRow(form, 0)) {
        // Selection and focus are set separately, and "Rated as" needs both. Clearing first leaves
        // the first row as the only one selected.
        form.vdt.ClearSelection();
        form.vdt.SetSelected(first, true);
        form.vdt.SetFocusedNode(first);
    }
    // Reset after the rows are in, so that a later check of Modified sees only what the tested
    // command did. UpdateStatus then brings the items' enabled state in line with the selection.
    form.Modified = false;
    form.UpdateStatus();
}

void FocusWidget(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    // Qt hands the focus of a widget that has a proxy to the proxy, so focusWidget() would never
    // report the widget itself and the wait would run out.
    QWidget* focusTarget = widget->focusProxy() ? widget->focusProxy() : widget;
    // The focus may arrive only once events are processed, hence the wait. On failure the message
    // gives the class of the widget that has the focus instead.
    QVERIFY2(QTest::qWaitFor([focusTarget] { return QApplication::focusWidget() == focusTarget; }),
             qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                    : QStringLiteral("none")));
}

} // namespace

// QtTest runs the private slots as tests, except cleanup and the slot ending in _data, which
// supplies the rows for the test of the same name.
class TestOrganizerCommandsWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void detailsPaneItemsShowAndStoreTheirRow_data();
    void detailsPaneItemsShowAndStoreTheirRow();
    void ratedAsRatesTheSelectedRows();
    void folderFlagMarkerMenuNamesAndMarks();
    void navigatorCutAndCopyServeTheFocusedControl();
    void printerSetupIsUsedByTheNextPrint();
    void importMenuRunsEachImport();
};

void TestOrganizerCommandsWindow::cleanup() {
    // Runs after each test and each data row, when the answerers local to the test have gone out
    // of scope; one still registered could answer the boxes of the next test.
    QVERIFY(!HasModalAnswerer());
}

void TestOrganizerCommandsWindow::detailsPaneItemsShowAndStoreTheirRow_data() {
    // The order of the columns must match the order of the values in each row below, and their
    // names and types must match the QFETCH lines of the test.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label"); // the row's label in the pane
    QTest::addColumn<QString>("value"); // its text, where it is shown as stored
    QTest::newRow("contact name") << "TBItem316" << "Show Contact Name" << "Contact:" << "Contact Person";
    QTest::newRow("site title") << "TBItem317" << "Show Site Title" << "Title:" << "Shown Site";
    QTest::newRow("contact e-mail") << "TBItem318" << "Show Contact EMail" << "E-mail:" << "mail@details.example";
    QTest::newRow("user name") << "TBItem321" << "Show User Name" << "User Name:" << "login-name";
    // An empty value means that only the label is looked for; the password and the two dates are
    // not compared with what is stored.
    QTest::newRow("password") << "TBItem322" << "Show Password" << "Password:" << QString();
    QTest::newRow("reference") << "TBItem323" << "Show Password Reference" << "Reference:" << "reference-text";
    QTest::newRow("date added") << "TBItem324" << "Show Date Submitted" << "Date Added:" << QString();
    QTest::newRow("last visit") << "TBItem325" << "Show Date of Last Visit" << "Last Visited:" << QString();
    QTest::newRow("description") << "TBItem326" << "Show Description / Comments" << "Description:"
                                 << "Words of the description";
}

void TestOrganizerCommandsWindow::detailsPaneItemsShowAndStoreTheirRow() {
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(QString, value);
    // Reads the pane's text afresh at each call, so the same check serves before and after a
    // trigger. It is false as soon as the label or a given value is missing.
    const auto shown = [&](const TBookmarksForm& form) {
        const QString text = form.rv->toPlainText();
        return text.contains(label) && (value.isEmpty() || text.contains(value));
    };

    // Declared outside the inner block so that both forms use the same settings store: the second
    // form has to find what the first one saved.
    TQuietEnvironment environment;
    {
        TBookmarksForm form({});
        Show(form, {"Shown Site"});
        QAction* item = form.Command(command);
        QCOMPARE(item->text(), caption);
        QVERIFY(form.rvPopupMenu->actions().contains(item));
        // Nothing is stored yet for the item, so this is its default: the row is shown.
        QVERIFY(item->isChecked());
        QVERIFY(shown(form));

        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY2(!shown(form), qPrintable(form.rv->toPlainText()));
        // The other rows stay.
        for (const char* other : {"URL:", "Description:", "Title:"})
            if (label != QLatin1String(other)) QVERIFY(form.rv->toPlainText().contains(QLatin1String(other)));
        // Hiding a row changes the view and not the bookmarks, so there is nothing to save in the
        // data.
        QVERIFY(!form.Modified);
        form.SaveSettings();
        // The setting is named after the item, as in "TBItem316.checked". Comparing with an
        // optional tells a stored false from a setting that was never written.
        QCOMPARE(environment.Settings().ReadBool(Key, command + ".checked"), std::optional<bool>(false));
    }
    // The next start keeps the row off until the item is checked again.
    TBookmarksForm form({});
    Show(form, {"Shown Site"});
    QAction* item = form.Command(command);
    QVERIFY(!item->isChecked());
    QVERIFY(!shown(form));
    item->trigger();
    QVERIFY(shown(form));
    form.SaveSettings();
    QCOMPARE(environment.Settings().ReadBool(Key, command + ".checked"), std::optional<bool>(true));
}

void TestOrganizerCommandsWindow::ratedAsRatesTheSelectedRows() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {"One", "Two", "Three"});
    QAction* ratedAs = form.Command("RatedAs1");
    QCOMPARE(ratedAs->text(), QString("Rated as"));
    QVERIFY(form.URLsMenu->actions().contains(ratedAs) && form.vdtPopupMenu->actions().contains(ratedAs));
    // The list is fetched once and used for all the triggers below.
    const QList<QAction*> items = OpenedMenuItems(ratedAs->menu());
    QStringList captions;
    for (QAction* item : items)
        captions << item->text();
    QCOMPARE(captions, QStringList({"Unrated", "0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%",
                                    "90%", "100%"}));

    // Offered only with a selected, focused row.
    form.vdt.ClearSelection();
    // The enabled state is brought up to date here, after the selection was cleared.
    form.UpdateStatus();
    QVERIFY(!ratedAs->isEnabled());

    form.vdt.SetSelected(ListRow(form, 0), true);
    // Rows 0 and 2 are selected and row 1 between them is not. Rating only the focused row would
    // give -1, -1, 60, and rating the whole list 60, 60, 60; the right result is 60, -1, 60.
    form.vdt.SetSelected(ListRow(form, 2), true);
    form.vdt.SetFocusedNode(ListRow(form, 2));
    form.UpdateStatus();
    QVERIFY(ratedAs->isEnabled());
    ItemCaptioned(items, "60%")->trigger();
    const auto rating = [&form](int row) { return form.vdt.GetNodeData(ListRow(form, row))->Rating; };
    QCOMPARE(QList<int>({rating(0), rating(1), rating(2)}), QList<int>({60, -1, 60}));
    QVERIFY(form.Modified);
    ItemCaptioned(items, "0%")->trigger();
    QCOMPARE(rating(0), 0); // rated nought, which is not unrated
    ItemCaptioned(items, "Unrated")->trigger();
    QCOMPARE(QList<int>({rating(0), rating(1), rating(2)}), QList<int>({-1, -1, -1}));

    // The rating goes with the folder's stored bookmarks.
    ItemCaptioned(items, "100%")->trigger();
    // Writes the list's rows into the focused folder's Entries, which are decoded again below. The
    // rows keep their order, so stored[2] is the third bookmark, rated 100, and stored[1] the one
    // left unrated.
    form.StoreFocusedFolderURLs();
    std::vector<TURLData> stored;
    QVERIFY(URLEntryStream::Decode(form.vst.GetNodeData(form.vst.FocusedNode())->Entries, stored));
    QCOMPARE(stored.size(), size_t(3));
    QCOMPARE(stored[2].Rating, 100);
    QCOMPARE(stored[1].Rating, -1);
    form.Modified = false;
}

void TestOrganizerCommandsWindow::folderFlagMarkerMenuNamesAndMarks() {
    TQuietEnvironment environment;
    // Written before the form is built, so that the form can take the name from the settings. The
    // number in the setting counts from 0 and the menu has "Not marked" in front, so MessFlagDesc2
    // names item 3.
    environment.Settings().WriteString(Key, "MessFlagDesc2", "Urgent");
    TBookmarksForm form({});
    Show(form, {});
    TNode* folder = FolderNamed(form, "Folder 1");
    QAction* markers = form.Command("ChangeFolderFlagMarker1");
    QCOMPARE(markers->text(), QString("Change folder flag marker to..."));
    QVERIFY(form.vstPopupMenu->actions().contains(markers));

    // Opening the menu names the flags after the markers of the settings.
    form.MarkerNames[4] = "Later";
    const QList<QAction*> items = OpenedMenuItems(markers->menu());
    // "Not marked" and twenty markers.
    QCOMPARE(items.size(), 21);
    QCOMPARE(items.value(0)->text(), QString("Not marked"));
    QCOMPARE(items.value(1)->text(), QString("Marker 1"));
    QCOMPARE(items.value(3)->text(), QString("Urgent"));
    QCOMPARE(items.value(5)->text(), QString("Later"));

    const QModelIndex index = form.vstModel->IndexOf(folder);
    // A folder with marker 0 has no picture in the tree; the same index is asked again once a
    // marker is set.
    QVERIFY(form.vstModel->data(index, Qt::DecorationRole).value<QPixmap>().isNull());
    items.value(3)->trigger();
    // The item's position is the marker number stored in the folder: item 3 gives 3, and item 0
    // takes the marker off again.
    QCOMPARE(form.vst.GetNodeData(folder)->Marker, 3);
    QVERIFY(form.Modified);
    QVERIFY(!form.vstModel->data(index, Qt::DecorationRole).value<QPixmap>().isNull());
    items.value(0)->trigger();
    QCOMPARE(form.vst.GetNodeData(folder)->Marker, 0);
    form.Modified = false;
}

void TestOrganizerCommandsWindow::navigatorCutAndCopyServeTheFocusedControl() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {"One"});
    QAction* cut = form.Command("Cut1");
    QAction* copy = form.Command("Copy1");
    QCOMPARE(cut->text(), QString("Cut"));
    QCOMPARE(copy->text(), QString("Copy"));
    QVERIFY(form.NavigatorToolbar->actions().contains(cut) && form.NavigatorToolbar->actions().contains(copy));
    // Both items follow the selection in the URL list, although the commands themselves act on the
    // control that has the focus.
    QVERIFY(cut->isEnabled() && copy->isEnabled());
    form.vdt.ClearSelection();
    form.UpdateStatus();
    QVERIFY(!cut->isEnabled() && !copy->isEnabled());
    // Selected again so that both items are enabled for the triggers below.
    form.vdt.SetSelected(ListRow(form, 0), true);
    form.UpdateStatus();

    // A known text, by which it can be seen whether a command touched the clipboard.
    QApplication::clipboard()->setText("before");
    // In the URL list they do nothing.
    FocusWidget(form.vdtView);
    {
        // No answer is queued, because neither command should ask anything here.
        TMessageAnswerer unexpected;
        copy->trigger();
        cut->trigger();
    }
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));

    // In the folder tree they take the focused folder, after a question.
    FocusWidget(form.vstView);
    {
        TMessageAnswerer answerer;
        // The answers go by the button's position; the second one declines, so the clipboard must
        // keep its text.
        answerer.Expect(mkWarning, "cut this folder", brSecond); // "Do &Not Cut"
        cut->trigger();
    }
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "copy this folder", brFirst);
        copy->trigger();
        QCOMPARE(answerer.AskedBoxes().value(0).Captions,
                 QStringList({"Copy &Folders", "Do &Not Copy", "&Cancel"}));
    }
    // The folder is put on the clipboard in the organizer's own format, and copying it leaves the
    // data unmodified.
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(FolderClipboard::MimeType)));
    QVERIFY(!form.Modified);

    // In an edit box they copy and cut its selected text.
    form.MainTabBar->setCurrentIndex(1);
    QLineEdit* edit = form.RzComboBox1->lineEdit();
    edit->setText("find these words");
    FocusWidget(edit);
    // Start 5 and length 5: "find " takes positions 0 to 4 and "these" 5 to 9.
    edit->setSelection(5, 5); // "these"
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("these"));
    // The first five characters include the blank, so the cut leaves "these words" and puts "find
    // " on the clipboard. The cursor stays at the start, where the paste puts the text back.
    edit->setSelection(0, 5);
    cut->trigger();
    QCOMPARE(edit->text(), QString("these words"));
    QCOMPARE(QApplication::clipboard()->text(), QString("find "));
    form.Command("Paste2")->trigger();
    QCOMPARE(edit->text(), QString("find these words"));
    form.Modified = false;
}

void TestOrganizerCommandsWindow::printerSetupIsUsedByTheNextPrint() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {"One"});
    QAction* setup = form.Command("TBItem270");
    QCOMPARE(setup->text(), QString("Printer setup"));
    QVERIFY(form.URLsMenu->actions().contains(setup));

    TMessageAnswerer answerer;
    // The handler runs while trigger() is still waiting for the modal dialog, so it has to be in
    // place before the trigger.
    answerer.AnswerWith<QPageSetupDialog>([](QPageSetupDialog& dialog) {
        dialog.printer()->setPageOrientation(QPageLayout::Landscape);
        dialog.accept();
    });
    setup->trigger();
    // No answer left over proves that the dialog really opened; otherwise the handler would never
    // have run.
    QCOMPARE(answerer.PendingAnswers(), 0);
    QVERIFY(!form.Modified);

    // The print that follows starts from the setup chosen; Cancel prints nothing.
    QPageLayout::Orientation offered = QPageLayout::Portrait;
    answerer.AnswerWith<QPrintDialog>([&offered](QPrintDialog& dialog) {
        offered = dialog.printer()->pageLayout().orientation();
        dialog.reject();
    });
    form.Command("TBItem269")->trigger();
    QCOMPARE(answerer.PendingAnswers(), 0);
    QCOMPARE(offered, QPageLayout::Landscape);
}

void TestOrganizerCommandsWindow::importMenuRunsEachImport() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {});
    QAction* imports = form.Command("ImportBookmarksFrom1");
    QCOMPARE(imports->text(), QString("&Import bookmarks from"));
    // In "&File", ahead of the separator before "E&xit".
    const QList<QAction*> file = form.FileMenu->actions();
    // The separator stands directly before "E&xit", so the menu must come before that place: with
    // "E&xit" at 9 and the separator at 8, it may be at 7 at most.
    QVERIFY(file.indexOf(imports) >= 0 && file.indexOf(imports) < file.indexOf(form.Exit1) - 1);
    QVERIFY(file.value(file.indexOf(form.Exit1) - 1)->isSeparator());
    const QList<QAction*> items = OpenedMenuItems(imports->menu());
    QCOMPARE(items, QList<QAction*>({form.Command("TBItem14"), form.Command("TBItem8"), form.Command("TBItem15")}));
    QCOMPARE(items.value(0)->text(), QString("Microsoft &Internet Explorer"));
    QCOMPARE(items.value(1)->text(), QString("&Netscape / Mozilla"));
    QCOMPARE(items.value(2)->text(), QString("&Opera"));

    // The Opera item imports the hotlist the user picks.
    TMessageAnswerer answerer;
    // ORVELLE_FIXTURES is a string literal joined to the rest of the path when the test is
    // compiled.
    const QString hotlist = QStringLiteral(ORVELLE_FIXTURES "/imports/opera.adr");
    answerer.AnswerWith<QFileDialog>([hotlist](QFileDialog& dialog) {
        dialog.setDirectory(QFileInfo(hotlist).absolutePath());
        dialog.selectFile(hotlist);
        // accept() is protected in QFileDialog but public in QDialog. The call through the base
        // still reaches the dialog's own override, as the function is virtual.
        static_cast<QDialog&>(dialog).accept();
    });
    // The import ends with a notice about skipped entries, which must be answered before trigger()
    // can return.
    answerer.Expect(mkInformation, "entries were skipped", brFirst);
    items.value(2)->trigger();
    QCOMPARE(answerer.PendingAnswers(), 0);
    TNode* top = FolderNamed(form, "Opera Bookmarks");
    QVERIFY(top);
    // The imported folder hangs directly under the tree's first node.
    QCOMPARE(form.vst.GetParent(top), form.vst.GetFirst());
    QVERIFY(form.Modified);
    form.Modified = false;
}

// Supplies main() with a QApplication. The moc file is included after it because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestOrganizerCommandsWindow)
#include "tst_organizer_commands_window.moc"
