// The window's commands: one QAction per command, found by its item name.

#include "app/ui/BookmarksForm.h"

#include "app/ui/CommandAction.h"

QAction* TBookmarksForm::Command(const QString& name, const QString& caption) {
    QAction*& action = Commands[name];
    if (!action) {
        action = new TCommandAction(caption, this);
        action->setObjectName(name);
    } else if (action->text().isEmpty() && !caption.isEmpty()) {
        action->setText(caption);
    }
    return action;
}

QAction* TBookmarksForm::FindCommand(const QString& name) const {
    return Commands.value(name, nullptr);
}
