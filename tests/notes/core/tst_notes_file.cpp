// The notes file: the stored node record field by field, reading a file made
// by hand from its byte layout, refused and damaged files (which leave the
// caller's notes as they were), writing and reading back, the default tree,
// and a note's stored document turned into a model and back.

#include "RVFTestSupport.h"

#include "base/CompressZip.h"
#include "notes/core/NotesFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

namespace {

// Reads a stored integer the way the file holds it, low byte first, on whatever machine the test
// runs. The four bytes from offset on must exist, which is why the tests compare sizes before they
// look at offsets.
qint32 I32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// The eight bytes are put in order as an integer first and only then copied into a double. Going
// through memcpy keeps the bit pattern as it is and asks no alignment of the offset.
double DoubleAt(const QByteArray& bytes, int offset) {
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A fixture that cannot be opened comes back as an empty array, not as an error, so
// handMadeFileReads checks the size before anything else. ORVELLE_FIXTURES has to be a string
// literal, because it is joined to the path at compile time.
QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(ORVELLE_FIXTURES "/notes/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Gives the bytes that CompressStream makes of the input. The tests compare a note's stored
// content with this result and so need no compressed bytes written out by hand.
QByteArray Compressed(const QByteArray& bytes) {
    // QBuffer wants a pointer to an array it may change, so the constant argument is copied first.
    QByteArray source = bytes;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    CompressStream(in, out);
    return out.data();
}

// Shape of a tree: each node as level and caption, in pre-order.
QStringList Shape(const TNotesDocument& notes) {
    QStringList shape;
    // The order of the captions comes from GetNext, which has to enter a node's children before
    // its siblings. A folder "Work" holding "Plan", followed by "Home", gives 0:Work, 1:Plan,
    // 0:Home.
    for (TNode* node = notes.Tree.GetFirst(); node; node = notes.Tree.GetNext(node))
        shape << QStringLiteral("%1:%2")
                     .arg(notes.Tree.GetNodeLevel(node))
                     .arg(QString::fromLatin1(notes.Data(node)->Caption));
    return shape;
}

// A record with the given level and caption, as the file stores it.
QByteArray NodeBytes(qint32 id, qint32 level, const QByteArray& caption, qint32 kind = nkFolder) {
    TNoteData data;
    data.NodeID = id;
    data.Level = level;
    data.Caption = caption;
    data.Kind = kind;
    // A time other than 0, because the reader replaces a stored 0 with the time of reading.
    data.Created = 1.5;
    // The four zero bytes after the 320 of the record are the content length, so a node made here
    // takes 324 bytes and has no content.
    return NoteDataToBytes(data) + Le32(0);
}

// The 27 bytes before the first node: 23 of header text, then the ID of the focused node. The
// default of -1 is what the writer stores for a tree without focus, as emptyTreeWrites27Bytes
// shows.
QByteArray FileHead(qint32 focusedID = -1) {
    return QByteArray(NotesFileHeader, NotesFileHeaderSize) + Le32(focusedID);
}

} // namespace

// Qt Test calls the private slots one after another, and a slot ending in _data fills the table
// for the slot of the same name. The tests share no members: each builds its own notes, so they
// can be run singly or in another order.
class TestNotesFile : public QObject {
    Q_OBJECT

private slots:
    void recordFieldsAtTheirOffsets();
    void recordTextsCutAndClamped();
    void handMadeFileReads();
    void refusedFilesLeaveNotesUntouched_data();
    void refusedFilesLeaveNotesUntouched();
    void damagedFileOffersWhatWasRead();
    void levelsRebuildTheShape_data();
    void levelsRebuildTheShape();
    void focusedIdMatchingNothingOrTwice();
    void emptyTreeWrites27Bytes();
    void writingCompressesAndKeepsRtf();
    void writeAndReadBack();
    void saveAndLoadThroughFiles();
    void defaultTree();
    void noteContentRoundTrip();
    void damagedNoteContentKeepsItsBytes();
    void partlyReadNoteIsNotOverwrittenUnasked();
};

void TestNotesFile::recordFieldsAtTheirOffsets() {
    // The fields get values that differ from each other, so two fields swapped in the layout show
    // up as a wrong number at an offset. 0x01020304 has four different bytes and would also reveal
    // a wrong byte order.
    TNoteData data;
    data.Expanded = 1;
    data.NodeID = 0x01020304;
    data.Caption = "Caption text";
    data.Level = 5;
    data.ReservedInt1 = -6;
    data.EditorColor = 0x00C0FFEE;
    data.Kind = nkNote;
    data.IconIndex = 16;
    data.ScrollPos = -9;
    data.SelStartItem = 10;
    data.SelEndItem = 11;
    data.SelStartOffset = 12;
    data.SelEndOffset = 13;
    data.CaretItem = 14;
    data.CaretOffset = 15;
    data.ReservedText1 = "reserved one";
    data.ReservedInt2 = 17;
    data.ReservedInt3 = 18;
    data.ReservedByte1 = 19;
    data.ReservedByte2 = 20;
    data.ReservedByte3 = 21;
    data.ReservedText2 = "two";
    data.Created = 45123.25;
    data.ReservedDate = 44000.5;
    data.LastOpened = 45124.75;
    data.ContentFormat = ncfZippedRvf;
    data.ReservedInt4 = 0x7A7B7C7D;

    const QByteArray bytes = NoteDataToBytes(data);
    // Checked first because the lines below read at fixed offsets up to 316 + 4. A failed QCOMPARE
    // leaves the function, so a short record is never read past its end.
    QCOMPARE(bytes.size(), 320);
    QCOMPARE(quint8(bytes[0]), quint8(1));
    // Three bytes of padding bring the next integer to offset 4. They must be zero, or equal
    // records would not give equal bytes.
    QCOMPARE(bytes.mid(1, 3), QByteArray(3, '\0'));
    QCOMPARE(I32At(bytes, 4), 0x01020304);
    // Texts are stored as a length byte followed by a fixed area. Here the length is at 8 and the
    // area of 80 runs from 9 to 88, so with three bytes of padding the next integer falls on 92.
    QCOMPARE(quint8(bytes[8]), quint8(12));
    QCOMPARE(bytes.mid(9, 12), QByteArray("Caption text"));
    QCOMPARE(bytes.mid(21, 71), QByteArray(71, '\0')); // rest of the caption and the padding
    QCOMPARE(I32At(bytes, 92), 5);
    QCOMPARE(I32At(bytes, 96), -6);
    QCOMPARE(I32At(bytes, 100), 0x00C0FFEE);
    QCOMPARE(I32At(bytes, 104), 2);
    QCOMPARE(I32At(bytes, 108), 16);
    QCOMPARE(I32At(bytes, 112), -9);
    QCOMPARE(I32At(bytes, 116), 10);
    QCOMPARE(I32At(bytes, 120), 11);
    QCOMPARE(I32At(bytes, 124), 12);
    QCOMPARE(I32At(bytes, 128), 13);
    QCOMPARE(I32At(bytes, 132), 14);
    QCOMPARE(I32At(bytes, 136), 15);
    // The same form with an area of 64: length at 140, text from 141 to 204, padding to 208.
    QCOMPARE(quint8(bytes[140]), quint8(12));
    QCOMPARE(bytes.mid(141, 12), QByteArray("reserved one"));
    QCOMPARE(I32At(bytes, 208), 17);
    QCOMPARE(I32At(bytes, 212), 18);
    QCOMPARE(quint8(bytes[216]), quint8(19));
    QCOMPARE(quint8(bytes[217]), quint8(20));
    QCOMPARE(quint8(bytes[218]), quint8(21));
    // The length of the third text follows directly on the three single bytes at 216 to 218. Its
    // area runs from 220 to 283.
    QCOMPARE(quint8(bytes[219]), quint8(3));
    QCOMPARE(bytes.mid(220, 3), QByteArray("two"));
    // Four bytes of padding, since the first double starts at a multiple of eight, 288.
    QCOMPARE(bytes.mid(284, 4), QByteArray(4, '\0'));
    QCOMPARE(DoubleAt(bytes, 288), 45123.25);
    QCOMPARE(DoubleAt(bytes, 296), 44000.5);
    QCOMPARE(DoubleAt(bytes, 304), 45124.75);
    QCOMPARE(I32At(bytes, 312), 25);
    QCOMPARE(I32At(bytes, 316), 0x7A7B7C7D);

    // Back: every field but the caret and ReservedInt4, which the reader
    // never takes from the file.
    TNoteData back = NoteDataFromBytes(bytes);
    QCOMPARE(back.CaretItem, 0);
    QCOMPARE(back.CaretOffset, 0);
    QCOMPARE(back.ReservedInt4, 0);
    // The three fields the reader leaves at 0 are filled in by hand, so that the comparison below
    // covers all the others at once.
    back.CaretItem = data.CaretItem;
    back.CaretOffset = data.CaretOffset;
    back.ReservedInt4 = data.ReservedInt4;
    QVERIFY(back == data);
}

void TestNotesFile::recordTextsCutAndClamped() {
    TNoteData data;
    // Both texts are longer than their areas. 100 characters are cut to 80 and 70 to 64, and the
    // length byte tells the cut length, not the original one.
    data.Caption = QByteArray(100, 'c');
    data.ReservedText1 = QByteArray(70, 'r');
    QByteArray bytes = NoteDataToBytes(data);
    QCOMPARE(quint8(bytes[8]), quint8(80));
    QCOMPARE(quint8(bytes[140]), quint8(64));
    // The record keeps its size: the text that did not fit has not pushed the later fields along.
    QCOMPARE(bytes.size(), 320);
    // A damaged length byte beyond the capacity reads the capacity only.
    bytes[8] = char(255);
    // With a claimed length of 200 the reader must stop after the 64 bytes from 220 to 283. Going
    // on would take in the dates that start at 288.
    bytes[219] = char(200);
    const TNoteData back = NoteDataFromBytes(bytes);
    QCOMPARE(back.Caption, QByteArray(80, 'c'));
    QCOMPARE(back.ReservedText2.size(), 64);
}

void TestNotesFile::handMadeFileReads() {
    const QByteArray bytes = Fixture("three_nodes.wdl");
    // 27 bytes of head, three nodes of 324 and the 227 bytes of the "Plan" note's content make
    // 1226.
    QCOMPARE(bytes.size(), 1226);
    TNotesDocument notes;
    TNotesReadReport report;
    QVERIFY(ReadNotesStream(bytes, notes, &report));
    QVERIFY(report.ReadWhole());
    QVERIFY(!report.OverwriteNeedsConsent());
    QCOMPARE(report.NodesRead, 3);
    QCOMPARE(Shape(notes), QStringList({"0:Work", "1:Plan", "0:Home"}));
    QCOMPARE(notes.FocusedNodeID, 3);
    // The highest ID in the file is 3 and the counter stands there after reading. defaultTree
    // shows that NewNodeID then hands out the number after the counter.
    QCOMPARE(notes.NoteIDCounter, 3);
    QCOMPARE(notes.NotesFolderCount, 2);
    QCOMPARE(notes.NotesNoteCount, 1);

    TNode* plan = notes.FindNodeByID(3);
    // The pointer is tested before it is used, so a missing node ends the test with a message and
    // not with a crash.
    QVERIFY(plan);
    const TNoteData& note = *notes.Data(plan);
    QCOMPARE(note.Caption, QByteArray("Plan"));
    QCOMPARE(note.EditorColor, 0xE0FFFF);
    QCOMPARE(note.ScrollPos, 7);
    QCOMPARE(note.SelEndItem, 0);
    QCOMPARE(note.SelStartOffset, 1);
    QCOMPARE(note.SelEndOffset, 3);
    QCOMPARE(note.CaretItem, 0); // stored 5, never restored
    QCOMPARE(note.CaretOffset, 0);
    QCOMPARE(note.Created, 45001.25);
    QCOMPARE(note.Content, HelloResetFixture());
    // Created 0 becomes the time of reading.
    QVERIFY(notes.Data(notes.FindNodeByID(2))->Created > 40000);
    QCOMPARE(notes.Data(notes.FindNodeByID(2))->Content, QByteArray());

    // Expansion comes with the nodes, focus when the state is restored.
    QVERIFY(notes.Tree.IsExpanded(notes.FindNodeByID(1)));
    // Reading sets only FocusedNodeID. RestoreTreeState looks that ID up, focuses and selects the
    // node and returns it, so a caller has to make this second call after a read.
    QVERIFY(!notes.Tree.FocusedNode());
    QCOMPARE(notes.RestoreTreeState(), plan);
    QCOMPARE(notes.Tree.FocusedNode(), plan);
    QVERIFY(notes.Tree.IsSelected(plan));

    // The plain RVF note reads whole.
    TCustomRVData document = ResetDocument();
    const TNoteContentReport content = LoadNoteContent(*notes.Data(plan), document);
    QCOMPARE(content.State, TNoteContentState::ncsComplete);
    QCOMPARE(document.ItemCount(), 1);
    QCOMPARE(document.TextItem(0)->Text(), QStringLiteral("Hello"));
}

void TestNotesFile::refusedFilesLeaveNotesUntouched_data() {
    // The column names must be the ones QFETCH uses in the test below. The status is passed as an
    // int and compared with the cast enum value.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorPart");
    const QByteArray good = Fixture("three_nodes.wdl");
    QByteArray wrongHeader = good;
    wrongHeader[5] = 'x';
    QByteArray zeroInHeader = good;
    // Byte 22 is the last of the 23 header bytes, so this row shows that the header is compared to
    // its very end.
    zeroInHeader[22] = '\0';
    QByteArray longLength = good;
    // The length of the "Plan" note, at 27 + 324 + 320.
    qToLittleEndian<qint32>(5000, longLength.data() + 27 + 324 + 320);
    QByteArray hugeLength = good;
    // The largest value of the field. Adding it to a position in 32 bits would overflow, and
    // reserving memory for it before the check would ask for 2 GB, so the length has to be held
    // against the bytes that remain.
    qToLittleEndian<qint32>(0x7FFFFFFF, hugeLength.data() + 27 + 324 + 320);

    QTest::newRow("empty") << QByteArray() << int(TNotesReadStatus::nrsTooShort) << "too short";
    // One byte less than the smallest notes file, which is the 27 bytes of an empty tree.
    QTest::newRow("26 bytes") << good.left(26) << int(TNotesReadStatus::nrsTooShort) << "too short";
    QTest::newRow("wrong header") << wrongHeader << int(TNotesReadStatus::nrsWrongHeader) << "header";
    QTest::newRow("zero in header") << zeroInHeader << int(TNotesReadStatus::nrsWrongHeader) << "header";
    QTest::newRow("record cut short")
        << good.left(27 + 200) << int(TNotesReadStatus::nrsDamaged) << "ends inside the record of node 1";
    // The record itself is complete here and just its content length is missing. That counts as an
    // end inside the record too.
    QTest::newRow("length missing") << good.left(27 + 320) << int(TNotesReadStatus::nrsDamaged)
                                    << "ends inside the record";
    QTest::newRow("content beyond the end")
        << longLength << int(TNotesReadStatus::nrsDamaged) << "claims 5000 bytes";
    QTest::newRow("huge length") << hugeLength << int(TNotesReadStatus::nrsDamaged) << "claims 2147483647";
    // 1226 less 330 leaves 896 bytes: the 324 of "Home" are gone and with them the last 6 of
    // Plan's content, so 221 of 227 bytes are there.
    QTest::newRow("content cut short")
        << good.left(good.size() - 330) << int(TNotesReadStatus::nrsDamaged) << "only";
}

void TestNotesFile::refusedFilesLeaveNotesUntouched() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, errorPart);
    TNotesDocument notes;
    // The notes start with the default tree, so that there is something a refused read could
    // spoil.
    CreateDefaultNotes(notes);
    // The pointer is kept to tell an untouched tree from one that was cleared and built again with
    // the same captions.
    TNode* focused = notes.Tree.FocusedNode();
    TNotesReadReport report;
    QVERIFY(!ReadNotesStream(bytes, notes, &report));
    QCOMPARE(int(report.Status), status);
    QVERIFY2(report.Error.contains(errorPart), qPrintable(report.Error));
    // A file that is there but could not be read may still hold the user's notes, so saving over
    // it needs a question first. A missing file needs none, as saveAndLoadThroughFiles shows.
    QVERIFY(report.OverwriteNeedsConsent());
    QCOMPARE(Shape(notes), QStringList({"0:Folder", "1:Note 1"}));
    QCOMPARE(notes.Tree.FocusedNode(), focused);
    QCOMPARE(notes.NoteIDCounter, 2);
    QCOMPARE(notes.NotesNoteCount, 1);
    QCOMPARE(notes.FocusedNodeID, 2);
}

void TestNotesFile::damagedFileOffersWhatWasRead() {
    const QByteArray good = Fixture("three_nodes.wdl");
    TNotesDocument notes, salvage;
    TNotesReadReport report;
    // Ten bytes off the end leave 314 of the last node's 324, so its record is incomplete. The
    // nodes read before it go to the salvage document and the caller's own notes stay empty.
    QVERIFY(!ReadNotesStream(good.left(good.size() - 10), notes, &report, &salvage));
    QCOMPARE(report.NodesRead, 2);
    // The offset is where the damaged record starts, 1226 - 324 = 902, and not where the bytes run
    // out, 1216.
    QCOMPARE(report.ErrorOffset, qint64(good.size() - 324));
    QCOMPARE(Shape(salvage), QStringList({"0:Work", "1:Plan"}));
    QCOMPARE(notes.Tree.TotalCount(), 0);
}

void TestNotesFile::levelsRebuildTheShape_data() {
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QList<int>>("shape");
    QTest::newRow("0 1 2 1 0") << QList<int>{0, 1, 2, 1, 0} << QList<int>{0, 1, 2, 1, 0};
    QTest::newRow("back to top after depth") << QList<int>{0, 1, 2, 3, 0, 1} << QList<int>{0, 1, 2, 3, 0, 1};
    QTest::newRow("two levels up") << QList<int>{0, 1, 2, 3, 1} << QList<int>{0, 1, 2, 3, 1};
    // Not written by the program: a jump of two goes one deeper and its
    // sibling stays beside it; a level below 0 goes to the top; a first node
    // deeper than 0 is at the top, and so is its sibling.
    QTest::newRow("jump deeper") << QList<int>{0, 3, 3} << QList<int>{0, 1, 1};
    QTest::newRow("negative level") << QList<int>{0, 1, -4} << QList<int>{0, 1, 0};
    QTest::newRow("first node deep") << QList<int>{2, 2} << QList<int>{0, 0};
}

void TestNotesFile::levelsRebuildTheShape() {
    QFETCH(QList<int>, levels);
    QFETCH(QList<int>, shape);
    QByteArray bytes = FileHead();
    for (int i = 0; i < levels.size(); ++i)
        bytes += NodeBytes(i + 1, levels[i], QByteArray::number(i + 1));
    TNotesDocument notes;
    QVERIFY(ReadNotesStream(bytes, notes));
    QStringList expected;
    for (int i = 0; i < shape.size(); ++i)
        expected << QStringLiteral("%1:%2").arg(shape[i]).arg(i + 1);
    QCOMPARE(Shape(notes), expected);

    // Written back, the levels are those of the tree.
    QByteArray written;
    QVERIFY(WriteNotesStream(notes, written));
    for (int i = 0; i < shape.size(); ++i)
        QCOMPARE(I32At(written, 27 + i * 324 + 92), shape[i]);
}

void TestNotesFile::focusedIdMatchingNothingOrTwice() {
    TNotesDocument notes;
    // An ID that no node has is no reason to refuse the file. It reads normally and only restoring
    // finds nothing to focus.
    QVERIFY(ReadNotesStream(FileHead(9) + NodeBytes(1, 0, "a") + NodeBytes(2, 0, "b"), notes));
    QCOMPARE(notes.RestoreTreeState(), nullptr);
    QCOMPARE(notes.Tree.FocusedNode(), nullptr);

    TNotesDocument twice;
    QVERIFY(ReadNotesStream(FileHead(7) + NodeBytes(7, 0, "first") + NodeBytes(7, 0, "second"), twice));
    TNode* focused = twice.RestoreTreeState();
    QVERIFY(focused);
    // When two nodes carry the ID, the later one in the tree gets the focus.
    QCOMPARE(twice.Data(focused)->Caption, QByteArray("second"));
    // The first match must not stay selected beside the second.
    QCOMPARE(twice.Tree.SelectedCount(), 1);
}

void TestNotesFile::emptyTreeWrites27Bytes() {
    TNotesDocument notes;
    QByteArray bytes;
    QVERIFY(WriteNotesStream(notes, bytes));
    QCOMPARE(bytes, QByteArray(NotesFileHeader) + Le32(-1));
    // And reads back as an empty tree.
    TNotesDocument back;
    // The target is filled beforehand, so that reading an empty tree has to remove the nodes and
    // set the counter back from 2 to 0.
    CreateDefaultNotes(back);
    QVERIFY(ReadNotesStream(bytes, back));
    QCOMPARE(back.Tree.TotalCount(), 0);
    QCOMPARE(back.NoteIDCounter, 0);
}

void TestNotesFile::writingCompressesAndKeepsRtf() {
    // One node for each case the writer treats in its own way: a folder, plain RVF, RTF, and a
    // format number outside the known ones. Level and Expanded are not set, since the writer takes
    // them from the tree.
    TNotesDocument notes;
    TNoteData folder;
    folder.NodeID = 1;
    TNode* top = notes.Tree.AddChild(nullptr, folder);
    TNoteData plain;
    plain.NodeID = 2;
    plain.Kind = nkNote;
    plain.ContentFormat = ncfRvf;
    plain.Content = HelloResetFixture();
    notes.Tree.AddChild(top, plain);
    TNoteData rtf;
    rtf.NodeID = 3;
    rtf.Kind = nkNote;
    rtf.ContentFormat = ncfRtf;
    rtf.Content = "{\\rtf1 x}";
    notes.Tree.AddChild(top, rtf);
    TNoteData odd;
    odd.NodeID = 4;
    odd.Kind = nkNote;
    odd.ContentFormat = 7; // read as plain RVF; empty
    notes.Tree.AddChild(top, odd);

    QByteArray bytes;
    // Writing changes the notes passed in: a note in plain RVF is compressed where it is, and its
    // format number changes with it. Code that looks at Content after a save must expect this.
    QVERIFY(WriteNotesStream(notes, bytes));
    // The folder: format 25, length 0.
    QCOMPARE(I32At(bytes, 27 + 312), 25);
    QCOMPARE(I32At(bytes, 27 + 320), 0);
    // The plain note is compressed, in memory and in the file.
    const TNoteData& packed = *notes.Data(notes.FindNodeByID(2));
    QCOMPARE(packed.ContentFormat, 25);
    QCOMPARE(packed.Content, Compressed(HelloResetFixture()));
    // From here the position has to be carried along, because each node takes 324 bytes plus the
    // length of its content.
    qsizetype pos = 27 + 324;
    QCOMPARE(I32At(bytes, int(pos) + 312), 25);
    QCOMPARE(I32At(bytes, int(pos) + 320), int(packed.Content.size()));
    QCOMPARE(bytes.mid(pos + 324, packed.Content.size()), packed.Content);
    pos += 324 + packed.Content.size();
    // RTF stays as it is.
    QCOMPARE(I32At(bytes, int(pos) + 312), 35);
    QCOMPARE(bytes.mid(pos + 324, 9), QByteArray("{\\rtf1 x}"));
    pos += 324 + 9;
    QCOMPARE(I32At(bytes, int(pos) + 312), 25);
    QCOMPARE(I32At(bytes, int(pos) + 320), 0);
    // The last node ends exactly at the end of the file, so nothing is written after the tree.
    QCOMPARE(pos + 324, bytes.size());
    // Expanded and Level come from the tree.
    QCOMPARE(quint8(bytes[27]), quint8(0));
    QCOMPARE(I32At(bytes, 27 + 324 + 92), 1);
}

void TestNotesFile::writeAndReadBack() {
    TNotesDocument notes;
    QVERIFY(ReadNotesStream(Fixture("three_nodes.wdl"), notes));
    // The focus has to be in the tree before writing, since the ID stored at offset 23 is checked
    // against the focused node.
    notes.RestoreTreeState();
    QByteArray first;
    QVERIFY(WriteNotesStream(notes, first));
    QCOMPARE(I32At(first, 23), 3); // the focused note

    TNotesDocument back;
    QVERIFY(ReadNotesStream(first, back));
    back.RestoreTreeState();
    QCOMPARE(Shape(back), Shape(notes));
    // The loop ends with the shorter tree. The comparison of shapes above has already made sure
    // that both have the same number of nodes.
    for (TNode *a = notes.Tree.GetFirst(), *b = back.Tree.GetFirst(); a && b;
         a = notes.Tree.GetNext(a), b = back.Tree.GetNext(b))
        QVERIFY(*notes.Data(a) == *back.Data(b));
    QCOMPARE(back.Tree.FocusedNode(), back.FindNodeByID(3));
    QByteArray second;
    QVERIFY(WriteNotesStream(back, second));
    // The second file is the same byte for byte. "Home" was stored without a creation time, got
    // one at the first read and keeps it, because the time written to the first file is no longer
    // 0.
    QCOMPARE(second, first);
}

void TestNotesFile::saveAndLoadThroughFiles() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(NotesFileNameText));
    TNotesDocument notes;
    TNotesReadReport report;
    // A missing file makes the call return false like a damaged one. The caller tells them apart
    // by the status, and with nothing on disk to lose it may save without asking.
    QVERIFY(!LoadNotesFile(path, notes, &report));
    QCOMPARE(report.Status, TNotesReadStatus::nrsMissing);
    QVERIFY(!report.OverwriteNeedsConsent());

    CreateDefaultNotes(notes);
    QString error;
    QVERIFY2(SaveNotesFile(path, notes, &error), qPrintable(error));
    TNotesDocument back;
    QVERIFY(LoadNotesFile(path, back, &report));
    QCOMPARE(Shape(back), QStringList({"0:Folder", "1:Note 1"}));
    QCOMPARE(back.FocusedNodeID, 2);

    // A file that is not a notes file is refused with its path named.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // These 39 bytes are more than the 27 of the smallest file, so the refusal comes from the
    // header and not from the size.
    file.write("not a notes file at all, just some text");
    file.close();
    QVERIFY(!LoadNotesFile(path, back, &report));
    QCOMPARE(report.Status, TNotesReadStatus::nrsWrongHeader);
    QVERIFY(report.Error.contains(path));
    QVERIFY(report.OverwriteNeedsConsent());

    // Writing into a folder that does not exist fails and says so.
    QVERIFY(!SaveNotesFile(dir.filePath("missing/Notes.wdl"), notes, &error));
    QVERIFY(error.contains("cannot be written"));
}

void TestNotesFile::defaultTree() {
    TNotesDocument notes;
    // Three nodes are read first, to show that the default tree replaces what the document held
    // and is not added to it.
    QVERIFY(ReadNotesStream(Fixture("three_nodes.wdl"), notes));
    CreateDefaultNotes(notes);
    QCOMPARE(Shape(notes), QStringList({"0:Folder", "1:Note 1"}));
    TNode* folder = notes.Tree.GetFirst();
    TNode* note = notes.Tree.GetNext(folder);
    const TNoteData& f = *notes.Data(folder);
    const TNoteData& n = *notes.Data(note);
    QCOMPARE(f.NodeID, 1);
    QCOMPARE(f.Expanded, quint8(1));
    QCOMPARE(f.Kind, nkFolder);
    QCOMPARE(f.IconIndex, 0);
    QCOMPARE(f.EditorColor, 0xFFFFFF);
    QCOMPARE(n.NodeID, 2);
    QCOMPARE(n.Kind, nkNote);
    QCOMPARE(n.IconIndex, 16);
    // The record says 0 although the note is at level 1 of the tree. The tree decides, and the 1
    // appears in the written bytes below.
    QCOMPARE(n.Level, 0); // corrected at the first save
    QCOMPARE(n.EditorColor, 0xFFFFFF);
    QCOMPARE(n.Created, 0.0);
    QVERIFY(n.Content.isEmpty());
    QCOMPARE(notes.NotesFolderCount, 1);
    QCOMPARE(notes.NotesNoteCount, 1);
    QCOMPARE(notes.Tree.FocusedNode(), note);
    QVERIFY(notes.Tree.IsSelected(note));
    QVERIFY(notes.Tree.IsExpanded(folder));
    QCOMPARE(notes.NewNodeID(), 3);

    QByteArray bytes;
    QVERIFY(WriteNotesStream(notes, bytes));
    QCOMPARE(I32At(bytes, 23), 2);
    QCOMPARE(I32At(bytes, 27 + 324 + 92), 1);
    QCOMPARE(DoubleAt(bytes, 27 + 324 + 288), 0.0); // created since the start: 0 until read again
}

void TestNotesFile::noteContentRoundTrip() {
    TCustomRVData document = ResetDocument();
    document.AddText(QStringLiteral("First line"), 0, 0);
    // The euro sign is outside Latin-1, so the text comes back equal only if it is stored as
    // Unicode.
    document.AddText(QStringLiteral("Zweite Zeile \u20AC"), 0, 0);
    TNoteData note;
    note.Kind = nkNote;
    QVERIFY(StoreNoteContent(note, document));
    QCOMPARE(note.ContentFormat, 25);
    QCOMPARE(note.Content, Compressed(document.SaveRVFToBytes()));

    TCustomRVData back = ResetDocument();
    const TNoteContentReport report = LoadNoteContent(note, back);
    QCOMPARE(report.State, TNoteContentState::ncsComplete);
    QVERIFY(back == document);

    // Uncompressed storage is plain RVF, format 0.
    QVERIFY(StoreNoteContent(note, document, false));
    QCOMPARE(note.ContentFormat, 0);
    QCOMPARE(note.Content, document.SaveRVFToBytes());
    // An empty document stores nothing.
    QVERIFY(StoreNoteContent(note, ResetDocument()));
    QVERIFY(note.Content.isEmpty());
    // The document still holds the two lines from above. Loading a note without content must clear
    // it, or the old text would appear in the new note.
    QCOMPARE(LoadNoteContent(note, back).State, TNoteContentState::ncsComplete);
    QCOMPARE(back.ItemCount(), 0);
}

void TestNotesFile::damagedNoteContentKeepsItsBytes() {
    TNoteData note;
    note.Kind = nkNote;
    note.ContentFormat = ncfZippedRvf;
    // The content is a sequence of blocks, each a four-byte size and then that many bytes. The
    // size is right here, so the failure comes from the data and not from a short read.
    note.Content = Le32(40) + QByteArray(40, 'z'); // a block that is no zlib data
    const QByteArray stored = note.Content;
    TCustomRVData document = ResetDocument();
    // Text put in beforehand, to show that a failed load empties the document and leaves no words
    // of another note in it.
    document.AddText(QStringLiteral("was here"), 0, 0);
    const TNoteContentReport report = LoadNoteContent(note, document);
    QVERIFY(!report.Decompressed);
    QCOMPARE(report.State, TNoteContentState::ncsPartial);
    QCOMPARE(report.Error, QStringLiteral("Cannot Uncompress."));
    QCOMPARE(document.ItemCount(), 0);
    QCOMPARE(note.Content, stored);
    // The empty editor is not stored over it unasked.
    QString error;
    // The load left its outcome in the note, so storing is refused although the report is not
    // passed along. The fourth argument is the user's agreement and is false here.
    QVERIFY(!StoreNoteContent(note, document, true, false, &error));
    QVERIFY(error.contains("read only in part"));
    QCOMPARE(note.Content, stored);

    // Content cut inside a block header gives the stream's read error.
    note.Content = QByteArray("\x05\x00", 2);
    QCOMPARE(LoadNoteContent(note, document).Error, QStringLiteral("Stream read error"));
}

void TestNotesFile::partlyReadNoteIsNotOverwrittenUnasked() {
    // A document that ends inside a record: the items before it are read.
    const QByteArray rvf = HelloResetFixture() + "0 2 0 0 0 0\r\nonly one\r\n";
    TNoteData note;
    note.Kind = nkNote;
    note.ContentFormat = ncfRvf;
    note.Content = rvf;
    TCustomRVData document = ResetDocument();
    const TNoteContentReport report = LoadNoteContent(note, document);
    QCOMPARE(report.State, TNoteContentState::ncsPartial);
    QVERIFY(!report.Error.isEmpty());
    QVERIFY(document.ItemCount() >= 1);
    QVERIFY(!StoreNoteContent(note, document));
    // A refused store changes neither the content nor the format number, so the note can still be
    // written to the file as it was.
    QCOMPARE(note.Content, rvf);
    QCOMPARE(note.ContentFormat, 0);

    // With the user's agreement it is stored, and counts as whole from then on.
    QVERIFY(StoreNoteContent(note, document, true, true));
    QCOMPARE(note.ContentFormat, 25);
    QCOMPARE(note.ContentState, TNoteContentState::ncsComplete);

    // RTF read whole is complete and may be stored as RVF; RTF read in part
    // (or not RTF at all) is kept as it is.
    TNoteData rtf;
    rtf.ContentFormat = ncfRtf;
    rtf.Content = "{\\rtf1 hi}";
    // This document is not prepared by ResetDocument. The Verdana style found below therefore
    // comes from loading, which puts the note's own styles in place before the RTF is read.
    TCustomRVData fresh;
    QCOMPARE(LoadNoteContent(rtf, fresh).State, TNoteContentState::ncsComplete);
    QCOMPARE(fresh.TextItem(0)->Text(), QStringLiteral("hi"));
    QCOMPARE(fresh.Styles.TextStyles.first().FontName, QStringLiteral("Verdana"));
    // Two ways to fall short: the first is valid RTF whose footnote is dropped and listed in
    // Losses, the second is refused and sets Error. Both count as partial and protect the stored
    // bytes.
    for (const QByteArray& bad : {QByteArray("{\\rtf1 a{\\footnote b}}"), QByteArray("plain text")}) {
        TNoteData kept;
        kept.ContentFormat = ncfRtf;
        kept.Content = bad;
        const TNoteContentReport read = LoadNoteContent(kept, document);
        QCOMPARE(read.State, TNoteContentState::ncsPartial);
        QVERIFY(!read.Error.isEmpty() || !read.Losses.isEmpty());
        QVERIFY(!StoreNoteContent(kept, document));
        QCOMPARE(kept.Content, bad);
        QCOMPARE(kept.ContentFormat, int(ncfRtf));
    }
    // The RTF that was read whole may be replaced without asking, and its format changes from RTF
    // to compressed RVF with the store.
    QVERIFY(StoreNoteContent(rtf, fresh));
    QCOMPARE(rtf.ContentFormat, int(ncfZippedRvf));
}

// The main function made here uses QCoreApplication, so the test needs no display. The moc file
// has to be included below because the class with Q_OBJECT stands in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestNotesFile)
#include "tst_notes_file.moc"
