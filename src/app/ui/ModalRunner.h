#pragma once
// Every modal window of the message boxes and small dialogs is shown through
// ExecModal. The program shows it with its own event loop; a test installs an
// answerer instead, which gets the window already shown and answers it (clicks
// a button, fills an edit, closes it) without a running loop, so no test ever
// waits on a modal window.

#include <functional>

class QDialog;

// Gets the shown window and must finish it (QDialog::done, a button click,
// close()); a window it leaves open is rejected afterwards.
using TModalAnswerer = std::function<void(QDialog& dialog)>;

// Shows the window modally and returns its result.
int ExecModal(QDialog& dialog);

// Installs the answerer that every following ExecModal hands its window to;
// an empty one restores the real modal loop. Returns the answerer it replaces.
TModalAnswerer SetModalAnswerer(TModalAnswerer answerer);
bool HasModalAnswerer();
