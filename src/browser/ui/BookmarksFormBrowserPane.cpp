// The browser pane as built: the address bar, the page tabs and the page
// panel, the browser's commands in their menus and bars, and the watcher of
// the pane's resizes, right clicks and drops.

#include "app/ui/BookmarksForm.h"

#include "browser/ui/WebControl.h"
#include "controls/NodeTreeDragModel.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QStatusBar>
#include <QVBoxLayout>

// ConnectAddressBoxMenu and IconBoxPress are defined in the address bar's source file and declared
// here by hand. If their parameters change there, these lines must follow or the program will not
// link.
void ConnectAddressBoxMenu(TBookmarksForm& form);
void ConnectPageMenu(TBookmarksForm& form);
bool IconBoxPress(TBookmarksForm& form, QObject* watched, QEvent* event);
bool TabRightClick(QObject* watched, QEvent* event);
void InitBusyFrames(QList<QIcon>& frames);

namespace {

// One filter watches five widgets and tells them apart by comparing pointers. Returning true ends
// an event here; false lets the widget handle it as usual. The form is its parent and so deletes
// it.
class TBrowserPaneEvents : public QObject {
public:
    explicit TBrowserPaneEvents(TBookmarksForm& form) : QObject(&form), Form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
            if (watched == Form.PagePanel) {
                // PagePanel is given no layout, so the live pages are sized by hand. Hidden pages
                // are resized as well, so a page already fits when its tab is chosen. The
                // rectangle starts at (0, 0) because it is in the panel's own coordinates.
                for (const TWBData& record : Form.BrowserPageList)
                    if (record.Live()) record.Control->setGeometry(Form.PagePanel->rect());
            } else if (watched == Form.BrowserPagesToolbar) {
                Form.BrowserPagesToolbarResize();
            } else if (watched == Form.AddressToolbar) {
                Form.AddressToolbarResize();
            }
            // A resize is only observed: the code goes on to the end of the function, and the
            // widget still gets the event.
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter and move events both derive from QDropEvent, so one cast serves both. Data
            // the form does not want is left alone, so the line edit can still take an ordinary
            // text drop itself.
            auto* drag = static_cast<QDropEvent*>(event);
            if (IsDropTarget(watched) && Form.BrowserPagesToolbarDragOver(*drag->mimeData())) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The test made during the drag is repeated for the drop itself; when it fails, the
            // drop goes to the widget.
            if (!IsDropTarget(watched) || !Form.BrowserPagesToolbarDragOver(*drop->mimeData())) break;
            drop->acceptProposedAction();
            if (watched == Form.BrowserPagesToolbar) {
                // The position is relative to the toolbar, and childAt gives the widget there, or
                // null over an empty part. A widget without the "pageTab" property is no tab, so
                // both cases end with index -1.
                QWidget* under = Form.BrowserPagesToolbar->childAt(drop->position().toPoint());
                const QVariant tab = under ? under->property("pageTab") : QVariant();
                const int index = tab.isValid() ? tab.toInt() : -1;
                // Queued, so the work starts from the event loop after the drop has been delivered
                // and any message box opens outside it. The index is copied into the call because
                // this function has returned by then.
                QMetaObject::invokeMethod(&Form, [this, index] { Form.BrowserPagesToolbarDragDrop(index); },
                                          Qt::QueuedConnection);
            } else {
                // A drop on the address bar and one on its line edit end in the same call.
                QMetaObject::invokeMethod(&Form, [this] { Form.AddressBarDrop(); }, Qt::QueuedConnection);
            }
            return true;
        }
        default:
            break;
        }
        // Events that were not used up above are offered to the tab handler first and to the icon
        // box last, whose answer becomes the filter's.
        if (TabRightClick(watched, event)) return true;
        return IconBoxPress(Form, watched, event);
    }

private:
    bool IsDropTarget(QObject* watched) const {
        // The line edit is named besides its toolbar because it accepts drops itself and so
        // receives them before the bar does. The page panel and the icon box are watched for other
        // events only.
        return watched == Form.BrowserPagesToolbar || watched == Form.AddressToolbar ||
               watched == Form.UsersURL->lineEdit();
    }
    TBookmarksForm& Form;
};

} // namespace

// Builds the pane once, in an order that matters: widgets first, then the menus and the event
// filter that use them, then the actions, and last their places in menus and bars.
// ApplyBrowserSettings needs the box and the actions made here.
void TBookmarksForm::ConnectBrowser() {
    BrowserEvents = new TBrowserPaneEvents(*this);
    InitBusyFrames(BusyFrames);
    const auto connectCommand = [this](const QString& name, const QString& caption, auto handler,
                                       const QKeySequence& key = {}) {
        QAction* action = Command(name, caption);
        // Without a key the action's shortcut is left as it is, not cleared.
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    const auto checkItem = [this, &connectCommand](const QString& name, const QString& caption, bool checked,
                                                   auto handler) {
        QAction* action = connectCommand(name, caption, handler);
        action->setCheckable(true);
        // Setting the mark emits no triggered signal, so the starting state does not run the
        // handler. A user's click does, and by then Qt has already flipped the mark.
        action->setChecked(checked);
        return action;
    };

    // ---- The pane: address bar, page tabs, pages
    // The pane comes with a flat vertical layout of its own.
    auto* layout = qobject_cast<QBoxLayout*>(BrowserPanel->layout());
    // The cast gives null when the panel has no box layout, and a vertical one is then made. The
    // three parts are added to it further down.
    if (!layout) layout = new QVBoxLayout(BrowserPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AddressToolbar = new QToolBar(QStringLiteral("Address Toolbar"), BrowserPanel);
    AddressToolbar->setObjectName(QStringLiteral("AddressToolbar"));
    AddressToolbar->setIconSize(QSize(16, 16));
    AddressToolbar->addWidget(new QLabel(QStringLiteral(" Address "), AddressToolbar));
    auto* iconBox = new QLabel(AddressToolbar);
    iconBox->setObjectName(QStringLiteral("PageIconBox"));
    iconBox->setToolTip(QStringLiteral("Left Click and Drag URL"));
    iconBox->setFixedSize(22, 22);
    PageIconBox = iconBox;
    AddressToolbar->addWidget(iconBox);
    UsersURL = new QComboBox(AddressToolbar);
    UsersURL->setObjectName(QStringLiteral("UsersURL"));
    // This must come before any use of the line edit or the completer, since a box that is not
    // editable has neither.
    UsersURL->setEditable(true);
    // Enter would otherwise add the typed text as an item by itself. With this policy
    // BrowserGoClick decides what enters the history.
    UsersURL->setInsertPolicy(QComboBox::NoInsert);
    UsersURL->setMaxVisibleItems(24);
    UsersURL->setFont(QFont(QStringLiteral("Verdana"), 8));
    // The fixed policy keeps the toolbar from stretching the box; its width is the one
    // AddressToolbarResize sets.
    UsersURL->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    UsersURL->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches are offered in a list below the box instead of being completed within the typed
    // text.
    UsersURL->completer()->setCompletionMode(QCompleter::PopupCompletion);
    AddressToolbar->addWidget(UsersURL);
    connect(UsersURL->lineEdit(), &QLineEdit::returnPressed, this, &TBookmarksForm::BrowserGoClick);
    AddressToolbar->addAction(connectCommand(QStringLiteral("BrowserGoButton"), QStringLiteral("Go"),
                                             [this] { BrowserGoClick(); }));
    AddressToolbar->addAction(connectCommand(QStringLiteral("EditURLHistoryList1"),
                                             QStringLiteral("Edit URL History List"),
                                             [this] { EditURLHistoryClick(); }));
    // "Add to Bookmarks": the active page's whole address; the bookmark file
    // cuts it to its field when the row is stored.
    AddressToolbar->addAction(connectCommand(QStringLiteral("BrowserAddToFav"), QStringLiteral("Add to Bookmarks"), [this] {
        TWebView* page = ActiveBrowser();
        if (!page || page->Address().isEmpty()) return;
        const QString url = page->Address();
        const QString title = page->Title();
        // A false answer ends the command with nothing added.
        if (!CheckURLNotDuplicate(url)) return;
        if (LaunchEditOnAddFav) {
            // The queued call carries no arguments, so both texts wait in fields that must be
            // filled before it runs. The method is looked up by name at run time, so renaming it
            // gives no compile error here; the call would merely fail.
            PendingURL = url;
            PendingTitle = title;
            QMetaObject::invokeMethod(this, "WMAddPendingURL", Qt::QueuedConnection);
        } else {
            QuickAddURL(url, title);
        }
    }));
    // This button is only placed here; no handler is connected to it in this function.
    AddressToolbar->addAction(
        Command(QStringLiteral("AddToQuickLinksToolbar1"), QStringLiteral("Add to Quick Links Toolbar")));
    // Empties the text alone; the history in the box's list stays.
    QAction* clear = connectCommand(QStringLiteral("BrowserClearAddress"), QStringLiteral("Clear"),
                                    [this] { UsersURL->setEditText(QString()); });
    clear->setToolTip(QStringLiteral("Clears the Address Bar"));
    AddressToolbar->addAction(clear);
    // Pictures, so that the buttons fit in the room the address box leaves.
    const std::pair<const char*, const char*> pictures[] = {
        {"BrowserGoButton", "go-jump"},          {"EditURLHistoryList1", "view-list-text"},
        {"BrowserAddToFav", "bookmark-new"},     {"AddToQuickLinksToolbar1", "emblem-favorite"},
        {"BrowserClearAddress", "edit-delete"}};
    for (const auto& [name, picture] : pictures) {
        QAction* action = Command(QString::fromLatin1(name));
        // An icon the action already has is kept; these pictures only fill the gaps.
        if (action->icon().isNull())
            action->setIcon(QIcon(QStringLiteral(":/orvelle/icons/%1.svg").arg(QString::fromLatin1(picture))));
    }
    // The menu has to exist before the next call, which fills it and stores its pointer in the
    // handlers. The address box was made above for the same reason.
    UsersURLPopupMenu = new QMenu(this);
    UsersURLPopupMenu->setObjectName(QStringLiteral("UsersURLPopupMenu"));
    ConnectAddressBoxMenu(*this);

    BrowserPagesToolbar = new QToolBar(QStringLiteral("Browser Pages Toolbar"), BrowserPanel);
    BrowserPagesToolbar->setObjectName(QStringLiteral("BrowserPagesToolbar"));
    BrowserPagesToolbar->setIconSize(QSize(16, 16));
    // A widget that does not accept drops gets no drag events, and the filter would then see none
    // for it.
    BrowserPagesToolbar->setAcceptDrops(true);
    PagePanel = new QWidget(BrowserPanel);
    PagePanel->setObjectName(QStringLiteral("PagePanel"));
    layout->addWidget(AddressToolbar);
    layout->addWidget(BrowserPagesToolbar);
    // The stretch of 1 gives the pages the height the two bars leave.
    layout->addWidget(PagePanel, 1);
    AddressToolbar->setAcceptDrops(true);
    // The filter reads all five widgets through the form, the line edit by way of the address box,
    // so it is installed only when they all exist. The casts give the list one common type.
    for (QObject* watched : {static_cast<QObject*>(PagePanel), static_cast<QObject*>(BrowserPagesToolbar),
                             static_cast<QObject*>(AddressToolbar), static_cast<QObject*>(UsersURL->lineEdit()),
                             static_cast<QObject*>(PageIconBox)})
        watched->installEventFilter(BrowserEvents);

    Timer3 = new QTimer(this);
    // The timer ticks every 100 milliseconds once started; it is not started here.
    Timer3->setInterval(100);
    connect(Timer3, &QTimer::timeout, this, &TBookmarksForm::Timer3Timer);

    // ---- Page commands
    QAction* newBlank = connectCommand(QStringLiteral("NewBlankPage1"), QStringLiteral("New Blank Page"),
                                       [this] { NewBlankPageClick(); });
    QAction* newHome = connectCommand(QStringLiteral("NewHomePage1"), QStringLiteral("New Home Page"),
                                      [this] { NewHomePageClick(); });
    QAction* duplicate = connectCommand(QStringLiteral("DuplicateCurrentPage1"),
                                        QStringLiteral("Duplicate Current Page"),
                                        [this] { DuplicateCurrentPageClick(); });
    QAction* closeCurrent = connectCommand(QStringLiteral("CloseCurrentPage1"), QStringLiteral("Close Current Page"),
                                           [this] { CloseCurrentPageClick(); });
    QAction* closeOthers = connectCommand(QStringLiteral("CloseAllOtherPages1"),
                                          QStringLiteral("Close All Other Pages"),
                                          [this] { CloseAllOtherPagesClick(); });
    QAction* newButton = connectCommand(QStringLiteral("BrowserNewButton"), QStringLiteral("New"),
                                        [this] { NewHomePageClick(); });
    newButton->setIcon(QIcon(QStringLiteral(":/orvelle/icons/document-new.svg")));
    auto* newMenu = new QMenu(this);
    newMenu->addActions({newHome, newBlank, duplicate});
    // The default action is only drawn in bold. What a click on the button does comes from the
    // button's own handler, which opens the home page too, so the two must be kept in step.
    newMenu->setDefaultAction(newHome);
    newButton->setMenu(newMenu);
    QAction* closeButton = connectCommand(QStringLiteral("BrowserCloseButton"), QStringLiteral("Close"),
                                          [this] { CloseCurrentPageClick(); });
    closeButton->setIcon(QIcon(QStringLiteral(":/orvelle/icons/edit-delete.svg")));
    auto* closeMenu = new QMenu(this);
    closeMenu->addActions({closeCurrent, closeOthers});
    // As with the New button, the bold entry and the button's own handler both close the current
    // page.
    closeMenu->setDefaultAction(closeCurrent);
    closeButton->setMenu(closeMenu);
    // The argument is the direction: 1 for the next tab, -1 for the previous one.
    QAction* nextTab = connectCommand(QStringLiteral("NextTabPage1"), QStringLiteral("Next Tab Page"),
                                      [this] { NextTabPageClick(1); }, QKeySequence(Qt::CTRL | Qt::Key_Tab));
    QAction* previousTab =
        connectCommand(QStringLiteral("PreviousTabPage1"), QStringLiteral("Previous Tab Page"),
                       [this] { NextTabPageClick(-1); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));

    // ---- Navigation
    connect(Command(QStringLiteral("BrowserBackButton")), &QAction::triggered, this, [this] { BrowserBackClick(); });
    connect(Command(QStringLiteral("BrowserForwardButton")), &QAction::triggered, this,
            [this] { BrowserForwardClick(); });
    connect(Command(QStringLiteral("BrowserStopButton")), &QAction::triggered, this, [this] { BrowserStopClick(); });
    connect(Command(QStringLiteral("BrowserRefreshButton")), &QAction::triggered, this,
            [this] { BrowserRefreshClick(); });
    connect(Command(QStringLiteral("BrowserHomeButton")), &QAction::triggered, this,
            [this] { BrowserHomeButtonClick(); });
    connectCommand(QStringLiteral("FindTextInWebPage1"), QStringLiteral("Find Text In Web Page"),
                   [this] { FindTextInWebPageClick(); });
    QAction* save = connectCommand(QStringLiteral("SaveCurrentWebPageAs1"), QStringLiteral("Save Current Web Page as..."),
                                   [this] { SavePageClick(); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QAction* print = connectCommand(QStringLiteral("PrintCurrentPage1"), QStringLiteral("Print Current Page"),
                                    [this] { PrintActivePage(true); }, QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* scrollTop = connectCommand(QStringLiteral("ScrollTop1"), QStringLiteral("Scroll Top"),
                                        [this] { ScrollPageClick(false); });
    QAction* scrollBottom = connectCommand(QStringLiteral("ScrollBottom1"), QStringLiteral("Bottom"),
                                           [this] { ScrollPageClick(true); });

    // ---- Options for all pages
    auto* popupMenu = new QMenu(QStringLiteral("Pop Up Windows"), this);
    // No action group joins these three items, so Qt does not make them exclusive. A click even
    // unmarks the item that was already marked, so the marks depend on SetPopupMode. The numbers 0
    // to 2 are the modes it takes.
    popupMenu->addAction(checkItem(QStringLiteral("PopupAskUser1"), QStringLiteral("Ask User"), true,
                                   [this] { SetPopupMode(0); }));
    popupMenu->addAction(checkItem(QStringLiteral("PopupDisallowAll1"), QStringLiteral("Dissallow All Popup Windows"),
                                   false, [this] { SetPopupMode(1); }));
    popupMenu->addAction(checkItem(QStringLiteral("PopupNewPage1"), QStringLiteral("Open in a New Page"), false,
                                   [this] { SetPopupMode(2); }));
    auto* downloadMenu = new QMenu(QStringLiteral("Document Download Settings"), this);
    const std::pair<const char*, const char*> options[] = {
        {"DownloadImages1", "Download Images"},           {"AllowVideos1", "Allow Videos/Movies"},
        {"AllowBackgroundSounds1", "Allow Background Sounds"}, {"AllowScripting1", "Allow Scripting"},
        {"AllowJava1", "Allow Java"},                     {"AllowActiveX1", "Allow ActiveX"}};
    // One handler without arguments serves all these options, so the call itself does not say
    // which of them changed.
    for (const auto& [name, caption] : options)
        downloadMenu->addAction(checkItem(QString::fromLatin1(name), QString::fromLatin1(caption), true,
                                          [this] { DownloadOptionClick(); }));
    auto* textSizeMenu = new QMenu(QStringLiteral("Text Font Size"), this);
    const std::pair<const char*, const char*> sizes[] = {{"TextLargest1", "Largest"}, {"TextLarge1", "Large"},
                                                         {"TextMedium1", "Medium"},   {"TextSmall1", "Small"},
                                                         {"TextSmallest1", "Smallest"}};
    for (int i = 0; i < 5; ++i) {
        // The sizes run against the order of the menu: "Largest" at index 0 gives 4, "Medium" at
        // index 2 gives 2 and starts marked, and "Smallest" at index 4 gives 0. The handler copies
        // the size, since the variable ends with each pass.
        const int size = 4 - i;
        textSizeMenu->addAction(checkItem(QString::fromLatin1(sizes[i].first), QString::fromLatin1(sizes[i].second),
                                          size == 2, [this, size] { TextSizeClick(size); }));
    }
    QAction* background = checkItem(QStringLiteral("LoadPagesInBackground1"),
                                    QStringLiteral("Create new pages in background"), false, [this] {
                                        // The field leads and the mark follows. If the field is
                                        // true while the mark is off, a click turns the mark on,
                                        // the field becomes false, and the mark is then set off to
                                        // match.
                                        LoadPagesInBackground = !LoadPagesInBackground;
                                        Command(QStringLiteral("LoadPagesInBackground1"))->setChecked(LoadPagesInBackground);
                                    });
    QAction* scriptErrors = checkItem(QStringLiteral("ShowScriptErrors1"), QStringLiteral("Show Script Errors"), false,
                                      [this] {
                                          ShowBrowserScriptErrors = !ShowBrowserScriptErrors;
                                          Command(QStringLiteral("ShowScriptErrors1"))->setChecked(ShowBrowserScriptErrors);
                                      });
    // The mark starts on and is replaced by the stored setting in ApplyBrowserSettings.
    QAction* pageIcons = checkItem(QStringLiteral("ShowPageIcons1"), QStringLiteral("Show Page Icon"), true,
                                   [this] { ShowPageIconsClick(); });

    // ---- Places: the Browser menu, the browser bars, the View menu
    QAction* closeItem = Command(QStringLiteral("CloseCurrentPage1"));
    // The new entries go directly before "Close Current Page". If the menu does not hold that
    // action, Qt appends them at the end instead.
    BrowserMenu->insertActions(closeItem, {newBlank, newHome, duplicate});
    BrowserMenu->addActions({nextTab, previousTab});
    BrowserMenu->addSeparator();
    BrowserMenu->addMenu(textSizeMenu);
    BrowserMenu->addMenu(downloadMenu);
    BrowserMenu->addMenu(popupMenu);
    BrowserMenu->addActions({background, scriptErrors});
    BrowserMenu->addSeparator();
    BrowserMenu->addActions({save, print});
    BrowserToolbar->addSeparator();
    BrowserToolbar->addActions({newButton, closeButton});
    // The toolbar makes a button for an action when the action is added, so this must follow
    // addActions. In this mode the button's main part runs the command and only its arrow opens
    // the menu.
    for (QAction* dropDown : {newButton, closeButton})
        if (auto* button = qobject_cast<QToolButton*>(BrowserToolbar->widgetForAction(dropDown)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    // These menus also hang in the Browser menu. Both places show the same menu objects, so their
    // marks cannot differ. Here the whole button opens the menu, as it has no command of its own.
    for (QMenu* dropDown : {popupMenu, downloadMenu, textSizeMenu}) {
        BrowserToolbar->addAction(dropDown->menuAction());
        if (auto* button = qobject_cast<QToolButton*>(BrowserToolbar->widgetForAction(dropDown->menuAction())))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    WebPageToolbar->addActions({Command(QStringLiteral("BrowserBackButton")), Command(QStringLiteral("BrowserForwardButton")),
                                Command(QStringLiteral("BrowserRefreshButton")), Command(QStringLiteral("BrowserHomeButton")),
                                scrollTop, scrollBottom});
    // Without a menu on that command the entry is not placed, but the action exists all the same,
    // and ApplyBrowserSettings can still mark it.
    if (QMenu* tabs = Command(QStringLiteral("BrowserPageTabs1"))->menu()) tabs->addAction(pageIcons);

    // ConnectPageMenu gets only the form, so the menu is made and stored there first.
    BrowserPopupMenu = new QMenu(this);
    BrowserPopupMenu->setObjectName(QStringLiteral("BrowserPopupMenu"));
    ConnectPageMenu(*this);

    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(StatusText, 1);

    ConnectPagePrint();
}

// After the settings are read: the check marks and the history they hold.
void TBookmarksForm::ApplyBrowserSettings() {
    // The stored mode goes through the method the menu items use, so loading the settings and
    // clicking an item take the same path.
    SetPopupMode(PopupNewPageMode);
    // Setting a mark from code emits no triggered signal, so the click handlers do not run and
    // flip the fields just read.
    Command(QStringLiteral("LoadPagesInBackground1"))->setChecked(LoadPagesInBackground);
    Command(QStringLiteral("ShowScriptErrors1"))->setChecked(ShowBrowserScriptErrors);
    Command(QStringLiteral("ShowPageIcons1"))->setChecked(ShowPageIcons);
    // Here the history goes from the settings field into the box, the reverse of a change made by
    // the user. Filling an empty box selects its first item and shows that address, so the earlier
    // text is saved and put back.
    const QString text = UsersURL->currentText();
    UsersURL->clear();
    UsersURL->addItems(AddressHistory);
    UsersURL->setEditText(text);
    // The icon is chosen from the box's text, so this comes after the text is restored.
    UpdateAddressBarIcon();
}
