#pragma once
// Pictures made on the spot, as the bytes of an image file in the given
// format ("JPG", "PNG", ...): a given image, or a plain colour of a size.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

inline QByteArray ImageFileBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray PictureBytes(int width, int height, const QColor& colour, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return ImageFileBytes(image, format);
}

inline QByteArray JpegBytes(int width, int height, const QColor& colour = Qt::darkCyan) {
    return PictureBytes(width, height, colour, "JPG");
}

inline QByteArray PngBytes(int width, int height, const QColor& colour) {
    return PictureBytes(width, height, colour, "PNG");
}
