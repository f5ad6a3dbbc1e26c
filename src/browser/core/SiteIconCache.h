#pragma once
// The site-icon cache and the scratch folder in the per-user data folder:
// one file per site holding what the site served for "/favicon.ico",
// fetched once per site and kept until the cache is cleared.

#include "browser/core/HttpFetch.h"

#include <QString>

namespace SiteIconCache {

// "<data folder>/favicons" and "<data folder>/temp".
QString CacheFolder();
QString ScratchFolder();

// The address of a page's site icon: its site root + "/favicon.ico"; empty
// for an address that is not http or https (the icon is fetched over the
// page's own scheme).
QString IconURL(const QString& pageURL);
// The cache file of a page's site: only ".", digits and ASCII letters in
// its name, so no address can name a path outside the folder.
QString IconFilePath(const QString& cacheFolder, const QString& pageURL);

enum TFetchOutcome {
    foNotWeb,   // not an http or https page: nothing fetched
    foCached,   // the site's icon is already in the cache
    foFetched,  // fetched and written
    foFailed,   // no 200 answer: nothing written, tried again next time
    foNoFolder, // the cache folder cannot be made
    foWriteFailed
};
// Makes sure the site icon of the page's site is in the cache (a single read
// of at most 4096 bytes, written only on status 200).
TFetchOutcome FetchFavicon(const QString& pageURL, const QString& cacheFolder,
                           const THttpFetchLimits& limits = THttpFetchLimits());

// Deletes every file of the folder (sub-folders stay; files that cannot be
// deleted are skipped). Returns the number deleted.
int DeleteTempFiles(const QString& scratchFolder);
// Deletes every file of the folder whose extension, lower-cased, is ".ico".
int DeleteFaviconFiles(const QString& cacheFolder);

} // namespace SiteIconCache
