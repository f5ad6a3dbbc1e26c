#pragma once
// The program's single-line edit box for typed input. Its input type decides
// which characters may be typed, which embedded buttons show (spin up and
// down for numbers, an action button for dates, addresses and e-mail), what
// the arrow and page keys do, and how the text is rewritten when the box is
// left. A display-only box shows its value in readable colours but cannot
// be edited or focused. An optional frame is drawn in one of the frame
// styles; a flat frame changes style with focus and hover.
//
// Dates drop down a month calendar through a hook (SetCalendarDropDown), so
// the box does not depend on the calendar's widget. An unreadable date left
// in the box is reported through a replaceable reporter (a plain error box
// by default).

#include "MMButton.h"

#include "controls/core/MultiEditText.h"

#include <QColor>
#include <QLineEdit>

#include <functional>

// The button glyphs, numbered 1 to 11; loaded on first request and kept for
// the rest of the run. A null image for other numbers.
QImage MultiEditGlyph(int number);
void FreeMultiEditGlyphs();

enum TFrameStyle {
    fsNone,
    fsFlat,
    fsGroove,
    fsBump,
    fsLowered,
    fsButtonDown,
    fsRaised,
    fsButtonUp,
    fsStatus,
    fsPopup
};
enum TSide { sdLeft = 0x1, sdTop = 0x2, sdRight = 0x4, sdBottom = 0x8 };
Q_DECLARE_FLAGS(TSides, TSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSides)

class TRzMultiEdit : public QLineEdit {
    Q_OBJECT
public:
    // Shows a month calendar below screenPoint, starting at date, and gives
    // true with date set to the chosen day when the user accepted one.
    using TCalendarDropDown = std::function<bool(QWidget* owner, const QPoint& screenPoint, double& date)>;
    // Reports an unreadable date; message lines are joined by CR LF.
    using TDateErrorReporter = std::function<void(QWidget* box, const QString& message)>;

    explicit TRzMultiEdit(QWidget* parent = nullptr);
    ~TRzMultiEdit() override;

    // Process-wide: the calendar every box drops down unless it has its own,
    // and the reporter of unreadable dates (a plain error box when unset).
    static void SetDefaultCalendarDropDown(TCalendarDropDown dropDown);
    static void SetDateErrorReporter(TDateErrorReporter reporter);
    static void ShowDateErrorBox(QWidget* box, const QString& message);
    void SetCalendarDropDown(TCalendarDropDown dropDown) { FCalendarDropDown = std::move(dropDown); }

    TMultiEditInputType InputType() const { return FInputType; }
    // Clears the text and lays the buttons out again.
    void SetInputType(TMultiEditInputType type);
    quint8 Decimals() const { return FDecimals; }
    virtual void SetDecimals(quint8 decimals) { FDecimals = decimals; }
    bool UseNextDlgCtl() const { return FUseNextDlgCtl; }
    void SetUseNextDlgCtl(bool on) { FUseNextDlgCtl = on; }
    bool DisplayOnly() const { return FDisplayOnly; }
    void SetDisplayOnly(bool on);
    QColor DisplayColor() const { return FDisplayColor; }
    void SetDisplayColor(const QColor& c) { FDisplayColor = c; }
    QColor EditColor() const { return FEditColor; }
    void SetEditColor(const QColor& c) { FEditColor = c; }
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    virtual void SetAlignment(Qt::Alignment alignment);
    virtual QColor GetColor() const { return FColor; }
    virtual void SetColor(const QColor& c);
    QColor FrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(const QColor& c);
    TFrameStyle FrameFlatStyle() const { return FFrameFlatStyle; }
    virtual void SetFrameFlatStyle(TFrameStyle style);
    TFrameStyle FrameFocusStyle() const { return FFrameFocusStyle; }
    virtual void SetFrameFocusStyle(TFrameStyle style);
    bool FrameFlat() const { return FFrameFlat; }
    virtual void SetFrameFlat(bool on);
    TSides FrameSides() const { return FFrameSides; }
    virtual void SetFrameSides(TSides sides);
    TFrameStyle FrameStyle() const { return FFrameStyle; }
    virtual void SetFrameStyle(TFrameStyle style);
    bool FrameVisible() const { return FFrameVisible; }
    virtual void SetFrameVisible(bool on);
    // Kept for forms that set it; it changes nothing.
    bool UseFrameController() const { return FUseFrameController; }
    void SetUseFrameController(bool on) { FUseFrameController = on; }
    int EditLeftMargin() const { return FEditLeftMargin; }
    void SetEditLeftMargin(int margin);
    int EditRightMargin() const { return FEditRightMargin; }
    void SetEditRightMargin(int margin);
    // Shown in place of each character when not null (a password box).
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar ch);

    // Typed values. Reading never fails: empty or unreadable text reads 0.
    int GetAsInteger() const;
    void SetAsInteger(int value);
    double GetAsFloat() const;
    void SetAsFloat(double value);
    double GetAsDate() const;
    void SetAsDate(double date);
    void SetAsString(const QString& text);

    QString CleanIntegerText(const QString& text) const { return ::CleanIntegerText(text); }
    QString CleanFloatText(const QString& text) const { return ::CleanFloatText(text, FSeparators); }
    QString InsertDateSeparators(const QString& text) const { return ::InsertDateSeparators(text, FFormat); }

    // Date and number formats; the system's unless set (tests pin them).
    void SetFormats(const TFormatSettings& format, const TNumberSeparators& separators);

    // The text rewritten for its type; with reportErrors an unreadable date
    // is reported and stays, else the box is emptied.
    void Reformat(bool reportErrors);

    virtual void UpButtonClick();
    virtual void DownButtonClick();
    virtual void ButtonClick();
    virtual void UpdateFrameStyle(bool setHover, bool hover);
    virtual void RepaintFrame();
    virtual QRect GetTextRect() const;
    virtual bool IsValidChar(QChar ch) const;
    void LayoutButtons();

    TMMButton* UpButton() const { return FUpButton; }
    TMMButton* DownButton() const { return FDownButton; }
    TMMButton* ActionButton() const { return FActionButton; }
    int ExtraRightMargin() const { return FExtraRightMargin; }

signals:
    void MouseEnter();
    void MouseLeave();
    void ButtonClicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    TMMButton* MakeButton();
    void ApplyMargins();
    void ApplyColor();
    void Step(TMultiEditStep step, bool ctrl);
    void CalendarDropDown(bool fromButton);
    void SetCheckedText(const QString& text);
    void DrawFrame(QPainter& p);

    TMultiEditInputType FInputType = meString;
    quint8 FDecimals = 2;
    bool FUseNextDlgCtl = false;
    bool FDisplayOnly = false;
    QColor FDisplayColor, FEditColor, FColor;
    QColor FFrameColor;
    TFrameStyle FFrameFlatStyle = fsStatus;
    TFrameStyle FFrameFocusStyle = fsLowered;
    bool FFrameFlat = false;
    TSides FFrameSides = sdLeft | sdTop | sdRight | sdBottom;
    TFrameStyle FFrameStyle = fsFlat;
    bool FFrameVisible = false;
    bool FUseFrameController = true;
    int FEditLeftMargin = 3;
    int FEditRightMargin = 3;
    int FExtraLeftMargin = 0;
    int FExtraRightMargin = 0;
    bool FPointerOver = false;
    QChar FPasswordChar;
    TFormatSettings FFormat;
    TNumberSeparators FSeparators;
    TCalendarDropDown FCalendarDropDown;
    TMMButton* FUpButton = nullptr;
    TMMButton* FDownButton = nullptr;
    TMMButton* FActionButton = nullptr;
};
