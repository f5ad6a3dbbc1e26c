// Windows a page asks for under a name with the no-name marker: with popups
// never allowed they load in the page that asked (links, forms and
// window.open alike); with the other modes, and for other names, the popup
// rules stand.

#include "WebBrowserFixture.h"

#include "support/gui_MessageAnswerer.h"

#include <QtTest>

using namespace WebBrowserFixture;

namespace {

// How a page asks for the window.
enum TAsk {
    akLink,      // a click on a link with the target
    akOpen,      // window.open(address, target)
    akForm,      // a form with the target, submitted as by its button
    akFormScript // the same form submitted by the page's script (no submit event)
};

QByteArray OpenerPage(const QString& target) {
    const QByteArray name = target.toUtf8();
    return Page("Opener", "<a id='link' href='/p2' target='" + name + "'>next</a>"
                          "<form id='form' action='/p2' target='" + name + "'><input name='q' value='1'></form>");
}

} // namespace

class TWebPopupsTest : public QObject {
    Q_OBJECT
private slots:
    void NamedWindows_data();
    void NamedWindows();
    void RuleIsOutOfThePagesReach();
};

void TWebPopupsTest::NamedWindows_data() {
    QTest::addColumn<int>("ask");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("modeAfterLoad"); // the mode changes while the page is open
    QTest::addColumn<int>("answer");         // 0: no question; else the button's result
    QTest::addColumn<QString>("outcome");    // "opener", "new page" or "refused"
    const QString marked = QStringLiteral("win_No__Name7");
    QTest::newRow("link, never") << int(akLink) << marked << 1 << false << 0 << "opener";
    QTest::newRow("link, never set later") << int(akLink) << marked << 1 << true << 0 << "opener";
    QTest::newRow("link, ask") << int(akLink) << marked << 0 << false << 2 << "refused";
    QTest::newRow("link, new page") << int(akLink) << marked << 2 << false << 0 << "new page";
    QTest::newRow("link, new page set later") << int(akLink) << marked << 2 << true << 0 << "new page";
    QTest::newRow("open, never") << int(akOpen) << marked << 1 << false << 0 << "opener";
    QTest::newRow("open, ask") << int(akOpen) << marked << 0 << false << 6 << "new page";
    QTest::newRow("open, new page") << int(akOpen) << marked << 2 << false << 0 << "new page";
    QTest::newRow("form, never") << int(akForm) << marked << 1 << false << 0 << "opener";
    QTest::newRow("form, new page") << int(akForm) << marked << 2 << false << 0 << "new page";
    QTest::newRow("form by script, never") << int(akFormScript) << marked << 1 << false << 0 << "opener";
    // Names without the marker keep the popup rules.
    QTest::newRow("blank link, never") << int(akLink) << "_blank" << 1 << false << 0 << "refused";
    QTest::newRow("blank link, new page") << int(akLink) << "_blank" << 2 << false << 0 << "new page";
    QTest::newRow("named link, never") << int(akLink) << "results" << 1 << false << 0 << "refused";
    QTest::newRow("named link, new page") << int(akLink) << "results" << 2 << false << 0 << "new page";
    QTest::newRow("named open, never") << int(akOpen) << "results" << 1 << false << 0 << "refused";
    QTest::newRow("other case, never") << int(akOpen) << "win_no__name" << 1 << false << 0 << "refused";
}

void TWebPopupsTest::NamedWindows() {
    QFETCH(int, ask);
    QFETCH(QString, target);
    QFETCH(int, mode);
    QFETCH(bool, modeAfterLoad);
    QFETCH(int, answer);
    QFETCH(QString, outcome);
    TBrowserWindow window;
    window.Server.SetReply("/opener", 200, OpenerPage(target), {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), 15000);
    TBookmarksForm& form = window.F();
    if (!modeAfterLoad) form.SetPopupMode(mode);
    window.Go(window.Url("/opener"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/opener"), 15000);
    if (modeAfterLoad) form.Command(mode == 1 ? "PopupDisallowAll1" : "PopupNewPage1")->trigger();
    QCOMPARE(form.PopupNewPageMode, mode);

    TMessageAnswerer answerer;
    if (answer) answerer.Expect(mkConfirmation, "This is requesting to open a new page.", answer);
    switch (ask) {
    case akLink:
        window.Eval("document.getElementById('link').click();");
        break;
    case akOpen:
        window.Eval(QStringLiteral("window.open('/p2', '%1'); true;").arg(target));
        break;
    case akForm:
        window.Eval("document.getElementById('form').requestSubmit();");
        break;
    case akFormScript:
        window.Eval("document.getElementById('form').submit();");
        break;
    }
    if (outcome == "opener") {
        QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/p2"), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(window.F().ActiveBrowser()->Address().startsWith(window.Url("/p2")), 15000);
        QCOMPARE(window.LivePages(), 1);
        QCOMPARE(form.ActivePageIndex(), 0);
        QTest::qWait(300);
        QVERIFY(form.PopupCatchers.isEmpty());
    } else if (outcome == "new page") {
        QTRY_COMPARE_WITH_TIMEOUT(window.LivePages(), 2, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/p2"), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(form.BrowserPageList[1].Control->Address().startsWith(window.Url("/p2")), 15000);
        QCOMPARE(form.BrowserPageList[0].Control->Address(), window.Url("/opener"));
    } else {
        // Long enough for a window without a load to be decided too.
        QTest::qWait(TBookmarksForm::PopupNameWaitMs + 500);
        QCOMPARE(window.LivePages(), 1);
        QCOMPARE(window.Server.Hits("/p2"), 0);
        QCOMPARE(form.ActiveBrowser()->Address(), window.Url("/opener"));
        QVERIFY(form.PopupCatchers.isEmpty());
    }
    QCOMPARE(answerer.Asked().size(), answer ? 1 : 0);
}

void TWebPopupsTest::RuleIsOutOfThePagesReach() {
    TBrowserWindow window;
    const QString marked = QStringLiteral("win_No__Name");
    // The page watches its own link: the target it reads after the click is
    // its own again, and the program's world is not visible from the page.
    window.Server.SetReply("/opener", 200,
                           Page("Opener", "<a id='link' href='/p2' target='" + marked.toUtf8() +
                                              "' onclick='window.seen = this.getAttribute(\"target\")'>next</a>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), 15000);
    window.F().SetPopupMode(1);
    window.Go(window.Url("/opener"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/opener"), 15000);
    QCOMPARE(window.Eval("typeof window.OrvelleNoNameRule").toString(), QStringLiteral("undefined"));
    // A click the page cancels itself goes nowhere, and the target is put back.
    window.Eval("document.getElementById('link').addEventListener('click', function (e) { e.preventDefault(); });"
                "document.getElementById('link').click(); true;");
    QTRY_COMPARE_WITH_TIMEOUT(window.Eval("document.getElementById('link').getAttribute('target')").toString(),
                              marked, 5000);
    QCOMPARE(window.Server.Hits("/p2"), 0);
    QCOMPARE(window.LivePages(), 1);
}

QTEST_MAIN(TWebPopupsTest)
#include "tst_web_popups.moc"
