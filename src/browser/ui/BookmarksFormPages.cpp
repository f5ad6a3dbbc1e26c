// The browser pages: making, showing, closing and releasing them, and the
// page commands of the "New" and "Close" buttons, the tab menus and the
// Browser menu.
//
// Nothing here waits for a page. The engine's page is ready for a load as
// soon as it is made, and it stops at once when told to, so making,
// closing and releasing a page never run an event loop of their own; a
// page that is still loading (a stalled server) closes at once.

#include "app/ui/BookmarksForm.h"

#include "app/ui/MessageBoxes.h"
#include "browser/core/BrowserPageRules.h"
#include "browser/ui/WebControl.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QWebEngineProfile>
#include <QGuiApplication>
#include <QTimer>

#include <unistd.h>

#include <utility>

using namespace BrowserPages;

QList<bool> TBookmarksForm::LivePages() const {
    QList<bool> live;
    live.reserve(BrowserPageList.size());
    for (const TWBData& record : BrowserPageList)
        live << record.Live();
    return live;
}

TWebView* TBookmarksForm::NewBrowserPage(const QString& address, bool inBackground, TWebPage* adopt) {
    if (!UnlimitedNumberOfBrowserPages && LivePageCount >= MaxNumberOfBrowserPages) {
        ShowMessageBox(mkWarning, PageLimitText(LivePageCount), QString());
        return nullptr;
    }
    if (DispWarnAfterNumberOfBrowserPages && LivePageCount > WarnAfterNumberOfBrowserPages)
        ShowMessageBox(mkWarning, PageWarningText(LivePageCount), QString());

    TWBData record;
    record.PageNumber = qint32(BrowserPageList.size());
    record.Address = address;
    const int index = int(BrowserPageList.size());

    // The engine starts with the first page, not with the window. For the
    // root user with the sandbox on it would end the program: say so once
    // and make no page.
    if (!BrowserProfile && !BrowserPages::WebEngineCanStart(geteuid() == 0, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
                                                            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))) {
        static bool told = false;
        if (!told) {
            told = true;
            ShowMessageBox(mkWarning, BrowserPages::WebEngineRefusedText(), QString());
        }
        return nullptr;
    }
    if (!BrowserProfile) {
        BrowserProfile = MakeBrowserProfile(this);
        SetNoNameRule(BrowserProfile, PopupNewPageMode == 1);
    }
    auto* control = new TWebView(BrowserProfile, PagePanel, adopt);
    control->Tag = index;
    control->setGeometry(PagePanel->rect());
    record.Control = control;
    BrowserPageList << record;
    ConnectPageEvents(control);
    ApplyDownloadOptions(control);

    MakingPage = true;
    if (inBackground) {
        control->hide();
        control->lower();
    } else {
        ShowBrowserPage(index);
    }
    MakingPage = false;
    return control;
}

TWebView* TBookmarksForm::ActiveBrowser() {
    const int index = ActivePageIndex();
    return index < 0 ? nullptr : BrowserPageList[index].Control;
}

int TBookmarksForm::ActivePageIndex() {
    if (Closing) return -1;
    for (int i = 0; i < BrowserPageList.size(); ++i) {
        TWBData& record = BrowserPageList[i];
        if (!record.Live()) continue;
        record.Control->Tag = i;
        // Hidden by the program, not by a hidden window: the page shown in
        // the pane is active also while the window is minimised.
        if (!record.Control->isHidden()) return i;
    }
    return -1;
}

void TBookmarksForm::ShowBrowserPage(int index) {
    TWebView* shown = nullptr;
    for (TWBData& record : BrowserPageList) {
        if (!record.Live()) continue;
        if (record.Control->Tag == index)
            shown = record.Control;
        else
            record.Control->hide();
    }
    if (!shown) return;
    shown->setGeometry(PagePanel->rect());
    shown->show();
    shown->raise();
}

bool TBookmarksForm::AnyPageBusy() const {
    if (Closing) return false;
    for (const TWBData& record : BrowserPageList)
        if (record.Live() && record.Control->Busy()) return true;
    return false;
}

int TBookmarksForm::NextLivePageIndex(int index) const {
    return BrowserPages::NextLivePageIndex(LivePages(), index);
}

void TBookmarksForm::AfterActivePageChanged() {
    if (TWebView* active = ActiveBrowser()) {
        SetAddressText(active->Address());
        UpdateAddressBarIcon();
    }
    UpdateStatus();
}

// The close steps 2 to 4: the record is marked closed and its view freed.
static void ClosePageRecord(TWBData& record) {
    record.Closed = true;
    record.NavigationInProgress = false;
    if (TWebView* control = record.Control) {
        record.Control = nullptr;
        control->Release();
        control->hide();
        control->Dispose();
    }
}

void TBookmarksForm::ClosePage(int index) {
    if (index < 0 || index >= BrowserPageList.size()) return;
    Timer1->stop();
    ClosePageRecord(BrowserPageList[index]);
    const int next = NextLivePageIndex(index);
    RebuildPageTabs();
    ShowBrowserPage(next);
    RebuildPageTabs();
    if (ActiveBrowser()) AfterActivePageChanged();
    // The timer also saves the file: it runs again whatever page is left.
    Timer1->start();
}

void TBookmarksForm::CloseOtherPages(int keep) {
    if (BrowserPageList.size() < 2 || LivePageCount < 2 || keep < 0 || keep >= BrowserPageList.size()) return;
    if (!BrowserPageList[keep].Live()) return;
    const bool keptWasActive = ActivePageIndex() == keep;
    Timer1->stop();
    for (int i = int(BrowserPageList.size()) - 1; i >= 0; --i)
        if (i != keep && BrowserPageList[i].Control) ClosePageRecord(BrowserPageList[i]);
    RebuildPageTabs();
    ShowBrowserPage(keep);
    RebuildPageTabs();
    if (!keptWasActive) {
        SetAddressText(BrowserPageList[keep].Control->Address());
        UpdateAddressBarIcon();
    }
    UpdateStatus();
    Timer1->start();
}

void TBookmarksForm::ReleaseBrowserPage(TWebView* control) {
    if (!control) return;
    control->Release();
    delete control;
}

bool TBookmarksForm::AnyPagePrinting() const {
    if (!PagePanel) return false;
    // Closed pages that still print are children of the panel too.
    const QList<TWebView*> views = PagePanel->findChildren<TWebView*>(Qt::FindDirectChildrenOnly);
    return std::any_of(views.cbegin(), views.cend(), [](const TWebView* view) { return view->Printing(); });
}

namespace {

// Pages the engine still printed when the window's wait ran out: they leave
// the window, and are freed once the engine is done with them, with the
// profile and the printer they print on after them.
class TPrintingPagesReaper : public QObject {
public:
    TPrintingPagesReaper(const QList<TWebView*>& views, QWebEngineProfile* profile, std::shared_ptr<QPrinter> printer)
        : Printer(std::move(printer)) {
        for (TWebView* view : views) {
            view->Release();
            view->hide();
            view->setParent(nullptr);
            Views << view;
        }
        if (profile) profile->setParent(this);
        startTimer(200);
    }

protected:
    void timerEvent(QTimerEvent*) override {
        for (const QPointer<TWebView>& view : Views)
            if (view && view->Printing()) return;
        for (const QPointer<TWebView>& view : Views)
            delete view.data();
        Views.clear();
        deleteLater(); // the profile, a child, goes after the pages
    }

private:
    QList<QPointer<TWebView>> Views;
    std::shared_ptr<QPrinter> Printer;
};

} // namespace

void TBookmarksForm::WaitForPagePrints() {
    if (!AnyPagePrinting()) return;
    // Freeing a page the engine prints would pull the page from under it.
    // The window keeps painting meanwhile; the user's input waits.
    if (StatusText) StatusText->setText(QStringLiteral("Waiting for the page to finish printing..."));
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    connect(&check, &QTimer::timeout, &loop, [this, &loop, &clock] {
        if (!AnyPagePrinting() || clock.elapsed() >= PrintFinishWaitMs) loop.quit();
    });
    check.start(50);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!AnyPagePrinting()) return;
    // The bound is reached: the window goes now, the pages that still print
    // later.
    QList<TWebView*> printing;
    for (TWebView* view : PagePanel->findChildren<TWebView*>(Qt::FindDirectChildrenOnly))
        if (view->Printing()) printing << view;
    for (TWBData& record : BrowserPageList)
        if (printing.contains(record.Control)) record.Control = nullptr;
    new TPrintingPagesReaper(printing, BrowserProfile, Printer);
    BrowserProfile = nullptr;
}

void TBookmarksForm::ReleaseAllBrowserPages() {
    WaitForPagePrints();
    // The pane's watcher reads members that are gone once the window's own
    // destructor has run; it stops watching first.
    delete BrowserEvents;
    BrowserEvents = nullptr;
    for (int i = int(BrowserPageList.size()) - 1; i >= 0; --i) {
        TWebView* control = BrowserPageList[i].Control;
        BrowserPageList[i].Control = nullptr;
        ReleaseBrowserPage(control);
    }
    BrowserPageList.clear();
    // Popup pages still waiting for their name are pages of the profile too.
    // (A page's late answers, run as it goes, may still take one from the
    // list: the list is emptied first.)
    qDeleteAll(std::exchange(PopupCatchers, {}));
    // Views closed earlier may still wait for their deferred delete; they
    // hold pages of this profile, so they go first.
    if (PagePanel)
        for (TWebView* view : PagePanel->findChildren<TWebView*>(Qt::FindDirectChildrenOnly))
            delete view;
    // The profile is a child of the window and goes with it, after every
    // page; freeing it here, while the engine still tears down the pages'
    // widgets, would pull them from under the window.
}

void TBookmarksForm::OpenFirstBrowserPage() {
    if (!BrowserPageList.isEmpty()) return;
    NewBrowserPage(QStringLiteral("about:blank"), false);
    RebuildPageTabs();
    BrowserHomeButtonClick();
    if (CheckDefBrowserAtStart) CheckDefaultBrowser(true);
    if (CommandLineArguments.value(0).compare(QStringLiteral("-newpage"), Qt::CaseInsensitive) == 0 &&
        CommandLineArguments.size() > 1)
        OpenURL(CommandLineArguments.value(1));
}

// ---- Commands

// "New Blank Page"
void TBookmarksForm::NewBlankPageClick() {
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier) || (ShiftHeld && ShiftHeld())) {
        NewHomePageClick();
        return;
    }
    NewBrowserPage(QStringLiteral("about:blank"), false);
    RebuildPageTabs();
    UpdateStatus();
}

// "New Home Page"
void TBookmarksForm::NewHomePageClick() {
    NewBrowserPage(QStringLiteral("about:blank"), false);
    RebuildPageTabs();
    BrowserHomeButtonClick();
}

// "Duplicate Current Page"
void TBookmarksForm::DuplicateCurrentPageClick() {
    TWebView* active = ActiveBrowser();
    if (!active) return;
    const QString address = active->Address();
    NewBrowserPage(QStringLiteral("about:blank"), false);
    RebuildPageTabs();
    SetAddressText(address);
    BrowserGoClick();
}

// "Duplicate This Page"
void TBookmarksForm::DuplicatePageClick(int index) {
    if (index < 0 || index >= BrowserPageList.size() || !BrowserPageList[index].Control) return;
    const QString address = BrowserPageList[index].Control->Address();
    NewBrowserPage(QStringLiteral("about:blank"), false);
    RebuildPageTabs();
    SetAddressText(address);
    BrowserGoClick();
}

// "Close Current Page"
void TBookmarksForm::CloseCurrentPageClick() {
    const int active = ActivePageIndex();
    if (BrowserPageList.size() > 1 && LivePageCount > 1 && active >= 0) ClosePage(active);
}

// "Close This Page"
void TBookmarksForm::ClosePageClick(int index) {
    if (LivePageCount > 1 && index >= 0 && index < BrowserPageList.size() && BrowserPageList[index].Live())
        ClosePage(index);
}

// "Close All Other Pages" of the "Close" drop-down
void TBookmarksForm::CloseAllOtherPagesClick() {
    const int active = ActivePageIndex();
    if (active >= 0) CloseOtherPages(active);
}

// "Close All Other Pages" of a tab's menu
void TBookmarksForm::CloseOtherPagesClick(int index) {
    CloseOtherPages(index);
}

// "Next Tab Page" / "Previous Tab Page"
void TBookmarksForm::NextTabPageClick(int step) {
    const int active = ActivePageIndex();
    if (BrowserPageList.size() <= 1 || active < 0) return;
    ShowBrowserPage(NextTabIndex(LivePages(), active, step));
    RebuildPageTabs();
    if (ActiveBrowser()) AfterActivePageChanged();
}
