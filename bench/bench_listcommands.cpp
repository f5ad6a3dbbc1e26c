// Two bulk commands, each beside a baseline measured in the same run:
//
// - copying a folder of 50,000 bookmarks to the clipboard's bytes and
//   pasting it into another folder (every block checked, new IDs), beside
//   writing the same entry stream's bytes into a buffer and reading them
//   back out of it (target: 3x);
// - deleting 50,000 selected rows of a URL list of 100,000 (every other row,
//   the most separate runs there can be, with a model attached), beside
//   std::vector::erase with std::remove_if over the same records (target: 5x).

#include "BenchCommon.h"
#include "organizer/core/FolderClipboard.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/core/URLListCells.h"
#include "organizer/core/URLListRows.h"
#include "platform/NodeTreeModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int FolderBookmarks = 50000;
// Has to be even, since both deletions are checked against ListRows / 2. With 5 rows the odd
// indexes 1 and 3 would go and 3 rows stay, while 5 / 2 gives 2, and the run would abort.
constexpr int ListRows = 100000;

// Page numbers make every address distinct, while host names repeat after 7,919 entries: entry
// 7919 is on site0 again. Ratings run from 0 to 100 in tens (entry 21: 21 % 11 = 10, so 100).
QByteArray MakeStream(int count) {
    QByteArray thumbnail(4 * 1024, 'T');
    QByteArray stream;
    for (int i = 0; i < count; ++i) {
        TURLData row;
        row.SiteURL = "https://site" + QByteArray::number(i % 7919) + ".example.com/page/" + QByteArray::number(i);
        row.SiteTitle = "Example page " + QByteArray::number(i) + " about bookmarks";
        row.SiteComments = "Notes on page " + QByteArray::number(i) + ": reading later, reference, project.";
        row.Rating = i % 11 * 10;
        if (i % 10 == 0) row.Thumbnail = thumbnail;
        URLEntryStream::AppendEntry(stream, row);
    }
    return stream;
}

// Built on the first request for a count, then kept. References into a std::map survive later
// insertions, so a caller may hold one stream while another count is added.
const QByteArray& Stream(int count) {
    static std::map<int, QByteArray> streams;
    auto it = streams.find(count);
    if (it == streams.end()) it = streams.emplace(count, MakeStream(count)).first;
    return it->second;
}

// Report looks its figures up here by the names given to Measure, so a name has to be changed in
// both places.
std::map<std::string, double>& Seconds = BenchCommon::Seconds();
using BenchCommon::Measure;

// ---------------------------------------------------------------- folder copy and paste

struct TDocument {
    TBookmarkDocument Document;
    TNode* Source = nullptr;
    TNode* Target = nullptr;
    TDocument() {
        BuildNewFolderTree(Document);
        TNode* root = Document.Folders.GetFirst();
        TFolderData source;
        source.FolderID = ++Document.FolderIDCounter;
        source.FolderName = "Source";
        source.Entries = Stream(FolderBookmarks);
        source.URLCount = FolderBookmarks;
        Source = Document.Folders.AddChild(root, source);
        TFolderData target;
        target.FolderID = ++Document.FolderIDCounter;
        target.FolderName = "Target";
        Target = Document.Folders.AddChild(root, target);
        FolderClipboard::InstallEvents(Document);
        // CopyFolders is given no folder; the selection names it. Clearing first drops any
        // selection already there, so that one folder is copied, as the check for one pasted
        // folder expects.
        Document.Folders.ClearSelection();
        Document.Folders.SetSelected(Source, true);
    }
};

void BM_StreamWriteReadBaseline(benchmark::State& state) {
    Measure(
        state, "stream baseline", [] { return std::make_unique<QByteArray>(); },
        [](QByteArray& read) {
            const QByteArray& stream = Stream(FolderBookmarks);
            QByteArray written;
            // Pointer and size are passed in both steps to force two real copies: appending or
            // assigning the QByteArray itself could merely share its buffer, leaving next to
            // nothing to measure.
            written.append(stream.constData(), stream.size());
            read = QByteArray(written.constData(), written.size());
            benchmark::DoNotOptimize(read.constData());
        });
}

void BM_CopyPasteFolder(benchmark::State& state) {
    Measure(
        state, "copy and paste", [] { return std::make_unique<TDocument>(); },
        [](TDocument& document) {
            const QByteArray data = FolderClipboard::CopyFolders(document.Document);
            const TResult<int> pasted = FolderClipboard::PasteFolders(document.Document, data, document.Target);
            // The error case is tested before the count is read. Unlike assert, abort also stops a
            // wrong run in builds with NDEBUG.
            if (!pasted || *pasted != 1) std::abort();
        });
}

// ---------------------------------------------------------------- deleting rows

struct TList {
    TURLTree Tree;
    // Declared after Tree, whose address it holds: members are destroyed in reverse order, so the
    // model goes while the tree still exists.
    TNodeTreeModel Model{&Tree};
    TList() {
        Tree.MultiSelect = true;
        Model.SetColumnCount(URLList::ColumnCount);
        URLListRows::Load(Tree, Stream(ListRows), false);
        Tree.BeginUpdate();
        int i = 0;
        // Steps from sibling to sibling, so i counts top-level rows, the ones ChildCount(nullptr)
        // counts later. Rows 1, 3, 5 and so on are selected and row 0 stays; TRecords marks the
        // same indexes.
        for (TNode* row = Tree.GetFirstChild(nullptr); row; row = Tree.GetNextSibling(row), ++i)
            if (i % 2 == 1) Tree.SetSelected(row, true);
        Tree.EndUpdate();
    }
};

struct TRecords {
    std::vector<TURLData> Rows;
    TRecords() {
        URLEntryStream::Decode(Stream(ListRows), Rows);
        for (size_t i = 0; i < Rows.size(); ++i)
            Rows[i].Selected = i % 2 == 1;
    }
};

void BM_EraseRemoveIfBaseline(benchmark::State& state) {
    Measure(
        state, "delete baseline", [] { return std::make_unique<TRecords>(); },
        [](TRecords& records) {
            // remove_if moves the kept records forward in one pass and erase then destroys the
            // tail, so the cost does not grow with the number of separate gaps.
            records.Rows.erase(std::remove_if(records.Rows.begin(), records.Rows.end(),
                                              [](const TURLData& row) { return row.Selected; }),
                               records.Rows.end());
            if (records.Rows.size() != ListRows / 2) std::abort();
        });
}

void BM_DeleteSelectedRows(benchmark::State& state) {
    Measure(
        state, "delete selected rows", [] { return std::make_unique<TList>(); },
        [](TList& list) {
            URLListRows::RemoveSelectedRows(list.Tree);
            if (list.Tree.ChildCount(nullptr) != ListRows / 2) std::abort();
        });
}

BENCHMARK(BM_StreamWriteReadBaseline)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_CopyPasteFolder)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_EraseRemoveIfBaseline)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_DeleteSelectedRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void Report(const char* work, const char* baseline, const char* what, double target) {
    // Either benchmark may have been left out by a filter on the command line. Testing with count
    // also keeps operator[] from inserting a zero that would then be divided by.
    if (!Seconds.count(work) || !Seconds.count(baseline)) return;
    std::printf("%-22s %8.2f ms beside %s %8.2f ms: ratio %.2f (target %.0f)\n", work, Seconds[work] * 1000, what,
                Seconds[baseline] * 1000, Seconds[work] / Seconds[baseline], target);
}

} // namespace

int main(int argc, char** argv) {
    // Takes the benchmark library's own options out of argc and argv before Qt sees them.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    std::printf("folder of %d bookmarks: %.1f MB of entries; list of %d rows\n", FolderBookmarks,
                Stream(FolderBookmarks).size() / 1048576.0, ListRows);
    // abort need not flush stdio, so without this the line could be lost when a check fails with
    // output going to a pipe.
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    Report("copy and paste", "stream baseline", "writing and reading the stream", 3);
    Report("delete selected rows", "delete baseline", "erase/remove_if", 5);
    benchmark::Shutdown();
    return 0;
}
