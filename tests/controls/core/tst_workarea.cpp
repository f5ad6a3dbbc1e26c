/*
 * Checks the placement of windows and popups on the screen and the conversion of drag and drop
 * data. The placement functions take plain rectangles and return a new position or size, so the
 * tests need no real screen. The second half maps Qt modifiers, buttons and drop actions to their
 * own flag sets, names clipboard formats and splits dropped text. None of the tests depends on
 * another or on a fixed order.
 */
#include "controls/core/DropData.h"
#include "controls/core/WorkArea.h"

#include <QTest>

class TTestWorkArea : public QObject {
    Q_OBJECT

private slots:
    void WindowsAreFittedIntoTheWorkArea_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("fitted");
        // The QRect arguments are x, y, width and height. QRect::right() would give 1023, so the
        // limits below follow from left + width: 1024 - 300 = 724, and 738 - 200 = 538 at the
        // bottom.
        const QRect desk(0, 0, 1024, 738); // task bar at the bottom
        QTest::newRow("inside stays") << QRect(100, 100, 300, 200) << desk << QRect(100, 100, 300, 200);
        // The size is limited to the area as well as the position, since moving alone could not
        // make this window fit.
        QTest::newRow("larger shrinks to the top-left")
            << QRect(-50, -20, 2000, 1000) << desk << QRect(0, 0, 1024, 738);
        QTest::newRow("left of it moves right") << QRect(-80, 50, 300, 200) << desk << QRect(0, 50, 300, 200);
        QTest::newRow("above it moves down") << QRect(40, -30, 300, 200) << desk << QRect(40, 0, 300, 200);
        QTest::newRow("past the bottom moves up")
            << QRect(40, 700, 300, 200) << desk << QRect(40, 538, 300, 200);
        QTest::newRow("past the right moves left")
            << QRect(900, 40, 300, 200) << desk << QRect(724, 40, 300, 200);
        // Task bar on the left or at the top: the work area's own edges hold.
        const QRect shifted(60, 30, 964, 738);
        // The far edges are now 60 + 964 = 1024 and 30 + 738 = 768, so y becomes 768 - 200 = 568.
        // Using the height alone would give 538.
        QTest::newRow("offset area, past the bottom right")
            << QRect(900, 700, 300, 200) << shifted << QRect(724, 568, 300, 200);
        QTest::newRow("offset area, too big") << QRect(0, 0, 1100, 800) << shifted << QRect(60, 30, 964, 738);
    }
    void WindowsAreFittedIntoTheWorkArea() {
        QFETCH(QRect, window);
        QFETCH(QRect, workArea);
        QFETCH(QRect, fitted);
        QCOMPARE(FitInWorkArea(window, workArea), fitted);
    }

    void EdgesNearTheWorkAreaSnap_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QPoint>("placed");
        // Work area 0..1023 x 0..737; window 300 x 200.
        QTest::newRow("far from every edge stays") << QRect(100, 100, 300, 200) << 20 << QPoint(100, 100);
        QTest::newRow("left edge inside, within") << QRect(15, 100, 300, 200) << 20 << QPoint(0, 100);
        // The threshold is inclusive and works from both sides of an edge: 20 pixels outside still
        // snaps, while 21 inside, in the next row, does not.
        QTest::newRow("left edge outside, within") << QRect(-20, 100, 300, 200) << 20 << QPoint(0, 100);
        QTest::newRow("one past the threshold stays") << QRect(21, 100, 300, 200) << 20 << QPoint(21, 100);
        QTest::newRow("right edge within") << QRect(710, 100, 300, 200) << 20 << QPoint(724, 100);
        // The right edge is at 740 + 300 = 1040, 16 past the area, and is pulled back to 1024. The
        // size never changes, so only the top-left point is returned.
        QTest::newRow("right edge outside") << QRect(740, 100, 300, 200) << 20 << QPoint(724, 100);
        QTest::newRow("bottom right corner") << QRect(720, 530, 300, 200) << 20 << QPoint(724, 538);
        QTest::newRow("top edge") << QRect(400, 8, 300, 200) << 20 << QPoint(400, 0);
        // The axes are judged separately: x is 2 away and stays, y is 1 away and snaps.
        QTest::newRow("threshold 1") << QRect(2, 1, 300, 200) << 1 << QPoint(2, 0);
        // As wide as the area: the left edge wins.
        QTest::newRow("both sides near") << QRect(10, 100, 1024, 200) << 20 << QPoint(0, 100);
    }
    void EdgesNearTheWorkAreaSnap() {
        QFETCH(QRect, window);
        QFETCH(int, threshold);
        QFETCH(QPoint, placed);
        QCOMPARE(SnapToWorkArea(window, QRect(0, 0, 1024, 738), threshold), placed);
        // An area that starts elsewhere snaps to its own edges.
        QCOMPARE(SnapToWorkArea(window.translated(60, 30), QRect(60, 30, 1024, 738), threshold),
                 placed + QPoint(60, 30));
    }

    void DroppedDownWindowsStayOnTheScreen_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("room enough") << QPoint(100, 100) << QPoint(100, 100);
        QTest::newRow("right edge") << QPoint(750, 100) << QPoint(600, 100);
        // The window is moved up just far enough, 600 - 200 = 400, and not flipped above the
        // point. It can therefore cover the point it was opened from.
        QTest::newRow("bottom edge") << QPoint(100, 550) << QPoint(100, 400);
        QTest::newRow("corner") << QPoint(790, 590) << QPoint(600, 400);
    }
    void DroppedDownWindowsStayOnTheScreen() {
        QFETCH(QPoint, point);
        QFETCH(QPoint, placed);
        QCOMPARE(DropDownPosition(point, QSize(200, 200), QRect(0, 0, 800, 600)), placed);
    }

    void PopupsAreCentredOverTheTitle() {
        // Title 1..199 x 1..19 of a calendar at (300, 200); list 120 x 140.
        const QRect title(1, 1, 199, 19);
        // The list is centred on the title, not on the calendar: 1 + (199 - 120) / 2 = 40.
        // Vertically (19 - 140) / 2 truncates to -60, and adding 1 gives -59.
        QCOMPARE(CentredPopupPosition(QPoint(300, 200), title, QSize(120, 140)), QPoint(300 + 40, 200 - 59));
        // At the screen's top-left corner the list stays on the screen.
        QCOMPARE(CentredPopupPosition(QPoint(0, 0), title, QSize(120, 140)), QPoint(40, 0));
        // A list wider than the title would start at 1 - 30 = -29 and is held at 0.
        QCOMPARE(CentredPopupPosition(QPoint(0, 0), title, QSize(260, 140)), QPoint(0, 0));
    }

    void DragStateBecomesShiftFlags_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("shift");
        QTest::newRow("alt alone") << int(Qt::AltModifier) << 0 << int(ssAlt);
        QTest::newRow("ctrl and left")
            << int(Qt::ControlModifier) << int(Qt::LeftButton) << int(ssCtrl | ssLeft);
        QTest::newRow("shift, right and middle")
            << int(Qt::ShiftModifier) << int(Qt::RightButton | Qt::MiddleButton)
            << int(ssShift | ssRight | ssMiddle);
        QTest::newRow("nothing") << 0 << 0 << 0;
    }
    void DragStateBecomesShiftFlags() {
        QFETCH(int, modifiers);
        QFETCH(int, buttons);
        QFETCH(int, shift);
        // Both arguments are rebuilt from the ints of the row. Keys and buttons share one result,
        // so their flags must not overlap.
        QCOMPARE(int(DropKeysToShift(Qt::KeyboardModifiers(modifiers), Qt::MouseButtons(buttons))), shift);
    }

    void EffectsAndFormatNames() {
        QCOMPARE(DropActionsToEffect(Qt::CopyAction | Qt::LinkAction), int(deCopy | deLink));
        QCOMPARE(EffectToDropAction(deNone), Qt::IgnoreAction);
        // A drop ends in a single action, so a combined effect needs an order of preference: move
        // comes before link.
        QCOMPARE(EffectToDropAction(deMove | deLink), Qt::MoveAction);
        // 1, 15 and 16 are the fixed Windows numbers of these formats, so their names come from a
        // table and not from the system.
        QCOMPARE(ClipboardFormatName(1, true), QStringLiteral("CF_TEXT"));
        QCOMPARE(ClipboardFormatName(15, false), QStringLiteral("CF_HDROP"));
        QCOMPARE(ClipboardFormatName(16, false), QStringLiteral("CF_LOCALE"));
        // A number without a known name is shown in brackets, and the space after them is part of
        // the result. Format 0 gives an empty text.
        QCOMPARE(ClipboardFormatName(49300, true), QStringLiteral("[49300] "));
        QCOMPARE(ClipboardFormatName(0, false), QString());
    }

    void TextsSplitIntoLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one line") << "abc" << QStringList{"abc"};
        // A break ends a line and does not start another, so no empty line follows the last one.
        QTest::newRow("trailing break") << "abc\r\n" << QStringList{"abc"};
        // The pair \r\n has to count as one break. Splitting at each character would put an empty
        // line between a and b.
        QTest::newRow("mixed breaks") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("empty line kept") << "a\n\nb" << QStringList{"a", "", "b"};
    }
    void TextsSplitIntoLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitTextLines(text), lines);
    }

    void MozUrlsGiveTheirAddresses() {
        const QString text =
            QStringLiteral("https://example.org/a\nExample A\nhttps://example.org/b\nExample B");
        // The data is raw UTF-16 with two bytes per unit. The length must be given, because plain
        // letters contain zero bytes that would otherwise end the array early.
        QByteArray data(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // Addresses and titles alternate line by line, so the result takes the first and third
        // lines and drops the titles.
        QCOMPARE(MozUrlAddresses(data), (QStringList{"https://example.org/a", "https://example.org/b"}));
        // A half unit at the end and an empty block are harmless.
        data.append('\x41');
        // The extra byte makes the length odd. It has to be ignored, and both addresses must still
        // be found.
        QCOMPARE(MozUrlAddresses(data).size(), 2);
        QVERIFY(MozUrlAddresses(QByteArray()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TTestWorkArea)
#include "tst_workarea.moc"
