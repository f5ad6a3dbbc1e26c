/*
 * Finds a page's own description by plain text search rather than by parsing HTML.
 * ExtractMetaDescription flattens line breaks, looks for known tag openings, cuts out the tag up
 * to its ">" and has ContentAttribute pick the value from that piece, so everything up to there
 * works on raw bytes. PageBytesToText is the separate step that turns bytes into a QString.
 */
#include "MetaDescription.h"

#include "platform/AnsiCodec.h"

#include <QStringDecoder>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// The first position of pattern in text at or after from, ASCII case
// ignored; -1 when there is none.
qsizetype FindNoCase(const QByteArray& text, const QByteArray& pattern, qsizetype from = 0) {
    // Only the text is lowered, so the pattern must already be lower case. A pattern longer than
    // the text makes last negative and the loop never runs.
    const qsizetype last = text.size() - pattern.size();
    for (qsizetype i = from; i <= last; ++i) {
        qsizetype j = 0;
        while (j < pattern.size() && LowerAscii(text.at(i + j)) == pattern.at(j))
            ++j;
        if (j == pattern.size()) return i;
    }
    return -1;
}

// The value of the attribute "content" in a tag's text.
QByteArray ContentAttribute(const QByteArray& tag) {
    static const QByteArray name("content");
    for (qsizetype at = FindNoCase(tag, name); at >= 0; at = FindNoCase(tag, name, at + 1)) {
        // Only as a whole attribute name.
        if (at > 0 && !IsSpace(tag.at(at - 1)) && tag.at(at - 1) != '"' && tag.at(at - 1) != '\'') continue;
        qsizetype i = at + name.size();
        while (i < tag.size() && IsSpace(tag.at(i)))
            ++i;
        // The word can also be a value: in name="content" content="News" the first match is
        // followed by a quote, not "=", and the search goes on to the second.
        if (i >= tag.size() || tag.at(i) != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag.at(i)))
            ++i;
        if (i >= tag.size()) return {};
        const char quote = tag.at(i);
        if (quote == '"' || quote == '\'') {
            const qsizetype end = tag.indexOf(quote, i + 1);
            // Without a closing quote the value is the rest of the tag.
            return end < 0 ? tag.mid(i + 1) : tag.mid(i + 1, end - i - 1);
        }
        qsizetype end = i;
        while (end < tag.size() && !IsSpace(tag.at(end)) && tag.at(end) != '>')
            ++end;
        return tag.mid(i, end - i);
    }
    return {};
}

} // namespace

QByteArray ExtractMetaDescription(const QByteArray& html) {
    QByteArray text = html;
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    static const QByteArray patterns[] = {"<meta name=\"description\"", "<meta http-equiv=\"description\"",
                                          "<meta name=description", "<meta http-equiv=description"};
    // The order of the patterns outranks the order in the page, and the first pattern found
    // decides, even when its tag yields an empty value.
    for (const QByteArray& pattern : patterns) {
        const qsizetype at = FindNoCase(text, pattern);
        if (at < 0) continue;
        const qsizetype close = text.indexOf('>', at);
        if (close < 0) return {};
        return ContentAttribute(text.mid(at, close - at)).trimmed();
    }
    return {};
}

QString PageBytesToText(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. The decoding runs when its result is stored as a QString, so hasError must be
    // asked after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return AnsiCodec::ToUnicode(bytes);
}
