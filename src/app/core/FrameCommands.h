#pragma once
// The names under which the main window's commands are known, the enabling
// group each belongs to, and the pictures of the frame's commands.
//
// A command is named after its menu item, which is the name of its handler
// without "Click" ("TBItem76" for TBItem76Click). A handler that serves a
// family of items told apart by their tag names its first item plainly and
// each further one with "_" and the tag ("TBItem269" prints the list,
// "TBItem269_1" the selected bookmarks). Items whose handler has no name of
// its own (the browser buttons, the page commands, the notes editor's edit
// commands, the launch buttons of the external browsers, the submenus that
// the enabling names) carry the names listed here, so that every subsystem
// reaches the same command.

#include "app/core/FrameLogic.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace FrameCommands {

// Commands of the frame.
inline constexpr char AddURL[] = "AddURL1";                    // "Add URL..." (runs New1's handler)
inline constexpr char NewURL[] = "New1";                       // "Add a &new URL"
inline constexpr char ShowDetails[] = "TBItem76";              // "Show/Hide Bookmark &Details"
inline constexpr char ShowFolders[] = "TBItem188";             // "Show/Hide Navigator &Folders"
inline constexpr char BookmarksToolbarCommand[] = "TBItem274"; // "Show Bookmarks toolbar"
inline constexpr char Tooltips[] = "TBItem65";                 // "Tooltips"
inline constexpr char StayOnTopCommand[] = "TBXItem6";         // "Stay On Top"
inline constexpr char NavigatorImages[] = "TBItem538";         // "Show Navigator Icon Images"
inline constexpr char OpenCloseBrowser[] = "TBItem64";   // "Open Orvelle Browser" / "Close Orvelle Browser"
inline constexpr char Restore[] = "TBItem84";            // "Restore Orvelle"
inline constexpr char Minimize[] = "TBItem85";           // "Minimize Orvelle"
inline constexpr char ViewButton[] = "ViewButton";       // the layout button of the main toolbar
inline constexpr char ViewHorizontal[] = "ViewButton_0"; // "Horizontal (...)", tag 0
inline constexpr char ViewVertical[] = "ViewButton_1";   // "Vertical (...)", tag 1
inline constexpr char ChangeTheme[] = "TBXSubmenuItem1"; // "Change Theme to..."
inline constexpr char Tips[] = "TBItem381";              // "&Orvelle Tips and Tricks"
inline constexpr char Exit[] = "Exit1";                  // "E&xit"
inline constexpr char URLTooltip[] = "TBItem271";        // "Show URL tooltip" (URL list)
inline constexpr char HelpItemBase[] = "TBItem57";       // the Help menu's items, by tag

// The Help menu's item of a tag: "TBItem57" for tag 0, "TBItem57_<tag>" after.
QString HelpItemName(int tag);

// The browser buttons whose state follows the active page: Back, Forward,
// Stop, Refresh (CommandStates), and Home.
inline constexpr char BrowserBack[] = "BrowserBackButton";
inline constexpr char BrowserForward[] = "BrowserForwardButton";
inline constexpr char BrowserStop[] = "BrowserStopButton";
inline constexpr char BrowserRefresh[] = "BrowserRefreshButton";
inline constexpr char BrowserHome[] = "BrowserHomeButton";

// The launch buttons of the external browsers, in the order of
// TFrameState::ExternalBrowserFound (IE_AppPath, Netscape_AppPath,
// Opera_AppPath, Custom_AppPath).
const std::array<QString, 4>& ExternalBrowserButtonNames();

// The names of the commands each enabling group holds. The "&URLs" and
// "&Browser" menus follow groups A and S as menus, not as named commands.
const std::array<QStringList, cgCount>& CommandGroupNames();

// The group of a command; -1 for a command that no group governs.
int CommandGroupOf(const QString& name);

// Pictures. Every picture is a file of the program's resources below
// "icons/", taken from the breeze icon theme.
struct TFramePicture {
    QString Command;     // the command it belongs to; empty for an image-list entry
    int ImageIndex = -1; // the main image list's number, where the program uses one
    QString File;        // below the resources' "icons/" folder
};
const QList<TFramePicture>& FramePictures();

// The file of a command's picture, or of an image-list number; empty when
// there is none.
QString CommandPictureFile(const QString& command);
QString ImageListPictureFile(int imageIndex);

} // namespace FrameCommands
