#pragma once
// The three style tables of a note's document: text styles, paragraph styles
// and list styles. Items refer to entries by number. Every property keeps the
// value it was read with, so that a table read from a note is written back the
// same; the defaults below are those of a new style and are the values a
// stored table leaves out.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A colour value: $00BBGGRR, or $80000000 + index for a system colour, or one
// of the two special values below.
using TColor = qint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor SystemColor(int index) {
    return qint32(0x80000000u + quint32(index));
}
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clBtnHighlight = SystemColor(20);

constexpr int DEFAULT_CHARSET = 1;

// Identifiers of the stored forms: a value with an identifier is written as
// the identifier, any other as an integer.
std::optional<QByteArray> ColorToIdent(TColor color);
std::optional<TColor> IdentToColor(const QByteArray& ident);
std::optional<QByteArray> CharsetToIdent(int charset);
std::optional<int> IdentToCharset(const QByteArray& ident);
std::optional<QByteArray> CursorToIdent(int cursor);
std::optional<int> IdentToCursor(const QByteArray& ident);

// Font style bits; also the bits of the notes' default font style setting.
enum TFontStyleBit : quint32 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TRVFontStyleExBit : quint32 { rvfsOverline = 1, rvfsAllCaps = 2 };
enum TRVProtectOption : quint32 {
    rvprStyleProtect = 1 << 0,
    rvprModifyProtect = 1 << 1,
    rvprDeleteProtect = 1 << 2,
    rvprConcateProtect = 1 << 3,
    rvprRVFInsertProtect = 1 << 4,
    rvprDoNotAutoSwitch = 1 << 5,
    rvprParaStartProtect = 1 << 6,
    rvprSticking = 1 << 7,
    rvprStickToTop = 1 << 8,
    rvprStickToBottom = 1 << 9,
};
enum TRVTextOption : quint32 { rvteoHTMLCode = 1, rvteoRTFCode = 2 };
enum TRVBiDiMode : quint8 { rvbdUnspecified, rvbdLeftToRight, rvbdRightToLeft };

struct TFontInfo {
    int BaseStyleNo = -1;
    QString StyleName = QStringLiteral("Font Style");
    bool Standard = true;
    int Charset = DEFAULT_CHARSET;
    QString FontName = QStringLiteral("Arial");
    int Size = 10;
    quint32 Style = 0; // TFontStyleBit
    int VShift = 0;
    TColor Color = clWindowText;
    TColor BackColor = clNone;
    TColor HoverBackColor = clNone;
    TColor HoverColor = clNone;
    quint32 StyleEx = 0; // TRVFontStyleExBit
    bool Jump = false;
    int JumpCursor = 101;
    int CharScale = 100;
    int CharSpacing = 0;
    int NextStyleNo = -1;
    TRVBiDiMode BiDiMode = rvbdUnspecified;
    bool Unicode = false;
    quint32 Protection = 0; // TRVProtectOption
    quint32 Options = 0;    // TRVTextOption

    bool operator==(const TFontInfo&) const = default;
};

enum TRVAlignment : quint8 { rvaLeft, rvaRight, rvaCenter, rvaJustify };
enum TRVBorderStyle : quint8 { rvbNone, rvbSingle, rvbDouble, rvbTriple, rvbThickInside, rvbThickOutside };
enum TRVLineSpacingType : quint8 { rvlsPercent, rvlsSpaceBetween };
enum TRVParaOption : quint32 {
    rvpaoNoWrap = 1,
    rvpaoReadOnly = 2,
    rvpaoStyleProtect = 4,
    rvpaoDoNotWantReturns = 8,
};

struct TRVBooleanRect {
    bool Left = true, Right = true, Top = true, Bottom = true;
    bool operator==(const TRVBooleanRect&) const = default;
};
struct TRVRect {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool operator==(const TRVRect&) const = default;
};
struct TRVBorder {
    int Width = 1;
    int InternalWidth = 1;
    TColor Color = clWindowText;
    TRVBorderStyle Style = rvbNone;
    TRVBooleanRect VisibleBorders;
    TRVRect BorderOffsets;
    bool operator==(const TRVBorder&) const = default;
};
struct TRVBackgroundRect {
    TColor Color = clNone;
    TRVRect BorderOffsets;
    bool operator==(const TRVBackgroundRect&) const = default;
};

struct TParaInfo {
    int BaseStyleNo = -1;
    QString StyleName = QStringLiteral("Paragraph Style");
    bool Standard = true;
    int FirstIndent = 0;
    int LeftIndent = 0;
    int RightIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    TRVAlignment Alignment = rvaLeft;
    TRVBorder Border;
    TRVBackgroundRect Background;
    int NextParaNo = -1;
    int DefStyleNo = -1;
    int LineSpacing = 100;
    TRVLineSpacingType LineSpacingType = rvlsPercent;
    quint32 Options = 0; // TRVParaOption
    TRVBiDiMode BiDiMode = rvbdUnspecified;

    bool operator==(const TParaInfo&) const = default;
};

enum TRVListType : quint8 {
    rvlstBullet,
    rvlstPicture,
    rvlstImageList,
    rvlstDecimal,
    rvlstLowerAlpha,
    rvlstUpperAlpha,
    rvlstLowerRoman,
    rvlstUpperRoman,
    rvlstImageListCounter,
    rvlstUnicodeBullet,
};
enum TRVMarkerAlignment : quint8 { rvmaLeft, rvmaRight, rvmaCenter };
enum TRVListLevelOption : quint32 { rvloContinuous = 1, rvloLevelReset = 2, rvloLegalStyleNumbering = 4 };

// The font of a list marker.
struct TRVMarkerFont {
    int Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    int Height = -11;
    QString Name = QStringLiteral("Arial");
    quint32 Style = 0; // TFontStyleBit
    bool operator==(const TRVMarkerFont&) const = default;
};

struct TRVListLevel {
    TRVListType ListType = rvlstBullet;
    int StartFrom = 1;
    QByteArray ImageList; // name of the image list the level uses; empty when none
    int ImageIndex = 0;
    int LeftIndent = 0;
    int FirstIndent = 10;
    int MarkerIndent = 0;
    TRVMarkerAlignment MarkerAlignment = rvmaLeft;
    // The stored picture value as it was read (its kind name and file bytes);
    // kept whole so that it is written back unchanged. Empty when none.
    QByteArray PictureData;
    TRVMarkerFont Font;
    quint32 Options = rvloContinuous | rvloLevelReset;   // TRVListLevelOption
    QByteArray FormatString = QByteArray(1, char(0xB7)); // single-byte marker format text
    QString FormatStringW;                               // UTF-16 marker format text
    std::optional<int> ImageListTag;

    bool operator==(const TRVListLevel&) const = default;
};

struct TRVListInfo {
    int BaseStyleNo = -1;
    QString StyleName = QStringLiteral("List Style");
    bool Standard = true;
    QList<TRVListLevel> Levels;
    bool OneLevelPreview = false;

    bool operator==(const TRVListInfo&) const = default;
};

using TFontInfos = QList<TFontInfo>;
using TParaInfos = QList<TParaInfo>;
using TRVListInfos = QList<TRVListInfo>;

// The style sheet of one document.
struct TRVStyleSheet {
    TFontInfos TextStyles;
    TParaInfos ParaStyles;
    TRVListInfos ListStyles;

    bool operator==(const TRVStyleSheet&) const = default;

    int FindTextStyleByName(const QString& name) const; // -1 when none
    int FindParaStyleByName(const QString& name) const;

    // The number of the first text style equal to the given one in every
    // property; the style is added when there is none.
    int FindOrAddTextStyle(const TFontInfo& style);
};

// The tables of a reset notes editor: one paragraph style with every default
// and one text style in the given font, size, colour and style bits.
void ResetNotesStyles(TRVStyleSheet& styles, const QString& fontName = QStringLiteral("Verdana"),
                      int fontSize = 8, TColor fontColor = clBlack, quint32 fontStyle = 0);
