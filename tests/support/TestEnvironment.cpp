/*
 * Redirects the program's process-wide settings store and its resource, data and config folders to
 * throwaway ones while a test environment lives. The constructor makes the folders before it hands
 * out their paths, and the destructor undoes the redirection. Both write helpers share one routine
 * that stops the whole run when a file cannot be written.
 */
#include "TestEnvironment.h"

#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TTestEnvironment::TTestEnvironment() {
    QDir(Dir.path()).mkpath("resources");
    QDir(Dir.path()).mkpath("data");
    QDir(Dir.path()).mkpath("config");
    AppPaths::SetResourceDir(ResourceDir());
    AppPaths::SetDataDir(DataDir());
    AppPaths::SetConfigDir(ConfigDir());
    TSettingsStore::SetInstance(TSettingsStore::CreateMemoryStore());
}

TTestEnvironment::~TTestEnvironment() {
    // This body runs before Dir is destroyed, so the paths are let go while the folder still
    // exists. Another memory store replaces the used one, so the settings a test wrote do not stay
    // installed.
    TSettingsStore::SetInstance(TSettingsStore::CreateMemoryStore());
    AppPaths::SetResourceDir(QString());
    AppPaths::SetDataDir(QString());
    AppPaths::SetConfigDir(QString());
}

TSettingsStore& TTestEnvironment::Settings() { return TSettingsStore::Instance(); }

QString TTestEnvironment::ResourceDir() const { return Dir.path() + "/resources"; }
QString TTestEnvironment::DataDir() const { return Dir.path() + "/data"; }
QString TTestEnvironment::ConfigDir() const { return Dir.path() + "/config"; }

// The result of mkpath is not looked at, since a missing folder makes open fail just below. With
// root "/t/data", "a/b.txt" becomes "/t/data/a/b.txt".
static QString WriteBelow(const QString& root, const QString& relativePath, const QByteArray& bytes) {
    const QString path = root + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(path));
    return path;
}

QString TTestEnvironment::WriteResource(const QString& relativePath, const QByteArray& bytes) const {
    return WriteBelow(ResourceDir(), relativePath, bytes);
}

QString TTestEnvironment::WriteData(const QString& relativePath, const QByteArray& bytes) const {
    return WriteBelow(DataDir(), relativePath, bytes);
}
