#pragma once
// Two-colour gradient fill for button faces.

#include <QColor>
#include <QPainter>
#include <QRect>

// Fills rect from color1 to color2: direction 0 runs left (color1) to right
// (color2), 1 top to bottom. The first and last row (or column) carry the two
// colours exactly. An empty rectangle or another direction draws nothing and
// gives false.
bool GradientRect(QPainter& painter, const QRect& rect, const QColor& color1, const QColor& color2,
                  quint8 direction);
