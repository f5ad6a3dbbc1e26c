// Printing the active page ("Print Current Page", "Print Preview", "Page
// Setup...", "Printer Settings...") and the browser's internet settings
// ("Internet Settings", "Internet Browser Settings").
//
// The engine prints a page into PDF in the background; nothing waits for
// it. When the pages arrive, the preview opens, or the pages go to the
// printer, each with the page's title, page number, address and date around
// it. A page the user closed in the meantime prints nothing; closing the
// window lets a print for the printer finish. The printer is the
// program's one printer, as last set up, shared with the URL list's
// printing.

#include "app/ui/BookmarksForm.h"

#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "browser/ui/InternetSettingsForm.h"
#include "browser/ui/PagePrinter.h"
#include "browser/ui/WebControl.h"

#include <QAction>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

using TPrintedPages = std::function<void(const QByteArray& pdf, const TPrintFrame& frame)>;

// Prints the page into PDF laid out on layout; done runs later with the
// bytes (empty when the engine failed), unless the user closed the page
// first, or the window went. A print for the printer (toPrinter) still goes
// out when the window closes meanwhile: the window waits for it, or hands
// the page on to finish it (WaitForPagePrints).
void PrintToPdf(TBookmarksForm& form, TWebView& page, const QPageLayout& layout, TPrintedPages done,
                bool toPrinter = false) {
    QPointer<TBookmarksForm> formGuard(&form);
    QPointer<TWebView> pageGuard(&page);
    const TPrintFrame frame{page.Title().isEmpty() ? page.Address() : page.Title(), page.Address(),
                            QDateTime::currentDateTime()};
    page.PrintToPdf(layout, [formGuard, pageGuard, frame, toPrinter, done = std::move(done)](const QByteArray& pdf) {
        const bool windowGoing = !formGuard || formGuard->Closing;
        const bool pageClosed = !pageGuard || pageGuard->Closed;
        if (toPrinter ? (windowGoing || !pageClosed) : (!windowGoing && !pageClosed)) done(pdf, frame);
    });
}

// What the preview shows: the pages as printed for one layout. When the
// user turns the paper in the preview, the pages are printed anew for it
// and the preview follows when they arrive.
struct TPreviewPages {
    QByteArray Pdf;
    TPrintFrame Frame;
    QPageLayout Layout;
    bool Reprinting = false;
};

bool SameLayout(const QPageLayout& a, const QPageLayout& b) {
    return a.pageSize().isEquivalentTo(b.pageSize()) && a.orientation() == b.orientation() &&
           a.margins(QPageLayout::Point) == b.margins(QPageLayout::Point);
}

} // namespace

void TBookmarksForm::ConnectPagePrint() {
    const auto command = [this](const QString& name, const QString& caption, auto handler, const QKeySequence& key = {}) {
        QAction* action = Command(name, caption);
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction* preview = command(QStringLiteral("PrintPreview1"), QStringLiteral("Print Preview"),
                               [this] { PrintPreviewClick(); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    QAction* pageSetup = command(QStringLiteral("PageSetup1"), QStringLiteral("Page Setup..."), [this] { PageSetupClick(); });
    QAction* printerSettings = command(QStringLiteral("PrinterSettings1"), QStringLiteral("Printer Settings..."),
                                       [this] { PrintActivePage(false); });
    QAction* internet = command(QStringLiteral("InternetSettings1"), QStringLiteral("Internet Settings"),
                                [this] { InternetSettingsClick(); }, QKeySequence(Qt::CTRL | Qt::Key_T));
    QAction* internetTools = command(QStringLiteral("InternetBrowserSettings1"),
                                     QStringLiteral("Internet Browser Settings"), [this] { InternetSettingsClick(); });

    // Beside "Print Current Page" in the Browser menu; the settings last.
    const QList<QAction*> items = BrowserMenu->actions();
    const qsizetype print = items.indexOf(Command(QStringLiteral("PrintCurrentPage1")));
    QAction* before = print >= 0 ? items.value(print + 1) : nullptr;
    BrowserMenu->insertActions(before, {preview, pageSetup, printerSettings});
    BrowserMenu->addSeparator();
    BrowserMenu->addAction(internet);
    BrowserToolbar->addAction(internet);
    // In the Tools menu after "Clear Internet Browser Cache" when it is there.
    const QList<QAction*> tools = ToolsMenu->actions();
    const qsizetype cache = tools.indexOf(Command(QStringLiteral("TBItem439")));
    ToolsMenu->insertAction(cache >= 0 ? tools.value(cache + 1) : nullptr, internetTools);
}

std::shared_ptr<QPrinter> TBookmarksForm::PagePrinter() {
    if (!Printer) Printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return Printer;
}

// "Print Preview"
void TBookmarksForm::PrintPreviewClick() {
    TWebView* active = ActiveBrowser();
    if (!active) return;
    const std::shared_ptr<QPrinter> printer = PagePrinter();
    const QPageLayout layout = printer->pageLayout();
    QPointer<TWebView> pageGuard(active);
    PrintToPdf(*this, *active, layout, [this, printer, layout, pageGuard](const QByteArray& pdf, const TPrintFrame& frame) {
        if (pdf.isEmpty()) return; // the engine could not print it: nothing to show
        auto pages = std::make_shared<TPreviewPages>(TPreviewPages{pdf, frame, layout});
        QPrintPreviewDialog dialog(printer.get(), this);
        dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
        dialog.setWindowTitle(QStringLiteral("Print Preview - ") + frame.Title);
        QPointer<QPrintPreviewWidget> view(dialog.findChild<QPrintPreviewWidget*>());
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, pages, view, pageGuard](QPrinter* target) {
            PaintPrintedPages(pages->Pdf, *target, pages->Frame, PreviewDpi);
            // Another paper or margins: the pages as they stand are fitted
            // in meanwhile, and printed anew for the new layout.
            const QPageLayout wanted = target->pageLayout();
            if (SameLayout(wanted, pages->Layout) || pages->Reprinting || !pageGuard || pageGuard->Closed) return;
            pages->Reprinting = true;
            PrintToPdf(*this, *pageGuard, wanted, [pages, view, wanted](const QByteArray& pdf, const TPrintFrame& frame) {
                pages->Reprinting = false;
                if (pdf.isEmpty()) return;
                pages->Pdf = pdf;
                pages->Frame = frame;
                pages->Layout = wanted;
                if (view) view->updatePreview();
            });
        });
        const TFullPagePrinting fullPage(*printer);
        ExecModal(dialog);
    });
    UpdateStatus();
}

// "Page Setup..."
void TBookmarksForm::PageSetupClick() {
    if (!ActiveBrowser()) return;
    QPageSetupDialog dialog(PagePrinter().get(), this);
    ExecModal(dialog);
    UpdateStatus();
}

// "Print Current Page" and "Printer Settings...": the print dialog, then the
// page with its header and footer. Both print the engine's pages drawn at
// PrintDpi: the engine's own printing draws every page as a picture at the
// printer's full resolution, which takes minutes for a long page and holds
// the window's closing up as long. Only "Print Current Page" reports a
// print that failed.
void TBookmarksForm::PrintActivePage(bool reportFailure) {
    TWebView* active = ActiveBrowser();
    if (!active) return;
    QPointer<TWebView> pageGuard(active);
    const std::shared_ptr<QPrinter> printer = PagePrinter();
    QPrintDialog dialog(printer.get(), this);
    if (ExecModal(dialog) == QDialog::Accepted && pageGuard && !pageGuard->Closed) {
        QPointer<TBookmarksForm> formGuard(this);
        PrintToPdf(
            *this, *pageGuard, printer->pageLayout(),
            [printer, formGuard, reportFailure](const QByteArray& pdf, const TPrintFrame& frame) {
                const TFullPagePrinting fullPage(*printer);
                const bool printed = !pdf.isEmpty() && PaintPrintedPages(pdf, *printer, frame, PrintDpi) > 0;
                if (!printed && reportFailure && formGuard && !formGuard->Closing)
                    ShowMessageBox(mkError, QStringLiteral("Error printing. The page could not be printed."),
                                   QString());
            },
            true);
    }
    UpdateStatus();
}

// "Internet Settings" / "Internet Browser Settings". The dialog needs no
// page, so it opens in the organizer alone too.
void TBookmarksForm::InternetSettingsClick() {
    TWebView* active = ActiveBrowser();
    TInternetSettingsForm dialog(HomePageAddress(), active ? active->Address() : QString(), this);
    // The engine's history exists once it has run a page.
    if (BrowserProfile)
        dialog.DeleteBrowsingHistory = [this] {
            if (!BrowserProfile) return;
            BrowserProfile->clearHttpCache();
            BrowserProfile->clearAllVisitedLinks();
            BrowserProfile->cookieStore()->deleteAllCookies();
        };
    if (ExecModal(dialog) == QDialog::Accepted && dialog.HomePage() != HomePageAddress()) {
        const QString before = BrowserHomePage;
        BrowserHomePage = dialog.HomePage();
        if (const TResult<> written = WriteSettings(); !written) {
            BrowserHomePage = before;
            ShowMessageBox(mkError, written.Error(), QString());
        } else {
            emit SettingChanged(QStringLiteral("BrowserHomePage"));
        }
    }
    UpdateStatus();
}
