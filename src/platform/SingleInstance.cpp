#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray RequestLine = "OrvelleOpenLastParams\n";
const QByteArray AnswerLine = "0\n";
// A peer that sends more than this without the request line is not ours.
constexpr qsizetype MaxRequestBytes = 64;

} // namespace

TSingleInstance::TSingleInstance(const QString& folder, QObject* parent) : QObject(parent), Folder(folder) {}

TSingleInstance::~TSingleInstance() {
    Release();
}

QString TSingleInstance::LockFilePath() const {
    return Folder + QStringLiteral("/OrvelleV300.lock");
}

QString TSingleInstance::ServerName() const {
    // The socket lives in the user's runtime folder, named after the settings
    // folder, so that two sets of settings (tests) never meet and the path
    // stays short enough for a local socket.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir()) runtime = Folder;
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(QFileInfo(Folder).absoluteFilePath()).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return runtime + QStringLiteral("/orvelle-") + QString::fromLatin1(key) + QStringLiteral(".sock");
}

bool TSingleInstance::TryBecomeFirst() {
    if (Listening) return true;
    QDir().mkpath(Folder);
    Lock = std::make_unique<QLockFile>(LockFilePath());
    // A lock is stale only when its process is gone, never by its age: the
    // first instance may run for weeks.
    Lock->setStaleLockTime(0);
    if (!Lock->tryLock(0)) {
        const bool heldByOther = Lock->error() == QLockFile::LockFailedError;
        Lock.reset();
        if (heldByOther) return false;
        qWarning("Cannot take the single-instance lock %s; going on alone", qPrintable(LockFilePath()));
        return true;
    }

    Server = new QLocalServer(this);
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName();
    if (!Server->listen(name)) {
        // We hold the lock, so a socket left behind belongs to a process
        // that ended without cleaning up.
        QLocalServer::removeServer(name);
        if (!Server->listen(name)) qWarning("Cannot listen for a second start on %s", qPrintable(name));
    }
    connect(Server, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    Listening = true;
    return true;
}

bool TSingleInstance::RequestHandOver(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    // The running instance takes its lock just before it listens: give it a
    // moment when we meet it in between.
    for (;;) {
        socket.connectToServer(ServerName());
        if (socket.waitForConnected(qMax(1, int(timeoutMs - clock.elapsed())))) break;
        if (clock.elapsed() >= qMin<qint64>(timeoutMs, 3000)) return false;
        QThread::msleep(50);
    }
    socket.write(RequestLine);
    if (!socket.waitForBytesWritten(qMax(1, int(timeoutMs - clock.elapsed())))) return false;
    QByteArray reply;
    while (!reply.contains('\n')) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left))) return false;
        reply += socket.readAll();
    }
    return reply.startsWith(AnswerLine);
}

void TSingleInstance::SetHandOverHandler(std::function<void()> handler) {
    Handler = std::move(handler);
    if (!Handler) return;
    const QList<QPointer<QLocalSocket>> waiting = std::exchange(Waiting, {});
    for (const QPointer<QLocalSocket>& socket : waiting)
        if (socket) Answer(socket);
}

void TSingleInstance::Release() {
    if (Server) {
        Server->close();
        delete Server;
        Server = nullptr;
    }
    Listening = false;
    Waiting.clear();
    if (Lock) {
        Lock->unlock();
        Lock.reset();
    }
}

void TSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = Server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void TSingleInstance::OnReadyRead(QLocalSocket* socket) {
    QByteArray seen = socket->property("request").toByteArray() + socket->readAll();
    if (!seen.contains('\n')) {
        if (seen.size() > MaxRequestBytes)
            socket->abort();
        else
            socket->setProperty("request", seen);
        return;
    }
    socket->setProperty("request", QByteArray());
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (!seen.startsWith(RequestLine)) {
        socket->abort();
        return;
    }
    if (Handler)
        Answer(socket);
    else
        Waiting.append(socket);
}

void TSingleInstance::Answer(QLocalSocket* socket) {
    QPointer<QLocalSocket> guarded(socket);
    QMetaObject::invokeMethod(
        this,
        [this, guarded] {
            if (Handler) Handler();
            if (!guarded) return;
            guarded->write(AnswerLine);
            guarded->flush();
            guarded->disconnectFromServer();
        },
        Qt::QueuedConnection);
}
