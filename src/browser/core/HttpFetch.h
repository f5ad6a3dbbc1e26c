#pragma once
// The program's small web fetch: one GET whose body is appended to a stream,
// with the simple shape its callers want (call, get a status back). It waits
// for the answer in a local event loop that keeps painting the windows and
// delivering timers, but takes no mouse or key input, so nothing the user
// does can start a second fetch underneath the first. The wait is bounded: a
// total time limit ends it, and AbortHttpFetches (called when the main
// window closes) ends every wait at once.
//
// Only http and https addresses are fetched; anything else gets status 0
// without a byte going out. Redirects are followed among http and https
// only, never from https down to http.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QString>

class QIODevice;

namespace HttpFetch {
// The whole fetch, from the request to the last byte read.
constexpr int DefaultTimeLimitMs = 15000;
// A body read whole that grows past this fails the fetch (status 0).
constexpr qint64 DefaultMaxBodyBytes = qint64(64) * 1024 * 1024;
// Single-read mode reads at most this many bytes of the body.
constexpr qint64 SingleReadBytes = 4096;
inline constexpr char UserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Orvelle; Windows NT 5.1)";
} // namespace HttpFetch

struct THttpFetchLimits {
    int TimeLimitMs = HttpFetch::DefaultTimeLimitMs;
    qint64 MaxBodyBytes = HttpFetch::DefaultMaxBodyBytes;
};

// Fetches url and, when the status is 200, appends the body to stream at its
// current position: with singleRead at most the first 4096 bytes, else the
// whole body. Returns the HTTP status, or 0 when no answer came (no network,
// a refused port, the time limit, an abort, a body past the limit, an
// address that is not http or https). The body of any other status is not
// read. On 0 nothing is appended.
int HttpGetToStream(QIODevice& stream, const QString& url, bool singleRead,
                    const THttpFetchLimits& limits = THttpFetchLimits());

// The same into a byte array (appended).
int HttpGetToBytes(QByteArray& bytes, const QString& url, bool singleRead,
                   const THttpFetchLimits& limits = THttpFetchLimits());

// What came of one address of HttpGetAllToBytes.
struct THttpFetchResult {
    int Status = 0;  // as HttpGetToBytes returns it
    QByteArray Body; // the whole body, with status 200 only
};

// Several addresses fetched together, each distinct address once, in one
// wait that ends when all have settled and at the latest after
// limits.TimeLimitMs in all (what has not settled then gets status 0). Every
// address given has its result; addresses that are not http or https get
// status 0 without a byte going out.
QHash<QString, THttpFetchResult> HttpGetAllToBytes(const QStringList& urls,
                                                   const THttpFetchLimits& limits = THttpFetchLimits());

// Ends every fetch that is waiting now; each returns 0.
void AbortHttpFetches();
// Whether a fetch is waiting now.
bool HttpFetchRunning();

// Fetches url whole and, only with status 200, writes the body to path
// (created or replaced as a whole; the folder must exist). 0 when written,
// -1 otherwise.
int DownloadUrlToFile(const QString& url, const QString& path,
                      const THttpFetchLimits& limits = THttpFetchLimits());
