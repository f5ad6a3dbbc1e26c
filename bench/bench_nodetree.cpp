// The tree-list component with 100,000 rows (each with its detail row) and a
// model attached: sorting beside std::stable_sort of the same records (held
// in one array, and each in an allocation of its own as a node holds its
// record), filling beside filling a vector, and removing every other row
// beside erasing from a vector.

#include "platform/NodeTree.h"
#include "platform/NodeTreeModel.h"

#include <QByteArray>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int Rows = 100000;

struct TRow {
    QByteArray Title;
    int Rating = 0;
};

// The fixed seed gives every benchmark the same rows. Only 50,000 different titles are possible
// for 100,000 rows, so at least half of the rows repeat a title and the comparison often has to go
// on to the rating.
std::vector<TRow> MakeRows() {
    std::mt19937 random(7);
    std::vector<TRow> rows(Rows);
    for (int i = 0; i < Rows; ++i) {
        rows[i].Title = "Title " + QByteArray::number(quint32(random()) % 50000);
        rows[i].Rating = int(random() % 11) * 10;
    }
    return rows;
}

// Titles compare as text without regard to case, so "Title 10" comes before "Title 9". For equal
// titles the lower rating comes first: 30 against 50 gives -20. Ratings lie between 0 and 100, so
// the subtraction cannot overflow.
int CompareRows(const TRow& a, const TRow& b) {
    const int byTitle = qstricmp(a.Title.constData(), b.Title.constData());
    return byTitle ? byTitle : a.Rating - b.Rating;
}

void Fill(TNodeTree<TRow>& tree, const std::vector<TRow>& rows) {
    tree.BeginUpdate();
    // Each row becomes a top-level node with one child that has no record, so 100,000 rows make
    // 200,000 nodes. Code that reads records has to keep to the top level.
    for (const TRow& row : rows)
        tree.AddChildWithoutRecord(tree.AddChild(nullptr, row));
    tree.EndUpdate();
}

void BM_StableSortBaseline(benchmark::State& state) {
    const std::vector<TRow> rows = MakeRows();
    for (auto _ : state) {
        state.PauseTiming();
        // Pointers are sorted, not records, and the list is rebuilt in the unsorted order for each
        // pass; otherwise every pass after the first would sort sorted input.
        std::vector<const TRow*> order;
        for (const TRow& row : rows)
            order.push_back(&row);
        state.ResumeTiming();
        std::stable_sort(order.begin(), order.end(),
                         [](const TRow* a, const TRow* b) { return CompareRows(*a, *b) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}

// A tree with a model attached, made (and the previous one freed) outside
// the figure.
struct TTreeWithModel {
    TNodeTree<TRow> Tree;
    TNodeTreeModel Model{&Tree};
};

// The same sort over records that each live in an allocation of their own,
// as a node's record does.
void BM_StableSortHeapRecordsBaseline(benchmark::State& state) {
    const std::vector<TRow> rows = MakeRows();
    std::vector<std::unique_ptr<TRow>> owned;
    std::vector<std::unique_ptr<int[]>> between; // what the detail rows take between records
    for (const TRow& row : rows) {
        owned.push_back(std::make_unique<TRow>(row));
        // Twelve ints are 48 bytes where an int has four. The blocks are kept to the end of the
        // benchmark, since freeing them early would let other allocations fill the gaps.
        between.push_back(std::make_unique<int[]>(12));
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TRow*> order;
        for (auto& row : owned)
            order.push_back(row.get());
        state.ResumeTiming();
        std::stable_sort(order.begin(), order.end(),
                         [](const TRow* a, const TRow* b) { return CompareRows(*a, *b) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}

void BM_TreeSort(benchmark::State& state) {
    const std::vector<TRow> rows = MakeRows();
    std::unique_ptr<TTreeWithModel> made;
    for (auto _ : state) {
        state.PauseTiming();
        // Frees the old tree before the new one is built; assignment alone would keep both in
        // memory until the new one was complete.
        made.reset();
        made = std::make_unique<TTreeWithModel>();
        TNodeTree<TRow>& tree = made->Tree;
        Fill(tree, rows);
        // The column is ignored: title, then rating, decides whatever number Sort is given. Both
        // records are dereferenced unchecked, which holds because a detail row is an only child
        // and has no sibling to be compared with.
        tree.OnCompareNodes = [&tree](TNode* a, TNode* b, int) {
            return CompareRows(*tree.GetNodeData(a), *tree.GetNodeData(b));
        };
        state.ResumeTiming();
        tree.Sort(nullptr, 2, TSortDirection::sdAscending);
    }
}

void BM_VectorFillBaseline(benchmark::State& state) {
    const std::vector<TRow> rows = MakeRows();
    for (auto _ : state) {
        // The list is freed inside the timed pass, as the tree and its model are in BM_TreeFill,
        // so both figures include the teardown.
        std::vector<std::unique_ptr<TRow>> list;
        for (const TRow& row : rows)
            list.push_back(std::make_unique<TRow>(row));
        benchmark::DoNotOptimize(list.data());
    }
}

void BM_TreeFill(benchmark::State& state) {
    const std::vector<TRow> rows = MakeRows();
    for (auto _ : state) {
        TNodeTree<TRow> tree;
        TNodeTreeModel model(&tree);
        Fill(tree, rows);
        benchmark::DoNotOptimize(tree.TotalCount());
    }
}

void BM_VectorEraseBaseline(benchmark::State& state) {
    const std::vector<TRow> rows = MakeRows();
    std::vector<std::unique_ptr<TRow>> list;
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        for (const TRow& row : rows)
            list.push_back(std::make_unique<TRow>(row));
        state.ResumeTiming();
        size_t i = 0;
        // The predicate ignores the record and counts its own calls, dropping indexes 0, 2, 4 and
        // so on. The counter is captured by reference so that copies of the predicate made inside
        // the algorithm share it.
        std::erase_if(list, [&i](const std::unique_ptr<TRow>&) { return i++ % 2 == 0; });
        benchmark::DoNotOptimize(list.data());
    }
}

void BM_TreeDeleteSelected(benchmark::State& state) {
    const std::vector<TRow> rows = MakeRows();
    std::unique_ptr<TTreeWithModel> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<TTreeWithModel>();
        TNodeTree<TRow>& tree = made->Tree;
        tree.MultiSelect = true;
        Fill(tree, rows);
        tree.BeginUpdate();
        // Going by siblings passes over the detail rows. The even indexes are the ones
        // BM_VectorEraseBaseline drops, so both remove 50,000 of the 100,000 rows.
        for (TNode* n = tree.GetFirst(); n; n = tree.GetNextSibling(n))
            if (n->Index() % 2 == 0) tree.SetSelected(n, true);
        tree.EndUpdate();
        state.ResumeTiming();
        tree.DeleteSelectedNodes();
    }
}

BENCHMARK(BM_StableSortBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortHeapRecordsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorFillBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorEraseBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeDeleteSelected)->Unit(benchmark::kMillisecond);

} // namespace
