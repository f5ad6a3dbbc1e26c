/*
 * Finds an owner for a window, ties the window to it, places it, and runs dialogs modally.
 * ExecModal first calls AttachToOwner, then either enters the dialog's own loop or shows it and
 * passes it to the installed answerer, which is held in one static shared by the whole process.
 * The centring functions take the owner from the window's parent, so they depend on that
 * attachment for a window created without one.
 */
#include "ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
TModalAnswerer& CurrentAnswerer() {
    static TModalAnswerer answerer;
    return answerer;
}

bool Usable(const QWidget* window, const QWidget* except) {
    return window && window != except && window->isVisible() && !window->isMinimized() &&
           !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip ||
             window->windowType() == Qt::SplashScreen);
}
} // namespace

QWidget* OwnerWindow(const QWidget* except) {
    if (QWidget* modal = QApplication::activeModalWidget(); Usable(modal, except)) return modal;
    if (QWidget* active = QApplication::activeWindow(); Usable(active, except)) return active->window();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) && Usable(window, except)) return window;
    return nullptr;
}

void AttachToOwner(QWidget& window) {
    QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : OwnerWindow(&window);
    if (!owner) return;
    Qt::WindowFlags flags = window.windowFlags();
    if (owner->windowFlags() & Qt::WindowStaysOnTopHint) flags |= Qt::WindowStaysOnTopHint;
    // A parent makes Qt tell the window manager whose window this is; the
    // flags are given again because a new parent resets them.
    if (!window.parentWidget())
        window.setParent(owner, flags);
    else if (flags != window.windowFlags())
        window.setWindowFlags(flags);
}

void CentreOnScreen(QWidget& window) {
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen* screen = owner && owner->isVisible() ? owner->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    if (frame.isEmpty()) frame = QRect(QPoint(), window.size());
    frame.moveCenter(area.center());
    // For a frame larger than the work area the left and top edges win, which keeps the title bar
    // reachable.
    window.move(std::max(area.left(), frame.left()), std::max(area.top(), frame.top()));
}

void CentreOverOwner(QWidget& window) {
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) {
        CentreOnScreen(window);
        return;
    }
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry().isEmpty() ? QRect(QPoint(), window.size()) : window.frameGeometry();
    const QSize margins = frame.size() - window.size();
    // The size without the frame shrinks to fit, but not below the window's minimum. With a work
    // area 1000 high and a frame adding 30, a height of 1200 becomes 970, or 980 if that is the
    // minimum.
    const QSize inside(std::max(std::min(window.width(), area.width() - margins.width()), window.minimumWidth()),
                       std::max(std::min(window.height(), area.height() - margins.height()), window.minimumHeight()));
    if (inside != window.size()) window.resize(inside);
    QRect placed(QPoint(), inside + margins);
    placed.moveCenter(owner->frameGeometry().center());
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 999 a window 400
    // wide may start at 600 at most. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp requires.
    placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - placed.height() + 1)));
    window.move(placed.topLeft());
}

int ExecModal(QDialog& dialog) {
    // Has to precede showing: TInputForm centres itself in its showEvent, and CentreOnScreen finds
    // the owner's screen through the parent set here.
    AttachToOwner(dialog);
    // A copy: the answerer may install another one while it answers.
    const TModalAnswerer answerer = CurrentAnswerer();
    if (!answerer) return dialog.exec();

    // A separate flag is needed because a result of 0 cannot tell a dialog finished with 0 from
    // one still open.
    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog.setResult(0);
    dialog.show();
    answerer(dialog);
    QObject::disconnect(connection);
    if (!finished) dialog.reject();
    dialog.hide();
    return dialog.result();
}

TModalAnswerer SetModalAnswerer(TModalAnswerer answerer) {
    // The moved-from answerer is in an unspecified state, so it is assigned anew at once, even
    // when the new one is empty.
    TModalAnswerer previous = std::move(CurrentAnswerer());
    CurrentAnswerer() = std::move(answerer);
    return previous;
}

bool HasModalAnswerer() {
    return static_cast<bool>(CurrentAnswerer());
}
