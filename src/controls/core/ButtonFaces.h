#pragma once
// The arithmetic behind the picture buttons' faces, kept apart from the
// widgets so it can be checked without a display: frame shades, where a
// glyph or caption sits, the greyed copy of a glyph and the accelerator of a
// caption.

#include <QChar>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

// Placement of a button's glyph or caption, in this order (0 to 4).
enum TButtonElementPosition { bgpCentre, bgpLeft, bgpRight, bgpTop, bgpBottom };

// A colour with 64 added to (lighter) or taken from (darker) each of its red,
// green and blue, kept within 0 to 255. Alpha is left opaque.
QColor LighterShade(const QColor& color);
QColor DarkerShade(const QColor& color);

// Top-left corner of an element of the given size on a button of buttonSize,
// offset pixels from the edge that position names. Centring truncates toward
// zero, so an element wider than the button starts left of it.
QPoint ElementOrigin(TButtonElementPosition position, QSize buttonSize, QSize elementSize, int offset);

// The grey of one pixel of a disabled glyph: each channel clamped to 100..200
// first, then weighted 77/150/29 and shifted right by 8.
int DisabledGrey(QRgb pixel);
// The greyed copy of a glyph: pixels of keyColor stay as they are, every
// other pixel becomes its DisabledGrey. A null image gives a null image.
QImage DisabledGlyph(const QImage& glyph, const QColor& keyColor);

// The letter marked by "&" in a caption ("&&" is a plain ampersand), or a
// null character when there is none.
QChar CaptionAccelerator(const QString& caption);
// The part of a caption that is drawn: its first 255 characters.
QString DrawnCaption(const QString& caption);
