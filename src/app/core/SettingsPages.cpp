/*
 * Builds two fixed tables, the page tree and the flat list of controls, and adds small functions
 * that turn typed or stored values into settings and back. Factory functions fill one entry per
 * control and, where a single field is edited, store the member pointer that ties the entry to it.
 * BuildControls strings these entries together in display order, and Controls keeps the result
 * after its first call. Entries hold member pointers and no values, so the table fits any settings
 * object; ChangedSettingNames compares two such objects in the same way, through the declarations.
 */
#include "app/core/SettingsPages.h"

#include <qnamespace.h>

#include <algorithm>

namespace SettingsPages {

namespace {

using T = TAppSettings;
using K = TControlKind;

// Field keeps its null default here, so HasField is false for a group. The controls that follow
// belong to it by position alone: nothing in their own entries names the group, so moving a line
// in the table can move a control into another frame.
TSettingControl Group(TPage page, const char* caption) {
    return {page, K::ckGroup, QString::fromLatin1(caption)};
}
TSettingControl EndGroup(TPage page) {
    return {page, K::ckEndGroup, {}};
}
TSettingControl Label(TPage page, const char* caption) {
    return {page, K::ckLabel, QString::fromLatin1(caption)};
}
// Value stays 0 and has no meaning for a check box, since the bool field itself is the state.
TSettingControl Check(TPage page, const char* caption, bool T::*field) {
    return {page, K::ckCheck, QString::fromLatin1(caption), field};
}
// The type of the member pointer picks the overload, as a pointer to an integer member does not
// convert to one to a bool member. Radios of one set pass the same field with different values,
// such as 128 and 96 for ThumbnailDisplaySize.
TSettingControl Radio(TPage page, const char* caption, qint32 T::*field, qint32 value) {
    return {page, K::ckRadio, QString::fromLatin1(caption), field, value};
}
// The bool is folded into the same Value that integer radios use, so a pair on one bool field is
// one entry with 1 and one with 0.
TSettingControl Radio(TPage page, const char* caption, bool T::*field, bool on) {
    return {page, K::ckRadio, QString::fromLatin1(caption), field, on ? 1 : 0};
}
// With no editableSwitch the edit depends on no other setting. SnapThreshold passes SnapToDesk and
// can be edited while that is true; MaxNumberOfBrowserPages passes editableWhen as false, so it
// can be edited while UnlimitedNumberOfBrowserPages is off.
TSettingControl Number(TPage page, const char* caption, qint32 T::*field, const char* after = "",
                       bool T::*editableSwitch = nullptr, bool editableWhen = true) {
    // The braces fill the first four members in declaration order. The rest are set by name
    // because Value lies between them and Field and must stay 0.
    TSettingControl control{page, K::ckNumber, QString::fromLatin1(caption), field};
    control.After = QString::fromLatin1(after);
    control.Switch = editableSwitch;
    control.EditableWhen = editableWhen;
    return control;
}
// For controls that are not tied to one field: Field stays null and SettingName gives an empty
// string, so code that walks the table has to handle these by their kind.
TSettingControl Special(TPage page, TControlKind kind, const char* caption = "") {
    return {page, kind, QString::fromLatin1(caption)};
}

// The order is the display order within a page, and each Group is closed by an EndGroup before the
// next one opens. A number edit with an empty caption continues the line above it: the check box
// "Save the current file every" is followed by the AutoSaveMinutes edit and its text "mins". A new
// setting needs its entry among those of its page and inside the right pair of group lines.
std::vector<TSettingControl> BuildControls() {
    return {
        // General
        Group(pgGeneral, " Web Page Image "),
        Radio(pgGeneral, "Get full image and thumbnail", &T::GetBrowserImagefromWindowType, 1),
        Radio(pgGeneral, "Only get a thumbnail", &T::GetBrowserImagefromWindowType, 4),
        Radio(pgGeneral, "Do not get any image", &T::GetBrowserImagefromWindowType, 2),
        Radio(pgGeneral, "Ask user", &T::GetBrowserImagefromWindowType, 3),
        EndGroup(pgGeneral),
        Check(pgGeneral, "Show splash graphic", &T::ShowSplash),
        Check(pgGeneral, "Only allow one Orvelle application", &T::OnlyAllowOneInstance),
        Check(pgGeneral, "Confirm deletes", &T::WarnIfDeleting),
        Check(pgGeneral, "Always Show Orvelle Startup Mode", &T::ShowStartupMode),
        Group(pgGeneral, " Orvelle Application Caption "),
        Radio(pgGeneral, "\"Orvelle\"", &T::ShowAppCaptionType, 0),
        Radio(pgGeneral, "\"Orvelle - Bookmarks_Filename.omk\"", &T::ShowAppCaptionType, 1),
        Radio(pgGeneral, "\"Orvelle - Title Of Current Web Page\"", &T::ShowAppCaptionType, 2),
        EndGroup(pgGeneral),

        // Window/Display
        Check(pgWindowDisplay, "Snap Orvelle to edges of desktop", &T::SnapToDesk),
        Number(pgWindowDisplay, "Number of pixels to edge", &T::SnapThreshold, "", &T::SnapToDesk),
        Group(pgWindowDisplay, " Window Sizing "),
        Radio(pgWindowDisplay, "Allow full resizing", &T::AllowFullResizing, true),
        Radio(pgWindowDisplay, "Limit resizing to minimum visibility", &T::AllowFullResizing, false),
        EndGroup(pgWindowDisplay),

        // Bookmarks
        Special(pgBookmarks, K::ckDateStyle, "Date and time display format in bookmarks list:"),
        Special(pgBookmarks, K::ckCommentsColumn, "Show expanded comments under the column:"),
        Check(pgBookmarks, "Show Hot or Important bookmarks as Bold", &T::WantHotasBold),
        Check(pgBookmarks, "Hide Password display with ****", &T::WantHiddenPasswords),
        Group(pgBookmarks, " Details Window On Adding Bookmarks "),
        Check(pgBookmarks, "Show when using drag and drop", &T::LaunchEditOnDragDrop),
        Check(pgBookmarks, "Show when adding from Address bar", &T::LaunchEditOnAddFav),
        EndGroup(pgBookmarks),
        Group(pgBookmarks, " When Adding A Quick Link "),
        Radio(pgBookmarks, "Add To Start", &T::PlaceNewQuickLinksOnStart, 1),
        Radio(pgBookmarks, "Add To End", &T::PlaceNewQuickLinksOnStart, 0),
        EndGroup(pgBookmarks),

        // Ratings display
        Check(pgRatings, "Use ratings color in bookmark display", &T::UseListRatingTextColor),
        Special(pgRatings, K::ckRatingColours),

        // Hot Key
        Label(pgHotKey, "To assign a system wide hot key:"),
        Label(pgHotKey, "1. First tick the checkbox to enable the input box."),
        Label(pgHotKey, "2. Click inside the hot key input box above."),
        Label(pgHotKey, "3. Now press a combination of keys on your keyboard. The combination will show in "
                        "the input box."),
        Label(pgHotKey, "Caution: do not choose a combination that other programs use widely, such as "
                        "Ctrl+C, or those programs will no longer get it."),
        Check(pgHotKey, "Use HotKey to Add URL to current folder", &T::UseAddURL_hotkey),
        Special(pgHotKey, K::ckHotKey, "Hot Key combination"),

        // Images and Thumbnails
        Group(pgImages, " Image Quality "),
        Number(pgImages, "JPeg Quality Perc of Thumbnails", &T::JpgThumbnailCapQuality),
        Number(pgImages, "JPeg Quality Perc of Images", &T::JpgImageCapQuality),
        Label(pgImages, "Note: Change these values only affect future images aded to the database."),
        EndGroup(pgImages),
        Group(pgImages, " Thumbnail Display in Data Grid "),
        Radio(pgImages, "Do Not Display Thumbnails", &T::ThumbnailDisplaySize, 0),
        Radio(pgImages, "Large (128 pixels width)", &T::ThumbnailDisplaySize, 128),
        Radio(pgImages, "Medium (96 pixels width)", &T::ThumbnailDisplaySize, 96),
        Radio(pgImages, "Small (64 pixels width)", &T::ThumbnailDisplaySize, 64),
        Radio(pgImages, "Tiny (32 pixels width)", &T::ThumbnailDisplaySize, 32),
        EndGroup(pgImages),

        // Navigator
        Group(pgNavigator, " Folder Sorting "),
        Radio(pgNavigator, "Automatically sort folders by name", &T::AutoSortTree, true),
        Radio(pgNavigator, "Do not sort the folders", &T::AutoSortTree, false),
        EndGroup(pgNavigator),
        Group(pgNavigator, " Folder Names "),
        Radio(pgNavigator, "Allow duplicate folder names in the tree", &T::CanAllowDupTreeNames, true),
        Radio(pgNavigator, "Do not allow the same folder names", &T::CanAllowDupTreeNames, false),
        EndGroup(pgNavigator),
        Group(pgNavigator, " Navigator Automatic Folder Scrolling "),
        Radio(pgNavigator, "Scroll the contents while dragging items", &T::AutoScrollNavigatorOnDrag, true),
        Radio(pgNavigator, "Don't scroll the contents automatically", &T::AutoScrollNavigatorOnDrag, false),
        EndGroup(pgNavigator),

        // Folder Markers
        Special(pgFolderMarkers, K::ckMarkerNames, "Marker Name"),

        // Opening and Saving
        Check(pgOpeningSaving, "Always create a backup file before saving", &T::MakeBakFile),
        Check(pgOpeningSaving, "Start with the last opened bookmark file", &T::OpenLastFile),
        Check(pgOpeningSaving, "Automatically save file on exit", &T::SaveFileOnExit),
        Check(pgOpeningSaving, "Save after adding/editing of bookmarks", &T::SaveAfterAddingBookmarks),
        Group(pgOpeningSaving, " Timed Auto Save "),
        Check(pgOpeningSaving, "Save the current file every", &T::EnableAutoSave),
        Number(pgOpeningSaving, "", &T::AutoSaveMinutes, "mins", &T::EnableAutoSave),
        EndGroup(pgOpeningSaving),
        Group(pgOpeningSaving, " Last Open Files History List "),
        Radio(pgOpeningSaving, "Show only filename", &T::HidePathExtension, true),
        Radio(pgOpeningSaving, "Show full path and filename", &T::HidePathExtension, false),
        EndGroup(pgOpeningSaving),
        Radio(pgOpeningSaving, "Start With Last Saved Selected Folder", &T::OpenAtLastFileFolder, true),
        Radio(pgOpeningSaving, "Start With The Bookmarks Home Folder", &T::OpenAtLastFileFolder, false),

        // Orvelle Browser
        Group(pgBrowser, " Launching A Bookmark In The Browser "),
        Check(pgBrowser, "Always Launch In A New Page", &T::AlwaysLaunchInNewPage),
        EndGroup(pgBrowser),
        Group(pgBrowser, " Browser Page Tabs "),
        Check(pgBrowser, "Display warning if count is greater than", &T::DispWarnAfterNumberOfBrowserPages),
        Number(pgBrowser, "", &T::WarnAfterNumberOfBrowserPages, "browser pages",
               &T::DispWarnAfterNumberOfBrowserPages),
        Radio(pgBrowser, "Allow Unlimited Number of Pages", &T::UnlimitedNumberOfBrowserPages, true),
        Radio(pgBrowser, "Only Allow A Maximum Number Of", &T::UnlimitedNumberOfBrowserPages, false),
        Number(pgBrowser, "", &T::MaxNumberOfBrowserPages, "browser pages", &T::UnlimitedNumberOfBrowserPages,
               false),
        EndGroup(pgBrowser),
        Group(pgBrowser, " Orvelle As Default Browser "),
        Check(pgBrowser, "Always Check If Default Browser", &T::CheckDefBrowserAtStart),
        Check(pgBrowser, "Associate HTML files", &T::AssociateHTMFiles),
        Check(pgBrowser, "Associate Internet Shortcuts (http)", &T::AssociateHTTPshortcuts),
        EndGroup(pgBrowser),

        // External Browser
        Group(pgExternalBrowser, " When Launching Bookmark "),
        Special(pgExternalBrowser, K::ckBrowserList),
        EndGroup(pgExternalBrowser),
    };
}

} // namespace

const std::array<TPageNode, PageCount>& PageTree() {
    // The index is the TPage value, so the rows must keep the order of that enumeration. A missing
    // last row would still compile and leave a page with empty text at the top level. Each parent
    // stands before its children, so one forward pass can create the nodes: pgNavigator comes
    // before the Folder Markers row that refers to it.
    static const std::array<TPageNode, PageCount> tree = {{
        {QStringLiteral("General"), -1},
        {QStringLiteral("Window/Display"), pgGeneral},
        {QStringLiteral("Bookmarks"), -1},
        {QStringLiteral("Ratings display"), pgBookmarks},
        {QStringLiteral("Hot Key"), pgBookmarks},
        {QStringLiteral("Images and Thumbnails"), -1},
        {QStringLiteral("Navigator"), -1},
        {QStringLiteral("Folder Markers"), pgNavigator},
        {QStringLiteral("Opening and Saving"), -1},
        {QStringLiteral("Orvelle Browser"), -1},
        {QStringLiteral("External Browser"), -1},
    }};
    return tree;
}

const std::vector<TSettingControl>& Controls() {
    // Built on the first call, which C++ makes safe across threads, and then kept, so references
    // to the entries stay valid until the program ends.
    static const std::vector<TSettingControl> controls = BuildControls();
    return controls;
}

bool TSettingControl::HasField() const {
    // The variant always holds some member pointer, so the test is for null and not for an empty
    // variant. The generic lambda covers each field type.
    return std::visit([](auto field) { return field != nullptr; }, Field);
}

QString TSettingControl::SettingName() const {
    // The null test comes first so that a group, label or special control never reaches the lookup
    // by field.
    return HasField() ? AppSettings::SettingName(Field) : QString();
}

// Text that gives no number and text that gives a number out of range end differently: the first
// returns nothing, the second is pulled into the range. For a range of 1 to 100, " 250 " gives
// 100, "0" gives 1, and "12a" gives nothing.
std::optional<qint32> RangedNumber(const AppSettings::TSettingDecl& decl, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    // Parsed in 64 bits so that values beyond qint32 can still be read and compared with the
    // range. ok is false both for text that is no number and for one too large even for 64 bits.
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok) {
        // Digits beyond any range read as the highest value.
        const bool digits = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); });
        // Separates the two failures: "abc" is refused, while twenty nines are all digits and go
        // on to the highest value.
        if (!digits) return std::nullopt;
        return decl.Max;
    }
    // The clamp must come before the narrowing. Cut to 32 bits first, 5000000000 would become
    // 705032704 and could pass for a smaller number than the one typed.
    return qint32(std::clamp<qlonglong>(value, decl.Min, decl.Max));
}

// For display only: the names are matched exactly, letter case included, and one that is not known
// is shown unchanged. The result must not be written back, as the stored list holds the service
// name.
QString BrowserDisplayName(const QString& serviceName) {
    if (serviceName == QLatin1String("IExplore")) return QStringLiteral("MS Internet Explorer");
    if (serviceName == QLatin1String("Mozilla Firebird")) return QStringLiteral("Firebird/FireFox");
    if (serviceName == QLatin1String("Netscape")) return QStringLiteral("Netscape Navigator");
    return serviceName;
}

// Each entry must start with its sign, because the first character is removed without being
// checked. "-Name" gives the row "Name", unchecked; a first character other than "-" gives a
// checked row. An empty entry becomes a row with an empty name, which StoreBrowserList later
// drops.
QList<TBrowserRow> LoadBrowserList(const QStringList& list) {
    QList<TBrowserRow> rows;
    for (const QString& entry : list)
        rows.append({entry.mid(1).left(255), !entry.startsWith(QLatin1Char('-'))});
    return rows;
}

// Rows keep their order, which is the launch order. Loading and storing a well-formed list gives
// the same list back.
QStringList StoreBrowserList(const QList<TBrowserRow>& rows) {
    QStringList list;
    for (const TBrowserRow& row : rows) {
        const QString name = row.Name.trimmed();
        // Blankness is tested on the trimmed name, so a row of spaces does not leave a lone "+" or
        // "-" in the list.
        if (!name.isEmpty()) list.append((row.Checked ? QLatin1Char('+') : QLatin1Char('-')) + name);
    }
    return list;
}

QString MarkerName(const QString& typed) {
    // Counts UTF-16 units and does not trim, so blanks at either end are kept and count towards
    // the limit.
    return typed.left(TAppSettings::MarkerNameMax);
}

bool StartsMarkerEdit(int key, bool keypad) {
    switch (key) {
    // Qt reports the main Enter key as Key_Return and the one on the numeric pad as Key_Enter, so
    // both are listed.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Menu:
    case Qt::Key_Sleep:
        return true;
    // Qt gives these signs the same key code on the main keys and on the numeric pad, so the code
    // alone cannot decide.
    case Qt::Key_Asterisk:
    case Qt::Key_Plus:
    case Qt::Key_Comma:
    case Qt::Key_Minus:
    case Qt::Key_Period:
    case Qt::Key_Slash:
        return keypad; // on the main keys these lie outside the block
    default:
        // Digits start an edit from either place, so keypad is not asked. The ranges rely on Qt
        // numbering these keys consecutively; F10 and above fall outside.
        return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
               (key >= Qt::Key_F1 && key <= Qt::Key_F9);
    }
}

int CommentsColumnEntry(qint32 setting) {
    return setting == 3 ? 1 : 0;
}

qint32 CommentsColumnSetting(int entry) {
    // Not a full inverse of CommentsColumnEntry: a setting of 5 shows as entry 0 and comes back as
    // 2. An entry of -1, which Qt lists use for no selection, gives 2 as well.
    return entry == 1 ? 3 : 2;
}

QStringList ChangedSettingNames(const TAppSettings& before, const TAppSettings& after) {
    QStringList names;
    for (const AppSettings::TSettingDecl& decl : AppSettings::SettingDecls()) {
        // The declaration's member pointer is applied to both objects, so a setting added to the
        // table is compared without a change here. Unlike the field of a control, it must not be
        // null.
        const bool differs =
            std::visit([&](auto field) { return before.*field != after.*field; }, decl.Field);
        if (differs) names.append(decl.Name);
    }
    // The two lists are compared whole, so any number of changed entries adds the name once.
    if (before.BrowserDDEList != after.BrowserDDEList) names.append(QStringLiteral("BrowserDDEList"));
    if (before.MarkerNames != after.MarkerNames) names.append(QStringLiteral("MarkerNames"));
    return names;
}

} // namespace SettingsPages
