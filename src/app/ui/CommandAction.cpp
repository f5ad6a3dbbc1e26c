#include "app/ui/CommandAction.h"

#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

bool TCommandAction::HasHandler() const {
    if (QMenu* submenu = menu<QMenu*>(); submenu && !submenu->actions().isEmpty()) return true;
    if (receivers(SIGNAL(toggled(bool))) > 0) return true;
    // Each menu and each tool button that shows the command, and its action
    // group, hold one connection to triggered of their own.
    int shown = actionGroup() ? 1 : 0;
    for (const QObject* object : associatedObjects())
        if (qobject_cast<const QMenu*>(object) || qobject_cast<const QToolButton*>(object)) ++shown;
    return receivers(SIGNAL(triggered(bool))) > shown;
}

bool CommandHasHandler(const QAction* action) {
    const auto* command = qobject_cast<const TCommandAction*>(action);
    return command && command->HasHandler();
}
