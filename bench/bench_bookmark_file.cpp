// Loading and saving a large bookmark file (100,000 bookmarks in 1,000
// folders, each with a description, a tenth with pictures): read whole at
// once, opened as the window opens it (folders read when needed), and opened
// then read folder by folder; beside a raw read
// and a raw write of the same bytes in the same run, and the memory a loaded
// document takes beside the file's size.
//
//   bench_bookmark_file                    run the benchmarks
//   bench_bookmark_file --write-file PATH  only write the generated file

#include "BenchBookmarks.h"
#include "organizer/core/BookmarkFile.h"
#include "organizer/core/URLEntryStream.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <numeric>
#include <unistd.h>
#include <vector>

namespace {

using namespace BenchBookmarks;

struct TFixture {
    QTemporaryDir Dir;
    QString Path;
    qint64 Size = 0;
    QByteArray Bytes; // the file's bytes, for the raw write
};

TFixture* Fixture = nullptr;

// Mean and median seconds per run of each benchmark, for the ratios printed
// at the end. The median leaves out a run slowed by the rest of the machine.
std::map<std::string, double> Seconds;
std::map<std::string, double> MedianSeconds;

// One untimed run first, so every figure is taken with the file in the page
// cache and the allocator warm, whichever benchmark runs first.
template <class TWork> void Timed(benchmark::State& state, const char* name, TWork work) {
    work();
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (runs.empty()) return;
    Seconds[name] = std::accumulate(runs.begin(), runs.end(), 0.0) / double(runs.size());
    std::sort(runs.begin(), runs.end());
    const size_t middle = runs.size() / 2;
    MedianSeconds[name] = runs.size() % 2 ? runs[middle] : (runs[middle - 1] + runs[middle]) / 2;
    state.SetBytesProcessed(int64_t(state.iterations()) * Fixture->Size);
}

// In pieces of 1 MiB into a buffer that is already in memory, as the load's
// folder buffers are after its first run (the allocator keeps them), so both
// measure reading rather than the kernel handing out fresh pages.
void BM_RawRead(benchmark::State& state) {
    QByteArray bytes(Fixture->Size, '\0');
    Timed(state, "raw read", [&] {
        QFile file(Fixture->Path);
        file.open(QIODevice::ReadOnly);
        for (qint64 pos = 0; pos < bytes.size();) {
            const qint64 got = file.read(bytes.data() + pos, std::min<qint64>(1 << 20, bytes.size() - pos));
            if (got <= 0) std::abort();
            pos += got;
        }
        benchmark::DoNotOptimize(bytes.data());
    });
}

void BM_Load(benchmark::State& state) {
    Timed(state, "load", [] {
        TLoadResult result = LoadBookmarkFile(Fixture->Path);
        if (!result.Ok()) std::abort();
        benchmark::DoNotOptimize(result.Document.get());
    });
}

// As the window opens a file: the folders' records only, their bookmarks
// left in the file until needed.
void BM_OpenFoldersOnly(benchmark::State& state) {
    Timed(state, "open", [] {
        TLoadOptions options;
        options.ReadFoldersWhenNeeded = true;
        TLoadResult result = LoadBookmarkFile(Fixture->Path, options);
        if (!result.Ok()) std::abort();
        benchmark::DoNotOptimize(result.Document.get());
    });
}

// The same, then every folder read as the window's idle reader does.
void BM_OpenThenReadEveryFolder(benchmark::State& state) {
    Timed(state, "open+read all", [] {
        TLoadOptions options;
        options.ReadFoldersWhenNeeded = true;
        TLoadResult result = LoadBookmarkFile(Fixture->Path, options);
        if (!result.Ok() || !ReadWaitingFolders(*result.Document)) std::abort();
        benchmark::DoNotOptimize(result.Document.get());
    });
}

// The raw write syncs to disk as the save does when it commits.
void BM_RawWrite(benchmark::State& state) {
    const QString path = Fixture->Dir.filePath("raw.omk");
    Timed(state, "raw write", [&] {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(Fixture->Bytes);
        file.flush();
        ::fsync(file.handle());
    });
}

void BM_Save(benchmark::State& state) {
    TLoadResult loaded = LoadBookmarkFile(Fixture->Path);
    const QString path = Fixture->Dir.filePath("saved.omk");
    TBackupSettings backup;
    backup.MakeBakFile = true; // from the second run on, the backup step runs too
    Timed(state, "save", [&] {
        if (!SaveBookmarkFile(*loaded.Document, path, backup)) std::abort();
    });
}

BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenFoldersOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenThenReadEveryFolder)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

qint64 HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

qint64 ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

void ReportMemory() {
    malloc_trim(0);
    const qint64 heapBefore = HeapInUse();
    const qint64 residentBefore = ResidentBytes();
    TLoadResult result = LoadBookmarkFile(Fixture->Path);
    const qint64 heap = HeapInUse() - heapBefore;
    const qint64 resident = ResidentBytes() - residentBefore;
    const double size = double(Fixture->Size);
    std::printf("memory while loaded: heap %.1f MB, resident %.1f MB, file %.1f MB; ratio %.3f (heap), %.3f "
                "(resident); target 1.5\n",
                heap / 1048576.0, resident / 1048576.0, size / 1048576.0, heap / size, resident / size);
}

void ReportRatios() {
    auto ratio = [](const char* work, const char* raw, const char* target) {
        if (!Seconds.count(work) || !Seconds.count(raw)) return;
        std::printf("%-13s %8.1f ms beside %-9s %8.1f ms: ratio %.2f (target %s); medians %.1f ms, %.1f ms: "
                    "ratio %.2f\n",
                    work, Seconds[work] * 1000, raw, Seconds[raw] * 1000, Seconds[work] / Seconds[raw], target,
                    MedianSeconds[work] * 1000, MedianSeconds[raw] * 1000, MedianSeconds[work] / MedianSeconds[raw]);
    };
    ratio("load", "raw read", "1.25");
    ratio("open", "raw read", "1.25");
    ratio("open+read all", "raw read", "1.25");
    ratio("save", "raw write", "2");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--write-file") == 0) {
            QCoreApplication app(argc, argv);
            const QString path = QString::fromLocal8Bit(argv[i + 1]);
            if (!WriteGeneratedFile(path)) return 1;
            std::printf("wrote %s (%lld bytes)\n", argv[i + 1], QFile(path).size());
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    TFixture fixture;
    Fixture = &fixture;
    fixture.Path = fixture.Dir.filePath("generated.omk");
    if (!WriteGeneratedFile(fixture.Path)) return 1;
    {
        QFile file(fixture.Path);
        file.open(QIODevice::ReadOnly);
        fixture.Bytes = file.readAll();
        fixture.Size = fixture.Bytes.size();
    }
    std::printf("generated file: %.1f MB\n", fixture.Size / 1048576.0);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    fixture.Bytes = QByteArray();
    ReportRatios();
    ReportMemory();
    benchmark::Shutdown();
    return 0;
}
