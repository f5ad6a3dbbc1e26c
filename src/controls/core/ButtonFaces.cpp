/*
 * Computes colours, positions, greyed pixels and caption parts for buttons from the arguments
 * alone, without shared state. DisabledGlyph sends its pixels through DisabledGrey, and both shade
 * functions go through Shift.
 */
#include "ButtonFaces.h"

#include <algorithm>

namespace {

int Clamp255(int value) {
    return std::clamp(value, 0, 255);
}

// Each channel is held separately: 230 with 64 added gives 255, not 294, so the hue can move near
// the limits.
QColor Shift(const QColor& color, int delta) {
    return QColor(Clamp255(color.red() + delta), Clamp255(color.green() + delta),
                  Clamp255(color.blue() + delta));
}

} // namespace

QColor LighterShade(const QColor& color) {
    return Shift(color, 64);
}

QColor DarkerShade(const QColor& color) {
    return Shift(color, -64);
}

QPoint ElementOrigin(TButtonElementPosition position, QSize buttonSize, QSize elementSize, int offset) {
    const int width = buttonSize.width(), height = buttonSize.height();
    const int w = elementSize.width(), h = elementSize.height();
    // C++ division truncates toward zero, as the placement expects.
    const int centreX = (width - w) / 2, centreY = (height - h) / 2;
    switch (position) {
    case bgpLeft:
        return {offset, centreY};
    case bgpRight:
        return {width - offset - w, centreY};
    case bgpTop:
        return {centreX, offset};
    case bgpBottom:
        return {centreX, height - offset - h};
    case bgpCentre:
    default:
        return {centreX, centreY};
    }
}

int DisabledGrey(QRgb pixel) {
    const int red = std::clamp(qRed(pixel), 100, 200);
    const int green = std::clamp(qGreen(pixel), 100, 200);
    const int blue = std::clamp(qBlue(pixel), 100, 200);
    // The weights add up to 256, so the shift brings the sum back to 100..200: black gives 100,
    // white 200.
    return (77 * red + 150 * green + 29 * blue) >> 8;
}

QImage DisabledGlyph(const QImage& glyph, const QColor& keyColor) {
    if (glyph.isNull()) return QImage();
    QImage result = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyColor.rgb() & 0xFFFFFF;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // The key is compared without alpha, so a pixel of that colour is left alone whatever
            // its transparency.
            if ((line[x] & 0xFFFFFF) == key) continue;
            const int grey = DisabledGrey(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return result;
}

// In "A&&B&C" the pair is skipped as a whole and C is returned. A lone "&" at the end marks
// nothing, as the loop stops one character earlier.
QChar CaptionAccelerator(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return QChar();
}

QString DrawnCaption(const QString& caption) {
    return caption.left(255);
}
