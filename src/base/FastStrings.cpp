#include "FastStrings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Both searches test the first byte, then the last, then the bytes before
// the last down to the second: a mismatch at the end of the pattern shows up
// early for the long, similar texts of bookmark titles and addresses.
const char* FindExact(const char* source, const char* pattern, qsizetype sourceLength,
                      qsizetype patternLength) {
    if (!source || !pattern || patternLength <= 0 || patternLength > sourceLength) return nullptr;
    const char first = pattern[0];
    const char last = pattern[patternLength - 1];
    const char* cursor = source;
    const char* lastStart = source + (sourceLength - patternLength);
    while (cursor <= lastStart) {
        cursor = static_cast<const char*>(std::memchr(cursor, first, size_t(lastStart - cursor) + 1));
        if (!cursor) return nullptr;
        if (cursor[patternLength - 1] == last) {
            qsizetype i = patternLength - 2;
            while (i >= 1 && cursor[i] == pattern[i])
                --i;
            if (i < 1) return cursor;
        }
        ++cursor;
    }
    return nullptr;
}

const char* FindNoCase(const char* source, const char* pattern, qsizetype sourceLength,
                       qsizetype patternLength) {
    if (!source || !pattern || patternLength <= 0 || patternLength > sourceLength) return nullptr;
    const auto* s = reinterpret_cast<const std::uint8_t*>(source);
    const auto* p = reinterpret_cast<const std::uint8_t*>(pattern);
    const std::uint8_t first = UpperCaseTable[p[0]];
    const std::uint8_t last = UpperCaseTable[p[patternLength - 1]];
    const qsizetype lastStart = sourceLength - patternLength;
    for (qsizetype start = 0; start <= lastStart; ++start) {
        if (UpperCaseTable[s[start]] != first) continue;
        const std::uint8_t* candidate = s + start;
        if (UpperCaseTable[candidate[patternLength - 1]] != last) continue;
        qsizetype i = patternLength - 2;
        while (i >= 1 && UpperCaseTable[candidate[i]] == UpperCaseTable[p[i]])
            --i;
        if (i < 1) return source + start;
    }
    return nullptr;
}

using TFinder = const char* (*)(const char*, const char*, qsizetype, qsizetype);

qsizetype PositionWith(TFinder finder, const QByteArray& source, const QByteArray& find,
                       qsizetype sourceLength, qsizetype findLength, qsizetype startPos) {
    sourceLength = std::min(sourceLength, source.size());
    findLength = std::min(findLength, find.size());
    if (startPos < 1) startPos = 1;
    if (findLength <= 0 || startPos > sourceLength) return 0;
    const char* from = source.constData() + (startPos - 1);
    const char* hit = finder(from, find.constData(), sourceLength - (startPos - 1), findLength);
    return hit ? (hit - source.constData()) + 1 : 0;
}

// The first reservation: room for the worst case, where the text is made of
// nothing but occurrences, when the replacement is the longer of the two.
qsizetype FirstReservation(qsizetype sourceLength, qsizetype findLength, qsizetype replacementLength) {
    if (replacementLength <= findLength) return sourceLength;
    const qsizetype limit = std::numeric_limits<qsizetype>::max() / 4;
    if (sourceLength > limit / replacementLength) return -1;
    return sourceLength * replacementLength / findLength;
}

} // namespace

const char* FindBytes(const char* source, const char* pattern, qsizetype sourceLength,
                      qsizetype patternLength) {
    return FindExact(source, pattern, sourceLength, patternLength);
}

const char* FindBytesNoCase(const char* source, const char* pattern, qsizetype sourceLength,
                            qsizetype patternLength) {
    return FindNoCase(source, pattern, sourceLength, patternLength);
}

qsizetype TextPos(const QByteArray& source, const QByteArray& find, qsizetype sourceLength,
                  qsizetype findLength, qsizetype startPos) {
    return PositionWith(FindExact, source, find, sourceLength, findLength, startPos);
}

qsizetype TextPosNoCase(const QByteArray& source, const QByteArray& find, qsizetype sourceLength,
                        qsizetype findLength, qsizetype startPos) {
    return PositionWith(FindNoCase, source, find, sourceLength, findLength, startPos);
}

qsizetype TextPos(const QByteArray& source, const QByteArray& find, qsizetype startPos) {
    return TextPos(source, find, source.size(), find.size(), startPos);
}

qsizetype TextPosNoCase(const QByteArray& source, const QByteArray& find, qsizetype startPos) {
    return TextPosNoCase(source, find, source.size(), find.size(), startPos);
}

QByteArray ReplaceAllText(const QByteArray& source, const QByteArray& find, const QByteArray& replacement,
                          bool caseSensitive) {
    // Nothing to look for leaves the text as it is: an empty result here
    // would silently throw the caller's text away.
    if (source.isEmpty() || find.isEmpty()) return source;

    const TFinder finder = caseSensitive ? FindExact : FindNoCase;
    const qsizetype sourceLength = source.size();
    const qsizetype findLength = find.size();
    const qsizetype replacementLength = replacement.size();
    const char* src = source.constData();

    // One result buffer reserved ahead and grown by half only when a piece
    // would not fit, instead of repeated concatenation.
    QByteArray result;
    qsizetype reservation = FirstReservation(sourceLength, findLength, replacementLength);
    try {
        if (reservation < 0) throw std::bad_alloc();
        result.resize(reservation);
    } catch (const std::bad_alloc&) {
        reservation = sourceLength + sourceLength / 2 + replacementLength + replacementLength / 2;
        result.resize(reservation);
    }

    qsizetype written = 0;
    auto append = [&](const char* bytes, qsizetype count) {
        if (count <= 0) return;
        while (written + count >= reservation)
            reservation = std::max(reservation + reservation / 2, reservation + 1);
        if (reservation != result.size()) result.resize(reservation);
        std::memcpy(result.data() + written, bytes, size_t(count));
        written += count;
    };

    qsizetype place = 0;
    while (sourceLength - place >= findLength) {
        const char* hit = finder(src + place, find.constData(), sourceLength - place, findLength);
        if (!hit) break;
        const qsizetype at = hit - src;
        append(src + place, at - place);
        append(replacement.constData(), replacementLength);
        place = at + findLength;
    }
    append(src + place, sourceLength - place);
    result.resize(written);
    // A reservation for the worst case can be far above what was needed; the
    // caller keeps the text, so give the slack back.
    if (result.capacity() - written > written / 4 + 64) result.squeeze();
    return result;
}

void CopyBytes(const void* source, void* destination, qsizetype count) {
    if (count <= 0 || !source || !destination) return;
    std::memmove(destination, source, size_t(count));
}
