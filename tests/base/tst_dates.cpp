/*
 * Checks the functions that turn a date stored as a double into text and back. The whole part of
 * such a value counts days from 30 December 1899 and the fraction holds the time of day. The tests
 * go from splitting and joining these values, through pattern letters and numbered display styles,
 * to reading typed dates and converting the formats of Qt locales. The later ones chain the steps,
 * writing a date with one function and reading it back with another. A value without a usable date
 * must end as empty text, and text without a usable date as 0.0.
 */
#include "base/DateFunctions.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// 2023-03-15, a Wednesday, is day 45000.
constexpr double Day45000 = 45000.0;
// The fraction is seconds since midnight over the 86400 seconds of a day, here 50709 / 86400. A
// double cannot hold it exactly, so the expected 14:05:09 comes back only if the code rounds to a
// fine unit instead of cutting off.
const double Afternoon = Day45000 + (14 * 3600 + 5 * 60 + 9) / 86400.0; // 14:05:09

// Day first, "-" between the date's fields and "." between the time's.
TFormatSettings DayFirst() {
    // Fields not assigned here keep their defaults, and the tests below rely on the default
    // English month and day names.
    TFormatSettings fs;
    // The slash and the colon in these formats are placeholders that the two separators below
    // replace on output, so this format writes 15-03-2023 and the long time writes 14.05.09.
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.LongDateFormat = "dddd d mmmm yyyy";
    fs.ShortTimeFormat = "hh:nn";
    fs.LongTimeFormat = "hh:nn:ss";
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char('.');
    return fs;
}

// Counts from the base day of stored values, so dates before 30 December 1899 give negative
// numbers. The result is a whole day, meaning midnight.
double DayOf(int year, int month, int day) {
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table for the
// slot named before that ending, which then runs once per row. QFETCH finds the columns by name,
// so its type and name must match those given to addColumn.
class TTestDates : public QObject {
    Q_OBJECT

private slots:
    void StoredValuesSplitIntoDayAndTime_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("day 0") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0);
        QTest::newRow("day 1") << 1.0 << QDate(1899, 12, 31) << QTime(0, 0);
        QTest::newRow("noon") << 2.5 << QDate(1900, 1, 1) << QTime(12, 0);
        QTest::newRow("day 45000") << Day45000 << QDate(2023, 3, 15) << QTime(0, 0);
        QTest::newRow("afternoon") << Afternoon << QDate(2023, 3, 15) << QTime(14, 5, 9);
        // The sign applies to the day part only: -1 is 29 December 1899, and the fraction 0.25
        // still counts forward from that midnight to 06:00. Plain subtraction from the base day
        // would give 28 December at 18:00.
        QTest::newRow("negative: day back, time forward") << -1.25 << QDate(1899, 12, 29) << QTime(6, 0);
        // The whole part is 0, so the day stays 30 December and the time is noon. 0.5 stands for
        // the same moment, which means two stored values can share one date and time.
        QTest::newRow("negative below one day") << -0.5 << QDate(1899, 12, 30) << QTime(12, 0);
        // The value is less than a microsecond short of a full day. Rounding its fraction gives
        // 24:00, which has to carry into the next day because QTime cannot hold it.
        QTest::newRow("rounds to the millisecond") << 0.99999999999 << QDate(1899, 12, 31) << QTime(0, 0);
        // This row and the next pin the limits of the calendar, 1 January of year 1 and 31
        // December 9999. The time on the last day must still be accepted.
        QTest::newRow("first day") << -693593.0 << QDate(1, 1, 1) << QTime(0, 0);
        QTest::newRow("last day") << 2958465.5 << QDate(9999, 12, 31) << QTime(12, 0);
    }
    void StoredValuesSplitIntoDayAndTime() {
        QFETCH(double, value);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const QDateTime dateTime = DateTimeToQDateTime(value);
        QVERIFY(dateTime.isValid());
        QCOMPARE(dateTime.date(), date);
        QCOMPARE(dateTime.time(), time);
    }

    void ValuesOutsideTheCalendarDoNotSplit() {
        QDate date;
        QTime time;
        // The last two values lie just outside the limits: 2958466 is the day after 31 December
        // 9999, and -693594.5 falls on the day before 1 January of year 1. 1e10 and -1e10 do not
        // fit in a 32-bit day number, so the range has to be checked before the value is narrowed.
        for (double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e10, -1e10, 2958466.0, -693594.5}) {
            QVERIFY2(!SplitDateTime(value, date, time), qPrintable(QString::number(value)));
            QVERIFY(!DateTimeToQDateTime(value).isValid());
            QCOMPARE(FormatDateTimePattern("dd/mm/yyyy", value), QString());
        }
    }

    void DatesBecomeStoredValues_data() {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<double>("value");
        QTest::newRow("day 45000") << QDateTime(QDate(2023, 3, 15), QTime(0, 0)) << Day45000;
        QTest::newRow("afternoon") << QDateTime(QDate(2023, 3, 15), QTime(14, 5, 9)) << Afternoon;
        // The reverse of the split: the day is -1 and the quarter day is taken away from it, not
        // added. Adding would give -0.75, which reads as 30 December at 18:00.
        QTest::newRow("before the base day") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
        QTest::newRow("invalid") << QDateTime() << 0.0;
    }
    void DatesBecomeStoredValues() {
        QFETCH(QDateTime, dateTime);
        QFETCH(double, value);
        // QCOMPARE allows doubles a tiny relative difference, about 4 milliseconds at day 45000.
        // That slack shrinks to nothing when 0.0 is expected.
        QCOMPARE(QDateTimeToDateTime(dateTime), value);
        // An invalid date is left out of the way back, because its 0.0 would read as the valid
        // date 30 December 1899.
        if (dateTime.isValid()) QCOMPARE(DateTimeToQDateTime(QDateTimeToDateTime(dateTime)), dateTime);
    }

    void PatternLetters_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Hour, minute and second are all below ten, so one-letter and two-letter fields write
        // different text. The 45 milliseconds do the same for z and zzz.
        const double morning = Day45000 + (9 * 3600 + 7 * 60 + 3) / 86400.0 + 0.045 / 86400.0; // 09:07:03.045
        const double pastMidnight = Day45000 + 30 * 60 / 86400.0;                              // 00:30
        const double noon = Day45000 + 0.5;
        QTest::newRow("day numbers") << "d dd" << DayOf(2023, 3, 5) << "5 05";
        QTest::newRow("weekday names") << "ddd dddd" << Day45000 << "Wed Wednesday";
        // Five and six letters d stand for the whole short and long date formats of the settings,
        // not for a longer day name.
        QTest::newRow("short and long date")
            << "ddddd|dddddd" << Day45000 << "15-03-2023|Wednesday 15 March 2023";
        QTest::newRow("month numbers and names") << "m mm mmm mmmm" << Day45000 << "3 03 Mar March";
        QTest::newRow("years") << "yy yyyy" << Day45000 << "23 2023";
        QTest::newRow("small years") << "yy yyyy" << DayOf(5, 1, 1) << "05 0005";
        QTest::newRow("time") << "h hh n nn s ss" << morning << "9 09 7 07 3 03";
        QTest::newRow("milliseconds") << "z zzz" << morning << "45 045";
        QTest::newRow("separators") << "dd/mm hh:nn" << morning << "15-03 09.07";
        // An m after an hour field means minutes, whether a separator or a blank stands between
        // them. In the next row the field before it is a day, so the same letters give the month.
        QTest::newRow("minutes right after the hour") << "h:m hh mm" << morning << "9.7 09 07";
        QTest::newRow("month after the day") << "dd mm" << morning << "15 03";
        QTest::newRow("letters in any case") << "DD/MM/YY HH:NN" << morning << "15-03-23 09.07";
        // Text in either kind of quotes is copied without its quotes and without reading its
        // letters as fields. An unclosed quote, as in the next row, runs to the end of the
        // pattern.
        QTest::newRow("quoted text") << "'dd' \"mm\" d" << Day45000 << "dd mm 15";
        QTest::newRow("unclosed quote") << "d 'yy" << Day45000 << "15 yy";
        QTest::newRow("blanks and commas stay") << "d, m ," << Day45000 << "15, 3 ,";
        QTest::newRow("other characters stay") << "d.x#" << Day45000 << "15.x#";
        QTest::newRow("short and long time") << "t|tt" << morning << "09.07|09.07.03";
        // The letter c writes the short date, a blank and the long time. At exact midnight the
        // time is left out.
        QTest::newRow("c with time") << "c" << Afternoon << "15-03-2023 14.05.09";
        QTest::newRow("c at midnight") << "c" << Day45000 << "15-03-2023";
        // The choice to write the time depends on the value, not on the text: one millisecond
        // after midnight still shows 00.00.00, although the seconds read zero.
        QTest::newRow("c a millisecond past midnight")
            << "c" << Day45000 + 1 / 86400000.0 << "15-03-2023 00.00.00";
        // A marker later in the pattern switches the hour before it to the 12-hour clock, where
        // hour 0 is written as 12. Noon also becomes 12, with PM.
        QTest::newRow("ampm after midnight") << "h:nn ampm" << pastMidnight << "12.30 AM";
        QTest::newRow("ampm at noon") << "hh ampm" << noon << "12 PM";
        QTest::newRow("ampm afternoon") << "h ampm" << Afternoon << "2 PM";
        QTest::newRow("am/pm keeps its case") << "h am/pm|h AM/PM" << Afternoon << "2 pm|2 PM";
        QTest::newRow("a/p") << "h a/p" << morning << "9 a";
        // Looking ahead for a marker stops at the next hour field. The first h therefore writes
        // 14, and only the second, which stands directly before the marker, writes 2.
        QTest::newRow("hour before a second hour stays 24h") << "h h ampm" << Afternoon << "14 2 PM";
        QTest::newRow("quoted ampm does not count") << "h 'ampm'" << Afternoon << "14 ampm";
        QTest::newRow("lone a") << "a d" << Day45000 << "a 15";
    }
    void PatternLetters() {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatDateTimePattern(pattern, value, DayFirst()), expected);
    }

    void FormatsThatNameThemselvesEnd() {
        TFormatSettings fs = DayFirst();
        // The short and the long format each contain the letters that stand for themselves, so
        // expanding them without a limit would never return. How often they repeat is left open;
        // the test asks only that the call ends and the day number 15 appears.
        fs.ShortDateFormat = "ddddd d";
        fs.LongDateFormat = "dddddd";
        const QString text = FormatDateTimePattern("ddddd dddddd c", Day45000, fs);
        QVERIFY(text.contains(QLatin1String("15")));
    }

    void DisplayStyles_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        // Style 0 joins date and time with a blank, the other styles with a comma and a blank.
        // That comma is the only difference between styles 0 and 3 here.
        QTest::newRow("0") << 0 << "15-03-2023"
                           << "15-03-2023 14.05.09";
        QTest::newRow("1") << 1 << "Wednesday 15 Mar 23"
                           << "Wednesday 15 Mar 23, 14.05.09";
        QTest::newRow("2") << 2 << "Wednesday 15 March 2023"
                           << "Wednesday 15 March 2023, 14.05.09";
        QTest::newRow("3") << 3 << "15-03-2023"
                           << "15-03-2023, 14.05.09";
        QTest::newRow("4") << 4 << "Wednesday"
                           << "Wednesday, 14.05.09";
        QTest::newRow("5") << 5 << "Wed 15 Mar 23"
                           << "Wed 15 Mar 23, 14.05.09";
        QTest::newRow("6") << 6 << "Mar 15 23"
                           << "Mar 15 23, 14.05.09";
        QTest::newRow("7") << 7 << "23 Mar 15"
                           << "23 Mar 15, 14.05.09";
        QTest::newRow("8") << 8 << "15 Mar 23"
                           << "15 Mar 23, 14.05.09";
        // Styles 9 to 11 fix the order of day, month and two-digit year themselves and take only
        // the separator from the settings.
        QTest::newRow("9") << 9 << "15-03-23"
                           << "15-03-23, 14.05.09";
        QTest::newRow("10") << 10 << "03-15-23"
                            << "03-15-23, 14.05.09";
        QTest::newRow("11") << 11 << "23-03-15"
                            << "23-03-15, 14.05.09";
    }
    void DisplayStyles() {
        QFETCH(int, style);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        QCOMPARE(FormatDateStyle(style, Afternoon, DayFirst()), date);
        QCOMPARE(FormatDateTimeStyle(style, Afternoon, DayFirst()), dateTime);
    }

    void DisplayStyleZeroInTwelveHourLocale() {
        const TFormatSettings english; // m/d/yyyy, h:nn:ss ampm
        QCOMPARE(FormatDateTimeStyle(0, Afternoon, english), QString("3/15/2023 2:05:09 PM"));
        // At midnight style 0 shows the date alone, just as the pattern letter c does.
        QCOMPARE(FormatDateTimeStyle(0, Day45000, english), QString("3/15/2023"));
        QCOMPARE(FormatDateStyle(2, Afternoon, english), QString("Wednesday, March 15, 2023"));
    }

    void NoDateGivesEmptyText_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("value");
        QTest::newRow("date 0") << 0 << 0.0;
        // Day 1.0 still counts as no date, while 1.5 is written as 31-12-1899 in the test further
        // down. A change to this limit has to keep both results.
        QTest::newRow("date 1.0") << 0 << 1.0;
        QTest::newRow("negative date") << 3 << -5.0;
        // The value is a good date here, so the empty text must come from the style number, which
        // is valid from 0 to 11.
        QTest::newRow("style 12") << 12 << Day45000;
        QTest::newRow("style -1") << -1 << Day45000;
        QTest::newRow("not a number") << 0 << std::nan("");
        QTest::newRow("beyond the calendar") << 0 << 1e9;
    }
    void NoDateGivesEmptyText() {
        QFETCH(int, style);
        QFETCH(double, value);
        QCOMPARE(FormatDateStyle(style, value, DayFirst()), QString());
        QCOMPARE(FormatDateTimeStyle(style, value, DayFirst()), QString());
        // DateToText takes no style, so it is checked only in the rows where the value is what
        // makes the text empty.
        if (style == 0) QCOMPARE(DateToText(value, DayFirst()), QString());
    }

    void DateToTextUsesTheShortFormat() {
        QCOMPARE(DateToText(Afternoon, DayFirst()), QString("15-03-2023"));
        QCOMPARE(DateToText(1.5, DayFirst()), QString("31-12-1899"));
    }

    void NormalizeDateText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four digits") << "0102" << QChar('/') << "01/02";
        QTest::newRow("six digits") << "010203" << QChar('/') << "01/02/03";
        QTest::newRow("eight digits") << "01022023" << QChar('/') << "01/02/2023";
        // Separators go in after the second and the fourth digit, even when the last group stays
        // short: 12345 becomes 12/34/5.
        QTest::newRow("three digits") << "123" << QChar('/') << "12/3";
        QTest::newRow("five digits") << "12345" << QChar('/') << "12/34/5";
        QTest::newRow("one character") << "5" << QChar('/') << "";
        QTest::newRow("two characters") << "12" << QChar('/') << "";
        QTest::newRow("empty") << "" << QChar('/') << "";
        QTest::newRow("already separated") << "1/2" << QChar('/') << "1/2";
        // Two characters without a separator give empty text, but a separator already present
        // keeps the text as it is, however short.
        QTest::newRow("short but separated") << "1/" << QChar('/') << "1/";
        QTest::newRow("the user's separator") << "0102" << QChar('.') << "01.02";
    }
    void NormalizeDateText() {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        TFormatSettings fs;
        fs.DateSeparator = separator;
        // The leading colons are needed: this method has the same name and would hide the tested
        // function. The same goes for TextToDate below.
        QCOMPARE(::NormalizeDateText(text, fs), expected);
    }

    void TextToDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortDateFormat");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<double>("expected");
        // Text without a year takes the current one, so the expected day for those rows has to be
        // computed at run time.
        const int year = QDate::currentDate().year();
        QTest::newRow("day first") << "15/03/2023"
                                   << "dd/mm/yyyy" << QChar('/') << Day45000;
        QTest::newRow("month first") << "03/15/2023"
                                     << "m/d/yyyy" << QChar('/') << Day45000;
        QTest::newRow("year first") << "2023/03/15"
                                    << "yyyy/mm/dd" << QChar('/') << Day45000;
        QTest::newRow("typed digits") << "15032023"
                                      << "dd/mm/yyyy" << QChar('/') << Day45000;
        // The digits are first split into 15/03/23, then the two-digit year is given a century: 23
        // means 2023, while 99 in the next row means 1999.
        QTest::newRow("two-digit year, recent") << "150323"
                                                << "dd/mm/yyyy" << QChar('/') << Day45000;
        QTest::newRow("two-digit year, last century") << "01/01/99"
                                                      << "dd/mm/yyyy" << QChar('/') << DayOf(1999, 1, 1);
        QTest::newRow("without year, day first") << "15/03"
                                                 << "dd/mm/yyyy" << QChar('/') << DayOf(year, 3, 15);
        // Without a year, day and month keep the order they have in the format. Here the month
        // comes first, as it does in yyyy/mm/dd.
        QTest::newRow("without year, year first") << "03/15"
                                                  << "yyyy/mm/dd" << QChar('/') << DayOf(year, 3, 15);
        QTest::newRow("blanks around") << " 15 / 03 / 2023 "
                                       << "dd/mm/yyyy" << QChar('/') << Day45000;
        QTest::newRow("trailing separator") << "15/03/2023/"
                                            << "dd/mm/yyyy" << QChar('/') << Day45000;
        QTest::newRow("the user's separator") << "15-03-2023"
                                              << "dd/mm/yyyy" << QChar('-') << Day45000;
        // The order of the fields is read from the format letters. If the quoted m and y counted,
        // the month would seem to come first and 15 would be refused as a month.
        QTest::newRow("quoted letters skipped for the order") << "15/03/2023"
                                                              << "'my' dd/mm/yyyy" << QChar('/') << Day45000;
        QTest::newRow("empty") << ""
                               << "dd/mm/yyyy" << QChar('/') << 0.0;
        QTest::newRow("too short") << "5"
                                   << "dd/mm/yyyy" << QChar('/') << 0.0;
        // A day that does not exist is refused, not carried over to 3 March. The result is 0.0,
        // which the formatting functions show as empty text.
        QTest::newRow("no such day") << "31/02/2023"
                                     << "dd/mm/yyyy" << QChar('/') << 0.0;
        QTest::newRow("no such month") << "15/03/2023"
                                       << "m/d/yyyy" << QChar('/') << 0.0;
        QTest::newRow("day 0") << "00/03/2023"
                               << "dd/mm/yyyy" << QChar('/') << 0.0;
        QTest::newRow("letters") << "ab/cd/efgh"
                                 << "dd/mm/yyyy" << QChar('/') << 0.0;
        QTest::newRow("text after the date") << "15/03/2023x"
                                             << "dd/mm/yyyy" << QChar('/') << 0.0;
        QTest::newRow("wrong separator") << "15.03.2023"
                                         << "dd/mm/yyyy" << QChar('/') << 0.0;
        QTest::newRow("year 0") << "15/03/0000"
                                << "dd/mm/yyyy" << QChar('/') << 0.0;
        QTest::newRow("a time is no date") << "15/03/2023 10:00"
                                           << "dd/mm/yyyy" << QChar('/') << 0.0;
    }
    void TextToDate() {
        QFETCH(QString, text);
        QFETCH(QString, shortDateFormat);
        QFETCH(QChar, separator);
        QFETCH(double, expected);
        TFormatSettings fs;
        fs.ShortDateFormat = shortDateFormat;
        fs.DateSeparator = separator;
        QCOMPARE(::TextToDate(text, fs), expected);
    }

    void TypedDateRoundTrips() {
        const TFormatSettings fs = DayFirst();
        // The short format holds no time, so 14:05:09 is lost on the way and the whole day comes
        // back.
        QCOMPARE(::TextToDate(DateToText(Afternoon, fs), fs), Day45000);
    }

    void QtFormatsBecomePatterns_data() {
        QTest::addColumn<QString>("qtFormat");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QChar>("placeholder");
        QTest::addColumn<QString>("expected");
        // Qt writes months as M and minutes as m, while the patterns use m and n. The locale's own
        // separator becomes the placeholder, which the formatter later replaces with the separator
        // from the settings.
        QTest::newRow("dotted date") << "dd.MM.yyyy" << QChar('.') << QChar('/') << "dd/mm/yyyy";
        QTest::newRow("slashed date") << "M/d/yy" << QChar('/') << QChar('/') << "m/d/yy";
        QTest::newRow("dashed date") << "yyyy-MM-dd" << QChar('-') << QChar('/') << "yyyy/mm/dd";
        QTest::newRow("blanks after separators") << "d. M. yyyy" << QChar('.') << QChar('/') << "d/ m/ yyyy";
        QTest::newRow("long date") << "dddd, MMMM d, yyyy" << QChar() << QChar() << "dddd, mmmm d, yyyy";
        QTest::newRow("quoted words")
            << "d 'de' MMMM 'de' yyyy" << QChar() << QChar() << "d \"de\" mmmm \"de\" yyyy";
        QTest::newRow("apostrophe in quotes") << "h 'o''clock'" << QChar() << QChar() << "h \"o'clock\"";
        // With no separator given, the slash is ordinary text. It has to be quoted, or the
        // formatter would replace it with the date separator.
        QTest::newRow("loose letters and marks quoted")
            << "dd/MM/yyyy ob" << QChar() << QChar() << "dd\"/\"mm\"/\"yyyy \"ob\"";
        // The zone letter t must go together with the blank before it, since a t left in the
        // pattern would write the short time.
        QTest::newRow("12-hour time, zone dropped")
            << "h:mm:ss AP t" << QChar(':') << QChar(':') << "h:nn:ss ampm";
        QTest::newRow("24-hour time") << "HH:mm" << QChar(':') << QChar(':') << "hh:nn";
        QTest::newRow("dotted time") << "H.mm" << QChar('.') << QChar(':') << "h:nn";
        QTest::newRow("milliseconds") << "ss.zzz" << QChar() << QChar() << "ss.zzz";
    }
    void QtFormatsBecomePatterns() {
        QFETCH(QString, qtFormat);
        QFETCH(QChar, separator);
        QFETCH(QChar, placeholder);
        QFETCH(QString, expected);
        QCOMPARE(PatternFromQtFormat(qtFormat, separator, placeholder), expected);
    }

    void LocaleFormatsMatchTheLocale_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"en_US", "en_GB", "de_DE", "fr_FR", "fi_FI", "ja_JP", "nl_NL", "pl_PL", "es_ES"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void LocaleFormatsMatchTheLocale() {
        // The converted formats must write what the locale itself writes.
        QFETCH(QString, name);
        const QLocale locale(name);
        const TFormatSettings fs = FormatSettingsFromLocale(locale);
        // Day and month are different single digits, so a swapped order or a wrong leading zero
        // shows up in the text.
        const QDate date(2023, 3, 5);
        const QTime time(14, 5, 9);
        const double value = DateAndTimeToDateTime(date, time);
        QCOMPARE(FormatDateTimePattern("ddddd", value, fs), locale.toString(date, QLocale::ShortFormat));
        QCOMPARE(FormatDateTimePattern("dddddd", value, fs), locale.toString(date, QLocale::LongFormat));
        QCOMPARE(FormatDateTimePattern("t", value, fs), locale.toString(time, QLocale::ShortFormat));
        QCOMPARE(fs.DecimalSeparator, locale.decimalPoint().at(0));
        QCOMPARE(fs.LongMonthNames.at(2), locale.monthName(3));
        // The name lists start at index 0 with January and Sunday, whereas QLocale counts months
        // from 1 and weekdays from Monday as 1 to Sunday as 7.
        QCOMPARE(fs.ShortDayNames.at(0), locale.dayName(7, QLocale::ShortFormat));
    }

    void ShortDateFormatsHoldOnlyNumbers_data() {
        QTest::addColumn<QString>("qtFormat");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("plain") << "dd.MM.yy"
                               << "dd/mm/yy" << QChar('.');
        // A month name becomes the number mm, because typed dates are read as numbers. The blank
        // between the fields gives way to a slash.
        QTest::newRow("month name") << "d MMM yyyy"
                                    << "d/mm/yyyy" << QChar('/');
        QTest::newRow("marks after the fields") << "yy. M. d."
                                                << "yy/m/d" << QChar('.');
        QTest::newRow("quoted word after") << "d.MM.yy 'г'."
                                           << "d/mm/yy" << QChar('.');
        // The invisible direction marks must be dropped, or they would end up in the written date
        // and stand between the digits when it is read back.
        QTest::newRow("right-to-left marks")
            << QString::fromUtf8("d\u200F/M\u200F/yyyy") << "d/m/yyyy" << QChar('/');
        QTest::newRow("weekday left out") << "ddd dd/MM/yyyy"
                                          << "dd/mm/yyyy" << QChar('/');
        // A format without a year gets a four-digit one added, so a written date does not lose its
        // year.
        QTest::newRow("no year") << "dd/MM"
                                 << "dd/mm/yyyy" << QChar('/');
    }
    void ShortDateFormatsHoldOnlyNumbers() {
        QFETCH(QString, qtFormat);
        QFETCH(QString, expected);
        QFETCH(QChar, separator);
        QChar found;
        // This call also fills in the separator it found, so the check of that separator has to
        // come after it. The pattern itself always holds slashes, even where the separator is a
        // dot.
        QCOMPARE(ShortDatePatternFromQtFormat(qtFormat, found), expected);
        QCOMPARE(found, separator);
    }

    void DatesTypedInEveryLocaleReadBack_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"C", "en_US", "de_DE", "ko_KR", "zh_CN", "ar_EG", "hu_HU", "bg_BG", "lt_LT",
                                 "sv_SE", "cs_CZ", "pt_BR", "ru_RU", "tr_TR", "fa_IR", "he_IL"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void DatesTypedInEveryLocaleReadBack() {
        // A date box shows DateToText and reads its text back when the user
        // leaves it: a format that cannot be read back would empty the box.
        QFETCH(QString, name);
        const TFormatSettings fs = FormatSettingsFromLocale(QLocale(name));
        // The years lie on both sides of 2000, so a locale that writes two digits must get 31 back
        // as 2031 and 99 as 1999.
        for (const QDate& date : {QDate(2023, 3, 5), QDate(2031, 12, 28), QDate(1999, 1, 1)}) {
            // The time is there to be dropped: the date read back below must be midnight of the
            // same day.
            const double value = DateAndTimeToDateTime(date, QTime(10, 0));
            const QString text = DateToText(value, fs);
            QVERIFY2(!text.isEmpty(), qPrintable(fs.ShortDateFormat));
            QCOMPARE(::TextToDate(text, fs), DateAndTimeToDateTime(date, QTime()));
        }
        // The exact text differs between locales, so only its presence is checked here.
        QVERIFY(!FormatDateTimeStyle(0, Afternoon, fs).isEmpty());
        QVERIFY(!FormatDateStyle(2, Afternoon, fs).isEmpty());
    }
};

// Supplies a main function that runs the class without a GUI. The moc file has to be included
// after the class, because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TTestDates)
#include "tst_dates.moc"
