#pragma once
// A device that takes a given number of bytes and then fails, as a full disk
// does: the write that crosses the limit is cut short, the next one fails
// with the system's "No space left on device". Writers take a QIODevice, so
// any of them can be given one, and write errors are tested as any user.

#include <QBuffer>
#include <QByteArray>

class TFailDevice : public QBuffer {
public:
    explicit TFailDevice(qint64 capacity, QObject* parent = nullptr) : QBuffer(parent), Capacity(capacity) {
        setBuffer(&Bytes);
    }

    // What reached the device before it filled up.
    const QByteArray& Written() const { return Bytes; }
    // How many writes were refused outright.
    int Refusals() const { return RefusedWrites; }

    static QString FullMessage() { return QStringLiteral("No space left on device"); }

protected:
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 room = Capacity - QBuffer::size();
        if (room <= 0) {
            ++RefusedWrites;
            setErrorString(FullMessage());
            return -1;
        }
        return QBuffer::writeData(data, qMin(size, room));
    }

private:
    QByteArray Bytes;
    qint64 Capacity;
    int RefusedWrites = 0;
};
