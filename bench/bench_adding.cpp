// Adding bookmarks and looking at their pictures, each beside a baseline
// measured in the same run; every figure carries its ratio to the baseline
// as the counter "x_baseline".
//
// - The duplicate check over 100,000 bookmarks in 1,000 folders (an address
//   found nowhere, so every folder is asked) against a plain loop comparing
//   the same addresses held in a std::vector; and, beside it, the first check
//   after the folders changed, which reads every folder's index again.
// - The image viewer painting one viewport of a 20-megapixel picture at
//   800 % against QPainter::drawImage of a viewport-sized picture: the view
//   painted again, the view scrolled 20 pixels at a time (the tile made anew
//   now and then), and the bare resampling the tile is made with.

#include "organizer/core/AddBookmarks.h"
#include "organizer/core/ImageViewScale.h"
#include "organizer/core/URLEntryStream.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int FolderCount = 1000;
constexpr int BookmarksPerFolder = 100;
const QByteArray Missing = "http://www.nowhere-at-all.example.com/none/index.html";

QByteArray Address(int serial) {
    return "http://www.site" + QByteArray::number(serial) + ".example.com/section/index.html";
}

const TFolderTree& Tree() {
    static TFolderTree* tree = [] {
        auto* folders = new TFolderTree;
        TFolderData rootData;
        TNode* root = folders->AddChild(nullptr, rootData);
        int serial = 0;
        for (int f = 0; f < FolderCount; ++f) {
            TFolderData folder;
            folder.FolderID = f + 1;
            for (int b = 0; b < BookmarksPerFolder; ++b, ++serial) {
                TURLData row;
                row.SiteURL = Address(serial);
                row.SiteTitle = "Title of page " + QByteArray::number(serial);
                row.SiteComments = "A description of the site, about this and that, visited often.";
                URLEntryStream::AppendEntry(folder.Entries.Edit(), row);
            }
            folders->AddChild(root, folder);
        }
        return folders;
    }();
    return *tree;
}

const std::vector<QByteArray>& Addresses() {
    static const std::vector<QByteArray> addresses = [] {
        std::vector<QByteArray> all;
        for (int i = 0; i < FolderCount * BookmarksPerFolder; ++i)
            all.push_back(Address(i));
        return all;
    }();
    return addresses;
}

bool BaselineLoop() {
    for (const QByteArray& address : Addresses())
        if (AddBookmarks::SameSiteURL(address, Missing)) return true;
    return false;
}

template <class TWork> double BestNs(TWork work, int runs = 200) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()));
    }
    return best;
}

// The ratio compares like with like: the fastest run of the work against
// the fastest of the baseline, so a loaded machine slows neither alone.
// "ms" is the mean, "best_ms" the fastest run.
template <class TWork> void Measure(benchmark::State& state, double baselineNs, TWork work) {
    double total = 0, best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        const double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
        total += ns;
        best = std::min(best, ns);
    }
    const double mean = total / double(state.iterations());
    state.counters["x_baseline"] = best / baselineNs;
    state.counters["ms"] = mean / 1e6;
    state.counters["best_ms"] = best / 1e6;
}

double DuplicateBaselineNs() {
    Addresses();
    static const double ns = BestNs([] { benchmark::DoNotOptimize(BaselineLoop()); });
    return ns;
}

void BM_Duplicates_Baseline_VectorLoop(benchmark::State& state) {
    Measure(state, DuplicateBaselineNs(), [] { benchmark::DoNotOptimize(BaselineLoop()); });
}

void BM_Duplicates_FindFolderContainingURL(benchmark::State& state) {
    const TFolderTree& tree = Tree();
    AddBookmarks::FindFolderContainingURL(tree, Missing); // the indexes as a file's first check leaves them
    Measure(state, DuplicateBaselineNs(),
            [&] { benchmark::DoNotOptimize(AddBookmarks::FindFolderContainingURL(tree, Missing)); });
}

void BM_Duplicates_FirstCheckReadsEveryFolder(benchmark::State& state) {
    const TFolderTree& tree = Tree();
    Measure(state, DuplicateBaselineNs(), [&] {
        for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node))
            tree.GetNodeData(node)->URLIndex.reset();
        benchmark::DoNotOptimize(AddBookmarks::FindFolderContainingURL(tree, Missing));
    });
}

// ---------------------------------------------------------------- viewer

const QSize Viewport(1200, 800);

const QImage& BigPicture() {
    static const QImage picture = [] {
        QImage image(5472, 3648, QImage::Format_RGB32); // 20 megapixels
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        // Through JPEG, as the viewer gets its pictures (when the JPEG
        // plug-in is at hand without an application object).
        const QImage decoded = QImage::fromData(AddBookmarks::EncodeJpeg(image, 50), "JPEG");
        return decoded.isNull() ? image : decoded.convertToFormat(QImage::Format_RGB32);
    }();
    return picture;
}

const QImage& ViewportPicture() {
    static const QImage picture = BigPicture().copy(QRect(QPoint(2000, 1500), Viewport));
    return picture;
}

double PaintBaselineNs() {
    static const double ns = [] {
        QImage target(Viewport, QImage::Format_RGB32);
        return BestNs([&] {
            QPainter painter(&target);
            painter.drawImage(QPoint(0, 0), ViewportPicture());
        });
    }();
    return ns;
}

void BM_Viewer_Baseline_DrawViewportImage(benchmark::State& state) {
    QImage target(Viewport, QImage::Format_RGB32);
    Measure(state, PaintBaselineNs(), [&] {
        QPainter painter(&target);
        painter.drawImage(QPoint(0, 0), ViewportPicture());
    });
}

void ViewerPaint(benchmark::State& state, int quality) {
    const QImage& picture = BigPicture();
    QImage target(Viewport, QImage::Format_RGB32);
    const QPoint scroll(2000 * 8, 1500 * 8);
    Measure(state, PaintBaselineNs(), [&] {
        QPainter painter(&target);
        ImageViewScale::DrawZoomedPicture(painter, picture, 8.0f, scroll, Viewport, quality);
    });
}

void BM_Viewer_Resample800_Nearest(benchmark::State& state) {
    ViewerPaint(state, 0);
}
void BM_Viewer_Resample800_Linear(benchmark::State& state) {
    ViewerPaint(state, 1);
}

// What a widget's scroll does to the pixels already shown: they move up and
// left by step.
void MoveUpLeft(QImage& image, int step) {
    const qsizetype bytes = qsizetype(image.width() - step) * 4;
    for (int y = 0; y + step < image.height(); ++y)
        std::memmove(image.scanLine(y), image.constScanLine(y + step) + qsizetype(step) * 4, size_t(bytes));
}

// Through the viewer's tile; step is how far the view scrolls between
// paints (0: painted again where it is). A scrolling run is 40 paints, so
// it holds the tiles made on the way; its baseline is 40 plain draws.
void ViewerTilePaint(benchmark::State& state, int quality, int step) {
    const QImage& picture = BigPicture();
    QImage target(Viewport, QImage::Format_RGB32);
    ImageViewScale::TZoomedPictureTile tile;
    QPoint scroll(2000 * 8, 1500 * 8);
    const int paints = step == 0 ? 1 : 40;
    {
        QPainter painter(&target);
        tile.Draw(painter, picture, 8.0f, scroll, Viewport, quality);
    }
    Measure(state, PaintBaselineNs() * paints, [&] {
        for (int i = 0; i < paints; ++i) {
            QPainter painter(&target);
            if (step != 0) {
                // As the view scrolls: what stays in view moves, and only
                // the strips it uncovers are painted.
                scroll += QPoint(step, step);
                if (scroll.x() > 4000 * 8) scroll = QPoint(2000 * 8, 1500 * 8);
                MoveUpLeft(target, step);
                tile.Draw(painter, picture, 8.0f, scroll, Viewport, quality,
                          QRect(Viewport.width() - step, 0, step, Viewport.height()));
                tile.Draw(painter, picture, 8.0f, scroll, Viewport, quality,
                          QRect(0, Viewport.height() - step, Viewport.width() - step, step));
                continue;
            }
            tile.Draw(painter, picture, 8.0f, scroll, Viewport, quality);
        }
    });
}

void BM_Viewer_Paint800_Nearest(benchmark::State& state) {
    ViewerTilePaint(state, 0, 0);
}
void BM_Viewer_Paint800_Linear(benchmark::State& state) {
    ViewerTilePaint(state, 1, 0);
}
void BM_Viewer_Scroll800_Nearest(benchmark::State& state) {
    ViewerTilePaint(state, 0, 20);
}
void BM_Viewer_Scroll800_Linear(benchmark::State& state) {
    ViewerTilePaint(state, 1, 20);
}

} // namespace

BENCHMARK(BM_Duplicates_Baseline_VectorLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duplicates_FindFolderContainingURL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duplicates_FirstCheckReadsEveryFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Viewer_Baseline_DrawViewportImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Viewer_Paint800_Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Viewer_Paint800_Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Viewer_Scroll800_Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Viewer_Scroll800_Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Viewer_Resample800_Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Viewer_Resample800_Linear)->Unit(benchmark::kMillisecond);
