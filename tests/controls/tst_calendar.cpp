/*
 * Drives a TDCCalendar with keys, mouse events and plain setters, then reads back its date, focus
 * day, selection, layout and painted pixels. Tests that need a visible calendar use a fixture that
 * puts it on a shown window; the setter tests work on a bare calendar that is not shown. The
 * drop-down tests queue a zero-delay timer before they call DropDown, because that call runs an
 * event loop of its own and returns only once its window has closed. The timer's lambda acts as
 * the user inside that loop and must close the window, and the checks on the result follow after
 * DropDown returns.
 */
#include "base/DateFunctions.h"
#include "controls/Calendar.h"
#include "controls/MonthPopup.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Gives midnight of the date as the double that SetDate takes and that Date, PrevDate and OnChange
// report. QCOMPARE on doubles allows a relative difference of about one part in 10^12, so a date
// that is one day off still fails.
double DayValue(const QDate& date) {
    return DateAndTimeToDateTime(date, QTime(0, 0));
}

// A calendar on a shown, active window, as on a dialog.
struct TCalendarFixture {
    QWidget Window;
    // A child of Window, which deletes it, so it is valid just as long as the fixture.
    TDCCalendar* Calendar;

    // The calendar is placed and dated first, since the window is sized around it. Focus comes
    // last, once the window has had its chance to become active.
    explicit TCalendarFixture(const QDate& date) {
        Calendar = new TDCCalendar(&Window);
        Calendar->move(10, 10);
        // The 20 pixels are the 10 that move() left at the top left plus the same again at the
        // right and bottom.
        Window.resize(Calendar->width() + 20, Calendar->height() + 20);
        Calendar->SetCurrentDate(date);
        Window.show();
        Window.activateWindow();
        // A window that stays inactive only logs a warning; the test goes on and its own
        // comparisons decide the result.
        if (!QTest::qWaitForWindowActive(&Window)) qWarning("window not active");
        Calendar->setFocus();
    }

    // Day numbers below 1 reach back into the month before: with June 2005 shown, 0 is 31 May and
    // -1 is 30 May.
    QPoint DayCentre(int dayNumber) const { return Calendar->DayRect(dayNumber).center(); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot with the rest of that name, which then runs once per row.
class TTestCalendar : public QObject {
    Q_OBJECT

private slots:
    void KeysMoveTheDate_data() {
        QTest::addColumn<QDate>("from");
        // Key and modifiers travel as int, and the rows cast to int, because both the stream
        // operator and QFETCH insist on exactly the type named here.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QDate>("to");
        const int none = Qt::NoModifier;
        // A month step keeps the day number and cuts it to the length of the new month: 31 becomes
        // 28 in February 2005.
        QTest::newRow("Page Down from 31 January")
            << QDate(2005, 1, 31) << int(Qt::Key_PageDown) << none << QDate(2005, 2, 28);
        QTest::newRow("Page Up across the year")
            << QDate(2005, 1, 15) << int(Qt::Key_PageUp) << none << QDate(2004, 12, 15);
        // With Ctrl the step is a year. 2005 is no leap year, so 29 February is cut to 28.
        QTest::newRow("Ctrl+Page Down from 29 February")
            << QDate(2004, 2, 29) << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << QDate(2005, 2, 28);
        QTest::newRow("Ctrl+Page Up")
            << QDate(2005, 6, 10) << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << QDate(2004, 6, 10);
        // 2000 is divisible by 400 and so a leap year, which puts 29 February before 1 March.
        QTest::newRow("Left into the month before")
            << QDate(2000, 3, 1) << int(Qt::Key_Left) << none << QDate(2000, 2, 29);
        QTest::newRow("Right into the new year")
            << QDate(2005, 12, 31) << int(Qt::Key_Right) << none << QDate(2006, 1, 1);
        // A week is seven days even across a month end: 3 March less 7 is 24 February, as February
        // 2005 has 28 days.
        QTest::newRow("Up a week") << QDate(2005, 3, 3) << int(Qt::Key_Up) << none << QDate(2005, 2, 24);
        QTest::newRow("Down a week") << QDate(2005, 3, 30) << int(Qt::Key_Down) << none << QDate(2005, 4, 6);
        QTest::newRow("Home") << QDate(2005, 3, 17) << int(Qt::Key_Home) << none << QDate(2005, 3, 1);
        QTest::newRow("End") << QDate(2004, 2, 3) << int(Qt::Key_End) << none << QDate(2004, 2, 29);
        // 31 December 9999 is the upper limit; a step beyond it leaves the date where it is.
        QTest::newRow("at the last day")
            << QDate(9999, 12, 31) << int(Qt::Key_Right) << none << QDate(9999, 12, 31);
    }
    void KeysMoveTheDate() {
        QFETCH(QDate, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QDate, to);
        TCalendarFixture fixture(from);
        // The key goes straight to the calendar as a press and a release.
        QTest::keyClick(fixture.Calendar, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fixture.Calendar->CurrentDate(), to);
        // The QDate, the double and the focus day are three views of one state and must agree
        // after every key.
        QCOMPARE(fixture.Calendar->Date(), DayValue(to));
        QCOMPARE(fixture.Calendar->FocusDay(), to.day());
    }

    // OnChange carries the new date as a double, while PrevDate keeps the one it replaced. It is
    // emitted for a real change of a visible calendar and for nothing else tried here.
    void ChangesAreReportedWhileShown() {
        TCalendarFixture fixture(QDate(2005, 5, 18));
        // Made after the fixture, so the date set while building it is not counted.
        QSignalSpy spy(fixture.Calendar, &TDCCalendar::OnChange);
        QTest::keyClick(fixture.Calendar, Qt::Key_Right);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), DayValue(QDate(2005, 5, 19)));
        QCOMPARE(fixture.Calendar->PrevDate(), DayValue(QDate(2005, 5, 18)));
        // The same date again changes nothing.
        fixture.Calendar->SetCurrentDate(QDate(2005, 5, 19));
        QCOMPARE(spy.count(), 1);
        // Hidden, the state stays current but nothing is reported.
        fixture.Calendar->hide();
        fixture.Calendar->SetCurrentDate(QDate(2008, 3, 4));
        QCOMPARE(spy.count(), 1);
        // Shows that the month was laid out anew although the calendar is hidden. Weekdays count
        // from 0 for Sunday, and 1 March 2008 was a Saturday, hence 6.
        QCOMPARE(fixture.Calendar->FirstWeekday(), 6);
    }

    void DateOutsideTheCalendarIsHeldAtItsLimits() {
        TDCCalendar calendar;
        calendar.SetDate(DayValue(QDate(2005, 5, 18)));
        // NaN has no place in the order of dates, so it cannot be held at a limit; it is ignored
        // and the date stays.
        calendar.SetDate(std::nan(""));
        QCOMPARE(calendar.CurrentDate(), QDate(2005, 5, 18));
        // A finite number beyond the range, unlike NaN, does move the date: to the last day here,
        // to the first day of year 1 below.
        calendar.SetDate(1e12);
        QCOMPARE(calendar.CurrentDate(), QDate(9999, 12, 31));
        calendar.SetDate(-1e12);
        QCOMPARE(calendar.CurrentDate(), QDate(1, 1, 1));
    }

    // The steps build on each other, so their order matters. 31 January 2004 becomes 29 February,
    // then 28 February in 2005. Month 0 is held at 1 and gives 28 January, not 31, which shows
    // that a day once cut is not remembered.
    void DatePartsAreCutToTheMonth() {
        TDCCalendar calendar;
        calendar.SetCurrentDate(QDate(2004, 1, 31));
        calendar.SetMonth(2);
        QCOMPARE(calendar.CurrentDate(), QDate(2004, 2, 29));
        calendar.SetYear(2005);
        QCOMPARE(calendar.CurrentDate(), QDate(2005, 2, 28));
        // Day 40 is held at the last day of the month, 28, and does not run over into March.
        calendar.SetDay(40);
        QCOMPARE(calendar.CurrentDate(), QDate(2005, 2, 28));
        calendar.SetMonth(0);
        QCOMPARE(calendar.CurrentDate(), QDate(2005, 1, 28));
        calendar.SetMonth(13);
        QCOMPARE(calendar.Month(), 12);
        calendar.SetDay(-5);
        QCOMPARE(calendar.Day(), 1);
    }

    void ClicksChooseDays() {
        TCalendarFixture fixture(QDate(2005, 5, 18));
        TDCCalendar* calendar = fixture.Calendar;
        // Without a range or a modifier, a press and release on one day make it the current date.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, fixture.DayCentre(27));
        QCOMPARE(calendar->CurrentDate(), QDate(2005, 5, 27));

        // June 2005 starts on a Wednesday: three May days stand before it.
        calendar->SetCurrentDate(QDate(2005, 6, 15));
        QCOMPARE(calendar->FirstWeekday(), 3);
        // Press and release are sent apart so that the focus day can be read in between. The press
        // already moves it to -1; the release finds a day that may not be chosen, keeps 15 June
        // and puts the focus back on 15.
        QTest::mousePress(calendar, Qt::LeftButton, {}, fixture.DayCentre(-1));
        QCOMPARE(calendar->FocusDay(), -1);
        QTest::mouseRelease(calendar, Qt::LeftButton, {}, fixture.DayCentre(-1));
        QCOMPARE(calendar->CurrentDate(), QDate(2005, 6, 15));
        QCOMPARE(calendar->FocusDay(), 15);

        // With this option the same click on -1 is accepted: it chooses 30 May and turns the
        // calendar to that month.
        calendar->SetOptions(calendar->Options() | caShowPrevMonth);
        QTest::mouseClick(calendar, Qt::LeftButton, {}, fixture.DayCentre(-1));
        QCOMPARE(calendar->CurrentDate(), QDate(2005, 5, 30));
        // May is laid out now, and 1 May 2005 was a Sunday, so no days stand before it.
        QCOMPARE(calendar->FirstWeekday(), 0);

        // A release off the day rows chooses nothing.
        QTest::mousePress(calendar, Qt::LeftButton, {}, fixture.DayCentre(3));
        QTest::mouseRelease(calendar, Qt::LeftButton, {}, calendar->CalendarLayout().HeaderRect().center());
        QCOMPARE(calendar->CurrentDate(), QDate(2005, 5, 30));
    }

    // A week runs from Sunday to Saturday, so 18 May selects 15 to 21. The work week is Monday to
    // Friday, 16 to 20. The days just inside and just outside both ends are tested.
    void SelectionsCoverWeeksAndRanges() {
        TCalendarFixture fixture(QDate(2005, 5, 18)); // a Wednesday
        TDCCalendar* calendar = fixture.Calendar;
        calendar->SetSelectType(stWeek);
        QVERIFY(!calendar->IsDateSelected(QDate(2005, 5, 14)));
        QVERIFY(calendar->IsDateSelected(QDate(2005, 5, 15)));
        QVERIFY(calendar->IsDateSelected(QDate(2005, 5, 21)));
        QVERIFY(!calendar->IsDateSelected(QDate(2005, 5, 22)));
        calendar->SetSelectType(stWorkWeek);
        QVERIFY(!calendar->IsDateSelected(QDate(2005, 5, 15)));
        QVERIFY(calendar->IsDateSelected(QDate(2005, 5, 16)));
        QVERIFY(calendar->IsDateSelected(QDate(2005, 5, 20)));
        QVERIFY(!calendar->IsDateSelected(QDate(2005, 5, 21)));

        // Shift and the keys grow a range from its anchor.
        calendar->SetSelectType(stOneDay);
        // Shift grows a range only with this switched on. Right goes from 18 to 19 and Down on to
        // 26, while the anchor stays at 18, so 18 to 26 are selected.
        calendar->SetMultiSelect(true);
        QTest::keyClick(calendar, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(calendar, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(calendar->CurrentDate(), QDate(2005, 5, 26));
        QCOMPARE(calendar->AnchorDate(), QDate(2005, 5, 18));
        QVERIFY(calendar->IsDateSelected(QDate(2005, 5, 22)));
        QVERIFY(!calendar->IsDateSelected(QDate(2005, 5, 27)));
        // A plain key starts over.
        QTest::keyClick(calendar, Qt::Key_Left);
        // Left moved the date from 26 to 25 and took the anchor with it, so the selection is that
        // one day again.
        QVERIFY(!calendar->IsDateSelected(QDate(2005, 5, 18)));
        QCOMPARE(calendar->AnchorDate(), QDate(2005, 5, 25));

        // The mouse makes a range from press to release.
        QTest::mousePress(calendar, Qt::LeftButton, {}, fixture.DayCentre(10));
        // The pointer moves before the release, as in a real drag. The press set the anchor at 10;
        // the release makes 12 the current date.
        QTest::mouseMove(calendar, fixture.DayCentre(12));
        QTest::mouseRelease(calendar, Qt::LeftButton, {}, fixture.DayCentre(12));
        QCOMPARE(calendar->AnchorDate(), QDate(2005, 5, 10));
        QCOMPARE(calendar->CurrentDate(), QDate(2005, 5, 12));
        QVERIFY(calendar->IsDateSelected(QDate(2005, 5, 11)));
        QVERIFY(!calendar->IsDateSelected(QDate(2005, 5, 13)));
    }

    // 17 to 19 May 2005 are Tuesday to Thursday, so the three cells lie side by side in one row
    // and form a single band.
    void EllipticSelectionRoundsTheEnds() {
        TCalendarFixture fixture(QDate(2005, 5, 17));
        TDCCalendar* calendar = fixture.Calendar;
        // Sets this option alone, in place of the ones that were on, so no other option affects
        // the picture.
        calendar->SetOptions(TCaOptions(caUseEllipticSelection));
        calendar->SetMultiSelect(true);
        QTest::keyClick(calendar, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(calendar, Qt::Key_Right, Qt::ShiftModifier); // 17 to 19
        // The picture is read with widget coordinates, which match its pixels as long as the
        // device pixel ratio is 1.
        const QImage picture = calendar->grab().toImage();
        const QColor back = calendar->Color();
        const QColor sel = calendar->SelBackColor();
        auto at = [&](const QPoint& point) { return QColor(picture.pixel(point)); };
        const QRect first = calendar->DayRect(17);
        const QRect middle = calendar->DayRect(18);
        const QRect last = calendar->DayRect(19);
        // The outer corners of the two end cells show the background because the band is rounded
        // there. The inner corners and both top corners of the middle cell are filled, so there is
        // no gap between days.
        QCOMPARE(at(first.topLeft()), back);
        QCOMPARE(at(first.topRight()), sel);
        QCOMPARE(at(middle.topLeft()), sel);
        QCOMPARE(at(middle.topRight()), sel);
        QCOMPARE(at(last.topLeft()), sel);
        QCOMPARE(at(last.topRight()), back);
        // A single day is a disc.
        QTest::keyClick(calendar, Qt::Key_Home);
        // Home without Shift has shrunk the range to 1 May, so this cell is both first and last
        // and is rounded on either side.
        const QImage single = calendar->grab().toImage();
        const QRect day = calendar->DayRect(1);
        QCOMPARE(QColor(single.pixel(day.topLeft())), back);
        QCOMPARE(QColor(single.pixel(day.topRight())), back);
        // At mid height the disc is at its widest and reaches the left side of the cell.
        QCOMPARE(QColor(single.pixel(day.left() + 1, day.center().y())), sel);
    }

    // The week numbers take a column of one cell width to the left of the days, and the control
    // grows by that much instead of squeezing the days.
    void WeekNumbersWidenTheControl() {
        TDCCalendar calendar;
        const int width = calendar.width();
        calendar.SetOptions(calendar.Options() | caShowWeekNum);
        QCOMPARE(calendar.width(), width + calendar.CellWidth());
        calendar.SetCurrentDate(QDate(2008, 12, 10));
        // The week of the first row, not of the current date: 1 December 2008 lies in week 49, the
        // 10th in week 50.
        QCOMPARE(calendar.FirstWeek(), 49);
        // The day cells start after an edge of 1 pixel and the week column.
        QCOMPARE(calendar.CalendarLayout().DayCellRect(0, 0).left(), 1 + calendar.CellWidth());
    }

    // Both rows press Right first, which goes to 19 May. Enter keeps that day; Esc brings back the
    // 18th.
    void DroppedDownTheDateIsChosenOrRestored_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QDate>("after");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true << QDate(2005, 5, 19);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << QDate(2005, 5, 18);
    }
    void DroppedDownTheDateIsChosenOrRestored() {
        QFETCH(int, key);
        QFETCH(bool, chosen);
        QFETCH(QDate, after);
        TDCCalendar calendar; // owned by an edit box, without a parent
        calendar.SetCurrentDate(QDate(2005, 5, 18));
        QString caption;
        // Queued before DropDown and run by its event loop. Capturing locals by reference works
        // because DropDown returns before they go out of scope.
        QTimer::singleShot(0, &calendar, [&] {
            QVERIFY(calendar.DropDownMode());
            caption = calendar.HostForm()->windowTitle();
            QTest::keyClick(&calendar, Qt::Key_Right);
            QTest::keyClick(&calendar, Qt::Key(key));
            // Closes the window if the key did not, as DropDown would otherwise wait without end.
            if (calendar.HostForm()->isVisible()) calendar.HostForm()->done(-1);
        });
        QCOMPARE(calendar.DropDown(100, 100), chosen);
        QCOMPARE(caption, QStringLiteral("Choose a date"));
        QCOMPARE(calendar.CurrentDate(), after);
        QVERIFY(!calendar.DropDownMode());
        QVERIFY(!calendar.isVisible());
        // The host has to let go of the calendar before it is destroyed: a parent deletes its
        // children, and this one lives on the stack.
        QVERIFY(calendar.parentWidget() == nullptr);
    }

    // Dropped down from a box on a dialog, the calendar's window belongs to
    // that dialog (shown above it, not behind it) and the calendar comes back.
    void DroppedDownItBelongsToTheWindowOfItsBox() {
        QWidget dialog;
        auto* box = new QWidget(&dialog);
        box->resize(100, 20);
        dialog.show();
        // The dialog must have its native window first. Without it windowHandle() is null, and the
        // later comparison would also match an owner that was not found.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        TDCCalendar* calendar = new TDCCalendar(box);
        calendar->SetCurrentDate(QDate(2005, 5, 18));
        QWindow* owner = nullptr;
        QTimer::singleShot(0, calendar, [&] {
            QDialog* host = calendar->HostForm();
            QVERIFY(QTest::qWaitForWindowExposed(host));
            // Read while the host is open, since its native window exists only then.
            owner = host->windowHandle()->transientParent();
            host->reject();
        });
        QVERIFY(!calendar->DropDown(100, 100));
        QCOMPARE(owner, dialog.windowHandle());
        // The calendar goes back to the very parent it had before it was dropped down.
        QCOMPARE(calendar->parentWidget(), box);
    }

    void DroppedDownAClickChoosesAndTheWindowStaysOnScreen() {
        TDCCalendar calendar;
        // Set before it has a parent: the month is laid out all the same.
        calendar.SetCurrentDate(QDate(2008, 3, 4));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QRect hostGeometry;
        QTimer::singleShot(0, &calendar, [&] {
            QDialog* host = calendar.HostForm();
            QVERIFY(QTest::qWaitForWindowActive(host));
            // The frame counts too, so that borders and title bar must also be on the screen. It
            // is read before the click closes the window.
            hostGeometry = host->frameGeometry();
            QCOMPARE(calendar.FirstWeekday(), 6);
            QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.DayRect(20).center());
            // A click that did not choose must not leave the test waiting.
            if (calendar.HostForm()->isVisible()) calendar.HostForm()->reject();
        });
        // Five pixels from the bottom right corner there is no room for a calendar, so the window
        // has to be moved up and left to fit.
        QVERIFY(calendar.DropDown(screen.right() - 5, screen.bottom() - 5));
        QCOMPARE(calendar.CurrentDate(), QDate(2008, 3, 20));
        // The message gives the position and size of the window and the size of the screen.
        QVERIFY2(hostGeometry.right() <= screen.right(), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                                        .arg(hostGeometry.x())
                                                                        .arg(hostGeometry.y())
                                                                        .arg(hostGeometry.width())
                                                                        .arg(hostGeometry.height())
                                                                        .arg(screen.width())
                                                                        .arg(screen.height())));
        QVERIFY(hostGeometry.bottom() <= screen.bottom());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TTestCalendar)
#include "tst_calendar.moc"
