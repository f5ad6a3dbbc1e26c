/*
 * Shows a seven-row list of months over a calendar and scrolls it by jog bar, timer, keys or
 * mouse. The rows follow from FShownDate: scrolling goes through MoveMonths, which shifts that
 * date and asks for a repaint, and painting works out the row texts from it. The jog bar turns its
 * actions into scroll codes for DoScroll and springs back to 3. Holding its thumb off the middle
 * sets FJogStep and runs JogTimer. A press brings a month to the middle, and the release reports
 * through OnSelect.
 */
#include "controls/MonthPopup.h"

#include "controls/core/CalendarGrid.h"
#include "base/FormatSettings.h"
#include "controls/core/WorkArea.h"
#include "controls/Calendar.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int BorderWidth = 1;
// The rows stand at offsets -3 to 3. The literal 3 and 6 in RowRect, paintEvent and
// mousePressEvent follow from this count and must change with it.
constexpr int RowCount = 7;

} // namespace

// ---------------------------------------------------------------------------
// TDCMSelScrollBar

TDCMSelScrollBar::TDCMSelScrollBar(TPopupSelector* list) : QScrollBar(Qt::Vertical, list), List(list) {
    setFocusPolicy(Qt::NoFocus);
    setRange(0, 6);
    setValue(3);
    setSingleStep(1);
    setPageStep(2);
    // The value stays in the middle; only the thumb moves while it is held.
    setTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QAbstractSlider::actionTriggered, this, &TDCMSelScrollBar::ActionTriggered);
    connect(this, &QAbstractSlider::sliderMoved, this,
            [this](int position) { List->DoScroll(scTrack, position); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        setSliderPosition(3);
        setValue(3);
        List->DoScroll(scPosition, 3);
    });
    // Steps and pages would move the value: it goes back to the middle.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        // setValue emits valueChanged again, but with 3, so the handler runs once more and stops
        // there.
        if (value != 3 && !isSliderDown()) setValue(3);
    });
}

// Qt emits actionTriggered after moving the slider position but before copying it to the value.
// Setting the position back to 3 therefore cancels the move: a line down makes it 4, the list
// moves one month, and the value is still 3 for the next click.
void TDCMSelScrollBar::ActionTriggered(int action) {
    switch (action) {
    case SliderSingleStepSub:
        List->DoScroll(scLineUp, 3);
        break;
    case SliderSingleStepAdd:
        List->DoScroll(scLineDown, 3);
        break;
    case SliderPageStepSub:
        List->DoScroll(scPageUp, 3);
        break;
    case SliderPageStepAdd:
        List->DoScroll(scPageDown, 3);
        break;
    default:
        return;
    }
    setSliderPosition(3);
}

// ---------------------------------------------------------------------------
// TPopupSelector

TPopupSelector::TPopupSelector(TDCCalendar* calendar)
    // A window of its own that never becomes the active one, so the calendar
    // keeps the keyboard while the list is open.
    : QWidget(calendar, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      Calendar(calendar) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    FShownDate = QDate::currentDate();
    JogBar = new TDCMSelScrollBar(this);
    JogTimer = new QTimer(this);
    connect(JogTimer, &QTimer::timeout, this, &TPopupSelector::AutoScrollTick);
    SetBounds();
    hide();
}

TPopupSelector::~TPopupSelector() {
    JogTimer->stop();
}

QSize TPopupSelector::ClientSize() const {
    return QSize(FRowWidth + JogBar->width(), RowCount * FRowHeight);
}

// The width comes from the ninth month name (index 8) with a four-digit year, not from the rows
// shown, so the window keeps its width while it scrolls. ClientSize, RowRect and InRows build on
// the sizes set here.
void TPopupSelector::SetBounds() {
    const QFontMetrics metrics(font());
    const TFormatSettings& fs = FormatSettings();
    const QString widest =
        QStringLiteral("%1 %2").arg(fs.LongMonthNames.value(8, QStringLiteral("September"))).arg(2000);
    FRowWidth = metrics.horizontalAdvance(widest) + 16;
    FRowHeight = metrics.height() + 4;
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    JogBar->setGeometry(BorderWidth + FRowWidth, BorderWidth, barWidth, RowCount * FRowHeight);
    resize(FRowWidth + barWidth + 2 * BorderWidth, RowCount * FRowHeight + 2 * BorderWidth);
}

void TPopupSelector::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) SetBounds();
    QWidget::changeEvent(event);
}

void TPopupSelector::SetDate(const QDate& date) {
    if (date == FShownDate) return;
    FShownDate = date;
    InvalidateList();
}

// Stays within the shown year, as the step is the plain difference of month numbers: from March,
// 11 gives 11 - 3 = 8 months on.
void TPopupSelector::SetMonth(int month) {
    if (month == FShownDate.month()) return;
    MoveMonths(month - FShownDate.month());
}

void TPopupSelector::MoveMonths(int n) {
    if (n == 0) return;
    FShownDate = ShiftedDate(FShownDate, duMonths, n);
    InvalidateList();
}

void TPopupSelector::InvalidateList() {
    if (isVisible()) update();
}

void TPopupSelector::DoSelect(bool accept) {
    if (OnSelect) OnSelect(this, accept);
}

QRect TPopupSelector::RowRect(int offset) const {
    return QRect(BorderWidth, BorderWidth + (offset + 3) * FRowHeight, FRowWidth, FRowHeight);
}

QString TPopupSelector::RowText(int offset) const {
    return MonthTitleText(ShiftedDate(FShownDate, duMonths, offset), false, FormatSettings());
}

void TPopupSelector::ShowOver(const QRect& calendarRect) {
    SetBounds();
    const QPoint origin = Calendar->mapToGlobal(QPoint(0, 0));
    move(CentredPopupPosition(origin, calendarRect, ClientSize()));
    show();
    raise();
}

void TPopupSelector::HidePopup() {
    JogTimer->stop();
    FJogStep = 0;
    hide();
}

void TPopupSelector::DoScroll(TScrollCode code, int position) {
    switch (code) {
    case scLineUp:
        MoveMonths(-1);
        break;
    case scLineDown:
        MoveMonths(1);
        break;
    case scPageUp:
        MoveMonths(-4);
        break;
    case scPageDown:
        MoveMonths(4);
        break;
    case scTrack: {
        const TJog jog = JogForTrackPosition(position);
        // The step is taken over at once, but the timer is restarted only when its interval
        // changes. Starting it on each small thumb move would begin the wait anew and delay the
        // next tick.
        FJogStep = jog.Step;
        if (jog.Step == 0)
            JogTimer->stop();
        else if (!JogTimer->isActive() || JogTimer->interval() != jog.IntervalMs)
            JogTimer->start(jog.IntervalMs);
        break;
    }
    case scPosition:
        FJogStep = 0;
        JogTimer->stop();
        break;
    default:
        break;
    }
}

void TPopupSelector::AutoScrollTick() {
    MoveMonths(FJogStep);
}

void TPopupSelector::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
    switch (key) {
    case Qt::Key_Up:
        DoScroll(scLineUp, 3);
        break;
    case Qt::Key_Down:
        DoScroll(scLineDown, 3);
        break;
    case Qt::Key_PageUp:
        DoScroll(scPageUp, 3);
        break;
    case Qt::Key_PageDown:
        DoScroll(scPageDown, 3);
        break;
    default:
        break;
    }
}

void TPopupSelector::PaintRow(QPainter& painter, int offset) {
    const QRect row = RowRect(offset);
    const bool middle = offset == 0;
    painter.fillRect(row, middle ? Calendar->SelBackColor() : Calendar->Color());
    painter.setPen(middle ? Calendar->SelFontColor() : Calendar->FontColor());
    const QString text = RowText(offset);
    const QFontMetrics metrics(painter.font());
    // Centres the text: left 1, row width 120 and text width 80 give (2 + 120 - 80) / 2 = 21.
    const int left = (row.left() + row.left() + row.width() - metrics.horizontalAdvance(text)) / 2;
    const int top = (row.top() + row.top() + row.height() - metrics.height()) / 2;
    painter.drawText(left, top + metrics.ascent(), text);
}

void TPopupSelector::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(font());
    const QRect dirty = event->rect();
    for (int offset = -3; offset <= 3; ++offset)
        if (RowRect(offset).intersects(dirty)) PaintRow(painter, offset);
    // The border goes on last. A one-pixel pen makes drawRect cover one pixel more each way, hence
    // the cut by 1.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TPopupSelector::InRows(const QPoint& point) const {
    return QRect(BorderWidth, BorderWidth, FRowWidth, RowCount * FRowHeight).contains(point);
}

void TPopupSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (!InRows(point)) return;
    Pressed = true;
    // With 20-pixel rows, a press at y = 90 gives (90 - 2) / 20 = 4, one below the middle: the
    // list moves on 4 - 3 = 1 month and the pointer goes up 20 pixels.
    const int row = qBound(0, (point.y() - BorderWidth - 1) / FRowHeight, 6);
    MoveMonths(row - 3);
    // The pointer follows its month into the middle row.
    QCursor::setPos(QCursor::pos() + QPoint(0, (3 - row) * FRowHeight));
}

void TPopupSelector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Pressed = false;
    // A press on a row has already made its month the shown one, so accept tells just where the
    // button came up.
    DoSelect(InRows(event->position().toPoint()));
}
