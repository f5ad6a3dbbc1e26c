#pragma once
// Pictures of windows for looking at under the offscreen platform, which
// draws no window frame: the window's client area with a plain title bar
// above it that shows the window's icon, its title and a close box.

#include <QImage>
#include <QString>

class QWidget;

QImage WindowShot(QWidget& window);

// Saves WindowShot(window) as <folder>/<name>.png when the environment
// variable ORVELLE_SCREENSHOT_DIR names a folder; returns the file written,
// or empty when none was asked for.
QString SaveWindowShot(QWidget& window, const QString& name);
