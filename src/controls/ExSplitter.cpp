/*
 * Draws and runs a splitter bar whose grip collapses or restores one chosen pane, the neighbour.
 * The splitter derives the bar and the pane across it from FAlign and the neighbour's index, and
 * the handle asks for them afresh on each event, so other handles keep the stock behaviour. A
 * press on the grip goes to SetCollapsed, which pins the neighbour's size limits; a press
 * elsewhere starts a normal drag that ends in StopSizing. Both paths emit Moved.
 */
#include "controls/ExSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

// The frame drawn around the grip of a coloured bar.
const QColor GripFrameColor(104, 120, 152);

} // namespace

// ---------------------------------------------------------------------------
// TExSplitterHandle

TExSplitterHandle::TExSplitterHandle(Qt::Orientation orientation, TExSplitter* parent)
    : QSplitterHandle(orientation, parent) {
    // The cursor changes over the grip without a button held down.
    setMouseTracking(true);
}

// The unchecked cast holds because createHandle gives each handle a TExSplitter as its parent.
TExSplitter* TExSplitterHandle::Splitter() const {
    return static_cast<TExSplitter*>(splitter());
}

bool TExSplitterHandle::IsBar() const {
    return Splitter()->Bar() == this;
}

// The grip is the middle fifth of the bar, one pixel in from its long edges: a vertical bar of 9
// by 200 gives x 1, y 80, width 7, height 40.
QRect TExSplitterHandle::GripRect() const {
    const int width = this->width();
    const int height = this->height();
    if (VerticalBar()) {
        const int grip = height / 5;
        return QRect(1, (height - grip) / 2, width - 2, grip);
    }
    const int grip = width / 5;
    return QRect((width - grip) / 2, 1, grip, height - 2);
}

QRect TExSplitterHandle::GripHitRect() const {
    return GripRect().adjusted(-2, -2, 2, 2);
}

bool TExSplitterHandle::GripFramed() const {
    return Splitter()->EffectiveColor() != palette().color(QPalette::Button);
}

// Without a frame the ornament also takes the one-pixel border that the frame would have covered.
QRect TExSplitterHandle::OrnamentRect() const {
    return GripFramed() ? GripRect() : GripRect().adjusted(-1, -1, 1, 1);
}

// The arrows point the way the bar will go on a click: with alLeft, left while the pane is open
// and right once it is collapsed.
TExSplitterHandle::TArrowDirection TExSplitterHandle::ArrowDirection() const {
    const bool collapsed = Splitter()->Collapsed();
    switch (Splitter()->Align()) {
    case TExSplitter::alTop:
        return collapsed ? adDown : adUp;
    case TExSplitter::alBottom:
        return collapsed ? adUp : adDown;
    case TExSplitter::alLeft:
        return collapsed ? adRight : adLeft;
    case TExSplitter::alRight:
        break;
    }
    return collapsed ? adLeft : adRight;
}

// Dots keep 15 pixels clear at both ends for the arrows. A vertical ornament 42 high gives (42 -
// 30) / 2 + 1 = 7 dots, at offsets 15 to 27; a short one gives a negative count, held at 0.
int TExSplitterHandle::RidgeDotCount() const {
    const QRect ornament = OrnamentRect();
    const int count = VerticalBar() ? (ornament.height() - 30) / 2 + 1 : (ornament.width() - 30) / 3 + 1;
    return qMax(0, count);
}

void TExSplitterHandle::paintEvent(QPaintEvent* event) {
    if (!IsBar()) {
        QSplitterHandle::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Splitter()->EffectiveColor());

    if (GripFramed()) {
        painter.setPen(GripFrameColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(GripRect().adjusted(-1, -1, 0, 0)); // the grip grown by one, outline only
    }

    // Edges as exclusive coordinates, the way the sizes below are counted.
    const QRect o = OrnamentRect();
    const int left = o.left();
    const int top = o.top();
    const int right = o.left() + o.width();
    const int bottom = o.top() + o.height();
    const QColor highlight = palette().color(QPalette::Highlight);
    painter.setPen(highlight);
    painter.setBrush(highlight);
    const TArrowDirection direction = ArrowDirection();
    const auto arrow = [&painter](QPoint baseStart, QPoint baseEnd, QPoint tip) {
        painter.drawPolygon(QPolygon({baseStart, baseEnd, tip}));
    };

    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor darkShadow = palette().color(QPalette::Shadow);
    const int dots = RidgeDotCount();

    if (VerticalBar()) {
        // The arrow is three pixels across, centred on m: for an ornament from 0 to 9, m is 4, and
        // a right arrow has its base at 3 and its tip at 5.
        const int m = (left + right) / 2;
        const int tipX = direction == adRight ? m + 1 : m - 1;
        const int baseX = direction == adRight ? m - 1 : m + 1;
        arrow({baseX, top + 6}, {baseX, top + 10}, {tipX, top + 8});
        arrow({baseX, bottom - 10}, {baseX, bottom - 6}, {tipX, bottom - 8});
        for (int i = 0; i < dots; ++i) {
            const int y = top + 15 + 2 * i;
            painter.fillRect(m - 1, y, 1, 1, light);
            painter.fillRect(m, y, 1, 1, shadow);
            painter.fillRect(m + 1, y, 1, 1, darkShadow);
        }
    } else {
        const int m = (top + bottom) / 2;
        const int tipY = direction == adUp ? m - 1 : m + 1;
        const int baseY = direction == adUp ? m + 1 : m - 1;
        arrow({left + 6, baseY}, {left + 10, baseY}, {left + 8, tipY});
        arrow({right - 10, baseY}, {right - 6, baseY}, {right - 8, tipY});
        for (int i = 0; i < dots; ++i) {
            const int x = left + 15 + 3 * i;
            painter.fillRect(x, m - 1, 1, 1, light);
            painter.fillRect(x, m, 1, 1, shadow);
            painter.fillRect(x, m + 1, 1, 1, darkShadow);
        }
    }
}

void TExSplitterHandle::mousePressEvent(QMouseEvent* event) {
    if (IsBar()) {
        TExSplitter* splitter = Splitter();
        if (GripHitRect().contains(event->position().toPoint())) {
            // Any button on the grip toggles; it starts no drag.
            splitter->SetCollapsed(!splitter->Collapsed());
            event->accept();
            return;
        }
        if (splitter->Collapsed()) {
            event->accept(); // a collapsed bar is not dragged
            return;
        }
        // StopSizing compares against this to tell a real drag from a plain click.
        splitter->FDragStartSize = splitter->NeighbourSize();
    }
    if (event->button() == Qt::LeftButton) Dragging = true;
    QSplitterHandle::mousePressEvent(event);
}

void TExSplitterHandle::mouseMoveEvent(QMouseEvent* event) {
    // A press on the grip or on a collapsed bar leaves Dragging false, so moving with that button
    // still held cannot drag the bar.
    if (Dragging) QSplitterHandle::mouseMoveEvent(event);
    if (!IsBar()) return;
    if (GripHitRect().contains(event->position().toPoint())) {
        // Saved only on entering the grip; a second save while inside would store the arrow
        // itself. Over a collapsed bar the arrow stays even off the grip, since the bar cannot be
        // dragged.
        if (!SavedCursor) SavedCursor = cursor();
        setCursor(Qt::ArrowCursor);
    } else if (!Splitter()->Collapsed() && SavedCursor) {
        setCursor(*SavedCursor);
        SavedCursor.reset();
    }
}

void TExSplitterHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (!Dragging || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The base class goes first: without opaque resizing it applies the new sizes only on release,
    // and StopSizing must see them.
    QSplitterHandle::mouseReleaseEvent(event);
    Dragging = false;
    if (IsBar()) Splitter()->StopSizing();
}

// ---------------------------------------------------------------------------
// TExSplitter

TExSplitter::TExSplitter(TAlign align, QWidget* parent)
    : QSplitter(align == alTop || align == alBottom ? Qt::Vertical : Qt::Horizontal, parent), FAlign(align) {
    setHandleWidth(9);
}

TExSplitter::~TExSplitter() = default;

void TExSplitter::SetAlign(TAlign align) {
    if (align == FAlign) return;
    // Expands while the old alignment still holds, because the bar and the opposite pane are
    // worked out from FAlign.
    SetCollapsed(false);
    FAlign = align;
    setOrientation(align == alTop || align == alBottom ? Qt::Vertical : Qt::Horizontal);
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
}

void TExSplitter::SetNeighbour(QWidget* neighbour) {
    if (neighbour == FNeighbour) return;
    // The old neighbour must get its size and limits back before it is replaced.
    SetCollapsed(false);
    FNeighbour = neighbour;
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
}

// Gives -1 unless a bar lies on the side that FAlign names. Handle 0 has no pane before it, so
// alRight with the neighbour at index 0 fails, while alLeft there uses bar 1 if a second pane
// exists.
int TExSplitter::NeighbourIndex() const {
    if (!FNeighbour) return -1;
    const int index = indexOf(FNeighbour);
    if (index < 0) return -1;
    const int bar = FAlign == alTop || FAlign == alLeft ? index + 1 : index;
    return bar >= 1 && bar < count() ? index : -1;
}

int TExSplitter::BarIndex() const {
    const int index = NeighbourIndex();
    if (index < 0) return -1;
    return FAlign == alTop || FAlign == alLeft ? index + 1 : index;
}

int TExSplitter::OppositeIndex() const {
    const int index = NeighbourIndex();
    if (index < 0) return -1;
    return FAlign == alTop || FAlign == alLeft ? index + 1 : index - 1;
}

TExSplitterHandle* TExSplitter::Bar() const {
    const int index = BarIndex();
    return index < 0 ? nullptr : qobject_cast<TExSplitterHandle*>(handle(index));
}

int TExSplitter::NeighbourSize() const {
    const int index = NeighbourIndex();
    return index < 0 ? -1 : sizes().value(index);
}

// An explicit minimum wins; otherwise an Ignored policy counts as 0 and other policies use the
// minimum size hint.
int TExSplitter::MinimumLength(const QWidget* widget) const {
    const int minimum = Pick(widget->minimumSize());
    if (minimum > 0) return minimum;
    const QSizePolicy::Policy policy = orientation() == Qt::Horizontal
                                           ? widget->sizePolicy().horizontalPolicy()
                                           : widget->sizePolicy().verticalPolicy();
    if (policy == QSizePolicy::Ignored) return 0;
    return qMax(0, Pick(widget->minimumSizeHint()));
}

// Needs a valid NeighbourIndex, as the lists are indexed unchecked. Only the pane across the bar
// pays for the change: from 300 and 500, a size of 200 leaves it 600. When both are 0 there is
// nothing to share and its length is left alone.
void TExSplitter::ResizeNeighbour(int size) {
    const int neighbour = NeighbourIndex();
    const int opposite = OppositeIndex();
    QList<int> lengths = sizes();
    const int shared = lengths[neighbour] + lengths[opposite];
    if (shared > 0) lengths[opposite] = qMax(0, shared - size);
    lengths[neighbour] = size;
    setSizes(lengths);
}

// Equal minimum and maximum stop the splitter's layout from giving the collapsed pane room. The
// former limits are kept for ReleaseNeighbour.
void TExSplitter::PinNeighbour() {
    QWidget* neighbour = FNeighbour;
    PinnedWidget = neighbour;
    PinnedMinimum = neighbour->minimumSize();
    PinnedMaximum = neighbour->maximumSize();
    const int size = qMax(0, CollapsedSize);
    if (orientation() == Qt::Horizontal) {
        neighbour->setMinimumWidth(size);
        neighbour->setMaximumWidth(size);
    } else {
        neighbour->setMinimumHeight(size);
        neighbour->setMaximumHeight(size);
    }
}

// Works on the widget that was pinned, not on FNeighbour, and does nothing when none is.
void TExSplitter::ReleaseNeighbour() {
    if (PinnedWidget) {
        PinnedWidget->setMinimumSize(PinnedMinimum);
        PinnedWidget->setMaximumSize(PinnedMaximum);
    }
    PinnedWidget = nullptr;
}

void TExSplitter::SetCollapsed(bool value) {
    if (value == FCollapsed) return;
    FCollapsed = value;
    if (TExSplitterHandle* bar = Bar()) bar->update();

    if (NeighbourIndex() >= 0) {
        if (value) {
            // Read before pinning, which may already change the size.
            FSavedSize = NeighbourSize();
            PinNeighbour();
            ResizeNeighbour(CollapsedSize);
        } else {
            int size = FSavedSize;
            // Before the splitter is shown or given a size, its lengths say nothing about the real
            // room, so the saved size is used as it is.
            if (isVisible() || testAttribute(Qt::WA_Resized)) {
                // The window may have shrunk since the collapse: the saved
                // size then takes only the room that the pane across the bar
                // can give up, so nothing is pushed out of the splitter.
                const QList<int> lengths = sizes();
                const int room = lengths[NeighbourIndex()] + lengths[OppositeIndex()] -
                                 MinimumLength(widget(OppositeIndex()));
                // With lengths 0 and 350 and a minimum of 100 across the bar, room is 250, so a
                // saved 300 becomes 250. The result never falls below the collapsed size.
                if (size > room) size = qMax(room, qMax(0, CollapsedSize));
            }
            // The limits must go first, or the pinned maximum would hold the pane at its collapsed
            // size.
            ReleaseNeighbour();
            ResizeNeighbour(size);
        }
    } else if (!value) {
        // With no bar to move, the pane still gets its limits back.
        ReleaseNeighbour();
    }
    emit Moved();
}

void TExSplitter::SetColor(const QColor& color) {
    FColor = color;
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
}

QColor TExSplitter::EffectiveColor() const {
    // An invalid FColor means the palette's button colour, which also leaves the grip unframed.
    return FColor.isValid() ? FColor : palette().color(QPalette::Button);
}

void TExSplitter::StopSizing() {
    if (NeighbourIndex() >= 0 && NeighbourSize() != FDragStartSize) {
        // If the pane was collapsed while the drag was under way, the dragged size counts as
        // opening it: the limits are lifted, but FSavedSize is not applied.
        if (FCollapsed) {
            FCollapsed = false;
            ReleaseNeighbour();
        }
        if (TExSplitterHandle* bar = Bar()) bar->update();
    }
    emit Moved();
}

QSplitterHandle* TExSplitter::createHandle() {
    return new TExSplitterHandle(orientation(), this);
}
