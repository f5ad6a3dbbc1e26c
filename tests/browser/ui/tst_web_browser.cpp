// The built-in browser in the main window against the local test server:
// opening addresses, page limits, long addresses, popups, navigation, find,
// the address history, the page menu, pasting bookmark details, drops on
// the tabs, and a stalled server.

#include "app/ui/BookmarksForm.h"
#include "base/ExternalBrowsers.h"
#include "browser/core/SiteIcons.h"
#include "browser/ui/InternetSettingsForm.h"
#include "browser/ui/ItemHistoryForm.h"
#include "browser/ui/PagePrinter.h"
#include "browser/ui/WebControl.h"
#include "controls/NodeTreeDragModel.h"
#include "platform/SettingsStore.h"

#include "WebBrowserFixture.h"
#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineSettings>
#include <QtTest>

using namespace WebBrowserFixture;

// Drives the real main window and its web engine against a local test server, checking both what
// the window shows and how often the server was asked for a path. A test builds its own
// TBrowserWindow, usually waits until the home page shows, then acts through the form's commands
// or widgets. The engine works in the background, so expected results are polled for up to
// EngineWaitMs, while "nothing happens" is checked after a fixed wait. Answers to message boxes
// and dialogs are handed to a TMessageAnswerer before the action that raises them.
class TWebBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void OpensFromABookmarkInBothModes();
    void PageLimitRefusesTheEleventh();
    void WarningLevelNamesTheCount();
    void AddressLengthLimit();
    // Qt Test pairs a function with its "_data" twin by name: the twin fills the table first, then
    // Popups runs once for each row. Renaming one without the other breaks the pair.
    void Popups_data();
    void Popups();
    void NeverAllowStopsAsking();
    void Navigation();
    void ClosingAndNextTab();
    void FindInPage();
    void AddressHistoryThroughTheBox();
    void PageMenuByElementKind_data();
    void PageMenuByElementKind();
    void PasteBookmarkDetailsLeavesTheClipboard();
    void BookmarkDroppedOnATab();
    void BookmarkDroppedOnTheAddressBox();
    void BusyAnimationFollowsLoadingPages();
    void StalledServerNeverHoldsTheWindow();
    void TabsShowCaptionsAndBusyFrames();
    void SiteIconCachedOncePerSite();
    void AddToBookmarks();
    void PrintPreviewAndPrinterSettings();
    void InternetSettings();
    void AddressBoxFollowsTheBarWidth();
    void DataIconIsCached();
};

// Opens the same kind of address with the browser pane closed, with it open, and with
// AlwaysLaunchInNewPage set. The three cases differ in where the address ends up: an external
// launcher, the current page, or a second page.
void TWebBrowserTest::OpensFromABookmarkInBothModes() {
    {
        // The pane closed: the address goes to the external browser.
        auto launcher = std::make_unique<TRecordingLauncher>();
        // Ownership moves into SetExternalLauncher on the next line, so a plain pointer is kept to
        // read the records. It is valid only while that launcher stays installed, which is why the
        // reads come before the reset at the end of the block.
        TRecordingLauncher* recorder = launcher.get();
        SetExternalLauncher(std::move(launcher));
        TBrowserWindow window(false);
        window.F().OpenURL(window.Url("/p1"));
        // The sum accepts either way of launching, but exactly one launch in total.
        QCOMPARE(recorder->Opened.size() + recorder->Started.size(), 1);
        QVERIFY(window.F().BrowserPageList.isEmpty());
        // No request may reach the server from the window itself, which shows that the address was
        // handed over and not loaded here as well.
        QCOMPARE(window.Server.Hits("/p1"), 0);
        // Takes the recorder out again, so that the second half of the test and the tests after it
        // do not run with it installed.
        SetExternalLauncher(nullptr);
    }
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.F().OpenURL(window.Url("/p1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    // Still one page: the address replaced the home page instead of opening beside it.
    QCOMPARE(window.LivePages(), 1);
    QCOMPARE(window.F().UsersURL->currentText(), window.Url("/p1"));
    // Always in a new page.
    window.F().AlwaysLaunchInNewPage = true;
    window.F().OpenURL(window.Url("/p2"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p2"), EngineWaitMs);
    QCOMPARE(window.LivePages(), 2);
    QCOMPARE(window.F().ActivePageIndex(), 1);
    // The first page keeps its own address, so the second open did not navigate it on the way.
    QCOMPARE(window.F().BrowserPageList[0].Control->Address(), window.Url("/p1"));
}

// Fills the window to a limit of ten and then duplicates the current page. The duplicate must be
// refused with a warning, while its address is still loaded in the page that was active.
void TWebBrowserTest::PageLimitRefusesTheEleventh() {
    // The limits are written to the settings store before the window is built, so the form starts
    // with them already in force.
    TBrowserWindow window(true, [](TSettingsStore& store) {
        store.WriteBool(Key, "UnlimitedNumberOfBrowserPages", false);
        store.WriteInteger(Key, "MaxNumberOfBrowserPages", 10);
    });
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    // The window starts with one page, so nine more make ten, exactly the limit. The limit itself
    // is therefore still allowed, and the next one is refused.
    for (int i = 0; i < 9; ++i)
        window.F().NewBlankPageClick();
    QCOMPARE(window.F().LivePageCount, 10);
    window.Go(window.Url("/p1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    // Taken after the page has loaded, so the check further down measures just the request caused
    // by the refused duplicate.
    const int hits = window.Server.Hits("/p1");
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, "there is already 10 browser page tabs", 2);
        window.F().DuplicateCurrentPageClick();
    }
    QCOMPARE(window.LivePages(), 10);
    // The record list is compared as well as the live count, because closed pages leave their
    // records behind: a page made and closed again would show up here.
    QCOMPARE(window.F().BrowserPageList.size(), 10);
    // The duplicate loaded the address again, in the page that was active.
    QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/p1"), hits + 1, EngineWaitMs);
    // Index 9 is the tenth page, the one that was active before the duplicate was asked for.
    QCOMPARE(window.F().ActivePageIndex(), 9);
}

// With a warning level of 2, the count tested is the one before the new page is added. The first
// click sees one page and the second sees two, neither above the level. The third sees three, so
// the warning names 3, and the window ends with four pages.
void TWebBrowserTest::WarningLevelNamesTheCount() {
    TBrowserWindow window(true, [](TSettingsStore& store) {
        store.WriteBool(Key, "DispWarnAfterNumberOfBrowserPages", true);
        store.WriteInteger(Key, "WarnAfterNumberOfBrowserPages", 2);
    });
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.F().NewBlankPageClick();
    window.F().NewBlankPageClick(); // three live: no warning yet
    // Set up only now, since no message is expected from the two clicks above.
    TMessageAnswerer answerer;
    answerer.Expect(mkWarning, "There are 3 browser page tabs", 2);
    window.F().NewBlankPageClick();
    // The warning does not block the page: with this answer the fourth one is still made.
    QCOMPARE(window.LivePages(), 4);
}

// Pins the longest accepted address at 2500 characters: 2500 loads and is kept whole, 2501 is
// refused. The refusal is checked for an address entered in the window and for one a page
// navigates to by script.
void TWebBrowserTest::AddressLengthLimit() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    const QString base = window.Url("/p1?q=");
    // Pads the query with letters up to exactly 2500 characters, whatever length the server's own
    // address has. A base of 30 characters, for example, gets 2470 letters.
    const QString longest = base + QString(2500 - base.size(), u'a');
    QCOMPARE(longest.size(), 2500);
    window.Go(longest);
    // The count is kept for the path alone, so the long query still counts as a hit on /p1.
    QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/p1"), 1, EngineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window.F().ActiveBrowser()->Busy(), EngineWaitMs);
    // Kept whole: the record, the box and the history.
    QCOMPARE(window.F().BrowserPageList[0].Address, longest);
    QCOMPARE(window.F().UsersURL->currentText(), longest);
    QCOMPARE(window.F().AddressHistoryItems().value(0), longest);

    // One more character: refused, with the reason, and nothing is asked for.
    TMessageAnswerer answerer;
    answerer.Expect(mkError, "Unable to navigate to", 2);
    window.Go(longest + u'a');
    // A refusal gives nothing to poll for, so the test waits a moment and then checks that the
    // count is still 1 from the accepted load.
    QTest::qWait(300);
    QCOMPARE(window.Server.Hits("/p1"), 1);
    // A page's own link to such an address is refused too.
    window.F().ActiveBrowser()->page()->runJavaScript(
        QStringLiteral("location.href = '%1';").arg(longest + u'b'));
    // The script runs in the page's own process, so the wait leaves time for a request that was
    // wrongly let through to reach the server.
    QTest::qWait(500);
    QCOMPARE(window.Server.Hits("/p1"), 1);
}

// Covers the three popup modes and the two things that overrule them. Mode 0 asks, mode 1 refuses
// and mode 2 opens a page; a held Shift opens one in spite of mode 1, and a page that is still
// loading gets none in spite of mode 2.
void TWebBrowserTest::Popups_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("answer"); // 0: no question; else the button's result
    QTest::addColumn<bool>("whileLoading");
    // Live pages expected at the end, counting the one that asks: 2 means the popup got its page,
    // 1 means it did not.
    QTest::addColumn<int>("pages");
    // Read along the columns: mode 0, no Shift, the question answered with 6, opener fully loaded,
    // two pages at the end. The next row differs only in the answer, 2, and stays at one page.
    QTest::newRow("ask, new page") << 0 << false << 6 << false << 2;
    QTest::newRow("ask, cancel") << 0 << false << 2 << false << 1;
    QTest::newRow("never") << 1 << false << 0 << false << 1;
    QTest::newRow("new page") << 2 << false << 0 << false << 2;
    QTest::newRow("shift held in mode 1") << 1 << true << 0 << false << 2;
    // The same mode as the "new page" row above, but the request comes from a script while the
    // page still loads, so one page is expected instead of two.
    QTest::newRow("while loading in mode 2") << 2 << false << 0 << true << 1;
}

// Runs one row of the table: sets the mode and the Shift state, lets either a loaded or a still
// loading page ask for a window, then checks the number of pages and whether /p2 was fetched.
void TWebBrowserTest::Popups() {
    QFETCH(int, mode);
    QFETCH(bool, shift);
    QFETCH(int, answer);
    QFETCH(bool, whileLoading);
    QFETCH(int, pages);
    TBrowserWindow window;
    window.Server.SetReply("/opener", 200,
                           Page("Opener", "<a id='pop' href='/p2' target='_blank'>pop</a>"),
                           {{"Content-Type", "text/html"}});
    THttpTestServer::TReply slow;
    slow.Headers = {{"Content-Type", "text/html"}};
    // The page asks for a window while its own body still arrives.
    slow.Body = "<html><head><title>Slow</title></head><body><script>window.open('/p2');</script>" +
                QByteArray(4096, ' ') + "<p>end</p></body></html>";
    // About 4200 bytes in pieces of 512 make nine pieces, so with 150 ms between them the load
    // lasts over a second. The script sits in the first piece and runs while the rest is still on
    // its way. A shorter body could finish before the popup is judged.
    slow.PieceSize = 512;
    slow.PieceDelayMs = 150;
    window.Server.SetReply("/slow", slow);
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.F().SetPopupMode(mode);
    // Replaces the form's own Shift check with a fixed answer, so the row does not depend on the
    // real keyboard. The value is captured by copy.
    window.F().ShiftHeld = [shift] { return shift; };
    TMessageAnswerer answerer;
    // Only rows that expect a question prepare an answer. In the other rows a question would meet
    // an answerer with nothing prepared.
    if (answer) answerer.Expect(mkConfirmation, "This is requesting to open a new page.", answer);
    if (whileLoading) {
        window.Go(window.Url("/slow"));
        QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/slow"), EngineWaitMs);
    } else {
        window.Go(window.Url("/opener"));
        QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/opener"), EngineWaitMs);
        // A link with a target, as the user clicks it.
        window.F().ActiveBrowser()->page()->runJavaScript(QStringLiteral("document.getElementById('pop').click();"));
    }
    // The question, when there is one, comes first: an answer left over fails.
    if (answer) QTRY_COMPARE_WITH_TIMEOUT(answerer.Asked().size(), 1, EngineWaitMs);
    if (pages > 1) {
        QTRY_COMPARE_WITH_TIMEOUT(window.LivePages(), pages, EngineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/p2"), 1, EngineWaitMs);
    } else {
        // Nothing can be polled for when no page is to appear, so the test waits long enough for a
        // late popup and then checks that neither a page nor a request came of it.
        QTest::qWait(800);
        QCOMPARE(window.LivePages(), 1);
        QCOMPARE(window.Server.Hits("/p2"), 0);
    }
    // Answering for one popup, or overruling the mode with Shift, must leave the chosen mode as it
    // was. NeverAllowStopsAsking covers the answer that does change it.
    QCOMPARE(window.F().PopupNewPageMode, mode);
}

// Answer 7 to the popup question does more than refuse one window: it switches the form from
// asking to mode 1 and moves the check mark in the menu. The same link clicked again then opens
// nothing and raises no question.
void TWebBrowserTest::NeverAllowStopsAsking() {
    TBrowserWindow window;
    window.Server.SetReply("/opener", 200, Page("Opener", "<a id='pop' href='/p2' target='_blank'>pop</a>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/opener"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/opener"), EngineWaitMs);
    TMessageAnswerer answerer;
    answerer.Expect(mkConfirmation, "requesting to open a new page", 7);
    const QString click = QStringLiteral("document.getElementById('pop').click();");
    window.F().ActiveBrowser()->page()->runJavaScript(click);
    // Polls the mode and not the question, because the mode is set after the answer has been
    // given. Once it is 1, the menu marks can be compared directly.
    QTRY_COMPARE_WITH_TIMEOUT(window.F().PopupNewPageMode, 1, EngineWaitMs);
    QVERIFY(window.F().Command("PopupDisallowAll1")->isChecked());
    QVERIFY(!window.F().Command("PopupAskUser1")->isChecked());
    window.F().ActiveBrowser()->page()->runJavaScript(click); // no second question
    QTest::qWait(500);
    QCOMPARE(window.LivePages(), 1);
    // The link was clicked twice, yet its target was not requested once.
    QCOMPARE(window.Server.Hits("/p2"), 0);
}

// Walks one page through back, forward, refresh and home, then stops a load that hangs, and
// finally checks that text size and download options apply to more than the active page.
void TWebBrowserTest::Navigation() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/p1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    window.Go(window.Url("/p2"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p2"), EngineWaitMs);
    window.F().Command("BrowserBackButton")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    // The box is polled separately from the page, so the test does not rely on both being updated
    // at the same moment.
    QTRY_COMPARE_WITH_TIMEOUT(window.F().UsersURL->currentText(), window.Url("/p1"), EngineWaitMs);
    window.F().Command("BrowserForwardButton")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p2"), EngineWaitMs);
    // Going forward may or may not have asked the server again, depending on the engine's cache.
    // Refresh is therefore measured against the count just before it, and not against a fixed
    // number.
    const int hits = window.Server.Hits("/p2");
    window.F().Command("BrowserRefreshButton")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/p2"), hits + 1, EngineWaitMs);
    window.F().Command("BrowserHomeButton")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    // Stop ends a load that never finishes, at once.
    window.Server.SetStalled("/stall");
    window.Go(window.Url("/stall"));
    QTRY_VERIFY_WITH_TIMEOUT(window.F().ActiveBrowser()->Busy(), EngineWaitMs);
    // A disabled action ignores trigger(), so the Stop command has to be enabled before it is
    // used. Without this wait the load could go on and the next check would time out.
    QTRY_VERIFY_WITH_TIMEOUT(window.F().Command("BrowserStopButton")->isEnabled(), EngineWaitMs);
    window.F().Command("BrowserStopButton")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window.F().ActiveBrowser()->Busy(), EngineWaitMs);
    // Text size: one item checked, every page zoomed.
    window.F().NewBlankPageClick();
    // The blank page added just before gives the window two pages, so the loop below can tell a
    // setting applied to both from one applied to the active page alone.
    window.F().Command("TextLarge1")->trigger();
    QVERIFY(window.F().Command("TextLarge1")->isChecked());
    QVERIFY(!window.F().Command("TextMedium1")->isChecked());
    for (const TWBData& record : window.F().BrowserPageList)
        QCOMPARE(record.Control->TextSize(), 3);
    // Download options reach every page.
    window.F().Command("DownloadImages1")->trigger();
    // Reads the engine's own setting on each page instead of the menu's check mark, so an option
    // that changed only the menu would fail here.
    for (const TWBData& record : window.F().BrowserPageList)
        QVERIFY(!record.Control->page()->settings()->testAttribute(QWebEngineSettings::AutoLoadImages));
}

// Follows which page becomes active as pages close. The records are home at 0, /p1 at 1, /p2 at 2
// and /p3 at 3; closing marks a record and does not remove it, so these indexes hold to the end of
// the test.
void TWebBrowserTest::ClosingAndNextTab() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    // With one page the close commands do nothing.
    form.CloseCurrentPageClick();
    QCOMPARE(window.LivePages(), 1);
    // Each round adds a blank page and loads the next address in it. Waiting for the page to show
    // keeps an unfinished load from mixing with the closing below.
    for (int i = 1; i <= 3; ++i) {
        form.NewBlankPageClick();
        window.Go(window.Url(QStringLiteral("/p%1").arg(i)));
        QTRY_VERIFY_WITH_TIMEOUT(window.Shows(QStringLiteral("/p%1").arg(i)), EngineWaitMs);
    }
    form.ShowBrowserPage(1);
    form.CloseCurrentPageClick(); // a middle page: the one after shows
    QCOMPARE(form.ActivePageIndex(), 2);
    QCOMPARE(form.UsersURL->currentText(), window.Url("/p2"));
    QVERIFY(form.BrowserPageList[1].Closed);
    // Because no record is removed, code that walks BrowserPageList has to skip entries with
    // Closed set, and an index taken earlier still means the same page.
    QCOMPARE(form.BrowserPageList.size(), 4); // records stay
    // Page 2 was already active, and it stays so when page 3 is closed.
    form.ClosePageClick(3); // the last: the one before shows
    QCOMPARE(form.ActivePageIndex(), 2);
    // From index 2 the next record is 3, which is closed, so the search wraps past the end to 0.
    form.NextTabPageClick(1); // wraps over the closed ones
    QCOMPARE(form.ActivePageIndex(), 0);
    // Backwards from 0 it wraps to 3, skips that closed record and stops at 2.
    form.NextTabPageClick(-1);
    QCOMPARE(form.ActivePageIndex(), 2);
    // "Close All Other Pages" from the menu of a tab that is not active.
    form.CloseOtherPagesClick(0);
    // Page 2 was active when the command was given for page 0, so the page named by the menu must
    // both survive and become the active one.
    QCOMPARE(window.LivePages(), 1);
    QCOMPARE(form.ActivePageIndex(), 0);
    QCOMPARE(form.UsersURL->currentText(), window.Url("/home"));
    // The form's own counter is compared too, because it is kept beside the Closed marks and the
    // two have to agree after several pages close at once.
    QCOMPARE(form.LivePageCount, 1);
}

// Types a word into the find box, presses Return, and checks both the engine's match count and
// that the page really scrolled to the match.
void TWebBrowserTest::FindInPage() {
    TBrowserWindow window;
    // The margin of 3000 pixels puts the word far below the visible part, so finding it has to
    // scroll the page.
    window.Server.SetReply("/text", 200,
                           Page("Text", "<p>alpha</p>" + QByteArray(200, '\n') + "<p style='margin-top:3000px'>needle here</p>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/text"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/text"), EngineWaitMs);
    window.F().FindTextInWebPageClick();
    QVERIFY(window.F().FindTextForm && window.F().FindTextForm->isVisible());
    // Connected before the text is entered, so that no search result can be missed.
    QSignalSpy found(window.F().ActiveBrowser()->page(), &QWebEnginePage::findTextFinished);
    window.F().FindTextBox->setText("needle");
    QTest::keyClick(window.F().FindTextBox, Qt::Key_Return);
    // More than one result may arrive, for example while the text is being entered. It is enough
    // that one of them reports exactly one match.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(found.cbegin(), found.cend(),
                                         [](const QList<QVariant>& args) {
                                             return args[0].value<QWebEngineFindTextResult>().numberOfMatches() == 1;
                                         }),
                             EngineWaitMs);
    // The page starts at the top and the word lies about 3000 pixels down, so a position beyond
    // 1000 can only come from the jump to the match.
    QTRY_VERIFY_WITH_TIMEOUT(window.F().ActiveBrowser()->page()->scrollPosition().y() > 1000, EngineWaitMs);
}

// Follows the address history through the box, the remove command, the two commands that shorten
// an address, and the history dialog. The steps build on each other, and the expected lists depend
// on their order.
void TWebBrowserTest::AddressHistoryThroughTheBox() {
    TBrowserWindow window(true, [](TSettingsStore&) {});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    const QString p1 = window.Url("/p1");
    // The spaces around the address have to be trimmed: the history entry checked below is the
    // bare address.
    form.UsersURL->setEditText("  " + p1 + "  ");
    QTest::keyClick(form.UsersURL->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    QCOMPARE(form.AddressHistoryItems().value(0), p1);
    window.Go(window.Url("/p2"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p2"), EngineWaitMs);
    // Differing in case only: neither added nor moved.
    window.Go(p1.toUpper().replace("HTTP://", "http://"));
    // The newest entry comes first, so /p2 stands before /p1. The home page the window opened by
    // itself is not in the list.
    QCOMPARE(form.AddressHistoryItems(), (QStringList{window.Url("/p2"), p1}));
    QCOMPARE(form.AddressHistory, form.AddressHistoryItems()); // written with the settings
    // "Remove URL from History" with a text differing in case removes nothing.
    form.UsersURL->setEditText(p1.toUpper());
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "remove this item", 6);
        form.Command("UsersURLRemove")->trigger();
    }
    // The question was answered with a yes both times, so the unchanged size comes from the
    // comparison of the texts: removal needs the exact case, although adding ignores it.
    QCOMPARE(form.AddressHistoryItems().size(), 2);
    form.UsersURL->setEditText(p1);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "remove this item", 6);
        form.Command("UsersURLRemove")->trigger();
    }
    QCOMPARE(form.AddressHistoryItems(), QStringList{window.Url("/p2")});
    // "Strip Params From URL" and "Domain of URL".
    form.UsersURL->setEditText(window.Url("/a?b=1?c=2"));
    // The text is cut at the first question mark, so "/a?b=1?c=2" becomes "/a" and not "/a?b=1".
    form.Command("UsersURLStripParams")->trigger();
    QCOMPARE(form.UsersURL->currentText(), window.Url("/a"));
    // Works on what the step before left in the box: "/a" on the test server is reduced to the
    // server's root.
    form.Command("UsersURLDomain")->trigger();
    QCOMPARE(form.UsersURL->currentText(), window.Url("/"));

    // The history dialog: cancelled, a new text stays appended at the end.
    form.UsersURL->setEditText("http://zeta.example/");
    {
        // Opening the dialog first takes the box's text into the history, which makes two rows:
        // /p2 and the zeta address. Rejecting the dialog does not take that entry out again.
        TMessageAnswerer answerer;
        answerer.AnswerWith<TItemHistoryForm>([](TItemHistoryForm& dialog) {
            QCOMPARE(dialog.vstURLList->topLevelItemCount(), 2);
            dialog.reject();
        });
        form.Command("EditURLHistoryList1")->trigger();
    }
    QCOMPARE(form.AddressHistoryItems(), (QStringList{window.Url("/p2"), "http://zeta.example/"}));
    // Saved: the rows as shown (sorted), one emptied by editing left out,
    // the chosen text into the box.
    form.UsersURL->setEditText("http://alpha.example/");
    {
        // Three entries now: /p2, zeta and the alpha address just typed. The dialog shows them
        // sorted, so alpha is at row 1 and zeta at row 2, although alpha was added last.
        TMessageAnswerer answerer;
        answerer.AnswerWith<TItemHistoryForm>([](TItemHistoryForm& dialog) {
            QCOMPARE(dialog.vstURLList->topLevelItemCount(), 3);
            QCOMPARE(dialog.vstURLList->topLevelItem(1)->text(1), QStringLiteral("http://alpha.example/"));
            // Two spaces count as empty: this row, zeta, is dropped on saving. The edit alone has
            // to set ModifiedFlag, which the next line checks.
            dialog.vstURLList->topLevelItem(2)->setText(1, "  ");
            QVERIFY(dialog.ModifiedFlag);
            dialog.ItemSelectedBox->setText("http://zeta.example/");
            dialog.SaveClick();
        });
        form.Command("EditURLHistoryList1")->trigger();
    }
    QCOMPARE(form.AddressHistoryItems(), (QStringList{window.Url("/p2"), "http://alpha.example/"}));
    // The chosen text goes into the box even though its row was just removed from the list, so the
    // box is not tied to the saved entries.
    QCOMPARE(form.UsersURL->currentText(), QStringLiteral("http://zeta.example/"));
}

// The first column is the id of an element in the test page, and the lists hold names of menu
// commands that must be visible or hidden for it. Only the listed commands are checked, so a new
// menu item does not break a row.
void TWebBrowserTest::PageMenuByElementKind_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("link") << "link" << QStringList{"PageLinkLine", "PageOpen", "PageOpenInNewPage", "PageCopyLinkLocation"}
                          << QStringList{"PageImageLine", "PageCopyImage", "PagePaste", "PageCut"};
    QTest::newRow("image") << "image" << QStringList{"PageImageLine", "PageCopyImage", "PageSaveImageAs"}
                           << QStringList{"PageLinkLine", "PageOpen", "PasteBookmarkDetails1"};
    // The field is empty and has nothing selected, so pasting a phrase is offered while copying is
    // not.
    QTest::newRow("editable") << "field" << QStringList{"PasteCommonPhrase1"}
                              << QStringList{"PageLinkLine", "PageImageLine", "PageCopy"};
    QTest::newRow("selection") << "selection" << QStringList{"PageCut", "PageCopy", "CopyTextIntoCurrentNote1"}
                               << QStringList{"PageLinkLine", "PageImageLine", "PagePaste"};
}

// Right-clicks the centre of one element in a real page and compares the visible menu commands
// with the row. For the link it also opens the target in a new page from the menu.
void TWebBrowserTest::PageMenuByElementKind() {
    QFETCH(QString, element);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    TBrowserWindow window;
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    // Encodes the picture as PNG straight into the byte array, so the test needs no image file on
    // disk.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    window.Server.SetReply("/leaf.png", 200, png, {{"Content-Type", "image/png"}});
    // The block is pinned to the top left corner and its parts have fixed sizes, so they stay in
    // view and do not overlap. The link covers 200 by 40, which puts its centre at (100, 20); the
    // image below it has its centre at (20, 60).
    window.Server.SetReply(
        "/kinds", 200,
        Page("Kinds", "<div style='position:absolute;left:0;top:0'>"
                      "<a id='link' href='/p1' style='display:block;width:200px;height:40px'>a link</a>"
                      "<img id='image' src='/leaf.png' style='display:block;width:40px;height:40px'>"
                      "<input id='field' style='display:block;width:200px;height:30px'>"
                      "<p id='selection' style='margin:0;height:30px'>some words to select</p></div>"),
        {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/kinds"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/kinds"), EngineWaitMs);
    TWebView* view = window.F().ActiveBrowser();
    // The comma joins the two calls into one statement, so both belong to the if. The page is
    // scrolled to the top first and then the whole paragraph is selected, which makes the click
    // below land on selected text.
    if (element == "selection")
        window.Read(psScrollTo, {0, 0}),
            view->page()->runJavaScript("var r = document.createRange();"
                                        "r.selectNodeContents(document.getElementById('selection'));"
                                        "getSelection().removeAllRanges(); getSelection().addRange(r);");
    // The engine takes mouse input in a child widget, which is the view's focus proxy. It may not
    // exist yet right after loading, and a click sent to the view itself would not reach the page.
    QTRY_VERIFY_WITH_TIMEOUT(view->focusProxy(), EngineWaitMs);
    // The element's centre, in the view.
    QVariantMap box;
    {
        // The script's result arrives later through the callback, which writes to these locals by
        // reference. The wait below must therefore finish before the block is left.
        bool done = false;
        view->page()->runJavaScript(
            QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                           "return {x:r.left+r.width/2,y:r.top+r.height/2};})()")
                .arg(element),
            [&](const QVariant& v) {
                box = v.toMap();
                done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(done, EngineWaitMs);
    }
    if (element == "field") window.Eval("document.getElementById('field').focus(); true;");
    // The page's CSS pixels are used directly as widget coordinates, which holds as long as the
    // page is not zoomed.
    const QPoint point(box["x"].toInt(), box["y"].toInt());
    // Focus and selection are set by scripts in the page's process, so they get a moment to take
    // effect before the click.
    QTest::qWait(200);
    QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, point);
    // The menu opens only after the engine has reported what lies under the mouse, so its
    // appearance is polled.
    QTRY_VERIFY_WITH_TIMEOUT(window.F().BrowserPopupMenu->isVisible(), EngineWaitMs);
    for (const QString& name : shown)
        QVERIFY2(window.F().Command(name)->isVisible(), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!window.F().Command(name)->isVisible(), qPrintable(name));
    if (element == "link")
        QCOMPARE(window.F().Command("PageLinkLine")->text(), "Links to:  " + window.Url("/p1"));
    // Only the start of the caption is compared: the file name and the label. The size after it is
    // left open.
    if (element == "image")
        QVERIFY(window.F().Command("PageImageLine")->text().startsWith("leaf.png     Filesize: "));
    window.F().BrowserPopupMenu->hide();
    // The menu is already hidden here, so the command has to remember the link it was opened on
    // and not depend on the menu being up.
    if (element == "link") {
        window.F().Command("PageOpenInNewPage")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window.LivePages(), 2, EngineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/p1"), 1, EngineWaitMs);
    }
}

// Pastes a bookmark's user name and password into a form on a page and checks that the fields are
// filled while the text on the clipboard stays untouched.
void TWebBrowserTest::PasteBookmarkDetailsLeavesTheClipboard() {
    TBrowserWindow window;
    window.Server.SetReply("/form", 200, Page("Form", "<input id='user'><input id='pw' type='password'>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    // Goes through the folder tree and focuses the row named "Folder 1", so that a known folder is
    // current before the bookmark is added.
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
        if (form.vst.GetNodeData(node)->FolderName == "Folder 1") form.vst.SetFocusedNode(node);
    TURLData bookmark;
    bookmark.SiteURL = "http://bank.example/";
    bookmark.SiteTitle = "Bank";
    bookmark.Username = "alice";
    bookmark.Password = "s3cret pass";
    TNode* row = form.AddURLRow(bookmark);
    // The paste commands take their details from the focused bookmark, so the new row gets the
    // focus before they are used.
    form.vdt.SetFocusedNode(row);
    // A known text is put there first, so a paste that went through the clipboard and did not
    // restore it would show.
    QApplication::clipboard()->setText("kept on the clipboard");
    window.Go(window.Url("/form"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/form"), EngineWaitMs);
    // The text goes to whichever element has the focus in the page, so the field is focused before
    // each command: the user field for the user name, the other for the password.
    window.Eval("document.getElementById('user').focus(); true;");
    form.Command("PasteBookmarkDetails1_6")->trigger();
    window.Eval("document.getElementById('pw').focus(); true;");
    form.Command("PasteBookmarkDetails1_7")->trigger();
    // Waits until the page answers a read again before the values of the fields are asked for.
    QTRY_COMPARE_WITH_TIMEOUT(window.Read(psElementAt, {-1, -1}).isValid(), true, EngineWaitMs);
    bool done = false;
    QString values;
    // Both values come back in one string with a bar between them, so a detail pasted into the
    // wrong field, or twice, fails the single comparison below.
    form.ActiveBrowser()->page()->runJavaScript(
        "document.getElementById('user').value + '|' + document.getElementById('pw').value",
        [&](const QVariant& v) {
            values = v.toString();
            done = true;
        });
    QTRY_VERIFY_WITH_TIMEOUT(done, EngineWaitMs);
    QCOMPARE(values, QStringLiteral("alice|s3cret pass"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept on the clipboard"));
    // A bookmark never visited: "Date of last visit" pastes nothing.
    form.Command("PasteBookmarkDetails1_2")->trigger();
    // The wait covers a paste that might still be under way when the clipboard is looked at again.
    QTest::qWait(200);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept on the clipboard"));
}

// Drops two selected bookmarks first on a tab and then beside the tabs. In both cases the first
// selected one is loaded; the difference is whether an existing page is used or a new one is made.
void TWebBrowserTest::BookmarkDroppedOnATab() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    form.NewBlankPageClick();
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
        if (form.vst.GetNodeData(node)->FolderName == "Folder 1") form.vst.SetFocusedNode(node);
    TURLData first;
    first.SiteURL = window.Url("/p3").toLatin1();
    TURLData second;
    second.SiteURL = window.Url("/p2").toLatin1();
    TNode* a = form.AddURLRow(first);
    TNode* b = form.AddURLRow(second);
    // The drop handler is given a tab index and no drag data, so the bookmarks come from this
    // selection. Without it there would be nothing to load.
    form.vdt.SetSelected(a, true);
    form.vdt.SetSelected(b, true);
    TNodeDragData drag(&form.vdt, {a, b});
    // A drag of the list's own rows is accepted, while plain text that happens to hold an address,
    // tried next, is not.
    QVERIFY(form.BrowserPagesToolbarDragOver(drag));
    QMimeData foreign;
    foreign.setText("http://elsewhere.example/");
    QVERIFY(!form.BrowserPagesToolbarDragOver(foreign));
    // On the first tab: that page shows and loads the first selected one.
    form.BrowserPagesToolbarDragDrop(0);
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p3"), EngineWaitMs);
    QCOMPARE(form.ActivePageIndex(), 0);
    // Still the home page's tab and the blank one: dropping on a tab reuses its page.
    QCOMPARE(window.LivePages(), 2);
    // Beside the tabs: a new page.
    form.BrowserPagesToolbarDragDrop(-1);
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p3"), EngineWaitMs);
    QCOMPARE(window.LivePages(), 3);
    // The index -1 stands for a place beside the tabs, and the page made for it comes last, after
    // 0 and 1.
    QCOMPARE(form.ActivePageIndex(), 2);
}

// Sends real drag events to the edit field inside the address box, so the test covers the event
// handling too, and not just the form's drop method as the tab test does.
void TWebBrowserTest::BookmarkDroppedOnTheAddressBox() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
        if (form.vst.GetNodeData(node)->FolderName == "Folder 1") form.vst.SetFocusedNode(node);
    TURLData first;
    first.SiteURL = window.Url("/p2").toLatin1();
    TURLData second;
    second.SiteURL = window.Url("/p3").toLatin1();
    TNode* a = form.AddURLRow(first);
    TNode* b = form.AddURLRow(second);
    // Starts from an empty selection, so the two rows selected next are the only ones and the
    // first of them is known.
    form.vdt.ClearSelection();
    form.vdt.SetSelected(a, true);
    form.vdt.SetSelected(b, true);
    // A real drag over the box's edit field and a drop on it.
    QLineEdit* edit = form.UsersURL->lineEdit();
    // The events hold just a pointer to this object, so it has to live until both have been sent.
    TNodeDragData drag(&form.vdt, {a, b});
    const QPoint at = edit->rect().center();
    // A drop is preceded by an enter event, and it is there that the target first says whether it
    // takes the data. Both steps must be accepted.
    QDragEnterEvent enter(at, Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &drag, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    QVERIFY(drop.isAccepted());
    // The first selected bookmark goes into the box and the active page goes there.
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p2"), EngineWaitMs);
    QCOMPARE(form.UsersURL->currentText(), window.Url("/p2"));
    QCOMPARE(window.LivePages(), 1);
    // The second selected bookmark is not fetched: the box takes one address, however many rows
    // are dragged.
    QCOMPARE(window.Server.Hits("/p3"), 0);
}

// Checks that the busy picture appears and disappears through the form's running timer, without
// the test calling the update itself.
void TWebBrowserTest::BusyAnimationFollowsLoadingPages() {
    TBrowserWindow window;
    window.Server.SetStalled("/stall");
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    QVERIFY(form.Anim);
    QVERIFY(form.Timer1->isActive());
    // Waits for the picture to go away after the home page has loaded. Otherwise the check for a
    // visible picture further down could pass because of that earlier load.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Anim->isVisible(), EngineWaitMs);
    // The window's own timer shows it while a page waits on the stalled server...
    window.Go(window.Url("/stall"));
    QTRY_VERIFY_WITH_TIMEOUT(form.ActiveBrowser()->Busy(), EngineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(form.Anim->isVisible(), EngineWaitMs);
    // ...and hides it once no page is loading.
    form.BrowserStopClick();
    QTRY_VERIFY_WITH_TIMEOUT(!form.AnyPageBusy(), EngineWaitMs);
    // Polled after the pages are idle, because the picture is hidden at a later tick of the timer
    // and not by the stop itself.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Anim->isVisible(), EngineWaitMs);
}

// Far above what closing takes, far below forever.
constexpr qint64 StalledCloseBoundMs = 15000;

// Loads an address the server never answers and checks three things while it hangs: the window's
// event loop still runs, the page can be closed, and the whole window can be destroyed.
void TWebBrowserTest::StalledServerNeverHoldsTheWindow() {
    TBrowserWindow window;
    window.Server.SetStalled("/stall");
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    int ticks = 0;
    QTimer ticker;
    // The counter grows only when the event loop of the window's thread runs, so a blocked window
    // would stop it. It is declared before the timer and so outlives the connection that refers to
    // it.
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    window.F().NewBlankPageClick();
    window.Go(window.Url("/stall"));
    QTRY_VERIFY_WITH_TIMEOUT(window.F().ActiveBrowser()->Busy(), EngineWaitMs);
    QVERIFY(window.F().AnyPageBusy());
    // The window keeps answering while the page waits on a server that never
    // answers: its timers run, however late a loaded machine lets them.
    const int before = ticks;
    // Ten ticks of 20 ms take about 200 ms on an idle machine. Counting ticks instead of measuring
    // time means that a slow machine only makes this take longer.
    QTRY_VERIFY_WITH_TIMEOUT(ticks - before >= 10, EngineWaitMs);
    // The load must still be hanging here, or the ticks would prove nothing about a waiting page.
    QVERIFY(window.F().ActiveBrowser()->Busy());
    // Closing the page does not wait for it. The server never answers, so a
    // close that waited on the page would run into the bound; the bound only
    // leaves room for a loaded machine.
    QElapsedTimer clock;
    clock.start();
    window.F().CloseCurrentPageClick();
    QVERIFY2(clock.elapsed() < StalledCloseBoundMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(window.LivePages(), 1);
    // The closed page was the one loading, so nothing may count as busy any more, although its
    // load was never answered.
    QVERIFY(!window.F().AnyPageBusy());
    // Closing the window while a page loads ends at once too.
    window.Go(window.Url("/stall"));
    QTRY_VERIFY_WITH_TIMEOUT(window.F().ActiveBrowser()->Busy(), EngineWaitMs);
    clock.restart();
    // Destroys the form while the fixture and its server live on, so the time measured is that of
    // the window alone. The form must not be used after this line.
    window.Form.reset();
    QVERIFY2(clock.elapsed() < StalledCloseBoundMs, qPrintable(QString::number(clock.elapsed())));
}

// Checks the tab buttons: caption, tooltip, checked state, whether their close items can be used,
// and the frames a tab runs through while its page loads.
void TWebBrowserTest::TabsShowCaptionsAndBusyFrames() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    // Looks the buttons up anew at each call, so a toolbar that replaces its buttons is followed
    // correctly. The "pageTab" property separates page tabs from other buttons on the bar.
    const auto tabs = [&form] {
        QList<QToolButton*> list;
        for (QToolButton* tab : form.BrowserPagesToolbar->findChildren<QToolButton*>())
            if (tab->property("pageTab").isValid()) list << tab;
        return list;
    };
    QTRY_COMPARE_WITH_TIMEOUT(tabs().size(), 1, EngineWaitMs);
    QCOMPARE(tabs()[0]->text(), QStringLiteral("Home"));
    QVERIFY(tabs()[0]->isChecked());
    QVERIFY(tabs()[0]->toolTip().startsWith("Home\r\n"));
    // One page: its close items are off.
    for (QAction* item : tabs()[0]->menu()->actions())
        if (item->objectName().startsWith("Close")) QVERIFY(!item->isEnabled());
    form.NewBlankPageClick();
    QTRY_COMPARE_WITH_TIMEOUT(tabs().size(), 2, EngineWaitMs);
    // With two pages the close items must be enabled on both tabs, so the menu of the first tab
    // has to change when the second page is added.
    for (QToolButton* tab : tabs())
        for (QAction* item : tab->menu()->actions())
            if (item->objectName().startsWith("Close")) QVERIFY(item->isEnabled());
    // A loading page's tab turns through the busy frames.
    window.Server.SetStalled("/stall");
    window.Go(window.Url("/stall"));
    QTRY_VERIFY_WITH_TIMEOUT(form.ActiveBrowser()->Busy(), EngineWaitMs);
    QToolButton* busy = nullptr;
    // The button is searched for again on each poll, and the pointer is kept for the checks below.
    // PageTab1 is the second tab, since the names count from 0.
    QTRY_VERIFY_WITH_TIMEOUT((busy = form.BrowserPagesToolbar->findChild<QToolButton*>("PageTab1")) &&
                                 busy->property("busyFrame").isValid() && busy->property("pageTab").isValid(),
                             EngineWaitMs);
    QList<int> frames;
    // Each poll first appends the current frame and then tests the list. It passes once there are
    // more than eight samples with both frame 4 and frame 0 among them, which a tab standing still
    // on one frame cannot reach.
    QTRY_VERIFY_WITH_TIMEOUT((frames << busy->property("busyFrame").toInt(), frames.size() > 8 && frames.contains(4) &&
                                                                                 frames.contains(0)),
                             EngineWaitMs);
    form.BrowserStopClick();
}

// Serves a red icon for the site and checks that it lands in the icon cache, that the form shows
// it, and that a second page of the same site does not write the file again.
void TWebBrowserTest::SiteIconCachedOncePerSite() {
    TBrowserWindow window;
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    window.Server.SetReply("/favicon.ico", 200, png, {{"Content-Type", "image/png"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    // The expected name comes from the same function that the cache uses, so the test does not
    // depend on how names are built.
    const QString cached = window.Env.DataDir() + "/favicons/" + SiteIcons::IconFileName(window.Url("/home"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(cached), EngineWaitMs);
    // A point inside the picture is compared by colour, which shows that the file holds the served
    // icon and not some default one.
    QCOMPARE(QImage(cached).pixelColor(4, 4), QColor(Qt::red));
    // The tab and the address box show it.
    QTRY_VERIFY_WITH_TIMEOUT(!window.F().SiteIconPicture.isNull() &&
                                 window.F().SiteIconPicture.toImage().pixelColor(4, 4) == QColor(Qt::red),
                             EngineWaitMs);
    // Another page of the same site: the file is not written again.
    const QDateTime written = QFileInfo(cached).lastModified();
    // Some file systems store times in whole seconds. Waiting longer than one second makes sure
    // that a second write would give a different time.
    QTest::qWait(1100);
    window.Go(window.Url("/p1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    // The icon may be handled after the page shows, so a late write gets time to happen before the
    // file is looked at.
    QTest::qWait(300);
    QCOMPARE(QFileInfo(cached).lastModified(), written);
}

// Adds the current page as a bookmark three ways: directly, a second time with the same address,
// and with LaunchEditOnAddFav set, where nothing enters the list yet.
void TWebBrowserTest::AddToBookmarks() {
    TBrowserWindow window(true, [](TSettingsStore& store) { store.WriteBool(Key, "LaunchEditOnAddFav", false); });
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
        if (form.vst.GetNodeData(node)->FolderName == "Folder 1") form.vst.SetFocusedNode(node);
    window.Go(window.Url("/p1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    form.Command("BrowserAddToFav")->trigger();
    // A null parent asks for the top-level rows, so this counts the bookmarks in the list.
    QCOMPARE(form.vdt.ChildCount(nullptr), 1);
    const TURLData* added = form.vdt.GetNodeData(form.vdt.GetFirst());
    QCOMPARE(added->SiteURL, window.Url("/p1").toLatin1());
    // The title comes from the page's own title, since the test entered none.
    QCOMPARE(added->SiteTitle, QByteArray("Page 1"));
    QVERIFY(form.Modified);
    // The same address again: refused, nothing added.
    {
        // No message text is pinned down for the refusal. What counts is the row count after it.
        TMessageAnswerer answerer(TMessageAnswerer::fmRecord);
        form.Command("BrowserAddToFav")->trigger();
    }
    QCOMPARE(form.vdt.ChildCount(nullptr), 1);
    // With the dialog: the page is held and the dialog asked for later.
    form.LaunchEditOnAddFav = true;
    window.Go(window.Url("/p2"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p2"), EngineWaitMs);
    form.Command("BrowserAddToFav")->trigger();
    QCOMPARE(form.PendingURL, window.Url("/p2"));
    QCOMPARE(form.PendingTitle, QStringLiteral("Page 2"));
    // The address and title are only held in the pending fields, so the list still has the one
    // bookmark from the first step.
    QCOMPARE(form.vdt.ChildCount(nullptr), 1);
}

namespace {
// pdftotext or pdfinfo on a file; empty when the tool is missing.
QString PdfTool(const QString& tool, const QString& pdf) {
    const QString program = QStandardPaths::findExecutable(tool);
    // An empty result stands for a missing tool, so callers have to check for the tools first if
    // they want to tell that from an empty document.
    if (program.isEmpty()) return QString();
    QProcess process;
    // The "-" makes pdftotext write to standard output, where the text is read below; pdfinfo
    // prints there without being told.
    process.start(program, tool == "pdftotext" ? QStringList{"-layout", "-enc", "UTF-8", pdf, "-"} : QStringList{pdf});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

// Runs the print commands in order: preview, page setup, then printing to a PDF file whose text
// and paper size are read back. The steps share the form's Printer, so the landscape setting made
// in the second one has to show in the file.
void TWebBrowserTest::PrintPreviewAndPrinterSettings() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QSKIP("poppler-utils are not installed");
    TBrowserWindow window;
    QByteArray body;
    // Enough paragraphs to fill more than one sheet, which the check for at least two preview
    // pages relies on.
    for (int i = 0; i < 120; ++i)
        body += "<p>Seed list line " + QByteArray::number(i) + "</p>";
    window.Server.SetReply("/long", 200, Page("Seed catalogue", body), {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/long"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/long"), EngineWaitMs);
    TBookmarksForm& form = window.F();

    // The preview shows the page's pages once the engine has printed them.
    int previewPages = 0;
    {
        TMessageAnswerer answerer;
        // The page count is stored and the dialog closed at once; the comparison follows after the
        // dialog has gone.
        answerer.AnswerWith<QPrintPreviewDialog>([&](QPrintPreviewDialog& dialog) {
            previewPages = dialog.findChild<QPrintPreviewWidget*>()->pageCount();
            dialog.reject();
        });
        form.Command("PrintPreview1")->trigger();
        // The engine prepares the pages in the background, so the preview opens some time after
        // the command has returned. The answerer must stay alive until then.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.Asked().size(), 1, EngineWaitMs);
    }
    QVERIFY2(previewPages >= 2, qPrintable(QString::number(previewPages)));

    // Page Setup turns the paper; the printer keeps it for printing.
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QPageSetupDialog>([&](QPageSetupDialog& dialog) {
            // The dialog's own loop hands the chosen paper to its printer;
            // without that loop the choice is handed over here.
            QCOMPARE(dialog.printer(), form.Printer.get());
            dialog.printer()->setPageOrientation(QPageLayout::Landscape);
            dialog.accept();
        });
        form.Command("PageSetup1")->trigger();
        // No polling here: the setup dialog has already been answered when the command returns.
        QCOMPARE(answerer.Asked().size(), 1);
    }
    QCOMPARE(form.Printer->pageLayout().orientation(), QPageLayout::Landscape);

    // "Printer Settings...": the print dialog, then every page with the
    // title and page number above and the address below.
    const QString pdf = window.Env.DataDir() + "/printed.pdf";
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QPrintDialog>([&](QPrintDialog& dialog) {
            // Turns the printer towards a PDF file, so the test needs no printer and leaves a
            // result it can read.
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            dialog.QDialog::done(QDialog::Accepted); // the file as set, not the dialog's printer list
        });
        form.Command("PrinterSettings1")->trigger();
    }
    // Printing goes on after the command returns, so the file is polled until it has a plausible
    // size before the tools read it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 1000, EngineWaitMs);
    const QString text = PdfTool("pdftotext", pdf);
    // Just the first nine characters of the page number text are looked for, so the real number of
    // pages does not have to match the 2 passed here.
    QVERIFY2(text.contains("Seed catalogue") && text.contains(PrintPageNumberText(1, 2).left(9)), qPrintable(text));
    QVERIFY(text.contains(window.Url("/long")));
    const QString info = PdfTool("pdfinfo", pdf);
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    // Width must exceed height: "842 x 595" passes, while the same sheet upright, "595 x 842",
    // fails.
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(info)); // landscape

    // A page closed before the engine answers prints nothing and opens nothing.
    {
        TMessageAnswerer answerer;
        form.NewBlankPageClick();
        QCOMPARE(form.ActivePageIndex(), 1);
        form.Command("PrintPreview1")->trigger();
        // Follows the command directly, with no return to the event loop, so the engine's answer
        // cannot have been handled yet when the page goes away.
        form.ClosePage(1);
        // Gives the late answer time to arrive. No dialog is prepared in this block, so a preview
        // opening now would be unexpected.
        QTest::qWait(1500);
    }
}

// Changes the home page in the settings dialog, checks it in the form and in the stored settings,
// uses it, and then checks that Cancel throws a change away.
void TWebBrowserTest::InternetSettings() {
    TBrowserWindow window;
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/p1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    TBookmarksForm& form = window.F();
    bool deleteEnabled = false;
    {
        // A home page that is no address is refused with a message; the
        // dialog stays open and takes the active page's address.
        TMessageAnswerer answerer;
        answerer.AnswerWith<TInternetSettingsForm>([&](TInternetSettingsForm& dialog) {
            QCOMPARE(dialog.HomePageEdit->text(), window.Url("/home"));
            dialog.HomePageEdit->setText("http://");
            dialog.OkButton->click();
            QVERIFY(dialog.isVisible());
            deleteEnabled = dialog.DeleteHistoryButton->isEnabled();
            dialog.UseCurrentButton->click();
            dialog.OkButton->click();
        });
        // Prepared after the dialog's answer, in the order they are needed: the message is raised
        // from inside the dialog, while its callback is running.
        answerer.Expect(mkError, "is not a valid address", brFirst);
        form.Command("InternetSettings1")->trigger();
    }
    QVERIFY(deleteEnabled);
    QCOMPARE(form.BrowserHomePage, window.Url("/p1"));
    // Read from the settings store and not from the form, so the new value must already be saved.
    // A missing entry gives an empty text, which does not match.
    QCOMPARE(window.Env.Settings().ReadString(Key, "BrowserHomePage").value_or(QString()), window.Url("/p1"));
    // Home goes there; the Tools menu's item is the same dialog, and Cancel keeps the page.
    window.Go(window.Url("/p2"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p2"), EngineWaitMs);
    form.Command("BrowserHomeButton")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    {
        TMessageAnswerer answerer;
        // The blank page is chosen and then the dialog cancelled, so the home page must be the
        // same as before.
        answerer.AnswerWith<TInternetSettingsForm>([](TInternetSettingsForm& dialog) {
            dialog.UseBlankButton->click();
            dialog.CancelButton->click();
        });
        form.Command("InternetBrowserSettings1")->trigger();
    }
    QCOMPARE(form.BrowserHomePage, window.Url("/p1"));
}

// Resizes the window and checks that the address box takes the bar's width less 230, but at least
// 50. A bar of 700 gives 470 and one of 300 gives 70; the lower limit applies below 280.
void TWebBrowserTest::AddressBoxFollowsTheBarWidth() {
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    QToolBar* bar = form.AddressToolbar;
    for (const int width : {1200, 700, 300}) {
        form.resize(width, 800);
        // The bar gets its new width through layout events, so the comparison is repeated until
        // both widths have settled.
        QTRY_COMPARE_WITH_TIMEOUT(form.UsersURL->width(), std::max(bar->width() - 230, 50), EngineWaitMs);
    }
}

// Covers icons that come inside the page as a data address, first for a page from the server and
// then for a page that is itself a data address.
void TWebBrowserTest::DataIconIsCached() {
    TBrowserWindow window;
    // The picture is kept small because its encoded form becomes part of an address below, and
    // AddressLengthLimit shows that addresses above 2500 characters are refused.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QByteArray link = "<link rel='icon' href='data:image/png;base64," + png.toBase64() + "'>";
    window.Server.SetReply("/inline", 200, "<html><head><title>Inline</title>" + link + "</head><body>x</body></html>",
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/inline"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/inline"), EngineWaitMs);
    const QString cached = window.Env.DataDir() + "/favicons/" + SiteIcons::IconFileName(window.Url("/inline"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(cached), EngineWaitMs);
    // The icon is blue and not red as in SiteIconCachedOncePerSite, and it was not fetched from a
    // path of its own: the data in the link was decoded.
    QCOMPARE(QImage(cached).pixelColor(4, 4), QColor(Qt::blue));
    // A page of its own data: its icon goes under the name its address
    // gives, as any page's does.
    const QString dataPage = "data:text/html,<title>Data</title>" + QString::fromLatin1(link);
    const QString dataCached = window.Env.DataDir() + "/favicons/" + SiteIcons::IconFileName(dataPage);
    // Checked before the page is opened, so that the file found afterwards must come from this
    // load.
    QVERIFY(!QFileInfo::exists(dataCached));
    window.Go(dataPage);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dataCached), EngineWaitMs);
    QCOMPARE(QImage(dataCached).pixelColor(4, 4), QColor(Qt::blue));
}

QTEST_MAIN(TWebBrowserTest)
#include "tst_web_browser.moc"
