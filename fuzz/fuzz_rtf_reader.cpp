// Arbitrary bytes go to the RTF reader: refusals are expected, crashes,
// reads outside the data and runaway allocations are not. A refusal always
// says why; whatever was read is a document the RVF writer writes and the
// RVF reader reads back whole and equal.

#include "notes/core/RTFReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TCustomRVData document;
    ResetNotesStyles(document.Styles);
    TRTFReadReport report;
    int asked = 0;
    const bool read = ReadRTF(bytes, document, &report, [&asked](const QString&) -> std::optional<TRVPicture> {
        ++asked;
        return std::nullopt;
    });
    Check(read == report.Success);
    if (!read) Check(!report.Error.isEmpty() && report.ErrorOffset >= 0);
    Check(report.Complete == (read && report.Losses.isEmpty()));
    TCustomRVData back;
    TRVFReadReport rvf;
    Check(back.LoadRVFFromBytes(document.SaveRVFToBytes(), &rvf) || document.ItemCount() == 0);
    Check(document.ItemCount() == 0 || (rvf.Complete && back == document));
    return 0;
}
