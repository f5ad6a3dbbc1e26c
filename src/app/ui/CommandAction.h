#pragma once
// The QAction behind every command of the main window. It knows whether a
// handler has been connected to it, so that a command whose work is not
// there yet never looks usable.

#include <QAction>

class TCommandAction : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;

    // True when something besides the widgets that show the command reacts
    // to it: a receiver of triggered or toggled, or a submenu that holds at
    // least one item. The menus, tool buttons and action groups that show a
    // command connect to its triggered signal themselves; those connections
    // are not handlers.
    bool HasHandler() const;
};

// HasHandler of a command, or false for an action that is no command.
bool CommandHasHandler(const QAction* action);
