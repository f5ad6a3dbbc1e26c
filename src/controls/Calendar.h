#pragma once
// The month calendar: a title with the month's name and year, a header with
// the weekday names and six rows of seven days, Sunday first. Options add a
// column of week numbers, the neighbouring months' days in the spare cells, a
// frame around today and a dotted focus frame. The selection is a day, a
// week, a work week or, with MultiSelect, a range made with the mouse or with
// Shift and the keys. A click on the title, or F2, opens the month list.
//
// DropDown shows the calendar by itself in a small modal tool window and
// tells whether the user chose a date.
//
// Dates are the program's stored day counts from 1899-12-30; the calendar
// itself only ever sets whole days.

#include "controls/core/CalendarGrid.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QFlags>
#include <QPointer>
#include <QWidget>

class QDialog;
class QPainter;
class TPopupSelector;

enum TCaOption {
    caDrawFocus = 0x01,
    caShowPrevMonth = 0x02,
    caShowNextMonth = 0x04,
    caShowToday = 0x08,
    caShowWeekNum = 0x10,
    caUseEllipticSelection = 0x20,
    caUseShortTitle = 0x40,
};
Q_DECLARE_FLAGS(TCaOptions, TCaOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCaOptions)

class TDCCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TDCCalendar(QWidget* parent = nullptr);
    ~TDCCalendar() override;

    // The current date as a stored day count; values outside the years 1 to
    // 9999 are held at those limits, a value that is no number is ignored.
    double Date() const { return FDate; }
    void SetDate(double value);
    QDate CurrentDate() const { return FCurrent; }
    void SetCurrentDate(const QDate& date);

    int Year() const { return GetDatePart(0); }
    int Month() const { return GetDatePart(1); }
    int Day() const { return GetDatePart(2); }
    void SetYear(int value) { SetDatePart(0, value); }
    void SetMonth(int value) { SetDatePart(1, value); }
    void SetDay(int value) { SetDatePart(2, value); }

    // The colour table, indexed 1 to 6 in this order.
    QColor GetColorByIndex(int index) const;
    void SetColorByIndex(int index, const QColor& color);
    QColor SelFontColor() const { return GetColorByIndex(1); }
    QColor SelBackColor() const { return GetColorByIndex(2); }
    QColor TitleFontColor() const { return GetColorByIndex(3); }
    QColor TitleBackColor() const { return GetColorByIndex(4); }
    QColor OtherMonthColor() const { return GetColorByIndex(5); }
    QColor TodayColor() const { return GetColorByIndex(6); }
    void SetSelFontColor(const QColor& c) { SetColorByIndex(1, c); }
    void SetSelBackColor(const QColor& c) { SetColorByIndex(2, c); }
    void SetTitleFontColor(const QColor& c) { SetColorByIndex(3, c); }
    void SetTitleBackColor(const QColor& c) { SetColorByIndex(4, c); }
    void SetOtherMonthColor(const QColor& c) { SetColorByIndex(5, c); }
    void SetTodayColor(const QColor& c) { SetColorByIndex(6, c); }
    // The control's own background (the window colour) and text colour.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    QColor FontColor() const;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TCaOptions Options() const { return FOptions; }
    void SetOptions(TCaOptions value);
    TCaSelectType SelectType() const { return FSelectType; }
    void SetSelectType(TCaSelectType value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);

    // Resizes the control; with AutoSize its size comes from the font.
    void SetBounds(int left, int top, int width, int height);

    // Shows the calendar modally in a tool window at the screen point; true
    // when the user chose a date, otherwise Date is back as it was.
    bool DropDown(int x, int y);
    void ShowMonthPopup();
    void CloseMonthPopup(bool accept);

    // State, read by the month list and by tests.
    TPopupSelector* Popup() const { return FPopup; }
    bool PopupShown() const { return FPopupShown; }
    bool DropDownMode() const { return FDropDownMode; }
    QDialog* HostForm() const { return FHostForm; }
    double PrevDate() const { return FPrevDate; }
    QDate AnchorDate() const { return FAnchorDate; }
    int BevelWidth() const { return FDropDownMode ? 0 : 1; }
    int FocusDay() const { return FFocusDay; }
    int CellWidth() const { return Layout.CellWidth; }
    int CellHeight() const { return Layout.CellHeight; }
    int FirstWeekday() const { return FFirstWeekday; }
    int FirstWeek() const { return FFirstWeek; }
    const TCalendarLayout& CalendarLayout() const { return Layout; }
    QString TitleText() const;
    // The rectangle of a day number's cell, and the day under a point.
    QRect DayRect(int dayNumber) const;
    int DayAtPoint(const QPoint& point) const;
    bool IsDateSelected(const QDate& date) const;
    // Whether the cell of a day number shows a day (neighbour months only
    // with their options).
    bool IsVisibleDay(int dayNumber) const;

    // The calendar whose month list is open, if any: one at a time.
    static TDCCalendar* OpenPopupCalendar();

    QSize sizeHint() const override;

signals:
    // After every change of Date while the calendar is shown.
    void OnChange(double newDate);

protected:
    virtual void Change();
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int GetDatePart(int part) const;
    void SetDatePart(int part, int value);
    void DateChanged();
    void SetFocusDay(int day);
    void CalcCellSize();
    void MoveCursorToDay();
    void MoveTo(const QDate& date);
    QDate ShownMonthStart() const { return QDate(FCurrent.year(), FCurrent.month(), 1); }
    QDate DateOfCell(int dayNumber) const;
    bool ShownAndParented() const;

    void DrawBevel(QPainter& painter);
    void DrawTitle(QPainter& painter);
    void DrawWeekdayHeader(QPainter& painter);
    void DrawWeekNumbers(QPainter& painter);
    void DrawPrevMonthDays(QPainter& painter);
    void DrawNextMonthDays(QPainter& painter);
    void DrawMonthDays(QPainter& painter);
    void FillArea(QPainter& painter);
    void DrawDayCell(QPainter& painter, int dayNumber, const QDate& date, const QColor& selectedColor,
                     const QColor& normalColor);
    void DrawFocusFrame(QPainter& painter, const QRect& cell);
    void DrawCentred(QPainter& painter, const QRect& rect, const QString& text);

    double FDate = 0;
    QDate FCurrent;
    double FPrevDate = 0;
    QDate FAnchorDate;
    QColor FColors[6];
    QColor FColor;
    bool FAutoSize = true;
    TCaOptions FOptions = TCaOptions(caDrawFocus) | caShowToday;
    TCaSelectType FSelectType = stOneDay;
    bool FMultiSelect = false;

    TPopupSelector* FPopup = nullptr;
    QPointer<QDialog> FHostForm;
    bool FPopupShown = false;
    int FFocusDay = 1;
    TCalendarLayout Layout;
    int FFirstWeekday = 0;
    int FFirstWeek = 1;
    bool HasFocus = false;
    bool MonthChanged = false;
    bool Selecting = false;
    bool ExtendRange = false;
    bool RangeMoved = false;
    bool FDropDownMode = false;
};
