// The URL list with a folder of 100,000 bookmarks and a model attached, as
// the main window swaps it in and out: showing the folder (its rows filled
// from the folder's entry stream, every row expanded), sorting it by title,
// and switching away (the rows stored back into the stream, the list
// emptied). Each is printed beside a plain std::stable_sort of the same
// titles with the same comparison, measured in the same run.
//
// Two folders are measured: one whose bookmarks carry descriptions only, and
// one shaped like the generated bookmark file (descriptions, and a tenth
// with a thumbnail and a 20 KB page picture), where copying the pictures in
// and out weighs on showing and storing.

#include "BenchCommon.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/core/URLListCells.h"
#include "organizer/core/URLListRows.h"
#include "platform/NodeTreeModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr int Bookmarks = 100000;
constexpr int PictureEvery = 10;

QByteArray MakeStream(bool pictures) {
    std::mt19937 random(20240611);
    const QByteArray words[] = {"bookmark", "notes",  "reading", "later",  "reference", "project",
                                "recipe",   "travel", "music",   "manual", "article",   "tool"};
    // Stand-ins for JPEG blocks of the generated file's sizes: only their
    // bytes are copied here, never decoded.
    QByteArray thumbnail(6 * 1024, 'T');
    thumbnail[0] = char(0xFF);
    thumbnail[1] = char(0xD8);
    QByteArray page(20 * 1024, 'P');
    page[0] = char(0xFF);
    page[1] = char(0xD8);
    QByteArray stream;
    for (int i = 0; i < Bookmarks; ++i) {
        TURLData row;
        row.SiteURL =
            "https://site" + QByteArray::number(i % 7919) + ".example.com/page/" + QByteArray::number(i);
        row.SiteTitle =
            "Example page " + QByteArray::number(quint32(random()) % 50000) + " about " + words[i % 12];
        row.DateEntered = 40000 + random() % 5000;
        row.Rating = (i % 5 == 0) ? -1 : int(random() % 11) * 10;
        row.NumOfVisits = int(random() % 60);
        QByteArray description = "Notes on page " + QByteArray::number(i) + ":";
        const int wordCount = 8 + int(random() % 60);
        for (int w = 0; w < wordCount; ++w)
            description += ' ' + words[random() % 12];
        row.SiteComments = description;
        if (pictures && i % PictureEvery == 0) {
            row.Thumbnail = thumbnail;
            row.PagePicture = page;
        }
        URLEntryStream::AppendEntry(stream, row);
    }
    return stream;
}

struct TFolder {
    QByteArray Stream;
    std::vector<QByteArray> Titles;
};

const TFolder& Folder(bool pictures) {
    static std::map<bool, TFolder> folders;
    auto it = folders.find(pictures);
    if (it == folders.end()) {
        TFolder folder;
        folder.Stream = MakeStream(pictures);
        URLEntryStream::TReader reader(folder.Stream);
        TURLData row;
        while (reader.Next(row, false))
            folder.Titles.push_back(row.SiteTitle);
        it = folders.emplace(pictures, std::move(folder)).first;
    }
    return it->second;
}

// The list as the main window has it: multi-select, a model of fifteen
// columns attached.
struct TList {
    TURLTree Tree;
    TNodeTreeModel Model{&Tree};
    TList() {
        Tree.MultiSelect = true;
        Model.SetColumnCount(URLList::ColumnCount);
    }
};

std::map<std::string, double>& Seconds = BenchCommon::Seconds();
using BenchCommon::Measure;

std::unique_ptr<TList> LoadedList(bool pictures) {
    auto list = std::make_unique<TList>();
    URLListRows::Load(list->Tree, Folder(pictures).Stream, true);
    return list;
}

void BM_StableSortTitlesBaseline(benchmark::State& state) {
    const bool pictures = state.range(0);
    Measure(
        state, std::string("baseline") + (pictures ? " (pictures)" : ""),
        [pictures] { return std::make_unique<std::vector<QByteArray>>(Folder(pictures).Titles); },
        [](std::vector<QByteArray>& titles) {
            std::stable_sort(titles.begin(), titles.end(), [](const QByteArray& a, const QByteArray& b) {
                return URLList::CompareTextNoCase(a, b) < 0;
            });
            benchmark::DoNotOptimize(titles.data());
        });
}

void BM_Show(benchmark::State& state) {
    const bool pictures = state.range(0);
    Measure(
        state, std::string("show") + (pictures ? " (pictures)" : ""),
        [] { return std::make_unique<TList>(); },
        [pictures](TList& list) {
            if (URLListRows::Load(list.Tree, Folder(pictures).Stream, true) != Bookmarks) std::abort();
        });
}

void BM_SortByTitle(benchmark::State& state) {
    const bool pictures = state.range(0);
    Measure(
        state, std::string("sort by title") + (pictures ? " (pictures)" : ""),
        [pictures] { return LoadedList(pictures); },
        [](TList& list) {
            URLListRows::Sort(list.Tree, URLList::ucTitle, TSortDirection::sdAscending, true);
        });
}

// The folder's entries hold the bytes the rows were filled from (its own
// copy, as a folder of a loaded file has), and the rows were filled from
// them, as the window fills them; they are replaced by the rows.
struct TShown {
    std::unique_ptr<TList> List;
    QByteArray Entries;
};

void BM_SwitchAway(benchmark::State& state) {
    const bool pictures = state.range(0);
    Measure(
        state, std::string("switch away") + (pictures ? " (pictures)" : ""),
        [pictures] {
            auto shown = std::make_unique<TShown>();
            const QByteArray& stream = Folder(pictures).Stream;
            shown->Entries = QByteArray(stream.constData(), stream.size());
            shown->List = std::make_unique<TList>();
            URLListRows::Load(shown->List->Tree, shown->Entries, true);
            return shown;
        },
        [](TShown& shown) {
            URLListRows::Replace(shown.List->Tree, shown.Entries);
            shown.List->Tree.Clear();
            benchmark::DoNotOptimize(shown.Entries.constData());
        });
}

BENCHMARK(BM_StableSortTitlesBaseline)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_Show)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_SortByTitle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_SwitchAway)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void ReportRatios() {
    for (const char* suffix : {"", " (pictures)"}) {
        const std::string baseline = std::string("baseline") + suffix;
        if (!Seconds.count(baseline)) continue;
        for (const char* work : {"show", "sort by title", "switch away"}) {
            const std::string name = std::string(work) + suffix;
            if (!Seconds.count(name)) continue;
            std::printf("%-26s %8.1f ms beside stable_sort of the titles %6.1f ms: ratio %.2f (target 5)\n",
                        name.c_str(), Seconds[name] * 1000, Seconds[baseline] * 1000,
                        Seconds[name] / Seconds[baseline]);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    std::printf("folder: %d bookmarks, %.1f MB of entries (descriptions only), %.1f MB (with pictures)\n",
                Bookmarks, Folder(false).Stream.size() / 1048576.0, Folder(true).Stream.size() / 1048576.0);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    ReportRatios();
    benchmark::Shutdown();
    return 0;
}
