/*
 * Keeps a window's work area up to date and turns drops on the window into plain members and
 * callbacks. Each screen signal leads to ReadWorkArea, and FitInWorkArea uses the rectangle read
 * last. For drops, the child widgets have their own drop handling switched off so that the events
 * reach the form. The form then empties the Dropped members, fills them from the mime data and
 * calls OnDropEx, whose effect decides whether the drop is accepted.
 */
#include "controls/WinMagnet.h"

#include "controls/core/WorkArea.h"

#include <QChildEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

namespace {

const QString MozUrlType = QStringLiteral("text/x-moz-url");

} // namespace

// ---------------------------------------------------------------------------
// TWinMagnetForm

TWinMagnetForm::TWinMagnetForm(QWidget* owner, Qt::WindowFlags flags) : QDialog(owner, flags) {
    for (QScreen* screen : QGuiApplication::screens())
        WatchScreen(screen);
    // A screen plugged in later needs its own connection, as the loop above saw only those present
    // at creation.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        WatchScreen(screen);
        ReadWorkArea();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { ReadWorkArea(); });
    ReadWorkArea();
}

void TWinMagnetForm::WatchScreen(QScreen* screen) {
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { ReadWorkArea(); });
}

// Takes the primary screen when the window has none. With no screen at all, the previous work area
// stays.
void TWinMagnetForm::ReadWorkArea() {
    QScreen* screen = this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) WorkArea = screen->availableGeometry();
}

void TWinMagnetForm::FitInWorkArea() {
    // No work area has been read, so the window stays as it is.
    if (WorkArea.isEmpty()) return;
    // The outer rectangle, frame included, goes inside; move() places the
    // frame and resize() sizes the client area.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    // With a frame 639 high around a client area of 600, frameHeight is 39; if the frame is cut to
    // 600, the client area becomes 561.
    const int frameWidth = frame.width() - client.width();
    const int frameHeight = frame.height() - client.height();
    // The leading :: picks the free function, which the method of the same name would otherwise
    // hide.
    const QRect fitted = ::FitInWorkArea(frame, WorkArea);
    move(fitted.topLeft());
    resize(fitted.width() - frameWidth, fitted.height() - frameHeight);
}

// ---------------------------------------------------------------------------
// TDDWinMagnetForm

TDDWinMagnetForm::TDDWinMagnetForm(QWidget* owner, Qt::WindowFlags flags) : TWinMagnetForm(owner, flags) {
    setAcceptDrops(true);
}

// Qt offers a drag to the nearest parent that accepts drops, so switching the widget and its
// descendants off leads it to the form. Children that are windows of their own keep their setting.
void TDDWinMagnetForm::PassDropsToForm(QWidget* widget) {
    widget->setAcceptDrops(false);
    const QList<QWidget*> children = widget->findChildren<QWidget*>();
    for (QWidget* child : children)
        if (!child->isWindow()) child->setAcceptDrops(false);
}

void TDDWinMagnetForm::showEvent(QShowEvent* event) {
    // Widgets made by the deriving form's constructor and later ones alike.
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        if (!child->isWindow()) child->setAcceptDrops(false);
    TWinMagnetForm::showEvent(event);
}

void TDDWinMagnetForm::childEvent(QChildEvent* event) {
    // Qt sends ChildPolished once the child is fully constructed, later than ChildAdded. The event
    // comes for direct children only, hence the walk through the descendants in PassDropsToForm.
    if (event->type() == QEvent::ChildPolished && event->child()->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(event->child());
        if (!widget->isWindow()) PassDropsToForm(widget);
    }
    TWinMagnetForm::childEvent(event);
}

void TDDWinMagnetForm::ClearDropData() {
    DroppedText.clear();
    DroppedHtml.clear();
    DroppedFiles.clear();
    DroppedBitmap = QImage();
}

// Adds to DroppedFiles and leaves members without matching data untouched, so dropEvent calls
// ClearDropData first.
void TDDWinMagnetForm::ReadDropData(const QMimeData* data) {
    if (!data) return;
    QStringList addresses;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            DroppedFiles << QDir::toNativeSeparators(url.toLocalFile());
        else if (url.isValid())
            addresses << url.toString();
    }
    // Qt reads a link list as text too; only text sent as text counts here.
    bool plainText = false;
    // The format may carry a parameter after the type, such as a charset, so only its start is
    // compared.
    for (const QString& format : data->formats())
        if (format.startsWith(QLatin1String("text/plain"))) plainText = true;
    if (plainText)
        DroppedText = SplitTextLines(data->text());
    else if (!addresses.isEmpty())
        DroppedText = addresses;
    else if (data->hasFormat(MozUrlType))
        DroppedText = MozUrlAddresses(data->data(MozUrlType));
    if (data->hasHtml()) DroppedHtml = SplitTextLines(data->html());
    if (data->hasImage()) DroppedBitmap = qvariant_cast<QImage>(data->imageData());
}

void TDDWinMagnetForm::dragEnterEvent(QDragEnterEvent* event) {
    // Whatever is offered may come in; the moves decide the effect.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TDDWinMagnetForm::dragMoveEvent(QDragMoveEvent* event) {
    // Without a handler the effect stays deNone and the move is refused.
    int effect = deNone;
    if (OnDragOverEx)
        OnDragOverEx(this, DropKeysToShift(event->modifiers(), event->buttons()),
                     mapToGlobal(event->position().toPoint()), effect);
    const Qt::DropAction action = EffectToDropAction(effect);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void TDDWinMagnetForm::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
}

void TDDWinMagnetForm::dropEvent(QDropEvent* event) {
    ClearDropData();
    // The members are filled before OnDropEx runs, so the handler can read them. They keep the
    // data even when the drop is then ignored.
    ReadDropData(event->mimeData());
    // The handler starts from the effect that the source's possible actions give, which stands if
    // it changes nothing or is not set.
    int effect = DropActionsToEffect(event->possibleActions());
    if (OnDropEx)
        OnDropEx(this, DropKeysToShift(event->modifiers(), event->buttons()),
                 mapToGlobal(event->position().toPoint()), effect);
    const Qt::DropAction action = EffectToDropAction(effect);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}
