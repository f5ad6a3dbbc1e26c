#include "AnsiCodec.h"

#include <algorithm>
#include <array>

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five bytes the code page leaves
// undefined stand for the C1 control character of the same number.
constexpr std::array<char16_t, 32> HighControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

struct TReverseEntry {
    char16_t Code;
    unsigned char Byte;
};

struct TTables {
    std::array<char16_t, 256> ToChar{};
    // The 32 characters of the block above, sorted by code for a binary search.
    std::array<TReverseEntry, 32> Reverse{};

    constexpr TTables() {
        for (int i = 0; i < 256; ++i)
            ToChar[i] = (i >= 0x80 && i < 0xA0) ? HighControlBlock[i - 0x80] : char16_t(i);
        for (int i = 0; i < 32; ++i)
            Reverse[i] = {HighControlBlock[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(Reverse.begin(), Reverse.end(),
                  [](const TReverseEntry& a, const TReverseEntry& b) { return a.Code < b.Code; });
    }
};

constexpr TTables Tables;

// The byte of one UTF-16 unit, or -1 when the code page has none.
inline int ByteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    const auto it = std::lower_bound(Tables.Reverse.begin(), Tables.Reverse.end(), c,
                                     [](const TReverseEntry& e, char16_t code) { return e.Code < code; });
    if (it != Tables.Reverse.end() && it->Code == c) return it->Byte;
    return -1;
}

// Encodes at most maxBytes characters. A surrogate pair is one character and
// becomes one '?', so every character gives exactly one byte.
QByteArray Encode(const QString& text, qsizetype maxBytes, bool* lossless) {
    // Written straight into room for every character, then cut to what was
    // written (a surrogate pair takes two units but gives one byte).
    QByteArray out(std::min<qsizetype>(text.size(), maxBytes), Qt::Uninitialized);
    char* o = out.data();
    char* const oEnd = o + out.size();
    bool allMapped = true;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = p + text.size();
    while (p < end && o < oEnd) {
        // Runs of ASCII, the usual text, go through without a table.
        while (p < end && o < oEnd && *p < 0x80) *o++ = char(*p++);
        if (p == end || o == oEnd) break;
        const char16_t c = *p++;
        const int byte = ByteOf(c);
        if (byte >= 0) {
            *o++ = char(byte);
            continue;
        }
        allMapped = false;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) ++p;
        *o++ = '?';
    }
    out.truncate(o - out.data());
    if (lossless) *lossless = allMapped;
    return out;
}

} // namespace

namespace AnsiCodec {

QString ToUnicode(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = Tables.ToChar[in[i]];
    return text;
}

QChar ByteToChar(unsigned char byte) {
    return QChar(Tables.ToChar[byte]);
}

QByteArray FromUnicode(const QString& text, bool* lossless) {
    return Encode(text, text.size(), lossless);
}

bool CanEncode(const QString& text) {
    for (const QChar c : text)
        if (ByteOf(c.unicode()) < 0) return false;
    return true;
}

QByteArray FromUnicodeCut(const QString& text, int maxBytes) {
    if (maxBytes <= 0) return QByteArray();
    return Encode(text, maxBytes, nullptr);
}

} // namespace AnsiCodec
