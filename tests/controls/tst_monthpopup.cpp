/*
 * Drives the calendar's month list with simulated mouse and key input and reads back its rows, the
 * date it shows and the calendar's own date. Two dates are kept apart: scrolling moves the list's
 * shown date, while the calendar's date stays put until a row click or Enter chooses. Tests build
 * their own fixture, so a calendar starts from a known date on a window that has been shown and
 * focused before the list opens. Which calendar has its list open is shared by the whole program,
 * so opening one list affects another calendar.
 */
#include "controls/Calendar.h"
#include "controls/MonthPopup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// A calendar and a button on a shown, active window.
struct TPopupFixture {
    // Owns the two controls below through Qt parenting, so the raw pointers need no delete and are
    // valid as long as the fixture lives.
    QWidget Window;
    TDCCalendar* Calendar;
    QPushButton* Button;

    // The calendar is made first because the button's position and the window's size are worked
    // out from its size. With a calendar of height H at y = 10, the button spans H + 20 to H + 44
    // and the window ends at H + 60. A window that fails to become active only gives a warning,
    // and the test goes on.
    explicit TPopupFixture(const QDate& date, const QPoint& at = QPoint(100, 100)) {
        Calendar = new TDCCalendar(&Window);
        Calendar->move(10, 10);
        Button = new QPushButton(QStringLiteral("Other"), &Window);
        Button->setGeometry(10, Calendar->height() + 20, 80, 24);
        Window.resize(Calendar->width() + 20, Calendar->height() + 60);
        Window.move(at);
        Calendar->SetCurrentDate(date);
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window)) qWarning("window not active");
        Calendar->setFocus();
    }

    // Tests also read this after the list has closed, so closing has to hide the list and keep the
    // object.
    TPopupSelector* Popup() const { return Calendar->Popup(); }
    // The title's place is asked from the calendar's own layout, so the click still lands if fonts
    // or sizes change.
    void OpenByTitle() {
        QTest::mouseClick(Calendar, Qt::LeftButton, {}, Calendar->CalendarLayout().TitleRect().center());
    }
};

} // namespace

class TTestMonthPopup : public QObject {
    Q_OBJECT

private slots:
    void TitleClickShowsTheMonthsAround() {
        TPopupFixture fixture(QDate(2005, 5, 18));
        fixture.OpenByTitle();
        QVERIFY(fixture.Calendar->PopupShown());
        QVERIFY(fixture.Popup()->isVisible());
        QCOMPARE(TDCCalendar::OpenPopupCalendar(), fixture.Calendar);
        // Rows are numbered from the middle one, which is 0 and stands for the shown month. Row -3
        // is three months earlier, so May 2005 gives February, and row 3 gives August.
        QCOMPARE(fixture.Popup()->RowText(-3), QStringLiteral("February 2005"));
        QCOMPARE(fixture.Popup()->RowText(0), QStringLiteral("May 2005"));
        QCOMPARE(fixture.Popup()->RowText(3), QStringLiteral("August 2005"));
        // The middle row is drawn in the selection colours.
        const QImage picture = fixture.Popup()->grab().toImage();
        const QRect middle = fixture.Popup()->RowRect(0);
        // One pixel inside the row's top left corner is used to sample the background rather than
        // the text. The next check goes two pixels above the row's top, into row -1, which must
        // have the plain calendar colour.
        QCOMPARE(QColor(picture.pixel(middle.left() + 1, middle.top() + 1)),
                 fixture.Calendar->SelBackColor());
        QCOMPARE(QColor(picture.pixel(middle.left() + 1, middle.top() - 2)), fixture.Calendar->Color());
    }

    // A row is chosen in two halves: the press scrolls the pressed month to the middle, and the
    // release takes it and closes the list.
    void RowClickChoosesItsMonth() {
        TPopupFixture fixture(QDate(2005, 5, 31));
        QTest::keyClick(fixture.Calendar, Qt::Key_F2);
        QVERIFY(fixture.Calendar->PopupShown());
        const QPoint topRow = fixture.Popup()->RowRect(-3).center();
        QTest::mousePress(fixture.Popup(), Qt::LeftButton, {}, topRow);
        QCOMPARE(fixture.Popup()->ShownDate().month(), 2);
        // The calendar keeps its date until the release chooses.
        QCOMPARE(fixture.Calendar->CurrentDate(), QDate(2005, 5, 31));
        // The release goes to row 0 because February has moved there since the press on row -3.
        QTest::mouseRelease(fixture.Popup(), Qt::LeftButton, {}, fixture.Popup()->RowRect(0).center());
        QVERIFY(!fixture.Calendar->PopupShown());
        QVERIFY(!fixture.Popup()->isVisible());
        // The 31st becomes the last day of February.
        QCOMPARE(fixture.Calendar->CurrentDate(), QDate(2005, 2, 28));
    }

    // Each row opens the same list and scrolls it the same way, and only the closing key differs.
    // Return takes the shown date, while Esc and F2 drop it, so F2 both opens and closes the list.
    void KeysScrollTheListAndEnterChooses_data() {
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<QDate>("after");
        QTest::newRow("Enter") << int(Qt::Key_Return) << QDate(2006, 9, 18);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QDate(2005, 5, 18);
        QTest::newRow("F2") << int(Qt::Key_F2) << QDate(2005, 5, 18);
    }
    void KeysScrollTheListAndEnterChooses() {
        QFETCH(int, closeKey);
        QFETCH(QDate, after);
        TPopupFixture fixture(QDate(2005, 5, 18));
        QTest::keyClick(fixture.Calendar, Qt::Key_F2);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(fixture.Calendar, Qt::Key_PageDown);
        // Page Down moves four months, so four presses move 16: May 2005 becomes September 2006,
        // with the day kept at 18.
        QCOMPARE(fixture.Popup()->ShownDate(), QDate(2006, 9, 18));
        // Up and Down cancel out, so the list is back on September 2006 when the closing key
        // arrives.
        QTest::keyClick(fixture.Calendar, Qt::Key_Up);
        QTest::keyClick(fixture.Calendar, Qt::Key_Down);
        // Other keys are used up while the list is open.
        QTest::keyClick(fixture.Calendar, Qt::Key_Right);
        QCOMPARE(fixture.Calendar->CurrentDate(), QDate(2005, 5, 18));
        QTest::keyClick(fixture.Calendar, Qt::Key(closeKey));
        QVERIFY(!fixture.Calendar->PopupShown());
        QCOMPARE(fixture.Calendar->CurrentDate(), after);
    }

    // The list is scrolled before the first outside click, so a close that wrongly took the shown
    // date would give 18 September and not 18 May.
    void ClicksOutsideCloseWithoutChange() {
        TPopupFixture fixture(QDate(2005, 5, 18));
        fixture.OpenByTitle();
        QTest::keyClick(fixture.Calendar, Qt::Key_PageDown);
        // A click on another control of the same window.
        QTest::mouseClick(fixture.Button, Qt::LeftButton);
        QVERIFY(!fixture.Calendar->PopupShown());
        QVERIFY(!fixture.Popup()->isVisible());
        QCOMPARE(fixture.Calendar->CurrentDate(), QDate(2005, 5, 18));

        // A click on another window of the program.
        fixture.Calendar->setFocus();
        // Focus was given back to the calendar first, since the earlier click went to the button.
        fixture.OpenByTitle();
        QVERIFY(fixture.Calendar->PopupShown());
        QWidget other;
        other.setGeometry(500, 500, 100, 100);
        other.show();
        QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!fixture.Calendar->PopupShown());

        // A press on the calendar itself closes it too, and a click inside
        // the list's rows does not count as outside.
        fixture.Calendar->setFocus();
        fixture.OpenByTitle();
        QTest::mouseClick(fixture.Calendar, Qt::LeftButton, {}, fixture.Calendar->DayRect(20).center());
        QVERIFY(!fixture.Calendar->PopupShown());
        // The press that closes the list is used up by closing it: the day under the mouse is not
        // selected.
        QCOMPARE(fixture.Calendar->CurrentDate(), QDate(2005, 5, 18));
    }

    // Opening the second list must close the first and take over the program-wide record of the
    // open calendar. Closing the second must clear that record, so it doesn't go on pointing at a
    // calendar whose list is closed.
    void OnlyOneListIsOpenAtATime() {
        TPopupFixture first(QDate(2005, 5, 18));
        TPopupFixture second(QDate(2007, 1, 1), QPoint(400, 100));
        first.Calendar->ShowMonthPopup();
        QVERIFY(first.Calendar->PopupShown());
        second.Calendar->ShowMonthPopup();
        QVERIFY(second.Calendar->PopupShown());
        QVERIFY(!first.Calendar->PopupShown());
        QVERIFY(!first.Popup()->isVisible());
        QCOMPARE(TDCCalendar::OpenPopupCalendar(), second.Calendar);
        second.Calendar->CloseMonthPopup(false);
        QCOMPARE(TDCCalendar::OpenPopupCalendar(), nullptr);
    }

    // The scroll bar works as a jog control with its rest position at 3. The distance from 3 sets
    // the direction, the step and the timer interval, and letting go puts the bar back to 3.
    void HeldThumbJogsTheMonths() {
        TPopupFixture fixture(QDate(2005, 5, 18));
        fixture.OpenByTitle();
        TDCMSelScrollBar* bar = fixture.Popup()->JogBar;
        // The slider is marked as held before it is moved, because QAbstractSlider reports a move
        // as a drag only while it is down.
        bar->setSliderDown(true);
        bar->setSliderPosition(6); // held at the bottom
        QCOMPARE(fixture.Popup()->JogStep(), 12);
        QVERIFY(fixture.Popup()->JogTimer->isActive());
        QCOMPARE(fixture.Popup()->JogTimer->interval(), 100);
        // Nothing moves until the timer ticks, then a year per tick.
        QCOMPARE(fixture.Popup()->ShownDate(), QDate(2005, 5, 18));
        // Two ticks of 12 months are enough, from 2005 to 2006 to 2007. The exact year depends on
        // timing, so it is only given a lower limit.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.Popup()->ShownDate().year() >= 2007, 5000);
        bar->setSliderDown(false);
        QVERIFY(!fixture.Popup()->JogTimer->isActive());
        QCOMPARE(fixture.Popup()->JogStep(), 0);
        QCOMPARE(bar->value(), 3);
        QCOMPARE(bar->sliderPosition(), 3);
        const QDate stopped = fixture.Popup()->ShownDate();
        // Steps of 12 months leave the month alone, however many ticks went by.
        QCOMPARE(stopped.month(), 5);
        // Longer than two intervals of 100 ms, so a timer left running would show up as a changed
        // date.
        QTest::qWait(250);
        QCOMPARE(fixture.Popup()->ShownDate(), stopped);

        // Held one step up from the middle: a month back every 200 ms.
        bar->setSliderDown(true);
        bar->setSliderPosition(2);
        QCOMPARE(fixture.Popup()->JogStep(), -1);
        QCOMPARE(fixture.Popup()->JogTimer->interval(), 200);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.Popup()->ShownDate() < stopped, 5000);
        // Going back to the middle stops the jog even though the thumb is still held.
        bar->setSliderPosition(3);
        QVERIFY(!fixture.Popup()->JogTimer->isActive());
        bar->setSliderDown(false);

        // Closing the list stops a running jog.
        bar->setSliderDown(true);
        bar->setSliderPosition(0);
        QVERIFY(fixture.Popup()->JogTimer->isActive());
        QTest::keyClick(fixture.Calendar, Qt::Key_Escape);
        QVERIFY(!fixture.Popup()->JogTimer->isActive());
    }

    void JogBarStepsMoveByMonthsAndPages() {
        TPopupFixture fixture(QDate(2005, 5, 18));
        fixture.OpenByTitle();
        TDCMSelScrollBar* bar = fixture.Popup()->JogBar;
        // A single step moves one month, from May to June, and a page step moves four, from June
        // back to February. The bar's value must then be back at 3, or the next step would start
        // off centre.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(fixture.Popup()->ShownDate(), QDate(2005, 6, 18));
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(fixture.Popup()->ShownDate(), QDate(2005, 2, 18));
        QCOMPARE(bar->value(), 3);
    }

    // With the window at the screen's corner and the calendar at the window's origin, there is
    // next to no room above or to the left, so the list's position has to be held inside the
    // screen.
    void ListStaysOnTheScreenAtTheTopLeft() {
        const QPoint corner = QGuiApplication::primaryScreen()->geometry().topLeft();
        TPopupFixture fixture(QDate(2005, 5, 18), corner);
        fixture.Calendar->move(0, 0);
        fixture.OpenByTitle();
        const QRect list = fixture.Popup()->frameGeometry();
        QVERIFY(list.left() >= corner.x());
        QVERIFY(list.top() >= corner.y());
    }

    // Pictures of the calendar and of the open list for looking at; written
    // only when ORVELLE_SCREENSHOT_DIR names a folder.
    void Pictures() {
        const QString folder = qEnvironmentVariable("ORVELLE_SCREENSHOT_DIR");
        if (folder.isEmpty()) QSKIP("ORVELLE_SCREENSHOT_DIR not set");
        TPopupFixture fixture(QDate::currentDate(), QPoint(150, 150));
        fixture.Calendar->SetOptions(fixture.Calendar->Options() | caShowPrevMonth | caShowNextMonth |
                                     caShowWeekNum);
        fixture.Calendar->setFocus();
        QVERIFY(fixture.Calendar->grab().save(folder + "/calendar.png"));
        fixture.Calendar->SetMultiSelect(true);
        fixture.Calendar->SetOptions(fixture.Calendar->Options() | caUseEllipticSelection);
        // Shift+Right twice extends the selection from the current day, so the picture shows a
        // range.
        QTest::keyClick(fixture.Calendar, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(fixture.Calendar, Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(fixture.Calendar->grab().save(folder + "/calendar_range.png"));
        fixture.OpenByTitle();
        // The list is a window of its own: drawn over the calendar where it
        // stands on the screen.
        const QPoint origin = fixture.Calendar->mapToGlobal(QPoint(0, 0));
        const QRect list = fixture.Popup()->geometry();
        QRect all = QRect(origin, fixture.Calendar->size()).united(list);
        QImage picture(all.size(), QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        QPainter painter(&picture);
        // Screen positions become picture positions by subtracting the corner of the joined
        // rectangle. With the calendar at (160, 160) and the list at (150, 140), that corner is
        // (150, 140) and the calendar is drawn at (10, 20).
        painter.drawPixmap(origin - all.topLeft(), fixture.Calendar->grab());
        painter.drawPixmap(list.topLeft() - all.topLeft(), fixture.Popup()->grab());
        painter.end();
        QVERIFY(picture.save(folder + "/monthpopup.png"));
    }
};

// The moc output has to be included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TTestMonthPopup)
#include "tst_monthpopup.moc"
