#pragma once
// The download list of the page-properties window without its widgets: the
// rows, the ten job slots, the counters, the elapsed time and the files
// written into the chosen folder. The "Downloads" tab shows it and calls it;
// it runs on the window's thread, the jobs' workers reach it only through the
// jobs' reports.
//
// Files: a row's name comes from its address but is made safe first (no
// separators, no leading dot, no control characters), never leaves the save
// folder, and never replaces a file already there (a clash gets a numbered
// name). A body is only renamed into place when it arrived whole.

#include "browser/core/DownloadJob.h"
#include "browser/core/PageDescription.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>

class TDownloadQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int SlotCount = 10;

    explicit TDownloadQueue(QObject* parent = nullptr);
    ~TDownloadQueue() override;

    // Refills the rows (CollectDownloads); running jobs go on, their rows gone.
    void SetRows(QList<TDownloadRow> rows);
    const QList<TDownloadRow>& Rows() const { return RowList; }
    // The rows in a new order (a header click); jobs keep their rows.
    void Sort(int column, bool ascending);

    // Queues the given rows (those with an address) and starts up to ten
    // jobs. Gives the number queued.
    int DownloadRows(const QList<int>& rows);
    void StartNextDownload();
    // Aborts every job; the rows still waiting or running end as stopped,
    // running and Remain go to 0. Nothing starts again on its own.
    void Stop();
    // Closing the window: every job is aborted.
    void AbortAll();

    // Counters of the status bar.
    int Running = 0;
    int Items = 0;
    int Done = 0;
    int Remain = 0;
    bool TimerActive() const { return Timer.isActive(); }
    bool IsRunning() const { return Running > 0; }
    QString ElapsedText() const; // the elapsed-time panel

    // Set by the window before "Download And Save Selected".
    QString SaveFolder;
    QString UserName;
    QString Password;
    QString PageHost; // the user name and password go only to this host
    int ReadTimeoutMs = 10000;

    // A free slot: empty, or its job not busy and its worker ended.
    int FreeSlot() const;
    TlcURLConnection* SlotJob(int slot) const { return Slots[size_t(slot)].Job; }

signals:
    void RowChanged(int row);
    void RowsChanged();
    void StatusChanged();
    void ElapsedChanged(const QString& text);

private:
    struct TSlot {
        TlcURLConnection* Job = nullptr;
        quint64 RowId = 0;
    };

    int RowIndex(quint64 id) const;
    void DownloadProgress(TlcURLConnection* job);
    void DownloadDone(TlcURLConnection* job);
    void SaveBody(TlcURLConnection* job, TDownloadRow* row);
    void TimerTick();
    void SetTimer(bool on);

    QList<TDownloadRow> RowList;
    std::array<TSlot, SlotCount> Slots{};
    quint64 NextRowId = 1;
    QElapsedTimer Clock;
    qint64 StartTick = 0;
    bool Started = false; // the elapsed time shows once the queue first ran
    QTimer Timer;
};

namespace Downloads {

// A name that stays inside the folder it is written to: control characters
// and separators removed, no leading dots or blanks, at most 200 characters;
// "download" when nothing is left.
QString SafeFileName(const QString& name);
// The path in folder for name that no file takes yet: name, else
// "stem (1).ext", "stem (2).ext", ...
QString UniqueTargetPath(const QString& folder, const QString& name);

// Rows whose extension (lower-cased, with its dot) is of the kind: 0 images,
// 1 applications, 2 archives, 3 every row. Rows without an address never.
QList<int> RowsOfKind(const QList<TDownloadRow>& rows, int kind);

// Column texts of a queued row.
QString ProgressText(const TDownloadRow& row);
QString StatusText(const TDownloadRow& row);
// The part of the "Progress" cell the bar fills, 0 when none is drawn.
double ProgressFraction(const TDownloadRow& row);

// "%2.2d:%2.2d:%2.2d" of hours (any number of digits), minutes and seconds.
QString ElapsedText(qint64 milliseconds);
inline constexpr char NotStartedElapsed[] = "000:00:00";

// The first http entry of a proxy list: "http=host:port other=..." or
// "host:port"; empty host and port 0 when there is none.
void ParseProxyList(const QString& list, QString& host, quint16& port);
// The system's proxy for an address; empty host when the address is reached directly.
void GetIEProxyHostPort(const QString& url, QString& host, quint16& port);

// The one redirect the list follows: from http to https on the same host.
bool IsSameHostHttpsUpgrade(const QString& from, const QString& to);

} // namespace Downloads
