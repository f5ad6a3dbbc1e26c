// Popups: a page's request for a new window, decided by the popup mode, and
// the rule for windows asked for under a name with the no-name marker.
//
// While popups are never allowed, such a window loads in the page that
// asked, as a link without a target would. Links and forms are handled in
// the page itself (SetNoNameRule: their target is cleared before they
// navigate). What that misses, window.open(address, name) above all, reaches
// the window as a request for a new window, and the engine tells the name
// only to the page made for it. So in that mode the request gets a catcher:
// a page without a view that holds its first load, has its window.name read
// in the program's own world, and then either hands the address to the
// opener and goes, or becomes the popup's page when the rules allow one.

#include "app/ui/BookmarksForm.h"

#include "app/ui/MessageBoxes.h"
#include "browser/core/BrowserPageRules.h"
#include "browser/ui/WebControl.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEngineScript>

using namespace BrowserPages;

namespace {
// Catchers waiting at once; a page that asks for more windows meanwhile (a
// script opening them in a loop) is refused, as any popup is in this mode.
constexpr int MaxPopupCatchers = 4;
} // namespace

QWebEnginePage* TBookmarksForm::WBNewWindow2(TWebView* sender) {
    if (Closing) return nullptr;
    const bool shift =
        QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier) || (ShiftHeld && ShiftHeld());
    const bool loading = sender->Busy();
    // Only in this mode can the window's name change where it opens.
    if (PopupNewPageMode == 1) return CatchPopup(sender, shift, loading);
    if (!PopupOpensNewPage(sender, shift, loading)) return nullptr;
    TWebView* page = NewBrowserPage(QStringLiteral("about:blank"), LoadPagesInBackground);
    if (!page) return nullptr;
    RebuildPageTabs();
    return page->Page();
}

bool TBookmarksForm::PopupOpensNewPage(TWebView* sender, bool shift, bool loading) {
    const TPopupDecision decision = DecidePopup(Closing, shift, loading, PopupNewPageMode);
    if (decision != pdAsk) return decision == pdNewPage;
    QPointer<TWebView> requester(sender);
    const int answer = ShowChoiceBox(mkConfirmation, PopupQuestion(sender->Address()), QString(),
                                     QStringLiteral("&New Page"), QStringLiteral("&Never Allow"),
                                     QStringLiteral("&Cancel"));
    if (answer == 7) SetPopupMode(1);
    return answer == 6 && requester && !requester->Closed && !Closing;
}

QWebEnginePage* TBookmarksForm::CatchPopup(TWebView* sender, bool shift, bool loading) {
    if (!BrowserProfile || PopupCatchers.size() >= MaxPopupCatchers) return nullptr;
    auto* catcher = new TWebPage(BrowserProfile, this);
    PopupCatchers << catcher;
    QPointer<TWebPage> guard(catcher);
    QPointer<TWebView> opener(sender);
    catcher->OnCaught = [this, guard, opener, shift, loading](const QUrl& url) {
        if (guard) DecideCaughtPopup(guard, opener, url, shift, loading);
    };
    // A window opened without an address never loads: its name decides
    // all the same.
    QTimer::singleShot(PopupNameWaitMs, catcher, [this, guard, opener, shift, loading] {
        if (!guard || !guard->OnCaught) return;
        guard->OnCaught = nullptr;
        DecideCaughtPopup(guard, opener, QUrl(), shift, loading);
    });
    return catcher;
}

void TBookmarksForm::DecideCaughtPopup(TWebPage* catcher, TWebView* opener, const QUrl& url, bool shift,
                                       bool loading) {
    QPointer<TWebPage> guard(catcher);
    QPointer<TWebView> openerGuard(opener);
    const auto discard = [this, guard] {
        if (!guard) return;
        PopupCatchers.removeOne(guard.data());
        guard->deleteLater();
    };
    // The name as the window has it, read in the program's world: the page
    // that asked for the window has no way into that world. A window whose
    // name does not come in time (its page busy with many windows at once)
    // is refused, as any popup is in this mode; its page goes when the
    // engine answers at last (freeing it before would pull it from under
    // the engine), or with the window.
    const auto refused = std::make_shared<bool>(false);
    QTimer::singleShot(PopupNameWaitMs, catcher, [refused] { *refused = true; });
    catcher->runJavaScript(
        QStringLiteral("window.name"), QWebEngineScript::ApplicationWorld,
        [this, guard, openerGuard, url, shift, loading, discard, refused](const QVariant& name) {
            if (!guard) return;
            if (*refused) {
                discard();
                return;
            }
            if (Closing || !openerGuard || openerGuard->Closed) {
                discard();
                return;
            }
            if (ClearsTarget(name.toString(), PopupNewPageMode)) {
                discard();
                if (!url.isEmpty()) openerGuard->page()->load(url);
                return;
            }
            if (!PopupOpensNewPage(openerGuard, shift, loading) || !guard) {
                discard();
                return;
            }
            PopupCatchers.removeOne(guard.data());
            TWebView* page = NewBrowserPage(QStringLiteral("about:blank"), LoadPagesInBackground, guard);
            if (!page) {
                guard->deleteLater();
                return;
            }
            RebuildPageTabs();
            if (!url.isEmpty()) page->page()->load(url);
        });
}

void TBookmarksForm::UpdateNoNameRule() {
    const bool on = PopupNewPageMode == 1;
    if (BrowserProfile) SetNoNameRule(BrowserProfile, on);
    for (const TWBData& record : BrowserPageList)
        if (record.Live()) record.Control->ApplyNoNameRule(on);
}
