/*
 * Wraps the web engine for the program: it sets up the shared profile, builds the scripts that
 * query or change a page, and lets the program's hooks decide on navigation and new windows.
 * TWebView owns a TWebPage; the page filters requests, while the view starts loads, runs scripts
 * and reports busy state. Script answers and PDF prints arrive later, so their callbacks first
 * check that the view still exists. A view is shut down in two steps, Release to silence it and
 * Dispose to free it, and a running print delays the freeing.
 */
#include "browser/ui/WebControl.h"

#include "app/ui/MessageBoxes.h"
#include "browser/core/BrowserPageRules.h"
#include "platform/AppPaths.h"

#include <QContextMenuEvent>
#include <QJsonDocument>
#include <QJsonArray>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

QWebEngineProfile* MakeBrowserProfile(QObject* owner) {
    // A profile with a name keeps its data on disk, one without a name does not. The owner must
    // outlive the pages, because the engine needs the profile for as long as a page uses it.
    auto* profile = new QWebEngineProfile(QStringLiteral("Orvelle"), owner);
    const QString storage = AppPaths::DataFile(QStringLiteral("WebEngine"));
    profile->setPersistentStoragePath(storage);
    profile->setCachePath(storage + QStringLiteral("/Cache"));
    profile->setHttpUserAgent(QStringLiteral("Orvelle"));
    // Pages read no local files unless the user opened that file himself
    // (TWebPage refuses the rest), and local pages reach nothing remote.
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    // Lets scripts ask for windows without a click. Each request still arrives in
    // TWebPage::createWindow, where OnNewWindow decides.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    return profile;
}

namespace {

// imageFileSize(img): the bytes of the image's file as the page loaded it,
// as text; empty when the browser does not know (no timing entry for it, or
// a size another site does not disclose).
const char ImageFileSizeFunction[] =
    "function imageFileSize(i) { if (!window.performance) return '';"
    " var p = performance.getEntriesByName(i.currentSrc || i.src);"
    " return (p.length && p[0].encodedBodySize) ? String(p[0].encodedBodySize) : ''; }";

} // namespace

namespace {

// SetNoNameRule finds the installed script by this name in order to replace or remove it.
const char NoNameRuleScriptName[] = "OrvelleNoNameRule";

// Installs (once per document) the capture-phase listeners of the rule and
// sets it on or off. The listeners run in the program's world before any of
// the page's own; the cleared target is put back once the click or submit
// has started its navigation.
QString NoNameRuleSource(bool on) {
    // Running this again in a document only flips rule.on, so listeners are not added twice. An
    // element's own attribute decides before the page's base target, and a submitter's formtarget
    // before the form's. A link with no target under a matching base gets '_self' for the moment,
    // and the attribute is then removed again because had is false. The marker lands between
    // single quotes in the script, so it must not contain one.
    return QStringLiteral(
               "(function (on) {"
               " var rule = window.OrvelleNoNameRule;"
               " if (rule) { rule.on = on; return; }"
               " if (!on) return;"
               " rule = window.OrvelleNoNameRule = {on: on};"
               " var marker = '%1';"
               " function targetOf(el, name) {"
               "  if (el.hasAttribute(name)) return el.getAttribute(name);"
               "  var base = el.ownerDocument.querySelector('base[target]');"
               "  return base ? base.getAttribute('target') : ''; }"
               " function clearFor(el, name) {"
               "  var had = el.hasAttribute(name), old = el.getAttribute(name);"
               "  el.setAttribute(name, '_self');"
               "  setTimeout(function () { if (had) el.setAttribute(name, old); else el.removeAttribute(name); }, 0); }"
               " window.addEventListener('click', function (e) {"
               "  if (!rule.on || !e.target || !e.target.closest) return;"
               "  var a = e.target.closest('a[href], area[href]');"
               "  if (a && targetOf(a, 'target').indexOf(marker) >= 0) clearFor(a, 'target'); }, true);"
               " window.addEventListener('submit', function (e) {"
               "  if (!rule.on) return;"
               "  var s = e.submitter;"
               "  if (s && s.hasAttribute('formtarget')) {"
               "   if (s.getAttribute('formtarget').indexOf(marker) >= 0) clearFor(s, 'formtarget'); return; }"
               "  if (targetOf(e.target, 'target').indexOf(marker) >= 0) clearFor(e.target, 'target'); }, true);"
               "})(%2);")
        .arg(QLatin1String(BrowserPages::NoNameTarget), on ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace

void SetNoNameRule(QWebEngineProfile* profile, bool on) {
    // Reaches only documents created from now on; ApplyNoNameRule switches the one already loaded.
    // The old script is taken out first, since inserting does not replace a script of the same
    // name.
    QWebEngineScriptCollection* scripts = profile->scripts();
    // find returns a list of its own, so removing from the collection inside the loop is harmless
    // to the iteration.
    for (const QWebEngineScript& old : scripts->find(QLatin1String(NoNameRuleScriptName)))
        scripts->remove(old);
    if (!on) return;
    QWebEngineScript script;
    script.setName(QLatin1String(NoNameRuleScriptName));
    script.setSourceCode(NoNameRuleSource(true));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The same world as in ApplyNoNameRule, which must find the window.OrvelleNoNameRule object
    // made here. Page scripts run in another world and do not see it.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    scripts->insert(script);
}

QString PageScriptSource(TPageScript script) {
    // Each is a function body over "args"; the caller wraps it.
    switch (script) {
    case psDocumentName:
        return QStringLiteral("return document.title || '';");
    // A bare caret is a collapsed range and counts as 'None'.
    case psSelectionType:
        return QStringLiteral("var s = window.getSelection();"
                              "return (s && s.rangeCount && !s.isCollapsed) ? 'Text' : 'None';");
    // With "abcdef" in a field and the selection from 2 to 5, the answer is "cde".
    case psSelectionText:
        // A selection inside a form field is the field's, not the window's.
        return QStringLiteral("var e = document.activeElement;"
                              "if (e && (e.tagName == 'TEXTAREA' || e.tagName == 'INPUT') &&"
                              " typeof e.selectionStart == 'number' && e.selectionEnd > e.selectionStart)"
                              " return e.value.substring(e.selectionStart, e.selectionEnd);"
                              "var s = window.getSelection(); return s ? s.toString() : '';");
    // Tag is put in upper case because XHTML documents keep the case of the source. Href comes
    // from the nearest enclosing link, so a focused element inside a link still reports it.
    case psActiveElement:
        return QStringLiteral(
            "var e = document.activeElement; if (!e) return {Tag: '', Href: '', Editable: false};"
            "var a = e.closest ? e.closest('a[href]') : null;"
            "return {Tag: e.tagName.toUpperCase(), Href: a ? a.href : '',"
            " Editable: !!(e.isContentEditable || e.tagName == 'TEXTAREA' ||"
            " (e.tagName == 'INPUT' && !e.readOnly))};");
    // args are x and y within the visible part of the page. Outside it there is no element, and
    // the answer has an empty Tag and no other fields.
    case psElementAt:
        return QLatin1String(ImageFileSizeFunction) +
               QStringLiteral("var e = document.elementFromPoint(args[0], args[1]);"
                              "if (!e) return {Tag: ''};"
                              "var a = e.closest ? e.closest('a[href]') : null;"
                              "var r = {Tag: e.tagName.toUpperCase(), Href: a ? a.href : '', Src: e.src || '',"
                              " Alt: e.alt || '', Width: e.width || 0, Height: e.height || 0, FileSize: ''};"
                              "if (r.Tag == 'IMG') r.FileSize = imageFileSize(e);"
                              "return r;");
    // document.links is a collection without a map method of its own, hence the borrowed one from
    // Array.
    case psLinks:
        return QStringLiteral("return Array.prototype.map.call(document.links,"
                              " function (a) { return {Href: a.href, Text: a.innerText}; });");
    // Src is the address in the markup, while the file size is looked up by currentSrc, the file
    // the browser picked; with a srcset the two can differ.
    case psImages:
        return QLatin1String(ImageFileSizeFunction) +
               QStringLiteral("return Array.prototype.map.call(document.images, function (i) {"
                              " return {Src: i.src, Alt: i.alt || '', Width: i.width, Height: i.height,"
                              " FileSize: imageFileSize(i)}; });");
    case psReferrer:
        return QStringLiteral("return document.referrer || '';");
    // With "hello", a selection from 1 to 3 and the text "X", the field becomes "hXlo" with the
    // caret after the X. Some input types, such as number, report no selection; there the text is
    // added at the end. setRangeText raises no events, so input and change are sent by hand for
    // page scripts that listen.
    case psInsertText:
        // As a paste would: at the caret of the focused field, with the
        // page told of the input.
        return QStringLiteral(
            "var e = document.activeElement; if (!e) return false;"
            "if (e.tagName == 'TEXTAREA' || e.tagName == 'INPUT') {"
            " if (e.readOnly || e.disabled) return false;"
            " var start = e.selectionStart, end = e.selectionEnd;"
            " if (start === null || start === undefined) { e.value += args[0]; }"
            " else { e.setRangeText(args[0], start, end, 'end'); }"
            " e.dispatchEvent(new Event('input', {bubbles: true}));"
            " e.dispatchEvent(new Event('change', {bubbles: true})); return true; }"
            "if (e.isContentEditable) return document.execCommand('insertText', false, args[0]);"
            "return false;");
    case psScrollTo:
        return QStringLiteral("window.scrollTo(args[0], args[1]); return null;");
    case psScrollBottom:
        return QStringLiteral("window.scrollTo(0, window.screen.height); return null;");
    // The count is no script; it leaves the switch for the fallback below, which is still a valid
    // function body.
    case psPageScriptCount:
        break;
    }
    return QStringLiteral("return null;");
}

// ---------------------------------------------------------------- TWebPage

TWebPage::TWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

bool TWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // The encoded form is measured, in which one "ä" counts as the six characters of "%C3%A4". An
    // address that Navigate let through can therefore still be refused here.
    if (url.toString(QUrl::FullyEncoded).size() > BrowserPages::MaxAddressLength) return false;
    // A local file loads only when the program was asked for it (typed,
    // a bookmark, the command line): never from a link or a script.
    if (url.isLocalFile() && type != NavigationTypeTyped) return false;
    // Catches one top-level address and hands it over in place of loading it. The hook is emptied
    // before the call, so it fires once and the callback may set a new one. Requests refused above
    // do not use it up, and neither do subframes.
    if (OnCaught && isMainFrame) {
        const auto caught = std::move(OnCaught);
        OnCaught = nullptr;
        caught(url);
        return false;
    }
    // Without a hook the request is allowed, as after Release.
    return OnBeforeNavigate ? OnBeforeNavigate(url, type, isMainFrame) : true;
}

QWebEnginePage* TWebPage::createWindow(WebWindowType type) {
    // A null page makes the engine drop the request for a window.
    return OnNewWindow ? OnNewWindow(type) : nullptr;
}

void TWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                        int lineNumber, const QString& sourceID) {
    // Warnings and plain log messages are dropped.
    if (level == ErrorMessageLevel && OnScriptError) OnScriptError(message, lineNumber, sourceID);
}

// The page's own questions go through the program's message boxes, named
// after the site that asks.
void TWebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    ShowMessageBox(mkInformation, securityOrigin.host() + QStringLiteral(":\n\n") + msg, QString());
}

bool TWebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    // Only the answer 6 is a yes for the page; anything else reads as cancelled.
    return ShowYesNoBox(mkConfirmation, securityOrigin.host() + QStringLiteral(":\n\n") + msg, QString()) == 6;
}

bool TWebPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
    // No text entry for pages: refused, as a cancelled prompt.
    return false;
}

// ---------------------------------------------------------------- TWebView

TWebView::TWebView(QWebEngineProfile* profile, QWidget* parent, TWebPage* adopt) : QWebEngineView(parent) {
    // An adopted page keeps the profile it was made with, so the profile argument matters only for
    // a new one. Either way the view becomes the parent and frees the page.
    WebPage = adopt ? adopt : new TWebPage(profile, this);
    WebPage->setParent(this);
    setPage(WebPage);
    connect(WebPage, &QWebEnginePage::loadStarted, this, [this] {
        // The flag is set before the signal goes out, so receivers already read the new state.
        Loading = true;
        emit BusyChanged(true);
    });
    // The success argument is left out on purpose of the signature: a failed load ends the busy
    // state too.
    connect(WebPage, &QWebEnginePage::loadFinished, this, [this] {
        Loading = false;
        emit BusyChanged(false);
    });
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

TWebView::~TWebView() {
    // The page is a child of the view and goes with it; the window frees
    // every view before the profile.
    Closed = true;
}

// Success means that loading was started, not that the page arrived. fromUserInput completes what
// was typed, for example by adding a scheme to a bare host name, and turns an absolute path into a
// file address. load() counts as a typed navigation, which is what lets acceptNavigationRequest
// pass local files.
TResult<> TWebView::Navigate(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty()) return TFailure(QStringLiteral("The address is empty"));
    if (text.size() > BrowserPages::MaxAddressLength)
        return TFailure(QStringLiteral("The address is longer than %1 characters").arg(BrowserPages::MaxAddressLength));
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid()) return TFailure(QStringLiteral("It is not a valid address"));
    WebPage->load(url);
    return {};
}

QString TWebView::Address() const {
    const QUrl url = WebPage->url();
    return url.isEmpty() ? QString() : url.toString();
}

QString TWebView::Title() const {
    // The engine names an untitled page after its address; such a page has
    // no title of its own.
    const QString title = WebPage->title();
    // The title is compared with the address both with and without its scheme. RemoveScheme leaves
    // "//host/page", and mid(2) takes off the two slashes.
    if (title == WebPage->url().toString() || title == WebPage->url().toString(QUrl::RemoveScheme).mid(2))
        return QString();
    return title;
}

void TWebView::ApplyNoNameRule(bool on) {
    if (!Closed) WebPage->runJavaScript(NoNameRuleSource(on), QWebEngineScript::ApplicationWorld);
}

void TWebView::SetTextSize(int size) {
    // Sizes run from 0 to 4, so 7 is kept as 4 and -1 as 0.
    CurrentTextSize = std::clamp(size, 0, 4);
    setZoomFactor(BrowserPages::TextSizeZoom(CurrentTextSize));
}

void TWebView::ReadDocument(TPageScript script, const QVariantList& args, QObject* context,
                            std::function<void(const QVariant&)> answer) {
    // A closed view returns without calling answer, and so does one that closes before the result
    // arrives. Callers must not wait for the answer.
    if (Closed) return;
    // Passing the arguments as JSON does the quoting: the text say "hi" arrives as ["say \"hi\""],
    // and quotes or line breaks cannot end the script early.
    const QString argsJson =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(args)).toJson(QJsonDocument::Compact));
    const QString source = QStringLiteral("(function (args) {") + PageScriptSource(script) +
                           QStringLiteral("})(") + argsJson + QStringLiteral(");");
    QPointer<TWebView> self(this);
    QPointer<QObject> guard(context);
    // A guard that is null may mean that no context was given or that it has died; this flag tells
    // the two apart, and only the second drops the answer.
    const bool hasContext = context != nullptr;
    WebPage->runJavaScript(source, QWebEngineScript::ApplicationWorld,
                           [self, guard, hasContext, answer = std::move(answer)](const QVariant& value) {
                               if (!self || self->Closed || (hasContext && !guard)) return;
                               if (answer) answer(value);
                           });
}

void TWebView::InsertIntoFocusedField(const QString& text, QObject* context, std::function<void(bool)> done) {
    ReadDocument(psInsertText, {text}, context, [done = std::move(done)](const QVariant& value) {
        if (done) done(value.toBool());
    });
}

void TWebView::Release() {
    // The hooks and connections go before Stop and setHtml, because both can start navigation and
    // load signals that would otherwise reach a window that is done with this view. Nothing is
    // freed here; Dispose does that.
    Closed = true;
    WebPage->OnBeforeNavigate = nullptr;
    WebPage->OnNewWindow = nullptr;
    WebPage->OnScriptError = nullptr;
    OnContextMenu = nullptr;
    disconnect(WebPage, nullptr, nullptr, nullptr);
    disconnect(this, nullptr, nullptr, nullptr);
    // A page the engine prints keeps its document until the print is done;
    // it is freed right after.
    if (PrintJobs > 0) return;
    WebPage->triggerAction(QWebEnginePage::Stop);
    WebPage->setHtml(QString());
}

void TWebView::contextMenuEvent(QContextMenuEvent* event) {
    if (OnContextMenu) {
        OnContextMenu(event->globalPos());
        event->accept();
        return;
    }
    QWebEngineView::contextMenuEvent(event);
}

void TWebView::Dispose() {
    // deleteLater lets a handler of this view that is still running finish first. With a print
    // under way only the wish is noted, and PrintJobEnded carries it out.
    if (PrintJobs == 0)
        deleteLater();
    else
        DisposeWhenIdle = true;
}

void TWebView::PrintJobEnded() {
    // With two prints running and Dispose called, the first to end takes the count from 2 to 1 and
    // the view stays; the second reaches 0 and frees it.
    --PrintJobs;
    if (PrintJobs == 0 && DisposeWhenIdle) deleteLater();
}

void TWebView::PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done) {
    // Counted before the print starts, so Release and Dispose see it from the first moment.
    ++PrintJobs;
    QPointer<TWebView> self(this);
    WebPage->printToPdf(
        [self, done = std::move(done)](const QByteArray& pdf) {
            if (!self) return;
            // The view may be marked for deletion here, but that happens only back in the event
            // loop, so done still runs while it exists. If the view is already gone, done is not
            // called.
            self->PrintJobEnded();
            if (done) done(pdf);
        },
        layout);
}
