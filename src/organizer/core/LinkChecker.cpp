/*
 * Checks each bookmark's address with one GET, judged by status line and headers, and turns the
 * outcome into a row text and a stored status. TLinkChecker copies the selected bookmarks into
 * rows and starts a request per non-empty address, remembering which id belongs to which row. The
 * fetcher queues those ids, launches them as slots come free, follows redirects itself and ends
 * every job through Finish, which reports it and starts the next waiting one. Ids rather than job
 * references travel through signals and timers, so a late event for a finished job finds nothing
 * and is dropped.
 */
#include "LinkChecker.h"

#include "base/DateFunctions.h"
#include "base/TextFunctions.h"
#include "platform/AnsiCodec.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

QString LinkCheckResultText(TLinkCheckResult result, int code) {
    switch (result) {
    case lcrAnswered:
        return code == 200 ? QString::fromLatin1(LinkCheck::OKText) : HttpStatusText(code);
    case lcrCancelled:
        return QStringLiteral("Cancelled");
    case lcrTimedOut:
        return QStringLiteral("Timed out");
    case lcrHostNotFound:
        return QStringLiteral("Server not found");
    case lcrConnectionRefused:
        return QStringLiteral("Connection refused");
    case lcrConnectionClosed:
        return QStringLiteral("Connection closed");
    case lcrSecureConnectionFailed:
        return QStringLiteral("Secure connection failed");
    case lcrRedirectRefused:
        return QStringLiteral("Redirected to another kind of address");
    case lcrTooManyRedirects:
        return QStringLiteral("Too many redirects");
    case lcrNotChecked:
        return QStringLiteral("Not an http or https address");
    case lcrNetworkError:
        return QStringLiteral("Network error");
    }
    // Reached only by a value outside the enumeration. With no default label above, a compiler
    // that warns about unhandled enumerators can point here when a result is added.
    return QStringLiteral("Network error");
}

// The code is tested before the result, so the result matters only up to 400. A 404 shows and
// stores 404. A 302 whose redirect was refused shows 302 with the refusal text but stores 1000,
// and a 204 shows its reason phrase and also stores 1000.
TLinkCheckVerdict DecideLinkCheck(int httpCode, TLinkCheckResult result) {
    TLinkCheckVerdict verdict;
    verdict.ShownCode = httpCode;
    if (httpCode == 200) {
        verdict.StatusText = QString::fromLatin1(LinkCheck::OKText);
        verdict.StoredCode = 200;
    } else if (httpCode <= 400) {
        verdict.StatusText = LinkCheckResultText(result, httpCode);
        verdict.StoredCode = LinkCheck::FailedStatus;
    } else {
        verdict.StatusText = HttpStatusText(httpCode);
        verdict.StoredCode = httpCode;
    }
    return verdict;
}

static bool IsWebScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Expects a target already resolved against the current address, since a relative one has no
// scheme or host and is refused here.
bool LinkCheckRedirectAllowed(const QUrl& from, const QUrl& to) {
    const QString a = from.scheme().toLower(), b = to.scheme().toLower();
    if (!IsWebScheme(a) || !IsWebScheme(b) || !to.isValid() || to.host().isEmpty()) return false;
    return a == b || (a == QLatin1String("http") && b == QLatin1String("https"));
}

// ---------------------------------------------------------------- fetcher

TLinkCheckFetcher::TLinkCheckFetcher(QObject* parent) : QObject(parent) {}

TLinkCheckFetcher::~TLinkCheckFetcher() {
    // Nothing is reported any more: the receivers may be gone already.
    Destroying = true;
    // The jobs stay in the table. Their timers and the managers are children of this object and go
    // with it.
    for (TJob& job : Jobs)
        DropReply(job);
}

int TLinkCheckFetcher::Start(const QByteArray& url) {
    TJob job;
    // Ids rise from 1 and are not reused by this fetcher, so an event from an earlier round cannot
    // match a newer request.
    job.Id = NextId++;
    job.URL = url;
    job.Current = QUrl(AnsiCodec::ToUnicode(url).trimmed(), QUrl::TolerantMode);
    const int id = job.Id;
    Jobs.insert(id, job);
    Waiting.push_back(id);
    // Answers, even refusals, come after Start has returned, so the caller's
    // count of requests is always ahead of the completions.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // CancelAll may have completed the job before this queued call runs.
            if (!Jobs.contains(id)) return;
            // The first queued call may launch several jobs. With three starts in a row, it sends
            // all three, and the calls for the second and third must not put "Waiting" over
            // "Connecting".
            if (!Jobs[id].Running) emit Progress(id, Jobs[id].URL, QStringLiteral("Waiting"));
            FillSlots();
        },
        Qt::QueuedConnection);
    return id;
}

int TLinkCheckFetcher::RunningCount() const {
    int n = 0;
    for (const TJob& job : Jobs)
        n += job.Running;
    return n;
}

// Starts waiting jobs in the order they were queued until the limit is reached; a MaxConcurrent of
// 0 or less means no limit. Called after each start and each completion, which keeps the queue
// moving without a timer.
void TLinkCheckFetcher::FillSlots() {
    while (!Waiting.empty() && (MaxConcurrent <= 0 || RunningCount() < MaxConcurrent)) {
        const int id = Waiting.front();
        Waiting.pop_front();
        auto it = Jobs.find(id);
        if (it == Jobs.end()) continue;
        Launch(*it);
    }
}

int TLinkCheckFetcher::PickManager() {
    // With at most MaxConcurrent running and the new one going to the least
    // busy manager, no manager carries more than ConnectionsPerManager, so
    // none of them holds a request back in its own queue.
    const int limit = MaxConcurrent > 0 ? MaxConcurrent : LinkCheck::DefaultMaxConcurrent;
    // Division rounded up: a limit of 8 with 6 connections each gives (8 + 5) / 6 = 2 managers,
    // and a limit of 13 gives 3.
    const size_t wanted =
        size_t((limit + LinkCheck::ConnectionsPerManager - 1) / LinkCheck::ConnectionsPerManager);
    while (Managers.size() < wanted) {
        Managers.push_back(new QNetworkAccessManager(this));
        ManagerLoad.push_back(0);
    }
    // Ties go to the lowest index, so eight launches on two idle managers alternate and end at
    // four each.
    size_t best = 0;
    for (size_t i = 1; i < Managers.size(); ++i)
        if (ManagerLoad[i] < ManagerLoad[best]) best = i;
    return int(best);
}

void TLinkCheckFetcher::Launch(TJob& job) {
    // Set before anything else so that RunningCount includes this job when FillSlots tests the
    // limit again.
    job.Running = true;
    const int id = job.Id;
    // The refusal is queued because Finish erases the job that FillSlots still refers to.
    // ManagerIndex stays -1 on this path, so Finish takes nothing off a manager's load.
    if (!IsWebScheme(job.Current.scheme().toLower()) || !job.Current.isValid() ||
        job.Current.host().isEmpty()) {
        // Only web addresses go out; ftp is not spoken by the network layer.
        QMetaObject::invokeMethod(
            this, [this, id] { Finish(id, 0, lcrNotChecked); }, Qt::QueuedConnection);
        return;
    }
    // One timer covers the whole job, redirects included. Time spent waiting for a slot does not
    // count.
    if (TimeoutMs > 0) {
        job.Timer = new QTimer(this);
        job.Timer->setSingleShot(true);
        connect(job.Timer, &QTimer::timeout, this, [this, id] { Finish(id, 0, lcrTimedOut); });
        job.Timer->start(TimeoutMs);
    }
    job.ManagerIndex = PickManager();
    // Given back in Finish. A redirect reuses the same manager and leaves the load unchanged.
    ++ManagerLoad[size_t(job.ManagerIndex)];
    SendRequest(job);
}

void TLinkCheckFetcher::SendRequest(TJob& job) {
    QNetworkRequest request(job.Current);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(LinkCheck::UserAgent));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(LinkCheck::ContentType));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects must arrive as plain answers, because HeadersArrived counts them and checks their
    // targets.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = Managers[size_t(job.ManagerIndex)]->get(request);
    job.Reply = reply;
    const int id = job.Id;
    emit Progress(id, job.URL, QStringLiteral("Connecting"));
    connect(reply, &QNetworkReply::requestSent, this, [this, id] {
        if (Jobs.contains(id)) emit Progress(id, Jobs[id].URL, QStringLiteral("Request sent"));
    });
    // Both signals can lead to the same outcome. Whichever comes first settles it, since DropReply
    // disconnects the reply before the other can act.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, id] { HeadersArrived(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { ReplyFinished(id); });
}

void TLinkCheckFetcher::HeadersArrived(int id) {
    auto it = Jobs.find(id);
    if (it == Jobs.end() || !it->Reply) return;
    TJob& job = *it;
    const QVariant statusValue = job.Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status line there is nothing to judge yet; ReplyFinished will report the failure.
    if (!statusValue.isValid()) return;
    const int status = statusValue.toInt();
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    const QByteArray location = job.Reply->rawHeader("Location");
    // A redirect code without a Location has nowhere to go and counts as the final answer, as do
    // other 3xx codes such as 304.
    if (!redirect || location.isEmpty()) {
        Finish(id, status, lcrAnswered);
        return;
    }
    // Location may be relative: "/new" keeps the scheme and host of the address just asked, which
    // after earlier redirects is not the one started with.
    const QUrl target = job.Current.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
    if (!LinkCheckRedirectAllowed(job.Current, target)) {
        Finish(id, status, lcrRedirectRefused);
        return;
    }
    // With the default of 10, ten redirects are followed and an eleventh ends the job.
    if (job.Redirects >= MaxRedirects) {
        Finish(id, status, lcrTooManyRedirects);
        return;
    }
    ++job.Redirects;
    // The old reply must be disconnected before the next request, or its finished signal would be
    // taken for the new one's.
    DropReply(job);
    job.Current = target;
    emit Progress(id, job.URL, QStringLiteral("Redirecting"));
    SendRequest(job);
}

// Handles replies that end before HeadersArrived settled them. If a status is present it still
// decides, even when the reply also carries an error; otherwise the network error is mapped to a
// result with code 0.
void TLinkCheckFetcher::ReplyFinished(int id) {
    auto it = Jobs.find(id);
    if (it == Jobs.end() || !it->Reply) return;
    QNetworkReply* reply = it->Reply;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        HeadersArrived(id);
        return;
    }
    TLinkCheckResult result = lcrNetworkError;
    switch (reply->error()) {
    case QNetworkReply::HostNotFoundError:
        result = lcrHostNotFound;
        break;
    case QNetworkReply::ConnectionRefusedError:
        result = lcrConnectionRefused;
        break;
    case QNetworkReply::RemoteHostClosedError:
        result = lcrConnectionClosed;
        break;
    case QNetworkReply::TimeoutError:
        result = lcrTimedOut;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        result = lcrSecureConnectionFailed;
        break;
    case QNetworkReply::OperationCanceledError:
        result = lcrCancelled;
        break;
    default:
        break;
    }
    Finish(id, 0, result);
}

void TLinkCheckFetcher::DropReply(TJob& job) {
    if (QNetworkReply* reply = job.Reply) {
        job.Reply = nullptr;
        reply->disconnect(this);
        // Deleting a reply ends its transfer, so no body is read. Aborting it
        // here instead would clash with an error status that the reply
        // raises only after its headers were reported.
        reply->deleteLater();
    }
}

// The single exit of every job. Erasing the job first makes a second call for the same id return
// early, which is what limits each request to one Completed signal.
void TLinkCheckFetcher::Finish(int id, int httpCode, TLinkCheckResult result) {
    auto it = Jobs.find(id);
    if (it == Jobs.end()) return;
    // Copied because the URL, timer and reply are still needed after the erase.
    TJob job = *it;
    Jobs.erase(it);
    DropReply(job);
    if (job.ManagerIndex >= 0) --ManagerLoad[size_t(job.ManagerIndex)];
    if (job.Timer) {
        job.Timer->stop();
        // Deferred, since this may be running inside the timer's own timeout signal.
        job.Timer->deleteLater();
    }
    if (Destroying) return;
    emit Completed(id, job.URL, httpCode, result);
    FillSlots();
}

void TLinkCheckFetcher::CancelAll() {
    // Emptied first, because each Finish below calls FillSlots, which would otherwise launch the
    // jobs about to be cancelled.
    Waiting.clear();
    // A snapshot, as Finish removes entries while the loop runs. Completions follow the hash's
    // order, not the order of starting.
    const QList<int> ids = Jobs.keys();
    for (int id : ids)
        Finish(id, 0, lcrCancelled);
}

// ---------------------------------------------------------------- the dialog's model

TLinkChecker::TLinkChecker(QObject* parent) : QObject(parent) {
    connect(&Requests, &TLinkCheckFetcher::Progress, this, &TLinkChecker::OnProgress);
    connect(&Requests, &TLinkCheckFetcher::Completed, this, &TLinkChecker::OnCompleted);
}

// Rows are addressed by index while requests run, so refill only when no round is in progress.
void TLinkChecker::FillFromSelection(TURLTree& list) {
    List = &list;
    CheckRows.clear();
    for (TNode* node = list.GetFirstSelected(); node; node = list.GetNextSelected(node)) {
        const TURLData* data = list.GetNodeData(node);
        if (!data) continue; // a detail row
        TLinkCheckRow row;
        row.URL = data->SiteURL;
        row.BookmarkRow = node;
        CheckRows.push_back(row);
    }
}

static bool SameAsciiNoCase(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Adding 32 turns 'A' (65) into 'a' (97). Bytes outside A-Z must match exactly.
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

int TLinkChecker::FindRowByURL(const QByteArray& url) const {
    for (size_t i = 0; i < CheckRows.size(); ++i)
        if (SameAsciiNoCase(CheckRows[i].URL, url)) return int(i);
    return -1;
}

QString TLinkChecker::ColumnText(int row, int column) const {
    if (row < 0 || row >= int(CheckRows.size())) return QString();
    const TLinkCheckRow& r = CheckRows[size_t(row)];
    switch (column) {
    case lccNumber:
        return QString::number(row + 1);
    case lccURL:
        return AnsiCodec::ToUnicode(r.URL);
    case lccStatusCode:
        return QString::number(r.StatusCode);
    case lccStatus:
        return r.StatusText;
    default:
        return QString();
    }
}

void TLinkChecker::Start() {
    // A new round needs the previous one fully completed; before the first, 0 >= 0 lets it
    // through.
    if (!CanStart()) return;
    RequestedCount = 0;
    CompletedCount = 0;
    Outstanding.clear();
    for (size_t i = 0; i < CheckRows.size(); ++i) {
        const TLinkCheckRow& row = CheckRows[i];
        if (row.URL.isEmpty()) continue;
        // Storing the id after the call is early enough, because the fetcher reports nothing until
        // Start has returned.
        Outstanding.insert(Requests.Start(row.URL), int(i));
        ++RequestedCount;
        emit CountsChanged(RequestedCount, CompletedCount);
    }
}

void TLinkChecker::Stop() {
    // The completions arrive during this call, so the counters are level when it returns.
    // Cancelled rows pass through OnCompleted too, and their bookmarks receive status 1000 and a
    // new check date.
    Requests.CancelAll();
}

void TLinkChecker::OnProgress(int id, const QByteArray&, const QString& phase) {
    const int row = Outstanding.value(id, -1);
    if (row < 0) return;
    CheckRows[size_t(row)].StatusText = phase;
    emit RowChanged(row);
}

void TLinkChecker::OnCompleted(int id, const QByteArray&, int httpCode, TLinkCheckResult result) {
    // Read before the removal below, which discards the row index.
    const int index = Outstanding.value(id, -1);
    if (!Outstanding.remove(id)) return; // counted once only
    ++CompletedCount;
    emit CountsChanged(RequestedCount, CompletedCount);
    if (index < 0 || index >= int(CheckRows.size())) return;
    TLinkCheckRow& row = CheckRows[size_t(index)];
    const TLinkCheckVerdict verdict = DecideLinkCheck(httpCode, result);
    row.StatusCode = verdict.ShownCode;
    row.StatusText = verdict.StatusText;
    emit RowChanged(index);

    if (row.BookmarkRow && List) {
        if (TURLData* bookmark = List->GetNodeData(row.BookmarkRow)) {
            bookmark->DateChecked = NowDateTime();
            // The stored code can differ from the one shown: a time-out shows 0 in the row and
            // stores 1000 here.
            bookmark->Status = verdict.StoredCode;
            emit BookmarkChecked(row.BookmarkRow);
        }
    }
}
