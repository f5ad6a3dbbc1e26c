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
#include "browser/core/CommonPhrases.h"
#include "notes/core/NoteImport.h"
#include "notes/core/NotesFile.h"
#include "organizer/core/BookmarkFile.h"
#include "organizer/core/ThumbnailCache.h"
#include "organizer/core/URLListRows.h"
#include "platform/NodeTree.h"
#include "browser/ui/WBData.h"

#include <QByteArray>
#include <QHash>
#include <QKeySequence>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPoint>
#include <functional>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace Imports {
enum class TImportSource;
struct TImportCounts;
struct TOutlineImportResult;
} // namespace Imports

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QFileDialog;
class QLabel;
class QMenu;
class QMimeData;
class QTextCursor;
class QPoint;
class QPrinter;
class TPageProps;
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
class TEdgeSnap;
class TExSplitter;
class TFolderTreeDelegate;
class TGlobalHotKey;
class TNodeTreeModel;
class TNotesEditor;
class TThemeEngine;
class QUrl;
class TDetailsBrowser;
class QComboBox;
class QDialog;
class QIcon;
class QLineEdit;
class QWebEnginePage;
class QWebEngineProfile;
class TWebView;
class TWebPage;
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
    // The browser's two bars go while the browser is closed; the ones that
    // went with it come back when it opens again.
    void HideBrowserToolbars();
    QList<QToolBar*> ToolbarsHiddenWithBrowser;

    TThemeEngine* TeThemeEngine1 = nullptr;
    TGlobalHotKey* HotKeys = nullptr;
    QKeySequence AddURLHotKey; // the registered hot key; empty when none

    // ---- Frame: settings of the frame's widgets (app/ui/BookmarksFormFrameSettings.cpp)
    void ApplyFrameSettings();        // after reading: the fields onto the widgets
    void CaptureFrameSettings();      // before writing: the widgets into the fields
    void ApplyPendingFrameSettings(); // the part that needs laid-out panes

    // ---- Frame: edge snapping (app/ui/BookmarksFormFrameSettings.cpp)
    // SnapToDesk and SnapThreshold to the window's snapper, which pulls the
    // window onto the desktop's edges when the user moves it near them.
    void ApplyEdgeSnap();
    TEdgeSnap* SkinSnap = nullptr;

    // ---- Settings (app/ui/BookmarksFormSettings.cpp)
    void LoadSettings(); // every stored setting into the fields and widgets
    void SaveSettings(); // widget states into the fields, then every setting out

    // ---- Settings dialog (app/ui/BookmarksFormSettingsDialog.cpp)
    void ConnectSettingsDialog(); // the command in the Tools menu and on the main toolbar
    void TBItem150Click();        // "&Settings and preferences"
    // The dialog's edited settings: written first, then taken by the window
    // and its panes (SettingChanged for each value that changed). A failed
    // write says why and leaves the window's settings as they were.
    TResult<> ApplySettings(const TAppSettings& edited);
    // Widget states into the fields, then every setting out.
    TResult<> WriteSettings();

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
    static QString UntitledFileName() { return QString::fromLatin1(BookmarkFile::UntitledFileName); }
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
    // With failure given, the reason is handed back instead of shown.
    bool SaveBookmarkFile(const QString& fileName, QString* failure = nullptr);
    // An empty document: the root "Bookmarks" with "Folder 1", the root focused.
    void BuildNewTree();
    void AddRecentFile(const QString& fileName);
    void ShowProgress(qint64 position, qint64 maximum); // the status bar's progress bar
    // A bookmark file opens with each folder's bookmarks left in it until
    // the folder is needed; this timer reads the rest a slice at a time while
    // the window is idle, so that soon nothing waits on the file.
    QTimer* WaitingFoldersTimer = nullptr;
    void ReadWaitingFoldersSlice();
    void MMButton11Click();                             // "&Save"
    void TBItem74Click();                               // "Save &as..."
    QFileDialog* sd = nullptr;                          // the save dialog

    // ---- File commands and the timed save (organizer/ui/BookmarksFormFileCommands.cpp)
    void ConnectFileCommands();
    // The save question before the open document is left: true when the
    // command goes on ("&Save" that saved, or "Do &Not Save").
    bool AskSaveChanges();
    void TBItem72Click();                          // "&New bookmarks file"
    void TBItem73Click();                          // "&Open bookmarks file"
    void TBMRUList1Click(const QString& fileName); // an entry of the recent-files list
    void TBItem70Click();                          // "Set or change &password for this file"
    void Timer1Timer();                            // busy animation and the timed save
    // Reads the file and, when it was read, makes it the current file.
    bool OpenBookmarkFile(const QString& fileName);
    void RebuildRecentFilesMenu(); // the recent-files entries of the "&File" menu
    // The timed save's clock, seconds since the system started; tests give
    // their own.
    std::function<quint64()> SystemSeconds;
    quint64 LastAutoSaveTime = 0;
    bool TimedSaveFailureShown = false; // a failed timed save was reported; cleared by a save
    QFileDialog* od = nullptr;          // the open dialog
    QList<QAction*> RecentFileActions;  // the recent-files entries now in the menu
    QWidget* Anim = nullptr;            // the busy animation in the status bar

    // ---- Folder tree and URL list swap (organizer/ui/BookmarksFormFolders.cpp)
    void StoreFocusedFolderURLs();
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
    // The drawing, texts, sorting and header of a list of bookmark rows, as
    // the URL list and the search results show them.
    void BindURLRows(TURLTree& list, TNodeTreeModel* model, TURLListView* view, TThumbnailCache* thumbnails);
    void URLRowsHeaderClick(TURLTree& list, QTreeView* view, int column);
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


    // ---- Adding and editing bookmarks (organizer/ui/BookmarksFormAdding.cpp)
    void ConnectAdding(); // the commands, drops from other programs on the URL list
    // True when url may be added: no row shows it and no folder stores it
    // (whole addresses, ASCII case ignored). Otherwise says where it is.
    bool CheckURLNotDuplicate(const QString& url);
    // Stores the shown rows first.
    TNode* FindFolderContainingURL(const QByteArray& url, TNode* skip);
    int CountURLOccurrences(const QByteArray& url) const; // exact, in the stored folders
    void New1Click();                                      // "Add a &new URL"
    void AddURLWithDialog(const QString& url, const QString& title);
    Q_INVOKABLE void WMAddPendingURL(); // adds PendingURL / PendingTitle with the dialog
    void TBItem18Click();               // "&Edit URL"
    TNode* QuickAddURL(const QString& url, const QString& title);
    // The text a drop offers: its address, else its plain text. The address
    // box, the page tabs and the quick-links bar take their drops' text here.
    static QString DropComboTarget1Text(const QMimeData& data);
    // Adds the dropped address to target (a folder below the root): at once,
    // or through the dialog with LaunchEditOnDragDrop. False when refused.
    bool DropComboTarget1Drop(const QMimeData& data, TNode* target);
    // The client area of window as a picture (kept in memory).
    QImage CaptureWindowToFile(QWidget* window);
    bool FetchPageDescription(const QString& url, QString& description);
    void TBItem290Click(); // "Capture current browser image"
    void FollowImageViewer(TNode* row); // the open image viewer shows the row's picture
    void FocusURLRow(TNode* row);       // selected alone, focused, centred
    void ShowAddedRow(TNode* row);      // selected, sorted into place, shown, document changed

    QString PendingURL, PendingTitle;
    // Seams the built-in browser fills: the visible page's address and title
    // (false without a page), and the panel whose picture a capture takes.
    std::function<bool(QString& url, QString& title)> ActivePageLocation;
    std::function<QWidget*()> BrowserCaptureArea;
    // ---- List commands and printing (organizer/ui/BookmarksFormListCommands.cpp)
    // Launching, deleting, selecting, hot icons, ratings, colours, pictures
    // and printing of the URL list's rows.
    void ConnectListCommands();
    void TBItem17Click();                     // "&Launch selected URL in browser"
    void vdtDblClick(TNode* node);            // a double click on a row launches it
    void TBItem23Click();                     // "&Delete selected URLs"
    void FocusRowAfterRemoval(TNode* next);   // next (or none) focused alone; details and viewer follow
    void Selectall3Click();                   // "Se&lect all"
    void Deselectall1Click();                 // "D&e-select all"
    void MarkasQuality1Click(int icon);       // "Mark as Hot or Important", "Hot icon 1" .. "Hot icon 20"
    void TBXToolPalette1CellClick(int row, int column); // a cell of the 15 x 10 hot-icon palette
    void MarkasNormal1Click();                // "Mark as Normal"
    void Unrated1Click(int tag);              // "Unrated" (-1), "0%" .. "100%"
    void TBItem172Click();                    // "&Change bookmark text color to..."
    void TBItem173Click();                    // "Re&move custom bookmark color"
    void TBItem314Click(int tag);             // "Remove Image and Thumbnail..." (0), "Remove Full Image..." (1)
    void TBItem277Click();                    // "Show Large Image Viewer"
    void TBItem270Click();                    // "Printer setup"
    void TBItem269Click(int tag);             // "Print list of bookmarks" (0), "Print selected bookmarks" (1)
    // Prints the list's rows (only the selected ones with selectedOnly) to
    // printer as set up; false, after the message, when the printer failed.
    bool PrintURLList(QPrinter& printer, bool selectedOnly);
    // Runs change on every selected bookmark row, then repaints and marks the
    // document changed; nothing without a selection.
    void ChangeSelectedRows(const std::function<void(TNode* row, TURLData& data)>& change);
    void SetHotIconButton(int icon); // the drop-down's picture and the icon it applies

    QMenu* HotIconMenu = nullptr;   // "Mark as Hot or Important": icons 1..20
    QMenu* HotIconPaletteMenu = nullptr; // the list menu's submenu with the palette of 150
    QMenu* RatingMenu = nullptr;    // "Rated as"
    std::shared_ptr<QPrinter> Printer; // the printer as last set up (made when first needed)

    // ---- Folder clipboard (organizer/ui/BookmarksFormFolderClipboard.cpp)
    // Cut, copy and paste serve the control with the keyboard focus: whole
    // folders in the folder tree, nothing in the URL list, the control's own
    // clipboard commands anywhere else.
    void ConnectFolderClipboard();
    void Cut2Click();   // "Cu&t"
    void Copy2Click();  // "&Copy"
    void Paste2Click(); // "&Paste"
    void TBItem44Click(); // "Copy only URLs"
    void vstSaveNode(TNode* node, QByteArray& out);
    void vstLoadNode(TNode* node, const QByteArray& bytes);
    QByteArray CutClipboardData; // what the last cut put on the clipboard
    // ---- search (organizer/ui/BookmarksFormSearch.cpp)
    // The quick-search bar over the URL list and the Search tab with its
    // result list vdtSearch.
    void ConnectSearch();
    void ApplySearchSettings();   // history and bar from the settings fields
    void CaptureSearchSettings(); // and back
    void MMButton16Click();       // "&Find first matching Bookmark"
    void MMButton18Click();       // "Find &next matching Bookmark"
    void RzComboBox1Change();     // the quick-search text changed
    void Searchfortext1Click();   // "&Search Bookmarks"
    void TBItem7Click();          // "Show &Search/Find bar"
    void MMButton1Click();        // "Clear the search and search history"
    void FindButtonClick();       // "Find"
    void TBXItem1Click();         // "Options"
    void TBXItem2Click();         // "Locate"
    void TBXItem3Click();         // "Launch Site"
    void TBXItem4Click();         // "Clear"
    void MMButton14Click();       // "Choose folder"
    void rbSpecificFolderClick(); // either scope button
    void vdtSearchChange();
    // Focuses the folder (its rows load) and selects the row matching the
    // quick search in it from the first; false when no row matches.
    bool QuickSearchInFolder(TNode* folder, const QByteArray& text);
    void SelectQuickSearchRow(TNode* row, bool expand);
    QByteArray QuickSearchText() const; // the bar's text, trimmed, in the code page

    QWidget* QuickSearchURLsPanel = nullptr;
    QComboBox* RzComboBox1 = nullptr; // "Bookmark Search", history newest first
    QWidget* Panel2 = nullptr;        // the Search tab's options
    QComboBox* UsersFindText = nullptr;
    QRadioButton* rbExactPhrase = nullptr;
    QRadioButton* rbAllWords = nullptr;
    QRadioButton* rbAnyWords = nullptr;
    QCheckBox* cbCaseSensitive = nullptr;
    QRadioButton* rbAllFolders = nullptr;
    QRadioButton* rbSpecificFolder = nullptr;
    QLineEdit* eb_ItemFolder = nullptr; // the chosen folder's name; its ID in SearchFolderID
    qint32 SearchFolderID = -1;         // the edit's tag: -1 none
    QToolButton* MMButton14 = nullptr;  // "Choose folder"
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* FindButton = nullptr;
    TURLTree vdtSearch; // copies of matching bookmarks, each with one detail row
    TURLListView* vdtSearchView = nullptr;
    TNodeTreeModel* vdtSearchModel = nullptr;
    TThumbnailCache SearchThumbnails;

    // ---- imports (organizer/ui/BookmarksFormImports.cpp)
    void ConnectImports();
    void TBItem14Click(); // "Microsoft &Internet Explorer"
    void TBItem8Click();  // "&Netscape / Mozilla"
    void TBItem15Click(); // "&Opera"
    void ImportBookmarks(Imports::TImportSource source);
    // The file (or, for Favorites, the folder) to import; empty on Cancel.
    QString ChooseImportSource(Imports::TImportSource source);
    // What could not come whole, for the closing message; empty when all did.
    static QString ImportReport(const Imports::TImportCounts& counts, const Imports::TOutlineImportResult& imported);
    // While an import runs: its progress in the status bar (reading the
    // source, then building the folders), the window painting every
    // ImportPaintIntervalMs; input, the timed save and closing wait for it.
    QProgressBar* ImportProgressBar = nullptr;
    int ImportPaintIntervalMs = 100;

    // ---- link checker, duplicates, publishing (organizer/ui/BookmarksFormTools.cpp)
    void ConnectOrganizerTools();
    void TBItem395Click(); // "Check and Verify URLs"
    void TBItem390Click(); // "Show Duplicate URLs..."
    void TBItem429Click(); // "Publish Bookmarks to HTML"

    // =====================================================================
    // Subsystem 3: built-in browser and web tools
    // =====================================================================

    // ---- Built-in browser: pages, tabs, events, address box, page menu
    // (browser/ui/BookmarksForm*.cpp). Pages are TWBData records in
    // BrowserPageList; a list index names a page everywhere (tabs, menus).
    void ConnectBrowser(); // builds the browser pane and connects its commands
    void ApplyBrowserSettings(); // after reading the settings: check marks, history

    // Pages (browser/ui/BookmarksFormPages.cpp)
    // adopt: a page made for a popup, shown by the new page's view.
    TWebView* NewBrowserPage(const QString& address, bool inBackground, TWebPage* adopt = nullptr);
    TWebView* ActiveBrowser();
    int ActivePageIndex(); // -1 without an active page
    void ShowBrowserPage(int index);
    bool AnyPageBusy() const;
    int NextLivePageIndex(int index) const;
    void ClosePage(int index);     // the close steps, for a page that may close
    void CloseOtherPages(int keep);
    void ReleaseBrowserPage(TWebView* control);
    void ReleaseAllBrowserPages(); // at destruction: every record, last to first
    // A page the engine still prints (closed pages included).
    bool AnyPagePrinting() const;
    // Before the pages go: the window keeps painting while the engine ends
    // the prints under way, for PrintFinishWaitMs at most; pages still
    // printing then are freed (the profile after them) once the engine is
    // done with them, after the window has gone.
    void WaitForPagePrints();
    int PrintFinishWaitMs = 20000;
    void OpenFirstBrowserPage();   // the first show, or the pane opened with no page yet
    void DuplicatePageClick(int index); // "Duplicate This Page"
    void ClosePageClick(int index);     // "Close This Page"
    void CloseOtherPagesClick(int index); // "Close All Other Pages" (tab menu)
    void NewBlankPageClick();   // "New Blank Page"
    void NewHomePageClick();    // "New Home Page"
    void DuplicateCurrentPageClick(); // "Duplicate Current Page"
    void CloseCurrentPageClick();     // "Close Current Page"
    void CloseAllOtherPagesClick();   // "Close All Other Pages"
    void NextTabPageClick(int step);  // "Next Tab Page" (+1), "Previous Tab Page" (-1)
    void AfterActivePageChanged();    // address box, its icon, status
    QList<bool> LivePages() const;

    QList<TWBData> BrowserPageList;
    int LivePageCount = 0;        // the live pages found by the last tab rebuild
    bool MakingPage = false;      // a new page is being made: no tab rebuild
    QWebEngineProfile* BrowserProfile = nullptr; // every page's; freed after the last page
    QWidget* PagePanel = nullptr; // the pages lie on top of each other here

    // Tab bar (browser/ui/BookmarksFormPageTabs.cpp)
    void RebuildPageTabs();
    // Page events ask for a rebuild here: one rebuild and one status
    // refresh follow on the next turn of the event loop, however many pages
    // reported in between.
    void QueueTabRebuild();
    bool TabRebuildQueued = false;
    void BrowserPagesToolbarResize();
    void PageTabClick(int index);
    void Timer3Timer();
    void ShowPageIconsClick(); // "Show Page Icon"
    QMenu* PageTabMenu(int index); // a tab's drop-down menu
    bool BrowserPagesToolbarDragOver(const QMimeData& data) const;
    void BrowserPagesToolbarDragDrop(int tabIndex); // -1: not over a tab
    int CaptionBudget() const;
    QIcon CachedSiteIcon(const QString& address); // an empty icon when none is cached

    QToolBar* BrowserPagesToolbar = nullptr; // "Browser Pages Toolbar"
    QTimer* Timer3 = nullptr;                // busy frames of loading tabs, 100 ms
    QList<QIcon> BusyFrames;                 // five frames
    QObject* BrowserEvents = nullptr;        // resizes, tab right clicks and drops of the pane

    // Events and navigation (browser/ui/BookmarksFormPageEvents.cpp)
    // Opens an address: the active page (or a new one) while the browser
    // pane is open, otherwise the external browsers.
    void OpenURL(const QString& address);
    void ConnectPageEvents(TWebView* control);
    bool WBBeforeNavigate2(TWebView* sender, const QUrl& url);
    void WBNavigateComplete2(TWebView* sender, const QUrl& url);
    void WBDocumentComplete(TWebView* sender, bool ok);
    QWebEnginePage* WBNewWindow2(TWebView* sender);
    // ---- Popups by name (browser/ui/BookmarksFormPopups.cpp). While popups
    // are never allowed, a window asked for under a name with the no-name
    // marker loads in the page that asked. The engine names the window only
    // to the page made for it, so that page (a catcher, no view yet) holds
    // its first load until its name is read, then becomes the popup's page,
    // or hands the address to the opener, or goes.
    QWebEnginePage* CatchPopup(TWebView* sender, bool shift, bool loading);
    void DecideCaughtPopup(TWebPage* catcher, TWebView* opener, const QUrl& url, bool shift, bool loading);
    // The popup rules for a window that is not the opener's: true when it
    // opens in a new page (asking the user in mode 0).
    bool PopupOpensNewPage(TWebView* sender, bool shift, bool loading);
    void UpdateNoNameRule(); // pages and the profile follow PopupNewPageMode
    QList<TWebPage*> PopupCatchers; // freed before the profile
    // How long a caught window waits for its first load before its name
    // decides without one (a window opened without an address).
    static constexpr int PopupNameWaitMs = 2000;
    void WBProgressChange(TWebView* sender, int progress);
    void WBStatusTextChange(TWebView* sender, const QString& text);
    void WBTitleChange(TWebView* sender, const QString& title);
    void WBScriptError(TWebView* sender, const QString& message, int line, const QString& source);
    void WBIconChanged(TWebView* sender, const QIcon& icon);
    void BrowserHomeButtonClick(); // "Home"
    void BrowserBackClick();       // "Back"
    void BrowserForwardClick();    // "Forward"
    void BrowserRefreshClick();    // "Refresh"
    void BrowserStopClick();       // "Stop"
    void SetPopupMode(int mode);   // the three "Pop Up Windows" items
    void DownloadOptionClick();    // a "Document Download Settings" item
    void ApplyDownloadOptions(TWebView* control);
    void TextSizeClick(int size);  // a "Text Font Size" item
    void FindTextInWebPageClick(); // "Find Text In Web Page"
    void FindInPage(const QString& text);
    void ScrollPageClick(bool bottom); // "Scroll Top", "Bottom"
    void SavePageClick();              // "Save Current Web Page as..."
    // The home page of the built-in browser (the desktop has no system one).
    QString HomePageAddress() const;

    // ---- Printing the page, internet settings (browser/ui/BookmarksFormPagePrint.cpp)
    void ConnectPagePrint();
    void PrintPreviewClick();     // "Print Preview"
    void PageSetupClick();        // "Page Setup..."
    // "Print Current Page" (reporting a failed print), "Printer Settings..."
    void PrintActivePage(bool reportFailure);
    void InternetSettingsClick(); // "Internet Settings", "Internet Browser Settings"
    std::shared_ptr<QPrinter> PagePrinter(); // Printer, made when first needed

    int BrowserTextSize = 2;       // the checked "Text Font Size" item, 0 to 4
    QLabel* StatusText = nullptr;  // status panel 2: a page's status text
    QDialog* FindTextForm = nullptr; // "Web Page Find Text"
    QLineEdit* FindTextBox = nullptr;
    // Tests hold Shift this way; the program reads the keyboard.
    std::function<bool()> ShiftHeld;

    // Address box (browser/ui/BookmarksFormAddressBar.cpp)
    void BrowserGoClick();
    void NavigateActivePage(const QString& address);
    void AddressToolbarResize(); // the address box's width follows the bar's
    void UpdateAddressBarIcon();
    void SetAddressText(const QString& address);
    void UsersURLPopupMenuPopup();
    void AddressBarDrop(); // bookmarks dropped on the address bar or box
    void EditURLHistoryClick(); // "Edit URL History List"
    QStringList AddressHistoryItems() const;

    QToolBar* AddressToolbar = nullptr; // "Address Toolbar"
    QComboBox* UsersURL = nullptr;      // the address box, its list the history
    QWidget* PageIconBox = nullptr;     // the site icon beside the address box
    QPixmap SiteIconPicture;            // what the icon box shows
    QMenu* UsersURLPopupMenu = nullptr;

    // Page menu (browser/ui/BookmarksFormPageMenu.cpp)
    struct TContextRequest {
        int Kind = 0;     // 0 default, 1 image, 2 editable, 4 selection, 5 link
        QPoint ScreenPoint;
        QString Link;     // the link under the mouse
        QString ImageSrc; // the image under the mouse
        QString ImageFileSize;
        bool Selection = false;
    };
    void WBShowContextMenu(TWebView* sender, const QPoint& screenPoint);
    void WMShowBrowserMenu(const QPoint& screenPoint);
    void BrowserPopupMenuPopup();
    void PasteBookmarkDetailsClick(int tag); // a "Paste Bookmark Details" item
    void OpenLinkInNewPageClick();           // "Open in New Page"
    void CopyImageClick();                   // "Copy Image"
    void SaveImageAsClick();                 // "Save Image as..."

    TContextRequest ContextRequest;
    QMenu* BrowserPopupMenu = nullptr;

    // ---- Quick links (browser/ui/BookmarksFormQuickLinks.cpp)
    void ConnectQuickLinks(); // the commands, the bar's drops and menus
    // A new link first or last by PlaceNewQuickLinksOnStart; no duplicate
    // check, no rebuild: the callers do both.
    void AddQuickLink(const QString& caption, const QString& url);
    void RebuildQuickLinksToolbar();
    void TBSubmenuItem35Click(int tag); // a link button, "Launch This Quick Link"
    void TBItem398Click(int tag);       // "Remove This Quick Link"
    void EditQuickLinkClick(int tag);   // "Edit This Quick Link"
    void ManageQuickLinkClick();        // "Manage Quick Links"
    void TBItem394Click();              // "Add URL to Quick Links"
    void BrowserAddToQLClick();         // "Add to Quick Links Toolbar"
    // Drops on the bar: bookmark rows of the URL list, or an address from
    // another program. pos is in the bar's coordinates.
    bool QuickLinksToolbarDragOver(const QMimeData& data, QObject* source);
    void QuickLinksToolbarDragDrop(const QMimeData& data, QObject* source, const QPoint& pos);
    // The link button under a point of the bar; -1 for none.
    int QuickLinkButtonAt(const QPoint& pos) const;

    // ---- Web fetch, site icons, cache clearing (browser/ui/BookmarksFormSiteIcons.cpp)
    void ConnectSiteIcons();
    int DownloadUrlToFile(const QString& url, const QString& path); // 0 written, -1 not
    void FetchFavicon(const QString& pageURL);
    void DeleteTempFiles();
    void DeleteFaviconFiles();
    void TBItem439Click(); // "Clear Internet Browser Cache"
    // The web engine's part of clearing the cache (its HTTP cache and visited
    // links), set by the browser once it has pages; run only with an active page.
    std::function<void()> ClearBrowserEngineCache;
    std::function<bool()> HasActiveBrowserPage;
    // ---- Common phrases (browser/ui/BookmarksFormPhrases.cpp)
    void ConnectCommonPhrases(); // the Tools menu's "Common Phrases"; the table read
    // Refills PhraseTable from the file; false (table kept, reason shown)
    // when the file could not be read whole.
    bool LoadCommonPhrases();
    // Writes the table; a file that was not read whole is only written over
    // when the user agrees. False when nothing was written.
    bool SaveCommonPhrases();
    // A text captured from a page becomes a phrase, and the file is written.
    void AddCommonPhrase(const QString& text);
    void TBItem396Click(); // "Common Phrases", and "Add / Edit Common Phrases" of the page menu
    void TBItem408Click(); // "Copy to Common Phrases": the page's selected text
    void TBItem411Click(int tag); // a phrase of "Paste Common Phrase": into the page's focused field
    void PasteCommonPhrasePopup(); // fills "Paste Common Phrase" with the phrases

    // ---- Page properties (browser/ui/BookmarksFormPageProps.cpp)
    void ConnectPageProps();
    // "Show Page Source" (0), "Show Page Image Links" (1), "Show Page Links"
    // (2), "Download Linked Files" (3): the window filled from the active page.
    void TBItem539Click(int tag);
    TPageProps* PagePropsWindow = nullptr; // the one window; empty until first use and after it closed

    TPhraseTable PhraseTable;
    bool PhrasesBackedUp = false;    // the file as it was is kept as ".bak" this session
    bool PhrasesFileDamaged = false; // the file could not be read whole

    // =====================================================================
    // Subsystem 4: notes
    // =====================================================================

    // ---- Notes file and showing a note (notes/ui/BookmarksFormNotes.cpp)
    // The notes pane: tree, editor, commands; run once from the constructor.
    void ConnectNotes();
    bool LoadNotesFile(const QString& path); // true: the file was read whole
    // Writes every note (the open one committed first). False, with a
    // message, when it could not be written or the user kept a file that
    // was not read whole.
    bool SaveNotesFile(const QString& path);
    void CreateDefaultNotes();
    void StoreCurrentNote();
    void ResetNotesEditor();
    void NotesUpdateStatus();
    void SetNoteOpen(bool open);
    bool vstNotesFocusChanging(TNode* oldNode, TNode* newNode);
    void vstNotesFocusChanged(TNode* node);
    // The note's stored document from the editor (no change: untouched).
    void CommitNote(TNode* node);
    // Something was changed in the notes since they were read.
    void NotesChanged();

    TNotesDocument Notes;
    TNodeTree<TNoteData>& vstNotes = Notes.Tree;
    QString& NotesFileName = NotesFilePath;
    qint32& NoteIDCounter = Notes.NoteIDCounter;
    int& NotesFolderCount = Notes.NotesFolderCount;
    int& NotesNoteCount = Notes.NotesNoteCount;
    bool NoteOpen = false;       // the editor holds the focused note's document
    bool NotesLoading = false;   // the tree's focus events do nothing
    bool CompressNotes = true;   // notes are stored compressed
    bool NoteChangeLock = false; // edits start no link scan
    QString NoteDefaultFontName = QStringLiteral("Verdana");
    int NoteDefaultFontSize = 8;
    qint32 NoteDefaultFontColor = 0;
    quint32 NoteDefaultFontStyle = 0;
    qint32 NewNoteColor = 0xFFFFFF;
    // How the notes file read at start went: a file that was not read whole
    // is not written over without the user agreeing.
    TNotesReadReport NotesReadReport;
    bool NotesModified = false;  // changed since read
    bool NotesBackupDone = false; // the file of the session's start is kept beside it
    TNode* ShownNote = nullptr;  // the note whose document the editor shows

    QTreeView* vstNotesView = nullptr;
    TNodeTreeModel* vstNotesModel = nullptr;
    TNotesEditor* rve = nullptr;
    QLabel* NotesInfoLine = nullptr; // why the shown note cannot be edited
    QToolBar* NotesTreeToolbar = nullptr;
    QToolBar* NotesEditorToolbar = nullptr;
    QMenu* vstNotesPopupMenu = nullptr;
    QMenu* rvePopupMenu = nullptr;

    // ---- Notes tree and editor commands (notes/ui/BookmarksFormNotesCommands.cpp)
    void ConnectNotesCommands();
    QString vstNotesGetText(TNode* node) const;
    int vstNotesGetImageIndex(TNode* node, TImageKind kind) const;
    void vstNotesNewText(TNode* node, const QString& text);
    // Ends a running in-place edit of a caption and accepts it.
    void vstNotesExit();
    void vstNotesCollapsed(TNode* node);
    bool vstNotesDragOver(TNodeTreeBase* source, TNode* target, TDropMode mode);
    void vstNotesDragDrop(TNodeTreeBase* source, TNode* target, TDropMode mode);
    void TBItem440Click(int tag); // "Add a new folder" (1), "New sub folder" (0)
    void TBItem442Click();        // "Add a new note"
    void TBItem443Click();        // "Rename"
    void TBItem444Click();        // "Delete"
    void TBItem445Click();        // "Move up"
    void TBItem446Click();        // "Move dn"
    void TBItem447Click();        // "Current Date"
    void TBSubmenuItem37Click();  // "Insert Divider Line"
    void TBItem463Click(int tag); // a divider width, 1..5
    void TBItem450Click();        // "Clear All"
    void TBItem452Click();        // "Delete" (editor)
    void TBItem455Click();        // "Undo"
    void TBItem456Click();        // "Redo"
    void TBItem536Click();        // "Word Wrapping"
    void TBItem537Click();        // "Copy Link Location"
    void rvePaste(const QMimeData* data);
    void ApplyNotesWordWrap();
    // Puts a picture from a file's bytes at the caret; false, with a
    // message, when the bytes are not a picture.
    bool InsertNotePicture(const QByteArray& bytes, const QString& source);
    int DividerWidth = 2; // the width "Insert Divider Line" inserts

    // ---- Links in notes (notes/ui/BookmarksFormNotesLinks.cpp)
    void rveChange();
    void Timer2Timer();
    void AutoLinkNoteUrls();
    // The target of the link at a shown position; empty when none.
    QString NoteLinkTarget(int position) const;
    bool rveJump(int position);
    void rveRVDblClick(int position);
    QTimer* Timer2 = nullptr; // one shot, 1000 ms: the link scan after an edit

    // ---- From the browser into the open note (notes/ui/BookmarksFormNotesBrowser.cpp)
    void ConnectNotesBrowser();
    void TBItem451Click(); // "Recipients URL"
    void TBItem457Click(); // "Copy Text Into Current Note"
    void TBItem384Click(); // "Copy Source HTML Into Current Note"
    void TBItem514Click(); // "Copy Link Location Into Note"
    // Text that arrives later goes into the note only while it is still open.
    void InsertIntoNoteLater(TNode* note, const QString& text);

    // ---- Documents and pictures brought into the open note; the caret
    //      (notes/ui/BookmarksFormNotesImport.cpp)
    // A picture an imported document names by its location: fetched (http
    // and https only, at most 64 MiB) and decoded in memory. None, with the
    // reason in why, when it could not be brought in.
    std::optional<TRVPicture> rveImportPicture(const QString& location, QString* why = nullptr);
    // The pictures of many locations, fetched together (each address once,
    // all within NotePicturesLimitMs) and decoded: location -> picture, or
    // none with the reason.
    using TNotePictures = QHash<QString, std::pair<std::optional<TRVPicture>, QString>>;
    TNotePictures FetchNotePictures(const QStringList& locations);
    // The picture callback for reading an RTF: every picture it names is
    // fetched before the reading, in one wait; each one that cannot be
    // brought in is added to missing with its reason.
    TRTFImportPicture NotePicturesOfRTF(const QByteArray& rtf, QStringList* missing = nullptr);
    int NotePicturesLimitMs = NotePicturesTimeLimitMs; // the one wait for a document's pictures
    // The editor's own paste or drop of rich data: RTF, or a web page's
    // pictures by their addresses. False when the data holds neither. With
    // later, the work runs once the drop has returned, and only if the same
    // note is still open.
    bool ImportNoteDocument(const QMimeData* data, bool later);
    // RTF put in at the caret; false, with a message, when it cannot be read
    // (plainText, when given, goes in instead).
    bool ImportNoteRTF(const QByteArray& rtf, const QString& plainText = QString());
    // Pictures fetched by their addresses and put in at the caret; each one
    // that cannot be brought in is named in one message.
    void ImportNotePictures(const QStringList& locations);
    // A drop into the editor: rich forms before plain text.
    void rveDrop(const QMimeData* data);
    // The caret at a point: of the screen, or of the editor's client area
    // (which first gives the editor the keyboard focus).
    void RestoreNotesCaret(const QPoint& screenPoint);
    void SetNotesCaretAt(const QPoint& clientPoint);
    Q_INVOKABLE void WMSetNotesCaret(int x, int y); // x, y of the editor's client area

signals:
    // A setting changed through the settings dialog: its stored name. Panes
    // that keep their own copy of a setting follow it here.
    void SettingChanged(const QString& name);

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
