// The main window's single refresh point: the status counts, the caption,
// and the enabled state of the real commands in their menus and toolbars.

#include "app/core/AppSettings.h"
#include "app/core/FrameCommands.h"
#include "app/ui/BookmarksForm.h"
#include "app/ui/CommandAction.h"
#include "controls/ExSplitter.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_WindowFixtures.h"

#include <QActionGroup>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QtTest>

namespace {

void AddBookmarks(TBookmarksForm& form, int count) {
    for (int i = 0; i < count; ++i) {
        TURLData record;
        record.SiteTitle = "Site " + QByteArray::number(i);
        record.SiteURL = "http://site" + QByteArray::number(i) + ".example/";
        form.AddURLRow(record);
    }
}

// A handler for a command, the way the subsystem that owns it connects one.
void ConnectHandler(TBookmarksForm& form, const QString& name, int* runs) {
    QObject::connect(form.Command(name), &QAction::triggered, &form, [runs] { ++*runs; });
}

} // namespace

class TestFrameStatus : public QObject {
    Q_OBJECT
private slots:
    void countsOfTheFocusedFolderAndItsSubfolders();
    void folderWithoutSubfoldersCountsNoSiblings();
    void captionInTheWindowTitle_data();
    void captionInTheWindowTitle();
    void handlerIsNotTheMenusOwnConnection();
    void rootFocusedDisablesTheFolderGroup();
    void commandsWithoutHandlerStayDisabled();
    void saveFollowsModifiedAndTheBrowserMenuTheBrowser();
    void hotKeyThatCannotBeRegisteredIsHarmless();
    void everyPictureOfTheTableLoads();
};

void TestFrameStatus::countsOfTheFocusedFolderAndItsSubfolders() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    TNode* folder = FolderNamed(form, "Folder 1");
    AddFolder(form, folder, "Four", 4);
    AddFolder(form, folder, "Five", 5);
    form.vst.SetFocusedNode(folder);
    AddBookmarks(form, 3);
    form.UpdateStatus();
    QCOMPARE(form.StatusFolders->text(), QString("Folders: 2"));
    QCOMPARE(form.StatusURLs->text(), QString("URLs: 12"));
    // The shown rows are the focused folder's count from now on.
    QCOMPARE(form.vst.GetNodeData(folder)->URLCount, 3);
}

void TestFrameStatus::folderWithoutSubfoldersCountsNoSiblings() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    TNode* root = form.vst.GetFirst();
    TNode* later = AddFolder(form, root, "Later", 7);
    AddFolder(form, later, "Inside", 9);
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    AddBookmarks(form, 2);
    form.UpdateStatus();
    // The folders after it are not below it.
    QCOMPARE(form.StatusFolders->text(), QString("Folders: 0"));
    QCOMPARE(form.StatusURLs->text(), QString("URLs: 2"));
}

void TestFrameStatus::captionInTheWindowTitle_data() {
    QTest::addColumn<int>("captionType");
    QTest::addColumn<bool>("browserShown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("browser closed, type 0") << 0 << false << "Orvelle - untitled.omk";
    QTest::newRow("browser closed, type 2") << 2 << false << "Orvelle - untitled.omk";
    QTest::newRow("browser open, type 0") << 0 << true << "Orvelle";
    QTest::newRow("browser open, type 1") << 1 << true << "Orvelle - untitled.omk";
    // No page yet: the page title is empty.
    QTest::newRow("browser open, type 2") << 2 << true << "Orvelle - ";
}

void TestFrameStatus::captionInTheWindowTitle() {
    QFETCH(int, captionType);
    QFETCH(bool, browserShown);
    QFETCH(QString, expected);
    TTestEnvironment environment;
    environment.Settings().WriteInteger(AppSettings::SettingsKey(), "ShowAppCaptionType", captionType);
    environment.Settings().WriteBool(AppSettings::SettingsKey(), "OrvelleBrowserShown", browserShown);
    TBookmarksForm form({});
    QCOMPARE(form.windowTitle(), expected);

    // The file's name without its folder.
    form.CurrentFileName = environment.Root() + "/sub/My Links.omk";
    form.UpdateStatus();
    if (expected.endsWith("untitled.omk")) QCOMPARE(form.windowTitle(), QString("Orvelle - My Links.omk"));
}

void TestFrameStatus::handlerIsNotTheMenusOwnConnection() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    // A command shown in a menu, two toolbars, a popup menu and an action
    // group is still without a handler.
    QAction* command = form.Command("TestCommand1", "Test");
    form.URLsMenu->addAction(command);
    form.MainToolbar->addAction(command);
    form.BookmarksToolbar->addAction(command);
    QMenu popup;
    popup.addAction(command);
    QActionGroup group(&form);
    group.addAction(command);
    QVERIFY(!CommandHasHandler(command));

    int runs = 0;
    ConnectHandler(form, "TestCommand1", &runs);
    QVERIFY(CommandHasHandler(command));

    // A submenu counts once it holds an item.
    QAction* submenu = form.Command("TestSubmenu1", "Test submenu");
    submenu->setMenu(new QMenu(&form));
    QVERIFY(!CommandHasHandler(submenu));
    submenu->menu()->addAction("Page 1");
    QVERIFY(CommandHasHandler(submenu));
}

void TestFrameStatus::rootFocusedDisablesTheFolderGroup() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    int runs = 0;
    const QStringList folderGroup = {"New1", "TBItem46", "TBItem47"};
    for (const QString& name : folderGroup)
        ConnectHandler(form, name, &runs);
    ConnectHandler(form, "Selectall3", &runs);

    // A folder below the root with bookmarks: the folder group and the
    // list group are usable.
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    AddBookmarks(form, 2);
    form.UpdateStatus();
    for (const QString& name : folderGroup)
        QVERIFY2(form.Command(name)->isEnabled(), qPrintable(name));
    QVERIFY(form.Command("Selectall3")->isEnabled());
    QVERIFY(form.URLsMenu->menuAction()->isEnabled());

    // The root focused: disabled even while the list still shows rows.
    form.BulkTreeUpdate = true; // the rows stay in the list
    form.vst.SetFocusedNode(form.vst.GetFirst());
    form.BulkTreeUpdate = false;
    QVERIFY(form.vdt.ChildCount(nullptr) > 0);
    form.UpdateStatus();
    for (const QString& name : folderGroup)
        QVERIFY2(!form.Command(name)->isEnabled(), qPrintable(name));
    QVERIFY(!form.Command("Selectall3")->isEnabled());
    QVERIFY(!form.URLsMenu->menuAction()->isEnabled());
    // "Add URL..." runs the same handler and is always usable.
    QVERIFY(form.Command(FrameCommands::AddURL)->isEnabled());
    // Every copy shows the same command: the toolbar button is the action.
    QVERIFY(form.MainToolbar->actions().contains(form.Command("New1")));
}

void TestFrameStatus::commandsWithoutHandlerStayDisabled() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    AddBookmarks(form, 2);
    form.UpdateStatus();
    // Group A holds, and adding bookmarks does their work: "Add a &new URL"
    // and "Add URL...", which runs the same handler.
    QVERIFY(form.Command("New1")->isEnabled());
    QVERIFY(form.Command(FrameCommands::AddURL)->isEnabled());
    // Commands of no group: off without a handler, on once one comes.
    QAction* newFile = form.Command("TestCommand2", "Test");
    form.UpdateStatus();
    QVERIFY(!newFile->isEnabled());
    int runs = 0;
    ConnectHandler(form, "TestCommand2", &runs);
    form.UpdateStatus();
    QVERIFY(newFile->isEnabled());
    // The frame's own commands have theirs.
    for (const char* name : {FrameCommands::ShowDetails, FrameCommands::ShowFolders, FrameCommands::Tooltips,
                             FrameCommands::OpenCloseBrowser, FrameCommands::Tips, FrameCommands::Exit})
        QVERIFY2(form.Command(name)->isEnabled(), name);
    // A command whose own rules switched it off stays off.
    newFile->setEnabled(false);
    form.UpdateStatus();
    QVERIFY(!newFile->isEnabled());
}

void TestFrameStatus::saveFollowsModifiedAndTheBrowserMenuTheBrowser() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    QVERIFY(!form.MMButton11->isEnabled());
    form.Modified = true;
    form.UpdateStatus();
    QVERIFY(form.MMButton11->isEnabled());

    QAction* browser = form.Command(FrameCommands::OpenCloseBrowser);
    QCOMPARE(browser->text(), QString("Open Orvelle Browser"));
    QVERIFY(!form.BrowserMenu->menuAction()->isVisible());
    form.OrvelleBrowserShown = true;
    form.UpdateStatus();
    QCOMPARE(browser->text(), QString("Close Orvelle Browser"));
    QVERIFY(form.BrowserMenu->menuAction()->isVisible());
    QVERIFY(form.BrowserMenu->menuAction()->isEnabled());
    // Without an active page the page buttons stay off.
    QVERIFY(!form.Command(FrameCommands::BrowserBack)->isEnabled());
}

void TestFrameStatus::hotKeyThatCannotBeRegisteredIsHarmless() {
    TTestEnvironment environment;
    environment.Settings().WriteBool(AppSettings::SettingsKey(), "UseAddURL_hotkey", true);
    environment.Settings().WriteString(AppSettings::SettingsKey(), "AddURL_hotkeytext", "Ctrl+Shift+U");
    TBookmarksForm form({});
    // Offscreen there are no global keys: nothing is registered, nothing asked.
    QVERIFY(form.UseAddURL_hotkey);
    QVERIFY(form.AddURLHotKey.isEmpty());
    form.RegisterAddURLHotKey();
    QVERIFY(form.AddURLHotKey.isEmpty());

    // The key's message runs "Add a new URL" once a handler does its work;
    // other ids do nothing.
    form.WMHotKey(1);
    int runs = 0;
    ConnectHandler(form, "New1", &runs);
    form.WMHotKey(2);
    QCOMPARE(runs, 0);
    form.WMHotKey(1);
    QCOMPARE(runs, 1);
    // It runs even while the root is focused and the command is off.
    form.vst.SetFocusedNode(form.vst.GetFirst());
    QVERIFY(!form.Command("New1")->isEnabled());
    form.WMHotKey(1);
    QCOMPARE(runs, 2);

    // No tray on this platform: the window goes on without one.
    QCOMPARE(form.TrayIcon != nullptr, QSystemTrayIcon::isSystemTrayAvailable());
}

void TestFrameStatus::everyPictureOfTheTableLoads() {
    for (const FrameCommands::TFramePicture& picture : FrameCommands::FramePictures()) {
        const QIcon icon(":/orvelle/icons/" + picture.File);
        QVERIFY2(!icon.pixmap(22, 22).isNull(), qPrintable(picture.File));
    }
    TTestEnvironment environment;
    TBookmarksForm form({});
    QVERIFY(!form.Command("TBItem72")->icon().isNull());
    QVERIFY(!form.Command(FrameCommands::ViewVertical)->icon().isNull());
}

QTEST_MAIN(TestFrameStatus)
#include "tst_frame_status.moc"
