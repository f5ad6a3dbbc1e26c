#pragma once
// The memory figures the About box shows, as 64-bit byte counts: machines
// have long had more memory than a 32-bit count can hold.

#include <QByteArray>
#include <QtGlobal>

struct TMemoryStatus {
    qint64 TotalPhys = 0;    // "MemTotal"
    qint64 AvailPhys = 0;    // "MemAvailable", else "MemFree"
    qint64 AvailVirtual = 0; // available memory and free swap together
};

// The figures of the text of /proc/meminfo ("Name:   1234 kB" lines). A
// figure that is missing or unreadable stays 0.
TMemoryStatus ParseMemInfo(const QByteArray& text);

// The figures of this machine now; all 0 when they cannot be read.
TMemoryStatus ReadMemoryStatus();
