#pragma once
// A scripted HTTP/1.1 server for tests. It listens on 127.0.0.1 on a port the
// system picks and answers on a thread of its own, so code under test that
// blocks the test thread or spins a nested event loop still gets its replies.
// Replies are scripted by request target from the test thread at any time;
// every request is recorded before it is answered, stalled ones included.
//
//     THttpTestServer server;
//     server.SetReply("/page", 200, "hello", {{"Content-Type", "text/plain"}});
//     server.SetRedirect("/old", 301, "/page");
//     fetch(server.Url("/old"));
//     QCOMPARE(server.Hits("/page"), 1);

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class THttpTestServer {
public:
    using THeaders = QList<QPair<QByteArray, QByteArray>>;

    enum class TAction {
        Answer,            // send the reply
        Stall,             // read the request, never answer until the server stops
        CloseWithoutReply, // read the request, close the connection without a byte
    };

    struct TReply {
        int Status = 200;
        QByteArray Reason; // empty: the usual phrase for Status
        THeaders Headers;  // Content-Length and Connection given here are sent as given
        QByteArray Body;
        TAction Action = TAction::Answer;
        bool Chunked = false;  // Transfer-Encoding: chunked instead of Content-Length
        int HeaderDelayMs = 0; // wait before the status line
        int PieceSize = 0;     // > 0: the body goes out in pieces of this many bytes
        int PieceDelayMs = 0;  // wait between two pieces
        // > 0: the body is this many bytes made while they are sent (Body is
        // not used), written only as fast as the client reads them.
        qint64 GeneratedBodyBytes = 0;
        // >= 0: the connection is cut after this many body bytes went out.
        qint64 CloseAfterBodyBytes = -1;
    };

    struct TRequest {
        QByteArray Method;
        QString Target; // path with query, as sent
        QString Path;   // Target without its query
        QByteArray Version;
        QMap<QByteArray, QByteArray> Headers; // lower-case names; repeated fields joined by ", "
        QByteArray Body;

        // The value of a header field, its name compared without case.
        QByteArray Header(QByteArrayView name) const;
    };

    enum class TTransport {
        Plain, // http
        Tls    // https, with the certificate TlsCertificate() names (for 127.0.0.1)
    };

    // Starts listening; IsListening() tells whether it did.
    explicit THttpTestServer(TTransport transport = TTransport::Plain);
    // Stops: every connection, stalled ones included, is closed.
    ~THttpTestServer();
    THttpTestServer(const THttpTestServer&) = delete;
    THttpTestServer& operator=(const THttpTestServer&) = delete;

    bool IsListening() const;
    quint16 Port() const;
    // http://127.0.0.1:<port><path> (https for a TLS server); path may carry a query.
    QUrl Url(const QString& path) const;
    // Makes the TLS server's certificate trusted by this process's default
    // TLS configuration, so clients under test accept it.
    static void TrustTestCertificate();
    // Closes the listening socket and every connection, and ends the thread.
    void Stop();

    // A target with a query ("/a?x=1") matches that query only; a plain path
    // matches every query that has no reply of its own. Anything else is 404.
    void SetReply(const QString& target, const TReply& reply);
    void SetReply(const QString& target, int status, const QByteArray& body = {},
                  const THeaders& headers = {});
    void SetRedirect(const QString& target, int status, const QByteArray& location);
    void SetStalled(const QString& target);
    void SetClosedWithoutReply(const QString& target);

    // A target with a query counts that exact target; a plain path counts
    // every request to the path, whatever its query.
    // An empty target counts every request.
    int Hits(const QString& target) const;
    QList<TRequest> Requests(const QString& target = {}) const;
    // Connections accepted so far: requests on a kept-alive connection share one.
    int ConnectionCount() const;
    // Connections open now: a client that closed one (or dropped it) no
    // longer counts it once the server has seen it go.
    int OpenConnectionCount() const;

private:
    struct TShared;
    class TConnection;
    class TThread;
    std::unique_ptr<TShared> Shared;
    std::unique_ptr<TThread> Thread;
    quint16 ListenPort = 0;
    TTransport Transport = TTransport::Plain;
};
