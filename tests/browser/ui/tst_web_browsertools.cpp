// The browser's tools on real pages from the local test server: a phrase
// captured from the page's selection and pasted into a form field with the
// clipboard untouched, the page-properties window's tabs on a page with
// known images and links, and the active page added to the quick links.

#include "app/ui/BookmarksForm.h"
#include "browser/ui/PageProps.h"
#include "browser/ui/WebControl.h"
#include "platform/SettingsStore.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The settings section the fixture fills before it builds the form.
const QString Key = QStringLiteral("Software\\Orvelle 3.00");

// Title and body go in as they are, with no escaping: the body may hold markup, and a title with
// "<" or "&" would change the page.
QByteArray Html(const QString& title, const QByteArray& body) {
    return "<html><head><title>" + title.toUtf8() + "</title></head><body>" + body + "</body></html>";
}

// Members are built in this order: the environment gives the settings store, the server gives the
// addresses, and the form comes last because it needs both.
struct TBrowserWindow {
    TTestEnvironment Env;
    THttpTestServer Server;
    std::unique_ptr<TBookmarksForm> Form;

    TBrowserWindow() {
        Server.SetReply("/home", 200, Html("Home", "home"), {{"Content-Type", "text/html"}});
        TSettingsStore& store = Env.Settings();
        store.WriteBool(Key, "ShowAppTipsOnStartup", false);
        store.WriteBool(Key, "CheckDefBrowserAtStart", false);
        store.WriteBool(Key, "OrvelleBrowserShown", true);
        // Written before the form exists, because the tests never open "/home" themselves: they
        // only wait for the form to show it as its home page.
        store.WriteString(Key, "BrowserHomePage", Server.Url("/home").toString());
        Form = std::make_unique<TBookmarksForm>(QStringList{});
        Form->resize(1200, 800);
        Form->show();
    }
    ~TBrowserWindow() {
        // The page-properties window goes while the form still exists, then the form goes. The
        // server and the environment are destroyed after this body, so they outlive both windows.
        if (Form && Form->PagePropsWindow) delete Form->PagePropsWindow;
        Form.reset();
    }
    QString Url(const QString& path) const { return Server.Url(path).toString(); }
    // Made for polling: no active page yet counts as false, and so does a page still loading. The
    // whole address must match, so a redirect or an added query string is not accepted.
    bool Shows(const QString& path) {
        TWebView* page = Form->ActiveBrowser();
        return page && !page->Busy() && page->Address() == Url(path);
    }
    void Open(const QString& path) {
        Form->OpenURL(Url(path));
        QVERIFY(QTest::qWaitFor([&] { return Shows(path); }, 15000));
    }
    QString Eval(const QString& script) {
        QString value;
        bool done = false;
        // The script runs in the page's own process and its result comes back through the event
        // loop, so the wait below has to keep that loop running. Results reach the caller as text:
        // a script ending in "1" returns "1".
        Form->ActiveBrowser()->page()->runJavaScript(script, [&](const QVariant& v) {
            value = v.toString();
            done = true;
        });
        QTest::qWaitFor([&] { return done; }, 10000);
        return value;
    }
};

} // namespace

// Qt Test runs these slots in the order declared. Each one builds its own window and server, so no
// test relies on pages another has loaded.
class TWebBrowserToolsTest : public QObject {
    Q_OBJECT
private slots:
    void CaptureAndPastePhraseLeavesClipboard();
    void PagePropertiesOfALocalPage();
    void AddActivePageToQuickLinks();
};

void TWebBrowserToolsTest::CaptureAndPastePhraseLeavesClipboard() {
    TBrowserWindow window;
    window.Server.SetReply("/form", 200,
                           Html("Form", "<p id='p'>Yours truly,<br>Ann Example</p>"
                                        "<textarea id='t'>abc</textarea><input id='f'>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), 15000);
    window.Open("/form");
    TBookmarksForm& form = *window.Form;
    // A known text is put there before the first capture, so the check near the end notices if
    // either a capture or the paste went through the clipboard.
    QApplication::clipboard()->setText("kept on the clipboard");
    // The page's selection of two lines becomes a phrase named on one line.
    window.Eval("var r = document.createRange(); r.selectNodeContents(document.getElementById('p'));"
                "window.getSelection().removeAllRanges(); window.getSelection().addRange(r); 1");
    form.Command("CopyToCommonPhrases1")->trigger();
    // The trigger returns before the phrase is stored, so the count is polled, and the phrase is
    // read only once it is there. The <br> becomes a line feed in the text and a space in the
    // name.
    QTRY_COMPARE_WITH_TIMEOUT(form.PhraseTable.Count(), 1, 10000);
    QCOMPARE(form.PhraseTable.Phrases[0].Text, QByteArray("Yours truly,\nAnn Example"));
    QCOMPARE(form.PhraseTable.Phrases[0].Name, QByteArray("Yours truly, Ann Example"));
    QCOMPARE(form.PhraseTable.Phrases[0].Kind, 2);
    // A selection inside a field is captured too.
    window.Eval("var t = document.getElementById('t'); t.focus(); t.setSelectionRange(1, 3); 1");
    form.Command("CopyToCommonPhrases1")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(form.PhraseTable.Count(), 2, 10000);
    // The end of the range is not included: from "abc", setSelectionRange(1, 3) takes the
    // characters at 1 and 2.
    QCOMPARE(form.PhraseTable.Phrases[1].Text, QByteArray("bc"));

    // The paste submenu lists the phrases; a phrase goes into the focused field.
    QMenu* paste = form.Command("PasteCommonPhrase1")->menu();
    // No menu is opened on screen, so the test calls the popup's handler itself before it reads
    // the entries.
    form.PasteCommonPhrasePopup();
    QCOMPARE(paste->actions().size(), 4); // "Add / Edit Common Phrases", a separator, two phrases
    window.Eval("document.getElementById('f').focus(); 1");
    // Entry 0 is the add/edit command and 1 the separator, so 2 is the first phrase, the one with
    // two lines.
    paste->actions().at(2)->trigger();
    // A single-line input drops line feeds from its value, so the expected text is "Yours
    // truly,Ann Example" without a space. The script is run again on each try until the paste has
    // arrived.
    QTRY_COMPARE_WITH_TIMEOUT(window.Eval("document.getElementById('f').value"),
                              QStringLiteral("Yours truly,\nAnn Example").remove(u'\n'), 10000);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept on the clipboard"));
    // The file holds what was captured.
    TPhraseTable stored;
    CommonPhrases::LoadCommonPhrases(CommonPhrases::FilePath(), stored);
    QCOMPARE(stored, form.PhraseTable);
}

void TWebBrowserToolsTest::PagePropertiesOfALocalPage() {
    TBrowserWindow window;
    // Width and height differ, so swapped columns would show in the image list below.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    window.Server.SetReply("/red.png", 200, png, {{"Content-Type", "image/png"}});
    window.Server.SetReply("/files/a.zip", 200, "zip bytes", {{"Content-Type", "application/zip"}});
    const QByteArray inline_ = "data:image/png;base64," + png.toBase64();
    window.Server.SetReply("/page", 200,
                           Html("Files page", "<img src='/red.png' alt='Red' width='40' height='30'>"
                                              "<img src='/red.png' alt='Small'>"
                                              "<img src='" + inline_ + "' alt='Inline'>"
                                              "<a href='/files/a.zip'>Archive</a> <a href='/docs/'>Docs</a>"
                                              " <a href='/files/a.zip'>Again</a>"),
                           {{"Content-Type", "text/html"}});
    // Reached by a link, so the page has a referrer.
    window.Server.SetReply("/start", 200, Html("Start", "<a id='go' href='/page'>Files</a>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), 15000);
    window.Open("/start");
    window.Eval("document.getElementById('go').click(); 1");
    QVERIFY(QTest::qWaitFor([&] { return window.Shows("/page"); }, 15000));
    // Every image loaded, so the browser knows the sizes of their files.
    QTRY_COMPARE_WITH_TIMEOUT(window.Eval("String(Array.prototype.every.call(document.images, "
                                          "function (i) { return i.complete; }))"),
                              QStringLiteral("true"), 10000);
    TBookmarksForm& form = *window.Form;
    // Reached from the "&Browser" menu's "Show Page Details", which the
    // browser's toolbar offers as a drop-down too.
    QMenu* details = nullptr;
    // The submenu is found by its caption; without a match the pointer stays null and the check
    // after the loop ends the test before it is used.
    for (QAction* item : form.BrowserMenu->actions())
        if (item->menu() && item->text() == "Show Page Details") details = item->menu();
    QVERIFY(details);
    QStringList captions;
    for (QAction* item : details->actions())
        captions << item->text();
    QCOMPARE(captions, (QStringList{"Show Page Source", "Show Page Image Links", "Show Page Links",
                                    "Download Linked Files"}));
    // The toolbar must hold the submenu's own action, not a copy, so both places open the same
    // menu.
    QVERIFY(form.BrowserToolbar->actions().contains(details->menuAction()));
    QVERIFY(details->actions().at(2)->isEnabled());
    details->actions().at(2)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(form.PagePropsWindow && form.PagePropsWindow->isVisible(), 10000);
    // The reference is taken only after the wait has seen the window, since it does not exist
    // until the command has done its work.
    TPageProps& props = *form.PagePropsWindow;
    QCOMPARE(props.Tabs->currentIndex(), 2);
    QCOMPARE(props.PageTitle->text(), QStringLiteral("Files page"));
    QCOMPARE(props.PageURL->text(), window.Url("/page"));
    QCOMPARE(props.Referrer->text(), window.Url("/start"));
    // The page was served with single quotes around the address, and double quotes are expected
    // here: the tab shows the document as the browser writes it out, not the bytes sent.
    QVERIFY(props.SourceView->toPlainText().contains("<a href=\"/docs/\">Docs</a>"));
    QList<QStringList> images, links;
    for (int i = 0; i < props.vstImages->topLevelItemCount(); ++i) {
        auto* item = props.vstImages->topLevelItem(i);
        // Addresses are cut to 30 characters because the inline picture's address holds all its
        // data; the expected rows are cut the same way.
        images << QStringList{item->text(1).left(30), item->text(2), item->text(3), item->text(4), item->text(5)};
    }
    for (int i = 0; i < props.vstLinks->topLevelItemCount(); ++i) {
        auto* item = props.vstLinks->topLevelItem(i);
        links << QStringList{item->text(1), item->text(2), item->text(3)};
    }
    // The file size as loaded; none known for a picture inside the page.
    const QString size = QString::number(png.size()) + " b";
    // Height comes before width. The first image has the 40 by 30 its tag asks for, the other two
    // the picture's own 4 by 3.
    QCOMPARE(images, (QList<QStringList>{{window.Url("/red.png").left(30), "30", "40", size, "Red"},
                                         {window.Url("/red.png").left(30), "3", "4", size, "Small"},
                                         {QString(inline_.left(30)), "3", "4", "", "Inline"}}));
    // Rows follow the order in the page, and a repeated address keeps its own row. Of the three
    // links two name a file, which gives the two downloads checked next.
    QCOMPARE(links, (QList<QStringList>{{window.Url("/files/a.zip"), "zip", "Archive"},
                                        {window.Url("/docs/"), "", "Docs"},
                                        {window.Url("/files/a.zip"), "zip", "Again"}}));
    QCOMPARE(props.vstDownloads->model()->rowCount(), 2); // the folder link has no file name
    // Above the main window exactly while that stays on top, so it never
    // opens hidden behind it.
    const auto onTop = [](const QWidget& window) { return bool(window.windowFlags() & Qt::WindowStaysOnTopHint); };
    QCOMPARE(onTop(props), onTop(form));
    // The main window's state is flipped while the properties window is open, so the later
    // comparison shows that opening it again brings the two back in step.
    form.ApplyStayOnTop(!onTop(form));
    // Opening again on the "Source" tab refills and brings it forward.
    form.Command("ShowPageSource1")->trigger();
    // The reference from the first opening is still used here, so the test depends on the same
    // window being filled again rather than replaced.
    QTRY_COMPARE_WITH_TIMEOUT(props.Tabs->currentIndex(), 0, 10000);
    QCOMPARE(onTop(props), onTop(form));
    QVERIFY(props.isVisible());
}

void TWebBrowserToolsTest::AddActivePageToQuickLinks() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), 15000);
    TBookmarksForm& form = *window.Form;
    form.Command("AddToQuickLinksToolbar1")->trigger();
    // The new link is expected at the front of the list, with the page's title as its caption.
    QCOMPARE(form.QuickLinkList.first().URL, window.Url("/home"));
    QCOMPARE(form.QuickLinkList.first().Caption, QStringLiteral("Home"));
    TMessageAnswerer answerer;
    // The answer is set up before the second trigger, so it is ready when the message appears.
    answerer.Expect(mkError, "already in your Quick Links Toolbar", 6);
    form.Command("AddToQuickLinksToolbar1")->trigger();
    // The page is counted once among the three; a second entry for it would make four.
    QCOMPARE(form.QuickLinkList.size(), 3);
}

QTEST_MAIN(TWebBrowserToolsTest)
#include "tst_web_browsertools.moc"
