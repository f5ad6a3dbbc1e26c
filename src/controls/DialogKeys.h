#pragma once
// Enter and Esc for a dialog whose default or cancel button is one of the
// program's own buttons: a dialog only knows push buttons for these keys.
// Enter that the focused control left alone clicks the default button, Esc
// clicks the cancel button, each while that button is shown and enabled; a
// null button leaves its key to the dialog.

class QAbstractButton;
class QDialog;

void SetDialogKeyButtons(QDialog* dialog, QAbstractButton* defaultButton, QAbstractButton* cancelButton);
