/*
 * Carries focus, selection and expansion between a node tree and its view in both directions.
 * Signals of the model lead to the Show methods or set the view directly, while signals of the
 * view and its selection model are turned into calls on the tree. The two directions would chase
 * each other, so the handlers of view signals do nothing while Syncing is set or Structural is
 * above zero. Code that puts focus, selection or expansion into the view therefore has to hold
 * Syncing for as long as it does so.
 */
#include "TreeViewBinding.h"

#include "platform/NodeTreeModel.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTreeView>

TTreeViewBinding::TTreeViewBinding(QTreeView* view, TNodeTreeModel* model)
    : QObject(view), View(view), Model(model) {
    // While rows go away or the model resets, the view moves its current row
    // and selection by itself: none of that is the user's doing. These
    // connections come before the view's own so they see it first.
    connect(Model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { ++Structural; });
    // The count drops once the rows are gone. What the view did to its selection and current row
    // meanwhile was not passed on, so both are taken from the tree again.
    connect(Model, &QAbstractItemModel::rowsRemoved, this, [this] {
        --Structural;
        ShowSelection();
        ShowFocus();
    });
    connect(Model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ++Structural; });
    connect(Model, &QAbstractItemModel::modelReset, this, [this] { --Structural; });
    connect(Model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { ++Structural; });
    connect(Model, &QAbstractItemModel::layoutChanged, this, [this] { --Structural; });
    // The view gets its selection model for this model here, so the connections to
    // selectionModel() further down have to come after this call.
    View->setModel(Model);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);

    connect(Model, &TNodeTreeModel::FocusedNodeChanged, this, [this] { ShowFocus(); });
    connect(Model, &TNodeTreeModel::NodeSelectionChanged, this, [this] { ShowSelection(); });
    connect(Model, &TNodeTreeModel::NodeExpansionChanged, this,
            [this](const QModelIndex& index, bool expanded) {
                // An invalid index stands for no single node: the expansion of the whole tree is
                // shown again.
                if (!index.isValid()) {
                    ShowExpansion();
                    return;
                }
                // Without the guard, setExpanded would raise expanded or collapsed and send the
                // same change back to the tree.
                QScopedValueRollback guard(Syncing, true);
                View->setExpanded(index, expanded);
            });
    connect(Model, &TNodeTreeModel::ScrollToRequested, this, [this](const QModelIndex& index, bool centre) {
        if (index.isValid())
            View->scrollTo(index,
                           centre ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
    });
    connect(Model, &TNodeTreeModel::EditRequested, this, [this](const QModelIndex& index) {
        if (index.isValid()) View->edit(index);
    });
    // The view does not repaint during a batch of tree changes; at its end the whole state is
    // shown once.
    connect(Model, &TNodeTreeModel::UpdatingChanged, this, [this](bool updating) {
        View->setUpdatesEnabled(!updating);
        if (!updating) ShowTreeState();
    });

    connect(View->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (Syncing || Structural > 0) return;
                TNodeTreeBase* tree = Model->Tree();
                TNode* node = Model->NodeAt(current);
                // The tree already has this focus, so there is nothing to ask of it.
                if (node == tree->FocusedNode()) return;
                // A refused focus change puts the view back on the tree's focus.
                if (!tree->SetFocusedNode(node)) ShowFocus();
            });
    connect(View->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (Syncing || Structural > 0) return;
                TNodeTreeBase* tree = Model->Tree();
                // Many rows at once (select all, a long shift-click) reach the
                // tree as one change, not one per row.
                qsizetype rows = 0;
                for (const QItemSelectionRange& range : selected)
                    rows += range.height();
                for (const QItemSelectionRange& range : deselected)
                    rows += range.height();
                // Heights count rows, not cells: a click that moves the selection from one row to
                // another counts 2 and goes directly, while 9 rows or more are wrapped in one
                // update.
                const bool bulk = rows > 8;
                if (bulk) tree->BeginUpdate();
                // Row by row, not cell by cell.
                const auto apply = [this, tree](const QItemSelection& ranges, bool on) {
                    for (const QItemSelectionRange& range : ranges)
                        for (int row = range.top(); row <= range.bottom(); ++row)
                            tree->SetSelected(Model->NodeAt(Model->index(row, 0, range.parent())), on);
                };
                // Rows that lose the selection go first, so the tree does not hold the old and the
                // new rows together in between.
                apply(deselected, false);
                apply(selected, true);
                if (bulk) tree->EndUpdate();
            });
    connect(View, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!Syncing && Structural == 0) Model->Tree()->SetExpanded(Model->NodeAt(index), true);
    });
    connect(View, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!Syncing && Structural == 0) Model->Tree()->SetExpanded(Model->NodeAt(index), false);
    });
}

void TTreeViewBinding::ShowTreeState() {
    ShowExpansion();
    ShowSelection();
    ShowFocus();
}

// Walks all nodes from GetFirst on, but sets only those with children, as a leaf has nothing to
// open.
void TTreeViewBinding::ShowExpansion() {
    QScopedValueRollback guard(Syncing, true);
    const TNodeTreeBase* tree = Model->Tree();
    for (TNode* node = tree->GetFirst(); node; node = tree->GetNext(node))
        if (tree->ChildCount(node) > 0) View->setExpanded(Model->IndexOf(node), tree->IsExpanded(node));
}

// Builds the view's selection from the tree's selected nodes and replaces the old one in a single
// call. Selected siblings with indexes 3, 4, 5 and 8 become two ranges, 3 to 5 and 8 alone.
void TTreeViewBinding::ShowSelection() {
    QScopedValueRollback guard(Syncing, true);
    const TNodeTreeBase* tree = Model->Tree();
    QItemSelection selection;
    const int lastColumn = qMax(0, Model->columnCount() - 1);
    // Neighbouring selected rows go as one range: a selection of many rows
    // stays a few ranges for the view.
    TNode* first = nullptr;
    // first and last are the ends of the open run. Both are null until the first selected node is
    // met, and flush then adds nothing.
    TNode* last = nullptr;
    const auto flush = [&] {
        if (first) selection.select(Model->IndexOf(first, 0), Model->IndexOf(last, lastColumn));
    };
    for (TNode* node = tree->GetFirstSelected(); node; node = tree->GetNextSelected(node)) {
        // A range needs both corners under the same parent, so a run goes on only with the
        // directly following sibling.
        if (last && tree->GetParent(node) == tree->GetParent(last) && node->Index() == last->Index() + 1) {
            last = node;
            continue;
        }
        flush();
        first = last = node;
    }
    // No later node closes the last run, so it is added here.
    flush();
    View->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TTreeViewBinding::ShowFocus() {
    QScopedValueRollback guard(Syncing, true);
    // NoUpdate moves the current row alone; the selection has its own path through ShowSelection.
    View->selectionModel()->setCurrentIndex(Model->IndexOf(Model->Tree()->FocusedNode()),
                                            QItemSelectionModel::NoUpdate);
}
