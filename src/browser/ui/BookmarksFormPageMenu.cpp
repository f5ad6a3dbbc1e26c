// The page menu: the program's own menu for a right click inside a page,
// prepared for what lies under the mouse (link, image, selection, editable
// field), with its link, image, clipboard and "Paste Bookmark Details"
// commands.

#include "app/ui/BookmarksForm.h"

#include "app/ui/ModalRunner.h"
#include "base/DateFunctions.h"
#include "browser/core/BrowserPageRules.h"
#include "browser/ui/WebControl.h"
#include "platform/AnsiCodec.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

using namespace BrowserPages;

namespace {

// The "Paste Bookmark Details" items: caption, tag; a tag of -1 is a
// separator.
const std::pair<const char*, int> BookmarkDetailItems[] = {
    {"Username", 6}, {"Password", 7},    {"Other Reference", 8}, {nullptr, -1},       {"Site Title", 0},
    {"Site URL", 1}, {nullptr, -1},      {"Date of last visit", 2}, {"Date Added", 3}, {nullptr, -1},
    {"E-mail Address", 4}, {"Contact Name", 5}, {nullptr, -1},   {"Comments", 9}};

// Turns a tag from BookmarkDetailItems into the text to insert, so the two must change together:
// tag 8, shown as "Other Reference", reads Username2. A tag outside 0 to 9 gives an empty string,
// which PasteBookmarkDetailsClick takes as nothing to insert.
QString BookmarkField(const TURLData& bookmark, int tag) {
    switch (tag) {
    case 0: return AnsiCodec::ToUnicode(bookmark.SiteTitle);
    case 1: return AnsiCodec::ToUnicode(bookmark.SiteURL);
    case 2: return FormatDateStyle(0, bookmark.DateVisited);
    case 3: return FormatDateStyle(0, bookmark.DateEntered);
    case 4: return AnsiCodec::ToUnicode(bookmark.EMail);
    case 5: return AnsiCodec::ToUnicode(bookmark.ContactName);
    case 6: return AnsiCodec::ToUnicode(bookmark.Username);
    case 7: return AnsiCodec::ToUnicode(bookmark.Password);
    case 8: return AnsiCodec::ToUnicode(bookmark.Username2);
    case 9: return AnsiCodec::ToUnicode(bookmark.SiteComments);
    }
    return QString();
}

} // namespace

// Copies what the engine reports about the click into ContextRequest, then opens the menu later,
// by one of two routes. The menu's commands read that copy afterwards, not the engine's request
// object.
void TBookmarksForm::WBShowContextMenu(TWebView* sender, const QPoint& screenPoint) {
    if (Closing || sender->Closed) return;
    // Without a request the context keeps its defaults and only the screen point is set, so the
    // menu still opens, without link or image items.
    const QWebEngineContextMenuRequest* request = sender->lastContextMenuRequest();
    TContextRequest context;
    context.ScreenPoint = screenPoint;
    if (request) {
        context.Link = request->linkUrl().isValid() ? request->linkUrl().toString() : QString();
        if (request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage)
            context.ImageSrc = request->mediaUrl().toString();
        context.Selection = !request->selectedText().isEmpty();
        // The first match wins: editable field, image, link, then selection. A linked image
        // outside an editable field gets 1, not 5, yet Link stays filled, so the menu shows both
        // the link and the image items.
        context.Kind = request->isContentEditable() ? 2
                       : !context.ImageSrc.isEmpty() ? 1
                       : !context.Link.isEmpty()     ? 5
                       : context.Selection           ? 4
                                                     : 0;
    }
    // This has to be stored before either route below: the image answer writes its size into this
    // member, and the menu is prepared from it.
    ContextRequest = context;
    if (context.ImageSrc.isEmpty() || !request) {
        // Queued, so the engine's event handler returns before the menu opens.
        QMetaObject::invokeMethod(this, [this, screenPoint] { WMShowBrowserMenu(screenPoint); }, Qt::QueuedConnection);
        return;
    }
    // The image's size, as the page loaded it; the menu opens with the answer.
    const double zoom = sender->zoomFactor() > 0 ? sender->zoomFactor() : 1.0;
    // The click position includes the page's zoom and the page's own coordinates do not, so it is
    // divided out: at zoom 1.5 a click at 300, 150 asks for the element at 200, 100.
    const QPoint client = request->position();
    sender->ReadDocument(psElementAt, {int(client.x() / zoom), int(client.y() / zoom)}, this,
                         [this, screenPoint](const QVariant& value) {
                             // An answer that is no map, or has no FileSize, ends as an empty
                             // string here and is shown as "unknown"; the menu opens either way.
                             const QString size = value.toMap().value(QStringLiteral("FileSize")).toString();
                             ContextRequest.ImageFileSize = size.isEmpty() ? QStringLiteral("unknown") : size;
                             WMShowBrowserMenu(screenPoint);
                         });
}

// Both routes arrive here after a delay, so the window may be closing or the last page gone by
// now; hence the second check. The items are set just before the menu appears, and popup returns
// without waiting for a choice.
void TBookmarksForm::WMShowBrowserMenu(const QPoint& screenPoint) {
    if (Closing || !ActiveBrowser()) return;
    BrowserPopupMenuPopup();
    BrowserPopupMenu->popup(screenPoint);
}

// Fits the items to ContextRequest and the active page. Items that do not apply are hidden, while
// Stop and Refresh stay in place and are only greyed.
void TBookmarksForm::BrowserPopupMenuPopup() {
    const auto show = [this](const char* name, bool visible) { Command(QString::fromLatin1(name))->setVisible(visible); };
    TWebView* active = ActiveBrowser();
    const TContextRequest& context = ContextRequest;
    // The line's text decides whether there is a link: if LinkLineText returns nothing for an
    // address, all the link commands are hidden with it.
    const QString linkLine = LinkLineText(context.Link);
    const bool link = !linkLine.isEmpty();
    const bool image = !context.ImageSrc.isEmpty();
    show("PageImageLine", image);
    show("PageLinkLine", link);
    if (link) Command(QStringLiteral("PageLinkLine"))->setText(linkLine);
    if (image)
        Command(QStringLiteral("PageImageLine"))->setText(ImageLineText(context.ImageSrc, context.ImageFileSize));
    for (const char* name : {"PageOpen", "PageOpenInNewPage", "CopyLinkLocationIntoNote1", "PageCopyLinkLocation"})
        show(name, link);
    for (const char* name : {"PageCopyImage", "PageSaveImageAs"})
        show(name, image);
    for (const char* name : {"CopyTextIntoCurrentNote1", "PageCut", "PageCopy", "CopyToCommonPhrases1"})
        show(name, context.Selection);
    const bool editable = context.Kind == 2;
    // The clipboard is looked at each time the menu opens, and only for text, so a clipboard
    // holding just a picture leaves Paste hidden.
    show("PagePaste", editable && !QApplication::clipboard()->text().isEmpty());
    show("PasteCommonPhrase1", editable);
    show("PasteBookmarkDetails1", editable && vdt.FocusedNode());
    // At most one of the two is enabled: Stop while the page is busy, Refresh while it is idle.
    const bool busy = active && active->Busy();
    Command(QStringLiteral("PageStop"))->setEnabled(busy);
    Command(QStringLiteral("PageRefresh"))->setEnabled(active && !busy);
}

// A "Paste Bookmark Details" item: the field goes straight into the page's
// focused field. The clipboard is not touched, so a password never reaches
// other programs or a clipboard history.
void TBookmarksForm::PasteBookmarkDetailsClick(int tag) {
    // A row without data of its own is taken as a detail row, and its parent is tried once. If
    // that has no data either, nothing is pasted.
    TNode* focused = vdt.FocusedNode();
    if (focused && !vdt.GetNodeData(focused)) focused = vdt.GetParent(focused); // a detail row
    const TURLData* bookmark = focused ? vdt.GetNodeData(focused) : nullptr;
    TWebView* active = ActiveBrowser();
    if (!bookmark || !active) return;
    const QString text = BookmarkField(*bookmark, tag);
    if (text.isEmpty()) return;
    active->InsertIntoFocusedField(text, this);
}

// "Open in New Page"
void TBookmarksForm::OpenLinkInNewPageClick() {
    // Copied first, so the address stays the same while the new page is being made.
    const QString link = ContextRequest.Link;
    if (link.isEmpty()) return;
    // The page starts blank and is sent to the link afterwards; LoadPagesInBackground is handed on
    // to the page's creation. No page means nothing to navigate.
    TWebView* page = NewBrowserPage(QStringLiteral("about:blank"), LoadPagesInBackground);
    if (!page) return;
    (void)page->Navigate(link);
    RebuildPageTabs();
}

// "Copy Image"
void TBookmarksForm::CopyImageClick() {
    // The engine copies the image that was clicked, as it remembers it; ImageSrc serves here only
    // to check the file name.
    TWebView* active = ActiveBrowser();
    if (!active || !IsCopyableImageName(ImageUrlFileName(ContextRequest.ImageSrc))) return;
    active->page()->triggerAction(QWebEnginePage::CopyImageToClipboard);
}

// "Save Image as..."
void TBookmarksForm::SaveImageAsClick() {
    TWebView* active = ActiveBrowser();
    if (!active || ContextRequest.ImageSrc.isEmpty()) return;
    // The dialog runs its own event loop, in which the page can be closed or deleted. The guarded
    // pointer and the Closed flag are both checked after it.
    QPointer<TWebView> page(active);
    // Taken before the dialog opens, because another right click would overwrite ContextRequest.
    const QUrl image(ContextRequest.ImageSrc);
    QFileDialog dialog(this, QStringLiteral("Save Image as..."));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("All files (*.*)"));
    dialog.setDirectory(LastSaveImagePath.isEmpty() ? AppPaths::DataFile(QStringLiteral("Data")) : LastSaveImagePath);
    dialog.selectFile(ImageUrlFileName(ContextRequest.ImageSrc));
    if (ExecModal(dialog) != QDialog::Accepted || !page || page->Closed) return;
    const QFileInfo target(dialog.selectedFiles().value(0));
    if (target.fileName().isEmpty()) return;
    LastSaveImagePath = target.absolutePath() + u'/';
    // The engine downloads it with the page's cookies; this request alone
    // is placed where the user chose.
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(BrowserProfile, &QWebEngineProfile::downloadRequested, this,
                          [image, target, connection](QWebEngineDownloadRequest* download) {
                              // The profile announces every download here, so requests for other
                              // addresses are left to other handlers.
                              if (download->url() != image) return;
                              // The handler serves one download and then removes itself. It needs
                              // the shared holder for this, since the connection's value exists
                              // only after connect has returned.
                              QObject::disconnect(*connection);
                              // The engine takes folder and name only before the request is
                              // accepted, so accept comes last.
                              download->setDownloadDirectory(target.absolutePath());
                              download->setDownloadFileName(target.fileName());
                              download->accept();
                          });
    // Started only after the handler is connected, otherwise the request could pass unseen.
    page->page()->download(image, target.fileName());
}

// Builds the menu in its display order and is meant to run once per form: a second run would add
// the entries again and connect each handler twice, so one click would act twice.
void ConnectPageMenu(TBookmarksForm& form) {
    QMenu* menu = form.BrowserPopupMenu;
    // BrowserPopupMenuPopup finds the items again by these names, so a name changed here must be
    // changed there too.
    const auto item = [&form, menu](const char* name, const QString& caption) {
        QAction* action = form.Command(QString::fromLatin1(name), caption);
        menu->addAction(action);
        return action;
    };
    // The form is the receiver, so the connections end when it is destroyed.
    const auto handled = [&form, &item](const char* name, const QString& caption, auto handler) {
        QAction* action = item(name, caption);
        QObject::connect(action, &QAction::triggered, &form, handler);
        return action;
    };
    // The two lines name what lies under the mouse; they do nothing.
    handled("PageImageLine", QString(), [] {})->setEnabled(false);
    handled("PageLinkLine", QString(), [] {})->setEnabled(false);
    menu->addSeparator();
    menu->addAction(form.Command(QStringLiteral("BrowserBackButton")));
    menu->addAction(form.Command(QStringLiteral("BrowserForwardButton")));
    menu->addSeparator();
    // Goes through the address box, as if the link had been typed there and Go pressed.
    handled("PageOpen", QStringLiteral("Open"), [&form] {
        form.SetAddressText(form.ContextRequest.Link);
        form.BrowserGoClick();
    });
    handled("PageOpenInNewPage", QStringLiteral("Open in New Page"), [&form] { form.OpenLinkInNewPageClick(); });
    menu->addSeparator();
    // The notes' items; the notes connect them.
    item("CopyTextIntoCurrentNote1", QStringLiteral("Copy Text Into Current Note"));
    item("CopySourceHTMLIntoCurrentNote1", QStringLiteral("Copy Source HTML Into Current Note"));
    item("CopyLinkLocationIntoNote1", QStringLiteral("Copy Link Location Into Note"));
    menu->addSeparator();
    // Makes a handler that looks up the active page when the item is chosen, not when the menu is
    // built, so it follows the user from page to page.
    const auto pageAction = [&form](QWebEnginePage::WebAction action) {
        return [&form, action] {
            if (TWebView* active = form.ActiveBrowser()) active->page()->triggerAction(action);
        };
    };
    handled("PageCut", QStringLiteral("Cut"), pageAction(QWebEnginePage::Cut));
    handled("PageCopy", QStringLiteral("Copy"), pageAction(QWebEnginePage::Copy));
    handled("PageCopyImage", QStringLiteral("Copy Image"), [&form] { form.CopyImageClick(); });
    handled("PageCopyLinkLocation", QStringLiteral("Copy Link Location"), [&form] {
        if (!form.ContextRequest.Link.isEmpty()) QApplication::clipboard()->setText(form.ContextRequest.Link);
    });
    // The common phrases' items; the phrases connect them.
    item("CopyToCommonPhrases1", QStringLiteral("Copy to Common Phrases"));
    handled("PagePaste", QStringLiteral("Paste"), pageAction(QWebEnginePage::Paste));
    item("PasteCommonPhrase1", QStringLiteral("Paste Common Phrase"));
    QAction* details = item("PasteBookmarkDetails1", QStringLiteral("Paste Bookmark Details"));
    auto* detailsMenu = new QMenu(menu);
    // A null caption marks a separator, so the caption is tested and the tag of -1 never reaches a
    // command.
    for (const auto& [caption, tag] : BookmarkDetailItems) {
        if (!caption) {
            detailsMenu->addSeparator();
            continue;
        }
        // The tag makes each command's name unique: "Username" with tag 6 becomes
        // PasteBookmarkDetails1_6.
        QAction* field = form.Command(QStringLiteral("PasteBookmarkDetails1_%1").arg(tag), QString::fromLatin1(caption));
        field->setData(tag);
        QObject::connect(field, &QAction::triggered, &form, [&form, tag] { form.PasteBookmarkDetailsClick(tag); });
        detailsMenu->addAction(field);
    }
    details->setMenu(detailsMenu);
    // The parent item does nothing itself; the submenu's items do the work.
    QObject::connect(details, &QAction::triggered, &form, [] {});
    handled("PageSelectAll", QStringLiteral("Select All"), pageAction(QWebEnginePage::SelectAll));
    menu->addSeparator();
    handled("PageSaveImageAs", QStringLiteral("Save Image as..."), [&form] { form.SaveImageAsClick(); });
    handled("PageSaveWebPageAs", QStringLiteral("Save Web Page as..."), [&form] { form.SavePageClick(); });
    menu->addSeparator();
    handled("PageStop", QStringLiteral("Stop"), [&form] { form.BrowserStopClick(); });
    handled("PageRefresh", QStringLiteral("Refresh"), [&form] { form.BrowserRefreshClick(); });
    // The page's properties are the page-properties window's.
    item("PageProperties1", QStringLiteral("Properties"));
    menu->addSeparator();
    item("ShowPageSource1", QStringLiteral("Show Page Source"));
    item("ShowPageImageLinks1", QStringLiteral("Show Page Image Links"));
    item("ShowPageLinks1", QStringLiteral("Show Page Links"));
    item("DownloadLinkedFiles1", QStringLiteral("Download Linked Files"));
    menu->addSeparator();
    // Needs no handler: choosing any item closes the menu.
    menu->addAction(QStringLiteral("Cancel"));
}
