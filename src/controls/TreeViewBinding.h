#pragma once
// Keeps a QTreeView and the node tree behind its model in step. The tree is
// the source of truth for focus, selection and expansion: its changes are
// shown in the view, and what the user does in the view is passed to the
// tree, whose focus-changing event may refuse a new focus.

#include <QObject>

class QTreeView;
class TNodeTreeModel;

class TTreeViewBinding : public QObject {
    Q_OBJECT
public:
    TTreeViewBinding(QTreeView* view, TNodeTreeModel* model);

    // Shows the tree's whole state again: expansion, selection, focus.
    void ShowTreeState();

private:
    void ShowExpansion();
    void ShowSelection();
    void ShowFocus();

    QTreeView* View;
    TNodeTreeModel* Model;
    bool Syncing = false; // the view is being set from the tree
    int Structural = 0;   // rows are going or the model is resetting
};
