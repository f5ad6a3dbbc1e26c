/*
 * Turns a page's address into the address of its site icon and a file name in the cache folder,
 * and fetches the icon when that file does not exist. Both names are built before anything else,
 * so an address that yields neither touches no disk and no network. Pages with the same scheme and
 * host reduce to one root and share one file. The delete functions work on whole folders and count
 * the files really removed.
 */
#include "SiteIconCache.h"

#include "base/FileFunctions.h"
#include "browser/core/SiteIcons.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace SiteIconCache {

QString CacheFolder() {
    return AppPaths::DataDir() + QStringLiteral("/favicons");
}

QString ScratchFolder() {
    return AppPaths::DataDir() + QStringLiteral("/temp");
}

QString IconURL(const QString& pageURL) {
    const QUrl url(pageURL.trimmed());
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return SiteRootURL(pageURL.trimmed()) + QStringLiteral("/favicon.ico");
}

QString IconFilePath(const QString& cacheFolder, const QString& pageURL) {
    const QString stem = FaviconFileStem(SiteRootURL(pageURL.trimmed()));
    // The count equals the size for a stem made of dots alone, such as "..", which is refused like
    // an empty one; FetchFavicon then answers foNotWeb.
    if (stem.isEmpty() || stem.count(QLatin1Char('.')) == stem.size()) return {};
    return cacheFolder + QLatin1Char('/') + stem + QStringLiteral(".ico");
}

TFetchOutcome FetchFavicon(const QString& pageURL, const QString& cacheFolder, const THttpFetchLimits& limits) {
    const QString iconURL = IconURL(pageURL);
    const QString path = IconFilePath(cacheFolder, pageURL);
    if (iconURL.isEmpty() || path.isEmpty()) return foNotWeb;
    if (!ForceFolders(cacheFolder) || !FolderExists(cacheFolder)) return foNoFolder;
    // Existence alone decides, not age or content, so a stored icon is fetched again only after
    // its file is deleted.
    if (QFileInfo::exists(path)) return foCached;
    QByteArray icon;
    if (HttpGetToBytes(icon, iconURL, true, limits) != 200) return foFailed;
    // QSaveFile puts the file in place only at commit, so a failed write leaves no partial icon
    // for the check above to take as cached.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(icon) != icon.size() || !file.commit())
        return foWriteFailed;
    return foFetched;
}

int DeleteTempFiles(const QString& scratchFolder) {
    int deleted = 0;
    const QFileInfoList entries =
        QDir(scratchFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        deleted += QFile::remove(entry.filePath());
    return deleted;
}

int DeleteFaviconFiles(const QString& cacheFolder) {
    int deleted = 0;
    const QFileInfoList entries = QDir(cacheFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (entry.fileName().toLower().endsWith(QLatin1String(".ico"))) deleted += QFile::remove(entry.filePath());
    return deleted;
}

} // namespace SiteIconCache
