// The URL list and the details pane in the main window: columns and their
// settings, sorting by the header, reordering, detail rows, hints, the
// keyboard, and the details pane's page and links.

#include "base/ExternalBrowsers.h"
#include "app/ui/BookmarksForm.h"
#include "controls/ExSplitter.h"
#include "organizer/core/URLListCells.h"
#include "organizer/ui/DetailsBrowser.h"
#include "organizer/ui/URLListView.h"
#include "platform/NodeTreeModel.h"
#include "platform/SettingsStore.h"

#include "support/RecordingLauncher.h"
#include "support/TestEnvironment.h"
#include "support/TestPictures.h"
#include "support/gui_Screenshot.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace URLList;

namespace {

TURLData Bookmark(const QByteArray& title, int rating = -1) {
    TURLData row;
    row.SiteTitle = title;
    row.SiteURL = "http://" + title.toLower().replace(' ', '-') + ".example/";
    row.Rating = rating;
    row.SiteComments = "About " + title;
    return row;
}

// "Folder 1" focused, holding the given bookmarks; the window shown.
void Show(TBookmarksForm& form, const std::vector<TURLData>& rows) {
    // AddURLRow takes no folder, so the folder that is to hold the rows must have the focus before
    // the loop runs.
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    for (const TURLData& row : rows)
        form.AddURLRow(row);
    // Rows are expanded only once they are all in, and only in the mode that keeps them open.
    // Tests that measure or click detail rows rely on this.
    if (form.AlwaysExpandedComments) form.vdt.FullExpand();
    form.resize(900, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Lets pending layout work run, because the callers go on to read item rectangles and send
    // clicks to positions inside the window.
    QCoreApplication::processEvents();
}

// Clicks the middle of a section, given by its logical index, so reordered columns are still
// found. The viewport position takes scrolling into account: a section at 100 that is 60 wide is
// clicked at x = 130. The middle also keeps clear of the edges, where a press would start a
// resize.
void ClickHeader(TBookmarksForm& form, int column) {
    QHeaderView* header = form.vdtView->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Leaves exactly this row selected and focused. The old selection is cleared first, since
// SetSelected is called for one row and says nothing about the others.
void Focus(TBookmarksForm& form, TNode* row) {
    form.vdt.ClearSelection();
    form.vdt.SetSelected(row, true);
    form.vdt.SetFocusedNode(row);
}

} // namespace

// QtTest runs each private slot as a test of its own. The class has no fields: each test makes its
// own environment and form, so none depends on rows or settings left by another. The environment
// is declared before the form in each of them and is therefore destroyed after it, which keeps the
// settings store alive for as long as the form exists.
class TestURLListWindow : public QObject {
    Q_OBJECT
private slots:
    void columnsComeFromAndGoBackToTheSettings();
    void headerClicksSortColumnsUpToTwelveOnly();
    void sortedRowsKeepTheirDetailRowsShown();
    void dropMovesOnlyTheFocusedRow();
    void moveCommandsMoveTheFocusedRow();
    void detailsPaneShowsPageTextsAsText();
    void detailsPaneLinksOpenTheirField();
    void detailsPaneRowsFollowTheMenu();
    void detailsPaneFollowsTheSelection();
    void detailRowsAreAsHighAsTheirPictureOrText();
    void descriptionsWrapWithinTheVisibleList();
    void thumbnailsAreDecodedOncePerRow();
    void hintsShowTheAddressOrThePicture();
    void keyboardAndMouseKeepOffDetailRows();
    void expandAndCollapseAll();
    void selectingAllRowsIsOneChange();
    void thumbnailSizeAndHintCommands();
    void paneAndColumnButtonSitInTheFramesPanels();
};

void TestURLListWindow::columnsComeFromAndGoBackToTheSettings() {
    TQuietEnvironment environment;
    TSettingsStore& store = environment.Settings();
    const QString key = "Software\\Orvelle 3.00";
    // The settings go in before the form is built, because the test expects them to be in force
    // from the start. The number at the end of a name is the column's logical index, not its place
    // on the screen.
    store.WriteInteger(key, "vdt.ListViewColWid.3", 222);
    store.WriteBool(key, "vdt.ListViewColVis.8", true);
    store.WriteBool(key, "vdt.ListViewColVis.14", false);
    // URL first, Hot second; the others keep their order.
    store.WriteInteger(key, "vdt.ListViewColPos.3", 0);
    // Columns 0, 1 and 2 each move one place to the right to make room for column 3. The four
    // positions written are again 0 to 3, with no place used twice.
    store.WriteInteger(key, "vdt.ListViewColPos.0", 1);
    store.WriteInteger(key, "vdt.ListViewColPos.1", 2);
    store.WriteInteger(key, "vdt.ListViewColPos.2", 3);
    store.WriteInteger(key, "vdt.Header.SortColumn", 1);
    store.WriteInteger(key, "vdt.Header.SortDirection", 1);
    TBookmarksForm form({});
    Show(form, {Bookmark("Low", 10), Bookmark("High", 90), Bookmark("Unrated")});

    QHeaderView* header = form.vdtView->header();
    QCOMPARE(form.vdtModel->columnCount(), 15);
    QCOMPARE(form.vdtModel->headerData(1, Qt::Horizontal).toString(), QString("Rtg %"));
    QCOMPARE(form.vdtModel->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(header->sectionSize(3), 222);
    // The first width of "Rtg %", 43, is narrower than its caption with the
    // sort glyph: the caption's width is the least a column gets.
    QCOMPARE(header->sectionSize(1), form.ColumnMinimumWidth(1));
    QVERIFY(header->sectionSize(1) > 43);
    // visualIndex takes a logical index and gives the place on the screen, so the stored order 3,
    // 0, 1, 2 puts column 3 at place 0 and column 0 at place 1.
    QCOMPARE(header->visualIndex(3), 0);
    QCOMPARE(header->visualIndex(0), 1);
    QVERIFY(!header->isSectionHidden(8));
    QVERIFY(header->isSectionHidden(14));
    // Nothing was stored for columns 5 and 13, so these two checks show the defaults: 5 starts
    // hidden and 13 starts shown.
    QVERIFY(header->isSectionHidden(5));
    QVERIFY(!header->isSectionHidden(13));
    QVERIFY(form.FindCommand("TBItem136_8")->isChecked());
    QVERIFY(!form.FindCommand("TBItem136_5")->isChecked());
    // No header was clicked: the sort column comes from the settings alone, and both the list and
    // the header's glyph must have taken it over.
    QCOMPARE(form.vdt.SortColumn(), 1);
    QCOMPARE(header->sortIndicatorSection(), 1);

    // A column item shows its column; the change goes back to the settings.
    form.FindCommand("TBItem136_5")->trigger();
    QVERIFY(!header->isSectionHidden(5));
    QVERIFY(form.FindCommand("TBItem136_5")->isChecked());
    header->resizeSection(2, 300);
    header->resizeSection(0, 80); // "Hot" is at most 30 wide
    QCOMPARE(header->sectionSize(0), 30);
    form.SaveSettings();
    QCOMPARE(store.ReadInteger(key, "vdt.ListViewColWid.2"), 300);
    QCOMPARE(store.ReadBool(key, "vdt.ListViewColVis.5"), true);
    // Showing column 5 and resizing two others must leave the stored order and the sort state as
    // they were read.
    QCOMPARE(store.ReadInteger(key, "vdt.ListViewColPos.3"), 0);
    QCOMPARE(store.ReadInteger(key, "vdt.Header.SortColumn"), 1);
    QCOMPARE(store.ReadInteger(key, "vdt.Header.SortDirection"), 1);
    form.close();
}

void TestURLListWindow::headerClicksSortColumnsUpToTwelveOnly() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {Bookmark("Charlie", 50), Bookmark("alpha", 90), Bookmark("Bravo", -1)});
    // -1 means that no column sorts the list yet.
    QCOMPARE(form.vdt.SortColumn(), -1);

    ClickHeader(form, ucTitle);
    // The order ignores case. By plain byte values "Bravo" would come before "alpha", since
    // capital letters have the lower codes.
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"alpha", "Bravo", "Charlie"}));
    QCOMPARE(form.vdtView->header()->sortIndicatorSection(), int(ucTitle));
    QCOMPARE(form.vdtView->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // A second click on the same column turns the direction round.
    ClickHeader(form, ucTitle);
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"Charlie", "Bravo", "alpha"}));
    QCOMPARE(form.vdt.SortDirection(), TSortDirection::sdDescending);

    // "Last Check" and "Status": nothing sorts, the glyph stays where it was.
    for (int column : {int(ucLastCheck), int(ucStatus)}) {
        // A QHeaderView with clickable sections and a visible indicator moves that indicator by
        // itself on a click. The glyph is therefore checked apart from the list's own sort column,
        // as the two could drift apart.
        ClickHeader(form, column);
        QCOMPARE(ShownTitles(form), QList<QByteArray>({"Charlie", "Bravo", "alpha"}));
        QCOMPARE(form.vdt.SortColumn(), int(ucTitle));
        QCOMPARE(form.vdtView->header()->sortIndicatorSection(), int(ucTitle));
        QCOMPARE(form.vdtView->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }
    // A new column sorts in the direction the list had.
    ClickHeader(form, ucRating);
    // The direction is still descending from the second title click, so the ratings run 90, 50, -1
    // and the unrated row comes last.
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"alpha", "Charlie", "Bravo"}));
    // Every bookmark keeps its detail row.
    for (TNode* row = form.vdt.GetFirstChild(nullptr); row; row = form.vdt.GetNextSibling(row))
        QCOMPARE(form.vdt.ChildCount(row), 1);
    form.Modified = false;
    form.close();
}

void TestURLListWindow::sortedRowsKeepTheirDetailRowsShown() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    std::vector<TURLData> rows;
    // Spreads the ratings over 0 to 100 in steps of ten: i = 1 gives 37 % 11 = 4, so 40, and i = 2
    // gives 74 % 11 = 8, so 80. The pattern repeats after 11 rows, so the 60 rows hold many equal
    // ratings and the sort has to cope with ties.
    for (int i = 0; i < 60; ++i)
        rows.push_back(Bookmark("Row " + QByteArray::number(i), (i * 37) % 11 * 10));
    Show(form, rows);
    Focus(form, ListRow(form, 0));
    // The first click sorts by rating and the later ones reverse the order, so expansion has to
    // survive several reorderings, not just one.
    for (int click = 0; click < 3; ++click) {
        ClickHeader(form, ucRating);
        for (TNode* row = form.vdt.GetFirstChild(nullptr); row; row = form.vdt.GetNextSibling(row)) {
            // The view keeps its own expansion state beside the tree's. The view is asked here,
            // because a row open in the tree but closed in the view would hide its description.
            QVERIFY2(form.vdtView->isExpanded(form.vdtModel->IndexOf(row)),
                     form.vdt.GetNodeData(row)->SiteTitle.constData());
            // A detail row that the view has not laid out has an empty rectangle, so the minimum
            // height also proves that the row is really shown.
            QVERIFY(form.vdtView->visualRect(form.vdtModel->IndexOf(form.vdt.GetFirstChild(row), ucTitle))
                        .height() >= 18);
        }
        // The index is taken afresh from the focused node after each sort. The selection has to
        // follow the node to its new place instead of staying at the old row number.
        QVERIFY(form.vdtView->selectionModel()->isRowSelected(form.vdt.FocusedNode()->Index()));
    }
    form.close();
}

void TestURLListWindow::dropMovesOnlyTheFocusedRow() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {Bookmark("A"), Bookmark("B"), Bookmark("C"), Bookmark("D"), Bookmark("E")});
    // The rows are in title order already, so this changes no positions. It gives the drop a sort
    // state to clear.
    form.vdt.SetSortState(ucTitle, TSortDirection::sdAscending);
    for (int i : {0, 1, 2})
        form.vdt.SetSelected(ListRow(form, i), true);
    // Three rows are selected but only B has the focus, which is what tells moving the focused row
    // from moving the whole selection.
    form.vdt.SetFocusedNode(ListRow(form, 1));
    form.Modified = false;

    // Only the list's own rows, over a bookmark row other than the focused one.
    TNodeTree<TURLData> other;
    // The target is one that the list accepts from itself, as the last of these checks shows, so
    // only the foreign source can be the reason for the refusal.
    QVERIFY(!form.vdtDragOver(&other, ListRow(form, 3), TDropMode::dmOnNode));
    QVERIFY(!form.vdtDragOver(&form.vdt, ListRow(form, 1), TDropMode::dmOnNode));
    QVERIFY(!form.vdtDragOver(&form.vdt, form.vdt.GetFirstChild(ListRow(form, 3)), TDropMode::dmOnNode));
    QVERIFY(form.vdtDragOver(&form.vdt, ListRow(form, 3), TDropMode::dmOnNode));

    // B leaves its place and goes in after D: A B C D E becomes A C D B E. A and C are selected as
    // well but stay put.
    form.vdtDragDrop(&form.vdt, ListRow(form, 3), TDropMode::dmBelow);
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"A", "C", "D", "B", "E"}));
    // An order made by hand no longer matches a sorted column, so the drop must clear the sort in
    // the list and the glyph in the header.
    QCOMPARE(form.vdt.SortColumn(), -1);
    QCOMPARE(form.vdtView->header()->sortIndicatorSection(), -1);
    QVERIFY(form.Modified);
    // Moving a row must not drop it, or the others, from the selection.
    QCOMPARE(form.vdt.SelectedCount(), 3);
    // A drop on A itself, not below it, puts B in front of A.
    form.vdtDragDrop(&form.vdt, ListRow(form, 0), TDropMode::dmOnNode);
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"B", "A", "C", "D", "E"}));
    form.Modified = false;
    form.close();
}

void TestURLListWindow::moveCommandsMoveTheFocusedRow() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {Bookmark("A"), Bookmark("B"), Bookmark("C")});
    form.vdt.SetSortState(ucTitle, TSortDirection::sdAscending);
    QAction* up = form.FindCommand("TBItem319");
    QAction* down = form.FindCommand("TBItem319_1");
    QVERIFY(up && down);
    QCOMPARE(up->text(), QString("Move the selected URL up"));
    Focus(form, ListRow(form, 0));
    form.Modified = false;
    up->trigger(); // already first: the order stays, the file is still marked
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"A", "B", "C"}));
    QVERIFY(form.Modified);
    // Even a move that changes no positions ends the sorting.
    QCOMPARE(form.vdt.SortColumn(), -1);
    // The focus travels with A, so the same command can be repeated: A B C becomes B A C, then B C
    // A.
    down->trigger();
    down->trigger();
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"B", "C", "A"}));
    up->trigger();
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"B", "A", "C"}));
    // The view's current index must point at A in its new place. Otherwise the next key press
    // would start from another row than the next command.
    QCOMPARE(form.vdtModel->NodeAt(form.vdtView->currentIndex()), ListRow(form, 1));
    form.Modified = false;
    form.close();
}

void TestURLListWindow::detailsPaneShowsPageTextsAsText() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    TURLData hostile = Bookmark("x");
    hostile.SiteTitle = "<script>alert('owned')</script> & <b>bold</b>";
    // One comment holds all three kinds of line break, CR LF, LF and a lone CR, and ends in a tag
    // that must stay readable text.
    hostile.SiteComments = "Line one\r\nLine two\nLine three\rLine four <img src=\"file:///etc/passwd\">";
    Show(form, {hostile});
    Focus(form, ListRow(form, 0));
    const QString text = form.rv->toPlainText();
    // toPlainText gives the text as shown. Had the tags been taken as markup, they would be
    // missing from it.
    QVERIFY2(text.contains("<script>alert('owned')</script> & <b>bold</b>"), qPrintable(text));
    QVERIFY(text.contains("<img src=\"file:///etc/passwd\">"));
    // Every kind of line break is one.
    QVERIFY(text.contains("Line one\nLine two\nLine three\nLine four"));
    // toHtml writes the document back as markup, where literal text appears escaped. A bare script
    // tag here would mean that the title had gone in as markup.
    QVERIFY(!form.rv->toHtml().contains("<script>"));
    form.close();
}

void TestURLListWindow::detailsPaneLinksOpenTheirField() {
    TQuietEnvironment environment;
    // The recorder keeps what would be opened in its Opened list, which the test compares at the
    // end.
    TInstalledLauncher recorder;
    BrowserDDEList() = QStringList{"-IExplore"};
    TBookmarksForm form({});
    TURLData row = Bookmark("Site");
    row.SiteURL = "https://site.example/a b";
    row.EMail = "someone@site.example";
    // The title has the form of a link with a scheme of its own, to show that its text is not used
    // as an address.
    row.SiteTitle = "javascript:alert(1)";
    Show(form, {row});
    // Set again now that the form is up, so the jumps run with just this entry, whatever building
    // and showing the form left in the list.
    BrowserDDEList() = QStringList{"-IExplore"};
    Focus(form, ListRow(form, 0));
    const QString html = form.rv->toHtml();
    // The address, the title (which is no address: it goes to the bookmark's) and the e-mail.
    QCOMPARE(html.count("<a href="), 3);
    // The jumps are called directly, with the addresses that a click on the links would pass on,
    // so the test needs no positions inside the pane.
    form.rvJump(QUrl("https://site.example/a b"));
    form.rvJump(QUrl("mailto:someone@site.example"));
    form.rvJump(QUrl("javascript:alert(1)"));
    // Three jumps leave two entries: the javascript address opens nothing. The space in the web
    // address arrives unchanged.
    QCOMPARE(recorder->Opened, QStringList({"https://site.example/a b", "mailto:someone@site.example"}));
    form.close();
}

void TestURLListWindow::detailsPaneRowsFollowTheMenu() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    TURLData row = Bookmark("Menu");
    row.Username = "me";
    row.Password = "secret";
    row.Thumbnail = JpegBytes(64, 48, Qt::darkGreen);
    Show(form, {row});
    Focus(form, ListRow(form, 0));
    QVERIFY(form.rv->toPlainText().contains("URL:"));
    QVERIFY(form.rv->toPlainText().contains("******"));
    QCOMPARE(form.rv->Thumbnail().size(), QSize(66, 50)); // with its one-pixel frame
    // The corner pixel belongs to the frame. The picture itself is dark green, so black there
    // shows that the frame was drawn around it and not left out.
    QCOMPARE(form.rv->Thumbnail().pixelColor(0, 0), QColor(Qt::black));
    // The picture appears in the pane's markup under this name, so its presence tells whether the
    // thumbnail row is shown.
    QVERIFY(form.rv->toHtml().contains("imgthumb"));

    QAction* siteURL = form.FindCommand("TBItem315");
    QCOMPARE(siteURL->text(), QString("Show Site URL"));
    QCOMPARE(form.rvPopupMenu->actions().size(), 13); // eleven rows, a separator, "Select All"
    // Triggering the item flips both the option and the pane at once: the row is not focused again
    // before the text is checked.
    siteURL->trigger();
    QVERIFY(!form.DetailsShowSiteURL);
    QVERIFY(!form.rv->toPlainText().contains("URL:"));
    form.FindCommand("TBItem327")->trigger(); // "Show Thumbnail Image"
    QVERIFY(!form.rv->toHtml().contains("imgthumb"));
    form.SaveSettings();
    QCOMPARE(environment.Settings().ReadBool("Software\\Orvelle 3.00", "TBItem315.checked"), false);
    QCOMPARE(environment.Settings().ReadBool("Software\\Orvelle 3.00", "TBItem327.checked"), false);

    form.FindCommand("TBItem311")->trigger(); // "Select All"
    // Only the lengths are compared. QTextCursor separates paragraphs with U+2029 where
    // toPlainText has a line feed, so the two strings differ in content but not in size.
    QCOMPARE(form.rv->textCursor().selectedText().size(), form.rv->toPlainText().size());
    form.close();
}

void TestURLListWindow::detailsPaneFollowsTheSelection() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {Bookmark("First"), Bookmark("Second")});
    // Opening the folder focuses its first row and shows it.
    form.vst.SetFocusedNode(form.vst.GetFirst());
    QVERIFY(form.rv->toPlainText().isEmpty());
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    QCOMPARE(form.vdt.FocusedNode(), ListRow(form, 0));
    QVERIFY(form.rv->toPlainText().contains("First"));
    // A real click, so the whole path is covered: from the view's selection to the tree's focused
    // node and on to the pane.
    QTest::mouseClick(form.vdtView->viewport(), Qt::LeftButton, {},
                      form.vdtView->visualRect(form.vdtModel->IndexOf(ListRow(form, 1), ucTitle)).center());
    QVERIFY(form.rv->toPlainText().contains("Second"));
    QCOMPARE(form.vdt.FocusedNode(), ListRow(form, 1));
    // Another folder: the pane empties.
    form.vst.SetFocusedNode(form.vst.GetFirst());
    QVERIFY(form.rv->toPlainText().isEmpty());
    // A folder whose stored rows were selected shows its first selected one.
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    // The second row was the selected one when the folder was left, so it comes back rather than
    // row 0.
    QVERIFY(form.rv->toPlainText().contains("Second"));
    form.close();
}

void TestURLListWindow::detailRowsAreAsHighAsTheirPictureOrText() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    TURLData pictured = Bookmark("Pictured");
    pictured.Thumbnail = JpegBytes(128, 96, Qt::darkGreen);
    TURLData plain = Bookmark("Plain");
    TURLData empty = Bookmark("Empty");
    empty.SiteComments.clear();
    Show(form, {pictured, plain, empty});
    // A bookmark's detail row is its first child. Its height is read afresh on every call, as the
    // thumbnail commands below change it.
    auto detailHeight = [&](int row) {
        return form.vdtView->visualRect(form.vdtModel->IndexOf(form.vdt.GetFirstChild(ListRow(form, row)), 0))
            .height();
    };
    QCOMPARE(form.vdtView->visualRect(form.vdtModel->IndexOf(ListRow(form, 0))).height(),
             TURLListView::BookmarkRowHeight);
    QCOMPARE(detailHeight(0), 96 + 8);
    const int textLine = QFontMetrics(TURLListView::DetailFont()).height();
    QCOMPARE(detailHeight(1), std::max(18, textLine + 4));
    QCOMPARE(detailHeight(2), 18);
    // Smaller thumbnails, then none: the picture's row follows.
    form.FindCommand("TBItem280_64")->trigger();
    // The new heights are read only after pending events have run, so that the view has laid out
    // its rows again.
    QCoreApplication::processEvents();
    // The 128 by 96 picture is fitted into 64 pixels and becomes 64 by 48, and the row keeps its 8
    // pixels of extra height.
    QCOMPARE(detailHeight(0), 48 + 8);
    form.FindCommand("TBItem280")->trigger();
    QCoreApplication::processEvents();
    // With thumbnails off, the row falls back to the height of its one line of description.
    QCOMPARE(detailHeight(0), std::max(18, textLine + 4));
    form.close();
}

// A description wraps at the list's visible width, even when the shown
// columns reach further than the list: it is read without scrolling sideways.
void TestURLListWindow::descriptionsWrapWithinTheVisibleList() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    TURLData described = Bookmark("Described");
    described.SiteComments = QByteArray("word ").repeated(60).trimmed();
    Show(form, {described});
    QTreeView* view = form.vdtView;
    for (int column = 0; column < view->header()->count(); ++column) view->header()->showSection(column);
    // Makes the columns far wider than the list. Column 0 stops at 30, so the 15 columns can reach
    // 14 * 150 + 30 = 2130 pixels, more than either window width used below.
    for (int column = 0; column < view->header()->count(); ++column) view->header()->resizeSection(column, 150);
    const QModelIndex detail = form.vdtModel->IndexOf(form.vdt.GetFirstChild(ListRow(form, 0)), 0);
    const auto detailHeightAt = [&](int windowWidth) {
        form.resize(windowWidth, form.height());
        QCoreApplication::processEvents();
        return view->visualRect(detail).height();
    };
    const int line = QFontMetrics(TURLListView::DetailFont()).height();
    const int narrowHeight = detailHeightAt(600);
    // The test means something only while the columns reach past the visible list. Otherwise,
    // wrapping at the column total and wrapping at the visible width could not be told apart.
    QVERIFY(view->header()->length() > view->viewport()->width());
    QVERIFY2(narrowHeight > 2 * line, qPrintable(QString::number(narrowHeight)));
    // A wider list takes more words on each line.
    QVERIFY(detailHeightAt(1200) < narrowHeight);
    form.close();
}

void TestURLListWindow::thumbnailsAreDecodedOncePerRow() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    std::vector<TURLData> rows;
    for (int i = 0; i < 4; ++i) {
        TURLData row = Bookmark("Row " + QByteArray::number(i));
        // Each picture has its own width, 40 to 43, so no two rows hold the same data and one
        // decoded picture cannot stand in for another.
        row.Thumbnail = JpegBytes(40 + i, 30, Qt::darkGreen);
        rows.push_back(row);
    }
    Show(form, rows);
    for (int i = 0; i < 5; ++i) {
        // repaint draws at once instead of merging requests, so the list is really painted five
        // times. Decoding at every paint would give up to 20 decodes for four rows.
        form.vdtView->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    // Guards against passing for the wrong reason: with nothing painted, the upper limit below
    // would hold too.
    QVERIFY(form.URLThumbnails.Decodes() > 0);
    QVERIFY2(form.URLThumbnails.Decodes() <= 4, qPrintable(QString::number(form.URLThumbnails.Decodes())));
    // A new thumbnail of a row is decoded anew.
    const int before = form.URLThumbnails.Decodes();
    // The data is changed in place and nobody is told, so the next paint has to notice by itself
    // that the kept picture is out of date.
    form.vdt.GetNodeData(ListRow(form, 0))->Thumbnail = JpegBytes(60, 30, Qt::darkGreen);
    form.vdtView->viewport()->repaint();
    // Exactly one more: the other three rows must still use the pictures they have.
    QCOMPARE(form.URLThumbnails.Decodes(), before + 1);
    form.close();
}

void TestURLListWindow::hintsShowTheAddressOrThePicture() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    TURLData pictured = Bookmark("Pictured");
    pictured.Thumbnail = JpegBytes(50, 40, Qt::darkGreen);
    Show(form, {Bookmark("Plain"), pictured});
    TURLListView* view = form.vdtListView;
    // The position is worked out on every call, because collapsing the rows further down moves the
    // second bookmark up.
    auto centre = [&](int row, int column) {
        return view->visualRect(form.vdtModel->IndexOf(ListRow(form, row), column)).center();
    };
    // The hint is asked for directly, so the test does not have to hover and wait for a timer.
    QVERIFY(view->ShowHintAt(centre(0, ucTitle), QPoint(100, 100)));
    QCOMPARE(view->HintWindow()->Kind(), THintKind::hkURL);
    // The trailing space is part of the expected text.
    QCOMPARE(view->HintWindow()->Text(), QString("http://plain.example/ "));
    QCOMPARE(view->HintWindow()->height(), 28);
    // The address column already shows the address. No hint comes up there, and the one from the
    // title has to go away.
    QVERIFY(!view->ShowHintAt(centre(0, ucURL), QPoint(100, 100)));
    QVERIFY(!view->HintWindow()->isVisible());
    // An expanded row shows its picture already: the address again.
    QVERIFY(view->ShowHintAt(centre(1, ucTitle), QPoint(100, 100)));
    QCOMPARE(view->HintWindow()->Kind(), THintKind::hkURL);
    // Collapses the rows, so the picture is no longer visible in the list and the hint can offer
    // it.
    form.FindCommand("TBItem5")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(view->ShowHintAt(centre(1, ucTitle), QPoint(100, 100)));
    QCOMPARE(view->HintWindow()->Kind(), THintKind::hkPicture);
    // The hint is 7 pixels larger than the 50 by 40 picture in each direction.
    QCOMPARE(view->HintWindow()->size(), QSize(57, 47));
    // Off: no hints at all.
    form.FindCommand("TBItem271")->trigger();
    QVERIFY(!form.ShowURLHints);
    QVERIFY(!view->ShowHintAt(centre(0, ucTitle), QPoint(100, 100)));
    form.close();
}

void TestURLListWindow::keyboardAndMouseKeepOffDetailRows() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {Bookmark("A"), Bookmark("B"), Bookmark("C")});
    Focus(form, ListRow(form, 0));
    form.vdtView->setFocus();
    // The rows are expanded, so A's detail row lies directly below A. The key must pass over it
    // and land on B.
    QTest::keyClick(form.vdtView, Qt::Key_Down);
    QCOMPARE(form.vdt.FocusedNode(), ListRow(form, 1));
    QTest::keyClick(form.vdtView, Qt::Key_Down);
    QCOMPARE(form.vdt.FocusedNode(), ListRow(form, 2));
    QTest::keyClick(form.vdtView, Qt::Key_Down); // the last row stays
    QCOMPARE(form.vdt.FocusedNode(), ListRow(form, 2));
    QTest::keyClick(form.vdtView, Qt::Key_Up);
    QCOMPARE(form.vdt.FocusedNode(), ListRow(form, 1));
    // A detail row never takes the focus; a click on it selects its bookmark.
    QVERIFY(!form.vdt.SetFocusedNode(form.vdt.GetFirstChild(ListRow(form, 0))));
    const QModelIndex detail = form.vdtModel->IndexOf(form.vdt.GetFirstChild(ListRow(form, 2)), ucTitle);
    // Without this flag the view's own selection code leaves the detail row alone, whichever way
    // the user reaches it.
    QVERIFY(!(form.vdtModel->flags(detail) & Qt::ItemIsSelectable));
    // The focus is on B at this point, so the click on C's detail row has to move it and not
    // merely leave it where it was.
    QTest::mouseClick(form.vdtView->viewport(), Qt::LeftButton, {},
                      form.vdtView->visualRect(detail).center());
    QCOMPARE(form.vdt.FocusedNode(), ListRow(form, 2));
    QCOMPARE(form.vdt.SelectedCount(), 1);
    QVERIFY(form.vdt.IsSelected(ListRow(form, 2)));
    form.close();
}

void TestURLListWindow::expandAndCollapseAll() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {Bookmark("A"), Bookmark("B")});
    QVERIFY(form.FindCommand("TBItem16")->isChecked());
    QVERIFY(form.vdtView->isExpanded(form.vdtModel->IndexOf(ListRow(form, 0))));
    form.FindCommand("TBItem5")->trigger();
    QVERIFY(!form.AlwaysExpandedComments);
    QVERIFY(form.FindCommand("TBItem5")->isChecked());
    QVERIFY(!form.FindCommand("TBItem16")->isChecked());
    // The tree and the view are both asked, as each keeps an expansion state and the command has
    // to change the two together.
    QVERIFY(!form.vdt.IsExpanded(ListRow(form, 1)));
    QVERIFY(!form.vdtView->isExpanded(form.vdtModel->IndexOf(ListRow(form, 1))));
    form.FindCommand("TBItem16")->trigger();
    QVERIFY(form.AlwaysExpandedComments);
    QVERIFY(form.vdtView->isExpanded(form.vdtModel->IndexOf(ListRow(form, 1))));
    // The mode holds for the next folder shown.
    form.FindCommand("TBItem5")->trigger();
    // Leaving the folder and coming back fills the list anew, so the rows must take the collapsed
    // mode from the form and not from their earlier state.
    form.vst.SetFocusedNode(form.vst.GetFirst());
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    QCOMPARE(ShownTitles(form), QList<QByteArray>({"A", "B"}));
    QVERIFY(!form.vdt.IsExpanded(ListRow(form, 0)));
    form.close();
}

void TestURLListWindow::selectingAllRowsIsOneChange() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    std::vector<TURLData> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(Bookmark("Row " + QByteArray::number(i)));
    Show(form, rows);
    int changes = 0;
    // A copy of the form's own handler. The counter calls it on every change, so the form goes on
    // working as usual while the changes are counted.
    const auto previous = form.vdt.OnChange;
    form.vdt.OnChange = [&](TNode* node) {
        ++changes;
        previous(node);
    };
    form.vdtView->setFocus();
    QTest::keyClick(form.vdtView, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(form.vdt.SelectedCount(), 300);
    // The handler must run once for the whole selection. One call per row would make 300 here and
    // redo its work each time.
    QCOMPARE(changes, 1);
    // The view holds the rows as one range, not one per row.
    QCOMPARE(form.vdtView->selectionModel()->selection().size(), 1);
    QCOMPARE(form.vdtView->selectionModel()->selectedRows().size(), 300);
    // A click takes them back to one, again as one change.
    changes = 0;
    QTest::mouseClick(form.vdtView->viewport(), Qt::LeftButton, {},
                      form.vdtView->visualRect(form.vdtModel->IndexOf(ListRow(form, 0), ucTitle)).center());
    QCOMPARE(form.vdt.SelectedCount(), 1);
    QCOMPARE(changes, 1);
    form.close();
}

void TestURLListWindow::thumbnailSizeAndHintCommands() {
    TQuietEnvironment environment;
    environment.Settings().WriteInteger("Software\\Orvelle 3.00", "ThumbnailDisplaySize", 96);
    environment.Settings().WriteBool("Software\\Orvelle 3.00", "showurlhints", false);
    // The form is not shown here: the state of the commands and the contents of the menus can be
    // read without a visible window.
    TBookmarksForm form({});
    QVERIFY(form.FindCommand("TBItem280_96")->isChecked());
    QCOMPARE(form.FindCommand("TBItem280_32")->text(), QString("Tiny (32 pixels)"));
    QVERIFY(!form.FindCommand("TBItem271")->isChecked());
    form.FindCommand("TBItem280_32")->trigger();
    QCOMPARE(form.ThumbnailDisplaySize, 32);
    QVERIFY(!form.FindCommand("TBItem280_96")->isChecked());
    form.FindCommand("TBItem271")->trigger();
    QVERIFY(form.ShowURLHints);
    // The list's context menu offers its commands.
    QStringList names;
    // A submenu is listed by its title and a plain command by its object name. Titles keep their
    // "&" mnemonic mark, so "C&olumns Shown" has to be matched with it.
    for (QAction* action : form.vdtPopupMenu->actions())
        names << (action->menu() ? action->menu()->title() : action->objectName());
    QVERIFY(names.contains("TBItem16") && names.contains("TBItem5") && names.contains("TBItem319") &&
            names.contains("TBItem319_1") && names.contains("TBItem271"));
    QVERIFY(names.contains("Thumbnail Display...") && names.contains("C&olumns Shown"));
    QCOMPARE(form.ColumnPopupMenu->actions().size(), 13);
}

void TestURLListWindow::paneAndColumnButtonSitInTheFramesPanels() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form, {Bookmark("A")});
    QCOMPARE(form.rv->parentWidget(), form.PanelURLDetail);
    QCOMPARE(form.ColButton->parentWidget(), form.RzPanelColButton);
    QVERIFY(form.RzPanelColButton->isVisible());
    // As the command is the button's default action, the button takes its text, icon and enabled
    // state from it.
    QCOMPARE(form.ColButton->defaultAction(), form.FindCommand("ColButton"));
    form.ColButtonClick();
    // The menu has to be open after the call has returned, so the call must not wait for a choice:
    // that would hold up the test here.
    QVERIFY(form.ColumnPopupMenu->isVisible());
    // An open popup takes the mouse and keyboard, so it is closed before the test goes on to the
    // window picture.
    form.ColumnPopupMenu->hide();
    // The "&View" menu holds the list's commands too.
    QVERIFY(form.ViewMenu->actions().contains(form.FindCommand("TBItem16")));
    // A submenu is found in a menu's actions through its menuAction, not as a menu object.
    QVERIFY(form.ViewMenu->actions().contains(form.ColumnsShownMenu->menuAction()));
    SaveWindowShot(form, "url_list");
    form.close();
}

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestURLListWindow)
#include "tst_url_list_window.moc"
