#pragma once
// The user's regional formats as the date and number texts of the program
// need them. Date and time formats are kept in the program's own pattern
// letters (see DateFunctions.h): "/" in a pattern stands for DateSeparator
// and ":" for TimeSeparator. Passed in explicitly wherever a text depends on
// them, so tests pin them; the running program uses FormatSettings().

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

struct TFormatSettings {
    QString ShortDateFormat = QStringLiteral("m/d/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("h:nn ampm");
    QString LongTimeFormat = QStringLiteral("h:nn:ss ampm");
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar DecimalSeparator = QLatin1Char('.');
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // January first.
    QStringList ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    // Sunday first.
    QStringList ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // A two-digit year read from text lies within this many years before the
    // current year and the years after it up to a century.
    int TwoDigitYearCenturyWindow = 50;
};

// The formats of a locale, its Qt format strings turned into pattern letters.
TFormatSettings FormatSettingsFromLocale(const QLocale& locale);
TFormatSettings SystemFormatSettings();

// The program-wide formats, taken from the system locale on first use.
const TFormatSettings& FormatSettings();

// A Qt date or time format string in pattern letters. separator, when not
// null, is the character that becomes "/" (placeholder "/") or ":" (":")
// in the result; other letters and the two placeholder characters are quoted.
QString PatternFromQtFormat(const QString& qtFormat, QChar separator, QChar placeholder);

// The short date format of a Qt format: its day, month and year fields in
// their order and widths, joined by "/" (a month name becomes its number),
// and the character between them, "/" when there is none. Dates typed by
// the user are read back in this form, so it holds nothing but numbers and
// separators.
QString ShortDatePatternFromQtFormat(const QString& qtFormat, QChar& separator);
