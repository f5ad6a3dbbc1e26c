// The web fetch as the main window uses it: saving an address into a file,
// the site-icon cache, and "Clear Internet Browser Cache", which empties the
// scratch folder, the icon cache and, with a page open, the web engine's
// cache.

#include "app/ui/BookmarksForm.h"

#include "browser/core/HttpFetch.h"
#include "browser/core/SiteIconCache.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

void TBookmarksForm::ConnectSiteIcons() {
    QAction* clear = Command(QStringLiteral("TBItem439"), QStringLiteral("Clear Internet Browser Cache"));
    connect(clear, &QAction::triggered, this, &TBookmarksForm::TBItem439Click);
    if (ToolsMenu && !ToolsMenu->actions().contains(clear)) {
        // First, apart from the maker's programs listed after it.
        const QList<QAction*> items = ToolsMenu->actions();
        QAction* before = items.isEmpty() ? nullptr : items.constFirst();
        ToolsMenu->insertAction(before, clear);
        ToolsMenu->insertSeparator(before);
    }
}

int TBookmarksForm::DownloadUrlToFile(const QString& url, const QString& path) {
    return ::DownloadUrlToFile(url, path);
}

void TBookmarksForm::FetchFavicon(const QString& pageURL) {
    SiteIconCache::FetchFavicon(pageURL, SiteIconCache::CacheFolder());
}

void TBookmarksForm::DeleteTempFiles() {
    SiteIconCache::DeleteTempFiles(SiteIconCache::ScratchFolder());
}

void TBookmarksForm::DeleteFaviconFiles() {
    SiteIconCache::DeleteFaviconFiles(SiteIconCache::CacheFolder());
}

void TBookmarksForm::TBItem439Click() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    DeleteTempFiles();
    DeleteFaviconFiles();
    QGuiApplication::restoreOverrideCursor();
    if (HasActiveBrowserPage && HasActiveBrowserPage() && ClearBrowserEngineCache) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ClearBrowserEngineCache();
        QGuiApplication::restoreOverrideCursor();
    }
}
