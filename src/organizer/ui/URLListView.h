#pragma once
// The URL list's view: a tree view over the list's node tree whose bookmark
// rows are drawn cell by cell (TURLListDelegate) and whose detail rows are
// drawn whole, from the main column's left edge to the list's right edge,
// with the bookmark's thumbnail and description. It also shows the list's
// own hints, keeps the keyboard and the mouse off the detail rows, and takes
// drags of its rows onto its rows (the list's events decide). A drag carries
// the selected bookmark rows as the program's node drag (NodeTreeDragModel.h),
// which the folder tree takes as well.
//
// What is drawn comes from organizer/core/URLListCells.h; the view only
// places it. Settings are read from the window's fields at every paint.

#include "organizer/core/URLListCells.h"
#include "organizer/core/URLListRows.h"

#include <QPersistentModelIndex>
#include <functional>

class QMimeData;
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

struct TAppSettings;
class TNodeTreeModel;
class TThumbnailCache;

// The hint box: the thumbnail at its own size, or the address in a line.
class TURLHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TURLHintWindow(QWidget* parent = nullptr);
    void ShowPicture(const QImage& picture, const QPoint& globalPos);
    void ShowText(const QString& text, int textWidth, const QPoint& globalPos);
    URLList::THintKind Kind() const { return FKind; }
    QString Text() const { return FText; }
    static QFont HintFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowAt(const QSize& size, const QPoint& globalPos);
    URLList::THintKind FKind = URLList::THintKind::hkNone;
    QImage FPicture;
    QString FText;
};

class TURLListView;

class TURLListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TURLListDelegate(TURLListView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TURLListView* View;
};

class TURLListView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int BookmarkRowHeight = 18;
    // Where a bookmark row's text starts within its cell, and the detail
    // row's L within the main column.
    static constexpr int CellMargin = 4;

    explicit TURLListView(QWidget* parent = nullptr);
    ~TURLListView() override;

    // Set once by the window: the rows, their model, the settings drawn by
    // and the cache of decoded thumbnails.
    void SetList(TURLTree* list, TNodeTreeModel* model, const TAppSettings* settings,
                 TThumbnailCache* thumbnails);
    TURLTree* List() const { return FList; }
    TNodeTreeModel* NodeModel() const { return FModel; }
    const TAppSettings* Settings() const { return FSettings; }
    TThumbnailCache* Thumbnails() const { return FThumbnails; }

    TNode* NodeAt(const QModelIndex& index) const;
    int MainColumn() const;

    // The picture a bookmark row's detail row shows (null when none: no
    // thumbnail, thumbnails off, or one that does not decode).
    QImage DetailPicture(TNode* row) const;
    // The detail row of a bookmark row laid out with its top at top
    // (viewport coordinates).
    URLList::TDetailRowLayout DetailLayout(TNode* row, int top) const;
    // The description as drawn: line breaks of any kind as new lines.
    static QString DetailText(const TURLData& row);
    static QFont RowFont(bool bold);
    static QFont DetailFont();

    // Works the row heights out again: after a change of the thumbnail
    // size, the main column, or anything detail rows show.
    void RelayoutRows();
    // Many rows are about to change their expanded state: the view takes
    // them in one layout rather than row by row.
    void ExpectBulkExpansion();

    // The hint for the cell at a viewport point, shown at globalPos; false
    // (and none shown) when the cell has none.
    bool ShowHintAt(const QPoint& viewportPos, const QPoint& globalPos);
    void HideHint();
    TURLHintWindow* HintWindow() const { return FHint; }

    // Every bookmark row, through the list as one change (the view's own
    // way takes each row apart from its neighbours, as detail rows lie
    // between them).
    void selectAll() override;

    // Drags from other programs (addresses): whether one may drop here, and
    // the drop itself; the list's rows stay where they are.
    std::function<bool(const QMimeData& data)> OnForeignDragOver;
    std::function<bool(const QMimeData& data)> OnForeignDrop;

    // The drop the pointer now points at: its bookmark row and mode.
    TNode* DropTarget() const { return FDropTarget; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void PaintDetailRow(QPainter* painter, const QRect& rowRect, TNode* detail) const;
    // The main column's left edge plus the margin, in viewport coordinates,
    // kept far enough right that the picture stays inside the list.
    int DetailLeft() const;
    int ListRight() const;
    // A drag of this list's own rows.
    bool IsOwnDrag(const QDropEvent* event) const;
    // A drag from another program that the list takes.
    bool IsForeignDrop(const QDropEvent* event) const;
    // Which row a drop at a viewport point targets, and how.
    TNode* DropRowAt(const QPoint& pos, TDropMode& mode) const;

    TURLTree* FList = nullptr;
    TNodeTreeModel* FModel = nullptr;
    const TAppSettings* FSettings = nullptr;
    TThumbnailCache* FThumbnails = nullptr;
    QPointer<TURLHintWindow> FHint;
    QPersistentModelIndex HintIndex;
    TNode* FDropTarget = nullptr;
    TDropMode FDropMode = TDropMode::dmNowhere;
};
