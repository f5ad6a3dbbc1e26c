/*
 * Packs a stream into independent blocks and restores it. Each block is a 4-byte little-endian
 * header followed by its data: a positive header is the length of zlib data, a negative one the
 * negated length of bytes stored as they are. Compress and Decompress share one course: TRun opens
 * and rewinds the source and picks the output, the loop handles block after block, and Finish puts
 * the result in place. The reader needs a BlockSize no smaller than the largest block the writer
 * made. CompressStream and DecompressStream run this over whole streams.
 */
#include "CompressZip.h"

#include <QtEndian>

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

const char* const StreamWriteErrorText = "Stream write error";

void EnsureOpen(QIODevice& device, QIODevice::OpenMode mode) {
    // A device that is already open is used as it is; mode counts only for a closed one.
    if (!device.isOpen() && !device.open(mode)) throw ECompressReadError();
}

// Reads up to size bytes; fewer only when the device has no more.
qint64 ReadUpTo(QIODevice& source, char* data, qint64 size) {
    qint64 total = 0;
    while (total < size) {
        const qint64 got = source.read(data + total, size - total);
        // Both the end of the data (0) and an error (-1) stop here. Callers compare the total with
        // what they asked for and throw their own error.
        if (got <= 0) break;
        total += got;
    }
    return total;
}

void WriteAll(QIODevice& destination, const char* data, qint64 size) {
    if (destination.write(data, size) != size) throw ECompressError(StreamWriteErrorText);
}

// QByteArray grows only by what a resize asks for: reserving ahead keeps a
// run that appends block after block linear.
void Append(QBuffer& destination, const char* data, qint64 size) {
    QByteArray& bytes = destination.buffer();
    const qint64 needed = destination.pos() + size;
    // At least doubles the room: with a capacity of 1000, position 900 and 200 bytes to write,
    // 1100 are needed and 2000 reserved.
    if (needed > bytes.capacity()) bytes.reserve(std::max<qint64>(needed, qint64(bytes.capacity()) * 2));
    WriteAll(destination, data, size);
}

void Empty(QBuffer& buffer) {
    buffer.buffer().clear();
    // Clearing the array behind the device does not move its position, which would otherwise stay
    // beyond the end.
    buffer.seek(0);
}

// One run of the compressor or decompressor: where it writes, and the copy
// back when the source is the destination itself.
class TRun {
public:
    TRun(QIODevice& source, QBuffer& destination) : Source(source), Destination(destination) {
        // Both sides are compared as QIODevice pointers, so this is about the same object, not
        // equal content.
        InPlace = static_cast<QIODevice*>(&destination) == &source;
        EnsureOpen(Destination, QIODevice::ReadWrite);
        EnsureOpen(Source, QIODevice::ReadOnly);
        if (!Source.seek(0)) throw ECompressReadError();
        if (InPlace) {
            // In place, the output collects here while the source is still being read. Otherwise
            // the destination is emptied at once, and a failed run leaves it with the blocks
            // written so far.
            Scratch.open(QIODevice::ReadWrite);
        } else {
            Empty(Destination);
        }
    }

    // Output must go through here: writing to Destination during a run in place would overwrite
    // what is still to be read.
    QBuffer& Out() { return InPlace ? Scratch : Destination; }
    void Write(const char* data, qint64 size) { Append(Out(), data, size); }
    void WriteHeader(qint32 header) {
        const qint32 stored = qToLittleEndian(header);
        Write(reinterpret_cast<const char*>(&stored), sizeof stored);
    }

    // The stream keeps its old content until here, so a failed run in place
    // loses nothing.
    void Finish() {
        if (InPlace) {
            Scratch.close();
            Destination.buffer() = std::move(Scratch.buffer());
        }
        Destination.buffer().squeeze(); // the room reserved ahead
        // The array was exchanged without the device knowing, so its position is set anew, to the
        // end as after ordinary writing.
        Destination.seek(Destination.size());
    }

private:
    // Held by reference: both devices must outlive the run.
    QIODevice& Source;
    QBuffer& Destination;
    bool InPlace = false;
    QBuffer Scratch;
};

} // namespace

void TDataProcessAlgo::DoProcessProgress(qint32 percent) {
    if (OnProcessProgress) OnProcessProgress(Owner, percent);
}

void TDataProcessAlgo::DoUnprocessProgress(qint32 percent) {
    if (OnUnprocessProgress) OnUnprocessProgress(Owner, percent);
}

int TCompAlgo_Zip::ZlibLevel(quint8 compressionLevel) {
    // The scale runs against zlib's: 0 packs hardest and 3 is fastest. 1 and unknown values take
    // zlib's default.
    switch (compressionLevel) {
    case 0:
        return Z_BEST_COMPRESSION;
    case 2:
        return 5;
    case 3:
        return Z_BEST_SPEED;
    default:
        return Z_DEFAULT_COMPRESSION;
    }
}

qint32 TCompAlgo_Zip::MakeBlockHeader(bool compressed, qint32 length) {
    // 1000 bytes of zlib data give 1000, while 4096 bytes stored as they are give -4096.
    return compressed ? length : -length;
}

void TCompAlgo_Zip::SplitBlockHeader(qint32 header, bool& compressed, qint64& length) {
    compressed = header >= 0;
    // Widened before the sign changes, because the lowest 32-bit value has no positive counterpart
    // in 32 bits. A header of 0 comes out as compressed with length 0, which Decompress refuses.
    length = header >= 0 ? qint64(header) : -qint64(header);
}

void TCompAlgo_Zip::WriteBlockHeader(QIODevice& stream, qint32 header) {
    const qint32 stored = qToLittleEndian(header);
    WriteAll(stream, reinterpret_cast<const char*>(&stored), sizeof stored);
}

qint32 TCompAlgo_Zip::ReadBlockHeader(QIODevice& stream) {
    char bytes[4];
    if (ReadUpTo(stream, bytes, sizeof bytes) != qint64(sizeof bytes)) throw ECompressReadError();
    return qFromLittleEndian<qint32>(bytes);
}

qint32 TCompAlgo_Zip::ProgressPercent(qint64 total, qint64 done) {
    if (total <= 0 || done <= 0) return 0;
    // Exact: done * 100 / total, halves going to the even neighbour.
    const qint64 scaled = done * 100;
    qint64 percent = scaled / total;
    const qint64 twiceRest = (scaled % total) * 2;
    // With a total of 8, 1 done is 12.5 and stays at the even 12, while 3 done is 37.5 and goes up
    // to 38.
    if (twiceRest > total || (twiceRest == total && percent % 2 != 0)) ++percent;
    return qint32(std::min<qint64>(percent, std::numeric_limits<qint32>::max()));
}

void TCompAlgo_Zip::Compress(QIODevice& source, QBuffer& destination, qint32 count) {
    try {
        if (BlockSize < 1) throw ECompressError(CannotCompressText);
        TRun run(source, destination);
        // The output buffer needs no more room than the input block: a block
        // whose compressed form is not smaller is stored as it is anyway.
        const qint64 bufferSize = std::min<qint64>(BlockSize, std::max<qint32>(count, 1));
        QByteArray input(bufferSize, Qt::Uninitialized);
        QByteArray output(bufferSize, Qt::Uninitialized);
        qint64 done = 0;
        while (done < count) {
            ReportCompressProgress(count, done);
            // The last block takes what is left: a BlockSize of 4096 and a count of 10000 give
            // blocks of 4096, 4096 and 1808 bytes.
            const qint64 n = std::min<qint64>(bufferSize, count - done);
            if (ReadUpTo(source, input.data(), n) != n) throw ECompressReadError();
            // On entry the room zlib may fill, on return the size it used. Limited to n, data that
            // does not shrink ends in Z_BUF_ERROR or in a size of n, and both lead to the stored
            // form below.
            uLongf packedSize = uLongf(n);
            const int result =
                compress2(reinterpret_cast<Bytef*>(output.data()), &packedSize,
                          reinterpret_cast<const Bytef*>(input.constData()), uLong(n), ZipLevel());
            if (result == Z_OK && qint64(packedSize) < n) {
                run.WriteHeader(MakeBlockHeader(true, qint32(packedSize)));
                run.Write(output.constData(), qint64(packedSize));
            } else if (result == Z_OK || result == Z_BUF_ERROR) {
                run.WriteHeader(MakeBlockHeader(false, qint32(n)));
                run.Write(input.constData(), n);
            } else {
                throw ECompressError(CannotCompressText);
            }
            done += n;
        }
        run.Finish();
        ReportCompressProgress(count, done);
    } catch (...) {
        // Listeners get the closing 0, 0 on failure as well, before the caller sees the exception.
        ReportCompressProgress(0, 0);
        throw;
    }
    ReportCompressProgress(0, 0);
}

void TCompAlgo_Zip::Decompress(QIODevice& source, QBuffer& destination, qint32 count) {
    try {
        if (BlockSize < 1) throw ECompressError(CannotUncompressText);
        TRun run(source, destination);
        // Bounded by BlockSize alone: nothing read from the stream sizes a buffer.
        QByteArray input(BlockSize, Qt::Uninitialized);
        QByteArray output(BlockSize, Qt::Uninitialized);
        qint64 done = 0;
        while (done < count) {
            ReportDecompressProgress(count, done);
            bool compressed = false;
            qint64 length = 0;
            SplitBlockHeader(ReadBlockHeader(source), compressed, length);
            // Checked before reading, since input holds only BlockSize bytes. The writer never
            // makes an empty block, so a length of 0 means damaged data.
            if (length > BlockSize || length == 0) throw ECompressError(CannotUncompressText);
            // A block cut short cannot be restored.
            if (ReadUpTo(source, input.data(), length) != length) throw ECompressError(CannotUncompressText);
            if (compressed) {
                // Tells zlib how much room there is; a block that would restore to more fails
                // instead of running over the buffer.
                uLongf restoredSize = uLongf(BlockSize);
                const int result =
                    uncompress(reinterpret_cast<Bytef*>(output.data()), &restoredSize,
                               reinterpret_cast<const Bytef*>(input.constData()), uLong(length));
                if (result != Z_OK) throw ECompressError(CannotUncompressText);
                run.Write(output.constData(), qint64(restoredSize));
            } else {
                run.Write(input.constData(), length);
            }
            // Counts packed bytes, as count does: 1000 bytes of block data advance it by 1004 with
            // the header, whatever size they restore to.
            done += length + 4;
        }
        run.Finish();
        ReportDecompressProgress(count, done);
    } catch (...) {
        ReportDecompressProgress(0, 0);
        throw;
    }
    ReportDecompressProgress(0, 0);
}

void CompressStream(QIODevice& source, QBuffer& destination) {
    EnsureOpen(source, QIODevice::ReadOnly);
    const qint64 size = source.size();
    // The block code counts in 32 bits, so a larger stream is refused before the cast could cut
    // its size.
    if (size > std::numeric_limits<qint32>::max()) throw ECompressError(CannotCompressText);
    TCompAlgo_Zip algo;
    algo.Process(source, destination, qint32(size));
}

void DecompressStream(QIODevice& source, QBuffer& destination) {
    // The packed bytes are first copied to the destination and then unpacked there in place. When
    // source and destination are the same, they are already where they belong.
    if (static_cast<QIODevice*>(&destination) != &source) {
        EnsureOpen(source, QIODevice::ReadOnly);
        EnsureOpen(destination, QIODevice::ReadWrite);
        if (!source.seek(0)) throw ECompressReadError();
        Empty(destination);
        if (const QBuffer* buffer = qobject_cast<const QBuffer*>(&source)) {
            destination.buffer() = buffer->data(); // shared until one of them changes
        } else {
            const QByteArray bytes = source.readAll();
            WriteAll(destination, bytes.constData(), bytes.size());
        }
    }
    EnsureOpen(destination, QIODevice::ReadWrite);
    // Taken after the copy, so it is the packed size, which is what Decompress counts against.
    const qint64 size = destination.size();
    if (size > std::numeric_limits<qint32>::max()) throw ECompressError(CannotUncompressText);
    TCompAlgo_Zip algo;
    algo.Unprocess(destination, destination, qint32(size));
}
