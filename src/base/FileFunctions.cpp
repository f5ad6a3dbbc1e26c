#include "FileFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

bool FolderExists(const QString& path) {
    if (path.isEmpty()) return false;
    return QFileInfo(path).isDir();
}

bool ForceFolders(const QString& path) {
    if (path.isEmpty()) return true;
    QString folder = path;
    if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    // The root: nothing left to create.
    if (folder.isEmpty() || FolderExists(folder)) return true;
    const QString parent = folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1);
    if (parent == folder) return true;
    if (!ForceFolders(parent)) return false;
    // Another process may have made it meanwhile; what counts is that it is there.
    return QDir().mkdir(folder) || FolderExists(folder);
}

QString GetTempDir() {
    // Qt gives an empty path when the folder named by TMPDIR does not exist;
    // a bare "/" must not stand in for it.
    QString dir = QDir::tempPath();
    if (dir.isEmpty()) return QString();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

namespace {

// The user's own folder inside the temporary folder: made with mode 0700
// when missing, and used only when it is a real folder (not a link) owned by
// this user. Empty when there is no such folder.
QString PrivateTempFolder() {
    const QString base = GetTempDir();
    if (!FolderExists(base)) return QString();
    const uid_t uid = geteuid();
    const QString folder = base + QStringLiteral("orvelle-%1").arg(uid);
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return QString();
    struct stat info;
    if (::lstat(native.constData(), &info) != 0) return QString();
    if (!S_ISDIR(info.st_mode) || info.st_uid != uid) return QString();
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) return QString();
    return folder;
}

} // namespace

QString MakeTempFileName(const QString& extension) {
    if (extension.contains(QLatin1Char('/')) || extension.contains(QChar(0))) return QString();
    const QString folder = PrivateTempFolder();
    if (folder.isEmpty()) return QString();
    quint32 number = QRandomGenerator::system()->bounded(quint32((1u << 30) - 1)) + 1;
    for (int attempt = 0; attempt < 100; ++attempt, ++number) {
        const QString name = folder + QStringLiteral("/tmp") + QString::number(number) + extension;
        const QByteArray native = QFile::encodeName(name);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) return QString();
    }
    return QString();
}

TMemoryStatus ParseMemInfo(const QByteArray& memInfo) {
    qint64 total = -1, available = -1, free = -1, buffers = -1, cached = -1, swapFree = -1;
    for (const QByteArray& line : memInfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray key = line.left(colon);
        QByteArray value = line.mid(colon + 1).trimmed();
        qint64 factor = 1;
        if (value.endsWith(" kB")) {
            value.chop(3);
            factor = 1024;
        }
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok);
        if (!ok || number < 0 || number > std::numeric_limits<qint64>::max() / factor) continue;
        const qint64 bytes = number * factor;
        if (key == "MemTotal")
            total = bytes;
        else if (key == "MemAvailable")
            available = bytes;
        else if (key == "MemFree")
            free = bytes;
        else if (key == "Buffers")
            buffers = bytes;
        else if (key == "Cached")
            cached = bytes;
        else if (key == "SwapFree")
            swapFree = bytes;
    }
    TMemoryStatus status;
    status.TotalPhys = std::max<qint64>(total, 0);
    // Kernels before 3.14 have no MemAvailable; free plus the caches is the
    // usual estimate there.
    if (available < 0 && free >= 0)
        available = free + std::max<qint64>(buffers, 0) + std::max<qint64>(cached, 0);
    status.AvailPhys = std::max<qint64>(available, 0);
    status.AvailVirtual = status.AvailPhys + std::max<qint64>(swapFree, 0);
    return status;
}

namespace {

TMemoryStatus ReadMemoryStatus() {
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly)) return TMemoryStatus();
    // The file is a few kilobytes; the cap keeps a strange one from growing
    // without end.
    return ParseMemInfo(file.read(1 << 20));
}

} // namespace

qint64 GetTotalPhysMem() {
    return ReadMemoryStatus().TotalPhys;
}

qint64 GetAvailPhysMem() {
    return ReadMemoryStatus().AvailPhys;
}

qint64 GetAvailVirtualMem() {
    return ReadMemoryStatus().AvailVirtual;
}
