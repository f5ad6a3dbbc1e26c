#pragma once
// Substring search and replace over raw byte strings. Texts are Windows-1252
// bytes and positions are 1-based, as everywhere in the program's stored
// data. Case-insensitive comparisons go through a fixed 256-byte table, so
// the search over all bookmarks and the publishing of large folders never
// upper-case copies of the texts they scan.

#include <QByteArray>

#include <array>
#include <cstdint>

using TCaseTable = std::array<std::uint8_t, 256>;

// Windows-1252 upper-casing: a-z, the Latin-1 lower letters 0xE0-0xFE (but
// not the division sign 0xF7), š œ ž ÿ. ß and µ have no single-byte capital
// and stay as they are. Fixed rather than taken from the locale, so that a
// search gives the same hits on every machine.
constexpr TCaseTable BuildUpperCaseTable() {
    TCaseTable table{};
    for (int i = 0; i < 256; ++i) {
        int upper = i;
        if ((i >= 'a' && i <= 'z') || (i >= 0xE0 && i <= 0xFE && i != 0xF7))
            upper = i - 0x20;
        else if (i == 0x9A || i == 0x9C || i == 0x9E)
            upper = i - 0x10;
        else if (i == 0xFF)
            upper = 0x9F;
        table[i] = static_cast<std::uint8_t>(upper);
    }
    return table;
}

// The inverse mapping: every capital of the table to its small letter.
constexpr TCaseTable BuildLowerCaseTable() {
    TCaseTable upper = BuildUpperCaseTable();
    TCaseTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 256; ++i)
        if (upper[i] != i) table[upper[i]] = static_cast<std::uint8_t>(i);
    return table;
}

inline constexpr TCaseTable UpperCaseTable = BuildUpperCaseTable();
inline constexpr TCaseTable LowerCaseTable = BuildLowerCaseTable();

// The first occurrence of the pattern in the source, or null. Null at once
// when the pattern length is 0 or less or longer than the source.
const char* FindBytes(const char* source, const char* pattern, qsizetype sourceLength,
                      qsizetype patternLength);
// The same, comparing bytes through UpperCaseTable.
const char* FindBytesNoCase(const char* source, const char* pattern, qsizetype sourceLength,
                            qsizetype patternLength);

// The 1-based position of the first occurrence of find in source, searching
// from startPos (1 or more) up to sourceLength bytes of the source; 0 when
// there is none. The lengths are cut to the texts' own sizes.
qsizetype TextPos(const QByteArray& source, const QByteArray& find, qsizetype sourceLength,
                  qsizetype findLength, qsizetype startPos);
qsizetype TextPosNoCase(const QByteArray& source, const QByteArray& find, qsizetype sourceLength,
                        qsizetype findLength, qsizetype startPos);
// Over the whole of both texts.
qsizetype TextPos(const QByteArray& source, const QByteArray& find, qsizetype startPos = 1);
qsizetype TextPosNoCase(const QByteArray& source, const QByteArray& find, qsizetype startPos = 1);

// Every occurrence of find, left to right and without overlap, replaced. An
// empty source or an empty find gives the source back unchanged.
QByteArray ReplaceAllText(const QByteArray& source, const QByteArray& find, const QByteArray& replacement,
                          bool caseSensitive);

// Copies count bytes; the regions may overlap.
void CopyBytes(const void* source, void* destination, qsizetype count);
