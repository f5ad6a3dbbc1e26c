/*
 * Translates colour, charset and cursor numbers to identifiers and back, and searches, extends and
 * resets a document's style tables. Each pair of conversions scans one shared table, so a row
 * added there serves both directions. Styles are referred to by their position in the lists, so a
 * new style is appended and existing numbers stay valid, while a reset discards all earlier
 * numbering.
 */
#include "notes/core/RVStyles.h"

#include <array>

namespace {

// Ident points to a string literal, so the tables own no memory; ToIdent copies the text into a
// QByteArray.
template <typename T> struct TIdentEntry {
    const char* Ident;
    T Value;
};

// Values have blue in the high byte, so clRed is 0x0000FF and clBlue 0xFF0000. No value occurs
// twice, so each identifier survives a round trip. System colours 25 and 26 have no row and
// therefore yield no identifier.
const TIdentEntry<TColor> ColorIdents[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
};

const TIdentEntry<int> CharsetIdents[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},   {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162}, {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},      {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},  {"OEM_CHARSET", 255},
};

// Numbers without a row, such as -1, -5 or the default JumpCursor of 101, yield no identifier and
// are left to the integer form.
const TIdentEntry<int> CursorIdents[] = {
    {"crDefault", 0},   {"crArrow", -2},    {"crCross", -3},     {"crIBeam", -4},    {"crSizeNESW", -6},
    {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},    {"crUpArrow", -10}, {"crHourGlass", -11},
    {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},   {"crVSplit", -15},  {"crMultiDrag", -16},
    {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19}, {"crHelp", -20},    {"crHandPoint", -21},
    {"crSizeAll", -22},
};

// The array size is deduced from the table, so new rows need no count to be updated. If a value
// were listed twice, the first row would decide the name.
template <typename T, size_t N> std::optional<QByteArray> ToIdent(const TIdentEntry<T> (&table)[N], T value) {
    for (const auto& entry : table)
        if (entry.Value == value) return QByteArray(entry.Ident);
    return std::nullopt;
}

// Only identifiers are understood: "CLRED" gives 0x0000FF, but the digits "255" give nothing, so
// integer forms must be handled by the caller.
template <typename T, size_t N>
std::optional<T> FromIdent(const TIdentEntry<T> (&table)[N], const QByteArray& ident) {
    // Identifiers are compared without regard to case, as the streaming
    // system of the files' origin did.
    for (const auto& entry : table)
        if (ident.compare(entry.Ident, Qt::CaseInsensitive) == 0) return entry.Value;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> ColorToIdent(TColor color) {
    return ToIdent(ColorIdents, color);
}
// Test whether the result holds a value, not whether it is nonzero: "clBlack" is found and yields
// 0. The same goes for ANSI_CHARSET and crDefault below.
std::optional<TColor> IdentToColor(const QByteArray& ident) {
    return FromIdent(ColorIdents, ident);
}
std::optional<QByteArray> CharsetToIdent(int charset) {
    return ToIdent(CharsetIdents, charset);
}
std::optional<int> IdentToCharset(const QByteArray& ident) {
    return FromIdent(CharsetIdents, ident);
}
std::optional<QByteArray> CursorToIdent(int cursor) {
    return ToIdent(CursorIdents, cursor);
}
std::optional<int> IdentToCursor(const QByteArray& ident) {
    return FromIdent(CursorIdents, ident);
}

// The match is exact and case-sensitive, and the lowest number wins among duplicates. Styles never
// given a name share the default "Font Style", so searching for that finds just the first of them.
int TRVStyleSheet::FindTextStyleByName(const QString& name) const {
    for (int i = 0; i < TextStyles.size(); ++i)
        if (TextStyles[i].StyleName == name) return i;
    return -1;
}

int TRVStyleSheet::FindParaStyleByName(const QString& name) const {
    for (int i = 0; i < ParaStyles.size(); ++i)
        if (ParaStyles[i].StyleName == name) return i;
    return -1;
}

// Equality includes StyleName and the protection bits, so a style that looks the same but has
// another name is added as a new entry.
int TRVStyleSheet::FindOrAddTextStyle(const TFontInfo& style) {
    const int found = TextStyles.indexOf(style);
    if (found >= 0) return found;
    TextStyles.append(style);
    // The new entry is the last one: added to a table of three styles, it gets number 3.
    return int(TextStyles.size() - 1);
}

void ResetNotesStyles(TRVStyleSheet& styles, const QString& fontName, int fontSize, TColor fontColor,
                      quint32 fontStyle) {
    // Items that still hold numbers from the old tables would now point at other entries or past
    // the end, so the document's items have to be replaced or renumbered along with this.
    styles.TextStyles.clear();
    styles.ParaStyles.clear();
    styles.ListStyles.clear();
    // New items start with paragraph number 0, and text items with style number 0, so both tables
    // need an entry at that position.
    styles.ParaStyles.append(TParaInfo());
    TFontInfo text;
    text.FontName = fontName;
    text.Size = fontSize;
    text.Color = fontColor;
    // Bits outside the four known styles are dropped: 0x13 becomes 0x03, bold and italic.
    text.Style = fontStyle & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    styles.TextStyles.append(text);
}
