// The main window's menus, toolbars and tray icon. Every command is the one
// QAction that Command gives for its name: the frame places it here, and the
// subsystem that does its work connects the handler. A command without a
// handler stays disabled (UpdateStatus).

#include "app/ui/BookmarksForm.h"

#include "app/ui/ExternalLinks.h"
#include "app/core/FrameCommands.h"
#include "app/core/MakerInfo.h"
#include "app/ui/HelpMenu.h"
#include "controls/Themes.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>

namespace {

// An empty name gives a null icon, which Qt draws as no picture at all. Without the test the path
// would be the bare resource folder.
QIcon Picture(const QString& file) {
    return file.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/orvelle/icons/") + file);
}

// A copy of a command under another caption (the tray's and the application
// toolbar's wording): it runs the command and shows its state.
QAction* CommandCopy(QAction* command, const QString& caption, QObject* parent) {
    // The parent owns the copy, so it goes away with its toolbar or menu. Icon, caption, shortcut
    // and tooltip are taken once, here; a later change of these in the command does not reach the
    // copy, since only the enabled and visible states are followed.
    auto* copy = new QAction(command->icon(), caption, parent);
    // A command copied twice yields two objects of the same name: "Help on Orvelle" is copied for
    // both the application toolbar and the tray's menu. Look a copy up under its own parent, not
    // under the window.
    copy->setObjectName(command->objectName() + QStringLiteral("Copy"));
    // The shortcut is shown, but only the command itself answers the key.
    copy->setShortcut(command->shortcut());
    // With the default window-wide context the copy and its command would both claim the key. Qt
    // then reports the shortcut as ambiguous and triggers neither of them.
    copy->setShortcutContext(Qt::WidgetShortcut);
    copy->setToolTip(command->toolTip());
    // Both pointers are captured by value because the lambda lives on in the connection after this
    // function has returned.
    const auto follow = [copy, command] {
        copy->setEnabled(command->isEnabled());
        copy->setVisible(command->isVisible());
    };
    // The signal reports only later changes, so the present state has to be carried over once by
    // hand.
    follow();
    // The copy is the context object, so Qt drops the connection when the copy is destroyed and
    // the lambda never touches a dead pointer. There is no loop: setting the copy's state emits
    // the copy's own signal, not the command's.
    QObject::connect(command, &QAction::changed, copy, follow);
    // The run goes one way, from copy to command. Handlers belong on the command; those connected
    // to it later serve the copy as well. A disabled command ignores trigger().
    QObject::connect(copy, &QAction::triggered, command, &QAction::trigger);
    return copy;
}

} // namespace

// The constructor calls this after CreateWidgets and before the Connect... methods and FormCreate.
// Settings are therefore not loaded yet, and the check marks set here are only starting values.
// CreateToolbars and CreateTrayIcon look the commands up again by name, so a name changed here
// must change there too.
void TBookmarksForm::CreateMenus() {
    using namespace FrameCommands;
    // One command: created (or found) by name, with its picture, shortcut
    // and toolbar hint.
    const auto command = [this](const QString& name, const QString& caption, const QKeySequence& key = {},
                                const QString& hint = {}) {
        QAction* action = Command(name, caption);
        // An icon that the action already has is kept; the picture named for the command only
        // fills a gap.
        if (action->icon().isNull()) action->setIcon(Picture(CommandPictureFile(name)));
        // An empty key leaves the shortcut alone instead of clearing it. Each key may be given to
        // one command only: two enabled actions of the window with the same key make it ambiguous
        // in Qt, and neither runs.
        if (!key.isEmpty()) action->setShortcut(key);
        // Without a hint Qt derives the tooltip from the caption and leaves out the "&", so an
        // empty string must not be set over it.
        if (!hint.isEmpty()) action->setToolTip(hint);
        return action;
    };
    // A command that opens a submenu, which its subsystem fills.
    const auto submenuCommand = [this, &command](const QString& name, const QString& caption) {
        QAction* action = command(name, caption);
        // The menu is made only when the action has none, so asking for the same command again
        // keeps the items already in it. The window is the menu's parent and deletes it.
        if (!action->menu()) action->setMenu(new QMenu(caption, this));
        return action;
    };

    // "&File"
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu->addAction(command(QStringLiteral("TBItem72"), QStringLiteral("&New bookmarks file"), {},
                                QStringLiteral("New bookmarks file")));
    FileMenu->addAction(command(QStringLiteral("TBItem73"), QStringLiteral("&Open bookmarks file"),
                                QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Open a bookmarks file")));
    // Kept in a member, unlike most commands here, and placed on the main toolbar later through
    // its name.
    MMButton11 = command(QStringLiteral("MMButton11"), QStringLiteral("&Save"),
                         QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("Save"));
    // The same method is called directly by FormCloseQuery and WMEndSession, so it must also work
    // when no menu click started it.
    connect(MMButton11, &QAction::triggered, this, &TBookmarksForm::MMButton11Click);
    FileMenu->addAction(MMButton11);
    TBItem74 = command(QStringLiteral("TBItem74"), QStringLiteral("Save &as..."));
    connect(TBItem74, &QAction::triggered, this, &TBookmarksForm::TBItem74Click);
    FileMenu->addAction(TBItem74);
    FileMenu->addSeparator();
    FileMenu->addAction(
        command(QStringLiteral("TBItem70"), QStringLiteral("Set or change &password for this file")));
    FileMenu->addSeparator();
    // CreateTrayIcon copies this action through the member, so it has to be set before the tray's
    // menu is built.
    Exit1 = command(QString::fromLatin1(Exit), QStringLiteral("E&xit"));
    // Exit1Click only closes the window, so leaving by this command still passes through
    // closeEvent and its question about unsaved changes.
    connect(Exit1, &QAction::triggered, this, &TBookmarksForm::Exit1Click);
    FileMenu->addAction(Exit1);

    // "&View"
    ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    // This submenu is filled right here, with the same two actions that go into the View menu. The
    // main toolbar shows it as a drop-down button.
    QAction* viewButton = submenuCommand(QString::fromLatin1(ViewButton), QStringLiteral("View layout"));
    // The number is the layout's tag: 1 for ViewVertical, 0 for ViewHorizontal.
    for (const auto& [name, tag] : {std::pair{ViewVertical, 1}, std::pair{ViewHorizontal, 0}}) {
        QAction* layout = command(QString::fromLatin1(name), QString());
        // ViewButtonClick is handed the action and not a number, so the tag has to travel with the
        // action.
        layout->setData(tag);
        // The action is captured by value: it is a local of the loop body, and a reference to it
        // would dangle as soon as the pass ends.
        connect(layout, &QAction::triggered, this, [this, layout] { ViewButtonClick(layout); });
        ViewMenu->addAction(layout);
        viewButton->menu()->addAction(layout);
    }
    // Both layout commands were made with an empty caption, so this call has to come after the
    // loop, when the two of them exist.
    SetLayoutCommandTexts();
    ViewMenu->addSeparator();
    QAction* folders =
        command(QString::fromLatin1(ShowFolders), QStringLiteral("Show/Hide Navigator &Folders"), {},
                QStringLiteral("Show or Hide Folders"));
    folders->setCheckable(true);
    // setChecked emits toggled but not triggered, so setting a starting state never runs the
    // handler. With a click Qt inverts the mark first and emits triggered afterwards; the handler
    // finds the new state. The same holds for the other checkable commands below.
    folders->setChecked(true);
    connect(folders, &QAction::triggered, this, &TBookmarksForm::TBItem188Click);
    ViewMenu->addAction(folders);
    QAction* details =
        command(QString::fromLatin1(ShowDetails), QStringLiteral("Show/Hide Bookmark &Details"), {},
                QStringLiteral("Show or Hide URL details"));
    details->setCheckable(true);
    details->setChecked(true);
    connect(details, &QAction::triggered, this, &TBookmarksForm::TBItem76Click);
    ViewMenu->addAction(details);
    QAction* bookmarksToolbar =
        command(QString::fromLatin1(BookmarksToolbarCommand), QStringLiteral("Show Bookmarks toolbar"));
    bookmarksToolbar->setCheckable(true);
    bookmarksToolbar->setChecked(true);
    connect(bookmarksToolbar, &QAction::triggered, this, &TBookmarksForm::TBItem274Click);
    ViewMenu->addAction(bookmarksToolbar);
    QAction* navigatorImages =
        command(QString::fromLatin1(NavigatorImages), QStringLiteral("Show Navigator Icon Images"));
    navigatorImages->setCheckable(true);
    // LoadSettings runs later, from FormCreate, so this is the field's value from before the
    // stored settings are read.
    navigatorImages->setChecked(ShowNavImages);
    // A click has inverted the check mark already.
    connect(navigatorImages, &QAction::triggered, this, [this] { TBItem538Click(false); });
    ViewMenu->addAction(navigatorImages);
    ViewMenu->addSeparator();
    // The toolbars' own switches follow here once the toolbars exist.
    QAction* toolbarSwitches = ViewMenu->addSeparator();
    // CreateToolbars finds the separator by this name among the children of ViewMenu and inserts
    // the switches before it. They land between this separator and the one added just above. The
    // name must stay the same in both places.
    toolbarSwitches->setObjectName(QStringLiteral("ToolbarSwitches"));
    ViewMenu->addAction(
        submenuCommand(QStringLiteral("BrowserPageTabs1"), QStringLiteral("Browser Page Tabs")));
    ViewMenu->addSeparator();
    QAction* tooltips = command(QString::fromLatin1(Tooltips), QStringLiteral("Tooltips"), {},
                                QStringLiteral("Show Tooltips"));
    tooltips->setCheckable(true);
    tooltips->setChecked(true);
    connect(tooltips, &QAction::triggered, this, &TBookmarksForm::TBItem65Click);
    ViewMenu->addAction(tooltips);
    QAction* stayOnTop = command(QString::fromLatin1(StayOnTopCommand), QStringLiteral("Stay On Top"));
    // No setChecked follows: a checkable action starts without its mark.
    stayOnTop->setCheckable(true);
    connect(stayOnTop, &QAction::triggered, this, &TBookmarksForm::TBXItem6Click);
    ViewMenu->addAction(stayOnTop);
    QAction* themes = submenuCommand(QString::fromLatin1(ChangeTheme), QStringLiteral("Change Theme to..."));
    // The handler runs each time the submenu is about to open, so it must cope with a menu that
    // already has items from an earlier run.
    connect(themes->menu(), &QMenu::aboutToShow, this, &TBookmarksForm::TBXSubmenuItem1Popup);
    // Built once now as well: a submenu without items counts as a command
    // without a handler, which would never be enabled to open.
    TBXSubmenuItem1Popup();
    ViewMenu->addAction(themes);
    ViewMenu->addSeparator();
    QAction* browser = command(QString::fromLatin1(OpenCloseBrowser), QStringLiteral("Open Orvelle Browser"));
    connect(browser, &QAction::triggered, this, &TBookmarksForm::TBItem64Click);
    ViewMenu->addAction(browser);

    // "&Navigator"
    NavigatorMenu = menuBar()->addMenu(QStringLiteral("&Navigator"));
    NavigatorMenu->addAction(command(QStringLiteral("TBItem49"), QStringLiteral("Add a new &folder"),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
                                     QStringLiteral("New folder")));
    NavigatorMenu->addAction(command(QStringLiteral("TBItem26"), QStringLiteral("&Add a new sub folder")));
    NavigatorMenu->addAction(command(QStringLiteral("TBItem46"), QStringLiteral("&Rename folder")));
    NavigatorMenu->addAction(command(QStringLiteral("TBItem47"), QStringLiteral("&Delete folder")));
    NavigatorMenu->addSeparator();
    NavigatorMenu->addAction(
        submenuCommand(QStringLiteral("ChangeFolderIcon1"), QStringLiteral("Change folder icon to")));
    NavigatorMenu->addSeparator();
    NavigatorMenu->addAction(command(QStringLiteral("TBItem42"), QStringLiteral("Go To Previous Folder"),
                                     QKeySequence(Qt::Key_F10), QStringLiteral("Previous folder")));
    NavigatorMenu->addAction(command(QStringLiteral("TBItem41"), QStringLiteral("Go To Next Folder"),
                                     QKeySequence(Qt::Key_F11), QStringLiteral("Forward")));
    NavigatorMenu->addAction(command(QStringLiteral("Gotonextnonemptypage1"),
                                     QStringLiteral("Go To Next Non-Empty Folder"),
                                     QKeySequence(Qt::Key_F4)));
    // "Go to next marker 1" .. "20", filled by the folder tree.
    NavigatorMenu->addAction(
        submenuCommand(QStringLiteral("GoToFolderMarker1"), QStringLiteral("Go To Folder Marker")));

    // "&URLs"
    URLsMenu = menuBar()->addMenu(QStringLiteral("&URLs"));
    URLsMenu->addAction(command(QString::fromLatin1(NewURL), QStringLiteral("Add a &new URL"),
                                QKeySequence(Qt::CTRL | Qt::Key_U), QStringLiteral("Add")));
    URLsMenu->addAction(command(QStringLiteral("TBItem18"), QStringLiteral("&Edit URL"), {},
                                QStringLiteral("Edit selected URL details")));
    URLsMenu->addAction(command(QStringLiteral("TBItem23"), QStringLiteral("&Delete selected URLs"),
                                QKeySequence(Qt::CTRL | Qt::Key_D), QStringLiteral("Delete selected")));
    URLsMenu->addSeparator();
    URLsMenu->addAction(command(QStringLiteral("TBItem17"), QStringLiteral("&Launch selected URL in browser"),
                                QKeySequence(Qt::Key_F9),
                                QStringLiteral("Launch selected URL in a browser")));
    URLsMenu->addSeparator();
    URLsMenu->addAction(command(QStringLiteral("Selectall3"), QStringLiteral("Se&lect all"),
                                QKeySequence(Qt::CTRL | Qt::Key_A), QStringLiteral("Select all")));
    URLsMenu->addAction(command(QStringLiteral("Deselectall1"), QStringLiteral("D&e-select all"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
                                QStringLiteral("Deselect all")));
    URLsMenu->addSeparator();
    // Cut, copy, paste and "select all" have window-wide keys, yet an editable Qt text field with
    // the focus claims these standard editing keys first. Ctrl+X there cuts text and does not
    // reach this command.
    URLsMenu->addAction(
        command(QStringLiteral("Cut2"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X)));
    URLsMenu->addAction(
        command(QStringLiteral("Copy2"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C)));
    URLsMenu->addAction(
        command(QStringLiteral("Paste2"), QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V)));
    // Not shown in a menu: its key works while the command is enabled.
    addAction(command(QStringLiteral("TBItem44"), QStringLiteral("Copy only URLs"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)));
    URLsMenu->addSeparator();
    URLsMenu->addAction(
        command(QStringLiteral("MarkasQuality1"), QStringLiteral("Mark as Hot or Important")));
    URLsMenu->addAction(command(QStringLiteral("MarkasNormal1"), QStringLiteral("Mark as Normal")));
    URLsMenu->addAction(submenuCommand(QStringLiteral("RatedAs1"), QStringLiteral("Rated as")));
    URLsMenu->addAction(
        command(QStringLiteral("TBItem172"), QStringLiteral("&Change bookmark text color to...")));
    URLsMenu->addAction(
        command(QStringLiteral("TBItem173"), QStringLiteral("Re&move custom bookmark color")));
    URLsMenu->addSeparator();
    URLsMenu->addAction(
        command(QStringLiteral("TBItem290"), QStringLiteral("Capture current browser image")));
    URLsMenu->addAction(command(QStringLiteral("TBItem277"), QStringLiteral("Show Large Image Viewer"),
                                QKeySequence(Qt::CTRL | Qt::Key_I), QStringLiteral("Show full image")));
    URLsMenu->addSeparator();
    URLsMenu->addAction(command(QStringLiteral("TBItem269"), QStringLiteral("Print list of bookmarks")));
    URLsMenu->addAction(command(QStringLiteral("TBItem269_1"), QStringLiteral("Print selected bookmarks")));

    // "&Search"
    SearchMenu = menuBar()->addMenu(QStringLiteral("&Search"));
    SearchMenu->addAction(command(QStringLiteral("Searchfortext1"), QStringLiteral("&Search Bookmarks"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)));
    SearchMenu->addAction(command(QStringLiteral("TBItem7"), QStringLiteral("Show &Search/Find bar")));
    SearchMenu->addAction(
        command(QStringLiteral("MMButton16"), QStringLiteral("&Find first matching Bookmark")));
    SearchMenu->addAction(command(QStringLiteral("MMButton18"),
                                  QStringLiteral("Find &next matching Bookmark"), QKeySequence(Qt::Key_F3)));
    SearchMenu->addSeparator();
    SearchMenu->addAction(command(QStringLiteral("FindTextInWebPage1"),
                                  QStringLiteral("Find Text In Web Page"),
                                  QKeySequence(Qt::CTRL | Qt::Key_F)));

    // "&Browser"
    BrowserMenu = menuBar()->addMenu(QStringLiteral("&Browser"));
    BrowserMenu->addAction(command(QString::fromLatin1(BrowserBack), QStringLiteral("Back"),
                                   QKeySequence(Qt::ALT | Qt::Key_Left)));
    BrowserMenu->addAction(command(QString::fromLatin1(BrowserForward), QStringLiteral("Forward"),
                                   QKeySequence(Qt::ALT | Qt::Key_Right)));
    BrowserMenu->addAction(command(QString::fromLatin1(BrowserStop), QStringLiteral("Stop")));
    BrowserMenu->addAction(
        command(QString::fromLatin1(BrowserRefresh), QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5)));
    BrowserMenu->addAction(command(QString::fromLatin1(BrowserHome), QStringLiteral("Home"),
                                   QKeySequence(Qt::ALT | Qt::Key_Home)));
    BrowserMenu->addSeparator();
    BrowserMenu->addAction(
        command(QStringLiteral("CloseCurrentPage1"), QStringLiteral("Close Current Page")));
    BrowserMenu->addAction(
        command(QStringLiteral("CloseAllOtherPages1"), QStringLiteral("Close All Other Pages")));

    // "&Tools": filled from the maker's programs when the window is created.
    ToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));

    // "&Help": one handler for every item, chosen by the item's tag.
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    // The name is derived from the tag, so CreateToolbars and CreateTrayIcon can reach the same
    // item with HelpItemName and the tag alone. The reference to the local "command" is harmless
    // because helpItem is not used after CreateMenus returns.
    const auto helpItem = [this, &command](int tag, const QString& caption, const QKeySequence& key = {}) {
        QAction* item = command(HelpItemName(tag), caption, key);
        item->setData(tag);
        // This inner lambda outlives CreateMenus, so it captures only the window and the tag and
        // builds its context anew for each click. The context offers two ways to open an address:
        // through the window's OpenURL, or straight to OpenURLOutside.
        connect(item, &QAction::triggered, this, [this, tag] {
            THelpMenuContext context;
            context.Owner = this;
            context.OpenURL = [this](const QString& address) { OpenURL(address); };
            context.OpenURLExternal = [](const QString& address) { OpenURLOutside(address); };
            HelpMenuItemClick(tag, context);
        });
        HelpMenu->addAction(item);
        return item;
    };
    helpItem(hmGettingStarted, QStringLiteral("&Gettings started"));
    helpItem(hmHelpOnOrvelle, QStringLiteral("&Help on Orvelle"), QKeySequence(Qt::Key_F1));
    // Not made by helpItem: it has no tag and goes to a method of its own instead of
    // HelpMenuItemClick.
    QAction* tips = command(QString::fromLatin1(Tips), QStringLiteral("&Orvelle Tips and Tricks"), {},
                            QStringLiteral("Orvelle Tips and Tricks"));
    connect(tips, &QAction::triggered, this, &TBookmarksForm::TBItem381Click);
    HelpMenu->addAction(tips);
    HelpMenu->addSeparator();
    helpItem(hmWebsite, QStringLiteral("T&rel Orvelle website"));
    helpItem(hmBrowserSupport, QStringLiteral("Orvelle Browser Support"));
    helpItem(hmSupportEmail, QStringLiteral("Customer &Support EMail"));
    helpItem(hmOtherProducts, QStringLiteral("&Other Trel Products"));
    HelpMenu->addSeparator();
    helpItem(hmAbout, QStringLiteral("&About Trel Orvelle"));

    // Commands reached from the tray's menu.
    QAction* restore = command(QString::fromLatin1(Restore), QStringLiteral("Restore Orvelle"));
    // Restore, Minimize and "Add URL..." are only created here; CreateTrayIcon puts them in its
    // menu. Without a system tray they exist but are shown nowhere.
    connect(restore, &QAction::triggered, this, &TBookmarksForm::TBItem84Click);
    QAction* minimize = command(QString::fromLatin1(Minimize), QStringLiteral("Minimize Orvelle"));
    connect(minimize, &QAction::triggered, this, &TBookmarksForm::TBItem85Click);
    QAction* addURL = command(QString::fromLatin1(AddURL), QStringLiteral("Add URL..."));
    // The handler is asked for by name at the click, not now, because the subsystem behind NewURL
    // connects only after the menus are built.
    connect(addURL, &QAction::triggered, this, [this] { RunCommandHandler(QString::fromLatin1(NewURL)); });

    // Must stay last: the toolbars reuse the commands made above by name, and their switches go
    // into the finished View menu.
    CreateToolbars();
}

// Five toolbars share three rows with a sixth, separated by the two breaks. BookmarksToolbar is
// only filled here, not created, so it must exist already; the constructor sees to that by running
// CreateWidgets first.
void TBookmarksForm::CreateToolbars() {
    using namespace FrameCommands;
    const auto toolbar = [this](const QString& name, const QString& title) {
        QToolBar* bar = addToolBar(title);
        // Qt's saveState and restoreState recognise a toolbar by its object name, so each one
        // needs a name that is unique and does not change.
        bar->setObjectName(name);
        // The usual size; AppToolbar and NavigatorToolbar replace it with 16 by 16 after they are
        // made.
        bar->setIconSize(QSize(22, 22));
        return bar;
    };
    // No caption is passed, since CreateMenus has already given the command one. The bar gets the
    // very same action as the menu, so enabled state, check mark and icon agree in both without
    // further code.
    const auto add = [this](QToolBar* bar, const QString& name) { bar->addAction(Command(name)); };

    MainToolbar = toolbar(QStringLiteral("MainToolbar"), QStringLiteral("Main Toolbar"));
    for (const char* name : {"TBItem72", "TBItem73", "MMButton11"})
        add(MainToolbar, QString::fromLatin1(name));
    MainToolbar->addSeparator();
    for (const char* name : {NewURL, "TBItem18", "TBItem23"})
        add(MainToolbar, QString::fromLatin1(name));
    MainToolbar->addSeparator();
    add(MainToolbar, QString::fromLatin1(ShowFolders));
    add(MainToolbar, QString::fromLatin1(ShowDetails));
    add(MainToolbar, QString::fromLatin1(ViewButton));
    // By default a tool button opens its menu only after a long press. InstantPopup opens it at
    // once, which suits a command whose whole purpose is its menu. The button exists only after
    // the action was added to the bar, so this cannot move above that call.
    if (auto* button = qobject_cast<QToolButton*>(
            MainToolbar->widgetForAction(Command(QString::fromLatin1(ViewButton)))))
        button->setPopupMode(QToolButton::InstantPopup);
    MainToolbar->addSeparator();
    add(MainToolbar, QString::fromLatin1(OpenCloseBrowser));
    add(MainToolbar, QString::fromLatin1(Tooltips));
    add(MainToolbar, QString::fromLatin1(Tips));

    // The maker's bar: help, and the maker's e-mail and web addresses.
    AppToolbar = toolbar(QStringLiteral("AppToolbar"), QStringLiteral("Trel Logo and Tools"));
    AppToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AppToolbar->setIconSize(QSize(16, 16));
    // Copies are used because this bar needs other captions; a new text on the command itself
    // would change the Help menu too.
    AppToolbar->addAction(
        CommandCopy(Command(HelpItemName(hmHelpOnOrvelle)), QStringLiteral("Help"), AppToolbar));
    AppToolbar->addAction(
        CommandCopy(Command(HelpItemName(hmSupportEmail)), QString::fromLatin1(SupportEmail), AppToolbar));
    AppToolbar->addAction(
        CommandCopy(Command(HelpItemName(hmWebsite)), QString::fromLatin1(MakerWebSite), AppToolbar));

    // Starts a second row, which holds the navigator and quick links toolbars.
    addToolBarBreak();
    NavigatorToolbar =
        toolbar(QStringLiteral("NavigatorToolbar"), QStringLiteral("Bookmarks Navigator Toolbar"));
    NavigatorToolbar->setIconSize(QSize(16, 16));
    for (const char* name : {"TBItem49", "TBItem42", "TBItem41"})
        add(NavigatorToolbar, QString::fromLatin1(name));
    // The drop-down of the markers in use, filled by the folder tree.
    QAction* markers = Command(QStringLiteral("GoToFolderMarkers1"), QStringLiteral("Go to folder markers"));
    // This command, GoToFolderMarkers1, is not the GoToFolderMarker1 of the Navigator menu: each
    // has a menu of its own to be filled. An existing menu is kept, as in submenuCommand.
    if (!markers->menu()) markers->setMenu(new QMenu(markers->text(), this));
    markers->setToolTip(markers->text());
    NavigatorToolbar->addAction(markers);
    // As with the view button, a plain click opens the list.
    if (auto* button = qobject_cast<QToolButton*>(NavigatorToolbar->widgetForAction(markers)))
        button->setPopupMode(QToolButton::InstantPopup);
    // Filled with the quick links by the browser's tools.
    QuickLinksToolbar = toolbar(QStringLiteral("QuickLinksToolbar"), QStringLiteral("Quick Links Toolbar"));

    // Starts the third row, for the browser and web page toolbars.
    addToolBarBreak();
    BrowserToolbar = toolbar(QStringLiteral("BrowserToolbar"), QStringLiteral("Browser Control Toolbar"));
    for (const char* name : {BrowserBack, BrowserForward, BrowserStop, BrowserRefresh, BrowserHome})
        add(BrowserToolbar, QString::fromLatin1(name));
    // The page's own commands, filled by the browser.
    WebPageToolbar = toolbar(QStringLiteral("WebPageToolbar"), QStringLiteral("Web Page Control Toolbar"));

    // The bookmarks toolbar above the URL list.
    for (const char* name : {NewURL, "TBItem18", "TBItem23", "TBItem17"})
        add(BookmarksToolbar, QString::fromLatin1(name));
    BookmarksToolbar->addSeparator();
    for (const char* name : {"Selectall3", "Deselectall1"})
        add(BookmarksToolbar, QString::fromLatin1(name));
    BookmarksToolbar->addSeparator();
    // The third place for this command, after the View menu and the main toolbar. All three show
    // one check mark because they share one action.
    add(BookmarksToolbar, QString::fromLatin1(ShowDetails));

    // The toolbars' own switches in the View menu.
    QAction* switches = ViewMenu->findChild<QAction*>(QStringLiteral("ToolbarSwitches"));
    // Each switch is inserted directly before the separator, so the menu follows the order of this
    // list, not the order of creation. BookmarksToolbar is left out because it has its own command
    // in the View menu. Should the separator not be found, Qt would append the switches at the end
    // of the menu.
    for (QToolBar* bar :
         {MainToolbar, AppToolbar, QuickLinksToolbar, BrowserToolbar, WebPageToolbar, NavigatorToolbar})
        ViewMenu->insertAction(switches, bar->toggleViewAction());
}

// Needs the finished commands, Exit1 above all, so the constructor calls it after CreateMenus.
void TBookmarksForm::CreateTrayIcon() {
    // Tested once, at the start. Without a tray neither the menu nor the icon is created, so code
    // that uses TrayPopupMenu or TrayIcon must allow for their absence.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    using namespace FrameCommands;
    TrayPopupMenu = new QMenu(this);
    TrayPopupMenu->setObjectName(QStringLiteral("TrayPopupMenu"));
    // Commands that already carry the tray's wording are added as they are. Help, About and Exit
    // have other captions in the main menus and therefore come as copies, owned by this menu.
    TrayPopupMenu->addAction(Command(QString::fromLatin1(Restore)));
    TrayPopupMenu->addAction(Command(QString::fromLatin1(Minimize)));
    TrayPopupMenu->addSeparator();
    TrayPopupMenu->addAction(Command(QString::fromLatin1(AddURL)));
    TrayPopupMenu->addSeparator();
    TrayPopupMenu->addAction(CommandCopy(Command(HelpItemName(hmHelpOnOrvelle)),
                                         QStringLiteral("Help on Orvelle"), TrayPopupMenu));
    TrayPopupMenu->addAction(
        CommandCopy(Command(HelpItemName(hmAbout)), QStringLiteral("About..."), TrayPopupMenu));
    TrayPopupMenu->addSeparator();
    // Runs Exit1, so leaving from the tray asks about unsaved changes just as the File menu does.
    TrayPopupMenu->addAction(CommandCopy(Exit1, QStringLiteral("Exit Orvelle"), TrayPopupMenu));

    TrayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    // The icon does not take ownership of its menu; the window, parent of both, deletes them.
    TrayIcon->setContextMenu(TrayPopupMenu);
    // Takes the title as it is now, before FormCreate has opened a document. A later change of the
    // window's title does not reach the tooltip by itself.
    TrayIcon->setToolTip(windowTitle());
    // A tray icon stays hidden until it is shown explicitly.
    TrayIcon->show();
}
