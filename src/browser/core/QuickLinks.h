#pragma once
// The rules of the quick-links list: adding, the duplicate check of the two
// add commands, removing, editing, drops on the bar, the button faces, and
// the manager dialog's rows. The toolbar and the dialogs only show the
// results.

#include "browser/core/QuickLinkRecord.h"

#include <QList>
#include <QString>

namespace QuickLinks {

// A text cut to the record's capacity.
QString CutToRecord(const QString& text);

// Inserts a new link at the front when placeNewOnStart is nonzero, otherwise
// at the end; gives its index. No duplicate check.
int AddQuickLink(TQuickLinkList& list, const QString& caption, const QString& url, int placeNewOnStart);

// The last link whose address equals url over its whole text, ignoring the
// case of ASCII letters; -1 when none does.
int FindDuplicateURL(const TQuickLinkList& list, const QString& url);
// The error shown when an add command meets a duplicate.
QString DuplicateURLMessage(const QString& url);
// "Add URL to Quick Links" and "Add to Quick Links Toolbar": add unless the
// address is already there. False (list unchanged) on a duplicate.
bool AddQuickLinkChecked(TQuickLinkList& list, const QString& caption, const QString& url,
                         int placeNewOnStart);

// "Remove This Quick Link"; false for an index outside the list.
bool RemoveQuickLink(TQuickLinkList& list, int index);
// "Edit This Quick Link" after "&OK"; false for an index outside the list.
bool EditQuickLink(TQuickLinkList& list, int index, const QString& caption, const QString& url);
// A drop answered "&Replace Link": the link keeps its place, loses its
// caption and takes the dropped address.
bool ReplaceQuickLinkURL(TQuickLinkList& list, int index, const QString& url);

// A drop on the bar: onto an empty part of it (buttonIndex -1) the address
// is added; onto a button the user is asked first.
enum class TDropAnswer { daReplace, daAddNew, daCancel };
// The question asked when a drop lands on a button with this caption.
QString DropQuestion(const QString& shownCaption);
// Applies the drop; buttonIndex outside the list counts as an empty part of
// the bar. Gives true when the list changed. Drops make no duplicate check.
bool ApplyDrop(TQuickLinkList& list, int buttonIndex, TDropAnswer answer, const QString& caption,
               const QString& url, int placeNewOnStart);

// A button's text: whole up to 15 characters, otherwise its first 15 and "...".
QString ShortCaption(const QString& text);

// What a button shows. siteRoot is SiteRootURL of the link's address, used
// when the caption is empty.
struct TButtonFace {
    QString Caption;
    QString Hint;
};
TButtonFace ButtonFace(const TQuickLinkRecord& link, const QString& siteRoot);

// The entry dialog accepts "&OK" only with an address left after trimming
// blanks and control characters; the texts go back untrimmed.
bool EntryURLAccepted(const QString& url);
inline constexpr int EntryTextMax = 250; // each box takes at most this many characters

} // namespace QuickLinks

// The manager dialog's list without its widgets: rows, their order, the sort
// column, the selection and the focused row, and the modified flag.
class TQuickLinksManager {
public:
    enum TColumn { qcNone = -1, qcNum = 0, qcTitle = 1, qcURL = 2 };

    struct TRow {
        QString Caption;
        QString URL;
        bool Selected = false;
        bool operator==(const TRow&) const = default;
    };

    // Rows from the list in its order, then sorted by sortColumn ascending;
    // nothing focused, nothing selected, not modified.
    void Fill(const TQuickLinkList& list, int sortColumn);
    // The list "&Save" hands back: the rows in the order shown.
    TQuickLinkList Links() const;

    const QList<TRow>& Rows() const { return RowList; }
    int Count() const { return int(RowList.size()); }
    int SortColumn() const { return SortBy; }
    bool SortAscending() const { return Ascending; }
    int Focused() const { return FocusedRow; }
    bool Modified = false;

    // A click on a column header: the same column again flips the direction
    // first; then the rows are sorted. "Num" keeps the order.
    void HeaderClick(int column);
    // The rows sorted by the present column and direction.
    void Sort();

    void SetFocused(int row); // -1: none
    void SetSelected(int row, bool selected);
    // tag 0 select all, 1 deselect all, 2 invert.
    void ChangeSelection(int tag);

    // Turn sorting off, then move the focused row one place; false when
    // nothing moved.
    bool MoveUp();
    bool MoveDown();

    // "&New" ended with "&OK": append, make it the only selected and the
    // focused row. The modified flag is set by NewFinished whatever the
    // answer.
    void AppendRow(const QString& caption, const QString& url);
    void NewFinished() { Modified = true; }
    // "&Edit" ended with "&OK" on the focused row; does not mark the list modified.
    bool EditFocused(const QString& caption, const QString& url);
    // After the user confirmed: remove the selected rows / every row.
    void DeleteSelected();
    void DeleteAll();

    QString CountText() const; // "%d items"

private:
    QList<TRow> RowList;
    int SortBy = qcNone;
    bool Ascending = true;
    int FocusedRow = -1;
};

namespace QuickLinksText {
inline constexpr char DuplicateTail[] = "This URL is already in your Quick Links Toolbar";
inline constexpr char EntryCaption[] = "Orvelle - Quick Link Details";
inline constexpr char EntryNeedsURL[] = "Please enter a URL address.";
inline constexpr char ManagerCaption[] = "Orvelle - Quick Links";
inline constexpr char DeleteSelected[] = "Are you sure you want to delete the selected items?";
inline constexpr char DeleteAll[] = "Are you sure you want to delete ALL the items?";
inline constexpr char CancelChanges[] = "Are you sure you want to cancel any changes?";
inline constexpr char DropHelpPage[] = "::/Pages\\General Information.html";
inline constexpr char TextDropHelpPage[] = "::/Pages\\Item already exists.html";
} // namespace QuickLinksText
