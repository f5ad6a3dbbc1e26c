#pragma once
// Dates as the program stores them: a double counting days from 1899-12-30,
// the fraction being the time of day. For a negative value the whole part is
// still the day and the fraction's size the time of day, so -1.25 is
// 1899-12-29 06:00. A stored value up to 1.0 means "no date".
//
// Pattern letters of the date formatter (case does not matter):
//   d dd        day of the month without / with a leading zero
//   ddd dddd    abbreviated / full weekday name
//   ddddd       the short date format, dddddd the long date format
//   m mm        month number without / with a leading zero
//   mmm mmmm    abbreviated / full month name
//   yy yyyy     year in two / four digits
//   h hh        hour (12-hour when an am/pm marker follows), n nn minutes,
//   s ss        seconds, z zzz milliseconds; m or mm right after h or hh
//               means minutes
//   ampm am/pm a/p   the morning/afternoon marker
//   t tt        short / long time format
//   c           short date format, a blank and the long time format; the
//               time is left out at exactly midnight
//   /  :        the date / time separator
//   "text" 'text'  literal text; every other character stands as it is

#include "FormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Splits a stored value into its day and time of day. False for a value
// that is no number or lies outside the years 1 to 9999.
bool SplitDateTime(double value, QDate& date, QTime& time);
// The value as a date and time in the given kind of time (local or UTC); invalid when it does
// not split.
QDateTime DateTimeToQDateTime(double value, Qt::TimeSpec timeSpec = Qt::LocalTime);
// The stored value of a date and time (its own wall-clock reading); 0 for
// an invalid one.
double QDateTimeToDateTime(const QDateTime& dateTime);
double DateAndTimeToDateTime(const QDate& date, const QTime& time);
// The current local date and time as a stored value.
double NowDateTime();

// The value formatted with a pattern; empty when the value does not split.
QString FormatDateTimePattern(const QString& pattern, double value,
                              const TFormatSettings& fs = FormatSettings());

// The short date text, empty for values up to 1.0.
QString DateToText(double date, const TFormatSettings& fs = FormatSettings());
// Separators put into a typed run of digits: "010203" becomes "01/02/03".
QString NormalizeDateText(const QString& text, const TFormatSettings& fs = FormatSettings());
// The date in the text, read in the order of the short date format; 0 for
// an empty text and for text that is no date.
double TextToDate(const QString& text, const TFormatSettings& fs = FormatSettings());

// The twelve date display styles the user picks from.
constexpr int DateDisplayStyleCount = 12;
QString DateDisplayStylePattern(int style);
QString DateTimeDisplayStylePattern(int style);
// Empty for a date up to 1.0, a style outside 0 to 11, or a failed format.
QString FormatDateStyle(int style, double date, const TFormatSettings& fs = FormatSettings());
QString FormatDateTimeStyle(int style, double date, const TFormatSettings& fs = FormatSettings());
