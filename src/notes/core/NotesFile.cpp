/*
 * Converts a tree of notes to the bytes of one file and back, and the stored content of a single
 * note to an editable document and back. The file holds a header, the focused node's ID, then for
 * each node in tree order a fixed-size record, a four-byte content length and the content. Nesting
 * is carried only by the level in each record. Reading builds a separate tree and hands it over
 * when the whole file was good; RestoreTreeState then applies the stored expansion and focus.
 * Saving takes both from the tree again. Loading a note's content sets its ContentState, which
 * decides whether storing may replace that content.
 */
#include "notes/core/NotesFile.h"

#include "base/CompressZip.h"
#include "base/DateFunctions.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

// ---------------------------------------------------------------- record codec

namespace {

// Field offsets of the stored record.
enum : int {
    // Each offset is a fixed part of the file format, so moving one makes existing files
    // unreadable. Bytes 1 to 3 are a gap that stays zero, and the last field ends at byte 320. A
    // short string needs one byte more than its capacity: the caption has bytes 8 to 91, so at
    // most 83 characters fit before the level.
    ofsExpanded = 0,
    ofsNodeID = 4,
    ofsCaption = 8,
    ofsLevel = 92,
    ofsReservedInt1 = 96,
    ofsEditorColor = 100,
    ofsKind = 104,
    ofsIconIndex = 108,
    ofsScrollPos = 112,
    ofsSelStartItem = 116,
    ofsSelEndItem = 120,
    ofsSelStartOffset = 124,
    ofsSelEndOffset = 128,
    ofsCaretItem = 132,
    ofsCaretOffset = 136,
    ofsReservedText1 = 140,
    ofsReservedInt2 = 208,
    ofsReservedInt3 = 212,
    ofsReservedByte1 = 216,
    ofsReservedByte2 = 217,
    ofsReservedByte3 = 218,
    ofsReservedText2 = 219,
    ofsCreated = 288,
    ofsReservedDate = 296,
    ofsLastOpened = 304,
    ofsContentFormat = 312,
    ofsReservedInt4 = 316,
};

void PutI32(char* record, int offset, qint32 value) {
    qToLittleEndian<qint32>(value, record + offset);
}

qint32 GetI32(const char* record, int offset) {
    return qFromLittleEndian<qint32>(record + offset);
}

// The bit pattern travels through an integer, because the byte order conversion must not treat the
// value as a number; memcpy avoids reading a double through a pointer of another type.
void PutDouble(char* record, int offset, double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, record + offset);
}

double GetDouble(const char* record, int offset) {
    const quint64 bits = qFromLittleEndian<quint64>(record + offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A length byte and the text, zero-padded to the capacity.
void PutShortString(char* record, int offset, const QByteArray& text, int capacity) {
    // Longer text is cut at the capacity, so it cannot run into the next field. Only the length
    // byte and the text are written here; the padding is the zeros NoteDataToBytes filled the
    // record with.
    const int length = int(qMin<qsizetype>(text.size(), capacity));
    record[offset] = char(quint8(length));
    std::memcpy(record + offset + 1, text.constData(), size_t(length));
}

QByteArray GetShortString(const char* record, int offset, int capacity) {
    // The cast to quint8 keeps lengths above 127 from turning negative where char is signed. A
    // length byte larger than the capacity, as in a damaged record, is cut to the capacity so that
    // the following fields are not read as text.
    const int length = qMin(int(quint8(record[offset])), capacity);
    return QByteArray(record + offset + 1, length);
}

} // namespace

QByteArray NoteDataToBytes(const TNoteData& note) {
    // Starting from zeros gives the gaps and the unused ends of short strings a fixed value, so
    // equal notes give equal bytes.
    QByteArray bytes(TNoteData::StoredSize, '\0');
    char* r = bytes.data();
    r[ofsExpanded] = char(note.Expanded);
    PutI32(r, ofsNodeID, note.NodeID);
    PutShortString(r, ofsCaption, note.Caption, TNoteData::CaptionCapacity);
    PutI32(r, ofsLevel, note.Level);
    PutI32(r, ofsReservedInt1, note.ReservedInt1);
    PutI32(r, ofsEditorColor, note.EditorColor);
    PutI32(r, ofsKind, note.Kind);
    PutI32(r, ofsIconIndex, note.IconIndex);
    PutI32(r, ofsScrollPos, note.ScrollPos);
    PutI32(r, ofsSelStartItem, note.SelStartItem);
    PutI32(r, ofsSelEndItem, note.SelEndItem);
    PutI32(r, ofsSelStartOffset, note.SelStartOffset);
    PutI32(r, ofsSelEndOffset, note.SelEndOffset);
    PutI32(r, ofsCaretItem, note.CaretItem);
    PutI32(r, ofsCaretOffset, note.CaretOffset);
    PutShortString(r, ofsReservedText1, note.ReservedText1, TNoteData::ReservedTextCapacity);
    PutI32(r, ofsReservedInt2, note.ReservedInt2);
    PutI32(r, ofsReservedInt3, note.ReservedInt3);
    r[ofsReservedByte1] = char(note.ReservedByte1);
    r[ofsReservedByte2] = char(note.ReservedByte2);
    r[ofsReservedByte3] = char(note.ReservedByte3);
    PutShortString(r, ofsReservedText2, note.ReservedText2, TNoteData::ReservedTextCapacity);
    PutDouble(r, ofsCreated, note.Created);
    PutDouble(r, ofsReservedDate, note.ReservedDate);
    PutDouble(r, ofsLastOpened, note.LastOpened);
    PutI32(r, ofsContentFormat, note.ContentFormat);
    PutI32(r, ofsReservedInt4, note.ReservedInt4);
    return bytes;
}

TNoteData NoteDataFromBytes(const QByteArray& bytes) {
    TNoteData note;
    // Too few bytes give a note with its default values rather than an error; ReadNotesStream
    // checks the remaining size before it calls this.
    if (bytes.size() < TNoteData::StoredSize) return note;
    const char* r = bytes.constData();
    note.Expanded = quint8(r[ofsExpanded]);
    note.NodeID = GetI32(r, ofsNodeID);
    note.Caption = GetShortString(r, ofsCaption, TNoteData::CaptionCapacity);
    note.Level = GetI32(r, ofsLevel);
    note.ReservedInt1 = GetI32(r, ofsReservedInt1);
    note.EditorColor = GetI32(r, ofsEditorColor);
    note.Kind = GetI32(r, ofsKind);
    note.IconIndex = GetI32(r, ofsIconIndex);
    note.ScrollPos = GetI32(r, ofsScrollPos);
    note.SelStartItem = GetI32(r, ofsSelStartItem);
    note.SelEndItem = GetI32(r, ofsSelEndItem);
    note.SelStartOffset = GetI32(r, ofsSelStartOffset);
    note.SelEndOffset = GetI32(r, ofsSelEndOffset);
    // The caret is stored for others to read; this program never restores it.
    note.ReservedText1 = GetShortString(r, ofsReservedText1, TNoteData::ReservedTextCapacity);
    note.ReservedInt2 = GetI32(r, ofsReservedInt2);
    note.ReservedInt3 = GetI32(r, ofsReservedInt3);
    note.ReservedByte1 = quint8(r[ofsReservedByte1]);
    note.ReservedByte2 = quint8(r[ofsReservedByte2]);
    note.ReservedByte3 = quint8(r[ofsReservedByte3]);
    note.ReservedText2 = GetShortString(r, ofsReservedText2, TNoteData::ReservedTextCapacity);
    note.Created = GetDouble(r, ofsCreated);
    note.ReservedDate = GetDouble(r, ofsReservedDate);
    note.LastOpened = GetDouble(r, ofsLastOpened);
    note.ContentFormat = GetI32(r, ofsContentFormat);
    return note;
}

// ---------------------------------------------------------------- the document

TNode* TNotesDocument::FindNodeByID(qint32 nodeID) const {
    // The search goes on after a match, so when several nodes carry the same ID the last one in
    // tree order is returned, as RestoreTreeState also picks it. Null means no node has the ID.
    TNode* found = nullptr;
    for (TNode* node = Tree.GetFirst(); node; node = Tree.GetNext(node)) {
        const TNoteData* data = Data(node);
        if (data && data->NodeID == nodeID) found = node;
    }
    return found;
}

void TNotesDocument::TakeFrom(TNotesDocument& other) {
    // Without this check, taking from itself would end with the document's own counters and focus
    // reset below.
    if (&other == this) return;
    Tree.TakeNodesFrom(other.Tree);
    FocusedNodeID = other.FocusedNodeID;
    NoteIDCounter = other.NoteIDCounter;
    NotesFolderCount = other.NotesFolderCount;
    NotesNoteCount = other.NotesNoteCount;
    // The nodes now belong to this document, so the source must not keep counts or a focused ID
    // that describe them.
    other.FocusedNodeID = -1;
    other.NoteIDCounter = 0;
    other.NotesFolderCount = 0;
    other.NotesNoteCount = 0;
}

// Puts the stored expansion and focus into the tree, to be called once the nodes are in place.
// Returns the node that got the focus, or null when the stored ID is -1 or matches no node.
TNode* TNotesDocument::RestoreTreeState() {
    Tree.BeginUpdate();
    Tree.ClearSelection();
    TNode* focus = nullptr;
    for (TNode* node = Tree.GetFirst(); node; node = Tree.GetNext(node)) {
        const TNoteData* data = Data(node);
        if (!data) continue;
        Tree.SetExpanded(node, data->Expanded != 0);
        // The test for -1 keeps a node whose own stored ID is -1 from being focused when the file
        // names no focused node.
        if (FocusedNodeID != -1 && data->NodeID == FocusedNodeID) focus = node;
    }
    if (focus) {
        Tree.SetSelected(focus, true);
        Tree.SetFocusedNode(focus);
    } else {
        Tree.SetFocusedNode(nullptr);
    }
    Tree.EndUpdate();
    return focus;
}

// ---------------------------------------------------------------- reading

namespace {

constexpr int NodeRecordSize = TNoteData::StoredSize;

// Fills in the report and returns false, so a caller can refuse in one return statement. An offset
// of -1 means the failure has no position in the file.
bool Refuse(TNotesReadReport& report, TNotesReadStatus status, const QString& message, qint64 offset) {
    report.Status = status;
    report.Error = message;
    report.ErrorOffset = offset;
    return false;
}

// Places a node by its stored level against the stored level of the node
// placed before it: the same level goes beside it, a deeper one inside it, a
// shallower one beside the nearest ancestor whose level is at most its own
// (at the top when there is none). Comparing stored levels keeps the shape
// of a file whose levels jump by more than one.
TNode* PlaceNode(TNotesDocument& read, TNode* previous, int level) {
    auto& tree = read.Tree;
    if (!previous) return tree.AddChild(nullptr);
    // The previous node's record must already be stored in the tree, since its level is read from
    // there.
    const int previousLevel = read.Data(previous)->Level;
    if (level == previousLevel) return tree.InsertNode(previous, TAttachMode::amInsertAfter);
    if (level > previousLevel) return tree.AddChild(previous);
    TNode* node = tree.GetParent(previous);
    // With stored levels 0, 2, 1 the second node goes inside the first. For the third, the climb
    // starts at the parent of the second, whose level 0 is not above 1, so the third is placed
    // beside the first.
    while (node && read.Data(node)->Level > level)
        node = tree.GetParent(node);
    if (!node) return tree.AddChild(nullptr);
    return tree.InsertNode(node, TAttachMode::amInsertAfter);
}

} // namespace

// On success the nodes go to notes; on failure notes is left as it was, and the nodes read before
// the damage go to salvage when one is given. The report may be null.
bool ReadNotesStream(const QByteArray& bytes, TNotesDocument& notes, TNotesReadReport* report,
                     TNotesDocument* salvage) {
    TNotesReadReport own;
    TNotesReadReport& r = report ? *report : own;
    r = TNotesReadReport();
    r.Status = TNotesReadStatus::nrsRead;

    // The shortest file accepted is the header and the focused ID with no records, which reads as
    // an empty tree.
    if (bytes.size() < NotesFileHeaderSize + 4)
        return Refuse(
            r, TNotesReadStatus::nrsTooShort,
            QStringLiteral("The notes file is too short (%1 bytes) to be a notes file.").arg(bytes.size()),
            0);
    if (std::memcmp(bytes.constData(), NotesFileHeader, NotesFileHeaderSize) != 0)
        return Refuse(r, TNotesReadStatus::nrsWrongHeader,
                      QStringLiteral("The file does not begin with the header of a notes file."), 0);

    TNotesDocument read;
    read.FocusedNodeID = qFromLittleEndian<qint32>(bytes.constData() + NotesFileHeaderSize);
    // Taken once, so that all nodes without a creation time get the same one.
    const double now = NowDateTime();
    qsizetype pos = NotesFileHeaderSize + 4;
    TNode* previous = nullptr;
    bool damaged = false;

    read.Tree.BeginUpdate();
    while (pos < bytes.size()) {
        const qsizetype left = bytes.size() - pos;
        if (left < NodeRecordSize + 4) {
            // The result is ignored and the loop left instead of returning, because the nodes read
            // so far must still be finished and offered to salvage. The message counts records
            // from one, hence NodesRead + 1.
            Refuse(r, TNotesReadStatus::nrsDamaged,
                   QStringLiteral("The notes file ends inside the record of node %1.").arg(r.NodesRead + 1),
                   pos);
            damaged = true;
            break;
        }
        TNoteData data = NoteDataFromBytes(bytes.mid(pos, NodeRecordSize));
        const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + pos + NodeRecordSize);
        const qsizetype contentStart = pos + NodeRecordSize + 4;
        // Comparing with the bytes that remain, rather than adding the length to the position,
        // cannot overflow. A claimed length of 500 with 120 bytes left is refused here, and the
        // reported offset is that of the length field.
        if (length > 0 && length > bytes.size() - contentStart) {
            Refuse(
                r, TNotesReadStatus::nrsDamaged,
                QStringLiteral("The note \"%1\" claims %2 bytes of content, but only %3 bytes remain in the "
                               "notes file.")
                    .arg(QString::fromLatin1(data.Caption))
                    .arg(length)
                    .arg(bytes.size() - contentStart),
                pos + NodeRecordSize);
            damaged = true;
            break;
        }
        if (length > 0) data.Content = bytes.mid(contentStart, length);
        // A negative length counts as no content. Adding it as it stands would move the position
        // backwards, and the loop could read the same records again without end.
        pos = contentStart + qMax<qint32>(length, 0);

        if (data.Created <= 0) data.Created = now;
        TNode* node = PlaceNode(read, previous, data.Level);
        previous = node;
        // A node of any kind other than nkNote counts as a folder.
        if (data.Kind == nkNote)
            ++read.NotesNoteCount;
        else
            ++read.NotesFolderCount;
        // The counter follows the highest ID read, not the number of nodes, as IDs may have gaps
        // or come in any order.
        if (data.NodeID > read.NoteIDCounter) read.NoteIDCounter = data.NodeID;
        *read.Data(node) = std::move(data);
        ++r.NodesRead;
    }
    // The expanded state travels with the nodes, so the tree writes back as
    // it was read even before its state is restored in a view.
    for (TNode* node = read.Tree.GetFirst(); node; node = read.Tree.GetNext(node))
        read.Tree.SetExpanded(node, read.Data(node)->Expanded != 0);
    read.Tree.EndUpdate();

    if (damaged) {
        if (salvage) salvage->TakeFrom(read);
        return false;
    }
    notes.TakeFrom(read);
    return true;
}

bool LoadNotesFile(const QString& path, TNotesDocument& notes, TNotesReadReport* report,
                   TNotesDocument* salvage) {
    TNotesReadReport own;
    TNotesReadReport& r = report ? *report : own;
    r = TNotesReadReport();
    // A missing file has its own status and no error text, so the caller can tell it from a file
    // that exists but cannot be read.
    if (!QFileInfo::exists(path)) {
        r.Status = TNotesReadStatus::nrsMissing;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refuse(
            r, TNotesReadStatus::nrsCannotOpen,
            QStringLiteral("The notes file \"%1\" cannot be read: %2").arg(path, file.errorString()), -1);
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so the error is checked separately;
    // otherwise a failed read would be reported as a damaged notes file.
    if (file.error() != QFileDevice::NoError)
        return Refuse(
            r, TNotesReadStatus::nrsCannotOpen,
            QStringLiteral("The notes file \"%1\" cannot be read: %2").arg(path, file.errorString()), -1);
    const bool ok = ReadNotesStream(bytes, notes, &r, salvage);
    // The messages of ReadNotesStream do not know the path, so it is put in front here; the
    // messages above already contain it.
    if (!ok && !r.Error.isEmpty()) r.Error = QStringLiteral("%1\n\n%2").arg(path, r.Error);
    return ok;
}

// ---------------------------------------------------------------- writing

namespace {

void AppendI32(QByteArray& out, qint32 value) {
    char raw[4];
    qToLittleEndian<qint32>(value, raw);
    out.append(raw, 4);
}

QByteArray CompressBytes(const QByteArray& bytes) {
    // QBuffer needs a pointer to an array that is not const. The copy shares its data with the
    // original, so it costs little. An ECompressError passes through to the caller.
    QByteArray source = bytes;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    CompressStream(in, out);
    return out.data();
}

} // namespace

// Besides filling out, this changes the notes: expansion and level are taken from the tree, and
// with compressNotes the plain documents are replaced by their compressed form in memory too.
bool WriteNotesStream(TNotesDocument& notes, QByteArray& out, bool compressNotes, QString* error) {
    auto& tree = notes.Tree;
    // Compress first, into scratch copies, so that a failure changes no note.
    std::vector<std::pair<TNoteData*, QByteArray>> compressed;
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        TNoteData* data = notes.Data(node);
        if (!data) continue;
        data->Expanded = tree.IsExpanded(node) ? 1 : 0;
        // The level comes from the actual nesting, so gaps between stored levels that PlaceNode
        // accepted are not written back.
        data->Level = tree.GetNodeLevel(node);
        // RTF content keeps its format, and content that is already compressed must not be
        // compressed a second time.
        if (!compressNotes || data->ContentFormat == ncfRtf || data->ContentFormat == ncfZippedRvf) continue;
        QByteArray packed;
        if (!data->Content.isEmpty()) {
            try {
                packed = CompressBytes(data->Content);
            } catch (const ECompressError& e) {
                if (error)
                    *error = QStringLiteral("The note \"%1\" cannot be compressed: %2")
                                 .arg(QString::fromLatin1(data->Caption), QString::fromUtf8(e.what()));
                return false;
            }
        }
        // An empty note is listed with empty bytes and still becomes ncfZippedRvf. LoadNoteContent
        // accepts that, since it checks for empty content before it decompresses. The pointers
        // stay valid because no node is added or removed before the next loop.
        compressed.emplace_back(data, packed);
    }
    for (auto& [data, packed] : compressed) {
        data->ContentFormat = ncfZippedRvf;
        data->Content = std::move(packed);
    }

    out.clear();
    out.append(NotesFileHeader, NotesFileHeaderSize);
    // The focus is taken from the tree, not from FocusedNodeID, so it must have been set in the
    // tree before saving. With nothing focused, -1 is written.
    const TNoteData* focused = notes.Data(tree.FocusedNode());
    AppendI32(out, focused ? focused->NodeID : -1);
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TNoteData* data = notes.Data(node);
        if (!data) continue;
        out.append(NoteDataToBytes(*data));
        AppendI32(out, qint32(data->Content.size()));
        out.append(data->Content);
    }
    return true;
}

bool SaveNotesFile(const QString& path, TNotesDocument& notes, QString* error, bool compressNotes) {
    QByteArray bytes;
    // The complete file is built in memory first, so a note that cannot be compressed fails before
    // the file on disk is touched.
    if (!WriteNotesStream(notes, bytes, compressNotes, error)) return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, which runs only
    // after every byte was written. After any failure the previous file is still there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error =
                QStringLiteral("The notes file \"%1\" cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- default tree

void CreateDefaultNotes(TNotesDocument& notes) {
    // Replaces the whole tree by a folder with one note in it, the note being selected and
    // focused.
    auto& tree = notes.Tree;
    tree.BeginUpdate();
    tree.Clear();
    TNoteData folder;
    folder.Expanded = 1;
    folder.NodeID = 1;
    folder.Caption = "Folder";
    folder.EditorColor = 0xFFFFFF;
    folder.Kind = nkFolder;
    folder.IconIndex = 0;
    TNode* folderNode = tree.AddChild(nullptr, folder);
    TNoteData note;
    note.Expanded = 1;
    note.NodeID = 2;
    note.Caption = "Note 1";
    note.Level = 0; // corrected at the first save
    note.EditorColor = 0xFFFFFF;
    note.Kind = nkNote;
    note.IconIndex = 16;
    TNode* noteNode = tree.AddChild(folderNode, note);
    // Nodes added directly to the tree are not counted, so the counters are set by hand. They must
    // agree with the nodes above: one folder, one note, 2 as the highest ID and the note as the
    // focused node.
    notes.NotesFolderCount = 1;
    notes.NotesNoteCount = 1;
    notes.NoteIDCounter = 2;
    notes.FocusedNodeID = 2;
    tree.ClearSelection();
    tree.SetSelected(noteNode, true);
    tree.EndUpdate();
    tree.SetFocusedNode(noteNode);
    tree.FullExpand();
}

// ---------------------------------------------------------------- a note's document

TNoteContentReport LoadNoteContent(TNoteData& note, TCustomRVData& document,
                                   const TRTFImportPicture& importPicture) {
    TNoteContentReport report;
    document.Clear();
    // Nothing stored is a complete empty document in every format, so such a note may be
    // overwritten later.
    if (note.Content.isEmpty()) {
        report.State = note.ContentState = TNoteContentState::ncsComplete;
        return report;
    }
    if (note.ContentFormat == ncfRtf) {
        // Styles the document already has are kept for the imported text; the standard ones are
        // set only when it has no text styles or no paragraph styles.
        if (document.Styles.TextStyles.isEmpty() || document.Styles.ParaStyles.isEmpty())
            ResetNotesStyles(document.Styles);
        TRTFReadReport rtf;
        ReadRTF(note.Content, document, &rtf, importPicture);
        report.State = note.ContentState =
            rtf.Complete ? TNoteContentState::ncsComplete : TNoteContentState::ncsPartial;
        report.Error = rtf.Error;
        report.Losses = rtf.Losses;
        return report;
    }
    QByteArray rvf;
    if (note.ContentFormat == ncfZippedRvf) {
        QBuffer in(&note.Content);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        try {
            DecompressStream(in, out);
        } catch (const ECompressError& e) {
            // The document stays empty and the note's content is unchanged. The partial state
            // makes StoreNoteContent refuse to replace that content by the empty document unless
            // told to.
            report.State = note.ContentState = TNoteContentState::ncsPartial;
            report.Decompressed = false;
            report.Error = QString::fromUtf8(e.what());
            return report;
        }
        rvf = out.data();
    } else {
        // Any format other than RTF and compressed RVF is read as plain RVF.
        rvf = note.Content;
    }
    TRVFReadReport rvfReport;
    document.LoadRVFFromBytes(rvf, &rvfReport);
    report.State = note.ContentState =
        rvfReport.Complete ? TNoteContentState::ncsComplete : TNoteContentState::ncsPartial;
    report.Error = rvfReport.Error;
    report.Losses = rvfReport.Losses;
    return report;
}

bool StoreNoteContent(TNoteData& note, const TCustomRVData& document, bool compress, bool overwritePartial,
                      QString* error) {
    // A document read in part lacks some of what is stored, and saving it would lose the rest for
    // good. The caller must ask for that with overwritePartial.
    if (note.ContentState == TNoteContentState::ncsPartial && !overwritePartial) {
        if (error)
            *error = QStringLiteral("The note \"%1\" was read only in part; its stored document is kept.")
                         .arg(QString::fromLatin1(note.Caption));
        return false;
    }
    const QByteArray rvf = document.SaveRVFToBytes();
    QByteArray stored;
    // An empty result is not compressed but stored as empty content, which loads again as a
    // complete empty document.
    if (compress && !rvf.isEmpty()) {
        try {
            stored = CompressBytes(rvf);
        } catch (const ECompressError& e) {
            if (error) *error = QString::fromUtf8(e.what());
            return false;
        }
    } else if (!compress) {
        stored = rvf;
    }
    // The note is changed only after compression succeeded, so a failure leaves it whole. Content
    // and format must change together, as the format decides how the bytes are read. A note that
    // held RTF becomes RVF here.
    note.Content = stored;
    note.ContentFormat = compress ? ncfZippedRvf : ncfRvf;
    note.ContentState = TNoteContentState::ncsComplete;
    return true;
}
