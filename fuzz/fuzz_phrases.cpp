// Arbitrary bytes go to the phrases-file reader: refusals are expected,
// crashes, reads outside the data and allocations from unchecked lengths are
// not. A refusal always carries a message; a file that was read whole writes
// back to bytes that read as the same table, and writing that table again
// gives the same bytes.

#include "browser/core/CommonPhrases.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CommonPhrases::TReadResult result = CommonPhrases::ParsePhrases(bytes);
    Check(result.Table.Count() <= TPhraseTable::PhraseTableMax);
    if (result.WriteLosesData()) {
        Check(!result.Error.isEmpty());
        return 0;
    }
    Check(result.Error.isEmpty());
    for (const TCommons& phrase : result.Table.Phrases)
        Check(phrase.Name.size() <= TCommons::NameMax);

    const QByteArray written = CommonPhrases::SerializePhrases(result.Table);
    const CommonPhrases::TReadResult back = CommonPhrases::ParsePhrases(written);
    Check(back.State == CommonPhrases::TReadState::rsWhole);
    Check(back.Table == result.Table);
    Check(CommonPhrases::SerializePhrases(back.Table) == written);
    return 0;
}
