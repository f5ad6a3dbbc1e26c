#pragma once
// The notes tree and its file "Notes.wdl": one record per folder or note, in
// pre-order, each followed by the note's stored document. Every note but the
// one in the editor stays in stored form (normally compressed RVF); the
// functions at the end turn stored bytes into a document model and back.
//
// Reading never changes the caller's tree unless the whole file was read:
// the file is read into a tree of its own, which replaces the caller's only
// on success. A file that exists but could not be read whole is reported so,
// and must not be written over without the user agreeing.

#include "notes/core/RTFReader.h"
#include "notes/core/RVData.h"
#include "platform/NodeTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

enum TNoteKind : qint32 { nkFolder = 0, nkNote = 2 };

enum TNoteContentFormat : qint32 {
    ncfRvf = 0,        // plain RVF
    ncfZippedRvf = 25, // RVF in block-compressed form
    ncfRtf = 35,       // RTF (old notes); any other value is read as plain RVF
};

// How far the stored document of a note was understood when it was last read
// into a document model (memory only).
enum class TNoteContentState {
    ncsNotRead, // not read since the file was read
    ncsComplete,
    ncsPartial, // read in part: its stored bytes must not be replaced unasked
};

// The record of one node, folder or note. Stored as 320 bytes (see
// NoteDataToBytes); reserved fields are written back as they were read.
struct TNoteData {
    static constexpr int StoredSize = 320;
    static constexpr int CaptionCapacity = 80;
    static constexpr int ReservedTextCapacity = 64;

    quint8 Expanded = 0; // refreshed from the tree at every save
    qint32 NodeID = 0;
    QByteArray Caption; // single-byte text, at most 80 bytes
    qint32 Level = 0;   // depth, 0 = top level; refreshed at every save
    qint32 ReservedInt1 = 0;
    qint32 EditorColor = 0;
    qint32 Kind = nkFolder;
    qint32 IconIndex = 0; // 0 folders, 16 notes
    qint32 ScrollPos = 0; // below 0: nothing is restored
    qint32 SelStartItem = 0;
    qint32 SelEndItem = 0;
    qint32 SelStartOffset = 0;
    qint32 SelEndOffset = 0;
    qint32 CaretItem = 0;     // stored, never restored
    qint32 CaretOffset = 0;   // stored, never restored
    QByteArray ReservedText1; // at most 64 bytes
    qint32 ReservedInt2 = 0;
    qint32 ReservedInt3 = 0;
    quint8 ReservedByte1 = 0;
    quint8 ReservedByte2 = 0;
    quint8 ReservedByte3 = 0;
    QByteArray ReservedText2; // at most 64 bytes; when set, focusing the node also selects it
    double Created = 0;       // day count from 1899-12-30
    double ReservedDate = 0;
    double LastOpened = 0;
    qint32 ContentFormat = ncfRvf;
    qint32 ReservedInt4 = 0; // kept in memory; never taken from the file

    // Memory only.
    QByteArray Content; // the note's stored document; empty for folders and unedited notes
    TNoteContentState ContentState = TNoteContentState::ncsNotRead;

    bool IsNote() const { return Kind == nkNote; }
    bool operator==(const TNoteData&) const = default;
};

// The 320 stored bytes of a record, little-endian, padding written as zeros.
// Text fields longer than their capacity are cut.
QByteArray NoteDataToBytes(const TNoteData& note);
// A record from 320 stored bytes (fewer give a zero record). CaretItem,
// CaretOffset and ReservedInt4 are not taken from the bytes, as the file's
// reader never restores them; a length byte beyond a text's capacity counts
// as the capacity.
TNoteData NoteDataFromBytes(const QByteArray& bytes);

// The notes: the tree, the focused node's ID read from the file and the
// counters of the tree's nodes.
class TNotesDocument {
public:
    TNodeTree<TNoteData> Tree;
    qint32 FocusedNodeID = -1; // as read from the file; -1 none
    qint32 NoteIDCounter = 0;  // highest node ID in use
    int NotesFolderCount = 0;
    int NotesNoteCount = 0;

    TNoteData* Data(const TNode* node) const { return Tree.GetNodeData(node); }
    // The last node in tree order with the ID (IDs are unique by
    // construction, but a file may repeat one); null when none.
    TNode* FindNodeByID(qint32 nodeID) const;
    // The ID for a new node: the counter + 1, which becomes the counter.
    qint32 NewNodeID() { return ++NoteIDCounter; }
    // Replaces this tree, its counters and focused ID by other's; other is
    // left empty. Focus and selection are not carried: see RestoreTreeState.
    void TakeFrom(TNotesDocument& other);
    // Expands and collapses every node by its record's Expanded and, when
    // FocusedNodeID names a node, clears the selection, selects it and
    // focuses it. Returns the focused node or null. The tree's focus events
    // run: the caller sets its loading flag around this.
    TNode* RestoreTreeState();
};

// ---- the notes file

inline constexpr char NotesFileHeader[] = "Trel - Wendrill v3.0 - ";
inline constexpr int NotesFileHeaderSize = 23;
inline constexpr const char* NotesFileNameText = "Notes.wdl";

enum class TNotesReadStatus {
    nrsRead,        // read whole
    nrsMissing,     // no file: nothing lost by writing one
    nrsCannotOpen,  // the file exists but cannot be read
    nrsTooShort,    // fewer than 27 bytes
    nrsWrongHeader, // not a notes file
    nrsDamaged,     // a record or a note's length runs beyond the file
};

struct TNotesReadReport {
    TNotesReadStatus Status = TNotesReadStatus::nrsMissing;
    QString Error;           // a clear message for every status but read and missing
    qint64 ErrorOffset = -1; // byte of the file where the damage was found
    int NodesRead = 0;       // nodes read whole (before the damage, when damaged)

    bool ReadWhole() const { return Status == TNotesReadStatus::nrsRead; }
    // The file exists and was not taken in whole: writing the notes over it
    // would lose what it holds, so that needs the user's agreement.
    bool OverwriteNeedsConsent() const {
        return Status != TNotesReadStatus::nrsRead && Status != TNotesReadStatus::nrsMissing;
    }
};

// Reads a whole notes file's bytes. On success notes is replaced by what was
// read (see TNotesDocument::TakeFrom; RestoreTreeState is left to the
// caller) and true is returned. Otherwise notes is untouched, the report
// says why, and salvage (when given) receives the nodes read before the
// damage, for a caller that offers them to the user.
bool ReadNotesStream(const QByteArray& bytes, TNotesDocument& notes, TNotesReadReport* report = nullptr,
                     TNotesDocument* salvage = nullptr);
// Reads the file when it exists (status nrsMissing and false when not).
bool LoadNotesFile(const QString& path, TNotesDocument& notes, TNotesReadReport* report = nullptr,
                   TNotesDocument* salvage = nullptr);

// The whole tree as file bytes. First refreshes every record's Expanded and
// Level from the tree; with compressNotes, every note whose format is
// neither RTF nor compressed becomes compressed (format 25) and its content
// is compressed now, so that after writing every note in memory is stored
// compressed. Returns false (error set, records possibly refreshed, no note
// content changed) when a note cannot be compressed.
bool WriteNotesStream(TNotesDocument& notes, QByteArray& out, bool compressNotes = true,
                      QString* error = nullptr);
// Writes the file through a save file: a failure leaves the old file whole.
// The caller first commits the open note (StoreNoteContent) and checks
// OverwriteNeedsConsent of the last read.
bool SaveNotesFile(const QString& path, TNotesDocument& notes, QString* error = nullptr,
                   bool compressNotes = true);

// Replaces the tree by the default one: a folder "Folder" (ID 1) holding the
// note "Note 1" (ID 2), both white; counts 1, NoteIDCounter 2; the note is
// selected and focused and the tree expanded (focus events run).
void CreateDefaultNotes(TNotesDocument& notes);

// ---- a note's stored document

struct TNoteContentReport {
    TNoteContentState State = TNoteContentState::ncsNotRead;
    bool Decompressed = true; // false: the compressed bytes are damaged; the document stays empty
    QString Error;            // why it was not read whole
    QStringList Losses;       // what was passed over (RVF reader's losses)
};

// Reads a note's stored document into document (cleared first), by its
// ContentFormat, and records in note.ContentState how far it was read. An
// empty Content gives an empty document, complete. A compressed document
// that cannot be decompressed leaves document empty and reports the error
// of the decompression ("Cannot Uncompress."). RTF content is read by the
// RTF reader over the notes' reset styles; pictures it names by location are
// asked of importPicture.
TNoteContentReport LoadNoteContent(TNoteData& note, TCustomRVData& document,
                                   const TRTFImportPicture& importPicture = {});

// Replaces a note's stored document by document's RVF: compressed (format
// 25) with compress, else plain RVF (format 0). Refuses, changing nothing,
// when the stored document was read only in part (ContentState partial)
// unless overwritePartial says the user agreed. Afterwards the note's state
// is complete.
bool StoreNoteContent(TNoteData& note, const TCustomRVData& document, bool compress = true,
                      bool overwritePartial = false, QString* error = nullptr);
