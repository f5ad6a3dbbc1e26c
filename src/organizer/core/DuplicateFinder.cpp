/*
 * Finds the bookmarks whose address occurs more than once by reading the entry streams of all
 * folders twice: the first pass counts each SiteURL in a hash, the second copies the rows whose
 * count reached 2. Both passes and the single-address count go through one walker, so they follow
 * the same folder and entry order. Nothing is kept between calls.
 */
#include "DuplicateFinder.h"

#include "URLEntryStream.h"
#include "base/DateFunctions.h"
#include "platform/AnsiCodec.h"

#include <QHash>

namespace {

// Walks every stored entry, folders in pre-order; the reader stops at damage.
template <class TVisit>
void ForEachStoredEntry(const TBookmarkDocument& document, QStringList* damaged, TVisit visit) {
    const TFolderTree& tree = document.Folders;
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = document.Folder(node);
        if (!folder || folder->Entries.isEmpty()) continue;
        URLEntryStream::TReader reader(folder->Entries.Bytes());
        TURLData row;
        // One row object is refilled for a whole folder, so a visitor that wants to keep a row has
        // to copy it, as FindDuplicates does with push_back.
        while (reader.Next(row, false))
            visit(row);
        // The entries' own error takes precedence over the reader's; either failure alone is
        // enough to report the folder.
        const QString failure = folder->Entries.Failed() ? folder->Entries.Error() : reader.Error();
        if ((reader.HasFailed() || folder->Entries.Failed()) && damaged)
            *damaged << QStringLiteral("Folder \"%1\": %2").arg(AnsiCodec::ToUnicode(folder->FolderName), failure);
    }
}

} // namespace

int CountURLOccurrences(const TBookmarkDocument& document, const QByteArray& url) {
    int count = 0;
    // Damage goes unreported here: the count then covers just the entries read before it.
    ForEachStoredEntry(document, nullptr, [&](const TURLData& row) { count += row.SiteURL == url; });
    return count;
}

TDuplicateScan FindDuplicates(const TBookmarkDocument& document) {
    // Counting every address once up front gives the same rows as asking the
    // count entry by entry, without walking all streams again for each entry.
    TDuplicateScan scan;
    QHash<QByteArray, int> counts;
    // Only this pass collects damage; handing the list to the second pass too would name each
    // damaged folder twice.
    ForEachStoredEntry(document, &scan.Damaged, [&](const TURLData& row) { ++counts[row.SiteURL]; });
    ForEachStoredEntry(document, nullptr, [&](const TURLData& row) {
        // With the addresses a, b, a stored in that order, the counts are 2 and 1, and both a rows
        // are added.
        if (counts.value(row.SiteURL) >= 2) scan.Rows.push_back(row);
    });
    return scan;
}

QString DuplicateColumnText(const TURLData& row, int column, int number, int dateDisplayStyle) {
    auto date = [&](double value) {
        return value <= 1.0 ? QString() : FormatDateTimeStyle(dateDisplayStyle, value);
    };
    switch (column) {
    case dcNumber:
        return QString::number(number);
    case dcTitle:
        return AnsiCodec::ToUnicode(row.SiteTitle);
    case dcURL:
        return AnsiCodec::ToUnicode(row.SiteURL);
    case dcAdded:
        return date(row.DateEntered);
    case dcLastVisit:
        return date(row.DateVisited);
    default:
        return QString();
    }
}
