/*
 * Shows one JPEG at a time in a scrolling, zooming view, with commands for scale, resizing quality
 * and saving as a bitmap. ShowPicture and FollowPicture clear the view and pass the bytes to
 * LoadJpegStream, which decodes them and lets AlwaysFitToWindow choose between fitted and 100 %.
 * Zoom commands and right drags end in TZoomImageView::SetScale, left drags move its scroll bars,
 * and paintEvent gives scale, scroll position and quality to the tile that draws. Settings are
 * read at the end of construction and written on closing, or by the destructor when no close event
 * came first.
 */
#include "organizer/ui/ImageViewForm.h"

#include "app/ui/FormPlacement.h"
#include "app/ui/ModalRunner.h"
#include "base/SettingsKeys.h"
#include "organizer/core/ImageViewScale.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QBuffer>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// TZoomImageView

TZoomImageView::TZoomImageView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The black background is set on the viewport, the child widget that is really painted, so
    // areas beyond the picture are black too.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
}

// Converts once here so that painting need not convert each time; the alpha channel is kept only
// when the source has one. A null picture is stored as null and leaves the view black.
void TZoomImageView::SetPicture(const QImage& picture) {
    const bool alpha = picture.hasAlphaChannel();
    FPicture = picture.isNull() ? QImage()
                                : picture.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                                : QImage::Format_RGB32);
    // The tile holds pixels scaled from the previous picture, so it has to go whenever the picture
    // changes.
    FTile.Clear();
    UpdateScrollBars();
    viewport()->update();
}

// A scale of zero or below is refused and the old one stays. The tile is not cleared here, since
// it receives the current scale with each Draw call.
void TZoomImageView::SetScale(float scale) {
    if (scale <= 0) return;
    FScale = scale;
    UpdateScrollBars();
    viewport()->update();
}

void TZoomImageView::SetQuality(int quality) {
    FQuality = qBound(0, quality, ImageViewScale::QualityCount - 1);
    viewport()->update();
}

// Must run after each change of picture, scale or view size, because the ranges depend on all
// three. Narrowing a range also pulls the scroll value back inside it.
void TZoomImageView::UpdateScrollBars() {
    // Rounded up so that a partly covered last pixel can still be scrolled to: 33 pixels at scale
    // 0.5 give 16.5, counted as 17.
    const QSize shown = FPicture.isNull() ? QSize()
                                          : QSize(int(std::ceil(FPicture.width() * double(FScale))),
                                                  int(std::ceil(FPicture.height() * double(FScale))));
    const QSize view = viewport()->size();
    // The range is the part that does not fit. A 1000 x 800 picture at 0.5 is 500 x 400; in a 300
    // x 300 view the bars run to 200 and 100, and in a 640 x 480 view both stop at 0.
    horizontalScrollBar()->setRange(0, qMax(0, shown.width() - view.width()));
    verticalScrollBar()->setRange(0, qMax(0, shown.height() - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void TZoomImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::black);
    // Rectangle by rectangle: a scroll leaves up to two strips to paint.
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (const QRect& exposed : event->region())
        FTile.Draw(painter, FPicture, FScale, scroll, viewport()->size(), FQuality, exposed);
}

void TZoomImageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Shifts the pixels already on screen and leaves Qt to request a paint of the uncovered strips.
// The base version would repaint the whole viewport.
void TZoomImageView::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
}

// Calling an empty std::function throws, so a view with no handler set has to skip the call.
// Positions in the event are relative to the viewport.
void TZoomImageView::mousePressEvent(QMouseEvent* event) {
    if (OnMousePress) OnMousePress(event);
}

// Mouse tracking is left off, so moves arrive only while a button is held down.
void TZoomImageView::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) OnMouseMove(event);
}

// ---------------------------------------------------------------------------
// TImageViewForm

const char* const TImageViewForm::QualityCaptions[4] = {"Quick and Dirty", "Reasonable", "Good",
                                                        "High Quality but Slow"};
const int TImageViewForm::ZoomPercents[9] = {500, 400, 300, 200, 100, 75, 50, 25, 10};

namespace {
// The QPointer turns null by itself when the viewer is destroyed, whether by closing or together
// with its owner, so nobody has to reset it.
QPointer<TImageViewForm>& SingleViewer() {
    static QPointer<TImageViewForm> viewer;
    return viewer;
}
} // namespace

TImageViewForm* TImageViewForm::Instance() {
    return SingleViewer().data();
}

TImageViewForm* TImageViewForm::ShowViewer(QWidget* near) {
    TImageViewForm* viewer = Instance();
    // Opened from a modal dialog it belongs to that dialog, or the dialog
    // would keep the user from zooming and scrolling it. Otherwise it belongs
    // to the window it was opened from, so it stays above that window even
    // while the window is kept on top.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner && near) owner = near->window();
    // An open viewer changes owner when it is called up from another window. The last test keeps
    // it from becoming its own parent when the call comes from inside the viewer.
    if (viewer && owner && viewer->parentWidget() != owner && viewer != owner) {
        const QPoint at = viewer->pos();
        // Reparenting hides the window and can lose its position, so the position is put back here
        // and show() below makes it visible again.
        viewer->setParent(owner, viewer->windowFlags());
        viewer->move(at);
    }
    if (!viewer) {
        // It frees itself when closed.
        viewer = new TImageViewForm(owner);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        SingleViewer() = viewer;
        if (near) {
            // Beside the window it was opened from when there is room.
            const QRect from = near->frameGeometry();
            QPoint at = from.topRight() + QPoint(8, 0);
            // With the other window's right edge at 899, the viewer starts at 907 and, 640 wide,
            // reaches 1547. That fits a work area ending at 1919; if it ended at 1365, the viewer
            // would go 40 pixels in from the other window's top left corner instead.
            if (!viewer->WorkArea.isEmpty() && at.x() + viewer->width() > viewer->WorkArea.right())
                at = from.topLeft() + QPoint(40, 40);
            viewer->move(at);
            viewer->FitInWorkArea();
        }
    }
    // Only the minimised bit is removed, so a maximised viewer comes back maximised.
    if (viewer->isMinimized()) viewer->setWindowState(viewer->windowState() & ~Qt::WindowMinimized);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

TImageViewForm* TImageViewForm::ShowPicture(const QByteArray& jpeg, QWidget* near) {
    TImageViewForm* viewer = ShowViewer(near);
    // LoadJpegStream returns early on data it rejects and leaves the view alone; without this the
    // previous picture would stay on show as if it were the new one.
    viewer->ClearImage();
    viewer->LoadJpegStream(jpeg);
    return viewer;
}

// Unlike ShowViewer this neither raises nor activates the window, so keyboard focus can stay in
// the list the user is moving through.
void TImageViewForm::FollowPicture(const QByteArray& jpeg) {
    TImageViewForm* viewer = Instance();
    if (!viewer) return;
    if (viewer->isMinimized()) viewer->setWindowState(viewer->windowState() & ~Qt::WindowMinimized);
    viewer->ClearImage();
    viewer->LoadJpegStream(jpeg);
}

// A dialog-kind window, so the window manager keeps it above the window that
// owns it (a plain window of its own would fall behind one kept on top); it
// still has the buttons to minimise and maximise it.
constexpr Qt::WindowFlags ViewerWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

TImageViewForm::TImageViewForm(QWidget* parent) : TWinMagnetForm(parent, ViewerWindowFlags) {
    setWindowTitle(QStringLiteral("Orvelle - Image Viewer"));
    setObjectName(QStringLiteral("ImageViewForm"));
    setModal(false);
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    View = new TZoomImageView(this);
    layout->addWidget(View, 1);

    // Adds a toolbar button and returns its action. The form is the connection's context object,
    // so the handler is disconnected when the form goes.
    const auto action = [this, bar](const QString& caption, const QString& hint, auto handler) {
        QAction* a = bar->addAction(caption);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    action(QStringLiteral("Save as"), QStringLiteral("Save as..."), [this] { SaveAsClick(); });
    bar->addSeparator();
    action(QStringLiteral("In"), QStringLiteral("Zoom in"), [this] { ZoomInClick(); });
    action(QStringLiteral("Out"), QStringLiteral("Zoom out"), [this] { ZoomOutClick(); });
    FitAction = action(QStringLiteral("Fit"), QStringLiteral("Fit to window"), [this] { FitClick(); });
    OriginalAction = action(QStringLiteral("100%"), QStringLiteral("Original size"), [this] { OriginalSizeClick(); });
    FitAction->setCheckable(true);
    OriginalAction->setCheckable(true);

    auto* zoomMenu = new QMenu(this);
    zoomMenu->addAction(QStringLiteral("Zoom to fit window"), this, [this] { FitClick(); });
    zoomMenu->addAction(QStringLiteral("Original size"), this, [this] { OriginalSizeClick(); });
    zoomMenu->addSeparator();
    for (int percent : ZoomPercents) {
        // The percentage is captured by value because the loop variable is gone by the time the
        // item is clicked.
        QAction* item = zoomMenu->addAction(QString::number(percent) + QLatin1Char('%'), this,
                                            [this, percent] { ZoomToClick(percent); });
        item->setData(percent);
    }
    zoomMenu->addSeparator();
    QMenu* quality = zoomMenu->addMenu(QStringLiteral("Resizing Quality"));
    for (int i = 0; i < 4; ++i) {
        QualityActions[i] = quality->addAction(QString::fromLatin1(QualityCaptions[i]), this,
                                               [this, i] { QualityClick(i); });
        QualityActions[i]->setCheckable(true);
        QualityActions[i]->setData(i);
    }
    auto* zoomButton = new QToolButton(bar);
    zoomButton->setText(QStringLiteral("Zoom to"));
    zoomButton->setToolTip(QStringLiteral("Zoom level"));
    zoomButton->setMenu(zoomMenu);
    zoomButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(zoomButton);
    bar->addSeparator();
    action(QStringLiteral("Close"), QStringLiteral("Close"), [this] { close(); });

    View->OnMousePress = [this](QMouseEvent* e) { ivlargeMouseDown(e); };
    View->OnMouseMove = [this](QMouseEvent* e) { ivlargeMouseMove(e); };

    // Has to follow the building of the view and the menus: loading sets the quality on View and
    // ticks QualityActions. The two check marks below depend on the loaded AlwaysFitToWindow.
    LoadViewerSettings();
    FitAction->setChecked(AlwaysFitToWindow);
    OriginalAction->setChecked(!AlwaysFitToWindow);
}

// Covers a viewer destroyed without a close event, for example along with its owner. View still
// exists here, as child widgets are deleted later by the base destructor.
TImageViewForm::~TImageViewForm() {
    if (!SettingsSaved) SaveViewerSettings();
}

void TImageViewForm::ClearImage() {
    View->ClearPicture();
}

void TImageViewForm::LoadJpegStream(const QByteArray& jpeg) {
    if (jpeg.size() <= 2) return;
    // A JPEG stream starts with the bytes FF D8. The casts matter where char is signed: there FF
    // reads as -1 and would never equal 0xFF.
    if (quint8(jpeg.at(0)) != 0xFF || quint8(jpeg.at(1)) != 0xD8) return;
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QImage picture = reader.read();
    View->SetPicture(picture); // a decoding error empties the view
    // Each new picture starts from this choice, so a scale reached by the zoom commands or a right
    // drag lasts only until the next picture loads.
    if (AlwaysFitToWindow)
        FitPicture();
    else
        View->SetScale(1.0f);
}

void TImageViewForm::FitPicture() {
    // Measures the whole view and not its viewport, so scroll bars showing at the old scale do not
    // make the fitted picture smaller.
    View->SetScale(ImageViewScale::FitScale(View->size(), View->Picture().size()));
}

void TImageViewForm::FitClick() {
    // A click toggles a checkable action before this runs, so clicking the ticked one would untick
    // it. Setting both marks outright keeps exactly one of them ticked.
    FitAction->setChecked(true);
    OriginalAction->setChecked(false);
    AlwaysFitToWindow = true;
    FitPicture();
}

void TImageViewForm::OriginalSizeClick() {
    FitAction->setChecked(false);
    OriginalAction->setChecked(true);
    View->SetScale(1.0f);
    AlwaysFitToWindow = false;
}

// Changes the scale only: AlwaysFitToWindow and the two check marks stay as they are. 75 becomes
// 0.75.
void TImageViewForm::ZoomToClick(int percent) {
    View->SetScale(float(percent) / 100.0f);
}

void TImageViewForm::ZoomInClick() {
    View->SetScale(ImageViewScale::ZoomIn(View->Scale()));
}

void TImageViewForm::ZoomOutClick() {
    View->SetScale(ImageViewScale::ZoomOut(View->Scale()));
}

void TImageViewForm::QualityClick(int quality) {
    View->SetQuality(quality);
    CheckQuality();
}

// Sets every mark from the view's actual quality, which also restores the tick that a click on the
// current level has just toggled off.
void TImageViewForm::CheckQuality() {
    for (int i = 0; i < 4; ++i)
        QualityActions[i]->setChecked(i == View->Quality());
}

bool TImageViewForm::SavePictureAs(const QString& fileName) {
    if (View->Picture().isNull()) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). When opening
    // or writing fails, commit() is not reached and an existing file of that name keeps its
    // content.
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        QImageWriter writer(&file, "bmp");
        // The conversion drops any alpha channel before the bitmap is written.
        ok = writer.write(View->Picture().convertToFormat(QImage::Format_RGB32)) && file.commit();
    }
    // Override cursors stack, so each one set must be restored; a return added between the two
    // calls would leave the wait cursor on.
    QGuiApplication::restoreOverrideCursor();
    return ok;
}

bool TImageViewForm::SaveAsClick() {
    QFileDialog dialog(this, QStringLiteral("Save as"), LastSaveImagePath, QStringLiteral("All files (*.*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString fileName = dialog.selectedFiles().constFirst();
    // Remembers the folder, not the file, and does so before writing, so the next dialog starts
    // there even if this save fails.
    LastSaveImagePath = QFileInfo(fileName).absolutePath();
    return SavePictureAs(fileName);
}

void TImageViewForm::ivlargeMouseDown(QMouseEvent* event) {
    if (View->Picture().isNull()) return;
    LastMouse = event->position().toPoint();
}

void TImageViewForm::ivlargeMouseMove(QMouseEvent* event) {
    if (View->Picture().isNull()) return;
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        QScrollBar* h = View->horizontalScrollBar();
        QScrollBar* v = View->verticalScrollBar();
        // Moving the pointer from (200, 150) to (180, 140) adds 20 and 10 to the scroll values, so
        // the picture goes left and up with it. The bars limit the values to their ranges.
        h->setValue(h->value() + LastMouse.x() - pos.x());
        v->setValue(v->value() + LastMouse.y() - pos.y());
        // Each move is measured from the one before, so the starting point has to advance every
        // time or the same distance would be applied again.
        LastMouse = pos;
    } else if (event->buttons() & Qt::RightButton) {
        View->SetScale(ImageViewScale::DragZoom(View->Scale(), LastMouse.y(), pos.y()));
        LastMouse = pos;
    }
}

void TImageViewForm::LoadViewerSettings() {
    const TSettingsStore& store = TSettingsStore::Instance();
    const TWindowPlacement placement = ReadWindowPlacement(store, QString::fromLatin1(SettingsKeyName));
    if (!ApplyWindowPlacement(this, placement)) FitInWorkArea();
    const QString key = AppSettings::SubKey(QString::fromLatin1(SettingsKeyName));
    LastSaveImagePath = store.ReadString(key, QStringLiteral("LastSaveImagePath")).value_or(QString());
    AlwaysFitToWindow = store.ReadBool(key, QStringLiteral("AlwaysFitToWindow")).value_or(false);
    const int quality = store.ReadInteger(key, QStringLiteral("ResizeQuality")).value_or(0);
    // SetQuality would clamp a stored 7 to its highest level; this test ignores such a value, and
    // the view keeps its initial 0.
    if (quality >= 0 && quality <= 3) View->SetQuality(quality);
    CheckQuality();
}

void TImageViewForm::SaveViewerSettings() {
    TSettingsStore& store = TSettingsStore::Instance();
    const QString key = AppSettings::SubKey(QString::fromLatin1(SettingsKeyName));
    store.WriteInteger(key, QStringLiteral("ResizeQuality"), View->Quality());
    store.WriteBool(key, QStringLiteral("AlwaysFitToWindow"), AlwaysFitToWindow);
    store.WriteString(key, QStringLiteral("LastSaveImagePath"), LastSaveImagePath);
    // Writes the placement and makes all of it durable.
    StoreWindowPlacement(this, QString::fromLatin1(SettingsKeyName), TPlacementNames::pnPlain);
    // Tells the destructor that nothing is left to save after a normal close.
    SettingsSaved = true;
}

void TImageViewForm::closeEvent(QCloseEvent* event) {
    SaveViewerSettings();
    TWinMagnetForm::closeEvent(event);
}

void TImageViewForm::resizeEvent(QResizeEvent* event) {
    TWinMagnetForm::resizeEvent(event);
}
