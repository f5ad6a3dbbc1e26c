#include "app/ui/FormPlacement.h"

#include "platform/SettingsStore.h"

#include <QWidget>

bool ApplyWindowPlacement(QWidget* window, const TWindowPlacement& placement) {
    if (placement.ShowMaximized()) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        return true;
    }
    QRect bounds = window->geometry();
    if (placement.Left) bounds.moveLeft(*placement.Left);
    if (placement.Top) bounds.moveTop(*placement.Top);
    if (placement.Width) bounds.setWidth(qMax(*placement.Width, window->minimumWidth()));
    if (placement.Height) bounds.setHeight(qMax(*placement.Height, window->minimumHeight()));
    window->setGeometry(bounds);
    return false;
}

bool StoreWindowPlacement(const QWidget* window, const QString& subKeyName, TPlacementNames names, QString* error) {
    const QRect bounds = window->isMaximized() ? window->normalGeometry() : window->geometry();
    return WriteWindowPlacement(TSettingsStore::Instance(), subKeyName, names, window->isMaximized(), bounds.top(),
                                bounds.left(), bounds.width(), bounds.height(), error);
}
