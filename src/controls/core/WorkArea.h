#pragma once
// Where tool windows go on the screen: pulling a window back into the work
// area (the desktop without the task bar), placing a dropped-down window at
// a point without leaving the screen, and centring the month list over the
// calendar's title.

#include <QPoint>
#include <QRect>
#include <QSize>

// The window's outer rectangle shrunk to at most the work area's size and
// moved so that it lies within the work area: not above or left of it, and
// with its bottom and right edges not beyond the work area's.
QRect FitInWorkArea(const QRect& window, const QRect& workArea);

// The top-left corner of a window of the given size shown at point: moved
// left when its right edge would leave the screen, and up likewise for the
// bottom edge.
QPoint DropDownPosition(const QPoint& point, const QSize& size, const QRect& screen);

// The top-left corner of a popup whose client area (clientSize) is centred
// over rect, given in the coordinates of a widget whose client origin lies at
// origin on the screen; divisions truncate toward zero, and a negative
// coordinate becomes 0.
QPoint CentredPopupPosition(const QPoint& origin, const QRect& rect, const QSize& clientSize);

// Where a window goes when its edges are pulled to the work area's edges: an
// outer edge lying within threshold pixels of the work area's edge on the
// same side (inside or outside it) moves onto that edge. The left and top
// edges win over the right and bottom ones when both are near. Gives the
// window's new top-left corner (its size never changes).
QPoint SnapToWorkArea(const QRect& window, const QRect& workArea, int threshold);
