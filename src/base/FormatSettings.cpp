/*
 * Turns a locale's Qt date and time formats into the pattern letters TFormatSettings uses, with
 * "/" and ":" standing for the separators kept beside them. FormatSettingsFromLocale does the
 * gathering: FirstSeparator finds the time separator, PatternFromQtFormat rewrites the long date
 * and both time formats, and ShortDatePatternFromQtFormat rebuilds the short date from its fields.
 * SystemFormatSettings reads the system locale afresh at each call, while FormatSettings keeps the
 * result of its first call.
 */
#include "FormatSettings.h"

namespace {

// The p of "ap" is not listed: PatternFromQtFormat takes it together with the a before it.
bool IsQtPatternLetter(QChar c) {
    switch (c.unicode()) {
    case 'd':
    case 'M':
    case 'y':
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 'z':
    case 'A':
    case 'a':
    case 't':
        return true;
    default:
        return false;
    }
}

// A literal in pattern quotes, with whichever quote the text does not hold.
QString QuoteLiteral(const QString& text) {
    // Without this, every flush with no literal waiting would put an empty pair of quotes into the
    // pattern.
    if (text.isEmpty()) return text;
    const QChar quote = text.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return quote + text + quote;
}

// Blanks and invisible marks (such as the right-to-left mark some locales
// put beside their separators) never count as a separator.
bool IsIgnorable(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Format;
}

// The first character after a run of pattern letters, outside quotes: the
// separator between the fields of a short format.
QChar FirstSeparator(const QString& qtFormat) {
    bool quoted = false;
    bool afterField = false;
    for (QChar c : qtFormat) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            // Quoted text after a field cancels the search until the next field, so "H 'h' mm" has
            // no separator and gives a null character.
            afterField = false;
            continue;
        }
        if (quoted) continue;
        if (IsQtPatternLetter(c)) {
            afterField = true;
        } else if (afterField && !IsIgnorable(c)) {
            return c;
        }
    }
    return QChar();
}

QStringList Names(const QLocale& locale, bool months, QLocale::FormatType type) {
    QStringList names;
    if (months) {
        for (int month = 1; month <= 12; ++month)
            names << locale.monthName(month, type);
    } else {
        names << locale.dayName(7, type); // Qt counts Monday as 1, the list starts on Sunday
        for (int day = 1; day <= 6; ++day)
            names << locale.dayName(day, type);
    }
    return names;
}

} // namespace

// Walks the format once, gathering literal text until a field or a bare character follows. For
// example "d 'de' MMMM" becomes d "de" mmmm, and "h:mm AP" with ":" as separator becomes h:nn
// ampm. A null separator turns the placeholder off.
QString PatternFromQtFormat(const QString& qtFormat, QChar separator, QChar placeholder) {
    QString result;
    QString literal; // literal characters waiting to be quoted
    // Has to run before anything else is added to result, or the waiting text would end up behind
    // what follows it.
    auto flushLiteral = [&] {
        result += QuoteLiteral(literal);
        literal.clear();
    };
    const qsizetype length = qtFormat.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            // Qt's quoted text; '' inside or outside quotes is one apostrophe.
            ++i;
            if (i < length && qtFormat.at(i) == QLatin1Char('\'')) {
                literal += QLatin1Char('\'');
                ++i;
                continue;
            }
            // Ends at the closing apostrophe; when that is absent, the rest of the format is taken
            // as literal text.
            while (i < length) {
                if (qtFormat.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < length && qtFormat.at(i + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += qtFormat.at(i);
                ++i;
            }
            continue;
        }
        if (IsQtPatternLetter(c)) {
            qsizetype run = 1;
            while (i + run < length && qtFormat.at(i + run) == c)
                ++run;
            // "ap", "AP", "a", "A": the morning/afternoon marker.
            if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
                flushLiteral();
                qsizetype used = 1;
                // The marker takes one or two characters whatever the run length. A p left behind
                // would be quoted as literal text.
                if (i + 1 < length &&
                    (qtFormat.at(i + 1) == QLatin1Char('p') || qtFormat.at(i + 1) == QLatin1Char('P')))
                    used = 2;
                result += QStringLiteral("ampm");
                i += used;
                continue;
            }
            flushLiteral();
            switch (c.unicode()) {
            case 'd':
                result += QString(std::min<qsizetype>(run, 4), QLatin1Char('d'));
                break;
            case 'M':
                result += QString(std::min<qsizetype>(run, 4), QLatin1Char('m'));
                break;
            case 'y':
                result += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                break;
            case 'h':
            case 'H':
                // Both hour letters become h, so only an ampm elsewhere in the pattern still tells
                // a 12-hour format from a 24-hour one.
                result += QString(std::min<qsizetype>(run, 2), QLatin1Char('h'));
                break;
            case 'm':
                // Minutes are written n because m already stands for the month: "HH:mm" gives
                // hh:nn.
                result += QString(std::min<qsizetype>(run, 2), QLatin1Char('n'));
                break;
            case 's':
                result += QString(std::min<qsizetype>(run, 2), QLatin1Char('s'));
                break;
            case 'z':
                result += run == 1 ? QStringLiteral("z") : QStringLiteral("zzz");
                break;
            case 't':
                break; // the time zone has no place in the program's texts
            }
            i += run;
            continue;
        }
        // Tested before the literal case below, which would otherwise quote a ":" separator. With
        // "." as separator, "HH.mm" gives hh:nn.
        if (!separator.isNull() && c == separator) {
            flushLiteral();
            result += placeholder;
        } else if (c.isLetter() || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('"')) {
            // Left bare, these would read as fields, separator placeholders or an opening quote.
            // With no separator given, "d/M" becomes d"/"m.
            literal += c;
        } else {
            flushLiteral();
            result += c;
        }
        ++i;
    }
    flushLiteral();
    // Trimming also removes the blank left by a dropped time zone: "HH:mm:ss t" ends as hh:nn:ss.
    return result.trimmed();
}

// Keeps only the order and width of the day, month and year; other text is dropped. "yyyy-MM-dd"
// gives yyyy/mm/dd with separator "-", and "d. M. yyyy" gives d/m/yyyy with ".".
QString ShortDatePatternFromQtFormat(const QString& qtFormat, QChar& separator) {
    QStringList fields;
    bool day = false, month = false, year = false;
    bool quoted = false;
    const qsizetype length = qtFormat.size();
    for (qsizetype i = 0; i < length;) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < length && qtFormat.at(i + run) == c)
            ++run;
        if (!quoted) {
            // Three or more d's are a weekday name and are passed over. Only the first run of each
            // field counts.
            if (c == QLatin1Char('d') && run <= 2 && !day) {
                fields << QString(run, QLatin1Char('d'));
                day = true;
            } else if (c == QLatin1Char('M') && !month) {
                // A month name is reduced to the two-digit month.
                fields << (run == 1 ? QStringLiteral("m") : QStringLiteral("mm"));
                month = true;
            } else if (c == QLatin1Char('y') && !year) {
                fields << (run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
                year = true;
            }
        }
        i += run;
    }
    // Set even when the fixed pattern below is returned, so the caller's separator is always
    // filled in.
    separator = FirstSeparator(qtFormat);
    if (separator.isNull() || separator.isLetterOrNumber() || separator == QLatin1Char('\''))
        separator = QLatin1Char('/');
    if (!(day && month && year)) return QStringLiteral("dd/mm/yyyy");
    return fields.join(QLatin1Char('/'));
}

TFormatSettings FormatSettingsFromLocale(const QLocale& locale) {
    TFormatSettings fs;
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // Stays null when the short format has none, which turns off the replacement in both time
    // patterns; only the stored TimeSeparator falls back to ":".
    const QChar timeSeparator = FirstSeparator(shortTime);
    fs.ShortDateFormat =
        ShortDatePatternFromQtFormat(locale.dateFormat(QLocale::ShortFormat), fs.DateSeparator);
    fs.TimeSeparator = timeSeparator.isNull() ? QLatin1Char(':') : timeSeparator;
    // No separator is passed, so slashes in a long date stay literal and are not replaced by
    // DateSeparator.
    fs.LongDateFormat = PatternFromQtFormat(locale.dateFormat(QLocale::LongFormat), QChar(), QChar());
    fs.ShortTimeFormat = PatternFromQtFormat(shortTime, timeSeparator, QLatin1Char(':'));
    fs.LongTimeFormat =
        PatternFromQtFormat(locale.timeFormat(QLocale::LongFormat), timeSeparator, QLatin1Char(':'));
    const QString decimal = locale.decimalPoint();
    // The locale gives a string, of which only the first character is kept.
    fs.DecimalSeparator = decimal.isEmpty() ? QLatin1Char('.') : decimal.at(0);
    fs.TimeAMString = locale.amText();
    fs.TimePMString = locale.pmText();
    fs.ShortMonthNames = Names(locale, true, QLocale::ShortFormat);
    fs.LongMonthNames = Names(locale, true, QLocale::LongFormat);
    fs.ShortDayNames = Names(locale, false, QLocale::ShortFormat);
    fs.LongDayNames = Names(locale, false, QLocale::LongFormat);
    return fs;
}

TFormatSettings SystemFormatSettings() {
    return FormatSettingsFromLocale(QLocale::system());
}

const TFormatSettings& FormatSettings() {
    // Built once, at the first call; a later change of the system locale does not reach it.
    static const TFormatSettings settings = SystemFormatSettings();
    return settings;
}
