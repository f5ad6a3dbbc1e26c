/*
 * Carries out the items of a document: the flags that tie an item to the one before it, the text,
 * divider and picture items, and the registry that makes an item from its style number. Reading
 * goes in steps, with ReadRVFHeaderTail taking the fields that end a record's header and
 * ReadRVFLine taking the lines below it, where a picture depends on the lines arriving in order.
 * Saving mirrors this, and the line count put in a header must match what SaveRVFExtraProps then
 * writes. A property id that a class does not handle goes on to its base class, and a final false
 * means that nobody took it. The registry is the one piece of shared state here and is used under
 * its lock.
 */
#include "notes/core/RVItems.h"

#include "notes/core/RVData.h"
#include "notes/core/RVFurtherItems.h"
#include "platform/AnsiCodec.h"

#include <QMutex>
#include <QtEndian>
#include <algorithm>
#include <typeinfo>
#include <vector>

// ---------------------------------------------------------------- options

bool RVItemIsSameAsPrev(quint8 options) {
    return options & rvioSameAsPrev;
}
bool RVItemIsBR(quint8 options) {
    return options & rvioBR;
}
bool RVItemIsPageBreak(quint8 options) {
    return options & rvioPageBreakBefore;
}
// An item starts a paragraph when it neither continues the line before it nor follows a line break
// inside a paragraph. Options of 0 therefore mean a paragraph start, and the page break flag has
// no say in it.
bool RVItemIsParaStart(quint8 options) {
    return !(options & (rvioSameAsPrev | rvioBR));
}

// Works on a copy of the flags, so forcing an item to continue the line changes the saved record
// and not the item. With forceContinue, options of rvioBR come out as rvioSameAsPrev.
quint8 RVItemOptionsForSave(quint8 options, bool forceContinue) {
    options &= RVItemStoredOptionsMask;
    if (forceContinue) options = quint8((options | rvioSameAsPrev) & ~(rvioPageBreakBefore | rvioBR));
    return options;
}

// An item that continues a line can have neither a line break nor a page break before it, so
// setting this flag clears both. Clearing it later does not bring them back.
void TCustomRVItemInfo::SetSameAsPrev(bool value) {
    if (value)
        ItemOptions = quint8((ItemOptions | rvioSameAsPrev) & ~(rvioPageBreakBefore | rvioBR));
    else
        ItemOptions &= quint8(~rvioSameAsPrev);
}

void TCustomRVItemInfo::SetBR(bool value) {
    if (value) {
        // An item that takes a full line cannot follow a line break inside a paragraph; the
        // request is ignored and the flags stay as they were.
        if (IsFullLine()) return;
        ItemOptions = quint8((ItemOptions | rvioBR) & ~rvioSameAsPrev);
    } else {
        ItemOptions &= quint8(~rvioBR);
    }
}

void TCustomRVItemInfo::SetPageBreakBefore(bool value) {
    if (value)
        ItemOptions = quint8((ItemOptions | rvioPageBreakBefore) & ~(rvioSameAsPrev | rvioBR));
    else
        ItemOptions &= quint8(~rvioPageBreakBefore);
}

// Rebuilds the flags through the setters, so that a contradictory set read from a record is
// settled by their rules. Continuing the line wins over the other two; a page break is applied
// last and so clears a line break, which means rvioBR with rvioPageBreakBefore ends as the page
// break alone.
void TCustomRVItemInfo::SetStoredOptions(quint8 options) {
    // Starts from the Unicode flag alone, which drops every other flag the item had before; the
    // steps below put back the layout flags.
    ItemOptions = quint8(options & rvioUnicode);
    if (options & rvioSameAsPrev) {
        SetSameAsPrev(true);
        return;
    }
    if (options & rvioBR) SetBR(true);
    if (options & rvioPageBreakBefore) SetPageBreakBefore(true);
}

// ---------------------------------------------------------------- extra properties

namespace {

// Indexed by the value of TRVExtraItemProperty, so the order must follow that enumeration. These
// are the names written to and looked for in records; changing one would make existing property
// lines unknown.
const char* const ExtraPropNames[] = {
    "",      "vshift", "vshiftabs",       "width",   "height",    "transparent",
    "tmode", "tcolor", "minheightonpage", "spacing", "resizable", "unremovable",
};

} // namespace

QByteArray RVFExtraPropName(TRVExtraItemProperty id) {
    // Keeps the index inside the name table; an id outside the known range gives an empty name.
    if (id <= rvepUnknown || id > rvepDeleteProtect) return {};
    return ExtraPropNames[id];
}

TRVExtraItemProperty RVFExtraPropIdByName(const QByteArray& name) {
    // The search begins after the empty entry, so a line such as "=5" gives rvepUnknown instead of
    // matching it. Names must match exactly, including their case.
    for (int id = rvepVShift; id <= rvepDeleteProtect; ++id)
        if (name == ExtraPropNames[id]) return TRVExtraItemProperty(id);
    return rvepUnknown;
}

// A shift of 4, for instance, becomes the line "vshift=4", the form that ReadRVFExtraProp takes
// apart again.
void RVFWriteExtraProp(QByteArray& out, TRVExtraItemProperty id, int value) {
    RVFWriteLine(out, RVFExtraPropName(id) + '=' + QByteArray::number(value));
}

// ---------------------------------------------------------------- base item

bool TCustomRVItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    // The exact type is compared first. Overrides call this before casting the other item to their
    // own class, so this check is what makes those casts valid.
    return typeid(*this) == typeid(other) && StyleNo == other.StyleNo && ParaNo == other.ParaNo &&
           ItemOptions == other.ItemOptions && Tag == other.Tag && Checkpoint == other.Checkpoint &&
           ItemText == other.ItemText;
}

QString TCustomRVItemInfo::DropReason() const {
    return QStringLiteral("pictures stored without their picture");
}

// Writes nothing by default; a kind that should appear in a saved document has to override it.
void TCustomRVItemInfo::SaveRVF(QByteArray&, const TCustomRVData&, bool, bool) const {}

bool TCustomRVItemInfo::ReadRVFHeaderTail(TRVFFieldCursor&, const TRVFHeader&, QString*) {
    return true;
}

// A line that no class accepts is noted as a loss, quoting its first 40 bytes at most, and is not
// an error: the result is still true, so an unknown property does not stop the reading.
bool TCustomRVItemInfo::ReadRVFLine(const QByteArray& line, TRVFLineContext& context) {
    if (!ReadRVFExtraProp(line))
        context.Losses.append(QStringLiteral("an item property line that is not known (\"%1\")")
                                  .arg(QString::fromLatin1(line.left(40))));
    return true;
}

void TCustomRVItemInfo::SaveRVFExtraProps(QByteArray&) const {}
// The defaults refuse every property. ReadRVFExtraProp passes that false on, and ReadRVFLine turns
// it into a reported loss.
bool TCustomRVItemInfo::SetExtraIntProperty(TRVExtraItemProperty, int) {
    return false;
}
bool TCustomRVItemInfo::GetExtraIntProperty(TRVExtraItemProperty, int&) const {
    return false;
}
bool TCustomRVItemInfo::SetExtraStrProperty(const QByteArray&, const QByteArray&) {
    return false;
}

bool TCustomRVItemInfo::ReadRVFExtraProp(const QByteArray& line) {
    // Splits at the first equals sign, so the value may hold more of them: "a=b=c" gives the name
    // "a" and the value "b=c".
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    const QByteArray name = line.left(eq);
    const QByteArray valueText = line.mid(eq + 1);
    const TRVExtraItemProperty id = RVFExtraPropIdByName(name);
    // A name missing from the table may still belong to a property with a text value, so the class
    // is offered the raw name and value.
    if (id == rvepUnknown) return SetExtraStrProperty(name, valueText);
    bool ok = false;
    int value = valueText.toInt(&ok);
    // A value that is no integer, or does not fit one, counts as 0 and the property is still set:
    // "width=abc" acts like "width=0".
    if (!ok) value = 0;
    return SetExtraIntProperty(id, value);
}

// ---------------------------------------------------------------- text

std::unique_ptr<TCustomRVItemInfo> TRVTextItemInfo::Clone() const {
    return std::unique_ptr<TCustomRVItemInfo>(new TRVTextItemInfo(*this));
}

// ItemText holds either ANSI bytes or UTF-16 in little-endian order, as the Unicode flag tells.
// The bytes 41 00 42 00 with the flag set give "AB"; without it they would be read as four
// characters in a single-byte code page.
QString TRVTextItemInfo::Text() const {
    if (!IsUnicode()) return AnsiCodec::ToUnicode(ItemText);
    QString text(ItemText.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(ItemText.constData() + 2 * i));
    return text;
}

// Counts UTF-16 units for Unicode text and bytes otherwise, so a character stored as a surrogate
// pair counts as two.
int TRVTextItemInfo::Length() const {
    return int(IsUnicode() ? ItemText.size() / 2 : ItemText.size());
}

bool TRVTextItemInfo::SetText(const QString& text, bool unicode) {
    if (!unicode) {
        bool lossless = true;
        QByteArray bytes = AnsiCodec::FromUnicode(text, &lossless);
        // Text that the ANSI code page cannot hold is refused before anything is changed, so the
        // caller can try again with unicode set.
        if (!lossless) return false;
        // A line end or a zero would cut the text's line in the record. Each becomes one space, so
        // positions in the text do not move.
        for (char& c : bytes)
            if (c == '\r' || c == '\n' || c == '\0') c = ' ';
        ItemText = std::move(bytes);
        ItemOptions &= quint8(~rvioUnicode);
        return true;
    }
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar unit : text) {
        char16_t u = unit.unicode();
        // The Unicode form replaces only the paragraph separator U+2029 and zero; carriage returns
        // and line feeds stay in the text.
        if (u == 0x2029 || u == 0) u = ' ';
        char pair[2];
        qToLittleEndian<quint16>(u, pair);
        bytes.append(pair, 2);
    }
    SetRawText(bytes, true);
    return true;
}

void TRVTextItemInfo::SetRawText(const QByteArray& bytes, bool unicode) {
    if (unicode) {
        // Unicode text needs whole two-byte units, so an odd last byte is cut off: 5 bytes become
        // 4.
        ItemText = bytes.left(bytes.size() & ~qsizetype(1));
        for (qsizetype i = 0; i + 1 < ItemText.size(); i += 2) {
            const quint16 u = qFromLittleEndian<quint16>(ItemText.constData() + i);
            // Units are read through constData, and data is called only when one must be replaced,
            // so text that needs no change goes on sharing its bytes with the caller's array.
            if (u == 0x2029 || u == 0) qToLittleEndian<quint16>(' ', ItemText.data() + i);
        }
        ItemOptions |= rvioUnicode;
    } else {
        // Shared as it is unless it holds a character that would end its line.
        const bool oneLine = std::none_of(bytes.cbegin(), bytes.cend(),
                                          [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
        ItemText = oneLine ? bytes : RVFOneLine(bytes);
        ItemOptions &= quint8(~rvioUnicode);
    }
}

// ---------------------------------------------------------------- non-text

bool TRVNonTextItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    // The base comparison must come first: it proves that both items have the same type, and the
    // cast on the right relies on that.
    return TCustomRVItemInfo::SameAs(other) &&
           DeleteProtect == static_cast<const TRVNonTextItemInfo&>(other).DeleteProtect;
}

void TRVNonTextItemInfo::SetName(const QByteArray& name) {
    // Items other than text keep their name in ItemText. It is written as one line of the record,
    // so it may not contain line ends.
    ItemText = RVFOneLine(name);
}

// Has to give exactly the number of lines that SaveRVFExtraProps writes for the same state,
// because the header announces it. The overrides below keep the same rule, and a new property must
// be added to both methods.
int TRVNonTextItemInfo::GetRVFExtraPropCount() const {
    return DeleteProtect ? 1 : 0;
}

void TRVNonTextItemInfo::SaveRVFExtraProps(QByteArray& out) const {
    if (DeleteProtect) RVFWriteExtraProp(out, rvepDeleteProtect, 1);
}

bool TRVNonTextItemInfo::SetExtraIntProperty(TRVExtraItemProperty id, int value) {
    if (id != rvepDeleteProtect) return false;
    DeleteProtect = value != 0;
    return true;
}

// Leaves value untouched when it returns false.
bool TRVNonTextItemInfo::GetExtraIntProperty(TRVExtraItemProperty id, int& value) const {
    if (id != rvepDeleteProtect) return false;
    value = DeleteProtect ? 1 : 0;
    return true;
}

// ---------------------------------------------------------------- break

std::unique_ptr<TCustomRVItemInfo> TRVBreakItemInfo::Clone() const {
    return std::unique_ptr<TCustomRVItemInfo>(new TRVBreakItemInfo(*this));
}

bool TRVBreakItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    if (!TRVNonTextItemInfo::SameAs(other)) return false;
    const auto& o = static_cast<const TRVBreakItemInfo&>(other);
    return Color == o.Color && Style == o.Style && Width == o.Width;
}

// The order of colour, style and width must stay the one in which ReadRVFHeaderTail reads them.
QByteArray TRVBreakItemInfo::GetRVFHeaderTail() const {
    return QByteArray::number(Color) + ' ' + QByteArray::number(Style) + ' ' + QByteArray::number(Width);
}

void TRVBreakItemInfo::SaveRVF(QByteArray& out, const TCustomRVData&, bool, bool forceContinue) const {
    // Extra property lines follow only when the break has some (it cannot
    // be deleted); a plain break is the header alone.
    RVFWriteLine(out, QByteArray::number(rvsBreak) + ' ' + QByteArray::number(GetRVFExtraPropCount()) + ' ' +
                          RVFParaNoToString(ParaNo) + ' ' +
                          QByteArray::number(RVItemOptionsForSave(ItemOptions, forceContinue)) + ' ' +
                          QByteArray::number(rvfrmText) + ' ' + RVFTagToString(Tag) + ' ' +
                          GetRVFHeaderTail());
    SaveRVFExtraProps(out);
}

bool TRVBreakItemInfo::ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader&, QString* error) {
    // A header that ends before these fields is accepted and gives a line of width 1 with style 0
    // and no colour of its own.
    if (cursor.AtEnd()) {
        Color = clNone;
        Style = 0;
        Width = 1;
        return true;
    }
    // Read into locals first, so a header that breaks off after the colour leaves the item's own
    // values as they were.
    int color = 0, style = 0, width = 0;
    if (!RVFReadInteger(cursor, color) || !RVFReadInteger(cursor, style) || !RVFReadInteger(cursor, width)) {
        if (error) *error = QStringLiteral("a divider line needs its colour, style and width");
        return false;
    }
    Color = color;
    Style = quint8(style);
    Width = quint8(width);
    return true;
}

// ---------------------------------------------------------------- rectangle items

bool TRVRectItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    if (!TRVNonTextItemInfo::SameAs(other)) return false;
    const auto& o = static_cast<const TRVRectItemInfo&>(other);
    return VAlign == o.VAlign && VShift == o.VShift && VShiftAbs == o.VShiftAbs && Spacing == o.Spacing &&
           MinHeightOnPage == o.MinHeightOnPage;
}

QByteArray TRVRectItemInfo::GetRVFHeaderTail() const {
    return QByteArray::number(VAlign);
}

bool TRVRectItemInfo::ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader&, QString* error) {
    // A missing alignment is no error and means 0; only a field that is present but is not a
    // number fails the reading.
    if (cursor.AtEnd()) {
        VAlign = 0;
        return true;
    }
    if (!RVFReadInteger(cursor, VAlign)) {
        if (error) *error = QStringLiteral("the vertical alignment of an item is not a number");
        return false;
    }
    return true;
}

int TRVRectItemInfo::GetRVFExtraPropCount() const {
    // Each comparison adds 1 or 0. An item with a shift of 4, a spacing of 3 and nothing else set
    // counts 2, and one with no shift and a spacing of 1 counts 0.
    return TRVNonTextItemInfo::GetRVFExtraPropCount() + (VShift != 0) + VShiftAbs + (Spacing != 1);
}

void TRVRectItemInfo::SaveRVFExtraProps(QByteArray& out) const {
    // The base class writes its lines first, and values that the count leaves out are not written.
    TRVNonTextItemInfo::SaveRVFExtraProps(out);
    if (VShift != 0) RVFWriteExtraProp(out, rvepVShift, VShift);
    if (VShiftAbs) RVFWriteExtraProp(out, rvepVShiftAbs, 1);
    if (Spacing != 1) RVFWriteExtraProp(out, rvepSpacing, Spacing);
}

bool TRVRectItemInfo::SetExtraIntProperty(TRVExtraItemProperty id, int value) {
    switch (id) {
    case rvepVShift:
        VShift = value;
        return true;
    case rvepVShiftAbs:
        VShiftAbs = value != 0;
        return true;
    case rvepSpacing:
        // A negative spacing is raised to 0. It is then written back as "spacing=0", since only a
        // spacing of 1 is left out.
        Spacing = qMax(0, value);
        return true;
    default:
        return TRVNonTextItemInfo::SetExtraIntProperty(id, value);
    }
}

bool TRVRectItemInfo::GetExtraIntProperty(TRVExtraItemProperty id, int& value) const {
    switch (id) {
    case rvepVShift:
        value = VShift;
        return true;
    case rvepVShiftAbs:
        value = VShiftAbs ? 1 : 0;
        return true;
    case rvepSpacing:
        value = Spacing;
        return true;
    default:
        return TRVNonTextItemInfo::GetExtraIntProperty(id, value);
    }
}

// ---------------------------------------------------------------- pictures

std::unique_ptr<TCustomRVItemInfo> TRVGraphicItemInfo::Clone() const {
    return std::unique_ptr<TCustomRVItemInfo>(new TRVGraphicItemInfo(*this));
}

bool TRVGraphicItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    if (!TRVRectItemInfo::SameAs(other)) return false;
    const auto& o = static_cast<const TRVGraphicItemInfo&>(other);
    return Picture == o.Picture && ImageWidth == o.ImageWidth && ImageHeight == o.ImageHeight;
}

int TRVGraphicItemInfo::GetRVFExtraPropCount() const {
    int count = TRVRectItemInfo::GetRVFExtraPropCount() + (ImageWidth > 0) + (ImageHeight > 0) +
                (MinHeightOnPage > 0);
    // Transparency belongs to bitmaps only. It takes two lines, the flag and the mode, and a third
    // for the colour when the mode is 1. A transparent bitmap in mode 1 with just a width set
    // therefore counts 1 + 3 = 4.
    if (Picture && Picture->IsBitmap() && Picture->Transparent)
        count += Picture->TransparentMode == 1 ? 3 : 2;
    return count;
}

void TRVGraphicItemInfo::SaveRVFExtraProps(QByteArray& out) const {
    TRVRectItemInfo::SaveRVFExtraProps(out);
    if (ImageWidth > 0) RVFWriteExtraProp(out, rvepImageWidth, ImageWidth);
    if (ImageHeight > 0) RVFWriteExtraProp(out, rvepImageHeight, ImageHeight);
    if (MinHeightOnPage > 0) RVFWriteExtraProp(out, rvepMinHeightOnPage, MinHeightOnPage);
    // Must test the same conditions as GetRVFExtraPropCount, or the header would announce a wrong
    // number of lines.
    if (Picture && Picture->IsBitmap() && Picture->Transparent) {
        RVFWriteExtraProp(out, rvepTransparent, 1);
        RVFWriteExtraProp(out, rvepTransparentMode, Picture->TransparentMode);
        if (Picture->TransparentMode == 1)
            RVFWriteExtraProp(out, rvepTransparentColor, Picture->TransparentColor);
    }
}

bool TRVGraphicItemInfo::SetExtraIntProperty(TRVExtraItemProperty id, int value) {
    switch (id) {
    // Sizes below 0 mean the same as 0 (the picture's own size, no minimum),
    // which is how they are written back.
    case rvepImageWidth:
        ImageWidth = qMax(0, value);
        return true;
    case rvepImageHeight:
        ImageHeight = qMax(0, value);
        return true;
    case rvepMinHeightOnPage:
        MinHeightOnPage = qMax(0, value);
        return true;
    case rvepTransparent:
    case rvepTransparentMode:
    case rvepTransparentColor:
        // These values are stored in the picture itself, so it must exist already; in a record the
        // line naming its kind comes before the property lines. For a picture that is not a bitmap
        // the property is refused.
        if (!Picture || !Picture->IsBitmap()) return false;
        if (id == rvepTransparent)
            Picture->Transparent = value != 0;
        else if (id == rvepTransparentMode)
            Picture->TransparentMode = quint8(value);
        else
            Picture->TransparentColor = value;
        return true;
    default:
        return TRVRectItemInfo::SetExtraIntProperty(id, value);
    }
}

bool TRVGraphicItemInfo::GetExtraIntProperty(TRVExtraItemProperty id, int& value) const {
    switch (id) {
    case rvepImageWidth:
        value = ImageWidth;
        return true;
    case rvepImageHeight:
        value = ImageHeight;
        return true;
    case rvepMinHeightOnPage:
        value = MinHeightOnPage;
        return true;
    case rvepTransparent:
    case rvepTransparentMode:
    case rvepTransparentColor:
        if (!Picture || !Picture->IsBitmap()) return false;
        value = id == rvepTransparent       ? int(Picture->Transparent)
                : id == rvepTransparentMode ? int(Picture->TransparentMode)
                                            : Picture->TransparentColor;
        return true;
    default:
        return TRVRectItemInfo::GetExtraIntProperty(id, value);
    }
}

void TRVGraphicItemInfo::SaveRVF(QByteArray& out, const TCustomRVData&, bool binary,
                                 bool forceContinue) const {
    // Bodies are always saved: a picture without its body would be lost.
    const TRVPicture picture = Picture.value_or(TRVPicture());
    const int readMode = binary ? rvfrmBinary : rvfrmText;
    // The 3 stands for the name, the kind and the body, which surround the property lines. With
    // two properties the count is 5: name, kind, two properties, body.
    RVFWriteLine(out, QByteArray::number(StyleNo) + ' ' + QByteArray::number(GetRVFExtraPropCount() + 3) +
                          ' ' + RVFItemParaNoToString(*this, forceContinue) + ' ' +
                          QByteArray::number(RVItemOptionsForSave(ItemOptions, forceContinue)) + ' ' +
                          QByteArray::number(readMode) + ' ' + RVFTagToString(Tag) + ' ' +
                          GetRVFHeaderTail());
    RVFWriteLine(out, RVFOneLine(ItemText));
    RVFWriteLine(out, RVFOneLine(picture.Kind));
    SaveRVFExtraProps(out);
    // A binary body is its length in four little-endian bytes followed by the raw data, with no
    // line end added here. A text body is one line of hexadecimal digits.
    if (binary) {
        char length[4];
        qToLittleEndian<qint32>(qint32(picture.Data.size()), length);
        out.append(length, 4);
        out.append(picture.Data);
    } else {
        RVFWriteLine(out, RVFStringToHex(picture.Data));
    }
}

bool TRVGraphicItemInfo::ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header,
                                           QString* error) {
    if (!TRVRectItemInfo::ReadRVFHeaderTail(cursor, header, error)) return false;
    // Name, kind and body need a line each. With only two lines, ReadRVFLine would take the last
    // one as the kind and never reach a body.
    if (header.ReadMode != rvfrmNoBody && header.LineCount < 3) {
        if (error) *error = QStringLiteral("a picture record holds no picture");
        return false;
    }
    return true;
}

// What a line means depends on its position: the first is the name, the second the kind, the last
// the body, and those between are properties. In a record of 5 lines, 0 is the name, 1 the kind, 2
// and 3 properties and 4 the body.
bool TRVGraphicItemInfo::ReadRVFLine(const QByteArray& line, TRVFLineContext& context) {
    const int lineNo = context.LineNo;
    const int last = context.LineCount - 1;
    if (lineNo == 0) {
        ItemText = line;
    } else if (context.ReadMode == rvfrmNoBody) {
        // Stored without its body: the application would supply the picture
        // by name; notes supply none, so the item is dropped when added.
        return TCustomRVItemInfo::ReadRVFLine(line, context);
    } else if (lineNo == 1) {
        // Any kind name is taken: a kind this program cannot draw keeps its
        // bytes and is written back as it came.
        if (line.isEmpty()) {
            context.Error = QStringLiteral("a picture record does not name the kind of its picture");
            return false;
        }
        // Creates the picture that the later lines fill. The body branch uses Picture without
        // testing it, so it relies on this line having come first.
        Picture = TRVPicture(line, QByteArray());
    } else if (lineNo == last) {
        if (context.ReadMode == rvfrmBinary) {
            Picture->Data = line;
        } else if (!RVFHexToString(line, Picture->Data)) {
            context.Error = QStringLiteral("the body of a picture is not hexadecimal");
            return false;
        }
    } else if (!TCustomRVItemInfo::ReadRVFLine(line, context)) {
        return false;
    }
    // The body follows next, and in binary mode it may contain any byte, line ends included, so
    // the reader is told beforehand not to look for a line end. With 3 lines this happens right
    // after the kind.
    if (context.ReadMode == rvfrmBinary && lineNo == last - 1) *context.Syntax = TRVFLineSyntax::BinaryNext;
    return true;
}

// ---------------------------------------------------------------- registry

namespace {

// Lock guards both Types and Filled. EnsureBuiltIns does not take it, so callers must hold it
// already; QMutex is not recursive, and locking again inside would hang.
struct TItemTypeRegistry {
    QMutex Lock;
    std::vector<TRichViewItemTypeInfo> Types;
    bool Filled = false;

    void EnsureBuiltIns() {
        // Keeps the built-in kinds from being added twice, as every entry point below calls this
        // before using the list.
        if (Filled) return;
        Types.push_back({rvsBreak, "TRVBreakItemInfo", [] { return std::make_unique<TRVBreakItemInfo>(); }});
        Types.push_back(
            {rvsPicture, "TRVGraphicItemInfo", [] { return std::make_unique<TRVGraphicItemInfo>(); }});
        Types.push_back(
            {rvsHotspot, "TRVHotspotItemInfo", [] { return std::make_unique<TRVHotspotItemInfo>(); }});
        Types.push_back(
            {rvsControl, "TRVControlItemInfo", [] { return std::make_unique<TRVControlItemInfo>(); }});
        Types.push_back({rvsBullet, "TRVBulletItemInfo", [] { return std::make_unique<TRVBulletItemInfo>(); }});
        Types.push_back(
            {rvsHotPicture, "TRVHotGraphicItemInfo", [] { return std::make_unique<TRVHotGraphicItemInfo>(); }});
        Types.push_back(
            {rvsListMarker, "TRVMarkerItemInfo", [] { return std::make_unique<TRVMarkerItemInfo>(); }});
        // The table kind registers itself under its number as the program starts.
        Types.push_back({rvsTable, "TRVTableItemInfo", [] { return std::make_unique<TRVTableItemInfo>(); }});
        Filled = true;
    }
};

TItemTypeRegistry& Registry() {
    // Made on first use, so a registration that runs while the program is still initialising its
    // globals finds it ready.
    static TItemTypeRegistry registry;
    return registry;
}

} // namespace

// Fills the registry ahead of need. It is optional, since registering a kind or creating an item
// does the same.
void EnsureItemTypeRegistry() {
    TItemTypeRegistry& registry = Registry();
    QMutexLocker locker(&registry.Lock);
    registry.EnsureBuiltIns();
}

// Forgets kinds added through RegisterRichViewItemClass too. The built-in ones return at the next
// use because Filled is reset, but the added ones have to be registered again.
void FreeItemTypeRegistry() {
    TItemTypeRegistry& registry = Registry();
    QMutexLocker locker(&registry.Lock);
    registry.Types.clear();
    registry.Filled = false;
}

bool RegisterRichViewItemClass(int styleNo, const QByteArray& kindName, TRVItemFactory create,
                               QString* error) {
    TItemTypeRegistry& registry = Registry();
    QMutexLocker locker(&registry.Lock);
    registry.EnsureBuiltIns();
    const QString refusal =
        QStringLiteral("Can't register RichView item type - this StyleNo is already registered");
    // Numbers from -9 upwards are refused even when no kind uses them, so -10 is the first that
    // can be registered.
    if (styleNo >= -9) {
        if (error) *error = refusal;
        return false;
    }
    for (const auto& type : registry.Types) {
        if (type.StyleNo != styleNo) continue;
        // Registering the same number and name again succeeds and keeps the first factory; the new
        // one is dropped. The same number under another name is refused.
        if (type.KindName == kindName) return true;
        if (error) *error = refusal;
        return false;
    }
    registry.Types.push_back({styleNo, kindName, std::move(create)});
    return true;
}

std::unique_ptr<TCustomRVItemInfo> CreateRVItemByStyleNo(int styleNo) {
    TItemTypeRegistry& registry = Registry();
    // The factory is copied under the lock and called after it is released, so a factory may
    // itself use the registry without hanging, and a change to the list meanwhile does not affect
    // the call.
    TRVItemFactory create;
    {
        QMutexLocker locker(&registry.Lock);
        registry.EnsureBuiltIns();
        for (const auto& type : registry.Types)
            if (type.StyleNo == styleNo) create = type.Create;
    }
    // An unknown number gives null, and so does a factory that returns nothing; callers have to
    // test the result.
    if (!create) return nullptr;
    auto item = create();
    // The item carries the number that was asked for, whatever its constructor set.
    if (item) item->StyleNo = styleNo;
    return item;
}
