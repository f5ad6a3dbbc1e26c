/*
 * Converts stored day counts to calendar days and back, prints them through letter patterns and
 * reads typed dates. Printing first goes through SplitDateTime, whose day and time feed a
 * TPatternFormatter; that class calls itself again when a pattern refers to a format held in the
 * settings. The style functions take a pattern from one of two tables and follow the same path.
 * Reading runs the other way: missing separators are filled in, the numbers are scanned and
 * assigned in the order of the short date format, and the checked date becomes a day count.
 * Failures come back as an empty string, 0 or false.
 */
#include "DateFunctions.h"

#include <cmath>
#include <cstring>

namespace {

constexpr qint64 MSecsPerDay = 86400000;
// Day numbers of 0001-01-01 and 9999-12-31.
constexpr qint64 MinDay = -693593;
constexpr qint64 MaxDay = 2958465;

// Day 0 of the stored values; both directions of the conversion count from it, so they must share
// it.
const QDate& BaseDate() {
    static const QDate base(1899, 12, 30);
    return base;
}

// Indexed by style number, so reordering the entries changes what an existing number displays. The
// "/" entries print the date separator of the settings, not necessarily a slash.
const char* const DatePatterns[DateDisplayStyleCount] = {"ddddd",    "dddd d mmm yy", "dddddd",   "ddddd",
                                                         "dddd",     "ddd d mmm yy",  "mmm d yy", "yy mmm d",
                                                         "d mmm yy", "dd/mm/yy",      "mm/dd/yy", "yy/mm/dd"};

// Runs parallel to DatePatterns. Styles 0 and 3 share a date pattern there but differ here: "c"
// drops the time at midnight, while "ddddd, hh:nn:ss" prints 00:00:00.
const char* const DateTimePatterns[DateDisplayStyleCount] = {"c",
                                                             "dddd d mmm yy, hh:nn:ss",
                                                             "dddddd, hh:nn:ss",
                                                             "ddddd, hh:nn:ss",
                                                             "dddd, hh:nn:ss",
                                                             "ddd d mmm yy, hh:nn:ss",
                                                             "mmm d yy, hh:nn:ss",
                                                             "yy mmm d, hh:nn:ss",
                                                             "d mmm yy, hh:nn:ss",
                                                             "dd/mm/yy, hh:nn:ss",
                                                             "mm/dd/yy, hh:nn:ss",
                                                             "yy/mm/dd, hh:nn:ss"};

// Pads with zeros up to the given width and never cuts: 5 gives "5" for one digit and "05" for
// two, while 12 stays "12" for either.
QString Number(int value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// The name lists come from the settings and may be shorter than 12 or 7 entries; a missing name
// prints as nothing.
QString NameAt(const QStringList& names, int index) {
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

bool StartsWithNoCase(const QString& text, qsizetype at, const char* what) {
    const qsizetype length = qsizetype(std::strlen(what));
    if (at + length > text.size()) return false;
    return QStringView(text).mid(at, length).compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// Expands one pattern for one moment. It keeps references to the date, time and settings, so these
// must outlive it. Result and LastToken carry on through nested formats and are not reset, so an
// object serves a single Run.
class TPatternFormatter {
public:
    TPatternFormatter(const QDate& date, const QTime& time, const TFormatSettings& fs)
        : Date(date), Time(time), Fs(fs) {}

    QString Run(const QString& pattern) {
        Append(pattern, 0);
        return Result;
    }

private:
    const QDate& Date;
    const QTime& Time;
    const TFormatSettings& Fs;
    QString Result;
    QChar LastToken;

    // The formats of the settings may hold pattern letters again; two levels
    // are enough for them and stop a format that names itself.
    void Append(const QString& pattern, int level) {
        if (level >= 3) return;
        const qsizetype length = pattern.size();
        qsizetype i = 0;
        while (i < length) {
            const QChar starter = pattern.at(i);
            QChar token = starter.toUpper();
            if (token.unicode() >= 'A' && token.unicode() <= 'Z') {
                // Separators and quoted text leave LastToken alone, so in "hh:mm" the m still
                // follows H and means minutes. Once it is recorded as N, a later m is a month
                // again.
                if (token == QLatin1Char('M') && LastToken == QLatin1Char('H')) token = QLatin1Char('N');
                LastToken = token;
            }
            // Measures the run of one letter, whatever its case, and moves i past it. Each letter
            // case that calls it must do so exactly once, or the loop would stall or skip text.
            auto count = [&] {
                qsizetype run = 1;
                while (i + run < length && pattern.at(i + run).toUpper() == starter.toUpper())
                    ++run;
                i += run;
                return run;
            };
            switch (token.unicode()) {
            case 'Y': {
                const qsizetype run = count();
                // One or two letters give the last two digits, so 2005 prints "05"; three or more
                // give "2005".
                Result += run <= 2 ? Number(Date.year() % 100, 2) : Number(Date.year(), 4);
                break;
            }
            case 'M': {
                const qsizetype run = count();
                if (run <= 2)
                    Result += Number(Date.month(), int(run));
                else if (run == 3)
                    Result += NameAt(Fs.ShortMonthNames, Date.month() - 1);
                else
                    Result += NameAt(Fs.LongMonthNames, Date.month() - 1);
                break;
            }
            case 'D': {
                const qsizetype run = count();
                // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves
                // Saturday at 6, as an index into the name lists.
                const int weekday = Date.dayOfWeek() % 7; // Sunday first
                if (run <= 2)
                    Result += Number(Date.day(), int(run));
                else if (run == 3)
                    Result += NameAt(Fs.ShortDayNames, weekday);
                else if (run == 4)
                    Result += NameAt(Fs.LongDayNames, weekday);
                else if (run == 5)
                    Append(Fs.ShortDateFormat, level + 1);
                else
                    Append(Fs.LongDateFormat, level + 1);
                break;
            }
            case 'H': {
                const qsizetype run = count();
                int hour = Time.hour();
                // count() has already moved i past this hour, so the search does not stop at the
                // hour's own letters. On the 12-hour clock 0 becomes 12, 13 becomes 1, and 12
                // stays.
                if (TwelveHourClockAhead(pattern, i)) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                Result += Number(hour, int(std::min<qsizetype>(run, 2)));
                break;
            }
            case 'N': {
                const qsizetype run = count();
                Result += Number(Time.minute(), int(std::min<qsizetype>(run, 2)));
                break;
            }
            case 'S': {
                const qsizetype run = count();
                Result += Number(Time.second(), int(std::min<qsizetype>(run, 2)));
                break;
            }
            case 'Z': {
                const qsizetype run = count();
                // There is no two-digit form: 7 milliseconds print as "7" for z and as "007" for
                // zz or longer.
                Result += Number(Time.msec(), run > 1 ? 3 : 1);
                break;
            }
            case 'T': {
                const qsizetype run = count();
                Append(run == 1 ? Fs.ShortTimeFormat : Fs.LongTimeFormat, level + 1);
                break;
            }
            case 'C': {
                count();
                Append(Fs.ShortDateFormat, level + 1);
                // The test is on the whole millisecond count, so a time one millisecond past
                // midnight is still printed, as 00:00:00 if the format has no milliseconds.
                if (Time.msecsSinceStartOfDay() != 0) {
                    Result += QLatin1Char(' ');
                    Append(Fs.LongTimeFormat, level + 1);
                }
                break;
            }
            case 'A': {
                const bool afternoon = Time.hour() >= 12;
                if (StartsWithNoCase(pattern, i, "am/pm")) {
                    // The marker is copied out of the pattern, which keeps its case: "AM/PM"
                    // prints "PM" in the afternoon, from offset 3. Only "ampm" uses the strings of
                    // the settings.
                    Result += pattern.mid(afternoon ? i + 3 : i, 2);
                    i += 5;
                } else if (StartsWithNoCase(pattern, i, "a/p")) {
                    Result += pattern.at(afternoon ? i + 2 : i);
                    i += 3;
                } else if (StartsWithNoCase(pattern, i, "ampm")) {
                    Result += afternoon ? Fs.TimePMString : Fs.TimeAMString;
                    i += 4;
                } else {
                    // An "a" that starts no marker is ordinary text; stepping over one character
                    // lets the loop go on.
                    Result += starter;
                    ++i;
                }
                break;
            }
            case '/':
                Result += Fs.DateSeparator;
                ++i;
                break;
            case ':':
                Result += Fs.TimeSeparator;
                ++i;
                break;
            case '"':
            case '\'': {
                // The literal ends at the same kind of quote that opened it, so the other kind may
                // stand inside. Without a closing quote the rest of the pattern is literal, and i
                // must then stop at length.
                qsizetype end = i + 1;
                while (end < length && pattern.at(end) != starter)
                    ++end;
                Result += pattern.mid(i + 1, end - i - 1);
                i = end < length ? end + 1 : end;
                break;
            }
            default:
                Result += starter;
                ++i;
                break;
            }
        }
    }

    // An hour is on the 12-hour clock when an am/pm marker follows it before
    // the next hour or the next "a" outside quotes.
    static bool TwelveHourClockAhead(const QString& pattern, qsizetype from) {
        QChar quote;
        for (qsizetype p = from; p < pattern.size(); ++p) {
            const QChar c = pattern.at(p);
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
                return StartsWithNoCase(pattern, p, "am/pm") || StartsWithNoCase(pattern, p, "a/p") ||
                       StartsWithNoCase(pattern, p, "ampm");
            } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
                return false;
            }
        }
        return false;
    }
};

// Needs a valid year and month; Qt answers 0 for an invalid date, which would reject every day.
int DaysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

// Reads an unsigned number after blanks, as typed into a date box.
bool ScanNumber(const QString& text, qsizetype& pos, int& number, int& digits) {
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
    // Reading stops once the value reaches 1000, so it cannot exceed 9999 and cannot overflow:
    // "12345" gives 1234 and leaves "5" for the caller. Leading zeros count in digits but not in
    // the value, so "0024" reports four digits.
    qsizetype i = pos;
    int value = 0;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9') &&
           value < 1000) {
        value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    if (i == pos) return false;
    digits = int(i - pos);
    number = value;
    pos = i;
    return true;
}

// Skips blanks before looking, and the position stays past them even when the character does not
// match.
bool ScanChar(const QString& text, qsizetype& pos, QChar c) {
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
    if (pos < text.size() && text.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

enum class TDateOrder { doMDY, doDMY, doYMD };

// The first d, y or m outside quotes decides: "yyyy-mm-dd" gives year first, "dd/mm/yy" day first.
// A format with none of them counts as month first.
TDateOrder DateOrderOf(const QString& shortDateFormat) {
    QChar quote;
    for (QChar c : shortDateFormat) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        switch (c.toUpper().unicode()) {
        case 'D':
            return TDateOrder::doDMY;
        case 'Y':
            return TDateOrder::doYMD;
        case 'M':
            return TDateOrder::doMDY;
        default:
            break;
        }
    }
    return TDateOrder::doMDY;
}

} // namespace

bool SplitDateTime(double value, QDate& date, QTime& time) {
    // The range test comes before the multiplication so that llround gets a number that fits. One
    // extra day on each side leaves room for the time of day on the first and last day; the exact
    // test follows below.
    if (!std::isfinite(value) || value < double(MinDay - 1) || value > double(MaxDay + 1)) return false;
    // To the millisecond, rounded; for a negative value the day counts back
    // and the time of day still runs forward from its midnight.
    const qint64 total = std::llround(value * double(MSecsPerDay));
    qint64 day;
    qint64 msecs;
    // Both parts are taken from the positive amount. For -2.75 that gives day -2 and 18:00; -0.75
    // gives day 0 and 18:00, the same moment as 0.75.
    if (total < 0) {
        day = -((-total) / MSecsPerDay);
        msecs = (-total) % MSecsPerDay;
    } else {
        // Splitting after rounding lets a carry reach the day: 0.999999999 rounds to 86400000
        // milliseconds, which is day 1 at midnight and not an impossible 24:00.
        day = total / MSecsPerDay;
        msecs = total % MSecsPerDay;
    }
    if (day < MinDay || day > MaxDay) return false;
    date = BaseDate().addDays(day);
    time = QTime::fromMSecsSinceStartOfDay(int(msecs));
    return date.isValid() && time.isValid();
}

QDateTime DateTimeToQDateTime(double value, Qt::TimeSpec timeSpec) {
    QDate date;
    QTime time;
    if (!SplitDateTime(value, date, time)) return QDateTime();
    return QDateTime(date, time, timeSpec);
}

double DateAndTimeToDateTime(const QDate& date, const QTime& time) {
    if (!date.isValid()) return 0;
    const double day = double(BaseDate().daysTo(date));
    const double fraction = time.isValid() ? double(time.msecsSinceStartOfDay()) / double(MSecsPerDay) : 0.0;
    // Mirrors SplitDateTime: before day 0 the fraction is subtracted, so 1899-12-28 at 18:00
    // becomes -2.75. Adding it would give -1.25, which is another day.
    return day >= 0 ? day + fraction : day - fraction;
}

double QDateTimeToDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return 0;
    // Date and time are taken as the object shows them; its time zone or offset is not part of the
    // stored value.
    return DateAndTimeToDateTime(dateTime.date(), dateTime.time());
}

double NowDateTime() {
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

QString FormatDateTimePattern(const QString& pattern, double value, const TFormatSettings& fs) {
    QDate date;
    QTime time;
    if (!SplitDateTime(value, date, time)) return QString();
    return TPatternFormatter(date, time, fs).Run(pattern);
}

QString DateToText(double date, const TFormatSettings& fs) {
    // Written as a negation so that a NaN, which fails every comparison, also counts as no date.
    if (!(date > 1.0)) return QString();
    return FormatDateTimePattern(QStringLiteral("ddddd"), date, fs);
}

QString NormalizeDateText(const QString& text, const TFormatSettings& fs) {
    // One separator anywhere means the user has set them, and the text is left as it is.
    if (text.contains(fs.DateSeparator)) return text;
    if (text.size() <= 2) return QString();
    QString result = text;
    result.insert(2, fs.DateSeparator);
    // The second separator is needed only if something is left behind the fourth digit: "0102"
    // becomes "01/02" and stays so, while "01022003" becomes "01/02/2003".
    if (result.size() > 5) result.insert(5, fs.DateSeparator);
    return result;
}

double TextToDate(const QString& text, const TFormatSettings& fs) {
    const QString normalized = NormalizeDateText(text, fs);
    if (normalized.isEmpty()) return 0;
    qsizetype pos = 0;
    int n1 = 0, n2 = 0, n3 = 0, digits1 = 0, digits2 = 0, digits3 = 0;
    // The first two numbers and the separator between them are required; the third number is
    // optional and decides below how the first two are read.
    if (!ScanNumber(normalized, pos, n1, digits1) || !ScanChar(normalized, pos, fs.DateSeparator) ||
        !ScanNumber(normalized, pos, n2, digits2))
        return 0;
    const TDateOrder order = DateOrderOf(fs.ShortDateFormat);
    const int currentYear = QDate::currentDate().year();
    int year, month, day;
    if (ScanChar(normalized, pos, fs.DateSeparator)) {
        // A second separator promises a third number, so "01/02/" is no date.
        if (!ScanNumber(normalized, pos, n3, digits3)) return 0;
        int yearDigits;
        switch (order) {
        case TDateOrder::doMDY:
            year = n3, yearDigits = digits3, month = n1, day = n2;
            break;
        case TDateOrder::doDMY:
            year = n3, yearDigits = digits3, month = n2, day = n1;
            break;
        case TDateOrder::doYMD:
        default:
            year = n1, yearDigits = digits1, month = n2, day = n3;
            break;
        }
        // The number of typed digits decides, not the value, so "0024" stays the year 24. With a
        // current year of 2024 and a window of 50 the base is 1974: 80 becomes 1980, and 30
        // becomes 1930, which lies before the base and moves on to 2030.
        if (yearDigits <= 2) {
            const int centuryBase = currentYear - fs.TwoDigitYearCenturyWindow;
            year += centuryBase / 100 * 100;
            if (fs.TwoDigitYearCenturyWindow > 0 && year < centuryBase) year += 100;
        }
    } else {
        // With two numbers the current year is assumed. The year-first order then reads month
        // before day, as the month-first order does.
        year = currentYear;
        if (order == TDateOrder::doDMY)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }
    // One closing separator and blanks are accepted after the date; anything further makes the
    // whole text invalid.
    ScanChar(normalized, pos, fs.DateSeparator);
    while (pos < normalized.size() && normalized.at(pos) == QLatin1Char(' '))
        ++pos;
    if (pos < normalized.size()) return 0;
    // Year and month must be tested before DaysInMonth is called. The day is checked against the
    // real month, so 29 February passes only in a leap year.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return 0;
    return DateAndTimeToDateTime(QDate(year, month, day), QTime(0, 0));
}

QString DateDisplayStylePattern(int style) {
    if (style < 0 || style >= DateDisplayStyleCount) return QString();
    return QString::fromLatin1(DatePatterns[style]);
}

QString DateTimeDisplayStylePattern(int style) {
    if (style < 0 || style >= DateDisplayStyleCount) return QString();
    return QString::fromLatin1(DateTimePatterns[style]);
}

QString FormatDateStyle(int style, double date, const TFormatSettings& fs) {
    // The style is checked here too, so a bad number ends before an empty pattern is formatted.
    if (!(date > 1.0) || style < 0 || style >= DateDisplayStyleCount) return QString();
    return FormatDateTimePattern(DateDisplayStylePattern(style), date, fs);
}

QString FormatDateTimeStyle(int style, double date, const TFormatSettings& fs) {
    if (!(date > 1.0) || style < 0 || style >= DateDisplayStyleCount) return QString();
    return FormatDateTimePattern(DateTimeDisplayStylePattern(style), date, fs);
}
