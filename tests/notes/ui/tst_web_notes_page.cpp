// What the built-in browser's page menu puts into the open note, driven
// through the commands against a page of the local test server: the address
// of the focused link, and the page's source.

#include "app/ui/BookmarksForm.h"
#include "browser/ui/WebControl.h"
#include "notes/ui/NotesEditor.h"
#include "platform/AnsiCodec.h"
#include "platform/SettingsStore.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QWebEnginePage>
#include <QtTest>
#include <memory>

namespace {

const QString Key = QStringLiteral("Software\\Orvelle 3.00");

const QByteArray LinksPage =
    "<html><head><title>Links</title></head><body>"
    "<p id=\"marker\">A page with links</p>"
    "<a id=\"link\" href=\"/target?x=1\">a link</a>"
    "<input id=\"field\" value=\"http://typed.example/\">"
    "</body></html>";

struct TPageWindow {
    TTestEnvironment Env;
    THttpTestServer Server;
    std::unique_ptr<TBookmarksForm> Form;

    TPageWindow() {
        Server.SetReply(QStringLiteral("/links"), 200, LinksPage, {{"Content-Type", "text/html"}});
        TSettingsStore& store = Env.Settings();
        store.WriteBool(Key, "ShowAppTipsOnStartup", false);
        store.WriteBool(Key, "CheckDefBrowserAtStart", false);
        store.WriteBool(Key, "OrvelleBrowserShown", true);
        store.WriteString(Key, "BrowserHomePage", Server.Url(QStringLiteral("/links")).toString());
        Form = std::make_unique<TBookmarksForm>(QStringList{});
        Form->resize(1200, 800);
        Form->show();
        for (TNode* node = Form->vstNotes.GetFirst(); node; node = Form->vstNotes.GetNext(node))
            if (Form->vstNotes.GetNodeData(node)->Caption == "Note 1") {
                Form->vstNotes.ClearSelection();
                Form->vstNotes.SetFocusedNode(node);
                Form->vstNotes.SetSelected(node, true);
            }
    }
    ~TPageWindow() { Form.reset(); }
    TBookmarksForm& F() { return *Form; }
    bool Loaded() {
        TWebView* page = Form->ActiveBrowser();
        return page && !page->Busy() && page->Address() == Server.Url(QStringLiteral("/links")).toString();
    }
    // Runs a script in the page and waits for it to have run.
    bool Script(const QString& source) {
        bool done = false;
        Form->ActiveBrowser()->page()->runJavaScript(source, [&done](const QVariant&) { done = true; });
        return QTest::qWaitFor([&] { return done; }, 10000);
    }
    QString NoteText() const { return Form->rve->toPlainText(); }
};

} // namespace

class TestWebNotesPage : public QObject {
    Q_OBJECT
private slots:
    void copyLinkLocationIntoNote();
    void copySourceHTMLIntoCurrentNote();
};

void TestWebNotesPage::copyLinkLocationIntoNote() {
    TPageWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Loaded(), 15000);
    QVERIFY(window.F().NoteOpen);
    // A text field holding an address is no link: nothing goes in.
    QVERIFY(window.Script(QStringLiteral("document.getElementById('field').focus();")));
    window.F().Command(QStringLiteral("CopyLinkLocationIntoNote1"))->trigger();
    // The link's whole address, once; the page answers in order, so the
    // field's answer has come by the time the link's has.
    QVERIFY(window.Script(QStringLiteral("document.getElementById('link').focus();")));
    window.F().Command(QStringLiteral("CopyLinkLocationIntoNote1"))->trigger();
    const QString address = window.Server.Url(QStringLiteral("/target?x=1")).toString();
    QTRY_COMPARE_WITH_TIMEOUT(window.NoteText(), address, 10000);

    // An answer that comes after the note was left does not go into another.
    window.F().Command(QStringLiteral("CopyLinkLocationIntoNote1"))->trigger();
    window.F().Command(QStringLiteral("TBItem442"))->trigger();
    QVERIFY(window.Script(QStringLiteral("1")));
    QTest::qWait(50);
    QCOMPARE(window.NoteText(), QString());
}

void TestWebNotesPage::copySourceHTMLIntoCurrentNote() {
    TPageWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Loaded(), 15000);
    QTest::keyClicks(window.F().rve, QStringLiteral("Source: "));
    window.F().Command(QStringLiteral("CopySourceHTMLIntoCurrentNote1"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.NoteText().contains(QStringLiteral("<p id=\"marker\">A page with links</p>")),
                             10000);
    const QString text = window.NoteText();
    QVERIFY(text.startsWith(QStringLiteral("Source: <html")));
    QVERIFY(text.contains(QStringLiteral("<title>Links</title>")));
    // As plain text: the tags are characters of the note, in the style at
    // the caret, not formatting.
    QVERIFY(text.trimmed().endsWith(QStringLiteral("</html>")));
}

QTEST_MAIN(TestWebNotesPage)
#include "tst_web_notes_page.moc"
