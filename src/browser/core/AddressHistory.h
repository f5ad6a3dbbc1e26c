#pragma once
// The address box's history and the text rules of its commands: what Go
// takes from the box and records, the box's menu edits, and the history list
// dialog's rows. The history is stored by the settings (one address per
// line in "AddressBarHistory.dob").

#include <QList>
#include <QString>
#include <QStringList>

namespace AddressHistory {

// The text Go loads: the box's text without leading and trailing blanks and
// control characters. Empty: Go does nothing.
QString GoAddress(const QString& boxText);

// Go's record: the address goes on top unless an item already equals it
// without regard to case (then nothing moves). True when it was inserted.
bool AddGoAddress(QStringList& history, const QString& address);

// "Remove URL from History": the first item exactly equal to text; false when
// none is.
bool RemoveExact(QStringList& history, const QString& text);
// "Sort URLs": alphabetically without regard to case.
void SortHistory(QStringList& history);

// "Strip Params From URL": the text before the first "?".
QString StripParams(const QString& text);
// The address box's width for a bar this wide.
int AddressBoxWidth(int barWidth);

// The history dialog's list.
struct THistoryRow {
    QString Item;
    bool Selected = false;
    bool operator==(const THistoryRow&) const = default;
};
inline constexpr int HistoryRowMax = 255;

struct THistoryDialogStart {
    QList<THistoryRow> Rows; // sorted by item without regard to case
    int Focused = -1;        // the last row equal to the current text before sorting, -1 for none
};
// Step 1 and 2 of opening the dialog: a current text not in the history is
// appended to it (and stays, whatever the dialog ends with); the rows are the
// items cut to 255 characters, those equal to the current text selected.
THistoryDialogStart OpenHistoryDialog(const QString& currentText, QStringList& history);
// "&Save": the rows in their shown order, trimmed, empty ones left out.
QStringList HistoryFromRows(const QList<THistoryRow>& rows);
QString CountText(int rows); // "%d items"

} // namespace AddressHistory

namespace AddressHistoryText {
inline constexpr char NavigateFailed[] = "Unable to navigate to %1. %2."; // address, failure
inline constexpr char RemoveItem[] = "Are you sure you want to remove this item from the history list?";
inline constexpr char ClearHistory[] = "Are you sure you want to clear all the items in this history list?";
inline constexpr char DialogCaption[] = "Orvelle - History List";
inline constexpr char DeleteSelected[] = "Are you sure you want to delete the selected items?";
inline constexpr char DeleteAll[] = "Are you sure you want to delete ALL the items?";
inline constexpr char CancelChanges[] = "Are you sure you want to cancel any changes?";
inline constexpr char IconHint[] = "Left Click and Drag URL";
inline constexpr char RemoveHelpPage[] = "::/Pages\\Deleting Item.html";
inline constexpr char ClearHelpPage[] = "::/Pages\\Clear History.html";
} // namespace AddressHistoryText
