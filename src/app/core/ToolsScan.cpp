/*
 * Finds the maker's other installed programs by walking the subkeys of its settings key, leaving
 * out this program and entries that cannot be launched or named.
 */
#include "ToolsScan.h"

#include "platform/SettingsStore.h"

#include <QFileInfo>

bool IsOwnProgramPath(const QString& path, const QString& ownProgramPath) {
    if (path.compare(ownProgramPath, Qt::CaseInsensitive) == 0) return true;
    // The same program reached through a link or a path with "..".
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. Without the first test, two
    // missing files would count as the same program.
    return !canonical.isEmpty() && canonical == QFileInfo(ownProgramPath).canonicalFilePath();
}

QList<TToolProgram> ScanToolPrograms(const TSettingsStore& store, const QString& ownProgramPath) {
    QList<TToolProgram> programs;
    const QString makerKey = QString::fromLatin1(MakerKey);
    if (!store.KeyExists(makerKey)) return programs;
    for (const QString& name : store.SubKeys(makerKey)) {
        const QString key = makerKey + u'\\' + name;
        const QString path = store.ReadString(key, QStringLiteral("Executable")).value_or(QString());
        // isFile is false for a folder too.
        if (path.isEmpty() || IsOwnProgramPath(path, ownProgramPath) || !QFileInfo(path).isFile()) continue;
        const std::optional<QString> displayName = store.ReadString(key, QStringLiteral("DisplayName"));
        // Only a missing value skips the program; an empty name is still listed.
        if (!displayName) continue;
        programs.append({*displayName, path});
    }
    return programs;
}
