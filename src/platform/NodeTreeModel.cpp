/*
 * Presents a TNodeTreeBase to Qt views as an item model and passes the tree's notifications on as
 * Qt signals. No row data is kept here: an index carries its TNode as internal pointer, and rows,
 * parents and counts are read from the tree on demand. Structural changes start in the tree and
 * come back through the Tree... methods, whose begin and end calls must enclose the change. Model
 * and tree hold plain pointers to each other, so whichever dies first has to cut the link.
 */
#include "NodeTreeModel.h"

TNodeTreeModel::TNodeTreeModel(TNodeTreeBase* tree, QObject* parent)
    : QAbstractItemModel(parent), NodeTree(tree) {
    // A tree has one listener slot, so a second model on the same tree takes the notifications
    // away from the first.
    if (NodeTree) NodeTree->SetListener(this);
}

TNodeTreeModel::~TNodeTreeModel() {
    // Another model may have taken the slot since; it must stay connected.
    if (NodeTree && NodeTree->CurrentListener() == this) NodeTree->SetListener(nullptr);
}

QModelIndex TNodeTreeModel::IndexOf(const TNode* node, int column) const {
    if (!NodeTree || !node || node == NodeTree->RootNode()) return {};
    // GetParent gives null for top-level nodes as well as for unlinked ones, so IsTopLevel has to
    // tell them apart. The node's memory must still be valid here.
    if (!NodeTree->GetParent(node) && !NodeTree->IsTopLevel(node)) return {}; // no longer in the tree
    return createIndex(node->Index(), column, const_cast<TNode*>(node));
}

TNode* TNodeTreeModel::NodeAt(const QModelIndex& index) const {
    // An index of another model, such as a proxy, holds a different kind of pointer, and the cast
    // below would misread it. Callers map such indexes first.
    if (!NodeTree || !index.isValid() || index.model() != this) return nullptr;
    return static_cast<TNode*>(index.internalPointer());
}

void TNodeTreeModel::SetColumnCount(int count) {
    count = std::max(count, 1);
    if (count == Columns) return;
    beginResetModel();
    Columns = count;
    endResetModel();
}

void TNodeTreeModel::SetHeaderCaptions(const QStringList& captions) {
    Captions = captions;
    // Three captions on a one-column model need a reset, which also makes views read the headers
    // again; on a three-column model, headerDataChanged for sections 0 to 2 is enough.
    if (std::max<int>(int(captions.size()), 1) != Columns)
        SetColumnCount(int(captions.size()));
    else if (!captions.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, Columns - 1);
}

QModelIndex TNodeTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!NodeTree || row < 0 || column < 0 || column >= Columns) return {};
    // Only column 0 has children, following Qt's convention; rowCount keeps the same rule.
    if (parent.isValid() && parent.column() != 0) return {};
    TNode* child = NodeTree->GetChild(parent.isValid() ? NodeAt(parent) : nullptr, row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TNodeTreeModel::parent(const QModelIndex& child) const {
    TNode* node = NodeAt(child);
    TNode* p = node ? NodeTree->GetParent(node) : nullptr;
    // A child in any column gets column 0 of its parent, the only column with children. A
    // top-level node has no parent and gives an invalid index.
    return p ? createIndex(p->Index(), 0, p) : QModelIndex();
}

QModelIndex TNodeTreeModel::sibling(int row, int column, const QModelIndex& index) const {
    TNode* node = NodeAt(index);
    if (!node) return {};
    // Another cell of the same row belongs to the same node, so no parent lookup is needed.
    if (row == index.row())
        return (column >= 0 && column < Columns) ? createIndex(row, column, node) : QModelIndex();
    return QAbstractItemModel::sibling(row, column, index);
}

int TNodeTreeModel::rowCount(const QModelIndex& parent) const {
    if (!NodeTree || (parent.isValid() && parent.column() != 0)) return 0;
    return NodeTree->ChildCount(parent.isValid() ? NodeAt(parent) : nullptr);
}

int TNodeTreeModel::columnCount(const QModelIndex&) const {
    return Columns;
}

bool TNodeTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TNodeTreeModel::data(const QModelIndex& index, int role) const {
    TNode* node = NodeAt(index);
    if (!node) return {};
    // Once set, OnData answers for every role, and OnGetText is not consulted even if the answer
    // is empty.
    if (OnData) return OnData(node, index.column(), role);
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && NodeTree->OnGetText)
        return NodeTree->OnGetText(node, index.column(), TTextType::ttNormal);
    return {};
}

bool TNodeTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TNode* node = NodeAt(index);
    if (!node || role != Qt::EditRole) return false;
    // The model stores nothing itself: the handler must put the text into the record before
    // dataChanged makes views read the cell again.
    if (NodeTree->OnNewText) NodeTree->OnNewText(node, index.column(), value.toString());
    if (NodeTree->OnEdited) NodeTree->OnEdited(node, index.column());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TNodeTreeModel::flags(const QModelIndex& index) const {
    TNode* node = NodeAt(index);
    // An invalid index stands for the empty area of a view, where a drop can still land.
    if (!node) return NodeTree && NodeTree->AcceptDrops ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // OnEditing runs whenever flags are queried, not just when an edit starts, so it should be
    // cheap and free of side effects.
    if (NodeTree->Editable && (!NodeTree->OnEditing || NodeTree->OnEditing(node, index.column())))
        result |= Qt::ItemIsEditable;
    if (NodeTree->OnDragAllowed && NodeTree->OnDragAllowed(node)) result |= Qt::ItemIsDragEnabled;
    if (NodeTree->AcceptDrops) result |= Qt::ItemIsDropEnabled;
    return OnFlags ? OnFlags(node, index.column(), result) : result;
}

QVariant TNodeTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (OnHeaderData) {
        const QVariant answer = OnHeaderData(section, orientation, role);
        // An invalid answer falls through to the captions, so a handler can supply just some
        // sections or roles.
        if (answer.isValid()) return answer;
    }
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Captions.size())
        return Captions.at(section);
    return {};
}

void TNodeTreeModel::sort(int column, Qt::SortOrder order) {
    if (!NodeTree) return;
    const TSortDirection direction =
        order == Qt::AscendingOrder ? TSortDirection::sdAscending : TSortDirection::sdDescending;
    // The rows are reordered in the tree itself; views learn of it through the layout
    // notifications below, so nothing is emitted here.
    NodeTree->SetSortState(column, direction);
    NodeTree->SortTree(column, direction);
}

// ---------------------------------------------------------------- listener

QModelIndex TNodeTreeModel::ParentIndex(TNode* parent) const {
    if (!parent || parent == NodeTree->RootNode()) return {};
    return createIndex(parent->Index(), 0, parent);
}

void TNodeTreeModel::TreeBeginInsert(TNode* parent, int first, int last) {
    beginInsertRows(ParentIndex(parent), first, last);
}

void TNodeTreeModel::TreeEndInsert() {
    endInsertRows();
}

void TNodeTreeModel::TreeBeginRemove(TNode* parent, int first, int last) {
    beginRemoveRows(ParentIndex(parent), first, last);
}

void TNodeTreeModel::TreeEndRemove() {
    endRemoveRows();
}

bool TNodeTreeModel::TreeBeginMove(TNode* srcParent, int first, int last, TNode* dstParent, int dstRow) {
    // Both sides count dstRow before the move: putting row 1 after row 3 means dstRow 4. Qt
    // refuses a move onto its own place, such as rows 2 to 3 to dstRow 2, 3 or 4 under the same
    // parent; after false, TreeEndMove must not be called.
    return beginMoveRows(ParentIndex(srcParent), first, last, ParentIndex(dstParent), dstRow);
}

void TNodeTreeModel::TreeEndMove() {
    endMoveRows();
}

void TNodeTreeModel::TreeBeginReset() {
    beginResetModel();
}

void TNodeTreeModel::TreeEndReset() {
    // The reset must be finished first, since receivers of the signals below may ask for indexes
    // of the new rows.
    endResetModel();
    // A reset drops what views held per row; they take it from the tree again.
    emit NodeExpansionChanged(QModelIndex(), true);
    emit NodeSelectionChanged();
    emit FocusedNodeChanged(IndexOf(NodeTree->FocusedNode()));
}

// Told before the rows are reordered: views note their rows (as persistent
// indexes) while the old order still stands.
void TNodeTreeModel::TreeLayoutAboutToChange() {
    emit layoutAboutToBeChanged();
}

// Told after the rows were reordered: nodes are unchanged, so every
// persistent index finds its node's new row through the node itself.
void TNodeTreeModel::TreeLayoutChanged() {
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        TNode* node = static_cast<TNode*>(index.internalPointer());
        // A node sorted from row 0 to row 2 still has row 0 in its old index, while Index()
        // already gives 2.
        to.append(createIndex(node->Index(), index.column(), node));
    }
    // The lists are matched by position, so each old index needs exactly one new one. This comes
    // before layoutChanged, when views use their persistent indexes again.
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

void TNodeTreeModel::TreeNodeChanged(TNode* node) {
    if (!node) {
        // Every cell: tell views to repaint the whole top level span; views
        // repaint children they show on the same signal.
        const int rows = rowCount();
        // An empty tree has no valid corner cells to report.
        if (rows > 0) emit dataChanged(index(0, 0), index(rows - 1, Columns - 1));
        return;
    }
    const QModelIndex first = IndexOf(node, 0);
    if (first.isValid()) emit dataChanged(first, IndexOf(node, Columns - 1));
}

void TNodeTreeModel::TreeFocusChanged(TNode* node) {
    emit FocusedNodeChanged(IndexOf(node));
}

void TNodeTreeModel::TreeSelectionChanged() {
    emit NodeSelectionChanged();
}

void TNodeTreeModel::TreeExpandedChanged(TNode* node, bool expanded) {
    // A null node becomes an invalid index, telling receivers to read the expansion of all their
    // rows again.
    emit NodeExpansionChanged(IndexOf(node), expanded);
}

void TNodeTreeModel::TreeScrollRequest(TNode* node, bool centre) {
    emit ScrollToRequested(IndexOf(node), centre);
}

void TNodeTreeModel::TreeEditRequest(TNode* node, int column) {
    emit EditRequested(IndexOf(node, column));
}

void TNodeTreeModel::TreeUpdatingChanged(bool updating) {
    emit UpdatingChanged(updating);
}

void TNodeTreeModel::TreeSortStateChanged(int column, TSortDirection direction) {
    emit SortStateChanged(column, direction == TSortDirection::sdAscending ? Qt::AscendingOrder
                                                                           : Qt::DescendingOrder);
}

void TNodeTreeModel::TreeDestroyed() {
    beginResetModel();
    // Cleared inside the reset, so views that query at its end find zero rows, and the destructor
    // no longer touches the tree.
    NodeTree = nullptr;
    endResetModel();
}
