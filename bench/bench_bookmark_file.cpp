// Loading and saving a large bookmark file (100,000 bookmarks in 1,000
// folders, each with a description, a tenth with pictures), beside a raw read
// and a raw write of the same bytes in the same run, and the memory a loaded
// document takes beside the file's size.
//
//   bench_bookmark_file                    run the benchmarks
//   bench_bookmark_file --write-file PATH  only write the generated file

#include "organizer/core/BookmarkFile.h"
#include "organizer/core/URLEntryStream.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <random>
#include <unistd.h>

namespace {

constexpr int TopFolders = 40;
constexpr int SubFoldersEach = 25;      // 40 + 40 * 24 = 1,000 folders with bookmarks
constexpr int BookmarksPerFolder = 100; // 100,000 bookmarks
constexpr int PictureEvery = 10;
constexpr int PagePictureBytes = 20 * 1024;

// A JPEG with a coloured pattern, at most maxBytes long (smaller pictures
// are tried until it fits), padded after its end marker to padTo bytes
// (decoders stop at the marker).
QByteArray MakeJpeg(int width, int height, int hue, int maxBytes, int padTo) {
    QByteArray bytes;
    for (; width >= 16; width = width * 3 / 4, height = height * 3 / 4) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(hue % 360, 160, 230));
        QPainter painter(&image);
        painter.setPen(QColor::fromHsv((hue + 180) % 360, 200, 120));
        for (int i = 0; i < width + height; i += 9)
            painter.drawLine(i, 0, i - height, height);
        painter.end();
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPG", 75)) bytes = QByteArray("\xff\xd8\xff\xd9", 4);
        if (bytes.size() <= maxBytes) break;
    }
    if (bytes.size() < padTo) bytes.append(QByteArray(padTo - bytes.size(), '\0'));
    return bytes;
}

// Builds the document; also used to make a file for trying the program out.
void GenerateDocument(TBookmarkDocument& document) {
    std::mt19937 random(20240601);
    std::vector<QByteArray> thumbnails, pages;
    for (int i = 0; i < 12; ++i) {
        thumbnails.push_back(MakeJpeg(128, 96, i * 30, 6 * 1024, 0));
        pages.push_back(MakeJpeg(640, 480, i * 30 + 15, PagePictureBytes, PagePictureBytes));
    }
    const QByteArray words[] = {"bookmark", "notes",  "reading", "later",  "reference", "project",
                                "recipe",   "travel", "music",   "manual", "article",   "tool"};
    TFolderTree& tree = document.Folders;
    tree.BeginUpdate();
    tree.Clear();
    TFolderData rootRecord;
    rootRecord.Expanded = true;
    rootRecord.FolderName = "Bookmarks";
    TNode* root = tree.AddChild(nullptr, rootRecord);
    int bookmark = 0;
    auto fill = [&](TFolderData& folder) {
        for (int i = 0; i < BookmarksPerFolder; ++i, ++bookmark) {
            TURLData row;
            row.SiteURL = "https://site" + QByteArray::number(bookmark % 7919) + ".example.com/page/" +
                          QByteArray::number(bookmark);
            row.SiteTitle = "Example page " + QByteArray::number(bookmark) + " about " + words[bookmark % 12];
            row.DateEntered = 40000 + random() % 5000 + (random() % 86400) / 86400.0;
            row.DateVisited = (bookmark % 3) ? row.DateEntered + random() % 400 : 0;
            row.HotIcon = (bookmark % 17 == 0) ? 1 + bookmark % 150 : 0;
            row.Rating = (bookmark % 5 == 0) ? -1 : int(random() % 11) * 10;
            row.NumOfVisits = int(random() % 60);
            row.EMail =
                (bookmark % 4 == 0) ? "owner" + QByteArray::number(bookmark) + "@example.com" : QByteArray();
            row.Status = (bookmark % 9 == 0) ? 200 : 0;
            QByteArray description = "Notes on page " + QByteArray::number(bookmark) + ":";
            const int wordCount = 8 + int(random() % 60);
            for (int w = 0; w < wordCount; ++w)
                description += ' ' + words[random() % 12];
            row.SiteComments = description;
            if (bookmark % PictureEvery == 0) {
                row.Thumbnail = thumbnails[bookmark % thumbnails.size()];
                row.PagePicture = pages[bookmark % pages.size()];
            }
            URLEntryStream::AppendEntry(folder.Entries, row);
        }
        folder.URLCount = BookmarksPerFolder;
    };
    for (int top = 0; top < TopFolders; ++top) {
        TFolderData record;
        record.FolderID = ++document.FolderIDCounter;
        record.FolderName = "Group " + QByteArray::number(top + 1);
        fill(record);
        TNode* topNode = tree.AddChild(root, std::move(record));
        for (int sub = 1; sub < SubFoldersEach; ++sub) {
            TFolderData child;
            child.FolderID = ++document.FolderIDCounter;
            child.FolderName = "Folder " + QByteArray::number(top + 1) + "." + QByteArray::number(sub);
            child.Marker = (sub % 7 == 0) ? 1 + sub % 20 : 0;
            fill(child);
            tree.AddChild(topNode, std::move(child));
        }
    }
    tree.SetExpanded(root, true);
    tree.EndUpdate();
    tree.SetFocusedNode(root);
}

bool WriteGeneratedFile(const QString& path) {
    TBookmarkDocument document;
    GenerateDocument(document);
    const TSaveResult result = SaveBookmarkFile(document, path, {});
    if (!result) std::fprintf(stderr, "%s\n", qPrintable(result.Error()));
    return bool(result);
}

struct TFixture {
    QTemporaryDir Dir;
    QString Path;
    qint64 Size = 0;
    QByteArray Bytes; // the file's bytes, for the raw write
};

TFixture* Fixture = nullptr;

// Mean seconds per run of each benchmark, for the ratios printed at the end.
std::map<std::string, double> Seconds;

// One untimed run first, so every figure is taken with the file in the page
// cache and the allocator warm, whichever benchmark runs first.
template <class TWork> void Timed(benchmark::State& state, const char* name, TWork work) {
    work();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    Seconds[name] = total / std::max(runs, 1);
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
    auto ratio = [](const char* work, const char* raw) {
        if (!Seconds.count(work) || !Seconds.count(raw)) return;
        std::printf("%-5s %8.1f ms beside %-9s %8.1f ms: ratio %.2f (target 2)\n", work, Seconds[work] * 1000,
                    raw, Seconds[raw] * 1000, Seconds[work] / Seconds[raw]);
    };
    ratio("load", "raw read");
    ratio("save", "raw write");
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
