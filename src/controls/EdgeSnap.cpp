/*
 * Delays a window's snap until its moves have settled. Each Move event restarts a single-shot
 * timer while snapping is on; the timeout runs Settled, which either starts the timer again or
 * calls Snap.
 */
#include "controls/EdgeSnap.h"

#include "controls/core/WorkArea.h"
#include "platform/PointerState.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

TEdgeSnap::TEdgeSnap(QWidget* window) : QObject(window), FWindow(window), ButtonsHeld(PointerButtonsHeld) {
    FSettle = new QTimer(this);
    FSettle->setSingleShot(true);
    FSettle->setInterval(150);
    connect(FSettle, &QTimer::timeout, this, &TEdgeSnap::Settled);
    window->installEventFilter(this);
}

void TEdgeSnap::SetSnapToDesk(bool on) {
    FSnapToDesk = on;
    if (!on) FSettle->stop();
}

void TEdgeSnap::SetSnapThreshold(int pixels) {
    FSnapThreshold = std::max(pixels, 0);
}

bool TEdgeSnap::Snap() {
    if (!FSnapToDesk || !FWindow->isVisible() || !FWindow->screen()) return false;
    if (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return false;
    const QRect frame = FWindow->frameGeometry();
    const QPoint to = SnapToWorkArea(frame, FWindow->screen()->availableGeometry(), FSnapThreshold);
    if (to == frame.topLeft()) return false;
    // This raises another Move event and so one more timer round, which ends at the comparison
    // above if the corner is already in place.
    FWindow->move(to); // a top-level window's position is its frame's
    return true;
}

bool TEdgeSnap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWindow && event->type() == QEvent::Move && FSnapToDesk) FSettle->start();
    return QObject::eventFilter(watched, event);
}

void TEdgeSnap::Settled() {
    // Still held by the user: look again shortly.
    if (ButtonsHeld && ButtonsHeld()) {
        // Letting go of the button sends no Move event, so without this restart the window would
        // stay unsnapped.
        FSettle->start();
        return;
    }
    Snap();
}
