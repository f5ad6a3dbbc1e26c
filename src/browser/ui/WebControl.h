#pragma once
// The program's web control: one page (TWebPage) shown by one view
// (TWebView), both over the web engine, with every page of the program in
// one profile (MakeBrowserProfile). The main window keeps its pages as
// TWBData records (browser/ui/WBData.h) and reaches each page through its
// view.
//
// Reading the document: every script the program runs in a page is one
// entry of TPageScript, run in the engine's isolated application world, so
// a page's own scripts can neither see nor replace them, and the program
// never runs in the page's world. Answers come back later on the window's
// thread; an answer for a view that was closed or freed meanwhile is
// dropped, so callers never wait and never see a stale page.
//
//     view->ReadDocument(psLinks, {}, this, [](const QVariant& links) { ... });
//
// The tools of the browser (quick links, phrases, page properties) use
// ReadDocument for links, images, the selection and the focused field, and
// InsertIntoFocusedField to type text into a form.

#include "base/Result.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QPageLayout;
class QPrinter;
class QWebEngineProfile;

// The profile of the program's pages: cookies, cache and local storage under
// the per-user data folder ("WebEngine"), the user agent "Orvelle". The
// caller owns it and deletes it after the last page.
QWebEngineProfile* MakeBrowserProfile(QObject* owner);

// The rule for targets named with BrowserPages::NoNameTarget while popups are
// never allowed: a link or form whose target holds the marker loads where a
// link without a target would. A script of the program's own world, in
// every document and frame made while the rule is on, clears such a target
// for the one navigation it starts (the page keeps its attribute). The
// profile carries it only while on, so documents pay nothing otherwise;
// documents already open follow TWebView::ApplyNoNameRule.
void SetNoNameRule(QWebEngineProfile* profile, bool on);

// The scripts the program runs in pages. Each answers one value:
enum TPageScript {
    psDocumentName,  // text: the document's title as the document holds it
    psSelectionType, // text: "None" when nothing is selected, else "Text"
    psSelectionText, // text: the selected text
    psActiveElement, // map: Tag (upper case), Href (a link's address), Editable (bool)
    psElementAt,     // map for the element at client point (args x, y): Tag, Href, Src, Alt,
                     // Width, Height, FileSize (bytes as text, empty when unknown)
    psLinks,         // list of maps: Href, Text
    psImages,        // list of maps: Src, Alt, Width, Height, FileSize (as psElementAt)
    psReferrer,      // text: the address of the page that led to this one, empty when none
    psInsertText,    // bool: args text went into the focused field at its caret
    psScrollTo,      // nothing: the window scrolls to args x, y
    psScrollBottom,  // nothing: the window scrolls to x 0, y = the screen's height
    psPageScriptCount
};
// The source of a script; args are handed to it as the array "args".
QString PageScriptSource(TPageScript script);

class TWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    TWebPage(QWebEngineProfile* profile, QObject* parent);

    // Before a navigation: true lets it go on. The page itself refuses an
    // address over the length limit and a local file that the user did not
    // ask for (typed or given to Navigate) before asking this.
    std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)> OnBeforeNavigate;
    // A request for a new window: the page to load it in, or null to refuse.
    std::function<QWebEnginePage*(WebWindowType type)> OnNewWindow;
    // Set on a page made for a new window before the program knows the
    // window's name: the page's first top-level navigation is held (not
    // loaded) and handed here, once.
    std::function<void(const QUrl& url)> OnCaught;
    // A script error of the page (never a blocking dialog).
    std::function<void(const QString& message, int line, const QString& source)> OnScriptError;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
};

class TWebView : public QWebEngineView {
    Q_OBJECT
public:
    // With adopt, the view shows that page (a page made for a new window)
    // and owns it; otherwise a new page of profile.
    TWebView(QWebEngineProfile* profile, QWidget* parent, TWebPage* adopt = nullptr);
    ~TWebView() override;

    TWebPage* Page() const { return WebPage; }
    // The record's index in the window's page list.
    int Tag = -1;
    // Set once the page is closed: answers and events for it are dropped.
    bool Closed = false;

    // Loads an address; a failure says why (empty, not an address, too long).
    TResult<> Navigate(const QString& address);
    bool Busy() const { return Loading; }
    // The address and title of the current document; empty when none.
    QString Address() const;
    QString Title() const;

    // The current document follows the no-name rule (SetNoNameRule).
    void ApplyNoNameRule(bool on);

    // Text size 0 (smallest) to 4 (largest).
    void SetTextSize(int size);
    int TextSize() const { return CurrentTextSize; }

    // Runs a script of the table in the isolated world; answer runs later
    // with its value, unless this view was closed or freed, or context was
    // freed, in the meantime.
    void ReadDocument(TPageScript script, const QVariantList& args, QObject* context,
                      std::function<void(const QVariant&)> answer);
    // Types text into the page's focused field at its caret, as a paste
    // would, without the clipboard; done(true) when a field took it.
    void InsertIntoFocusedField(const QString& text, QObject* context, std::function<void(bool)> done = {});

    // Stops loading, detaches the page's handlers and empties it, so that a
    // closed page holds nothing of its site and no late event reaches the
    // window. Nothing waits: the engine stops at once.
    void Release();
    // Frees the view: at once, or when the engine has finished printing it
    // (the engine must not lose a page it prints).
    void Dispose();

    // The engine is printing the page.
    bool Printing() const { return PrintJobs > 0; }

    // Prints the page into PDF laid out on layout, in the background; done
    // gets the bytes (empty when the engine failed), unless the view was
    // freed meanwhile; whether a closed view's pages still count is the
    // caller's to say.
    void PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done);

    // The right click inside the page: screen point; the window shows its
    // own menu.
    std::function<void(const QPoint& screenPoint)> OnContextMenu;

signals:
    void BusyChanged(bool busy);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PrintJobEnded();

    TWebPage* WebPage = nullptr;
    bool Loading = false;
    int PrintJobs = 0;           // the engine's print jobs under way
    bool DisposeWhenIdle = false; // freed once they are done
    int CurrentTextSize = 2;
};
