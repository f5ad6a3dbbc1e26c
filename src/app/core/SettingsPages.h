#pragma once
// What the settings dialog shows, page by page, as data: the page tree, and
// for each page its controls in order, each naming the settings field it
// edits (never a stored name: the field's declaration in the settings table
// gives that). The dialog builds its pages from this table, and tests walk it
// to set every control. The rules of the dialog that need no widget live
// here too: number ranges, the browser list, marker names and which settings
// a confirmation changed.

#include "app/core/AppSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace SettingsPages {

// The pages, in the page tree's order.
enum TPage {
    pgGeneral,
    pgWindowDisplay,
    pgBookmarks,
    pgRatings,
    pgHotKey,
    pgImages,
    pgNavigator,
    pgFolderMarkers,
    pgOpeningSaving,
    pgBrowser,
    pgExternalBrowser,
    PageCount
};

struct TPageNode {
    QString Text;
    int Parent = -1; // the page whose node holds this one; -1 at the top
};
const std::array<TPageNode, PageCount>& PageTree();

enum class TControlKind {
    ckGroup,          // a titled frame around the controls that follow, up to the next group
    ckEndGroup,       // ends the open frame
    ckLabel,          // text only
    ckCheck,          // a check box for a bool field
    ckRadio,          // a radio button: the field takes Value while it is checked (a bool: 1 on, 0 off)
    ckNumber,         // a whole-number edit for an integer field; its range is the field's in the table
    ckDateStyle,      // the list of the twelve date display styles
    ckCommentsColumn, // the list of the two columns the comments show under
    ckRatingColours,  // the eleven colour rows
    ckHotKey,         // the hot-key box
    ckMarkerNames,    // the list of the twenty marker names
    ckBrowserList,    // the external browsers, in launch order, with their switches
};

struct TSettingControl {
    TPage Page = pgGeneral;
    TControlKind Kind = TControlKind::ckLabel;
    QString Caption; // the control's own text; a number edit's text before it
    AppSettings::TSettingDecl::TField Field = static_cast<bool TAppSettings::*>(nullptr);
    qint32 Value = 0;
    // ckNumber: the text after the edit, and the switch that lets it be
    // edited (editable while the switch is EditableWhen).
    QString After;
    bool TAppSettings::*Switch = nullptr;
    bool EditableWhen = true;

    bool HasField() const;
    QString SettingName() const; // the stored name of the field; empty for none
};
const std::vector<TSettingControl>& Controls();

// ---------------------------------------------------------------- rules

// A number typed into an edit, held to the field's range: below it gives the
// lowest value, above it the highest. Nothing for text that is no number (an
// empty edit), which the dialog does not let the user confirm.
std::optional<qint32> RangedNumber(const AppSettings::TSettingDecl& decl, const QString& text);

// How a browser's DDE service name shows in the list.
QString BrowserDisplayName(const QString& serviceName);

struct TBrowserRow {
    QString Name; // the service name without its sign, at most 255 characters
    bool Checked = true;
    bool operator==(const TBrowserRow&) const = default;
};
// The rows of a stored browser list ("+" or "-" and the name).
QList<TBrowserRow> LoadBrowserList(const QStringList& list);
// The stored list from the rows: names trimmed, blank rows dropped.
QStringList StoreBrowserList(const QList<TBrowserRow>& rows);

// A marker name as the dialog keeps it: its first 40 characters.
QString MarkerName(const QString& typed);
// Whether a key pressed in the marker list while no name is being edited
// starts editing the focused row's name: Enter, Space, and the keys of the
// character block, the numeric pad and F1 to F9. The key itself is not typed
// into the name. key is a Qt::Key, keypad tells a key of the numeric pad.
bool StartsMarkerEdit(int key, bool keypad);

// The comments-column list's entry for a setting (2: entry 0, 3: entry 1,
// anything else entry 0), and the setting for an entry.
int CommentsColumnEntry(qint32 setting);
qint32 CommentsColumnSetting(int entry);

// The stored names of the table's values that differ between two sets of
// settings, in table order, followed by "BrowserDDEList" and "MarkerNames"
// when those lists differ.
QStringList ChangedSettingNames(const TAppSettings& before, const TAppSettings& after);

} // namespace SettingsPages
