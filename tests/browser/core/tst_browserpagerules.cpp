/*
 * Checks the decisions the browser makes about its pages, each a function of plain values, so no
 * page or web engine is started. They cover which tab comes next, what captions, hints and menu
 * lines say, whether the web engine may start and what happens to popups. Most are table tests: a
 * _data slot lists inputs with the expected result, and the slot of the same name makes one call
 * per row. The rows mainly sit at the limits of a rule or show which of two rules wins.
 */
#include "browser/core/BrowserPageRules.h"

#include <QTest>

using namespace BrowserPages;

class TBrowserPageRulesTest : public QObject {
    Q_OBJECT
private slots:
    void NextLivePage_data();
    void NextLivePage();
    void NextTab_data();
    void NextTab();
    void Captions_data();
    void Captions();
    void Budget();
    void AddressBoxWidths();
    void WebEngineStart_data();
    void WebEngineStart();
    void Popups_data();
    void Popups();
    void NoNameTarget_data();
    void NoNameTarget();
    void MenuTexts();
};

void TBrowserPageRulesTest::NextLivePage_data() {
    QTest::addColumn<QList<bool>>("live");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("next");
    QTest::newRow("one record") << QList<bool>{false} << 0 << 0;
    // The search goes forward from the closed page first and turns back when nothing live follows;
    // here index 2 is taken although index 0 is live too.
    QTest::newRow("middle shows the one after") << QList<bool>{true, false, true} << 1 << 2;
    QTest::newRow("last shows the one before") << QList<bool>{true, true, false} << 2 << 1;
    QTest::newRow("skips closed after") << QList<bool>{true, false, false, false} << 1 << 0;
    QTest::newRow("nearest before") << QList<bool>{true, true, false, false} << 3 << 1;
    // With no live page the answer is 0 and not a negative index, so a caller cannot tell this
    // case from a live first page by the result alone.
    QTest::newRow("none live") << QList<bool>{false, false} << 1 << 0;
}

void TBrowserPageRulesTest::NextLivePage() {
    QFETCH(QList<bool>, live);
    QFETCH(int, closed);
    QFETCH(int, next);
    QCOMPARE(NextLivePageIndex(live, closed), next);
}

void TBrowserPageRulesTest::NextTab_data() {
    QTest::addColumn<QList<bool>>("live");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("next");
    QTest::newRow("over a closed page") << QList<bool>{true, false, true} << 0 << 1 << 2;
    QTest::newRow("wraps to the first") << QList<bool>{true, false, true} << 2 << 1 << 0;
    // Stepping back from 0 wraps to 2, which is closed, so the search goes on to 1.
    QTest::newRow("previous wraps to the last") << QList<bool>{true, true, false} << 0 << -1 << 1;
    // The search passes 2 and 0, both closed, and ends where it began.
    QTest::newRow("one live page stays") << QList<bool>{false, true, false} << 1 << 1 << 1;
}

void TBrowserPageRulesTest::NextTab() {
    QFETCH(QList<bool>, live);
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, next);
    QCOMPARE(NextTabIndex(live, from, step), next);
}

void TBrowserPageRulesTest::Captions_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("budget");
    QTest::addColumn<QString>("caption");
    QTest::newRow("fits") << "abcde" << "http://x/" << 5 << "abcde";
    // The limit is soft: a text over the budget is cut at budget + 2 characters and then gets the
    // dots. With a budget of 5, six and seven letters survive whole, and eight lose the last one.
    QTest::newRow("budget + 1 whole with dots") << "abcdef" << "" << 5 << "abcdef...";
    QTest::newRow("budget + 2 whole with dots") << "abcdefg" << "" << 5 << "abcdefg...";
    QTest::newRow("longer cut") << "abcdefgh" << "" << 5 << "abcdefg...";
    QTest::newRow("address when untitled") << "" << "http://x/" << 20 << "http://x/";
    QTest::newRow("blank") << "" << "" << 20 << "Blank";
    // Zero needs its own case, as the cut at budget + 2 would still show two letters and the dots.
    QTest::newRow("no budget") << "abc" << "" << 0 << "";
}

void TBrowserPageRulesTest::Captions() {
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(int, budget);
    QFETCH(QString, caption);
    QCOMPARE(TabCaption(title, address, budget), caption);
}

void TBrowserPageRulesTest::Budget() {
    // ((W + k n) div n) div a
    QCOMPARE(CaptionBudget(600, 4, true, 7), ((600 + 27 * 4) / 4) / 7);
    QCOMPARE(CaptionBudget(600, 4, false, 7), ((600 + 11 * 4) / 4) / 7);
    QVERIFY(CaptionBudget(600, 0, true, 7) > 0); // an empty bar does not divide by zero
    QCOMPARE(TabHint("  Title", "http://a/  "), QStringLiteral("Title\r\nhttp://a/"));
    QVERIFY(IsNotFoundTitle("Error: 404 Not Found"));
    // The title is searched with its case respected, so a page that writes the words in small
    // letters does not count.
    QVERIFY(!IsNotFoundTitle("404 not found"));
}

void TBrowserPageRulesTest::AddressBoxWidths() {
    // The bar less 230 pixels, at least 50.
    const std::pair<int, int> widths[] = {{0, 50}, {279, 50}, {280, 50}, {281, 51}, {1000, 770}};
    // A failed QCOMPARE returns from the slot, so the pairs after it are not checked in that run.
    for (const auto& [bar, box] : widths)
        QCOMPARE(AddressBoxWidth(bar), box);
}

void TBrowserPageRulesTest::WebEngineStart_data() {
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("disable");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("starts");
    QTest::newRow("ordinary user") << false << QByteArray() << QByteArray() << true;
    QTest::newRow("root, sandbox on") << true << QByteArray() << QByteArray() << false;
    // Having the variable set is not enough for root; its value counts.
    QTest::newRow("root, switch set to 0") << true << QByteArray("0") << QByteArray() << false;
    QTest::newRow("root, sandbox disabled") << true << QByteArray("1") << QByteArray() << true;
    QTest::newRow("root, --no-sandbox flag") << true << QByteArray() << QByteArray("--foo --no-sandbox") << true;
    // The flags are compared as whole words, since a plain substring search would find
    // --no-sandbox in this one.
    QTest::newRow("root, a flag that only looks like it") << true << QByteArray() << QByteArray("--no-sandboxes")
                                                           << false;
}

void TBrowserPageRulesTest::WebEngineStart() {
    QFETCH(bool, root);
    QFETCH(QByteArray, disable);
    QFETCH(QByteArray, flags);
    QFETCH(bool, starts);
    QCOMPARE(WebEngineCanStart(root, disable, flags), starts);
}

void TBrowserPageRulesTest::Popups_data() {
    QTest::addColumn<bool>("closing");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("decision");
    // The order of the rules is closing, shift, loading and then the mode, and the first that
    // applies decides. Here closing wins over both shift and mode 2.
    QTest::newRow("closing") << true << true << false << 2 << int(pdCancel);
    QTest::newRow("shift beats mode 1") << false << true << false << 1 << int(pdNewPage);
    QTest::newRow("shift while loading") << false << true << true << 1 << int(pdNewPage);
    QTest::newRow("loading refused in mode 2") << false << false << true << 2 << int(pdCancel);
    QTest::newRow("mode 0 asks") << false << false << false << 0 << int(pdAsk);
    QTest::newRow("mode 1") << false << false << false << 1 << int(pdCancel);
    QTest::newRow("mode 2") << false << false << false << 2 << int(pdNewPage);
    // A mode outside 0 to 2 refuses the popup, so a bad setting opens no pages.
    QTest::newRow("unknown mode") << false << false << false << 7 << int(pdCancel);
}

void TBrowserPageRulesTest::Popups() {
    QFETCH(bool, closing);
    QFETCH(bool, shift);
    QFETCH(bool, loading);
    QFETCH(int, mode);
    QFETCH(int, decision);
    QCOMPARE(int(DecidePopup(closing, shift, loading, mode)), decision);
}

void TBrowserPageRulesTest::NoNameTarget_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("marker, never allow") << "win_No__Name3" << 1 << true;
    // The marker may stand anywhere in the target, with or without text around it, but its case
    // and both double underscores must match. The target is cleared in mode 1 alone.
    QTest::newRow("marker alone") << "_No__Name" << 1 << true;
    QTest::newRow("marker, ask") << "win_No__Name3" << 0 << false;
    QTest::newRow("marker, new page") << "win_No__Name3" << 2 << false;
    QTest::newRow("other case") << "win_no__name" << 1 << false;
    QTest::newRow("one underscore") << "win_No_Name" << 1 << false;
    QTest::newRow("blank") << "_blank" << 1 << false;
    QTest::newRow("empty") << "" << 1 << false;
}

void TBrowserPageRulesTest::NoNameTarget() {
    QFETCH(QString, target);
    QFETCH(int, mode);
    QFETCH(bool, cleared);
    QCOMPARE(ClearsTarget(target, mode), cleared);
}

void TBrowserPageRulesTest::MenuTexts() {
    // Seven characters of scheme and 33 letters make exactly 40, the longest address shown without
    // dots.
    const QString forty = "http://" + QString(33, u'a');
    const QString fortyOne = forty + u'b';
    QCOMPARE(LinkLineText(forty), "Links to:  " + forty);
    QCOMPARE(LinkLineText(fortyOne), "Links to:  " + fortyOne + "....");
    // Passing 40 adds the dots, but the cut is made at 50, so the 41 characters above stay whole
    // while these 67 lose 17.
    QCOMPARE(LinkLineText("http://" + QString(60, u'a')), "Links to:  " + ("http://" + QString(60, u'a')).left(50) + "....");
    QCOMPARE(LinkLineText("javascript:void(0)"), QString());
    QCOMPARE(ImageUrlFileName("http://a/b/c.png?x=1"), QStringLiteral("c.png?x=1"));
    // A colon ends the folder part as a slash does.
    QCOMPARE(ImageUrlFileName("C:pic.gif"), QStringLiteral("pic.gif"));
    QVERIFY(IsCopyableImageName("a.JPEG"));
    // ImageUrlFileName keeps the query, so such a name ends in png?x=1, which is no known image
    // type.
    QVERIFY(!IsCopyableImageName("a.png?x=1"));
    QVERIFY(!IsCopyableImageName("a.webp"));
    QCOMPARE(ImageLineText("http://a/b.png", "12"), QStringLiteral("b.png     Filesize: 12 bytes"));
    // The first 60 characters end right after the number, which leaves the rest of the wording
    // free to change.
    QCOMPARE(PageLimitText(10).left(60), QStringLiteral("A new page tab cannot be created because there is already 10"));
    QVERIFY(PageWarningText(11).startsWith("There are 11 browser page tabs in Orvelle."));
    QCOMPARE(PopupQuestion(QString(40, u'x')), QString(35, u'x') + "...\n\nThis is requesting to open a new page.");
}

QTEST_GUILESS_MAIN(TBrowserPageRulesTest)
#include "tst_browserpagerules.moc"
