// The picture buttons: clicks and states, auto-repeat, hover, groups,
// accelerators and keys, face choice and a few face pixels, and the
// gradient fill.

#include "controls/Gradients.h"
#include "controls/MFButton.h"
#include "controls/MMButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Delivers an enter event by hand at (5, 5). The real pointer does not move and the button need
// not be shown, so hover states can be tested at will.
void Enter(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

// The counterpart of Enter; a leave event carries no position.
void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// Works out the button arguments from the type. A press or double click has the button in both, a
// release has it as the cause but no longer held, and a move has no cause while the button stays
// held. Every move sent here is therefore a drag.
void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// RGB32 has no alpha, so the picture covers whatever is painted beneath it.
QImage Solid(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

class TMMButtonTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row. Themed faces are a static setting
    // shared by all buttons, so a test that turns them on would otherwise change the ones after
    // it.
    void init() { TCustomMMButton::SetThemedFaces(false); }

    void NewButton() {
        TMMButton button;
        QCOMPARE(button.size(), QSize(80, 30));
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        QCOMPARE(button.Style(), TCustomMMButton::TRapidFireStyles(TCustomMMButton::rfFocusRect));
        QCOMPARE(button.Delay(), quint16(100));
        QCOMPARE(button.InitialDelay(), quint16(400));
        QCOMPARE(button.BitmapOffset(), 4);
        QCOMPARE(button.FontHotColor(), QColor(0, 0, 255));
        // Frame and hot colour start out equal to the button's own colour, so a new button shows
        // no colour change on hover.
        QCOMPARE(button.FrameUpColor(), button.Color());
        QCOMPARE(button.ColorHot(), button.Color());
        TMFButton focusable;
        // TabStop off does not rule out focus: unlike TMMButton, this class still has a focus
        // policy.
        QVERIFY(!focusable.TabStop());
        QVERIFY(focusable.focusPolicy() != Qt::NoFocus);
        QCOMPARE(focusable.FrameFocusColor(), QColor(192, 192, 192));
    }

    // A button is 80 by 30, so it covers x 0 to 79 and y 0 to 29. The two points outside are the
    // first ones beyond the right and the bottom edge.
    void ClickOnReleaseInside_data() {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("clicks");
        QTest::newRow("inside") << QPoint(10, 10) << 1;
        QTest::newRow("right of it") << QPoint(80, 10) << 0;
        // Counts as inside for the button's own steps, but raises no click.
        QTest::newRow("row below") << QPoint(10, 30) << 0;
    }
    void ClickOnReleaseInside() {
        QFETCH(QPoint, release);
        QFETCH(int, clicks);
        TMMButton button;
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        Mouse(&button, QEvent::MouseButtonPress, QPoint(10, 10));
        QCOMPARE(button.ButtonPressState(), 1);
        QVERIFY(button.Tracking());
        Mouse(&button, QEvent::MouseMove, release);
        // The pressed state uses a wider test than the click does: at (10, 30) the button still
        // looks pressed, yet the release there gives no click. At x 80 it comes up during the move
        // already.
        QCOMPARE(button.ButtonPressState(), release.x() < 80 ? 1 : 0);
        Mouse(&button, QEvent::MouseButtonRelease, release);
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(button.ButtonPressState(), 0);
        // The release ends the tracking and the pressed state wherever it happens.
        QVERIFY(!button.Tracking());
    }

    // Neither hover nor click gets through while the button is disabled, and it does not turn hot
    // either.
    void DisabledNeverClicks() {
        TMMButton button;
        button.setEnabled(false);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QSignalSpy high(&button, &TCustomMMButton::HighLighted);
        Enter(&button);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(high.count(), 0);
        QVERIFY(!button.Hot());
    }

    void DoubleClickGivesTwoClicks() {
        TMMButton button;
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        Mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5));
        Mouse(&button, QEvent::MouseButtonRelease, QPoint(5, 5));
        // Qt sends a double click in place of the second press. It has to be handled like a press,
        // or the second release would have nothing to complete.
        Mouse(&button, QEvent::MouseButtonDblClick, QPoint(5, 5));
        Mouse(&button, QEvent::MouseButtonRelease, QPoint(5, 5));
        QCOMPARE(clicked.count(), 2);
    }

    // Enter gives the first signal and the release inside the second, so a listener hears of the
    // highlight again after each click.
    void ReleaseInsideHighlightsAgain() {
        TMMButton button;
        QSignalSpy high(&button, &TCustomMMButton::HighLighted);
        Enter(&button);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(high.count(), 2);
        QVERIFY(button.Hot());
    }

    // Calls RepeatTick directly instead of waiting, so the counts do not depend on timing.
    void AutoRepeatTicks() {
        TMMButton button;
        button.SetStyle(TCustomMMButton::rfAllowTimer);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        Enter(&button);
        Mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5));
        QVERIFY(button.RepeatTimer());
        QVERIFY(button.RepeatTimer()->isActive());
        // The first wait is the initial delay; the first tick then switches the timer to the
        // shorter repeat delay of 100.
        QCOMPARE(button.RepeatTimer()->interval(), 400);
        // Held for a second: ticks at 400, 500, ... 1000 ms.
        for (int i = 0; i < 7; ++i)
            button.RepeatTick();
        QCOMPARE(button.RepeatTimer()->interval(), 100);
        QCOMPARE(clicked.count(), 7);
        // Out of the button the ticks do not click; back in they do again.
        Mouse(&button, QEvent::MouseMove, QPoint(200, 5));
        // The timer is not stopped when the pointer leaves. The tick just raises no click, which
        // is why repeating goes on once the pointer is back.
        button.RepeatTick();
        QCOMPARE(clicked.count(), 7);
        Mouse(&button, QEvent::MouseMove, QPoint(5, 5));
        button.RepeatTick();
        QCOMPARE(clicked.count(), 8);
        Mouse(&button, QEvent::MouseButtonRelease, QPoint(5, 5));
        // The release inside counts as a click of its own, on top of the eight from the ticks.
        QCOMPARE(clicked.count(), 9);
        QVERIFY(!button.RepeatTimer()->isActive());
    }

    void AutoRepeatRunsOnItsTimer() {
        TMMButton button;
        button.SetStyle(TCustomMMButton::rfAllowTimer);
        button.SetInitialDelay(20);
        button.SetDelay(5);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        Enter(&button);
        Mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5));
        // Tests for at least three clicks, since a real timer gives no exact number. At 20 ms and
        // then 5 ms they come long before the limit of 2 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(clicked.count() >= 3, 2000);
        Mouse(&button, QEvent::MouseButtonRelease, QPoint(5, 5));
        // Includes the click from the release itself. The 50 ms that follow are ten repeat delays,
        // enough for a timer still running to show.
        const int afterRelease = clicked.count();
        QTest::qWait(50);
        QCOMPARE(clicked.count(), afterRelease);
    }

    void NoRepeatWithoutStyle() {
        TMMButton button;
        Mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5));
        // The timer is created only when a press needs it, so without the style there is none at
        // all.
        QVERIFY(!button.RepeatTimer());
    }

    // Besides the enter and leave events, a timer looks every 200 ms whether the pointer is still
    // over the button. This covers a leave event that does not arrive.
    void HoverPollEndsHotStateAgain() {
        TMMButton button;
        QSignalSpy high(&button, &TCustomMMButton::HighLighted);
        QSignalSpy low(&button, &TCustomMMButton::DeHighLighted);
        Enter(&button);
        QVERIFY(button.Hot());
        QVERIFY(button.PointerInside());
        QCOMPARE(high.count(), 1);
        QVERIFY(button.HoverTimer());
        QCOMPARE(button.HoverTimer()->interval(), 200);
        QVERIFY(button.HoverTimer()->isActive());
        button.HoverTick(); // still over it
        QCOMPARE(low.count(), 0);
        Leave(&button);
        QVERIFY(!button.Hot());
        QCOMPARE(low.count(), 1);
        // Leave ends the hot state but lets the timer run. The next tick finds the pointer gone,
        // signals DeHighLighted once more and stops the timer, so two signals are expected for one
        // leave.
        QVERIFY(button.HoverTimer()->isActive());
        button.HoverTick();
        QCOMPARE(low.count(), 2);
        QVERIFY(!button.HoverTimer()->isActive());
    }

    void HoverPollSwitchedOff() {
        TMMButton button;
        button.SetHoverPoll(false);
        Enter(&button);
        // The hot state comes from the enter event alone, so it works without the timer.
        QVERIFY(button.Hot());
        QVERIFY(!button.HoverTimer());
    }

    // A new button is in no group, and a request to latch it is ignored.
    void DownNeedsAGroup() {
        TMMButton button;
        button.SetDown(true);
        QVERIFY(!button.Down());
    }

    // A group is made of buttons with the same index and the same class. Latching one raises the
    // others of its group and leaves the rest as they are.
    void GroupLatchesOneButton() {
        QWidget parent;
        TMMButton a(&parent), b(&parent), other(&parent);
        // Shares index 1 with a and b but is of another class, so it must not react to them.
        TMFButton otherClass(&parent);
        for (TCustomMMButton* button : {static_cast<TCustomMMButton*>(&a), static_cast<TCustomMMButton*>(&b),
                                        static_cast<TCustomMMButton*>(&otherClass)})
            button->SetGroupIndex(1);
        other.SetGroupIndex(2);
        other.SetAllowAllUp(true);
        // Comes after SetGroupIndex, because a button without a group cannot be latched.
        other.SetDown(true);
        otherClass.SetAllowAllUp(true);
        otherClass.SetDown(true);

        QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(a.Down());
        // The latched button of a group without AllowAllUp stays down.
        QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(a.Down());
        a.SetDown(false);
        // Code cannot raise the latched button either while the group has to keep one down.
        QVERIFY(a.Down());

        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(b.Down());
        QVERIFY(!a.Down());
        // a is raised in full: the pressed state that controls its look is cleared along with
        // Down.
        QCOMPARE(a.ButtonPressState(), 0);
        // Other groups and the other class are left alone.
        QVERIFY(other.Down());
        QVERIFY(otherClass.Down());

        b.SetAllowAllUp(true);
        QVERIFY(a.AllowAllUp()); // copied by the group members
        // With AllowAllUp, a click on the latched button raises it and leaves the whole group up.
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!b.Down());
    }

    // The letter after the & works with Alt: A for Apply, V for Save. It also works for the button
    // that takes no focus.
    void AcceleratorClicksWhileEnabled() {
        QWidget window;
        auto* button = new TMFButton(&window);
        button->SetCaption(QStringLiteral("&Apply"));
        auto* plain = new TMMButton(&window);
        plain->SetCaption(QStringLiteral("Sa&ve"));
        plain->move(0, 40);
        window.show();
        QApplication::setActiveWindow(&window);
        // Shortcuts are matched only in the active window, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QSignalSpy plainClicked(plain, &QAbstractButton::clicked);
        // Sent to the window, not to the button, to prove that the key finds its way by the
        // accelerator.
        QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(clicked.count(), 1);
        QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
        QCOMPARE(plainClicked.count(), 1);
        button->setEnabled(false);
        QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
        // The count stays at 1: disabling the button also disables its accelerator.
        QCOMPARE(clicked.count(), 1);
    }

    void FocusableButtonKeys() {
        TMFButton button;
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Space);
        QTest::keyClick(&button, Qt::Key_A);
        // Return and Space click, the letter A does not. TMMButton, which takes no focus, ignores
        // even Space.
        QCOMPARE(clicked.count(), 2);
        TMMButton plain;
        QSignalSpy plainClicked(&plain, &QAbstractButton::clicked);
        QTest::keyClick(&plain, Qt::Key_Space);
        QCOMPARE(plainClicked.count(), 0);
    }

    // First with themed faces, then without. Size, flatness, colour and class together decide
    // which face is drawn.
    void FaceChoice() {
        TCustomMMButton::SetThemedFaces(true);
        TMMButton small;
        small.SetFlatButton(true);
        small.resize(12, 30);
        // At 12 pixels wide a TMMButton is too narrow for the themed face and falls back to the
        // flat one; 13 by 16 is enough.
        QCOMPARE(small.FaceKind(), TCustomMMButton::fkFlat);
        small.resize(13, 16);
        QCOMPARE(small.FaceKind(), TCustomMMButton::fkThemed);
        TMFButton tiny;
        tiny.resize(8, 8);
        // This class has no such limit at these sizes: even 8 by 8 stays themed.
        QCOMPARE(tiny.FaceKind(), TCustomMMButton::fkThemed);

        TCustomMMButton::SetThemedFaces(false);
        TMFButton flat;
        flat.SetFlatButton(true);
        flat.SetColor(QColor(10, 20, 30));
        // A colour of its own gives a flat TMFButton the gradient face. With the palette's button
        // colour it gets the plain flat one, and when it is not flat, the bitmap face.
        QCOMPARE(flat.FaceKind(), TCustomMMButton::fkGradient);
        flat.SetColor(flat.palette().color(QPalette::Active, QPalette::Button));
        QCOMPARE(flat.FaceKind(), TCustomMMButton::fkFlat);
        flat.SetFlatButton(false);
        QCOMPARE(flat.FaceKind(), TCustomMMButton::fkBitmap);
    }

    void BitmapFaceWhenDisabled() {
        TMMButton button;
        button.SetCaption(QStringLiteral("Caption"));
        // The picture is as large as the button, so a caption or a grey veil drawn over it would
        // show at the points sampled.
        button.SetBitmapUp(Solid(QSize(80, 30), Qt::red));
        button.SetBitmapDown(Solid(QSize(80, 30), Qt::green));
        button.setEnabled(false);
        const QImage face = button.grab().toImage();
        // No disabled look, no caption: BitmapUp as it is.
        for (QPoint at : {QPoint(0, 0), QPoint(40, 15), QPoint(79, 29)})
            QCOMPARE(face.pixelColor(at), QColor(Qt::red));
    }

    void DisabledBitmapRebuilt() {
        TMMButton button;
        QImage glyph = Solid(QSize(4, 4), QColor(250, 0, 0));
        glyph.setPixelColor(0, 0, Qt::white);
        glyph.setPixelColor(3, 3, Qt::white);
        // Setting BitmapUp also derives the disabled picture from it, in the same size. White
        // stays white, and the red turns into a medium grey.
        button.SetBitmapUp(glyph);
        const QImage disabled = button.BitmapDisabled();
        QCOMPARE(disabled.size(), QSize(4, 4));
        QCOMPARE(disabled.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(disabled.pixelColor(3, 3), QColor(Qt::white));
        const QColor grey = disabled.pixelColor(1, 1);
        QCOMPARE(grey.red(), grey.green());
        QVERIFY(grey.red() >= 100 && grey.red() <= 200);
        // A disabled bitmap set afterwards wins until BitmapUp is set again.
        button.SetBitmapDisabled(Solid(QSize(2, 2), Qt::blue));
        // Keeps the picture that was set last: the blue one replaces the derived one, and the next
        // SetBitmapUp derives it afresh.
        QCOMPARE(button.BitmapDisabled().size(), QSize(2, 2));
        button.SetBitmapUp(glyph);
        QCOMPARE(button.BitmapDisabled().size(), QSize(4, 4));
    }

    // The pressed picture goes before the hot one and the hot one before the normal one. The list
    // index follows the same order but skips a state that has no index set.
    void StateBitmapAndListImage() {
        TMMButton button;
        const QImage up = Solid(QSize(2, 2), Qt::red), down = Solid(QSize(2, 2), Qt::green),
                     high = Solid(QSize(2, 2), Qt::blue);
        button.SetBitmapUp(up);
        button.SetBitmapHigh(high);
        button.SetBitmapDown(down);
        button.SetImgIndexUp(0);
        button.SetImgIndexHigh(1);
        QCOMPARE(button.StateBitmap(), up);
        Enter(&button);
        QCOMPARE(button.StateBitmap(), high);
        QCOMPARE(button.StateImageIndex(), 1);
        Mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5));
        QCOMPARE(button.StateBitmap(), down);
        QCOMPARE(button.StateImageIndex(), 1); // no down index: the hot one stays
    }

    // A caption of two words in a button measured to hold it stays on one
    // line: the second word is neither wrapped away nor cut off.
    void CaptionMeasuredToFitIsDrawnWhole() {
        TCustomMMButton::SetThemedFaces(true); // as in the program's windows
        TMFButton button;
        button.SetCaption(QStringLiteral("&Trel Website"));
        button.SetTabStop(true);
        button.SetFramed3d(true);
        // text() still contains the &, so the width allows for slightly more than is drawn, plus
        // 40 pixels for the margins.
        button.setFixedSize(qMax(112, button.fontMetrics().horizontalAdvance(button.text()) + 40), 25);
        const QImage face = button.grab().toImage();
        // Sampled near the top edge, above the text, to learn the colour of the face whatever the
        // style.
        const QColor background = face.pixelColor(face.width() / 2, 3);
        // Start values outside the picture: the first dark pixel sets both, and if there is none,
        // right stays below left and the check after the loop fails.
        int left = face.width(), right = -1;
        // Leaves out 3 pixels on each side, so the frame is not taken for text. A pixel counts as
        // ink when it is more than 60 grey levels darker than the face.
        for (int y = 3; y < face.height() - 3; ++y)
            for (int x = 3; x < face.width() - 3; ++x)
                if (qGray(face.pixel(x, y)) + 60 < qGray(background.rgb())) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY2(right > left, "no caption drawn");
        // Measured without the &, which marks the underlined letter and is not drawn.
        const int whole = button.fontMetrics().horizontalAdvance(QStringLiteral("Trel Website"));
        // The ink of a text is a little narrower than its advance width, so nine tenths will do. A
        // lost second word would take away far more than a tenth.
        QVERIFY2(right - left + 1 >= whole * 9 / 10,
                 qPrintable(QStringLiteral("caption ink %1 px wide, the whole caption is %2 px")
                                .arg(right - left + 1).arg(whole)));
    }

    // The frame has two rings. The outer one at (0, 0) is in the outer colour; the inner one is
    // the frame colour 100 made 64 lighter at the top left, 164, and 64 darker at the bottom
    // right, 36. The face itself begins at (2, 2).
    void FlatFaceFrame() {
        TMMButton button;
        button.SetFlatButton(true);
        button.SetFramed3d(true);
        button.SetFrameOuterColor(QColor(0, 0, 0));
        button.SetFrameUpColor(QColor(100, 100, 100));
        button.SetColor(QColor(10, 20, 30));
        button.SetColorHot(QColor(200, 210, 220));
        QImage face = button.grab().toImage();
        QCOMPARE(face.pixelColor(0, 0), QColor(0, 0, 0));
        QCOMPARE(face.pixelColor(1, 1), QColor(164, 164, 164)); // lighter frame colour, top left
        QCOMPARE(face.pixelColor(78, 28), QColor(36, 36, 36));  // darker, bottom right
        QCOMPARE(face.pixelColor(2, 2), QColor(10, 20, 30));
        Enter(&button);
        face = button.grab().toImage();
        // Hovering changes the fill to the hot colour.
        QCOMPARE(face.pixelColor(2, 2), QColor(200, 210, 220));
    }

    void GradientFaceColours() {
        TMFButton button;
        button.SetFlatButton(true);
        // A colour unlike the palette's selects the gradient face. The gradient does not use it:
        // the rows near the top and the bottom have fixed light colours that bear no relation to
        // 1, 2, 3.
        button.SetColor(QColor(1, 2, 3));
        const QImage face = button.grab().toImage();
        QCOMPARE(face.pixelColor(10, 2), QColor(224, 236, 248));
        QCOMPARE(face.pixelColor(10, 27), QColor(184, 200, 216));
    }

    void Gradient() {
        QImage image(10, 5, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        // Mode 1 runs from top to bottom. The first and last row must have exactly the two colours
        // given, and the middle one lies halfway, red 100, give or take 2 for rounding.
        QVERIFY(GradientRect(p, QRect(0, 0, 10, 5), QColor(0, 0, 0), QColor(200, 100, 40), 1));
        // Painting is finished before the pixels are read.
        p.end();
        QCOMPARE(image.pixelColor(3, 0), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(3, 4), QColor(200, 100, 40));
        const QColor middle = image.pixelColor(3, 2);
        QVERIFY(qAbs(middle.red() - 100) <= 2);

        image.fill(Qt::black);
        p.begin(&image);
        // Mode 0 runs from left to right.
        QVERIFY(GradientRect(p, QRect(0, 0, 10, 5), QColor(255, 0, 0), QColor(0, 0, 255), 0));
        // An empty rectangle and a mode other than 0 and 1 are refused. Both calls use white, so
        // the red and blue found at the ends afterwards show that the second one, over the whole
        // picture, painted nothing there.
        QVERIFY(!GradientRect(p, QRect(5, 5, 0, 3), Qt::white, Qt::white, 0));
        QVERIFY(!GradientRect(p, QRect(0, 0, 10, 5), Qt::white, Qt::white, 2));
        p.end();
        QCOMPARE(image.pixelColor(0, 2), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(9, 2), QColor(0, 0, 255));
    }
};

QTEST_MAIN(TMMButtonTest)
#include "tst_mmbutton.moc"
