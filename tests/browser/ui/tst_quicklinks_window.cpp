// The quick-links bar in the main window: its buttons, drops of bookmarks and
// addresses with the replace/add/cancel question, editing, the manager, and
// the list kept in the settings.

#include "app/ui/BookmarksForm.h"
#include "base/ExternalBrowsers.h"
#include "browser/ui/QuickLinksForms.h"
#include "browser/ui/QuickLinksPanel.h"
#include "platform/SettingsStore.h"

#include "support/RecordingLauncher.h"
#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"
#include "support/gui_WindowFixtures.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The settings key the tests read back directly; the manager's own values are under its QuickLinks
// sub-key.
constexpr char Key[] = "Software\\Orvelle 3.00";

// Looked up again on each call, so no test keeps a pointer to the panel over a change of the bar.
TQuickLinksPanel* Panel(TBookmarksForm& form) {
    return form.QuickLinksToolbar->findChild<TQuickLinksPanel*>();
}

// Takes just the tool buttons with a "tag" property and skips any other widget on the panel. The
// positions match those in QuickLinkList. Call it again after the list changes, since the buttons
// may then be others.
QList<QToolButton*> Buttons(TBookmarksForm& form) {
    QList<QToolButton*> buttons;
    for (QWidget* widget : Panel(form)->Buttons())
        if (auto* button = qobject_cast<QToolButton*>(widget); button && button->property("tag").isValid())
            buttons.append(button);
    return buttons;
}

// Gives the texts as drawn, which are cut to 15 characters plus three dots: "Orvelle Home Page"
// becomes "Orvelle Home Pa...", while the 14 characters of "Trel Home Page" stay whole.
QStringList Captions(TBookmarksForm& form) {
    QStringList captions;
    for (QToolButton* button : Buttons(form))
        captions << button->text();
    return captions;
}

// Reads the list itself, where addresses are whole, not the shortened button texts.
QStringList URLs(const TQuickLinkList& list) {
    QStringList urls;
    for (const auto& link : list)
        urls << link.URL;
    return urls;
}

// The window shown with one bookmark selected in the URL list.
void ShowWithBookmark(TBookmarksForm& form, const QByteArray& title, const QByteArray& url) {
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    TURLData row;
    row.SiteTitle = title;
    row.SiteURL = url;
    TNode* node = form.AddURLRow(row);
    form.show();
    // QVERIFY returns from the function it stands in, so a helper that uses it has to return void.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(1200, 800);
    form.vdt.SetSelected(node, true);
    form.vdt.SetFocusedNode(node);
}

// Three pixels from the right end at half height. This is empty as long as the few links of the
// test do not fill the row.
QPoint EmptyPartOfBar(TBookmarksForm& form) {
    return QPoint(form.QuickLinksToolbar->width() - 3, form.QuickLinksToolbar->height() / 2);
}

// Waits for the layout first: until a button is placed to the right of the one before it, its
// centre would map to the wrong spot and the drop could hit another link. This suits a bar of one
// row only; the first button of a further row is not to the right of its neighbour, so the wait
// would run out. The result is in the toolbar's coordinates, as the drop handler takes them.
QPoint CentreOf(TBookmarksForm& form, int button) {
    QToolButton* b = Buttons(form).at(button);
    QTest::qWaitFor([&] { return b->isVisible() && (button == 0 || b->x() > Buttons(form).at(button - 1)->x()); });
    return b->mapTo(form.QuickLinksToolbar, b->rect().center());
}

} // namespace

// Each test makes a quiet environment and then a main window, and acts through the window's
// commands, handlers or buttons. Replies to message boxes and dialogs are queued before the action
// that opens them, in the order they will appear. Results are checked in two places: QuickLinkList
// holds the data, and the captions show what reached the bar, often polled because the bar may
// follow later.
class TQuickLinksWindowTest : public QObject {
    Q_OBJECT
private slots:
    void DefaultLinksOnTheBar();
    void LinksWrapOntoFurtherRows();
    void ButtonOpensThroughOpenURL();
    void RightClickOpensTheLinksMenu();
    // Qt pairs this with the test of the same name by its _data ending, so the two must be renamed
    // together or QFETCH finds no values.
    void DropOnButtonAsks_data();
    void DropOnButtonAsks();
    void DropAddressFromAnotherProgram();
    void AddFromURLListRefusesDuplicate();
    void EditThroughEntryDialog();
    void ManagerReordersAndSaves();
    void ManagerCancelAsksWhenModified();
    void SavedAndReadBackWhole();
};

void TQuickLinksWindowTest::DefaultLinksOnTheBar() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(Captions(form), (QStringList{"Orvelle Home Pa...", "Trel Home Page"}));
    // The tooltip has the caption on its first line and the whole address on the second.
    QCOMPARE(Buttons(form).at(1)->toolTip(), QStringLiteral("Trel Home Page\r\n") + form.QuickLinkList[1].URL);
    QCOMPARE(Buttons(form).at(0)->menu()->actions().first()->text(), QStringLiteral("Launch This Quick Link"));
    SaveWindowShot(form, "quicklinks-bar");
}

void TQuickLinksWindowTest::LinksWrapOntoFurtherRows() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    // Added to the two default links, this makes 16. The list is filled before the window is
    // shown, and no rebuild is called for; a change made later needs RebuildQuickLinksToolbar, as
    // at the end of this test.
    for (int i = 0; i < 14; ++i)
        form.QuickLinkList.append({QStringLiteral("Link number %1").arg(i), QStringLiteral("http://l%1.example/").arg(i)});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Every button shown whole inside the bar, none over another, in list
    // order row by row.
    const auto allShown = [&form] {
        const QList<QToolButton*> buttons = Buttons(form);
        const QRect bar = form.QuickLinksToolbar->rect();
        for (int i = 0; i < buttons.size(); ++i) {
            // Both places are mapped to the toolbar, so they can be compared with each other and
            // with its rectangle.
            const QRect place(buttons[i]->mapTo(form.QuickLinksToolbar, QPoint()), buttons[i]->size());
            if (!buttons[i]->isVisible() || !bar.contains(place)) return false;
            if (i > 0) {
                const QRect before(buttons[i - 1]->mapTo(form.QuickLinksToolbar, QPoint()), buttons[i - 1]->size());
                if (place.intersects(before)) return false;
                // On the same row a button must not start left of the previous one's right edge;
                // on a new row it must not start above the previous one's bottom. QRect's right
                // and bottom are the last pixel inside, so a 24 pixel button at top 0 has bottom
                // 23 and a next row at 24 passes.
                if (place.top() == before.top() ? place.left() < before.right() : place.top() < before.bottom())
                    return false;
            }
        }
        return true;
    };
    // Measures the bar's height in rows, so the checks do not depend on the font or style.
    const int buttonHeight = Buttons(form).at(0)->sizeHint().height();

    form.resize(640, 700);
    // The rows are laid out again some time after the resize, hence the polling.
    QTRY_VERIFY(Panel(form)->RowCount() >= 3);
    QTRY_VERIFY(allShown());
    QVERIFY(form.QuickLinksToolbar->height() >= 3 * buttonHeight);
    const int narrowRows = Panel(form)->RowCount();

    // Wider: the links flow back onto fewer rows, and the bar shrinks to them.
    form.resize(1800, 700);
    QTRY_VERIFY(Panel(form)->RowCount() < narrowRows);
    QTRY_VERIFY(allShown());
    // The bar must stay under one button height more than its rows need: with two rows of 24
    // pixels, under 72. A bar that kept its narrow-window height would fail.
    QTRY_VERIFY(form.QuickLinksToolbar->height() < Panel(form)->RowCount() * buttonHeight + buttonHeight);
    SaveWindowShot(form, "quicklinks-wrapped");

    // A rebuild with fewer links takes one row.
    form.QuickLinkList.resize(2);
    // The list was changed directly, so the bar has to be told.
    form.RebuildQuickLinksToolbar();
    QTRY_COMPARE(Panel(form)->RowCount(), 1);
    QTRY_VERIFY(form.QuickLinksToolbar->height() < 2 * buttonHeight);
}

void TQuickLinksWindowTest::ButtonOpensThroughOpenURL() {
    TQuietEnvironment environment;
    // Records the addresses that would be opened, for the check at the end.
    TInstalledLauncher recorder;
    BrowserDDEList() = QStringList{"-IExplore"};
    TBookmarksForm form({});
    form.QuickLinkList = {{"A", "https://a.example/x"}, {"javascript", "javascript:alert(1)"}};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Buttons(form).at(0)->click();
    {
        // Only web and e-mail addresses leave the program; anything else is
        // refused with a word.
        TMessageAnswerer answerer;
        answerer.Expect(mkError, "is not a web or e-mail address", brFirst);
        Buttons(form).at(1)->click();
        QCOMPARE(answerer.AskedBoxes().size(), 1);
    }
    form.TBSubmenuItem35Click(7); // a tag past the list does nothing
    // One entry means that neither the refused address nor the tag past the end got as far as the
    // launcher.
    QCOMPARE(recorder->Opened, QStringList{"https://a.example/x"});
}

void TQuickLinksWindowTest::RightClickOpensTheLinksMenu() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QToolButton* button = Buttons(form).at(1);
    const QPoint point = button->rect().center();
    // The right button's press: the platform asks for a context menu, and
    // no menu of the window's bars opens over the link...
    QContextMenuEvent press(QContextMenuEvent::Mouse, point, button->mapToGlobal(point));
    // sendEvent returns after the event is handled, so a menu opened by the press would already be
    // there for the next check.
    QApplication::sendEvent(button, &press);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // ...its release opens the link's own menu.
    QTest::mouseRelease(button, Qt::RightButton, {}, point);
    // Polled, as the menu need not be open by the time the release returns.
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(button->menu()));
    // Closed by hand so that no popup is still open when the window is destroyed.
    button->menu()->hide();
}

void TQuickLinksWindowTest::DropOnButtonAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("captions");
    // The replies are 6 for replace, 7 for add and 2 for cancel. After a replacement the button
    // shows the start of the address, not the bookmark's title.
    QTest::newRow("replace") << 6 << QStringList{"Orvelle Home Pa...", "http://drop.exa..."};
    // The new link goes to the front of the list, not to the place of the button it was dropped
    // on.
    QTest::newRow("add") << 7 << QStringList{"Dropped", "Orvelle Home Pa...", "Trel Home Page"};
    QTest::newRow("cancel") << 2 << QStringList{"Orvelle Home Pa...", "Trel Home Page"};
}

void TQuickLinksWindowTest::DropOnButtonAsks() {
    QFETCH(int, answer);
    QFETCH(QStringList, captions);
    TQuietEnvironment environment;
    TBookmarksForm form({});
    ShowWithBookmark(form, "Dropped", "http://drop.example/page");
    // Left empty on purpose: for a drag inside the program the source view decides. The URL list
    // is accepted and the other view refused with the same data.
    QMimeData data;
    QVERIFY(form.QuickLinksToolbarDragOver(data, form.vdtView));
    QVERIFY(!form.QuickLinksToolbarDragOver(data, form.vstView));
    TMessageAnswerer answerer;
    answerer.Expect(mkConfirmation, "replace this QuickLink (Trel Home Page)", answer);
    form.QuickLinksToolbarDragDrop(data, form.vdtView, CentreOf(form, 1));
    QTRY_COMPARE(Captions(form), captions);
    QCOMPARE(answerer.Asked().first().Captions, (QStringList{"&Replace Link", "&Add New Link", "&Cancel"}));
    QVERIFY(answerer.Asked().first().HelpTopic.endsWith("::/Pages\\General Information.html"));
    // The replacement brings just the address and leaves the caption empty, which is why the bar
    // falls back to the address.
    if (answer == 6) QCOMPARE(form.QuickLinkList[1].Caption, QString());
}

void TQuickLinksWindowTest::DropAddressFromAnotherProgram() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    // With 0 new links go to the end, so the tests below look at the last one.
    form.PlaceNewQuickLinksOnStart = 0;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMimeData data;
    data.setUrls({QUrl("https://x.example/" + QString(300, 'p'))});
    // No source view means the drag came from outside, and then the address must be in the data.
    QVERIFY(form.QuickLinksToolbarDragOver(data, nullptr));
    form.QuickLinksToolbarDragDrop(data, nullptr, EmptyPartOfBar(form)); // no question on an empty part
    QTRY_COMPARE(Buttons(form).size(), 3);
    QCOMPARE(Captions(form).last(), QStringLiteral("https://x.examp..."));
    QCOMPARE(form.QuickLinkList.last().URL.size(), 18 + 300); // kept whole
    QMimeData nothing;
    QVERIFY(!form.QuickLinksToolbarDragOver(nothing, nullptr));
    // Onto a button the question names the other help page.
    TMessageAnswerer answerer;
    // Cancels whatever is asked, so the list still has three links at the end.
    answerer.Answer(2);
    form.QuickLinksToolbarDragDrop(data, nullptr, CentreOf(form, 0));
    QVERIFY(answerer.Asked().first().HelpTopic.endsWith("::/Pages\\Item already exists.html"));
    QCOMPARE(form.QuickLinkList.size(), 3);
}

void TQuickLinksWindowTest::AddFromURLListRefusesDuplicate() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    ShowWithBookmark(form, "Site", "http://Site.example/");
    form.Command("TBItem394")->trigger();
    QCOMPARE(Captions(form).first(), QStringLiteral("Site"));
    // The stored address now differs from the bookmark's in case alone, and adding must still find
    // it a duplicate. The check goes by the list, so the bar needs no rebuild here.
    form.QuickLinkList[0].URL = "HTTP://SITE.EXAMPLE/";
    TMessageAnswerer answerer;
    answerer.Expect(mkError, "This URL is already in your Quick Links Toolbar", 6);
    form.Command("TBItem394")->trigger();
    // Two default links and the one added first.
    QCOMPARE(form.QuickLinkList.size(), 3);
}

void TQuickLinksWindowTest::EditThroughEntryDialog() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TMessageAnswerer answerer;
    answerer.AnswerWith<TQuickLinkEntryForm>([](TQuickLinkEntryForm& entry) {
        // A fixed dialog frame, centred on the screen.
        QVERIFY(entry.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!entry.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!entry.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes are what keep the dialog from being resized.
        QCOMPARE(entry.minimumSize(), entry.maximumSize());
        const QRect area = entry.screen()->availableGeometry();
        QVERIFY(qAbs(entry.frameGeometry().center().x() - area.center().x()) <= 1);
        // Blanks and tabs alone count as no address.
        entry.Edit1->setText(" \t");
        entry.OkButton->click(); // no address: the error, and the dialog stays
        QVERIFY(entry.isVisible());
        entry.ValueEdit->setText("New caption");
        entry.Edit1->setText("  https://new.example/  ");
        entry.OkButton->click();
    });
    // Queued after the dialog's reply, because the error box opens while the entry dialog is
    // already up.
    answerer.Expect(mkError, "Please enter a URL address.", 6);
    form.EditQuickLinkClick(1);
    QCOMPARE(form.QuickLinkList[1].Caption, QStringLiteral("New caption"));
    // Blanks are ignored when testing for an empty address, but are not removed from what is
    // stored.
    QCOMPARE(form.QuickLinkList[1].URL, QStringLiteral("  https://new.example/  ")); // as typed
    QTRY_COMPARE(Captions(form).at(1), QStringLiteral("New caption"));
}

void TQuickLinksWindowTest::ManagerReordersAndSaves() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    form.QuickLinkList = {{"b", "http://b/"}, {"a", "http://a/"}, {"c", "http://c/"}};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TMessageAnswerer answerer;
    answerer.AnswerWith<TQuickLinksForm>([](TQuickLinksForm& manager) {
        QCOMPARE(manager.CountPanel->text(), QStringLiteral("3 items"));
        // The rows are b, a, c, so this is c; moving it up gives b, c, a.
        manager.vstURLList->setCurrentItem(manager.vstURLList->topLevelItem(2));
        manager.MoveUpClick(); // c before a
        QCOMPARE(manager.vstURLList->topLevelItem(1)->text(2), QStringLiteral("http://c/"));
        // The first column is the position, so it is renumbered after a move and does not travel
        // with the row.
        QCOMPARE(manager.vstURLList->topLevelItem(1)->text(0), QStringLiteral("2"));
        // Selects a further row before saving; the saved list must still hold all three.
        manager.vstURLList->topLevelItem(0)->setSelected(true);
        manager.SaveButton->click();
    });
    form.ManageQuickLinkClick();
    QCOMPARE(URLs(form.QuickLinkList), (QStringList{"http://b/", "http://c/", "http://a/"}));
    QTRY_COMPARE(Captions(form), (QStringList{"b", "c", "a"}));

    // Sorted by title and saved: the list takes the shown order, and the
    // next opening sorts by title again.
    answerer.AnswerWith<TQuickLinksForm>([](TQuickLinksForm& manager) {
        // Emits the header's signal directly, which has the effect of a click on the title column
        // without needing a mouse position.
        manager.vstURLList->header()->sectionClicked(1);
        manager.SaveButton->click();
    });
    form.ManageQuickLinkClick();
    QCOMPARE(URLs(form.QuickLinkList), (QStringList{"http://a/", "http://b/", "http://c/"}));
    QCOMPARE(TSettingsStore::Instance().ReadInteger(QString(Key) + "\\QuickLinks", "vstURLList.Header.SortColumn"),
             std::optional<qint32>(1));
    // Set in reverse order, so y in the first row shows that the stored sort column was applied on
    // opening.
    form.QuickLinkList = {{"z", "http://z/"}, {"y", "http://y/"}};
    answerer.AnswerWith<TQuickLinksForm>([](TQuickLinksForm& manager) {
        QCOMPARE(manager.vstURLList->topLevelItem(0)->text(1), QStringLiteral("y"));
        manager.CancelButton->click();
    });
    form.ManageQuickLinkClick();
    // Sorting on opening changes just the manager's rows; after a cancel the list keeps its own
    // order.
    QCOMPARE(URLs(form.QuickLinkList), (QStringList{"http://z/", "http://y/"}));
}

void TQuickLinksWindowTest::ManagerCancelAsksWhenModified() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A copy, to compare with after the manager has emptied its rows.
    const TQuickLinkList before = form.QuickLinkList;
    TMessageAnswerer answerer;
    answerer.AnswerWith<TQuickLinksForm>([](TQuickLinksForm& manager) {
        manager.DeleteAllClick(); // "&Clear All"
        QCOMPARE(manager.CountPanel->text(), QStringLiteral("0 items"));
        manager.CancelButton->click(); // "Do &Not Cancel": stays open
        QVERIFY(manager.isVisible());
        manager.CancelButton->click(); // "&Cancel Changes"
    });
    // One reply for clearing, then two for the same question: the first keeps the manager open,
    // the second drops the changes. The window's list is untouched because nothing was saved.
    answerer.Expect(mkWarning, "delete ALL the items", 6);
    answerer.Expect(mkWarning, "cancel any changes", 7);
    answerer.Expect(mkWarning, "cancel any changes", 6);
    form.ManageQuickLinkClick();
    QCOMPARE(form.QuickLinkList, before);
}

void TQuickLinksWindowTest::SavedAndReadBackWhole() {
    TQuietEnvironment environment;
    // 424 characters, far beyond what a button shows, to check that the settings do not shorten
    // the address.
    const QString longURL = "https://long.example/?q=" + QString(400, 'x');
    {
        // The first window is gone before the second is made, so the links must come from the
        // settings.
        TBookmarksForm form({});
        form.QuickLinkList = {{"Long", longURL}, {"", "http://short.example/"}};
        form.SaveSettings();
    }
    QCOMPARE(environment.Settings().ReadInteger(Key, "QLs.Count"), std::optional<qint32>(2));
    TBookmarksForm again({});
    QCOMPARE(again.QuickLinkList.size(), 2);
    QCOMPARE(again.QuickLinkList[0].URL, longURL);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(Captions(again), (QStringList{"Long", "http://short.ex..."}));
    // Without a caption the tooltip is the address alone, with no empty first line.
    QCOMPARE(Buttons(again).at(1)->toolTip(), QStringLiteral("http://short.example/"));
}

QTEST_MAIN(TQuickLinksWindowTest)
#include "tst_quicklinks_window.moc"
