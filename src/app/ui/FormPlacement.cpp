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
    window->setGeometry(bounds);
    return false;
}

bool ApplyWindowPlacement(QWidget* window, const QString& subKeyName, TPlacementNames names) {
    return ApplyWindowPlacement(window, ReadWindowPlacement(TSettingsStore::Instance(), subKeyName, names));
}

bool StoreWindowPlacement(const QWidget* window, const QString& subKeyName, TPlacementNames names, QString* error) {
    const QRect bounds = window->isMaximized() ? window->normalGeometry() : window->geometry();
    return WriteWindowPlacement(TSettingsStore::Instance(), subKeyName, names, window->isMaximized(), bounds.top(),
                                bounds.left(), bounds.width(), bounds.height(), error);
}
