// The image viewer: loading a JPEG, fitting, zooming by steps and by the
// right-button drag, scrolling by the left-button drag, saving a bitmap,
// its settings, and painting only the visible part of the picture.

#include "organizer/core/AddBookmarks.h"
#include "organizer/core/ImageViewScale.h"
#include "organizer/ui/ImageViewForm.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QAction>
#include <QFileDialog>
#include <QImageReader>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>

namespace {

QByteArray Jpeg(QSize size, QColor colour = Qt::darkGreen) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return AddBookmarks::EncodeJpeg(picture, 80);
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestImageViewer : public QObject {
    Q_OBJECT
private slots:
    void viewerLoadsAndFits();
    void viewerZoomsAndDrags();
    void viewerSavesABitmapAndItsSettings();
    void viewerPaintsOnlyWhatIsVisible();
};

void TestImageViewer::viewerLoadsAndFits() {
    TTestEnvironment environment;
    TImageViewForm* viewer = TImageViewForm::ShowPicture(Jpeg(QSize(2000, 1000)));
    QVERIFY(TImageViewForm::Instance() == viewer);
    QVERIFY(viewer->HasPicture());
    QCOMPARE(viewer->View->Scale(), 1.0f);
    viewer->FitClick();
    QCOMPARE(viewer->View->Scale(), ImageViewScale::FitScale(viewer->View->size(), QSize(2000, 1000)));
    QVERIFY(viewer->View->Scale() < 1.0f);
    // Fitting stays on for the next picture; a small one is not enlarged.
    viewer->LoadJpegStream(Jpeg(QSize(50, 40)));
    QCOMPARE(viewer->View->Scale(), 1.0f);
    // Not JPEG data, or too short: the picture stays.
    viewer->LoadJpegStream("GIF89a....");
    viewer->LoadJpegStream("\xff\xd8");
    QCOMPARE(viewer->View->Picture().size(), QSize(50, 40));
    // JPEG that fails to decode empties the view.
    viewer->LoadJpegStream(QByteArray("\xff\xd8\xff\xe0garbage", 11));
    QVERIFY(!viewer->HasPicture());
    viewer->close();
    QTRY_VERIFY(!TImageViewForm::Instance());
}

void TestImageViewer::viewerZoomsAndDrags() {
    TTestEnvironment environment;
    TImageViewForm* viewer = TImageViewForm::ShowPicture(Jpeg(QSize(3000, 3000)));
    viewer->OriginalSizeClick();
    QWidget* area = viewer->View->viewport();
    SendMouse(area, QEvent::MouseButtonPress, QPoint(100, 200), Qt::RightButton, Qt::RightButton);
    SendMouse(area, QEvent::MouseMove, QPoint(100, 150), Qt::NoButton, Qt::RightButton);
    QCOMPARE(viewer->View->Scale(), 1.5f);
    viewer->ZoomToClick(500);
    QCOMPARE(viewer->View->Scale(), 5.0f);
    // A left drag scrolls so that the picture follows the pointer.
    SendMouse(area, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton, Qt::LeftButton);
    SendMouse(area, QEvent::MouseMove, QPoint(150, 170), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(viewer->View->horizontalScrollBar()->value(), 50);
    QCOMPARE(viewer->View->verticalScrollBar()->value(), 30);
    viewer->ZoomToClick(15);
    viewer->ZoomOutClick();
    QVERIFY(qAbs(viewer->View->Scale() - 0.05f) < 1e-6f);
    viewer->ZoomOutClick();
    QVERIFY(qAbs(viewer->View->Scale() - 0.05f) < 1e-6f);
    viewer->close();
}

void TestImageViewer::viewerSavesABitmapAndItsSettings() {
    TTestEnvironment environment;
    TMessageAnswerer answerer;
    TImageViewForm* viewer = TImageViewForm::ShowPicture(Jpeg(QSize(64, 48)));
    viewer->QualityClick(2);
    QVERIFY(viewer->QualityActions[2]->isChecked() && !viewer->QualityActions[0]->isChecked());
    viewer->FitClick();
    const QString path = environment.DataDir() + "/picture.jpg";
    answerer.AnswerWith<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(path);
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    QVERIFY(viewer->SaveAsClick());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("BM")); // a bitmap whatever the name says
    file.close();
    QCOMPARE(QImageReader(path, "bmp").read().size(), QSize(64, 48));
    viewer->close();
    QTRY_VERIFY(!TImageViewForm::Instance());
    const QString key = "Software\\Orvelle 3.00\\ImageViewer";
    QCOMPARE(environment.Settings().ReadInteger(key, "ResizeQuality"), std::optional<qint32>(2));
    QCOMPARE(environment.Settings().ReadBool(key, "AlwaysFitToWindow"), std::optional<bool>(true));
    QCOMPARE(environment.Settings().ReadString(key, "LastSaveImagePath"), std::optional<QString>(environment.DataDir()));
    // The next viewer starts with them.
    TImageViewForm* again = TImageViewForm::ShowViewer();
    QCOMPARE(again->View->Quality(), 2);
    QVERIFY(again->FitAction->isChecked());
    again->close();
}

void TestImageViewer::viewerPaintsOnlyWhatIsVisible() {
    // At 800 % the picture drawn into a small view is the visible part of
    // the picture, scaled: its pixels sit where the scale puts them.
    QImage picture(1000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(510, 520, qRgb(255, 255, 255));
    QImage view(200, 100, QImage::Format_RGB32);
    view.fill(Qt::blue);
    QPainter painter(&view);
    ImageViewScale::DrawZoomedPicture(painter, picture, 8.0f, QPoint(510 * 8 - 40, 520 * 8 - 16), view.size(), 0);
    painter.end();
    QCOMPARE(view.pixel(40, 16), qRgb(255, 255, 255));
    QCOMPARE(view.pixel(47, 23), qRgb(255, 255, 255));
    QCOMPARE(view.pixel(48, 16), qRgb(0, 0, 0));
    QCOMPARE(view.pixel(39, 16), qRgb(0, 0, 0));
    // Beyond the picture's edge nothing is drawn.
    QImage edge(100, 100, QImage::Format_RGB32);
    edge.fill(Qt::blue);
    QPainter edgePainter(&edge);
    ImageViewScale::DrawZoomedPicture(edgePainter, picture, 1.0f, QPoint(950, 950), edge.size(), 1);
    edgePainter.end();
    QCOMPARE(edge.pixel(49, 49), qRgb(0, 0, 0));
    QCOMPARE(edge.pixel(60, 60), QColor(Qt::blue).rgb());
}

QTEST_MAIN(TestImageViewer)
#include "tst_image_viewer.moc"
