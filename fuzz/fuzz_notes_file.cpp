// Arbitrary bytes go to the notes-file reader: refusals are expected,
// crashes, reads outside the data and runaway allocations are not. A refused
// file leaves the caller's notes as they were; a file that was read writes
// and reads back to the same bytes; every note's stored document goes
// through the document reader without harm.

#include "notes/core/NotesFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TNotesDocument notes;
    CreateDefaultNotes(notes);
    TNotesDocument salvage;
    TNotesReadReport report;
    if (!ReadNotesStream(bytes, notes, &report, &salvage)) {
        Check(!report.Error.isEmpty());
        Check(notes.Tree.TotalCount() == 2 && notes.NoteIDCounter == 2);
        Check(salvage.Tree.TotalCount() == report.NodesRead);
        return 0;
    }
    Check(notes.Tree.TotalCount() == report.NodesRead);
    notes.RestoreTreeState();

    for (TNode* node = notes.Tree.GetFirst(); node; node = notes.Tree.GetNext(node)) {
        TNoteData copy = *notes.Data(node);
        TCustomRVData document;
        LoadNoteContent(copy, document);
    }

    // Written without compressing, the records and contents come back as
    // they were read; written again, the bytes are the same.
    QByteArray first;
    Check(WriteNotesStream(notes, first, false));
    TNotesDocument back;
    Check(ReadNotesStream(first, back));
    back.RestoreTreeState();
    QByteArray second;
    Check(WriteNotesStream(back, second, false));
    Check(first == second);
    return 0;
}
