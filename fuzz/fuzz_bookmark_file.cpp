// The bookmark file reader on any bytes: it never crashes, and whatever it
// accepts writes back to a file that reads the same.

#include "organizer/core/BookmarkFile.h"
#include "organizer/core/URLEntryStream.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Write(TBookmarkDocument& document, bool* ok) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    *ok = bool(WriteBookmarkFile(document, buffer));
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Answer the password prompt with the password the file holds, so the
    // reader gets past the gate.
    TLoadOptions options;
    options.AskPassword = [&bytes, key = options.Key]() -> std::optional<QByteArray> {
        if (bytes.size() < BookmarkFile::HeaderSize + 1) return std::nullopt;
        const int length = quint8(bytes[BookmarkFile::HeaderSize]);
        return UnscramblePassword(bytes.mid(BookmarkFile::HeaderSize + 1, length), key);
    };
    TLoadResult result = LoadBookmarkFileFromBytes(bytes, options);
    if (!result.Ok()) return 0;

    TBookmarkDocument& document = *result.Document;
    for (TNode* node = document.Folders.GetFirst(); node; node = document.Folders.GetNext(node)) {
        std::vector<TURLData> rows;
        // Every stream that passed the load decodes.
        if (!URLEntryStream::Decode(document.Folder(node)->Entries, rows)) abort();
    }
    bool written = false;
    const QByteArray first = Write(document, &written);
    if (!written) return 0; // a password longer than a file may keep
    TLoadResult again = LoadBookmarkFileFromBytes(first, options);
    if (!again.Ok()) abort();
    const QByteArray second = Write(*again.Document, &written);
    if (!written || second != first) abort();
    return 0;
}
