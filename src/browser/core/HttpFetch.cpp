#include "HttpFetch.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The loops of the fetches waiting now (a fetch may run inside the wait of
// another only from a timer, never from user input).
std::vector<QPointer<QEventLoop>>& RunningLoops() {
    static std::vector<QPointer<QEventLoop>> loops;
    return loops;
}

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

bool HttpFetchRunning() {
    for (const QPointer<QEventLoop>& loop : RunningLoops())
        if (loop) return true;
    return false;
}

void AbortHttpFetches() {
    for (const QPointer<QEventLoop>& loop : RunningLoops())
        if (loop) loop->exit(1);
}

namespace {

// One GET and what came of it. The fetch settles once: when the answer is
// known (a status other than 200, the body read, the single read done), when
// it fails (a body past the limit, a broken-off body), or when the wait for
// it ends (time limit, abort).
class TFetch {
public:
    TFetch(QNetworkAccessManager& manager, const QUrl& address, bool singleRead, const THttpFetchLimits& limits)
        : SingleRead(singleRead), Limits(limits), Scheme(address.scheme().toLower()) {
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(HttpFetch::UserAgent));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(10);
        Reply = manager.get(request);
        Reply->setParent(nullptr);
        QObject::connect(Reply, &QNetworkReply::redirected, Reply, [this](const QUrl& target) {
            // Only to another web address, and never from a secure one down
            // to a plain one; a refused redirect ends the fetch with its status.
            const QString next = target.scheme().toLower();
            if (!IsWebAddress(target) || (Scheme == QLatin1String("https") && next != QLatin1String("https"))) {
                Reply->abort();
                return;
            }
            Scheme = next;
            emit Reply->redirectAllowed();
        });
        QObject::connect(Reply, &QNetworkReply::metaDataChanged, Reply, [this] { TakeBody(); });
        QObject::connect(Reply, &QIODevice::readyRead, Reply, [this] { TakeBody(); });
        QObject::connect(Reply, &QNetworkReply::finished, Reply, [this] {
            TakeBody();
            Settle(false);
        });
    }
    ~TFetch() {
        Settle(true);
        delete Reply;
    }
    TFetch(const TFetch&) = delete;
    TFetch& operator=(const TFetch&) = delete;

    // Told once, when the fetch settles.
    std::function<void()> OnSettled;
    // A reply that was over before anyone waited for it.
    void SettleIfFinished() {
        if (!Reply->isFinished()) return;
        TakeBody();
        Settle(false);
    }
    bool IsSettled() const { return Settled; }
    // The status, or 0 when no answer came; the body with status 200.
    int Status() const { return Failed ? 0 : Code; }
    const QByteArray& Body() const { return Data; }

    void Settle(bool failed) {
        if (Settled) return;
        Settled = true;
        ReadStatus();
        Failed = Failed || failed || !HeadersKnown;
        if (!Failed && Reply->isFinished() && Reply->error() != QNetworkReply::NoError && Code == 200 && !SingleRead)
            Failed = true; // the body broke off
        Reply->abort();
        if (Failed || Code != 200) Data.clear();
        if (OnSettled) OnSettled();
    }

private:
    void ReadStatus() {
        if (HeadersKnown) return;
        const QVariant code = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid()) return;
        // A redirect's status is not the answer: wait for the final one.
        const int value = code.toInt();
        if (value >= 300 && value < 400 && Reply->hasRawHeader("Location") && !Reply->isFinished()) return;
        HeadersKnown = true;
        Code = value;
    }
    void TakeBody() {
        if (Settled) return;
        ReadStatus();
        if (!HeadersKnown) return;
        if (Code != 200) {
            Settle(false);
            return;
        }
        const qint64 cap = SingleRead ? HttpFetch::SingleReadBytes : Limits.MaxBodyBytes + 1;
        if (Data.size() < cap) Data.append(Reply->read(cap - Data.size()));
        if (SingleRead && Data.size() >= HttpFetch::SingleReadBytes) Settle(false);
        if (!SingleRead && Data.size() > Limits.MaxBodyBytes) Settle(true);
    }

    QNetworkReply* Reply = nullptr;
    const bool SingleRead;
    const THttpFetchLimits Limits;
    QString Scheme;
    QByteArray Data;
    int Code = 0;
    bool HeadersKnown = false;
    bool Failed = false;
    bool Settled = false;
};

// Waits until every fetch has settled, at most timeLimitMs in all. User
// input waits meanwhile: the windows paint, nothing starts underneath. What
// has not settled when the time is up or the wait is aborted has failed.
void WaitForFetches(const std::vector<TFetch*>& fetches, int timeLimitMs) {
    QEventLoop loop;
    int pending = 0;
    for (TFetch* fetch : fetches) {
        fetch->OnSettled = [&loop, &pending] {
            if (--pending == 0) loop.exit(0);
        };
        ++pending;
    }
    for (TFetch* fetch : fetches) fetch->SettleIfFinished();
    if (pending > 0) {
        RunningLoops().push_back(&loop);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(0); });
        limit.start(timeLimitMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        std::erase_if(RunningLoops(), [&](const QPointer<QEventLoop>& p) { return !p || p == &loop; });
    }
    for (TFetch* fetch : fetches) {
        fetch->OnSettled = nullptr;
        fetch->Settle(true);
    }
}

} // namespace

int HttpGetToBytes(QByteArray& bytes, const QString& url, bool singleRead, const THttpFetchLimits& limits) {
    const QUrl address(url.trimmed());
    if (!IsWebAddress(address)) return 0;
    QNetworkAccessManager manager;
    TFetch fetch(manager, address, singleRead, limits);
    WaitForFetches({&fetch}, limits.TimeLimitMs);
    if (fetch.Status() == 200) bytes.append(fetch.Body());
    return fetch.Status();
}

QHash<QString, THttpFetchResult> HttpGetAllToBytes(const QStringList& urls, const THttpFetchLimits& limits) {
    QHash<QString, THttpFetchResult> results;
    QNetworkAccessManager manager;
    std::vector<std::unique_ptr<TFetch>> fetches;
    std::vector<TFetch*> waited;
    QHash<QString, TFetch*> byAddress;
    for (const QString& url : urls) {
        if (results.contains(url)) continue;
        results.insert(url, {});
        const QString trimmed = url.trimmed();
        const QUrl address(trimmed);
        if (!IsWebAddress(address) || byAddress.contains(trimmed)) continue;
        fetches.push_back(std::make_unique<TFetch>(manager, address, false, limits));
        byAddress.insert(trimmed, fetches.back().get());
        waited.push_back(fetches.back().get());
    }
    WaitForFetches(waited, limits.TimeLimitMs);
    for (auto it = results.begin(); it != results.end(); ++it) {
        const TFetch* fetch = byAddress.value(it.key().trimmed());
        if (!fetch) continue;
        it->Status = fetch->Status();
        if (it->Status == 200) it->Body = fetch->Body();
    }
    return results;
}

int HttpGetToStream(QIODevice& stream, const QString& url, bool singleRead, const THttpFetchLimits& limits) {
    QByteArray body;
    const int status = HttpGetToBytes(body, url, singleRead, limits);
    if (status == 200 && !body.isEmpty() && stream.write(body) != body.size()) return 0;
    return status;
}

int DownloadUrlToFile(const QString& url, const QString& path, const THttpFetchLimits& limits) {
    QByteArray body;
    if (HttpGetToBytes(body, url, false, limits) != 200) return -1;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return -1;
    if (file.write(body) != body.size()) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 0 : -1;
}
