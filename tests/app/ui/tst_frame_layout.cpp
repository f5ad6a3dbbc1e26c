// The two view layouts of the main window: which splitters hold the panes,
// the sizes taken from the layout's slot and their corrections, switching,
// the show/hide commands, opening and closing the browser, and the way the
// layout and the frame's settings go through the settings and come back.

#include "app/core/AppSettings.h"
#include "app/core/FrameCommands.h"
#include "app/ui/ApplicationHints.h"
#include "app/ui/BookmarksForm.h"
#include "controls/ExSplitter.h"
#include "controls/Themes.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

namespace {

// Checks the main window from the outside. A test seeds an isolated settings store, builds a
// TBookmarksForm from it, runs commands or moves splitters, then compares pane sizes, visibility
// and stored values. The store has to be seeded before the window is built, since the window takes
// its layout slot from there. The round-trip tests save, build another window on the same store
// and look for the same state. The tooltip switch, the palette and the style sheet belong to the
// whole process, so they outlast a single window and need resetting or comparing with an earlier
// value.
const QString Key = AppSettings::SettingsKey();

// A store for a window that shows no tips and no start questions.
void Prepare(TTestEnvironment& environment, int layout, bool browser) {
    // These values must be in the store before the form is constructed. Writing them later would
    // leave the window on the layout and browser state it has already read.
    TSettingsStore& store = environment.Settings();
    store.WriteBool(Key, "ShowAppTipsOnStartup", false);
    store.WriteInteger(Key, "CurrentViewIndex", layout);
    store.WriteBool(Key, "OrvelleBrowserShown", browser);
}

// Writes sizes under the keys of one layout's slot: layout 0 with {"Width", 900} becomes
// "Layout.0.Width" = 900. Names left out of the list stay unwritten, so the window falls back on
// its own values for them.
void WriteSlot(TTestEnvironment& environment, int layout, const QList<std::pair<QString, int>>& values) {
    for (const auto& [name, value] : values)
        environment.Settings().WriteInteger(Key, QString("Layout.%1.%2").arg(layout).arg(name), value);
}

// Counts the tooltip requests that reach a widget.
class TToolTipCounter : public QObject {
public:
    // Requests seen so far. It is never reset, so a test compares the running total.
    int Count = 0;

protected:
    // Returns false so that the event still goes on to the widget; the filter counts without
    // changing what happens. Qt runs filters on the application object before those on a widget,
    // so a request swallowed there is not counted here.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) ++Count;
        return false;
    }
};

// Shows the window at the size it took from its slot, without resizing it, and waits until it is
// on screen. Pane sizes and isVisible() mean little before that.
void Show(TBookmarksForm& form) {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

} // namespace

// QtTest runs the private slots as tests, a function ending in _data supplying the rows for the
// one of the same name. Each test builds its own environment and window, so none relies on what
// another stored.
class TestFrameLayout : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void panesOfEachLayout_data();
    void panesOfEachLayout();
    void withoutTheBrowserTheTabAreaFillsTheWindow();
    void tooSmallTabAreaStartsCollapsed();
    void switchingLayoutsKeepsEachSlot();
    void collapsedMainSplitterRoundTrip();
    void reopenedPaneFitsTheShrunkenWindow();
    void layoutAndFrameSettingsRoundTrip();
    void tabsShowTheirPanels();
    void showHideCommands();
    void openingAndClosingTheBrowser();
    void themeSwitchAppliesAndIsSaved();
    void unreadableThemeFileIsReported();
    void failedSettingsWriteIsReported();
};

// Runs after each test, and after each data row. The hints switch is process-wide, and a test that
// turned tooltips off would otherwise hand that state to the next one. The second check catches an
// answerer still waiting for a dialog.
void TestFrameLayout::cleanup() {
    SetApplicationShowHints(true);
    QVERIFY(!HasModalAnswerer());
}

// The row's number serves twice: as CurrentViewIndex and as the number of the slot the sizes are
// written to.
void TestFrameLayout::panesOfEachLayout_data() {
    QTest::addColumn<int>("layout");
    QTest::newRow("horizontal") << 0;
    QTest::newRow("vertical") << 1;
}

void TestFrameLayout::panesOfEachLayout() {
    QFETCH(int, layout);
    TTestEnvironment environment;
    Prepare(environment, layout, true);
    // One list serves both rows. The horizontal layout is checked against MainTabControlHeight and
    // NavigatorWidth, the vertical one against MainTabControlWidth and NavigatorHeight; the other
    // pair is written but not expected to show.
    WriteSlot(environment, layout,
              {{"Top", 20},
               {"Left", 30},
               {"Width", 1000},
               {"Height", 760},
               {"MainTabControlHeight", 150},
               {"MainTabControlWidth", 320},
               {"NavigatorWidth", 200},
               {"NavigatorHeight", 90}});
    TBookmarksForm form({});
    Show(form);

    // The letters do not follow the layout's name. The horizontal layout puts the tab area above
    // the browser in MainSplitterV, yet sets the tree beside the list in BookmarksSplitterH. The
    // vertical layout takes the opposite of both.
    const bool horizontal = layout == 0;
    TExSplitter* main = horizontal ? form.MainSplitterV : form.MainSplitterH;
    TExSplitter* otherMain = horizontal ? form.MainSplitterH : form.MainSplitterV;
    TExSplitter* bookmarks = horizontal ? form.BookmarksSplitterH : form.BookmarksSplitterV;
    TExSplitter* otherBookmarks = horizontal ? form.BookmarksSplitterV : form.BookmarksSplitterH;
    TExSplitter* notes = horizontal ? form.NotesSplitterH : form.NotesSplitterV;
    TExSplitter* otherNotes = horizontal ? form.NotesSplitterV : form.NotesSplitterH;

    QCOMPARE(form.size(), QSize(1000, 760));
    // indexOf gives -1 for a widget the splitter does not hold, so these lines prove both that the
    // pane was moved in and that it stands in the right order.
    QCOMPARE(main->indexOf(form.MainTabControl), 0);
    QCOMPARE(main->indexOf(form.BrowserPanel), 1);
    // Neighbour is the pane that collapsing shrinks. It has to be the tab area, not the browser,
    // or the show/hide state would act on the wrong side.
    QCOMPARE(main->Neighbour(), form.MainTabControl);
    QVERIFY(main->isVisible() && main->Bar() && main->Bar()->isVisible());
    QVERIFY(form.BrowserPanel->isVisible());
    QVERIFY(!otherMain->isVisible());
    QCOMPARE(bookmarks->indexOf(form.RzPanelTreeNav), 0);
    QCOMPARE(bookmarks->indexOf(form.RzPanelBookmarks), 1);
    QCOMPARE(bookmarks->Neighbour(), form.RzPanelTreeNav);
    QVERIFY(bookmarks->isVisible() && !otherBookmarks->isVisible());
    QCOMPARE(notes->indexOf(form.RzPanelNotesNav), 0);
    // The notes tab is not the current one, so isVisible() would be false for both splitters.
    // isVisibleTo asks whether the splitter would show if the notes panel did.
    QVERIFY(!otherNotes->isVisibleTo(form.NotesPanel));
    // The panes are moved between the two splitters, not duplicated, so the unused one must be
    // left empty.
    QCOMPARE(otherBookmarks->count(), 0);

    // The slot's sizes, held to the share of the client area that the
    // layout allows.
    const QSize client = form.MainPanel->size();
    // The size across the split is capped at a quarter of the client height. With a client 560
    // high the wanted 150 becomes 140; with 640 the quarter is 160 and 150 stands. The other
    // dimension fills the client area. The widths 200 and 320 are expected uncapped.
    if (horizontal) {
        QCOMPARE(form.MainTabControl->height(), qMin(150, client.height() / 4));
        QCOMPARE(form.MainTabControl->width(), client.width());
        QCOMPARE(form.RzPanelTreeNav->width(), 200);
        // The slot has no width of its own for the notes tree; it takes the navigator's.
        QCOMPARE(form.RzPanelNotesNav->width(), 200);
    } else {
        QCOMPARE(form.MainTabControl->width(), 320);
        QCOMPARE(form.MainTabControl->height(), client.height());
        QCOMPARE(form.RzPanelTreeNav->height(), qMin(90, client.height() / 4));
    }
    QVERIFY(form.BrowserPanel->width() > 0 && form.BrowserPanel->height() > 0);
    // The details panel under the list, and the list keeps room enough.
    QCOMPARE(form.ExSplitter1->indexOf(form.PanelURLDetail), 1);
    // At least 25 pixels of the panel must be left over for the list above the details.
    QVERIFY(form.PanelURLDetail->height() <= form.RzPanelURLs->height() - 25);
}

// With the browser off, the main splitter has one pane to show, so the tab area must take the
// whole client area and not the share a slot would give it.
void TestFrameLayout::withoutTheBrowserTheTabAreaFillsTheWindow() {
    TTestEnvironment environment;
    Prepare(environment, 0, false);
    TBookmarksForm form({});
    Show(form);
    QVERIFY(!form.BrowserPanel->isVisible());
    QCOMPARE(form.MainTabControl->size(), form.MainPanel->size());
    // No bar to a pane that is not there.
    QVERIFY(!form.MainSplitterV->Bar() || !form.MainSplitterV->Bar()->isVisible());
    // With no neighbour set there is nothing for the splitter to collapse, so the tab area cannot
    // be folded away while it is alone.
    QVERIFY(!form.MainSplitterV->Neighbour());
}

// A stored height of 10 is too small to use, so the window starts with the tab area collapsed
// although the store holds no collapsed flag. The slot in memory must record this too, as the next
// save is taken from there.
void TestFrameLayout::tooSmallTabAreaStartsCollapsed() {
    TTestEnvironment environment;
    Prepare(environment, 0, true);
    WriteSlot(environment, 0, {{"Width", 900}, {"Height", 700}, {"MainTabControlHeight", 10}});
    TBookmarksForm form({});
    Show(form);
    QVERIFY(form.MainSplitterV->Collapsed());
    QVERIFY(form.ViewLayouts[0].MainSplitterVShrunken);
    // A collapsed pane keeps one pixel; it does not go to zero. Code that reads a pane's size must
    // therefore not take 1 for a size the user chose.
    QCOMPARE(form.MainTabControl->height(), 1);
    // Opening it gives the tab area half of the client height.
    form.MainSplitterV->SetCollapsed(false);
    // The stored 10 is not a height worth going back to, so half the client height replaces it,
    // rounded down: 601 gives 300.
    QCOMPARE(form.MainTabControl->height(), form.MainPanel->height() / 2);
}

// Leaving a layout has to copy the live window into its slot before the other slot is applied. In
// the reverse order the slot left behind would receive the new layout's sizes.
void TestFrameLayout::switchingLayoutsKeepsEachSlot() {
    TTestEnvironment environment;
    Prepare(environment, 0, true);
    WriteSlot(environment, 0, {{"Width", 900}, {"Height", 700}});
    WriteSlot(environment, 1, {{"Width", 1100}, {"Height", 640}, {"MainTabControlWidth", 380}});
    TBookmarksForm form({});
    Show(form);
    // Differs from the stored 900 by 700 on purpose: finding 950 by 720 in slot 0 later proves
    // that the sizes came from the window and not from the store.
    form.resize(950, 720);

    // The handler tells the layouts apart by the command passed in as the sender, which is why the
    // test hands it the action itself.
    form.ViewButtonClick(form.Command(FrameCommands::ViewVertical));
    QCOMPARE(form.CurrentViewIndex, 1);
    // The vertical splitters on both tabs, the horizontal ones hidden.
    QVERIFY(form.BookmarksSplitterV->isVisible() && !form.BookmarksSplitterH->isVisible());
    QCOMPARE(form.NotesSplitterV->indexOf(form.RzPanelNotesNav), 0);
    QCOMPARE(form.NotesSplitterH->count(), 0);
    QVERIFY(form.MainSplitterH->isVisible() && !form.MainSplitterV->isVisible());
    // The window takes the size of the slot it enters, not the size it had a moment before.
    QCOMPARE(form.size(), QSize(1100, 640));
    QCOMPARE(form.MainTabControl->width(), 380);
    // The layout left was kept as it was left.
    QCOMPARE(form.ViewLayouts[0].Width, 950);
    QCOMPARE(form.ViewLayouts[0].Height, 720);

    // Collapsed in this layout, the tab area's width is not taken: back
    // here it opens to the width it had.
    form.MainSplitterH->SetCollapsed(true);
    form.ViewButtonClick(form.Command(FrameCommands::ViewHorizontal));
    QCOMPARE(form.CurrentViewIndex, 0);
    QCOMPARE(form.size(), QSize(950, 720));
    QVERIFY(form.ViewLayouts[1].MainSplitterHShrunken);
    // At this moment the pane was one pixel wide. Storing that would lose the 380 that the
    // reopening below depends on.
    QCOMPARE(form.ViewLayouts[1].MainTabControlWidth, 380);
    form.ViewButtonClick(form.Command(FrameCommands::ViewVertical));
    QVERIFY(form.MainSplitterH->Collapsed());
    QCOMPARE(form.MainTabControl->width(), 1);
    form.MainSplitterH->SetCollapsed(false);
    QCOMPARE(form.MainTabControl->width(), 380);

    // Nothing happens without a sender.
    form.ViewButtonClick(nullptr);
    QCOMPARE(form.CurrentViewIndex, 1);
}

// The collapsed state and the width to reopen with are separate settings, and both have to survive
// a restart. The first window is destroyed before the second is built, so the state can come back
// through the store alone.
void TestFrameLayout::collapsedMainSplitterRoundTrip() {
    TTestEnvironment environment;
    Prepare(environment, 1, true);
    WriteSlot(environment, 1, {{"Width", 1000}, {"Height", 700}, {"MainTabControlWidth", 340}});
    {
        TBookmarksForm form({});
        Show(form);
        QCOMPARE(form.MainTabControl->width(), 340);
        form.MainSplitterH->SetCollapsed(true);
        form.SaveSettings();
    }
    TSettingsStore& store = environment.Settings();
    QCOMPARE(store.ReadBool(Key, "Layout.1.MainSplitterHShrunken"), std::optional<bool>(true));
    // The width stored before stays; the collapsed pane's pixel is not taken.
    QCOMPARE(store.ReadInteger(Key, "Layout.1.MainTabControlWidth"), std::optional<qint32>(340));

    TBookmarksForm form({});
    Show(form);
    QVERIFY(form.MainSplitterH->Collapsed());
    QCOMPARE(form.MainTabControl->width(), 1);
    QCOMPARE(form.MainSplitterH->Neighbour(), form.MainTabControl);
    form.MainSplitterH->SetCollapsed(false);
    // Checks that a usable pane opens and not the one-pixel strip; the exact width is left open
    // here.
    QVERIFY(form.MainTabControl->width() > 20);
}

// The width remembered at the collapse can be larger than the window is by the time the pane is
// reopened, so it must be fitted to the present splitter and not restored blindly.
void TestFrameLayout::reopenedPaneFitsTheShrunkenWindow() {
    TTestEnvironment environment;
    Prepare(environment, 1, true);
    WriteSlot(environment, 1, {{"Width", 1000}, {"Height", 700}, {"MainTabControlWidth", 450}});
    TBookmarksForm form({});
    Show(form);
    QCOMPARE(form.MainTabControl->width(), 450);
    form.MainSplitterH->SetCollapsed(true);
    form.resize(400, 700);
    // Lets pending layout work run, so that the splitter has its new width before the pane is
    // opened.
    QCoreApplication::processEvents();
    // Precondition of the test: if the splitter were still 450 wide or more, the fitting below
    // would not be exercised.
    QVERIFY(form.MainSplitterH->width() < 450);
    // Opened again in a narrower window, the tab area takes what the
    // browser can give up instead of pushing it out of the window.
    form.MainSplitterH->SetCollapsed(false);
    QVERIFY(form.MainTabControl->width() < 450);
    QVERIFY(form.BrowserPanel->width() >= form.BrowserPanel->minimumSizeHint().width());
    // The two panes and the handle must add up exactly to the splitter. If it were 390 wide with a
    // handle of 9 and a browser of 150, the tab area would get 231; a larger sum would mean a pane
    // pushed out of view.
    QCOMPARE(form.MainTabControl->width() + form.MainSplitterH->handleWidth() + form.BrowserPanel->width(),
             form.MainSplitterH->width());
}

// Every value is changed away from what was seeded or shown at the start, so that a second window
// showing it must have read it back.
void TestFrameLayout::layoutAndFrameSettingsRoundTrip() {
    TTestEnvironment environment;
    Prepare(environment, 1, true);
    WriteSlot(environment, 1, {{"Top", 40}, {"Left", 50}, {"Width", 1000}, {"Height", 700}});
    int detailsHeight = 0;
    {
        TBookmarksForm form({});
        Show(form);
        form.resize(1040, 720);
        // The second size is what is left of the height after the tree's 120 and a further 9: a
        // splitter 609 high gets 120 and 480. Sizes that add up leave setSizes nothing to
        // redistribute, so the 120 stays exact.
        form.BookmarksSplitterV->setSizes({120, form.BookmarksSplitterV->height() - 120 - 9});
        form.ExSplitter1->setSizes({form.ExSplitter1->height() - 80 - 9, 80});
        // Read back instead of assumed to be 80, since the splitter may adjust what it was asked
        // for. Later comparisons use this real height.
        detailsHeight = form.PanelURLDetail->height();
        form.NavigatorToolbar->hide();
        form.Command(FrameCommands::Tooltips)->trigger();
        QVERIFY(!ApplicationShowHints());
        form.Command(FrameCommands::NavigatorImages)->trigger();
        // The command toggles. The window starts on top here, with nothing stored, so one trigger
        // turns it off and false is what the store must hold.
        form.Command(FrameCommands::StayOnTopCommand)->trigger();
        form.SaveSettings();
    }
    TSettingsStore& store = environment.Settings();
    QCOMPARE(store.ReadInteger(Key, "Layout.1.Width"), std::optional<qint32>(1040));
    QCOMPARE(store.ReadInteger(Key, "Layout.1.NavigatorHeight"), std::optional<qint32>(120));
    QCOMPARE(store.ReadInteger(Key, "Memo.height"), std::optional<qint32>(detailsHeight));
    QCOMPARE(store.ReadBool(Key, "showhints"), std::optional<bool>(false));
    QCOMPARE(store.ReadBool(Key, "ShowNavImages"), std::optional<bool>(false));
    QCOMPARE(store.ReadBool(Key, "stayontop"), std::optional<bool>(false));
    // The toolbars' state is kept for each layout by its number, here 1.
    QVERIFY(AppSettings::ReadToolbarsState(store, 1).has_value());
    // The first window left the process-wide switch off. Turning it on again makes the check below
    // prove that the second window read the setting.
    SetApplicationShowHints(true);

    TBookmarksForm form({});
    Show(form);
    QCOMPARE(form.size(), QSize(1040, 720));
    QCOMPARE(form.RzPanelTreeNav->height(), 120);
    QCOMPARE(form.PanelURLDetail->height(), detailsHeight);
    QVERIFY(form.NavigatorToolbar->isHidden());
    QVERIFY(!form.MainToolbar->isHidden());
    QVERIFY(!form.Command(FrameCommands::Tooltips)->isChecked());
    QVERIFY(!ApplicationShowHints());
    QVERIFY(!form.Command(FrameCommands::NavigatorImages)->isChecked());
    // The pictures are switched off by an empty icon size on the view, so the check mark and this
    // size have to agree.
    QCOMPARE(form.vstView->iconSize(), QSize(0, 0));
    QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));

    // A collapsed details panel comes back collapsed, and opens to the
    // height it had.
    form.Command(FrameCommands::ShowDetails)->trigger();
    QVERIFY(form.ExSplitter1->Collapsed());
    // Saved while the details are collapsed. The height stored must stay the open one, as the
    // third window has to reopen to detailsHeight and not to one pixel.
    form.SaveSettings();
    TBookmarksForm again({});
    Show(again);
    QVERIFY(again.ExSplitter1->Collapsed());
    QVERIFY(!again.Command(FrameCommands::ShowDetails)->isChecked());
    again.Command(FrameCommands::ShowDetails)->trigger();
    QCOMPARE(again.PanelURLDetail->height(), detailsHeight);
}

// The panels follow the tab bar's current index, and exactly one of the three may show at a time.
// The captions carry two spaces on each side, which the comparison includes.
void TestFrameLayout::tabsShowTheirPanels() {
    TTestEnvironment environment;
    Prepare(environment, 0, false);
    TBookmarksForm form({});
    Show(form);
    QCOMPARE(form.MainTabBar->count(), 3);
    QCOMPARE(form.MainTabBar->tabText(0), QString("  Navigator  "));
    QCOMPARE(form.MainTabBar->tabText(1), QString("  Search  "));
    QCOMPARE(form.MainTabBar->tabText(2), QString("  Notes  "));
    // Taken while the navigator tab is in front, so that it can be compared with the notes tree
    // after the switch.
    const int navigatorWidth = form.RzPanelTreeNav->width();
    form.MainTabBar->setCurrentIndex(2);
    QVERIFY(form.NotesPanel->isVisible() && !form.NavigatorPanel->isVisible() &&
            !form.SearchPanel->isVisible());
    // The notes tree was sized with the folder tree.
    QCOMPARE(form.RzPanelNotesNav->width(), navigatorWidth);
    form.MainTabBar->setCurrentIndex(1);
    QVERIFY(form.SearchPanel->isVisible() && !form.NotesPanel->isVisible());
    form.MainTabBar->setCurrentIndex(0);
    QVERIFY(form.NavigatorPanel->isVisible() && !form.SearchPanel->isVisible());
}

// For each command the pane and the check mark are checked together, since a pane changed by other
// means must not leave the mark behind.
void TestFrameLayout::showHideCommands() {
    TTestEnvironment environment;
    Prepare(environment, 1, false);
    TBookmarksForm form({});
    Show(form);

    QAction* folders = form.Command(FrameCommands::ShowFolders);
    QVERIFY(folders->isChecked());
    folders->trigger();
    // Both folder splitters take the state; the one in use hides the tree.
    QVERIFY(form.BookmarksSplitterH->Collapsed() && form.BookmarksSplitterV->Collapsed());
    // Layout 1 stacks the tree above the list, so collapsing shows in its height, not its width.
    QCOMPARE(form.RzPanelTreeNav->height(), 1);
    QVERIFY(!folders->isChecked());
    folders->trigger();
    QVERIFY(!form.BookmarksSplitterV->Collapsed());
    QVERIFY(form.RzPanelTreeNav->height() > 20);
    QVERIFY(folders->isChecked());

    QAction* details = form.Command(FrameCommands::ShowDetails);
    details->trigger();
    QVERIFY(form.ExSplitter1->Collapsed());
    QVERIFY(!details->isChecked());
    // The grip does the same, and the command shows it.
    form.ExSplitter1->SetCollapsed(false);
    // Two triggers must close and reopen the pane. A command still believing it closed would open
    // an open pane first and close it second, ending the other way round.
    details->trigger();
    details->trigger();
    QVERIFY(!form.ExSplitter1->Collapsed());
    QVERIFY(details->isChecked());

    QAction* bar = form.Command(FrameCommands::BookmarksToolbarCommand);
    bar->trigger();
    // isHidden looks at the widget's own state, so the result does not depend on whether a parent
    // is on screen.
    QVERIFY(form.BookmarksToolbarPanel->isHidden());
    QVERIFY(!bar->isChecked());
    bar->trigger();
    QVERIFY(!form.BookmarksToolbarPanel->isHidden());

    // Tooltips off: no tooltip anywhere, and the URL tooltip command with them.
    QAction* urlTooltip = form.Command(FrameCommands::URLTooltip, "Show URL tooltip");
    // An empty handler gives the command a receiver, so that its enabled state can be tested
    // without running anything real.
    connect(urlTooltip, &QAction::triggered, &form, [] {});
    form.Command(FrameCommands::Tooltips)->trigger();
    QVERIFY(!ApplicationShowHints());
    QVERIFY(!urlTooltip->isEnabled());
    TToolTipCounter counter;
    // A tree view's mouse and help events go to its viewport, so the filter is set there and not
    // on the view.
    form.vstView->viewport()->installEventFilter(&counter);
    QHelpEvent request(QEvent::ToolTip, {1, 1}, form.vstView->viewport()->mapToGlobal(QPoint(1, 1)));
    // sendEvent delivers at once, so the count can be read on the next line without waiting.
    QApplication::sendEvent(form.vstView->viewport(), &request);
    QCOMPARE(counter.Count, 0);
    form.Command(FrameCommands::Tooltips)->trigger();
    QVERIFY(ApplicationShowHints());
    QVERIFY(urlTooltip->isEnabled());
    QApplication::sendEvent(form.vstView->viewport(), &request);
    QCOMPARE(counter.Count, 1);

    // Stay on top follows the command both ways.
    QAction* onTop = form.Command(FrameCommands::StayOnTopCommand);
    // Nothing is stored for this switch, so the test reads the starting state and expects its
    // opposite, instead of assuming one.
    const bool wasOnTop = form.windowFlags() & Qt::WindowStaysOnTopHint;
    QCOMPARE(onTop->isChecked(), wasOnTop);
    onTop->trigger();
    QCOMPARE(bool(form.windowFlags() & Qt::WindowStaysOnTopHint), !wasOnTop);
    // Qt hides a window when its flags are changed through setWindowFlags, so a switch of this
    // kind has to leave it shown again.
    QVERIFY(form.isVisible());

    // Navigator pictures: run as a command it inverts the check mark, and
    // both navigator trees, folders and notes, follow it.
    QVERIFY(form.Command(FrameCommands::NavigatorImages)->isChecked());
    // The index is kept across both clicks below, so switching the pictures must leave the notes
    // model's rows in place.
    const QModelIndex firstNote = form.vstNotesView->model()->index(0, 0);
    QVERIFY(!firstNote.data(Qt::DecorationRole).isNull());
    form.TBItem538Click(true);
    QVERIFY(!form.Command(FrameCommands::NavigatorImages)->isChecked());
    for (QTreeView* tree : {form.vstView, form.vstNotesView}) QCOMPARE(tree->iconSize(), QSize(0, 0));
    QVERIFY(firstNote.data(Qt::DecorationRole).isNull());
    form.TBItem538Click(true);
    for (QTreeView* tree : {form.vstView, form.vstNotesView}) QCOMPARE(tree->iconSize(), QSize(16, 16));
    QVERIFY(!firstNote.data(Qt::DecorationRole).isNull());
}

// Goes through open, close, open, close, open with one command. Its caption, the browser menu, the
// layout captions and the two browser toolbars all have to follow the state.
void TestFrameLayout::openingAndClosingTheBrowser() {
    TTestEnvironment environment;
    Prepare(environment, 0, false);
    WriteSlot(environment, 0, {{"Width", 900}, {"Height", 700}});
    TBookmarksForm form({});
    Show(form);
    QAction* browser = form.Command(FrameCommands::OpenCloseBrowser);
    QCOMPARE(form.Command(FrameCommands::ViewHorizontal)->text(),
             QString("Horizontal (Folders, URLs/Search/Notes)"));

    browser->trigger();
    QVERIFY(form.OrvelleBrowserShown);
    QVERIFY(form.BrowserPanel->isVisible());
    QCOMPARE(form.MainSplitterV->Neighbour(), form.MainTabControl);
    QCOMPARE(browser->text(), QString("Close Orvelle Browser"));
    QCOMPARE(form.Command(FrameCommands::ViewHorizontal)->text(),
             QString("Horizontal (Folders, URLs/Search/Notes and Browser)"));
    QCOMPARE(form.Command(FrameCommands::ViewVertical)->text(),
             QString("Vertical (Folders, URLs/Search/Notes and Browser)"));
    QVERIFY(form.BrowserMenu->menuAction()->isVisible());
    // Both bars are shown by hand so that the close has something to put away and the next opening
    // something to bring back.
    form.BrowserToolbar->show();
    form.WebPageToolbar->show();

    browser->trigger();
    QVERIFY(!form.OrvelleBrowserShown);
    QVERIFY(!form.BrowserPanel->isVisible());
    QVERIFY(form.BrowserToolbar->isHidden() && form.WebPageToolbar->isHidden());
    QCOMPARE(browser->text(), QString("Open Orvelle Browser"));
    QVERIFY(!form.BrowserMenu->menuAction()->isVisible());
    QCOMPARE(form.MainTabControl->size(), form.MainPanel->size());

    // Opened again, the browser has its bars back; a bar the user put away
    // while the browser was open stays away.
    browser->trigger();
    QVERIFY(!form.BrowserToolbar->isHidden() && !form.WebPageToolbar->isHidden());
    // Hidden while the browser is open, so the close that follows must remember one bar shown and
    // one hidden. The last opening then restores the browser bar alone. Remembering the bars after
    // hiding them would bring back neither.
    form.WebPageToolbar->hide();
    browser->trigger();
    QVERIFY(form.BrowserToolbar->isHidden() && form.WebPageToolbar->isHidden());
    browser->trigger();
    QVERIFY(!form.BrowserToolbar->isHidden());
    QVERIFY(form.WebPageToolbar->isHidden());
}

// Follows a theme from the menu into the palette and style sheet, through the store into a second
// window, and back to the own look.
void TestFrameLayout::themeSwitchAppliesAndIsSaved() {
    TTestEnvironment environment;
    Prepare(environment, 0, false);
    // Taken before a window exists, as the look to return to. The sheet belongs to the
    // application, so it would otherwise stay changed for later tests.
    const QString ownSheet = qApp->styleSheet();
    {
        TBookmarksForm form({});
        QMenu* menu = form.Command(FrameCommands::ChangeTheme)->menu();
        // The menu is filled by its popup handler, so this has to run before the items are read,
        // and again after a change to see the check marks renewed.
        form.TBXSubmenuItem1Popup();
        QStringList captions;
        for (QAction* item : menu->actions())
            if (!item->isSeparator()) captions << item->text();
        QCOMPARE(captions,
                 QStringList({"Open Theme From File...", "Same as Current Windows Style", "EclipseOSX",
                              "Luna metal", "Luna Stead", "Luna blue", "ProfSkin", "QNX", "Watercolor"}));
        // Positions count the separators that the captions above leave out. "Luna blue" is the
        // sixth caption, index 5, but action 7, so two separators stand before it. Its theme index
        // is 3, counted from "EclipseOSX" as 0.
        QAction* lunaBlue = menu->actions().value(7);
        QCOMPARE(lunaBlue->text(), QString("Luna blue"));
        lunaBlue->trigger();
        QCOMPARE(form.TeThemeEngine1->ThemeIndex(), 3);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(BuiltInThemes()[3].Highlight));
        QVERIFY(qApp->styleSheet() != ownSheet);
        // Opened again, the menu checks the theme in use.
        form.TBXSubmenuItem1Popup();
        QVERIFY(menu->actions().value(7)->isChecked());
        QVERIFY(!menu->actions().value(2)->isChecked());
        form.SaveSettings();
    }
    // The window's look went with it.
    QCOMPARE(qApp->styleSheet(), ownSheet);
    // The store must still name the theme although the application's sheet has been put back:
    // taking the look off with the window does not clear the choice.
    QCOMPARE(environment.Settings().ReadInteger(Key, "ThemeIndex"), std::optional<qint32>(3));

    TBookmarksForm form({});
    // The window is not shown here, so the stored theme has to be applied during construction.
    QCOMPARE(form.TeThemeEngine1->ThemeIndex(), 3);
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(BuiltInThemes()[3].Highlight));
    // "Same as Current Windows Style" brings the own look back.
    form.TBXSubmenuItem1Popup();
    // Action 2 is "Same as Current Windows Style": one separator stands between it and the first
    // item. Choosing it sets the index to -1, which stands for no built-in theme.
    form.Command(FrameCommands::ChangeTheme)->menu()->actions().value(2)->trigger();
    QCOMPARE(form.TeThemeEngine1->ThemeIndex(), -1);
    QCOMPARE(qApp->styleSheet(), ownSheet);
}

// A file that fails to load must be reported and leave the engine without a theme file. A readable
// one afterwards must still work, so the failure may not stick.
void TestFrameLayout::unreadableThemeFileIsReported() {
    TTestEnvironment environment;
    Prepare(environment, 0, false);
    TBookmarksForm form({});
    // Far larger than any style sheet.
    const QString big = environment.WriteData("big.qss", QByteArray(5 * 1024 * 1024, ' '));
    {
        // The answers are set up before the call, because OpenThemeFile runs modal dialogs and
        // does not return until they are closed. The file dialog comes first and the error box
        // after it.
        TMessageAnswerer answerer;
        answerer.AnswerWith<QFileDialog>([&](QFileDialog& dialog) {
            dialog.selectFile(big);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own accept still runs.
            static_cast<QDialog&>(dialog).accept();
        });
        answerer.Expect(mkError, "big.qss", brFirst);
        form.OpenThemeFile();
    }
    QVERIFY(form.TeThemeEngine1->ThemeFile().isEmpty());

    const QString sheet = environment.WriteData("plain.qss", "QToolBar { spacing: 3px; }");
    {
        // No message box is announced this time; loading this file has to go through without one.
        TMessageAnswerer answerer;
        answerer.AnswerWith<QFileDialog>([&](QFileDialog& dialog) {
            dialog.selectFile(sheet);
            static_cast<QDialog&>(dialog).accept();
        });
        form.OpenThemeFile();
    }
    // The engine holds the chosen path itself, and that same path is what the settings must keep
    // for the next start.
    QCOMPARE(form.TeThemeEngine1->ThemeFile(), sheet);
    form.SaveSettings();
    QCOMPARE(environment.Settings().ReadString(Key, "ThemeFile"), std::optional<QString>(sheet));
}

// Making a folder with the history file's name lets the write fail without touching permissions.
// The failure has to reach the user as a message that names the file.
void TestFrameLayout::failedSettingsWriteIsReported() {
    TTestEnvironment environment;
    Prepare(environment, 0, false);
    TBookmarksForm form({});
    // The address history's file cannot be written where a folder stands.
    QVERIFY(QDir(environment.DataDir()).mkpath(AppSettings::AddressHistoryFileName));
    TMessageAnswerer answerer;
    answerer.Expect(mkError, "could not be saved", brFirst);
    form.SaveSettings();
    // One failed file must lead to one box, not to a series of them. The size is checked first so
    // that the text below belongs to a box that was really asked.
    QCOMPARE(answerer.AskedBoxes().size(), 1);
    QVERIFY(answerer.AskedBoxes().value(0).Text.contains(AppSettings::AddressHistoryFileName));
}

// Supplies main() with the application object that the windows need and runs the slots. The moc
// file has to be included after it because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestFrameLayout)
#include "tst_frame_layout.moc"
