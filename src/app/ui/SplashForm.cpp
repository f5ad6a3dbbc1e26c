/*
 * Sizes a frameless window to its picture, sets the version into the lower right corner and
 * centres the whole on the primary screen, all from the constructor. The first show starts the
 * ShownAt clock, and closing is measured against it, so a splash closed before it was ever shown
 * has nothing to wait for.
 */
#include "SplashForm.h"

#include "platform/AppPaths.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // The picture covers the whole window: nothing needs erasing under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Image = new QLabel(this);
    VersionLabel = new QLabel(QStringLiteral("Orvelle v3.1"), this);
    FormCreate();
}

void TSplashForm::FormCreate() {
    const QString file = AppPaths::ResourceFile(QStringLiteral("Orvelle.png"));
    QPixmap picture;
    if (QFileInfo::exists(file)) picture.load(file);
    if (picture.isNull()) {
        // No picture: a plain window that still carries the version.
        Image->resize(360, 200);
        Image->setAutoFillBackground(true);
    } else {
        Image->setPixmap(picture);
        // The size in layout units, not in picture pixels: 800 x 500 pixels at a device pixel
        // ratio of 2 give a 400 x 250 label.
        Image->resize(picture.deviceIndependentSize().toSize());
    }
    setFixedSize(Image->size());

    VersionLabel->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 210); background: transparent;"));
    VersionLabel->adjustSize();
    VersionLabel->move(width() - VersionLabel->width() - 14, height() - VersionLabel->height() - 12);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

qint64 TSplashForm::ShownFor() const {
    return ShownAt.isValid() ? ShownAt.elapsed() : -1;
}

void TSplashForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A second show must not restart the clock and with it the wait.
    if (!ShownAt.isValid()) FormShow();
}

void TSplashForm::FormShow() {
    ShownAt.start();
}

bool TSplashForm::FormCloseQuery() {
    // Wait in the event loop, so the main window and its timers go on while
    // the splash holds.
    while (ShownAt.isValid() && ShownAt.elapsed() <= MinimumShowMs) {
        QEventLoop wait;
        // One millisecond beyond the rest: closed after 1500 ms, the timer runs 501 ms, so the
        // elapsed time passes 2000 and the loop ends. An earlier wake-up just goes round again.
        QTimer::singleShot(int(MinimumShowMs - ShownAt.elapsed()) + 1, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return true;
}

void TSplashForm::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}
