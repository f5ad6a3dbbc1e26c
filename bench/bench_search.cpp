// The searches over 100,000 bookmarks in 1,000 folders, each beside the same
// baseline measured in this run: QByteArray::contains over the same stream
// bytes, already lower-cased (the plainest scan there is). Every figure
// carries its ratio to that baseline as the counter "x_baseline", so the
// ratio holds on a noisy machine.

#include "organizer/core/BookmarkSearch.h"
#include "organizer/core/DuplicateFinder.h"
#include "organizer/core/URLEntryStream.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <chrono>

namespace {

constexpr int FolderCount = 1000;
constexpr int BookmarksPerFolder = 100;

const TBookmarkDocument& Document() {
    static TBookmarkDocument* document = [] {
        auto* doc = new TBookmarkDocument;
        static const char* const words[] = {"News",  "Weather", "Recipes", "Travel", "Python", "Linux",
                                            "Music", "Garden",  "Photo",   "Forum",  "Wiki",   "Shop"};
        QRandomGenerator random(7);
        auto word = [&] { return QByteArray(words[random.bounded(int(std::size(words)))]); };
        TFolderData rootData;
        rootData.FolderName = "Bookmarks";
        TNode* root = doc->Folders.AddChild(nullptr, rootData);
        int serial = 0;
        for (int f = 0; f < FolderCount; ++f) {
            std::vector<TURLData> rows;
            for (int b = 0; b < BookmarksPerFolder; ++b, ++serial) {
                TURLData row;
                row.SiteURL = "http://www." + word().toLower() + QByteArray::number(serial) +
                              ".example.com/" + word().toLower() + "/index.html";
                row.SiteTitle =
                    word() + " " + word() + " - " + word() + " page " + QByteArray::number(serial);
                row.SiteComments = "A description of the " + word() + " site, about " + word() + " and " +
                                   word() + ", visited often.";
                if (serial % 3 == 0) row.EMail = "contact" + QByteArray::number(serial) + "@example.com";
                if (serial % 5 == 0) row.Username = "user" + QByteArray::number(serial);
                if (serial % 1000 == 0) row.SiteTitle += " Volcano"; // a rare word: 100 hits
                rows.push_back(row);
            }
            TFolderData folder;
            folder.FolderID = f + 1;
            folder.FolderName = "Folder " + QByteArray::number(f);
            folder.Entries = URLEntryStream::Encode(rows);
            doc->Folders.AddChild(root, folder);
        }
        return doc;
    }();
    return *document;
}

// Every folder's stream lower-cased once, outside any timing.
const std::vector<QByteArray>& LowerStreams() {
    static const std::vector<QByteArray> streams = [] {
        std::vector<QByteArray> result;
        const TBookmarkDocument& doc = Document();
        for (TNode* n = doc.Folders.GetFirst(); n; n = doc.Folders.GetNext(n))
            result.push_back(doc.Folder(n)->Entries.Bytes().toLower());
        return result;
    }();
    return streams;
}

int BaselineScan(const QByteArray& needle) {
    int hits = 0;
    for (const QByteArray& stream : LowerStreams())
        hits += stream.contains(needle);
    return hits;
}

// Nanoseconds of one baseline scan for a text found nowhere: the best of
// several runs.
double BaselineNs() {
    static const double ns = [] {
        double best = 1e300;
        for (int i = 0; i < 9; ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(BaselineScan("nowhere-to-be-found"));
            const auto stop = std::chrono::steady_clock::now();
            best = std::min(
                best, double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()));
        }
        return best;
    }();
    return ns;
}

// The best of several runs of work, in nanoseconds.
template <class TWork> double BestNs(TWork work) {
    double best = 1e300;
    for (int i = 0; i < 9; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()));
    }
    return best;
}

// The plainest search over what the user sees: every title and address,
// decoded once outside any timing, tested with a case-insensitive contains.
const QStringList& DecodedTexts() {
    static const QStringList texts = [] {
        QStringList result;
        const TBookmarkDocument& doc = Document();
        for (TNode* n = doc.Folders.GetFirst(); n; n = doc.Folders.GetNext(n)) {
            std::vector<TURLData> rows;
            URLEntryStream::Decode(doc.Folder(n)->Entries, rows);
            for (const TURLData& row : rows)
                result << QString::fromLatin1(row.SiteTitle) << QString::fromLatin1(row.SiteURL);
        }
        return result;
    }();
    return texts;
}

int DecodedContains(const QString& needle) {
    int hits = 0;
    for (const QString& text : DecodedTexts())
        hits += text.contains(needle, Qt::CaseInsensitive);
    return hits;
}

double DecodedBaselineNs() {
    static const double ns = BestNs([] { benchmark::DoNotOptimize(DecodedContains(QStringLiteral("nowhere-to-be-found"))); });
    return ns;
}

template <class TWork> void Measure(benchmark::State& state, TWork work, double (*baselineNs)() = BaselineNs) {
    Document();
    LowerStreams();
    const double baseline = baselineNs();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        total += double(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
    }
    state.counters["x_baseline"] = total / double(state.iterations()) / baseline;
    state.counters["bookmarks"] = FolderCount * BookmarksPerFolder;
}

void BM_Baseline_LowerCaseContains(benchmark::State& state) {
    Measure(state, [] { benchmark::DoNotOptimize(BaselineScan("nowhere-to-be-found")); });
}

// The quick search's folder test with a text in no folder: every stream is
// scanned whole, ignoring case.
void BM_QuickSearch_FolderScan(benchmark::State& state) {
    const TBookmarkDocument& doc = Document();
    Measure(state, [&] { benchmark::DoNotOptimize(FindFolderContainingText(doc, "NOWHERE-to-be-found")); });
}

// The Search tab: every entry read and every field tested.
void SearchTab(benchmark::State& state, TSearchMatchMode mode, const QByteArray& query) {
    const TBookmarkDocument& doc = Document();
    TSearchOptions options;
    options.Query = query;
    options.Mode = mode;
    size_t hits = 0;
    Measure(state, [&] {
        const TSearchOutcome outcome = SearchBookmarks(doc, options);
        hits = outcome.Hits.size();
        benchmark::DoNotOptimize(hits);
    });
    state.counters["hits"] = double(hits);
}

void BM_SearchTab_ExactPhrase(benchmark::State& state) {
    SearchTab(state, smmExactPhrase, "volcano");
}
void BM_SearchTab_AllWords(benchmark::State& state) {
    SearchTab(state, smmAllWords, "news volcano");
}
void BM_SearchTab_AnyWords(benchmark::State& state) {
    SearchTab(state, smmAnyWords, "volcano geyser");
}

// The same folder scan beside a case-insensitive contains over the decoded
// titles and addresses held in memory.
void BM_Baseline_DecodedContains(benchmark::State& state) {
    Measure(state, [] { benchmark::DoNotOptimize(DecodedContains(QStringLiteral("nowhere-to-be-found"))); },
            DecodedBaselineNs);
}
void BM_QuickSearch_vsDecodedContains(benchmark::State& state) {
    const TBookmarkDocument& doc = Document();
    Measure(state, [&] { benchmark::DoNotOptimize(FindFolderContainingText(doc, "NOWHERE-to-be-found")); },
            DecodedBaselineNs);
}
void BM_SearchTab_vsDecodedContains(benchmark::State& state) {
    const TBookmarkDocument& doc = Document();
    TSearchOptions options;
    // A phrase that could be found (a phrase holding "-" never is, and is
    // answered without reading a field).
    options.Query = "nowhere found";
    Measure(state, [&] { benchmark::DoNotOptimize(SearchBookmarks(doc, options).Hits.size()); }, DecodedBaselineNs);
}

// One pass over every stored address into a hash set.
double HashSetBaselineNs() {
    static const double ns = BestNs([] {
        std::unordered_set<std::string> seen;
        const TBookmarkDocument& doc = Document();
        size_t repeats = 0;
        for (TNode* n = doc.Folders.GetFirst(); n; n = doc.Folders.GetNext(n)) {
            URLEntryStream::TReader reader(doc.Folder(n)->Entries.Bytes());
            QByteArrayView url;
            while (reader.NextSiteURL(url))
                repeats += !seen.insert(std::string(url.data(), size_t(url.size()))).second;
        }
        benchmark::DoNotOptimize(repeats);
    });
    return ns;
}
void BM_DuplicateFinder_vsHashSet(benchmark::State& state) {
    const TBookmarkDocument& doc = Document();
    Measure(state, [&] { benchmark::DoNotOptimize(FindDuplicates(doc).Rows.size()); }, HashSetBaselineNs);
}

void BM_DuplicateFinder(benchmark::State& state) {
    const TBookmarkDocument& doc = Document();
    Measure(state, [&] { benchmark::DoNotOptimize(FindDuplicates(doc).Rows.size()); });
}

} // namespace

BENCHMARK(BM_Baseline_LowerCaseContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSearch_FolderScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTab_ExactPhrase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTab_AllWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTab_AnyWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateFinder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_DecodedContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSearch_vsDecodedContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTab_vsDecodedContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateFinder_vsHashSet)->Unit(benchmark::kMillisecond);
