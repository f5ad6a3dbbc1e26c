/*
 * Feeds fixed texts in the layout of Linux's /proc/meminfo to ParseMemInfo and compares the byte
 * counts it gives back, then asks ReadMemoryStatus about the machine the test runs on. The rows of
 * parse_data pin the conversion from kB to bytes, the fallback for a missing field and the
 * handling of damaged lines. The live check can test only how the counts relate, since their
 * values differ from machine to machine.
 */
#include "app/core/MemoryStatus.h"

#include <QTest>

class TestMemoryStatus : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void thisMachineHasMemory();
};

void TestMemoryStatus::parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("available");
    // Available memory plus free swap: in the first row (33554432 + 4194304) kB * 1024 =
    // 38654705664 bytes.
    QTest::addColumn<qint64>("virtualAvailable");

    // 64 GiB of memory: beyond any 32-bit count.
    QTest::newRow("large machine") << QByteArray("MemTotal:       67108864 kB\n"
                                                 "MemFree:         1048576 kB\n"
                                                 "MemAvailable:   33554432 kB\n"
                                                 "SwapTotal:       8388608 kB\n"
                                                 "SwapFree:        4194304 kB\n")
                                   << Q_INT64_C(68719476736) << Q_INT64_C(34359738368)
                                   << Q_INT64_C(38654705664);
    // MemFree stands in for the missing field: 1024 kB * 1024 = 1048576. With no swap lines the
    // virtual count is the same.
    QTest::newRow("old kernel without MemAvailable")
        << QByteArray("MemTotal: 2048 kB\nMemFree: 1024 kB\n") << Q_INT64_C(2097152) << Q_INT64_C(1048576)
        << Q_INT64_C(1048576);
    // Text for a number, a missing colon, a negative count and a number past 64 bits each leave
    // their count at 0.
    QTest::newRow("damaged lines are skipped") << QByteArray("MemTotal: lots kB\nMemFree -5\nMemFree: -5 kB\n"
                                                             "SwapFree: 99999999999999999999 kB\n")
                                               << Q_INT64_C(0) << Q_INT64_C(0) << Q_INT64_C(0);
    QTest::newRow("empty") << QByteArray() << Q_INT64_C(0) << Q_INT64_C(0) << Q_INT64_C(0);
}

void TestMemoryStatus::parse() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, total);
    QFETCH(qint64, available);
    QFETCH(qint64, virtualAvailable);
    const TMemoryStatus status = ParseMemInfo(text);
    QCOMPARE(status.TotalPhys, total);
    QCOMPARE(status.AvailPhys, available);
    QCOMPARE(status.AvailVirtual, virtualAvailable);
}

void TestMemoryStatus::thisMachineHasMemory() {
    const TMemoryStatus status = ReadMemoryStatus();
    QVERIFY(status.TotalPhys > 0);
    QVERIFY(status.AvailPhys > 0 && status.AvailPhys <= status.TotalPhys);
    // Free swap may be zero, so equality has to pass.
    QVERIFY(status.AvailVirtual >= status.AvailPhys);
}

QTEST_GUILESS_MAIN(TestMemoryStatus)
#include "tst_memorystatus.moc"
