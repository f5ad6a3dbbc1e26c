#pragma once
// Edge snapping of a main window: when the user has moved the window so that
// an edge ends within SnapThreshold pixels of the same edge of the desktop's
// work area, the window is pulled onto that edge. A window dragged by its
// frame belongs to the window manager until the button is let go, so the
// pull waits until the window has stopped moving and no button is held.

#include <QObject>

#include <functional>

class QTimer;
class QWidget;

class TEdgeSnap : public QObject {
    Q_OBJECT
public:
    // Watches window's moves; the window owns the snapper.
    explicit TEdgeSnap(QWidget* window);

    bool SnapToDesk() const { return FSnapToDesk; }
    void SetSnapToDesk(bool on);
    int SnapThreshold() const { return FSnapThreshold; }
    void SetSnapThreshold(int pixels);

    // Pulls the window onto the work area's near edges now; true when it
    // moved. Nothing while snapping is off or the window is not in its
    // normal state (maximised, full screen, minimised, hidden).
    bool Snap();

    // Whether a mouse button is held; by default asked of the display.
    std::function<bool()> ButtonsHeld;
    // Waits this long after the last move before snapping.
    QTimer* SettleTimer() const { return FSettle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Settled();

    QWidget* FWindow;
    QTimer* FSettle;
    bool FSnapToDesk = false;
    int FSnapThreshold = 20;
};
