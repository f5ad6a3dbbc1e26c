#pragma once
// One download: a GET of one address on a worker thread of its own, the body
// streamed into a temporary file in the folder the owner chose. The owner
// (the download queue) holds a TlcURLConnection and reuses it from one address
// to the next; each Start makes a new TlcHTTPAsync worker, which ends and is
// freed on its own. Progress and the end of a run reach the owner on the
// thread that made the job, never on the worker.
//
// The job follows no redirect: it reports the 3xx and the target. A user name
// and password are offered only when the server asking for them is the host
// the owner named (the page's own host). Only http and https are fetched.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QTemporaryFile;
class TlcHTTPAsync;

// What the worker knows at one moment, handed to the owner's thread as one
// piece so a progress report never mixes two moments.
struct TDownloadSnapshot {
    qint64 Position = 0; // bytes received
    qint64 Size = 0;     // bytes expected; 0 until the server named a total
    qint32 ResponseCode = 0;
    QString StatusText;
    quint8 ConnectionState = 0; // 0 idle, 3 resolving, 1 connecting, 2 connected
};
Q_DECLARE_METATYPE(TDownloadSnapshot)

class TlcURLConnection : public QObject {
    Q_OBJECT
public:
    explicit TlcURLConnection(QObject* parent = nullptr);
    // A worker still running is detached and told to stop; it then ends and
    // frees itself without touching the job.
    ~TlcURLConnection() override;

    std::function<void(TlcURLConnection*)> OnDone;
    std::function<void(TlcURLConnection*)> OnProgress;

    // Set by the owner before Start.
    QString ProxyHost; // empty: no proxy
    QString ProxyPort;
    QString UserName;
    QString Password;
    QString CredentialHost;        // the only host the user name and password go to
    QString Folder;                // the body goes to a temporary file here
    int ReadTimeoutMs = 10000;     // a read that brings nothing for this long ends the run
    QByteArray UserAgent = "Mozilla/4.0 (Orvelle)";

    // Begins a run; only while not busy and without a worker.
    bool Start(const QString& url);
    // Marks the run aborted and asks the worker to stop; OnDone still follows
    // when the worker has ended, with Aborted set.
    void Abort();

    bool Busy() const { return IsBusy; }
    bool HasWorker() const { return Worker != nullptr; }
    // Free for another Start: not busy and the last worker has ended.
    bool Available() const { return !IsBusy && !Worker; }

    // Results, valid in OnDone; the per-run ones are cleared by Start.
    bool Aborted = false;
    qint32 ErrorCode = 0; // the response code when aborted or 300 and above, else 0
    qint64 ContentLength = -1; // -1 when the server sent none
    QString ContentType;
    QString ResponseText; // the status line's reason
    qint32 ResponseCode = 0;
    quint8 ConnectionState = 0;
    QString URL;
    QString RedirectTarget; // the Location of a 3xx, resolved against URL
    qint64 Position = 0;
    qint64 Size = 0;
    QString StatusText;
    // Why the run brought no response ("timed out", "connection refused"),
    // or why the body could not be stored; empty when all went well.
    QString FailureText;
    // The temporary file holding the body after a run, removed when the job
    // starts again or is freed unless the owner took it with TakeBodyFile.
    QString BodyFile() const;
    std::unique_ptr<QTemporaryFile> TakeBodyFile();

private:
    friend class TlcHTTPAsync;
    void WorkerProgress(const TDownloadSnapshot& snapshot);
    void ThreadEnd(TlcHTTPAsync* worker);
    void Finish(); // the run ended without a worker (refused before starting)

    TlcHTTPAsync* Worker = nullptr;
    bool IsBusy = false;
    std::unique_ptr<QTemporaryFile> Body;
};

// The worker thread of one run. Made by Start, frees itself once it has ended
// and its owner (if still there) has taken the results.
class TlcHTTPAsync : public QThread {
    Q_OBJECT
public:
    TlcHTTPAsync(TlcURLConnection* owner, const QUrl& url);
    ~TlcHTTPAsync() override;

    // Read on the owner's thread after the worker has ended.
    struct TResultData {
        qint32 ResponseCode = 0;
        QString ResponseText;
        QString ContentType;
        qint64 ContentLength = -1;
        QString RedirectTarget;
        QString FailureText;
        TDownloadSnapshot Last;
    };
    TResultData Results;

    // Any thread: the run stops at once.
    void RequestStop();
    void Detach(); // the owner is going away: report nothing more to it

signals:
    void Progress(const TDownloadSnapshot& snapshot);

protected:
    void run() override;

private:
    friend class TlcURLConnection;
    QPointer<TlcURLConnection> Owner;
    QUrl Url;
    QString ProxyHost;
    quint16 ProxyPort = 0;
    QString UserName, Password, CredentialHost;
    int ReadTimeoutMs = 10000;
    QByteArray UserAgent;
    std::unique_ptr<QTemporaryFile> Body;
    std::atomic<bool> StopRequested{false};
    QObject* StopTarget = nullptr; // lives on the worker thread while it runs
};

namespace DownloadJobs {
// Only http and https addresses are fetched.
bool IsFetchable(const QUrl& url);
// The port text the owner gives, as a number (0 when it is none).
quint16 PortNumber(const QString& text);
} // namespace DownloadJobs
