/*
 * Converts the text of a typed edit box to an int, a double or a date number and back, keeping no
 * state of its own. Reading a number strips the text to digits, signs and a "." before parsing;
 * writing builds the text anew from the value. Reformatting and stepping chain the two, so
 * whatever reading drops is gone from the rewritten text. Separators and date settings are passed
 * in, and both directions need the same ones, or a written number would read back differently.
 * Unreadable input becomes 0, which for dates also stands for no date.
 */
#include "MultiEditText.h"

#include "base/DateFunctions.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

TNumberSeparators SystemNumberSeparators() {
    const QLocale locale = QLocale::system();
    TNumberSeparators separators;
    // A locale string may be empty, in which case the struct's default stays. Only the first
    // character of a longer one is used.
    if (!locale.decimalPoint().isEmpty()) separators.DecimalSeparator = locale.decimalPoint().front();
    if (!locale.groupSeparator().isEmpty()) separators.ThousandSeparator = locale.groupSeparator().front();
    return separators;
}

bool IsValidMultiEditChar(TMultiEditInputType type, QChar ch, const TFormatSettings& fs,
                          const TNumberSeparators& separators) {
    const char16_t code = ch.unicode();
    if (code < 32) return true;
    // Compared by code, so digits of other scripts are refused in the date and number types.
    const bool digit = code >= u'0' && code <= u'9';
    switch (type) {
    case meDate:
        return digit || ch == fs.DateSeparator;
    case meFloat:
        return digit || ch == u'+' || ch == u'-' || ch == separators.ThousandSeparator ||
               ch == separators.DecimalSeparator;
    case meInteger:
        return digit || ch == u'+' || ch == u'-';
    case meURL:
        // Letters beyond Latin-1 are as welcome as accented Latin ones.
        return code >= 33;
    case meString:
    case meEMail:
    default:
        return true;
    }
}

// Thousands separators and blanks fall away, so "1,234" becomes "1234". Signs are kept wherever
// they stand, which leaves "1-2" as it is for the parser to reject.
QString CleanIntegerText(const QString& text) {
    QString result;
    for (QChar ch : text)
        if (ch.isDigit() && ch.unicode() < 128)
            result += ch;
        else if (ch == u'+' || ch == u'-')
            result += ch;
    return result;
}

// The thousands separator is dropped by matching no branch. With "," for decimals and "." for
// thousands, "1.234,5" becomes "1234.5".
QString CleanFloatText(const QString& text, const TNumberSeparators& separators) {
    QString result;
    for (QChar ch : text) {
        if ((ch.isDigit() && ch.unicode() < 128) || ch == u'+' || ch == u'-')
            result += ch;
        else if (ch == separators.DecimalSeparator)
            result += QLatin1Char('.');
    }
    return result;
}

QString InsertDateSeparators(const QString& text, const TFormatSettings& fs) {
    return NormalizeDateText(text, fs);
}

int MultiEditTextToInteger(const QString& text) {
    if (text.isEmpty()) return 0;
    bool ok = false;
    // toInt reports failure for misplaced signs and for values beyond 32 bits, so "3000000000"
    // reads as 0.
    const int value = CleanIntegerText(text).toInt(&ok);
    return ok ? value : 0;
}

double MultiEditTextToFloat(const QString& text, const TNumberSeparators& separators) {
    if (text.isEmpty()) return 0;
    // The cleaned text always has "." for its decimals, so it is read in
    // the C locale whatever the user's separators are.
    bool ok = false;
    const double value = QLocale::c().toDouble(CleanFloatText(text, separators), &ok);
    return ok && std::isfinite(value) ? value : 0;
}

double MultiEditTextToDate(const QString& text, const TFormatSettings& fs) {
    if (text.isEmpty()) return 0;
    const QString withSeparators = InsertDateSeparators(text, fs);
    // A text too short to hold a date comes back empty and counts as no date.
    if (withSeparators.isEmpty()) return 0;
    return TextToDate(withSeparators, fs);
}

QString MultiEditIntegerToText(int value) {
    return QString::number(value);
}

// Formats the magnitude first and adds the sign last, so that grouping sees digits only. With two
// decimals, 1234567.891 splits into "1234567" and "89" and comes out as "1,234,567.89" with the
// default separators.
QString MultiEditFloatToText(double value, int decimals, const TNumberSeparators& separators) {
    // Infinity and NaN have no digit count, so they must be replaced before the logarithm below is
    // converted to int.
    if (!std::isfinite(value)) value = 0;
    decimals = std::clamp(decimals, 0, 18);
    // At most 18 significant digits: digits beyond them are noise of the double.
    const double magnitude = std::fabs(value);
    // For 1234.5 the logarithm is about 3.09, giving 4 digits. Values below 1 count as one digit,
    // which also keeps 0 away from log10.
    const int integerDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 1;
    // A 17-digit whole part leaves room for one real decimal; if four were asked for, the padding
    // below supplies three zeros.
    const int shownDecimals = std::min(decimals, std::max(0, 18 - integerDigits));
    QString digits = QString::number(magnitude, 'f', shownDecimals);
    QString fraction;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        fraction = digits.mid(point + 1);
        digits.truncate(point);
    }
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three; i > 0
        // keeps one from leading the number.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separators.ThousandSeparator;
        grouped += digits[i];
    }
    QString result = grouped;
    if (decimals > 0) result += separators.DecimalSeparator + fraction;
    // A value that rounds to zero shows no minus sign.
    const bool allZero = !result.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (value < 0 && !allZero) result.prepend(QLatin1Char('-'));
    return result;
}

QString MultiEditDateToText(double date, const TFormatSettings& fs) {
    // A bare time of day such as 0.75 has no whole day and gives an empty text too.
    if (!std::isfinite(date) || std::trunc(date) == 0) return QString();
    return FormatDateTimePattern(fs.ShortDateFormat, date, fs);
}

std::optional<QString> ReformatMultiEditText(TMultiEditInputType type, const QString& text, int decimals,
                                             const TFormatSettings& fs, const TNumberSeparators& separators) {
    if (text.isEmpty()) return text;
    switch (type) {
    case meURL:
    case meEMail: {
        qsizetype start = 0, end = text.size();
        // Cuts blanks and control characters from both ends only; those inside the text stay, as
        // does a no-break space (code 160).
        while (start < end && text[start].unicode() <= 32)
            ++start;
        while (end > start && text[end - 1].unicode() <= 32)
            --end;
        return text.mid(start, end - start);
    }
    case meInteger:
        return MultiEditIntegerToText(MultiEditTextToInteger(text));
    case meFloat:
        return MultiEditFloatToText(MultiEditTextToFloat(text, separators), decimals, separators);
    case meDate: {
        const double date = MultiEditTextToDate(text, fs);
        // Nullopt, unlike an empty text, tells the caller that something was typed but could not
        // be read as a date.
        if (date == 0) return std::nullopt;
        return MultiEditDateToText(date, fs);
    }
    case meString:
    default:
        return text;
    }
}

QString DateReenterMessage(const TFormatSettings& fs, double today) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Please re-enter the date using the format ") + fs.ShortDateFormat + crlf +
           QStringLiteral("\"d\" is the day, \"M\" is the Month number and \"Y\" as the Year.") + crlf +
           crlf + QStringLiteral("For example, today would be entered as:  ") +
           MultiEditDateToText(today, fs);
}

std::optional<QString> StepMultiEditText(TMultiEditInputType type, const QString& text, TMultiEditStep step,
                                         bool ctrl, int decimals, const TFormatSettings& fs,
                                         const TNumberSeparators& separators) {
    // The arrow deltas serve numbers and dates alike; 50 applies to numbers only, since page keys
    // move dates by calendar months or years.
    const int delta = step == msUp ? 1 : step == msDown ? -1 : step == msPageUp ? 50 : -50;
    switch (type) {
    case meInteger: {
        // The sum is formed in 64 bits because 2147483647 + 1 would overflow an int; it is then
        // limited to the int range.
        const qint64 value = qint64(MultiEditTextToInteger(text)) + delta;
        const qint64 limited =
            std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return MultiEditIntegerToText(int(limited));
    }
    case meFloat:
        // The result is rounded to the shown decimals: with two, "1.239" stepped up becomes
        // "2.24".
        return MultiEditFloatToText(MultiEditTextToFloat(text, separators) + delta, decimals, separators);
    case meDate: {
        const double value = MultiEditTextToDate(text, fs);
        // One day is 1.0 in the date number, so the delta is added directly. Stepping down from 1
        // reaches 0 and empties the text.
        if (step == msUp || step == msDown) return MultiEditDateToText(value + delta, fs);
        QDate date;
        QTime time;
        // When the value cannot be split, or the moved date is invalid, the current date is
        // written back unmoved.
        if (!SplitDateTime(value, date, time)) return MultiEditDateToText(value, fs);
        const int sign = step == msPageUp ? 1 : -1;
        // QDate keeps the day where it can and takes the month's last day otherwise.
        const QDate moved = ctrl ? date.addYears(sign) : date.addMonths(sign);
        if (!moved.isValid()) return MultiEditDateToText(value, fs);
        return MultiEditDateToText(DateAndTimeToDateTime(moved, time), fs);
    }
    default:
        return std::nullopt;
    }
}
