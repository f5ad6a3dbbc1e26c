/*
 * Converts the text, paragraph and list style tables to and from a compact binary form made of
 * named, typed values. A table function for each style type lists its properties, and the encode
 * and decode templates walk that list, so both directions share one description. Encoding appends
 * to a TRVFValueWriter; decoding pulls bytes through a TRVFValueReader, whose first error stops
 * all later reads. List styles hold their levels as a nested collection, which is written and read
 * by the same templates. Properties equal to their default are mostly left out, so decoding starts
 * each style from a fresh object holding the defaults.
 */
#include "notes/core/RVFStyleCodec.h"

#include "notes/core/RVFPropDefs.h"
#include "notes/core/RVFStream.h"

#include "platform/AnsiCodec.h"

#include <QtEndian>
#include <functional>
#include <vector>

// ---------------------------------------------------------------- values

void TRVFValueWriter::WritePropName(const QByteArray& name) {
    // The length takes one byte, so a name has room for 255 bytes. No type byte comes first:
    // "Size" is stored as 4 followed by its four letters. Identifiers and set members use the same
    // layout after their own type byte.
    Bytes.append(char(quint8(name.size())));
    Bytes.append(name);
}

void TRVFValueWriter::WriteInteger(qint32 value) {
    // The narrowest type that holds the value is chosen: 100 takes one byte, 200 takes two and
    // 40000 takes four, each after its type byte. The reader accepts the three widths alike, so
    // the choice affects size and not meaning.
    if (value >= -128 && value <= 127) {
        WriteType(rvvaInt8);
        Bytes.append(char(qint8(value)));
    } else if (value >= -32768 && value <= 32767) {
        WriteType(rvvaInt16);
        char raw[2];
        qToLittleEndian<qint16>(qint16(value), raw);
        Bytes.append(raw, 2);
    } else {
        WriteType(rvvaInt32);
        char raw[4];
        qToLittleEndian<qint32>(value, raw);
        Bytes.append(raw, 4);
    }
}

void TRVFValueWriter::WriteIdent(const QByteArray& ident) {
    WriteType(rvvaIdent);
    WritePropName(ident);
}

void TRVFValueWriter::WriteString(const QString& text) {
    // Text that the ANSI code page can hold is stored as single bytes, and other text falls
    // through to UTF-16 below. Testing first matters, because a conversion that loses characters
    // could not be undone when reading.
    if (AnsiCodec::CanEncode(text)) {
        const QByteArray bytes = AnsiCodec::FromUnicode(text);
        // The short form has a one-byte length, so 255 bytes still fit it and 256 need the long
        // form with its four-byte length.
        if (bytes.size() <= 255) {
            WriteType(rvvaString);
            Bytes.append(char(quint8(bytes.size())));
        } else {
            WriteType(rvvaLString);
            char raw[4];
            qToLittleEndian<qint32>(qint32(bytes.size()), raw);
            Bytes.append(raw, 4);
        }
        Bytes.append(bytes);
        return;
    }
    WriteType(rvvaWString);
    char raw[4];
    // This length counts UTF-16 units, not bytes: a text of 3 units stores 3 and then 6 bytes.
    // ReadString doubles the count when it takes them.
    qToLittleEndian<qint32>(qint32(text.size()), raw);
    Bytes.append(raw, 4);
    for (QChar unit : text) {
        char pair[2];
        qToLittleEndian<quint16>(unit.unicode(), pair);
        Bytes.append(pair, 2);
    }
}

void TRVFValueWriter::WriteBool(bool value) {
    // The value is carried by the type byte itself, and no data byte follows.
    WriteType(value ? rvvaTrue : rvvaFalse);
}

void TRVFValueWriter::WriteSet(const QList<QByteArray>& members) {
    WriteType(rvvaSet);
    for (const QByteArray& member : members)
        WritePropName(member);
    // A zero length byte ends the set, in the place where the next member's length would stand. A
    // member with an empty name would therefore end the set early, and an empty set is just the
    // type byte and this zero.
    Bytes.append('\0');
}

void TRVFValueWriter::WriteBinary(const QByteArray& bytes) {
    WriteType(rvvaBinary);
    char raw[4];
    qToLittleEndian<qint32>(qint32(bytes.size()), raw);
    Bytes.append(raw, 4);
    Bytes.append(bytes);
}

bool TRVFValueReader::Fail(const QString& message) {
    // The first message is kept, because later failures are usually consequences of it. The result
    // is false in either case, so callers can fail and return in one statement.
    if (Error.isEmpty()) Error = QStringLiteral("%1 (%2 byte %3)").arg(message, What).arg(Pos);
    return false;
}

bool TRVFValueReader::Take(qsizetype count, const char*& bytes) {
    // Once an error is recorded nothing more is taken, so a caller may chain reads and look at the
    // outcome at the end.
    if (!Error.isEmpty()) return false;
    // The count is compared with what is left instead of adding it to Pos, so a huge count cannot
    // overflow the sum. With 10 bytes of data and Pos at 8, a count of 2 passes and 3 fails.
    if (count < 0 || count > Data.size() - Pos) return Fail(QStringLiteral("the %1 is cut short").arg(What));
    // The result points into Data and is not a copy; the callers convert or copy the bytes before
    // they return.
    bytes = Data.constData() + Pos;
    Pos += count;
    return true;
}

bool TRVFValueReader::ReadType(quint8& type) {
    const char* bytes = nullptr;
    if (!Take(1, bytes)) return false;
    type = quint8(bytes[0]);
    return true;
}

bool TRVFValueReader::PeekType(quint8& type) const {
    // Running out of data gives false without recording an error, so a caller that needs the byte
    // has to report the failure itself. Pos stays put, and the same byte can then be read as a
    // type or as a length.
    if (!Error.isEmpty() || Pos >= Data.size()) return false;
    type = quint8(Data[Pos]);
    return true;
}

bool TRVFValueReader::ReadShortString(QByteArray& text) {
    quint8 length = 0;
    // ReadType serves here to fetch one unsigned byte, which is a length and not a value type. An
    // empty text is a valid result at this level: ReadSet takes it as the end of the set, while
    // names and identifiers reject it.
    if (!ReadType(length)) return false;
    const char* bytes = nullptr;
    if (!Take(length, bytes)) return false;
    text = QByteArray(bytes, length);
    return true;
}

bool TRVFValueReader::ReadPropName(QByteArray& name) {
    if (!ReadShortString(name)) return false;
    // ReadCollectionItems tests for the zero byte that ends a style before it calls this.
    if (name.isEmpty()) return Fail(QStringLiteral("a style property has no name"));
    return true;
}

bool TRVFValueReader::ReadIntegerValue(quint8 type, qint32& value) {
    const char* bytes = nullptr;
    // The type byte has already been consumed and is passed in, so only the data bytes remain to
    // be taken.
    switch (type) {
    case rvvaInt8:
        if (!Take(1, bytes)) return false;
        // The cast to a signed byte restores negative numbers: 0xFF becomes -1, not 255.
        value = qint8(bytes[0]);
        return true;
    case rvvaInt16:
        if (!Take(2, bytes)) return false;
        value = qFromLittleEndian<qint16>(bytes);
        return true;
    case rvvaInt32:
        if (!Take(4, bytes)) return false;
        value = qFromLittleEndian<qint32>(bytes);
        return true;
    default:
        return Fail(QStringLiteral("an integer was expected, found value type %1").arg(type));
    }
}

bool TRVFValueReader::ReadInteger(qint32& value) {
    quint8 type = 0;
    return ReadType(type) && ReadIntegerValue(type, value);
}

bool TRVFValueReader::ReadIdentValue(QByteArray& ident) {
    if (!ReadShortString(ident)) return false;
    if (ident.isEmpty()) return Fail(QStringLiteral("an empty identifier"));
    return true;
}

bool TRVFValueReader::ReadIdent(QByteArray& ident) {
    quint8 type = 0;
    if (!ReadType(type)) return false;
    // The type byte is consumed even when it does not match. That does no harm, since the recorded
    // error stops the reader anyway.
    if (type != rvvaIdent)
        return Fail(QStringLiteral("an identifier was expected, found value type %1").arg(type));
    return ReadIdentValue(ident);
}

bool TRVFValueReader::ReadString(QString& text) {
    quint8 type = 0;
    if (!ReadType(type)) return false;
    const char* bytes = nullptr;
    // The three stored forms of a string give the same result type, so the caller does not learn
    // which one was used. The text is assigned only after its bytes have been taken, and a failed
    // read leaves it unchanged.
    switch (type) {
    case rvvaString: {
        QByteArray raw;
        if (!ReadShortString(raw)) return false;
        text = AnsiCodec::ToUnicode(raw);
        return true;
    }
    case rvvaLString: {
        if (!Take(4, bytes)) return false;
        const qint32 length = qFromLittleEndian<qint32>(bytes);
        // The length comes from the data, so it is checked for sign and size before it is used.
        // Take would also refuse it, but this test gives the more precise message.
        if (length < 0 || length > MaxValueLength)
            return Fail(QStringLiteral("a string length is out of range"));
        if (!Take(length, bytes)) return false;
        text = AnsiCodec::ToUnicode(QByteArray(bytes, length));
        return true;
    }
    case rvvaWString: {
        if (!Take(4, bytes)) return false;
        const qint32 count = qFromLittleEndian<qint32>(bytes);
        // The count is in units of two bytes, so halving the limit holds the byte size to the same
        // maximum as for the other strings.
        if (count < 0 || count > MaxValueLength / 2)
            return Fail(QStringLiteral("a string length is out of range"));
        // The count is widened before it is doubled, so the multiplication is not done in 32 bits.
        if (!Take(qsizetype(count) * 2, bytes)) return false;
        text.resize(count);
        for (qint32 i = 0; i < count; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes + 2 * i));
        return true;
    }
    default:
        return Fail(QStringLiteral("a string was expected, found value type %1").arg(type));
    }
}

bool TRVFValueReader::ReadBool(bool& value) {
    quint8 type = 0;
    if (!ReadType(type)) return false;
    if (type == rvvaTrue || type == rvvaFalse) {
        value = type == rvvaTrue;
        return true;
    }
    return Fail(QStringLiteral("a boolean was expected, found value type %1").arg(type));
}

bool TRVFValueReader::ReadSet(QList<QByteArray>& members) {
    quint8 type = 0;
    if (!ReadType(type)) return false;
    if (type != rvvaSet) return Fail(QStringLiteral("a set was expected, found value type %1").arg(type));
    // The list is emptied only once the type is known to be right. If a member is cut short later,
    // the members read before it remain in the list while the result is false.
    members.clear();
    for (;;) {
        QByteArray member;
        if (!ReadShortString(member)) return false;
        // The empty name is the terminator appended by WriteSet and does not become a member.
        if (member.isEmpty()) return true;
        members.append(member);
    }
}

bool TRVFValueReader::ReadBinary(QByteArray& bytes) {
    quint8 type = 0;
    if (!ReadType(type)) return false;
    if (type != rvvaBinary)
        return Fail(QStringLiteral("binary data was expected, found value type %1").arg(type));
    const char* raw = nullptr;
    if (!Take(4, raw)) return false;
    const qint32 length = qFromLittleEndian<qint32>(raw);
    if (length < 0 || length > MaxValueLength) return Fail(QStringLiteral("a binary length is out of range"));
    if (!Take(length, raw)) return false;
    // This constructor copies the bytes, so the result does not depend on the reader's data
    // afterwards.
    bytes = QByteArray(raw, length);
    return true;
}

bool TRVFValueReader::Expect(TRVFValueType type, const char* what) {
    quint8 found = 0;
    // A matching type byte is consumed, leaving the reader at the value's contents. The Levels
    // property needs this, because ReadCollectionItems starts after the type byte.
    if (!ReadType(found)) return false;
    if (found != type)
        return Fail(
            QStringLiteral("%1 was expected, found value type %2").arg(QLatin1String(what)).arg(found));
    return true;
}

// ---------------------------------------------------------------- properties
//
// Each table is a list of property descriptions in stored order. A
// description writes its property when it differs from the default (or
// always, when it has none) and reads one stored value into a style.

namespace {

using namespace RVFProps;

// This list serves both text and paragraph styles, and the next one both text styles and the
// marker font of list levels. The names are part of the stored format, so changing one affects
// documents already written.
const TNames BiDiNames = {"rvbdUnspecified", "rvbdLeftToRight", "rvbdRightToLeft"};
const TNames FontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Encodes one collection: for each style a list of its properties.
template <typename S> QByteArray EncodeCollection(const QList<S>& styles, const TPropDefs<S>& defs) {
    // The layout is a collection byte, then for each style a list byte, its named values and a
    // null byte, and one more null byte to close the collection. An empty table is therefore the
    // collection byte and a single null. No count or length is stored, so the closing nulls alone
    // show the reader where things end.
    TRVFValueWriter w;
    w.WriteType(rvvaCollection);
    for (const S& style : styles) {
        w.WriteType(rvvaList);
        for (const auto& def : defs)
            def.Write(style, w);
        w.WriteType(rvvaNull);
    }
    w.WriteType(rvvaNull);
    return w.Bytes;
}

// Reads the items of a collection whose type byte has been read.
template <typename S>
bool ReadCollectionItems(TRVFValueReader& r, QList<S>& styles, const TPropDefs<S>& defs, const S& fresh) {
    // The depth guards the recursion through the Levels property: a table of list styles runs at
    // depth 1 and the levels inside it at depth 2. A failed read returns without lowering the
    // count, which does not matter because the recorded error has ended the reader's use.
    if (++r.Depth > TRVFValueReader::MaxDepth)
        return r.Fail(QStringLiteral("style tables are nested too deeply"));
    styles.clear();
    for (;;) {
        quint8 type = 0;
        if (!r.ReadType(type)) return false;
        if (type == rvvaNull) break;
        if (type != rvvaList)
            return r.Fail(QStringLiteral("a style was expected, found value type %1").arg(type));
        // Each style starts as a copy of the defaults, because the writer leaves out values equal
        // to them. The defaults in the property list and those in fresh have to agree, or a value
        // that was left out would come back changed.
        S style = fresh;
        for (;;) {
            QByteArray name;
            quint8 next = 0;
            // The peek records no error at the end of the data, so the message is set here. If an
            // earlier error exists, Fail keeps that one.
            if (!r.PeekType(next)) return r.Fail(QStringLiteral("the style table is cut short"));
            // The null that closes a style stands where the next name's length would be. Since
            // names are never empty, a zero byte here can only mean the end; it is read again to
            // move past it.
            if (next == 0) {
                r.ReadType(next);
                break;
            }
            if (!r.ReadPropName(name)) return false;
            const TPropDef<S>* found = nullptr;
            // Names match in any letter case. The loop runs to the end of the list, so if two
            // entries had the same name the later one would be used.
            for (const auto& def : defs)
                if (name.compare(def.Name, Qt::CaseInsensitive) == 0) found = &def;
            // An unknown name fails the whole table, because nothing here skips a value that has
            // no description. A property that is no longer written must therefore stay in the list
            // for as long as documents containing it are to be read.
            if (!found)
                return r.Fail(QStringLiteral("unknown style property %1").arg(QString::fromLatin1(name)));
            if (!found->Read(style, r)) return false;
        }
        // A style joins the list only when it is complete. After an error the list holds the
        // finished styles that came before the faulty one.
        styles.append(style);
    }
    // Lowering the depth on success lets neighbouring tables share a level: the levels of the
    // second list style are again at depth 2, not 3.
    --r.Depth;
    return true;
}

template <typename S>
bool DecodeCollection(const QByteArray& body, QList<S>& styles, const TPropDefs<S>& defs, const S& fresh,
                      QString* error, qsizetype* trailing) {
    TRVFValueReader r(body);
    quint8 type = 0;
    bool ok = r.ReadType(type);
    // On a wrong first byte the caller's list is left untouched, since it is cleared only inside
    // ReadCollectionItems.
    if (ok && type != rvvaCollection)
        ok = r.Fail(QStringLiteral("a style table must begin with the byte 14"));
    if (ok) ok = ReadCollectionItems(r, styles, defs, fresh);
    if (!ok && error) *error = r.Error;
    // Bytes after the closing null are not an error; their number is handed to the caller, who can
    // decide what to do with them. On failure the number is 0, because the position then does not
    // mark the end of a table.
    if (trailing) *trailing = ok ? body.size() - r.Position() : 0;
    return ok;
}

// ---- text styles

const TPropDefs<TFontInfo>& FontInfoDefs() {
    using S = TFontInfo;
    // The list is built once, on the first call, and the same object is returned from then on.
    // ReadCollectionItems keeps pointers to its entries while reading, so it must not change after
    // it is built.
    static const TPropDefs<S> defs = [] {
        TPropDefs<S> d;
        // The generic accessor returns a reference to the field. One lambda thus serves both
        // directions, giving a const reference for the style being written and a changeable one
        // for the style being read.
        d.push_back(IntProp<S>(
            "BaseStyleNo", [](auto& s) -> auto& { return s.BaseStyleNo; }, -1));
        d.push_back(StringProp<S>(
            "StyleName", [](auto& s) -> auto& { return s.StyleName; }));
        d.push_back(BoolProp<S>(
            "Standard", [](auto& s) -> auto& { return s.Standard; }, true));
        d.push_back(CharsetProp<S>(
            "Charset", [](auto& s) -> auto& { return s.Charset; }, DEFAULT_CHARSET));
        d.push_back(StringProp<S>(
            "FontName", [](auto& s) -> auto& { return s.FontName; }));
        d.push_back(IntProp<S>(
            "Size", [](auto& s) -> auto& { return s.Size; }, 10));
        d.push_back(SetProp<S>(
            "Style", [](auto& s) -> auto& { return s.Style; }, FontStyleNames, 0u));
        d.push_back(IntProp<S>(
            "VShift", [](auto& s) -> auto& { return s.VShift; }, 0));
        d.push_back(ColorProp<S>(
            "Color", [](auto& s) -> auto& { return s.Color; }, clWindowText));
        d.push_back(ColorProp<S>(
            "BackColor", [](auto& s) -> auto& { return s.BackColor; }, clNone));
        d.push_back(ColorProp<S>(
            "HoverBackColor", [](auto& s) -> auto& { return s.HoverBackColor; }, clNone));
        d.push_back(ColorProp<S>(
            "HoverColor", [](auto& s) -> auto& { return s.HoverColor; }, clNone));
        d.push_back(SetProp<S>(
            "StyleEx", [](auto& s) -> auto& { return s.StyleEx; }, {"rvfsOverline", "rvfsAllCaps"}, 0u));
        d.push_back(BoolProp<S>(
            "Jump", [](auto& s) -> auto& { return s.Jump; }, false));
        d.push_back(CursorProp<S>(
            "JumpCursor", [](auto& s) -> auto& { return s.JumpCursor; }, 101));
        d.push_back(IntProp<S>(
            "CharScale", [](auto& s) -> auto& { return s.CharScale; }, 100));
        d.push_back(IntProp<S>(
            "CharSpacing", [](auto& s) -> auto& { return s.CharSpacing; }, 0));
        d.push_back(IntProp<S>(
            "NextStyleNo", [](auto& s) -> auto& { return s.NextStyleNo; }, -1));
        d.push_back(EnumProp<S>(
            "BiDiMode", [](auto& s) -> auto& { return s.BiDiMode; }, BiDiNames, 0));
        d.push_back(BoolProp<S>(
            "Unicode", [](auto& s) -> auto& { return s.Unicode; }, false));
        d.push_back(SetProp<S>(
            "Protection", [](auto& s) -> auto& { return s.Protection; },
            {"rvprStyleProtect", "rvprModifyProtect", "rvprDeleteProtect", "rvprConcateProtect",
             "rvprRVFInsertProtect", "rvprDoNotAutoSwitch", "rvprParaStartProtect", "rvprSticking",
             "rvprStickToTop", "rvprStickToBottom"},
            0u));
        d.push_back(SetProp<S>(
            "Options", [](auto& s) -> auto& { return s.Options; }, {"rvteoHTMLCode", "rvteoRTFCode"}, 0u));
        // Read from older documents only: protects the text and keeps it
        // from switching styles. Never written.
        d.push_back({QByteArray("SingleSymbols"), [](const S&, TRVFValueWriter&) {},
                     [](S& s, TRVFValueReader& r) {
                         // The entry is needed although it writes nothing, because a name missing
                         // from the list fails the table. A stored true adds the two flags to
                         // whatever Protection holds at that moment, and a stored false clears
                         // nothing.
                         bool value = false;
                         if (!r.ReadBool(value)) return false;
                         if (value) s.Protection |= rvprStyleProtect | rvprDoNotAutoSwitch;
                         return true;
                     }});
        return d;
    }();
    return defs;
}

// ---- paragraph styles

template <typename S, typename A> void AddRectProps(TPropDefs<S>& d, const char* prefix, A rect) {
    const QByteArray p(prefix);
    static const char* const sides[] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        // The prefix brings its own final dot, so "Border.BorderOffsets." gives
        // "Border.BorderOffsets.Left" and three more names in the order of sides.
        const QByteArray name = p + sides[i];
        // The accessor copies rect and i, because it is used long after this loop and function
        // have ended. References to them would dangle.
        auto side = [ rect, i ](auto& s) -> auto& {
            auto& r = rect(s);
            // This choice has to follow the order of sides: index 2 is named Top and has to reach
            // r.Top. Changing one without the other would store a side under another's name.
            return i == 0 ? r.Left : i == 1 ? r.Right : i == 2 ? r.Top : r.Bottom;
        };
        d.push_back(IntProp<S>(name.constData(), side, 0));
    }
}

const TPropDefs<TParaInfo>& ParaInfoDefs() {
    using S = TParaInfo;
    // The order of the entries is the order in which the properties are written. Reading looks
    // them up by name, so stored properties may come in any order.
    static const TPropDefs<S> defs = [] {
        TPropDefs<S> d;
        d.push_back(IntProp<S>(
            "BaseStyleNo", [](auto& s) -> auto& { return s.BaseStyleNo; }, -1));
        d.push_back(StringProp<S>(
            "StyleName", [](auto& s) -> auto& { return s.StyleName; }));
        d.push_back(BoolProp<S>(
            "Standard", [](auto& s) -> auto& { return s.Standard; }, true));
        d.push_back(IntProp<S>(
            "FirstIndent", [](auto& s) -> auto& { return s.FirstIndent; }, 0));
        d.push_back(IntProp<S>(
            "LeftIndent", [](auto& s) -> auto& { return s.LeftIndent; }, 0));
        d.push_back(IntProp<S>(
            "RightIndent", [](auto& s) -> auto& { return s.RightIndent; }, 0));
        d.push_back(IntProp<S>(
            "SpaceBefore", [](auto& s) -> auto& { return s.SpaceBefore; }, 0));
        d.push_back(IntProp<S>(
            "SpaceAfter", [](auto& s) -> auto& { return s.SpaceAfter; }, 0));
        d.push_back(EnumProp<S>(
            "Alignment", [](auto& s) -> auto& { return s.Alignment; },
            {"rvaLeft", "rvaRight", "rvaCenter", "rvaJustify"}, 0));
        // A dotted name is one flat property name whose value follows directly. The border is not
        // a nested object in the stream, so its parts are read and left out independently of each
        // other.
        d.push_back(IntProp<S>(
            "Border.Width", [](auto& s) -> auto& { return s.Border.Width; }, 1));
        d.push_back(IntProp<S>(
            "Border.InternalWidth", [](auto& s) -> auto& { return s.Border.InternalWidth; }, 1));
        d.push_back(ColorProp<S>(
            "Border.Color", [](auto& s) -> auto& { return s.Border.Color; }, clWindowText));
        d.push_back(EnumProp<S>(
            "Border.Style", [](auto& s) -> auto& { return s.Border.Style; },
            {"rvbNone", "rvbSingle", "rvbDouble", "rvbTriple", "rvbThickInside", "rvbThickOutside"}, 0));
        d.push_back(BoolProp<S>(
            "Border.VisibleBorders.Left", [](auto& s) -> auto& { return s.Border.VisibleBorders.Left; },
            true));
        d.push_back(BoolProp<S>(
            "Border.VisibleBorders.Right", [](auto& s) -> auto& { return s.Border.VisibleBorders.Right; },
            true));
        d.push_back(BoolProp<S>(
            "Border.VisibleBorders.Top", [](auto& s) -> auto& { return s.Border.VisibleBorders.Top; }, true));
        d.push_back(BoolProp<S>(
            "Border.VisibleBorders.Bottom", [](auto& s) -> auto& { return s.Border.VisibleBorders.Bottom; },
            true));
        // This adds four properties, one for each side, each with the default 0.
        AddRectProps<S>(
            d, "Border.BorderOffsets.", [](auto& s) -> auto& { return s.Border.BorderOffsets; });
        d.push_back(ColorProp<S>(
            "Background.Color", [](auto& s) -> auto& { return s.Background.Color; }, clNone));
        AddRectProps<S>(
            d, "Background.BorderOffsets.", [](auto& s) -> auto& { return s.Background.BorderOffsets; });
        d.push_back(IntProp<S>(
            "NextParaNo", [](auto& s) -> auto& { return s.NextParaNo; }, -1));
        d.push_back(IntProp<S>(
            "DefStyleNo", [](auto& s) -> auto& { return s.DefStyleNo; }, -1));
        d.push_back(IntProp<S>(
            "LineSpacing", [](auto& s) -> auto& { return s.LineSpacing; }, 100));
        d.push_back(EnumProp<S>(
            "LineSpacingType", [](auto& s) -> auto& { return s.LineSpacingType; },
            {"rvlsPercent", "rvlsSpaceBetween"}, 0));
        // Without a default the options are written for each paragraph style, even when none is
        // set; the value is then an empty set.
        d.push_back(SetProp<S>(
            "Options", [](auto& s) -> auto& { return s.Options; },
            {"rvpaoNoWrap", "rvpaoReadOnly", "rvpaoStyleProtect", "rvpaoDoNotWantReturns"}, std::nullopt));
        d.push_back(EnumProp<S>(
            "BiDiMode", [](auto& s) -> auto& { return s.BiDiMode; }, BiDiNames, 0));
        return d;
    }();
    return defs;
}

// ---- list styles

const TPropDefs<TRVListLevel>& ListLevelDefs() {
    using S = TRVListLevel;
    static const TPropDefs<S> defs = [] {
        TPropDefs<S> d;
        d.push_back(EnumProp<S>(
            "ListType", [](auto& s) -> auto& { return s.ListType; },
            {"rvlstBullet", "rvlstPicture", "rvlstImageList", "rvlstDecimal", "rvlstLowerAlpha",
             "rvlstUpperAlpha", "rvlstLowerRoman", "rvlstUpperRoman", "rvlstImageListCounter",
             "rvlstUnicodeBullet"},
            0));
        d.push_back(IntProp<S>(
            "StartFrom", [](auto& s) -> auto& { return s.StartFrom; }, 1));
        // The image list is a reference to a component, stored by its name.
        d.push_back({QByteArray("ImageList"),
                     [](const S& s, TRVFValueWriter& w) {
                         // An empty name has to be left out rather than stored, because ReadIdent
                         // fails on an empty identifier. A level read without this property keeps
                         // the value it has in a fresh level.
                         if (s.ImageList.isEmpty()) return;
                         w.WritePropName("ImageList");
                         w.WriteIdent(s.ImageList);
                     },
                     [](S& s, TRVFValueReader& r) { return r.ReadIdent(s.ImageList); }});
        d.push_back(IntProp<S>(
            "ImageIndex", [](auto& s) -> auto& { return s.ImageIndex; }, 0));
        d.push_back(IntProp<S>(
            "LeftIndent", [](auto& s) -> auto& { return s.LeftIndent; }, 0));
        d.push_back(IntProp<S>(
            "FirstIndent", [](auto& s) -> auto& { return s.FirstIndent; }, 10));
        d.push_back(IntProp<S>(
            "MarkerIndent", [](auto& s) -> auto& { return s.MarkerIndent; }, 0));
        d.push_back(EnumProp<S>(
            "MarkerAlignment", [](auto& s) -> auto& { return s.MarkerAlignment; },
            {"rvmaLeft", "rvmaRight", "rvmaCenter"}, 0));
        // The picture travels as one binary value holding its kind name and
        // file bytes; it is kept as it was read.
        d.push_back({QByteArray("Picture.Data"),
                     [](const S& s, TRVFValueWriter& w) {
                         // A level without picture data stores nothing, which saves the name, the
                         // type byte and a zero length.
                         if (s.PictureData.isEmpty()) return;
                         w.WritePropName("Picture.Data");
                         w.WriteBinary(s.PictureData);
                     },
                     [](S& s, TRVFValueReader& r) { return r.ReadBinary(s.PictureData); }});
        // The marker font: colour, height and name are always written, so
        // that a level reads back the same whatever the defaults.
        d.push_back(CharsetProp<S>(
            "Font.Charset", [](auto& s) -> auto& { return s.Font.Charset; }, DEFAULT_CHARSET));
        // The missing default makes the colour a value that is written for each level. The
        // character set above and the style below have defaults and are left out when equal to
        // them.
        d.push_back(ColorProp<S>(
            "Font.Color", [](auto& s) -> auto& { return s.Font.Color; }, std::nullopt));
        d.push_back({QByteArray("Font.Height"),
                     [](const S& s, TRVFValueWriter& w) {
                         // No comparison comes before the write, so a height of 0 is stored too.
                         // The same holds for the font name, where an empty text is written as a
                         // string of length 0.
                         w.WritePropName("Font.Height");
                         w.WriteInteger(s.Font.Height);
                     },
                     [](S& s, TRVFValueReader& r) { return r.ReadInteger(s.Font.Height); }});
        d.push_back({QByteArray("Font.Name"),
                     [](const S& s, TRVFValueWriter& w) {
                         w.WritePropName("Font.Name");
                         w.WriteString(s.Font.Name);
                     },
                     [](S& s, TRVFValueReader& r) { return r.ReadString(s.Font.Name); }});
        d.push_back(SetProp<S>(
            "Font.Style", [](auto& s) -> auto& { return s.Font.Style; }, FontStyleNames, 0u));
        d.push_back(SetProp<S>(
            "Options", [](auto& s) -> auto& { return s.Options; },
            {"rvloContinuous", "rvloLevelReset", "rvloLegalStyleNumbering"},
            quint32(rvloContinuous | rvloLevelReset)));
        // Extra stored values, after the published properties.
        d.push_back({QByteArray("FormatStringCode"),
                     [](const S& s, TRVFValueWriter& w) {
                         // The default is the single byte 0xB7, not an empty text. An empty format
                         // therefore counts as different and is stored as an empty string, which
                         // reads back as empty instead of falling back to the default.
                         if (s.FormatString == QByteArray(1, char(0xB7))) return;
                         w.WritePropName("FormatStringCode");
                         // Each byte becomes two digits, so the two bytes "%s" are stored as the
                         // text 2573. Digits are plain ASCII, so the bytes of the format come
                         // through whatever the code page is.
                         w.WriteString(QString::fromLatin1(RVFStringToHex(s.FormatString)));
                     },
                     [](S& s, TRVFValueReader& r) {
                         QString hex;
                         if (!r.ReadString(hex)) return false;
                         // RVFHexToString fails on an odd number of digits as well as on a wrong
                         // character, and either one fails the whole table.
                         if (!RVFHexToString(hex.toLatin1(), s.FormatString))
                             return r.Fail(QStringLiteral("a marker format is not hexadecimal"));
                         return true;
                     }});
        d.push_back({QByteArray("FormatStringWCode"),
                     [](const S& s, TRVFValueWriter& w) {
                         // Here the default is the empty text, unlike the single-byte format
                         // above. A non-empty text takes four digits for each UTF-16 unit, so
                         // U+2022 is stored as 2022.
                         if (s.FormatStringW.isEmpty()) return;
                         w.WritePropName("FormatStringWCode");
                         w.WriteString(QString::fromLatin1(RVFWideToHex(s.FormatStringW)));
                     },
                     [](S& s, TRVFValueReader& r) {
                         QString hex;
                         if (!r.ReadString(hex)) return false;
                         if (!RVFHexToWide(hex.toLatin1(), s.FormatStringW))
                             return r.Fail(QStringLiteral("a marker format is not hexadecimal"));
                         return true;
                     }});
        d.push_back({QByteArray("ILTag"),
                     [](const S& s, TRVFValueWriter& w) {
                         // The tag is optional, and the test asks whether it is present, not
                         // whether it is zero. A tag of 0 is written and reads back as present,
                         // while a missing one stays missing.
                         if (!s.ImageListTag) return;
                         w.WritePropName("ILTag");
                         w.WriteInteger(*s.ImageListTag);
                     },
                     [](S& s, TRVFValueReader& r) {
                         // The number is read into a local first, so a failed read leaves the
                         // optional tag as it was.
                         qint32 value = 0;
                         if (!r.ReadInteger(value)) return false;
                         s.ImageListTag = value;
                         return true;
                     }});
        return d;
    }();
    return defs;
}

const TPropDefs<TRVListInfo>& ListInfoDefs() {
    using S = TRVListInfo;
    static const TPropDefs<S> defs = [] {
        TPropDefs<S> d;
        d.push_back(IntProp<S>(
            "BaseStyleNo", [](auto& s) -> auto& { return s.BaseStyleNo; }, -1));
        d.push_back(StringProp<S>(
            "StyleName", [](auto& s) -> auto& { return s.StyleName; }));
        d.push_back(BoolProp<S>(
            "Standard", [](auto& s) -> auto& { return s.Standard; }, true));
        d.push_back({QByteArray("Levels"),
                     [](const S& s, TRVFValueWriter& w) {
                         w.WritePropName("Levels");
                         // The encoded levels are appended as they are, with their own collection
                         // byte and closing null, so no length is needed in front. They are
                         // written even when a style has no levels, as an empty collection.
                         w.Bytes.append(EncodeCollection(s.Levels, ListLevelDefs()));
                     },
                     [](S& s, TRVFValueReader& r) {
                         // The type byte has to be consumed here before the items are read. The
                         // same reader goes on into the levels, so its position, its depth and any
                         // error carry over to the outer table.
                         if (!r.Expect(rvvaCollection, "a collection")) return false;
                         return ReadCollectionItems(r, s.Levels, ListLevelDefs(), TRVListLevel());
                     }});
        d.push_back(BoolProp<S>(
            "OneLevelPreview", [](auto& s) -> auto& { return s.OneLevelPreview; }, false));
        return d;
    }();
    return defs;
}

} // namespace

// The overload selects the property list from the type of the table. The bytes do not say which
// kind of style they hold, so they must be read back with the overload for the same type.
QByteArray EncodeRVFStyleCollection(const TFontInfos& styles) {
    return EncodeCollection(styles, FontInfoDefs());
}
QByteArray EncodeRVFStyleCollection(const TParaInfos& styles) {
    return EncodeCollection(styles, ParaInfoDefs());
}
QByteArray EncodeRVFStyleCollection(const TRVListInfos& styles) {
    return EncodeCollection(styles, ListInfoDefs());
}

bool ReadRVFStyleCollection(const QByteArray& body, TFontInfos& styles, QString* error, qsizetype* trailing) {
    // The fresh style passed here supplies the values of the properties that the data leaves out.
    // Both error and trailing may be null when the caller does not need them.
    return DecodeCollection(body, styles, FontInfoDefs(), TFontInfo(), error, trailing);
}
bool ReadRVFStyleCollection(const QByteArray& body, TParaInfos& styles, QString* error, qsizetype* trailing) {
    return DecodeCollection(body, styles, ParaInfoDefs(), TParaInfo(), error, trailing);
}
bool ReadRVFStyleCollection(const QByteArray& body, TRVListInfos& styles, QString* error,
                            qsizetype* trailing) {
    // The levels do not take their defaults from this fresh list style: the Levels property starts
    // each of them from a fresh TRVListLevel.
    return DecodeCollection(body, styles, ListInfoDefs(), TRVListInfo(), error, trailing);
}
