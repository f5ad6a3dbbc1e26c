/*
 * Turns the system's memory report into byte counts. ReadMemoryStatus only fetches the text;
 * ParseMemInfo collects its figures by name and then picks those it needs, so it works on any text
 * passed in.
 */
#include "MemoryStatus.h"

#include <QFile>
#include <QHash>

#include <limits>

TMemoryStatus ParseMemInfo(const QByteArray& text) {
    QHash<QByteArray, qint64> kilobytes;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        QByteArray value = line.mid(colon + 1).trimmed();
        if (value.endsWith(" kB")) value.chop(3);
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok);
        // A count beyond what a 64-bit byte count holds is no real figure.
        if (ok && number >= 0 && number <= std::numeric_limits<qint64>::max() / 1024)
            kilobytes.insert(line.left(colon).trimmed(), number);
    }
    // The product cannot overflow, because larger figures were not stored above. A missing name
    // gives 0.
    const auto bytes = [&kilobytes](const char* name) { return kilobytes.value(name, 0) * 1024; };

    TMemoryStatus status;
    status.TotalPhys = bytes("MemTotal");
    // Presence decides, not the value: a reported "MemAvailable" of 0 is kept.
    status.AvailPhys = kilobytes.contains("MemAvailable") ? bytes("MemAvailable") : bytes("MemFree");
    const qint64 swapFree = bytes("SwapFree");
    // Comparing by subtraction avoids overflow in the sum itself; a total too large is capped at
    // the maximum.
    status.AvailVirtual = status.AvailPhys > std::numeric_limits<qint64>::max() - swapFree
                              ? std::numeric_limits<qint64>::max()
                              : status.AvailPhys + swapFree;
    return status;
}

TMemoryStatus ReadMemoryStatus() {
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The file reports a size of 0; read what it gives, which is small.
    return ParseMemInfo(file.read(64 * 1024));
}
