#include "URLListRows.h"

#include "organizer/core/URLEntryStream.h"
#include "organizer/core/URLListCells.h"

#include <QtEndian>
#include <cstring>

namespace URLListRows {

TNode* AddRow(TURLTree& list, TURLData record) {
    TNode* row = list.AddChild(nullptr, std::move(record));
    list.AddChildWithoutRecord(row);
    return row;
}

int Load(TURLTree& list, const QByteArray& stream, bool expandAll, QString* error) {
    list.BeginUpdate();
    list.Clear();
    // Each entry is read straight into the record of its new row.
    URLEntryStream::TReader reader(stream);
    reader.ShareStream();
    std::vector<TNode*> selected;
    int count = 0;
    while (!reader.AtEnd()) {
        TNode* row = list.AddChild(nullptr);
        TURLData* record = list.GetNodeData(row);
        if (!reader.Next(*record)) {
            list.DeleteNode(row);
            break;
        }
        list.AddChildWithoutRecord(row);
        if (expandAll) list.SetExpanded(row, true);
        if (record->Selected) selected.push_back(row);
        ++count;
    }
    if (reader.HasFailed()) {
        if (error) *error = reader.Error();
        list.Clear();
        list.EndUpdate();
        return -1;
    }
    for (TNode* row : selected)
        list.SetSelected(row, true);
    list.EndUpdate();
    return count;
}

void Store(TURLTree& list, QByteArray& stream) {
    // One allocation for the whole folder rather than one per entry.
    qsizetype total = stream.size();
    for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row))
        if (const TURLData* record = list.GetNodeData(row))
            total += BookmarkRecord::URLRecordSize + 16 +
                     std::min<qsizetype>(record->SiteComments.size(), URLEntryStream::MaxDescriptionBytes) +
                     record->Thumbnail.size() + record->PagePicture.size() + record->SpareBlock.size();
    stream.reserve(total);
    for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row)) {
        TURLData* record = list.GetNodeData(row);
        if (!record) continue;
        record->Selected = list.IsSelected(row);
        URLEntryStream::AppendEntry(stream, *record);
    }
}

namespace {

// Whether the rows, in list order, would be stored as exactly the bytes of
// stream, apart from each record's Selected byte: every row still as Load
// made it from this very stream (its blocks sharing the stream's memory
// where they were stored), none added, removed, moved or changed. A row's
// block that was changed, however, owns new memory; its record and
// description are compared as they would be written.
bool RowsMatchStream(TURLTree& list, const QByteArray& stream) {
    using namespace BookmarkRecord;
    const char* base = stream.constData();
    const qsizetype size = stream.size();
    qsizetype pos = 0;
    char record[URLRecordSize];
    for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row)) {
        const TURLData* data = list.GetNodeData(row);
        if (!data || size - pos < URLRecordSize + 16) return false;
        EncodeURLRecord(*data, record);
        if (std::memcmp(record + 1, base + pos + 1, URLRecordSize - 1) != 0) return false;
        pos += URLRecordSize;
        const QByteArray* blocks[] = {&data->SiteComments, &data->Thumbnail, &data->PagePicture,
                                      &data->SpareBlock};
        for (const QByteArray* block : blocks) {
            if (size - pos < 4) return false;
            const qint32 length = qFromLittleEndian<qint32>(base + pos);
            pos += 4;
            if (length != block->size() || length > size - pos) return false;
            // The description is short: compared. The pictures must be the
            // very bytes read, which a change would have copied away.
            const bool same = block == &data->SiteComments
                                  ? std::memcmp(block->constData(), base + pos, size_t(length)) == 0
                                  : length == 0 || block->constData() == base + pos;
            if (!same) return false;
            pos += length;
        }
    }
    return pos == size;
}

// Where the entry at pos ends, in a stream RowsMatchStream has walked.
qsizetype EntryEnd(const QByteArray& stream, qsizetype pos) {
    pos += BookmarkRecord::URLRecordSize;
    for (int block = 0; block < 4; ++block)
        pos += 4 + qFromLittleEndian<qint32>(stream.constData() + pos);
    return pos;
}

} // namespace

void Replace(TURLTree& list, QByteArray& stream) {
    if (RowsMatchStream(list, stream)) {
        // Passed through: only the selected states are brought up to date,
        // in a copy of their own when some changed (the rows share the
        // stream's memory, which must not change under them).
        bool copied = false;
        qsizetype pos = 0;
        for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row)) {
            TURLData* record = list.GetNodeData(row);
            record->Selected = list.IsSelected(row);
            const char selected = record->Selected ? 1 : 0;
            if (stream.constData()[pos] != selected) {
                if (!copied) {
                    stream = QByteArray(stream.constData(), stream.size());
                    copied = true;
                }
                stream.data()[pos] = selected;
            }
            pos = EntryEnd(stream, pos);
        }
        return;
    }
    // Emptied in place: the memory the folder's bytes took is written again
    // rather than handed back and asked for anew.
    const qsizetype previousCapacity = stream.capacity();
    stream.resize(0);
    Store(list, stream);
    // Far smaller than before (rows were removed): give the rest back.
    if (stream.capacity() == previousCapacity && previousCapacity > 2 * stream.size() + (1 << 20))
        stream.squeeze();
}

void SetCompare(TURLTree& list, std::function<bool()> wantHiddenPasswords) {
    list.OnCompareNodes = [&list, hidden = std::move(wantHiddenPasswords)](TNode* a, TNode* b, int column) {
        const TURLData* ra = list.GetNodeData(a);
        const TURLData* rb = list.GetNodeData(b);
        if (!ra || !rb) return 0;
        return URLList::CompareRows(*ra, *rb, column, hidden && hidden());
    };
}

void Sort(TURLTree& list, int column, TSortDirection direction, bool wantHiddenPasswords) {
    using namespace URLList;
    const TSortKeyKind kind = SortKeyKind(column, wantHiddenPasswords);
    if (kind == TSortKeyKind::skNone || list.ChildCount(nullptr) < 2) return; // every pair equal
    const bool ascending = direction == TSortDirection::sdAscending;
    // The keys are gathered from the records once, so the sort itself walks
    // one array, not the rows and their records.
    std::vector<TNode*> order;
    order.reserve(list.ChildCount(nullptr));
    if (kind == TSortKeyKind::skText) {
        // The texts, ASCII letters folded to small ones, side by side in one
        // buffer: compared with memcmp they keep CompareTextNoCase's order,
        // and the sort reads one compact block rather than texts scattered
        // among the records.
        struct TKey {
            qsizetype Offset;
            qsizetype Length;
            TNode* Row;
        };
        std::vector<TKey> keyed;
        keyed.reserve(list.ChildCount(nullptr));
        qsizetype total = 0;
        for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row))
            if (const TURLData* record = list.GetNodeData(row)) total += SortText(*record, column).size();
        QByteArray folded(total, Qt::Uninitialized);
        char* out = folded.data();
        qsizetype offset = 0;
        for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row)) {
            const TURLData* record = list.GetNodeData(row);
            const qsizetype length = record ? SortText(*record, column).size() : 0;
            const char* text = record ? SortText(*record, column).constData() : nullptr;
            for (qsizetype i = 0; i < length; ++i) {
                const char c = text[i];
                out[offset + i] = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
            }
            keyed.push_back({offset, length, row});
            offset += length;
        }
        const char* base = folded.constData();
        const auto less = [base](const TKey& a, const TKey& b) {
            const int byBytes =
                std::memcmp(base + a.Offset, base + b.Offset, size_t(std::min(a.Length, b.Length)));
            return byBytes != 0 ? byBytes < 0 : a.Length < b.Length;
        };
        if (ascending)
            std::stable_sort(keyed.begin(), keyed.end(), less);
        else
            std::stable_sort(keyed.begin(), keyed.end(),
                             [&less](const TKey& a, const TKey& b) { return less(b, a); });
        for (const TKey& key : keyed)
            order.push_back(key.Row);
    } else {
        std::vector<std::pair<double, TNode*>> keyed;
        keyed.reserve(list.ChildCount(nullptr));
        for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row)) {
            const TURLData* record = list.GetNodeData(row);
            keyed.emplace_back(record ? SortNumber(*record, column) : 0.0, row);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? CompareNumbers(a.first, b.first) < 0 : CompareNumbers(b.first, a.first) < 0;
        });
        for (const auto& item : keyed)
            order.push_back(item.second);
    }
    list.ArrangeChildren(nullptr, order);
}

TNode* BookmarkRow(const TURLTree& list, TNode* node) {
    if (!node) return nullptr;
    return list.IsTopLevel(node) ? node : list.GetParent(node);
}

bool MoveFocusedRowTo(TURLTree& list, TNode* target, bool below) {
    list.SetSortState(-1, list.SortDirection());
    TNode* focused = BookmarkRow(list, list.FocusedNode());
    target = BookmarkRow(list, target);
    if (!focused || !target || focused == target || list.SelectedCount() == 0) return false;
    return list.MoveTo(focused, target, below ? TAttachMode::amInsertAfter : TAttachMode::amInsertBefore);
}

bool MoveFocusedRowBy(TURLTree& list, int step) {
    TNode* focused = BookmarkRow(list, list.FocusedNode());
    if (!focused) return false;
    list.SetSortState(-1, list.SortDirection());
    if (step < 0) {
        if (TNode* previous = list.GetPreviousSibling(focused))
            list.MoveTo(focused, previous, TAttachMode::amInsertBefore);
    } else if (step > 0) {
        if (TNode* next = list.GetNextSibling(focused))
            list.MoveTo(focused, next, TAttachMode::amInsertAfter);
    }
    return true;
}

TNode* RemoveSelectedRows(TURLTree& list) {
    if (list.SelectedCount() == 0) return nullptr;
    TNode* next = FindNodeToFocusAfterRemoval(&list);
    std::vector<TNode*> rows;
    rows.reserve(list.SelectedCount());
    for (TNode* node : list.GetSelectedNodes())
        if (list.IsTopLevel(node)) rows.push_back(node);
    // Removed together, neighbours in runs: one signal per run, or one reset.
    list.DeleteNodes(rows);
    if (next) {
        list.BeginUpdate();
        list.ClearSelection();
        list.SetSelected(next, true);
        list.SetFocusedNode(next);
        list.EndUpdate();
    }
    return next;
}

} // namespace URLListRows
