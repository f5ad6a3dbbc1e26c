#pragma once
// Files a test puts in place in a temporary folder of its own.

#include <QFile>
#include <QTemporaryDir>

// An empty file named name in dir, standing for an installed program; its path.
inline QString MakeProgram(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    return path;
}
