/*
 * Computes display scales and paints the part of a scaled picture that falls inside a view. The
 * scale functions keep no state: they take sizes or the current scale and return a scale for the
 * caller to keep. DrawZoomedPicture resamples directly, while the tile class calls it only to
 * refill its cache and then copies from that. Both work in scaled picture pixels and subtract the
 * scroll to reach view coordinates.
 */
#include "ImageViewScale.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ImageViewScale {

float FitScale(QSize viewSize, QSize pictureSize, bool enlarge) {
    const int w = pictureSize.width(), h = pictureSize.height();
    if (w <= 0 || h <= 0) return 1.0f;
    const int W = viewSize.width() - 20, H = viewSize.height() - 20;
    // A view of 20 pixels or less either way has no room inside the margin, so it also gets 1.
    if (W <= 0 || H <= 0) return 1.0f;
    const double rx = double(W) / w, ry = double(H) / h;
    float scale;
    if (rx >= ry) {
        const int n = int(std::lround(w * ry));
        scale = float(double(std::min(W, n)) / w);
    } else {
        // Width is the tighter side here. A 300x100 picture in a 120x120 view has rx = 0.333, so n
        // = 33 and the scale is 0.33.
        const int n = int(std::lround(h * rx));
        scale = float(double(std::min(H, n)) / h);
    }
    return enlarge ? scale : std::min(scale, 1.0f);
}

float ZoomIn(float scale) {
    return scale >= 2000.0f ? scale : scale + 0.1f;
}

float ZoomOut(float scale) {
    return scale <= 0.1f ? scale : scale - 0.1f;
}

float DragZoom(float scale, int y0, int y1) {
    // One pixel of drag is 0.01 of scale: from y 300 to 250 adds 0.5. A result out of range is
    // dropped, not clamped.
    const float next = scale + float(y0 - y1) / 100.0f;
    return (next < MinDragScale || next > MaxDragScale) ? scale : next;
}

void DrawZoomedPicture(QPainter& painter, const QImage& picture, float scale, QPoint scroll, QSize viewSize,
                       int quality) {
    if (picture.isNull() || scale <= 0) return;
    const double s = scale;
    // The visible part in scaled picture pixels, then in picture pixels,
    // widened to whole pixels.
    const double left = std::max(0.0, double(scroll.x())), top = std::max(0.0, double(scroll.y()));
    // A negative scroll puts the picture's corner inside the view, so the visible width shrinks by
    // that much.
    const double right = std::min(picture.width() * s, double(scroll.x()) + viewSize.width());
    const double bottom = std::min(picture.height() * s, double(scroll.y()) + viewSize.height());
    if (right <= left || bottom <= top) return;
    const int sx0 = std::max(0, int(std::floor(left / s)));
    const int sy0 = std::max(0, int(std::floor(top / s)));
    const int sx1 = std::min(picture.width(), int(std::ceil(right / s)));
    const int sy1 = std::min(picture.height(), int(std::ceil(bottom / s)));
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const QRect source(sx0, sy0, sx1 - sx0, sy1 - sy0);
    // May start outside the view because source was widened: at scale 4 and scroll 10, sx0 is 2
    // and the target begins at -2. The clip below cuts that off.
    const QRectF target(sx0 * s - scroll.x(), sy0 * s - scroll.y(), source.width() * s, source.height() * s);
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), viewSize), Qt::IntersectClip);
    if (quality >= 2 && s < 1.0) {
        // Shrinking smoothly: average the visible part down to its drawn size.
        const QImage part(picture.constScanLine(sy0) + qsizetype(sx0) * (picture.depth() / 8), source.width(),
                          source.height(), picture.bytesPerLine(), picture.format());
        // A thin strip can round to 0, and scaling to an empty size would give a null image.
        const QSize size(std::max(1, int(std::lround(target.width()))), std::max(1, int(std::lround(target.height()))));
        painter.drawImage(target.topLeft(), part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, quality >= 1);
        painter.drawImage(target, picture, QRectF(source));
    }
    painter.restore();
}

void TZoomedPictureTile::Draw(QPainter& painter, const QImage& picture, float scale, QPoint scroll, QSize viewSize,
                              int quality, const QRect& exposed) {
    if (picture.isNull() || scale <= 0 || viewSize.isEmpty()) return;
    const double s = scale;
    // The scaled picture's pixels, as DrawZoomedPicture places them.
    const QRect shown(0, 0, int(std::ceil(picture.width() * s)), int(std::ceil(picture.height() * s)));
    const QRect visible = QRect(scroll, viewSize).intersected(shown);
    if (visible.isEmpty()) return;
    // cacheKey changes when the image's pixels are modified, so an edited picture also misses
    // here.
    const bool same = !FTile.isNull() && FPictureKey == picture.cacheKey() && FScale == scale && FQuality == quality;
    if (!same || !FRect.contains(visible)) {
        // Half a view more each way, so scrolling reuses the tile for a while.
        const QRect wanted = visible.adjusted(-viewSize.width() / 2, -viewSize.height() / 2, viewSize.width() / 2,
                                              viewSize.height() / 2)
                                 .intersected(shown);
        QImage tile(wanted.size(), picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
        // A new QImage holds uninitialised memory, and shown is rounded up, so the picture may not
        // fully cover the last row or column.
        tile.fill(Qt::transparent);
        QPainter tilePainter(&tile);
        DrawZoomedPicture(tilePainter, picture, scale, wanted.topLeft(), wanted.size(), quality);
        // The painter must release the tile before the image is moved away.
        tilePainter.end();
        FTile = std::move(tile);
        FRect = wanted;
        FPictureKey = picture.cacheKey();
        FScale = scale;
        FQuality = quality;
    }
    // exposed is in view coordinates; adding scroll brings it into those of visible and FRect.
    const QRect drawn = exposed.isEmpty() ? visible : visible.intersected(exposed.translated(scroll));
    if (drawn.isEmpty()) return;
    // Source and target sizes match, so nothing is resampled. With scroll 1000 and FRect starting
    // at 600, the copy starts 400 pixels into the tile.
    painter.drawImage(drawn.topLeft() - scroll, FTile, QRect(drawn.topLeft() - FRect.topLeft(), drawn.size()));
}

} // namespace ImageViewScale
