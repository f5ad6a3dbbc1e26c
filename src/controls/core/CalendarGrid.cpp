/*
 * Does the date and cell arithmetic of a month calendar in free functions that keep no state
 * between calls. Day numbers link the two halves: CellOfDay and DayOfCell convert them to and from
 * cells using the weekday of the 1st, and DateOfDay and DayNumberOf to and from dates. A
 * TCalendarLayout needs WeekNumbers and Inset set before AutoSizeLayout or FitLayoutToSize fills
 * in its sizes; the rectangles and hit tests then follow from those.
 */
#include "controls/core/CalendarGrid.h"

#include "base/FormatSettings.h"

#include <QtGlobal>

#include <algorithm>

QDate MinCalendarDate() {
    return QDate(1, 1, 1);
}

QDate MaxCalendarDate() {
    return QDate(9999, 12, 31);
}

// An invalid date is passed through, so it does not turn into a limit date.
QDate ClampCalendarDate(const QDate& date) {
    if (!date.isValid()) return date;
    return std::clamp(date, MinCalendarDate(), MaxCalendarDate());
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int year, int month) {
    static const int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : Lengths[month - 1];
}

// A year outside the range gives the limit date itself, whatever the month. The month has to be 1
// to 12, or the result is invalid.
QDate WithYearMonth(const QDate& date, int year, int month) {
    if (year < 1) return MinCalendarDate();
    if (year > 9999) return MaxCalendarDate();
    return QDate(year, month, std::min(date.day(), MonthLength(year, month)));
}

QDate ShiftedDate(const QDate& date, TDateUnit unit, int n) {
    if (!date.isValid()) return date;
    switch (unit) {
    case duYears:
        return WithYearMonth(date, date.year() + n, date.month());
    case duMonths: {
        // Months counted from year 0 so that the carry works both ways.
        const qint64 months = qint64(date.year()) * 12 + (date.month() - 1) + n;
        // Rounds down for negative counts too: -1 gives year -1 and month 12, where plain division
        // would give year 0 and a month of 0.
        const qint64 year = months >= 0 ? months / 12 : -((-months + 11) / 12);
        const int month = int(months - year * 12) + 1;
        // Clamping before the cast keeps the year within int; 0 and 10000 lie just outside the
        // range, so WithYearMonth still answers with a limit date.
        return WithYearMonth(date, int(std::clamp<qint64>(year, 0, 10000)), month);
    }
    case duDays:
        return ClampCalendarDate(date.addDays(n));
    }
    return date;
}

int FirstWeekdayOf(int year, int month) {
    return QDate(year, month, 1).dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
}

// Counts the days since the Sunday on or before January 1. For February 2024, with January 1 a
// Monday, (31 + 1) / 7 + 1 = 5.
int FirstWeekOf(int year, int month) {
    const QDate first(year, month, 1);
    const int janFirstWeekday = FirstWeekdayOf(year, 1);
    return (first.dayOfYear() - 1 + janFirstWeekday) / 7 + 1;
}

int NextMonthCellCount(int year, int month) {
    return 42 - MonthLength(year, month) - FirstWeekdayOf(year, month);
}

// Holds for the 42 days of the grid. With the 1st on a Thursday (4), day -3 is the first cell and
// day 38 the last, in column 6 and row 5.
TGridCell CellOfDay(int dayNumber, int firstWeekday) {
    const int index = dayNumber + firstWeekday - 1;
    return {index % 7, index / 7};
}

int DayOfCell(int column, int row, int firstWeekday) {
    return row * 7 + column - firstWeekday + 1;
}

// Day 0 of January in year 1 lies before the first calendar date and gives an invalid date.
QDate DateOfDay(int year, int month, int dayNumber) {
    const QDate date = QDate(year, month, 1).addDays(dayNumber - 1);
    if (!date.isValid() || date < MinCalendarDate() || date > MaxCalendarDate()) return QDate();
    return date;
}

int DayNumberOf(const QDate& date, int year, int month) {
    return int(QDate(year, month, 1).daysTo(date)) + 1;
}

// December 2024 starts in week 49, so its row 5 would be 54 and shows 2, as January 1, 2025 is a
// Wednesday. In December 2022 the same row shows 1, since 2023 starts on a Sunday.
TWeekNumberText WeekNumberOfRow(int year, int month, int row) {
    const int number = FirstWeekOf(year, month) + row;
    if (number < 54) return {number, false};
    const bool sundayStart = year < 9999 && FirstWeekdayOf(year + 1, 1) == 0;
    return {sundayStart ? 1 : 2, true};
}

QDate WeekSunday(const QDate& date) {
    // Qt's Sunday, 7, becomes 0 and stays in place; a Wednesday goes back 3 days.
    return date.addDays(-(date.dayOfWeek() % 7));
}

// The ends are put in order before they are widened to weeks, so anchor may lie on either side of
// date.
std::pair<QDate, QDate> SelectionRange(const QDate& date, const QDate& anchor, bool multiSelect,
                                       TCaSelectType selectType, const QDate& extendTo) {
    QDate first = date;
    QDate last = date;
    if (multiSelect) {
        if (anchor.isValid()) {
            first = std::min(date, anchor);
            last = std::max(date, anchor);
        }
        if (extendTo.isValid()) {
            first = std::min(first, extendTo);
            last = std::max(last, extendTo);
        }
    }
    switch (selectType) {
    case stOneDay:
        break;
    case stWeek:
        first = WeekSunday(first);
        last = WeekSunday(last).addDays(6);
        break;
    case stWorkWeek:
        first = WeekSunday(first).addDays(1);
        last = WeekSunday(last).addDays(5);
        break;
    }
    // Widening can step over a limit: 0001-01-01 is a Monday, and its Sunday is cut back to that
    // date.
    return {ClampCalendarDate(first), ClampCalendarDate(last)};
}

QString MonthTitleText(const QDate& date, bool shortName, const TFormatSettings& fs) {
    const QStringList& names = shortName ? fs.ShortMonthNames : fs.LongMonthNames;
    // An invalid date has month 0, so the index is -1 and the name stays empty.
    const int index = date.month() - 1;
    const QString name = index >= 0 && index < names.size() ? names.at(index) : QString();
    return QStringLiteral("%1 %2").arg(name).arg(date.year());
}

QRect TCalendarLayout::TitleRect() const {
    // The corner points of a QRect are inclusive, hence the -1 at the right and bottom.
    return QRect(QPoint(Inset, Inset), QPoint(Width - Inset - 1, Inset + CellHeight - 1));
}

QRect TCalendarLayout::HeaderRect() const {
    return TitleRect().translated(0, CellHeight);
}

QRect TCalendarLayout::CellRect(int column, int row) const {
    return QRect(Inset + (column + K()) * CellWidth, Inset + row * CellHeight, CellWidth, CellHeight);
}

QRect TCalendarLayout::DayRowsRect() const {
    return QRect(Inset + K() * CellWidth, Inset + 2 * CellHeight, 7 * CellWidth, 6 * CellHeight);
}

QRect TCalendarLayout::WeekNumbersRect() const {
    return QRect(Inset, Inset + 2 * CellHeight, K() * CellWidth, 6 * CellHeight);
}

int TCalendarLayout::ColumnAt(int x) const {
    // A layout without a size yet gives column 0 instead of dividing by zero.
    return CellWidth > 0 ? (x - Inset) / CellWidth - K() : 0;
}

int TCalendarLayout::RowAt(int y) const {
    return CellHeight > 0 ? (y - Inset) / CellHeight : 0;
}

int TCalendarLayout::DayAtPoint(int x, int y, int firstWeekday) const {
    // Rows 0 and 1 are the title and the weekday header. With Inset 1 and cells 20 high, y = 45 is
    // grid row 2, the first day row.
    return (RowAt(y) - 2) * 7 + ColumnAt(x) - firstWeekday + 1;
}

void AutoSizeLayout(TCalendarLayout& layout, int textWidth, int textHeight) {
    layout.CellWidth = textWidth + 8;
    layout.CellHeight = textHeight + 4;
    layout.Width = (7 + layout.K()) * layout.CellWidth + 2 * layout.Inset;
    layout.Height = 8 * layout.CellHeight + 2 * layout.Inset;
}

void FitLayoutToSize(TCalendarLayout& layout, int width, int height) {
    layout.Width = width;
    layout.Height = height;
    // The division drops the remainder: a width of 200 with Inset 1 gives 7 columns of 28 and
    // leaves 2 pixels free at the right.
    layout.CellWidth = std::max(0, (width - 2 * layout.Inset) / (7 + layout.K()));
    layout.CellHeight = std::max(0, (height - 2 * layout.Inset) / 8);
}

// The further the thumb is from the middle, the larger the step and the shorter the interval.
// Position 3, the middle, falls to the default and stops.
TJog JogForTrackPosition(int position) {
    switch (position) {
    case 0:
        return {-12, 100};
    case 1:
        return {-4, 150};
    case 2:
        return {-1, 200};
    case 4:
        return {1, 200};
    case 5:
        return {4, 150};
    case 6:
        return {12, 100};
    default:
        return {0, 0};
    }
}
