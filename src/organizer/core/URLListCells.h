#pragma once
// What the URL list shows of a bookmark: its fifteen columns with their
// headers, the text of every cell, the text colour of a row (rating bands,
// failed link checks, the row's own colour), the order of rows per column,
// and the geometry of the detail row, the thumbnails and the hints. The
// list's widgets only paint what these give.

#include "base/FormatSettings.h"
#include "organizer/core/BookmarkRecords.h"

#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <array>
#include <functional>

namespace URLList {

constexpr int ColumnCount = 15;

enum TColumn {
    ucHot = 0,
    ucRating = 1,
    ucTitle = 2,
    ucURL = 3,
    ucLastVisit = 4,
    ucVisits = 5,
    ucImageSize = 6,
    ucDateAdded = 7,
    ucEMail = 8,
    ucContactName = 9,
    ucUserName = 10,
    ucPassword = 11,
    ucReference = 12,
    ucLastCheck = 13,
    ucStatus = 14,
};

// The header text of a column; empty outside 0..14.
QString ColumnHeader(int column);
// Only columns 0 to 12 sort when their header is clicked.
bool ColumnSortsOnClick(int column);

// One item of the column menu: its caption and the column it shows or hides.
// "Last Check" and "Status" have no item.
struct TColumnMenuItem {
    const char* Caption;
    int Column;
};
const std::array<TColumnMenuItem, 13>& ColumnMenuItems();

// ---- Cell texts

struct TCellTextOptions {
    bool WantHiddenPasswords = true;
    int DateStyle = 0; // DataFormatOfDataGrid
};

// The text of a bookmark row's cell, as drawn (trailing blanks included).
QString CellText(const TURLData& row, int column, const TCellTextOptions& options,
                 const TFormatSettings& fs = FormatSettings());

// ---- Colours. Stored colours keep the platform's encoding: red in the low
// byte, blue in the third, system colours as 0x80000000 plus their number.

constexpr qint32 StoredRed = 0x0000FF;
constexpr qint32 StoredWindowText = qint32(0x80000008u);
constexpr qint32 StoredWindow = qint32(0x80000005u);

struct TRatingColours {
    bool UseListRatingTextColor = true;
    qint32 Default = StoredWindowText; // ListRatingTextColorDef
    std::array<qint32, 10> Bands{};    // ListRatingTextColor00 .. 09
};

// The band of a rating: -1 for an unrated row, 0 for 0..9, 1 for 10..19 and
// so on, 9 for 90..100.
int RatingBand(int rating);

// The colour a rating alone gives a row: the band's colour, the default for
// an unrated row, the window text colour with rating colours off.
qint32 RatingTextColour(int rating, const TRatingColours& colours);

// The text colour of an unselected bookmark row: red when its last link
// check failed (status 400 or more), else its own colour when it has one,
// else the rating colour.
qint32 RowTextColour(const TURLData& row, const TRatingColours& colours);

// The text shortened to fit width as measured: whole when it fits, else the
// longest start of it that fits with "..." after it (the "..." alone, or
// nothing, when even that is too wide).
QString FitTextToWidth(const QString& text, int width, const std::function<int(const QString&)>& measure);

// A stored colour as red, green and blue; system colours take the values
// the caller gives (window text for every system colour but the window's).
QRgb StoredColourToRgb(qint32 stored, QRgb windowText, QRgb window);

// Hot bookmarks are drawn in bold when the setting asks for it.
inline bool RowIsBold(const TURLData& row, bool wantHotAsBold) {
    return wantHotAsBold && row.HotIcon > 0;
}

// ---- Order

// Negative, zero or positive as a goes before, with or after b by column.
// Texts compare with ASCII letters' case ignored; passwords compare equal
// while they are hidden.
int CompareRows(const TURLData& a, const TURLData& b, int column, bool wantHiddenPasswords);

// Byte-wise comparison with the case of ASCII letters ignored.
int CompareTextNoCase(const QByteArray& a, const QByteArray& b);
// Numbers in a strict order, values that are no number first.
int CompareNumbers(double a, double b);

// What a column sorts by: a text (compared as CompareTextNoCase does) or a
// number. Columns that compare every pair equal have neither.
enum class TSortKeyKind { skNone, skText, skNumber };
TSortKeyKind SortKeyKind(int column, bool wantHiddenPasswords);
const QByteArray& SortText(const TURLData& row, int column);
double SortNumber(const TURLData& row, int column);

// ---- Pictures

// A stored block is a picture when it holds more than 2 bytes and begins
// with the JPEG start marker FF D8.
bool IsJpegPicture(const QByteArray& block);

// The size a thumbnail is drawn at for a display size: its own size when
// the display size is 128 or the picture fits within it, else scaled so its
// longer side is the display size and the other in proportion (rounded).
QSize ThumbnailDrawSize(QSize picture, int displaySize);

// ---- The detail row

constexpr int DetailMinimumHeight = 18;

// Where the detail row draws, from its cell's left edge L (as a bookmark
// row's text starts), its top T, right R and bottom B. Without a picture the
// text runs from L - 28 to R - 2; with one the picture sits at (L - 33, T + 2)
// and the text starts at L - 28 + the display size.
struct TDetailRowLayout {
    QRect Picture;  // empty without a picture
    QRect Text;     // the description, word-wrapped
    int Height = 0; // the row's height
};

// picture: the decoded thumbnail's own size, or empty when none is drawn
// (no thumbnail, thumbnails off). textHeight gives the wrapped height of the
// description for a width.
TDetailRowLayout LayoutDetailRow(const QRect& cell, int displaySize, QSize picture,
                                 const std::function<int(int width)>& textHeight);

// ---- Hints

enum class THintKind { hkNone, hkPicture, hkURL };

// Which hint a bookmark row shows over a column (only while "Show URL
// tooltip" is checked): its thumbnail over the main column while the row is
// collapsed, else its address over the "Title" column, else none.
THintKind HintKind(const TURLData& row, int column, int mainColumn, bool expanded);

// The hint box for a kind: the picture's size plus 7 each way, or the width
// of the address text plus 16 by 28.
QSize HintSize(THintKind kind, QSize picture, int urlTextWidth);
// The text of the address hint: the address and a blank.
QString HintText(const TURLData& row);

} // namespace URLList
