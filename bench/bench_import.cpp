// Importing a 50,000-bookmark Netscape/Mozilla file (converter and outline
// reader into a fresh tree) beside the plainest reading of the same file:
// decoding it to text and counting its "<A " tags. The ratio to that
// baseline is the counter "x_baseline"; the process's first, cold import is
// shown apart ("cold_ms", "cold_x_baseline"), and each stage on its own.

#include "organizer/core/ImportConverters.h"
#include "organizer/core/ImportOutline.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int Bookmarks = 50000;
constexpr int PerFolder = 100;

const QByteArray& Source() {
    static const QByteArray source = [] {
        QByteArray html = "\xEF\xBB\xBF<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                          "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
        for (int i = 0; i < Bookmarks; ++i) {
            if (i % PerFolder == 0) {
                if (i > 0) html += "    </DL><p>\n";
                html += "    <DT><H3 ADD_DATE=\"1700000000\">Folder " + QByteArray::number(i / PerFolder) +
                        "</H3>\n    <DL><p>\n";
            }
            html += "        <DT><A HREF=\"https://www.site" + QByteArray::number(i) +
                    ".example/path/page.html?q=1&amp;r=2\" ADD_DATE=\"1700000" + QByteArray::number(i % 1000) +
                    "\" ICON=\"data:image/png;base64,iVBORw0KGgo\">Caf\xC3\xA9 page " + QByteArray::number(i) +
                    " &amp; more</A>\n";
        }
        html += "    </DL><p>\n</DL><p>\n";
        return html;
    }();
    return source;
}

double BaselineNs() {
    static const double ns = [] {
        double best = 1e300;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const QString text = QString::fromUtf8(Source());
            benchmark::DoNotOptimize(text.count(QStringLiteral("<A ")));
            const auto stop = std::chrono::steady_clock::now();
            best = std::min(best, double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()));
        }
        return best;
    }();
    return ns;
}

// One whole import (converter and outline reader into a fresh tree): its
// nanoseconds, and the bookmarks it made.
double ImportOnceNs(int& imported) {
    const auto start = std::chrono::steady_clock::now();
    QByteArray outline;
    Imports::NetscapeToOutline(Source(), outline);
    TBookmarkDocument document;
    TFolderData root;
    root.FolderName = "Bookmarks";
    document.Folders.AddChild(nullptr, root);
    imported = Imports::ImportOutlineText(document, outline, 45000).Bookmarks;
    const auto stop = std::chrono::steady_clock::now();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
}

// Timed warm, as the baseline is: the process's first import also pays for
// the fresh memory its 57 MB of entry streams land in (the kernel's first
// touch of every page), which the counter "cold_x_baseline" shows apart.
void BM_ImportNetscape(benchmark::State& state) {
    Source();
    const double baseline = BaselineNs();
    int imported = 0;
    static const double cold = ImportOnceNs(imported);
    ImportOnceNs(imported); // warm-up
    double total = 0;
    for (auto _ : state)
        total += ImportOnceNs(imported);
    state.counters["x_baseline"] = total / double(state.iterations()) / baseline;
    state.counters["cold_x_baseline"] = cold / baseline;
    state.counters["cold_ms"] = cold / 1e6;
    state.counters["baseline_ms"] = baseline / 1e6;
    state.counters["bookmarks"] = imported;
}

} // namespace

BENCHMARK(BM_ImportNetscape)->Unit(benchmark::kMillisecond)->Iterations(5);

namespace {

// The two stages on their own, beside the same baseline: the converter to
// the outline text, and the outline read into a fresh tree.
void BM_ImportNetscape_ConverterOnly(benchmark::State& state) {
    Source();
    const double baseline = BaselineNs();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QByteArray outline;
        Imports::NetscapeToOutline(Source(), outline);
        const auto stop = std::chrono::steady_clock::now();
        total += double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
    }
    state.counters["x_baseline"] = total / double(state.iterations()) / baseline;
}

void BM_ImportNetscape_OutlineOnly(benchmark::State& state) {
    QByteArray outline;
    Imports::NetscapeToOutline(Source(), outline);
    const double baseline = BaselineNs();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TBookmarkDocument document;
        TFolderData root;
        root.FolderName = "Bookmarks";
        document.Folders.AddChild(nullptr, root);
        benchmark::DoNotOptimize(Imports::ImportOutlineText(document, outline, 45000).Bookmarks);
        const auto stop = std::chrono::steady_clock::now();
        total += double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
    }
    state.counters["x_baseline"] = total / double(state.iterations()) / baseline;
}

} // namespace

BENCHMARK(BM_ImportNetscape_ConverterOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportNetscape_OutlineOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
