#pragma once
// The browser in a shown main window against the local test server, shared
// by the web tests of the browser: a window whose home page is on the
// server, a few pages to go to, and reading the active page.

#include "app/ui/BookmarksForm.h"
#include "base/ExternalBrowsers.h"
#include "browser/ui/WebControl.h"
#include "platform/SettingsStore.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace WebBrowserFixture {

inline const QString Key = QStringLiteral("Software\\Orvelle 3.00");

// How long a test waits for the engine to do something: a page to load, a
// script to answer, a tab to change. Passing tests never wait this long; it
// is generous because on a loaded machine the engine's start alone may take
// many seconds.
inline constexpr int EngineWaitMs = 30000;

class TRecordingLauncher final : public TExternalLauncher {
public:
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        Started << arguments.join(u' ');
        return true;
    }
    bool OpenWithDesktop(const QUrl& url) override {
        Opened << url.toString();
        return true;
    }
    QStringList Started;
    QStringList Opened;
};

inline QByteArray Page(const QString& title, const QByteArray& body = {}) {
    return "<html><head><title>" + title.toUtf8() + "</title></head><body>" + body + "</body></html>";
}

// One window with the browser shown, its home page on the test server.
struct TBrowserWindow {
    TTestEnvironment Env;
    THttpTestServer Server;
    std::unique_ptr<TBookmarksForm> Form;

    explicit TBrowserWindow(bool browserShown = true, const std::function<void(TSettingsStore&)>& settings = {}) {
        Server.SetReply("/home", 200, Page("Home"), {{"Content-Type", "text/html"}});
        for (int i = 1; i <= 3; ++i)
            Server.SetReply(QStringLiteral("/p%1").arg(i), 200, Page(QStringLiteral("Page %1").arg(i)),
                            {{"Content-Type", "text/html"}});
        TSettingsStore& store = Env.Settings();
        store.WriteBool(Key, "ShowAppTipsOnStartup", false);
        store.WriteBool(Key, "CheckDefBrowserAtStart", false);
        store.WriteBool(Key, "OrvelleBrowserShown", browserShown);
        store.WriteString(Key, "BrowserHomePage", Server.Url("/home").toString());
        if (settings) settings(store);
        Form = std::make_unique<TBookmarksForm>(QStringList{});
        Form->resize(1200, 800);
        Form->show();
    }
    ~TBrowserWindow() { Form.reset(); }

    TBookmarksForm& F() { return *Form; }
    QString Url(const QString& path) const { return Server.Url(path).toString(); }
    // The active page has finished loading this address.
    bool Shows(const QString& path) {
        TWebView* page = Form->ActiveBrowser();
        return page && !page->Busy() && page->Address() == Url(path);
    }
    void Go(const QString& address) {
        Form->UsersURL->setEditText(address);
        Form->BrowserGoClick();
    }
    QVariant Read(TPageScript script, const QVariantList& args = {}) {
        QVariant answer;
        bool done = false;
        Form->ActiveBrowser()->ReadDocument(script, args, Form.get(), [&](const QVariant& value) {
            answer = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, EngineWaitMs)) qWarning("no answer from the page");
        return answer;
    }
    // A script in the page's own world, its answer waited for.
    QVariant Eval(const QString& script) {
        QVariant answer;
        bool done = false;
        Form->ActiveBrowser()->page()->runJavaScript(script, [&](const QVariant& value) {
            answer = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, EngineWaitMs)) qWarning("no answer from the page");
        return answer;
    }
    int LivePages() const {
        return int(std::count_if(Form->BrowserPageList.cbegin(), Form->BrowserPageList.cend(),
                                 [](const TWBData& r) { return r.Live(); }));
    }
};

} // namespace WebBrowserFixture
