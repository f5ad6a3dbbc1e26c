// The web fetch as the main window uses it: saving an address into a file,
// the site-icon cache, and "Clear Internet Browser Cache", which empties the
// scratch folder, the icon cache and, with a page open, the web engine's
// cache.

#include "app/ui/BookmarksForm.h"

#include "browser/core/HttpFetch.h"
#include "browser/core/SiteIconCache.h"
#include "browser/ui/WebControl.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWebEngineProfile>

void TBookmarksForm::ConnectSiteIcons() {
    // What adding a bookmark takes from the built-in browser: the visible
    // page's address and title, and the panel a page picture is taken from.
    ActivePageLocation = [this](QString& url, QString& title) {
        TWebView* page = ActiveBrowser();
        if (!page) return false;
        url = page->Address();
        title = page->Title();
        return true;
    };
    BrowserCaptureArea = [this]() -> QWidget* { return PagePanel ? PagePanel : BrowserPanel; };
    HasActiveBrowserPage = [this] { return ActiveBrowser() != nullptr; };
    ClearBrowserEngineCache = [this] {
        if (!BrowserProfile) return;
        BrowserProfile->clearHttpCache();
        BrowserProfile->clearAllVisitedLinks();
    };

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
