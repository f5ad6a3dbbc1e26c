/*
 * Finds the folders the program reads from and writes to, and creates the writable ones on demand.
 * Each lookup takes the first non-empty answer: an override set in the process, then an
 * environment variable, then a default derived from the executable or from the standard user
 * folders. Nothing is cached, so a changed override or variable takes effect at the next call. One
 * mutex guards the three overrides.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QMutex OverrideLock;
QString ResourceOverride;
QString DataOverride;
QString ConfigOverride;

// Absolute, without "." or ".." parts and without a trailing separator.
QString Cleaned(const QString& dir) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(dir));
}

// Takes a reference so that the copy is made while the lock is held; reading the string at the
// call site would race with SetOverride.
QString Overridden(const QString& value) {
    QMutexLocker locker(&OverrideLock);
    return value;
}

void SetOverride(QString& target, const QString& dir) {
    QMutexLocker locker(&OverrideLock);
    // An empty text must skip Cleaned, which would turn it into the current folder. A relative
    // folder is fixed here against the current folder of this moment.
    target = dir.isEmpty() ? QString() : Cleaned(dir);
}

QString FromEnvironment(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString() : Cleaned(value);
}

// The executable's folder. Without an application object (tools, some tests)
// the kernel still knows where the program lies.
QString ExecutableDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

// Creates each missing folder of the path readable by the user alone, as the
// XDG base-directory rules ask for per-user data. Folders that exist already
// keep their permissions.
void EnsurePrivateFolder(const QString& path) {
    // The path must be absolute, because the loop rebuilds it from the root with a leading slash.
    if (path.isEmpty() || QFileInfo(path).isDir()) return;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += u'/' + part;
        const QByteArray native = QFile::encodeName(current);
        // EEXIST is the normal case for the upper folders, and also covers another process
        // creating the same folder in between.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            qWarning("Cannot create the folder %s: %s", native.constData(), strerror(errno));
            return;
        }
    }
}

QString BelowStandard(QStandardPaths::StandardLocation location) {
    QString base = QStandardPaths::writableLocation(location);
    // With no standard location the folder lands directly in the home folder, as in
    // /home/u/Orvelle.
    if (base.isEmpty()) base = QDir::homePath();
    return Cleaned(base + QStringLiteral("/Orvelle"));
}

[[maybe_unused]] bool IsBelow(const QString& path, const QString& folder) {
    // The added slash makes the match end at a folder name: /src/build2/ does not start with
    // /src/build/. A folder counts as below itself.
    const QString cleanPath = QDir::cleanPath(path) + u'/';
    const QString cleanFolder = QDir::cleanPath(folder) + u'/';
    return cleanPath.startsWith(cleanFolder);
}

} // namespace

namespace AppPaths {

QString ResourceDir() {
    if (QString dir = Overridden(ResourceOverride); !dir.isEmpty()) return dir;
    if (QString dir = FromEnvironment("ORVELLE_RESOURCE_DIR"); !dir.isEmpty()) return dir;
    return ResourceDirForExecutable(ExecutableDir());
}

QString ResourceDirForExecutable(const QString& executableDir) {
    const QString exeDir = Cleaned(executableDir);
    // An installed program: <prefix>/bin/orvelle with its files in <prefix>/share/orvelle.
    if (QFileInfo(exeDir).fileName() == QLatin1String("bin")) {
        // For /opt/x/bin this gives /opt/x/share/orvelle; if that is no folder, the later choices
        // still apply.
        const QString shared = Cleaned(exeDir + QStringLiteral("/../share/orvelle"));
        if (QFileInfo(shared).isDir()) return shared;
    }
#if defined(ORVELLE_SOURCE_RESOURCES) && defined(ORVELLE_BUILD_ROOT)
    // A program run from its build tree uses the resources of its source tree.
    if (IsBelow(exeDir, QStringLiteral(ORVELLE_BUILD_ROOT))) {
        const QString source = Cleaned(QStringLiteral(ORVELLE_SOURCE_RESOURCES));
        if (QFileInfo(source).isDir()) return source;
    }
#endif
    return Cleaned(exeDir);
}

QString DataDir() {
    QString dir = Overridden(DataOverride);
    if (dir.isEmpty()) dir = FromEnvironment("ORVELLE_DATA_DIR");
    if (dir.isEmpty()) dir = BelowStandard(QStandardPaths::GenericDataLocation);
    // Runs at each call, so a folder deleted meanwhile comes back. A failure is only logged, and
    // the path is returned regardless.
    EnsurePrivateFolder(dir);
    return dir;
}

QString ConfigDir() {
    QString dir = Overridden(ConfigOverride);
    if (dir.isEmpty()) dir = FromEnvironment("ORVELLE_CONFIG_DIR");
    if (dir.isEmpty()) dir = BelowStandard(QStandardPaths::GenericConfigLocation);
    EnsurePrivateFolder(dir);
    return dir;
}

QString ResourceFile(const QString& relativePath) {
    return ResourceDir() + u'/' + relativePath;
}

QString DataFile(const QString& relativePath) {
    // Creates the data folder itself, but no subfolder named in relativePath.
    return DataDir() + u'/' + relativePath;
}

QString SettingsFilePath() {
    return ConfigDir() + QStringLiteral("/settings.ini");
}

void SetResourceDir(const QString& dir) {
    SetOverride(ResourceOverride, dir);
}
void SetDataDir(const QString& dir) {
    SetOverride(DataOverride, dir);
}
void SetConfigDir(const QString& dir) {
    SetOverride(ConfigOverride, dir);
}

} // namespace AppPaths
