/*
 * Turns a line edit into a box for typed values such as integers, decimals and dates. The text is
 * the only store of the value: the getters parse it, the setters format it, and FInputType decides
 * which characters, steps and reformatting apply. Keys and the up and down buttons go through
 * Step, a date can also come from a calendar, and leaving the box runs Reformat, which tidies the
 * text or reports it. LayoutButtons must run again when size, type or enabled state changes, since
 * it sets both buttons and text margins. A frame whose style can follow focus and pointer is
 * painted last.
 */
#include "MultiEdit.h"

#include "Calendar.h"

#include "base/DateFunctions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <array>
#include <cmath>

// Q_INIT_RESOURCE can't be used inside a namespace, so this wrapper stands outside the unnamed one
// below.
static void InitControlsResources() {
    Q_INIT_RESOURCE(controls);
}

namespace {

std::array<QImage, 12>& GlyphCache() {
    static std::array<QImage, 12> cache;
    return cache;
}

// The index is the glyph number: 3 is CALENDAR, 9 UP, 10 DOWN and 11 DOTS. Slot 0 has no name, so
// MultiEditGlyph must turn 0 away before it builds a path.
const char* const GlyphNames[12] = {nullptr,  "LOOKUP", "DROPDOWN", "CALENDAR", "ACCEPT", "REJECT",
                                    "FOLDER", "FIND",   "SEARCH",   "UP",       "DOWN",   "DOTS"};

// Date boxes drop down the program's month calendar unless a caller (or a
// test) installs another.
bool MonthCalendarDropDown(QWidget* owner, const QPoint& screenPoint, double& date) {
    // date carries the starting day in and the chosen day out, and is left alone when DropDown
    // returns false. The calendar is a local object, so DropDown has to have its answer by the
    // time it returns.
    TDCCalendar calendar(owner);
    calendar.SetDate(date);
    if (!calendar.DropDown(screenPoint.x(), screenPoint.y())) return false;
    date = calendar.Date();
    return true;
}

TRzMultiEdit::TCalendarDropDown& DefaultCalendarDropDown() {
    static TRzMultiEdit::TCalendarDropDown dropDown = MonthCalendarDropDown;
    return dropDown;
}

TRzMultiEdit::TDateErrorReporter& DateErrorReporter() {
    static TRzMultiEdit::TDateErrorReporter reporter;
    return reporter;
}

double Today() {
    return std::floor(NowDateTime());
}

QColor SystemColor(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
    return QApplication::palette().color(group, role);
}

// Masks a password box with the box's own character rather than the
// style's bullet.
class TPasswordCharStyle : public QProxyStyle {
public:
    QChar PasswordChar;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter && !PasswordChar.isNull()) return PasswordChar.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int UpButtonWidth = 14;
constexpr int ActionButtonWidth = 18;

} // namespace

// Numbers outside 1 to 11 give a null image. A glyph is loaded on first request and then kept; a
// failed load leaves its slot null, so the next call tries again. The static flag makes the
// resource registration run once, before the first load.
QImage MultiEditGlyph(int number) {
    if (number < 1 || number > 11) return QImage();
    QImage& slot = GlyphCache()[size_t(number)];
    if (slot.isNull()) {
        static const bool resourcesReady = (InitControlsResources(), true);
        Q_UNUSED(resourcesReady);
        slot = QImage(
            QStringLiteral(":/controls/multiedit/RZMULTIEDT_%1.xpm").arg(QLatin1String(GlyphNames[number])));
    }
    return slot;
}

void FreeMultiEditGlyphs() {
    for (QImage& image : GlyphCache())
        image = QImage();
}

TRzMultiEdit::TRzMultiEdit(QWidget* parent) : QLineEdit(parent) {
    FColor = FDisplayColor = FEditColor = SystemColor(QPalette::Base);
    FFrameColor = SystemColor(QPalette::Dark);
    FFormat = FormatSettings();
    FSeparators = SystemNumberSeparators();
    FUpButton = MakeButton();
    FDownButton = MakeButton();
    FActionButton = MakeButton();
    connect(FUpButton, &QAbstractButton::clicked, this, [this] { UpButtonClick(); });
    connect(FDownButton, &QAbstractButton::clicked, this, [this] { DownButtonClick(); });
    connect(FActionButton, &QAbstractButton::clicked, this, [this] { ButtonClick(); });
    ApplyColor();
    LayoutButtons();
}

TRzMultiEdit::~TRzMultiEdit() = default;

void TRzMultiEdit::SetDefaultCalendarDropDown(TCalendarDropDown dropDown) {
    DefaultCalendarDropDown() = std::move(dropDown);
}

void TRzMultiEdit::SetDateErrorReporter(TDateErrorReporter reporter) {
    DateErrorReporter() = std::move(reporter);
}

void TRzMultiEdit::ShowDateErrorBox(QWidget* box, const QString& message) {
    QString shown = message;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox dialog(QMessageBox::Critical, QStringLiteral("Error"), shown, QMessageBox::Ok,
                       box ? box->window() : nullptr);
    dialog.exec();
}

TMMButton* TRzMultiEdit::MakeButton() {
    auto* button = new TMMButton(this);
    button->hide();
    button->SetHoverPoll(false);
    button->SetFlatButton(true);
    button->SetFramed3d(true);
    const QColor face = SystemColor(QPalette::Button);
    const QColor light = SystemColor(QPalette::Midlight);
    button->SetFrameUpColor(face);
    button->SetFrameDownColor(face);
    button->SetFrameDisabledColor(face);
    button->SetFrameHotColor(light);
    button->SetColorDown(face);
    button->SetColorDisabled(face);
    button->SetColorHot(light);
    button->SetFrameOuterColor(SystemColor(QPalette::Dark));
    button->SetColor(face);
    button->SetFontDisabledColor(SystemColor(QPalette::Text, QPalette::Disabled));
    button->SetFontDownColor(Qt::black);
    button->SetFontHotColor(Qt::black);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

// The bottom is stretched past the frame to the last pixel row: in a box 24 high with a frame of
// 2, it goes from 21 to 23. Left and right keep the inset.
QRect TRzMultiEdit::GetTextRect() const {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    QRect client = rect().adjusted(frame, frame, -frame, -frame);
    // From the top of the client area to the control's height.
    client.setTop(frame);
    client.setBottom(height() - 1);
    return client;
}

// Each run works out the button margins from zero, so repeated calls don't add up. Buttons the
// type doesn't use are parked below the visible area as well as hidden.
void TRzMultiEdit::LayoutButtons() {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const QRect client = rect().adjusted(frame, frame, -frame, -frame);
    const int below = client.bottom() + 3;
    FExtraLeftMargin = 0;
    FExtraRightMargin = 0;
    const bool spin = FInputType == meFloat || FInputType == meInteger;
    const bool action = FInputType == meDate || FInputType == meURL || FInputType == meEMail;
    const int half = client.height() / 2;
    if (spin) {
        FUpButton->setGeometry(client.right() + 1 - UpButtonWidth, client.top(), UpButtonWidth, half);
        if (FUpButton->BitmapUp().isNull()) FUpButton->SetBitmapUp(MultiEditGlyph(9));
        // The extra pixel takes up what the integer division drops: a client height of 21 gives 10
        // for the upper button and 11 for this one.
        FDownButton->setGeometry(client.right() + 1 - UpButtonWidth, client.top() + half, UpButtonWidth,
                                 half + 1);
        if (FDownButton->BitmapUp().isNull()) FDownButton->SetBitmapUp(MultiEditGlyph(10));
        FExtraRightMargin = UpButtonWidth;
    } else {
        FUpButton->move(FUpButton->x(), below);
        FDownButton->move(FDownButton->x(), below);
    }
    if (action) {
        FActionButton->setGeometry(client.right() + 1 - ActionButtonWidth, client.top(), ActionButtonWidth,
                                   client.height());
        FActionButton->SetTransparentColor(QColor(255, 0, 255));
        FActionButton->SetTransparent(true);
        // Set on each run, unlike the spin glyphs above, because one button serves both the date
        // type and the address types and must change with them.
        FActionButton->SetBitmapUp(MultiEditGlyph(FInputType == meDate ? 3 : 11));
        FExtraRightMargin = ActionButtonWidth;
    } else {
        FActionButton->move(FActionButton->x(), below);
    }
    // A disabled box draws itself without its buttons.
    FUpButton->setVisible(spin && isEnabled());
    FDownButton->setVisible(spin && isEnabled());
    FActionButton->setVisible(action && isEnabled());
    ApplyMargins();
}

void TRzMultiEdit::ApplyMargins() {
    setTextMargins(FEditLeftMargin + FExtraLeftMargin, 0, FEditRightMargin + FExtraRightMargin, 0);
}

// All three groups get the same colours, so the box keeps its background when it is disabled or
// its window is inactive.
void TRzMultiEdit::ApplyColor() {
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, FColor);
        pal.setColor(group, QPalette::Window, FColor);
    }
    setPalette(pal);
}

// Set the type before the value: the text is cleared on each call, even when the type stays the
// same.
void TRzMultiEdit::SetInputType(TMultiEditInputType type) {
    FInputType = type;
    clear();
    LayoutButtons();
}

// When the enabled state changes, setEnabled leads through changeEvent to LayoutButtons, which
// hides or brings back the buttons. A colour given to SetColor directly lasts only until the next
// call here.
void TRzMultiEdit::SetDisplayOnly(bool on) {
    FDisplayOnly = on;
    SetColor(on ? FDisplayColor : FEditColor);
    setEnabled(!on);
}

void TRzMultiEdit::SetAlignment(Qt::Alignment a) {
    setAlignment(a | Qt::AlignVCenter);
    ApplyMargins();
}

void TRzMultiEdit::SetColor(const QColor& c) {
    FColor = c;
    ApplyColor();
    RepaintFrame();
}

void TRzMultiEdit::SetFrameColor(const QColor& c) {
    FFrameColor = c;
    RepaintFrame();
    const QColor lighter = LighterShade(c), darker = DarkerShade(c);
    for (TMMButton* button : {FUpButton, FDownButton, FActionButton}) {
        button->SetFrameUpColor(c);
        button->SetFrameDownColor(c);
        button->SetFrameDisabledColor(c);
        button->SetColorDown(c);
        button->SetColorDisabled(c);
        button->SetColor(c);
        button->SetFrameHotColor(lighter);
        button->SetColorHot(lighter);
        button->SetFrameOuterColor(darker);
        button->SetFlatButton(true);
        button->update();
    }
}

void TRzMultiEdit::SetFrameFlatStyle(TFrameStyle style) {
    FFrameFlatStyle = style;
    RepaintFrame();
}

void TRzMultiEdit::SetFrameFocusStyle(TFrameStyle style) {
    FFrameFocusStyle = style;
    RepaintFrame();
}

// Turning flat on overrides the visibility, sides and style set before; turning it off doesn't
// bring them back. While it is on, UpdateFrameStyle chooses the style, so one given to
// SetFrameStyle is replaced at the next focus or pointer change.
void TRzMultiEdit::SetFrameFlat(bool on) {
    FFrameFlat = on;
    if (on) {
        FFrameVisible = true;
        FFrameSides = sdLeft | sdTop | sdRight | sdBottom;
        FFrameStyle = FFrameFlatStyle;
    }
    RepaintFrame();
}

void TRzMultiEdit::SetFrameSides(TSides sides) {
    FFrameSides = sides;
    RepaintFrame();
}

void TRzMultiEdit::SetFrameStyle(TFrameStyle style) {
    FFrameStyle = style;
    RepaintFrame();
}

void TRzMultiEdit::SetFrameVisible(bool on) {
    FFrameVisible = on;
    RepaintFrame();
}

void TRzMultiEdit::SetEditLeftMargin(int margin) {
    FEditLeftMargin = margin;
    ApplyMargins();
}

void TRzMultiEdit::SetEditRightMargin(int margin) {
    FEditRightMargin = margin;
    ApplyMargins();
}

void TRzMultiEdit::SetPasswordChar(QChar ch) {
    FPasswordChar = ch;
    if (!ch.isNull()) {
        // setStyle doesn't take ownership, so the box is made the parent of the style. The cast
        // finds a style installed by an earlier call and reuses it, so a new character needs no
        // new style.
        auto* maskStyle = dynamic_cast<TPasswordCharStyle*>(style());
        if (!maskStyle) {
            maskStyle = new TPasswordCharStyle;
            maskStyle->setParent(this);
            setStyle(maskStyle);
        }
        maskStyle->PasswordChar = ch;
        // The edit takes its mask character from the style when the style changes.
        QEvent styleChange(QEvent::StyleChange);
        QApplication::sendEvent(this, &styleChange);
    }
    setEchoMode(ch.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    update();
}

void TRzMultiEdit::SetFormats(const TFormatSettings& format, const TNumberSeparators& separators) {
    FFormat = format;
    FSeparators = separators;
}

void TRzMultiEdit::RepaintFrame() {
    repaint();
}

// Values

void TRzMultiEdit::SetCheckedText(const QString& newText) {
    // A text the box cannot hold leaves it empty rather than cut.
    if (newText.size() > maxLength())
        clear();
    else if (newText != text())
        setText(newText);
}

int TRzMultiEdit::GetAsInteger() const {
    return MultiEditTextToInteger(text());
}

void TRzMultiEdit::SetAsInteger(int value) {
    SetCheckedText(MultiEditIntegerToText(value));
}

double TRzMultiEdit::GetAsFloat() const {
    return MultiEditTextToFloat(text(), FSeparators);
}

void TRzMultiEdit::SetAsFloat(double value) {
    SetCheckedText(MultiEditFloatToText(value, FDecimals, FSeparators));
}

double TRzMultiEdit::GetAsDate() const {
    return MultiEditTextToDate(text(), FFormat);
}

void TRzMultiEdit::SetAsDate(double date) {
    SetCheckedText(MultiEditDateToText(date, FFormat));
}

void TRzMultiEdit::SetAsString(const QString& newText) {
    SetCheckedText(newText);
}

void TRzMultiEdit::Reformat(bool reportErrors) {
    if (text().isEmpty()) return;
    // No result means the text can't be brought into the form of its type. It is then cleared, or
    // kept and reported if reportErrors is set.
    const std::optional<QString> result =
        ReformatMultiEditText(FInputType, text(), FDecimals, FFormat, FSeparators);
    if (result) {
        SetCheckedText(*result);
        return;
    }
    if (!reportErrors) {
        clear();
        return;
    }
    const QString message = DateReenterMessage(FFormat, Today());
    if (DateErrorReporter())
        DateErrorReporter()(this, message);
    else
        ShowDateErrorBox(this, message);
    // The typed text stays for the user to put right.
    QTimer::singleShot(0, this, [this] {
        // The zero timer lets the current focus change finish before the box asks for the focus
        // back. The state is tested when the timer fires, as the box may have been hidden or
        // disabled meanwhile; if the box is destroyed, the timer is dropped with it.
        if (isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus) setFocus(Qt::OtherFocusReason);
    });
}

// Buttons and keys

void TRzMultiEdit::Step(TMultiEditStep step, bool ctrl) {
    const std::optional<QString> stepped =
        StepMultiEditText(FInputType, text(), step, ctrl, FDecimals, FFormat, FSeparators);
    if (stepped) SetCheckedText(*stepped);
}

void TRzMultiEdit::UpButtonClick() {
    Step(msUp, false);
}

void TRzMultiEdit::DownButtonClick() {
    Step(msDown, false);
}

void TRzMultiEdit::ButtonClick() {
    if (FInputType == meDate)
        CalendarDropDown(true);
    else
        emit ButtonClicked();
}

void TRzMultiEdit::CalendarDropDown(bool fromButton) {
    const TCalendarDropDown& dropDown = FCalendarDropDown ? FCalendarDropDown : DefaultCalendarDropDown();
    if (!dropDown) return;
    const QPoint at = mapToGlobal(QPoint(0, height())) - QPoint(2, 2);
    const double value = GetAsDate();
    // From the button, a value of 1 or less counts as no date and the calendar opens on today: 0
    // becomes today, 45000 stays. Alt+Down hands over the parsed value unchanged.
    double date = fromButton ? (value > 1 ? value : Today()) : value;
    if (dropDown(this, at, date)) SetAsDate(date);
}

bool TRzMultiEdit::IsValidChar(QChar ch) const {
    return IsValidMultiEditChar(FInputType, ch, FFormat, FSeparators);
}

void TRzMultiEdit::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    // Returning without the base class leaves the event accepted, so a stepping key goes on to
    // neither the edit nor the parent. Page keys pass on the Ctrl state; steps by Up and Down
    // ignore it.
    case Qt::Key_PageUp:
        Step(msPageUp, ctrl);
        return;
    case Qt::Key_PageDown:
        Step(msPageDown, ctrl);
        return;
    case Qt::Key_Up:
        Step(msUp, false);
        return;
    case Qt::Key_Down:
        if (FInputType == meDate && (e->modifiers() & Qt::AltModifier))
            CalendarDropDown(false);
        else
            Step(msDown, false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FUseNextDlgCtl) {
            focusNextChild();
            return;
        }
        break;
    default:
        break;
    }
    const QString typed = e->text();
    // Shortcuts such as Ctrl+V skip the check and go on to the edit. Keys such as Backspace
    // usually carry a control character as their text, so IsValidChar has to accept those for the
    // keys to work. One refused character drops the whole event.
    if (!typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (QChar ch : typed) {
            if (!IsValidChar(ch)) {
                QApplication::beep();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TRzMultiEdit::focusInEvent(QFocusEvent* e) {
    if (FDisplayOnly) {
        QWidget* parent = parentWidget();
        if (parent && parent->isEnabled() && parent->focusPolicy() != Qt::NoFocus) parent->setFocus();
        return;
    }
    QLineEdit::focusInEvent(e);
    UpdateFrameStyle(false, false);
}

void TRzMultiEdit::focusOutEvent(QFocusEvent* e) {
    // Switching to another window or opening a menu is no leaving of the box.
    const bool leaving = e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
    if (leaving) {
        // Moving the cursor to 0 brings the start of a long text back into view. Reformat must run
        // before the base class, which emits editingFinished, so that listeners see the tidied
        // text.
        deselect();
        setCursorPosition(0);
        if (!FDisplayOnly) Reformat(true);
    }
    QLineEdit::focusOutEvent(e);
    UpdateFrameStyle(false, false);
}

void TRzMultiEdit::UpdateFrameStyle(bool setHover, bool hover) {
    // Focus events pass setHover as false, which keeps the last known pointer state. It is
    // recorded before the flat test, so it is right even if flat mode is turned on while the
    // pointer is inside.
    if (setHover) FPointerOver = hover;
    if (!FFrameFlat) return;
    FFrameStyle = FDisplayOnly || (!hasFocus() && !FPointerOver) ? FFrameFlatStyle : FFrameFocusStyle;
    RepaintFrame();
}

void TRzMultiEdit::enterEvent(QEnterEvent* e) {
    QLineEdit::enterEvent(e);
    UpdateFrameStyle(true, true);
    emit MouseEnter();
}

void TRzMultiEdit::leaveEvent(QEvent* e) {
    QLineEdit::leaveEvent(e);
    UpdateFrameStyle(true, false);
    emit MouseLeave();
}

void TRzMultiEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    LayoutButtons();
}

void TRzMultiEdit::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) LayoutButtons();
}

// Painting

void TRzMultiEdit::paintEvent(QPaintEvent* e) {
    if (isEnabled()) {
        QLineEdit::paintEvent(e);
    } else {
        // Drawn here so the text keeps the normal font colour, not the grey
        // of a disabled edit.
        QPainter p(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        option.palette.setColor(QPalette::Base, FColor);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
        const QRect area = GetTextRect();
        // The edit's own masking isn't at work here, so the text is replaced by as many mask
        // characters as it has; drawing text() directly would show a password.
        const QString shown = FPasswordChar.isNull() ? text() : QString(text().size(), FPasswordChar);
        p.setFont(font());
        const int textWidth = p.fontMetrics().horizontalAdvance(shown);
        int x;
        const Qt::Alignment horizontal = Alignment();
        // In a box 100 wide with a frame of 2, area runs from 2 to 97. With no margins, a text 40
        // wide starts at 97 - 40 - 2 = 55 when right-aligned, (97 - 40) / 2 = 28 when centred and
        // 2 + 1 = 3 otherwise.
        if (horizontal & Qt::AlignRight)
            x = area.right() - textWidth - FEditRightMargin - FEditLeftMargin - 2;
        else if (horizontal & Qt::AlignHCenter)
            x = (area.right() - textWidth) / 2;
        else
            x = FEditLeftMargin + area.left() + 1;
        p.setClipRect(area);
        p.setPen(palette().color(QPalette::Active, QPalette::Text));
        p.drawText(QRect(x, area.top() + 1, std::max(textWidth, 1) + 2, area.height() - 1),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
    if (FFrameVisible) {
        QPainter p(this);
        DrawFrame(p);
    }
}

void TRzMultiEdit::DrawFrame(QPainter& p) {
    const QColor shadow = DarkerShade(FFrameColor), light = SystemColor(QPalette::Light);
    const QColor dark = FFrameColor, highlight = LighterShade(FFrameColor);
    QRect r = rect();
    // The frame covers the border that the edit's own style drew.
    const int ring = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    // Painting over the style's border in FColor first leaves plain background where fsNone or a
    // side left out draws no line.
    for (int i = 0; i < ring; ++i) {
        p.setPen(FColor);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
    }
    // Each call draws one ring and then shrinks r, so a second call lands one pixel further in,
    // even if some sides are left out. Bottom and right come after top and left and so own the
    // corners they share.
    auto line = [&](const QColor& topLeft, const QColor& bottomRight) {
        if (FFrameSides & sdTop) p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        if (FFrameSides & sdLeft) p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        if (FFrameSides & sdBottom) p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        if (FFrameSides & sdRight) p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    };
    switch (FFrameStyle) {
    case fsNone:
        break;
    case fsFlat:
        line(dark, dark);
        break;
    case fsGroove:
        // A dark top left looks sunken and a light one raised. A groove is a sunken ring around a
        // raised one; fsBump swaps the two.
        line(dark, highlight);
        line(highlight, dark);
        break;
    case fsBump:
        line(highlight, dark);
        line(dark, highlight);
        break;
    case fsLowered:
        line(dark, highlight);
        break;
    case fsButtonDown:
        line(shadow, highlight);
        line(dark, light);
        break;
    case fsRaised:
        line(highlight, dark);
        break;
    case fsButtonUp:
        line(light, shadow);
        line(highlight, dark);
        break;
    case fsStatus:
        line(dark, light);
        break;
    case fsPopup:
        line(highlight, shadow);
        break;
    }
}
