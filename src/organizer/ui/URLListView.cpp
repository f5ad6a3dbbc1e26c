/*
 * Paints the bookmark list and turns pointer, key and drag events into calls on its node tree.
 * NodeAt leads from a model index to a node, and the list from the node to its record, whose text
 * and colours the URLList helpers work out. drawRow splits the work: bookmark rows go through the
 * delegate, detail rows to PaintDetailRow. DetailLayout serves both the delegate's sizeHint and
 * the painting, so heights and drawing agree. Drag moves leave a target and mode for paintEvent to
 * mark, and ShowHintAt leaves the hinted cell for viewportEvent to compare. SetList has to come
 * first, as it supplies the rows and settings.
 */
#include "URLListView.h"

#include "app/core/AppSettings.h"
#include "base/TextFunctions.h"
#include "organizer/core/ThumbnailCache.h"
#include "organizer/ui/HotIcons.h"
#include "controls/NodeTreeDragModel.h"
#include "platform/AnsiCodec.h"
#include "platform/NodeTreeModel.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

using namespace URLList;

namespace {

QColor GridColour(const QPalette& palette) {
    return palette.color(QPalette::Midlight).darker(110);
}

QRgb ResolvedColour(qint32 stored, const QPalette& palette) {
    return StoredColourToRgb(stored, palette.color(QPalette::Text).rgb(),
                             palette.color(QPalette::Base).rgb());
}

// Gathers the rating colours anew at each call, so a changed setting shows at the next paint. The
// order of the ten colours matters: position n holds the setting whose name ends in 0n.
TRatingColours RatingColours(const TAppSettings& s) {
    return {s.UseListRatingTextColor,
            s.ListRatingTextColorDef,
            {s.ListRatingTextColor00, s.ListRatingTextColor01, s.ListRatingTextColor02,
             s.ListRatingTextColor03, s.ListRatingTextColor04, s.ListRatingTextColor05,
             s.ListRatingTextColor06, s.ListRatingTextColor07, s.ListRatingTextColor08,
             s.ListRatingTextColor09}};
}

} // namespace

// ---------------------------------------------------------------- hint window

TURLHintWindow::TURLHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse events pass the hint by, so it does not get in the way of the list under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("URLHint"));
}

QFont TURLHintWindow::HintFont() {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    return font;
}

// Drops the text of an earlier hint, so that Text() is empty while a picture shows; ShowText drops
// the picture in the same way.
void TURLHintWindow::ShowPicture(const QImage& picture, const QPoint& globalPos) {
    FKind = THintKind::hkPicture;
    FPicture = picture;
    FText.clear();
    ShowAt(HintSize(FKind, picture.size(), 0), globalPos);
}

void TURLHintWindow::ShowText(const QString& text, int textWidth, const QPoint& globalPos) {
    FKind = THintKind::hkURL;
    FPicture = QImage();
    FText = text;
    ShowAt(HintSize(FKind, QSize(), textWidth), globalPos);
}

void TURLHintWindow::ShowAt(const QSize& size, const QPoint& globalPos) {
    // Starts a little right of and below the pointer: for a pointer at (100, 100) the hint's
    // corner is (102, 118).
    QPoint place = globalPos + QPoint(2, 18);
    // Kept on the screen the pointer is on.
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // The outer max decides last, so a hint wider than the screen keeps its left edge visible.
        // With an area from 0 to 1919 and a hint 200 wide, x is at most 1719.
        place.setX(std::max(area.left(), std::min(place.x(), area.right() - size.width())));
        // A hint that would pass the bottom goes above the pointer instead. With the bottom at
        // 1039, a pointer at y 1000 and a height of 60, 1018 + 60 is too low, so the top becomes
        // 1000 - 60 - 4 = 936.
        if (place.y() + size.height() > area.bottom()) place.setY(globalPos.y() - size.height() - 4);
    }
    setGeometry(QRect(place, size));
    show();
    // show() does nothing for a window that is already visible, so new contents of the same size
    // need this repaint.
    update();
}

void TURLHintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    if (FKind == THintKind::hkPicture) {
        painter.drawImage(QPoint(1, 1), FPicture);
    } else {
        painter.setFont(HintFont());
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.drawText(QRect(6, 4, width() - 6, height() - 4),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FText);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom sides one pixel outside the rectangle given;
    // taking one off both keeps the frame within the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- delegate

TURLListDelegate::TURLListDelegate(TURLListView* view) : QStyledItemDelegate(view), View(view) {}

// Paints one cell of a bookmark row; detail rows do not get here, since drawRow paints them
// itself. Every way out after save() has to pass a restore(), or the pen, font and clip of this
// cell would leak into the next.
void TURLListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    TURLTree* list = View->List();
    const TAppSettings* settings = View->Settings();
    TNode* node = View->NodeAt(index);
    const TURLData* row = list ? list->GetNodeData(node) : nullptr;
    if (!row || !settings) return;
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // A selected row in the highlight colour; others a shade darker than
    // the list's background.
    painter->fillRect(option.rect, selected ? palette.color(QPalette::Highlight)
                                            : QColor(LightenColor(palette.color(QPalette::Base).rgb(), -16)));
    // The right and bottom pixel lines of the cell belong to the grid, which is why the contents
    // below are placed in a rectangle one pixel smaller each way.
    painter->setPen(GridColour(palette));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    const QRect cell = option.rect.adjusted(0, 0, -1, -1);
    const int column = index.column();
    if (column == ucHot) {
        const QPixmap icon = HotIconPixmap(row->HotIcon);
        if (!icon.isNull())
            painter->drawPixmap(cell.left() + 2, cell.top() + (cell.height() - icon.height()) / 2, icon);
        painter->restore();
        return;
    }
    // Selection outranks the rating colours: the row's own colour is worked out for unselected
    // rows alone.
    QColor textColour = palette.color(QPalette::HighlightedText);
    if (!selected)
        textColour = QColor(ResolvedColour(RowTextColour(*row, RatingColours(*settings)), palette));
    const QFont font = TURLListView::RowFont(RowIsBold(*row, settings->WantHotasBold));
    // Measured with the same font that is set on the painter below; a bold row is wider, so
    // measuring with another font would cut its text at the wrong place.
    const QFontMetrics metrics(font);
    TCellTextOptions textOptions;
    textOptions.WantHiddenPasswords = settings->WantHiddenPasswords;
    textOptions.DateStyle = settings->DataFormatOfDataGrid;
    // The 2 pixels taken off match the left inset of the drawing below. A column 100 wide gives a
    // cell of 99, and the text gets 97 of them, starting at 2.
    const QString text =
        FitTextToWidth(CellText(*row, column, textOptions), cell.width() - 2,
                       [&metrics](const QString& piece) { return metrics.horizontalAdvance(piece); });
    painter->setFont(font);
    painter->setPen(textColour);
    painter->setClipRect(cell);
    painter->drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

// Gives bookmark rows a fixed height and detail rows the height of their laid out picture and
// text. An index without a node falls back to the base class.
QSize TURLListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    TURLTree* list = View->List();
    TNode* node = View->NodeAt(index);
    if (!list || !node) return QStyledItemDelegate::sizeHint(option, index);
    if (node->HasRecord())
        return {View->header()->sectionSize(index.column()), TURLListView::BookmarkRowHeight};
    // The detail row is as high as its layout needs; the height is asked of
    // the main column alone.
    if (index.column() != View->MainColumn()) return {0, 0};
    // The layout is asked for at top 0, as nothing but its height is used here. The detail node
    // has no record of its own, so its parent, the bookmark, is passed.
    return {View->header()->sectionSize(index.column()), View->DetailLayout(list->GetParent(node), 0).Height};
}

// ---------------------------------------------------------------- view

TURLListView::TURLListView(QWidget* parent) : QTreeView(parent) {
    setItemDelegate(new TURLListDelegate(this));
    // Bookmark rows have a fixed height but detail rows vary with their contents, so the view may
    // not take the first row's height for all.
    setUniformRowHeights(false);
    setRootIsDecorated(false);
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // Without tracking, moves arrive only while a button is down, and viewportEvent could not take
    // the hint away when the pointer leaves its cell.
    setMouseTracking(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false); // drawn here: the list's own rules decide
    setAutoScroll(true);

    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsMovable(true);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    // Section -1 means that no column shows a sort arrow at the start.
    head->setSortIndicator(-1, Qt::AscendingOrder);
    head->setMinimumSectionSize(5);
    head->setHighlightSections(false);
    // Row heights follow the columns' widths (the description wraps).
    connect(head, &QHeaderView::sectionResized, this, [this] { RelayoutRows(); });
    // Moving a column can shift the main column's left edge, where detail rows begin, and so
    // change the width their text wraps at.
    connect(head, &QHeaderView::sectionMoved, this, [this] { RelayoutRows(); });
}

// The hint window is created without a parent, so no other widget deletes it. The guarded pointer
// is null if no hint was ever made, and deleting null does nothing.
TURLListView::~TURLListView() {
    delete FHint.data();
}

// Keeps plain pointers and owns none of them, so all four must outlive their use here. The model
// is not attached to the tree view by this call.
void TURLListView::SetList(TURLTree* list, TNodeTreeModel* model, const TAppSettings* settings,
                           TThumbnailCache* thumbnails) {
    FList = list;
    FModel = model;
    FSettings = settings;
    FThumbnails = thumbnails;
}

TNode* TURLListView::NodeAt(const QModelIndex& index) const {
    return FModel ? FModel->NodeAt(index) : nullptr;
}

// The column under which details are shown, as set. A number outside 0 to ColumnCount - 1, or
// absent settings, gives the title column, so callers can use the result as a header section
// unchecked.
int TURLListView::MainColumn() const {
    const int column = FSettings ? FSettings->ShowCommentsUnderColumn : int(ucTitle);
    return (column >= 0 && column < ColumnCount) ? column : int(ucTitle);
}

QFont TURLListView::RowFont(bool bold) {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

QFont TURLListView::DetailFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

QString TURLListView::DetailText(const TURLData& row) {
    QString text = AnsiCodec::ToUnicode(row.SiteComments);
    // Pairs go first: replacing single carriage returns before them would turn one "\r\n" into two
    // new lines and show an empty line between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QImage TURLListView::DetailPicture(TNode* row) const {
    const TURLData* record = FList ? FList->GetNodeData(row) : nullptr;
    if (!record || !FSettings || FSettings->ThumbnailDisplaySize <= 0 || !IsJpegPicture(record->Thumbnail) ||
        !FThumbnails)
        return {};
    return FThumbnails->Picture(row, record->Thumbnail);
}

// Example with the main column first: unscrolled, 0 + 4 is raised to 35, which leaves the picture
// at 2. Scrolled sideways by 20, the choice is between -16 and 15, so the edge moves by the same
// 20.
int TURLListView::DetailLeft() const {
    const int main = MainColumn();
    int left = header()->isSectionHidden(main) ? 0 : header()->sectionViewportPosition(main);
    left += CellMargin;
    // The picture starts 33 pixels left of L: never left of the list.
    return std::max(left, 35 - horizontalOffset());
}

int TURLListView::ListRight() const {
    // The row is as wide as the list's visible area (taken where the list
    // starts, so that a sideways scroll moves the text without wrapping it
    // anew), and never narrower than the main column itself: a description
    // is read in the list without scrolling sideways, however many columns
    // are shown.
    const int main = MainColumn();
    const int mainRight = header()->isSectionHidden(main)
                              ? 0
                              : header()->sectionViewportPosition(main) + header()->sectionSize(main);
    // Both values move with a sideways scroll, as DetailLeft does, so the width between them stays
    // the same. With a visible width of 500 and a main column 600 wide at the left, the right edge
    // is 600 unscrolled and 500 when scrolled by 100.
    return std::max(viewport()->width() - horizontalOffset(), mainRight);
}

// Takes the bookmark's node, not the detail node. The picture's own size and a function measuring
// the text's height at a given width go to LayoutDetailRow; without a record it gets no picture
// and no text.
URLList::TDetailRowLayout TURLListView::DetailLayout(TNode* row, int top) const {
    const TURLData* record = FList ? FList->GetNodeData(row) : nullptr;
    const int left = DetailLeft();
    const QRect cell(left, top, std::max(0, ListRight() - left), TURLListView::BookmarkRowHeight);
    if (!record) return LayoutDetailRow(cell, 0, QSize(), {});
    const QImage picture = DetailPicture(row);
    const QString text = DetailText(*record);
    const QFontMetrics metrics(DetailFont());
    return LayoutDetailRow(cell, FSettings ? FSettings->ThumbnailDisplaySize : 0, picture.size(),
                           [&](int width) {
                               if (text.isEmpty() || width <= 0) return 0;
                               // The rectangle is over a million pixels high, so the wrapped text
                               // is measured in full. The font and flags must stay those used in
                               // PaintDetailRow, or the row's height would not fit what is drawn.
                               return metrics
                                   .boundingRect(QRect(0, 0, width, 1 << 20),
                                                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
                                   .height();
                           });
}

void TURLListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    TNode* node = NodeAt(index);
    if (node && !node->HasRecord()) {
        // Spans the visible width from 0, whatever the columns and the scroll position. The base
        // class is not called for these rows, so no cell of them reaches the delegate.
        PaintDetailRow(painter, QRect(0, option.rect.y(), viewport()->width(), option.rect.height()), node);
        return;
    }
    QTreeView::drawRow(painter, option, index);
}

void TURLListView::PaintDetailRow(QPainter* painter, const QRect& rowRect, TNode* detail) const {
    TNode* row = FList ? FList->GetParent(detail) : nullptr;
    const TURLData* record = FList ? FList->GetNodeData(row) : nullptr;
    painter->save();
    painter->fillRect(rowRect, palette().color(QPalette::Base));
    painter->setPen(GridColour(palette()));
    painter->drawLine(rowRect.bottomLeft(), rowRect.bottomRight());
    if (record) {
        const TDetailRowLayout layout = DetailLayout(row, rowRect.top());
        // Leaves the bottom pixel line out, so that neither picture nor text can paint over the
        // grid line drawn above.
        painter->setClipRect(rowRect.adjusted(0, 0, 0, -1));
        if (!layout.Picture.isEmpty() && FThumbnails)
            painter->drawImage(layout.Picture.topLeft(),
                               FThumbnails->Scaled(row, record->Thumbnail, layout.Picture.size()));
        const bool selected = FList->IsSelected(detail);
        painter->setFont(DetailFont());
        painter->setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::gray));
        painter->drawText(layout.Text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, DetailText(*record));
    }
    painter->restore();
}

// Both steps lie between one BeginUpdate and EndUpdate, which must stay paired. Without a list
// there is nothing to select.
void TURLListView::selectAll() {
    if (!FList) return;
    FList->BeginUpdate();
    FList->ClearSelection();
    FList->SelectAll();
    FList->EndUpdate();
}

// Qt puts the layout off until control is back in the event loop, so several calls in a row, as
// while a column is dragged, cost one layout.
void TURLListView::RelayoutRows() {
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TURLListView::ExpectBulkExpansion() {
    // With a layout pending, the view only notes each row's state.
    scheduleDelayedItemsLayout();
}

// Lets the base class find the target and corrects it if it is a detail row. Going up from
// bookmark 4 to the open details of bookmark 3 gives bookmark 3 itself; going down from bookmark 3
// gives bookmark 4.
QModelIndex TURLListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    QModelIndex target = QTreeView::moveCursor(cursorAction, modifiers);
    TNode* node = NodeAt(target);
    if (!node || node->HasRecord()) return target;
    // The cursor never rests on a detail row: going up it stops on the
    // detail row's bookmark, going down on the next bookmark.
    const QModelIndex bookmark = target.parent().siblingAtColumn(target.column());
    switch (cursorAction) {
    case MoveUp:
    case MovePageUp:
    case MoveHome:
    case MovePrevious:
    case MoveLeft:
        return bookmark;
    default: {
        const QModelIndex next = bookmark.siblingAtRow(bookmark.row() + 1);
        if (next.isValid()) return next;
        // No bookmark follows, so the cursor stays where it is; if it somehow stands on a detail
        // row, it goes to that row's bookmark.
        return (current.isValid() && !NodeAt(current)->HasRecord()) ? bookmark : current;
    }
    }
}

void TURLListView::mousePressEvent(QMouseEvent* event) {
    HideHint();
    const QModelIndex index = indexAt(event->position().toPoint());
    TNode* node = NodeAt(index);
    if (node && !node->HasRecord()) {
        // A press on a detail row goes to its bookmark.
        const QModelIndex bookmark = index.parent().siblingAtColumn(index.column());
        const QRect rect = visualRect(bookmark);
        if (rect.isValid() && rect.intersects(viewport()->rect())) {
            // The same press again, with just the height moved to the middle of the bookmark's
            // row. Button and modifiers are kept, so Ctrl and Shift select as they would on the
            // bookmark itself.
            QMouseEvent moved(event->type(), QPointF(event->position().x(), rect.center().y()),
                              event->scenePosition(), event->globalPosition(), event->button(),
                              event->buttons(), event->modifiers(), event->pointingDevice());
            QTreeView::mousePressEvent(&moved);
        } else {
            // The bookmark is scrolled out of sight, so no point in the viewport would hit it. It
            // is made current and selected alone, whatever modifiers are held.
            selectionModel()->setCurrentIndex(bookmark, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        }
        return;
    }
    QTreeView::mousePressEvent(event);
}

// Collects the selected top level rows in list order; selected detail rows are left out, since
// they belong to their bookmarks. With none left no drag begins.
void TURLListView::startDrag(Qt::DropActions) {
    HideHint();
    if (!FList) return;
    std::vector<TNode*> rows;
    for (TNode* row = FList->GetFirstSelected(); row; row = FList->GetNextSelected(row))
        if (FList->IsTopLevel(row)) rows.push_back(row);
    if (rows.empty()) return;
    QDrag* drag = new QDrag(this);
    drag->setMimeData(new TNodeDragData(FList, std::move(rows)));
    // Only the events of the list that takes the drop act on it; nothing is
    // removed here.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

// Requires this view as the source and this list as the owner of the nodes. A node drag from
// elsewhere fails here, and IsForeignDrop turns it down too, so it is ignored.
bool TURLListView::IsOwnDrag(const QDropEvent* event) const {
    const TNodeDragData* nodes = TNodeDragData::Of(event->mimeData());
    return FList && event->source() == this && nodes && nodes->SourceTree() == FList;
}

// Returns the node under the point, which may be a detail node; callers that need the bookmark go
// to its parent. Empty space gives null and dmNowhere.
TNode* TURLListView::DropRowAt(const QPoint& pos, TDropMode& mode) const {
    mode = TDropMode::dmNowhere;
    const QModelIndex index = indexAt(pos);
    TNode* node = NodeAt(index);
    if (!node) return nullptr;
    const QRect rect = visualRect(index);
    if (!node->HasRecord()) {
        // Over a detail row: below its bookmark.
        mode = TDropMode::dmBelow;
        return node;
    }
    const int offset = pos.y() - rect.top();
    // The top quarter means above, the bottom quarter below, the middle onto the row. For a height
    // of 18, offsets 0 to 3 are above, 4 to 12 on the row and 13 to 17 below.
    mode = offset < rect.height() / 4        ? TDropMode::dmAbove
           : offset >= rect.height() * 3 / 4 ? TDropMode::dmBelow
                                             : TDropMode::dmOnNode;
    return node;
}

// The callback is asked on enter, on every move and again at the drop, so it should be quick and
// change nothing. Without one, foreign drags are refused.
bool TURLListView::IsForeignDrop(const QDropEvent* event) const {
    return !TNodeDragData::Of(event->mimeData()) && OnForeignDragOver &&
           OnForeignDragOver(*event->mimeData());
}

void TURLListView::dragEnterEvent(QDragEnterEvent* event) {
    if (IsForeignDrop(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (IsOwnDrag(event)) {
        // The base handler, which would set this state, is not called; dropEvent and the base
        // class's leave handler end it.
        setState(DraggingState);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void TURLListView::dragMoveEvent(QDragMoveEvent* event) {
    if (IsForeignDrop(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    // The base class scrolls near the edges; whether the drop is taken is
    // the list's decision.
    QTreeView::dragMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    TDropMode mode;
    TNode* target = DropRowAt(pos, mode);
    bool accepted = false;
    if (IsOwnDrag(event) && FList->OnDragOver) accepted = FList->OnDragOver(FList, target, mode);
    // Remembered for paintEvent alone, so a refused place shows no marker. The drop works out its
    // target afresh.
    FDropTarget = accepted ? target : nullptr;
    FDropMode = accepted ? mode : TDropMode::dmNowhere;
    if (accepted) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    viewport()->update();
}

void TURLListView::dragLeaveEvent(QDragLeaveEvent* event) {
    QTreeView::dragLeaveEvent(event);
    FDropTarget = nullptr;
    FDropMode = TDropMode::dmNowhere;
    viewport()->update();
}

void TURLListView::dropEvent(QDropEvent* event) {
    // The base class's drop handler is not called, so scrolling and the dragging state are ended
    // here, before any way out.
    stopAutoScroll();
    setState(NoState);
    if (IsForeignDrop(event)) {
        if (OnForeignDrop && OnForeignDrop(*event->mimeData())) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    TDropMode mode;
    TNode* target = DropRowAt(event->position().toPoint(), mode);
    // Cleared before the list's handler runs: that may move or remove rows, and a later paint must
    // not meet an old node.
    FDropTarget = nullptr;
    FDropMode = TDropMode::dmNowhere;
    viewport()->update();
    // The list is asked again for the final point, as its answer to the last move may have been
    // for another row.
    if (!IsOwnDrag(event) || !FList->OnDragOver || !FList->OnDragOver(FList, target, mode)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (FList->OnDragDrop) FList->OnDragDrop(FList, target, mode);
}

void TURLListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (!FDropTarget || FDropMode == TDropMode::dmNowhere) return;
    // The target may be a detail node, but the marker is placed by its bookmark's row.
    TNode* row = FList->IsTopLevel(FDropTarget) ? FDropTarget : FList->GetParent(FDropTarget);
    QRect rect = visualRect(FModel->IndexOf(row));
    if (!rect.isValid()) return;
    rect.setLeft(0);
    rect.setRight(viewport()->width() - 1);
    // Below a row means below its detail row too, when that shows.
    if (FDropMode == TDropMode::dmBelow && FList->IsExpanded(row)) {
        const QRect detail = visualRect(FModel->IndexOf(FList->GetFirstChild(row), MainColumn()));
        if (detail.isValid()) rect.setBottom(detail.bottom());
    }
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    if (FDropMode == TDropMode::dmAbove)
        painter.drawLine(rect.topLeft(), rect.topRight());
    else if (FDropMode == TDropMode::dmBelow)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    else
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
}

bool TURLListView::ShowHintAt(const QPoint& viewportPos, const QPoint& globalPos) {
    // Hiding first means that every early return below leaves no hint on screen.
    HideHint();
    if (!FSettings || !FSettings->ShowURLHints || !FSettings->ShowHints || !FList) return false;
    const QModelIndex index = indexAt(viewportPos);
    TNode* node = NodeAt(index);
    const TURLData* record = FList->GetNodeData(node);
    if (!record) return false; // bookmark rows only
    const THintKind kind = HintKind(*record, index.column(), MainColumn(), FList->IsExpanded(node));
    if (kind == THintKind::hkNone) return false;
    if (!FHint) FHint = new TURLHintWindow(nullptr);
    // A picture that does not decode falls through to the text hint, which is given in the title
    // column and nowhere else.
    if (kind == THintKind::hkPicture && FThumbnails) {
        const QImage picture = FThumbnails->Picture(node, record->Thumbnail);
        if (!picture.isNull()) {
            FHint->ShowPicture(picture, globalPos);
            HintIndex = index;
            return true;
        }
    }
    if (index.column() != ucTitle) return false;
    // Measured in the window's own font, drawn in the hint's.
    const QString text = HintText(*record);
    FHint->ShowText(text, QFontMetrics(window()->font()).horizontalAdvance(text), globalPos);
    HintIndex = index;
    return true;
}

void TURLListView::HideHint() {
    HintIndex = QPersistentModelIndex();
    if (FHint) FHint->hide();
}

bool TURLListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        ShowHintAt(help->pos(), help->globalPos());
        // Handled even when no hint was shown, so that Qt does not put up a tooltip of its own
        // from the model.
        return true;
    }
    case QEvent::MouseMove: {
        if (FHint && FHint->isVisible()) {
            const QModelIndex index = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Row numbers count within a parent, so row 0 of two different bookmarks would look
            // alike without comparing the parents as well.
            if (index.row() != HintIndex.row() || index.parent() != HintIndex.parent() ||
                index.column() != HintIndex.column())
                HideHint();
        }
        break;
    }
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Hide:
        HideHint();
        break;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void TURLListView::scrollContentsBy(int dx, int dy) {
    // The rows move under a hint that stays put, so it would describe the wrong cell.
    HideHint();
    QTreeView::scrollContentsBy(dx, dy);
    // Detail rows reach to the main column's left edge, which moves with a
    // sideways scroll.
    if (dx != 0) viewport()->update();
}

void TURLListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // The detail rows wrap their text at the list's width. (The viewport
    // has its new size already when this runs: the event tells the old.)
    if (event->size().width() != event->oldSize().width()) RelayoutRows();
}
