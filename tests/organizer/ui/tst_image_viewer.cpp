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
#include <QDialog>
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

// The largest difference of one colour channel between two pictures of one size.
int MaxDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

class TestImageViewer : public QObject {
    Q_OBJECT
private slots:
    void viewerLoadsAndFits();
    void viewerZoomsAndDrags();
    void viewerSavesABitmapAndItsSettings();
    void viewerPaintsOnlyWhatIsVisible();
    void viewerBelongsToTheWindowItWasOpenedFrom();
    void tileDrawsWhatTheDirectDrawDraws_data();
    void tileDrawsWhatTheDirectDrawDraws();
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

// The viewer is a window of its own, yet it stays above the window that opened
// it, even one kept on top; opened while a dialog is up, it belongs to that.
void TestImageViewer::viewerBelongsToTheWindowItWasOpenedFrom() {
    TTestEnvironment environment;
    QWidget main(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    main.resize(400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TImageViewForm* viewer = TImageViewForm::ShowPicture(Jpeg(QSize(64, 48)), &main);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowHandle()->transientParent(), main.windowHandle());
    // The kind of window X11 window managers keep above its owner (a plain
    // Qt::Window gets no WM_TRANSIENT_FOR), and one the user can minimise.
    QCOMPARE(viewer->windowType(), Qt::Dialog);
    QVERIFY(viewer->windowFlags() & Qt::WindowMinimizeButtonHint);

    QDialog dialog(&main);
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(TImageViewForm::ShowViewer(&main), viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowHandle()->transientParent(), dialog.windowHandle());
    dialog.close();
    // Back with the main window once the dialog is gone.
    QCOMPARE(TImageViewForm::ShowViewer(&main), viewer);
    QCOMPARE(viewer->windowHandle()->transientParent(), main.windowHandle());
    viewer->close();
    QTRY_VERIFY(!TImageViewForm::Instance());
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

void TestImageViewer::tileDrawsWhatTheDirectDrawDraws_data() {
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("quality");
    QTest::newRow("800 % nearest") << 8.0f << 0;
    QTest::newRow("800 % linear") << 8.0f << 1;
    QTest::newRow("37 % smoothed") << 0.37f << 3;
    QTest::newRow("100 % linear") << 1.0f << 1;
}

void TestImageViewer::tileDrawsWhatTheDirectDrawDraws() {
    QFETCH(float, scale);
    QFETCH(int, quality);
    QImage picture(700, 500, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 700, y * 255 / 500, 255 - x * 255 / 700));
    const QSize viewSize(160, 120);
    const auto paint = [&](auto&& draw) {
        QImage view(viewSize, QImage::Format_RGB32);
        view.fill(Qt::black);
        QPainter painter(&view);
        draw(painter);
        return view;
    };
    ImageViewScale::TZoomedPictureTile tile;
    QRect firstTile;
    // Scrolled within the tile, out of it, past the picture's edge.
    const QList<QPoint> scrolls{{int(300 * scale), int(200 * scale)}, {int(300 * scale) + 7, int(200 * scale) + 3},
                                {0, 0}, {int(700 * scale) - 50, int(500 * scale) - 30}};
    for (const QPoint scroll : scrolls) {
        const QImage direct = paint([&](QPainter& p) {
            ImageViewScale::DrawZoomedPicture(p, picture, scale, scroll, viewSize, quality);
        });
        const QImage tiled = paint([&](QPainter& p) { tile.Draw(p, picture, scale, scroll, viewSize, quality); });
        // Nearest neighbour gives the same pixels; the filtered qualities
        // may differ by a shade where the direct draw's narrower source
        // ends (the tile's source reaches further), never by more.
        QVERIFY2(MaxDifference(direct, tiled) <= (quality == 0 ? 0 : 6),
                 qPrintable(QStringLiteral("scroll %1,%2: %3").arg(scroll.x()).arg(scroll.y()).arg(MaxDifference(direct, tiled))));
        if (firstTile.isNull()) firstTile = tile.TileRect();
        // Never more than the view and half a view each way.
        QVERIFY(tile.TileRect().width() <= 2 * viewSize.width() && tile.TileRect().height() <= 2 * viewSize.height());
    }
    // The small scroll reused the first tile; a far one made another.
    QVERIFY(tile.TileRect() != firstTile || scale < 1);
    // A changed picture is never drawn from the old tile.
    const QPoint scroll(int(300 * scale), int(200 * scale));
    paint([&](QPainter& p) { tile.Draw(p, picture, scale, scroll, viewSize, quality); });
    picture.fill(Qt::white);
    const QImage direct = paint([&](QPainter& p) {
        ImageViewScale::DrawZoomedPicture(p, picture, scale, scroll, viewSize, quality);
    });
    QCOMPARE(MaxDifference(paint([&](QPainter& p) { tile.Draw(p, picture, scale, scroll, viewSize, quality); }), direct),
             0);
}

QTEST_MAIN(TestImageViewer)
#include "tst_image_viewer.moc"
