#pragma once
// What adding and editing a bookmark works out without widgets: whether an
// address is already stored, the record a new or edited bookmark gets from
// the dialog's fields, the title and description helpers of the dialog, the
// hot-icon grid's numbering, and the page pictures (thumbnail and JPEGs).

#include "BookmarkFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <vector>

// The stored addresses of one folder, as the duplicate check looks them up.
// It holds a shared copy of the entry stream it was read from: the stream
// cannot change under it without getting bytes of its own, so comparing the
// two tells whether the folder changed since (whatever changed it: rows
// stored back, a file opened, a paste, an import).
struct TFolderURLIndex {
    QByteArray Indexed;
    std::vector<quint64> Keys; // CaselessURLKey of every stored address, sorted
};

namespace AddBookmarks {

// ---------------------------------------------------------------- duplicates

// Two stored addresses are the same when they match whole, with the case of
// ASCII letters ignored: an address that is only the tail of a longer one is
// another address.
bool SameSiteURL(QByteArrayView a, QByteArrayView b);

// A 64-bit key of an address that ignores the case of ASCII letters: equal
// for addresses SameSiteURL takes as the same.
quint64 CaselessURLKey(QByteArrayView url);

// The folder's address index, read again from its entries when they changed
// since it was built.
const TFolderURLIndex& FolderURLIndex(const TFolderData& folder);

// Whether the folder's stored entries hold url (key is CaselessURLKey(url)):
// a look-up in the folder's index, confirmed against the entries themselves.
bool FolderHoldsURL(const TFolderData& folder, QByteArrayView url, quint64 key);

// The first folder, in pre-order and other than skip, whose stored entries
// hold url (read by the entry-stream rules; a damaged stream counts up to
// its damage). Null when none does. The caller stores the shown rows first.
TNode* FindFolderContainingURL(const TFolderTree& tree, const QByteArray& url, const TNode* skip = nullptr);

// The error of an address the focused folder already holds, and the question
// for one that another folder holds.
QString AlreadyInFolderMessage(const QString& url);
QString ExistsElsewhereQuestion(const QString& url);

// Whether a page's address is that of a blank page ("about:blank", any
// letter case, or none), which gives nothing to add.
bool IsBlankPageAddress(const QString& url);

// An external browser's answer to "which page is shown": the quotes removed,
// the address before the first comma, the title after it with any further
// comma as a space. False (nothing set) without a comma.
bool ParseBrowserWindowInfo(const QString& answer, QString& url, QString& title);

// ---------------------------------------------------------------- records

constexpr int MaxStoredURLChars = 254; // SiteURL and SiteTitle
constexpr int MaxStoredDescriptionChars = 20000;
constexpr int HotIconColumns = 15;
constexpr int HotIconRows = 10;
constexpr int HotIconCount = HotIconColumns * HotIconRows; // 150

// The hot icon of a grid cell (row and column from 0): row * 15 + column + 1.
int HotIconOfCell(int row, int column);
// The cell of a hot icon 1..150; false for 0 and anything outside.
bool CellOfHotIcon(int hotIcon, int& row, int& column);

// What the Add/Edit URL dialog holds for one bookmark.
struct TBookmarkFields {
    QString URL, Title, Description;
    QString DateAdded, LastVisited; // short date texts; empty or invalid: never
    QString EMail, Contact, Username, Reference, Password;
    bool Rated = false;
    int Rating = -1;
    bool Hot = false;
    int HotIcon = 0; // 1..150 when Hot
    // Stored only when HasPicture and the JPEG is not empty.
    bool HasPicture = false;
    QByteArray FullPicture, Thumbnail;
};

// The stored form of an address typed or dropped: characters the file's code
// page cannot hold are written the way addresses carry them on the wire
// (percent-encoded, the host in its ASCII form), never as "?".
QByteArray StoredAddress(const QString& url);

// A new bookmark from the dialog: every field the dialog does not edit zero.
TURLData NewBookmarkRecord(const TBookmarkFields& fields);
// An edited bookmark: the dialog's fields replace the record's; Selected, the
// reserved byte, NumOfVisits, Reserved2, TextColor, DateChecked and Status
// stay; Reserved1, otherref1/2, customdate1 and Reserved3 are cleared; both
// pictures are rewritten (empty when the dialog shows none).
void ApplyBookmarkFields(TURLData& record, const TBookmarkFields& fields);
// The dialog's fields of a stored bookmark.
TBookmarkFields FieldsOfRecord(const TURLData& record);
// A bookmark added without the dialog: added and visited now, unrated.
TURLData QuickAddRecord(const QString& url, const QString& title, double now);

// ---------------------------------------------------------------- dialog text

QChar LowerAsciiChar(QChar c); // A..Z only
// The first character upper-cased; every later one upper-cased after one of
// the delimiters, else lower-cased (A..Z only).
QString ProperCaseText(const QString& text, const QString& delimiters);
QString ProperTitle(const QString& text); // with ". ; , ( ) { } \" \\"
QString CapitalizeTitle(const QString& text);
// CR and LF as spaces, trimmed, runs of spaces as one.
QString TidyUpText(const QString& text);
// The site's name from an address ("http://www.name.com/x" gives "Name");
// empty when the address gives none.
QString DomainTitle(const QString& url);

// ---------------------------------------------------------------- pictures

constexpr int ThumbnailSide = 128;
constexpr int MaxPictureWidth = 2000;
// A picture no wider and no higher than 128 as it is; else resampled with a
// linear filter to 128 on its longer side.
QImage MakeThumbnail(const QImage& source);
// A progressive JPEG at quality 5..95; empty for a null picture.
QByteArray EncodeJpeg(const QImage& picture, int quality);
bool IsJpegData(const QByteArray& data); // more than 2 bytes starting FF D8
struct TCaptureImages {
    QByteArray Full;      // empty unless asked for
    QByteArray Thumbnail; // empty when the picture was refused
    QImage ThumbnailImage;
};
// The JPEGs of a captured or loaded picture; both empty for a null picture
// or one wider than 2000 pixels.
TCaptureImages MakeCaptureImages(const QImage& picture, bool withFull, int fullQuality, int thumbnailQuality);

} // namespace AddBookmarks
