// Opening the page-properties window on the active page: its source, images
// and links are read from the page (each answer later, on this thread), then
// the window is filled and shown.

#include "app/ui/BookmarksForm.h"

#include "browser/ui/PageProps.h"
#include "browser/ui/WebControl.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QPointer>

void TBookmarksForm::ConnectPageProps() {
    const QList<std::pair<const char*, int>> items = {
        {"PageProperties1", 0}, {"ShowPageSource1", 0}, {"ShowPageImageLinks1", 1},
        {"ShowPageLinks1", 2},  {"DownloadLinkedFiles1", 3}};
    for (const auto& [name, tag] : items) {
        QAction* action = Command(QString::fromLatin1(name));
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, t = tag] { TBItem539Click(t); });
    }
    // "Show Page Details": the four in the "&Browser" menu and as a drop-down
    // of the browser's toolbar, beside the page menu's own copies.
    auto* details = new QMenu(QStringLiteral("Show Page Details"), this);
    details->setObjectName(QStringLiteral("ShowPageDetailsMenu"));
    details->addActions({Command(QStringLiteral("ShowPageSource1"), QStringLiteral("Show Page Source")),
                         Command(QStringLiteral("ShowPageImageLinks1"), QStringLiteral("Show Page Image Links")),
                         Command(QStringLiteral("ShowPageLinks1"), QStringLiteral("Show Page Links")),
                         Command(QStringLiteral("DownloadLinkedFiles1"), QStringLiteral("Download Linked Files"))});
    BrowserMenu->addSeparator();
    BrowserMenu->addMenu(details);
    BrowserToolbar->addAction(details->menuAction());
    if (auto* button = qobject_cast<QToolButton*>(BrowserToolbar->widgetForAction(details->menuAction())))
        button->setPopupMode(QToolButton::InstantPopup);
}

void TBookmarksForm::TBItem539Click(int tag) {
    QPointer<TWebView> page = ActiveBrowser();
    if (!page) return;
    auto description = std::make_shared<TPageDescription>();
    description->Title = page->Title();
    description->URL = page->Address();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto finish = [this, description, tag] {
        QGuiApplication::restoreOverrideCursor();
        if (!PagePropsWindow) {
            // A window of its own beside the main window, kept above it so a
            // main window that stays on top does not hide it.
            PagePropsWindow = new TPageProps(this);
            PagePropsWindow->setAttribute(Qt::WA_DeleteOnClose);
            PagePropsWindow->OpenURL = [this](const QString& address) { OpenURL(address); };
            connect(PagePropsWindow, &QObject::destroyed, this, [this] { PagePropsWindow = nullptr; });
        }
        // Above the main window while that stays on top, as its dialogs are:
        // a window of the normal layer would open hidden behind it.
        const bool onTop = windowFlags() & Qt::WindowStaysOnTopHint;
        if (bool(PagePropsWindow->windowFlags() & Qt::WindowStaysOnTopHint) != onTop)
            PagePropsWindow->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        PagePropsWindow->setToolTipDuration(ShowHints ? -1 : 0);
        PagePropsWindow->LoadFromBrowser(*description);
        PagePropsWindow->ShowTab(tag);
        PagePropsWindow->show();
        if (PagePropsWindow->isMinimized()) PagePropsWindow->showNormal();
        PagePropsWindow->raise();
        PagePropsWindow->activateWindow();
    };
    // Source, then the referrer, the images and the links; a page closed
    // meanwhile answers nothing, and the cursor comes back.
    const auto gone = [page] {
        if (page && !page->Closed) return false;
        QGuiApplication::restoreOverrideCursor();
        return true;
    };
    page->page()->toHtml([this, page, description, finish, gone](const QString& html) {
        if (gone()) return;
        description->Source = html.toUtf8();
        page->ReadDocument(psReferrer, {}, this, [this, page, description, finish, gone](const QVariant& referrer) {
            description->Referrer = referrer.toString();
            if (gone()) return;
            page->ReadDocument(psImages, {}, this, [this, page, description, finish, gone](const QVariant& images) {
                for (const QVariant& value : images.toList()) {
                    const QVariantMap image = value.toMap();
                    description->Images.append(
                        {image.value("Src").toString(),
                         PageProperties::ImageFileSizeFromText(image.value("FileSize").toString()),
                         image.value("Width").toInt(), image.value("Height").toInt(), image.value("Alt").toString()});
                }
                if (gone()) return;
                page->ReadDocument(psLinks, {}, this, [description, finish](const QVariant& links) {
                    for (const QVariant& value : links.toList()) {
                        const QVariantMap link = value.toMap();
                        description->Links.append({link.value("Href").toString(), link.value("Text").toString()});
                    }
                    finish();
                });
            });
        });
    });
}
