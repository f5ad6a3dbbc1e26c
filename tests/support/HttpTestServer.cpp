/*
 * Serves prepared HTTP replies on a loopback port, plain or over TLS, and records the requests it
 * gets. The listening socket and the connections live on a thread of their own, while the test
 * sets replies and reads the records from its own thread; both sides meet in TShared, under its
 * mutex. Received bytes collect in a connection's buffer until Parse() finds a whole request,
 * which is recorded, matched to a reply and answered, and Finish() then closes the connection or
 * turns to the next request. The constructor returns once the port is known, and Stop() ends the
 * thread together with its connections.
 */
#include "HttpTestServer.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <future>
#include <mutex>

namespace {

// Large enough for any request a test sends, small enough that a runaway
// client cannot make the server hold its memory.
constexpr qsizetype MaxHeaderBytes = 64 * 1024;
// A request that announces a larger body is answered with 413 as soon as its headers are in,
// without waiting for the body.
constexpr qint64 MaxBodyBytes = 16 * 1024 * 1024;

// Used when a reply brings no reason of its own, and also as the body text of a refusal. Codes not
// listed get a neutral word, so the status line still has its third part.
QByteArray ReasonFor(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The characters HTTP allows in a method or header name. The ranges are spelled out, so the locale
// plays no part and bytes from 0x80 up never match.
bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// An empty text is not a token, which is how a request line that begins with a space gets refused.
bool IsToken(QByteArrayView text) {
    if (text.isEmpty()) return false;
    for (char c : text)
        if (!IsTokenChar(c)) return false;
    return true;
}

// Visible ASCII only. Bytes from 0x80 up fail whether char is signed or not: as negative numbers
// they fail the first comparison, as large ones the second.
bool IsTargetChar(char c) {
    return c > 0x20 && c < 0x7f;
}

// Reply headers keep the spelling the test gave them, so they are compared without case. Request
// headers are stored in lower case instead.
bool HasHeader(const THttpTestServer::THeaders& headers, QByteArrayView name) {
    for (const auto& header : headers)
        if (QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Looks for a whole element of a comma-separated list: "keep-alive, Close" lists close, while
// "closed" does not.
bool ListsToken(QByteArrayView value, QByteArrayView token) {
    for (const QByteArray& part : value.toByteArray().split(','))
        if (QByteArrayView(part.trimmed()).compare(token, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TlsFile(const char* name) {
    return QStringLiteral(ORVELLE_TEST_TLS_DIR "/") + QLatin1String(name);
}

// A file that cannot be opened gives an empty array, just as an empty file does, so the caller
// sees no error here.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A target without a query matches by path, so "/a" finds "/a" and "/a?x=1", while "/a?x=1" finds
// only that exact target. An empty target matches every request.
bool MatchesTarget(const THttpTestServer::TRequest& request, const QString& target) {
    if (target.isEmpty()) return true;
    return target.contains(u'?') ? request.Target == target : request.Path == target;
}

} // namespace

// Parse() stores names in lower case, so the spelling of the argument does not matter. An absent
// header and one with an empty value both come back empty.
QByteArray THttpTestServer::TRequest::Header(QByteArrayView name) const {
    return Headers.value(name.toByteArray().toLower());
}

// What the test's thread and the server thread share. Code that touches the members holds Mutex,
// and the object must outlive the server thread, because even the destructor of a connection locks
// it.
struct THttpTestServer::TShared {
    // Standard primitives, so a thread checker sees the locking.
    mutable std::mutex Mutex;
    QHash<QString, TReply> Replies;
    // Requests in the order they were parsed, over all connections. Nothing is taken out, so the
    // list covers the server's whole life.
    QList<TRequest> Requests;
    // Counts every accepted connection and never falls, unlike OpenConnections, which goes down as
    // connections are destroyed.
    int Connections = 0;
    int OpenConnections = 0;

    // The full target is tried before the bare path, so a reply set for "/a?x=1" wins over one for
    // "/a"; with neither, the client gets a 404. The reply is returned as a copy, so a later
    // SetReply() cannot change an answer that is already under way.
    TReply ReplyFor(const TRequest& request) const {
        std::lock_guard lock(Mutex);
        if (auto it = Replies.constFind(request.Target); it != Replies.cend()) return *it;
        if (auto it = Replies.constFind(request.Path); it != Replies.cend()) return *it;
        TReply notFound;
        notFound.Status = 404;
        notFound.Body = "Not found";
        notFound.Headers = {{"Content-Type", "text/plain"}};
        return notFound;
    }
};

// One client connection, living on the server thread. Requests are answered
// one after another; a pipelined request waits in the buffer until the reply
// before it has gone out.
class THttpTestServer::TConnection : public QObject {
public:
    TConnection(QTcpSocket* socket, TShared& shared, QObject* parent)
        : QObject(parent), Socket(socket), Shared(shared) {
        // The socket becomes a child of the connection and is deleted with it, no longer with the
        // server that accepted it.
        Socket->setParent(this);
        connect(Socket, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = Socket->readAll();
            if (Stalled) return; // whatever follows a stalled request is dropped
            // Bytes are collected even while a reply is going out. Finish() comes back for them.
            Buffer += bytes;
            if (!Busy) ProcessNext();
        });
        // The signal comes from the socket, a child of this object, so deletion has to wait until
        // the signal has been handled.
        connect(Socket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    }

    ~TConnection() override {
        // abort() can emit disconnected, which would call deleteLater() on an object already being
        // destroyed, so the signals are cut first.
        Socket->disconnect(this);
        Socket->abort();
        std::lock_guard lock(Shared.Mutex);
        --Shared.OpenConnections;
    }

private:
    // NeedMore leaves the unfinished request in the buffer, and Ready has taken it out. The other
    // three lead to a refusal and the end of the connection.
    enum class TParse { NeedMore, Ready, Bad, TooLarge, Unsupported };

    // Handles at most one request and must only run while Busy is false. After NeedMore, the next
    // bytes to arrive start it again.
    void ProcessNext() {
        TRequest request;
        switch (Parse(request)) {
        case TParse::NeedMore:
            return;
        case TParse::Bad:
            return Refuse(400);
        case TParse::TooLarge:
            return Refuse(413);
        case TParse::Unsupported:
            return Refuse(501);
        case TParse::Ready:
            break;
        }
        const bool wantsClose = ListsToken(request.Header("connection"), "close");
        // HTTP/1.1 keeps the connection open unless the client asks to close it; HTTP/1.0 closes
        // it unless the client asks for keep-alive.
        bool keepAlive = request.Version == "HTTP/1.1"
                             ? !wantsClose
                             : ListsToken(request.Header("connection"), "keep-alive");
        {
            // Recorded before anything is sent, so a client that has its reply can already find
            // the request in the list. The scope must end before ReplyFor(), which locks the same
            // non-recursive mutex.
            std::lock_guard lock(Shared.Mutex);
            Shared.Requests.append(request);
        }
        const TReply reply = Shared.ReplyFor(request);
        // Only Finish() clears this. A stalled connection, or one closed without a reply,
        // therefore never turns to another request.
        Busy = true;
        switch (reply.Action) {
        case TAction::Stall:
            // The connection stays open, unanswered, until the client or Stop() ends it.
            Stalled = true;
            Buffer.clear();
            return;
        case TAction::CloseWithoutReply:
            Socket->disconnectFromHost();
            return;
        case TAction::Answer:
            break;
        }
        // A reply that says "Connection: close" ends the connection even if the client wanted to
        // keep it.
        for (const auto& header : reply.Headers)
            if (header.first.compare("connection", Qt::CaseInsensitive) == 0 &&
                ListsToken(header.second, "close"))
                keepAlive = false;
        const bool head = request.Method == "HEAD";
        // With this object as the timer's context, the delayed answer is dropped if the connection
        // goes first. The reply is captured by value because the local copy is gone by then.
        if (reply.HeaderDelayMs > 0)
            QTimer::singleShot(reply.HeaderDelayMs, this,
                               [this, reply, head, keepAlive] { Answer(reply, head, keepAlive); });
        else
            Answer(reply, head, keepAlive);
    }

    // Starts from the front of the buffer each time more bytes arrive. Apart from leading empty
    // lines nothing is removed until head and body are complete, so a request may come in pieces
    // of any size.
    TParse Parse(TRequest& request) {
        // Empty lines ahead of a request are allowed and skipped.
        while (Buffer.startsWith("\r\n"))
            Buffer.remove(0, 2);
        // The request line is judged as soon as it is whole, and its method as
        // it arrives, so a client speaking another protocol gets its answer at
        // once instead of a wait for a blank line that never comes.
        const qsizetype space = Buffer.indexOf(' ');
        // Without a space yet, all bytes so far must fit a method name. A TLS client on the plain
        // port begins with 0x16, which is no token character, and is refused at its first byte.
        for (char c : QByteArrayView(Buffer).first(space < 0 ? Buffer.size() : space))
            if (!IsTokenChar(c)) return TParse::Bad;
        const qsizetype firstLineEnd = Buffer.indexOf('\n');
        if (firstLineEnd >= 0 && !ReadRequestLine(QByteArrayView(Buffer).first(firstLineEnd), request))
            return TParse::Bad;
        const qsizetype headEnd = Buffer.indexOf("\r\n\r\n");
        const qsizetype bareEnd = Buffer.indexOf("\n\n");
        // A blank line made of bare line feeds would never match the search for CRLF pairs, so it
        // is refused here instead of being waited on.
        if (bareEnd >= 0 && (headEnd < 0 || bareEnd < headEnd)) return TParse::Bad;
        if (headEnd < 0) return Buffer.size() > MaxHeaderBytes ? TParse::Bad : TParse::NeedMore;
        if (headEnd > MaxHeaderBytes) return TParse::Bad;

        // The cut drops the final CRLF pair, so the last line has no '\r' while all lines before
        // it must have one. The check below therefore stops one line short, and the helper strips
        // the '\r' only where it is present.
        const QList<QByteArray> lines = Buffer.left(headEnd).split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (!lines[i].endsWith('\r')) return TParse::Bad; // a bare LF
        auto line = [&lines](qsizetype i) {
            const QByteArray& text = lines[i];
            return text.endsWith('\r') ? text.chopped(1) : text;
        };

        // Starts at 1 because the request line has already been read above.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray text = line(i);
            const qsizetype colon = text.indexOf(':');
            // A line without a name, or a folded continuation line, is refused.
            if (colon <= 0 || !IsToken(QByteArrayView(text).first(colon))) return TParse::Bad;
            const QByteArray name = text.left(colon).toLower();
            const QByteArray value = text.mid(colon + 1).trimmed();
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and count as control characters. A tab inside a value is allowed.
            for (char c : value)
                if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return TParse::Bad;
            // Repeated headers are joined into one list. Two Content-Length lines thus become
            // something like "5, 5", which fails the digit check below and is refused.
            if (auto it = request.Headers.find(name); it != request.Headers.end())
                *it += ", " + value;
            else
                request.Headers.insert(name, value);
        }
        // Only bodies measured by Content-Length are read. A chunked request gets a 501.
        if (request.Headers.contains("transfer-encoding")) return TParse::Unsupported;

        qint64 length = 0;
        if (request.Headers.contains("content-length")) {
            const QByteArray text = request.Header("content-length");
            // Twelve digits are far from overflowing 64 bits, so the conversion cannot fail after
            // the digit check. A longer number gets 400, not 413.
            if (text.isEmpty() || text.size() > 12) return TParse::Bad;
            for (char c : text)
                if (c < '0' || c > '9') return TParse::Bad;
            length = text.toLongLong();
            if (length > MaxBodyBytes) return TParse::TooLarge;
        }
        const qsizetype bodyStart = headEnd + 4;
        // With the blank line ending at byte 44 and a length of 5, the request is whole at 49
        // bytes. Until then the head stays in the buffer and is parsed afresh next time.
        if (Buffer.size() - bodyStart < length) return TParse::NeedMore;
        request.Body = Buffer.mid(bodyStart, length);
        // Removes exactly this request, so the start of a pipelined one moves to the front.
        Buffer.remove(0, bodyStart + length);
        return TParse::Ready;
    }

    // "METHOD /target HTTP/1.x\r": only the origin form of a target is taken.
    static bool ReadRequestLine(QByteArrayView text, TRequest& request) {
        if (!text.endsWith('\r')) return false;
        // Splitting at every space turns a doubled space into an extra empty part, and the count
        // of three then fails.
        const QList<QByteArray> parts = text.chopped(1).toByteArray().split(' ');
        if (parts.size() != 3 || !IsToken(parts[0]) || !parts[1].startsWith('/')) return false;
        for (char c : parts[1])
            if (!IsTargetChar(c)) return false;
        if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0") return false;
        request.Method = parts[0];
        request.Target = QString::fromLatin1(parts[1]);
        // For "/a?x=1" the path is "/a", while Target keeps the query.
        request.Path = request.Target.section(u'?', 0, 0);
        request.Version = parts[2];
        return true;
    }

    void Answer(const TReply& reply, bool head, bool keepAlive) {
        // Replies with 1xx, 204 and 304 carry no body, so they get no length header from here
        // either.
        const bool statusHasBody =
            !(reply.Status >= 100 && reply.Status < 200) && reply.Status != 204 && reply.Status != 304;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.Status) + ' ' +
                         (reply.Reason.isEmpty() ? ReasonFor(reply.Status) : reply.Reason) + "\r\n";
        for (const auto& header : reply.Headers)
            out += header.first + ": " + header.second + "\r\n";
        // The length is that of the whole body, even when the reply is set to be cut off early, so
        // the client can tell that bytes are missing. A Content-Length given by the test is sent
        // as it stands.
        if (statusHasBody) {
            if (reply.Chunked)
                out += "Transfer-Encoding: chunked\r\n";
            else if (!HasHeader(reply.Headers, "content-length"))
                out += "Content-Length: " +
                       QByteArray::number(reply.GeneratedBodyBytes > 0 ? reply.GeneratedBodyBytes
                                                                       : qint64(reply.Body.size())) +
                       "\r\n";
        }
        if (!HasHeader(reply.Headers, "connection")) out += keepAlive ? "" : "Connection: close\r\n";
        out += "\r\n";
        Socket->write(out);
        // A reply to HEAD names the body it would have sent, and sends none.
        if (head || !statusHasBody) return Finish(keepAlive);
        if (reply.GeneratedBodyBytes > 0) return SendGenerated(reply, keepAlive);
        SendPiece(reply, 0, keepAlive);
    }

    // A made-up body, written only as the client takes it, so a body of any
    // size passes without the server holding it.
    void SendGenerated(const TReply& reply, bool keepAlive) {
        // A negative CloseAfterBodyBytes means no cut. With 1,000,000 bytes to generate and a cut
        // at 300,000, four blocks of 65,536 go out and then a last one of 37,856.
        const qint64 total = reply.CloseAfterBodyBytes >= 0
                                 ? std::min(reply.CloseAfterBodyBytes, reply.GeneratedBodyBytes)
                                 : reply.GeneratedBodyBytes;
        const bool cut = total < reply.GeneratedBodyBytes;
        // The lambda is copied into the connection, so the count lives in a shared object that
        // both copies advance.
        auto sent = std::make_shared<qint64>(0);
        auto pump = [this, sent, total, cut, keepAlive] {
            static const QByteArray block(64 * 1024, 'x');
            // Stops once 256 KiB are queued. The next bytesWritten signal calls this again when
            // the client has taken some.
            while (*sent < total && Socket->bytesToWrite() < 256 * 1024) {
                const qint64 n = std::min<qint64>(block.size(), total - *sent);
                Socket->write(block.constData(), n);
                *sent += n;
            }
            if (*sent < total) return;
            // Must come before Finish(): the remaining bytes, and those of later replies on this
            // connection, also emit bytesWritten and would run this again.
            Socket->disconnect(Generating);
            Generating = {};
            if (cut)
                Socket->disconnectFromHost();
            else
                Finish(keepAlive);
        };
        // The handle is stored before the first call because a short body can be finished within
        // that call, which then disconnects through it.
        Generating = connect(Socket, &QTcpSocket::bytesWritten, this, pump);
        pump();
    }

    // Sends the body from offset and schedules itself for the rest. With a body of 10 bytes,
    // pieces of 4 and a cut at 6, it sends 4, then 2, and then closes.
    void SendPiece(const TReply& reply, qsizetype offset, bool keepAlive) {
        qsizetype size = reply.PieceSize > 0 ? reply.PieceSize : reply.Body.size();
        if (reply.CloseAfterBodyBytes >= 0) size = std::min<qsizetype>(size, reply.CloseAfterBodyBytes - offset);
        const QByteArray piece = reply.Body.mid(offset, size);
        // An empty piece is not written, since a chunk of size 0 would mark the end of a chunked
        // body.
        if (!piece.isEmpty()) {
            if (reply.Chunked)
                Socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            else
                Socket->write(piece);
        }
        const qsizetype next = offset + piece.size();
        // A cut at or beyond the end of the body is no cut, and the reply then finishes normally.
        if (reply.CloseAfterBodyBytes >= 0 && next >= reply.CloseAfterBodyBytes && next < reply.Body.size()) {
            Socket->disconnectFromHost(); // cut in the middle of the body
            return;
        }
        if (next < reply.Body.size()) {
            // Even with a delay of 0 the next piece goes through the event loop, so many small
            // pieces do not nest calls.
            QTimer::singleShot(reply.PieceDelayMs, this,
                               [this, reply, next, keepAlive] { SendPiece(reply, next, keepAlive); });
            return;
        }
        // The closing chunk is sent only when the whole body has gone out. A cut reply lacks it,
        // which shows a client that the body is incomplete.
        if (reply.Chunked) Socket->write("0\r\n\r\n");
        Finish(keepAlive);
    }

    void Finish(bool keepAlive) {
        if (!keepAlive) {
            Socket->disconnectFromHost(); // after what is still queued has gone out
            return;
        }
        Busy = false;
        // A request that arrived with this one is answered from the event loop,
        // so a long pipeline does not nest calls.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // New bytes may have started the next request before this queued call runs, so
                // Busy is checked again.
                if (!Busy) ProcessNext();
            },
            Qt::QueuedConnection);
    }

    // After a malformed request there is no telling where the next one begins, so the buffer is
    // dropped and the connection closed. Busy stays set to keep later bytes from being parsed.
    // Refused requests are not recorded.
    void Refuse(int status) {
        Busy = true;
        Buffer.clear();
        const QByteArray body = ReasonFor(status);
        Socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + body +
                      "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        Socket->disconnectFromHost();
    }

    QTcpSocket* Socket;
    TShared& Shared;
    QByteArray Buffer;
    bool Busy = false; // a reply is on its way; later requests wait in Buffer
    bool Stalled = false;
    QMetaObject::Connection Generating;
};

// The server's own thread: the listening socket and every connection are
// created, served and destroyed here.
class THttpTestServer::TThread : public QThread {
public:
    TThread(TShared& shared, bool tls) : Shared(shared), Tls(tls) {}

    // The port once listening, 0 when that failed.
    std::promise<quint16> Listening;

protected:
    // The servers are local to this function, so they belong to this thread and are destroyed on
    // it when the event loop ends. Both are built, but only the one chosen by Tls listens.
    void run() override {
        QTcpServer plainServer;
        QSslServer tlsServer;
        QTcpServer& server = Tls ? tlsServer : plainServer;
        if (Tls) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(ReadAll(TlsFile("test-server.crt"))));
            config.setPrivateKey(QSslKey(ReadAll(TlsFile("test-server.key")), QSsl::Rsa));
            // The server does not ask the client for a certificate.
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            tlsServer.setSslConfiguration(config);
        }
        QObject connections; // declared after the server, so closed before it
        // Port 0 lets the system pick a free port, so several servers can run side by side. Only
        // the loopback address is bound.
        const quint16 port = server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this, &server, &connections] {
            // Takes all waiting connections, as one signal may stand for more than one.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                {
                    // Counted before the connection object exists, since its destructor takes one
                    // off again.
                    std::lock_guard lock(Shared.Mutex);
                    ++Shared.Connections;
                    ++Shared.OpenConnections;
                }
                new TConnection(socket, Shared, &connections);
            }
        });
        // Releases the constructor, which is waiting for this value. If listening failed, the
        // thread ends without entering its event loop.
        Listening.set_value(port);
        if (port != 0) exec();
    }

private:
    TShared& Shared;
    bool Tls = false;
};

THttpTestServer::THttpTestServer(TTransport transport)
    : Shared(std::make_unique<TShared>()), Transport(transport) {
    Thread = std::make_unique<TThread>(*Shared, transport == TTransport::Tls);
    std::future<quint16> listening = Thread->Listening.get_future();
    Thread->start();
    // Blocks until the thread has tried to listen, so Port() and Url() are valid as soon as the
    // constructor returns. A 0 means failure, which the test can see through IsListening().
    ListenPort = listening.get();
    if (ListenPort == 0) {
        qWarning("THttpTestServer: cannot listen on 127.0.0.1");
        Thread->wait();
    }
}

THttpTestServer::~THttpTestServer() {
    // The thread must be gone before the shared state is, because its connections still lock that
    // state while they are destroyed.
    Stop();
}

bool THttpTestServer::IsListening() const {
    // The port number is kept after Stop(), so the thread has to be checked as well.
    return ListenPort != 0 && Thread->isRunning();
}

quint16 THttpTestServer::Port() const {
    return ListenPort;
}

QUrl THttpTestServer::Url(const QString& path) const {
    const QString slash = path.startsWith(u'/') ? QString() : QStringLiteral("/");
    const QString scheme = Transport == TTransport::Tls ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(scheme + QStringLiteral("://127.0.0.1:") + QString::number(ListenPort) + slash + path);
}

// Changes the default for the whole process. Sockets that already exist are not affected, so call
// it before the client under test sets up its connections.
void THttpTestServer::TrustTestCertificate() {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromData(ReadAll(TlsFile("test-server.crt"))));
    QSslConfiguration::setDefaultConfiguration(config);
}

// Leaving the event loop destroys the connections and closes the listening socket. After the wait
// the records no longer change and can still be read. A second call does nothing.
void THttpTestServer::Stop() {
    Thread->quit();
    Thread->wait();
}

// Replaces an earlier reply for the same target, also while the server is running; the next
// request to it gets the new one.
void THttpTestServer::SetReply(const QString& target, const TReply& reply) {
    std::lock_guard lock(Shared->Mutex);
    Shared->Replies.insert(target, reply);
}

void THttpTestServer::SetReply(const QString& target, int status, const QByteArray& body,
                               const THeaders& headers) {
    TReply reply;
    reply.Status = status;
    reply.Body = body;
    reply.Headers = headers;
    SetReply(target, reply);
}

void THttpTestServer::SetRedirect(const QString& target, int status, const QByteArray& location) {
    TReply reply;
    reply.Status = status;
    reply.Headers = {{"Location", location}};
    SetReply(target, reply);
}

// The request is still recorded, but the client waits until it gives up or the server stops, which
// makes its timeouts testable.
void THttpTestServer::SetStalled(const QString& target) {
    TReply reply;
    reply.Action = TAction::Stall;
    SetReply(target, reply);
}

// The request is read and recorded, then the connection closes without a single byte of a reply.
void THttpTestServer::SetClosedWithoutReply(const QString& target) {
    TReply reply;
    reply.Action = TAction::CloseWithoutReply;
    SetReply(target, reply);
}

int THttpTestServer::Hits(const QString& target) const {
    return Requests(target).size();
}

// Returns copies, so the caller can go through them without the lock while the server records
// more.
QList<THttpTestServer::TRequest> THttpTestServer::Requests(const QString& target) const {
    std::lock_guard lock(Shared->Mutex);
    QList<TRequest> found;
    for (const TRequest& request : Shared->Requests)
        if (MatchesTarget(request, target)) found.append(request);
    return found;
}

// When a client reuses its connection, this stays below the number of requests.
int THttpTestServer::ConnectionCount() const {
    std::lock_guard lock(Shared->Mutex);
    return Shared->Connections;
}

// Falls when the server thread destroys the connection, so it can lag a little behind the moment
// the client closes its end.
int THttpTestServer::OpenConnectionCount() const {
    std::lock_guard lock(Shared->Mutex);
    return Shared->OpenConnections;
}
