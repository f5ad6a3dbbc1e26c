// Arbitrary bytes through the text, address and date functions: none of
// them may crash, read out of bounds or loop without end, and the
// case-sensitive replace must agree with Qt's own.
//
// Input: control byte, then up to three fields separated by NUL bytes:
// text, find and replacement.

#include "base/DateFunctions.h"
#include "base/ExternalBrowsers.h"
#include "base/FastStrings.h"
#include "base/TextFunctions.h"
#include "base/UrlFunctions.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace {

// The two low bits pick the short date pattern and the third bit picks the separator, so the
// separator can differ from the one written in the pattern. A control byte of 6 gives "yyyy/mm/dd"
// (6 & 3 = 2) together with '.'.
TFormatSettings Settings(std::uint8_t control) {
    TFormatSettings fs;
    static const char* const shortFormats[] = {"m/d/yyyy", "dd/mm/yy", "yyyy/mm/dd", "ddddd"};
    fs.ShortDateFormat = QString::fromLatin1(shortFormats[control & 3]);
    fs.DateSeparator = (control & 4) ? QLatin1Char('.') : QLatin1Char('/');
    return fs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // A missing field comes back from value() as an empty array, so input without a NUL byte is
    // all text, with an empty find and replacement.
    const QList<QByteArray> fields = input.split('\0');
    const QByteArray text = fields.value(0);
    const QByteArray find = fields.value(1);
    const QByteArray replacement = fields.value(2);

    QByteArray protocol, user, password, host, port, path;
    SplitURL(input, protocol, user, password, host, port, path);
    SplitURL(text, protocol, user, password, host, port, path);

    (void)HtmlToText(input, 0);
    (void)HtmlToText(input, 1);
    (void)GetHtmlAttribute(find, text);
    (void)GetHtmlAttribute(text, input);

    // The byte is read as signed so that NthPos also gets negative counts: 0xFF becomes -1.
    const int n = int(std::int8_t(control));
    const qsizetype nth = NthPos(find, text, n);
    if (nth < 0 || (n < 0 && nth > text.size())) __builtin_trap();

    // Qt's result is compared only for a find that is not empty; an empty one must leave the text
    // unchanged.
    const QByteArray exact = ReplaceAllText(text, find, replacement, true);
    if (!find.isEmpty()) {
        QByteArray expected = text;
        expected.replace(find, replacement);
        if (exact != expected) __builtin_trap();
    } else if (exact != text) {
        __builtin_trap();
    }
    (void)ReplaceAllText(text, find, replacement, false);
    (void)TextPosNoCase(text, find, qsizetype(control % 8) + 1);

    QList<QByteArray> pieces;
    // at(0) needs at least one byte, so a space takes over when find is empty.
    SplitByChar(text, find.isEmpty() ? ' ' : find.at(0), pieces);
    (void)CapitalizeWords(text, find, replacement);

    const TFormatSettings fs = Settings(control);
    const QString typed = QString::fromLatin1(text);
    (void)NormalizeDateText(typed, fs);
    // The pattern formatter gets this value only above 1.0 and 45000.5 otherwise, while
    // FormatDateStyle gets it as it is.
    const double date = TextToDate(typed, fs);
    (void)FormatDateTimePattern(typed, date > 1.0 ? date : 45000.5, fs);
    (void)FormatDateStyle(control % 13, date, fs);
    (void)PatternFromQtFormat(typed, QLatin1Char('.'), QLatin1Char('/'));
    QChar separator;
    (void)ShortDatePatternFromQtFormat(typed, separator);

    (void)ClassifyExternalAddress(QString::fromLatin1(input));
    return 0;
}
