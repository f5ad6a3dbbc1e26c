/*
 * Splits the header lines of the document stream into fields, formats fields for writing, and
 * converts bodies between bytes and hexadecimal text. The read functions share one
 * TRVFFieldCursor: they parse the field at Pos and then step over the separating space, so fields
 * have to be read in the order they were written. Integers and quoted texts are parsed on a local
 * position, which leaves the cursor where it was when they fail. The write functions append to the
 * caller's buffer or return the text of one field.
 */
#include "notes/core/RVFStream.h"

#include <QtEndian>

#include "notes/core/RVItems.h"
#include "platform/AnsiCodec.h"

#include <limits>

bool TRVFFieldCursor::SkipSeparator() {
    if (AtEnd()) return true;
    if (Line[Pos] != ' ') return false;
    ++Pos;
    return true;
}

bool RVFReadToken(TRVFFieldCursor& cursor, QByteArray& token) {
    const qsizetype start = cursor.Pos;
    qsizetype end = cursor.Line.indexOf(' ', start);
    if (end < 0) end = cursor.Line.size();
    // Two spaces in a row give an empty token: in "a  b" the second read finds a space at once,
    // steps over it and returns false.
    token = cursor.Line.mid(start, end - start);
    cursor.Pos = end;
    cursor.SkipSeparator();
    return !token.isEmpty();
}

bool RVFReadInteger(TRVFFieldCursor& cursor, int& value) {
    const QByteArray& line = cursor.Line;
    qsizetype pos = cursor.Pos;
    bool negative = false;
    if (pos < line.size() && line[pos] == '-') {
        negative = true;
        ++pos;
    }
    const qsizetype digitsStart = pos;
    qint64 magnitude = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        magnitude = magnitude * 10 + (line[pos] - '0');
        // One more than the largest int is let through because -2147483648 has that magnitude; the
        // test after the sign is applied rejects it for positive numbers. Testing at each digit
        // also keeps the 64-bit value from overflowing on a long run of digits.
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1) return false;
        ++pos;
    }
    if (pos == digitsStart) return false;
    if (pos < line.size() && line[pos] != ' ') return false;
    const qint64 result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max()) return false;
    value = int(result);
    cursor.Pos = pos;
    cursor.SkipSeparator();
    return true;
}

bool RVFReadQuotedString(TRVFFieldCursor& cursor, QByteArray& text) {
    const QByteArray& line = cursor.Line;
    qsizetype pos = cursor.Pos;
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    text.clear();
    for (;;) {
        if (pos >= line.size()) return false; // no closing quote
        if (line[pos] == '"') {
            // A doubled quote stands for one quote character, while a single one ends the text:
            // "a""b" is read as a"b.
            if (pos + 1 < line.size() && line[pos + 1] == '"') {
                text.append('"');
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        text.append(line[pos++]);
    }
    if (pos < line.size() && line[pos] != ' ') return false;
    cursor.Pos = pos;
    cursor.SkipSeparator();
    return true;
}

bool RVFReadTag(TRVFFieldCursor& cursor, bool quotedAllowed, QByteArray& tag) {
    if (cursor.AtEnd()) return false;
    if (quotedAllowed && cursor.Line[cursor.Pos] == '"') return RVFReadQuotedString(cursor, tag);
    QByteArray token;
    if (!RVFReadToken(cursor, token)) return false;
    // A bare 0 means no tag. With quotedAllowed, a quoted "0" has already returned above as a tag
    // of one character.
    tag = token == "0" ? QByteArray() : token;
    return true;
}

namespace {

bool ReadNumberOrName(TRVFFieldCursor& cursor, int& number, int (TRVStyleSheet::*find)(const QString&) const,
                      const TRVStyleSheet& styles) {
    if (!cursor.AtEnd() && cursor.Line[cursor.Pos] == '"') {
        QByteArray name;
        if (!RVFReadQuotedString(cursor, name)) return false;
        // A negative lookup result is raised to 0, so a name missing from the table does not fail
        // the read.
        number = qMax(0, (styles.*find)(AnsiCodec::ToUnicode(name)));
        return true;
    }
    return RVFReadInteger(cursor, number);
}

} // namespace

bool RVFReadStyleNo(TRVFFieldCursor& cursor, const TRVStyleSheet& styles, int& styleNo) {
    return ReadNumberOrName(cursor, styleNo, &TRVStyleSheet::FindTextStyleByName, styles);
}

bool RVFReadParaNo(TRVFFieldCursor& cursor, const TRVStyleSheet& styles, int& paraNo) {
    return ReadNumberOrName(cursor, paraNo, &TRVStyleSheet::FindParaStyleByName, styles);
}

QByteArray RVFOneLine(QByteArray text) {
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return text;
}

QByteArray RVFTagToString(const QByteArray& tag) {
    if (tag.isEmpty()) return "0";
    // The quotes keep a tag whose text is 0 apart from the bare 0 for no tag. A tag a"b becomes
    // "a""b", which RVFReadQuotedString turns back.
    QByteArray quoted = RVFOneLine(tag);
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QByteArray RVFStyleNoToString(int styleNo) {
    return QByteArray::number(styleNo);
}
QByteArray RVFParaNoToString(int paraNo) {
    return QByteArray::number(paraNo);
}

QByteArray RVFItemParaNoToString(const TCustomRVItemInfo& item, bool forceContinue) {
    if (forceContinue || item.SameAsPrev()) return "-1";
    return RVFParaNoToString(item.ParaNo);
}

void RVFWriteString(QByteArray& out, const QByteArray& text) {
    out.append(text);
}

void RVFWriteLine(QByteArray& out, const QByteArray& text) {
    out.append(text);
    out.append("\r\n", 2);
}

QByteArray RVFStringToHex(const QByteArray& bytes) {
    return bytes.toHex().toUpper();
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

bool RVFHexToString(const QByteArray& hex, QByteArray& bytes) {
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    // The loop stops before a lone last digit, so "4A4" yields the byte 0x4A and the size test
    // below then reports failure.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.append(char(high << 4 | low));
    }
    return hex.size() % 2 == 0;
}

QByteArray RVFStreamToHex(QIODevice& stream) {
    return RVFStringToHex(stream.readAll());
}

bool RVFHexToStream(const QByteArray& hex, QIODevice& stream) {
    QByteArray bytes;
    const bool ok = RVFHexToString(hex, bytes);
    // The bytes converted before a bad digit are still written, although the result is then false.
    return stream.write(bytes) == bytes.size() && ok;
}

QByteArray RVFWideToHex(const QString& text) {
    QByteArray hex;
    hex.reserve(text.size() * 4);
    static const char digits[] = "0123456789ABCDEF";
    for (QChar unit : text) {
        const quint16 u = unit.unicode();
        // Leading zeros are kept, so U+0041 gives 0041. RVFHexToWide depends on this fixed width
        // of four digits.
        hex.append(digits[u >> 12]);
        hex.append(digits[(u >> 8) & 15]);
        hex.append(digits[(u >> 4) & 15]);
        hex.append(digits[u & 15]);
    }
    return hex;
}

bool RVFHexToWide(const QByteArray& hex, QString& text) {
    text.clear();
    if (hex.size() % 4) return false;
    text.reserve(hex.size() / 4);
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        int unit = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = HexDigit(hex[i + k]);
            if (digit < 0) return false;
            unit = unit << 4 | digit;
        }
        text.append(QChar(char16_t(unit)));
    }
    return true;
}

void RVFWriteBody(QByteArray& out, const QByteArray& body, bool binary) {
    if (binary) {
        char length[4];
        // The bytes may themselves contain CR LF, so the length in front is what marks their end.
        qToLittleEndian<qint32>(qint32(body.size()), length);
        out.append(length, 4);
        out.append(body);
    } else {
        RVFWriteLine(out, RVFStringToHex(body));
    }
}
