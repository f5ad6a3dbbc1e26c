// The organizer's panes as a new user meets them: the details pane (its
// links, its picture's frame, where it opens, the height it keeps), the URL
// list's columns and column button, and how the focused folder reads when the
// tree has no input focus.

#include "app/core/AppSettings.h"
#include "app/core/FrameCommands.h"
#include "app/ui/BookmarksForm.h"
#include "base/ExternalBrowsers.h"
#include "controls/ExSplitter.h"
#include "organizer/core/URLListCells.h"
#include "organizer/ui/DetailsBrowser.h"
#include "organizer/ui/FolderTreeDelegate.h"
#include "organizer/ui/URLListView.h"
#include "platform/NodeTreeModel.h"
#include "platform/SettingsStore.h"

#include "support/RecordingLauncher.h"
#include "support/TestEnvironment.h"
#include "support/TestPictures.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <QUrl>

using namespace URLList;

namespace {

const QString Key = AppSettings::SettingsKey();

TURLData Bookmark(int number) {
    TURLData row;
    row.SiteTitle = "Page number " + QByteArray::number(number);
    row.SiteURL = "http://site.example/page/" + QByteArray::number(number);
    row.EMail = "someone" + QByteArray::number(number) + "@a-rather-long-mail-domain.example";
    QByteArray description = "Words about page " + QByteArray::number(number) + ".";
    for (int i = 0; i < 40; ++i)
        description += "\r\nLine " + QByteArray::number(i) + " of the description.";
    row.SiteComments = description;
    row.Thumbnail = JpegBytes(120, 90);
    row.DateVisited = 45000.75;
    return row;
}

struct TShown {
    TTestEnvironment Environment;
    std::unique_ptr<TBookmarksForm> Form;
    explicit TShown(int rows = 3, const std::function<void(TSettingsStore&)>& settings = {}) {
        Environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
        if (settings) settings(Environment.Settings());
        Form = std::make_unique<TBookmarksForm>(QStringList());
        TBookmarksForm& form = *Form;
        form.vst.SetFocusedNode(form.vst.GetNext(form.vst.GetFirst()));
        for (int i = 0; i < rows; ++i)
            form.AddURLRow(Bookmark(i));
        form.vdt.FullExpand();
        form.resize(1000, 720);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
    }
    ~TShown() {
        Form->Modified = false; // nothing to ask at the close
        Form->close();
    }
    TNode* Row(int index) const { return Form->vdt.GetChild(nullptr, index); }
    void Focus(int index) {
        Form->vdt.ClearSelection();
        Form->vdt.SetSelected(Row(index), true);
        Form->vdt.SetFocusedNode(Row(index));
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestOrganizerFirstUse : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void titleOfTheDetailsIsALinkToTheBookmark();
    void detailsPictureHasItsFrame();
    void detailsOpenAtTheirTop();
    void detailsKeepAUsableHeight();
    void detailsAreEmptiedWithTheBookmarks();
    void detailsFollowTheLayout();

    void columnButtonKeepsToTheHeadersCorner();
    void noColumnNarrowerThanItsCaption();
    void firstShownColumnFitsItsContent();

    void focusedFolderReadsWithoutTheInputFocus();
};

void TestOrganizerFirstUse::cleanup() {
    SetExternalLauncher(nullptr);
    BrowserDDEList().clear();
    QVERIFY(!HasModalAnswerer());
}

// ---------------------------------------------------------------- details pane

void TestOrganizerFirstUse::titleOfTheDetailsIsALinkToTheBookmark() {
    TInstalledLauncher recorder;
    BrowserDDEList() = QStringList{"-IExplore"};
    TShown shown;
    shown.Focus(1);
    const QString html = shown.Form->rv->toHtml();
    // The address's own link and the title's, to the same bookmark.
    QCOMPARE(html.count("href=\"http://site.example/page/1\""), 2);
    const QString text = shown.Form->rv->toPlainText();
    QVERIFY(text.contains("Title: Page number 1") || text.contains("Title:\u00a0Page number 1") ||
            text.contains("Page number 1"));
    // A click on the title opens the bookmark.
    shown.Form->rvJump(QUrl("http://site.example/page/1"));
    QCOMPARE(recorder->Opened, QStringList{"http://site.example/page/1"});
}

void TestOrganizerFirstUse::detailsPictureHasItsFrame() {
    TShown shown;
    shown.Focus(0);
    TDetailsBrowser* pane = shown.Form->rv;
    const QImage& picture = pane->Thumbnail();
    QCOMPARE(picture.size(), QSize(122, 92));
    for (const QPoint corner : {QPoint(0, 0), QPoint(121, 0), QPoint(0, 91), QPoint(121, 91), QPoint(60, 0)})
        QCOMPARE(picture.pixelColor(corner), QColor(Qt::black));
    QVERIFY(picture.pixelColor(60, 45) != QColor(Qt::black));
}

void TestOrganizerFirstUse::detailsOpenAtTheirTop() {
    TShown shown;
    shown.Focus(0);
    TDetailsBrowser* pane = shown.Form->rv;
    QScrollBar* bar = pane->verticalScrollBar();
    QVERIFY2(bar->maximum() > 60, "the page is longer than the pane");
    QCOMPARE(bar->value(), 0);
    // Read down to the end of one bookmark; the next one opens at its top.
    bar->setValue(bar->maximum());
    shown.Focus(1);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(pane->horizontalScrollBar()->value(), 0);
}

void TestOrganizerFirstUse::detailsKeepAUsableHeight() {
    // A height stored by a squeezed window comes back usable.
    TShown shown(3, [](TSettingsStore& store) { store.WriteInteger(Key, "Memo.height", 6); });
    TBookmarksForm& form = *shown.Form;
    QVERIFY(form.PanelURLDetail->height() >= DetailsMinimumHeight);

    // The window made as small as it goes and large again: the pane keeps
    // its room all along, and never stores less.
    form.resize(form.minimumSize());
    QCoreApplication::processEvents();
    QVERIFY2(form.PanelURLDetail->height() >= DetailsMinimumHeight,
             qPrintable(QString::number(form.PanelURLDetail->height())));
    form.resize(1100, 800);
    QCoreApplication::processEvents();
    QVERIFY(form.PanelURLDetail->height() >= DetailsMinimumHeight);
    form.SaveSettings();
    QVERIFY(*shown.Environment.Settings().ReadInteger(Key, "Memo.height") >= DetailsMinimumHeight);

    // Collapsed and stored: the height it opens to again is usable too.
    form.ExSplitter1->SetCollapsed(true);
    form.SaveSettings();
    QVERIFY(*shown.Environment.Settings().ReadInteger(Key, "Memo.height") >= DetailsMinimumHeight);
}

void TestOrganizerFirstUse::detailsAreEmptiedWithTheBookmarks() {
    TShown shown;
    shown.Focus(2);
    QVERIFY(shown.Form->rv->toPlainText().contains("Page number 2"));
    TMessageAnswerer answerer;
    for (int i = 0; i < 3; ++i)
        answerer.Answer(brFirst); // "&Remove All", three times
    shown.Form->Emptythispage1Click();
    QCOMPARE(shown.Form->vdt.TotalCount(), 0u);
    QVERIFY2(!shown.Form->rv->toPlainText().contains("Page number"), "the removed bookmark is not shown");
    QVERIFY(shown.Form->rv->Thumbnail().isNull());
}

void TestOrganizerFirstUse::detailsFollowTheLayout() {
    TShown shown(3, [](TSettingsStore& store) { store.WriteInteger(Key, "CurrentViewIndex", 1); });
    TBookmarksForm& form = *shown.Form;
    shown.Focus(0);
    // Vertical layout: the picture above the rows, no outer table.
    QVERIFY(!form.rv->toHtml().contains("bgcolor=\"#999999\" width=\"1\""));
    const int cellsBefore = form.rv->toHtml().count("<td");
    form.ViewButtonClick(form.Command(FrameCommands::ViewHorizontal));
    QCOMPARE(form.CurrentViewIndex, 0);
    // Horizontal layout: the picture beside the rows, in a table of its own.
    QVERIFY2(form.rv->toHtml().count("<td") > cellsBefore, "the pane was built again for the layout");
}

// ---------------------------------------------------------------- columns

void TestOrganizerFirstUse::columnButtonKeepsToTheHeadersCorner() {
    TShown shown;
    TBookmarksForm& form = *shown.Form;
    const auto corner = [&form] {
        const QRect list(form.vdtView->mapTo(form.RzPanelURLs, QPoint(0, 0)), form.vdtView->size());
        return std::pair{form.RzPanelColButton->geometry(), list};
    };
    for (const QSize size : {QSize(1000, 720), QSize(1400, 900), QSize(800, 600), QSize(1300, 850)}) {
        form.resize(size);
        QCoreApplication::processEvents();
        const auto [button, list] = corner();
        QVERIFY(form.RzPanelColButton->isVisible());
        QCOMPARE(button.top(), list.top() + 1);
        // Over the header's right end, above the scroll bar's column.
        QVERIFY2(button.left() >= list.right() - 40 && button.left() < list.right(),
                 qPrintable(QString("button at %1, list ends at %2").arg(button.left()).arg(list.right())));
    }
    form.ExSplitter1->SetCollapsed(true);
    form.BookmarksSplitterV->SetCollapsed(true);
    QCoreApplication::processEvents();
    const auto [button, list] = corner();
    QCOMPARE(button.top(), list.top() + 1);
    QVERIFY(button.left() >= list.right() - 40);

    // The root folder puts its empty panel in front of the list; the button
    // still keeps to the corner when the window changes size meanwhile.
    form.ExSplitter1->SetCollapsed(false);
    TNode* root = form.vst.GetFirst();
    form.vst.ClearSelection();
    form.vst.SetSelected(root, true);
    form.vst.SetFocusedNode(root);
    QCOMPARE(form.URLsPanel->currentWidget(), form.RzPanelHome);
    for (const QSize size : {QSize(900, 650), QSize(1350, 880)}) {
        form.resize(size);
        QCoreApplication::processEvents();
        const QRect panel(form.URLsPanel->mapTo(form.RzPanelURLs, QPoint(0, 0)), form.URLsPanel->size());
        const QRect shownButton = form.RzPanelColButton->geometry();
        QVERIFY2(shownButton.left() >= panel.right() - 40 && shownButton.left() < panel.right(),
                 qPrintable(QString("button at %1, panel ends at %2").arg(shownButton.left()).arg(panel.right())));
    }
}

void TestOrganizerFirstUse::noColumnNarrowerThanItsCaption() {
    TShown shown;
    TBookmarksForm& form = *shown.Form;
    QHeaderView* header = form.vdtView->header();
    // Sorted by rating: its glyph takes room beside "Rtg %".
    header->setSortIndicator(ucRating, Qt::DescendingOrder);
    for (int column = 0; column < ColumnCount; ++column) {
        if (header->isSectionHidden(column)) continue;
        const QFontMetrics metrics(header->font());
        const int caption = metrics.horizontalAdvance(ColumnHeader(column));
        QVERIFY2(header->sectionSize(column) >= std::min(caption + 8, column == ucHot ? 30 : 1000),
                 qPrintable(ColumnHeader(column) + QString(": %1 for a caption of %2")
                                                       .arg(header->sectionSize(column))
                                                       .arg(caption)));
        QVERIFY(header->sectionSize(column) >= std::min(form.ColumnMinimumWidth(column), column == ucHot ? 30 : 1000));
    }
    // Dragged narrower, a column stops at its caption.
    header->resizeSection(ucLastCheck, 12);
    QCOMPARE(header->sectionSize(ucLastCheck), form.ColumnMinimumWidth(ucLastCheck));
    SaveWindowShot(form, "url-list-columns");
}

void TestOrganizerFirstUse::firstShownColumnFitsItsContent() {
    TShown shown;
    TBookmarksForm& form = *shown.Form;
    QHeaderView* header = form.vdtView->header();
    TCellTextOptions options;
    options.DateStyle = form.DataFormatOfDataGrid;
    const QFontMetrics metrics(TURLListView::RowFont(false));
    // "Last Visit" shows its dates whole.
    const TURLData* row = form.vdt.GetNodeData(shown.Row(0));
    QVERIFY(header->sectionSize(ucLastVisit) >= metrics.horizontalAdvance(CellText(*row, ucLastVisit, options)) + 4);
    // "E-mail" shown for the first time is as wide as the addresses.
    QVERIFY(header->isSectionHidden(ucEMail));
    form.TBItem136Click(ucEMail);
    QVERIFY(!header->isSectionHidden(ucEMail));
    const int widest = metrics.horizontalAdvance(CellText(*row, ucEMail, options));
    QVERIFY2(header->sectionSize(ucEMail) >= widest + 4,
             qPrintable(QString("%1 for %2").arg(header->sectionSize(ucEMail)).arg(widest)));
    // A column the user sized keeps its width when shown again.
    header->resizeSection(ucEMail, 150);
    form.TBItem136Click(ucEMail);
    form.TBItem136Click(ucEMail);
    QCOMPARE(header->sectionSize(ucEMail), 150);
}

// ---------------------------------------------------------------- folder tree

void TestOrganizerFirstUse::focusedFolderReadsWithoutTheInputFocus() {
    TShown shown;
    TBookmarksForm& form = *shown.Form;
    TNode* folder = form.vst.FocusedNode();
    QVERIFY(folder);
    const QModelIndex index = form.vstModel->index(0, 0, form.vstModel->index(0, 0));
    QCOMPARE(form.vstModel->data(index, Qt::DisplayRole).toString(), QString("Folder 1"));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    form.vstView->setFocus();
    QTRY_VERIFY(form.vstView->hasFocus());
    QVERIFY(TreeHasInputFocus(form.vstView));
    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(),
             form.vstView->palette().color(QPalette::HighlightedText));

    // The input focus elsewhere: its own colour, on a quiet face.
    form.vdtView->setFocus();
    QTRY_VERIFY(!form.vstView->hasFocus());
    QVERIFY(!TreeHasInputFocus(form.vstView));
    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), form.vstView->palette().color(QPalette::Text));

    // The tree keeps its focus widget but the window is not the active one.
    form.vstView->setFocus();
    QTRY_VERIFY(form.vstView->hasFocus());
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!TreeHasInputFocus(form.vstView));
    QVERIFY(index.data(Qt::ForegroundRole).value<QColor>() !=
            form.vstView->palette().color(QPalette::HighlightedText));

    // Painted: the name is dark on the quiet face, not light on it.
    const QRect rect = form.vstView->visualRect(index);
    const QImage picture = form.vstView->viewport()->grab(rect).toImage();
    int darkest = 255;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    QVERIFY2(darkest < 100, qPrintable(QString("darkest pixel %1").arg(darkest)));
}

QTEST_MAIN(TestOrganizerFirstUse)
#include "tst_organizer_first_use.moc"
