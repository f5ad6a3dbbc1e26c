/*
 * Turns mouse, key, shortcut and timer events into clicks and a few state flags, and draws the
 * button from those flags. The event handlers change the press state, the latch FDown and the hot
 * flag; paintEvent reads them, picks one of four faces and lets it draw. Clicks leave through
 * DoClick whatever caused them. Buttons of one group find each other through their common parent
 * and notify each other directly, so there is no group object to keep in step.
 */
#include "MMButton.h"

#include "Gradients.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>
#include <QTimer>

namespace {

// One switch for the whole program. FaceKind reads it at paint time, so a change shows in a button
// only when that button is next repainted.
bool ThemedFacesOn = true;

constexpr int HoverInterval = 200;

} // namespace

bool TCustomMMButton::ThemedFaces() {
    return ThemedFacesOn;
}

void TCustomMMButton::SetThemedFaces(bool on) {
    ThemedFacesOn = on;
}

TCustomMMButton::TCustomMMButton(bool focusable, QWidget* parent)
    : QAbstractButton(parent), FFocusable(focusable) {
    // The face is painted whole, so there is no background to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(focusable ? Qt::ClickFocus : Qt::NoFocus);
    resize(80, 30);
    const QPalette pal = palette();
    FColor = pal.color(QPalette::Base);
    // These follow the colour of the new button once and not afterwards.
    FFrameDisabledColor = FFrameDownColor = FFrameHotColor = FFrameUpColor = FColor;
    FColorDisabled = FColorDown = FColorHot = FColor;
    FFontColor = pal.color(QPalette::ButtonText);
}

// The timers are children of the button, so Qt deletes them with it.
TCustomMMButton::~TCustomMMButton() = default;

void TCustomMMButton::SetCaption(const QString& caption) {
    setText(caption);
    update();
}

// A bitmap for the disabled state has to be set after this one, or the generated glyph replaces
// it. The glyph uses the key colour of this moment; changing TransparentColor later does not
// rebuild it. A null bitmap leaves the previous disabled one in place.
void TCustomMMButton::SetBitmapUp(const QImage& bitmap) {
    FBitmapUp = bitmap;
    update();
    if (!FBitmapUp.isNull()) FBitmapDisabled = DisabledGlyph(FBitmapUp, FTransparentColor);
}

void TCustomMMButton::SetBitmapDown(const QImage& bitmap) {
    FBitmapDown = bitmap;
    update();
}

void TCustomMMButton::SetBitmapHigh(const QImage& bitmap) {
    FBitmapHigh = bitmap;
    update();
}

void TCustomMMButton::SetBitmapDisabled(const QImage& bitmap) {
    FBitmapDisabled = bitmap;
    update();
}

void TCustomMMButton::SetBitmapPosition(TMMButtonElementPosition position) {
    FBitmapPosition = position;
    repaint();
}

void TCustomMMButton::SetCaptionPosition(TMMButtonElementPosition position) {
    FCaptionPosition = position;
    repaint();
}

void TCustomMMButton::SetBitmapOffset(int offset) {
    FBitmapOffset = offset;
    repaint();
}

void TCustomMMButton::SetCaptionOffset(int offset) {
    FCaptionOffset = offset;
    repaint();
}

void TCustomMMButton::SetTransparentColor(const QColor& c) {
    FTransparentColor = c;
    update();
}

void TCustomMMButton::SetTransparent(bool on) {
    FTransparent = on;
    repaint();
}

void TCustomMMButton::SetAllowAllUp(bool on) {
    FAllowAllUp = on;
    SendGroupPressed();
}

// Joining a group hands this button's AllowAllUp to the members already there, and if it is down
// itself it releases the one that was latched.
void TCustomMMButton::SetGroupIndex(int index) {
    FGroupIndex = index;
    SendGroupPressed();
}

void TCustomMMButton::SetDown(bool down) {
    // Only a group member can latch.
    if (FGroupIndex == 0) down = false;
    if (down == FDown) return;
    // The latched button of a group that must keep one down stays down.
    if (FDown && !FAllowAllUp) return;
    // FDown must change before the notice goes out, because GroupPressed compares the sender's
    // FDown with its own. If A is latched and B goes down, A finds both down and lets go without
    // meeting the guard above.
    FDown = down;
    FButtonPressState = down ? 1 : 0;
    SendGroupPressed();
    SendGroupRepaint();
}

// Includes the button itself. Only direct children of the same parent with exactly the same class
// count, so a TMMButton and a TMFButton with index 1 form separate groups. For index 0 the list is
// empty.
QList<TCustomMMButton*> TCustomMMButton::GroupMembers() const {
    QList<TCustomMMButton*> members;
    if (FGroupIndex == 0 || !parentWidget()) return members;
    const auto siblings = parentWidget()->findChildren<TCustomMMButton*>(Qt::FindDirectChildrenOnly);
    for (TCustomMMButton* sibling : siblings)
        if (sibling->metaObject() == metaObject() && sibling->FGroupIndex == FGroupIndex) members << sibling;
    return members;
}

void TCustomMMButton::SendGroupPressed() {
    for (TCustomMMButton* member : GroupMembers())
        if (member != this) member->GroupPressed(this);
}

// Runs on the receiving member and sends nothing on, so notices cannot go round in circles.
void TCustomMMButton::GroupPressed(TCustomMMButton* sender) {
    if (sender->FDown && FDown) {
        FDown = false;
        FButtonPressState = 0;
    }
    repaint();
    FAllowAllUp = sender->FAllowAllUp;
}

void TCustomMMButton::SendGroupRepaint() {
    for (TCustomMMButton* member : GroupMembers())
        member->repaint();
}

// Emits the signal directly instead of calling click(), so QAbstractButton's down and checked
// states stay out of it and pressed and released are not sent. The enabled test is needed here
// because a slot may disable the button while it is held.
void TCustomMMButton::DoClick() {
    if (isEnabled()) emit clicked(false);
}

// Mouse

void TCustomMMButton::PressSteps() {
    if (!FDown) {
        FButtonPressState = 1;
        repaint();
    }
    FTracking = true;
    if (FStyle & rfAllowTimer) {
        if (!FRepeatTimer) {
            FRepeatTimer = new QTimer(this);
            FRepeatTimer->setObjectName(QStringLiteral("RepeatTimer"));
            connect(FRepeatTimer, &QTimer::timeout, this, &TCustomMMButton::RepeatTick);
        }
        // start() also sets the interval, so a new press begins with InitialDelay again although
        // RepeatTick has changed the interval.
        FRepeatTimer->start(FInitialDelay);
    }
}

void TCustomMMButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    if (FFocusable && focusPolicy() != Qt::NoFocus && !hasFocus()) setFocus(Qt::MouseFocusReason);
    FSkipReleaseClick = false;
    PressSteps();
}

void TCustomMMButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    // The second press of a double click clicks at once; its release does not.
    PressSteps();
    // Qt sends press, release, double click, release. The first release clicks and the DoClick
    // below is the second click; without this mark the last release would add a third.
    FSkipReleaseClick = true;
    DoClick();
}

void TCustomMMButton::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (FTracking) {
        // The row just below the bottom edge still counts as inside here.
        const bool inside = pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() <= height();
        // A latched button shows 2 inside and 1 outside, others 1 and 0. Dragging off an ordinary
        // button therefore lifts it, while a latched one keeps looking pushed.
        const int state = inside ? (FDown ? 2 : 1) : (FDown ? 1 : 0);
        if (state != FButtonPressState) {
            FButtonPressState = state;
            repaint();
        }
    } else if (!FPointerInside) {
        CursorCheck(pos);
    }
}

void TCustomMMButton::mouseReleaseEvent(QMouseEvent* e) {
    if (FRepeatTimer) FRepeatTimer->stop();
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    const bool skipClick = FSkipReleaseClick;
    FSkipReleaseClick = false;
    // The click goes out before the latch changes, so a directly connected slot still reads the
    // old Down(). FTracking is required so that a release without a press does not click.
    if (FTracking && !skipClick && rect().contains(pos)) DoClick();
    if (FTracking) {
        FTracking = false;
        const bool inside = pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() <= height();
        if (FGroupIndex != 0) {
            if (inside)
                SetDown(!FDown);
            else if (FDown)
                FButtonPressState = 2;
            repaint();
        } else {
            // Cleared here and set hot again by CursorCheck below when the pointer is still
            // inside. If a slot has just disabled the button, that check is skipped and the button
            // ends up neither pushed nor hot.
            FButtonPressState = 0;
            FHot = false;
            FPointerInside = false;
            if (inside) repaint();
        }
    }
    if (isEnabled()) CursorCheck(pos);
}

void TCustomMMButton::CursorCheck(const QPoint& pos) {
    if (!isEnabled()) return;
    if (rect().contains(pos))
        EnterSteps();
    else
        LeaveSteps();
}

void TCustomMMButton::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    FCursorOver = true;
    EnterSteps();
}

void TCustomMMButton::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    FCursorOver = false;
    LeaveSteps();
}

void TCustomMMButton::EnterSteps() {
    if (!isEnabled()) return;
    FHot = true;
    FPointerInside = true;
    repaint();
    SendGroupRepaint();
    if (FHoverPoll) {
        if (!FHoverTimer) {
            FHoverTimer = new QTimer(this);
            FHoverTimer->setObjectName(QStringLiteral("HoverTimer"));
            FHoverTimer->setInterval(HoverInterval);
            connect(FHoverTimer, &QTimer::timeout, this, &TCustomMMButton::HoverTick);
        }
        // A timer still running from an earlier entry is kept; it stops on the first tick that
        // finds the pointer gone.
        if (!FHoverTimer->isActive()) FHoverTimer->start();
    }
    emit HighLighted();
}

void TCustomMMButton::LeaveSteps() {
    // For a group member 1 can mean latched, so only a button outside a group is lifted here.
    if (FButtonPressState == 1 && FGroupIndex == 0) FButtonPressState = 0;
    FHot = false;
    FPointerInside = false;
    repaint();
    SendGroupRepaint();
    emit DeHighLighted();
}

void TCustomMMButton::HoverTick() {
    // Also ends a hot state whose leave notice never came.
    if (CursorOverButton()) return;
    LeaveSteps();
    if (FHoverTimer) FHoverTimer->stop();
}

void TCustomMMButton::RepeatTick() {
    // The first tick came after InitialDelay; from now on Delay applies. With the defaults, ticks
    // fall about 400, 500 and 600 ms after the press.
    if (FRepeatTimer) FRepeatTimer->setInterval(FDelay);
    // The timer runs on while the pointer is dragged off, but state 0 does not click, so the
    // repeat pauses outside.
    if (FButtonPressState == 1 && FPointerInside) DoClick();
}

// Keys and other notices

bool TCustomMMButton::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut) {
        // The accelerator of the caption.
        DoClick();
        return true;
    }
    return QAbstractButton::event(e);
}

void TCustomMMButton::keyPressEvent(QKeyEvent* e) {
    if (!FFocusable) {
        // Clicked by mouse and accelerator only.
        e->ignore();
        return;
    }
    // Esc belongs to the window (its cancel button, or closing it).
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    // Every other key stops here; Enter and Space click, held keys click again.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) DoClick();
    // Accepting also swallows the arrow keys, with which QAbstractButton would move the focus. Tab
    // still works, as QWidget handles it before calling this method.
    e->accept();
}

void TCustomMMButton::keyReleaseEvent(QKeyEvent* e) {
    if (!FFocusable)
        QAbstractButton::keyReleaseEvent(e);
    else
        e->accept();
}

void TCustomMMButton::changeEvent(QEvent* e) {
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        repaint();
    else if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange)
        update();
}

void TCustomMMButton::focusInEvent(QFocusEvent* e) {
    QAbstractButton::focusInEvent(e);
    repaint();
}

void TCustomMMButton::focusOutEvent(QFocusEvent* e) {
    QAbstractButton::focusOutEvent(e);
    repaint();
}

// Painting

QColor TCustomMMButton::ButtonFace() const {
    return palette().color(QPalette::Active, QPalette::Button);
}

TCustomMMButton::TFaceKind TCustomMMButton::FaceKind() const {
    // The theme wins over FlatButton. A button that takes no focus must exceed 12 pixels both
    // ways: 13 by 13 is themed, 12 by 30 falls through to the flat or bitmap face.
    if (ThemedFacesOn && (FFocusable || (width() > 12 && height() > 12))) return fkThemed;
    if (FFlatButton) return FFocusable && FColor != ButtonFace() ? fkGradient : fkFlat;
    return fkBitmap;
}

QImage TCustomMMButton::StateBitmap() const {
    // Later tests override earlier ones: disabled beats pushed, pushed beats hot. A state without
    // its own bitmap changes nothing, so a hot, pushed button lacking a down bitmap shows the high
    // one.
    QImage bitmap = FBitmapUp;
    if (!FBitmapHigh.isNull() && FHot) bitmap = FBitmapHigh;
    if (!FBitmapDown.isNull() && Pushed()) bitmap = FBitmapDown;
    if (!FBitmapDisabled.isNull() && !isEnabled()) bitmap = FBitmapDisabled;
    return bitmap;
}

int TCustomMMButton::StateImageIndex() const {
    int index = FImgIndexUp;
    if (FImgIndexHigh != -1 && FHot) index = FImgIndexHigh;
    if (FImgIndexDown != -1 && Pushed()) index = FImgIndexDown;
    if (FImgIndexDisabled != -1 && !isEnabled()) index = FImgIndexDisabled;
    return index;
}

void TCustomMMButton::paintEvent(QPaintEvent*) {
    // Sized in device pixels: 80 by 30 at a ratio of 1.5 gives 120 by 45. With the ratio set, the
    // faces draw in widget coordinates. A new QPixmap has undefined contents, so each face starts
    // by filling the whole rectangle.
    QPixmap face(size() * devicePixelRatioF());
    face.setDevicePixelRatio(devicePixelRatioF());
    {
        QPainter p(&face);
        switch (FaceKind()) {
        case fkThemed:
            PaintThemed(p);
            break;
        case fkFlat:
            PaintFlat(p);
            break;
        case fkGradient:
            PaintGradient(p);
            break;
        case fkBitmap:
            PaintBitmapFace(p);
            break;
        }
    }
    QPainter(this).drawPixmap(0, 0, face);
}

void TCustomMMButton::DrawBitmap(QPainter& p, const QPoint& at, const QImage& bitmap) {
    if (!FTransparent || !FTransparentColor.isValid()) {
        p.drawImage(at, bitmap);
        return;
    }
    // Pixels of the key colour leave what lies below unchanged.
    const QColor key = bitmap.depth() == 1 ? QColor(Qt::white) : FTransparentColor;
    QImage keyed = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the comparison, which is otherwise exact. With a white key 0xFFFFFFFF
    // becomes 0, fully transparent, while 0xFFFEFFFF stays.
    const QRgb keyRgb = key.rgb() & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == keyRgb) line[x] = 0;
    }
    p.drawImage(at, keyed);
}

void TCustomMMButton::DrawStateBitmap(QPainter& p) {
    if (FBitmapUp.isNull()) return;
    const QImage bitmap = StateBitmap();
    DrawBitmap(p, ElementOrigin(FBitmapPosition, size(), bitmap.size(), FBitmapOffset), bitmap);
}

void TCustomMMButton::DrawListImage(QPainter& p, bool disabledRendering) {
    if (!FBitmapImgList) return;
    const int index = StateImageIndex();
    if (index < 0 || index >= FBitmapImgList->size()) return;
    QPixmap image = FBitmapImgList->at(index);
    if (disabledRendering) {
        QStyleOption option;
        option.initFrom(this);
        image = style()->generatedIconPixmap(QIcon::Disabled, image, &option);
    }
    p.drawPixmap(ElementOrigin(FBitmapPosition, size(), image.size(), FBitmapOffset), image);
}

QColor TCustomMMButton::CaptionColor() const {
    if (!isEnabled()) return FFontDisabledColor;
    if (Pushed()) return FFontDownColor;
    if (FHot) return FFontHotColor;
    return FFontColor;
}

void TCustomMMButton::DrawCaption(QPainter& p, const QColor& color) {
    const QString caption = DrawnCaption(text());
    if (caption.isEmpty()) return;
    const int w = width(), h = height(), offset = FCaptionOffset;
    p.setFont(font());
    p.setPen(color);
    if (FCaptionPosition == bgpLeft && !FFocusable) {
        // One line, not wrapped, the ampersand drawn as it is.
        const int textHeight = p.fontMetrics().height();
        p.drawText(QRect(offset, (h - textHeight) / 2, w * 4, textHeight), Qt::AlignLeft | Qt::TextSingleLine,
                   caption);
        return;
    }
    QRect start;
    int align = Qt::AlignLeft;
    bool centreAcross = true;
    switch (FCaptionPosition) {
    case bgpLeft:
        start = QRect(QPoint(offset, 0), QPoint(w - 1, h - 1));
        centreAcross = false;
        break;
    case bgpRight:
        start = QRect(QPoint(0, 0), QPoint(w - offset - 1, h - 1));
        align = Qt::AlignRight;
        break;
    case bgpTop:
        start = QRect(QPoint(0, offset), QPoint(w - 1, h - 1));
        centreAcross = !FFocusable;
        break;
    case bgpBottom:
        start = QRect(QPoint(0, 0), QPoint(w - 1, h - offset - 1));
        break;
    case bgpCentre:
    default:
        start = QRect(0, 0, w, h);
        align = Qt::AlignHCenter;
        break;
    }
    // The same flags serve for measuring and drawing, otherwise the lines could break in different
    // places. The height of 10000 below lets wrapped text be measured in full.
    const int flags = align | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // Measure in the start rectangle, then centre the measured block.
    const QRect bound = p.fontMetrics().boundingRect(
        QRect(start.left(), start.top(), std::max(1, start.width()), 10000), flags, caption);
    QRect measured(start.left(), start.top(), std::min(bound.width(), std::max(1, start.width())),
                   bound.height());
    // In an 80 by 30 button a centred text of 40 by 16 is measured at 0, 0, so dx is (80 - 40) / 2
    // = 20 and dy is (30 - 16) / 2 = 7. Text taller than the button gives a negative dy and loses
    // lines at top and bottom.
    const int dx = centreAcross ? (w - (measured.right() + 1)) / 2 : 0;
    const int dy = (h - (measured.bottom() + 1)) / 2;
    measured.translate(dx, dy);
    // Draw with a little room to spare: the block was measured with rounded
    // widths, and in a box exactly that wide the text engine can wrap the last
    // word onto a line below, where it is cut off.
    const int slack = p.fontMetrics().averageCharWidth();
    // The room is added away from the aligned edge, so the text does not move: left-aligned text
    // gets it on the right, centred text on both sides.
    QRect drawn = measured;
    if (align & Qt::AlignHCenter)
        drawn.adjust(-slack, 0, slack, 0);
    else if (align & Qt::AlignRight)
        drawn.adjust(-slack, 0, 0, 0);
    else
        drawn.adjust(0, 0, slack, 0);
    drawn.setLeft(std::max(drawn.left(), 0));
    drawn.setRight(std::min(drawn.right(), w - 1));
    p.drawText(drawn, flags, caption);
}

void TCustomMMButton::PaintThemed(QPainter& p) {
    if (!FFocusable)
        p.fillRect(rect(), FColor);
    else
        p.fillRect(rect(), ButtonFace());
    const bool enabled = isEnabled();
    const bool focusMark = FFocusable && hasFocus() && !Pushed() && !FHot;
    if (FFramed3d) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = rect();
        // initFrom sets these from the real widget state; they are cleared so that the button's
        // own flags decide.
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
        if (enabled && Pushed())
            option.state |= QStyle::State_Sunken;
        else
            option.state |= QStyle::State_Raised;
        if (enabled && FHot && !Pushed()) option.state |= QStyle::State_MouseOver;
        if (focusMark) {
            option.features |= QStyleOptionButton::DefaultButton;
            option.state |= QStyle::State_HasFocus;
        }
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    } else {
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.rect = rect();
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
        option.state |= QStyle::State_AutoRaise;
        const bool hot = enabled && (FHot || focusMark);
        if (enabled && Pushed())
            option.state |= QStyle::State_Sunken | QStyle::State_Raised;
        else if (hot)
            option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
        // An idle or disabled button gets no panel, only the background and its contents.
        if (enabled && (Pushed() || hot))
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, this);
    }
    DrawStateBitmap(p);
    DrawListImage(p, !enabled);
    DrawCaption(p, enabled ? palette().color(QPalette::ButtonText) : FFontDisabledColor);
}

namespace {

// One pixel wide: top and left edges in a, bottom and right in b.
void FrameLine(QPainter& p, QRect& r, const QColor& a, const QColor& b) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), a);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), a);
    // Drawn after the top and left edges, so the top right and bottom left corners take colour b.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), b);
    r.adjust(1, 1, -1, -1);
}

} // namespace

void TCustomMMButton::PaintFlat(QPainter& p) {
    p.fillRect(rect(), FFocusable ? ButtonFace() : FTransparentColor);
    const bool enabled = isEnabled();
    QColor frame = FFrameDisabledColor;
    if (enabled) {
        frame = FFrameUpColor;
        if (FHot) frame = FFrameHotColor;
        if (Pushed()) frame = FFrameDownColor;
    }
    QRect r = rect();
    // Two rings here, one for the plain frame, none without Framed. An 80 by 30 button keeps a
    // face of 76 by 26, 78 by 28 or its full size.
    if (FFramed && FFramed3d) {
        if (FFramedOuter)
            FrameLine(p, r, FFrameOuterColor, FFrameOuterColor);
        else
            FrameLine(p, r, DarkerShade(FFrameOuterColor), LighterShade(FFrameOuterColor));
        // Light above and dark below looks raised; swapping the shades makes a pushed frame look
        // sunken.
        if (Pushed())
            FrameLine(p, r, DarkerShade(frame), LighterShade(frame));
        else
            FrameLine(p, r, LighterShade(frame), DarkerShade(frame));
    } else if (FFramed) {
        FrameLine(p, r, frame, frame);
    }
    QColor faceColor = FColorDisabled;
    if (enabled) faceColor = Pushed() ? FColorDown : FHot ? FColorHot : FColor;
    p.fillRect(r, faceColor);
    DrawStateBitmap(p);
    DrawListImage(p, FFocusable && !enabled);
    DrawCaption(p, CaptionColor());
    if (FFocusable && hasFocus() && FFrameFocusColor.isValid()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(QPoint(3, 3), QPoint(width() - 4, height() - 4));
        option.backgroundColor = faceColor;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void TCustomMMButton::PaintGradient(QPainter& p) {
    p.fillRect(rect(), ButtonFace());
    const bool hotOrPushed = FHot || Pushed();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(hotOrPushed ? QColor(104, 112, 128) : QColor(144, 140, 160));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 1, 1);
    // One pixel shorter than the first, so the bottom edge comes out two pixels thick.
    p.drawRoundedRect(QRect(0, 0, width() - 1, height() - 2), 1, 1);
    const QRect r = rect().adjusted(2, 2, -2, -2);
    // Hot uses the idle colours in reverse order; pushed runs the same way as hot in darker tones.
    if (Pushed())
        GradientRect(p, r, QColor(152, 168, 184), QColor(192, 204, 216), 1);
    else if (FHot)
        GradientRect(p, r, QColor(184, 200, 216), QColor(224, 236, 248), 1);
    else
        GradientRect(p, r, QColor(224, 236, 248), QColor(184, 200, 216), 1);
    // Drawn before the pictures, unlike on the themed and flat faces, so a picture covers the
    // caption where they overlap.
    DrawCaption(p, CaptionColor());
    if (hasFocus() && FFrameFocusColor.isValid() && !Pushed()) {
        p.setPen(QColor(0, 0, 128));
        p.setBrush(Qt::NoBrush);
        // drawRect outlines one pixel beyond the given width and height, so -2 leaves one free
        // pixel on the right and bottom, matching the 1 on the other sides.
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    DrawStateBitmap(p);
    DrawListImage(p, !isEnabled());
}

// The bitmap is the whole face: it is drawn at the top left corner without caption, list image or
// keying, and the up bitmap stands in for a missing one.
void TCustomMMButton::PaintBitmapFace(QPainter& p) {
    p.fillRect(rect(), FTransparentColor.isValid() ? FTransparentColor : QColor(Qt::white));
    QImage bitmap;
    if (FHot)
        bitmap = Pushed() ? FBitmapDown : FBitmapHigh;
    else if (Pushed())
        bitmap = FBitmapDown;
    if (bitmap.isNull()) bitmap = FBitmapUp;
    if (!bitmap.isNull()) p.drawImage(0, 0, bitmap);
}
