/*
 * Turns Enter and Esc presses that arrive at a dialog into clicks on two given buttons.
 * SetDialogKeyButtons installs an event filter that the dialog owns, and the filter passes on
 * whatever it does not turn into a click.
 */
#include "DialogKeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

namespace {

class TDialogKeyFilter : public QObject {
public:
    TDialogKeyFilter(QDialog* dialog, QAbstractButton* defaultButton, QAbstractButton* cancelButton)
        : QObject(dialog), DefaultButton(defaultButton), CancelButton(cancelButton) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Keys reach the dialog only when the focused control did not take them.
        if (watched != parent() || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out;
        // Ctrl+Enter or Shift+Esc stays with the dialog.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier) return false;
        QAbstractButton* button = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            button = DefaultButton;
        else if (key->key() == Qt::Key_Escape)
            button = CancelButton;
        if (!button || !button->isVisible() || !button->isEnabled()) return false;
        button->click();
        return true;
    }

private:
    // Cleared by Qt when a button is deleted before the dialog.
    QPointer<QAbstractButton> DefaultButton, CancelButton;
};

} // namespace

void SetDialogKeyButtons(QDialog* dialog, QAbstractButton* defaultButton, QAbstractButton* cancelButton) {
    dialog->installEventFilter(new TDialogKeyFilter(dialog, defaultButton, cancelButton));
}
