/*
 * Checks the frame's decisions as plain values, without a window: status bar counts, captions,
 * enabled commands, and the sizes and splitters of the view layouts. The larger tests are tables:
 * a slot ending in _data fills named columns, and Qt runs the slot of the same name once per row,
 * fetching the columns by those names. A small fake tree feeds the counting, and enabled groups
 * are turned into a line of names so that a row can state them as text. States and layout slots
 * are often copied from earlier ones, so changing one can alter the rows after it.
 */
#include "app/core/FrameLogic.h"

#include <QTest>

#include <vector>

namespace {

// A folder tree written as its nodes in order, each with its level and
// stored bookmark count.
struct TFakeFolder {
    // Depth below the root, which has 0. Together with the order of the nodes this alone defines
    // parent and child.
    int Level;
    int URLCount;
};

// A node reference is a pointer into Nodes, so it holds only while this object lives and the
// vector keeps its storage. Nothing here changes the vector after construction.
class TFakeTree : public TFolderTreeWalk {
public:
    explicit TFakeTree(std::vector<TFakeFolder> nodes) : Nodes(std::move(nodes)) {}

    // A negative index gives null, which the Counts table uses for "no folder focused".
    TNodeRef Node(int index) const { return index < 0 ? nullptr : &Nodes[size_t(index)]; }

    // A first child stands directly after its parent, one level deeper: in {1, 3}, {2, 4} the
    // second node is the child of the first. A following node at the same or a shallower level
    // means that there are no children.
    TNodeRef FirstChild(TNodeRef node) const override {
        const size_t i = IndexOf(node);
        if (i + 1 < Nodes.size() && Nodes[i + 1].Level == Nodes[i].Level + 1) return &Nodes[i + 1];
        return nullptr;
    }
    // Steps to the following node whatever its level, so after a folder's last descendant it
    // leaves that folder. A caller counting one subtree has to compare levels to notice this, as
    // null comes only at the end of the whole tree.
    TNodeRef Next(TNodeRef node) const override {
        const size_t i = IndexOf(node);
        return i + 1 < Nodes.size() ? &Nodes[i + 1] : nullptr;
    }
    int Level(TNodeRef node) const override { return Nodes[IndexOf(node)].Level; }
    int URLCount(TNodeRef node) const override { return Nodes[IndexOf(node)].URLCount; }

private:
    // The distance from the start of the vector is the index, which is meaningful only for a node
    // of this same tree. Null is no valid node here.
    size_t IndexOf(TNodeRef node) const {
        Q_ASSERT(node);
        return size_t(static_cast<const TFakeFolder*>(node) - Nodes.data());
    }
    std::vector<TFakeFolder> Nodes;
};

QString GroupNames(const TCommandStates& states) {
    // The group number is the index, so the names must keep the order of the group constants. The
    // expected texts in Enabling_data list them in this order too.
    static const char* names[cgCount] = {"Always", "A", "B", "AC", "C", "L", "S", "M", "N"};
    QStringList on;
    for (int g = 0; g < cgCount; ++g)
        if (states.Groups[size_t(g)]) on << QLatin1String(names[g]);
    return on.join(' ');
}

} // namespace

// Lets these types be carried as columns of the test tables.
Q_DECLARE_METATYPE(TFrameState)
Q_DECLARE_METATYPE(TViewLayout)
Q_DECLARE_METATYPE(std::vector<TFakeFolder>)

class TFrameLogicTest : public QObject {
    Q_OBJECT
private slots:
    void Counts_data();
    void Counts();
    void Caption_data();
    void Caption();
    void PageTitle();
    void Enabling_data();
    void Enabling();
    void BrowserButtons();
    void ExternalBrowserButtons();
    void Layout_data();
    void Layout();
    void LayoutOtherNumbersKeepSlot();
    void DetailsColumnButtonAndBounds();
};

// The expected URLs are half of listNodes plus the stored counts of all folders below the focused
// one. In the first row that is 6 / 2 + 4 + 5 = 12, with the following sibling's 7 left out.
void TFrameLogicTest::Counts_data() {
    QTest::addColumn<std::vector<TFakeFolder>>("tree");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("listNodes");
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("urls");

    // Root "Bookmarks" at level 0 in every tree.
    QTest::newRow("three bookmarks, sub-folders of 4 and 5, sibling after")
        << std::vector<TFakeFolder>{{0, 0}, {1, 3}, {2, 4}, {2, 5}, {1, 7}} << 1 << 6 << 2 << 12;
    // The walk goes down to level 4 and back up to level 2 before {1, 9} ends it: 2 / 2 + 4 + 2 +
    // 1 + 1 = 9.
    QTest::newRow("nested sub-folders stop at the next sibling")
        << std::vector<TFakeFolder>{{0, 0}, {1, 0}, {2, 4}, {3, 2}, {4, 1}, {2, 1}, {1, 9}, {2, 8}} << 1 << 2
        << 4 << 9;
    QTest::newRow("no children, siblings and their children after it")
        << std::vector<TFakeFolder>{{0, 0}, {1, 2}, {1, 9}, {2, 3}, {1, 4}} << 1 << 4 << 0 << 2;
    // The node after the focused one is shallower, not a sibling, and must end the count as well.
    // Only the folder's own 10 / 2 = 5 remain.
    QTest::newRow("no children, deeper folder's last child before a shallower one")
        << std::vector<TFakeFolder>{{0, 0}, {1, 1}, {2, 5}, {1, 6}} << 2 << 10 << 0 << 5;
    QTest::newRow("last folder of the tree")
        << std::vector<TFakeFolder>{{0, 0}, {1, 2}, {1, 3}} << 2 << 0 << 0 << 0;
    // No later node is as shallow as the root, so the walk runs to the end of the tree: 2 / 2 + 3
    // + 4 + 5 = 13.
    QTest::newRow("root counts everything")
        << std::vector<TFakeFolder>{{0, 0}, {1, 3}, {2, 4}, {1, 5}} << 0 << 2 << 3 << 13;
    // The stored 99 is ignored for the focused folder itself: 8 / 2 + 1 = 5. Stored counts serve
    // only the folders below it.
    QTest::newRow("the focused folder's stored count gives way to its rows")
        << std::vector<TFakeFolder>{{0, 0}, {1, 99}, {2, 1}} << 1 << 8 << 1 << 5;
    QTest::newRow("nothing focused") << std::vector<TFakeFolder>{{0, 0}, {1, 3}} << -1 << 6 << 0 << 0;
}

void TFrameLogicTest::Counts() {
    QFETCH(std::vector<TFakeFolder>, tree);
    QFETCH(int, focused);
    QFETCH(int, listNodes);
    QFETCH(int, folders);
    QFETCH(int, urls);

    const TFakeTree fake(tree);
    const TStatusCounts counts = CountFolderStatus(fake, fake.Node(focused), listNodes);
    QCOMPARE(counts.Folders, folders);
    QCOMPARE(counts.URLs, urls);
    // The list holds two nodes for each bookmark. With no focused folder the count is 0 even if
    // the list still has nodes, as the 6 in the last row shows.
    QCOMPARE(counts.FocusedFolderURLs, focused < 0 ? 0 : listNodes / 2);
    QCOMPARE(StatusFoldersText(counts.Folders), QStringLiteral("Folders: %1").arg(folders));
    QCOMPARE(StatusURLsText(counts.URLs), QStringLiteral("URLs: %1").arg(urls));
}

void TFrameLogicTest::Caption_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");

    // With the browser hidden, types 0 and 2 both fall back to the file name, so the page title
    // given here must not appear.
    QTest::newRow("0, browser hidden") << 0 << false << "Page"
                                       << "Orvelle - Work.omk";
    QTest::newRow("2, browser hidden") << 2 << false << "Page"
                                       << "Orvelle - Work.omk";
    // Type 0 gives up the file name once the browser is shown.
    QTest::newRow("0, browser shown") << 0 << true << "Page"
                                      << "Orvelle";
    QTest::newRow("1, browser shown") << 1 << true << "Page"
                                      << "Orvelle - Work.omk";
    QTest::newRow("2, browser shown") << 2 << true << "Page"
                                      << "Orvelle - Page";
    // An empty title leaves the separator standing, and the file name does not replace it.
    QTest::newRow("2, no active page") << 2 << true << ""
                                       << "Orvelle - ";
    QTest::newRow("unknown type reads as 1") << 7 << true << "Page"
                                             << "Orvelle - Work.omk";
}

void TFrameLogicTest::Caption() {
    QFETCH(int, type);
    QFETCH(bool, browser);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    // The file is passed with its folders, while the captions expect its last part only.
    QCOMPARE(FrameCaption(type, browser, QStringLiteral("/home/user/Data/Work.omk"), title), caption);
}

void TFrameLogicTest::PageTitle() {
    const QString hundred(100, QLatin1Char('t'));
    QCOMPARE(PageTitleText(hundred), hundred);
    // The limit applies to the kept text, not to the result: 103 characters become 100 plus three
    // dots, which is 103 again.
    QCOMPARE(PageTitleText(hundred + QStringLiteral("xyz")), hundred + QStringLiteral("..."));
    // The caption takes over the shortened title whole, dots included, and does not cut it a
    // second time.
    QCOMPARE(FrameCaption(2, true, QStringLiteral("a.omk"), PageTitleText(hundred + QLatin1Char('!'))),
             QStringLiteral("Orvelle - ") + hundred + QStringLiteral("..."));
}

void TFrameLogicTest::Enabling_data() {
    QTest::addColumn<TFrameState>("state");
    QTest::addColumn<QString>("groups");

    // This state has a focused row and two selected ones, so only the root flag can be what keeps
    // A, B and AC off. C does not depend on it.
    TFrameState rootWithRows;
    rootWithRows.FolderFocused = true;
    rootWithRows.FocusedFolderIsRoot = true;
    rootWithRows.URLListBookmarks = 4;
    rootWithRows.URLListHasFocusedRow = true;
    rootWithRows.URLListSelectedRows = 2;
    QTest::newRow("root focused disables the folder groups") << rootWithRows << "Always C";

    TFrameState emptyFolder;
    emptyFolder.FolderFocused = true;
    QTest::newRow("empty folder") << emptyFolder << "Always A";

    TFrameState selection = rootWithRows;
    selection.FocusedFolderIsRoot = false;
    QTest::newRow("folder with selected rows") << selection << "Always A B AC C";

    // This row and the next each remove one half of the condition. C and AC need a focused row and
    // a selection together, while B stays on with either one missing.
    TFrameState focusOnly = selection;
    focusOnly.URLListSelectedRows = 0;
    QTest::newRow("focused row without a selection") << focusOnly << "Always A B";

    TFrameState selectionOnly = selection;
    selectionOnly.URLListHasFocusedRow = false;
    QTest::newRow("selection without a focused row") << selectionOnly << "Always A B";

    TFrameState nothing;
    QTest::newRow("no folder focused") << nothing << "Always";

    TFrameState browser;
    browser.BrowserShown = true;
    browser.LivePageCount = 1;
    browser.Modified = true;
    QTest::newRow("browser with one page, modified") << browser << "Always S M";

    // The second live page is what adds L; S was already on with one.
    TFrameState pages = browser;
    pages.LivePageCount = 2;
    pages.Modified = false;
    pages.NoteOpen = true;
    QTest::newRow("two pages, note open") << pages << "Always L S N";
}

void TFrameLogicTest::Enabling() {
    QFETCH(TFrameState, state);
    QFETCH(QString, groups);
    const TCommandStates states = CommandStates(state);
    QCOMPARE(GroupNames(states), groups);
    // These three follow BrowserShown alone, so the open and close commands are never visible
    // together.
    QCOMPARE(states.CloseBrowserVisible, state.BrowserShown);
    QCOMPARE(states.OpenBrowserVisible, !state.BrowserShown);
    QCOMPARE(states.HideBrowserToolbars, !state.BrowserShown);
}

void TFrameLogicTest::BrowserButtons() {
    TFrameState state;
    state.BrowserShown = true;
    state.PageActive = true;
    state.PageBusy = true;
    TCommandStates s = CommandStates(state);
    QVERIFY(s.Back && s.Forward && s.Stop && !s.Refresh);

    // Only the busy flag changes, which swaps Stop and Refresh and leaves Back and Forward as they
    // were.
    state.PageBusy = false;
    s = CommandStates(state);
    QVERIFY(s.Back && s.Forward && !s.Stop && s.Refresh);

    // A page kept while the browser is closed is no active page.
    state.BrowserShown = false;
    // PageActive is still true from above and the page is made busy, so Stop would come on if the
    // hidden browser were not taken into account.
    state.PageBusy = true;
    s = CommandStates(state);
    QVERIFY(!s.Back && !s.Forward && !s.Stop && !s.Refresh);
}

void TFrameLogicTest::ExternalBrowserButtons() {
    TFrameState state;
    state.URLListHasFocusedRow = true;
    state.URLListSelectedRows = 1;
    state.ExternalBrowserFound = {true, false, true, false};
    QCOMPARE(CommandStates(state).ExternalBrowserButtons, (std::array<bool, 4>{true, false, true, false}));
    // The focused row stays, yet without a selection all four buttons go off, even for the
    // browsers that were found.
    state.URLListSelectedRows = 0;
    QCOMPARE(CommandStates(state).ExternalBrowserButtons, (std::array<bool, 4>{}));
}

void TFrameLogicTest::Layout_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<TViewLayout>("slot");
    QTest::addColumn<QSize>("client");
    // Expected: picture, tab area size, collapsed, H/V shrunken after, navigator width and height.
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("tabArea");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<bool>("hShrunken");
    QTest::addColumn<bool>("vShrunken");
    QTest::addColumn<int>("navWidth");
    QTest::addColumn<int>("navHeight");

    TViewLayout slot;
    slot.MainTabControlHeight = 100;
    slot.MainTabControlWidth = 300;
    slot.NavigatorWidth = 180;
    slot.NavigatorHeight = 100;
    // The fallback sizes below are whole fractions of this area: 800 / 3 gives 266, 500 / 4 gives
    // 125 and 500 / 2 gives 250.
    const QSize client(800, 500);

    // Layout 0 uses the stored tab height and navigator width. The -1 says that it sets no
    // navigator height.
    QTest::newRow("0: stored sizes fit")
        << 0 << true << slot << client << 96 << 100 << false << false << false << 180 << -1;
    QTest::newRow("0: without the browser")
        << 0 << false << slot << client << 100 << 100 << false << false << false << 180 << -1;
    TViewLayout s = slot;
    s.MainTabControlHeight = 300;
    QTest::newRow("0: tab area above a quarter")
        << 0 << true << s << client << 96 << 125 << false << false << false << 180 << -1;
    // A height this small is read as collapsed. The area still gets 500 / 2 = 250 as its size, and
    // the vertical flag is set although the slot did not have it.
    s.MainTabControlHeight = 10;
    QTest::newRow("0: tab area of 10 collapses")
        << 0 << true << s << client << 96 << 250 << true << false << true << 180 << -1;
    // Here the collapse comes from the stored flag, so the usable height of 100 is kept instead of
    // being replaced.
    s.MainTabControlHeight = 100;
    s.MainSplitterVShrunken = true;
    QTest::newRow("0: stored collapsed")
        << 0 << true << s << client << 96 << 100 << true << false << true << 180 << -1;
    // Starts again from the plain slot, since the collapsed flag set above would otherwise carry
    // over into the navigator rows.
    s = slot;
    s.NavigatorWidth = 500;
    QTest::newRow("0: navigator above a third")
        << 0 << true << s << client << 96 << 100 << false << false << false << 266 << -1;
    // Too narrow and too wide end at the same width, a third of 800.
    s.NavigatorWidth = 20;
    QTest::newRow("0: navigator of 20")
        << 0 << true << s << client << 96 << 100 << false << false << false << 266 << -1;

    QTest::newRow("1: stored sizes fit")
        << 1 << true << slot << client << 97 << 300 << false << false << false << 180 << 100;
    QTest::newRow("1: without the browser")
        << 1 << false << slot << client << 101 << 300 << false << false << false << 180 << 100;
    s = slot;
    s.MainTabControlWidth = 500;
    s.NavigatorHeight = 200;
    QTest::newRow("1: above half becomes a third, navigator a quarter")
        << 1 << true << s << client << 97 << 266 << false << false << false << 180 << 125;
    // Overwrites both sizes of the row before. The collapse now sets the horizontal flag, the
    // width becomes 266, and the navigator height becomes half of 500 instead of a quarter.
    s.MainTabControlWidth = 15;
    s.NavigatorHeight = 5;
    QTest::newRow("1: too small collapses, navigator half")
        << 1 << true << s << client << 97 << 266 << true << true << false << 180 << 250;
}

void TFrameLogicTest::Layout() {
    QFETCH(int, layout);
    QFETCH(bool, browser);
    QFETCH(TViewLayout, slot);
    QFETCH(QSize, client);
    QFETCH(int, picture);
    QFETCH(int, tabArea);
    QFETCH(bool, collapsed);
    QFETCH(bool, hShrunken);
    QFETCH(bool, vShrunken);
    QFETCH(int, navWidth);
    QFETCH(int, navHeight);

    const TViewLayoutGeometry g = ComputeViewLayout(layout, browser, slot, client);
    QVERIFY(g.Arranged);
    QCOMPARE(g.ViewButtonPicture, picture);
    QCOMPARE(g.TabAreaSize, tabArea);
    QCOMPARE(g.MainSplitterCollapsed, collapsed);
    QCOMPARE(g.MainSplitterHShrunken, hShrunken);
    QCOMPARE(g.MainSplitterVShrunken, vShrunken);
    QCOMPARE(g.NavigatorWidth, navWidth);
    QCOMPARE(g.NavigatorHeight, navHeight);
    QCOMPARE(g.BrowserVisible, browser);

    // Layout 0 stacks the tab area over the browser with the trees beside
    // their bodies; layout 1 the other way round, on both tabs.
    const bool horizontal = layout == 0;
    QCOMPARE(g.MainOrientation, horizontal ? Qt::Vertical : Qt::Horizontal);
    QCOMPARE(g.NavigatorOrientation, horizontal ? Qt::Horizontal : Qt::Vertical);
    QCOMPARE(g.TreeSplittersHVisible, horizontal);
    QCOMPARE(g.TreeSplittersVVisible, !horizontal);
    // A main splitter needs the browser on its other side, so it is hidden without one. The tree
    // splitters depend on the layout alone.
    QCOMPARE(g.MainSplitterVVisible, horizontal && browser);
    QCOMPARE(g.MainSplitterHVisible, !horizontal && browser);
}

void TFrameLogicTest::LayoutOtherNumbersKeepSlot() {
    TViewLayout slot;
    // A height of 5 would collapse layout 0. For layout 2 it is not looked at, so the vertical
    // flag stays false and the stored horizontal one passes through.
    slot.MainTabControlHeight = 5;
    slot.MainSplitterHShrunken = true;
    const TViewLayoutGeometry g = ComputeViewLayout(2, true, slot, QSize(800, 500));
    QVERIFY(!g.Arranged);
    QCOMPARE(g.ViewButtonPicture, -1);
    QVERIFY(g.MainSplitterHShrunken);
    QVERIFY(!g.MainSplitterVShrunken);
}

void TFrameLogicTest::DetailsColumnButtonAndBounds() {
    // Up to three quarters of the available height is kept, and anything above becomes half: 75 of
    // 100 stays, 76 gives 50, and 60 of 40 gives 20.
    QCOMPARE(CorrectedDetailsHeight(75, 100), 75);
    QCOMPARE(CorrectedDetailsHeight(76, 100), 50);
    QCOMPARE(CorrectedDetailsHeight(60, 40), 20);
    // The left edge is 18 less than the first argument: 400 - 18 = 382.
    QCOMPARE(ColumnButtonRect(400, 16), QRect(382, 1, 20, 16));
    TViewLayout slot;
    slot.Left = 10;
    slot.Top = 20;
    slot.Width = 350;
    slot.Height = 600;
    QCOMPARE(LayoutWindowBounds(slot), QRect(10, 20, 350, 600));
}

QTEST_GUILESS_MAIN(TFrameLogicTest)
#include "tst_framelogic.moc"
