/*
 * Converts folders and bookmarks between their structs and fixed-size little-endian records, and
 * reads a folder's record bytes when they are first asked for. An encoder and its decoder go
 * through one shared table of offsets, so a change to one has to be matched in the other. Texts
 * sit in fixed fields behind a length byte, and a decoded bookmark text can share the memory of
 * the array it was read from instead of being copied. The StoredXxx functions look at one text of
 * a raw record without decoding the rest.
 */
#include "BookmarkRecords.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

void PutInt32(char* out, int offset, qint32 value) {
    qToLittleEndian(value, out + offset);
}

qint32 GetInt32(const char* in, int offset) {
    return qFromLittleEndian<qint32>(in + offset);
}

// The double travels as its 64-bit pattern, so byte order can be fixed without changing the value;
// memcpy gives that pattern without breaking the aliasing rules.
void PutDate(char* out, int offset, double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, out + offset);
}

double GetDate(const char* in, int offset) {
    const quint64 bits = qFromLittleEndian<quint64>(in + offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A length byte and capacity bytes; the text is cut to the capacity.
void PutText(char* out, int offset, int capacity, const QByteArray& text) {
    // The capacity may not exceed 255, since the length has to fit the single byte before the
    // text. Bytes of the field behind a shorter text are not written here; they stay zero from the
    // caller's memset.
    const int length = std::min<int>(int(text.size()), capacity);
    out[offset] = char(quint8(length));
    std::memcpy(out + offset + 1, text.constData(), size_t(length));
}

// A length byte beyond the capacity is taken as the capacity: the bytes
// read never leave the field.
QByteArray GetText(const char* in, int offset, int capacity, const QByteArray* owner = nullptr) {
    // Without the cast to quint8, a length of 200 would read as -56 where char is signed.
    const int length = std::min<int>(quint8(in[offset]), capacity);
    // The address is turned into a position within owner, so in has to point into owner's bytes.
    if (owner && length > 0) return SharedBytes(*owner, in + offset + 1 - owner->constData(), length);
    return QByteArray(in + offset + 1, length);
}

// Offsets of the stored TFolderData.
namespace F {
// The name field runs from 12 to 95, and Reserved2 and Reserved3 hold two int32 values each.
// TextColor at 128 ends the record at 132 bytes.
constexpr int Expanded = 0, FolderID = 4, Reserved1 = 8, FolderName = 12, Level = 96, URLCount = 100,
              Reserved2 = 104, Marker = 112, Icon = 116, Reserved3 = 120, TextColor = 128;
}

// Offsets of the stored TURLData.
namespace U {
// Each text field takes its capacity plus one: SiteURL has 264 - 8 = 256 bytes, so 255 of text,
// and EMail has 693 - 564 = 129, so 128. Gaps, such as byte 1083 before Status, keep the numbers
// aligned.
constexpr int Selected = 0, ReservedByte = 1, Reserved1 = 4, SiteURL = 8, SiteTitle = 264, DateEntered = 520,
              DateVisited = 528, DateChecked = 536, HotIcon = 544, Rating = 548, NumOfVisits = 552,
              Reserved2 = 556, TextColor = 560, EMail = 564, ContactName = 693, Username = 758,
              Username2 = 823, Password = 888, otherref1 = 953, otherref2 = 1018, Status = 1084,
              customdate1 = 1088, Reserved3 = 1096;
}

} // namespace

using namespace BookmarkRecord;

void EncodeFolderRecord(const TFolderData& folder, char* out) {
    // Clearing first gives gaps and text tails a fixed value; otherwise whatever the buffer held
    // before would end up in the record.
    std::memset(out, 0, FolderRecordSize);
    out[F::Expanded] = folder.Expanded ? 1 : 0;
    PutInt32(out, F::FolderID, folder.FolderID);
    PutInt32(out, F::Reserved1, folder.Reserved1);
    PutText(out, F::FolderName, FolderNameCapacity, folder.FolderName);
    PutInt32(out, F::Level, folder.Level);
    PutInt32(out, F::URLCount, folder.URLCount);
    PutInt32(out, F::Reserved2, folder.Reserved2[0]);
    PutInt32(out, F::Reserved2 + 4, folder.Reserved2[1]);
    PutInt32(out, F::Marker, folder.Marker);
    PutInt32(out, F::Icon, folder.Icon);
    PutInt32(out, F::Reserved3, folder.Reserved3[0]);
    PutInt32(out, F::Reserved3 + 4, folder.Reserved3[1]);
    PutInt32(out, F::TextColor, folder.TextColor);
}

// The array may start uninitialized because the overload called here clears the whole record
// before filling it.
QByteArray EncodeFolderRecord(const TFolderData& folder) {
    QByteArray bytes(FolderRecordSize, Qt::Uninitialized);
    EncodeFolderRecord(folder, bytes.data());
    return bytes;
}

// The caller makes sure that FolderRecordSize bytes can be read at in. Members without a stored
// field, such as Entries, keep their values.
void DecodeFolderRecord(const char* in, TFolderData& folder) {
    folder.Expanded = in[F::Expanded] != 0;
    folder.FolderID = GetInt32(in, F::FolderID);
    folder.Reserved1 = GetInt32(in, F::Reserved1);
    folder.FolderName = GetText(in, F::FolderName, FolderNameCapacity);
    folder.Level = GetInt32(in, F::Level);
    folder.URLCount = GetInt32(in, F::URLCount);
    folder.Reserved2 = {GetInt32(in, F::Reserved2), GetInt32(in, F::Reserved2 + 4)};
    folder.Marker = GetInt32(in, F::Marker);
    folder.Icon = GetInt32(in, F::Icon);
    folder.Reserved3 = {GetInt32(in, F::Reserved3), GetInt32(in, F::Reserved3 + 4)};
    folder.TextColor = GetInt32(in, F::TextColor);
}

void EncodeURLRecord(const TURLData& row, char* out) {
    std::memset(out, 0, URLRecordSize);
    out[U::Selected] = row.Selected ? 1 : 0;
    out[U::ReservedByte] = char(row.ReservedByte);
    PutInt32(out, U::Reserved1, row.Reserved1);
    PutText(out, U::SiteURL, SiteTextCapacity, row.SiteURL);
    PutText(out, U::SiteTitle, SiteTextCapacity, row.SiteTitle);
    PutDate(out, U::DateEntered, row.DateEntered);
    PutDate(out, U::DateVisited, row.DateVisited);
    PutDate(out, U::DateChecked, row.DateChecked);
    PutInt32(out, U::HotIcon, row.HotIcon);
    PutInt32(out, U::Rating, row.Rating);
    PutInt32(out, U::NumOfVisits, row.NumOfVisits);
    PutInt32(out, U::Reserved2, row.Reserved2);
    PutInt32(out, U::TextColor, row.TextColor);
    PutText(out, U::EMail, EMailCapacity, row.EMail);
    PutText(out, U::ContactName, ShortTextCapacity, row.ContactName);
    PutText(out, U::Username, ShortTextCapacity, row.Username);
    PutText(out, U::Username2, ShortTextCapacity, row.Username2);
    PutText(out, U::Password, ShortTextCapacity, row.Password);
    PutText(out, U::otherref1, ShortTextCapacity, row.otherref1);
    PutText(out, U::otherref2, ShortTextCapacity, row.otherref2);
    PutInt32(out, U::Status, row.Status);
    PutDate(out, U::customdate1, row.customdate1);
    // Seven int32 values from offset 1096: the last starts at 1096 + 24 = 1120 and ends before
    // 1124.
    for (int i = 0; i < 7; ++i)
        PutInt32(out, U::Reserved3 + 4 * i, row.Reserved3[i]);
    // Bytes 1124..1127 carry nothing and stay zero.
}

QByteArray EncodeURLRecord(const TURLData& row) {
    QByteArray bytes(URLRecordSize, Qt::Uninitialized);
    EncodeURLRecord(row, bytes.data());
    return bytes;
}

// Returns a slice that points into owner's block and keeps the whole block allocated while it
// lives. Writing to either array detaches it first. The slice has no terminating zero of its own,
// so readers must go by its size. The sharing path does not check pos and length against owner.
QByteArray SharedBytes(const QByteArray& owner, qsizetype pos, qsizetype length) {
    QByteArray::DataPointer& data = const_cast<QByteArray&>(owner).data_ptr();
    auto* header = data.d_ptr();
    if (!header || length <= 0) return owner.mid(pos, length); // raw or static bytes: a copy
    // The DataPointer built below takes over a reference without adding one; without this call the
    // slice's destructor would free the block while owner still uses it.
    header->ref();
    return QByteArray(QByteArray::DataPointer(header, data.data() + pos, length));
}

// With an owner, non-empty texts become slices of it; without one they are copied. Either way a
// full URLRecordSize bytes must be readable at in.
void DecodeURLRecord(const char* in, TURLData& row, const QByteArray* owner) {
    // A record copied out of owner (cut short at its end) cannot share it.
    if (owner && (in < owner->constData() || in + URLRecordSize > owner->constData() + owner->size()))
        owner = nullptr;
    row.Selected = in[U::Selected] != 0;
    row.ReservedByte = quint8(in[U::ReservedByte]);
    row.Reserved1 = GetInt32(in, U::Reserved1);
    row.SiteURL = GetText(in, U::SiteURL, SiteTextCapacity, owner);
    row.SiteTitle = GetText(in, U::SiteTitle, SiteTextCapacity, owner);
    row.DateEntered = GetDate(in, U::DateEntered);
    row.DateVisited = GetDate(in, U::DateVisited);
    row.DateChecked = GetDate(in, U::DateChecked);
    row.HotIcon = GetInt32(in, U::HotIcon);
    row.Rating = GetInt32(in, U::Rating);
    row.NumOfVisits = GetInt32(in, U::NumOfVisits);
    row.Reserved2 = GetInt32(in, U::Reserved2);
    row.TextColor = GetInt32(in, U::TextColor);
    row.EMail = GetText(in, U::EMail, EMailCapacity, owner);
    row.ContactName = GetText(in, U::ContactName, ShortTextCapacity, owner);
    row.Username = GetText(in, U::Username, ShortTextCapacity, owner);
    row.Username2 = GetText(in, U::Username2, ShortTextCapacity, owner);
    row.Password = GetText(in, U::Password, ShortTextCapacity, owner);
    row.otherref1 = GetText(in, U::otherref1, ShortTextCapacity, owner);
    row.otherref2 = GetText(in, U::otherref2, ShortTextCapacity, owner);
    row.Status = GetInt32(in, U::Status);
    row.customdate1 = GetDate(in, U::customdate1);
    for (int i = 0; i < 7; ++i)
        row.Reserved3[i] = GetInt32(in, U::Reserved3 + 4 * i);
}

// The view points into the record itself, so it is valid only while that buffer stays in place.
// The length is limited as in GetText.
QByteArrayView StoredSiteURL(const char* in) {
    return QByteArrayView(in + U::SiteURL + 1, std::min<int>(quint8(in[U::SiteURL]), SiteTextCapacity));
}

QByteArrayView StoredSiteTitle(const char* in) {
    return QByteArrayView(in + U::SiteTitle + 1, std::min<int>(quint8(in[U::SiteTitle]), SiteTextCapacity));
}

QByteArrayView StoredURLText(const char* in, TStoredURLText text) {
    // The enum value is used as the index, so these rows must keep the order of TStoredURLText.
    static constexpr std::array<std::pair<int, int>, 5> fields = {{{U::EMail, EMailCapacity},
                                                                   {U::ContactName, ShortTextCapacity},
                                                                   {U::Username, ShortTextCapacity},
                                                                   {U::Username2, ShortTextCapacity},
                                                                   {U::Password, ShortTextCapacity}}};
    const auto [offset, capacity] = fields[size_t(text)];
    return QByteArrayView(in + offset + 1, std::min<int>(quint8(in[offset]), capacity));
}

// ---------------------------------------------------------------- folder entries

bool TFolderEntries::Resolve(QString* error) const {
    // A set Source means the bytes have not been read yet. Although const, this method fills Data
    // and changes Source and ReadError on first use.
    if (Source) {
        // A failed read is not tried again: the file has changed or gone, and
        // a later read could only give other bytes.
        QByteArray bytes;
        QString why = ReadError;
        // An earlier error skips the read, and why already holds its text, so each later call
        // fails with the same message. Source stays set after a failure, which marks the folder as
        // unread.
        if (!ReadError.isEmpty() || !Source->ReadEntries(Offset, Length, bytes, why)) {
            ReadError = why;
            if (error) *error = why;
            return false;
        }
        // Data is replaced only after a successful read, so a failure leaves it as it was.
        Data = std::move(bytes);
        Source.reset(); // the file is let go once no folder waits for it
        ReadError.clear();
    }
    return true;
}

// A failed read is not reported here: the caller gets Data unchanged. To tell a failure from an
// empty folder, call Resolve and check its result.
const QByteArray& TFolderEntries::Bytes() const {
    Resolve();
    return Data;
}

QByteArray& TFolderEntries::Edit() {
    // The stored bytes must be in Data before the caller changes it; otherwise a later Resolve
    // would replace those changes with the file's bytes.
    Resolve();
    return Data;
}
