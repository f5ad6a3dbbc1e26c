#pragma once
// Dragging and dropping for a node tree shown in an item view. Qt's drag
// protocol is turned into the tree's own drag events: OnDragAllowed decides
// which nodes may be dragged, OnDragOver whether a drop is taken at a node
// (above it, on it or below it), OnDragDrop does the drop. Drags from other
// programs in the formats the owner names go to the two foreign hooks.
//
// A drag of nodes inside the program carries the private MIME type
// "application/x-orvelle-nodes". The nodes themselves are only taken from the
// drag object of this same process; the type arriving from anywhere else
// carries nothing the program reads.

#include "platform/NodeTreeModel.h"

#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

class QAbstractItemView;

class TNodeDragData : public QMimeData {
    Q_OBJECT
public:
    static QString MimeType() { return QStringLiteral("application/x-orvelle-nodes"); }
    TNodeDragData(TNodeTreeBase* sourceTree, std::vector<TNode*> nodes);
    TNodeTreeBase* SourceTree() const { return Source; }
    const std::vector<TNode*>& Nodes() const { return DraggedNodes; }
    // The nodes of a drag that started in this program; null for any other.
    static const TNodeDragData* Of(const QMimeData* data);

private:
    TNodeTreeBase* Source;
    std::vector<TNode*> DraggedNodes;
};

class TNodeTreeDragModel : public TNodeTreeModel {
    Q_OBJECT
public:
    explicit TNodeTreeDragModel(TNodeTreeBase* tree, QObject* parent = nullptr);

    // The view whose drags this model serves: it is set up for dragging and
    // dropping, and the model follows the pointer over it, so a drop between
    // two rows is told against the row under the pointer, and a collapsed
    // node under it expands after AutoExpandDelay.
    void AttachView(QAbstractItemView* view);
    int AutoExpandDelay = -1; // ms; below 0 nothing expands

    // The tree whose nodes a drag started elsewhere in this program carries,
    // told by the drag's source object (only drags of this process have
    // one); null for none. Drags made of TNodeDragData name their tree
    // themselves.
    std::function<TNodeTreeBase*(QObject* source)> OnSourceTree;

    // Formats taken from other programs, and what is done with them.
    QStringList ForeignFormats;
    std::function<bool(const QMimeData& data, TNode* target, TDropMode mode)> OnForeignDragOver;
    std::function<bool(const QMimeData& data, TNode* target, TDropMode mode)> OnForeignDrop;

    // The node and mode of a drop at row of parent, as an item view reports
    // it (row -1: on parent; parent invalid and row -1: on no node).
    std::pair<TNode*, TDropMode> DropTarget(int row, const QModelIndex& parent) const;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // Nodes leave only through the tree's own drop events: after a move the
    // view would remove the dragged rows itself, which must never happen.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsForeign(const QMimeData* data) const;
    TNodeTreeBase* SourceTreeOf(const QMimeData* data) const;
    void ExpandHovered();

    QPointer<QAbstractItemView> View;
    bool DragOverView = false;
    QPoint DragPosition; // in the view's viewport
    QPointer<QObject> DragSource;
    QPersistentModelIndex Hovered;
    QTimer ExpandTimer;
};
