// The browser's commands, each run through its action as a menu, a toolbar
// button or a key would run it, against the local test server: the page
// commands of the "New" and "Close" buttons and the Browser menu, the
// address box and its menu, the page menu's page commands, text size,
// download options, the browser's switches, saving, printing, the
// page-properties items, clearing the cache and opening the browser pane.

#include "WebBrowserFixture.h"

#include "browser/core/BrowserPageRules.h"
#include "browser/ui/PageProps.h"

#include "support/gui_MessageAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineSettings>
#include <QtTest>

using namespace WebBrowserFixture;

class TWebBrowserCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void PageMakingCommands_data();
    void PageMakingCommands();
    void ClosingAndSwitchingPages();
    void AddressBoxEditing_data();
    void AddressBoxEditing();
    void AddressBoxGoingAndHistory();
    void PageMenuPageCommands();
    void TextSize_data();
    void TextSize();
    void DownloadOptions_data();
    void DownloadOptions();
    void BrowserSwitches();
    void SavingThePage_data();
    void SavingThePage();
    void PrintCurrentPage();
    void QuittingWhilePrinting_data();
    void QuittingWhilePrinting();
    void PagePropertiesItems_data();
    void PagePropertiesItems();
    void ClearCacheAndBrowserPane();
};

namespace {

QList<QToolButton*> Tabs(TBookmarksForm& form) {
    QList<QToolButton*> list;
    for (QToolButton* tab : form.BrowserPagesToolbar->findChildren<QToolButton*>())
        if (tab->property("pageTab").isValid()) list << tab;
    return list;
}

} // namespace

void TWebBrowserCommandsTest::PageMakingCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("loads"); // the path the new page loads; empty: none
    QTest::newRow("New Blank Page") << "NewBlankPage1" << false << "";
    QTest::newRow("New Blank Page, Shift held") << "NewBlankPage1" << true << "/home";
    QTest::newRow("New Home Page") << "NewHomePage1" << false << "/home";
    QTest::newRow("New button") << "BrowserNewButton" << false << "/home";
    QTest::newRow("Duplicate Current Page") << "DuplicateCurrentPage1" << false << "/p1";
}

void TWebBrowserCommandsTest::PageMakingCommands() {
    QFETCH(QString, command);
    QFETCH(bool, shift);
    QFETCH(QString, loads);
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/p1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    const int homeHits = window.Server.Hits("/home");
    const int p1Hits = window.Server.Hits("/p1");
    form.ShiftHeld = [shift] { return shift; };
    form.Command(command)->trigger();
    QCOMPARE(window.LivePages(), 2);
    QCOMPARE(form.ActivePageIndex(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(Tabs(form).size(), 2, EngineWaitMs);
    QVERIFY(Tabs(form)[1]->isChecked());
    if (loads.isEmpty()) {
        // A blank page; the address box keeps its text.
        QTest::qWait(300);
        QCOMPARE(form.UsersURL->currentText(), window.Url("/p1"));
        QVERIFY(form.ActiveBrowser()->Address().isEmpty() ||
                form.ActiveBrowser()->Address() == QStringLiteral("about:blank"));
        QCOMPARE(window.Server.Hits("/home"), homeHits);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(window.Shows(loads), EngineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(form.UsersURL->currentText(), window.Url(loads), EngineWaitMs);
        QCOMPARE(window.Server.Hits(loads), (loads == "/home" ? homeHits : p1Hits) + 1);
    }
    // The page that was active keeps its address.
    QCOMPARE(form.BrowserPageList[0].Control->Address(), window.Url("/p1"));
}

void TWebBrowserCommandsTest::ClosingAndSwitchingPages() {
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    // With one page the close commands do nothing.
    for (const char* close : {"CloseCurrentPage1", "BrowserCloseButton", "CloseAllOtherPages1"}) {
        form.Command(close)->trigger();
        QCOMPARE(window.LivePages(), 1);
    }
    for (int i = 1; i <= 3; ++i) {
        form.Command("NewBlankPage1")->trigger();
        window.Go(window.Url(QStringLiteral("/p%1").arg(i)));
        QTRY_VERIFY_WITH_TIMEOUT(window.Shows(QStringLiteral("/p%1").arg(i)), EngineWaitMs);
    }
    QCOMPARE(form.ActivePageIndex(), 3);
    // Next wraps to the first page, Previous back to the last; the address
    // box and the pressed tab follow.
    const struct {
        const char* Command;
        int Active;
        const char* Path;
    } steps[] = {{"NextTabPage1", 0, "/home"}, {"PreviousTabPage1", 3, "/p3"}, {"PreviousTabPage1", 2, "/p2"}};
    for (const auto& step : steps) {
        form.Command(step.Command)->trigger();
        QCOMPARE(form.ActivePageIndex(), step.Active);
        QCOMPARE(form.UsersURL->currentText(), window.Url(step.Path));
        QTRY_VERIFY_WITH_TIMEOUT(form.BrowserPagesToolbar->findChild<QToolButton*>(
                                     QStringLiteral("PageTab%1").arg(step.Active)) &&
                                     form.BrowserPagesToolbar
                                         ->findChild<QToolButton*>(QStringLiteral("PageTab%1").arg(step.Active))
                                         ->isChecked(),
                                 EngineWaitMs);
    }
    // "Close Current Page" on a middle page shows the one after it.
    form.Command("CloseCurrentPage1")->trigger();
    QCOMPARE(window.LivePages(), 3);
    QCOMPARE(form.ActivePageIndex(), 3);
    QCOMPARE(form.UsersURL->currentText(), window.Url("/p3"));
    // The "Close" button itself closes the current page: the last, so the
    // one before it shows.
    form.Command("BrowserCloseButton")->trigger();
    QCOMPARE(window.LivePages(), 2);
    QCOMPARE(form.ActivePageIndex(), 1);
    QCOMPARE(form.UsersURL->currentText(), window.Url("/p1"));
    form.Command("CloseAllOtherPages1")->trigger();
    QCOMPARE(window.LivePages(), 1);
    QCOMPARE(form.ActivePageIndex(), 1);
    QCOMPARE(form.LivePageCount, 1);
    QTRY_COMPARE_WITH_TIMEOUT(Tabs(form).size(), 1, EngineWaitMs);
    QCOMPARE(form.BrowserPageList.size(), 4); // closed pages keep their records
    // One page left: Next and Previous keep it.
    form.Command("NextTabPage1")->trigger();
    QCOMPARE(form.ActivePageIndex(), 1);
}

void TWebBrowserCommandsTest::AddressBoxEditing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength"); // 0: the caret at the end
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("selected");
    const QString start = QStringLiteral("http://garden.example/beds");
    QTest::newRow("Cut") << "UsersURLCut" << 0 << 7 << "garden.example/beds" << "http://" << "";
    QTest::newRow("Copy") << "UsersURLCopy" << 0 << 7 << start << "http://" << "http://";
    QTest::newRow("Delete") << "UsersURLDelete" << 21 << 5 << "http://garden.example" << "before" << "";
    QTest::newRow("Select All") << "UsersURLSelectAll" << 0 << 0 << start << "before" << start;
    QTest::newRow("Select All and Copy") << "UsersURLSelectAllCopy" << 0 << 0 << start << start << start;
    QTest::newRow("Paste") << "UsersURLPaste" << 0 << 0 << start + "before" << "before" << "";
    QTest::newRow("Paste over a selection") << "UsersURLPaste" << 21 << 5 << "http://garden.examplebefore"
                                            << "before" << "";
}

void TWebBrowserCommandsTest::AddressBoxEditing() {
    QFETCH(QString, command);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QString, selected);
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    QLineEdit* edit = form.UsersURL->lineEdit();
    form.UsersURL->setEditText(QStringLiteral("http://garden.example/beds"));
    if (selLength > 0)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(edit->text().size());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // The menu opens with the items that can act enabled.
    form.UsersURLPopupMenuPopup();
    QCOMPARE(form.Command("UsersURLCut")->isEnabled(), selLength > 0);
    QVERIFY(form.Command("UsersURLPaste")->isEnabled());
    form.Command(command)->trigger();
    QCOMPARE(form.UsersURL->currentText(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(edit->selectedText(), selected);
    // Editing the box loads nothing.
    QTest::qWait(200);
    QVERIFY(window.Shows("/home"));
}

void TWebBrowserCommandsTest::AddressBoxGoingAndHistory() {
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    // "Go": the box's text, trimmed, loads and heads the history.
    form.UsersURL->setEditText("  " + window.Url("/p1") + " ");
    form.Command("BrowserGoButton")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    QCOMPARE(form.AddressHistoryItems().value(0), window.Url("/p1"));
    // "Clear" empties the box and loads nothing.
    form.Command("BrowserClearAddress")->trigger();
    QCOMPARE(form.UsersURL->currentText(), QString());
    QVERIFY(window.Shows("/p1"));
    // "Paste and Go": pasted at the caret, then loaded.
    QApplication::clipboard()->setText(window.Url("/p2"));
    form.UsersURLPopupMenuPopup();
    QVERIFY(form.Command("UsersURLPasteGo")->isEnabled());
    form.Command("UsersURLPasteGo")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p2"), EngineWaitMs);
    // "Clear, Paste and Go": whatever the box held goes first.
    form.UsersURL->setEditText(QStringLiteral("not an address at all"));
    QApplication::clipboard()->setText(window.Url("/p3"));
    form.Command("UsersURLClearPasteGo")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p3"), EngineWaitMs);
    QCOMPARE(form.AddressHistoryItems(), (QStringList{window.Url("/p3"), window.Url("/p2"), window.Url("/p1")}));
    // With nothing on the clipboard the paste items are off.
    QApplication::clipboard()->clear();
    form.UsersURLPopupMenuPopup();
    for (const char* name : {"UsersURLPaste", "UsersURLPasteGo", "UsersURLClearPasteGo"})
        QVERIFY2(!form.Command(name)->isEnabled(), name);

    // "Sort URLs": once, without regard to case, keeping the box's text.
    form.UsersURL->setEditText(QStringLiteral("kept text"));
    form.Command("UsersURLSort")->trigger();
    QStringList sorted{window.Url("/p1"), window.Url("/p2"), window.Url("/p3")};
    QCOMPARE(form.AddressHistoryItems(), sorted);
    QCOMPARE(form.UsersURL->currentText(), QStringLiteral("kept text"));
    QCOMPARE(form.AddressHistory, sorted);

    // "Clear History of URLs": refused, then agreed.
    form.UsersURLPopupMenuPopup();
    QVERIFY(form.Command("UsersURLClearHistory")->isEnabled());
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "clear all the items in this history list", 7);
        form.Command("UsersURLClearHistory")->trigger();
    }
    QCOMPARE(form.AddressHistoryItems(), sorted);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "clear all the items in this history list", 6);
        form.Command("UsersURLClearHistory")->trigger();
        QCOMPARE(answerer.AskedBoxes().value(0).Captions,
                 (QStringList{"Clear &All", "Do &Not Clear", "&Cancel"}));
    }
    QVERIFY(form.AddressHistoryItems().isEmpty());
    QVERIFY(form.AddressHistory.isEmpty());
    QCOMPARE(form.UsersURL->currentText(), QString());
    form.UsersURLPopupMenuPopup();
    QVERIFY(!form.Command("UsersURLClearHistory")->isEnabled());
}

void TWebBrowserCommandsTest::PageMenuPageCommands() {
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    window.Server.SetReply("/tall", 200,
                           Page("Tall", "<p id='top'>first words</p><div style='height:5000px'></div><p>last words</p>"),
                           {{"Content-Type", "text/html"}});
    window.Server.SetStalled("/stall");
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/tall"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/tall"), EngineWaitMs);
    TWebView* page = form.ActiveBrowser();

    // "Bottom" and "Scroll Top" of the page control toolbar.
    form.Command("ScrollBottom1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(page->page()->scrollPosition().y() > 100, EngineWaitMs);
    form.Command("ScrollTop1")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(page->page()->scrollPosition().y(), 0.0, EngineWaitMs);

    // "Select All" of the page menu (which a click in the page opened, so
    // the page has the focus): the whole page is selected.
    QCOMPARE(window.Read(psSelectionType).toString(), QStringLiteral("None"));
    QTest::mouseClick(page->focusProxy(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(page->focusProxy()->hasFocus(), EngineWaitMs);
    form.Command("PageSelectAll")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(window.Read(psSelectionType).toString(), QStringLiteral("Text"), EngineWaitMs);
    QVERIFY(window.Read(psSelectionText).toString().contains("last words"));

    // "Refresh" is on while the page is idle, and loads it again.
    form.BrowserPopupMenuPopup();
    QVERIFY(form.Command("PageRefresh")->isEnabled());
    QVERIFY(!form.Command("PageStop")->isEnabled());
    const int hits = window.Server.Hits("/tall");
    form.Command("PageRefresh")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/tall"), hits + 1, EngineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/tall"), EngineWaitMs);

    // "Stop" is on while the page loads, and ends the load.
    window.Go(window.Url("/stall"));
    QTRY_VERIFY_WITH_TIMEOUT(page->Busy(), EngineWaitMs);
    form.BrowserPopupMenuPopup();
    QVERIFY(form.Command("PageStop")->isEnabled());
    QVERIFY(!form.Command("PageRefresh")->isEnabled());
    form.Command("PageStop")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), EngineWaitMs);

    // "Find Text In Web Page" opens the find window on the active page.
    form.Command("FindTextInWebPage1")->trigger();
    QVERIFY(form.FindTextForm && form.FindTextForm->isVisible());
    QCOMPARE(form.FindTextForm->windowTitle(), QStringLiteral("Web Page Find Text"));
}

void TWebBrowserCommandsTest::TextSize_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("size");
    QTest::newRow("Largest") << "TextLargest1" << 4;
    QTest::newRow("Small") << "TextSmall1" << 1;
    QTest::newRow("Smallest") << "TextSmallest1" << 0;
}

void TWebBrowserCommandsTest::TextSize() {
    QFETCH(QString, command);
    QFETCH(int, size);
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    form.Command("NewBlankPage1")->trigger();
    form.Command(command)->trigger();
    // Exactly the chosen item is checked; every page takes the size.
    for (const char* name : {"TextLargest1", "TextLarge1", "TextMedium1", "TextSmall1", "TextSmallest1"})
        QCOMPARE(form.Command(name)->isChecked(), command == name);
    for (const TWBData& record : form.BrowserPageList) {
        QCOMPARE(record.Control->TextSize(), size);
        QCOMPARE(record.Control->zoomFactor(), BrowserPages::TextSizeZoom(size));
    }
    // A page made later starts at the engine's own size.
    form.Command("NewBlankPage1")->trigger();
    QCOMPARE(form.ActiveBrowser()->zoomFactor(), 1.0);
}

void TWebBrowserCommandsTest::DownloadOptions_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Allow Scripting") << "AllowScripting1";
    QTest::newRow("Allow Videos/Movies") << "AllowVideos1";
    QTest::newRow("Allow Background Sounds") << "AllowBackgroundSounds1";
    QTest::newRow("Allow Java") << "AllowJava1";
    QTest::newRow("Allow ActiveX") << "AllowActiveX1";
}

void TWebBrowserCommandsTest::DownloadOptions() {
    QFETCH(QString, command);
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    // The page writes its title by script.
    window.Server.SetReply("/scripted", 200,
                           "<html><head><title>Static</title></head><body>"
                           "<script>document.title = 'Scripted';</script></body></html>",
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    form.Command("NewBlankPage1")->trigger();
    // What each option governs on a page, true when allowed.
    const auto allowed = [&command](TWebView* page) {
        QWebEngineSettings* settings = page->page()->settings();
        if (command == "AllowScripting1") return settings->testAttribute(QWebEngineSettings::JavascriptEnabled);
        if (command == "AllowVideos1") return !settings->testAttribute(QWebEngineSettings::PlaybackRequiresUserGesture);
        if (command == "AllowBackgroundSounds1") return !page->page()->isAudioMuted();
        return settings->testAttribute(QWebEngineSettings::PluginsEnabled);
    };
    QVERIFY(form.Command(command)->isChecked());
    for (const TWBData& record : form.BrowserPageList)
        QVERIFY(allowed(record.Control));
    form.Command(command)->trigger();
    QVERIFY(!form.Command(command)->isChecked());
    for (const TWBData& record : form.BrowserPageList)
        QVERIFY(!allowed(record.Control));
    // Pages made later take the options too.
    form.Command("NewBlankPage1")->trigger();
    QVERIFY(!allowed(form.ActiveBrowser()));
    if (command == "AllowScripting1") {
        window.Go(window.Url("/scripted"));
        QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/scripted"), EngineWaitMs);
        QCOMPARE(form.ActiveBrowser()->Title(), QStringLiteral("Static"));
    }
    form.Command(command)->trigger();
    QVERIFY(form.Command(command)->isChecked());
    for (const TWBData& record : form.BrowserPageList)
        QVERIFY(allowed(record.Control));
    if (command == "AllowScripting1") {
        // "Refresh" is enabled only once the page is no longer busy; a
        // disabled action ignores its trigger.
        QTRY_VERIFY_WITH_TIMEOUT(form.Command("BrowserRefreshButton")->isEnabled(), EngineWaitMs);
        form.Command("BrowserRefreshButton")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form.ActiveBrowser()->Title(), QStringLiteral("Scripted"), EngineWaitMs);
    }
}

void TWebBrowserCommandsTest::BrowserSwitches() {
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    window.Server.SetReply("/opener", 200, Page("Opener", "<a id='pop' href='/p2' target='_blank'>pop</a>"),
                           {{"Content-Type", "text/html"}});
    window.Server.SetReply("/broken", 200, Page("Broken", "<script>undefinedFunction();</script>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);

    // "Open in a New Page": the popup opens in a new page without a question.
    form.Command("PopupNewPage1")->trigger();
    QCOMPARE(form.PopupNewPageMode, 2);
    QVERIFY(form.Command("PopupNewPage1")->isChecked());
    QVERIFY(!form.Command("PopupAskUser1")->isChecked());
    QVERIFY(!form.Command("PopupDisallowAll1")->isChecked());
    // "Create new pages in background": the popup's page stays behind.
    QVERIFY(!form.Command("LoadPagesInBackground1")->isChecked());
    form.Command("LoadPagesInBackground1")->trigger();
    QVERIFY(form.LoadPagesInBackground);
    QVERIFY(form.Command("LoadPagesInBackground1")->isChecked());
    window.Go(window.Url("/opener"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/opener"), EngineWaitMs);
    window.Eval("document.getElementById('pop').click(); true;");
    QTRY_COMPARE_WITH_TIMEOUT(window.LivePages(), 2, EngineWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(window.Server.Hits("/p2"), 1, EngineWaitMs);
    QCOMPARE(form.ActivePageIndex(), 0);
    QCOMPARE(form.UsersURL->currentText(), window.Url("/opener"));

    // "Show Script Errors": a page's error shows in a window that does not
    // hold the program up, only while the switch is on.
    const auto errorBoxes = [&form] { return form.findChildren<QMessageBox*>("ScriptErrorBox").size(); };
    window.Go(window.Url("/broken"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/broken"), EngineWaitMs);
    QTest::qWait(300);
    QCOMPARE(errorBoxes(), 0);
    form.Command("ShowScriptErrors1")->trigger();
    QVERIFY(form.ShowBrowserScriptErrors);
    QVERIFY(form.Command("ShowScriptErrors1")->isChecked());
    form.Command("BrowserRefreshButton")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(errorBoxes(), 1, EngineWaitMs);
    QMessageBox* box = form.findChild<QMessageBox*>("ScriptErrorBox");
    QVERIFY(!box->isModal());
    QVERIFY(box->text().contains("undefinedFunction"));
    box->close();

    // "Show Page Icon", in the View menu's "Browser Page Tabs": text-only tabs.
    QMenu* tabsMenu = form.Command("BrowserPageTabs1")->menu();
    QVERIFY(tabsMenu && tabsMenu->actions().contains(form.Command("ShowPageIcons1")));
    QVERIFY(form.Command("ShowPageIcons1")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!Tabs(form).isEmpty() &&
                                 Tabs(form)[0]->toolButtonStyle() == Qt::ToolButtonTextBesideIcon,
                             EngineWaitMs);
    form.Command("ShowPageIcons1")->trigger();
    QVERIFY(!form.ShowPageIcons);
    QTRY_VERIFY_WITH_TIMEOUT(!Tabs(form).isEmpty(), EngineWaitMs);
    for (QToolButton* tab : Tabs(form))
        QCOMPARE(tab->toolButtonStyle(), Qt::ToolButtonTextOnly);

    // All of them are stored with the settings.
    form.SaveSettings();
    TSettingsStore& store = window.Env.Settings();
    QCOMPARE(store.ReadInteger(Key, "PopupNewPageMode"), std::optional<qint32>(2));
    QCOMPARE(store.ReadBool(Key, "LoadPagesInBackground"), std::optional<bool>(true));
    QCOMPARE(store.ReadBool(Key, "ShowBrowserScriptErrors"), std::optional<bool>(true));
    QCOMPARE(store.ReadBool(Key, "ShowPageIcons.checked"), std::optional<bool>(false));
}

void TWebBrowserCommandsTest::SavingThePage_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::newRow("Save Current Web Page as...") << "SaveCurrentWebPageAs1" << "saved.html";
    QTest::newRow("Save Web Page as... (page menu)") << "PageSaveWebPageAs" << "archive.mhtml";
}

void TWebBrowserCommandsTest::SavingThePage() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    window.Server.SetReply("/notes", 200, Page("Seed notes", "<p>Sow the beans in May.</p>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/notes"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/notes"), EngineWaitMs);
    const QString path = window.Env.DataDir() + u'/' + file;
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QFileDialog>([&](QFileDialog& dialog) {
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
            dialog.selectFile(path);
            static_cast<QDialog&>(dialog).accept();
        });
        form.Command(command)->trigger();
        QCOMPARE(answerer.Asked().size(), 1);
    }
    // The title, which a web archive keeps unencoded in its header too.
    const auto written = [&path] {
        QFile saved(path);
        return saved.open(QIODevice::ReadOnly) && saved.readAll().contains("Seed notes");
    };
    QTRY_VERIFY_WITH_TIMEOUT(written(), EngineWaitMs);
    // Cancelled: nothing is written.
    const QString other = window.Env.DataDir() + "/not-saved.html";
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QFileDialog>([&](QFileDialog& dialog) {
            dialog.selectFile(other);
            dialog.reject();
        });
        form.Command(command)->trigger();
    }
    QTest::qWait(500);
    QVERIFY(!QFileInfo::exists(other));
}

void TWebBrowserCommandsTest::PrintCurrentPage() {
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    window.Server.SetReply("/notes", 200, Page("Seed notes", "<p>Sow the beans in May.</p>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/notes"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/notes"), EngineWaitMs);
    const QString pdf = window.Env.DataDir() + "/printed.pdf";
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QPrintDialog>([&](QPrintDialog& dialog) {
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            dialog.QDialog::done(QDialog::Accepted);
        });
        form.Command("PrintCurrentPage1")->trigger();
        QCOMPARE(answerer.Asked().size(), 1);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!form.AnyPagePrinting(), 30000);
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // Cancelled: nothing prints.
    QFile::remove(pdf);
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
        form.Command("PrintCurrentPage1")->trigger();
    }
    QVERIFY(!form.AnyPagePrinting());
    QVERIFY(!QFileInfo::exists(pdf));
}

void TWebBrowserCommandsTest::QuittingWhilePrinting_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("toPrinter");
    QTest::addColumn<int>("waitMs"); // the window's bound on the wait
    QTest::newRow("Print Current Page") << "PrintCurrentPage1" << true << 20000;
    QTest::newRow("Printer Settings...") << "PrinterSettings1" << true << 20000;
    QTest::newRow("Print Preview") << "PrintPreview1" << false << 20000;
    QTest::newRow("Print Current Page, bound reached") << "PrintCurrentPage1" << true << 0;
}

void TWebBrowserCommandsTest::QuittingWhilePrinting() {
    QFETCH(QString, command);
    QFETCH(bool, toPrinter);
    QFETCH(int, waitMs);
    TBrowserWindow window;
    window.Server.SetReply("/notes", 200, Page("Seed notes", "<p>Sow the beans in May.</p>"),
                           {{"Content-Type", "text/html"}});
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/notes"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/notes"), EngineWaitMs);
    window.F().PrintFinishWaitMs = waitMs;
    const QString pdf = window.Env.DataDir() + "/printed.pdf";
    // The preview never opens: the window closes before the pages arrive.
    TMessageAnswerer answerer;
    if (toPrinter)
        answerer.AnswerWith<QPrintDialog>([&](QPrintDialog& dialog) {
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            dialog.QDialog::done(QDialog::Accepted);
        });
    window.F().Command(command)->trigger();
    QVERIFY(window.F().AnyPagePrinting());
    // The window closes while the engine prints: it waits for the print,
    // painting, and its pages go only then.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    window.Form.reset();
    const qint64 took = clock.elapsed();
    QVERIFY2(took < waitMs + 5000, qPrintable(QString::number(took)));
    if (took > 500) QVERIFY(ticks > 0);
    // What was sent to the printer is printed whole, also when the bound was
    // reached and the page went after the window.
    const auto printedWhole = [&pdf] {
        QFile printed(pdf);
        if (!printed.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = printed.readAll();
        return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
    };
    if (toPrinter) QTRY_VERIFY_WITH_TIMEOUT(printedWhole(), 60000);
    // Nothing of the closed window answers late.
    QTest::qWait(500);
    QCOMPARE(answerer.Asked().size(), toPrinter ? 1 : 0);
}

void TWebBrowserCommandsTest::PagePropertiesItems_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("tab");
    QTest::newRow("Properties") << "PageProperties1" << 0;
    QTest::newRow("Show Page Image Links") << "ShowPageImageLinks1" << 1;
    QTest::newRow("Download Linked Files") << "DownloadLinkedFiles1" << 3;
}

void TWebBrowserCommandsTest::PagePropertiesItems() {
    QFETCH(QString, command);
    QFETCH(int, tab);
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    window.Server.SetReply("/pictures", 200,
                           Page("Pictures", "<img src='/leaf.png' alt='leaf'><a href='/p1'>one</a><a href='/p2'>two</a>"),
                           {{"Content-Type", "text/html"}});
    window.Server.SetReply("/leaf.png", 404);
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);
    window.Go(window.Url("/pictures"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/pictures"), EngineWaitMs);
    form.Command(command)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(form.PagePropsWindow && form.PagePropsWindow->isVisible(), EngineWaitMs);
    TPageProps& props = *form.PagePropsWindow;
    QCOMPARE(props.Tabs->currentIndex(), tab);
    QCOMPARE(props.PageURL->text(), window.Url("/pictures"));
    QCOMPARE(props.PageTitle->text(), QStringLiteral("Pictures"));
    QCOMPARE(props.vstImages->topLevelItemCount(), 1);
    QCOMPARE(props.vstLinks->topLevelItemCount(), 2);
    QVERIFY(props.SourceView->toPlainText().contains("<a href=\"/p2\">two</a>"));
    props.close();
}

void TWebBrowserCommandsTest::ClearCacheAndBrowserPane() {
    auto launcher = std::make_unique<TRecordingLauncher>();
    TRecordingLauncher* recorder = launcher.get();
    SetExternalLauncher(std::move(launcher));
    TBrowserWindow window;
    TBookmarksForm& form = window.F();
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/home"), EngineWaitMs);

    // "Clear Internet Browser Cache": the scratch files and the cached site
    // icons go; other files of the data folder stay.
    const QString icon = window.Env.WriteData("favicons/garden.example.ico", "icon");
    const QString scratch = window.Env.WriteData("temp/leaf.png", "picture");
    const QString kept = window.Env.WriteData("Data/kept.omk", "bookmarks");
    QVERIFY(window.Server.OpenConnectionCount() > 0); // the home page's, kept alive
    form.Command("TBItem439")->trigger();
    QVERIFY(!QFileInfo::exists(icon));
    QVERIFY(!QFileInfo::exists(scratch));
    QVERIFY(QFileInfo::exists(kept));
    // The engine clears its cache in the background and ends by starting its
    // network afresh, which drops every connection it held; a page that
    // loads until then may never finish (the engine says no load may start
    // while it clears, and tells nobody when it is done). No load starts
    // before the connections are gone.
    QTRY_COMPARE_WITH_TIMEOUT(window.Server.OpenConnectionCount(), 0, EngineWaitMs);

    // "Open Orvelle Browser" closes the pane: addresses go to the external
    // browser and the pages stay.
    QVERIFY(form.OrvelleBrowserShown);
    QVERIFY(form.BrowserPanel->isVisible());
    form.Command("TBItem64")->trigger();
    QVERIFY(!form.OrvelleBrowserShown);
    QTRY_VERIFY_WITH_TIMEOUT(!form.BrowserPanel->isVisible(), EngineWaitMs);
    QCOMPARE(window.LivePages(), 1);
    form.OpenURL(window.Url("/p1"));
    QCOMPARE(recorder->Opened.size() + recorder->Started.size(), 1);
    QCOMPARE(window.Server.Hits("/p1"), 0);
    // And opens it again, with the page as it was.
    form.Command("TBItem64")->trigger();
    QVERIFY(form.OrvelleBrowserShown);
    QTRY_VERIFY_WITH_TIMEOUT(form.BrowserPanel->isVisible(), EngineWaitMs);
    QCOMPARE(window.LivePages(), 1);
    QVERIFY(window.Shows("/home"));
    form.OpenURL(window.Url("/p1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.Shows("/p1"), EngineWaitMs);
    SetExternalLauncher(nullptr);
}

QTEST_MAIN(TWebBrowserCommandsTest)
#include "tst_web_browsercommands.moc"
