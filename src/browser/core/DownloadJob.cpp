/*
 * Downloads one http or https address at a time into a temporary file, on a thread of its own.
 * Start resets the results, passes settings and file to a TlcHTTPAsync and returns; run() then
 * fetches and sends snapshots back through queued signals. When the thread ends, its finished
 * signal leads to ThreadEnd, which takes over results and file, and to Finish, which calls OnDone.
 * Results belong to the worker until then, and the owner reads them only after the thread's end.
 * The owner's thread needs a running event loop, because reports and the end arrive through it.
 */
#include "browser/core/DownloadJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QAuthenticator>
#include <QTemporaryFile>
#include <QTimer>

namespace {

// How much of a body the network layer may hold before it is written out;
// the rest waits in the socket, so a large file never sits in memory.
constexpr qint64 ReadBufferBytes = 1024 * 1024;
// Progress reports are handed over at most this often (and at the end).
constexpr qint64 ProgressIntervalMs = 100;
// A stop request is noticed after about this long, as run() looks for it on a timer.
constexpr int StopPollMs = 25;

QString FailureFor(QNetworkReply::NetworkError error, const QString& text) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
    // The transfer timeout set in run() cancels the reply, so a cancelled operation reads as timed
    // out too.
    case QNetworkReply::TimeoutError:
        return QStringLiteral("timed out");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connection closed");
    default:
        return text;
    }
}

} // namespace

namespace DownloadJobs {

bool IsFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Surrounding spaces are ignored; text that is no number, a negative one or one above 65535 gives
// 0, so " 8080 " gives 8080 and "65536" gives 0.
quint16 PortNumber(const QString& text) {
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    return ok && port <= 65535 ? quint16(port) : 0;
}

} // namespace DownloadJobs

// ---------------------------------------------------------------------------
// TlcURLConnection

TlcURLConnection::TlcURLConnection(QObject* parent) : QObject(parent) {
    // Lets the snapshot travel as an argument of a queued signal between threads.
    qRegisterMetaType<TDownloadSnapshot>();
}

TlcURLConnection::~TlcURLConnection() {
    if (Worker) {
        // Detaching comes first, so the worker's end no longer calls back into this object. The
        // worker is not waited for; it frees itself when its thread has ended.
        Worker->Detach();
        Worker->RequestStop();
        Worker = nullptr;
    }
}

QString TlcURLConnection::BodyFile() const {
    return Body ? Body->fileName() : QString();
}

std::unique_ptr<QTemporaryFile> TlcURLConnection::TakeBodyFile() {
    // The caller now owns the file, and BodyFile() is empty from here on. A file not taken is
    // dropped by the next Start.
    return std::move(Body);
}

bool TlcURLConnection::Start(const QString& url) {
    // After Abort, IsBusy is already false while the worker may still be winding down; until
    // ThreadEnd clears Worker, a new start is refused.
    if (IsBusy || Worker) return false;
    IsBusy = true;
    Aborted = false;
    URL = url;
    RedirectTarget.clear();
    Position = 0;
    Size = 0;
    ResponseCode = 0;
    ErrorCode = 0;
    ContentLength = -1;
    ContentType.clear();
    ResponseText.clear();
    StatusText.clear();
    FailureText.clear();
    ConnectionState = 0;
    Body.reset();

    const QUrl address(url);
    if (!DownloadJobs::IsFetchable(address)) {
        FailureText = QStringLiteral("only http and https addresses are downloaded");
        // Queued, so that OnDone is called only after Start has returned. True therefore means
        // that the end will be reported, not that the address was good.
        QMetaObject::invokeMethod(this, &TlcURLConnection::Finish, Qt::QueuedConnection);
        return true;
    }
    const QString folder = Folder.isEmpty() ? QDir::tempPath() : Folder;
    auto body = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".orvelle-XXXXXX.part")));
    if (!body->open()) {
        FailureText = QStringLiteral("cannot write in \"%1\": %2").arg(folder, body->errorString());
        QMetaObject::invokeMethod(this, &TlcURLConnection::Finish, Qt::QueuedConnection);
        return true;
    }

    Worker = new TlcHTTPAsync(this, address);
    Worker->ProxyHost = ProxyHost;
    Worker->ProxyPort = DownloadJobs::PortNumber(ProxyPort);
    Worker->UserName = UserName;
    Worker->Password = Password;
    Worker->CredentialHost = CredentialHost;
    Worker->ReadTimeoutMs = ReadTimeoutMs;
    Worker->UserAgent = UserAgent;
    // The worker owns the file during the run, and BodyFile() stays empty until ThreadEnd takes it
    // back. All settings must be in place before start(), since run() reads them from the other
    // thread.
    Worker->Body = std::move(body);
    connect(Worker, &TlcHTTPAsync::Progress, this, &TlcURLConnection::WorkerProgress, Qt::QueuedConnection);
    Worker->start();
    return true;
}

// Returns at once without waiting. With a worker running, OnDone still comes later, when its
// thread has ended.
void TlcURLConnection::Abort() {
    Aborted = true;
    if (Worker) Worker->RequestStop();
    IsBusy = false;
}

void TlcURLConnection::WorkerProgress(const TDownloadSnapshot& snapshot) {
    if (!Worker) return; // a report that arrived after the run ended
    Position = snapshot.Position;
    Size = snapshot.Size;
    ResponseCode = snapshot.ResponseCode;
    StatusText = snapshot.StatusText;
    ConnectionState = snapshot.ConnectionState;
    if (OnProgress) OnProgress(this);
}

void TlcURLConnection::ThreadEnd(TlcHTTPAsync* worker) {
    // The end of a worker that is not the current one must not overwrite the results.
    if (worker != Worker) return;
    const TlcHTTPAsync::TResultData& r = worker->Results;
    ContentType = r.ContentType;
    ContentLength = r.ContentLength;
    ResponseText = r.ResponseText;
    ResponseCode = r.ResponseCode;
    RedirectTarget = r.RedirectTarget;
    FailureText = r.FailureText;
    Position = r.Last.Position;
    Size = r.Last.Size;
    StatusText = r.Last.StatusText;
    ConnectionState = 1;
    Body = std::move(worker->Body);
    // Cleared before Finish, with the body already taken back, so OnDone can take the file and
    // even call Start again.
    Worker = nullptr;
    Finish();
}

void TlcURLConnection::Finish() {
    // An answer of 404 gives 404 and a plain 200 gives 0. A connection that never got an answer
    // also gives 0, and only FailureText tells of it.
    ErrorCode = (Aborted || ResponseCode >= 300) ? ResponseCode : 0;
    IsBusy = false;
    if (OnDone) OnDone(this);
}

// ---------------------------------------------------------------------------
// TlcHTTPAsync

TlcHTTPAsync::TlcHTTPAsync(TlcURLConnection* owner, const QUrl& url) : Owner(owner), Url(url) {
    // The end is handled on the owner's thread, where this object lives: the
    // owner takes the results, then the ended thread is freed.
    connect(this, &QThread::finished, this, [this] {
        if (Owner) Owner->ThreadEnd(this);
        // The finished signal is sent shortly before the thread is really gone, and a QThread must
        // not be deleted while it runs.
        wait();
        deleteLater();
    }, Qt::QueuedConnection);
}

TlcHTTPAsync::~TlcHTTPAsync() = default;

void TlcHTTPAsync::RequestStop() {
    // Only a flag is set, since the reply belongs to the worker's thread and must be aborted
    // there.
    StopRequested = true;
}

void TlcHTTPAsync::Detach() {
    // Owner is read only by the handler of the thread's end, which runs on the owner's thread like
    // this call, so the two cannot overlap.
    Owner = nullptr;
    disconnect(this, &TlcHTTPAsync::Progress, nullptr, nullptr);
}

void TlcHTTPAsync::run() {
    // Created inside run() so that the manager, its replies and their signals belong to this
    // thread.
    QNetworkAccessManager manager;
    if (ProxyHost.isEmpty())
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ProxyHost, ProxyPort));

    QNetworkRequest request(Url);
    request.setRawHeader("User-Agent", UserAgent);
    // A redirect is not followed: the 3xx answer ends the run and its target goes back in
    // RedirectTarget.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Counts time in which no bytes move, not the length of the whole download, so a slow but
    // steady transfer goes on.
    request.setTransferTimeout(ReadTimeoutMs);

    TDownloadSnapshot state;
    state.ConnectionState = 1;
    state.StatusText = QStringLiteral("Connecting");
    QElapsedTimer sinceReport;
    sinceReport.start();
    // The signal is queued with a copy of state, which may therefore go on changing here. A forced
    // report also restarts the interval.
    const auto report = [&](bool force) {
        if (!force && sinceReport.elapsed() < ProgressIntervalMs) return;
        sinceReport.restart();
        emit Progress(state);
    };
    report(true);

    bool credentialsOffered = false;
    QObject::connect(&manager, &QNetworkAccessManager::authenticationRequired,
                     [&](QNetworkReply* reply, QAuthenticator* authenticator) {
                         // Only the page's own host is given the user's name and
                         // password, and only once: a refusal ends the run (401).
                         const QString host = reply->url().host();
                         // A user name or a password alone is enough to be offered.
                         if (credentialsOffered || CredentialHost.isEmpty() ||
                             host.compare(CredentialHost, Qt::CaseInsensitive) != 0 ||
                             (UserName.isEmpty() && Password.isEmpty()))
                             return;
                         credentialsOffered = true;
                         authenticator->setUser(UserName);
                         authenticator->setPassword(Password);
                     });

    QNetworkReply* reply = manager.get(request);
    reply->setReadBufferSize(ReadBufferBytes);
    QEventLoop loop;
    bool writeFailed = false;

    // The response code is reported when the run has ended; until then it
    // reads 0, and the list shows the bytes so far.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        state.ConnectionState = 2;
        state.StatusText = QStringLiteral("Connected");
        report(true);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        const QByteArray bytes = reply->readAll();
        // Once a write has failed, later bytes are read and dropped, because the file already has
        // a gap.
        if (writeFailed) return;
        if (Body->write(bytes) != bytes.size()) {
            writeFailed = true;
            Results.FailureText = QStringLiteral("cannot write the file: %1").arg(Body->errorString());
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64) {
        // The total is the length the server announced; without one it stays 0.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Without an announced length both numbers stay 0: 500 bytes received of an unknown total
        // give position 0, and of 2000 give 500.
        state.Size = length.isValid() ? std::max<qint64>(length.toLongLong(), 0) : 0;
        // Without a known total the position stays 0, as the list shows it.
        state.Position = std::min(received, state.Size);
        report(false);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, [&] {
        if (StopRequested && reply->isRunning()) reply->abort();
    });
    stopPoll.start(StopPollMs);
    // A reply that has already finished sends no further signal, and the loop would then wait
    // forever.
    if (!reply->isFinished()) loop.exec();
    stopPoll.stop();

    // Whatever is left in the buffer belongs to the body too.
    if (!writeFailed && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (Body->write(rest) != rest.size()) {
            writeFailed = true;
            Results.FailureText = QStringLiteral("cannot write the file: %1").arg(Body->errorString());
        }
    }
    // Written bytes may still sit in the file object's buffer, so a full disk may show only here.
    if (!writeFailed && !Body->flush()) {
        writeFailed = true;
        Results.FailureText = QStringLiteral("cannot write the file: %1").arg(Body->errorString());
    }

    Results.ResponseCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Results.ResponseText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    Results.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    Results.ContentLength = length.isValid() ? length.toLongLong() : -1;
    const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (Results.ResponseCode >= 300 && Results.ResponseCode < 400 && location.isValid())
        Results.RedirectTarget = Url.resolved(location.toUrl()).toString();
    // A write failure noted earlier keeps its message. An answer of 400 or above sets an error as
    // well, but gets no FailureText, since its response code tells the outcome.
    const QNetworkReply::NetworkError error = reply->error();
    if (Results.FailureText.isEmpty() && Results.ResponseCode == 0 && error != QNetworkReply::NoError)
        Results.FailureText = FailureFor(error, reply->errorString());
    // A body that stopped short of the length the server announced is not whole.
    if (Results.FailureText.isEmpty() && Results.ResponseCode >= 200 && Results.ResponseCode < 300 &&
        error != QNetworkReply::NoError)
        Results.FailureText = FailureFor(error, reply->errorString());
    if (Results.ResponseCode >= 200 && Results.ResponseCode < 300 && Results.FailureText.isEmpty())
        state.StatusText = QStringLiteral("Done");
    state.ConnectionState = 1;
    // Carries the final numbers to the owner, since the last progress report may have been held
    // back by the interval.
    Results.Last = state;
    delete reply;
}
