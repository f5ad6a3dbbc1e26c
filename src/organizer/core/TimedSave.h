#pragma once
// When the main timer saves the bookmark file on its own: the rule without
// widgets or clocks, so that it can be driven by a clock of the caller's.

#include <QtGlobal>

struct TTimedSaveState {
    bool EnableAutoSave = false;
    bool Modified = false;
    bool SavingFile = false;
    bool Untitled = true;             // the document was never saved under a name
    quint64 NowSeconds = 0;           // seconds since the system started
    quint64 LastAutoSaveTime = 0;     // seconds since the system started at the last timed save
    qint32 AutoSaveMinutes = 5;
};

// Whether this tick of the main timer saves: the timed save is on, the
// document is named, changed and not being saved already, and the interval
// has passed since the last timed save (from the system's start when none
// has run yet).
bool TimedSaveDue(const TTimedSaveState& state);

// Seconds since the system started, from the monotonic clock.
quint64 SystemUptimeSeconds();
