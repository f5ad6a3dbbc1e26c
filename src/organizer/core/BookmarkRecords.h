#pragma once
// The two records of the organizer as they live in memory, and their stored
// forms in the bookmark file: TFolderData (132 bytes) and TURLData (1128
// bytes). Every field is encoded on its own at its fixed offset, little-endian;
// no struct is ever copied as memory. Reserved fields are read and written
// back unchanged; padding is written as zeros and ignored when read.
//
// Texts are byte strings in the Windows-1252 code page (see
// platform/AnsiCodec.h), each with a fixed capacity; longer texts are cut to
// the capacity when stored.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <memory>

struct TFolderURLIndex; // AddBookmarks.h

namespace BookmarkRecord {
constexpr int FolderRecordSize = 132;
constexpr int URLRecordSize = 1128;
constexpr int URLRecordSize13 = 568; // the record of version 1.3 files
// Capacities of the byte strings.
constexpr int FolderNameCapacity = 80;
constexpr int SiteTextCapacity = 255; // SiteURL, SiteTitle
constexpr int EMailCapacity = 128;
constexpr int ShortTextCapacity = 64; // ContactName .. otherref2
} // namespace BookmarkRecord

// Where the bookmarks of a folder lie until they are first needed: the
// bookmark file the document was opened from, kept open. A large file opens
// with its folder records only; each folder's bytes are read when the folder
// is shown, searched, copied or saved.
class TEntrySource {
public:
    virtual ~TEntrySource() = default;
    // The length bytes at offset, or why they could not be read as they were
    // when the file was opened.
    virtual bool ReadEntries(qint64 offset, qint32 length, QByteArray& bytes, QString& error) = 0;
};

// The serialized bookmarks of one folder (URLEntryStream.h): bytes in memory,
// or a place in the file not yet read. Bytes() reads them on first use and
// keeps them; a read that fails gives empty bytes and leaves the folder
// unread (Failed()), so a save that cannot have every folder whole refuses
// rather than write a folder short.
class TFolderEntries {
public:
    TFolderEntries() = default;
    TFolderEntries(QByteArray bytes) : Data(std::move(bytes)) {}
    TFolderEntries(std::shared_ptr<TEntrySource> source, qint64 offset, qint32 length)
        : Source(std::move(source)), Offset(offset), Length(length) {}

    // The stored size, known without reading.
    qsizetype size() const { return Source ? qsizetype(Length) : Data.size(); }
    bool isEmpty() const { return size() == 0; }
    // Replaces the bookmarks; whatever was not read yet is dropped.
    void clear() { *this = TFolderEntries(); }

    // The bytes, read from the file first when still there.
    const QByteArray& Bytes() const;
    operator const QByteArray&() const { return Bytes(); }
    bool operator==(const TFolderEntries& other) const { return Bytes() == other.Bytes(); }
    // The bytes to change in place; read first like Bytes(). A folder whose
    // read failed gives an empty array and stays unread.
    QByteArray& Edit();
    // Reads the bytes now when still in the file. False, with the reason in
    // error, when they cannot be read.
    bool Resolve(QString* error = nullptr) const;
    // Not read yet (or a read failed).
    bool IsPending() const { return bool(Source); }
    bool Failed() const { return !ReadError.isEmpty(); }
    const QString& Error() const { return ReadError; }

private:
    mutable QByteArray Data;
    mutable std::shared_ptr<TEntrySource> Source;
    qint64 Offset = 0;
    qint32 Length = 0;
    mutable QString ReadError;
};

// One folder of the folder tree.
struct TFolderData {
    bool Expanded = false;
    qint32 FolderID = 0; // 0 only for the root folder "Bookmarks"
    qint32 Reserved1 = 0;
    QByteArray FolderName;
    qint32 Level = 0; // depth in the tree, brought up to date by a save
    qint32 URLCount = 0;
    std::array<qint32, 2> Reserved2{};
    qint32 Marker = 0; // 0 none, 1..20
    qint32 Icon = 0;   // 1..79, anything else shows icon 1
    std::array<qint32, 2> Reserved3{};
    qint32 TextColor = 0; // 0: the default colour
    // Memory only: the folder's bookmarks, serialized (URLEntryStream.h).
    TFolderEntries Entries;
    // Memory only: the addresses of Entries for the duplicate check, built
    // when first asked and again whenever Entries has changed since
    // (AddBookmarks::FolderHoldsURL). Never stored.
    mutable std::shared_ptr<const TFolderURLIndex> URLIndex;
};

// One bookmark, a row of the URL list or the search results.
struct TURLData {
    bool Selected = false;
    quint8 ReservedByte = 0;
    qint32 Reserved1 = 0;
    QByteArray SiteURL;
    QByteArray SiteTitle;
    double DateEntered = 0; // day count from 1899-12-30; 0 = never
    double DateVisited = 0;
    double DateChecked = 0;
    qint32 HotIcon = 0; // 0 not hot, 1..150
    qint32 Rating = 0;  // -1 unrated, 0..100
    qint32 NumOfVisits = 0;
    qint32 Reserved2 = 0;
    qint32 TextColor = 0; // below 1: no colour of its own
    QByteArray EMail;
    QByteArray ContactName;
    QByteArray Username;
    QByteArray Username2; // the "Reference" text
    QByteArray Password;
    QByteArray otherref1;
    QByteArray otherref2;
    qint32 Status = 0; // last link check: 0, 200, an HTTP status, or 1000
    double customdate1 = 0;
    std::array<qint32, 7> Reserved3{};
    // Memory only: stored after the record in the folder's entry stream.
    QByteArray SiteComments; // the description
    QByteArray Thumbnail;    // JPEG data or empty
    QByteArray PagePicture;  // JPEG data or empty
    QByteArray SpareBlock;   // kept as read
};

// Stored forms. Encoders write exactly the record size at out; decoders read
// exactly the record size from in.
void EncodeFolderRecord(const TFolderData& folder, char* out);
QByteArray EncodeFolderRecord(const TFolderData& folder);
// Fills every stored field of folder (Entries is left as it is).
void DecodeFolderRecord(const char* in, TFolderData& folder);

void EncodeURLRecord(const TURLData& row, char* out);
QByteArray EncodeURLRecord(const TURLData& row);
// Fills every stored field of row (the four memory-only blocks are left).
// With owner, whose bytes hold the record at in, the texts share owner's
// memory instead of each taking a copy of its own.
void DecodeURLRecord(const char* in, TURLData& row, const QByteArray* owner = nullptr);
// length bytes of owner from pos on, sharing owner's memory (a copy where
// owner does not own its bytes). Not followed by a terminating zero.
QByteArray SharedBytes(const QByteArray& owner, qsizetype pos, qsizetype length);
// The stored address and title of a record, read in place.
QByteArrayView StoredSiteURL(const char* in);
QByteArrayView StoredSiteTitle(const char* in);
// The other texts of a record, read in place.
enum TStoredURLText { sutEMail, sutContactName, sutUsername, sutUsername2, sutPassword };
QByteArrayView StoredURLText(const char* in, TStoredURLText text);
