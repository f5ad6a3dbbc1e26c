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

int HttpGetToBytes(QByteArray& bytes, const QString& url, bool singleRead, const THttpFetchLimits& limits) {
    const QUrl address(url.trimmed());
    if (!IsWebAddress(address)) return 0;

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(HttpFetch::UserAgent));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    QNetworkReply* reply = manager.get(request);
    reply->setParent(nullptr);
    QString scheme = address.scheme().toLower();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, &scheme](const QUrl& target) {
        // Only to another web address, and never from a secure one down to
        // a plain one; a refused redirect ends the fetch with its status.
        const QString next = target.scheme().toLower();
        if (!IsWebAddress(target) || (scheme == QLatin1String("https") && next != QLatin1String("https"))) {
            reply->abort();
            return;
        }
        scheme = next;
        emit reply->redirectAllowed();
    });

    QEventLoop loop;
    RunningLoops().push_back(&loop);
    QByteArray body;
    bool failed = false;
    int status = 0;
    bool headersKnown = false;
    const auto readStatus = [&] {
        if (headersKnown) return;
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid()) return;
        // A redirect's status is not the answer: wait for the final one.
        const int value = code.toInt();
        if (value >= 300 && value < 400 && reply->hasRawHeader("Location") && !reply->isFinished()) return;
        headersKnown = true;
        status = value;
    };
    const auto takeBody = [&] {
        readStatus();
        if (!headersKnown) return;
        if (status != 200) {
            loop.exit(0);
            return;
        }
        const qint64 cap = singleRead ? HttpFetch::SingleReadBytes : limits.MaxBodyBytes + 1;
        if (body.size() < cap) body.append(reply->read(cap - body.size()));
        if (singleRead && body.size() >= HttpFetch::SingleReadBytes) loop.exit(0);
        if (!singleRead && body.size() > limits.MaxBodyBytes) {
            failed = true;
            loop.exit(0);
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, takeBody);
    QObject::connect(reply, &QIODevice::readyRead, &loop, takeBody);
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        takeBody();
        loop.exit(0);
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        failed = true;
        loop.exit(0);
    });
    limit.start(limits.TimeLimitMs);
    // User input waits: the window paints, nothing starts underneath.
    if (!reply->isFinished()) {
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0) failed = true;
    } else {
        takeBody();
    }
    std::erase_if(RunningLoops(), [&](const QPointer<QEventLoop>& p) { return !p || p == &loop; });

    readStatus();
    if (!failed && headersKnown && reply->isFinished() && reply->error() != QNetworkReply::NoError &&
        status == 200 && !singleRead)
        failed = true; // the body broke off
    if (!headersKnown) failed = true;
    reply->abort();
    delete reply;
    if (failed) return 0;
    if (status == 200) bytes.append(body);
    return status;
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
