// The browser pane in the user's hands: a tab's menu stays open while pages
// go on loading, and the find window takes the keys each time it is called.

#include "WebBrowserFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace WebBrowserFixture;

namespace {

QToolButton* Tab(TBookmarksForm& form, int index) {
    auto* tab = form.BrowserPagesToolbar->findChild<QToolButton*>(QStringLiteral("PageTab%1").arg(index));
    return tab && tab->property("pageTab").isValid() ? tab : nullptr;
}

} // namespace

class TWebBrowserFocusTest : public QObject {
    Q_OBJECT
private slots:
    void TabMenuStaysOpenWhileAPageLoads();
    void FindWindowTakesTheKeys();
};

void TWebBrowserFocusTest::TabMenuStaysOpenWhileAPageLoads() {
    TBrowserWindow window;
    THttpTestServer::TReply slow;
    slow.Body = Page("Slow");
    slow.Headers = {{"Content-Type", "text/html"}};
    slow.HeaderDelayMs = 1500;
    window.Server.SetReply("/slow", slow);
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), 15000);
    TBookmarksForm& form = window.F();
    form.NewBlankPageClick();
    window.Go(window.Url("/slow"));
    QTRY_VERIFY_WITH_TIMEOUT(form.ActiveBrowser()->Busy(), 15000);

    // The user opens the first tab's menu while the second page loads...
    QToolButton* tab = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tab = Tab(form, 0)) != nullptr, 5000);
    QPointer<QMenu> menu = tab->menu();
    menu->popup(tab->mapToGlobal(QPoint(0, tab->height())));
    QTRY_VERIFY(menu->isVisible());
    // ...the page completes and takes its title meanwhile: the menu stays.
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/slow"), 15000);
    QTest::qWait(300); // the rebuilds the page asked for have had their turn
    QVERIFY(menu && menu->isVisible());
    QVERIFY(menu->actions().first()->isEnabled());

    // Once it closes, the bar catches up with the page.
    menu->hide();
    QTRY_VERIFY_WITH_TIMEOUT(Tab(form, 1) && !Tab(form, 1)->property("busyFrame").isValid(), 5000);
    QCOMPARE(Tab(form, 1)->text(), QStringLiteral("Slow"));
}

void TWebBrowserFocusTest::FindWindowTakesTheKeys() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), 15000);
    TBookmarksForm& form = window.F();
    form.FindTextInWebPageClick();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.FindTextForm));
    form.FindTextBox->setText(QStringLiteral("needle"));

    // The user goes back to the page; the find window stays open behind it.
    form.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
    QVERIFY(form.FindTextForm->isVisible());
    // Called again, it takes the keys, its old text ready to be typed over.
    form.FindTextInWebPageClick();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.FindTextForm));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.FindTextBox));
    QCOMPARE(form.FindTextBox->selectedText(), QStringLiteral("needle"));
}

QTEST_MAIN(TWebBrowserFocusTest)
#include "tst_web_browserfocus.moc"
