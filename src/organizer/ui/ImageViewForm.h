#pragma once
// The image viewer: one modeless window beside the main window showing a
// bookmark's full page picture, fitted or at any scale, scrolled by dragging
// with the left button and zoomed by dragging up or down with the right one,
// and saved as a bitmap file. It follows the URL list's focused row while it
// is open.
//
// There is at most one viewer. ShowPicture() opens it (or brings the open
// one to the front) and shows a JPEG; Instance() is null while none is open.

#include "controls/WinMagnet.h"
#include "organizer/core/ImageViewScale.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

// The zooming picture view: black background, picture at the top left, only
// the visible part drawn.
class TZoomImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TZoomImageView(QWidget* parent = nullptr);

    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& picture); // kept in a format drawn fast
    void ClearPicture() { SetPicture(QImage()); }
    float Scale() const { return FScale; }
    void SetScale(float scale);
    int Quality() const { return FQuality; }
    void SetQuality(int quality);

    // Mouse: a press records the position; a left drag scrolls so the picture
    // follows the pointer; a right drag zooms (up enlarges).
    std::function<void(QMouseEvent*)> OnMousePress;
    std::function<void(QMouseEvent*)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override; // moves what is shown; only the uncovered strips are painted
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void UpdateScrollBars();

    QImage FPicture;
    float FScale = 1.0f;
    int FQuality = 0;
    ImageViewScale::TZoomedPictureTile FTile; // the scaled part around the view
};

class TImageViewForm : public TWinMagnetForm {
    Q_OBJECT
public:
    static constexpr char SettingsKeyName[] = "ImageViewer";
    static const char* const QualityCaptions[4];
    static const int ZoomPercents[9];

    // The open viewer, or null.
    static TImageViewForm* Instance();
    // The viewer, created when none is open, shown, restored when minimised
    // and brought to the front.
    static TImageViewForm* ShowViewer(QWidget* near = nullptr);
    // "Show picture": the viewer emptied, then showing the JPEG (empty when it
    // is none).
    static TImageViewForm* ShowPicture(const QByteArray& jpeg, QWidget* near = nullptr);
    // The open viewer follows a row: cleared, then the picture (nothing when
    // no viewer is open).
    static void FollowPicture(const QByteArray& jpeg);

    explicit TImageViewForm(QWidget* parent = nullptr);
    ~TImageViewForm() override;

    void ClearImage();
    // A JPEG stream: nothing for 2 bytes or fewer or data that is not JPEG; a
    // picture that fails to decode empties the view. Then fitted or at 100 %.
    void LoadJpegStream(const QByteArray& jpeg);
    bool HasPicture() const { return !View->Picture().isNull(); }

    // Commands.
    void FitClick();          // "Fit" and "Zoom to fit window"
    void OriginalSizeClick(); // "100%" and "Original size"
    void ZoomToClick(int percent);
    void ZoomInClick();
    void ZoomOutClick();
    void QualityClick(int quality);
    // "Save as": the shown picture as a BMP file whatever the name; false
    // when nothing was written.
    bool SaveAsClick();
    bool SavePictureAs(const QString& fileName); // the write itself
    void FitPicture();

    bool AlwaysFitToWindow = false;
    QString LastSaveImagePath;
    TZoomImageView* View = nullptr;
    QAction* FitAction = nullptr;
    QAction* OriginalAction = nullptr;
    QAction* QualityActions[4] = {};

    void LoadViewerSettings();
    void SaveViewerSettings();
    void ivlargeMouseDown(QMouseEvent* event);
    void ivlargeMouseMove(QMouseEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CheckQuality();
    QPoint LastMouse;
    bool SettingsSaved = false;
};
