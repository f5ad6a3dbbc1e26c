/*
 * Checks the date arithmetic and geometry of a month calendar whose grid has six rows of seven
 * days, starting on Sunday. The weekday of the 1st links the parts: FirstWeekdayOf supplies it,
 * CellOfDay and DayOfCell use it to convert between days and cells, and the layout needs it again
 * to turn a pixel into a day. Month lengths, week numbers, date shifts and selections are compared
 * with fixed calendar dates. The rows concentrate on leap years, year ends and the limits of years
 * 1 and 9999, where such arithmetic breaks first.
 */
#include "controls/core/CalendarGrid.h"
#include "base/FormatSettings.h"

#include <QTest>

class TTestCalendarGrid : public QObject {
    Q_OBJECT

private slots:
    void MonthsAreLaidOutSundayFirst_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<int>("nextMonthCells");
        QTest::addColumn<int>("firstWeek");
        // 31 days from a Saturday fill all six rows.
        QTest::newRow("March 2008") << 2008 << 3 << 6 << 5 << 9;
        // 28 days from a Sunday leave two whole rows to March.
        QTest::newRow("February 2015") << 2015 << 2 << 0 << 14 << 6;
        // Week 1 is the Sunday-first row that holds January 1. In 2000 that day is a Saturday (6),
        // and February 1 comes 31 days later: (31 + 6) / 7 + 1 = 6.
        QTest::newRow("leap February 2000") << 2000 << 2 << 2 << 11 << 6;
        QTest::newRow("January 2005") << 2005 << 1 << 6 << 5 << 1;
        // The two ends of the supported range. For January of year 1, day 0 has no valid date, so
        // DateOfDay must return a null QDate; in the other rows it returns the last day of the
        // month before.
        QTest::newRow("first month") << 1 << 1 << 1 << 10 << 1;
        QTest::newRow("last month") << 9999 << 12 << 3 << 8 << 49;
    }
    void MonthsAreLaidOutSundayFirst() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstWeekday);
        QFETCH(int, nextMonthCells);
        QFETCH(int, firstWeek);
        QCOMPARE(FirstWeekdayOf(year, month), firstWeekday);
        // The grid has 42 cells, and those left over after the leading blanks and the month itself
        // belong to the next month: 42 - 6 - 31 = 5 for March 2008.
        QCOMPARE(NextMonthCellCount(year, month), nextMonthCells);
        QCOMPARE(FirstWeekOf(year, month), firstWeek);
        // The 1st sits in row 0 at its weekday; the last day in the cell
        // before the first next-month cell.
        QCOMPARE(CellOfDay(1, firstWeekday).Column, firstWeekday);
        QCOMPARE(CellOfDay(1, firstWeekday).Row, 0);
        const int length = MonthLength(year, month);
        const TGridCell last = CellOfDay(length, firstWeekday);
        // DayOfCell has to undo CellOfDay for the same first weekday, otherwise a click would pick
        // another day than the one drawn.
        QCOMPARE(DayOfCell(last.Column, last.Row, firstWeekday), length);
        // Cells are numbered 0 to 41 by row * 7 + column. March 31, 2008 is in row 5, column 1, so
        // its number is 36 and 41 - 36 leaves 5 cells.
        QCOMPARE(41 - (last.Row * 7 + last.Column), nextMonthCells);
        // Before the first calendar day there is no date to show.
        const QDate dayBefore = QDate(year, month, 1).addDays(-1);
        QCOMPARE(DateOfDay(year, month, 0), dayBefore >= MinCalendarDate() ? dayBefore : QDate());
    }

    void LeapYearsFollowTheGregorianRule_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("februaryLength");
        // 1900 and 2100 divide by 100 but not by 400 and are common years; 2000 divides by 400 and
        // is a leap year. A plain test for division by 4 would fail on two of these rows.
        QTest::newRow("1900") << 1900 << 28;
        QTest::newRow("2000") << 2000 << 29;
        QTest::newRow("2004") << 2004 << 29;
        QTest::newRow("2005") << 2005 << 28;
        QTest::newRow("2100") << 2100 << 28;
    }
    void LeapYearsFollowTheGregorianRule() {
        QFETCH(int, year);
        QFETCH(int, februaryLength);
        QCOMPARE(MonthLength(year, 2), februaryLength);
    }

    void DatesMoveWithTheDayCut_data() {
        QTest::addColumn<QDate>("from");
        // The unit travels as int, a type the data table can store as it is, and is cast back to
        // TDateUnit in the test function.
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("n");
        QTest::addColumn<QDate>("to");
        QTest::newRow("31 Jan + 1 month, leap")
            << QDate(2004, 1, 31) << int(duMonths) << 1 << QDate(2004, 2, 29);
        QTest::newRow("31 Jan + 1 month") << QDate(2005, 1, 31) << int(duMonths) << 1 << QDate(2005, 2, 28);
        QTest::newRow("29 Feb + 1 year") << QDate(2004, 2, 29) << int(duYears) << 1 << QDate(2005, 2, 28);
        QTest::newRow("29 Feb - 1 year") << QDate(2004, 2, 29) << int(duYears) << -1 << QDate(2003, 2, 28);
        QTest::newRow("Dec + 1 month") << QDate(2005, 12, 15) << int(duMonths) << 1 << QDate(2006, 1, 15);
        QTest::newRow("Jan - 1 month") << QDate(2005, 1, 15) << int(duMonths) << -1 << QDate(2004, 12, 15);
        QTest::newRow("Jan - 12 months") << QDate(2005, 1, 15) << int(duMonths) << -12 << QDate(2004, 1, 15);
        // Months carry into the year before the day is cut: May + 16 is month 21, which is
        // September of the next year, and 31 is then cut to its 30 days.
        QTest::newRow("May + 16 months") << QDate(2005, 5, 31) << int(duMonths) << 16 << QDate(2006, 9, 30);
        QTest::newRow("31 Dec + 1 day") << QDate(2005, 12, 31) << int(duDays) << 1 << QDate(2006, 1, 1);
        QTest::newRow("1 Mar - 1 day") << QDate(2000, 3, 1) << int(duDays) << -1 << QDate(2000, 2, 29);
        QTest::newRow("1 Mar - 7 days") << QDate(2005, 3, 1) << int(duDays) << -7 << QDate(2005, 2, 22);
        QTest::newRow("upper limit, days") << QDate(9999, 12, 31) << int(duDays) << 1 << QDate(9999, 12, 31);
        QTest::newRow("upper limit, months")
            << QDate(9999, 12, 31) << int(duMonths) << 1 << QDate(9999, 12, 31);
        // A shift beyond the range ends on the limit itself. It does not leave the date where it
        // was: June 1 moves on to December 31.
        QTest::newRow("upper limit, years") << QDate(9999, 6, 1) << int(duYears) << 1 << QDate(9999, 12, 31);
        QTest::newRow("lower limit, days") << QDate(1, 1, 1) << int(duDays) << -1 << QDate(1, 1, 1);
        QTest::newRow("lower limit, months") << QDate(1, 1, 31) << int(duMonths) << -12 << QDate(1, 1, 1);
    }
    void DatesMoveWithTheDayCut() {
        QFETCH(QDate, from);
        QFETCH(int, unit);
        QFETCH(int, n);
        QFETCH(QDate, to);
        QCOMPARE(ShiftedDate(from, TDateUnit(unit), n), to);
    }

    void WeekNumbersPastTheYearEndShowNextYearsWeek_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("otherYear");
        // 2008 starts on a Tuesday; January 1, 2009 is a Thursday.
        QTest::newRow("ordinary row") << 2008 << 12 << 0 << 49 << false;
        // This row runs from December 28 to January 3. It still holds days of the old year, so it
        // keeps the old year's number.
        QTest::newRow("row 53") << 2008 << 12 << 4 << 53 << false;
        // Row 5 would count as week 49 + 5 = 54, but it starts on January 4, 2009. Since January 1
        // to 3 already fill week 1 of that year, the row shows 2 and sets OtherYear.
        QTest::newRow("row 54, next year from a Thursday") << 2008 << 12 << 5 << 2 << true;
        // 2016 is a leap year from a Friday; January 1, 2017 is a Sunday.
        QTest::newRow("row 54, next year from a Sunday") << 2016 << 12 << 5 << 1 << true;
    }
    void WeekNumbersPastTheYearEndShowNextYearsWeek() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, row);
        QFETCH(int, number);
        QFETCH(bool, otherYear);
        const TWeekNumberText text = WeekNumberOfRow(year, month, row);
        QCOMPARE(text.Number, number);
        QCOMPARE(text.OtherYear, otherYear);
    }

    void SelectionsCoverTheirDays_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("anchor");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<int>("type");
        QTest::addColumn<QDate>("extendTo");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const QDate wednesday(2005, 5, 18);
        // With multi off the anchor must have no effect, hence a real anchor date here that is not
        // in the expected range.
        QTest::newRow("one day") << wednesday << QDate(2005, 5, 2) << false << int(stOneDay) << QDate()
                                 << wednesday << wednesday;
        QTest::newRow("week") << wednesday << QDate() << false << int(stWeek) << QDate() << QDate(2005, 5, 15)
                              << QDate(2005, 5, 21);
        QTest::newRow("work week") << wednesday << QDate() << false << int(stWorkWeek) << QDate()
                                   << QDate(2005, 5, 16) << QDate(2005, 5, 20);
        // The anchor lies after the date, yet the first day returned must be the earlier one.
        QTest::newRow("range backwards") << wednesday << QDate(2005, 5, 25) << true << int(stOneDay)
                                         << QDate() << wednesday << QDate(2005, 5, 25);
        QTest::newRow("range widened by the mouse")
            << wednesday << QDate(2005, 5, 20) << true << int(stOneDay) << QDate(2005, 5, 30) << wednesday
            << QDate(2005, 5, 30);
        // The range is put together first and then widened at both ends: back from the 18th to
        // Sunday the 15th, and on from the 26th to Saturday the 28th. Work weeks go to Monday and
        // Friday in the same way.
        QTest::newRow("range in weeks") << wednesday << QDate(2005, 5, 26) << true << int(stWeek) << QDate()
                                        << QDate(2005, 5, 15) << QDate(2005, 5, 28);
        QTest::newRow("range in work weeks") << wednesday << QDate(2005, 5, 26) << true << int(stWorkWeek)
                                             << QDate() << QDate(2005, 5, 16) << QDate(2005, 5, 27);
    }
    void SelectionsCoverTheirDays() {
        QFETCH(QDate, date);
        QFETCH(QDate, anchor);
        QFETCH(bool, multi);
        QFETCH(int, type);
        QFETCH(QDate, extendTo);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // A null extendTo means that no mouse position widens the range.
        const auto range = SelectionRange(date, anchor, multi, TCaSelectType(type), extendTo);
        QCOMPARE(range.first, first);
        QCOMPARE(range.second, last);
    }

    void LayoutFindsTheDayUnderAPoint() {
        TCalendarLayout layout;
        // Inset and WeekNumbers have to be set before AutoSizeLayout, because the total width it
        // stores includes both.
        layout.Inset = 1;
        layout.WeekNumbers = true;
        AutoSizeLayout(layout, 22, 14); // cells 30 x 18
        // Eight columns are the week numbers and seven weekdays; the 2 is the inset of 1 on either
        // side. Vertically, two rows above the six weeks also make eight.
        QCOMPARE(layout.Width, 8 * 30 + 2);
        QCOMPARE(layout.Height, 8 * 18 + 2);
        // May 2005 starts on a Sunday (column 0).
        const int firstWeekday = FirstWeekdayOf(2005, 5);
        // The days 7 and 8 lie on either side of a row change, where an error of one in the column
        // or row would show.
        for (int day : {1, 7, 8, 18, 31}) {
            const TGridCell cell = CellOfDay(day, firstWeekday);
            const QPoint centre = layout.DayCellRect(cell.Column, cell.Row).center();
            QCOMPARE(layout.DayAtPoint(centre.x(), centre.y(), firstWeekday), day);
        }
        QCOMPARE(layout.DayCellRect(0, 0).topLeft(), QPoint(1 + 30, 1 + 2 * 18));
        QCOMPARE(layout.WeekNumbersRect(), QRect(1, 37, 30, 108));

        FitLayoutToSize(layout, 200, 170);
        // The inset is taken off before dividing, and the division truncates: 198 / 8 is 24, which
        // leaves 6 pixels unused.
        QCOMPARE(layout.CellWidth, 198 / 8);
        QCOMPARE(layout.CellHeight, 168 / 8);
    }

    void TitlesAndJogSteps() {
        TFormatSettings fs;
        QCOMPARE(MonthTitleText(QDate(2005, 9, 3), false, fs), QStringLiteral("September 2005"));
        QCOMPARE(MonthTitleText(QDate(2005, 9, 3), true, fs), QStringLiteral("Sep 2005"));
        // Position 3 is the rest position, with neither step nor interval. Further out the steps
        // grow and the intervals shrink, the same on both sides apart from the sign.
        const int steps[7] = {-12, -4, -1, 0, 1, 4, 12};
        const int intervals[7] = {100, 150, 200, 0, 200, 150, 100};
        for (int position = 0; position < 7; ++position) {
            QCOMPARE(JogForTrackPosition(position).Step, steps[position]);
            QCOMPARE(JogForTrackPosition(position).IntervalMs, intervals[position]);
        }
    }
};

QTEST_GUILESS_MAIN(TTestCalendarGrid)
#include "tst_calendargrid.moc"
