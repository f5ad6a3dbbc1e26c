#pragma once
// Base forms of the program's tool windows. TWinMagnetForm knows the screen's
// work area (the desktop without panels and task bars) and pulls its window
// back inside it after a stored placement has been applied: the deriving
// windows call FitInWorkArea once they have set their position and size.
// Moving and resizing are not held otherwise: the user may drag the window
// anywhere.
//
// TDDWinMagnetForm is also a drop target for its whole window: what is
// dropped anywhere on it (also on its edit fields) is collected into the
// Dropped* members and handed to its owner through OnDropEx; OnDragOverEx
// decides, while a drag moves over the window, whether it can be dropped.

#include "controls/core/DropData.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <functional>

class QMimeData;

class TWinMagnetForm : public QDialog {
    Q_OBJECT
public:
    explicit TWinMagnetForm(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The work area of the window's screen, read at creation and again
    // whenever the desktop's panels change.
    QRect WorkArea;
    void ReadWorkArea();
    // Shrinks the window to at most the work area's size and moves it inside.
    void FitInWorkArea();

private:
    void WatchScreen(class QScreen* screen);
};

// (sender, shift state, mouse position on the screen, drop effect: 0 none,
// 1 copy, 2 move, 4 link).
using TDropExEvent =
    std::function<void(QObject* sender, TShiftState shift, const QPoint& point, int& effect)>;

class TDDWinMagnetForm : public TWinMagnetForm {
    Q_OBJECT
public:
    explicit TDDWinMagnetForm(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    TDropExEvent OnDropEx;
    TDropExEvent OnDragOverEx;

    // The last drop's data, kept until the next drop.
    QImage DroppedBitmap;
    QStringList DroppedText;
    QStringList DroppedHtml;
    QStringList DroppedFiles;

    void ClearDropData();
    // Plain text into DroppedText (addresses of dragged links when no plain
    // text comes with them), HTML into DroppedHtml, local files into
    // DroppedFiles and an image into DroppedBitmap.
    void ReadDropData(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    // Edit fields take drops of their own; on this window the form does.
    void PassDropsToForm(QWidget* widget);
};
