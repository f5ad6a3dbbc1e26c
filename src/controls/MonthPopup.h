#pragma once
// The list of months the calendar opens over its title: seven rows, each a
// month's name and year, the shown month in the middle row in the selection
// colours, and a jog bar at the right. A click on a row brings that month to
// the middle and chooses it. Holding the jog bar's thumb away from its middle
// runs the list on by a timer, faster the further the thumb is held out.
//
// The list never takes the focus or activates its window: the calendar keeps
// the keyboard and hands it the scrolling keys.

#include <QDate>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <functional>

class TDCCalendar;
class TPopupSelector;

// The codes a scroll bar reports, as the list understands them.
enum TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

// The jog bar: vertical, 0 to 6, always back at 3 at once; its moves are
// handed to the list as scroll codes.
class TDCMSelScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TDCMSelScrollBar(TPopupSelector* list);

private:
    void ActionTriggered(int action);
    TPopupSelector* List;
};

class TPopupSelector : public QWidget {
    Q_OBJECT
public:
    // Owned by the calendar, which also gives it its colours and font.
    explicit TPopupSelector(TDCCalendar* calendar);
    ~TPopupSelector() override;

    TDCMSelScrollBar* JogBar = nullptr;
    QTimer* JogTimer = nullptr;
    // Called with accept when a row was clicked, without it when the press
    // ended outside the rows.
    std::function<void(TPopupSelector* sender, bool accept)> OnSelect;

    QDate ShownDate() const { return FShownDate; }
    void SetDate(const QDate& date);
    void SetMonth(int month);
    // Moves the shown month by n months (the day cut to the new month).
    void MoveMonths(int n);

    int RowWidth() const { return FRowWidth; }
    int RowHeight() const { return FRowHeight; }
    int JogStep() const { return FJogStep; }
    // The client area: rows and jog bar, inside the one-pixel border.
    QSize ClientSize() const;
    QRect RowRect(int offset) const; // offset -3 to 3 from the middle row
    QString RowText(int offset) const;

    // Measures the rows from the font and sizes the window to them.
    void SetBounds();
    void ShowOver(const QRect& calendarRect);
    void HidePopup();

    void DoScroll(TScrollCode code, int position);
    // Up, Down, Page Up and Page Down without modifiers scroll the list.
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    virtual void InvalidateList();
    virtual void DoSelect(bool accept);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AutoScrollTick();
    void PaintRow(class QPainter& painter, int offset);
    bool InRows(const QPoint& point) const;

    TDCCalendar* Calendar;
    QDate FShownDate;
    int FRowWidth = 0;
    int FRowHeight = 0;
    int FJogStep = 0;
    bool Pressed = false;
};
