/*
 * Connects the drag and drop of a Qt item view to the callbacks of a node tree. When a drag
 * starts, mimeData packs the allowed nodes into a TNodeDragData. While the pointer moves, the
 * event filter notes its position and the drag's source before the view sees the event. The view
 * then asks canDropMimeData, which turns row and parent into a target node and mode and puts them
 * to the tree or to the foreign hook. dropMimeData asks the same question once more and then hands
 * the drop over.
 */
#include "NodeTreeDragModel.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <algorithm>

TNodeDragData::TNodeDragData(TNodeTreeBase* sourceTree, std::vector<TNode*> nodes)
    : Source(sourceTree), DraggedNodes(std::move(nodes)) {
    // The bytes only name the process; nothing ever reads nodes from them.
    setData(MimeType(), QByteArray::number(QCoreApplication::applicationPid()));
}

// Goes by the class of the object, not by the MIME type it announces, so data that merely carries
// the type name gives null.
const TNodeDragData* TNodeDragData::Of(const QMimeData* data) {
    return qobject_cast<const TNodeDragData*>(data);
}

TNodeTreeDragModel::TNodeTreeDragModel(TNodeTreeBase* tree, QObject* parent) : TNodeTreeModel(tree, parent) {
    ExpandTimer.setSingleShot(true);
    connect(&ExpandTimer, &QTimer::timeout, this, &TNodeTreeDragModel::ExpandHovered);
}

void TNodeTreeDragModel::AttachView(QAbstractItemView* view) {
    View = view;
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    // Drag events are delivered to the viewport, not to the view itself, and their positions are
    // in the coordinates that indexAt expects.
    view->viewport()->installEventFilter(this);
}

bool TNodeTreeDragModel::eventFilter(QObject* watched, QEvent* event) {
    if (!View || watched != View->viewport()) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        DragOverView = true;
        DragPosition = static_cast<QDragMoveEvent*>(event)->position().toPoint();
        DragSource = static_cast<QDragMoveEvent*>(event)->source();
        const QModelIndex index = View->indexAt(DragPosition);
        // The delay restarts only when the pointer reaches another row; moves within one row let
        // it run on, otherwise a slightly shaking hand would keep the node from expanding.
        if (QPersistentModelIndex(index) != Hovered) {
            Hovered = index;
            ExpandTimer.stop();
            if (AutoExpandDelay >= 0 && index.isValid()) ExpandTimer.start(AutoExpandDelay);
        }
        break;
    }
    case QEvent::DragLeave:
    case QEvent::Drop:
        // The view handles the drop after this, still knowing the position.
        if (event->type() == QEvent::Drop)
            DragPosition = static_cast<QDropEvent*>(event)->position().toPoint();
        ExpandTimer.stop();
        Hovered = QPersistentModelIndex();
        // After a drop the flag stays set, because the view calls dropMimeData next and DropTarget
        // still needs the position; dropMimeData clears it.
        if (event->type() == QEvent::DragLeave) DragOverView = false;
        break;
    default:
        break;
    }
    // False lets the event go on to the view, which does its own drag handling.
    return false;
}

void TNodeTreeDragModel::ExpandHovered() {
    TNodeTreeBase* tree = Tree();
    TNode* node = NodeAt(Hovered);
    if (tree && node && tree->ChildCount(node) > 0 && !tree->IsExpanded(node)) tree->SetExpanded(node, true);
}

// Row is an insertion place among the children of parent. With three children and row 2, a pointer
// over child 2 gives "above child 2" and one over child 1 gives "below child 1": the same gap,
// named from the side the user points at.
std::pair<TNode*, TDropMode> TNodeTreeDragModel::DropTarget(int row, const QModelIndex& parent) const {
    const TNodeTreeBase* tree = Tree();
    if (!tree) return {nullptr, TDropMode::dmNowhere};
    TNode* parentNode = NodeAt(parent);
    if (row < 0)
        return parentNode ? std::pair{parentNode, TDropMode::dmOnNode}
                          : std::pair{nullptr, TDropMode::dmNowhere};
    // A place between two rows is told against the row the pointer is over:
    // below the row above it, or above the row below it.
    if (View && DragOverView) {
        TNode* hovered = NodeAt(View->indexAt(DragPosition));
        if (hovered && tree->GetParent(hovered) == parentNode) {
            if (hovered->Index() == row) return {hovered, TDropMode::dmAbove};
            if (hovered->Index() == row - 1) return {hovered, TDropMode::dmBelow};
        }
    }
    // Without a usable row under the pointer the gap is named by the child after it. Row 3 of
    // three children has none, so it becomes "below child 2"; a parent without children is itself
    // the target.
    const int count = tree->ChildCount(parentNode);
    if (row < count) return {tree->GetChild(parentNode, row), TDropMode::dmAbove};
    if (count > 0) return {tree->GetChild(parentNode, count - 1), TDropMode::dmBelow};
    return parentNode ? std::pair{parentNode, TDropMode::dmOnNode} : std::pair{nullptr, TDropMode::dmNowhere};
}

QStringList TNodeTreeDragModel::mimeTypes() const {
    return QStringList{TNodeDragData::MimeType()} + ForeignFormats;
}

QMimeData* TNodeTreeDragModel::mimeData(const QModelIndexList& indexes) const {
    TNodeTreeBase* tree = Tree();
    if (!tree) return nullptr;
    std::vector<TNode*> nodes;
    for (const QModelIndex& index : indexes) {
        TNode* node = NodeAt(index);
        if (node && (!tree->OnDragAllowed || tree->OnDragAllowed(node))) nodes.push_back(node);
    }
    if (nodes.empty()) return nullptr;
    // One entry per node, in the order the nodes stand in the tree.
    std::sort(nodes.begin(), nodes.end());
    // A selection holds one index per column, so a node can occur several times. Sorting by
    // address serves this step and the binary search; the walk below restores tree order and stops
    // once every node is found.
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    std::vector<TNode*> ordered;
    ordered.reserve(nodes.size());
    for (TNode* node = tree->GetFirst(); node && ordered.size() < nodes.size(); node = tree->GetNext(node))
        if (std::binary_search(nodes.begin(), nodes.end(), node)) ordered.push_back(node);
    return new TNodeDragData(tree, std::move(ordered));
}

Qt::DropActions TNodeTreeDragModel::supportedDragActions() const {
    return Qt::MoveAction;
}

Qt::DropActions TNodeTreeDragModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}

bool TNodeTreeDragModel::IsForeign(const QMimeData* data) const {
    return std::any_of(ForeignFormats.begin(), ForeignFormats.end(),
                       [data](const QString& format) { return data->hasFormat(format); });
}

// The noted source object counts only while a drag is over the view, so one left from an earlier
// drag is not taken for the current one.
TNodeTreeBase* TNodeTreeDragModel::SourceTreeOf(const QMimeData* data) const {
    if (const TNodeDragData* nodes = TNodeDragData::Of(data)) return nodes->SourceTree();
    return DragOverView && DragSource && OnSourceTree ? OnSourceTree(DragSource) : nullptr;
}

bool TNodeTreeDragModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                         const QModelIndex& parent) const {
    TNodeTreeBase* tree = Tree();
    if (!tree || !data) return false;
    const auto [target, mode] = DropTarget(row, parent);
    // A drag with a source tree is decided by the tree alone, even if its data also has a foreign
    // format.
    if (TNodeTreeBase* source = SourceTreeOf(data))
        return tree->OnDragOver && tree->OnDragOver(source, target, mode);
    return IsForeign(data) && OnForeignDragOver && OnForeignDragOver(*data, target, mode);
}

bool TNodeTreeDragModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                      const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    TNodeTreeBase* tree = Tree();
    const auto [target, mode] = DropTarget(row, parent);
    TNodeTreeBase* source = SourceTreeOf(data);
    // Cleared only now, since DropTarget and SourceTreeOf above both read it.
    DragOverView = false;
    if (source) {
        if (!tree->OnDragDrop) return false;
        tree->OnDragDrop(source, target, mode);
        return true;
    }
    return OnForeignDrop && OnForeignDrop(*data, target, mode);
}

bool TNodeTreeDragModel::removeRows(int, int, const QModelIndex&) {
    return false;
}
