// The typed edit box: typed entry per input type, rewriting on leave, the
// stepping keys and spin buttons, the unreadable-date report, the calendar
// hook, display-only mode and the button layout.

#include "controls/MultiEdit.h"

#include "base/DateFunctions.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fixes the date order and separator, so the expected texts don't depend on the machine's regional
// settings.
TFormatSettings DayMonthYear() {
    TFormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.DateSeparator = QLatin1Char('/');
    return fs;
}

// Midnight makes the value a whole number of days, which is what a box holding only a date gives
// back.
double Day(int year, int month, int day) {
    return DateAndTimeToDateTime(QDate(year, month, day), QTime(0, 0));
}

// Sends the focus loss straight to the box, so the rewriting on leave can be tested without a
// shown or active window. sendEvent delivers at once and doesn't take ownership, which is why the
// event can live on the stack.
void LeaveBox(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Collects the date error messages while it is in scope. The reporter is shared by all boxes and
// its lambda holds this object's address, so the destructor must clear it. Tests declare it before
// the box, so the box is destroyed while the reporter is still set.
struct TReports {
    QStringList Messages;
    TReports() {
        TRzMultiEdit::SetDateErrorReporter([this](QWidget*, const QString& message) { Messages << message; });
    }
    ~TReports() { TRzMultiEdit::SetDateErrorReporter(nullptr); }
};

} // namespace

class TMultiEditTest : public QObject {
    Q_OBJECT
private:
    // Makes a box that is never shown, with fixed formats and size. The type is set here, before a
    // test enters text, because changing the type clears the text.
    std::unique_ptr<TRzMultiEdit> Box(TMultiEditInputType type) {
        auto box = std::make_unique<TRzMultiEdit>();
        box->SetFormats(DayMonthYear(), TNumberSeparators());
        box->resize(120, 22);
        box->SetInputType(type);
        return box;
    }

private slots:
    void NewBox() {
        TRzMultiEdit box;
        QCOMPARE(box.InputType(), meString);
        QCOMPARE(box.Decimals(), quint8(2));
        QCOMPARE(box.EditLeftMargin(), 3);
        QCOMPARE(box.EditRightMargin(), 3);
        QCOMPARE(box.FrameStyle(), fsFlat);
        QCOMPARE(box.FrameFlatStyle(), fsStatus);
        QCOMPARE(box.FrameFocusStyle(), fsLowered);
        QVERIFY(!box.FrameVisible());
        QVERIFY(box.UseFrameController());
        QVERIFY(box.text().isEmpty());
        // isHidden is asked rather than isVisible, since children of a box that was never shown
        // are not visible in either case.
        QVERIFY(box.UpButton()->isHidden() && box.DownButton()->isHidden() && box.ActionButton()->isHidden());
    }

    // The third column is the text after the key filter, the fourth the text after leaving. An
    // empty integer box stays empty on leaving and does not turn into 0.
    void TypedEntry_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("afterLeaving");
        QTest::newRow("integer letter") << int(meInteger) << QStringLiteral("a") << QString() << QString();
        // The filter looks at characters and not at the whole number, so the minus gets in. The
        // text can't be read as an integer on leaving and becomes 0.
        QTest::newRow("integer sign inside")
            << int(meInteger) << QStringLiteral("1-2") << QStringLiteral("1-2") << QStringLiteral("0");
        QTest::newRow("integer zeros")
            << int(meInteger) << QStringLiteral("007") << QStringLiteral("007") << QStringLiteral("7");
        // The x is dropped while typing. Leaving then adds the thousands separator and fills up to
        // the default two decimals: 1234.5 becomes 1,234.50.
        QTest::newRow("float") << int(meFloat) << QStringLiteral("12x34.5") << QStringLiteral("1234.5")
                               << QStringLiteral("1,234.50");
        QTest::newRow("url space") << int(meURL) << QStringLiteral("a b.c") << QStringLiteral("ab.c")
                                   << QStringLiteral("ab.c");
        // Six digits without separators are read in the order of the date format: day 05, month
        // 06, year 24, which is taken as 2024.
        QTest::newRow("date digits") << int(meDate) << QStringLiteral("05a0624") << QStringLiteral("050624")
                                     << QStringLiteral("05/06/2024");
        QTest::newRow("string") << int(meString) << QStringLiteral(" x ") << QStringLiteral(" x ")
                                << QStringLiteral(" x ");
    }
    void TypedEntry() {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, afterLeaving);
        auto box = Box(TMultiEditInputType(type));
        QTest::keyClicks(box.get(), typed);
        QCOMPARE(box->text(), shown);
        LeaveBox(box.get());
        QCOMPARE(box->text(), afterLeaving);
    }

    // setText doesn't pass through the key filter, so the blanks get into the box. They are
    // trimmed only when the box is left.
    void PastedTextIsNotFiltered() {
        auto box = Box(meURL);
        box->setText(QStringLiteral("  http://example.com/  "));
        LeaveBox(box.get());
        QCOMPARE(box->text(), QStringLiteral("http://example.com/"));
    }

    // An empty integer box counts as 0 for stepping, so Up gives 1 and Down gives -1. Page Up adds
    // 50 to an integer but one month to a date, and Ctrl with a page key moves a date by a year.
    void SteppingKeys_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty up") << int(meInteger) << QString() << int(Qt::Key_Up) << 0
                                  << QStringLiteral("1");
        QTest::newRow("empty down") << int(meInteger) << QString() << int(Qt::Key_Down) << 0
                                    << QStringLiteral("-1");
        QTest::newRow("page up") << int(meInteger) << QStringLiteral("7") << int(Qt::Key_PageUp) << 0
                                 << QStringLiteral("57");
        // February has no 31st, so the day is cut back to the last day of the new month.
        QTest::newRow("date month") << int(meDate) << QStringLiteral("31/01/2023") << int(Qt::Key_PageUp) << 0
                                    << QStringLiteral("28/02/2023");
        QTest::newRow("date year") << int(meDate) << QStringLiteral("15/05/2023") << int(Qt::Key_PageDown)
                                   << int(Qt::ControlModifier) << QStringLiteral("15/05/2022");
        // An empty date counts as day 0, which is 30/12/1899, so one day up is 31/12/1899.
        QTest::newRow("empty date") << int(meDate) << QString() << int(Qt::Key_Up) << 0
                                    << QStringLiteral("31/12/1899");
        QTest::newRow("text swallowed")
            << int(meString) << QStringLiteral("abc") << int(Qt::Key_Up) << 0 << QStringLiteral("abc");
    }
    void SteppingKeys() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, result);
        auto box = Box(TMultiEditInputType(type));
        box->setText(text);
        QSignalSpy edited(box.get(), &QLineEdit::cursorPositionChanged);
        QTest::keyClick(box.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(box->text(), result);
    }

    // Stepping starts from the rewritten text: 007 becomes 7 on leaving, and 7 + 50 gives 57.
    void IntegerAfterLeavingThenPageUp() {
        auto box = Box(meInteger);
        QTest::keyClicks(box.get(), QStringLiteral("007"));
        LeaveBox(box.get());
        QTest::keyClick(box.get(), Qt::Key_PageUp);
        QCOMPARE(box->text(), QStringLiteral("57"));
        QCOMPARE(box->GetAsInteger(), 57);
    }

    void SpinButtons() {
        auto box = Box(meInteger);
        box->SetAsInteger(9);
        // The click point lies inside the button, which is 14 pixels wide. One click up takes 9 to
        // 10, and two clicks down then give 8.
        QTest::mouseClick(box->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(box->GetAsInteger(), 10);
        QTest::mouseClick(box->DownButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseClick(box->DownButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(box->GetAsInteger(), 8);
    }

    void DateRoundTrip() {
        auto box = Box(meDate);
        box->SetAsDate(Day(2024, 2, 29));
        QCOMPARE(box->text(), QStringLiteral("29/02/2024"));
        QCOMPARE(box->GetAsDate(), Day(2024, 2, 29));
        QCOMPARE(box->GetAsDate(), TextToDate(box->text(), DayMonthYear()));
        // Only the whole part of the value counts as a date. 0.75 is day 0 with a time, and day 0
        // stands for no date, so the box is emptied.
        box->SetAsDate(0.75);
        QVERIFY(box->text().isEmpty());
        box->setText(QStringLiteral("not a date"));
        // Text that can't be read also gives 0, the same value as an empty box, so a caller can't
        // tell the two apart by the number.
        QCOMPARE(box->GetAsDate(), 0.0);
    }

    void UnreadableDateIsReportedAndStays() {
        TReports reports;
        auto box = Box(meDate);
        // A day alone is not enough for a date. On leaving, the typed text stays for the user to
        // correct and one message is reported.
        QTest::keyClicks(box.get(), QStringLiteral("12"));
        LeaveBox(box.get());
        QCOMPARE(box->text(), QStringLiteral("12"));
        QCOMPARE(reports.Messages.size(), 1);
        // Only the start of the message is compared, so the text after the line break is free to
        // change.
        QVERIFY(reports.Messages[0].startsWith(
            QStringLiteral("Please re-enter the date using the format dd/mm/yyyy\r\n")));
        // Without reporting the box is emptied instead.
        box->Reformat(false);
        QVERIFY(box->text().isEmpty());
        QCOMPARE(reports.Messages.size(), 1);
    }

    // The same unreadable 12 as above, but a display-only box neither rewrites nor reports it,
    // since the user couldn't correct it.
    void DisplayOnlyLeavingKeepsText() {
        TReports reports;
        auto box = Box(meDate);
        box->setText(QStringLiteral("12"));
        box->SetDisplayOnly(true);
        LeaveBox(box.get());
        QCOMPARE(box->text(), QStringLiteral("12"));
        QVERIFY(reports.Messages.isEmpty());
    }

    void CalendarHook() {
        auto box = Box(meDate);
        double offered = -1;
        QPoint offeredAt;
        // The hook gets the box, a screen position and the date by reference. Returning true makes
        // the box take over the changed date, and returning false leaves its text alone.
        box->SetCalendarDropDown([&](QWidget* owner, const QPoint& at, double& date) {
            if (owner != box.get()) return false;
            offered = date;
            offeredAt = at;
            date = Day(2030, 1, 2);
            return true;
        });
        // From the button an empty box offers today.
        QTest::mouseClick(box->ActionButton(), Qt::LeftButton, {}, QPoint(3, 3));
        // The offered date is a whole day, so the time is cut off before comparing.
        QCOMPARE(offered, std::floor(NowDateTime()));
        // The calendar is placed at the box's lower left corner, moved two pixels left and up. For
        // this box, 22 pixels high, that is (-2, 20) from its top left corner.
        QCOMPARE(offeredAt, box->mapToGlobal(QPoint(0, box->height())) - QPoint(2, 2));
        QCOMPARE(box->text(), QStringLiteral("02/01/2030"));
        // Alt+Down offers the current value.
        QTest::keyClick(box.get(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(offered, Day(2030, 1, 2));
        // This hook changes the date and still refuses, to show that the return value decides and
        // not the changed reference.
        box->SetCalendarDropDown([&](QWidget*, const QPoint&, double& date) {
            date = Day(2000, 1, 1);
            return false;
        });
        QTest::mouseClick(box->ActionButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(box->text(), QStringLiteral("02/01/2030"));
    }

    // On an address box the same button reports through the ButtonClicked signal, exactly once for
    // a click.
    void ActionButtonOfAddresses() {
        auto box = Box(meURL);
        QSignalSpy clicked(box.get(), &TRzMultiEdit::ButtonClicked);
        QTest::mouseClick(box->ActionButton(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(clicked.count(), 1);
    }

    // The right text margin is the plain margin of 3 plus the button's width: 3 + 14 = 17 with
    // spin buttons and 3 + 18 = 21 with an action button. Without this the text would run beneath
    // the buttons.
    void ButtonLayout_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("spin");
        QTest::addColumn<bool>("action");
        QTest::addColumn<int>("rightMargin");
        QTest::newRow("string") << int(meString) << false << false << 3;
        QTest::newRow("integer") << int(meInteger) << true << false << 17;
        QTest::newRow("float") << int(meFloat) << true << false << 17;
        QTest::newRow("date") << int(meDate) << false << true << 21;
        QTest::newRow("url") << int(meURL) << false << true << 21;
        QTest::newRow("email") << int(meEMail) << false << true << 21;
    }
    void ButtonLayout() {
        QFETCH(int, type);
        QFETCH(bool, spin);
        QFETCH(bool, action);
        QFETCH(int, rightMargin);
        auto box = Box(TMultiEditInputType(type));
        QCOMPARE(!box->UpButton()->isHidden(), spin);
        QCOMPARE(!box->DownButton()->isHidden(), spin);
        QCOMPARE(!box->ActionButton()->isHidden(), action);
        QCOMPARE(box->textMargins().right(), rightMargin);
        QCOMPARE(box->textMargins().left(), 3);
        if (spin) {
            QCOMPARE(box->UpButton()->width(), 14);
            QCOMPARE(box->UpButton()->geometry().right(), box->DownButton()->geometry().right());
            // QRect's bottom is the last row inside the rectangle, so adding 1 means the lower
            // button starts right under the upper one, with no gap or overlap.
            QCOMPARE(box->DownButton()->y(), box->UpButton()->geometry().bottom() + 1);
            QVERIFY(!box->UpButton()->BitmapUp().isNull());
            QVERIFY(!box->UpButton()->HoverPoll());
        }
        if (action) {
            QCOMPARE(box->ActionButton()->width(), 18);
            QCOMPARE(box->ActionButton()->BitmapUp().size(), type == meDate ? QSize(12, 13) : QSize(12, 12));
        }
    }

    void ChangingTypeClearsText() {
        auto box = Box(meInteger);
        box->SetAsInteger(5);
        box->SetInputType(meString);
        QVERIFY(box->text().isEmpty());
        QVERIFY(box->UpButton()->isHidden());
        // With the spin buttons gone, the 14 pixels kept for them must be given back, and a new
        // margin then applies at once.
        QCOMPARE(box->textMargins().right(), box->EditRightMargin());
        box->SetEditRightMargin(8);
        QCOMPARE(box->textMargins().right(), 8);
    }

    void DisplayOnlyMode() {
        QWidget parent;
        parent.setFocusPolicy(Qt::StrongFocus);
        auto* box = new TRzMultiEdit(&parent);
        box->SetFormats(DayMonthYear(), TNumberSeparators());
        box->resize(120, 22);
        box->SetInputType(meInteger);
        box->SetDisplayColor(QColor(255, 255, 200));
        QCOMPARE(box->GetColor(), box->EditColor()); // changing DisplayColor alone changes nothing
        box->setText(QStringLiteral("42"));
        box->SetDisplayOnly(true);
        QCOMPARE(box->GetColor(), QColor(255, 255, 200));
        QVERIFY(!box->isEnabled());
        QVERIFY(box->UpButton()->isHidden());
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // Display-only disables the box, so it must refuse focus even when asked for it directly
        // on a shown window.
        box->setFocus();
        QVERIFY(!box->hasFocus());
        // The text is drawn in the normal text colour on the display colour.
        const QImage face = box->grab().toImage();
        // The active group is used on purpose: a disabled widget would normally draw its text in
        // the greyed disabled colour.
        const QColor textColour = box->palette().color(QPalette::Active, QPalette::Text);
        bool textPixel = false, displayPixel = false;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                // Smoothed glyph edges have mixed colours, so it is enough that one pixel matches
                // the text colour exactly.
                textPixel |= face.pixelColor(x, y) == textColour;
                displayPixel |= face.pixelColor(x, y) == QColor(255, 255, 200);
            }
        QVERIFY(textPixel);
        QVERIFY(displayPixel);
        box->SetDisplayOnly(false);
        QVERIFY(box->isEnabled());
        QCOMPARE(box->GetColor(), box->EditColor());
        QVERIFY(!box->UpButton()->isHidden());
    }

    // Text that is too long is refused as a whole. QLineEdit's own setText would cut abcd to abc,
    // but here the box ends up empty. A text of exactly the maximum length is accepted.
    void RefusedSetterLeavesBoxEmpty() {
        auto box = Box(meString);
        box->setMaxLength(3);
        box->SetAsString(QStringLiteral("abcd"));
        QVERIFY(box->text().isEmpty());
        box->SetAsString(QStringLiteral("abc"));
        QCOMPARE(box->text(), QStringLiteral("abc"));
    }

    void PasswordCharacter() {
        auto box = Box(meString);
        box->setText(QStringLiteral("secret"));
        box->SetPasswordChar(QLatin1Char('*'));
        QCOMPARE(box->displayText(), QStringLiteral("******"));
        QCOMPARE(box->text(), QStringLiteral("secret"));
        // A null character switches the masking off. The stored text is the same throughout, and
        // only the displayed text changes.
        box->SetPasswordChar(QChar());
        QCOMPARE(box->displayText(), QStringLiteral("secret"));
    }

    void EnterMovesOnWhenAsked() {
        QWidget window;
        auto* first = new TRzMultiEdit(&window);
        auto* second = new TRzMultiEdit(&window);
        // Moves the second box clear of the first. Focus follows the order in which the boxes were
        // created, so Return goes from first to second.
        second->move(0, 30);
        first->SetUseNextDlgCtl(true);
        window.show();
        // hasFocus is true only in the active window, so the window has to be activated before
        // focus is checked.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(second->hasFocus());
    }

    // A flat frame rests in the flat style, fsStatus by default, changes to the focus style,
    // fsLowered, and must go back to the flat style afterwards.
    void FlatFrameFollowsHover() {
        auto box = Box(meString);
        box->SetFrameFlat(true);
        QVERIFY(box->FrameVisible());
        QCOMPARE(box->FrameStyle(), fsStatus);
        box->UpdateFrameStyle(true, true);
        QCOMPARE(box->FrameStyle(), fsLowered);
        box->UpdateFrameStyle(true, false);
        QCOMPARE(box->FrameStyle(), fsStatus);
    }

    void FrameColourRecoloursButtons() {
        auto box = Box(meInteger);
        box->SetFrameColor(QColor(100, 120, 10));
        QCOMPARE(box->UpButton()->FrameUpColor(), QColor(100, 120, 10));
        // The hot colour is the frame colour with 64 added to each channel: 100, 120, 10 gives
        // 164, 184, 74. The outer frame takes 64 away and stops at 0, so the blue channel, 10 -
        // 64, becomes 0 and doesn't wrap round.
        QCOMPARE(box->UpButton()->ColorHot(), QColor(164, 184, 74));
        QCOMPARE(box->UpButton()->FrameOuterColor(), QColor(36, 56, 0));
    }
};

QTEST_MAIN(TMultiEditTest)
#include "tst_multiedit.moc"
