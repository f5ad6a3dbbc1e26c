#pragma once
// The item-model face of a TNodeTreeBase, shared by every tree and list view
// of the program. An index carries its node, so index <-> node is O(1). The
// tree stays the source of truth for focus, selection and expansion; the
// signals below let a view follow it.

#include "NodeTree.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <functional>

class TNodeTreeModel : public QAbstractItemModel, private TNodeTreeListener {
    Q_OBJECT
public:
    explicit TNodeTreeModel(TNodeTreeBase* tree, QObject* parent = nullptr);
    ~TNodeTreeModel() override;

    TNodeTreeBase* Tree() const { return NodeTree; }
    QModelIndex IndexOf(const TNode* node, int column = 0) const;
    TNode* NodeAt(const QModelIndex& index) const;

    // One column unless set; captions also set the column count.
    void SetColumnCount(int count);
    void SetHeaderCaptions(const QStringList& captions);

    // Data of a cell by role. Unset: the display and edit roles come from the
    // tree's OnGetText (normal text).
    std::function<QVariant(TNode* node, int column, int role)> OnData;
    // Header data beyond the captions (alignment, tooltips); unset or an
    // invalid answer: the captions alone.
    std::function<QVariant(int section, Qt::Orientation orientation, int role)> OnHeaderData;
    // Adjusts the flags the model works out from the tree's settings.
    std::function<Qt::ItemFlags(TNode* node, int column, Qt::ItemFlags flags)> OnFlags;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void FocusedNodeChanged(const QModelIndex& index);
    void NodeSelectionChanged();
    // An invalid index: many nodes changed; take every node's state again.
    void NodeExpansionChanged(const QModelIndex& index, bool expanded);
    void ScrollToRequested(const QModelIndex& index, bool centre);
    void EditRequested(const QModelIndex& index);
    void UpdatingChanged(bool updating);
    void SortStateChanged(int column, Qt::SortOrder order);

private:
    void TreeBeginInsert(TNode* parent, int first, int last) override;
    void TreeEndInsert() override;
    void TreeBeginRemove(TNode* parent, int first, int last) override;
    void TreeEndRemove() override;
    bool TreeBeginMove(TNode* srcParent, int first, int last, TNode* dstParent, int dstRow) override;
    void TreeEndMove() override;
    void TreeBeginReset() override;
    void TreeEndReset() override;
    void TreeLayoutAboutToChange() override;
    void TreeLayoutChanged() override;
    void TreeNodeChanged(TNode* node) override;
    void TreeFocusChanged(TNode* node) override;
    void TreeSelectionChanged() override;
    void TreeExpandedChanged(TNode* node, bool expanded) override;
    void TreeScrollRequest(TNode* node, bool centre) override;
    void TreeEditRequest(TNode* node, int column) override;
    void TreeUpdatingChanged(bool updating) override;
    void TreeSortStateChanged(int column, TSortDirection direction) override;
    void TreeDestroyed() override;

    QModelIndex ParentIndex(TNode* parent) const;

    TNodeTreeBase* NodeTree;
    int Columns = 1;
    QStringList Captions;
};
