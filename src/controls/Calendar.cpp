/*
 * A month calendar that paints itself, with a month list opened from its title and a modal
 * drop-down mode. Keys and mouse mostly end in SetCurrentDate and then SetDate, which stores the
 * value and calls DateChanged to settle the anchor, the month's grid and the notification. FDate
 * is the full value with its time, while FCurrent is its day and also decides which month is
 * shown. Painting and hit testing both work from FCurrent, FFirstWeekday and Layout, so these must
 * be up to date before a repaint. The open month list is shared state: OpenCalendar names its
 * owner, and an application-wide event filter runs while it is shown.
 */
#include "controls/Calendar.h"

#include "base/DateFunctions.h"
#include "base/FormatSettings.h"
#include "controls/core/WorkArea.h"
#include "controls/MonthPopup.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

// The calendar whose month list is open: one list at a time.
TDCCalendar* OpenCalendar = nullptr;

double DayValue(const QDate& date) {
    return DateAndTimeToDateTime(date, QTime(0, 0));
}

// The day of a stored value, held within the calendar's years.
bool DayOfValue(double value, QDate& date) {
    // NaN is the one input refused. A value that SplitDateTime can't split falls to the first or
    // last calendar date by its sign, so callers get a usable day for it.
    if (std::isnan(value)) return false;
    QTime time;
    if (SplitDateTime(value, date, time)) return true;
    date = value < 0 ? MinCalendarDate() : MaxCalendarDate();
    return true;
}

// The non-client types are presses on window frames and title bars, which should close an open
// month list just as a click on a widget does.
bool IsMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::NonClientAreaMouseButtonPress || type == QEvent::NonClientAreaMouseButtonRelease;
}

} // namespace

TDCCalendar::TDCCalendar(QWidget* parent) : QWidget(parent) {
    const QPalette pal = palette();
    // Stored from 0 here, but GetColorByIndex and SetColorByIndex count the same six colours from
    // 1.
    FColors[0] = pal.color(QPalette::HighlightedText);
    FColors[1] = pal.color(QPalette::Highlight);
    FColors[2] = pal.color(QPalette::WindowText);
    FColors[3] = pal.color(QPalette::Button);
    FColors[4] = pal.color(QPalette::Disabled, QPalette::Text);
    FColors[5] = QColor(128, 0, 0);
    FColor = pal.color(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so the drawing methods have to cover the
    // whole widget themselves, hidden days and leftover strips included.
    setAttribute(Qt::WA_OpaquePaintEvent);

    FCurrent = QDate::currentDate();
    FDate = DayValue(FCurrent);
    FPrevDate = FDate;
    FFirstWeekday = FirstWeekdayOf(FCurrent.year(), FCurrent.month());
    FPopup = new TPopupSelector(this);
    FPopup->OnSelect = [this](TPopupSelector*, bool accept) { CloseMonthPopup(accept); };
    // Forces DateChanged to work out the first weekday and the first week; otherwise FFirstWeek
    // would stay unset until the month first changed.
    MonthChanged = true;
    DateChanged();
    // With auto size on, the 100 by 100 is ignored and the font decides the size.
    SetBounds(x(), y(), 100, 100);
}

TDCCalendar::~TDCCalendar() {
    // Closing also takes the event filter off the application and clears OpenCalendar. OnSelect is
    // emptied afterwards because its lambda holds this calendar's pointer.
    if (FPopupShown) CloseMonthPopup(false);
    if (OpenCalendar == this) OpenCalendar = nullptr;
    FPopup->OnSelect = nullptr;
}

TDCCalendar* TDCCalendar::OpenPopupCalendar() {
    return OpenCalendar;
}

// ---------------------------------------------------------------------------
// Date and its parts

void TDCCalendar::SetDate(double value) {
    QDate date;
    if (!DayOfValue(value, date)) return;
    QTime time;
    QDate unused;
    // A value that splits keeps its time of day; one outside the range is replaced by midnight of
    // the day it was clamped to.
    if (!SplitDateTime(value, unused, time)) value = DayValue(date);
    // The comparison includes the time, so the same day at another hour still counts as a change
    // and is reported.
    if (value == FDate) return;
    FPrevDate = FDate;
    // Must be worked out before FCurrent is overwritten, since DateChanged rebuilds the month's
    // grid data from this flag alone.
    MonthChanged = date.year() != FCurrent.year() || date.month() != FCurrent.month();
    FDate = value;
    FCurrent = date;
    DateChanged();
}

void TDCCalendar::SetCurrentDate(const QDate& date) {
    if (!date.isValid()) return;
    // The value passed on is midnight, so choosing a day by key or mouse drops whatever time FDate
    // carried.
    SetDate(DayValue(ClampCalendarDate(date)));
}

int TDCCalendar::GetDatePart(int part) const {
    switch (part) {
    case 0:
        return FCurrent.year();
    case 1:
        return FCurrent.month();
    default:
        return FCurrent.day();
    }
}

// Part 0 is the year, 1 the month and anything else the day, as in GetDatePart. Values outside the
// range are pulled to its nearest end rather than refused, and a part that stays the same changes
// nothing.
void TDCCalendar::SetDatePart(int part, int value) {
    value = std::max(value, 1);
    int year = FCurrent.year();
    int month = FCurrent.month();
    int day = FCurrent.day();
    switch (part) {
    case 0:
        value = std::min(value, 9999);
        if (value == year) return;
        year = value;
        break;
    case 1:
        value = std::min(value, 12);
        if (value == month) return;
        month = value;
        break;
    default:
        value = std::min(value, MonthLength(year, month));
        if (value == day) return;
        day = value;
        break;
    }
    // The day is cut to the length of the new month: from 31 January, setting the month to 2 gives
    // 28 February, or 29 in a leap year.
    SetCurrentDate(QDate(year, month, std::min(day, MonthLength(year, month))));
}

bool TDCCalendar::ShownAndParented() const {
    return parentWidget() != nullptr && isVisible();
}

// Expects FDate, FCurrent and MonthChanged to be set already. Unless a range is being extended,
// the anchor follows the current day, which shrinks the selection back to it.
void TDCCalendar::DateChanged() {
    if (!ExtendRange) FAnchorDate = FCurrent;
    FFocusDay = FCurrent.day();
    if (MonthChanged) {
        FFirstWeekday = FirstWeekdayOf(FCurrent.year(), FCurrent.month());
        FFirstWeek = FirstWeekOf(FCurrent.year(), FCurrent.month());
    }
    // The whole day area is repainted whatever the selection touched.
    update();
    // A calendar that is hidden or has no parent changes its date silently; DropDown relies on
    // this when it puts the old date back.
    if (ShownAndParented()) Change();
}

void TDCCalendar::Change() {
    emit OnChange(FDate);
}

void TDCCalendar::MoveTo(const QDate& date) {
    SetCurrentDate(date);
}

// ---------------------------------------------------------------------------
// Properties

QColor TDCCalendar::GetColorByIndex(int index) const {
    // An index outside 1 to 6 gives an invalid colour.
    return index >= 1 && index <= 6 ? FColors[index - 1] : QColor();
}

void TDCCalendar::SetColorByIndex(int index, const QColor& color) {
    if (index < 1 || index > 6 || FColors[index - 1] == color) return;
    FColors[index - 1] = color;
    update();
    if (FPopup->isVisible()) FPopup->update();
}

void TDCCalendar::SetColor(const QColor& color) {
    if (color == FColor) return;
    FColor = color;
    update();
}

QColor TDCCalendar::FontColor() const {
    return palette().color(QPalette::WindowText);
}

void TDCCalendar::SetAutoSize(bool value) {
    if (value == FAutoSize) return;
    FAutoSize = value;
    // CalcCellSize locks the widget with setFixedSize while auto size is on, so both limits have
    // to be lifted before it can be resized again.
    if (!value) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    CalcCellSize();
    updateGeometry();
}

void TDCCalendar::SetOptions(TCaOptions value) {
    if (value == FOptions) return;
    // The exclusive or leaves the bits that differ. The week-number column is the one option that
    // changes the layout; for the others a repaint is enough.
    const bool weekNumbersChanged = (value ^ FOptions) & caShowWeekNum;
    FOptions = value;
    if (weekNumbersChanged) {
        Layout.WeekNumbers = FOptions & caShowWeekNum;
        CalcCellSize();
        updateGeometry();
    }
    update();
}

void TDCCalendar::SetSelectType(TCaSelectType value) {
    if (value == FSelectType) return;
    FSelectType = value;
    update();
}

void TDCCalendar::SetMultiSelect(bool value) {
    if (value == FMultiSelect) return;
    FMultiSelect = value;
    // Without this, a range chosen earlier would leave its anchor behind and come back when
    // multiple selection is turned on again.
    if (!value) FAnchorDate = FCurrent;
    update();
}

// ---------------------------------------------------------------------------
// Size and layout

void TDCCalendar::SetBounds(int left, int top, int width, int height) {
    move(left, top);
    if (!FAutoSize) resize(width, height);
    CalcCellSize();
}

void TDCCalendar::CalcCellSize() {
    Layout.Inset = 1; // the bevel, or the plain border of the dropped-down calendar
    Layout.WeekNumbers = FOptions & caShowWeekNum;
    // The two modes work in opposite directions: with auto size the font gives the cells and the
    // cells give the widget its size, otherwise the widget's size is divided into cells. The
    // fourth short day name serves as the width sample, and is empty if the list is shorter.
    if (FAutoSize) {
        const QFontMetrics metrics(font());
        AutoSizeLayout(Layout, metrics.horizontalAdvance(FormatSettings().ShortDayNames.value(3)),
                       metrics.height());
        setFixedSize(Layout.Width, Layout.Height);
    } else {
        FitLayoutToSize(Layout, width(), height());
    }
    update();
}

QSize TDCCalendar::sizeHint() const {
    return QSize(Layout.Width, Layout.Height);
}

void TDCCalendar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // With auto size on, the resize comes from CalcCellSize itself and the layout already matches.
    if (!FAutoSize) FitLayoutToSize(Layout, width(), height());
}

void TDCCalendar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        CalcCellSize();
        FPopup->setFont(font());
    }
    QWidget::changeEvent(event);
}

QString TDCCalendar::TitleText() const {
    return MonthTitleText(FCurrent, FOptions & caUseShortTitle, FormatSettings());
}

// Day numbers run across the grid beyond the month: 1 to its length are its own days, 0 and below
// belong to the month before, and numbers past the length to the month after.
QRect TDCCalendar::DayRect(int dayNumber) const {
    const TGridCell cell = CellOfDay(dayNumber, FFirstWeekday);
    return Layout.DayCellRect(cell.Column, cell.Row);
}

int TDCCalendar::DayAtPoint(const QPoint& point) const {
    // -100 stands for "no day". It lies below any cell of the grid, so IsVisibleDay refuses it
    // without a special case.
    if (!Layout.DayRowsRect().contains(point)) return -100;
    return Layout.DayAtPoint(point.x(), point.y(), FFirstWeekday);
}

QDate TDCCalendar::DateOfCell(int dayNumber) const {
    return DateOfDay(FCurrent.year(), FCurrent.month(), dayNumber);
}

bool TDCCalendar::IsVisibleDay(int dayNumber) const {
    // The grid has 42 cells, from 1 - FFirstWeekday to 42 - FFirstWeekday. With FFirstWeekday 3
    // and 31 days, the cells run from -2 to 39: -2 to 0 show if the previous month is on, 32 to 39
    // if the next one is. At the ends of the calendar's years a cell may have no valid date and
    // stays hidden.
    const int length = MonthLength(FCurrent.year(), FCurrent.month());
    bool shown;
    if (dayNumber >= 1 && dayNumber <= length)
        shown = true;
    else if (dayNumber < 1)
        shown = dayNumber >= 1 - FFirstWeekday && (FOptions & caShowPrevMonth);
    else
        shown = dayNumber <= 42 - FFirstWeekday && (FOptions & caShowNextMonth);
    return shown && DateOfCell(dayNumber).isValid();
}

bool TDCCalendar::IsDateSelected(const QDate& date) const {
    // While the mouse widens a range, a focus cell past an end widens it.
    QDate extendTo;
    // FCurrent and FAnchorDate are the two ends of the range; extendTo stays invalid unless the
    // mouse is dragging over a cell.
    if (FMultiSelect && ExtendRange && Selecting && FFocusDay != -100) extendTo = DateOfCell(FFocusDay);
    const auto range = SelectionRange(FCurrent, FAnchorDate, FMultiSelect, FSelectType, extendTo);
    return date >= range.first && date <= range.second;
}

// ---------------------------------------------------------------------------
// Painting

void TDCCalendar::DrawCentred(QPainter& painter, const QRect& rect, const QString& text) {
    const QFontMetrics metrics(painter.font());
    // This is the left edge plus half the spare width. A cell at 10, 20 wide, with text 8 wide
    // gives (10 + 10 + 20 - 8) / 2 = 16, leaving 6 on both sides. drawText takes the baseline,
    // hence the ascent added below.
    const int left = (rect.left() + rect.left() + rect.width() - metrics.horizontalAdvance(text)) / 2;
    const int top = (rect.top() + rect.top() + rect.height() - metrics.height()) / 2;
    painter.drawText(left, top + metrics.ascent(), text);
}

void TDCCalendar::DrawBevel(QPainter& painter) {
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is shrunk
    // by one to stay inside the widget.
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    if (FDropDownMode) {
        painter.setPen(FontColor());
        painter.drawRect(outer);
        return;
    }
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
}

void TDCCalendar::DrawTitle(QPainter& painter) {
    const QRect title = Layout.TitleRect();
    painter.fillRect(title, TitleBackColor());
    painter.setPen(TitleFontColor());
    DrawCentred(painter, title, TitleText());
    // Raised edge.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(title.topLeft(), title.topRight());
    painter.drawLine(title.topLeft(), title.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(title.bottomLeft(), title.bottomRight());
    painter.drawLine(title.topRight(), title.bottomRight());
    // The arrow that says the title opens the month list.
    const int right = title.left() + title.width();
    QPolygon arrow;
    arrow << QPoint(right - 60, title.top() + 7) << QPoint(right - 50, title.top() + 7)
          << QPoint(right - 55, title.top() + 12);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    painter.setBrush(Qt::NoBrush);
}

void TDCCalendar::DrawWeekdayHeader(QPainter& painter) {
    const QRect header = Layout.HeaderRect();
    painter.fillRect(header, FColor);
    painter.setPen(FontColor());
    const QStringList& names = FormatSettings().ShortDayNames;
    for (int column = 0; column < 7; ++column)
        DrawCentred(painter, Layout.CellRect(column, 1), names.value(column));
    painter.setPen(palette().color(QPalette::Dark));
    const int y = header.bottom();
    painter.drawLine(Layout.CellRect(0, 1).left() + 5, y, header.left() + header.width() - 5 - 1, y);
}

void TDCCalendar::DrawWeekNumbers(QPainter& painter) {
    if (!(FOptions & caShowWeekNum)) return;
    for (int row = 0; row < 6; ++row) {
        // Column -1 is the week-number column, to the left of the first weekday.
        const QRect cell = Layout.DayCellRect(-1, row);
        painter.fillRect(cell, FColor);
        const TWeekNumberText text = WeekNumberOfRow(FCurrent.year(), FCurrent.month(), row);
        painter.setPen(text.OtherYear ? OtherMonthColor() : FontColor());
        DrawCentred(painter, cell, QString::number(text.Number));
    }
    const QRect column = Layout.WeekNumbersRect();
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(column.right(), column.top() + 5, column.right(), column.bottom() - 5);
}

void TDCCalendar::DrawPrevMonthDays(QPainter& painter) {
    // Cells that are switched off or have no date are still filled with the background, or old
    // pixels would remain there. Days of the other month keep their own text colour when selected,
    // so just the background shows the selection.
    for (int day = 1 - FFirstWeekday; day <= 0; ++day) {
        if (FOptions & caShowPrevMonth && DateOfCell(day).isValid())
            DrawDayCell(painter, day, DateOfCell(day), OtherMonthColor(), OtherMonthColor());
        else
            painter.fillRect(DayRect(day), FColor);
    }
}

void TDCCalendar::DrawNextMonthDays(QPainter& painter) {
    const int length = MonthLength(FCurrent.year(), FCurrent.month());
    for (int day = length + 1; day <= 42 - FFirstWeekday; ++day) {
        if (FOptions & caShowNextMonth && DateOfCell(day).isValid())
            DrawDayCell(painter, day, DateOfCell(day), OtherMonthColor(), OtherMonthColor());
        else
            painter.fillRect(DayRect(day), FColor);
    }
}

void TDCCalendar::DrawMonthDays(QPainter& painter) {
    const int length = MonthLength(FCurrent.year(), FCurrent.month());
    const QDate today = QDate::currentDate();
    for (int day = 1; day <= length; ++day) {
        const QDate date = DateOfCell(day);
        DrawDayCell(painter, day, date, SelFontColor(), FontColor());
        if (FOptions & caShowToday && date == today) {
            const QRect cell = DayRect(day);
            painter.setPen(TodayColor());
            painter.setBrush(Qt::NoBrush);
            // The frame is two nested outlines, making it two pixels thick. In a cell covering 0
            // to 19 the outer one covers 1 to 18 and the inner one 2 to 17. It is drawn after the
            // cell, whose fill would cover it.
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
            painter.drawRect(cell.adjusted(2, 2, -3, -3));
        }
    }
}

void TDCCalendar::DrawDayCell(QPainter& painter, int dayNumber, const QDate& date,
                              const QColor& selectedColor, const QColor& normalColor) {
    const QRect cell = DayRect(dayNumber);
    const QString text = QString::number(date.day());
    if (!IsDateSelected(date)) {
        painter.fillRect(cell, FColor);
        painter.setPen(normalColor);
        DrawCentred(painter, cell, text);
    } else {
        // The neighbouring days decide the shape. Inside a run the cell is a plain block; at an
        // end, the half facing the run is filled and an ellipse rounds the other; a single
        // selected day has both halves in the background colour and shows as an ellipse alone.
        const bool before = IsDateSelected(date.addDays(-1));
        const bool after = IsDateSelected(date.addDays(1));
        if (!(FOptions & caUseEllipticSelection) || (before && after)) {
            painter.fillRect(cell, SelBackColor());
        } else {
            // A run of selected days reads as a band with rounded ends.
            const int middle = cell.left() + cell.width() / 2;
            painter.fillRect(QRect(QPoint(cell.left(), cell.top()), QPoint(middle, cell.bottom())),
                             before ? SelBackColor() : FColor);
            painter.fillRect(QRect(QPoint(middle + 1, cell.top()), cell.bottomRight()),
                             after ? SelBackColor() : FColor);
            painter.setPen(SelBackColor());
            painter.setBrush(SelBackColor());
            painter.drawEllipse(cell.adjusted(0, 0, -1, -1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(selectedColor);
        DrawCentred(painter, cell, text);
    }
    // Drawn last so that neither the fill nor the text covers it.
    if (HasFocus && FOptions & caDrawFocus && dayNumber == FFocusDay) DrawFocusFrame(painter, cell);
}

void TDCCalendar::DrawFocusFrame(QPainter& painter, const QRect& cell) {
    // Pixel by pixel round the border, so the dots run evenly round the corners.
    const QColor colours[2] = {FontColor(), FColor};
    // One counter runs through the four sides, and each side stops just before the corner where
    // the next begins, so a corner is drawn once. The total is even, for instance 19 + 15 + 19 +
    // 15 = 68 dots for a 20 by 16 cell, so the pattern also closes cleanly at the start.
    int index = 0;
    auto dot = [&](int x, int y) {
        painter.setPen(colours[index++ % 2]);
        painter.drawPoint(x, y);
    };
    for (int x = cell.left(); x < cell.right(); ++x)
        dot(x, cell.top());
    for (int y = cell.top(); y < cell.bottom(); ++y)
        dot(cell.right(), y);
    for (int x = cell.right(); x > cell.left(); --x)
        dot(x, cell.bottom());
    for (int y = cell.bottom(); y > cell.top(); --y)
        dot(cell.left(), y);
}

void TDCCalendar::FillArea(QPainter& painter) {
    const int inset = Layout.Inset;
    const int gridRight = inset + (7 + Layout.K()) * Layout.CellWidth;
    // Eight rows: the title, the weekday header and six rows of days. Whole-number cells may not
    // use up the widget, so the strips to the right of the day rows and below the grid are filled
    // here. When nothing is left over the rectangles are empty and paint nothing.
    const int gridBottom = inset + 8 * Layout.CellHeight;
    painter.fillRect(
        QRect(QPoint(gridRight, inset + 2 * Layout.CellHeight), QPoint(width() - inset - 1, gridBottom - 1)),
        FColor);
    painter.fillRect(QRect(QPoint(inset, gridBottom), QPoint(width() - inset - 1, height() - inset - 1)),
                     FColor);
}

void TDCCalendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    DrawBevel(painter);
    DrawTitle(painter);
    DrawWeekdayHeader(painter);
    DrawWeekNumbers(painter);
    DrawPrevMonthDays(painter);
    DrawNextMonthDays(painter);
    DrawMonthDays(painter);
    FillArea(painter);
}

// ---------------------------------------------------------------------------
// Keyboard

void TDCCalendar::keyPressEvent(QKeyEvent* event) {
    // Keys are swallowed during a mouse selection, so the date can't move under the drag.
    if (Selecting) return;
    // The mask leaves out the keypad flag, so Enter and the arrows on the keypad match the same
    // cases as the main keys.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    // The calendar keeps the keyboard focus while the list is open and hands it the keys. Keys
    // with a modifier do nothing, and the event is accepted in either case so that it doesn't
    // reach the parent.
    if (FPopupShown) {
        if (modifiers == Qt::NoModifier) {
            switch (key) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                CloseMonthPopup(true);
                break;
            case Qt::Key_Escape:
            case Qt::Key_F2:
                CloseMonthPopup(false);
                break;
            default:
                FPopup->KeyDown(key, modifiers);
                break;
            }
        }
        event->accept();
        return;
    }
    // Set afresh before the move because DateChanged reads it. Starting on the 10th, Shift with
    // the right arrow twice takes FCurrent to the 12th while the anchor stays on the 10th; the
    // same move without Shift brings the anchor along.
    ExtendRange = FMultiSelect && (modifiers & Qt::ShiftModifier);
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (FDropDownMode && FHostForm) {
                FHostForm->done(QDialog::Accepted);
                return;
            }
            break;
        case Qt::Key_Escape:
            if (FDropDownMode && FHostForm) {
                FHostForm->done(QDialog::Rejected);
                return;
            }
            break;
        case Qt::Key_PageUp:
            MoveTo(ShiftedDate(FCurrent, duMonths, -1));
            return;
        case Qt::Key_PageDown:
            MoveTo(ShiftedDate(FCurrent, duMonths, 1));
            return;
        case Qt::Key_Home:
            MoveTo(QDate(FCurrent.year(), FCurrent.month(), 1));
            return;
        case Qt::Key_End:
            MoveTo(QDate(FCurrent.year(), FCurrent.month(), MonthLength(FCurrent.year(), FCurrent.month())));
            return;
        case Qt::Key_Left:
            MoveTo(ShiftedDate(FCurrent, duDays, -1));
            return;
        case Qt::Key_Right:
            MoveTo(ShiftedDate(FCurrent, duDays, 1));
            return;
        case Qt::Key_Up:
            MoveTo(ShiftedDate(FCurrent, duDays, -7));
            return;
        case Qt::Key_Down:
            MoveTo(ShiftedDate(FCurrent, duDays, 7));
            return;
        case Qt::Key_F2:
            ShowMonthPopup();
            return;
        default:
            break;
        }
    } else if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (key == Qt::Key_PageUp) {
            MoveTo(ShiftedDate(FCurrent, duYears, -1));
            return;
        }
        if (key == Qt::Key_PageDown) {
            MoveTo(ShiftedDate(FCurrent, duYears, 1));
            return;
        }
    }
    // Keys not used here, including Enter and Escape outside the drop-down, go on to the parent,
    // so a surrounding dialog can still answer them.
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Mouse

void TDCCalendar::SetFocusDay(int day) {
    if (day == FFocusDay) return;
    FFocusDay = day;
    update();
}

void TDCCalendar::MoveCursorToDay() {
    // After a change of month the day may sit in another cell, so the pointer is carried to it;
    // otherwise the next small movement would pick whatever day is now beneath it. A move event
    // caused by this lands on FCurrent and stops at the equality test in mouseMoveEvent.
    QCursor::setPos(mapToGlobal(DayRect(FCurrent.day()).center()));
}

void TDCCalendar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    // If the focus could not be taken, the press is ignored.
    if (!hasFocus()) return;
    const QPoint point = event->position().toPoint();
    // A press on the calendar with the list open closes the list and does nothing more, even on
    // the title.
    if (FPopupShown) {
        CloseMonthPopup(false);
        return;
    }
    if (Layout.TitleRect().contains(point)) {
        ShowMonthPopup();
        return;
    }
    if (!Layout.DayRowsRect().contains(point)) return;
    Selecting = true;
    const int day = DayAtPoint(point);
    SetFocusDay(day);
    if (FMultiSelect && IsVisibleDay(day)) {
        // The fields are set directly because SetDate would return early when the pressed day is
        // already current, and because DateChanged leaves the anchor alone while ExtendRange is
        // on. The anchor has to start at the pressed day. With single selection a press moves just
        // the focus frame, and the date waits for the release.
        ExtendRange = true;
        const QDate date = DateOfCell(day);
        FPrevDate = FDate;
        MonthChanged = date.year() != FCurrent.year() || date.month() != FCurrent.month();
        FDate = DayValue(date);
        FCurrent = date;
        FAnchorDate = date;
        DateChanged();
        MoveCursorToDay();
    }
}

void TDCCalendar::mouseMoveEvent(QMouseEvent* event) {
    if (!Selecting) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    SetFocusDay(DayAtPoint(point));
    if (!ExtendRange) return;
    const QRect rows = Layout.DayRowsRect();
    QDate target;
    if (rows.contains(point)) {
        target = DateOfCell(DayAtPoint(point));
    } else if (point.x() >= rows.left() && point.x() <= rows.right()) {
        const int column = Layout.ColumnAt(point.x());
        // Dragging more than 6 pixels above or below the rows goes one week past the edge in the
        // same column, which lets a range run into other months. With FFirstWeekday 3 the top-left
        // cell is day -2, so pulling above it aims at day -9. Within the 6-pixel margin no target
        // is picked, so a slight overshoot doesn't scroll.
        if (point.y() < rows.top() - 6)
            target = DateOfCell(DayOfCell(column, 0, FFirstWeekday)).addDays(-7);
        else if (point.y() > rows.bottom() + 6)
            target = DateOfCell(DayOfCell(column, 5, FFirstWeekday)).addDays(7);
    }
    target = ClampCalendarDate(target);
    if (!target.isValid() || target == FCurrent) return;
    RangeMoved = true;
    SetCurrentDate(target);
    MoveCursorToDay();
}

void TDCCalendar::mouseReleaseEvent(QMouseEvent* event) {
    if (Selecting && event->button() == Qt::LeftButton) {
        // Cleared before the date is set, so that IsDateSelected stops widening the range by the
        // focus cell.
        Selecting = false;
        const int day = DayAtPoint(event->position().toPoint());
        if (IsVisibleDay(day)) {
            SetCurrentDate(DateOfCell(day));
            // SetDate does nothing when the day is already current, yet the end of the drag can
            // change what is selected, so a repaint is asked for here.
            update();
            if (FDropDownMode && FHostForm) FHostForm->done(QDialog::Accepted);
        } else {
            // Released outside a shown day: the date stays as it is and the focus frame goes back
            // to it.
            SetFocusDay(FCurrent.day());
        }
    }
    QWidget::mouseReleaseEvent(event);
    // Reset after the final SetCurrentDate, not before, since DateChanged would otherwise move the
    // anchor and lose the range just dragged.
    ExtendRange = false;
    RangeMoved = false;
}

// ---------------------------------------------------------------------------
// Focus

void TDCCalendar::focusInEvent(QFocusEvent* event) {
    HasFocus = true;
    update();
    QWidget::focusInEvent(event);
}

void TDCCalendar::focusOutEvent(QFocusEvent* event) {
    HasFocus = false;
    CloseMonthPopup(false);
    update();
    QWidget::focusOutEvent(event);
}

// ---------------------------------------------------------------------------
// The month list

void TDCCalendar::ShowMonthPopup() {
    if (FPopupShown) return;
    // Closing the other calendar's list can give that calendar the focus, so it has to happen
    // before this one takes it.
    if (OpenCalendar && OpenCalendar != this) OpenCalendar->CloseMonthPopup(false);
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
    FPopup->setFont(font());
    // The list starts from the current month and is placed over the title.
    FPopup->SetDate(FCurrent);
    FPopup->ShowOver(Layout.TitleRect());
    FPopupShown = true;
    OpenCalendar = this;
    // Clicks anywhere in the program outside calendar and list close it.
    qApp->installEventFilter(this);
}

void TDCCalendar::CloseMonthPopup(bool accept) {
    if (!FPopupShown) return;
    // Cleared first, so that a second call arriving from the focus, filter or selection handlers
    // while the list is being closed returns at once.
    FPopupShown = false;
    if (OpenCalendar == this) OpenCalendar = nullptr;
    qApp->removeEventFilter(this);
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    FPopup->HidePopup();
    if (focusPolicy() != Qt::NoFocus && isVisible()) setFocus(Qt::OtherFocusReason);
    // The chosen year and month are applied to FCurrent through SetCurrentDate, so the change is
    // clamped and reported like a key press. A cancelled list leaves the date alone.
    if (accept) {
        const QDate shown = FPopup->ShownDate();
        SetCurrentDate(WithYearMonth(FCurrent, shown.year(), shown.month()));
    }
}

bool TDCCalendar::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, since the filter sees events of every kind in the
    // program and just these are known to be mouse events.
    if (FPopupShown && IsMouseButtonEvent(event->type())) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint global = mouse->globalPosition().toPoint();
            const QRect calendarRect(mapToGlobal(QPoint(0, 0)), size());
            // Clicks on the calendar are left to mousePressEvent. If the filter closed the list
            // first, a press on the title would find it closed and open it again. The event isn't
            // consumed, so a click elsewhere still reaches its target.
            if (!calendarRect.contains(global) && !FPopup->frameGeometry().contains(global))
                CloseMonthPopup(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Drop-down

bool TDCCalendar::DropDown(int x, int y) {
    const double remembered = FDate;
    QWidget* const formerParent = parentWidget();
    const QRect formerGeometry = geometry();
    FDropDownMode = true;
    auto* host = new QDialog(nullptr, Qt::Tool);
    // Key and mouse handlers end the dialog through this pointer, and do so only while
    // FDropDownMode is on as well.
    FHostForm = host;
    host->setWindowTitle(QStringLiteral("Choose a date"));
    host->setFont(QFont(QStringLiteral("Tahoma")));
    // Polished first, so the font the calendar sizes itself by is final
    // before the host is sized and placed.
    host->ensurePolished();
    // Changing the parent hides the widget, which is why show() follows once it has been sized.
    setParent(host);
    ensurePolished();
    move(0, 0);
    CalcCellSize();
    show();
    host->setFixedSize(size());
    // Placed by its outer edges, the window frame counted in.
    host->winId();
    // Kept above the window of the box it drops down from (a dialog, as a
    // rule), rather than behind it; the host stays a window of its own.
    if (formerParent && formerParent->window()->windowHandle())
        host->windowHandle()->setTransientParent(formerParent->window()->windowHandle());
    const QMargins frame = host->windowHandle() ? host->windowHandle()->frameMargins() : QMargins();
    // A 200 by 180 host with a frame of 8 at the sides and bottom and 31 on top takes up 216 by
    // 219, and it is this size that must fit the screen.
    const QSize outer = host->size().grownBy(frame);
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    // The point may lie outside all the screens, for example when its box is partly dragged off.
    if (!screen) screen = QGuiApplication::primaryScreen();
    host->move(screen ? DropDownPosition(QPoint(x, y), outer, screen->geometry()) : QPoint(x, y));
    setFocus(Qt::PopupFocusReason);

    int result = QDialog::Rejected;
    // The calendar goes back where it came from whatever ends the dialog.
    struct TRestore {
        TDCCalendar* Calendar;
        QDialog* Host;
        QWidget* Parent;
        QRect Geometry;
        double Remembered;
        // A reference, so the destructor sees the value exec() returns later and not the Rejected
        // it starts with.
        const int& Result;
        ~TRestore() {
            Calendar->CloseMonthPopup(false);
            Calendar->hide();
            // The calendar must leave the host before the host is deleted, because Qt deletes
            // child widgets along with their parent.
            Calendar->setParent(Parent);
            Calendar->FDropDownMode = false;
            Calendar->CalcCellSize();
            Calendar->move(Geometry.topLeft());
            // Runs after the calendar was hidden, so going back to the remembered date isn't
            // reported through OnChange. The remembered value still has its time of day.
            if (Result != QDialog::Accepted) Calendar->SetDate(Remembered);
            Calendar->FHostForm = nullptr;
            delete Host;
        }
    } restore{this, host, formerParent, formerGeometry, remembered, result};
    result = host->exec();
    return result == QDialog::Accepted;
}
