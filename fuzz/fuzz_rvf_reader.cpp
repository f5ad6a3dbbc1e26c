// Arbitrary bytes go to the note document reader: failures are expected,
// crashes, reads outside the data and runaway allocations are not. Whatever
// was read must form a sound document (every item's styles exist, continued
// paragraphs keep their style), and must write and read back to the same
// model and the same bytes.

#include "notes/core/RVData.h"
#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVTable.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckSound(const TCustomRVData& document);

// A table holds what its body said, its cells are sound documents, and a
// table read whole is written by the table writer into a body that reads
// back to the same table.
void CheckTable(const TRVTableItemInfo& item, const TCustomRVData& owner) {
    Check(item.Table != nullptr);
    const TRVTable& table = *item.Table;
    bool whole = table.Complete;
    for (const TRVTableCell& cell : table.Cells) {
        Check(cell.Document != nullptr);
        Check(cell.Row >= 0 && cell.Row < table.RowCount && cell.Col >= 0 && cell.Col < table.ColCount);
        Check(cell.ColSpan >= 1 && cell.RowSpan >= 1);
        CheckSound(*cell.Document);
        whole = whole && cell.DocumentComplete;
    }
    if (!whole) return;
    TRVTable back;
    Check(ReadRVTableBody(EncodeRVTableBody(table, owner.RVFOptions), owner, back));
    Check(back.Props == table.Props && back.Background == table.Background);
    Check(back.RowCount == table.RowCount && back.ColCount == table.ColCount);
    Check(back.Cells.size() == table.Cells.size());
    for (size_t i = 0; i < table.Cells.size(); ++i) {
        const TRVTableCell& a = table.Cells[i];
        const TRVTableCell& b = back.Cells[i];
        Check(a.Row == b.Row && a.Col == b.Col && a.ColSpan == b.ColSpan && a.RowSpan == b.RowSpan);
        Check(a.Props == b.Props && a.Background == b.Background && a.Data == b.Data);
    }
}

void CheckSound(const TCustomRVData& document) {
    for (int i = 0; i < document.ItemCount(); ++i) {
        const TCustomRVItemInfo& item = document.Item(i);
        Check(item.ParaNo >= 0 && item.ParaNo < document.Styles.ParaStyles.size());
        if (item.IsText()) {
            Check(item.StyleNo >= 0 && item.StyleNo < document.Styles.TextStyles.size());
            const auto& text = static_cast<const TRVTextItemInfo&>(item);
            Check(text.IsUnicode() == document.TextStyleOf(item).Unicode);
            Check(!text.IsUnicode() || text.ItemText.size() % 2 == 0);
        }
        if (item.SameAsPrev()) {
            Check(i > 0 && !document.Item(i - 1).IsFullLine() && !item.IsFullLine());
            Check(document.Item(i - 1).ParaNo == item.ParaNo);
        }
        Check(item.IsValid());
        if (item.StyleNo == rvsTable) CheckTable(static_cast<const TRVTableItemInfo&>(item), document);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    TCustomRVData document;
    ResetNotesStyles(document.Styles);
    TRVFReadReport report;
    document.LoadRVFFromBytes(input, &report);
    Check(report.Success || !report.Error.isEmpty());
    Check(!report.Complete || report.Success);
    CheckSound(document);

    const QByteArray written = document.SaveRVFToBytes();
    // A document without items writes nothing, its tables included.
    if (written.isEmpty()) {
        Check(document.ItemCount() == 0 && !document.EndCheckpoint);
        return 0;
    }
    TCustomRVData back;
    ResetNotesStyles(back.Styles);
    TRVFReadReport backReport;
    back.LoadRVFFromBytes(written, &backReport);
    // What was read whole reads back whole; a table kept as far as it was
    // read goes back with the bytes it was read from.
    Check(backReport.Success && (backReport.Complete || !report.Complete));
    Check(back == document);
    Check(back.SaveRVFToBytes() == written);
    return 0;
}
