/*
 * Turns a bookmark record into what a list row needs: cell texts, colours, sort results and
 * rectangles. The functions keep no changing state and draw nothing; text widths and heights come
 * from callbacks the caller supplies. Sorting first asks which kind of key a column has and then
 * fetches that key, so the switches over columns have to agree with one another. Layout likewise
 * builds on the scaled thumbnail size, where an empty size means that there is no picture to
 * place.
 */
#include "URLListCells.h"

#include "base/DateFunctions.h"
#include "base/TextFunctions.h"
#include "platform/AnsiCodec.h"

#include <algorithm>
#include <cmath>

namespace URLList {

namespace {

// Indexed by the TColumn values, so the order here must follow the enum.
const char* const Headers[ColumnCount] = {
    "Hot",       "Rtg %",      "Title",      "URL Bookmark", "Last Visit",
    "Visits",    "Image Size", "Date Added", "E-mail",       "Contact Name",
    "User Name", "Password",   "Reference",  "Last Check",   "Status",
};

// A text field and the blank drawn after it.
QString FieldText(const QByteArray& field) {
    // An empty field therefore gives a single blank, not an empty string.
    return AnsiCodec::ToUnicode(field) + u' ';
}

// For two doubles the overload below is chosen, since a plain function wins over a template on an
// equal match; other types, such as sizes, come here.
template <class T> int Compare(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Dates read from a damaged file may be no number at all; they go first, so
// the order stays a strict one and sorting stays safe.
int Compare(double a, double b) {
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    // With only a not a number this is 0 - 1 = -1, with only b it is 1, and with both it is 0.
    if (nanA || nanB) return int(nanB) - int(nanA);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Bytes from 0x80 up pass unchanged, whatever the locale.
unsigned char AsciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

} // namespace

QString ColumnHeader(int column) {
    if (column < 0 || column >= ColumnCount) return {};
    return QString::fromLatin1(Headers[column]);
}

bool ColumnSortsOnClick(int column) {
    return column >= ucHot && column <= ucReference;
}

// The menu has an order of its own, so an item's place is not its column number; use its Column.
const std::array<TColumnMenuItem, 13>& ColumnMenuItems() {
    static const std::array<TColumnMenuItem, 13> items = {{
        {"Hot Icon", ucHot},
        {"Rating", ucRating},
        {"Title", ucTitle},
        {"URL", ucURL},
        {"Image Size", ucImageSize},
        {"Date Added", ucDateAdded},
        {"Last Visited Date", ucLastVisit},
        {"Number of Visits", ucVisits},
        {"E-mail Address", ucEMail},
        {"Contact Name", ucContactName},
        {"User Name", ucUserName},
        {"Password", ucPassword},
        {"Reference", ucReference},
    }};
    return items;
}

QString CellText(const TURLData& row, int column, const TCellTextOptions& options,
                 const TFormatSettings& fs) {
    switch (column) {
    case ucRating:
        return row.Rating < 0 ? QStringLiteral(" ") : QString::number(row.Rating) + QStringLiteral(" %");
    case ucTitle:
        return FieldText(row.SiteTitle);
    case ucURL:
        return FieldText(row.SiteURL);
    case ucLastVisit:
        return FormatDateTimeStyle(options.DateStyle, row.DateVisited, fs);
    case ucDateAdded:
        return FormatDateTimeStyle(options.DateStyle, row.DateEntered, fs);
    case ucLastCheck:
        return FormatDateTimeStyle(options.DateStyle, row.DateChecked, fs);
    case ucVisits:
        return row.NumOfVisits < 0 ? QStringLiteral(" ") : QString::number(row.NumOfVisits);
    case ucImageSize:
        // The same limit as in IsJpegPicture: a block of up to 2 bytes is no picture.
        if (row.PagePicture.size() < 3) return {};
        // Whole kilobytes, rounded down: 1023 bytes show as "0 KB" and 2047 as "1 KB". Sorting
        // uses the exact byte count, so rows showing the same text can still differ in order.
        return QString::number(row.PagePicture.size() / 1024) + QStringLiteral(" KB");
    case ucEMail:
        return FieldText(row.EMail);
    case ucContactName:
        return FieldText(row.ContactName);
    case ucUserName:
        return FieldText(row.Username);
    case ucPassword:
        // One star per decoded character, not per stored byte.
        if (options.WantHiddenPasswords)
            return QString(AnsiCodec::ToUnicode(row.Password).size(), u'*') + u' ';
        return FieldText(row.Password);
    case ucReference:
        return FieldText(row.Username2);
    case ucStatus:
        if (row.Status == 0) return {};
        return HttpStatusText(row.Status) + QStringLiteral(" (") + QString::number(row.Status) + u')';
    case ucHot: // the hot icon alone
    default:
        return {};
    }
}

int RatingBand(int rating) {
    // Division rounds towards zero, so without this check -5 / 10 would give 0 and put an unrated
    // row in the lowest band.
    if (rating < 0) return -1;
    // A rating of 100 gives 10, one past the last band, and is held at 9.
    return std::min(rating / 10, 9);
}

qint32 RatingTextColour(int rating, const TRatingColours& colours) {
    if (!colours.UseListRatingTextColor) return StoredWindowText;
    const int band = RatingBand(rating);
    return band < 0 ? colours.Default : colours.Bands[band];
}

qint32 RowTextColour(const TURLData& row, const TRatingColours& colours) {
    // The failed check comes first, so a row with status 404 is red even if it has a colour of its
    // own.
    if (row.Status >= 400) return StoredRed;
    // Zero (black) and the negative system colours do not count as a row's own colour; such rows
    // fall through to the rating colour.
    if (row.TextColor >= 1) return row.TextColor;
    return RatingTextColour(row.Rating, colours);
}

QString FitTextToWidth(const QString& text, int width, const std::function<int(const QString&)>& measure) {
    if (measure(text) <= width) return text;
    const QString ellipsis = QStringLiteral("...");
    if (measure(ellipsis) > width) return {};
    // The longest start that fits: measured widths grow with the length.
    qsizetype low = 0;
    // The whole text is known not to fit, so at least one character goes. Throughout the search a
    // start of low characters fits and one longer than high does not. For 10 characters of which 6
    // fit, the middles tried are 5, 7 and 6.
    qsizetype high = text.size() - 1;
    while (low < high) {
        // Rounded up, because with high one above low a middle rounded down would equal low and
        // the loop would never end.
        const qsizetype middle = (low + high + 1) / 2;
        if (measure(text.left(middle) + ellipsis) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // Never end on the first half of a surrogate pair.
    if (low > 0 && text.at(low - 1).isHighSurrogate()) --low;
    return text.left(low) + ellipsis;
}

QRgb StoredColourToRgb(qint32 stored, QRgb windowText, QRgb window) {
    const quint32 value = quint32(stored);
    // The top bit marks a system colour, whose number is in the low byte: 0x80000005 gives window.
    // Otherwise the low byte is red, so 0x0000FF becomes pure red.
    if (value & 0x80000000u) return (value & 0xFFu) == 5 ? window : windowText;
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int CompareTextNoCase(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::min(a.size(), b.size());
    // Read as unsigned, so that bytes from 0x80 up sort after the ASCII ones even where char is
    // signed.
    const auto* pa = reinterpret_cast<const unsigned char*>(a.constData());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char ca = AsciiLower(pa[i]);
        const unsigned char cb = AsciiLower(pb[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text begins with the other, the shorter goes first: "Abc" against "abcd" gives -1.
    return Compare(a.size(), b.size());
}

int CompareNumbers(double a, double b) {
    return Compare(a, b);
}

// A column given skText here needs a case in SortText, and one given skNumber a case in
// SortNumber; otherwise their defaults make all its rows compare equal.
TSortKeyKind SortKeyKind(int column, bool wantHiddenPasswords) {
    switch (column) {
    case ucTitle:
    case ucURL:
    case ucEMail:
    case ucContactName:
    case ucUserName:
    case ucReference:
        return TSortKeyKind::skText;
    case ucPassword:
        return wantHiddenPasswords ? TSortKeyKind::skNone : TSortKeyKind::skText;
    case ucHot:
    case ucRating:
    case ucLastVisit:
    case ucVisits:
    case ucImageSize:
    case ucDateAdded:
    case ucLastCheck:
    case ucStatus:
        return TSortKeyKind::skNumber;
    default:
        return TSortKeyKind::skNone;
    }
}

// The result refers into row, or to a shared empty text, and must not outlive the row. Password
// hiding is not checked here; SortKeyKind decides that beforehand.
const QByteArray& SortText(const TURLData& row, int column) {
    static const QByteArray none;
    switch (column) {
    case ucTitle:
        return row.SiteTitle;
    case ucURL:
        return row.SiteURL;
    case ucEMail:
        return row.EMail;
    case ucContactName:
        return row.ContactName;
    case ucUserName:
        return row.Username;
    case ucPassword:
        return row.Password;
    case ucReference:
        return row.Username2;
    default:
        return none;
    }
}

double SortNumber(const TURLData& row, int column) {
    switch (column) {
    case ucHot:
        return row.HotIcon;
    case ucRating:
        return row.Rating;
    case ucLastVisit:
        return row.DateVisited;
    case ucVisits:
        return row.NumOfVisits;
    case ucImageSize:
        return double(row.PagePicture.size());
    case ucDateAdded:
        return row.DateEntered;
    case ucLastCheck:
        return row.DateChecked;
    case ucStatus:
        return row.Status;
    default:
        return 0;
    }
}

int CompareRows(const TURLData& a, const TURLData& b, int column, bool wantHiddenPasswords) {
    switch (SortKeyKind(column, wantHiddenPasswords)) {
    case TSortKeyKind::skText:
        return CompareTextNoCase(SortText(a, column), SortText(b, column));
    case TSortKeyKind::skNumber:
        return Compare(SortNumber(a, column), SortNumber(b, column));
    case TSortKeyKind::skNone:
    default:
        return 0;
    }
}

bool IsJpegPicture(const QByteArray& block) {
    // The size is tested before the bytes are indexed. The casts matter where char is signed, as
    // 0xFF would then read as -1 and never match.
    return block.size() > 2 && quint8(block[0]) == 0xFF && quint8(block[1]) == 0xD8;
}

QSize ThumbnailDrawSize(QSize picture, int displaySize) {
    if (picture.isEmpty() || displaySize <= 0) return {};
    if (displaySize == 128 || (picture.width() <= displaySize && picture.height() <= displaySize))
        return picture;
    // A 200 by 100 picture at display size 64 becomes 64 by 32. The shorter side is kept at 1 or
    // more: 300 by 1 would round to a height of 0, and an empty size means no picture to
    // LayoutDetailRow.
    if (picture.width() >= picture.height())
        return {displaySize,
                std::max(1, int(std::lround(double(picture.height()) * displaySize / picture.width())))};
    return {std::max(1, int(std::lround(double(picture.width()) * displaySize / picture.height()))),
            displaySize};
}

TDetailRowLayout LayoutDetailRow(const QRect& cell, int displaySize, QSize picture,
                                 const std::function<int(int width)>& textHeight) {
    TDetailRowLayout layout;
    const int left = cell.left();
    const int top = cell.top();
    // Computed from the width because QRect::right() is one less than left plus width.
    const int right = cell.left() + cell.width(); // R: the cell's right edge
    const QSize drawn = ThumbnailDrawSize(picture, displaySize);
    if (!drawn.isEmpty()) {
        layout.Picture = QRect(QPoint(left - 33, top + 2), drawn);
        // With a picture the row's height comes from the picture alone, and textHeight is not
        // called. For a cell at left 100 and 400 wide, a 64 by 32 thumbnail at display size 64
        // sits at x 67, the row is 32 + 8 = 40 high, and the text starts at 136, 500 - 2 - 136 =
        // 362 wide and 36 high.
        layout.Height = std::max(DetailMinimumHeight, drawn.height() + 8);
        const int textLeft = left - 28 + displaySize;
        layout.Text = QRect(textLeft, top + 2, std::max(0, right - 2 - textLeft), layout.Height - 4);
        return layout;
    }
    const int textLeft = left - 28;
    // A cell too narrow for the margins gives width 0, never a negative one.
    const int width = std::max(0, right - 2 - textLeft);
    const int height = textHeight ? textHeight(width) : 0;
    // A wrapped height of 30 makes a row of 34 with 30 left for the text. Without a textHeight
    // callback the row takes the minimum of 18.
    layout.Height = std::max(DetailMinimumHeight, height + 4);
    layout.Text = QRect(textLeft, top + 2, width, layout.Height - 4);
    return layout;
}

THintKind HintKind(const TURLData& row, int column, int mainColumn, bool expanded) {
    // Tested before the title, so when "Title" is itself the main column a collapsed row with a
    // JPEG thumbnail shows the picture, and its address once expanded.
    if (column == mainColumn && !expanded && IsJpegPicture(row.Thumbnail)) return THintKind::hkPicture;
    if (column == ucTitle) return THintKind::hkURL;
    return THintKind::hkNone;
}

QSize HintSize(THintKind kind, QSize picture, int urlTextWidth) {
    switch (kind) {
    case THintKind::hkPicture:
        return {picture.width() + 7, picture.height() + 7};
    case THintKind::hkURL:
        return {urlTextWidth + 16, 28};
    case THintKind::hkNone:
    default:
        return {};
    }
}

QString HintText(const TURLData& row) {
    return FieldText(row.SiteURL);
}

} // namespace URLList
