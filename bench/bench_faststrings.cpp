// Case-insensitive search and replace over about 10 MB of bookmark-like
// text, each beside the plain Qt way of doing the same in the same run:
// upper-casing a copy and searching it, and QByteArray::replace.
//
// ReplaceAllText reserves room for the worst case, so a result of many
// megabytes lands in fresh pages of the system allocator on every call,
// while Qt's buffer of the exact size is recycled from the heap. Where a
// page fault is costly (virtual machines) that dominates the figure; with
// GLIBC_TUNABLES=glibc.malloc.mmap_threshold=268435456 both come from the
// heap and the figures compare the search-and-copy work alone.

#include "base/FastStrings.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRandomGenerator>

namespace {

// Titles, addresses and descriptions, mixed case, with a few code-page
// letters; the searched word appears once, near the end.
const QByteArray& Text() {
    static const QByteArray text = [] {
        static const char* const words[] = {"Bookmark",
                                            "http://www.",
                                            "example",
                                            ".com/",
                                            "Index",
                                            "page",
                                            "News",
                                            "t\xe9l\xe9",
                                            "Stra\xdf"
                                            "e",
                                            "HTML",
                                            "the",
                                            "of",
                                            "Folder",
                                            "desCRIPtion",
                                            " ",
                                            "\r\n"};
        QRandomGenerator random(42);
        QByteArray result;
        result.reserve(10 * 1024 * 1024 + 64);
        while (result.size() < 10 * 1024 * 1024)
            result.append(words[random.bounded(int(std::size(words)))]);
        result.append("Needle-In-The-Haystack");
        return result;
    }();
    return text;
}

const QByteArray Needle("needle-in-the-HAYSTACK");

void BM_TextPosNoCase(benchmark::State& state) {
    const QByteArray& text = Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextPosNoCase(text, Needle));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Baseline_ToUpperIndexOf(benchmark::State& state) {
    const QByteArray& text = Text();
    const QByteArray needle = Needle.toUpper();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.toUpper().indexOf(needle));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_TextPos(benchmark::State& state) {
    const QByteArray& text = Text();
    const QByteArray needle("Needle-In-The-Haystack");
    for (auto _ : state)
        benchmark::DoNotOptimize(TextPos(text, needle));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Baseline_IndexOf(benchmark::State& state) {
    const QByteArray& text = Text();
    const QByteArray needle("Needle-In-The-Haystack");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(needle));
    state.SetBytesProcessed(state.iterations() * text.size());
}

// Publishing replaces template fields by longer texts.
void BM_ReplaceAllText(benchmark::State& state) {
    const QByteArray& text = Text();
    const QByteArray replacement("<a href=\"http://www.example.com/\">Bookmark</a>");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceAllText(text, "Bookmark", replacement, true));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Baseline_QByteArrayReplace(benchmark::State& state) {
    const QByteArray& text = Text();
    const QByteArray replacement("<a href=\"http://www.example.com/\">Bookmark</a>");
    for (auto _ : state) {
        QByteArray copy = text;
        benchmark::DoNotOptimize(copy.replace("Bookmark", replacement));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_ReplaceAllTextNoCase(benchmark::State& state) {
    const QByteArray& text = Text();
    const QByteArray replacement("<a href=\"http://www.example.com/\">Bookmark</a>");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceAllText(text, "BOOKMARK", replacement, false));
    state.SetBytesProcessed(state.iterations() * text.size());
}

// A shorter replacement: the result fits in a reservation of the text's
// own size.
void BM_ReplaceAllTextShorter(benchmark::State& state) {
    const QByteArray& text = Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceAllText(text, "Bookmark", "BM", true));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Baseline_QByteArrayReplaceShorter(benchmark::State& state) {
    const QByteArray& text = Text();
    for (auto _ : state) {
        QByteArray copy = text;
        benchmark::DoNotOptimize(copy.replace("Bookmark", "BM"));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(BM_TextPosNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ToUpperIndexOf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_IndexOf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_QByteArrayReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllTextNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllTextShorter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_QByteArrayReplaceShorter)->Unit(benchmark::kMillisecond);
