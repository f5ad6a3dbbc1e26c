#pragma once
// Whether a mouse button is held anywhere on the display, also while the
// window manager has the pointer (dragging a window by its frame). On X11
// the server is asked; elsewhere only the application's own view of its
// buttons is known.

bool PointerButtonsHeld();
