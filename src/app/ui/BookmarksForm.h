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
#include "organizer/core/BookmarkFile.h"
#include "platform/NodeTree.h"

#include <QByteArray>
#include <QHash>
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
class QTimer;
class QTreeView;
class TFolderTreeDelegate;
class TNodeTreeModel;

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
    QSplitter* RzPanelBookmarks = nullptr; // folder tree beside the URL list
    // The main timer: busy animation and the timed auto-save.
    QTimer* Timer1 = nullptr;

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
    // Submenus, also for the frame's menus and toolbars; their menu actions
    // are commands of the same names.
    QMenu* FolderIconMenu = nullptr;        // "Change folder icon to"
    QMenu* FolderMarkerMenu = nullptr;      // "Change folder flag marker to..."
    QMenu* GoToFolderMarkerMenu = nullptr;  // "Go To Folder Marker": all 20, fixed captions
    QMenu* GoToFolderMarkersMenu = nullptr; // drop-down "Go to folder markers": used markers by name
    TFolderTreeDelegate* vstDelegate = nullptr;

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

private:
    void CreateWidgets(); // frame
    void CreateMenus();   // frame
    void ConnectTrees();  // organizer

    bool DeclinedSaveThisSession = false; // "Do &Not Save" during one log-off
    bool UpdatingStatus = false;          // UpdateStatus is running
    TNode* UnreadableFolder = nullptr;    // its stored bookmarks could not be shown: keep them
};
