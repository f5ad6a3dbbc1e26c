#pragma once
// Every setting of the program as a plain field, with its default, and the
// reading and writing of the settings key. The main window inherits
// TAppSettings, so each setting is a field of the window under its stored
// name; the window copies widget states into the fields before a save and
// applies the fields to its widgets after a load. Nothing here touches a
// widget, so defaults, reading and writing are tested without a display.
//
// Every scalar value lives in one declaration table (SettingDecls): its stored
// name, type, default, field, range and direction. Defaults, reading and
// writing all come from that table.

#include "base/Result.h"
#include "base/SettingsKeys.h"
#include "browser/core/QuickLinkRecord.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

class TSettingsStore;

// One stored arrangement of the main window. Slot 0 is the horizontal layout
// (tab area above the browser), slot 1 the vertical one (tab area left of the
// browser); slot 2 has defaults of its own and slots 3 to 5 start at zero.
struct TViewLayout {
    bool Maximized = false;
    qint32 Top = 0;
    qint32 Left = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    bool NavigatorVisible = false;
    qint32 NavigatorHeight = 0;
    qint32 NavigatorWidth = 0;
    qint32 MainTabControlHeight = 0;
    qint32 MainTabControlWidth = 0;
    bool MainSplitterHShrunken = false;
    bool MainSplitterVShrunken = false;
    qint32 URLsHeight = 0;
    qint32 URLsWidth = 0;
    bool BrowserVisible = false;
    qint32 BrowserHeight = 0;
    qint32 BrowserWidth = 0;
    bool DetailsVisible = false;
    qint32 DetailsHeight = 0;
    qint32 DetailsWidth = 0;

    bool operator==(const TViewLayout&) const = default;
};

// Sizes of panes as the main window has them right after its widgets are
// built. Some layout defaults are these sizes; the values here only stand in
// until the window calls TAppSettings::SetCreationSizes with the real ones.
struct TLayoutCreationSizes {
    QSize Navigator{180, 300}; // folder-tree panel
    qint32 TabAreaHeight = 300;
    QSize URLs{500, 300};   // URL list
    QSize Details{500, 63}; // details panel
};

// Width, position and visibility of one column of the URL list.
struct TListColumnSetting {
    qint32 Width = 0;
    qint32 Position = 0;
    bool Visible = true;

    bool operator==(const TListColumnSetting&) const = default;
};

struct TAppSettings {
    static constexpr int ViewLayoutCount = 6;
    static constexpr int MarkerCount = 20;
    static constexpr int MarkerNameMax = 40;
    static constexpr int URLListColumnCount = 15;

    // The platform's encoding of the system colour "window text"; stored
    // colours keep the platform's encoding (red in the low byte, blue in the
    // third, system colours as these special values).
    static constexpr qint32 ColorWindowText = qint32(0x80000008u);

    // Width of the vertical layout (slot 1) until one is stored.
    static constexpr qint32 DefaultLayout1Width = 350;

    TAppSettings();

    // Every field back to its default, lists and layouts included.
    void SetDefaults();
    // Replaces the size-dependent defaults of layout slots 0 to 2 with the
    // sizes of the freshly built window. Call before reading the settings.
    void SetCreationSizes(const TLayoutCreationSizes& sizes);

    // Start-up, frame and dialogs.
    bool ShowStartupMode{};
    bool ShowSplash{};
    bool OnlyAllowOneInstance{};
    bool OrvelleBrowserShown{};
    bool CheckDefBrowserAtStart{};
    bool AssociateHTMFiles{};
    bool AssociateHTTPshortcuts{};
    bool ShowAppTipsOnStartup{};
    qint32 ShowAppCaptionType{};
    bool StayOnTop{}; // "stayontop"
    bool ShowHints{}; // "showhints"
    bool SnapToDesk{};
    qint32 SnapThreshold{};
    bool AllowFullResizing{};
    bool UseAddURL_hotkey{};
    QString AddURL_hotkeytext;
    qint32 CurrentViewIndex{};
    bool MainWindowMaximized{}; // "MainWindow.Maximized", read only
    qint32 ViewButtonTag{};     // "ViewButton.tag", read only
    qint32 ThemeIndex{};
    QString ThemeFile;
    bool MainToolbarVisible{}; // "MainToolbar.visible"
    bool ShowNavImages{};
    bool MinAfterLaunch{};
    bool RunBrowserAtStart{};
    bool ShowNavToolbar{};       // "shownavtoolbar", written only
    bool ShowBookmarksToolbar{}; // "showbookmarkstoolbar", written only

    // Bookmark organizer. The eleven rows of the details pane, stored as
    // "TBItem315.checked" to "TBItem327.checked".
    bool DetailsShowSiteURL{};
    bool DetailsShowContactName{};
    bool DetailsShowSiteTitle{};
    bool DetailsShowContactEMail{};
    bool DetailsShowUserName{};
    bool DetailsShowPassword{};
    bool DetailsShowPasswordReference{};
    bool DetailsShowDateSubmitted{};
    bool DetailsShowDateLastVisit{};
    bool DetailsShowDescription{};
    bool DetailsShowThumbnail{};
    bool ShowURLHints{}; // "showurlhints"
    bool WarnIfDeleting{};
    bool CanAllowDupTreeNames{};
    bool AutoSortTree{};
    bool AutoScrollNavigatorOnDrag{};
    bool MakeBakFile{};
    bool AlwaysBakInOtherFolder{};
    QString OtherBakFolder;
    bool OpenLastFile{};
    bool OpenAtLastFileFolder{};
    bool SaveFileOnExit{};
    bool SaveAfterAddingBookmarks{};
    bool LaunchEditOnDragDrop{};
    bool LaunchEditOnAddFav{};
    bool EnableAutoSave{};
    qint32 AutoSaveMinutes{};
    bool HidePathExtension{};
    qint32 MRUMaxItems{}; // "MRU.MaxItems"
    qint32 GetBrowserImagefromWindowType{};
    qint32 JpgThumbnailCapQuality{};
    qint32 JpgImageCapQuality{};
    qint32 ThumbnailDisplaySize{};
    bool AlwaysExpandedComments{};
    qint32 ShowCommentsUnderColumn{};
    bool UseListRatingTextColor{};
    qint32 ListRatingTextColorDef{};
    qint32 ListRatingTextColor00{};
    qint32 ListRatingTextColor01{};
    qint32 ListRatingTextColor02{};
    qint32 ListRatingTextColor03{};
    qint32 ListRatingTextColor04{};
    qint32 ListRatingTextColor05{};
    qint32 ListRatingTextColor06{};
    qint32 ListRatingTextColor07{};
    qint32 ListRatingTextColor08{};
    qint32 ListRatingTextColor09{};
    qint32 DataFormatOfDataGrid{};
    bool WantHotasBold{};
    bool WantHiddenPasswords{};
    bool SplitterMShrunken{};           // "SplitterM.shrunken"
    qint32 MemoHeight{};                // "Memo.height"
    bool QuickSearchURLsPanelVisible{}; // "QuickSearchURLsPanel.visible"
    qint32 LastHotIcon{};
    QString IE_AppPath;
    QString Netscape_AppPath;
    QString Opera_AppPath;
    QString Custom_AppPath;
    QString LastOpenFileName;
    qint32 BakFileType{};
    qint32 BakFileTypeMaxCount{};
    bool AlwaysUseDataDefaultFolder{};
    QString DataDefaultFolder;
    qint32 URLListSortColumn{};    // "vdt.Header.SortColumn", -1 none
    qint32 URLListSortDirection{}; // "vdt.Header.SortDirection", 0 ascending

    // Browser and web tools, notes.
    bool QuickLinksToolbarVisible{}; // "QuickLinksToolbar.visible"
    bool BrowserToolbarVisible{};    // "BrowserToolbar.visible"
    bool ShowPageIcons{};            // "ShowPageIcons.checked"
    bool ShowDropDownMenu{};         // "ShowDropDownMenu.checked"
    bool UnlimitedNumberOfBrowserPages{};
    qint32 MaxNumberOfBrowserPages{};
    bool DispWarnAfterNumberOfBrowserPages{};
    qint32 WarnAfterNumberOfBrowserPages{};
    bool AlwaysLaunchInNewPage{};
    bool LoadPagesInBackground{};
    bool ShowBrowserScriptErrors{};
    qint32 PopupNewPageMode{};
    qint32 PlaceNewQuickLinksOnStart{};
    QString LastSaveImagePath;
    // The built-in browser's home page: the desktop has no system-wide one.
    QString BrowserHomePage;
    bool NotesWordWrapping{};

    // Layouts and lists.
    std::array<TViewLayout, ViewLayoutCount> ViewLayouts;
    QStringList BrowserDDEList; // "+" or "-" and a DDE service name
    TQuickLinkList QuickLinkList;
    QStringList MRUFiles;           // recent bookmark files, newest first
    QStringList QuickSearchHistory; // the quick-search box's items
    std::array<QString, MarkerCount> MarkerNames;
    std::array<TListColumnSetting, URLListColumnCount> URLListColumns;
    QStringList AddressHistory; // the address box's list

    // Toolbar positions of the current layout as the window's saveState gives
    // them; written to "Toolbars" + CurrentViewIndex when not empty.
    QByteArray ToolbarsState;

    // The layout in use, held to the slots that exist.
    TViewLayout& CurrentViewLayout();
    const TViewLayout& CurrentViewLayout() const;
};

namespace AppSettings {

inline constexpr char AddressHistoryFileName[] = "AddressBarHistory.dob";

QStringList DefaultBrowserDDEList();
TQuickLinkList DefaultQuickLinks(); // in list order
std::array<TListColumnSetting, TAppSettings::URLListColumnCount> DefaultURLListColumns();

// Puts a file at the front of the recent-files list (moving it there when it
// is already listed) and cuts the list to maxItems entries.
void AddRecentFile(QStringList& files, const QString& fileName, int maxItems);

// Declaration of one scalar value of the settings key.
enum TSettingFlag : unsigned {
    sfNone = 0,
    sfReadOnly = 1,  // read when present, never written
    sfWriteOnly = 2, // written, never read
};

// When a value is written within a save: with the view index ahead of the
// layouts, in the main run, or after the lists.
enum class TSettingPhase { spHead, spMain, spTail };

struct TSettingDecl {
    using TField = std::variant<bool TAppSettings::*, qint32 TAppSettings::*, QString TAppSettings::*>;
    using TValue = std::variant<bool, qint32, QString>;

    QString Name;
    TField Field;
    TValue Default;
    qint32 Min = std::numeric_limits<qint32>::min();
    qint32 Max = std::numeric_limits<qint32>::max();
    unsigned Flags = sfNone;
    TSettingPhase Phase = TSettingPhase::spMain;

    char Type() const { return "bis"[Field.index()]; } // b, i or s
    bool IsReadable() const { return !(Flags & sfWriteOnly); }
    bool IsWritable() const { return !(Flags & sfReadOnly); }
    bool InRange(qint32 value) const { return value >= Min && value <= Max; }
};

// Every scalar value in the order they are written.
const std::vector<TSettingDecl>& SettingDecls();
// The declaration of a field; every field of the table has one.
const TSettingDecl& SettingDeclOf(TSettingDecl::TField field);
// The stored name of a field of the table.
inline const QString& SettingName(TSettingDecl::TField field) {
    return SettingDeclOf(field).Name;
}

// Reads every value the settings key holds into the fields; a value that is
// missing, of another type, or out of its range leaves its field as it is.
// A missing key reads nothing. The address-box history comes from its file
// in the program's data folder.
void LoadSettings(const TSettingsStore& store, TAppSettings& settings);

// Writes the whole settings key, the toolbar positions of the current layout
// and the address-box history file, then makes the writes durable. A failure
// says which could not be written and why; everything that could be written
// has been.
TResult<> SaveSettings(TSettingsStore& store, const TAppSettings& settings);

// Toolbar positions of one view layout, as saveState/restoreState use them.
std::optional<QByteArray> ReadToolbarsState(const TSettingsStore& store, int layoutIndex);
void WriteToolbarsState(TSettingsStore& store, int layoutIndex, const QByteArray& state);

// The address-box history file: one address per line, lines ended by CR LF,
// Windows-1252. Reading gives nothing when the file is missing or unreadable.
std::optional<QStringList> ReadAddressHistory(const QString& filePath);
TResult<> WriteAddressHistory(const QString& filePath, const QStringList& addresses);

// The few values the program entry needs before the main window exists. A
// missing value takes these defaults; the single-instance test is off until
// the first settings write, and a missing layout width is that layout's own
// default width, not 0.
struct TStartOptions {
    bool ShowStartupMode = true;
    bool ShowSplash = true;
    bool OnlyAllowOneInstance = false;
    qint32 Layout1Width = TAppSettings::DefaultLayout1Width;
};
TStartOptions ReadStartOptions(const TSettingsStore& store);

// Whether the window's place of a view layout was ever stored: its Top,
// Left or Height (the start-mode window stores a width alone). Until then
// the window is fitted to the screen it starts on.
bool LayoutBoundsStored(const TSettingsStore& store, int layoutIndex);

// Stores the choice of the start-mode window: organizer alone (the vertical
// layout at most 350 wide) or organizer and browser (at least 700 wide).
enum class TStartMode { smOrganizer, smOrganizerAndBrowser };
TResult<> WriteStartMode(TSettingsStore& store, TStartMode mode, bool alwaysShowStartupMode,
                         qint32 layout1Width);

} // namespace AppSettings
