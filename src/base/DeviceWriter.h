#pragma once
// Writing whole byte runs to a device. A file that fills the disk part-way
// through a write takes what fits and reports no error; only the next write
// hears the system's reason. So a writer goes on after a short write until
// the device refuses, and the reason it gives is the system's own ("No space
// left on device"), never an unknown error.

#include "base/Result.h"

#include <QByteArray>
#include <QIODevice>

// All of data, or the device's reason for stopping.
TResult<> WriteAll(QIODevice& device, const char* data, qint64 size);
inline TResult<> WriteAll(QIODevice& device, const QByteArray& bytes) {
    return WriteAll(device, bytes.constData(), bytes.size());
}

// Gathers small writes into large ones, for a device opened unbuffered (a
// buffered file device forgets the reason of a short write). After the first
// failure every write is refused; Finish writes what is held and gives the
// outcome.
class TChunkedWriter {
public:
    explicit TChunkedWriter(QIODevice& device, qsizetype chunkSize = qsizetype(1) << 20);

    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    TResult<> Finish();

private:
    bool Flush();
    bool Note(const TResult<>& written);

    QIODevice& Device;
    qsizetype ChunkSize;
    QByteArray Pending;
    QString Failure;
};
