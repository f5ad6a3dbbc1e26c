#pragma once
// One running Orvelle per user and settings folder. The first process holds a
// lock file in the settings folder and listens on a local socket that only
// the same user can reach; a second start asks it, over that socket, to read
// the addresses handed over through the settings store ("LastParams") and
// waits until the running window has dealt with them.
//
// The request carries no data: all a peer can make the running program do is
// read the value the user's own settings store holds.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: where the lock lives and what tells one user's set of
    // settings from another (tests run with folders of their own).
    explicit TSingleInstance(const QString& folder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process now holds the lock and listens for hand-overs.
    // False when another process holds it. A lock that cannot be taken for
    // any other reason (an unwritable folder) lets this process go on as the
    // only instance rather than end it without a word.
    bool TryBecomeFirst();

    // Second start: asks the running instance to read the handed-over
    // addresses and waits for its answer. False when none answered within
    // timeoutMs.
    bool RequestHandOver(int timeoutMs);

    // First instance: the handler runs as a queued call on this object's
    // thread for every request, and the answer goes back once it returned.
    // Requests that come before a handler is set wait for it.
    void SetHandOverHandler(std::function<void()> handler);

    // Gives up the lock and stops listening.
    void Release();

    bool IsFirst() const { return Listening; }
    QString LockFilePath() const;
    QString ServerName() const;

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void Answer(QLocalSocket* socket);

    QString Folder;
    std::unique_ptr<QLockFile> Lock;
    QLocalServer* Server = nullptr;
    bool Listening = false;
    std::function<void()> Handler;
    QList<QPointer<QLocalSocket>> Waiting;
};
