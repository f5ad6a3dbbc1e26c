// The scripted HTTP server the network tests stand on: what it sends must be
// what a real client reads, and no script may leave a test hanging.

#include "support/HttpTestServer.h"

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

using TReplyPtr = std::unique_ptr<QNetworkReply>;

// Generous: a wait this long means the server failed to answer at all.
constexpr int NoAnswerMs = 20000;

TReplyPtr Finished(QNetworkReply* reply) {
    if (!reply->isFinished()) QSignalSpy(reply, &QNetworkReply::finished).wait(NoAnswerMs);
    return TReplyPtr(reply);
}

TReplyPtr Get(QNetworkAccessManager& manager, const QUrl& url) {
    return Finished(manager.get(QNetworkRequest(url)));
}

int StatusOf(const TReplyPtr& reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Sends bytes on a socket of its own and reads until the server closes it.
// Every wait blocks this thread without an event loop, which the server
// must not need.
QByteArray Exchange(quint16 port, const QByteArray& bytes) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(NoAnswerMs)) return "no connection";
    socket.write(bytes);
    socket.waitForBytesWritten(NoAnswerMs);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(NoAnswerMs))
        answer += socket.readAll();
    return answer + socket.readAll();
}

} // namespace

class TTestHttpTestServer : public QObject {
    Q_OBJECT

private slots:
    void listensOnLoopbackOnly();
    void replyFraming_data();
    void replyFraming();
    void routing_data();
    void routing();
    void redirects();
    void headAndKeepAlive();
    void rawKeepAliveAndPipelining();
    void waitsForWholeBody();
    void refusesGarbage_data();
    void refusesGarbage();
    void recordsRequests();
    void stalledReplyTimesOutAndStopEndsIt();
    void closedWithoutReply();
};

void TTestHttpTestServer::listensOnLoopbackOnly() {
    THttpTestServer server;
    QVERIFY(server.IsListening());
    QVERIFY(server.Port() != 0);
    QCOMPARE(server.Url("/a?b=1"), QUrl(QStringLiteral("http://127.0.0.1:%1/a?b=1").arg(server.Port())));
    QCOMPARE(server.Url("a"), server.Url("/a"));

    // Two servers side by side get ports of their own.
    THttpTestServer other;
    QVERIFY(other.IsListening());
    QVERIFY(other.Port() != server.Port());

    // Not reachable from the machine's other addresses.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol) continue;
        QTcpSocket outside;
        outside.connectToHost(address, server.Port());
        QVERIFY2(!outside.waitForConnected(NoAnswerMs), qPrintable(address.toString()));
    }

    server.Stop();
    QVERIFY(!server.IsListening());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.Port());
    QVERIFY(!socket.waitForConnected(NoAnswerMs));
}

void TTestHttpTestServer::replyFraming_data() {
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("pieceDelayMs");
    QTest::addColumn<int>("headerDelayMs");

    QTest::newRow("content length") << false << 0 << 0 << 0;
    QTest::newRow("chunked") << true << 0 << 0 << 0;
    QTest::newRow("trickled") << false << 700 << 40 << 0;
    QTest::newRow("trickled chunked") << true << 700 << 40 << 0;
    QTest::newRow("late headers") << false << 0 << 0 << 150;
}

// Every way of sending a body arrives whole, with the status, reason and
// headers of the script; a slow one completes inside the client's timeout.
void TTestHttpTestServer::replyFraming() {
    QFETCH(bool, chunked);
    QFETCH(int, pieceSize);
    QFETCH(int, pieceDelayMs);
    QFETCH(int, headerDelayMs);

    QByteArray body;
    for (int i = 0; i < 1000; ++i)
        body += "line " + QByteArray::number(i) + '\n';
    THttpTestServer::TReply script;
    script.Status = 200;
    script.Reason = "Fine Indeed";
    script.Headers = {{"Content-Type", "text/html; charset=utf-8"}, {"X-Test", "yes"}};
    script.Body = body;
    script.Chunked = chunked;
    script.PieceSize = pieceSize;
    script.PieceDelayMs = pieceDelayMs;
    script.HeaderDelayMs = headerDelayMs;

    THttpTestServer server;
    server.SetReply("/page", script);
    QNetworkAccessManager manager;
    QNetworkRequest request(server.Url("/page"));
    request.setTransferTimeout(NoAnswerMs / 2);
    const TReplyPtr reply = Finished(manager.get(request));

    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(StatusOf(reply), 200);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), "Fine Indeed");
    QCOMPARE(reply->rawHeader("X-Test"), "yes");
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), "text/html; charset=utf-8");
    QCOMPARE(reply->readAll(), body);
    if (chunked) {
        QCOMPARE(reply->rawHeader("Transfer-Encoding"), "chunked");
        QVERIFY(!reply->hasRawHeader("Content-Length"));
    } else {
        QCOMPARE(reply->rawHeader("Content-Length").toLongLong(), body.size());
    }
}

void TTestHttpTestServer::routing_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("path") << "/q" << 200 << QByteArray("plain");
    QTest::newRow("path with its own query") << "/q?x=1" << 201 << QByteArray("query");
    QTest::newRow("path with another query") << "/q?x=2" << 200 << QByteArray("plain");
    QTest::newRow("unknown path") << "/other" << 404 << QByteArray("Not found");
    QTest::newRow("longer path") << "/q/deeper" << 404 << QByteArray("Not found");
    QTest::newRow("error status") << "/broken" << 500 << QByteArray("oops");
}

void TTestHttpTestServer::routing() {
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    THttpTestServer server;
    server.SetReply("/q", 200, "plain");
    server.SetReply("/q?x=1", 201, "query");
    server.SetReply("/broken", 500, "oops");
    QNetworkAccessManager manager;
    const TReplyPtr reply = Get(manager, server.Url(target));

    QCOMPARE(StatusOf(reply), status);
    QCOMPARE(reply->readAll(), body);
}

// A chain of every redirect status, absolute and relative locations alike,
// ends where the last one points.
void TTestHttpTestServer::redirects() {
    THttpTestServer server;
    server.SetRedirect("/a", 301, server.Url("/b").toEncoded());
    server.SetRedirect("/b", 302, "c");
    server.SetRedirect("/c", 303, "/sub/d?x=1");
    server.SetRedirect("/sub/d", 307, "../e");
    server.SetReply("/e", 200, "arrived");
    QNetworkAccessManager manager;

    QNetworkRequest manual(server.Url("/a"));
    manual.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const TReplyPtr first = Finished(manager.get(manual));
    QCOMPARE(StatusOf(first), 301);
    QCOMPARE(first->rawHeader("Location"), server.Url("/b").toEncoded());

    QNetworkRequest follow(server.Url("/a"));
    follow.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const TReplyPtr last = Finished(manager.get(follow));
    QCOMPARE(last->error(), QNetworkReply::NoError);
    QCOMPARE(StatusOf(last), 200);
    QCOMPARE(last->url(), server.Url("/e"));
    QCOMPARE(last->readAll(), "arrived");
    // Qt 6.4's client, following a redirect on a kept-alive connection, at
    // times sends the redirected request a second time before moving on, so
    // each hop is asked for at least once; only the end is asked for once.
    for (const char* path : {"/b", "/c", "/sub/d?x=1"})
        QVERIFY2(server.Hits(path) >= 1, path);
    QCOMPARE(server.Hits("/e"), 1);
    QCOMPARE(server.Hits("/sub/e"), 0);
}

// HEAD names the body's length and sends none of it: the request after it on
// the same connection must still read a clean reply.
void TTestHttpTestServer::headAndKeepAlive() {
    THttpTestServer server;
    server.SetReply("/h", 200, "12345", {{"X-Kind", "five"}});
    QNetworkAccessManager manager;

    const TReplyPtr head = Finished(manager.head(QNetworkRequest(server.Url("/h"))));
    QCOMPARE(head->error(), QNetworkReply::NoError);
    QCOMPARE(head->rawHeader("Content-Length"), "5");
    QCOMPARE(head->rawHeader("X-Kind"), "five");
    QVERIFY(head->readAll().isEmpty());

    for (int i = 0; i < 3; ++i) {
        const TReplyPtr get = Get(manager, server.Url("/h"));
        QCOMPARE(get->error(), QNetworkReply::NoError);
        QCOMPARE(get->readAll(), "12345");
    }
    QCOMPARE(server.ConnectionCount(), 1);
    const auto requests = server.Requests("/h");
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests.first().Method, "HEAD");
    QCOMPARE(requests.last().Method, "GET");
}

// Requests written in one go are answered in order on one connection; the
// one asking to close gets "Connection: close" and the connection ends.
void TTestHttpTestServer::rawKeepAliveAndPipelining() {
    THttpTestServer server;
    server.SetReply("/one", 200, "first");
    server.SetReply("/two", 200, "second", {{"X-Order", "2"}});
    server.SetReply("/three", 200, "third");

    const QByteArray answer =
        Exchange(server.Port(), "GET /one HTTP/1.1\r\nHost: x\r\n\r\n"
                                "POST /two HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\n"
                                "a=1&b=two"
                                "\r\nGET /three HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QCOMPARE(answer, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst"
                     "HTTP/1.1 200 OK\r\nX-Order: 2\r\nContent-Length: 6\r\n\r\nsecond"
                     "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nthird");
    QCOMPARE(server.ConnectionCount(), 1);
    QCOMPARE(server.Requests("/two").value(0).Body, "a=1&b=two");

    // HTTP/1.0 closes unless asked to keep the connection.
    QCOMPARE(Exchange(server.Port(), "GET /one HTTP/1.0\r\n\r\n"),
             "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nfirst");
}

// A body that comes in two writes is answered, and recorded, only once whole.
void TTestHttpTestServer::waitsForWholeBody() {
    THttpTestServer server;
    server.SetReply("/form", 200, "taken");
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.Port());
    QVERIFY(socket.waitForConnected(NoAnswerMs));
    socket.write("POST /form HTTP/1.1\r\nContent-Length: 9\r\n\r\na=1&");
    QVERIFY(socket.waitForBytesWritten(NoAnswerMs));
    // Gives the server time to see the first part; it must not answer it.
    QVERIFY(!socket.waitForReadyRead(300));
    QCOMPARE(server.Hits("/form"), 0);

    socket.write("b=two");
    QVERIFY(socket.waitForBytesWritten(NoAnswerMs));
    QByteArray answer;
    while (!answer.endsWith("taken") && socket.waitForReadyRead(NoAnswerMs))
        answer += socket.readAll();
    QCOMPARE(answer, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\ntaken");
    QCOMPARE(server.Requests("/form").value(0).Body, "a=1&b=two");
}

void TTestHttpTestServer::refusesGarbage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("statusLine");

    const QByteArray bad = "HTTP/1.1 400 Bad Request\r\n";
    QTest::newRow("no version") << QByteArray("GET /\r\n") << bad;
    QTest::newRow("unknown version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << bad;
    QTest::newRow("space in target") << QByteArray("GET /a b HTTP/1.1\r\n\r\n") << bad;
    QTest::newRow("absolute target") << QByteArray("GET http://x/ HTTP/1.1\r\n\r\n") << bad;
    QTest::newRow("another protocol") << QByteArray("\x16\x03\x01\x02\x00\x01", 6) << bad;
    QTest::newRow("bare line feeds") << QByteArray("GET / HTTP/1.1\nHost: x\n\n") << bad;
    QTest::newRow("header without colon") << QByteArray("GET / HTTP/1.1\r\nHost\r\n\r\n") << bad;
    QTest::newRow("folded header") << QByteArray("GET / HTTP/1.1\r\nA: b\r\n  c\r\n\r\n") << bad;
    QTest::newRow("control byte in value") << QByteArray("GET / HTTP/1.1\r\nA: b\x01\r\n\r\n") << bad;
    QTest::newRow("length not a number")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n") << bad;
    QTest::newRow("negative length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << bad;
    QTest::newRow("two lengths") << QByteArray(
                                        "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n")
                                 << bad;
    QTest::newRow("endless header") << "GET / HTTP/1.1\r\nA: " + QByteArray(70 * 1024, 'a') << bad;
    QTest::newRow("huge body") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n")
                               << QByteArray("HTTP/1.1 413 Content Too Large\r\n");
    QTest::newRow("chunked request") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                                     << QByteArray("HTTP/1.1 501 Not Implemented\r\n");
}

// Bad input gets its status at once and the connection closes; none of it
// reaches the scripts or the record.
void TTestHttpTestServer::refusesGarbage() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, statusLine);

    THttpTestServer server;
    server.SetReply("/", 200, "root");
    const QByteArray answer = Exchange(server.Port(), bytes);
    QVERIFY2(answer.startsWith(statusLine), answer.left(80).constData());
    QVERIFY(answer.contains("Connection: close\r\n"));
    QCOMPARE(server.Hits({}), 0);
}

void TTestHttpTestServer::recordsRequests() {
    THttpTestServer server;
    server.SetReply("/r", 200, "ok");
    QNetworkAccessManager manager;

    QNetworkRequest post(server.Url("/r?a=1"));
    post.setHeader(QNetworkRequest::UserAgentHeader, "OrvelleTest/1.0");
    post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    post.setRawHeader("X-Probe", "one");
    QCOMPARE(Finished(manager.post(post, QByteArray("payload")))->error(), QNetworkReply::NoError);
    Get(manager, server.Url("/r"));
    Get(manager, server.Url("/r?a=2"));
    Get(manager, server.Url("/missing"));

    QCOMPARE(server.Hits("/r"), 3);
    QCOMPARE(server.Hits("/r?a=1"), 1);
    QCOMPARE(server.Hits("/r?a=9"), 0);
    QCOMPARE(server.Hits("/missing"), 1);
    QCOMPARE(server.Hits({}), 4);

    const auto recorded = server.Requests("/r?a=1");
    QCOMPARE(recorded.size(), 1);
    const THttpTestServer::TRequest& request = recorded.first();
    QCOMPARE(request.Method, "POST");
    QCOMPARE(request.Target, "/r?a=1");
    QCOMPARE(request.Path, "/r");
    QCOMPARE(request.Version, "HTTP/1.1");
    QCOMPARE(request.Header("User-Agent"), "OrvelleTest/1.0");
    QCOMPARE(request.Header("USER-AGENT"), "OrvelleTest/1.0");
    QCOMPARE(request.Header("x-probe"), "one");
    QCOMPARE(request.Header("Host"), "127.0.0.1:" + QByteArray::number(server.Port()));
    QVERIFY(request.Header("X-Absent").isEmpty());
    QCOMPARE(request.Body, "payload");
    QCOMPARE(server.Requests().at(1).Target, "/r");
}

// A stalled request is recorded, runs into the client's timeout, and the
// server's stop ends a stalled connection that has no timeout at all.
void TTestHttpTestServer::stalledReplyTimesOutAndStopEndsIt() {
    THttpTestServer server;
    server.SetStalled("/stall");
    QNetworkAccessManager manager;

    QNetworkRequest timed(server.Url("/stall"));
    timed.setTransferTimeout(200);
    const TReplyPtr timedOut = Finished(manager.get(timed));
    QVERIFY(timedOut->isFinished());
    QCOMPARE(timedOut->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(server.Hits("/stall"), 1);

    QNetworkAccessManager other;
    QNetworkReply* open = other.get(QNetworkRequest(server.Url("/stall")));
    const TReplyPtr owner(open);
    QTRY_COMPARE_WITH_TIMEOUT(server.Hits("/stall"), 2, NoAnswerMs);
    QVERIFY(!open->isFinished());
    server.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(open->isFinished(), NoAnswerMs);
    QVERIFY(open->error() != QNetworkReply::NoError);
    QCOMPARE(StatusOf(owner), 0);
}

void TTestHttpTestServer::closedWithoutReply() {
    THttpTestServer server;
    server.SetClosedWithoutReply("/drop");
    QNetworkAccessManager manager;
    const TReplyPtr reply = Get(manager, server.Url("/drop"));
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    QCOMPARE(StatusOf(reply), 0);
    QVERIFY(server.Hits("/drop") >= 1);
}

QTEST_GUILESS_MAIN(TTestHttpTestServer)
#include "tst_httptestserver.moc"
