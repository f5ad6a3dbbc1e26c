#pragma once
// The block compression of note documents. A stream is cut into blocks of at
// most 65536 bytes; each block is stored behind a signed little-endian 32-bit
// header: positive, the length of the block compressed by itself with zlib;
// negative, minus the length of the block stored as it is, used whenever
// compression would not make the block smaller. No header, count or trailer
// surrounds the blocks, and an empty stream stays empty.
//
// Streams are QIODevices; the destination is always an in-memory QBuffer,
// opened for reading and writing. Source and destination may be the same
// buffer: the work then goes into a scratch buffer copied back at the end.

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QObject>

#include <functional>
#include <stdexcept>

// "Cannot Compress." or "Cannot Uncompress.": the data could not be processed.
class ECompressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The source ended inside a block header (or, compressing, before count
// bytes): the stream's own read error.
class ECompressReadError : public ECompressError {
public:
    ECompressReadError() : ECompressError("Stream read error") {}
};

inline constexpr const char* CannotCompressText = "Cannot Compress.";
inline constexpr const char* CannotUncompressText = "Cannot Uncompress.";

// A processor that turns one stream into another and back.
class TDataProcessAlgo {
public:
    // (sender, percent); sender is the owner given at creation.
    using TProgressEvent = std::function<void(QObject* sender, qint32 percent)>;

    explicit TDataProcessAlgo(QObject* owner = nullptr) : Owner(owner) {}
    virtual ~TDataProcessAlgo() = default;
    TDataProcessAlgo(const TDataProcessAlgo&) = delete;
    TDataProcessAlgo& operator=(const TDataProcessAlgo&) = delete;

    QObject* Owner;
    TProgressEvent OnProcessProgress;
    TProgressEvent OnUnprocessProgress;

    // Both read the source from position 0 and write the destination from
    // position 0; a destination other than the source is emptied first.
    // After a successful run the destination's position is at its end.
    // Errors are thrown as ECompressError.
    virtual void Process(QIODevice& source, QBuffer& destination, qint32 count) = 0;
    virtual void Unprocess(QIODevice& source, QBuffer& destination, qint32 count) = 0;

protected:
    void DoProcessProgress(qint32 percent);
    void DoUnprocessProgress(qint32 percent);
};

class TCompressAlgo : public TDataProcessAlgo {
public:
    using TDataProcessAlgo::TDataProcessAlgo;
    virtual void SetLevel(quint8 level) { Q_UNUSED(level); }
    virtual quint8 GetLevel() const { return 1; }
};

class TCompAlgo_Zip : public TCompressAlgo {
public:
    explicit TCompAlgo_Zip(QObject* owner = nullptr) : TCompressAlgo(owner) {}

    quint8 CompressionLevel = 1;
    qint32 BlockSize = 65536; // an input block, and each of the two work buffers

    void SetLevel(quint8 level) override { CompressionLevel = level; }
    quint8 GetLevel() const override { return CompressionLevel; }

    // The zlib level of a compression level: 0 gives 9, 2 gives 5, 3 gives 1,
    // anything else zlib's default. The level is not stored in the blocks.
    static int ZlibLevel(quint8 compressionLevel);
    int ZipLevel() const { return ZlibLevel(CompressionLevel); }

    // Compresses the first count bytes of the source.
    void Process(QIODevice& source, QBuffer& destination, qint32 count) override {
        Compress(source, destination, count);
    }
    // Restores count bytes of blocks read from the source.
    void Unprocess(QIODevice& source, QBuffer& destination, qint32 count) override {
        Decompress(source, destination, count);
    }

    void Compress(QIODevice& source, QBuffer& destination, qint32 count);
    void Decompress(QIODevice& source, QBuffer& destination, qint32 count);

    // length for a compressed block, -length for a stored one.
    static qint32 MakeBlockHeader(bool compressed, qint32 length);
    // The length as a 64-bit number, so that the most negative header splits
    // into a length that is simply too large.
    static void SplitBlockHeader(qint32 header, bool& compressed, qint64& length);
    static void WriteBlockHeader(QIODevice& stream, qint32 header);
    static qint32 ReadBlockHeader(QIODevice& stream); // throws ECompressReadError when cut short

    // The percent done, rounded to the nearest integer with halves to the even
    // neighbour; 0 when total is 0.
    static qint32 ProgressPercent(qint64 total, qint64 done);

protected:
    void ReportCompressProgress(qint64 total, qint64 done) {
        DoProcessProgress(ProgressPercent(total, done));
    }
    void ReportDecompressProgress(qint64 total, qint64 done) {
        DoUnprocessProgress(ProgressPercent(total, done));
    }
};

// The whole of source compressed into destination (which may be source
// itself). The notes file stores note documents this way. Throws
// ECompressError.
void CompressStream(QIODevice& source, QBuffer& destination);

// The whole of source, a stream of blocks, restored into destination (which
// may be source itself): the source is first copied into the destination,
// which is then restored in place. Throws ECompressError; on an error the
// destination holds the copied, still compressed bytes.
void DecompressStream(QIODevice& source, QBuffer& destination);
