/*
 * Writes bookmarks into one flat byte stream and walks such a stream back entry by entry. Writers
 * append a fixed-size record and then four length-prefixed blocks; the reader moves a single
 * position over them in the same order, so a change on one side must be matched on the other. Once
 * the reader finds damage it stays failed and counts as being at its end, so loops stop by
 * themselves and callers must ask HasFailed afterwards to tell damage from a finished stream.
 * Streams in the older layout are rewritten into the current one by a separate pass that does not
 * use the reader.
 */
#include "URLEntryStream.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

using namespace BookmarkRecord;

namespace URLEntryStream {

namespace {

void PutLength(QByteArray& stream, qsizetype length) {
    char bytes[4];
    qToLittleEndian(qint32(length), bytes);
    stream.append(bytes, 4);
}

// An empty block still writes its four length bytes; the reader tells the blocks apart by their
// order alone.
void PutBlock(QByteArray& stream, const QByteArray& block) {
    PutLength(stream, block.size());
    stream.append(block);
}

} // namespace

void AppendEntry(QByteArray& stream, const TURLData& row) {
    const qsizetype start = stream.size();
    const QByteArray description = row.SiteComments.left(MaxDescriptionBytes);
    // The 16 is four lengths of 4 bytes: a 5-byte description without pictures needs 1128 + 16 + 5
    // = 1149 bytes after start.
    const qsizetype needed = start + URLRecordSize + 16 + description.size() + row.Thumbnail.size() +
                             row.PagePicture.size() + row.SpareBlock.size();
    // Grown by half when full, so appending entry after entry stays linear
    // (reserving just enough every time would move the whole stream each
    // time).
    if (needed > stream.capacity())
        stream.reserve(std::max(needed, stream.capacity() + stream.capacity() / 2));
    // The resize may move the stream, so the record's address is taken only after it. The added
    // bytes are uninitialised until EncodeURLRecord writes them.
    stream.resize(start + URLRecordSize);
    EncodeURLRecord(row, stream.data() + start);
    PutBlock(stream, description);
    PutBlock(stream, row.Thumbnail);
    PutBlock(stream, row.PagePicture);
    PutBlock(stream, row.SpareBlock);
}

QByteArray Encode(const std::vector<TURLData>& rows) {
    QByteArray stream;
    for (const TURLData& row : rows)
        AppendEntry(stream, row);
    return stream;
}

// One length-prefixed block. At the very end of the stream the block is
// empty; anything that does not fit is damage.
bool TReader::ReadBlock(QByteArray* out, bool isDescription, const char* what, QByteArrayView* view) {
    // With out and view both null the block is only checked and stepped over, which is how Skip
    // works.
    const qsizetype left = Stream.size() - Pos;
    if (left == 0) {
        if (out) out->clear();
        if (view) *view = {};
        return true;
    }
    // Count holds the entries finished so far, so Count + 1 is the 1-based number of the damaged
    // one.
    auto fail = [this](const QString& text) {
        Failed = true;
        ErrorText = QStringLiteral("bookmark %1: %2").arg(Count + 1).arg(text);
        return false;
    };
    if (left < 4) return fail(QStringLiteral("the length of its %1 is cut off").arg(QLatin1String(what)));
    const qint32 length = qFromLittleEndian<qint32>(Stream.constData() + Pos);
    Pos += 4;
    if (length < 0) return fail(QStringLiteral("its %1 has a negative length").arg(QLatin1String(what)));
    // Only the description has a fixed limit; the other blocks are bounded by the bytes that
    // remain.
    if (isDescription && length > MaxDescriptionBytes)
        return fail(QStringLiteral("its description is %1 bytes long; at most %2 can be read")
                        .arg(length)
                        .arg(MaxDescriptionBytes));
    if (length > Stream.size() - Pos)
        return fail(QStringLiteral("its %1 of %2 bytes runs past the end of the folder's data")
                        .arg(QLatin1String(what))
                        .arg(length));
    if (out) *out = Sharing ? SharedBytes(Stream, Pos, length) : Stream.mid(Pos, length);
    if (view) *view = QByteArrayView(Stream.constData() + Pos, length);
    Pos += length;
    return true;
}

bool TReader::Next(TURLData& row, bool blocks) {
    return Step(&row, blocks);
}

// The common path of Next and Skip; a null row means that nothing is decoded. On damage in a
// block, row may already hold the entry's record fields and earlier blocks, so its content counts
// only when the result is true.
bool TReader::Step(TURLData* row, bool blocks) {
    if (AtEnd()) return false;
    const qsizetype left = Stream.size() - Pos;
    if (left >= URLRecordSize) {
        if (row) DecodeURLRecord(Stream.constData() + Pos, *row, Sharing ? &Stream : nullptr);
        Pos += URLRecordSize;
    } else {
        // Any leftover bytes start an entry: after one entry with empty blocks (1144 bytes), a
        // single extra byte reads as a second, zero-padded entry. The padded copy lives on the
        // stack, so no stream is passed for sharing. Moving Pos to the end makes all four blocks
        // empty.
        char record[URLRecordSize] = {};
        std::memcpy(record, Stream.constData() + Pos, size_t(left));
        if (row) DecodeURLRecord(record, *row);
        Pos = Stream.size();
    }
    const bool keep = row && blocks;
    // ReadBlock gets null targets in this case and clears nothing, so a reused row would otherwise
    // keep the previous entry's description and pictures.
    if (row && !blocks) {
        row->SiteComments.clear();
        row->Thumbnail.clear();
        row->PagePicture.clear();
        row->SpareBlock.clear();
    }
    if (!ReadBlock(keep ? &row->SiteComments : nullptr, true, "description") ||
        !ReadBlock(keep ? &row->Thumbnail : nullptr, false, "thumbnail") ||
        !ReadBlock(keep ? &row->PagePicture : nullptr, false, "page picture") ||
        !ReadBlock(keep ? &row->SpareBlock : nullptr, false, "spare block"))
        return false;
    ++Count;
    return true;
}

bool TReader::NextInPlace(const char*& record, QByteArrayView& description) {
    std::array<QByteArrayView, 3> blocks;
    return NextInPlace(record, description, blocks);
}

bool TReader::NextInPlace(const char*& record, QByteArrayView& description, std::array<QByteArrayView, 3>& blocks) {
    if (AtEnd()) return false;
    const qsizetype left = Stream.size() - Pos;
    if (left >= URLRecordSize) {
        record = Stream.constData() + Pos;
        Pos += URLRecordSize;
    } else {
        // Unlike Step's local buffer, this one is a member, because record still points at it
        // after the return.
        std::memset(Padded, 0, sizeof Padded);
        std::memcpy(Padded, Stream.constData() + Pos, size_t(left));
        record = Padded;
        Pos = Stream.size();
    }
    if (!ReadBlock(nullptr, true, "description", &description) ||
        !ReadBlock(nullptr, false, "thumbnail", &blocks[0]) ||
        !ReadBlock(nullptr, false, "page picture", &blocks[1]) ||
        !ReadBlock(nullptr, false, "spare block", &blocks[2]))
        return false;
    ++Count;
    return true;
}

bool TReader::NextSiteURL(QByteArrayView& url) {
    const char* record = nullptr;
    QByteArrayView description;
    if (!NextInPlace(record, description)) return false;
    url = StoredSiteURL(record);
    return true;
}

// Rows are collected in a local vector and moved to the caller only after the whole stream was
// read, which keeps rows untouched on damage. An empty stream succeeds with no rows.
bool Decode(const QByteArray& stream, std::vector<TURLData>& rows, QString* error) {
    std::vector<TURLData> read;
    TReader reader(stream);
    TURLData row;
    while (reader.Next(row))
        read.push_back(std::move(row));
    if (reader.HasFailed()) {
        if (error) *error = reader.Error();
        return false;
    }
    rows = std::move(read);
    return true;
}

int CountEntries(const QByteArray& stream, QString* error) {
    TReader reader(stream);
    while (reader.Skip()) {
    }
    if (reader.HasFailed()) {
        if (error) *error = reader.Error();
        return -1;
    }
    return reader.EntriesRead();
}

QByteArray ConvertVersion13(const QByteArray& old, int* count, QString* error) {
    QByteArray converted;
    int entries = 0;
    qsizetype pos = 0;
    auto fail = [&](const QString& text) {
        if (error) *error = QStringLiteral("bookmark %1: %2").arg(entries + 1).arg(text);
        if (count) *count = -1;
        return QByteArray();
    };
    while (pos < old.size()) {
        // The entry is built at the end of converted, and record stays valid only until the next
        // append, so the fields are copied before any length is written.
        const qsizetype start = converted.size();
        converted.resize(start + URLRecordSize);
        char* record = converted.data() + start;
        std::memset(record, 0, URLRecordSize);
        // The old record's fields up to TextColor lie where the new one keeps
        // them; a record cut short by the end is padded with zeros.
        const qsizetype take = std::min<qsizetype>(old.size() - pos, URLRecordSize13);
        // All 568 old bytes are consumed but at most 564 are copied; the last four are dropped and
        // stay zero in the new record.
        std::memcpy(record, old.constData() + pos, size_t(std::min<qsizetype>(take, 564)));
        pos += take;
        qint32 length = 0;
        const qsizetype left = old.size() - pos;
        if (left > 0) {
            if (left < 4) return fail(QStringLiteral("the length of its description is cut off"));
            length = qFromLittleEndian<qint32>(old.constData() + pos);
            pos += 4;
            if (length < 0) return fail(QStringLiteral("its description has a negative length"));
            if (length > MaxDescriptionBytes)
                return fail(QStringLiteral("its description is %1 bytes long; at most %2 can be read")
                                .arg(length)
                                .arg(MaxDescriptionBytes));
            if (length > old.size() - pos)
                return fail(
                    QStringLiteral("its description of %1 bytes runs past the end of the folder's data")
                        .arg(length));
        }
        // The length is written even when the old stream ended right after the record, as a
        // version 1.4 entry followed by another needs all its lengths. The three zeros after the
        // description stand for the empty thumbnail, page picture and spare block.
        PutLength(converted, length);
        converted.append(old.constData() + pos, length);
        pos += length;
        PutLength(converted, 0);
        PutLength(converted, 0);
        PutLength(converted, 0);
        ++entries;
    }
    if (count) *count = entries;
    return converted;
}

} // namespace URLEntryStream
