#include "app/ui/FormPlacement.h"

#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

bool ApplyWindowPlacement(QWidget* window, const TWindowPlacement& placement) {
    if (placement.ShowMaximized()) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        return true;
    }
    if (!placement.Left && !placement.Top && !placement.Width && !placement.Height) return false;
    const int width = std::max(placement.Width.value_or(window->width()), window->minimumWidth());
    const int height = std::max(placement.Height.value_or(window->height()), window->minimumHeight());
    if (!placement.Left || !placement.Top) {
        window->resize(width, height);
        return false;
    }
    QRect bounds(*placement.Left, *placement.Top, width > 0 ? width : window->width(),
                 height > 0 ? height : window->height());
    if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        bounds.setWidth(std::min(bounds.width(), area.width()));
        bounds.setHeight(std::min(bounds.height(), area.height()));
        bounds.moveLeft(std::clamp(bounds.left(), area.left(), area.right() - bounds.width() + 1));
        bounds.moveTop(std::clamp(bounds.top(), area.top(), area.bottom() - bounds.height() + 1));
    }
    // The stored corner is the outer corner, frame included (as it is stored
    // below): moved by its frame, a window comes back where it was instead of
    // creeping down by its title bar each time it is opened.
    window->resize(bounds.size());
    window->move(bounds.topLeft());
    return false;
}

bool ApplyWindowPlacement(QWidget* window, const QString& subKeyName, TPlacementNames names) {
    return ApplyWindowPlacement(window, ReadWindowPlacement(TSettingsStore::Instance(), subKeyName, names));
}

bool StoreWindowPlacement(const QWidget* window, const QString& subKeyName, TPlacementNames names, QString* error) {
    const QRect bounds = window->isMaximized() ? window->normalGeometry() : window->geometry();
    // Where the window is, frame included; the size is the inside size.
    const QPoint frameMargin = window->geometry().topLeft() - window->frameGeometry().topLeft();
    const QPoint corner = bounds.topLeft() - frameMargin;
    return WriteWindowPlacement(TSettingsStore::Instance(), subKeyName, names, window->isMaximized(), corner.y(),
                                corner.x(), bounds.width(), bounds.height(), error);
}
