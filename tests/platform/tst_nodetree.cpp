// The tree-list component: walks, focus, selection, sorting, update guards,
// removal and the item-model adapter.

#include "platform/NodeTree.h"
#include "platform/NodeTreeModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Exercises a tree-list component and the Qt item model laid over it, with each test slot building
// its own tree. The trees hold TRec records, and callbacks assigned by the tests supply
// comparison, text, veto and serialising rules. A test usually changes the tree through its node
// pointers, then compares the resulting order of names and the signals counted by QSignalSpy.
// CheckIndexes ties both sides together by asking tree and model about the same nodes. Where a
// model is used it is built over the tree's address, so the tree is declared first and outlives
// it.
struct TRec {
    QString Name;
    // The comparers in the sort tests subtract this value. Equal keys are allowed and are what
    // makes stability visible.
    int Key = 0;
    // Tells records with equal keys apart, usually as their insertion number, so a test can see
    // whether a sort kept their earlier order.
    int Seq = 0;
};

using TTree = TNodeTree<TRec>;

// A null parent adds at the top level. The braces fill TRec in field order, so swapping Key and
// Seq in the struct would silently swap the two arguments here.
TNode* Add(TTree& tree, TNode* parent, const QString& name, int key = 0, int seq = 0) {
    return tree.AddChild(parent, TRec{name, key, seq});
}

// A(A1, A2(A2a)), B, C(C1)
struct TSmallTree {
    // The tree holds the nodes, and the pointers below are only handles into it. A handle is
    // usable until its node is deleted, so tests that delete a branch must not touch its handles
    // afterwards.
    TTree Tree;
    TNode *A, *A1, *A2, *A2a, *B, *C, *C1;
    // Children are appended, so the order of these calls is the sibling order: A, B and C get
    // indexes 0, 1 and 2, and A1 and A2 get 0 and 1 under A.
    TSmallTree() {
        A = Add(Tree, nullptr, "A");
        A1 = Add(Tree, A, "A1");
        A2 = Add(Tree, A, "A2");
        A2a = Add(Tree, A2, "A2a");
        B = Add(Tree, nullptr, "B");
        C = Add(Tree, nullptr, "C");
        C1 = Add(Tree, C, "C1");
    }
    // A null node becomes "-", which is why the first focus event reads "changing ->B". A node
    // without a record must not be passed, because its null data would be dereferenced.
    QString Name(const TNode* node) const { return node ? Tree.GetNodeData(node)->Name : QString("-"); }
    // Walks every node whether or not its parent is expanded. The result shows order but not
    // depth, so a move that changes only a node's level would need a check of its own.
    QStringList PreOrder() const {
        QStringList names;
        for (TNode* n = Tree.GetFirst(); n; n = Tree.GetNext(n))
            names << Name(n);
        return names;
    }
    QStringList Names(const std::vector<TNode*>& nodes) const {
        QStringList names;
        for (TNode* n : nodes)
            names << Name(n);
        return names;
    }
};

// Every node's index is its position, and every node is reached by the model
// from its parent's index.
void CheckIndexes(TTree& tree, TNodeTreeModel* model) {
    // QCOMPARE leaves only the function it stands in. A mismatch here marks the test as failed,
    // but the calling test still runs on to its next line.
    for (TNode* n = tree.GetFirst(); n; n = tree.GetNext(n)) {
        TNode* parent = tree.GetParent(n);
        // GetParent gives null for a top-level node and GetChild takes null as the top level, so
        // one line covers both cases.
        QCOMPARE(tree.GetChild(parent, n->Index()), n);
        if (model) {
            const QModelIndex index = model->IndexOf(n);
            QCOMPARE(model->NodeAt(index), n);
            QCOMPARE(model->NodeAt(model->index(n->Index(), 0, model->IndexOf(parent))), n);
            // For a top-level node the model's parent is the invalid index, which NodeAt has to
            // turn back into null to match the tree's answer.
            QCOMPARE(model->NodeAt(model->parent(index)), parent);
        }
    }
}

} // namespace

// Qt Test runs each private slot as a test in the order declared. A slot ending in _data is
// instead called to fill the table of the test it is named after, so ordinary helpers belong
// outside this section.
class TNodeTreeTest : public QObject {
    Q_OBJECT
private slots:
    void walksAndCounts();
    void previousVisibleSkipsCollapsedBranches();
    void focusChangeCanBeRefused();
    void selectionComesInTreeOrder();
    void singleSelectionKeepsOneNode();
    void nodeToFocusAfterRemoval_data();
    void nodeToFocusAfterRemoval();
    void sortMovesStoredRowsStably();
    void sortKeepsPersistentIndexesOnTheirNodes();
    void arrangeChildrenTakesOnlyAnArrangement();
    void reorderingIsAnnouncedBeforeTheRowsMove();
    void nestedUpdatesTellViewsOnce();
    void changeEventsAreHeldUntilTheUpdateEnds();
    void removesRangesAndScatteredNodes();
    void manyScatteredRemovalsBecomeOneReset();
    void removingTheFocusedNodeLeavesNoFocus();
    void moveRefusesOwnSubtreeAndKeepsModelConsistent();
    void modelStaysConsistentUnderEveryOperation();
    void clipboardCopiesSubtreesAndRefusesDamage();
    void cutNodesMoveOnPaste();
    void takeNodesFromAnotherTree();
    void bulkWorkOnAHundredThousandRows();
};

void TNodeTreeTest::walksAndCounts() {
    TSmallTree t;
    TTree& tree = t.Tree;
    QCOMPARE(t.PreOrder(), QStringList({"A", "A1", "A2", "A2a", "B", "C", "C1"}));
    // Walking from the last node and prepending each name yields a forward list, so GetPrevious
    // must be the exact reverse of GetNext.
    QStringList backwards;
    for (TNode* n = tree.GetLast(); n; n = tree.GetPrevious(n))
        backwards.prepend(t.Name(n));
    QCOMPARE(backwards, t.PreOrder());

    QCOMPARE(tree.TotalCount(), 7);
    QCOMPARE(tree.ChildCount(nullptr), 3);
    QCOMPARE(tree.ChildCount(t.A), 2);
    QCOMPARE(tree.GetFirstChild(t.A), t.A1);
    QCOMPARE(tree.GetLastChild(t.A), t.A2);
    QCOMPARE(tree.GetFirstChild(nullptr), t.A);
    QCOMPARE(tree.GetLastChild(nullptr), t.C);
    QCOMPARE(tree.GetNextSibling(t.A1), t.A2);
    QCOMPARE(tree.GetNextSibling(t.A2), nullptr);
    QCOMPARE(tree.GetPreviousSibling(t.B), t.A);
    QCOMPARE(tree.GetPreviousSibling(t.A), nullptr);
    QCOMPARE(tree.GetParent(t.A2a), t.A2);
    QCOMPARE(tree.GetParent(t.A), nullptr);
    // Levels count from 0 at the top, so A2a under A2 under A is at level 2.
    QCOMPARE(tree.GetNodeLevel(t.A), 0);
    QCOMPARE(tree.GetNodeLevel(t.A2a), 2);
    QCOMPARE(t.C->Index(), 2);
    QCOMPARE(t.A2->Index(), 1);
    // HasAsParent accepts an ancestor at any distance, here two levels up, but a node does not
    // count as its own parent.
    QVERIFY(tree.HasAsParent(t.A2a, t.A));
    QVERIFY(!tree.HasAsParent(t.A, t.A));
    QVERIFY(!tree.HasAsParent(t.B, t.A));
    QVERIFY(tree.IsTopLevel(t.B));
    QVERIFY(!tree.IsTopLevel(t.C1));

    // A node may exist without a record: its data is then null, yet it takes part in walks like
    // any other. As B's only child it is followed by C, one level up.
    TNode* detail = tree.AddChildWithoutRecord(t.B);
    QVERIFY(!detail->HasRecord());
    QCOMPARE(tree.GetNodeData(detail), nullptr);
    QCOMPARE(tree.GetNext(detail), t.C);
}

void TNodeTreeTest::previousVisibleSkipsCollapsedBranches() {
    TSmallTree t;
    t.Tree.SetExpanded(t.A, true);
    QCOMPARE(t.Tree.GetPreviousVisible(t.B), t.A2); // A2 collapsed: its child is hidden
    t.Tree.SetExpanded(t.A2, true);
    QCOMPARE(t.Tree.GetPreviousVisible(t.B), t.A2a);
    // Collapsing A hides the whole branch even though A2 was expanded just before. The visible row
    // above B is then A itself.
    t.Tree.SetExpanded(t.A, false);
    QCOMPARE(t.Tree.GetPreviousVisible(t.B), t.A);
    QCOMPARE(t.Tree.GetPreviousVisible(t.A), nullptr);
    QVERIFY(!t.Tree.IsVisible(t.A2a));
    // Visibility depends on every ancestor being open, so this has to reopen A to bring A2a back
    // into view.
    t.Tree.MakeFullyVisible(t.A2a);
    QVERIFY(t.Tree.IsVisible(t.A2a));
}

void TNodeTreeTest::focusChangeCanBeRefused() {
    TSmallTree t;
    QStringList events;
    // Called before the focus moves, with the old and the new node. Returning false keeps the old
    // focus and makes SetFocusedNode return false, as happens for C.
    t.Tree.OnFocusChanging = [&](TNode* oldNode, TNode* newNode) {
        events << QString("changing %1>%2").arg(t.Name(oldNode), t.Name(newNode));
        return newNode != t.C;
    };
    t.Tree.OnFocusChanged = [&](TNode* node) { events << "changed " + t.Name(node); };

    QVERIFY(t.Tree.SetFocusedNode(t.B));
    QVERIFY(!t.Tree.SetFocusedNode(t.C));
    QCOMPARE(t.Tree.FocusedNode(), t.B);
    QVERIFY(t.Tree.SetFocusedNode(t.B)); // no change, no events
    // Three entries cover three calls: B gives a question and a notice, refused C gives only the
    // question, and focusing B again gives nothing.
    QCOMPARE(events, QStringList({"changing ->B", "changed B", "changing B>C"}));
}

void TNodeTreeTest::selectionComesInTreeOrder() {
    TSmallTree t;
    TTree& tree = t.Tree;
    tree.MultiSelect = true;
    // The nodes are selected as C1, A, A2a, so the expected A, A2a, C1 cannot come from the order
    // of selection.
    tree.SetSelected(t.C1, true);
    tree.SetSelected(t.A, true);
    tree.SetSelected(t.A2a, true);
    QCOMPARE(tree.SelectedCount(), 3);
    QCOMPARE(t.Names(tree.GetSelectedNodes()), QStringList({"A", "A2a", "C1"}));
    QStringList walked;
    for (TNode* n = tree.GetFirstSelected(); n; n = tree.GetNextSelected(n))
        walked << t.Name(n);
    QCOMPARE(walked, QStringList({"A", "A2a", "C1"}));

    tree.ClearSelection();
    QCOMPARE(tree.SelectedCount(), 0);
    QCOMPARE(tree.GetFirstSelected(), nullptr);

    tree.AddChildWithoutRecord(t.B);
    tree.SelectAll(); // nodes without a record stay unselected
    // The tree now holds eight nodes, and the one without a record is left out.
    QCOMPARE(tree.SelectedCount(), 7);
}

void TNodeTreeTest::singleSelectionKeepsOneNode() {
    TSmallTree t;
    t.Tree.SetSelected(t.A, true);
    // MultiSelect is left at its default here, so selecting C1 drops A from the selection.
    t.Tree.SetSelected(t.C1, true);
    QCOMPARE(t.Names(t.Tree.GetSelectedNodes()), QStringList({"C1"}));
    // In single selection even SelectAll ends with one node. The test does not fix which one.
    t.Tree.SelectAll();
    QCOMPARE(t.Tree.SelectedCount(), 1);
}

void TNodeTreeTest::nodeToFocusAfterRemoval_data() {
    QTest::addColumn<QString>("selected"); // rows 0..4 of a list, each with a detail row
    QTest::addColumn<int>("expected");     // -1: none
    QTest::newRow("nothing selected") << "" << -1;
    QTest::newRow("middle row") << "2" << 3;
    QTest::newRow("run in the middle") << "1,2" << 3;
    // The first selected row is 1 and the next one that survives is row 2, so the gap wins over
    // anything past the last selected row.
    QTest::newRow("gap after first selected") << "1,3" << 2;
    // No row after 3 survives, so the choice falls back to the nearest survivor above the
    // selection, row 2.
    QTest::newRow("last rows") << "3,4" << 2;
    QTest::newRow("last row alone") << "4" << 3;
    QTest::newRow("everything") << "0,1,2,3,4" << -1;
}

void TNodeTreeTest::nodeToFocusAfterRemoval() {
    QFETCH(QString, selected);
    QFETCH(int, expected);
    TTree tree;
    tree.MultiSelect = true;
    std::vector<TNode*> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(Add(tree, nullptr, QString::number(i)));
        // The detail row directly follows its parent in tree order but goes away with it, so the
        // search has to step over it and answer with a real row.
        tree.AddChildWithoutRecord(rows.back());
    }
    // Without SkipEmptyParts the empty string would split into one empty part, which toInt reads
    // as 0, and row 0 would be selected in the "nothing selected" case.
    for (const QString& part : selected.split(',', Qt::SkipEmptyParts))
        tree.SetSelected(rows[part.toInt()], true);
    QCOMPARE(FindNodeToFocusAfterRemoval(&tree), expected < 0 ? nullptr : rows[expected]);
    QCOMPARE(FindNodeToFocusAfterRemoval(nullptr), nullptr);
}

void TNodeTreeTest::sortMovesStoredRowsStably() {
    TTree tree;
    // Seq is the position in this array, so key 1 belongs to 1, 3 and 6, key 2 to 2 and 5, and key
    // 3 to 0 and 4.
    const int keys[] = {3, 1, 2, 1, 3, 2, 1};
    for (int i = 0; i < 7; ++i)
        Add(tree, nullptr, QString(), keys[i], i);
    int columnSeen = -1;
    tree.OnCompareNodes = [&](TNode* a, TNode* b, int column) {
        columnSeen = column;
        // The sign of the difference gives the order and zero means equal. Plain subtraction is
        // enough because the keys are small and cannot overflow.
        return tree.GetNodeData(a)->Key - tree.GetNodeData(b)->Key;
    };
    auto order = [&] {
        QStringList out;
        for (TNode* n = tree.GetFirst(); n; n = tree.GetNextSibling(n))
            out << QString("%1.%2").arg(tree.GetNodeData(n)->Key).arg(tree.GetNodeData(n)->Seq);
        return out.join(' ');
    };
    tree.Sort(nullptr, 4, TSortDirection::sdAscending);
    QCOMPARE(order(), QString("1.1 1.3 1.6 2.2 2.5 3.0 3.4"));
    QCOMPARE(columnSeen, 4);
    CheckIndexes(tree, nullptr);
    tree.Sort(nullptr, 4, TSortDirection::sdDescending);
    // Descending reverses the keys but not the ties: 3.0 still comes before 3.4. Reversing the
    // ascending list would have given 3.4 first.
    QCOMPARE(order(), QString("3.0 3.4 2.2 2.5 1.1 1.3 1.6"));

    // Without a comparer every pair is equal: the order stays.
    tree.OnCompareNodes = [](TNode*, TNode*, int) { return 0; };
    tree.Sort(nullptr, 4, TSortDirection::sdAscending);
    QCOMPARE(order(), QString("3.0 3.4 2.2 2.5 1.1 1.3 1.6"));
}

void TNodeTreeTest::arrangeChildrenTakesOnlyAnArrangement() {
    TSmallTree t;
    TNodeTreeModel model(&t.Tree);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    // B starts at row 1, and the persistent index has to follow it to row 2 once C and A are
    // placed before it.
    const QPersistentModelIndex b(model.IndexOf(t.B));
    // The list must name all the children of the given parent. Their subtrees travel with them, so
    // C1 stays directly behind C.
    QVERIFY(t.Tree.ArrangeChildren(nullptr, {t.C, t.A, t.B}));
    QCOMPARE(t.PreOrder(), QStringList({"C", "C1", "A", "A1", "A2", "A2a", "B"}));
    QCOMPARE(layout.count(), 1);
    QCOMPARE(b.row(), 2);
    CheckIndexes(t.Tree, &model);
    QVERIFY(t.Tree.ArrangeChildren(t.A, {t.A2, t.A1}));
    QCOMPARE(t.Tree.GetFirstChild(t.A), t.A2);
    // A node twice, one missing, one of another parent, or a wrong count:
    // refused, nothing changed.
    layout.clear();
    QVERIFY(!t.Tree.ArrangeChildren(nullptr, {t.C, t.C, t.B}));
    QVERIFY(!t.Tree.ArrangeChildren(nullptr, {t.C, t.A1, t.B}));
    QVERIFY(!t.Tree.ArrangeChildren(nullptr, {t.C, t.A}));
    QVERIFY(!t.Tree.ArrangeChildren(nullptr, {t.C, t.A, t.B, nullptr}));
    QCOMPARE(t.PreOrder(), QStringList({"C", "C1", "A", "A2", "A2a", "A1", "B"}));
    QCOMPARE(layout.count(), 0);
}

void TNodeTreeTest::reorderingIsAnnouncedBeforeTheRowsMove() {
    // A view notes its rows when told a reordering begins (as a selection
    // model does): those notes must still name the same nodes afterwards.
    TTree tree;
    // The top-level keys run 5, 4, 3, 2, 1, 0, so an ascending sort reverses them. With an even
    // number of rows none keeps its place, so an index that failed to follow its node would be
    // noticed.
    for (int i = 0; i < 6; ++i)
        Add(tree, Add(tree, nullptr, QString(), 5 - i, i), QString(), 0, i);
    tree.OnCompareNodes = [&](TNode* a, TNode* b, int) {
        return tree.GetNodeData(a)->Key - tree.GetNodeData(b)->Key;
    };
    TNodeTreeModel model(&tree);
    // Each pair holds what the model promised at the announcement: a persistent index and the node
    // it named then.
    std::vector<std::pair<QPersistentModelIndex, TNode*>> noted;
    int announced = 0;
    TNode* firstBefore = nullptr;
    TNode* firstSeen = nullptr;
    // The connection is direct, so this body runs inside the tree's reordering call. It reads the
    // model at that moment, which still has to show the old order.
    connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, this, [&] {
        ++announced;
        firstSeen = model.NodeAt(model.index(0, 0));
        noted.clear();
        for (int row = 0; row < model.rowCount(); ++row)
            noted.emplace_back(QPersistentModelIndex(model.index(row, 0)), model.NodeAt(model.index(row, 0)));
    });
    QSignalSpy changed(&model, &QAbstractItemModel::layoutChanged);
    // The QCOMPARE and QVERIFY macros return only from this lambda, so a failure is recorded while
    // the test itself goes on. firstBefore must be set anew before every reordering.
    auto check = [&] {
        // The announcement came while the old order still stood.
        QCOMPARE(firstSeen, firstBefore);
        QVERIFY(!noted.empty());
        for (const auto& [index, node] : noted)
            QCOMPARE(model.NodeAt(index), node);
    };
    firstBefore = tree.GetFirstChild(nullptr);
    tree.Sort(nullptr, 0, TSortDirection::sdAscending);
    QCOMPARE(announced, 1);
    QCOMPARE(changed.count(), 1);
    check();
    firstBefore = tree.GetFirstChild(nullptr);
    tree.SortTree(0, TSortDirection::sdDescending); // inside an update
    QCOMPARE(announced, 2);
    QCOMPARE(changed.count(), 2);
    check();
    std::vector<TNode*> order;
    // Walking from the last sibling backwards lists every child once in reverse, which is a valid
    // arrangement that moves all six rows.
    for (TNode* n = tree.GetLastChild(nullptr); n; n = tree.GetPreviousSibling(n))
        order.push_back(n);
    firstBefore = tree.GetFirstChild(nullptr);
    QVERIFY(tree.ArrangeChildren(nullptr, order));
    QCOMPARE(announced, 3);
    check();
    // A reordering and then new rows in one update: the reordering is
    // finished before the reset begins.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    tree.BeginUpdate();
    tree.Sort(nullptr, 0, TSortDirection::sdAscending);
    Add(tree, nullptr, QString(), 9, 9);
    tree.EndUpdate();
    // The arrangement above had already left the keys ascending, so this sort moves nothing and is
    // still announced.
    QCOMPARE(announced, 4);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(reset.count(), 1);
}

void TNodeTreeTest::sortKeepsPersistentIndexesOnTheirNodes() {
    TTree tree;
    for (int i = 0; i < 50; ++i) {
        // 37 and 50 share no factor, so the keys are 0 to 49 once each in scattered order, and
        // every row has a single correct place after sorting.
        TNode* row = Add(tree, nullptr, QString(), (i * 37) % 50, i);
        Add(tree, row, QString(), (i * 13) % 7, i);
        Add(tree, row, QString(), (i * 11) % 7, i + 100);
    }
    TNodeTreeModel model(&tree);
    // The tester listens to the model's signals and checks its consistency at each of them,
    // reporting problems as test failures. Being declared after the model, it is destroyed before
    // it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tree.OnCompareNodes = [&](TNode* a, TNode* b, int) {
        return tree.GetNodeData(a)->Key - tree.GetNodeData(b)->Key;
    };
    // Row 10 has key 370 % 50 = 20, so sorting takes it to row 20. Its second child has key 5
    // against 4 for the first, so the child keeps row 1 while its parent moves.
    TNode* watched = tree.GetChild(nullptr, 10);
    TNode* watchedChild = tree.GetChild(watched, 1);
    QPersistentModelIndex persistent(model.IndexOf(watched));
    QPersistentModelIndex persistentChild(model.IndexOf(watchedChild));
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    tree.SortTree(0, TSortDirection::sdAscending);
    // SortTree orders the top level and the children of all 50 rows, yet views hear of one layout
    // change.
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(model.NodeAt(persistent), watched);
    QCOMPARE(persistent.row(), watched->Index());
    QCOMPARE(model.NodeAt(persistentChild), watchedChild);
    QCOMPARE(persistentChild.row(), watchedChild->Index());
    int previous = -1;
    for (TNode* n = tree.GetFirst(); n; n = tree.GetNextSibling(n)) {
        QVERIFY(tree.GetNodeData(n)->Key >= previous);
        previous = tree.GetNodeData(n)->Key;
        // Child keys are taken modulo 7 and can be equal, hence the comparison allows ties.
        QVERIFY(tree.GetNodeData(tree.GetChild(n, 0))->Key <= tree.GetNodeData(tree.GetChild(n, 1))->Key);
    }
    CheckIndexes(tree, &model);
}

void TNodeTreeTest::nestedUpdatesTellViewsOnce() {
    TTree tree;
    TNodeTreeModel model(&tree);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy updating(&model, &TNodeTreeModel::UpdatingChanged);

    tree.BeginUpdate();
    tree.BeginUpdate();
    for (int i = 0; i < 1000; ++i)
        tree.AddChildWithoutRecord(Add(tree, nullptr, QString(), i));
    tree.EndUpdate();
    QCOMPARE(resets.count(), 0); // the outer update is still open
    // Removes rows 10 to 109, so 900 of the 1000 rows are left for the rowCount check below.
    tree.DeleteChildren(nullptr, 10, 100);
    tree.OnCompareNodes = [&](TNode* a, TNode* b, int) {
        // The operands are swapped, so an "ascending" sort with this comparer puts the largest
        // keys first.
        return tree.GetNodeData(b)->Key - tree.GetNodeData(a)->Key;
    };
    tree.Sort(nullptr, 0, TSortDirection::sdAscending);
    tree.EndUpdate();

    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(layouts.count(), 0); // the reset covers the sort
    // Two nested pairs make four calls but only two notifications.
    QCOMPARE(updating.count(), 2);
    QCOMPARE(model.rowCount(), 900);
    CheckIndexes(tree, &model);

    // An update that only reorders is one layout change.
    tree.BeginUpdate();
    tree.Sort(nullptr, 0, TSortDirection::sdDescending);
    // The second sort restores the order the update began with. It still counts as one layout
    // change, since the sorts are not compared with the starting order.
    tree.Sort(nullptr, 0, TSortDirection::sdAscending);
    tree.EndUpdate();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(layouts.count(), 1);

    // An update that changes nothing tells views nothing.
    tree.BeginUpdate();
    tree.EndUpdate();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(layouts.count(), 1);
    tree.EndUpdate(); // unbalanced: ignored
    QVERIFY(!tree.IsUpdating());
}

void TNodeTreeTest::changeEventsAreHeldUntilTheUpdateEnds() {
    TSmallTree t;
    t.Tree.MultiSelect = true;
    TNodeTreeModel model(&t.Tree);
    QSignalSpy selection(&model, &TNodeTreeModel::NodeSelectionChanged);
    QStringList changes;
    // Assigned after the model was built, while the model's own NodeSelectionChanged keeps
    // arriving, so the model must not depend on this callback slot for its news.
    t.Tree.OnChange = [&](TNode* node) { changes << t.Name(node); };

    t.Tree.SetSelected(t.A, true);
    QCOMPARE(changes, QStringList({"A"}));
    t.Tree.BeginUpdate();
    t.Tree.ClearSelection();
    t.Tree.SetSelected(t.B, true);
    t.Tree.SetSelected(t.C, true);
    QCOMPARE(changes.size(), 1);
    t.Tree.EndUpdate();
    QCOMPARE(changes, QStringList({"A", "C"})); // once, with the last change
    // One signal comes from selecting A outside the update and one from its end, matching the two
    // entries in changes.
    QCOMPARE(selection.count(), 2);
}

void TNodeTreeTest::removesRangesAndScatteredNodes() {
    TTree tree;
    tree.MultiSelect = true;
    TNodeTreeModel model(&tree);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 10; ++i)
        tree.AddChildWithoutRecord(Add(tree, nullptr, QString::number(i)));
    QStringList freed;
    // The record has to be alive when this is called, and the body would dereference null for a
    // detail row. The lists checked below therefore also show that only nodes with a record raise
    // it.
    tree.OnFreeNode = [&](TNode* node) { freed << tree.GetNodeData(node)->Name; };
    auto names = [&] {
        QStringList out;
        for (TNode* n = tree.GetFirst(); n; n = tree.GetNextSibling(n))
            out << tree.GetNodeData(n)->Name;
        return out.join(' ');
    };
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    tree.DeleteChildren(nullptr, 2, 3);
    QCOMPARE(names(), QString("0 1 5 6 7 8 9"));
    QCOMPARE(freed, QStringList({"2", "3", "4"}));
    // Ten rows with ten detail rows make 20 nodes, and three rows with their details take away 6.
    QCOMPARE(tree.TotalCount(), 14);
    QCOMPARE(removed.count(), 1);
    CheckIndexes(tree, &model);

    // Selected rows go with their detail rows, one signal per run.
    for (int row : {0, 2, 3, 6})
        tree.SetSelected(tree.GetChild(nullptr, row), true);
    tree.SetSelected(tree.GetFirstChild(tree.GetChild(nullptr, 5)), true); // a detail row of 8
    freed.clear();
    tree.DeleteSelectedNodes();
    QCOMPARE(names(), QString("1 7 8"));
    QCOMPARE(tree.ChildCount(tree.GetChild(nullptr, 2)), 0);
    QCOMPARE(tree.SelectedCount(), 0);
    // Four rows with their details and the lone detail row of 8 make 9 removed nodes, 14 - 9 = 5.
    QCOMPARE(tree.TotalCount(), 5);
    QCOMPARE(removed.count(), 1 + 4); // runs {9}, {5,6}, {0} and the detail row
    QCOMPARE(resets.count(), 0);
    // Sorted first, so the test does not depend on the order in which the separate runs are
    // removed.
    freed.sort();
    QCOMPARE(freed, QStringList({"0", "5", "6", "9"}));
    CheckIndexes(tree, &model);

    tree.DeleteChildren(nullptr, 5, 3);  // out of range: nothing
    tree.DeleteChildren(nullptr, 2, 30); // cut to what is there
    QCOMPARE(names(), QString("1 7"));
    tree.Clear();
    QCOMPARE(tree.TotalCount(), 0);
    QCOMPARE(model.rowCount(), 0);
}

void TNodeTreeTest::manyScatteredRemovalsBecomeOneReset() {
    TTree tree;
    tree.MultiSelect = true;
    TNodeTreeModel model(&tree);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 200; ++i)
        Add(tree, nullptr, QString::number(i));
    // The nodes are gathered first and deleted afterwards, so the walk never steps on from a node
    // that is already gone.
    std::vector<TNode*> odd;
    for (TNode* n = tree.GetFirst(); n; n = tree.GetNextSibling(n))
        if (n->Index() % 2) odd.push_back(n);
    odd.push_back(odd.front()); // a node named twice goes once
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    tree.DeleteNodes(odd);
    // The 100 odd rows form 100 separate runs. The four runs of the previous test were signalled
    // one by one, but here a single reset replaces them all.
    QCOMPARE(removed.count(), 0);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(tree.TotalCount(), 100);
    for (TNode* n = tree.GetFirst(); n; n = tree.GetNextSibling(n))
        QCOMPARE(tree.GetNodeData(n)->Name.toInt(), n->Index() * 2);
    CheckIndexes(tree, &model);
}

void TNodeTreeTest::removingTheFocusedNodeLeavesNoFocus() {
    TSmallTree t;
    TNodeTreeModel model(&t.Tree);
    int focusEvents = 0;
    t.Tree.OnFocusChanging = [&](TNode*, TNode*) {
        ++focusEvents;
        return true;
    };
    t.Tree.SetFocusedNode(t.A2a);
    // Created after A2a got the focus, so it counts only the change caused by the removal.
    QSignalSpy focus(&model, &TNodeTreeModel::FocusedNodeChanged);
    // The focused node lies two levels below the deleted one, so the focus has to be checked
    // against the whole branch.
    t.Tree.DeleteNode(t.A);
    QCOMPARE(t.Tree.FocusedNode(), nullptr);
    QCOMPARE(focusEvents, 1); // only the first focusing; removal raises none
    QCOMPARE(focus.count(), 1);
    QCOMPARE(t.PreOrder(), QStringList({"B", "C", "C1"}));
}

void TNodeTreeTest::moveRefusesOwnSubtreeAndKeepsModelConsistent() {
    TSmallTree t;
    TNodeTreeModel model(&t.Tree);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    // Attaching A below its own descendant would cut the branch off from the root and close it
    // into a loop.
    QVERIFY(!t.Tree.MoveTo(t.A, t.A2a, TAttachMode::amAddChildLast));
    QVERIFY(!t.Tree.MoveTo(t.A, t.A, TAttachMode::amInsertAfter));
    QVERIFY(t.Tree.MoveTo(t.A2, t.C1, TAttachMode::amInsertBefore));
    QCOMPARE(t.PreOrder(), QStringList({"A", "A1", "B", "C", "A2", "A2a", "C1"}));
    QVERIFY(t.Tree.MoveTo(t.A, t.C, TAttachMode::amInsertAfter));
    QCOMPARE(t.PreOrder(), QStringList({"B", "C", "A2", "A2a", "C1", "A", "A1"}));
    // A null target stands for the top level, so A1 rises out of A and becomes the first row.
    QVERIFY(t.Tree.MoveTo(t.A1, nullptr, TAttachMode::amAddChildFirst));
    QCOMPARE(t.PreOrder(), QStringList({"A1", "B", "C", "A2", "A2a", "C1", "A"}));
    QVERIFY(t.Tree.MoveTo(t.B, t.A1, TAttachMode::amInsertAfter)); // already there
    QCOMPARE(t.PreOrder(), QStringList({"A1", "B", "C", "A2", "A2a", "C1", "A"}));
    // Four moves return true but only three are signalled. The last one leaves B where it is, and
    // Qt does not allow a row move onto its own place to be announced.
    QCOMPARE(moved.count(), 3);
    CheckIndexes(t.Tree, &model);
}

void TNodeTreeTest::modelStaysConsistentUnderEveryOperation() {
    TTree tree;
    tree.MultiSelect = true;
    TNodeTreeModel model(&tree);
    model.SetHeaderCaptions({"Name", "Key"});
    tree.OnGetText = [&](TNode* node, int column, TTextType) {
        const TRec* rec = tree.GetNodeData(node);
        if (!rec) return QString();
        return column == 0 ? rec->Name : QString::number(rec->Key);
    };
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 20; ++i) {
        // Keys fall from 20 to 1 as names rise, so row 3 holds 17, and sorting by key puts r19
        // first. Rows get 0, 1 or 2 children in turn, which gives r2 the child r2.0.
        TNode* row = Add(tree, nullptr, QString("r%1").arg(i), 20 - i);
        for (int j = 0; j < i % 3; ++j)
            Add(tree, row, QString("r%1.%2").arg(i).arg(j), j);
    }
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Key"));
    QCOMPARE(model.data(model.index(3, 1)).toString(), QString("17"));
    QCOMPARE(model.data(model.index(0, 0, model.index(2, 0))).toString(), QString("r2.0"));
    QCOMPARE(model.rowCount(model.index(2, 1)), 0); // children hang off column 0 only

    tree.OnCompareNodes = [&](TNode* a, TNode* b, int) {
        return tree.GetNodeData(a)->Key - tree.GetNodeData(b)->Key;
    };
    // Sorting through the model is passed on to the tree, which records the column and uses the
    // comparer set just above.
    model.sort(1, Qt::AscendingOrder);
    QCOMPARE(tree.SortColumn(), 1);
    QCOMPARE(tree.GetNodeData(tree.GetFirst())->Name, QString("r19"));
    // Later positions count the rows as they stand after this move, which takes one row off the
    // top level. None of the steps up to the index check removes r0, which is looked up at the
    // end.
    tree.MoveTo(tree.GetChild(nullptr, 3), tree.GetChild(nullptr, 5), TAttachMode::amAddChildLast);
    tree.SetSelected(tree.GetChild(nullptr, 1), true);
    tree.SetSelected(tree.GetChild(nullptr, 7), true);
    tree.DeleteSelectedNodes();
    tree.BeginUpdate();
    Add(tree, tree.GetChild(nullptr, 0), "new");
    tree.DeleteNode(tree.GetChild(nullptr, 4));
    tree.EndUpdate();
    CheckIndexes(tree, &model);

    tree.Editable = true;
    // Asked per node, so the tree can be editable as a whole while r0 alone refuses. The model's
    // flags have to reflect the answer.
    tree.OnEditing = [&](TNode* node, int) { return tree.GetNodeData(node)->Name != "r0"; };
    QString newText;
    tree.OnNewText = [&](TNode*, int, const QString& text) { newText = text; };
    const QModelIndex editable = model.IndexOf(tree.GetFirst());
    QVERIFY(model.flags(editable) & Qt::ItemIsEditable);
    // setData hands the text to OnNewText, which here only notes it. The record keeps its name, so
    // the search for r0 below is not affected.
    QVERIFY(model.setData(editable, "typed"));
    QCOMPARE(newText, QString("typed"));
    TNode* r0 = nullptr;
    for (TNode* n = tree.GetFirst(); n; n = tree.GetNext(n))
        if (tree.GetNodeData(n)->Name == "r0") r0 = n;
    QVERIFY(r0);
    QVERIFY(!(model.flags(model.IndexOf(r0)) & Qt::ItemIsEditable));
}

void TNodeTreeTest::clipboardCopiesSubtreesAndRefusesDamage() {
    TSmallTree t;
    TTree& tree = t.Tree;
    tree.MultiSelect = true;
    // The callback stores only the record's content. The shape of the branch is written and
    // restored by the tree itself.
    tree.OnSaveNode = [&](TNode* node, QByteArray& out) { out = tree.GetNodeData(node)->Name.toUtf8(); };
    // The node already has a record when this runs, so it can be filled in directly. The prefix
    // tells pasted nodes from the originals.
    tree.OnLoadNode = [&](TNode* node, const QByteArray& bytes) {
        tree.GetNodeData(node)->Name = "copy of " + QString::fromUtf8(bytes);
    };
    tree.SetSelected(t.A, true);
    tree.SetSelected(t.A2a, true); // inside A: travels with it only once
    tree.SetSelected(t.C1, true);
    const QByteArray data = tree.CopySelectionToBytes();

    // A brings A1, A2 and A2a with it, and C1 makes five. Counting A2a again for its own selection
    // would give six.
    QCOMPARE(tree.PasteFromBytes(data, t.B), 5);
    QStringList underB;
    // GetNext would run on to C after the last pasted node, and HasAsParent ends the walk there.
    for (TNode* n = tree.GetFirstChild(t.B); n && tree.HasAsParent(n, t.B); n = tree.GetNext(n))
        underB << QString(tree.GetNodeLevel(n) - 1, '.') + t.Name(n);
    QCOMPARE(underB, QStringList({"copy of A", ".copy of A1", ".copy of A2", "..copy of A2a", "copy of C1"}));

    const int before = tree.TotalCount();
    QString error;
    QByteArray tooManyChildren = data;
    tooManyChildren[8] = char(0x7f); // top count
    // Bytes are overwritten in place, so the buffer keeps its proper size and only the values
    // inside it reveal the damage.
    QByteArray hugeLength = data;
    hugeLength[12] = char(0xff);
    hugeLength[15] = char(0x7f);
    for (const QByteArray& damaged : {data.left(data.size() - 1), data + "x", tooManyChildren, hugeLength,
                                      QByteArray("ONTC"), QByteArray("not nodes at all")}) {
        // Every damaged buffer has to give -1 and a message.
        QCOMPARE(tree.PasteFromBytes(damaged, t.B, &error), -1);
        QVERIFY(!error.isEmpty());
    }
    // A refused paste leaves no partly built nodes behind, so the total is the same after all six
    // attempts.
    QCOMPARE(tree.TotalCount(), before);
}

void TNodeTreeTest::cutNodesMoveOnPaste() {
    TSmallTree t;
    t.Tree.SetSelected(t.A2, true);
    // Cutting only marks the node, which stays in the tree until it is moved.
    t.Tree.CutSelection();
    QVERIFY(t.Tree.HasCutNodes());
    QCOMPARE(t.Tree.MoveCutNodesTo(t.A2a), 0); // never into its own subtree
    // The marks are dropped even when nothing could be moved. The selection remains, so the next
    // CutSelection works without selecting A2 again.
    QVERIFY(!t.Tree.HasCutNodes());
    t.Tree.CutSelection();
    // The result counts the cut nodes, not their subtrees: 1, although A2a moves along. A2 is
    // appended after C1.
    QCOMPARE(t.Tree.MoveCutNodesTo(t.C), 1);
    QCOMPARE(t.PreOrder(), QStringList({"A", "A1", "B", "C", "C1", "A2", "A2a"}));
    QCOMPARE(t.Tree.TotalCount(), 7);
}

void TNodeTreeTest::takeNodesFromAnotherTree() {
    TSmallTree source;
    source.Tree.SetSelected(source.B, true);
    source.Tree.SetFocusedNode(source.B);
    source.Tree.SetExpanded(source.A, true);
    TTree target;
    Add(target, nullptr, "old");
    int freed = 0;
    target.OnFreeNode = [&](TNode*) { ++freed; };
    TNodeTreeModel model(&target);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // The target's old node is freed and replaced, and the source is left empty. The nodes
    // themselves change trees, so source.A remains a usable handle for the target below.
    target.TakeNodesFrom(source.Tree);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(freed, 1);
    QCOMPARE(target.TotalCount(), 7);
    QCOMPARE(source.Tree.TotalCount(), 0);
    QCOMPARE(source.Tree.GetFirst(), nullptr);
    QCOMPARE(source.Tree.FocusedNode(), nullptr);
    // B was selected in the source, but selection does not travel with the nodes.
    QCOMPARE(target.SelectedCount(), 0);
    QVERIFY(target.IsExpanded(source.A)); // expansion travels with the nodes
    QCOMPARE(target.GetNodeData(target.GetLast())->Name, QString("C1"));
    CheckIndexes(target, &model);
}

void TNodeTreeTest::bulkWorkOnAHundredThousandRows() {
    TTree tree;
    tree.MultiSelect = true;
    TNodeTreeModel model(&tree);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    tree.BeginUpdate();
    for (int i = 0; i < 100000; ++i) {
        // 7919 shares no factor with 1000, so each key from 0 to 999 occurs 100 times. The largest
        // product is about 792 million and fits in an int.
        TNode* row = Add(tree, nullptr, QString(), (i * 7919) % 1000, i);
        tree.AddChildWithoutRecord(row);
        // Multiples of 3 below 100000 number 33334, which leaves the 66666 rows expected after the
        // deletion.
        if (i % 3 == 0) tree.SetSelected(row, true);
    }
    // Expansion is set before the sort and the deletion, and the final loop checks that each
    // surviving row still carries it.
    tree.FullExpand();
    tree.OnCompareNodes = [&](TNode* a, TNode* b, int) {
        return tree.GetNodeData(a)->Key - tree.GetNodeData(b)->Key;
    };
    tree.Sort(nullptr, 0, TSortDirection::sdAscending);
    tree.DeleteSelectedNodes();
    tree.EndUpdate();
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(tree.ChildCount(nullptr), 66666);
    QCOMPARE(tree.TotalCount(), 2 * 66666);
    const TRec* previous = nullptr;
    for (TNode* n = tree.GetFirst(); n; n = tree.GetNextSibling(n)) {
        const TRec* rec = tree.GetNodeData(n);
        QVERIFY(rec->Seq % 3 != 0);
        // The first row has no predecessor. After that, keys may not fall and equal keys must have
        // rising Seq, which proves the sort stable and the deletion order-preserving.
        if (previous)
            QVERIFY(previous->Key < rec->Key || (previous->Key == rec->Key && previous->Seq < rec->Seq));
        previous = rec;
        QCOMPARE(tree.ChildCount(n), 1);
        QVERIFY(tree.IsExpanded(n));
    }
    CheckIndexes(tree, &model);
}

// No window is created, so the tests run with a core application and need no display. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TNodeTreeTest)
#include "tst_nodetree.moc"
