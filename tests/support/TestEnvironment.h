#pragma once
// A test's own settings store and folders: a fresh in-memory settings store is
// installed as the program's store, and the resource, data and config folders
// point into a temporary folder removed at the end of the test.

#include <QString>
#include <QTemporaryDir>

class TSettingsStore;

class TTestEnvironment {
public:
    TTestEnvironment();
    ~TTestEnvironment();
    TTestEnvironment(const TTestEnvironment&) = delete;
    TTestEnvironment& operator=(const TTestEnvironment&) = delete;

    TSettingsStore& Settings();
    QString Root() const { return Dir.path(); }
    QString ResourceDir() const;
    QString DataDir() const;
    QString ConfigDir() const;

    // Writes a file below the resource or data folder, creating parents.
    QString WriteResource(const QString& relativePath, const QByteArray& bytes) const;
    QString WriteData(const QString& relativePath, const QByteArray& bytes) const;

private:
    QTemporaryDir Dir;
};
