/*
 * Searches, cuts and rewrites byte strings, and turns sizes, status codes and colours into what is
 * shown. Nothing is kept between calls, and the two tag functions are HtmlToText with a fixed
 * mode. TextPos and TextPosNoCase count positions from 1 and give 0 for no match, while
 * QByteArray's own searches count from 0 and give a negative number, so code that mixes the two
 * shifts by one.
 */
#include "TextFunctions.h"

#include "FastStrings.h"

#include <QColor>

#include <algorithm>
#include <cstdio>

// Counting from the start goes through TextPos, counting from the end through lastIndexOf. For
// "an" in "banana", n = 2 gives 4 and n = -2 gives 2.
qsizetype NthPos(const QByteArray& find, const QByteArray& text, int n) {
    if (n == 0) return 0;
    if (n > 0) {
        qsizetype found = 0;
        qsizetype position = 0;
        qsizetype from = 1;
        while (found < n) {
            position = TextPos(text, find, from);
            // For "a" in "banana" with n = 5, three matches are found and the result is 6 + 2 = 8.
            // It lies past the end of the text, so a caller can tell it from a real match.
            if (position == 0) return text.size() + (n - found);
            ++found;
            // Moving on by one byte, not by the length of find, lets overlapping matches count:
            // "aa" in "aaa" is found at 1 and at 2.
            from = position + 1;
        }
        return position;
    }
    // An empty find would match at every offset, so the backward search gives up at once.
    if (find.isEmpty()) return 0;
    // Widened before the sign changes, so that on 64-bit builds even the smallest int can be
    // negated.
    qsizetype wanted = -qsizetype(n);
    qsizetype from = text.size() - find.size();
    while (from >= 0) {
        const qsizetype index = text.lastIndexOf(find, from);
        if (index < 0) return 0;
        if (--wanted == 0) return index + 1;
        // After a match at index 0 this becomes -1 and the loop ends. Handed to lastIndexOf, -1
        // would mean the last byte and the search would start over from the end.
        from = index - 1;
    }
    return 0;
}

// "a,,b," split at the comma gives "a", "" and "b"; an empty text gives an empty list. The list is
// cleared before the text is read, so text must not refer to one of its elements.
void SplitByChar(const QByteArray& text, char delimiter, QList<QByteArray>& list) {
    list.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == delimiter) {
            list.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // Nothing is left after a closing delimiter, which is why no empty last piece appears.
    if (start < text.size()) list.append(text.mid(start));
}

// Lowers the whole text first, then raises the first byte of each word. Both sets are therefore
// compared with lowered bytes. With a space as delimiter and "(" skipped, "(hello WORLD" becomes
// "(Hello World".
QByteArray CapitalizeWords(const QByteArray& text, const QByteArray& wordDelimiters,
                           const QByteArray& skippedCharacters) {
    QByteArray result = text;
    for (char& c : result)
        c = char(LowerCaseTable[std::uint8_t(c)]);
    bool inWord = false;
    for (char& c : result) {
        const bool delimiter = wordDelimiters.contains(c);
        // Inside a word only a delimiter matters; a skipped character there neither ends the word
        // nor starts a new one.
        if (inWord) {
            if (delimiter) inWord = false;
            continue;
        }
        if (delimiter || skippedCharacters.contains(c)) continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // Set even when the byte is not a letter, so a word starting with a digit gets no capital
        // further on: "3rd" stays "3rd".
        inWord = true;
    }
    return result;
}

QByteArray HtmlToText(const QByteArray& html, int mode) {
    if (mode != 0 && mode != 1) return QByteArray();
    QByteArray text = ReplaceAllText(html, "&nbsp;", " ", false);
    text = ReplaceAllText(text, "&amp;", "&", false);
    text = ReplaceAllText(text, "&lt;", "<", false);
    text = ReplaceAllText(text, "&gt;", ">", false);
    text = ReplaceAllText(text, "&quot;", "\"", false);

    QByteArray result;
    result.reserve(text.size());
    // Counts the open angle brackets, so text counts as inside a tag until each "<" has met its
    // ">".
    qsizetype depth = 0;
    for (char c : std::as_const(text)) {
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (mode == 0) {
            // A stray ">" leaves the depth at -1. The next ordinary byte sets it back to 0;
            // otherwise the following "<" would only bring it up to 0 and that tag's contents
            // would pass as text. Mode 1 does the same reset below.
            if (depth <= 0) {
                result.append(c);
                depth = 0;
            }
        } else {
            // The brackets themselves are dropped and nothing separates one tag from the next:
            // "<b>x</b>" gives "b/b".
            if (depth > 0)
                result.append(c);
            else if (depth < 0)
                depth = 0;
        }
    }
    return result;
}

QByteArray StripHtmlTags(const QByteArray& html) {
    return HtmlToText(html, 0);
}

QByteArray HtmlTagText(const QByteArray& html) {
    return HtmlToText(html, 1);
}

QByteArray GetHtmlAttribute(const QByteArray& name, const QByteArray& tagText) {
    const qsizetype at = TextPosNoCase(tagText, name);
    if (at == 0) return QByteArray();
    // TextPosNoCase counts from 1, so at - 1 is the index where the name starts.
    const qsizetype equals = tagText.indexOf('=', at - 1);
    if (equals < 0) return QByteArray();
    qsizetype i = equals + 1;
    while (i < tagText.size() && tagText.at(i) == ' ')
        ++i;
    if (i >= tagText.size()) return QByteArray();
    const char first = tagText.at(i);
    if (first == '"' || first == '\'') {
        qsizetype end = i + 1;
        // Either kind of quote ends the value, whichever opened it. Without a closing quote the
        // value runs to the end of the text.
        while (end < tagText.size() && tagText.at(end) != '"' && tagText.at(end) != '\'')
            ++end;
        return tagText.mid(i + 1, end - i - 1);
    }
    // A bare value ends at the first byte outside the set below, so width=50% gives "50".
    qsizetype end = i;
    while (end < tagText.size()) {
        const char c = tagText.at(end);
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '.' || c == '/' || c == ':' || c == '\\' || c == '_';
        if (!allowed) break;
        ++end;
    }
    return tagText.mid(i, end - i);
}

QString FormatByteSize(qint64 count, const TFormatSettings& fs) {
    if (count < 0) return QString();
    if (count < 1024) return QString::number(count) + QStringLiteral(" bytes");
    double value;
    const char* unit;
    // The unit is chosen from the exact count, before rounding: 1536 gives "1.5 kb", and 1048575
    // is still below the limit and gives "1024.0 kb".
    if (count < 1048576) {
        value = double(count) / 1024.0;
        unit = " kb";
    } else if (count < 1073741824) {
        value = double(count) / 1048576.0;
        unit = " MB";
    } else {
        value = double(count) / 1073741824.0;
        unit = " GB";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    QString number = QString::fromLatin1(buffer);
    // Relies on the number having been written with a point, as the C numeric locale does.
    number.replace(QLatin1Char('.'), fs.DecimalSeparator);
    return number + QLatin1String(unit);
}

QString HttpStatusText(int code) {
    struct TPhrase {
        int Code;
        const char* Text;
    };
    static const TPhrase phrases[] = {{100, "Continue"},
                                      {101, "Switching Protocols"},
                                      {200, "OK"},
                                      {201, "Created"},
                                      {202, "Accepted"},
                                      {203, "Non-Authoritative Information"},
                                      {204, "No Content"},
                                      {205, "Reset Content"},
                                      {206, "Partial Content"},
                                      {300, "Multiple Choices"},
                                      {301, "Moved Permanently"},
                                      {302, "Moved Temporarily"},
                                      {303, "See Other"},
                                      {304, "Not Modified"},
                                      {305, "Use Proxy"},
                                      {400, "Bad Request"},
                                      {401, "Unauthorized"},
                                      {402, "Payment Required"},
                                      {403, "Forbidden"},
                                      {404, "Not Found"},
                                      {405, "Method Not Allowed"},
                                      {406, "None Acceptable"},
                                      {407, "Proxy Authentication Required"},
                                      {408, "Request Timeout"},
                                      {409, "Conflict"},
                                      {410, "Gone"},
                                      {411, "Length Required"},
                                      {412, "Precondition Failed"},
                                      {413, "Request Entity Too Large"},
                                      {414, "Request-URI Too Long"},
                                      {415, "Unsupported Media Type"},
                                      {416, "Requested Range Not Satisfiable"},
                                      {417, "Expectation Failed"},
                                      {500, "Internal Server Error"},
                                      {501, "Not Implemented"},
                                      {502, "Bad Gateway"},
                                      {503, "Service Unavailable"},
                                      {504, "Gateway Timeout"},
                                      {505, "HTTP Version Not Supported"},
                                      {1000, "Unknown Error"}};
    // The table is searched from top to bottom, so its order carries no meaning. Code 1000 is an
    // ordinary entry with its own text; a code that is not listed, such as 418, falls through to
    // the last return.
    for (const TPhrase& phrase : phrases)
        if (phrase.Code == code) return QString::fromLatin1(phrase.Text);
    return QStringLiteral("Unknown Response");
}

QRgb LightenColor(QRgb colour, int amount) {
    // qRgba keeps only the low eight bits of each channel, so without the clamp 230 + 40 = 270
    // would wrap to 14 instead of stopping at 255. A negative amount darkens in the same way.
    auto channel = [amount](int value) { return std::clamp(value + amount, 0, 255); };
    return qRgba(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)), qAlpha(colour));
}
