/*
 * Holds a tree of nodes below a hidden Root and tells one Listener, along with optional callbacks,
 * what changes in it. Outside an update, inserting, removing and moving are announced with their
 * rows before and after the change; between BeginUpdate and EndUpdate they are gathered into one
 * reset, and reorderings into one layout change. Every node stores its row in Idx, so a change to
 * a Children list has to be followed by Renumber, on which walking, moving and deleting rely.
 * Removed nodes pass through DetachCounts, which corrects counters and focus, and then Release,
 * which frees them or parks them until the update ends. Copying writes subtrees as bytes in
 * pre-order, and pasting checks all of them before it attaches the first node.
 */
#include "NodeTree.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Above this many separate runs of removed rows, a removal outside an update
// is told to views as one reset rather than run by run.
constexpr int MaxSignalledRuns = 16;

// Clipboard data of the tree: magic, version, number of top nodes, then every
// node in pre-order as int32 length, its bytes, int32 child count.
constexpr char ClipboardMagic[4] = {'O', 'N', 'T', 'C'};
// PasteFromBytes refuses any other number, so a change to the layout above needs a new one here.
constexpr qint32 ClipboardVersion = 1;

// The byte order is fixed, so the data reads the same on any machine: 1 is written as 01 00 00 00.
void PutInt32(QByteArray& out, qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

// Root is the parent of the top-level nodes and is not included in NodeCount. Being marked
// expanded, it lets GetNextVisible step from Root to the first top-level node.
TNodeTreeBase::TNodeTreeBase() : Root(new TNode(false)) {
    Root->Flags |= TNode::fExpanded;
}

TNodeTreeBase::~TNodeTreeBase() {
    // Told before anything is freed, while the nodes a listener may still point to exist.
    if (Listener) Listener->TreeDestroyed();
    // Records free themselves; the free event is not raised here, since the
    // user interface that set it may already be gone.
    DestroySubtree(Root);
    // Holds nodes only when the tree is destroyed inside an update, before EndUpdate could free
    // them.
    for (TNode* node : Graveyard)
        DestroySubtree(node);
}

// ---------------------------------------------------------------- building

void TNodeTreeBase::AttachPlace(TNode* target, TAttachMode mode, TNode*& parent, int& pos) {
    // Turns target and mode into a parent and a row, counted before anything is inserted or taken
    // out. For a target at row 2, amInsertBefore gives row 2 and amInsertAfter row 3 of the same
    // parent. Those two modes need a target that has a parent, so callers replace null and Root
    // first.
    switch (mode) {
    case TAttachMode::amInsertBefore:
        parent = target->Parent;
        pos = target->Idx;
        break;
    case TAttachMode::amInsertAfter:
        parent = target->Parent;
        pos = target->Idx + 1;
        break;
    case TAttachMode::amAddChildFirst:
        parent = target;
        pos = 0;
        break;
    case TAttachMode::amAddChildLast:
    default:
        parent = target;
        pos = int(target->Children.size());
        break;
    }
}

TNode* TNodeTreeBase::AddChildWithoutRecord(TNode* parent) {
    return Attach(new TNode(false), parent, TAttachMode::amAddChildLast);
}

// Takes over a node that has no parent yet; from here on the tree frees it. A null target stands
// for the top level.
TNode* TNodeTreeBase::Attach(TNode* node, TNode* target, TAttachMode mode) {
    TNode* parent;
    int pos;
    if (!target || target == Root) {
        // Root has no siblings, so before and after turn into appending at the top level; only
        // amAddChildFirst keeps its meaning.
        mode = (mode == TAttachMode::amAddChildFirst) ? mode : TAttachMode::amAddChildLast;
        target = Root;
    }
    AttachPlace(target, mode, parent, pos);
    // Decided once and kept, so that the begin and end calls below stay paired.
    const bool signalled = !IsUpdating() && Listener;
    if (signalled)
        Listener->TreeBeginInsert(parent, pos, pos);
    else
        StructureChanged();
    node->Parent = parent;
    parent->Children.insert(parent->Children.begin() + pos, node);
    Renumber(parent, pos);
    ++NodeCount;
    if (signalled) Listener->TreeEndInsert();
    // Raised last, so the callback finds the node in place, with its parent and row set.
    if (OnInitNode) OnInitNode(node);
    return node;
}

// Restores the rule that children[i]->Idx equals i, from the given row to the end. Rows before it
// must already be right, so callers pass the first row they touched.
void TNodeTreeBase::Renumber(TNode* parent, int from) {
    auto& children = parent->Children;
    for (int i = from, n = int(children.size()); i < n; ++i)
        children[i]->Idx = i;
}

// Must be called before the structure is altered, as the listener has to hear of the reset while
// the old rows still stand. The first call in an update opens the reset, later ones find
// ResetPending set, and EndUpdate closes it. Outside an update it does nothing.
void TNodeTreeBase::StructureChanged() {
    if (UpdateCount > 0 && !ResetPending) {
        // A reordering begun in this update is told finished first: the
        // reset then starts from the order the rows have now.
        if (LayoutBegun) {
            LayoutBegun = false;
            LayoutPending = false;
            if (Listener) Listener->TreeLayoutChanged();
        }
        ResetPending = true;
        if (Listener) Listener->TreeBeginReset();
    }
}

// Goes before a reordering, with OrderChanged after it. In an update the first reordering makes
// the announcement and LayoutBegun silences the rest, so several sorts share one pair of calls. A
// pending reset covers the new order as well, so nothing is announced then.
void TNodeTreeBase::OrderChanging() {
    if (!Listener || ResetPending || LayoutBegun) return;
    Listener->TreeLayoutAboutToChange();
    if (UpdateCount > 0) LayoutBegun = true;
}

void TNodeTreeBase::OrderChanged() {
    if (UpdateCount > 0)
        LayoutPending = true;
    else if (Listener)
        Listener->TreeLayoutChanged();
}

// Takes a subtree out of the counts, the focus and the pending change; the
// subtree's top goes to released for the free events and freeing.
void TNodeTreeBase::DetachCounts(TNode* top, std::vector<TNode*>& released) {
    // An explicit stack instead of recursion keeps deep trees from using up the call stack. The
    // Children lists are left as they are, because Release and DestroySubtree still walk them.
    std::vector<TNode*> stack{top};
    while (!stack.empty()) {
        TNode* node = stack.back();
        stack.pop_back();
        --NodeCount;
        if (node->Flags & TNode::fSelected) --SelCount;
        if (node->Flags & TNode::fCut) --CutCount;
        if (node == Focused) {
            // The listener is not told yet, since the rows are still in their parent's list;
            // Release does it once they are out.
            Focused = nullptr;
            FocusLost = true;
        }
        if (node == PendingChangeNode) PendingChangeNode = nullptr;
        for (TNode* child : node->Children)
            stack.push_back(child);
    }
    // A null Parent marks the top as taken out, which makes DeleteNode, DeleteNodes and MoveTo
    // ignore it while it waits in Graveyard. Nodes below it keep their parents.
    top->Parent = nullptr;
    released.push_back(top);
}

// Raises the free events for removed subtrees, then frees them (or, inside an
// update, keeps them until views have been told of the reset, so a view that
// paints in between never reaches freed memory).
void TNodeTreeBase::Release(std::vector<TNode*>& released) {
    // The flag is cleared before the call, so a listener that deletes more nodes does not get the
    // same loss reported again.
    if (FocusLost) {
        FocusLost = false;
        if (Listener) Listener->TreeFocusChanged(nullptr);
    }
    // The callbacks run for whole subtrees before any node is freed, parents ahead of children.
    // Children are pushed in reverse so that they come off the stack in row order: for A, B, C the
    // stack gives A first.
    if (OnFreeNode) {
        std::vector<TNode*> stack;
        for (TNode* top : released) {
            stack.push_back(top);
            while (!stack.empty()) {
                TNode* node = stack.back();
                stack.pop_back();
                if (node->HasRecord()) OnFreeNode(node);
                for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
                    stack.push_back(*it);
            }
        }
    }
    if (IsUpdating())
        Graveyard.insert(Graveyard.end(), released.begin(), released.end());
    else
        for (TNode* top : released)
            DestroySubtree(top);
    released.clear();
}

// Frees top and everything below it without touching counters or the parent's list, so the subtree
// must already be detached or the whole tree be going away.
void TNodeTreeBase::DestroySubtree(TNode* top) {
    // One stack for every subtree freed: a list of rows frees many small
    // subtrees, and a new stack for each would cost an allocation per row.
    std::vector<TNode*>& stack = DestroyStack;
    stack.push_back(top);
    while (!stack.empty()) {
        TNode* node = stack.back();
        stack.pop_back();
        // The children have to be copied out before the delete below, which takes the list with
        // it.
        stack.insert(stack.end(), node->Children.begin(), node->Children.end());
        delete node;
    }
}

// The update turns the removal into a reset for views, and the nodes are freed when it ends.
void TNodeTreeBase::Clear() {
    BeginUpdate();
    DeleteChildren(Root);
    EndUpdate();
}

void TNodeTreeBase::DeleteNode(TNode* node) {
    if (!node || node == Root || !node->Parent) return;
    DeleteChildren(node->Parent, node->Idx, 1);
}

void TNodeTreeBase::DeleteChildren(TNode* parent) {
    parent = ParentOrRoot(parent);
    DeleteChildren(parent, 0, int(parent->Children.size()));
}

// A null parent means the top level. The range is cut to the rows that exist: with 5 children,
// first 3 and count 10 remove rows 3 and 4. An empty range returns before anyone is told.
void TNodeTreeBase::DeleteChildren(TNode* parent, int first, int count) {
    parent = ParentOrRoot(parent);
    auto& children = parent->Children;
    first = std::max(first, 0);
    count = std::min(count, int(children.size()) - first);
    if (count <= 0) return;
    const bool signalled = !IsUpdating() && Listener;
    if (signalled)
        Listener->TreeBeginRemove(parent, first, first + count - 1);
    else
        StructureChanged();
    std::vector<TNode*> released;
    released.reserve(count);
    for (int i = first; i < first + count; ++i)
        DetachCounts(children[i], released);
    children.erase(children.begin() + first, children.begin() + first + count);
    Renumber(parent, first);
    if (signalled) Listener->TreeEndRemove();
    // Comes after TreeEndRemove, so views have let go of the rows before their nodes are freed.
    Release(released);
}

void TNodeTreeBase::DeleteNodes(const std::vector<TNode*>& nodes) {
    std::vector<TNode*> marked;
    marked.reserve(nodes.size());
    for (TNode* node : nodes) {
        // The mark also filters duplicates: a node listed twice is found marked the second time.
        // Marks need no clearing here, because every marked node is removed, either itself or with
        // a marked ancestor.
        if (!node || node == Root || !node->Parent || (node->Flags & TNode::fDoomed)) continue;
        node->Flags |= TNode::fDoomed;
        marked.push_back(node);
    }
    if (marked.empty()) return;
    // Only the nodes without a marked ancestor are removed; the others go
    // with them.
    std::vector<TNode*> tops;
    tops.reserve(marked.size());
    for (TNode* node : marked) {
        bool nested = false;
        for (TNode* p = node->Parent; p && p != Root; p = p->Parent)
            if (p->Flags & TNode::fDoomed) {
                nested = true;
                break;
            }
        if (!nested) tops.push_back(node);
    }
    // Brings siblings together and puts them in row order. The order of the parents is by address
    // and has no meaning beyond grouping.
    std::sort(tops.begin(), tops.end(), [](const TNode* a, const TNode* b) {
        return a->Parent != b->Parent ? std::less<const TNode*>()(a->Parent, b->Parent) : a->Idx < b->Idx;
    });
    // Counts the stretches of neighbouring rows: rows 2, 3, 4 and 8 of one parent make two runs.
    int runs = 0;
    for (size_t i = 0; i < tops.size(); ++i)
        if (i == 0 || tops[i]->Parent != tops[i - 1]->Parent || tops[i]->Idx != tops[i - 1]->Idx + 1) ++runs;

    // With a listener, 16 runs are still told one by one, while 17 open an update and become a
    // reset. Inside a caller's update no other is opened.
    const bool ownUpdate = !IsUpdating() && (!Listener || runs > MaxSignalledRuns);
    if (ownUpdate) BeginUpdate();
    std::vector<TNode*> released;
    released.reserve(tops.size());
    for (size_t begin = 0; begin < tops.size();) {
        size_t end = begin;
        while (end < tops.size() && tops[end]->Parent == tops[begin]->Parent)
            ++end;
        // The groups can go in any order, because no parent of a group lies in a subtree being
        // removed: such nodes were dropped as nested above.
        std::vector<TNode*> group(tops.begin() + begin, tops.begin() + end);
        RemoveRuns(group.front()->Parent, group, released);
        begin = end;
    }
    // Must run before EndUpdate, so that with an update of its own the nodes wait in Graveyard
    // until the reset has ended.
    Release(released);
    if (ownUpdate) EndUpdate();
}

// Removes the given children of one parent (sorted by index). Outside an
// update each run is told to views on its own, last run first; inside, the
// children are compacted in one pass.
void TNodeTreeBase::RemoveRuns(TNode* parent, std::vector<TNode*>& doomed, std::vector<TNode*>& released) {
    auto& children = parent->Children;
    if (!IsUpdating() && Listener) {
        // Working from the end keeps the rows of earlier runs valid. With rows 1, 2 and 5 doomed,
        // 5 goes first, and then 1 to 2 still have the numbers they were sorted by.
        size_t end = doomed.size();
        while (end > 0) {
            size_t begin = end - 1;
            while (begin > 0 && doomed[begin - 1]->Idx + 1 == doomed[begin]->Idx)
                --begin;
            const int first = doomed[begin]->Idx;
            const int last = doomed[end - 1]->Idx;
            Listener->TreeBeginRemove(parent, first, last);
            for (int i = first; i <= last; ++i)
                DetachCounts(children[i], released);
            children.erase(children.begin() + first, children.begin() + last + 1);
            Renumber(parent, first);
            Listener->TreeEndRemove();
            end = begin;
        }
        return;
    }
    StructureChanged();
    const int firstChanged = doomed.front()->Idx;
    // out is the next row to fill. With A, B, C, D, E and B and D doomed, it starts at 1; C moves
    // to row 1, E to row 2, and the list is cut to 3. One pass like this avoids shifting the tail
    // once per removed row.
    size_t out = firstChanged;
    for (size_t i = firstChanged; i < children.size(); ++i) {
        TNode* child = children[i];
        if (child->Flags & TNode::fDoomed)
            DetachCounts(child, released);
        else
            children[out++] = child;
    }
    children.resize(out);
    Renumber(parent, firstChanged);
}

void TNodeTreeBase::DeleteSelectedNodes() {
    if (SelCount == 0) return;
    DeleteNodes(GetSelectedNodes());
}

// Moves a node together with its subtree; nothing is freed, and flags and counters stay as they
// are. False means the move is not possible, and then nothing has changed.
bool TNodeTreeBase::MoveTo(TNode* node, TNode* target, TAttachMode mode) {
    if (!node || node == Root || !node->Parent) return false;
    if (!target || target == Root) {
        mode = (mode == TAttachMode::amAddChildFirst) ? mode : TAttachMode::amAddChildLast;
        target = Root;
    }
    // A node put below itself would form a loop cut off from Root.
    if (target == node || HasAsParent(target, node)) return false;
    TNode* dstParent;
    int row;
    AttachPlace(target, mode, dstParent, row);
    TNode* srcParent = node->Parent;
    const int idx = node->Idx;
    // The row counts the node itself, so both its own row and the next one leave it where it is: a
    // node at row 2 sent before its sibling at row 3 stays put. That is a success, but nobody is
    // told.
    if (srcParent == dstParent && (row == idx || row == idx + 1)) return true;

    bool signalled = !IsUpdating() && Listener;
    bool ownUpdate = false;
    // The listener may refuse the move; the change is then shown as a reset, in an update of its
    // own.
    if (signalled && !Listener->TreeBeginMove(srcParent, idx, idx, dstParent, row)) {
        signalled = false;
        ownUpdate = true;
        BeginUpdate();
    }
    if (!signalled) StructureChanged();
    srcParent->Children.erase(srcParent->Children.begin() + idx);
    Renumber(srcParent, idx);
    // Taking the node out shifts later siblings up by one. Moved from row 1 to row 4 of the same
    // parent, it has to go in at row 3.
    const int insertAt = (srcParent == dstParent && row > idx) ? row - 1 : row;
    dstParent->Children.insert(dstParent->Children.begin() + insertAt, node);
    node->Parent = dstParent;
    Renumber(dstParent, insertAt);
    if (signalled) Listener->TreeEndMove();
    if (ownUpdate) EndUpdate();
    return true;
}

// Hands all nodes of other over to this tree without copying, and other is left empty. The caller
// should have an update open on this tree: StructureChanged opens a reset only inside one, and
// here only other gets an update.
void TNodeTreeBase::TakeTopLevelNodesFrom(TNodeTreeBase& other) {
    if (&other == this) return;
    other.BeginUpdate();
    other.StructureChanged();
    StructureChanged();
    auto& moved = other.Root->Children;
    // The taken nodes arrive without selection or cut marks.
    std::vector<TNode*> stack(moved.begin(), moved.end());
    while (!stack.empty()) {
        TNode* node = stack.back();
        stack.pop_back();
        node->Flags &= ~(TNode::fSelected | TNode::fCut | TNode::fDoomed);
        stack.insert(stack.end(), node->Children.begin(), node->Children.end());
    }
    const int from = int(Root->Children.size());
    // Only the top nodes need a new parent; deeper ones still hang on theirs.
    for (TNode* node : moved)
        node->Parent = Root;
    Root->Children.insert(Root->Children.end(), moved.begin(), moved.end());
    Renumber(Root, from);
    // The count covers all levels but not the other Root, so the sum is right without a walk.
    NodeCount += other.NodeCount;
    // The other tree must lose its pointers, or both trees would free the same nodes.
    moved.clear();
    other.NodeCount = 0;
    other.SelCount = 0;
    other.CutCount = 0;
    if (other.Focused && other.Listener) other.Listener->TreeFocusChanged(nullptr);
    other.Focused = nullptr;
    other.PendingChangeNode = nullptr;
    other.EndUpdate();
}

// ---------------------------------------------------------------- walking

TNode* TNodeTreeBase::GetFirst() const {
    return Root->Children.empty() ? nullptr : Root->Children.front();
}

// The last node in reading order, which may be deep below the last top-level node.
TNode* TNodeTreeBase::GetLast() const {
    TNode* node = Root;
    while (!node->Children.empty())
        node = node->Children.back();
    return node == Root ? nullptr : node;
}

// Steps through the tree in pre-order: first child, else next sibling, else the next sibling of
// the nearest ancestor that has one. In A(A1, A2), B the node after A2 is B. Root gives the first
// top-level node, null gives null.
TNode* TNodeTreeBase::GetNext(const TNode* node) const {
    if (!node) return nullptr;
    if (!node->Children.empty()) return node->Children.front();
    while (node && node != Root && node->Parent) {
        const TNode* parent = node->Parent;
        if (node->Idx + 1 < int(parent->Children.size())) return parent->Children[node->Idx + 1];
        node = parent;
    }
    return nullptr;
}

// The reverse of GetNext: the deepest last node below the previous sibling, else the parent. In
// A(A1, A2), B the node before B is A2.
TNode* TNodeTreeBase::GetPrevious(const TNode* node) const {
    if (!node || node == Root || !node->Parent) return nullptr;
    if (node->Idx > 0) {
        TNode* prev = node->Parent->Children[node->Idx - 1];
        while (!prev->Children.empty())
            prev = prev->Children.back();
        return prev;
    }
    return node->Parent == Root ? nullptr : node->Parent;
}

TNode* TNodeTreeBase::GetFirstChild(const TNode* node) const {
    const TNode* parent = node ? node : Root;
    return parent->Children.empty() ? nullptr : parent->Children.front();
}

TNode* TNodeTreeBase::GetLastChild(const TNode* node) const {
    const TNode* parent = node ? node : Root;
    return parent->Children.empty() ? nullptr : parent->Children.back();
}

TNode* TNodeTreeBase::GetNextSibling(const TNode* node) const {
    if (!node || !node->Parent) return nullptr;
    const auto& siblings = node->Parent->Children;
    return node->Idx + 1 < int(siblings.size()) ? siblings[node->Idx + 1] : nullptr;
}

TNode* TNodeTreeBase::GetPreviousSibling(const TNode* node) const {
    if (!node || !node->Parent || node->Idx == 0) return nullptr;
    return node->Parent->Children[node->Idx - 1];
}

// Returns null for a top-level node, so Root is not handed out as a parent.
TNode* TNodeTreeBase::GetParent(const TNode* node) const {
    if (!node || !node->Parent || node->Parent == Root) return nullptr;
    return node->Parent;
}

TNode* TNodeTreeBase::GetChild(const TNode* parent, int index) const {
    const TNode* p = parent ? parent : Root;
    return (index >= 0 && index < int(p->Children.size())) ? p->Children[index] : nullptr;
}

int TNodeTreeBase::ChildCount(const TNode* node) const {
    return int((node ? node : Root)->Children.size());
}

// Top-level nodes are at level 0 and their children at 1. Null and Root would come out as -1 and
// are raised to 0.
int TNodeTreeBase::GetNodeLevel(const TNode* node) const {
    int level = -1;
    for (; node && node != Root; node = node->Parent)
        ++level;
    return std::max(level, 0);
}

// True for an ancestor at any depth, not just the direct parent. A node is not its own ancestor,
// and Root does not count as one.
bool TNodeTreeBase::HasAsParent(const TNode* node, const TNode* potentialParent) const {
    if (!node || !potentialParent || potentialParent == Root) return false;
    for (const TNode* p = node->Parent; p && p != Root; p = p->Parent)
        if (p == potentialParent) return true;
    return false;
}

bool TNodeTreeBase::IsTopLevel(const TNode* node) const {
    return node && node->Parent == Root;
}

bool TNodeTreeBase::IsVisible(const TNode* node) const {
    if (!node || !node->Parent) return false;
    // Visible means that all ancestors are expanded, not that the row is scrolled into view. The
    // null test ends the walk in a subtree that was taken out, whose chain does not reach Root.
    for (const TNode* p = node->Parent; p != Root; p = p->Parent)
        if (!p || !(p->Flags & TNode::fExpanded)) return false;
    return true;
}

// Expects a node that is itself visible. It goes down into the previous sibling only as far as
// nodes are expanded, so a collapsed sibling is returned itself.
TNode* TNodeTreeBase::GetPreviousVisible(const TNode* node) const {
    if (!node || !node->Parent) return nullptr;
    if (node->Idx > 0) {
        TNode* prev = node->Parent->Children[node->Idx - 1];
        while ((prev->Flags & TNode::fExpanded) && !prev->Children.empty())
            prev = prev->Children.back();
        return prev;
    }
    return node->Parent == Root ? nullptr : node->Parent;
}

// Like GetNext, except that it skips the children of a collapsed node. The climb does not look at
// the ancestors' flags, so the starting node should be visible.
TNode* TNodeTreeBase::GetNextVisible(const TNode* node) const {
    if (!node) return nullptr;
    if ((node->Flags & TNode::fExpanded) && !node->Children.empty()) return node->Children.front();
    while (node && node != Root && node->Parent) {
        const TNode* parent = node->Parent;
        if (node->Idx + 1 < int(parent->Children.size())) return parent->Children[node->Idx + 1];
        node = parent;
    }
    return nullptr;
}

// ---------------------------------------------------------------- focus

bool TNodeTreeBase::SetFocusedNode(TNode* node) {
    // Root stands for no focus. Unlike selection changes, focus changes are told at once, even
    // inside an update.
    if (node == Root) node = nullptr;
    if (node == Focused) return true;
    // The callback can veto the change, so it has to be asked before Focused is altered.
    if (OnFocusChanging && !OnFocusChanging(Focused, node)) return false;
    Focused = node;
    if (Listener) Listener->TreeFocusChanged(node);
    if (OnFocusChanged) OnFocusChanged(node);
    return true;
}

// ---------------------------------------------------------------- selection

bool TNodeTreeBase::IsSelected(const TNode* node) const {
    return node && (node->Flags & TNode::fSelected);
}

// Does not look at the present state, so callers must test it first; setting a flag twice would
// leave SelCount too high.
void TNodeTreeBase::SetSelectedFlag(TNode* node, bool selected) {
    if (selected) {
        node->Flags |= TNode::fSelected;
        ++SelCount;
    } else {
        node->Flags &= ~TNode::fSelected;
        --SelCount;
    }
}

// In an update the changes shrink to one, and the last node named is passed on by EndUpdate. If
// that node is removed meanwhile, DetachCounts sets it to null and OnChange still comes, with
// null.
void TNodeTreeBase::ChangeHappened(TNode* node) {
    if (IsUpdating()) {
        SelectionDirty = true;
        ChangePending = true;
        PendingChangeNode = node;
        return;
    }
    if (Listener) Listener->TreeSelectionChanged();
    if (OnChange) OnChange(node);
}

void TNodeTreeBase::SetSelected(TNode* node, bool selected) {
    if (!node || node == Root || IsSelected(node) == selected) return;
    // Without MultiSelect the old selection gives way first. The flags are cleared directly, so
    // the switch counts as one change, not two.
    if (selected && !MultiSelect && SelCount > 0) {
        for (TNode* n = GetFirst(); n && SelCount > 0; n = GetNext(n))
            if (n->Flags & TNode::fSelected) SetSelectedFlag(n, false);
    }
    SetSelectedFlag(node, selected);
    ChangeHappened(node);
}

void TNodeTreeBase::ClearSelection() {
    if (SelCount == 0) return;
    for (TNode* n = GetFirst(); n && SelCount > 0; n = GetNext(n))
        if (n->Flags & TNode::fSelected) SetSelectedFlag(n, false);
    ChangeHappened(nullptr);
}

void TNodeTreeBase::SelectAll() {
    if (!MultiSelect) return;
    bool changed = false;
    // Nodes without a record are passed over, so the selection may be smaller than the tree.
    for (TNode* n = GetFirst(); n; n = GetNext(n))
        if (n->HasRecord() && !(n->Flags & TNode::fSelected)) {
            SetSelectedFlag(n, true);
            changed = true;
        }
    if (changed) ChangeHappened(nullptr);
}

TNode* TNodeTreeBase::GetFirstSelected() const {
    if (SelCount == 0) return nullptr;
    for (TNode* n = GetFirst(); n; n = GetNext(n))
        if (n->Flags & TNode::fSelected) return n;
    return nullptr;
}

// Searches after the given node, so null finds nothing; a loop has to start with GetFirstSelected.
TNode* TNodeTreeBase::GetNextSelected(const TNode* node) const {
    if (SelCount == 0) return nullptr;
    for (TNode* n = GetNext(node); n; n = GetNext(n))
        if (n->Flags & TNode::fSelected) return n;
    return nullptr;
}

std::vector<TNode*> TNodeTreeBase::GetSelectedNodes() const {
    std::vector<TNode*> result;
    if (SelCount == 0) return result;
    result.reserve(SelCount);
    // The result is in tree order, not in the order of selecting. SelCount ends the walk as soon
    // as the last selected node is found.
    for (TNode* n = GetFirst(); n && int(result.size()) < SelCount; n = GetNext(n))
        if (n->Flags & TNode::fSelected) result.push_back(n);
    return result;
}

// ---------------------------------------------------------------- expansion

bool TNodeTreeBase::IsExpanded(const TNode* node) const {
    return node && (node->Flags & TNode::fExpanded);
}

void TNodeTreeBase::SetExpanded(TNode* node, bool expanded) {
    if (!node || node == Root || IsExpanded(node) == expanded) return;
    if (expanded)
        node->Flags |= TNode::fExpanded;
    else
        node->Flags &= ~TNode::fExpanded;
    // In an update only a flag is kept, and EndUpdate tells the listener once for the whole tree.
    // OnExpanded and OnCollapsed are raised at once either way.
    if (IsUpdating())
        ExpansionDirty = true;
    else if (Listener)
        Listener->TreeExpandedChanged(node, expanded);
    if (expanded && OnExpanded) OnExpanded(node);
    if (!expanded && OnCollapsed) OnCollapsed(node);
}

void TNodeTreeBase::FullExpand(TNode* node) {
    BeginUpdate();
    TNode* top = ParentOrRoot(node);
    std::vector<TNode*> stack{top};
    while (!stack.empty()) {
        TNode* n = stack.back();
        stack.pop_back();
        // Nodes without children are not marked expanded. The children are read after this call,
        // so those that OnExpanded adds are visited too.
        if (n != Root && !n->Children.empty()) SetExpanded(n, true);
        stack.insert(stack.end(), n->Children.begin(), n->Children.end());
    }
    EndUpdate();
}

// The given node is collapsed too, and flags below it are cleared at all depths, so expanding it
// later shows just its direct children.
void TNodeTreeBase::FullCollapse(TNode* node) {
    BeginUpdate();
    TNode* top = ParentOrRoot(node);
    std::vector<TNode*> stack{top};
    while (!stack.empty()) {
        TNode* n = stack.back();
        stack.pop_back();
        if (n != Root) SetExpanded(n, false);
        stack.insert(stack.end(), n->Children.begin(), n->Children.end());
    }
    EndUpdate();
}

void TNodeTreeBase::MakeFullyVisible(TNode* node) {
    if (!node || node == Root) return;
    // Goes through SetExpanded, so the usual events are raised. The ancestors must be open before
    // the scroll request, as a row below a collapsed node has no place in a view.
    for (TNode* p = node->Parent; p && p != Root; p = p->Parent)
        SetExpanded(p, true);
    ScrollIntoView(node, false);
}

// ---------------------------------------------------------------- view requests

void TNodeTreeBase::ScrollIntoView(TNode* node, bool centre) {
    if (node && node != Root && Listener) Listener->TreeScrollRequest(node, centre);
}

// Inside an update the request is dropped, not kept for later.
void TNodeTreeBase::RepaintNode(TNode* node) {
    if (node && node != Root && Listener && !IsUpdating()) Listener->TreeNodeChanged(node);
}

void TNodeTreeBase::Repaint() {
    if (Listener && !IsUpdating()) Listener->TreeNodeChanged(nullptr);
}

void TNodeTreeBase::EditNode(TNode* node, int column) {
    if (node && node != Root && Listener) Listener->TreeEditRequest(node, column);
}

// ---------------------------------------------------------------- update guards

void TNodeTreeBase::BeginUpdate() {
    // Updates nest, and only the outermost one is told to the listener. Each call needs its own
    // EndUpdate.
    if (UpdateCount++ == 0 && Listener) Listener->TreeUpdatingChanged(true);
}

void TNodeTreeBase::EndUpdate() {
    // A surplus call is ignored, and inner ones just count down.
    if (UpdateCount == 0 || --UpdateCount > 0) return;
    // The order from here on matters. The reset or layout change ends first, so that views know
    // the new rows; then the parked nodes are freed; then expansion and selection are told, which
    // refer to the new rows. A reset makes a separate layout change needless.
    if (ResetPending) {
        ResetPending = false;
        LayoutPending = false;
        LayoutBegun = false;
        if (Listener) Listener->TreeEndReset();
    } else if (LayoutPending) {
        LayoutPending = false;
        if (Listener && !LayoutBegun) Listener->TreeLayoutAboutToChange(); // a listener set meanwhile
        LayoutBegun = false;
        if (Listener) Listener->TreeLayoutChanged();
    }
    std::vector<TNode*> graveyard;
    graveyard.swap(Graveyard);
    for (TNode* node : graveyard)
        DestroySubtree(node);
    if (Listener) {
        if (ExpansionDirty) Listener->TreeExpandedChanged(nullptr, true);
        if (SelectionDirty) Listener->TreeSelectionChanged();
        Listener->TreeUpdatingChanged(false);
    }
    ExpansionDirty = false;
    SelectionDirty = false;
    // Comes last and takes its values out beforehand, so OnChange finds the update finished and
    // may start another one.
    if (ChangePending) {
        ChangePending = false;
        TNode* node = PendingChangeNode;
        PendingChangeNode = nullptr;
        if (OnChange) OnChange(node);
    }
}

// ---------------------------------------------------------------- sorting

void TNodeTreeBase::Sort(TNode* parent, int column, TSortDirection direction) {
    // Sorts the direct children of one node; null means the top level.
    TNode* p = ParentOrRoot(parent);
    if (!OnCompareNodes || p->Children.size() < 2) return;
    const auto& compare = OnCompareNodes;
    OrderChanging();
    // Descending uses its own comparison instead of reversing the ascending result, which would
    // also reverse equal rows. For keys 1a, 1b, 2 it gives 2, 1a, 1b, where reversing would give
    // 2, 1b, 1a.
    if (direction == TSortDirection::sdAscending)
        std::stable_sort(p->Children.begin(), p->Children.end(),
                         [&](TNode* a, TNode* b) { return compare(a, b, column) < 0; });
    else
        std::stable_sort(p->Children.begin(), p->Children.end(),
                         [&](TNode* a, TNode* b) { return compare(a, b, column) > 0; });
    Renumber(p, 0);
    OrderChanged();
}

bool TNodeTreeBase::ArrangeChildren(TNode* parent, const std::vector<TNode*>& order) {
    TNode* p = ParentOrRoot(parent);
    auto& children = p->Children;
    if (order.size() != children.size()) return false;
    std::vector<bool> seen(children.size(), false);
    for (TNode* node : order) {
        // With equal sizes, this test proves that order holds every child exactly once: a stranger
        // has another parent, and a repeated node finds its row already seen. Nothing is changed
        // before the whole list has passed.
        if (!node || node->Parent != p || seen[node->Idx]) return false;
        seen[node->Idx] = true;
    }
    // An order that is already in place counts as success, without telling anyone.
    if (std::equal(order.begin(), order.end(), children.begin())) return true;
    OrderChanging();
    children = order;
    Renumber(p, 0);
    OrderChanged();
    return true;
}

void TNodeTreeBase::SortTree(int column, TSortDirection direction) {
    if (!OnCompareNodes) return;
    // The update joins the sorts of all levels into one layout change for views.
    BeginUpdate();
    std::vector<TNode*> stack{Root};
    while (!stack.empty()) {
        TNode* n = stack.back();
        stack.pop_back();
        if (n->Children.size() >= 2) Sort(n, column, direction);
        for (TNode* child : n->Children)
            if (!child->Children.empty()) stack.push_back(child);
    }
    EndUpdate();
}

// Records and announces the sort state; the nodes are not sorted here.
void TNodeTreeBase::SetSortState(int column, TSortDirection direction) {
    HeaderSortColumn = column;
    HeaderSortDirection = direction;
    if (Listener) Listener->TreeSortStateChanged(column, direction);
}

// ---------------------------------------------------------------- clipboard

QByteArray TNodeTreeBase::CopySelectionToBytes() const {
    // A selected node below another selected one is written with that ancestor's subtree. Listing
    // it as well would paste it twice.
    std::vector<TNode*> tops;
    for (TNode* node : GetSelectedNodes()) {
        bool nested = false;
        for (TNode* p = node->Parent; p && p != Root; p = p->Parent)
            if (p->Flags & TNode::fSelected) {
                nested = true;
                break;
            }
        if (!nested) tops.push_back(node);
    }
    QByteArray out(ClipboardMagic, 4);
    PutInt32(out, ClipboardVersion);
    PutInt32(out, qint32(tops.size()));
    QByteArray bytes;
    for (TNode* top : tops) {
        std::vector<TNode*> stack{top};
        while (!stack.empty()) {
            TNode* node = stack.back();
            stack.pop_back();
            bytes.clear();
            // Without a record or a callback the length is 0, but the entry is still written,
            // since the child counts would not add up without it.
            if (OnSaveNode && node->HasRecord()) OnSaveNode(node, bytes);
            PutInt32(out, qint32(bytes.size()));
            out.append(bytes);
            PutInt32(out, qint32(node->Children.size()));
            // Reverse pushing writes the first child first. A with children B and C becomes A 2, B
            // 0, C 0, from which the shape can be rebuilt.
            for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    return out;
}

// Returns the number of nodes pasted, or -1 with the reason in error. The first pass only reads
// and checks, the second builds, so refused data leaves the tree untouched.
int TNodeTreeBase::PasteFromBytes(const QByteArray& data, TNode* target, QString* error) {
    struct TEntry {
        qint64 Offset;
        qint32 Length;
        qint32 Children;
    };
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return -1;
    };
    const qint64 size = data.size();
    const char* bytes = data.constData();
    if (size < 12 || std::memcmp(bytes, ClipboardMagic, 4) != 0)
        return fail(QStringLiteral("The clipboard does not hold nodes of this program."));
    if (qFromLittleEndian<qint32>(bytes + 4) != ClipboardVersion)
        return fail(QStringLiteral("The clipboard holds nodes of an unknown version."));
    qint64 pos = 12;
    // Nodes still to be read. Each entry takes itself off and adds its children: one top node with
    // two children runs 1, 2, 1, 0, and 0 ends the data.
    qint64 pendingNodes = qFromLittleEndian<qint32>(bytes + 8);
    if (pendingNodes < 0 || pendingNodes > (size - pos) / 8)
        return fail(QStringLiteral("The nodes on the clipboard are damaged."));
    // Each node takes at least 8 bytes, so no count can ask for more entries
    // than the data holds.
    std::vector<TEntry> entries;
    // Children each open parent still expects: its size is the depth.
    std::vector<qint32> openCounts;
    while (pendingNodes > 0) {
        if (size - pos < 4) return fail(QStringLiteral("The nodes on the clipboard are damaged."));
        const qint32 length = qFromLittleEndian<qint32>(bytes + pos);
        pos += 4;
        // The 4 keeps room for the child count that follows the bytes, so that it can be read
        // without another test.
        if (length < 0 || length > size - pos - 4)
            return fail(QStringLiteral("The nodes on the clipboard are damaged."));
        const qint64 offset = pos;
        pos += length;
        const qint32 children = qFromLittleEndian<qint32>(bytes + pos);
        pos += 4;
        if (children < 0 || children > (size - pos) / 8)
            return fail(QStringLiteral("The nodes on the clipboard are damaged."));
        // Parents that have all their children are closed first, so the last one left is the
        // parent of this node.
        while (!openCounts.empty() && openCounts.back() == 0)
            openCounts.pop_back();
        if (!openCounts.empty()) --openCounts.back();
        if (children > 0) {
            // Only nodes with children open a level. With a limit of 3, a node on the third level
            // may exist but may not have children. A limit below 1 is taken as 1, which allows
            // flat lists only.
            if (qint64(openCounts.size()) + 1 >= qMax(1, MaxPasteDepth))
                return fail(QStringLiteral("The nodes on the clipboard are nested more than %1 levels deep.")
                                .arg(qMax(1, MaxPasteDepth)));
            openCounts.push_back(children);
        }
        entries.push_back({offset, length, children});
        pendingNodes += children - 1;
    }
    // Bytes left over after the last node mean that the counts do not match the data.
    if (pos != size) return fail(QStringLiteral("The nodes on the clipboard are damaged."));
    // Checked for all entries before the first is attached. The array passed only refers to the
    // clipboard data, so a callback that keeps it must make a deep copy.
    if (OnCheckNode) {
        QString reason;
        for (const TEntry& entry : entries)
            if (!OnCheckNode(QByteArray::fromRawData(bytes + entry.Offset, entry.Length), reason))
                return fail(reason);
    }

    BeginUpdate();
    // Parents waiting for children, with how many they still expect.
    std::vector<std::pair<TNode*, qint32>> open;
    TNode* top = ParentOrRoot(target);
    for (const TEntry& entry : entries) {
        // Repeats the bookkeeping of the first pass, now with real nodes. As the entries are in
        // pre-order and every node is appended, siblings end up in their copied order.
        while (!open.empty() && open.back().second == 0)
            open.pop_back();
        TNode* parent = top;
        if (!open.empty()) {
            parent = open.back().first;
            --open.back().second;
        }
        TNode* node = Attach(NewRecordNode(), parent, TAttachMode::amAddChildLast);
        // The node is already attached and OnInitNode has run, so loaded values replace the
        // initial ones. This time the bytes are a copy.
        if (OnLoadNode) OnLoadNode(node, QByteArray(bytes + entry.Offset, entry.Length));
        if (entry.Children > 0) open.emplace_back(node, entry.Children);
    }
    EndUpdate();
    return int(entries.size());
}

void TNodeTreeBase::CutSelection() {
    // Marks of an earlier cut are dropped first. The nodes stay where they are until
    // MoveCutNodesTo, and only the topmost selected ones are marked, because their subtrees move
    // with them.
    ClearCutMarks();
    for (TNode* node : GetSelectedNodes()) {
        bool nested = false;
        for (TNode* p = node->Parent; p && p != Root; p = p->Parent)
            if (p->Flags & TNode::fSelected) {
                nested = true;
                break;
            }
        if (!nested) {
            node->Flags |= TNode::fCut;
            ++CutCount;
        }
    }
}

bool TNodeTreeBase::HasCutNodes() const {
    return CutCount > 0;
}

void TNodeTreeBase::ClearCutMarks() {
    for (TNode* n = GetFirst(); n && CutCount > 0; n = GetNext(n))
        if (n->Flags & TNode::fCut) {
            n->Flags &= ~TNode::fCut;
            --CutCount;
        }
}

int TNodeTreeBase::MoveCutNodesTo(TNode* target) {
    std::vector<TNode*> cut;
    for (TNode* n = GetFirst(); n && int(cut.size()) < CutCount; n = GetNext(n))
        if (n->Flags & TNode::fCut) cut.push_back(n);
    // Must follow the collecting above, which uses CutCount as its limit.
    ClearCutMarks();
    int moved = 0;
    BeginUpdate();
    // Appending in tree order keeps the nodes in their relative order. A node that is the target
    // or contains it is refused by MoveTo and not counted; it stays in place but has lost its
    // mark.
    for (TNode* node : cut)
        if (MoveTo(node, target, TAttachMode::amAddChildLast)) ++moved;
    EndUpdate();
    return moved;
}

std::vector<TNode*> TNodeTreeBase::CutNodes() const {
    std::vector<TNode*> cut;
    for (TNode* n = GetFirst(); n && int(cut.size()) < CutCount; n = GetNext(n))
        if (n->Flags & TNode::fCut) cut.push_back(n);
    return cut;
}

// ---------------------------------------------------------------- list helper

TNode* FindNodeToFocusAfterRemoval(const TNodeTreeBase* tree) {
    // Has to be called before the removal, as it reads the selection. It looks forward from the
    // first selected node for an unselected top-level one, then backward from the end. Of rows 0
    // to 4, with 1 and 2 selected it returns 3; with 3 and 4 selected it returns 2. Null when
    // every top-level node is selected.
    if (!tree || tree->SelectedCount() == 0) return nullptr;
    for (TNode* n = tree->GetFirstSelected(); n; n = tree->GetNextSibling(n))
        if (tree->IsTopLevel(n) && !tree->IsSelected(n)) return n;
    // GetLast may return a nested node, so this climbs to the top-level node above it.
    TNode* last = tree->GetLast();
    while (last && !tree->IsTopLevel(last))
        last = tree->GetParent(last);
    for (TNode* n = last; n; n = tree->GetPreviousSibling(n))
        if (tree->IsTopLevel(n) && !tree->IsSelected(n)) return n;
    return nullptr;
}
