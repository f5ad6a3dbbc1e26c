/*
 * Grabs a widget's client area, paints a title bar and thin border around it, and optionally
 * writes the result as a PNG. Saving runs the drawing code only once a target folder is known, so
 * ordinary test runs skip that work.
 */
#include "gui_Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QWidget>

QImage WindowShot(QWidget& window) {
    const QImage client = window.grab().toImage();
    constexpr int TitleHeight = 26;
    constexpr int Border = 1;
    // A 200x100 client gives a 202x127 image; the fill left uncovered becomes the bar and border.
    QImage shot(client.width() + 2 * Border, client.height() + TitleHeight + Border, QImage::Format_RGB32);
    shot.fill(QColor(0x3A, 0x5F, 0x9E));
    QPainter painter(&shot);
    painter.setRenderHint(QPainter::Antialiasing);
    int textLeft = 8;
    const QIcon icon = window.windowIcon().isNull() ? QApplication::windowIcon() : window.windowIcon();
    if (!icon.isNull()) {
        painter.drawPixmap(6, 5, icon.pixmap(16, 16));
        textLeft = 28;
    }
    QFont titleFont = window.font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    // Ending 30 pixels before the right edge keeps long titles off the close box, which begins at
    // 24.
    painter.drawText(QRect(textLeft, 0, shot.width() - textLeft - 30, TitleHeight), Qt::AlignVCenter,
                     window.windowTitle());
    // The close box.
    const QRect closeBox(shot.width() - 24, 4, 18, 18);
    painter.setPen(QPen(Qt::white, 1.6));
    painter.drawLine(closeBox.topLeft() + QPoint(5, 5), closeBox.bottomRight() - QPoint(5, 5));
    painter.drawLine(closeBox.topRight() + QPoint(-5, 5), closeBox.bottomLeft() + QPoint(5, -5));
    painter.drawImage(Border, TitleHeight, client);
    return shot;
}

QString SaveWindowShot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVELLE_SCREENSHOT_DIR");
    if (folder.isEmpty()) return {};
    // Saving an image does not create missing folders.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // A failed write also returns an empty string.
    return WindowShot(window).save(path) ? path : QString();
}
