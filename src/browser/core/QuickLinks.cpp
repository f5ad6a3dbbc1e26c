/*
 * Keeps the quick links in two forms. The free functions change a TQuickLinkList directly, for
 * adding, editing and dropping an address on a button, and cut captions to the record's length on
 * the way in. TQuickLinksManager works on its own rows instead: Fill copies a list in, the row
 * operations change order, selection and focus, and Links builds a new list from the result.
 * FocusedRow is an index, so each operation that reorders or removes rows must also move it.
 */
#include "browser/core/QuickLinks.h"

#include <algorithm>

namespace QuickLinks {

namespace {

// Letters outside A to Z stay as they are, so accented capitals differ from their small forms in
// both searching and sorting.
QChar AsciiLower(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

bool SameTextAscii(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

int CompareAscii(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = AsciiLower(a[i]).unicode(), y = AsciiLower(b[i]).unicode();
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

QString CutToRecord(const QString& text) {
    QString cut = text.left(TQuickLinkRecord::QuickLinkTextMax);
    // Never leave half of a surrogate pair at the end.
    if (cut.size() < text.size() && !cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
    return cut;
}

// Returns the index at which the new link now stands. It does not look for duplicates;
// AddQuickLinkChecked does that first.
int AddQuickLink(TQuickLinkList& list, const QString& caption, const QString& url, int placeNewOnStart) {
    const TQuickLinkRecord link{CutToRecord(caption), url};
    if (placeNewOnStart != 0) {
        list.prepend(link);
        return 0;
    }
    list.append(link);
    return int(list.size()) - 1;
}

// Searches from the end, so among several equal addresses the last one's index is returned. The
// whole address must match, ASCII case aside: a trailing "/" makes it a different one.
int FindDuplicateURL(const TQuickLinkList& list, const QString& url) {
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (SameTextAscii(list[i].URL, url)) return i;
    return -1;
}

QString DuplicateURLMessage(const QString& url) {
    return url + QStringLiteral("\r\n") + QLatin1String(QuickLinksText::DuplicateTail);
}

bool AddQuickLinkChecked(TQuickLinkList& list, const QString& caption, const QString& url,
                         int placeNewOnStart) {
    if (FindDuplicateURL(list, url) >= 0) return false;
    AddQuickLink(list, caption, url, placeNewOnStart);
    return true;
}

bool RemoveQuickLink(TQuickLinkList& list, int index) {
    if (index < 0 || index >= list.size()) return false;
    list.removeAt(index);
    return true;
}

bool EditQuickLink(TQuickLinkList& list, int index, const QString& caption, const QString& url) {
    if (index < 0 || index >= list.size()) return false;
    list[index] = {CutToRecord(caption), url};
    return true;
}

// The old caption described the old address, so it is emptied; ButtonFace then shows the site root
// in its place.
bool ReplaceQuickLinkURL(TQuickLinkList& list, int index, const QString& url) {
    return EditQuickLink(list, index, QString(), url);
}

QString DropQuestion(const QString& shownCaption) {
    return QStringLiteral("Do you wish to replace this QuickLink (") + shownCaption +
           QStringLiteral(") with your new URL or do you want to add a new QuickLink");
}

bool ApplyDrop(TQuickLinkList& list, int buttonIndex, TDropAnswer answer, const QString& caption,
               const QString& url, int placeNewOnStart) {
    // A drop that hits no button adds the link whatever the answer is.
    if (buttonIndex < 0 || buttonIndex >= list.size()) {
        AddQuickLink(list, caption, url, placeNewOnStart);
        return true;
    }
    switch (answer) {
    case TDropAnswer::daReplace:
        return ReplaceQuickLinkURL(list, buttonIndex, url);
    case TDropAnswer::daAddNew:
        AddQuickLink(list, caption, url, placeNewOnStart);
        return true;
    case TDropAnswer::daCancel:
        break;
    }
    return false;
}

// Texts of up to 15 characters stay whole; one of 16 becomes its first 15 and three dots.
QString ShortCaption(const QString& text) {
    return text.size() <= 15 ? text : text.left(15) + QStringLiteral("...");
}

TButtonFace ButtonFace(const TQuickLinkRecord& link, const QString& siteRoot) {
    TButtonFace face{ShortCaption(link.Caption), link.Caption + QStringLiteral("\r\n") + link.URL};
    // An empty caption would leave the hint starting with a blank line, so the hint becomes the
    // address alone.
    if (face.Caption.isEmpty()) {
        face.Caption = ShortCaption(siteRoot);
        face.Hint = link.URL;
    }
    return face;
}

// One character above the space is enough; empty text and text of only spaces or control
// characters are refused.
bool EntryURLAccepted(const QString& url) {
    return std::any_of(url.begin(), url.end(), [](QChar c) { return c.unicode() > u' '; });
}

} // namespace QuickLinks

void TQuickLinksManager::Fill(const TQuickLinkList& list, int sortColumn) {
    RowList.clear();
    for (const TQuickLinkRecord& link : list)
        RowList.append({link.Caption, link.URL, false});
    SortBy = (sortColumn >= qcNum && sortColumn <= qcURL) ? sortColumn : qcNone;
    Ascending = true;
    FocusedRow = -1;
    Modified = false;
    // Runs last, because it reads the sort column, direction and focus set above.
    Sort();
}

TQuickLinkList TQuickLinksManager::Links() const {
    TQuickLinkList list;
    // Fill takes captions uncut, so the length limit is applied here as well. Selection is not
    // carried over.
    for (const TRow& row : RowList)
        list.append({QuickLinks::CutToRecord(row.Caption), row.URL});
    return list;
}

void TQuickLinksManager::HeaderClick(int column) {
    if (column < qcNum || column > qcURL) return;
    // Only a second click on the same column turns the direction. Another column takes over the
    // current one: after URL descending, a click on the title sorts descending too.
    if (column == SortBy) Ascending = !Ascending;
    SortBy = column;
    Sort();
}

void TQuickLinksManager::Sort() {
    if (SortBy != qcTitle && SortBy != qcURL) return; // "Num" compares nothing: the order stays
    const bool byTitle = SortBy == qcTitle;
    // Sorts indexes rather than rows, so the focused row can be found again by its old index.
    QList<int> order(RowList.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TRow &x = RowList[a], &y = RowList[b];
        const int c = QuickLinks::CompareAscii(byTitle ? x.Caption : x.URL, byTitle ? y.Caption : y.URL);
        return Ascending ? c < 0 : c > 0;
    });
    QList<TRow> sorted;
    int newFocus = -1;
    for (int i = 0; i < order.size(); ++i) {
        // With order {2, 0, 1} and focus on 0, the old row 0 is now at 1 and the focus follows it.
        // A focus of -1 matches nothing and stays -1.
        if (order[i] == FocusedRow) newFocus = i;
        sorted.append(RowList[order[i]]);
    }
    RowList = sorted;
    FocusedRow = newFocus;
}

void TQuickLinksManager::SetFocused(int row) {
    FocusedRow = (row >= 0 && row < Count()) ? row : -1;
}

void TQuickLinksManager::SetSelected(int row, bool selected) {
    if (row >= 0 && row < Count()) RowList[row].Selected = selected;
}

// Tag 0 selects all rows, 1 selects none, and other values invert each row.
void TQuickLinksManager::ChangeSelection(int tag) {
    for (TRow& row : RowList)
        row.Selected = tag == 0 ? true : tag == 1 ? false : !row.Selected;
}

bool TQuickLinksManager::MoveUp() {
    // A manual move ends the sorted state, even when the row cannot move. The next header click
    // therefore sorts in the current direction instead of turning it.
    SortBy = qcNone;
    if (FocusedRow <= 0) return false;
    RowList.swapItemsAt(FocusedRow, FocusedRow - 1);
    --FocusedRow;
    return true;
}

bool TQuickLinksManager::MoveDown() {
    SortBy = qcNone;
    if (FocusedRow < 0 || FocusedRow >= Count() - 1) return false;
    RowList.swapItemsAt(FocusedRow, FocusedRow + 1);
    ++FocusedRow;
    return true;
}

void TQuickLinksManager::AppendRow(const QString& caption, const QString& url) {
    // Clears the selection first, so the new row is the only one selected; it also takes the
    // focus. It stays at the end until the next sort.
    ChangeSelection(1);
    RowList.append({QuickLinks::CutToRecord(caption), url, true});
    FocusedRow = Count() - 1;
}

// The row keeps its place even if the new text would sort elsewhere.
bool TQuickLinksManager::EditFocused(const QString& caption, const QString& url) {
    if (FocusedRow < 0) return false;
    RowList[FocusedRow].Caption = QuickLinks::CutToRecord(caption);
    RowList[FocusedRow].URL = url;
    return true;
}

// Goes by selection, not focus. With rows 0 to 3, rows 0 and 2 selected and focus on 3, rows 1 and
// 3 remain and the focus becomes 1. A deleted focused row leaves no focus.
void TQuickLinksManager::DeleteSelected() {
    QList<TRow> kept;
    int newFocus = -1;
    for (int i = 0; i < Count(); ++i) {
        if (RowList[i].Selected) continue;
        if (i == FocusedRow) newFocus = int(kept.size());
        kept.append(RowList[i]);
    }
    RowList = kept;
    FocusedRow = newFocus;
    Modified = true;
}

void TQuickLinksManager::DeleteAll() {
    RowList.clear();
    FocusedRow = -1;
    Modified = true;
}

QString TQuickLinksManager::CountText() const {
    return QStringLiteral("%1 items").arg(Count());
}
