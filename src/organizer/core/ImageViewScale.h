#pragma once
// The image viewer's scale rules: fitting a picture into the view, the zoom
// steps and the right-button drag zoom.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

namespace ImageViewScale {

constexpr float MinDragScale = 0.01f;
constexpr float MaxDragScale = 100.0f;

// The scale that shows the whole picture in a view of viewSize (less a
// 20-pixel margin each way): the smaller of the two ratios, the fitted side
// taken to whole pixels. A picture that already fits is shown at 100 %
// unless enlarge is set. 1 for an empty picture.
float FitScale(QSize viewSize, QSize pictureSize, bool enlarge = false);

// "In": 0.1 more unless already 2000 or more. "Out": 0.1 less unless already
// 0.1 or less.
float ZoomIn(float scale);
float ZoomOut(float scale);

// A right-button drag from y0 to y1 (moving up enlarges): the new scale, or
// the old one when the new one would leave 0.01..100.
float DragZoom(float scale, int y0, int y1);

// Resampling qualities: 0 nearest neighbour, 1 linear, 2 and 3 smoothed
// (area-averaged when shrinking, linear when enlarging).
constexpr int QualityCount = 4;

// Draws what a view of viewSize shows of picture drawn at scale, its top-left
// corner scrolled scroll pixels out of sight: only the visible part of the
// picture is read and resampled, whatever its size and the scale.
void DrawZoomedPicture(QPainter& painter, const QImage& picture, float scale, QPoint scroll, QSize viewSize,
                       int quality);

// Draws as DrawZoomedPicture does, through a tile of the scaled picture that
// reaches past the view on every side: repainting the same view, or one
// scrolled within the tile, copies pixels and resamples nothing. The tile is
// made again when the picture, the scale or the quality changes, or the view
// leaves it; it is never larger than the view plus half a view each way.
// Only the part of the view inside exposed is drawn (an empty rectangle: the
// whole view), so a scrolled view paints just the strips it uncovered.
class TZoomedPictureTile {
public:
    void Draw(QPainter& painter, const QImage& picture, float scale, QPoint scroll, QSize viewSize, int quality,
              const QRect& exposed = QRect());
    void Clear() { FTile = QImage(); }
    // The part of the scaled picture the tile holds (empty: none).
    QRect TileRect() const { return FTile.isNull() ? QRect() : FRect; }

private:
    QImage FTile;
    QRect FRect; // in scaled picture pixels
    qint64 FPictureKey = 0;
    float FScale = 0;
    int FQuality = -1;
};

} // namespace ImageViewScale
