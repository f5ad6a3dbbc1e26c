#pragma once
// The program's tree-list component: a tree of nodes, each carrying one
// program record (the folder tree, the URL list with its detail rows, the
// search results, the notes tree, the dialogs' lists). The tree is the source
// of truth for structure, focus, selection, expansion and order; views reach
// it through TNodeTreeModel (NodeTreeModel.h).
//
// Costs: every node knows its index among its siblings, so walks, index
// lookups and parent lookups are O(1) (depth walks O(depth)). Bulk work runs
// between BeginUpdate and EndUpdate: views then hear of it once, as one reset
// (or one layout change when only the order changed), never row by row.
// Sorting moves the stored children with std::stable_sort.

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QFont;
class QColor;

// Where a node goes relative to a target node.
enum class TAttachMode { amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };
enum class TSortDirection { sdAscending, sdDescending };
enum class TTextType { ttNormal, ttStatic }; // static text is drawn after the normal text
enum class TImageKind { ikNormal, ikSelected, ikState };
enum class TDropMode { dmNowhere, dmAbove, dmOnNode, dmBelow };

class TNodeTreeBase;

class TNode {
public:
    virtual ~TNode() = default;
    int Index() const { return Idx; } // position among its siblings
    int ChildCount() const { return int(Children.size()); }
    bool HasRecord() const { return Flags & fHasRecord; }

protected:
    explicit TNode(bool hasRecord) : Flags(hasRecord ? fHasRecord : 0) {}

private:
    friend class TNodeTreeBase;
    enum : quint8 { fSelected = 1, fExpanded = 2, fHasRecord = 4, fCut = 8, fDoomed = 16 };
    TNode* Parent = nullptr;
    std::vector<TNode*> Children;
    int Idx = 0;
    quint8 Flags;
};

template <class TRecord> class TRecordNode final : public TNode {
public:
    TRecordNode() : TNode(true) {}
    TRecord Data{};
};

// What a view adapter hears from the tree. Parents are given as the tree's
// hidden root for top-level rows (see TNodeTreeBase::RootNode).
class TNodeTreeListener {
public:
    virtual ~TNodeTreeListener() = default;
    virtual void TreeBeginInsert(TNode* parent, int first, int last) = 0;
    virtual void TreeEndInsert() = 0;
    virtual void TreeBeginRemove(TNode* parent, int first, int last) = 0;
    virtual void TreeEndRemove() = 0;
    // Rows first..last of srcParent go before row dstRow of dstParent, counted
    // before the move. False: the listener cannot take it as a move.
    virtual bool TreeBeginMove(TNode* srcParent, int first, int last, TNode* dstParent, int dstRow) = 0;
    virtual void TreeEndMove() = 0;
    virtual void TreeBeginReset() = 0;
    virtual void TreeEndReset() = 0;
    // Rows are about to be reordered (told before the order changes, so a
    // view can note where its rows are); TreeLayoutChanged follows.
    virtual void TreeLayoutAboutToChange() = 0;
    // Rows were reordered; nodes themselves are unchanged.
    virtual void TreeLayoutChanged() = 0;
    virtual void TreeNodeChanged(TNode* node) = 0; // null: every node
    virtual void TreeFocusChanged(TNode* node) = 0;
    virtual void TreeSelectionChanged() = 0;
    virtual void TreeExpandedChanged(TNode* node, bool expanded) = 0; // null: many nodes
    virtual void TreeScrollRequest(TNode* node, bool centre) = 0;
    virtual void TreeEditRequest(TNode* node, int column) = 0;
    virtual void TreeUpdatingChanged(bool updating) = 0;
    virtual void TreeSortStateChanged(int column, TSortDirection direction) = 0;
    virtual void TreeDestroyed() = 0;
};

class TNodeTreeBase {
public:
    TNodeTreeBase();
    virtual ~TNodeTreeBase();
    TNodeTreeBase(const TNodeTreeBase&) = delete;
    TNodeTreeBase& operator=(const TNodeTreeBase&) = delete;

    // ---- Settings, set by the owner of the control.
    bool MultiSelect = false;
    bool Editable = false;
    bool AcceptDrops = false;

    // ---- Building. A null parent or target stands for the invisible top.
    // Nodes made here carry no record (a detail row); TNodeTree<T>::AddChild
    // makes nodes with records.
    TNode* AddChildWithoutRecord(TNode* parent);
    void Clear();                       // free events run for every node
    void DeleteNode(TNode* node);       // with its subtree
    void DeleteChildren(TNode* parent); // all children of parent (null: everything)
    void DeleteChildren(TNode* parent, int first, int count);
    void DeleteNodes(const std::vector<TNode*>& nodes); // any set; nested ones go with their ancestor
    void DeleteSelectedNodes();
    // Moves node (with its subtree) relative to target. Refused (false) when
    // target lies inside node or is node itself.
    bool MoveTo(TNode* node, TNode* target, TAttachMode mode);

    // ---- Walking. Top-level nodes have no parent (GetParent gives null).
    TNode* GetFirst() const;                 // first node in pre-order
    TNode* GetLast() const;                  // last node in pre-order
    TNode* GetNext(const TNode* node) const; // pre-order: children before the next sibling
    TNode* GetPrevious(const TNode* node) const;
    TNode* GetFirstChild(const TNode* node) const; // null node: first top-level node
    TNode* GetLastChild(const TNode* node) const;
    TNode* GetNextSibling(const TNode* node) const;
    TNode* GetPreviousSibling(const TNode* node) const;
    TNode* GetParent(const TNode* node) const;
    TNode* GetChild(const TNode* parent, int index) const; // null when out of range
    int ChildCount(const TNode* node) const;               // null node: top-level count
    int GetNodeLevel(const TNode* node) const;             // 0 at top level
    int TotalCount() const { return NodeCount; }
    bool HasAsParent(const TNode* node, const TNode* potentialParent) const; // strictly inside
    bool IsTopLevel(const TNode* node) const;
    // Shown in a view: every ancestor expanded.
    bool IsVisible(const TNode* node) const;
    TNode* GetPreviousVisible(const TNode* node) const;
    TNode* GetNextVisible(const TNode* node) const;

    // ---- Focus. Setting it asks OnFocusChanging (which may refuse), then
    // runs OnFocusChanged. A deleted focused node leaves no focus behind,
    // without events.
    TNode* FocusedNode() const { return Focused; }
    bool SetFocusedNode(TNode* node);

    // ---- Selection. Selected nodes come in tree order.
    bool IsSelected(const TNode* node) const;
    void SetSelected(TNode* node, bool selected);
    int SelectedCount() const { return SelCount; }
    void ClearSelection();
    void SelectAll(); // every node that carries a record
    TNode* GetFirstSelected() const;
    TNode* GetNextSelected(const TNode* node) const;
    std::vector<TNode*> GetSelectedNodes() const;

    // ---- Expansion.
    bool IsExpanded(const TNode* node) const;
    void SetExpanded(TNode* node, bool expanded);
    void FullExpand(TNode* node = nullptr); // node and its subtree (null: everything)
    void FullCollapse(TNode* node = nullptr);
    void MakeFullyVisible(TNode* node); // expands its ancestors and scrolls to it

    // ---- Requests passed on to the view.
    void ScrollIntoView(TNode* node, bool centre);
    void RepaintNode(TNode* node);
    void Repaint();
    void EditNode(TNode* node, int column);

    // ---- Update guards. Nested; views hear of bulk work once, at the
    // outermost EndUpdate; change events are held until then too.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return UpdateCount > 0; }

    // ---- Sorting, through OnCompareNodes. A stable sort: equal nodes keep
    // their order. Sort: the children of one node (null: top level);
    // SortTree: every level.
    void Sort(TNode* parent, int column, TSortDirection direction);
    void SortTree(int column, TSortDirection direction);
    // Puts the children of parent (null: top level) in the given order, which
    // must hold each of them exactly once; views hear of it as of a sort.
    // For sorts that compare keys gathered from the records first. False,
    // with nothing changed, when order is not such an arrangement.
    bool ArrangeChildren(TNode* parent, const std::vector<TNode*>& order);
    // The header's sort column (-1: none) and direction, shown as glyphs.
    int SortColumn() const { return HeaderSortColumn; }
    TSortDirection SortDirection() const { return HeaderSortDirection; }
    void SetSortState(int column, TSortDirection direction);
    void SortByHeader() { SortTree(HeaderSortColumn, HeaderSortDirection); }

    // ---- Clipboard. The selected nodes that have no selected ancestor go
    // out with their subtrees; OnSaveNode writes each node's bytes. Paste adds
    // the nodes as the last children of target through OnLoadNode and gives
    // the number of nodes made, or -1 (nothing added) when the data is damaged.
    QByteArray CopySelectionToBytes() const;
    int PasteFromBytes(const QByteArray& data, TNode* target, QString* error = nullptr);
    // Cut marks the selected nodes; moving them happens on paste.
    void CutSelection();
    bool HasCutNodes() const;
    void ClearCutMarks();
    // Moves the cut nodes under target (last children), skipping any that
    // would go into its own subtree; gives the number moved.
    int MoveCutNodesTo(TNode* target);
    std::vector<TNode*> CutNodes() const; // in tree order
    // Pasted data nested deeper than this is refused as damaged.
    int MaxPasteDepth = 256;

    // ---- Events, set by the user interface.
    std::function<bool(TNode* oldNode, TNode* newNode)> OnFocusChanging;
    std::function<void(TNode* node)> OnFocusChanged;
    std::function<void(TNode* node)> OnChange; // selection changed; null when several changed
    std::function<void(TNode* node)> OnInitNode;
    std::function<void(TNode* node)> OnFreeNode; // the node has left the tree
    std::function<int(TNode* a, TNode* b, int column)> OnCompareNodes;
    std::function<void(int column)> OnHeaderClick;
    std::function<void(TNode* node)> OnExpanded;
    std::function<void(TNode* node)> OnCollapsed;
    std::function<bool(TNode* node, int column)> OnEditing;
    std::function<void(TNode* node, int column, const QString& text)> OnNewText;
    std::function<void(TNode* node, int column)> OnEdited;
    // Dragging inside the program: source is the tree the drag came from.
    std::function<bool(TNode* node)> OnDragAllowed;
    std::function<bool(TNodeTreeBase* source, TNode* target, TDropMode mode)> OnDragOver;
    std::function<void(TNodeTreeBase* source, TNode* target, TDropMode mode)> OnDragDrop;
    std::function<void(TNode* node, QByteArray& out)> OnSaveNode;
    std::function<void(TNode* node, const QByteArray& bytes)> OnLoadNode;
    // Asked for every node's bytes before a paste adds anything: false, with
    // the reason, refuses the whole paste.
    std::function<bool(const QByteArray& bytes, QString& error)> OnCheckNode;
    // Display.
    std::function<QString(TNode* node, int column, TTextType type)> OnGetText;
    std::function<void(TNode* node, int column, TTextType type, QFont& font, QColor& color)> OnPaintText;
    std::function<int(TNode* node, int column, TImageKind kind)> OnGetImageIndex;
    std::function<void(QPainter& painter, TNode* node, int column, const QRect& cell)> OnBeforeCellPaint;
    std::function<void(QPainter& painter, TNode* node, int column, const QRect& cell)> OnDrawNode;
    std::function<QSize(TNode* node, int column)> OnGetHintSize;
    std::function<void(QPainter& painter, TNode* node, int column, const QRect& box)> OnDrawHint;
    std::function<int(TNode* node, int column)> OnGetNodeWidth;

    // The invisible top node, parent of the top-level nodes (for adapters).
    TNode* RootNode() const { return Root; }
    void SetListener(TNodeTreeListener* listener) { Listener = listener; }
    TNodeTreeListener* CurrentListener() const { return Listener; }

protected:
    // A new node carrying this tree's (zero-initialised) record.
    virtual TNode* NewRecordNode() const = 0;
    // Links a new node in (OnInitNode runs once it is in place).
    TNode* Attach(TNode* node, TNode* target, TAttachMode mode);
    // Where a node attached to target in the given mode goes: its new parent
    // and its position among that parent's children.
    static void AttachPlace(TNode* target, TAttachMode mode, TNode*& parent, int& pos);
    // Moves every node of other to the end of this tree's top level.
    void TakeTopLevelNodesFrom(TNodeTreeBase& other);

private:
    TNode* ParentOrRoot(TNode* node) const { return node ? node : Root; }
    static void Renumber(TNode* parent, int from);
    void StructureChanged(); // in an update: a reset is due
    void OrderChanging();    // before rows are reordered
    void OrderChanged();     // in an update: a layout change is due
    void ChangeHappened(TNode* node);
    void DetachCounts(TNode* subtreeRoot, std::vector<TNode*>& released);
    void Release(std::vector<TNode*>& released);
    void DestroySubtree(TNode* node);
    void RemoveRuns(TNode* parent, std::vector<TNode*>& doomedChildren, std::vector<TNode*>& released);
    void SetSelectedFlag(TNode* node, bool selected);

    TNode* Root;
    TNode* Focused = nullptr;
    TNodeTreeListener* Listener = nullptr;
    int NodeCount = 0;
    int SelCount = 0;
    int CutCount = 0;
    int UpdateCount = 0;
    bool ResetPending = false; // views were told a reset began
    bool LayoutPending = false;
    bool LayoutBegun = false; // views were told a reordering began
    bool ChangePending = false;
    bool SelectionDirty = false;
    bool ExpansionDirty = false;
    bool FocusLost = false;
    TNode* PendingChangeNode = nullptr;
    std::vector<TNode*> Graveyard; // removed during an update, freed at its end
    std::vector<TNode*> DestroyStack; // kept between frees (DestroySubtree)
    int HeaderSortColumn = -1;
    TSortDirection HeaderSortDirection = TSortDirection::sdAscending;
};

// A tree whose nodes carry a TRecord each (detail rows may carry none).
template <class TRecord> class TNodeTree : public TNodeTreeBase {
public:
    using TRecordType = TRecord;
    ~TNodeTree() override = default;

    TNode* AddChild(TNode* parent) {
        return Attach(new TRecordNode<TRecord>(), parent, TAttachMode::amAddChildLast);
    }
    TNode* AddChild(TNode* parent, TRecord record) {
        auto* node = new TRecordNode<TRecord>();
        node->Data = std::move(record);
        return Attach(node, parent, TAttachMode::amAddChildLast);
    }
    TNode* InsertNode(TNode* target, TAttachMode mode, TRecord record = TRecord{}) {
        auto* node = new TRecordNode<TRecord>();
        node->Data = std::move(record);
        return Attach(node, target, mode);
    }
    // The node's record; null for null or a node without one.
    TRecord* GetNodeData(const TNode* node) const {
        if (!node || !node->HasRecord()) return nullptr;
        return &static_cast<TRecordNode<TRecord>*>(const_cast<TNode*>(node))->Data;
    }
    // This tree's nodes are cleared and replaced by other's (focus and
    // selection are not carried over). Views of this tree see one reset.
    void TakeNodesFrom(TNodeTree& other) {
        BeginUpdate();
        Clear();
        TakeTopLevelNodesFrom(other);
        EndUpdate();
    }

protected:
    TNode* NewRecordNode() const override { return new TRecordNode<TRecord>(); }
};

// The row to focus once the selected rows of a list are gone: the first
// unselected top-level row after the first selected one, else the last
// unselected top-level row; null when nothing is selected or nothing is left.
TNode* FindNodeToFocusAfterRemoval(const TNodeTreeBase* tree);
