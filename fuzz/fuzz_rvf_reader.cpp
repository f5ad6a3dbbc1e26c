// Arbitrary bytes go to the note document reader: failures are expected,
// crashes, reads outside the data and runaway allocations are not. Whatever
// was read must form a sound document (every item's styles exist, continued
// paragraphs keep their style), and must write and read back to the same
// model and the same bytes.

#include "notes/core/RVData.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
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
    Check(backReport.Success && backReport.Complete);
    Check(back == document);
    Check(back.SaveRVFToBytes() == written);
    return 0;
}
