/*
 * Moves the program's settings between a TAppSettings object and a settings store, led by a table
 * that ties a stored name to a member, a default and, for integers, a range. The constructor fills
 * in the defaults, LoadSettings lays the stored values over them, and SaveSettings writes the
 * object back. A table value that is absent or out of range leaves its member alone, so loading
 * expects an object that already holds defaults. Lists and view layouts have readers and writers
 * of their own, the address history lives in a separate text file, and toolbar states are kept
 * apart for each layout. ReadStartOptions and WriteStartMode work on a few stored values directly,
 * without a TAppSettings object.
 */
#include "app/core/AppSettings.h"

#include "organizer/core/BookmarkFile.h"
#include "platform/AnsiCodec.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

// Joins several lambdas into one callable by inheriting their call operators. std::visit then
// picks the lambda whose parameter matches the kind of member pointer a declaration holds, and a
// kind without a lambda does not compile.
template <class... Ts> struct TOverloaded : Ts... { using Ts::operator()...; };
// Lets TOverloaded{...} work out its base types from the lambdas, whose types cannot be written
// down.
template <class... Ts> TOverloaded(Ts...) -> TOverloaded<Ts...>;

using AppSettings::TSettingDecl;
using AppSettings::TSettingPhase;

// An integer declared without limits gets the whole qint32 range. Bool and string declarations
// carry the same two values only to fill the fields, since ReadDecl checks the range of integers
// alone.
constexpr qint32 NoMin = std::numeric_limits<qint32>::min();
constexpr qint32 NoMax = std::numeric_limits<qint32>::max();

// The three short builders keep the type of the default equal to the type of the field.
// SetDefaults relies on this when it takes the default out with std::get.
TSettingDecl B(const char* name, bool TAppSettings::*field, bool def, unsigned flags = AppSettings::sfNone,
               TSettingPhase phase = TSettingPhase::spMain) {
    return TSettingDecl{QString::fromLatin1(name), field, def, NoMin, NoMax, flags, phase};
}

// The numbers run default, minimum, maximum: 10, 2, 200 means a default of 10 and stored values
// accepted from 2 to 200.
TSettingDecl I(const char* name, qint32 TAppSettings::*field, qint32 def, qint32 min = NoMin,
               qint32 max = NoMax, unsigned flags = AppSettings::sfNone,
               TSettingPhase phase = TSettingPhase::spMain) {
    return TSettingDecl{QString::fromLatin1(name), field, def, min, max, flags, phase};
}

// There is no flags parameter, so a string setting cannot be marked read-only or write-only here.
// The default is taken as Latin-1 text.
TSettingDecl S(const char* name, QString TAppSettings::*field, const char* def,
               TSettingPhase phase = TSettingPhase::spMain) {
    return TSettingDecl{QString::fromLatin1(name), field, QString::fromLatin1(def), NoMin, NoMax,
                        AppSettings::sfNone,       phase};
}

// The order of the rows is the order of reading, and of writing within one phase. The phase itself
// counts only when writing: LoadSettings walks the whole table in one go, so even the rows of the
// last phase are known before the lists are read.
std::vector<TSettingDecl> BuildSettingDecls() {
    using T = TAppSettings;
    using namespace AppSettings;
    // Head rows are written before the view layouts and tail rows after the lists; a row that
    // names no phase falls in between.
    constexpr auto head = TSettingPhase::spHead;
    constexpr auto tail = TSettingPhase::spTail;
    // The names in quotes are the stored format, so changing one cuts the setting off from values
    // already saved. The rating colours keep red in the lowest byte: 0x0000FF is red and 0xFF0000
    // is blue.
    return {
        I("CurrentViewIndex", &T::CurrentViewIndex, 1, 0, T::ViewLayoutCount - 1, sfNone, head),
        B("MainWindow.Maximized", &T::MainWindowMaximized, false, sfReadOnly),
        I("ViewButton.tag", &T::ViewButtonTag, 0, NoMin, NoMax, sfReadOnly),

        B("showhints", &T::ShowHints, true),
        B("TBItem315.checked", &T::DetailsShowSiteURL, true),
        B("TBItem316.checked", &T::DetailsShowContactName, true),
        B("TBItem317.checked", &T::DetailsShowSiteTitle, true),
        B("TBItem318.checked", &T::DetailsShowContactEMail, true),
        B("TBItem321.checked", &T::DetailsShowUserName, true),
        B("TBItem322.checked", &T::DetailsShowPassword, true),
        B("TBItem323.checked", &T::DetailsShowPasswordReference, true),
        B("TBItem324.checked", &T::DetailsShowDateSubmitted, true),
        B("TBItem325.checked", &T::DetailsShowDateLastVisit, true),
        B("TBItem326.checked", &T::DetailsShowDescription, true),
        B("TBItem327.checked", &T::DetailsShowThumbnail, true),
        B("shownavtoolbar", &T::ShowNavToolbar, true, sfWriteOnly),
        B("showbookmarkstoolbar", &T::ShowBookmarksToolbar, true, sfWriteOnly),
        B("NotesWordWrapping", &T::NotesWordWrapping, true),
        B("ShowNavImages", &T::ShowNavImages, true),
        B("stayontop", &T::StayOnTop, true),
        B("showurlhints", &T::ShowURLHints, true),
        I("LastHotIcon", &T::LastHotIcon, 1, 1, 150),
        B("OnlyAllowOneInstance", &T::OnlyAllowOneInstance, true),
        B("ShowStartupMode", &T::ShowStartupMode, true),
        B("ShowSplash", &T::ShowSplash, true),
        B("MinAfterLaunch", &T::MinAfterLaunch, false),
        B("ShowAppTipsOnStartup", &T::ShowAppTipsOnStartup, true),
        B("WarnIfDeleting", &T::WarnIfDeleting, true),
        I("GetBrowserImagefromWindowType", &T::GetBrowserImagefromWindowType, 3, 1, 4),
        I("ShowAppCaptionType", &T::ShowAppCaptionType, 1, 0, 2),
        I("PlaceNewQuickLinksOnStart", &T::PlaceNewQuickLinksOnStart, 1, 0, 1),
        B("CanAllowDupTreeNames", &T::CanAllowDupTreeNames, false),
        B("AutoSortTree", &T::AutoSortTree, true),
        B("MakeBakFile", &T::MakeBakFile, true),
        I("BakFileType", &T::BakFileType, 0),
        I("BakFileTypeMaxCount", &T::BakFileTypeMaxCount, 5),
        B("AlwaysUseDataDefaultFolder", &T::AlwaysUseDataDefaultFolder, false),
        S("DataDefaultFolder", &T::DataDefaultFolder, ""),
        B("AlwaysBakInOtherFolder", &T::AlwaysBakInOtherFolder, false),
        S("OtherBakFolder", &T::OtherBakFolder, ""),
        B("OpenLastFile", &T::OpenLastFile, true),
        B("OpenAtLastFileFolder", &T::OpenAtLastFileFolder, true),
        B("SaveFileOnExit", &T::SaveFileOnExit, false),
        B("CheckDefBrowserAtStart", &T::CheckDefBrowserAtStart, false),
        B("AssociateHTMFiles", &T::AssociateHTMFiles, false),
        B("AssociateHTTPshortcuts", &T::AssociateHTTPshortcuts, false),
        B("DispWarnAfterNumberOfBrowserPages", &T::DispWarnAfterNumberOfBrowserPages, false),
        B("UnlimitedNumberOfBrowserPages", &T::UnlimitedNumberOfBrowserPages, true),
        I("WarnAfterNumberOfBrowserPages", &T::WarnAfterNumberOfBrowserPages, 10, 2, 200),
        I("MaxNumberOfBrowserPages", &T::MaxNumberOfBrowserPages, 10, 2, 200),
        B("SaveAfterAddingBookmarks", &T::SaveAfterAddingBookmarks, false),
        B("LaunchEditOnDragDrop", &T::LaunchEditOnDragDrop, true),
        B("LaunchEditOnAddFav", &T::LaunchEditOnAddFav, true),
        B("AlwaysLaunchInNewPage", &T::AlwaysLaunchInNewPage, false),
        B("EnableAutoSave", &T::EnableAutoSave, false),
        I("AutoSaveMinutes", &T::AutoSaveMinutes, 5, 1, 999),
        B("HidePathExtension", &T::HidePathExtension, true),
        B("SnapToDesk", &T::SnapToDesk, true),
        I("SnapThreshold", &T::SnapThreshold, 20, 1, 100),
        B("AllowFullResizing", &T::AllowFullResizing, false),
        B("AutoScrollNavigatorOnDrag", &T::AutoScrollNavigatorOnDrag, true),
        // The three detected browser paths are filled in after the defaults,
        // before the settings are read.
        S("IE_AppPath", &T::IE_AppPath, ""),
        S("Netscape_AppPath", &T::Netscape_AppPath, ""),
        S("Opera_AppPath", &T::Opera_AppPath, ""),
        S("Custom_AppPath", &T::Custom_AppPath, ""),
        B("RunBrowserAtStart", &T::RunBrowserAtStart, false),
        B("UseAddURL_hotkey", &T::UseAddURL_hotkey, false),
        S("AddURL_hotkeytext", &T::AddURL_hotkeytext, "None"),
        I("JpgThumbnailCapQuality", &T::JpgThumbnailCapQuality, 35, 5, 95),
        I("JpgImageCapQuality", &T::JpgImageCapQuality, 50, 5, 95),
        I("ThumbnailDisplaySize", &T::ThumbnailDisplaySize, 128, 0, 128),
        B("AlwaysExpandedComments", &T::AlwaysExpandedComments, true),
        I("ShowCommentsUnderColumn", &T::ShowCommentsUnderColumn, 2, 2, 3),
        B("UseListRatingTextColor", &T::UseListRatingTextColor, true),
        I("ListRatingTextColorDef", &T::ListRatingTextColorDef, T::ColorWindowText),
        I("ListRatingTextColor00", &T::ListRatingTextColor00, 0x808080), // grey
        I("ListRatingTextColor01", &T::ListRatingTextColor01, 0x0000FF), // red
        I("ListRatingTextColor02", &T::ListRatingTextColor02, 0x000080), // maroon
        I("ListRatingTextColor03", &T::ListRatingTextColor03, 0x008080), // olive
        I("ListRatingTextColor04", &T::ListRatingTextColor04, 0x800000), // navy
        I("ListRatingTextColor05", &T::ListRatingTextColor05, 0x800080), // purple
        I("ListRatingTextColor06", &T::ListRatingTextColor06, 0x808000), // teal
        I("ListRatingTextColor07", &T::ListRatingTextColor07, 0x008000), // green
        I("ListRatingTextColor08", &T::ListRatingTextColor08, 0xFF00FF), // fuchsia
        I("ListRatingTextColor09", &T::ListRatingTextColor09, 0xFF0000), // blue
        I("DataFormatOfDataGrid", &T::DataFormatOfDataGrid, 0, 0, 11),
        B("WantHotasBold", &T::WantHotasBold, true),
        B("WantHiddenPasswords", &T::WantHiddenPasswords, true),
        B("SplitterM.shrunken", &T::SplitterMShrunken, false),
        I("Memo.height", &T::MemoHeight, 63),
        B("ShowPageIcons.checked", &T::ShowPageIcons, true),
        B("ShowDropDownMenu.checked", &T::ShowDropDownMenu, true),
        B("MainToolbar.visible", &T::MainToolbarVisible, true),
        B("QuickLinksToolbar.visible", &T::QuickLinksToolbarVisible, true),
        B("BrowserToolbar.visible", &T::BrowserToolbarVisible, true),
        B("LoadPagesInBackground", &T::LoadPagesInBackground, false),
        B("ShowBrowserScriptErrors", &T::ShowBrowserScriptErrors, false),
        S("LastSaveImagePath", &T::LastSaveImagePath, ""),
        S("BrowserHomePage", &T::BrowserHomePage, "about:blank"),
        B("OrvelleBrowserShown", &T::OrvelleBrowserShown, false),
        I("PopupNewPageMode", &T::PopupNewPageMode, 0, 0, 2),
        B("QuickSearchURLsPanel.visible", &T::QuickSearchURLsPanelVisible, true),

        // Written after the lists.
        I("MRU.MaxItems", &T::MRUMaxItems, 20, 0, 100, sfNone, tail),
        S("LastOpenFileName", &T::LastOpenFileName, BookmarkFile::UntitledFileName, tail),
        I("vdt.Header.SortColumn", &T::URLListSortColumn, -1, -1, T::URLListColumnCount - 1, sfNone, tail),
        I("vdt.Header.SortDirection", &T::URLListSortDirection, 0, 0, 1, sfNone, tail),
        I("ThemeIndex", &T::ThemeIndex, -1, -1, 6, sfNone, tail),
        S("ThemeFile", &T::ThemeFile, "", tail),
    };
}

// The fields of a view layout as stored, "Layout." + slot + "." + name. The
// tab area keeps its width only while the horizontal main splitter is open,
// and its height only while the vertical one is open; the stored value of a
// collapsed splitter's side is left as it was.
enum class TLayoutCondition { lcAlways, lcHSplitterOpen, lcVSplitterOpen };

// Unlike TSettingDecl this holds no default and no range. SetDefaults fills the layouts by hand,
// and ReadLayouts takes whatever integer is stored.
struct TLayoutFieldDecl {
    const char* Name;
    std::variant<bool TViewLayout::*, qint32 TViewLayout::*> Field;
    TLayoutCondition Condition = TLayoutCondition::lcAlways;
};

// In reading order: the splitter flags come before the sizes they govern.
const TLayoutFieldDecl LayoutFieldDecls[] = {
    {"Maximized", &TViewLayout::Maximized},
    {"Top", &TViewLayout::Top},
    {"Left", &TViewLayout::Left},
    {"Width", &TViewLayout::Width},
    {"Height", &TViewLayout::Height},
    {"MainSplitterHShrunken", &TViewLayout::MainSplitterHShrunken},
    {"MainSplitterVShrunken", &TViewLayout::MainSplitterVShrunken},
    {"MainTabControlWidth", &TViewLayout::MainTabControlWidth, TLayoutCondition::lcHSplitterOpen},
    {"MainTabControlHeight", &TViewLayout::MainTabControlHeight, TLayoutCondition::lcVSplitterOpen},
    {"NavigatorVisible", &TViewLayout::NavigatorVisible},
    {"NavigatorHeight", &TViewLayout::NavigatorHeight},
    {"NavigatorWidth", &TViewLayout::NavigatorWidth},
    {"URLsHeight", &TViewLayout::URLsHeight},
    {"URLsWidth", &TViewLayout::URLsWidth},
    {"BrowserVisible", &TViewLayout::BrowserVisible},
    {"BrowserWidth", &TViewLayout::BrowserWidth},
    {"BrowserHeight", &TViewLayout::BrowserHeight},
    {"DetailsVisible", &TViewLayout::DetailsVisible},
    {"DetailsWidth", &TViewLayout::DetailsWidth},
    {"DetailsHeight", &TViewLayout::DetailsHeight},
};

// Judges by the flags the layout holds at the moment of the call. During reading that is a layout
// still being filled, so a splitter flag must already be in place when the size it governs comes
// up. With MainSplitterHShrunken stored as true, MainTabControlWidth is skipped and slot 0 keeps
// its default of 130.
bool LayoutFieldApplies(const TLayoutFieldDecl& decl, const TViewLayout& layout) {
    switch (decl.Condition) {
    case TLayoutCondition::lcHSplitterOpen:
        return !layout.MainSplitterHShrunken;
    case TLayoutCondition::lcVSplitterOpen:
        return !layout.MainSplitterVShrunken;
    case TLayoutCondition::lcAlways:
        break;
    }
    return true;
}

// Slot 1 and "Width" give "Layout.1.Width". The start options and the start mode build their names
// here too, which keeps them on the same value as the full load and save.
QString LayoutValueName(int slot, const char* field) {
    return QStringLiteral("Layout.%1.%2").arg(slot).arg(QLatin1String(field));
}

// The number of items a stored count may stand for: never more than the key
// holds values, so a damaged count cannot make a reading run for ever.
qint32 UsableCount(const TSettingsStore& store, const QString& key, std::optional<qint32> count) {
    // A missing, zero or negative count gives 0, so the reading loops do not run at all.
    if (!count || *count <= 0) return 0;
    // The key also holds values that are not part of the list, so this is only an upper bound: a
    // count of 1000000 in a key with 300 values gives 300. Callers still have to cope with entries
    // that are missing. The comparison is made in 64 bits, and the result fits qint32 because it
    // is never above the count.
    return qMin<qint64>(*count, store.ValueNames(key).size());
}

// The number is plain decimal without padding: "MRU" and 0 give "MRU0".
QString Numbered(const char* prefix, int n) {
    return QLatin1String(prefix) + QString::number(n);
}

// Each branch assigns only when the store returned a value, which is what lets earlier defaults
// show through.
void ReadDecl(const TSettingsStore& store, const QString& key, const TSettingDecl& decl, TAppSettings& s) {
    std::visit(TOverloaded{
                   [&](bool TAppSettings::*field) {
                       if (const auto value = store.ReadBool(key, decl.Name)) s.*field = *value;
                   },
                   [&](qint32 TAppSettings::*field) {
                       // An integer out of range is ignored, not moved to the nearest limit: a
                       // stored LastHotIcon of 151 against 1 to 150 leaves the member at its
                       // former value.
                       if (const auto value = store.ReadInteger(key, decl.Name);
                           value && decl.InRange(*value))
                           s.*field = *value;
                   },
                   [&](QString TAppSettings::*field) {
                       if (const auto value = store.ReadString(key, decl.Name)) s.*field = *value;
                   },
               },
               decl.Field);
}

// Values go out as they are; the range in the declaration is applied only when they are read
// again.
void WriteDecl(TSettingsStore& store, const QString& key, const TSettingDecl& decl, const TAppSettings& s) {
    std::visit(TOverloaded{
                   [&](bool TAppSettings::*field) { store.WriteBool(key, decl.Name, s.*field); },
                   [&](qint32 TAppSettings::*field) { store.WriteInteger(key, decl.Name, s.*field); },
                   [&](QString TAppSettings::*field) { store.WriteString(key, decl.Name, s.*field); },
               },
               decl.Field);
}

// SaveSettings calls this once for each phase, with the layouts and lists in between. Rows that
// are not writable are passed over, so their stored values stay untouched.
void WritePhase(TSettingsStore& store, const QString& key, const TAppSettings& s, TSettingPhase phase) {
    for (const TSettingDecl& decl : AppSettings::SettingDecls())
        if (decl.Phase == phase && decl.IsWritable()) WriteDecl(store, key, decl, s);
}

// Every slot is read, not just the current one. A value that is absent keeps what SetDefaults or
// SetCreationSizes put there.
void ReadLayouts(const TSettingsStore& store, const QString& key, TAppSettings& s) {
    for (int slot = 0; slot < TAppSettings::ViewLayoutCount; ++slot) {
        TViewLayout& layout = s.ViewLayouts[slot];
        for (const TLayoutFieldDecl& decl : LayoutFieldDecls) {
            // Asked anew for each field, because the splitter flags of this same layout may have
            // changed a few rounds earlier.
            if (!LayoutFieldApplies(decl, layout)) continue;
            const QString name = LayoutValueName(slot, decl.Name);
            std::visit(TOverloaded{
                           [&](bool TViewLayout::*field) {
                               if (const auto value = store.ReadBool(key, name)) layout.*field = *value;
                           },
                           [&](qint32 TViewLayout::*field) {
                               if (const auto value = store.ReadInteger(key, name)) layout.*field = *value;
                           },
                       },
                       decl.Field);
        }
    }
}

// Uses the same table and the same condition as ReadLayouts, so both directions agree on which
// fields take part. The flags are final here, so the order of the fields does not matter for
// writing.
void WriteLayouts(TSettingsStore& store, const QString& key, const TAppSettings& s) {
    for (int slot = 0; slot < TAppSettings::ViewLayoutCount; ++slot) {
        const TViewLayout& layout = s.ViewLayouts[slot];
        for (const TLayoutFieldDecl& decl : LayoutFieldDecls) {
            if (!LayoutFieldApplies(decl, layout)) continue;
            const QString name = LayoutValueName(slot, decl.Name);
            std::visit(TOverloaded{
                           [&](bool TViewLayout::*field) { store.WriteBool(key, name, layout.*field); },
                           [&](qint32 TViewLayout::*field) { store.WriteInteger(key, name, layout.*field); },
                       },
                       decl.Field);
        }
    }
}

// The outcome is either the default list or the stored entries, never a mix of the two.
void ReadBrowserDDEList(const TSettingsStore& store, const QString& key, TAppSettings& s) {
    const auto count = store.ReadInteger(key, QStringLiteral("BrowserDDEStrings2.Count"));
    // A count of 0 (or a damaged one) brings the default browsers back.
    if (!count || *count <= 0) {
        s.BrowserDDEList = AppSettings::DefaultBrowserDDEList();
        return;
    }
    // The list normally holds the defaults by now, and appending to them would mix them with the
    // stored entries.
    s.BrowserDDEList.clear();
    // Numbers without a stored name are skipped and the rest move up: a count of 3 with only names
    // 0 and 2 present gives a list of two.
    const qint32 n = UsableCount(store, key, count);
    for (int i = 0; i < n; ++i)
        if (const auto entry = store.ReadString(key, Numbered("BrowserDDEStrings2.Name.", i)))
            s.BrowserDDEList.append(*entry);
}

// Without a usable count the function leaves the list as it finds it, whereas ReadBrowserDDEList
// assigns the defaults anew.
void ReadQuickLinks(const TSettingsStore& store, const QString& key, TAppSettings& s) {
    const auto count = store.ReadInteger(key, QStringLiteral("QLs.Count"));
    // A stored count of 0 keeps the default links.
    if (!count || *count <= 0) return;
    // Cleared only once a positive count is known; earlier, the early return would lose the
    // default links.
    s.QuickLinkList.clear();
    const qint32 n = UsableCount(store, key, count);
    for (int i = 0; i < n; ++i) {
        const auto caption = store.ReadString(key, Numbered("QL.Name.", i));
        const auto url = store.ReadString(key, Numbered("QL.URL.", i));
        // A link needs both halves, so a caption without an address, or the reverse, is dropped.
        // Only the caption is cut to a maximum length.
        if (caption && url)
            s.QuickLinkList.append({caption->left(TQuickLinkRecord::QuickLinkTextMax),
                                    *url});
    }
}

// Needs MRUMaxItems already loaded, as the list is trimmed to it on every addition.
void ReadRecentFiles(const TSettingsStore& store, const QString& key, TAppSettings& s) {
    // Oldest first into the front, so the stored order comes back with MRU0
    // first; files that are gone are dropped, and the list keeps its length.
    s.MRUFiles.clear();
    const qint32 n = UsableCount(store, key, store.ReadInteger(key, QStringLiteral("MRU.Count")));
    // With a, b and c stored as MRU0 to MRU2, the additions run c, b, a and each goes to the
    // front, which gives a, b, c. If the list may hold only two, c falls off the end in the last
    // round, so the oldest file is the one lost.
    for (int i = n - 1; i >= 0; --i) {
        const auto name = store.ReadString(key, Numbered("MRU", i));
        // isFile() is also false for a folder, so a name that now belongs to one is dropped as
        // well.
        if (!name || !QFileInfo(*name).isFile()) continue;
        AppSettings::AddRecentFile(s.MRUFiles, *name, s.MRUMaxItems);
    }
}

// Entries are appended in stored order. The list is cleared first, so a missing count leaves an
// empty history.
void ReadSearchHistory(const TSettingsStore& store, const QString& key, TAppSettings& s) {
    s.QuickSearchHistory.clear();
    const qint32 n = UsableCount(store, key, store.ReadInteger(key, QStringLiteral("MRU.SearchForItems")));
    for (int i = 0; i < n; ++i)
        if (const auto text = store.ReadString(key, Numbered("MRU.SearchFor", i)))
            s.QuickSearchHistory.append(*text);
}

// The number of markers is fixed, so no count is stored. A marker without a stored name keeps its
// present one, "Marker 1" for index 0 by default, and a stored name is cut to MarkerNameMax.
void ReadMarkerNames(const TSettingsStore& store, const QString& key, TAppSettings& s) {
    for (int i = 0; i < TAppSettings::MarkerCount; ++i)
        if (const auto name = store.ReadString(key, Numbered("MessFlagDesc", i)))
            s.MarkerNames[i] = name->left(TAppSettings::MarkerNameMax);
}

// Width, position and visibility are read independently, so one missing value does not cost the
// column the other two.
void ReadURLListColumns(const TSettingsStore& store, const QString& key, TAppSettings& s) {
    constexpr int columnCount = TAppSettings::URLListColumnCount;
    for (int i = 0; i < columnCount; ++i) {
        TListColumnSetting& column = s.URLListColumns[i];
        if (const auto width = store.ReadInteger(key, Numbered("vdt.ListViewColWid.", i)))
            column.Width = *width;
        // The range check is needed because the position is used below as an index into taken.
        if (const auto position = store.ReadInteger(key, Numbered("vdt.ListViewColPos.", i));
            position && *position >= 0 && *position < columnCount)
            column.Position = *position;
        if (const auto visible = store.ReadBool(key, Numbered("vdt.ListViewColVis.", i)))
            column.Visible = *visible;
    }
    // The positions are an order of the columns: when they no longer name
    // each place once, the columns go back to their own order.
    std::array<bool, columnCount> taken{};
    // Marks each place that some column claims. There are as many places as columns, so a place
    // claimed twice always leaves another one free.
    for (const TListColumnSetting& column : s.URLListColumns)
        taken[column.Position] = true;
    // One free place is therefore enough to show that the order is broken. If column 3 is stored
    // at place 5 while column 5 stays there too, place 3 is free and all the columns return to
    // their own numbers. Widths and visibility are kept.
    if (std::find(taken.begin(), taken.end(), false) != taken.end())
        for (int i = 0; i < columnCount; ++i)
            s.URLListColumns[i].Position = i;
}

// Each count has to match the entries numbered from 0 that follow it. Entries left over from a
// longer list are not removed, but the readers stop at the count and do not see them.
void WriteLists(TSettingsStore& store, const QString& key, const TAppSettings& s) {
    store.WriteInteger(key, QStringLiteral("BrowserDDEStrings2.Count"), s.BrowserDDEList.size());
    for (int i = 0; i < s.BrowserDDEList.size(); ++i)
        store.WriteString(key, Numbered("BrowserDDEStrings2.Name.", i), s.BrowserDDEList[i]);

    // An empty list is stored as a count of 0, which ReadQuickLinks treats in the same way as no
    // count.
    store.WriteInteger(key, QStringLiteral("QLs.Count"), s.QuickLinkList.size());
    for (int i = 0; i < s.QuickLinkList.size(); ++i) {
        store.WriteString(key, Numbered("QL.Name.", i), s.QuickLinkList[i].Caption);
        store.WriteString(key, Numbered("QL.URL.", i), s.QuickLinkList[i].URL);
    }

    // Written front to back, so MRU0 is the file used last; ReadRecentFiles depends on this order.
    store.WriteInteger(key, QStringLiteral("MRU.Count"), s.MRUFiles.size());
    for (int i = 0; i < s.MRUFiles.size(); ++i)
        store.WriteString(key, Numbered("MRU", i), s.MRUFiles[i]);

    store.WriteInteger(key, QStringLiteral("MRU.SearchForItems"), s.QuickSearchHistory.size());
    for (int i = 0; i < s.QuickSearchHistory.size(); ++i)
        store.WriteString(key, Numbered("MRU.SearchFor", i), s.QuickSearchHistory[i]);

    for (int i = 0; i < TAppSettings::MarkerCount; ++i)
        store.WriteString(key, Numbered("MessFlagDesc", i), s.MarkerNames[i]);

    // Neither markers nor columns store a count, as their number is fixed by TAppSettings.
    for (int i = 0; i < TAppSettings::URLListColumnCount; ++i) {
        const TListColumnSetting& column = s.URLListColumns[i];
        store.WriteInteger(key, Numbered("vdt.ListViewColWid.", i), column.Width);
        store.WriteInteger(key, Numbered("vdt.ListViewColPos.", i), column.Position);
        store.WriteBool(key, Numbered("vdt.ListViewColVis.", i), column.Visible);
    }
}

// Each layout has a key of its own beneath the settings, numbered by its index, for example
// "Toolbars1".
QString ToolbarsKey(int layoutIndex) {
    return AppSettings::SubKey(Numbered("Toolbars", layoutIndex));
}

const QString ToolbarsStateName = QStringLiteral("State");

} // namespace

// ---------------------------------------------------------------------------

TAppSettings::TAppSettings() {
    // A new object is complete at once, so it can be used even if LoadSettings finds nothing.
    SetDefaults();
}

// Puts everything back, the lists and the toolbar state included, and not just the members in the
// table. Calling it on a loaded object discards what was read.
void TAppSettings::SetDefaults() {
    for (const AppSettings::TSettingDecl& decl : AppSettings::SettingDecls()) {
        // std::get throws if the default has another type than the field; the declaration builders
        // prevent this by taking both with the same type.
        std::visit(TOverloaded{
                       [&](bool TAppSettings::*field) { this->*field = std::get<bool>(decl.Default); },
                       [&](qint32 TAppSettings::*field) { this->*field = std::get<qint32>(decl.Default); },
                       [&](QString TAppSettings::*field) { this->*field = std::get<QString>(decl.Default); },
                   },
                   decl.Field);
    }

    // Slots 0 to 2 have defaults of their own; 3 to 5 start at zero.
    ViewLayouts = {};
    TViewLayout& horizontal = ViewLayouts[0];
    horizontal.Top = 10;
    horizontal.Left = 10;
    horizontal.Width = 800;
    horizontal.Height = 600;
    horizontal.MainTabControlHeight = 130;
    horizontal.MainTabControlWidth = 130;
    horizontal.BrowserVisible = true;

    TViewLayout& vertical = ViewLayouts[1];
    vertical.Top = 10;
    vertical.Left = 10;
    vertical.Width = DefaultLayout1Width;
    vertical.Height = 600;
    vertical.MainTabControlWidth = 300;
    vertical.BrowserVisible = true;

    // Top and Left are not set here, so this window starts at 0, 0, unlike the first two at 10,
    // 10.
    TViewLayout& third = ViewLayouts[2];
    third.Width = 350;
    third.Height = 600;
    third.MainTabControlWidth = 130;
    third.BrowserVisible = false;

    for (int slot = 0; slot < 3; ++slot)
        ViewLayouts[slot].NavigatorVisible = true;
    // Has to follow the reset of ViewLayouts, which would otherwise set these sizes back to zero.
    SetCreationSizes(TLayoutCreationSizes{});

    BrowserDDEList = AppSettings::DefaultBrowserDDEList();
    QuickLinkList = AppSettings::DefaultQuickLinks();
    MRUFiles.clear();
    QuickSearchHistory.clear();
    // Names count from 1 while the indexes count from 0.
    for (int i = 0; i < MarkerCount; ++i)
        MarkerNames[i] = QStringLiteral("Marker %1").arg(i + 1);
    URLListColumns = AppSettings::DefaultURLListColumns();
    AddressHistory.clear();
    ToolbarsState.clear();
}

// Overwrites the sizes of the first three slots without looking at what they hold, so it belongs
// before LoadSettings; afterwards it would replace the stored sizes. The other slots are left
// alone.
void TAppSettings::SetCreationSizes(const TLayoutCreationSizes& sizes) {
    for (int slot = 0; slot < 3; ++slot) {
        TViewLayout& layout = ViewLayouts[slot];
        layout.NavigatorHeight = sizes.Navigator.height();
        layout.NavigatorWidth = sizes.Navigator.width();
        if (slot != 0) // the horizontal layout starts with a tab area 130 high
            layout.MainTabControlHeight = sizes.TabAreaHeight;
        layout.URLsHeight = sizes.URLs.height();
        layout.URLsWidth = sizes.URLs.width();
        // The browser area starts with the details panel's size.
        layout.BrowserHeight = sizes.Details.height();
        layout.BrowserWidth = sizes.Details.width();
        layout.DetailsHeight = sizes.Details.height();
        layout.DetailsWidth = sizes.Details.width();
    }
}

// The index is an ordinary member that can be assigned without a check, so it is limited here
// before it reaches the array: -1 gives slot 0, and a number too large gives the last slot.
TViewLayout& TAppSettings::CurrentViewLayout() {
    return ViewLayouts[qBound(0, CurrentViewIndex, ViewLayoutCount - 1)];
}

const TViewLayout& TAppSettings::CurrentViewLayout() const {
    return ViewLayouts[qBound(0, CurrentViewIndex, ViewLayoutCount - 1)];
}

// ---------------------------------------------------------------------------

namespace AppSettings {

QStringList DefaultBrowserDDEList() {
    return {QStringLiteral("+IExplore"), QStringLiteral("+Mozilla Firebird"), QStringLiteral("+Netscape"),
            QStringLiteral("+Mozilla"), QStringLiteral("+Opera")};
}

TQuickLinkList DefaultQuickLinks() {
    // Added maker's page first, product's page second, each to the front.
    return {{QStringLiteral("Orvelle Home Page"), QStringLiteral("https://trel.example/orvelle/")},
            {QStringLiteral("Trel Home Page"), QStringLiteral("https://trel.example/")}};
}

// Moves a known file to the front instead of listing it twice: adding b to a, b, c with room for
// three gives b, a, c. Names are compared exactly, so two spellings that differ in case count as
// two files.
void AddRecentFile(QStringList& files, const QString& fileName, int maxItems) {
    files.removeAll(fileName);
    files.prepend(fileName);
    // A limit of 0 empties the list, the new file included. Without qMax a negative limit would
    // keep the loop going on an empty list.
    while (files.size() > qMax(0, maxItems))
        files.removeLast();
}

std::array<TListColumnSetting, TAppSettings::URLListColumnCount> DefaultURLListColumns() {
    // Column 13 ("Last Check") has the list's usual column width.
    constexpr qint32 widths[TAppSettings::URLListColumnCount] = {30, 43, 160, 120, 70, 54, 10, 10,
                                                                 10, 10, 10,  10,  10, 50, 100};
    std::array<TListColumnSetting, TAppSettings::URLListColumnCount> columns;
    // Positions start out equal to the column numbers. Columns 0 to 4 and those from 13 on are
    // visible; the others have a width but start hidden, such as column 5 with 54.
    for (int i = 0; i < TAppSettings::URLListColumnCount; ++i)
        columns[i] = {widths[i], i, i <= 4 || i >= 13};
    return columns;
}

// The table is built on the first call and does not change afterwards, so references to its
// entries stay valid. Building it on demand also lets a TAppSettings object be created during
// static initialization.
const std::vector<TSettingDecl>& SettingDecls() {
    static const std::vector<TSettingDecl> decls = BuildSettingDecls();
    return decls;
}

// Finds the entry by the member pointer, going through the table from the start. The field must be
// in the table: the assertion checks this in debug builds only, and the line after it dereferences
// the result regardless.
const TSettingDecl& SettingDeclOf(TSettingDecl::TField field) {
    const auto& decls = SettingDecls();
    const auto found = std::find_if(decls.begin(), decls.end(),
                                    [&field](const TSettingDecl& decl) { return decl.Field == field; });
    Q_ASSERT_X(found != decls.end(), "SettingDeclOf", "the field is not in the settings table");
    return *found;
}

// ToolbarsState is not filled in here; the bytes for a layout are fetched with ReadToolbarsState.
void LoadSettings(const TSettingsStore& store, TAppSettings& settings) {
    // The history does not depend on the settings key, so it is read before the early return
    // below. If the file cannot be read, the present history stays.
    if (const auto history =
            ReadAddressHistory(AppPaths::DataFile(QString::fromLatin1(AddressHistoryFileName))))
        settings.AddressHistory = *history;

    const QString key = SettingsKey();
    if (!store.KeyExists(key)) return;

    // Comes before the list readers, because the recent files need their limit from the table.
    for (const TSettingDecl& decl : SettingDecls())
        if (decl.IsReadable()) ReadDecl(store, key, decl, settings);
    ReadLayouts(store, key, settings);
    ReadBrowserDDEList(store, key, settings);
    ReadQuickLinks(store, key, settings);
    ReadRecentFiles(store, key, settings); // after MRU.MaxItems
    ReadSearchHistory(store, key, settings);
    ReadMarkerNames(store, key, settings);
    ReadURLListColumns(store, key, settings);
}

// A failure does not stop the saving: the remaining parts are still written, and the reasons are
// gathered for the result.
TResult<> SaveSettings(TSettingsStore& store, const TAppSettings& settings) {
    const QString key = SettingsKey();
    // An empty state means there is nothing to store, and skipping it keeps the bytes saved
    // earlier for this layout. States of other layouts are not touched.
    if (!settings.ToolbarsState.isEmpty())
        WriteToolbarsState(store, settings.CurrentViewIndex, settings.ToolbarsState);

    // A second start hands its addresses over in LastParams; they are used
    // once, so every write clears them.
    store.WriteString(key, QStringLiteral("LastParams"), QString());
    WritePhase(store, key, settings, TSettingPhase::spHead);
    WriteLayouts(store, key, settings);

    const QString historyPath = AppPaths::DataFile(QString::fromLatin1(AddressHistoryFileName));
    // The result is kept for later instead of being returned at once, so a history file that
    // cannot be written does not cost the user the other settings.
    const TResult<> historyWritten = WriteAddressHistory(historyPath, settings.AddressHistory);

    WritePhase(store, key, settings, TSettingPhase::spMain);
    WriteLists(store, key, settings);
    WritePhase(store, key, settings, TSettingPhase::spTail);

    // The store and the history file can fail independently, so the message may hold two lines.
    // The single writes above are not checked; trouble in the store is noticed at Flush.
    QStringList reasons;
    if (!store.Flush()) reasons << QStringLiteral("The settings could not be saved: %1").arg(store.LastError());
    if (!historyWritten) reasons << historyWritten.Error();
    if (!reasons.isEmpty()) return TFailure(reasons.join(QLatin1Char('\n')));
    return Success();
}

// Gives no value when nothing is stored for the layout, which a caller can tell apart from an
// empty state.
std::optional<QByteArray> ReadToolbarsState(const TSettingsStore& store, int layoutIndex) {
    return store.ReadBinary(ToolbarsKey(layoutIndex), ToolbarsStateName);
}

// Does not flush. SaveSettings does so at its end, so a caller using this on its own has to see to
// it.
void WriteToolbarsState(TSettingsStore& store, int layoutIndex, const QByteArray& state) {
    store.WriteBinary(ToolbarsKey(layoutIndex), ToolbarsStateName, state);
}

// No value means the file could not be opened or read, while an empty file gives an empty list.
// LoadSettings depends on the difference: only the second replaces the history it holds.
std::optional<QStringList> ReadAddressHistory(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so without this check a partly read file would
    // pass for the whole history.
    if (file.error() != QFileDevice::NoError) return std::nullopt;

    // Lines end in CR LF; a lone LF or CR ends a line too, and the break
    // after the last line makes no empty line.
    QStringList lines;
    // start marks the first byte of the current line. For "a\r\nb\n\nc" the lines are a, b, an
    // empty one and c: the CR LF pair moves start from 0 to 3, and the two lone LFs move it to 5
    // and then 6.
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(AnsiCodec::ToUnicode(bytes.mid(start, i - start)));
        // Steps over the LF of a pair, which would otherwise end an extra, empty line.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Picks up a last line that has no break after it.
    if (start < bytes.size()) lines.append(AnsiCodec::ToUnicode(bytes.mid(start)));
    return lines;
}

// Every address ends in CR LF, the last one too, and an empty list writes an empty file. An
// address must not contain a line break, or it would be read back as two.
TResult<> WriteAddressHistory(const QString& filePath, const QStringList& addresses) {
    QByteArray bytes;
    for (const QString& address : addresses)
        bytes += AnsiCodec::FromUnicode(address) + "\r\n";

    // QSaveFile writes to a temporary file and puts it in place only on commit. If opening or
    // writing fails, the chain stops before the commit and the former history remains.
    QSaveFile file(filePath);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return Success();
    return TFailure(QStringLiteral("The address history could not be saved to \"%1\": %2")
                        .arg(QDir::toNativeSeparators(filePath), file.errorString()));
}

// Values that are missing fall back to the initial values of TStartOptions, not to the defaults in
// the settings table, so the two should be kept in step. Nothing is written.
TStartOptions ReadStartOptions(const TSettingsStore& store) {
    using T = TAppSettings;
    const QString key = SettingsKey();
    TStartOptions options;
    options.ShowStartupMode =
        store.ReadBool(key, SettingName(&T::ShowStartupMode)).value_or(options.ShowStartupMode);
    options.ShowSplash = store.ReadBool(key, SettingName(&T::ShowSplash)).value_or(options.ShowSplash);
    options.OnlyAllowOneInstance =
        store.ReadBool(key, SettingName(&T::OnlyAllowOneInstance)).value_or(options.OnlyAllowOneInstance);
    options.Layout1Width = store.ReadInteger(key, LayoutValueName(1, "Width")).value_or(options.Layout1Width);
    return options;
}

// One stored value of the three is enough, and a stored 0 counts, since the test is for presence.
// Width is left out because WriteStartMode stores it for layout 1 by itself, so it does not show
// that the window's bounds were ever saved.
bool LayoutBoundsStored(const TSettingsStore& store, int layoutIndex) {
    const QString key = SettingsKey();
    for (const char* name : {"Top", "Left", "Height"})
        if (store.ReadInteger(key, LayoutValueName(layoutIndex, name))) return true;
    return false;
}

// Changes the store only. A TAppSettings object loaded earlier keeps its old values and would
// write them back on SaveSettings, so loading belongs after this call. The width is adjusted only
// when it does not suit the mode: with the browser 300 becomes 700 and 900 stays, without it 900
// becomes 350 and 300 stays.
TResult<> WriteStartMode(TSettingsStore& store, TStartMode mode, bool alwaysShowStartupMode,
                         qint32 layout1Width) {
    using T = TAppSettings;
    const QString key = SettingsKey();
    const bool withBrowser = mode == TStartMode::smOrganizerAndBrowser;
    store.WriteBool(key, SettingName(&T::ShowStartupMode), alwaysShowStartupMode);
    store.WriteBool(key, SettingName(&T::OrvelleBrowserShown), withBrowser);
    // This and the next two settings are switched off in either mode, whatever was stored before.
    store.WriteBool(key, SettingName(&T::CheckDefBrowserAtStart), false);
    store.WriteBool(key, SettingName(&T::AssociateHTMFiles), false);
    store.WriteBool(key, SettingName(&T::AssociateHTTPshortcuts), false);
    // The organizer alone needs a narrow window, with the browser a wide one.
    store.WriteInteger(key, LayoutValueName(1, "Width"),
                       withBrowser ? qMax(layout1Width, 700) : qMin(layout1Width, 350));
    // Success is reported only after the flush, as the writes above are not checked one by one.
    if (store.Flush()) return Success();
    return TFailure(QStringLiteral("The start mode could not be stored: %1").arg(store.LastError()));
}

} // namespace AppSettings
