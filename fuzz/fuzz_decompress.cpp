// Arbitrary bytes go to the block decompressor: errors are expected, crashes,
// reads or writes outside the buffers and runaway allocations are not. The
// same bytes are then compressed and must come back unchanged.

#include "base/CompressZip.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write(input);
        try {
            DecompressStream(buffer, buffer);
            // Every block restores to at most one block's worth of bytes.
            if (buffer.size() > qint64(size) / 4 * 65536) std::abort();
        } catch (const ECompressError&) {
            // In place, a failed run keeps the stream as it was.
            if (buffer.data() != input) std::abort();
        }
    }

    // The first byte picks the compression level, the rest is the data.
    const quint8 level = size > 0 ? data[0] % 5 : 1;
    QByteArray source = input;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer packed;
    packed.open(QIODevice::ReadWrite);
    TCompAlgo_Zip algo;
    algo.CompressionLevel = level;
    algo.Process(in, packed, qint32(source.size()));

    QBuffer restored;
    restored.open(QIODevice::ReadWrite);
    DecompressStream(packed, restored);
    if (restored.data() != input) std::abort();
    return 0;
}
