#pragma once
// URLEntryStream: the bookmarks of one folder, serialized, as a folder keeps
// them in memory (TFolderData::Entries) and in the bookmark file. One entry per
// bookmark, in list order: the 1128-byte stored TURLData, then four blocks,
// each an int32 length and that many bytes: the description, the thumbnail,
// the page picture and the spare block.
//
// Reading rules, shared by every reader: a record cut short by the end of the
// stream is padded with zeros, and a stream that ends where a length would
// start ends the entry there (its remaining blocks are empty). A length that is
// negative, runs past the end of the stream, is cut inside its four bytes, or
// is a description of 30000 bytes or more marks the stream as damaged.

#include "BookmarkRecords.h"

#include <QString>
#include <array>
#include <vector>

namespace URLEntryStream {

constexpr int MaxDescriptionBytes = 29999; // the longest description readers take

// Appends one entry for row. A description longer than MaxDescriptionBytes is
// cut to it, so the stream always reads back.
void AppendEntry(QByteArray& stream, const TURLData& row);
QByteArray Encode(const std::vector<TURLData>& rows);

// Reads the entries one by one without keeping anything else.
class TReader {
public:
    explicit TReader(const QByteArray& stream) : Stream(stream) {}
    // From now on the rows read share the stream's memory for their texts
    // and blocks (SharedBytes) instead of taking copies: the stream then
    // lives as long as any of them.
    void ShareStream() { Sharing = true; }
    // True while entries remain and nothing was found damaged.
    bool AtEnd() const { return Failed || Pos >= Stream.size(); }
    // Reads the next entry into row (its record fields and, with blocks set,
    // its description and three blocks; without, those are left empty). False at
    // the end or on damage (see Error()).
    bool Next(TURLData& row, bool blocks = true);
    // Steps over the next entry like Skip, and views its stored SiteURL in
    // place; the view lives as long as the stream (or until the next call
    // for an entry cut short by the end).
    bool NextSiteURL(QByteArrayView& url);
    // Steps over the next entry, checking its lengths only.
    bool Skip() { return Step(nullptr, false); }
    // Steps to the next entry and shows its stored record and description
    // in place, without copying (valid until the next call). The pictures
    // are stepped over.
    bool NextInPlace(const char*& record, QByteArrayView& description);
    // The same, with the three blocks after the description (thumbnail,
    // page picture, spare block) viewed in place too.
    bool NextInPlace(const char*& record, QByteArrayView& description, std::array<QByteArrayView, 3>& blocks);
    bool HasFailed() const { return Failed; }
    QString Error() const { return ErrorText; }
    int EntriesRead() const { return Count; }

private:
    bool Step(TURLData* row, bool blocks);
    bool ReadBlock(QByteArray* out, bool isDescription, const char* what, QByteArrayView* view = nullptr);
    const QByteArray Stream; // shares the caller's bytes
    qsizetype Pos = 0;
    int Count = 0;
    bool Failed = false;
    bool Sharing = false;
    QString ErrorText;
    char Padded[BookmarkRecord::URLRecordSize] = {}; // a record cut short by the end of the stream
};

// Every entry of stream. False, with the reason in error and rows untouched,
// when the stream is damaged.
bool Decode(const QByteArray& stream, std::vector<TURLData>& rows, QString* error = nullptr);

// The number of entries, or -1 with the reason in error when damaged.
int CountEntries(const QByteArray& stream, QString* error = nullptr);

// A version 1.3 stream (568-byte records, each followed by a description
// length and the description) as a version 1.4 stream: bytes 0..563 of each
// record kept, the later fields zero, no pictures. Empty with the reason in
// error (and count -1) when damaged.
QByteArray ConvertVersion13(const QByteArray& old, int* count, QString* error = nullptr);

} // namespace URLEntryStream
