/*
 * Restores a window from the settings store and saves it back, treating the maximised state and
 * the normal bounds as separate things, so a maximised window still remembers the size it returns
 * to.
 */
#include "browser/ui/WindowPlacementUi.h"

#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void ApplyWindowPlacement(QWidget* window, const QString& subKeyName, TPlacementNames names) {
    const TWindowPlacement placement = ReadWindowPlacement(TSettingsStore::Instance(), subKeyName, names);
    if (placement.ShowMaximized()) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        return;
    }
    QRect bounds = window->geometry();
    if (placement.Left) bounds.moveLeft(*placement.Left);
    if (placement.Top) bounds.moveTop(*placement.Top);
    if (placement.Width && *placement.Width > 0) bounds.setWidth(*placement.Width);
    if (placement.Height && *placement.Height > 0) bounds.setHeight(*placement.Height);
    if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The size is cut to the area before the position is clamped, because std::clamp needs its
        // upper bound not to lie below the lower. With an area from 0 to 1919 and a width of 600,
        // the left edge may go up to 1919 - 600 + 1 = 1320.
        bounds.setWidth(std::min(bounds.width(), area.width()));
        bounds.setHeight(std::min(bounds.height(), area.height()));
        bounds.moveLeft(std::clamp(bounds.left(), area.left(), area.right() - bounds.width() + 1));
        bounds.moveTop(std::clamp(bounds.top(), area.top(), area.bottom() - bounds.height() + 1));
    }
    window->setGeometry(bounds);
}

bool StoreWindowPlacement(QWidget* window, const QString& subKeyName, TPlacementNames names, QString* error) {
    // A maximised window's own geometry is the filled screen.
    const QRect bounds = window->isMaximized() ? window->normalGeometry() : window->geometry();
    return WriteWindowPlacement(TSettingsStore::Instance(), subKeyName, names, window->isMaximized(),
                                bounds.top(), bounds.left(), bounds.width(), bounds.height(), error);
}
