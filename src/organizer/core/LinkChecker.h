#pragma once
// The link checker: one HTTP GET per selected bookmark, reading only the
// status line and headers (the transfer is dropped once they are in), and the
// outcome written back into the bookmark: Status and DateChecked.
//
// TLinkCheckFetcher runs the requests on the caller's thread through
// QNetworkAccessManager: at most MaxConcurrent at once (the rest wait their
// turn), also when every address is on one server, each bounded by TimeoutMs from its start to its headers, redirects
// followed by hand. Every started request is answered by exactly one
// Completed signal, later than the Start call that made it, also when it is
// refused at once or cancelled. Nothing waits in a nested event loop.
//
// TLinkChecker holds the dialog's rows and counters and applies the decision
// rules; the dialog only draws its rows and wires its buttons.

#include "BookmarkSearch.h" // TURLTree

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <deque>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace LinkCheck {
inline constexpr char UserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Win32)";
inline constexpr char ContentType[] = "application/x-www-form-urlencoded";
inline constexpr char Caption[] = "Orvelle - Link Checker";
inline constexpr char SettingsKey[] = "LinkCheckForm";
inline constexpr char OKText[] = "OK";
constexpr qint32 FailedStatus = 1000; // what a bookmark keeps when no usable answer came
constexpr int DefaultMaxConcurrent = 8;
constexpr int DefaultTimeoutMs = 30000;
constexpr int DefaultMaxRedirects = 10;
// A QNetworkAccessManager opens at most this many connections to one host and
// port; requests beyond it queue inside the manager.
constexpr int ConnectionsPerManager = 6;
} // namespace LinkCheck

// How a request ended, beside the status code it received.
enum TLinkCheckResult {
    lcrAnswered,          // the server answered with a status line
    lcrCancelled,         // stopped by the user
    lcrTimedOut,          // no answer within the time-out
    lcrHostNotFound,      // the server's name does not resolve
    lcrConnectionRefused, // nothing listens there
    lcrConnectionClosed,  // the connection closed before an answer
    lcrSecureConnectionFailed,
    lcrRedirectRefused, // a redirect to another kind of address
    lcrTooManyRedirects,
    lcrNotChecked,   // not an http or https address
    lcrNetworkError, // any other failure of the connection
};

// The short text of a result; for lcrAnswered the reason phrase of code.
QString LinkCheckResultText(TLinkCheckResult result, int code = 0);

// What a completed request shows and stores.
struct TLinkCheckVerdict {
    QString StatusText;
    qint32 ShownCode = 0;  // the row's "Status Code": the code received
    qint32 StoredCode = 0; // the bookmark's Status: 200, a code above 400, or 1000
};
// 200: "OK" and 200. A code of 400 or less (0 when no answer came): the
// result's text and 1000. Above 400: the code's reason phrase and the code.
TLinkCheckVerdict DecideLinkCheck(int httpCode, TLinkCheckResult result);

// Whether a redirect from one address to another is followed: only between
// web addresses, the same scheme or http up to https, never down to http
// from https and never to any other kind of address.
bool LinkCheckRedirectAllowed(const QUrl& from, const QUrl& to);

// Runs the requests.
class TLinkCheckFetcher : public QObject {
    Q_OBJECT
public:
    explicit TLinkCheckFetcher(QObject* parent = nullptr);
    ~TLinkCheckFetcher() override;

    int MaxConcurrent = LinkCheck::DefaultMaxConcurrent;
    int TimeoutMs = LinkCheck::DefaultTimeoutMs; // 0: no time-out
    int MaxRedirects = LinkCheck::DefaultMaxRedirects;

    // Queues a request for url and returns its id at once.
    int Start(const QByteArray& url);
    // Every waiting and running request completes now as cancelled.
    void CancelAll();
    int PendingCount() const { return int(Jobs.size()); }

signals:
    // The request's phase: "Waiting", "Connecting", "Request sent", "Redirecting".
    void Progress(int id, const QByteArray& url, const QString& phase);
    void Completed(int id, const QByteArray& url, int httpCode, TLinkCheckResult result);

private:
    struct TJob {
        int Id = 0;
        QByteArray URL; // as started: events carry it back
        QUrl Current;
        int Redirects = 0;
        QPointer<QNetworkReply> Reply;
        QTimer* Timer = nullptr;
        bool Running = false;
        int ManagerIndex = -1; // which of Managers carries it, redirects included
    };
    void Launch(TJob& job);
    void SendRequest(TJob& job);
    void HeadersArrived(int id);
    void ReplyFinished(int id);
    void Finish(int id, int httpCode, TLinkCheckResult result);
    void DropReply(TJob& job);
    void FillSlots();
    int RunningCount() const;
    int PickManager();

    // Enough managers that MaxConcurrent requests to a single server all get
    // a connection of their own; each request goes to the least busy one.
    std::vector<QNetworkAccessManager*> Managers;
    std::vector<int> ManagerLoad; // running requests per manager
    QHash<int, TJob> Jobs;
    std::deque<int> Waiting;
    int NextId = 1;
    bool Destroying = false;
};

// One row of the link checker's list.
struct TLinkCheckRow {
    QByteArray URL;     // the bookmark's SiteURL
    QString StatusText; // empty at first
    qint32 StatusCode = 0;
    TNode* BookmarkRow = nullptr; // the URL list row it checks
};

enum TLinkCheckColumn { lccNumber, lccURL, lccStatusCode, lccStatus, LinkCheckColumnCount };
inline constexpr const char* LinkCheckColumnCaptions[LinkCheckColumnCount] = {"Number", "URL", "Status Code",
                                                                              "Status"};
inline constexpr int LinkCheckColumnWidths[LinkCheckColumnCount] = {-1, 300, 75, 120}; // -1: the default

// The dialog's model: rows, counters, and the write-back into the bookmarks.
class TLinkChecker : public QObject {
    Q_OBJECT
public:
    explicit TLinkChecker(QObject* parent = nullptr);

    // One row per selected row of the list, in list order. The list must
    // outlive the checker (the dialog is modal).
    void FillFromSelection(TURLTree& list);
    const std::vector<TLinkCheckRow>& Rows() const { return CheckRows; }
    // The first row whose URL equals url ignoring the case of ASCII letters;
    // -1: none. Replies are not matched this way (see Outstanding).
    int FindRowByURL(const QByteArray& url) const;
    QString ColumnText(int row, int column) const;

    int Requested() const { return RequestedCount; }
    int Completed() const { return CompletedCount; }
    bool CanStart() const { return CompletedCount >= RequestedCount; }
    bool CanStop() const { return CompletedCount < RequestedCount; }

    // "&Start": a request for every row with an address.
    void Start();
    // "S&top" and "&Close": every running request completes as cancelled.
    void Stop();

    TLinkCheckFetcher& Fetcher() { return Requests; }

signals:
    void RowChanged(int row);
    // Requested or Completed changed: the progress bar and the buttons.
    void CountsChanged(int requested, int completed);
    // A bookmark received Status and DateChecked: repaint it, set Modified.
    void BookmarkChecked(TNode* bookmarkRow);

private:
    void OnProgress(int id, const QByteArray& url, const QString& phase);
    void OnCompleted(int id, const QByteArray& url, int httpCode, TLinkCheckResult result);

    TLinkCheckFetcher Requests;
    TURLTree* List = nullptr;
    std::vector<TLinkCheckRow> CheckRows;
    // Ids of this round not yet completed, each with the row it checks: a
    // reply goes to its own row, also when two rows hold the same address.
    QHash<int, int> Outstanding;
    int RequestedCount = 0;
    int CompletedCount = 0;
};
