#pragma once
// The main window: one class that holds the panes, the settings and the
// document state of every subsystem. Its members are grouped by subsystem
// below; each subsystem defines its member functions in its own ui folder
// (src/app/ui for start-up, shutdown, frame and settings; src/organizer/ui
// for the bookmark file and the folder tree with its URL list; later
// src/browser/ui and src/notes/ui), one source file per group of handlers.
//
// Every setting is a field of the window under its stored name, inherited
// from TAppSettings; LoadSettings and SaveSettings move them between the
// settings store and the widgets.

#include "app/core/AppSettings.h"
#include "app/core/FrameLogic.h"
#include "organizer/core/BookmarkFile.h"
#include "organizer/core/ThumbnailCache.h"
#include "platform/NodeTree.h"

#include <QByteArray>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QSessionManager;
class QSplitter;
class QStackedWidget;
class QSystemTrayIcon;
class QTabBar;
class QTimer;
class QToolButton;
class QToolBar;
class QTreeView;
class TExSplitter;
class TFolderTreeDelegate;
class TGlobalHotKey;
class TNodeTreeModel;
class TThemeEngine;
class QUrl;
class TDetailsBrowser;
class TURLListView;

class TBookmarksForm : public QMainWindow, public TAppSettings {
    Q_OBJECT
public:
    // arguments: the command line without the program itself. The window is
    // created completely here (FormCreate); the caller shows it.
    explicit TBookmarksForm(const QStringList& arguments, QWidget* parent = nullptr);
    ~TBookmarksForm() override;

    // =====================================================================
    // Subsystem 1: application core
    // =====================================================================

    // ---- Start-up and shutdown (app/ui/BookmarksFormStartup.cpp)
    void FormCreate();
    void FormShow();
    bool FormCloseQuery(); // true: the window may close
    void FormClose();
    void FormDestroy();
    void Exit1Click(); // "E&xit"
    // Private messages: each runs as a queued call on the window.
    Q_INVOKABLE void WMOpenLastParams(); // a second start handed over its addresses
    Q_INVOKABLE void WMShowTips();       // the tips after the first show
    // Log-off: the session manager asks first (the close question, whose
    // Cancel refuses the log-off), then the shown state is stored and saved.
    void CommitDataRequest(QSessionManager& manager);
    void WMEndSession(bool mayAsk = true);
    // Restores the window when minimised and brings it to the front; true
    // when it is the active window afterwards.
    bool ForceForegroundWindow();
    // Offers to make Orvelle the desktop's web browser (ask) or makes it so.
    void CheckDefaultBrowser(bool ask);

    QStringList CommandLineArguments;
    bool FirstShowDone = false; // the first show's work ran
    bool Closing = false;       // the close was accepted; page events do nothing
    QString NotesFilePath;

    // ---- Commands (app/ui/BookmarksFormCommands.cpp)
    // Every command is one QAction, named after its menu item (e.g.
    // "TBItem76", "MMButton11"), shared by every menu, toolbar and popup copy.
    // The first call creates it; a caption given later fills an empty one.
    // Subsystems connect their handlers to it by name; the frame places it.
    QAction* Command(const QString& name, const QString& caption = QString());
    QAction* FindCommand(const QString& name) const; // null when not created
    QHash<QString, QAction*> Commands;

    // ---- Frame (app/ui/BookmarksFormFrame.cpp)
    // The single refresh point after a change of the tree, the list, the
    // current file, the notes or the pages: status bar, caption, commands.
    void UpdateStatus();
    QString Caption() const;

    QMenu* FileMenu = nullptr;       // "&File"
    QMenu* ToolsMenu = nullptr;      // "&Tools"
    QMenu* HelpMenu = nullptr;       // "&Help"
    QAction* MMButton11 = nullptr;   // "&Save"
    QAction* TBItem74 = nullptr;     // "Save &as..."
    QAction* Exit1 = nullptr;        // "E&xit"
    QLabel* StatusFolders = nullptr; // status panel 0: "Folders: "
    QLabel* StatusURLs = nullptr;    // status panel 1: "URLs: "
    QProgressBar* ProgressBar = nullptr;
    QWidget* RzPanelBookmarks = nullptr; // the bookmarks body: toolbar panel, URL list, details
    // The main timer: busy animation and the timed auto-save.
    QTimer* Timer1 = nullptr;

    // ---- Frame: enabling (app/ui/BookmarksFormFrame.cpp)
    TFrameState FrameState() const; // what the command groups depend on, from the window
    void ApplyCommandStates(const TCommandStates& states);
    QString PageTitle() const; // the active page's title; empty without a page
    // Runs a command's handler whatever state its menu items show, as the
    // hot key and the tray's "Add URL..." do; nothing without a handler.
    void RunCommandHandler(const QString& name);

    // ---- Frame: panes and view layouts (app/ui/BookmarksFormViewLayout.cpp)
    void ApplyViewLayout();
    void ViewButtonClick(QAction* sender); // the layout commands; the tag is the action's data
    void MainTabControlChange(int index);
    // The current slot from the live window (saving and switching layouts).
    void CaptureViewLayout();
    // The layout commands' captions and pictures, which follow the browser.
    void SetLayoutCommandTexts();
    // The panes' sizes right after the widgets were built.
    TLayoutCreationSizes MeasureCreationSizes();
    // Where the window goes when it is not maximised (outer top left, client
    // size): the current layout's stored place, brought back inside the work
    // area of its screen; before any place was stored, fitted to the screen
    // (and kept in the layout's slot from then on).
    QRect PlacedWindowBounds();
    // The least client size that shows the menus and every toolbar row
    // unfolded.
    QSize NeededWindowSize() const;
    // Per layout: its place was stored, or taken from the window since.
    std::array<bool, TAppSettings::ViewLayoutCount> LayoutBoundsKnown{};

    QWidget* MainPanel = nullptr;         // the window's client area
    TExSplitter* MainSplitterH = nullptr; // tab area left of the browser (layout 1)
    TExSplitter* MainSplitterV = nullptr; // tab area above the browser (layout 0)
    QWidget* MainTabControl = nullptr;    // the tab area
    QTabBar* MainTabBar = nullptr;        // "  Navigator  ", "  Search  ", "  Notes  "
    QWidget* NavigatorPanel = nullptr;    // tab 0: folder tree, URL list, details
    QWidget* SearchPanel = nullptr;       // tab 1
    QWidget* NotesPanel = nullptr;        // tab 2: notes tree and editor
    TExSplitter* BookmarksSplitterH = nullptr;
    TExSplitter* BookmarksSplitterV = nullptr;
    TExSplitter* NotesSplitterH = nullptr;
    TExSplitter* NotesSplitterV = nullptr;
    QWidget* RzPanelTreeNav = nullptr;        // the folder-tree panel
    QWidget* RzPanelNotesNav = nullptr;       // the notes-tree panel
    QWidget* RzPanelNotesBody = nullptr;      // the notes editor's panel
    QWidget* BookmarksToolbarPanel = nullptr; // above the URL list
    QToolBar* BookmarksToolbar = nullptr;
    QWidget* RzPanelURLs = nullptr;      // the URL list panel: list over details
    TExSplitter* ExSplitter1 = nullptr;  // the details splitter
    QWidget* PanelURLDetail = nullptr;   // the details panel
    QWidget* RzPanelColButton = nullptr; // the column button's place in the list's corner
    QWidget* BrowserPanel = nullptr;     // the browser area
    // A main-window maximise asked for by the settings, applied at the first layout.
    bool MaximizeAtFirstLayout = false;
    // Settings for panes that only have real sizes once the window is laid
    // out (the details panel); applied by the first layout.
    bool FrameSettingsPending = false;

    // ---- Frame: menus, toolbars and tray (app/ui/BookmarksFormMenus.cpp)
    QMenu* ViewMenu = nullptr;             // "&View"
    QMenu* NavigatorMenu = nullptr;        // "&Navigator"
    QMenu* URLsMenu = nullptr;             // "&URLs"
    QMenu* SearchMenu = nullptr;           // "&Search"
    QMenu* BrowserMenu = nullptr;          // "&Browser"
    QToolBar* MainToolbar = nullptr;       // "Main Toolbar"
    QToolBar* AppToolbar = nullptr;        // "Trel Logo and Tools"
    QToolBar* QuickLinksToolbar = nullptr; // "Quick Links Toolbar"
    QToolBar* BrowserToolbar = nullptr;    // "Browser Control Toolbar"
    QToolBar* WebPageToolbar = nullptr;    // "Web Page Control Toolbar"
    QToolBar* NavigatorToolbar = nullptr;  // "Bookmarks Navigator Toolbar"
    // The tray icon with its popup menu; none where the desktop has no tray.
    QSystemTrayIcon* TrayIcon = nullptr;
    QMenu* TrayPopupMenu = nullptr;

    // ---- Frame: commands (app/ui/BookmarksFormFrameCommands.cpp)
    // The handlers of checkable commands run after a click has inverted the
    // check mark, and act on the mark as it then is.
    void TBItem76Click();  // "Show/Hide Bookmark &Details"
    void TBItem188Click(); // "Show/Hide Navigator &Folders"
    void TBItem274Click(); // "Show Bookmarks toolbar"
    void TBItem65Click();  // "Tooltips"
    void TBXItem6Click();  // "Stay On Top"
    // "Show Navigator Icon Images": asCommand inverts the check mark first
    // (a click has done so already); reading the settings applies it as it is.
    void TBItem538Click(bool asCommand = true);
    void TBItem64Click();  // "Open Orvelle Browser" / "Close Orvelle Browser"
    void TBItem84Click();  // "Restore Orvelle"
    void TBItem85Click();  // "Minimize Orvelle"
    void TBItem381Click(); // "&Orvelle Tips and Tricks"
    void ApplyTooltips(bool on);
    void ApplyStayOnTop(bool on);
    void RegisterAddURLHotKey();
    void WMHotKey(int id);
    void TBXSubmenuItem1Popup();         // "Change Theme to..." opens
    void TBXItem5Click(QAction* sender); // a theme; its tag is the action's data
    void OpenThemeFile();                // "Open Theme From File..."
    // Restore and minimise follow whether the window can be restored.
    void UpdateRestoreCommands();

    TThemeEngine* TeThemeEngine1 = nullptr;
    TGlobalHotKey* HotKeys = nullptr;
    QKeySequence AddURLHotKey; // the registered hot key; empty when none

    // ---- Frame: settings of the frame's widgets (app/ui/BookmarksFormFrameSettings.cpp)
    void ApplyFrameSettings();        // after reading: the fields onto the widgets
    void CaptureFrameSettings();      // before writing: the widgets into the fields
    void ApplyPendingFrameSettings(); // the part that needs laid-out panes

    // ---- Settings (app/ui/BookmarksFormSettings.cpp)
    void LoadSettings(); // every stored setting into the fields and widgets
    void SaveSettings(); // widget states into the fields, then every setting out

    // ---- Help, tips, Tools menu
    QStringList ToolPaths; // the programs of the Tools menu's items

    // =====================================================================
    // Subsystem 2: bookmark organizer
    // =====================================================================

    // ---- Document state (organizer/ui/BookmarksFormFile.cpp)
    // The open document; the names below are the window's view of it.
    TBookmarkDocument Document;
    QString& CurrentFileName = Document.CurrentFileName; // full path, or "untitled.omk"
    bool& Modified = Document.Modified;                  // unsaved changes
    QByteArray& FilePassword = Document.FilePassword;    // scrambled; empty when the file has none
    qint32& FolderIDCounter = Document.FolderIDCounter;  // the highest folder ID handed out
    bool& BulkTreeUpdate = Document.BulkTreeUpdate;      // tree focus and list change events do nothing
    bool& SavingFile = Document.SavingFile;              // a save is running
    static QString UntitledFileName() { return QStringLiteral("untitled.omk"); }
    bool IsUntitled() const;
    // Every change to the bookmarks goes through here: the document is marked
    // modified (which the timed save watches) and the window refreshed.
    void DocumentChanged();

    // ---- The bookmark file (organizer/ui/BookmarksFormFile.cpp)
    // Reads a file into the folder tree; false, with nothing changed, when it
    // is missing or refused. The caller makes it the current file.
    bool LoadBookmarkFile(const QString& fileName);
    // Writes the folder tree to the file, after the backup. True when written:
    // then Modified is cleared and the file goes to the recent files; a
    // failed write keeps Modified and says why.
    bool SaveBookmarkFile(const QString& fileName);
    // An empty document: the root "Bookmarks" with "Folder 1", the root focused.
    void BuildNewTree();
    void AddRecentFile(const QString& fileName);
    void ShowProgress(qint64 position, qint64 maximum); // the status bar's progress bar
    void MMButton11Click();                             // "&Save"
    void TBItem74Click();                               // "Save &as..."
    QFileDialog* sd = nullptr;                          // the save dialog

    // ---- Folder tree and URL list swap (organizer/ui/BookmarksFormFolders.cpp)
    void StoreFocusedFolderURLs();
    void SaveURLListToFolder(TNode* folderNode);
    void LoadURLListFromFolder(TNode* folderNode);
    bool vstFocusChanging(TNode* oldNode, TNode* newNode);
    void vstFocusChanged(TNode* node);
    void vdtInitNode(TNode* node);
    // A bookmark row with its detail row.
    TNode* AddURLRow(TURLData record);

    TFolderTree& vst = Document.Folders; // folder tree
    TNodeTree<TURLData> vdt;             // URL list: bookmark rows, each with one detail row
    QTreeView* vstView = nullptr;
    QTreeView* vdtView = nullptr;
    TNodeTreeModel* vstModel = nullptr;
    TNodeTreeModel* vdtModel = nullptr;
    QStackedWidget* URLsPanel = nullptr; // the URL list, or the home panel for the root
    QWidget* RzPanelHome = nullptr;

    // ---- Folder tree (organizer/ui/BookmarksFormFolderTree.cpp)
    // Display, editing, dragging, commands and menus of vst; run once the
    // trees are connected.
    void ConnectFolderTree();
    QString vstGetText(TNode* node, TTextType type) const;
    int vstGetImageIndex(TNode* node, TImageKind kind) const;
    QColor vstPaintText(TNode* node, TTextType type) const;
    int vstCompareNodes(TNode* a, TNode* b) const;
    void vstCollapsed(TNode* node);
    TNode* FindFolderByID(qint32 id) const;
    // Focuses the folder (the normal focus events run), shows its rows once
    // more and scrolls it into view. Callers store the shown rows first.
    void SelectFolderByID(qint32 id);
    int CountChildFolders(TNode* folder) const;
    TNode* FindChildFolderByName(const QByteArray& name, TNode* parent) const;
    TNode* FindSiblingFolderByName(const QByteArray& name, TNode* folder) const;
    bool MoveNodeAmongSiblings(TNodeTreeBase& tree, TNode* node, bool up);
    void UpdateMarkerMenus();          // marker names into the marker menus; used markers shown
    void TBItem49Click();              // "New folder"
    void TBItem26Click();              // "New sub folder"
    void TBItem46Click();              // "Rename folder"
    void TBItem47Click();              // "Delete folder"
    void TBItem152Click(int icon);     // "Folder 1" .. "Folder 79"
    void TBItem27Click(int marker);    // "Not marked" (0), "Flag 1" .. "Flag 20"
    void TBItem40Click();              // "Change folder text color..."
    void TBItem286Click();             // "Move item up"
    void TBItem285Click();             // "Move item down"
    void TBItem42Click();              // "Go To Previous Folder"
    void TBItem41Click();              // "Go To Next Folder"
    void Gotonextnonemptypage1Click(); // "Go To Next Non-Empty Folder"
    void TBItem33Click(int marker);    // "Go to next marker 1" .. "Go to next marker 20"
    void Emptythispage1Click();        // "Remove all URLs..."
    void NewFolder(bool asSubFolder);  // the two "New ..." commands
    // Focuses a folder for the navigation commands, which stored the shown
    // rows first: its rows load once, and it is scrolled into view.
    void GoToFolder(TNode* folder);
    bool vstEditing(TNode* node);
    void vstNewText(TNode* node, const QString& text);
    void vstEdited(TNode* node);
    Q_INVOKABLE void WMDuplicateFolderName(); // a rename was refused: say so, edit again
    bool vstDragAllowed(TNode* node);
    bool vstDragOver(TNodeTreeBase* source, TNode* target, TDropMode mode);
    void vstDragDrop(TNodeTreeBase* source, TNode* target, TDropMode mode);
    void DropURLRows(TNode* target);                               // the URL list's selected rows
    void DropFolder(TNode* folder, TNode* target, TDropMode mode); // a folder of the tree
    // Drags from other programs over the folder tree: a folder under the
    // pointer is focused so a drop goes into it; the root or no folder refuse.
    bool DropComboTarget1DragOver(TNode* target);
    // Adds the dropped address to the focused folder. It belongs to adding
    // bookmarks; until that is built it adds nothing and refuses the drop.
    bool DropComboTarget1Drop(const QMimeData& data, TNode* target);

    TNode* LastDropTargetFolder = nullptr; // bookmarks were last dropped here: green until entered
    QString RejectedFolderName;            // the text of the last refused rename
    QMenu* vstPopupMenu = nullptr;         // the folder tree's context menu
    // The submenus of the commands "ChangeFolderIcon1" (items "TBItem152",
    // "TBItem152_2" ..), "ChangeFolderFlagMarker1" ("TBItem27" .. "TBItem27_20"),
    // "GoToFolderMarker1" ("TBItem33" .. "TBItem33_20", fixed captions) and
    // "GoToFolderMarkers1" (the drop-down: the markers in use, by name).
    QMenu* FolderIconMenu = nullptr;        // "Change folder icon to"
    QMenu* FolderMarkerMenu = nullptr;      // "Change folder flag marker to..."
    QMenu* GoToFolderMarkerMenu = nullptr;  // "Go To Folder Marker"
    QMenu* GoToFolderMarkersMenu = nullptr; // "Go to folder markers"
    TFolderTreeDelegate* vstDelegate = nullptr;

    // ---- urllist (organizer/ui/BookmarksFormURLList.cpp, BookmarksFormDetails.cpp)
    // The URL list's columns, drawing, sorting, hints and reordering, and the
    // details pane under it.
    void ConnectURLList();
    void ApplyURLListSettings();   // the settings fields onto the list, its columns and commands
    void CaptureURLListSettings(); // the list's columns, sort and pane back into the fields
    void SortURLList();            // by the header's sort column and direction
    bool vdtFocusChanging(TNode* oldNode, TNode* newNode);
    void vdtChange(TNode* node);
    void vdtHeaderClick(int column);
    bool vdtDragOver(TNodeTreeBase* source, TNode* target, TDropMode mode);
    void vdtDragDrop(TNodeTreeBase* source, TNode* target, TDropMode mode);
    void TBItem5Click();             // "Co&llapse all comments and images"
    void TBItem16Click();            // "&Expand all comments and images"
    void TBItem136Click(int column); // a column item of the column menus
    void ColButtonClick();           // "Show or Hide selective columns"
    void TBItem271Click();           // "Show URL tooltip"
    void TBItem280Click(int size);   // a thumbnail size of "Thumbnail Display..."
    void TBItem319Click(int tag);    // "Move the selected URL up" (0) / "down" (1)
    // The column button at the header's top right, wherever the list is.
    void PlaceColumnButton();
    // A column is never narrower than its caption with the sort glyph; a
    // column shown for the first time (still at its first width) gets the
    // width its content needs.
    int ColumnMinimumWidth(int column) const;
    int FittedColumnWidth(int column) const;
    void ShowURLDetails(TNode* row); // a detail row stands for its bookmark; null empties the pane
    void ClearURLDetails();
    void rvJump(const QUrl& target);
    void TBItem315Click(); // one of the eleven rows of the details pane's menu
    void TBItem311Click(); // "Select All" of the details pane

    TURLListView* vdtListView = nullptr;       // vdtView as the list's own view
    QToolButton* ColButton = nullptr;          // "Show or Hide selective columns", in RzPanelColButton
    TDetailsBrowser* rv = nullptr;             // the details pane, in PanelURLDetail
    QMenu* vdtPopupMenu = nullptr;             // the list's context menu
    QMenu* ColumnPopupMenu = nullptr;          // under the column button and on the header
    QMenu* ColumnsShownMenu = nullptr;         // "C&olumns Shown"
    QMenu* ThumbnailDisplayMenu = nullptr;     // "Thumbnail Display..."
    QMenu* rvPopupMenu = nullptr;              // the details pane's menu
    TThumbnailCache URLThumbnails;             // decoded thumbnails of the rows on show
    QHash<QString, QString> DetailLinkTargets; // a link of the pane as the view reads it -> the field

    // =====================================================================
    // Subsystem 3: built-in browser and web tools
    // =====================================================================

    // Opens an address: in the organizer alone it goes to the external
    // browsers (app/ui/BookmarksFormOpenURL.cpp).
    void OpenURL(const QString& address);

    // =====================================================================
    // Subsystem 4: notes
    // =====================================================================

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateWidgets(); // frame
    void CreateMenus();   // frame
    void ConnectTrees();  // organizer

    // ---- Frame: bars and tray (app/ui/BookmarksFormMenus.cpp)
    void CreateToolbars();
    void CreateTrayIcon();

    bool DeclinedSaveThisSession = false; // "Do &Not Save" during one log-off
    // The start could not open the remembered bookmark file (refused, or not
    // there): as long as the new tree built instead is shown unsaved, the
    // remembered file stays the one to open next time.
    bool KeepLastOpenFileName = false;
    bool UpdatingStatus = false;          // UpdateStatus is running
    TNode* UnreadableFolder = nullptr;    // its stored bookmarks could not be shown: keep them
};
