/*
 * Pushes byte runs to a device until all are taken or the device stops, and collects small runs in
 * front of that. TChunkedWriter holds bytes in Pending and hands them to WriteAll; the first
 * failure stays in Failure and blocks later calls. Finish must be called to write the rest.
 */
#include "base/DeviceWriter.h"

TResult<> WriteAll(QIODevice& device, const char* data, qint64 size) {
    qint64 done = 0;
    int stalls = 0;
    while (done < size) {
        const qint64 written = device.write(data + done, size - done);
        if (written < 0) return TFailure(device.errorString());
        // A device that takes nothing and says nothing is asked once more,
        // then given up on.
        if (written == 0 && ++stalls > 1) return TFailure(device.errorString());
        done += written;
    }
    return Success();
}

TChunkedWriter::TChunkedWriter(QIODevice& device, qsizetype chunkSize) : Device(device), ChunkSize(chunkSize) {
    Pending.reserve(ChunkSize);
}

bool TChunkedWriter::Note(const TResult<>& written) {
    if (written) return true;
    // An empty Failure means that all went well, so a failure without a reason needs a text of its
    // own.
    Failure = written.Error().isEmpty() ? QStringLiteral("the device refused the write") : written.Error();
    return false;
}

bool TChunkedWriter::Flush() {
    if (!Failure.isEmpty()) return false;
    if (Pending.isEmpty()) return true;
    const TResult<> written = WriteAll(Device, Pending);
    Pending.clear();
    return Note(written);
}

bool TChunkedWriter::Write(const char* data, qint64 size) {
    if (!Failure.isEmpty()) return false;
    if (Pending.size() + size > ChunkSize && !Flush()) return false;
    // Bytes held from earlier calls were flushed above, since any of them would push the sum over
    // ChunkSize; the order of the bytes is kept.
    if (size >= ChunkSize) return Note(WriteAll(Device, data, size));
    Pending.append(data, size);
    return true;
}

TResult<> TChunkedWriter::Finish() {
    if (!Flush()) return TFailure(Failure);
    return Success();
}
