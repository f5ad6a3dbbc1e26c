/*
 * Builds the message window at fixed pixel positions, without layouts, and then adapts it to one
 * question. SetKind sets title, picture and colours, SetMessage stores the text and lets
 * FitMessage grow the window, and LayoutButtons spreads the answers by their captions. For the
 * answer buttons FitMessage changes only the top and LayoutButtons only the left edge and width,
 * so the two can run in either order. LayoutButtons must, however, follow the last change of a
 * caption or of a button's visibility. Each answer ends the window through done, while Help leaves
 * it open.
 */
#include "TeDynaMess.h"

#include "app/ui/DialogResources.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/ModalRunner.h"
#include "app/ui/WinColor.h"
#include "controls/MMButton.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

#include <type_traits>

namespace {

// The window's design, in pixels of its client area.
constexpr int ClientWidth = 393;
// The least height. FitMessage adds the same growth to the window, the message, the strip and the
// button row, which keeps the gaps between them.
constexpr int ClientHeight = 216;
// Ends at 60 + 107 = 167, which leaves 18 pixels above the buttons at 185.
constexpr QRect MessageRect(69, 60, 299, 107);
constexpr QRect StripRect(10, 63, 34, 100);
constexpr int ButtonTop = 185;
constexpr int ButtonGap = 10;
// Room the window's frame and title bar take beside the client area, for
// keeping a grown window on the screen.
constexpr int FrameAllowance = 40;

QFont VerdanaFont(int pointSize) {
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif); // a sans font where Verdana is missing
    font.setPointSize(pointSize);
    return font;
}

QLabel* MakeKindPicture(QWidget* parent, const char* name, const QString& resource) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    // All four pictures share this place in the band, so at most one may be visible at a time.
    // They start hidden until SetKind picks one.
    picture->setGeometry(0, 0, 76, 46);
    picture->setPixmap(QPixmap(resource));
    picture->hide();
    return picture;
}

template <class TButton>
TButton* MakeAnswerButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new TButton(parent);
    button->setText(caption);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, ButtonTop, 80, 23);
    // The test must be made at compile time: QPushButton has no SetFramed3d, so a plain if would
    // not compile for it.
    if constexpr (std::is_base_of_v<TCustomMMButton, TButton>) button->SetFramed3d(true); // raised like its neighbours
    return button;
}

} // namespace

TteDynaMess::TteDynaMess(QWidget* parent) : QDialog(parent) {
    EnsureDialogResources();
    // Replaces the whole set of flags, so the title bar offers no minimise, maximise or context
    // help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setFont(VerdanaFont(8));
    setFixedSize(ClientWidth, ClientHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Reaches 2 pixels beyond the client area on both sides (-2 to 395 of 393), so only the top
    // and bottom lines of its frame are seen.
    Panel1->setGeometry(-2, 5, 397, 50);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without this the white set in the palette below would not be painted.
    Panel1->setAutoFillBackground(true);
    QPalette bandPalette = Panel1->palette();
    bandPalette.setColor(QPalette::Window, Qt::white);
    bandPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    Panel1->setPalette(bandPalette);

    ImageExclamation =
        MakeKindPicture(Panel1, "ImageExclamation", QStringLiteral(":/orvelle/dialogs/kind-warning.png"));
    ImageError = MakeKindPicture(Panel1, "ImageError", QStringLiteral(":/orvelle/dialogs/kind-error.png"));
    ImageInformation =
        MakeKindPicture(Panel1, "ImageInformation", QStringLiteral(":/orvelle/dialogs/kind-information.png"));
    ImageQuestion =
        MakeKindPicture(Panel1, "ImageQuestion", QStringLiteral(":/orvelle/dialogs/kind-question.png"));

    LargeLabel = new QLabel(Panel1);
    LargeLabel->setObjectName(QStringLiteral("LargeLabel"));
    LargeLabel->setGeometry(76, 7, 261, 33);
    LargeLabel->setFont(VerdanaFont(18));
    LargeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setGeometry(StripRect);
    RzPanel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    RzPanel1->setAutoFillBackground(true);

    MessageScroll = new QScrollArea(this);
    MessageScroll->setObjectName(QStringLiteral("MessageScroll"));
    MessageScroll->setGeometry(MessageRect);
    MessageScroll->setFrameShape(QFrame::NoFrame);
    MessageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // FitMessage gives the label its exact size. A resizable widget would be sized by the scroll
    // area instead.
    MessageScroll->setWidgetResizable(false);
    MessageScroll->viewport()->setAutoFillBackground(false);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    MessageLabel = new QLabel;
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setFont(VerdanaFont(9));
    MessageLabel->setWordWrap(true);
    // Messages can carry file names or user text; anything that looks like markup shows as typed.
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MessageLabel->setAutoFillBackground(false);
    MessageScroll->setWidget(MessageLabel);

    MMButton4 = MakeAnswerButton<TMMButton>(this, "MMButton4", QStringLiteral("&Help"), 7);
    MMButton4->resize(34, 24);

    // The three answers start 88 pixels apart, 80 for the button and 8 between. These places hold
    // only until LayoutButtons runs.
    Button2 = MakeAnswerButton<QPushButton>(this, "Button2", QStringLiteral("&Yes"), 129);
    MMButton1 = MakeAnswerButton<TMMButton>(this, "MMButton1", QStringLiteral("&No"), 217);
    Button3 = MakeAnswerButton<QPushButton>(this, "Button3", QStringLiteral("&Cancel"), 305);
    Button2->setDefault(true);
    setTabOrder(Button2, Button3);
    Button2->setFocus();

    connect(Button2, &QPushButton::clicked, this, [this] { done(brFirst); });
    connect(MMButton1, &QAbstractButton::clicked, this, [this] { done(brSecond); });
    connect(Button3, &QPushButton::clicked, this, [this] { done(brCancel); });
    connect(MMButton4, &QAbstractButton::clicked, this, &TteDynaMess::MMButton4Click);

    // Comes last because it moves the four buttons, which must exist by then. It also gives the
    // label its first size.
    FitMessage();
}

QString TteDynaMess::KindTitle(TMessageKind kind) {
    switch (kind) {
    case mkWarning:
        return QStringLiteral("Orvelle - Warning");
    case mkError:
        return QStringLiteral("Orvelle - Error");
    case mkInformation:
        return QStringLiteral("Orvelle - Information");
    case mkConfirmation:
        return QStringLiteral("Orvelle - Confirmation");
    }
    return {};
}

QString TteDynaMess::KindHeading(TMessageKind kind) {
    switch (kind) {
    case mkWarning:
        return QStringLiteral("Warning");
    case mkError:
        return QStringLiteral("Error");
    case mkInformation:
        return QStringLiteral("Information");
    case mkConfirmation:
        return QStringLiteral("Confirmation");
    }
    return {};
}

QColor TteDynaMess::KindColor(TMessageKind kind) {
    switch (kind) {
    case mkWarning:
        return WinColor(0x0000FF); // red
    case mkError:
        return WinColor(0x0080FF); // orange
    case mkInformation:
        // The value reads blue, green, red from the left: 0x1D blue, 0xAF green and 0x2F red.
        return WinColor(0x1DAF2F); // green
    case mkConfirmation:
        return WinColor(0xD88D49); // blue
    }
    return {};
}

void TteDynaMess::SetKind(TMessageKind kind) {
    MessageKind = kind;
    setWindowTitle(KindTitle(kind));
    LargeLabel->setText(KindHeading(kind));
    const QColor color = KindColor(kind);
    QPalette headingPalette = LargeLabel->palette();
    headingPalette.setColor(QPalette::WindowText, color);
    LargeLabel->setPalette(headingPalette);

    ImageExclamation->setVisible(kind == mkWarning);
    ImageError->setVisible(kind == mkError);
    ImageInformation->setVisible(kind == mkInformation);
    ImageQuestion->setVisible(kind == mkConfirmation);

    // The strip takes the heading's colour.
    QPalette stripPalette = RzPanel1->palette();
    // Read back from the label, so the heading must have its new colour before this step.
    stripPalette.setColor(QPalette::Window, LargeLabel->palette().color(QPalette::WindowText));
    stripPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    RzPanel1->setPalette(stripPalette);
}

void TteDynaMess::SetMessage(const QString& text) {
    // Kept untouched for Message(); only the label gets the converted line breaks.
    MessageText = text;
    // Callers break lines the Windows way, with CR LF or a lone CR; the label
    // breaks them at LF only.
    QString shown = text;
    // The pair goes first: with the lone CR replaced first, "a\r\nb" would become "a\n\nb" and
    // show an empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    MessageLabel->setText(shown);
    FitMessage();
}

QString TteDynaMess::Message() const {
    return MessageText;
}

void TteDynaMess::FitMessage() {
    // How much taller than its place the message needs to be, and how much
    // the screen lets the window grow. The label measures no narrower than
    // its minimum width, so the size set last time is undone first.
    MessageLabel->setMinimumSize(0, 0);
    MessageLabel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Measured at the full width of 299, as if no scroll bar were needed.
    const int needed = MessageLabel->heightForWidth(MessageRect.width());
    // A message needing 150 pixels gives 150 - 107 = 43: the window becomes 259 high and the
    // buttons move to 228. A shorter message never shrinks the window.
    int grow = qMax(0, needed - MessageRect.height());
    // With no screen to ask, the growth is not limited and nothing scrolls.
    int maxGrow = grow;
    if (const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen())
        maxGrow = qMax(0, shown->availableGeometry().height() - FrameAllowance - ClientHeight);
    // On a screen with 1040 usable pixels the limit is 1040 - 40 - 216 = 784. A message needing
    // 1000 would grow by 893, so it scrolls in a window 1000 high.
    const bool scrolls = grow > maxGrow;
    if (scrolls) grow = maxGrow;

    setFixedSize(ClientWidth, ClientHeight + grow);
    MessageScroll->setGeometry(MessageRect.adjusted(0, 0, 0, grow));
    RzPanel1->setGeometry(StripRect.adjusted(0, 0, 0, grow));
    MessageScroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (scrolls) {
        // The scroll bar takes its width from the text, which then wraps earlier, so the height is
        // measured again at the narrower width.
        const int width =
            MessageRect.width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        MessageLabel->setFixedSize(width, MessageLabel->heightForWidth(width));
    } else {
        // The label fills its whole place, so its vertical centring puts a short message in the
        // middle beside the strip.
        MessageLabel->setFixedSize(MessageRect.width(), MessageRect.height() + grow);
    }
    for (QWidget* button : {static_cast<QWidget*>(MMButton4), static_cast<QWidget*>(Button2),
                            static_cast<QWidget*>(MMButton1), static_cast<QWidget*>(Button3)})
        button->move(button->x(), ButtonTop + grow);
}

void TteDynaMess::LayoutButtons() {
    const QFontMetrics metrics(font());
    // Runs from right to left, and right is the edge the next button ends at. It starts at 393 -
    // 10 = 383: a caption measuring 60 with its blanks makes a button 66 wide at 317, and the next
    // one ends at 307.
    int right = width() - ButtonGap;
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(Button3), static_cast<QAbstractButton*>(MMButton1),
                                    static_cast<QAbstractButton*>(Button2)}) {
        // A skipped button leaves no gap. isHidden() tells only what was hidden on purpose, so
        // this also works before the window is shown, when isVisible() is false for every button.
        if (button->isHidden()) continue;
        // The caption is measured as written, its "&" included.
        const int buttonWidth =
            metrics.horizontalAdvance(QStringLiteral("  ") + button->text() + QStringLiteral("  ")) + 6;
        button->setGeometry(right - buttonWidth, button->y(), buttonWidth, button->height());
        right = button->x() - ButtonGap;
    }
}

void TteDynaMess::MMButton4Click() {
    // "&Help"
    DisplayHelpTopic(HelpTopic);
}

void TteDynaMess::reject() {
    // QDialog's own reject would end with 0 instead of this window's cancel result.
    done(brCancel);
}

void TteDynaMess::keyPressEvent(QKeyEvent* event) {
    // Esc answers Cancel only while a Cancel button is offered.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Button3->isHidden()) {
        // Taken here, the key never gets to QDialog, which would call reject. The close box does
        // not pass through this method and still cancels.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TteDynaMess::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Centring then would undo a move by the user.
    if (!event->spontaneous()) CentreOnScreen(*this);
}
