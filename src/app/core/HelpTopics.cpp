/*
 * Resolves a help topic address to a page file on disk. SplitHelpTopic cuts the address into
 * folder and page path; FindHelpPage then descends one path part at a time, carrying on with the
 * name as it is spelled on disk.
 */
#include "HelpTopics.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

QString HelpFilePath() {
    return AppPaths::ResourceFile(QStringLiteral("help"));
}

THelpTopic SplitHelpTopic(const QString& address) {
    const qsizetype separator = address.indexOf(QLatin1String("::/"));
    if (separator < 0) return {QString(), address};
    // Only the first separator splits; a later one stays in the page path.
    return {address.left(separator), address.mid(separator + 3)};
}

QString FindHelpPage(const QString& helpFolder, const QString& pagePath) {
    if (helpFolder.isEmpty()) return {};
    QString path = pagePath;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};

    QString current = QDir::cleanPath(helpFolder);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part == QLatin1String(".")) continue;
        // A page path from a caller never climbs out of the help folder.
        if (part == QLatin1String("..")) return {};
        const bool last = i == parts.size() - 1;
        const QDir dir(current);
        QString match;
        // An exact match is tried first, so it wins over names differing only in case.
        if (QFileInfo(dir.filePath(part)).exists()) {
            match = part;
        } else {
            const QDir::Filters filters =
                (last ? QDir::Files : QDir::Dirs) | QDir::NoDotAndDotDot | QDir::Hidden;
            for (const QString& entry : dir.entryList(filters)) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
            }
        }
        if (match.isEmpty()) return {};
        current = dir.filePath(match);
        const QFileInfo info(current);
        // The exact match above accepts files and folders alike, so the kind is checked here: a
        // file for the last part, a folder before it.
        if (last ? !info.isFile() : !info.isDir()) return {};
    }
    return current;
}
