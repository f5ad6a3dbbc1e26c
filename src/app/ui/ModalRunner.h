#pragma once
// Every modal window of the message boxes and small dialogs is shown through
// ExecModal. The program shows it with its own event loop; a test installs an
// answerer instead, which gets the window already shown and answers it (clicks
// a button, fills an edit, closes it) without a running loop, so no test ever
// waits on a modal window.
//
// Every window shown this way belongs to the window that opened it (the modal
// window in front, else the active one, else the main window): the window
// manager is told so, and keeps it above its owner even while the owner stays
// on top of other programs. A window parented to the hidden leader window that
// Qt gives parentless dialogs would sink under a stay-on-top main window while
// blocking all of its input.

#include <functional>

class QDialog;
class QWidget;

// Gets the shown window and must finish it (QDialog::done, a button click,
// close()); a window it leaves open is rejected afterwards.
using TModalAnswerer = std::function<void(QDialog& dialog)>;

// Shows the window modally, above its owner, and returns its result.
int ExecModal(QDialog& dialog);

// Installs the answerer that every following ExecModal hands its window to;
// an empty one restores the real modal loop. Returns the answerer it replaces.
TModalAnswerer SetModalAnswerer(TModalAnswerer answerer);
bool HasModalAnswerer();

// The window that a window opened now belongs to: the modal window in front,
// else the active window, else the program's shown main window; null when no
// window is shown. The window itself is never its own owner.
QWidget* OwnerWindow(const QWidget* except = nullptr);

// Makes a window about to be shown belong to its owner (its parent's window,
// or OwnerWindow() for a window without a parent, which then takes the owner
// as its parent): it is transient for the owner, and stays on top while the
// owner does.
void AttachToOwner(QWidget& window);

// Moves a window to the middle of the work area of its owner's screen (or
// of the primary screen), for windows that belong centred on the screen.
void CentreOnScreen(QWidget& window);

// Moves a window to the middle of its owner's window, made smaller where it
// is larger than the work area and kept inside it, for a window that has no
// place of its own yet: left to the window manager, it may open with its
// bottom, and its buttons, below the screen's edge.
void CentreOverOwner(QWidget& window);
