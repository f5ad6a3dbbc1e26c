/*
 * Checks that a two-pane TExSplitter collapses one pane, its neighbour, to 1 pixel and gives it
 * its size back, and that its handle reacts, drags and paints to match. The alignment sets the
 * direction of the splitter and the side of the neighbour: the first pane for left and top, the
 * second for right and bottom. A test builds a fixture, names the neighbour, mostly sets the pane
 * sizes, and then acts through SetCollapsed or hand-made mouse events on the handle. The sizes it
 * sets add up to the length less the 9 pixels of the handle, so that the splitter takes them as
 * they are.
 */
#include "controls/ExSplitter.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A splitter with two panes in a window of its own, shown on the offscreen
// platform so that sizes are real.
struct TSplitterFixture {
    // Leaves the neighbour unset: until a test calls SetNeighbour there is no pane to collapse.
    explicit TSplitterFixture(TExSplitter::TAlign align, QSize size = {600, 300}) {
        Splitter = std::make_unique<TExSplitter>(align);
        First = new QFrame;
        Second = new QFrame;
        // addWidget makes the pane a child of the splitter, which then owns it. The order gives
        // First index 0 and Second index 1, with handle(1) between them.
        Splitter->addWidget(First);
        Splitter->addWidget(Second);
        Splitter->resize(size);
        Splitter->show();
        QVERIFY(QTest::qWaitForWindowExposed(Splitter.get()));
    }
    // The extent along which the panes share the space: width for a left or right bar, height for
    // a top or bottom one.
    int Length() const {
        return Splitter->orientation() == Qt::Horizontal ? Splitter->width() : Splitter->height();
    }
    TExSplitterHandle* Bar() const { return Splitter->Bar(); }

    // Owns the panes as well; First and Second just point into it.
    std::unique_ptr<TExSplitter> Splitter;
    QFrame* First = nullptr;
    QFrame* Second = nullptr;
};

// Builds the event on the stack and delivers it at once, without the window system. The buttons
// argument is the state after the event: it holds the button on a press and no longer on a
// release.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, QPoint global) {
    QMouseEvent event(type, QPointF(pos), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    // Takes the global point from where the widget is now. That suits clicks; Drag passes its own
    // global point because the handle moves on the way.
    SendMouse(widget, type, pos, button, buttons, widget->mapToGlobal(pos));
}

// The position is the same for both events, so this is a click and not a drag.
void Click(QWidget* widget, QPoint pos, Qt::MouseButton button) {
    SendMouse(widget, QEvent::MouseButtonPress, pos, button, button);
    SendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// Drags the handle by delta pixels along the splitter. The handle moves
// under the pointer, so every point is measured from where it started.
void Drag(TExSplitterHandle* handle, QPoint from, int delta) {
    const QPoint step = handle->orientation() == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    // Taken before the press, as the fixed point for the whole drag.
    const QPoint origin = handle->mapToGlobal(QPoint(0, 0));
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // With opaque resizing and a drag of 60 from x 4, the first move shifts the handle by 30.
        // The last point, 64 from the start, is then at 34 inside the handle, and that carries it
        // the other 30.
        SendMouse(handle, type, handle->mapFromGlobal(origin + at), button, buttons, origin + at);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move reports no button of its own, but the left one is still held. Two moves of half the
    // way each show that the steps add up to the right distance.
    send(QEvent::MouseMove, from + step / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + step, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + step, Qt::LeftButton, Qt::NoButton);
}

QPoint GripCentre(TExSplitterHandle* bar) {
    return bar->GripRect().center();
}

// A point on the bar well away from the grip.
QPoint OffGrip(TExSplitterHandle* bar) {
    // 4 is the middle of a bar 9 pixels thick. 10 is near its end: on a bar 300 long the area that
    // reacts as grip starts at 118.
    return bar->orientation() == Qt::Horizontal ? QPoint(4, 10) : QPoint(10, 4);
}

} // namespace

class TExSplitterTest : public QObject {
    Q_OBJECT
private slots:
    void CollapseAndRestore_data();
    void CollapseAndRestore();
    void CollapseTwiceKeepsTheFirstSize();
    void GripClickTogglesWithAnyButton();
    void NoDragWhileCollapsed();
    void DragMovesAnExpandedBar();
    void CollapsedPaneStaysCollapsedWhenResized();
    void RestoreAfterShrinkFitsTheSplitter();
    void WithoutNeighbourOnlyTheStateChanges();
    void Grip_data();
    void Grip();
    void ArrowsPointTheWayOfTheNextClick();
    void CursorOverGrip();
    void PaintsFrameArrowsAndRidge();
};

// The alignment is kept as an int and cast back in the test.
void TExSplitterTest::CollapseAndRestore_data() {
    QTest::addColumn<int>("align");
    QTest::newRow("left") << int(TExSplitter::alLeft);
    QTest::newRow("right") << int(TExSplitter::alRight);
    QTest::newRow("top") << int(TExSplitter::alTop);
    QTest::newRow("bottom") << int(TExSplitter::alBottom);
}

void TExSplitterTest::CollapseAndRestore() {
    QFETCH(int, align);
    TSplitterFixture f(TExSplitter::TAlign(align), {600, 400});
    // Left and top bars have their neighbour before the handle, right and bottom bars after it.
    const bool before = align == TExSplitter::alLeft || align == TExSplitter::alTop;
    QWidget* neighbour = before ? f.First : f.Second;
    f.Splitter->SetNeighbour(neighbour);
    // What is left for the other pane: 600 - 9 - 173 = 418 side by side, 400 - 9 - 173 = 218 one
    // above the other.
    const int other = f.Length() - 9 - 173;
    f.Splitter->setSizes(before ? QList<int>{173, other} : QList<int>{other, 173});
    QCOMPARE(f.Splitter->handleWidth(), 9);
    QCOMPARE(f.Splitter->NeighbourSize(), 173);
    QVERIFY(f.Bar());
    // handle(1) is the one between the panes; handle(0) exists in a QSplitter but stays hidden.
    QCOMPARE(f.Splitter->Bar(), qobject_cast<TExSplitterHandle*>(f.Splitter->handle(1)));

    QSignalSpy moved(f.Splitter.get(), &TExSplitter::Moved);
    f.Splitter->SetCollapsed(true);
    QVERIFY(f.Splitter->Collapsed());
    // Collapsing stores the size first, then shrinks the pane to 1 pixel; it is not hidden.
    QCOMPARE(f.Splitter->SavedSize(), 173);
    QCOMPARE(f.Splitter->NeighbourSize(), 1);
    QCOMPARE(moved.count(), 1);

    f.Splitter->SetCollapsed(false);
    QVERIFY(!f.Splitter->Collapsed());
    QCOMPARE(f.Splitter->NeighbourSize(), 173);
    // The other pane must give back exactly what it gained, or the total would no longer fit.
    QCOMPARE(f.Splitter->sizes().value(before ? 1 : 0), other);
    QCOMPARE(moved.count(), 2);
}

// The second call has to do nothing. If it stored the size again, 220 would be replaced by the 1
// pixel of the collapsed pane and could not be restored.
void TExSplitterTest::CollapseTwiceKeepsTheFirstSize() {
    TSplitterFixture f(TExSplitter::alLeft);
    f.Splitter->SetNeighbour(f.First);
    f.Splitter->setSizes({220, 371});
    QSignalSpy moved(f.Splitter.get(), &TExSplitter::Moved);
    f.Splitter->SetCollapsed(true);
    f.Splitter->SetCollapsed(true);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(f.Splitter->SavedSize(), 220);
    f.Splitter->SetCollapsed(false);
    f.Splitter->SetCollapsed(false);
    // One signal for the collapse and one for the restore; the repeated calls add none.
    QCOMPARE(moved.count(), 2);
    QCOMPARE(f.Splitter->NeighbourSize(), 220);
}

void TExSplitterTest::GripClickTogglesWithAnyButton() {
    TSplitterFixture f(TExSplitter::alTop, {400, 500});
    f.Splitter->SetNeighbour(f.First);
    // 150 + 9 + 341 fills the height of 500.
    f.Splitter->setSizes({150, 341});

    // A click on the grip toggles the state with the right, left and middle button alike, and goes
    // through the same save and restore as SetCollapsed.
    Click(f.Bar(), GripCentre(f.Bar()), Qt::RightButton);
    QVERIFY(f.Splitter->Collapsed());
    QCOMPARE(f.Splitter->NeighbourSize(), 1);
    Click(f.Bar(), GripCentre(f.Bar()), Qt::RightButton);
    QVERIFY(!f.Splitter->Collapsed());
    QCOMPARE(f.Splitter->NeighbourSize(), 150);

    Click(f.Bar(), GripCentre(f.Bar()), Qt::LeftButton);
    QVERIFY(f.Splitter->Collapsed());
    // The grip is hit within 2 pixels around it.
    const QRect grip = f.Bar()->GripRect();
    // Two pixels to the left of the grip is the last column that still counts as a hit.
    Click(f.Bar(), QPoint(grip.left() - 2, grip.center().y()), Qt::MiddleButton);
    QVERIFY(!f.Splitter->Collapsed());
    QCOMPARE(f.Splitter->NeighbourSize(), 150);
}

void TExSplitterTest::NoDragWhileCollapsed() {
    TSplitterFixture f(TExSplitter::alLeft);
    f.Splitter->SetNeighbour(f.First);
    f.Splitter->setSizes({200, 391});
    f.Splitter->SetCollapsed(true);
    // The sizes with the pane collapsed, which the drag must leave untouched.
    const QList<int> collapsed = f.Splitter->sizes();
    // Made after SetCollapsed, so the signal of the collapse itself is not counted.
    QSignalSpy moved(f.Splitter.get(), &TExSplitter::Moved);

    Drag(f.Bar(), OffGrip(f.Bar()), 120);
    QCOMPARE(f.Splitter->sizes(), collapsed);
    QVERIFY(f.Splitter->Collapsed());
    QCOMPARE(moved.count(), 0);
    f.Splitter->SetCollapsed(false);
    // The attempted drag has not disturbed the saved size either.
    QCOMPARE(f.Splitter->NeighbourSize(), 200);
}

void TExSplitterTest::DragMovesAnExpandedBar() {
    // With opaque resizing the panes follow every move; otherwise the new size is applied at the
    // release. The result must be the same both ways.
    for (const bool opaque : {true, false}) {
        TSplitterFixture f(TExSplitter::alLeft);
        f.Splitter->setOpaqueResize(opaque);
        f.Splitter->SetNeighbour(f.First);
        f.Splitter->setSizes({200, 391});
        QSignalSpy moved(f.Splitter.get(), &TExSplitter::Moved);

        Drag(f.Bar(), OffGrip(f.Bar()), 60);
        // 200 plus the 60 pixels of the drag.
        QCOMPARE(f.Splitter->NeighbourSize(), 260);
        // The size at the press is kept, so that the way of the drag can be told from it
        // afterwards.
        QCOMPARE(f.Splitter->DragStartSize(), 200);
        QVERIFY(!f.Splitter->Collapsed());
        // One signal for the whole drag, although it consists of two moves.
        QCOMPARE(moved.count(), 1);

        // A drag that ends where it began leaves the state as it was.
        Drag(f.Bar(), OffGrip(f.Bar()), 0);
        // A press and release off the grip without any movement must not be taken for a click that
        // collapses the pane.
        QCOMPARE(f.Splitter->NeighbourSize(), 260);
        QVERIFY(!f.Splitter->Collapsed());
    }
}

void TExSplitterTest::CollapsedPaneStaysCollapsedWhenResized() {
    TSplitterFixture f(TExSplitter::alTop, {400, 500});
    f.Splitter->SetNeighbour(f.First);
    // Gives the neighbour a claim to extra height. When the splitter grows from 500 to 800, the
    // collapse must still hold it at 1 pixel.
    f.Splitter->setStretchFactor(0, 1);
    f.Splitter->setSizes({150, 341});
    f.Splitter->SetCollapsed(true);
    f.Splitter->resize(400, 800);
    // A top-level window may take its new size only after some events, so this polls until it has.
    QTRY_COMPARE(f.Splitter->height(), 800);
    QCOMPARE(f.Splitter->NeighbourSize(), 1);
    f.Splitter->SetCollapsed(false);
    QCOMPARE(f.Splitter->NeighbourSize(), 150);
}

void TExSplitterTest::RestoreAfterShrinkFitsTheSplitter() {
    TSplitterFixture f(TExSplitter::alLeft);
    // A minimum for the far pane limits how much the restored pane can take back.
    f.Second->setMinimumWidth(100);
    f.Splitter->SetNeighbour(f.First);
    f.Splitter->setSizes({400, 191});
    f.Splitter->SetCollapsed(true);
    f.Splitter->resize(300, 300);
    QTRY_COMPARE(f.Splitter->width(), 300);

    f.Splitter->SetCollapsed(false);
    // What the pane across the bar can give up: 300 - 9 - its minimum 100.
    QCOMPARE(f.Splitter->NeighbourSize(), 191);
    // The far pane is pushed to its minimum and no further. The checks below confirm that the
    // panes and the bar fill the 300 pixels without overlap.
    QCOMPARE(f.Splitter->sizes().value(1), 100);
    QCOMPARE(f.Splitter->sizes().value(0) + 9 + f.Splitter->sizes().value(1), 300);
    QCOMPARE(f.First->geometry().right() < f.Second->geometry().left(), true);
    QVERIFY(f.Second->geometry().right() < 300);
    // Restoring to 191 does not overwrite the size saved at the collapse.
    QCOMPARE(f.Splitter->SavedSize(), 400);

    // A splitter that grew back gives the whole saved size again.
    f.Splitter->SetCollapsed(true);
    // The second collapse has saved the size of that moment, 191, in place of 400. So the pane
    // comes back at 191 even though 600 pixels would have room for more.
    f.Splitter->resize(600, 300);
    QTRY_COMPARE(f.Splitter->width(), 600);
    f.Splitter->SetCollapsed(false);
    QCOMPARE(f.Splitter->NeighbourSize(), 191);
}

void TExSplitterTest::WithoutNeighbourOnlyTheStateChanges() {
    // No neighbour at all, and a neighbour on the wrong side of the only
    // handle (a bottom bar whose neighbour is the first pane).
    TSplitterFixture f(TExSplitter::alBottom, {400, 500});
    f.Splitter->setSizes({200, 291});
    // The casts give both entries one type, as the braced list requires.
    for (QWidget* neighbour : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(f.First)}) {
        f.Splitter->SetNeighbour(neighbour);
        // A bottom bar needs a handle before its neighbour. The first pane has none there, so the
        // result is the same as with no neighbour: no bar, and -1 for the size.
        QVERIFY(!f.Splitter->Bar());
        QCOMPARE(f.Splitter->NeighbourSize(), -1);
        QSignalSpy moved(f.Splitter.get(), &TExSplitter::Moved);
        // State and signal still change, so code that listens to Moved sees the toggle, but the
        // panes keep their 200 and 291.
        f.Splitter->SetCollapsed(true);
        QVERIFY(f.Splitter->Collapsed());
        QCOMPARE(moved.count(), 1);
        QCOMPARE(f.Splitter->sizes(), QList<int>({200, 291}));
        f.Splitter->SetCollapsed(false);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(f.Splitter->sizes(), QList<int>({200, 291}));
    }
}

void TExSplitterTest::Grip_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("coloured");
    QTest::addColumn<QRect>("grip");
    QTest::addColumn<int>("dots");

    // Bars 9 pixels thick and 300 long: a grip of 60, centred.
    QTest::newRow("vertical, framed") << int(TExSplitter::alLeft) << true << QRect(1, 120, 7, 60) << 16;
    // The grip is 1 pixel in from each long side, so 7 thick, and starts at (300 - 60) / 2 = 120.
    // The frame costs the upright grip one dot, 16 against 17, but the flat one none.
    QTest::newRow("vertical, plain") << int(TExSplitter::alRight) << false << QRect(1, 120, 7, 60) << 17;
    QTest::newRow("horizontal, framed") << int(TExSplitter::alTop) << true << QRect(120, 1, 60, 7) << 11;
    QTest::newRow("horizontal, plain") << int(TExSplitter::alBottom) << false << QRect(120, 1, 60, 7) << 11;
}

void TExSplitterTest::Grip() {
    QFETCH(int, align);
    QFETCH(bool, coloured);
    QFETCH(QRect, grip);
    QFETCH(int, dots);
    TSplitterFixture f(TExSplitter::TAlign(align), {300, 300});
    f.Splitter->SetNeighbour(align == TExSplitter::alLeft || align == TExSplitter::alTop ? f.First
                                                                                         : f.Second);
    // Setting a colour is what turns the frame on; without one the grip is plain.
    if (coloured) f.Splitter->SetColor(QColor(Qt::darkCyan));
    TExSplitterHandle* bar = f.Bar();
    QVERIFY(bar);
    // Flat bars are turned round, so that one expected size serves for all four alignments.
    QCOMPARE(bar->orientation() == Qt::Horizontal ? bar->size() : bar->size().transposed(), QSize(9, 300));
    QCOMPARE(bar->GripRect(), grip);
    QCOMPARE(bar->GripHitRect(), grip.adjusted(-2, -2, 2, 2));
    QCOMPARE(bar->GripFramed(), coloured);
    QCOMPARE(bar->RidgeDotCount(), dots);
}

void TExSplitterTest::ArrowsPointTheWayOfTheNextClick() {
    using H = TExSplitterHandle;
    // The arrow shows where the bar will go at the next click: towards the neighbour while it is
    // expanded, away from it once collapsed.
    const struct {
        TExSplitter::TAlign Align;
        H::TArrowDirection Expanded;
        H::TArrowDirection Collapsed;
    } cases[] = {{TExSplitter::alTop, H::adUp, H::adDown},
                 {TExSplitter::alBottom, H::adDown, H::adUp},
                 {TExSplitter::alLeft, H::adLeft, H::adRight},
                 {TExSplitter::alRight, H::adRight, H::adLeft}};
    for (const auto& c : cases) {
        TSplitterFixture f(c.Align, {300, 300});
        f.Splitter->SetNeighbour(c.Align == TExSplitter::alTop || c.Align == TExSplitter::alLeft ? f.First
                                                                                                 : f.Second);
        QCOMPARE(f.Bar()->ArrowDirection(), c.Expanded);
        f.Splitter->SetCollapsed(true);
        QCOMPARE(f.Bar()->ArrowDirection(), c.Collapsed);
    }
}

void TExSplitterTest::CursorOverGrip() {
    TSplitterFixture f(TExSplitter::alLeft);
    f.Splitter->SetNeighbour(f.First);
    TExSplitterHandle* bar = f.Bar();
    // The cursor QSplitter gives a handle between panes side by side; it is the one that must come
    // back off the grip.
    const Qt::CursorShape own = bar->cursor().shape();
    QCOMPARE(own, Qt::SplitHCursor);

    // No button is held, so this is a plain hover and not the start of a drag.
    SendMouse(bar, QEvent::MouseMove, GripCentre(bar), Qt::NoButton, Qt::NoButton);
    QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
    SendMouse(bar, QEvent::MouseMove, OffGrip(bar), Qt::NoButton, Qt::NoButton);
    QCOMPARE(bar->cursor().shape(), own);

    // While collapsed the arrow stays.
    SendMouse(bar, QEvent::MouseMove, GripCentre(bar), Qt::NoButton, Qt::NoButton);
    // A collapsed bar cannot be dragged, so it shows no split cursor anywhere along its length.
    f.Splitter->SetCollapsed(true);
    SendMouse(bar, QEvent::MouseMove, OffGrip(bar), Qt::NoButton, Qt::NoButton);
    QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
    f.Splitter->SetCollapsed(false);
    SendMouse(bar, QEvent::MouseMove, OffGrip(bar), Qt::NoButton, Qt::NoButton);
    // The cursor is checked after another move over the bar, once the pane has been expanded.
    QCOMPARE(bar->cursor().shape(), own);
}

void TExSplitterTest::PaintsFrameArrowsAndRidge() {
    TSplitterFixture f(TExSplitter::alTop, {300, 300});
    f.Splitter->SetNeighbour(f.First);
    f.Splitter->SetColor(QColor(200, 200, 120));
    TExSplitterHandle* bar = f.Bar();
    QImage image = bar->grab().toImage();
    const QRect grip = bar->GripRect(); // x 120..179, y 1..7, middle line y 4
    const QPalette palette = bar->palette();

    // The corner of the bar lies outside the frame and shows the colour that was set.
    QCOMPARE(image.pixel(0, 0), QColor(200, 200, 120).rgb());
    // The frame runs one pixel outside the grip: (119, 0) is its top left corner and (180, 8) its
    // bottom right one.
    QCOMPARE(image.pixel(grip.left() - 1, 0), QColor(104, 120, 152).rgb());
    QCOMPARE(image.pixel(grip.right() + 1, grip.bottom() + 1), QColor(104, 120, 152).rgb());
    // Ridge: the first dot 15 pixels into the grip, three colours across.
    const int m = (grip.top() + grip.top() + grip.height()) / 2;
    // m is (1 + 1 + 7) / 2, rounded down to 4. A dot is one column of three pixels: light above
    // the middle line, dark on it, shadow below.
    QCOMPARE(image.pixel(grip.left() + 15, m - 1), palette.color(QPalette::Light).rgb());
    QCOMPARE(image.pixel(grip.left() + 15, m), palette.color(QPalette::Dark).rgb());
    QCOMPARE(image.pixel(grip.left() + 15, m + 1), palette.color(QPalette::Shadow).rgb());
    // The next column shows the bar colour again, as the dots do not touch.
    QCOMPARE(image.pixel(grip.left() + 16, m), QColor(200, 200, 120).rgb());
    // Arrow tip pointing up, then down once collapsed.
    const QColor highlight = palette.color(QPalette::Highlight);
    // Column 128 runs through the tip of the arrow, so it is coloured both above and below the
    // middle line.
    QCOMPARE(image.pixel(grip.left() + 8, m - 1), highlight.rgb());
    QCOMPARE(image.pixel(grip.left() + 8, m + 1), highlight.rgb());
    f.Splitter->SetCollapsed(true);
    // The image is a copy, so the bar has to be grabbed again after the change.
    image = bar->grab().toImage();
    QCOMPARE(image.pixel(grip.left() + 8, m + 1), highlight.rgb());
    // Column 126, two pixels beside the tip, tells the direction: coloured above the middle line
    // but not below it, so the shape narrows downwards.
    QCOMPARE(image.pixel(grip.left() + 6, m - 1), highlight.rgb());
    QCOMPARE(image.pixel(grip.left() + 6, m + 1), QColor(200, 200, 120).rgb());
}

QTEST_MAIN(TExSplitterTest)
#include "tst_exsplitter.moc"
