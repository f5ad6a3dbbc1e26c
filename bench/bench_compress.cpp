// Block compression of a 4 MiB buffer of mixed content (text-like repeats,
// random stretches, runs of zeros), beside zlib's own one-shot calls on the
// same 64 KiB blocks: the baseline shows what the block framing and the
// buffers cost on top of zlib.

#include "base/CompressZip.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <vector>
#include <zlib.h>

namespace {

constexpr qsizetype InputSize = 4 * 1024 * 1024;
// The input is exactly 64 of these; std::min in the zlib loops matters only if InputSize stops
// being a multiple of Block.
constexpr qsizetype Block = 65536;

// Built at the first call and kept, so all the benchmarks here work on the same bytes.
const QByteArray& MixedInput() {
    static const QByteArray input = [] {
        QRandomGenerator random(42);
        const QByteArray words[] = {"<p>", "note ", "Orvelle ", "http://example.org/", "\r\n", "\\par "};
        QByteArray bytes;
        bytes.reserve(InputSize);
        while (bytes.size() < InputSize) {
            switch (random.bounded(4)) {
            case 0:
                // The upper bound is left out: 1 to 299 random bytes, and 1 to 499 zeros in the
                // next case.
                for (int i = random.bounded(1, 300); i > 0; --i)
                    bytes.append(char(random.bounded(256)));
                break;
            case 1:
                bytes.append(QByteArray(random.bounded(1, 500), '\0'));
                break;
            // Takes both 2 and 3, so about half of the rounds append a word.
            default:
                bytes.append(words[random.bounded(6)]);
            }
        }
        // The last piece can overshoot, by up to 498 bytes when 499 zeros land one byte short of
        // the end.
        bytes.truncate(InputSize);
        return bytes;
    }();
    return input;
}

QByteArray CompressedInput() {
    // QBuffer needs a pointer to a changeable array, which the const shared input can't give; the
    // copy has to outlive the buffer.
    QByteArray source = MixedInput();
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    CompressStream(in, out);
    return out.data();
}

void BM_CompressStream(benchmark::State& state) {
    QByteArray source = MixedInput();
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        // Neither buffer is rewound between rounds, and the ratio below takes out.size() as one
        // compressed copy, so this counts on CompressStream starting both afresh at each call.
        CompressStream(in, out);
        benchmark::DoNotOptimize(out.data().constData());
    }
    state.SetBytesProcessed(state.iterations() * InputSize);
    // Compressed size over original size, so smaller is better: 0.25 means a quarter.
    state.counters["ratio"] = double(out.size()) / InputSize;
}

void BM_DecompressStream(benchmark::State& state) {
    QByteArray source = CompressedInput();
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    for (auto _ : state) {
        DecompressStream(in, out);
        benchmark::DoNotOptimize(out.data().constData());
    }
    // Checked after the loop, outside the timing, on what the last round left in out.
    if (out.data() != MixedInput()) state.SkipWithError("round trip differs");
    // Counted in uncompressed bytes, as for compression, so the speeds of both directions can be
    // compared.
    state.SetBytesProcessed(state.iterations() * InputSize);
}

// Baseline: compress2 on each 64 KiB block into a fixed buffer, no framing.
void BM_ZlibBlocksCompress(benchmark::State& state) {
    const QByteArray& input = MixedInput();
    // compressBound gives the largest size a block can compress to, so compress2 can't run out of
    // room even on random bytes.
    std::vector<Bytef> output(compressBound(Block));
    size_t total = 0;
    for (auto _ : state) {
        // Starts again each round, so the ratio is taken from one pass and not from the sum of
        // them all.
        total = 0;
        for (qsizetype pos = 0; pos < input.size(); pos += Block) {
            // Room on the way in, compressed length on the way out; it must be set again for each
            // block.
            uLongf size = uLongf(output.size());
            compress2(output.data(), &size, reinterpret_cast<const Bytef*>(input.constData() + pos),
                      uLong(std::min(Block, input.size() - pos)), Z_DEFAULT_COMPRESSION);
            total += size;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(state.iterations() * InputSize);
    state.counters["ratio"] = double(total) / InputSize;
}

// Baseline: uncompress of the same blocks, each zlib stream made beforehand.
void BM_ZlibBlocksDecompress(benchmark::State& state) {
    const QByteArray& input = MixedInput();
    std::vector<std::vector<Bytef>> blocks;
    for (qsizetype pos = 0; pos < input.size(); pos += Block) {
        std::vector<Bytef> block(compressBound(Block));
        uLongf size = uLongf(block.size());
        compress2(block.data(), &size, reinterpret_cast<const Bytef*>(input.constData() + pos),
                  uLong(std::min(Block, input.size() - pos)), Z_DEFAULT_COMPRESSION);
        // Cut to the real length, since block.size() is what uncompress is told to read.
        block.resize(size);
        blocks.push_back(std::move(block));
    }
    std::vector<Bytef> output(Block);
    for (auto _ : state) {
        for (const auto& block : blocks) {
            uLongf size = Block;
            if (uncompress(output.data(), &size, block.data(), uLong(block.size())) != Z_OK)
                state.SkipWithError("zlib failed");
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(state.iterations() * InputSize);
}

} // namespace

// Each stream benchmark is registered just before its zlib baseline, so the two stand together in
// the results.
BENCHMARK(BM_CompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibBlocksCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibBlocksDecompress)->Unit(benchmark::kMillisecond);
