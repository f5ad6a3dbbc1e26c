#include "TimedSave.h"

#include <QElapsedTimer>

bool TimedSaveDue(const TTimedSaveState& state) {
    if (!state.EnableAutoSave || !state.Modified || state.SavingFile || state.Untitled) return false;
    const quint64 interval = quint64(qMax(1, state.AutoSaveMinutes)) * 60;
    // A clock that went back (a test clock reset) counts as the interval
    // not having passed.
    if (state.NowSeconds < state.LastAutoSaveTime) return false;
    return state.NowSeconds - state.LastAutoSaveTime >= interval;
}

quint64 SystemUptimeSeconds() {
    // The monotonic clock counts from the system's start on Linux.
    QElapsedTimer clock;
    clock.start();
    return quint64(clock.msecsSinceReference() / 1000);
}
