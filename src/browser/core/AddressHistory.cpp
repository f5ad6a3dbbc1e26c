/*
 * Works on a history list that the caller owns and passes in, changing it in place. New addresses
 * go on top and are compared without regard to case, while removal and the dialog's selection need
 * an exact match. The dialog gets rows of its own, and HistoryFromRows turns rows back into a
 * history.
 */
#include "browser/core/AddressHistory.h"

#include <algorithm>

namespace AddressHistory {

namespace {

// Blanks and control characters, as trimming treats them.
bool IsTrimmed(QChar c) {
    // Tabs and line breaks fall under this too; a no-break space (U+00A0) does not.
    return c.unicode() <= u' ';
}

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool LessNoCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

QString GoAddress(const QString& boxText) {
    return TrimBlanks(boxText);
}

bool AddGoAddress(QStringList& history, const QString& address) {
    if (address.isEmpty() || history.contains(address, Qt::CaseInsensitive)) return false;
    history.prepend(address);
    return true;
}

bool RemoveExact(QStringList& history, const QString& text) {
    const qsizetype at = history.indexOf(text);
    if (at < 0) return false;
    history.removeAt(at);
    return true;
}

void SortHistory(QStringList& history) {
    // The sort is stable, so addresses differing only in case keep their order.
    std::stable_sort(history.begin(), history.end(), LessNoCase);
}

QString StripParams(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('?'));
    return at < 0 ? text : text.left(at);
}

int AddressBoxWidth(int barWidth) {
    // A bar of 600 gives 370; from 280 downwards the width stays at 50.
    return std::max(50, barWidth - 230);
}

THistoryDialogStart OpenHistoryDialog(const QString& currentText, QStringList& history) {
    // This test ignores case but the selection below does not: with "A.com" in the history and
    // "a.com" as current text, nothing is appended, no row is selected and Focused stays -1.
    if (!currentText.isEmpty() && !history.contains(currentText, Qt::CaseInsensitive))
        history.append(currentText);
    THistoryDialogStart start;
    int focusedBefore = -1;
    for (const QString& item : history) {
        // Compared before the cut, so long addresses must match in full.
        const bool selected = item == currentText;
        if (selected) focusedBefore = int(start.Rows.size());
        start.Rows.append({item.left(HistoryRowMax), selected});
    }
    // Sorting indexes instead of rows lets the focused row be found again. History "c", "a" with
    // current text "b" gives rows c, a, b with 2 focused; the order becomes 1, 2, 0 and Focused 1.
    QList<int> order(start.Rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return LessNoCase(start.Rows[a].Item, start.Rows[b].Item); });
    QList<THistoryRow> sorted;
    for (int i = 0; i < order.size(); ++i) {
        if (order[i] == focusedBefore) start.Focused = i;
        sorted.append(start.Rows[order[i]]);
    }
    start.Rows = sorted;
    return start;
}

QStringList HistoryFromRows(const QList<THistoryRow>& rows) {
    QStringList history;
    for (const THistoryRow& row : rows) {
        const QString item = TrimBlanks(row.Item);
        if (!item.isEmpty()) history.append(item);
    }
    return history;
}

QString CountText(int rows) {
    return QStringLiteral("%1 items").arg(rows);
}

} // namespace AddressHistory
