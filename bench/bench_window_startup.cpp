// Starting the program with a bookmark file: from the main window's creation
// (the settings, the file read into the folder tree, the first folder's rows
// shown) to the window shown and painted, once with the large generated file
// (100,000 bookmarks, BenchBookmarks.h) and once with a file of 10 bookmarks,
// in the same run. Each start runs in a fresh process of this program, so it
// pays for its memory as a real start does; the figure is the ratio of the
// two (target 1.5).
//
//   bench_window_startup                       run the benchmarks
//   bench_window_startup --start FILE          one start, timed (used by the run)

#include "BenchBookmarks.h"
#include "app/ui/BookmarksForm.h"
#include "app/ui/DialogResources.h"
#include "app/core/AppSettings.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

using namespace BenchBookmarks;

constexpr int SmallBookmarks = 10;

bool WriteSmallFile(const QString& path) {
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    TNode* folder = document.Folders.GetNext(document.Folders.GetFirst());
    TFolderData* data = document.Folder(folder);
    for (int i = 0; i < SmallBookmarks; ++i) {
        TURLData row;
        row.SiteURL = "https://small.example.com/page/" + QByteArray::number(i);
        row.SiteTitle = "Small page " + QByteArray::number(i);
        row.SiteComments = "A few words about page " + QByteArray::number(i);
        row.DateEntered = 45000 + i;
        URLEntryStream::AppendEntry(data->Entries.Edit(), row);
    }
    data->URLCount = SmallBookmarks;
    document.Folders.SetFocusedNode(folder);
    return bool(SaveBookmarkFile(document, path, {}));
}

// One start in this process: a settings store that asks nothing at start,
// then the window with the file, shown, until it has been painted. Prints
// the milliseconds.
int OneStart(int argc, char** argv, const QString& file) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    AppPaths::SetDataDir(home.filePath("data"));
    AppPaths::SetConfigDir(home.filePath("config"));
    TSettingsStore::SetInstance(TSettingsStore::CreateMemoryStore());
    TSettingsStore& store = TSettingsStore::Instance();
    const QString key = AppSettings::SettingsKey();
    store.WriteBool(key, "ShowAppTipsOnStartup", false);
    store.WriteBool(key, "ShowStartupMode", false);
    QApplication application(argc, argv);
    EnsureDialogResources(); // the program's pictures, in the ui library

    QElapsedTimer timer;
    timer.start();
    TBookmarksForm form({file});
    form.show();
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    form.repaint(); // the first picture of the whole window, painted now
    QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    return form.vst.GetFirst() ? 0 : 1;
}

struct TFixture {
    QTemporaryDir Dir;
    QString Small;
    QString Large;
    QString Program;
};
TFixture* Fixture = nullptr;
std::map<std::string, double> Seconds;

double RunStart(const QString& file) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(Fixture->Program, {"--start", file});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the start with %s failed\n", qPrintable(file));
        std::abort();
    }
    return child.readAllStandardOutput().trimmed().toDouble() / 1000.0;
}

void Measure(benchmark::State& state, const char* name, const QString& file) {
    RunStart(file); // the file into the page cache
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double seconds = RunStart(file);
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    Seconds[name] = total / std::max(runs, 1);
}

void BM_StartSmallFile(benchmark::State& state) {
    Measure(state, "small", Fixture->Small);
}

void BM_StartLargeFile(benchmark::State& state) {
    Measure(state, "large", Fixture->Large);
}

BENCHMARK(BM_StartSmallFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_StartLargeFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--start") == 0) return OneStart(argc, argv, QString::fromLocal8Bit(argv[i + 1]));

    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    TFixture fixture;
    Fixture = &fixture;
    fixture.Program = QCoreApplication::applicationFilePath();
    fixture.Small = fixture.Dir.filePath("small.omk");
    fixture.Large = fixture.Dir.filePath("large.omk");
    if (!WriteSmallFile(fixture.Small) || !WriteGeneratedFile(fixture.Large)) return 1;
    std::printf("files: %d bookmarks (%lld bytes), 100,000 bookmarks (%.1f MB)\n", SmallBookmarks,
                QFile(fixture.Small).size(), QFile(fixture.Large).size() / 1048576.0);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    if (Seconds.count("small") && Seconds.count("large"))
        std::printf("start to the shown window: %.1f ms with 100,000 bookmarks beside %.1f ms with %d: "
                    "ratio %.2f (target 1.5)\n",
                    Seconds["large"] * 1000, Seconds["small"] * 1000, SmallBookmarks,
                    Seconds["large"] / Seconds["small"]);
    benchmark::Shutdown();
    return 0;
}
