#pragma once
// What the main window's frame computes, kept apart from its widgets so it is
// tested without a display: the status counts, the caption, which commands
// are enabled, and the arrangement of the panes for a view layout. The main
// window gathers its state, calls these, and hands the results to its
// widgets.

#include "app/core/AppSettings.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <array>

// ---------------------------------------------------------------------------
// Status counts

// The folder tree as the counts walk it. Nodes are opaque handles of the
// caller's tree; a null handle is "no node".
class TFolderTreeWalk {
public:
    using TNodeRef = const void*;
    virtual ~TFolderTreeWalk() = default;
    virtual TNodeRef FirstChild(TNodeRef node) const = 0; // null: no children
    virtual TNodeRef Next(TNodeRef node) const = 0;       // in order: children before the next sibling
    virtual int Level(TNodeRef node) const = 0;
    virtual int URLCount(TNodeRef node) const = 0; // the folder's stored bookmark count
};

struct TStatusCounts {
    int FocusedFolderURLs = 0; // to be stored as the focused folder's bookmark count
    int Folders = 0;           // folders below the focused one
    int URLs = 0;              // its own bookmarks and those of every folder below it
};

// focused: the focused folder, or null. urlListNodeCount: the nodes of the URL
// list, each bookmark being a row and its detail row. The focused folder's
// own count comes from its shown rows, since its stored count may be stale
// while its bookmarks are being edited in the list.
TStatusCounts CountFolderStatus(const TFolderTreeWalk& tree, TFolderTreeWalk::TNodeRef focused,
                                int urlListNodeCount);

QString StatusFoldersText(int folders); // "Folders: " + count (status panel 0)
QString StatusURLsText(int urls);       // "URLs: " + count (status panel 1)

// ---------------------------------------------------------------------------
// Caption

// The active page's title from its location name: the first 100 characters
// followed by "..." when longer.
QString PageTitleText(const QString& locationName);

// The window caption (and application title). showAppCaptionType: 0 the
// product name, 1 with the file name, 2 with the page title; any other value
// reads as 1. With the browser hidden the caption always carries the file
// name. currentFileName may hold a folder; only its name is shown.
QString FrameCaption(int showAppCaptionType, bool browserShown, const QString& currentFileName,
                     const QString& pageTitle);

// ---------------------------------------------------------------------------
// Command enabling

// What the frame needs to know of the window to enable its commands.
struct TFrameState {
    bool FolderFocused = false;       // the folder tree has a focused folder
    bool FocusedFolderIsRoot = false; // ... and it is the root (folder ID 0)
    int URLListBookmarks = 0;         // bookmark rows of the URL list
    bool URLListHasFocusedRow = false;
    int URLListSelectedRows = 0;
    bool BrowserShown = false; // OrvelleBrowserShown
    bool PageActive = false;   // there is an active page
    bool PageBusy = false;     // the active page is loading
    int LivePageCount = 0;
    bool Modified = false; // the bookmark file has unsaved changes
    bool NoteOpen = false; // a note is open in the notes editor
    // The program files of the external browsers exist, in the order
    // IE_AppPath, Netscape_AppPath, Opera_AppPath, Custom_AppPath.
    std::array<bool, 4> ExternalBrowserFound{};
};

// The conditions the command groups are named after.
struct TFrameConditions {
    bool A = false; // a focused folder that is not the root
    bool B = false; // A, and the URL list holds at least one bookmark
    bool C = false; // the URL list has a focused row and a selected row
    bool S = false; // the built-in browser is shown
    bool P = false; // S, and there is an active page
    bool L = false; // more than one live page
    bool M = false; // the bookmark file is modified
    bool N = false; // a note is open in the notes editor
};
TFrameConditions FrameConditions(const TFrameState& state);

// The command groups; every copy of a command in another menu or toolbar
// follows its group.
enum TCommandGroup {
    cgAlways, // "Add URL..."
    // "Add a &new URL" (toolbar "Add"), "Copy only URLs", the "&URLs" menu,
    // "Rename folder", "&Rename folder", "Delete folder", "&Delete folder",
    // "Change folder icon to..." and "Change folder icon to"
    cgA,
    // "Se&lect all", "D&e-select all", "Select all", "Deselect all",
    // "Print list of bookmarks"
    cgB,
    cgAC, // "Print selected bookmarks"
    // "Capture current browser image", "&Edit URL", "Edit selected URL
    // details" ("Edit"), "&Delete selected URLs", "Delete selected URLs"
    // ("Del"), "Change bookmark text color to...", "&Change bookmark text
    // color to...", "Remove custom bookmark color", "Re&move custom bookmark
    // color", "Mark as Hot or Important", "Mark as Normal" ("Mark as
    // normal"), "Rated as", "Cut", "Copy", "&Launch selected URL in browser",
    // "Launch selected URL in a browser"
    cgC,
    cgL, // "Close", "Close Current Page", "Close All Other Pages"
    // the "&Browser" menu (enabled and visible), "Browser Page Tabs",
    // "Find Text In Web Page"
    cgS,
    cgM, // "&Save" and "Save"
    // the notes editor and its "Current Date", "Recipients URL", "Insert
    // Divider Line", "Cut", "Copy", "Paste", "Delete", "Clear All", "Undo",
    // "Redo"
    cgN,
    cgCount
};

struct TCommandStates {
    std::array<bool, cgCount> Groups{};
    bool Enabled(TCommandGroup group) const { return Groups[group]; }
    // The launch buttons of the four external browsers: C and the browser's
    // program file exists (same order as TFrameState::ExternalBrowserFound).
    std::array<bool, 4> ExternalBrowserButtons{};
    // Browser buttons: "Back" and "Forward" with P; "Stop" while the page is
    // busy and "Refresh" while it is not.
    bool Back = false;
    bool Forward = false;
    bool Stop = false;
    bool Refresh = false;
    bool CloseBrowserVisible = false; // "Close Orvelle Browser"
    bool OpenBrowserVisible = false;  // "Open Orvelle Browser"
    // Without S the "Browser Control Toolbar" and the "Web Page Control
    // Toolbar" are hidden (when visible).
    bool HideBrowserToolbars = false;
};
TCommandStates CommandStates(const TFrameState& state);

// ---------------------------------------------------------------------------
// View layouts

// The window's bounds from a slot when it is not maximised.
QRect LayoutWindowBounds(const TViewLayout& slot);

// The window's outer bounds on a first start, before any place was stored:
// most of the work area (four fifths of its width, nine tenths of its
// height), never smaller than least (what the menus and toolbars need) nor
// larger than the work area, centred in it.
QRect FirstStartWindowBounds(const QRect& workArea, const QSize& least);

// The captions and pictures of the two layout commands ("Vertical ..." with
// tag 1 and "Horizontal ..." with tag 0), which depend on the browser.
struct TLayoutCommandTexts {
    QString VerticalCaption;
    int VerticalPicture = 0;
    QString HorizontalCaption;
    int HorizontalPicture = 0;
};
TLayoutCommandTexts LayoutCommandTexts(bool browserShown);

// The arrangement of one view layout. Layout 0: the tab area above the
// browser, the tree panels left of their bodies; layout 1: the tab area left
// of the browser, the tree panels above their bodies. In splitter terms:
// MainOrientation is the direction in which tab area and browser follow each
// other, NavigatorOrientation the one in which tree panel and body follow
// each other.
struct TViewLayoutGeometry {
    bool Arranged = false; // layouts 0 and 1; any other number arranges nothing
    int ViewButtonPicture = -1;
    Qt::Orientation MainOrientation = Qt::Vertical;
    Qt::Orientation NavigatorOrientation = Qt::Horizontal;
    bool MainSplitterHVisible = false; // between tab area and browser, layout 1
    bool MainSplitterVVisible = false; // between tab area and browser, layout 0
    bool BrowserVisible = false;
    bool TreeSplittersHVisible = false; // BookmarksSplitterH and NotesSplitterH
    bool TreeSplittersVVisible = false; // BookmarksSplitterV and NotesSplitterV
    // The tab area's height (layout 0) or width (layout 1) while the browser
    // is shown; without it the tab area fills the window.
    int TabAreaSize = 0;
    bool MainSplitterCollapsed = false; // the shown main splitter starts collapsed
    int NavigatorWidth = 0;             // folder-tree and notes-tree panels
    int NavigatorHeight = -1;           // layout 1 only; in layout 0 the panels fill their tab's height
    // The slot's splitter flags after the sizes were corrected: a tab area of
    // 20 pixels or less is shown at a usable size with its splitter collapsed.
    bool MainSplitterHShrunken = false;
    bool MainSplitterVShrunken = false;
};

// slot: the stored slot of the layout (its Maximized and bounds are applied
// to the window first). clientSize: the main window's client area after that. Sizes that do not fit are
// corrected, never refused.
TViewLayoutGeometry ComputeViewLayout(int layout, bool browserShown, const TViewLayout& slot,
                                      QSize clientSize);

// The details panel under the URL list: when higher than the URL list panel
// less 25 pixels, half the URL list panel's height.
int CorrectedDetailsHeight(int detailsHeight, int urlListPanelHeight);

// The least height the open details panel keeps (a few lines of the pane),
// however small the window gets; a stored height below it is read as it, and
// none below it is ever stored.
inline constexpr int DetailsMinimumHeight = 48;
int UsableDetailsHeight(int storedHeight);

// The small panel with the column button in the URL list's top right corner.
QRect ColumnButtonRect(int urlListPanelWidth, int vScrollBarWidth);
