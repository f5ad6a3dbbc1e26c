/*
 * Computes window positions from plain rectangles, without touching a window. Each function treats
 * the axes independently and works with exclusive far edges, x plus width, because QRect's own
 * right() and bottom() lie one pixel short of them.
 */
#include "controls/core/WorkArea.h"

#include <algorithm>
#include <cstdlib>

QRect FitInWorkArea(const QRect& window, const QRect& workArea) {
    // The size is limited first. Only then can the far-edge corrections below move the window back
    // without pushing it past the near edges. In an area from 0 to 1920, a 400 wide window at 1800
    // ends up at 1520.
    const int width = std::min(window.width(), workArea.width());
    const int height = std::min(window.height(), workArea.height());
    int left = std::max(window.x(), workArea.x());
    int top = std::max(window.y(), workArea.y());
    const int rightLimit = workArea.x() + workArea.width();
    const int bottomLimit = workArea.y() + workArea.height();
    if (top + height > bottomLimit) top = bottomLimit - height;
    if (left + width > rightLimit) left = rightLimit - width;
    return QRect(left, top, width, height);
}

QPoint DropDownPosition(const QPoint& point, const QSize& size, const QRect& screen) {
    int x = point.x();
    int y = point.y();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    // An edge exactly on the limit stays. On a screen ending at 1920, a 200 wide window at 1850
    // moves to 1720.
    if (x + size.width() > screenRight) x = screenRight - size.width();
    if (y + size.height() > screenBottom) y = screenBottom - size.height();
    return QPoint(x, y);
}

QPoint CentredPopupPosition(const QPoint& origin, const QRect& rect, const QSize& clientSize) {
    // Right and bottom as exclusive edges, as the rectangle's own arithmetic
    // has them.
    const int right = rect.x() + rect.width();
    const int bottom = rect.y() + rect.height();
    // The sum of both edges is twice the centre. For x 10, width 100 and a client width of 60, (10
    // + 110 - 60) / 2 gives 30.
    const int left = origin.x() + (rect.x() + right - clientSize.width()) / 2;
    const int top = origin.y() + (rect.y() + bottom - clientSize.height()) / 2;
    return QPoint(std::max(0, left), std::max(0, top));
}

QPoint SnapToWorkArea(const QRect& window, const QRect& workArea, int threshold) {
    // One axis: the near side first, then the far side.
    const auto snap = [threshold](int start, int length, int areaStart, int areaLength) {
        const int end = start + length;
        const int areaEnd = areaStart + areaLength;
        if (std::abs(start - areaStart) <= threshold) return areaStart;
        // With a threshold of 10 and an area ending at 1920, a 200 wide window at 1715 ends at
        // 1915 and moves to 1720.
        if (std::abs(end - areaEnd) <= threshold) return areaEnd - length;
        return start;
    };
    return {snap(window.left(), window.width(), workArea.left(), workArea.width()),
            snap(window.top(), window.height(), workArea.top(), workArea.height())};
}
