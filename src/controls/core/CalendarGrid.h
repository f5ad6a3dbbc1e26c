#pragma once
// The arithmetic behind the month calendar and its month list: moving a date
// by years, months or days, the layout of a month in six rows of seven days
// (Sunday first), week numbers, the selected range, and the cell geometry.
// Dates stay within the years 1 to 9999, the years a stored date can hold.
//
// Day numbers name the cells of a shown month counted from its 1st: day 1 is
// the 1st, day 0 the last day of the previous month, month length + 1 the 1st
// of the next month.

#include <QDate>
#include <QRect>
#include <QString>

#include <utility>

struct TFormatSettings;

QDate MinCalendarDate(); // 0001-01-01
QDate MaxCalendarDate(); // 9999-12-31
QDate ClampCalendarDate(const QDate& date);

bool IsLeapYear(int year);
int MonthLength(int year, int month);

enum TDateUnit { duYears, duMonths, duDays };

// date moved by n units, the day then cut to the length of the month reached
// (31 January plus one month is the last day of February). Months carry into
// the year; days carry into the neighbouring months. The result stays within
// the calendar's limits.
QDate ShiftedDate(const QDate& date, TDateUnit unit, int n);
// The same date with another year and month, its day cut to that month.
QDate WithYearMonth(const QDate& date, int year, int month);

// The column of the 1st of the month, 0 for Sunday to 6 for Saturday; it is
// also the number of previous-month cells in the first row.
int FirstWeekdayOf(int year, int month);
// The week number of the first row of the month: week 1 is the
// Sunday-to-Saturday week that holds January 1.
int FirstWeekOf(int year, int month);
// The next month's days shown after the last day: 42 - length - first weekday.
int NextMonthCellCount(int year, int month);

struct TGridCell {
    int Column = 0; // 0 to 6, Sunday first
    int Row = 0;    // 0 to 5
};
TGridCell CellOfDay(int dayNumber, int firstWeekday);
int DayOfCell(int column, int row, int firstWeekday);
// The date of a day number of the shown month; invalid outside the limits.
QDate DateOfDay(int year, int month, int dayNumber);
// The day number of date in the shown month.
int DayNumberOf(const QDate& date, int year, int month);

// What the week-number column shows in a row: the week number, or, from 54
// on, 1 when January 1 of the next year is a Sunday and 2 otherwise, then
// drawn in the other-month colour.
struct TWeekNumberText {
    int Number = 0;
    bool OtherYear = false;
};
TWeekNumberText WeekNumberOfRow(int year, int month, int row);

enum TCaSelectType { stOneDay, stWeek, stWorkWeek };

// The Sunday of the Sunday-to-Saturday week of date.
QDate WeekSunday(const QDate& date);

// The first and last selected day. Without multiSelect: date alone, its
// Sunday to Saturday, or its Monday to Friday. With it: from the earlier to
// the later of date and anchor, widened to extendTo when that is valid and
// lies beyond an end; then, by type, the first end goes back to its Sunday
// (Monday) and the last forward to its Saturday (Friday).
std::pair<QDate, QDate> SelectionRange(const QDate& date, const QDate& anchor, bool multiSelect,
                                       TCaSelectType selectType, const QDate& extendTo = QDate());

// "%s %d": the month's long (or short) name and the year.
QString MonthTitleText(const QDate& date, bool shortName, const TFormatSettings& fs);

// Where the parts of the calendar lie. The grid has 8 rows of CellHeight:
// the title, the weekday header and six day rows, and 7 (+1 with week
// numbers, in column 0) columns of CellWidth, all Inset pixels inside the
// control.
struct TCalendarLayout {
    int Inset = 1;
    int CellWidth = 0;
    int CellHeight = 0;
    bool WeekNumbers = false;
    int Width = 0; // the control's size
    int Height = 0;

    int K() const { return WeekNumbers ? 1 : 0; }
    QRect TitleRect() const;
    QRect HeaderRect() const;
    // column counted from the first day column, -1 is the week-number column.
    QRect CellRect(int column, int row) const;
    QRect DayCellRect(int column, int dayRow) const { return CellRect(column, dayRow + 2); }
    QRect DayRowsRect() const;
    QRect WeekNumbersRect() const;
    // The day number under a point of the day rows.
    int DayAtPoint(int x, int y, int firstWeekday) const;
    // Grid column and row (0 title .. 7 last day row) under a point, counted
    // as DayAtPoint does.
    int ColumnAt(int x) const;
    int RowAt(int y) const;
};

// The size of the cells and of the control: measured from the short name of
// Wednesday with AutoSize, otherwise cut from the control's size.
void AutoSizeLayout(TCalendarLayout& layout, int textWidth, int textHeight);
void FitLayoutToSize(TCalendarLayout& layout, int width, int height);

// The month list's jog: months per tick and the tick interval in
// milliseconds for a thumb held at track position 0 to 6; step 0 stops.
struct TJog {
    int Step = 0;
    int IntervalMs = 0;
};
TJog JogForTrackPosition(int position);
