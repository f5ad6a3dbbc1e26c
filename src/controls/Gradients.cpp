#include "Gradients.h"

#include <QLinearGradient>

bool GradientRect(QPainter& painter, const QRect& rect, const QColor& color1, const QColor& color2,
                  quint8 direction) {
    if (rect.isEmpty() || direction > 1) return false;
    // The stops sit on the middle of the first and last pixel row or column,
    // so those bands show the two colours themselves.
    const QPointF start = rect.topLeft() + QPointF(0.5, 0.5);
    const QPointF end =
        direction == 0 ? QPointF(rect.right() + 0.5, start.y()) : QPointF(start.x(), rect.bottom() + 0.5);
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, QColor(color1.rgb()));
    gradient.setColorAt(1, QColor(color2.rgb()));
    gradient.setSpread(QGradient::PadSpread);
    painter.fillRect(rect, gradient);
    return true;
}
