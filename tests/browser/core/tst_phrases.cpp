/*
 * Checks how phrases are read from bytes, written back, captured from text and changed through the
 * editor. The small helpers lay out a file by hand, so the reader is held to a fixed format and
 * not just to what the writer produces. Parsing tests hand those bytes straight to ParsePhrases,
 * while load and save tests go through a path inside a TTestEnvironment. Editor tests keep the
 * table themselves and let the editor work on that same table, so a Save or delete shows up in it
 * at once. An edit begins with BeginAdd or BeginEdit and ends with Save or Cancel.
 */
#include "browser/core/CommonPhrases.h"

#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

// Numbers in the file are little-endian whatever the machine: 502, which is 0x01F6, is stored as
// F6 01 00 00.
QByteArray Int32(qint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The text is 28 bytes long, its two closing blanks included, and with the 4-byte count the header
// makes 32. Tests that cut or alter the header rely on these sizes.
QByteArray FileHeader(qint32 count) {
    return QByteArray("Trel - Pellora 1.0 Commons  ") + Int32(count);
}

// One entry laid out byte by byte; the name field is padded with filler that
// readers must ignore.
QByteArray Entry(const QByteArray& name, const QByteArray& text, qint32 kind = 2, char filler = 'x',
                 QByteArray reserved1 = QByteArray(3, '\0'), QByteArray reserved2 = QByteArray(3, '\0'),
                 qint32 storedLength = -2) {
    // Offsets within an entry: 0 the in-use byte, 1 to 3 the first reserved bytes, 4 to 7 the
    // kind, 8 the name length, 9 to 88 the name field, 89 to 91 the second reserved bytes, 92 to
    // 95 the text length, and then the text.
    QByteArray e;
    e.append(char(1));
    e.append(reserved1);
    e.append(Int32(kind));
    e.append(char(name.size()));
    e.append(name);
    // The name may have at most 80 bytes, or the size check below fails. A test that needs a
    // longer one changes the length byte afterwards.
    e.append(QByteArray(80 - name.size(), filler));
    e.append(reserved2);
    Q_ASSERT(e.size() == 92);
    // -2 stands for "store the true length". It cannot be -1, because a stored length of -1 is
    // itself one of the damaged cases.
    e.append(Int32(storedLength == -2 ? qint32(text.size()) : storedLength));
    e.append(text);
    return e;
}

// The kind defaults to 0 here but to 2 in Entry, so a test that compares the two has to pass it.
TCommons Phrase(const QByteArray& name, const QByteArray& text, qint32 kind = 0) {
    TCommons p;
    p.Name = name;
    p.Text = text;
    p.Kind = kind;
    return p;
}

TPhraseTable TableOf(std::initializer_list<TCommons> phrases) {
    TPhraseTable t;
    t.Phrases = phrases;
    return t;
}

} // namespace

// The slots share no state: each builds its own table, and those that touch the disk also make
// their own environment.
class TPhrasesTest : public QObject {
    Q_OBJECT
private slots:
    void ReadsHandBuiltFile();
    void RoundTripKeepsEveryByte();
    void WritesThroughDataFolder();
    void BackupBeforeFirstOverwrite();
    void NotAPhrasesFile_data();
    void NotAPhrasesFile();
    void DamagedFileRefused_data();
    void DamagedFileRefused();
    void CaptureRules_data();
    void CaptureRules();
    void CaptureStopsAt499();
    void PasteText();
    void DeleteMovesLaterPhrasesDown_data();
    void DeleteMovesLaterPhrasesDown();
    void RowsSortedByNameIgnoringAsciiCase();
    void EditorAddSaveCancel();
    void EditorDuplicateNameAsks();
    void EditorAddUntilFull();
};

void TPhrasesTest::ReadsHandBuiltFile() {
    // The stored count is wrong on purpose: entries run to the end of the file.
    const QByteArray bytes = FileHeader(7) +
                             Entry("Address", "1 Long Road\r\nTown", 2, 'q', QByteArray("\x01\x02\x03", 3),
                                   QByteArray("\x04\x05\x06", 3)) +
                             Entry("", "", 0) + Entry(QByteArray(80, 'N'), QByteArray("\xe9t\xe9", 3), 5);
    // The header claims 7 entries and 3 follow. The reader goes by the bytes that are there and
    // reports a whole file without an error.
    const auto result = CommonPhrases::ParsePhrases(bytes);
    QCOMPARE(result.State, CommonPhrases::TReadState::rsWhole);
    QVERIFY(result.Error.isEmpty());
    QCOMPARE(result.Table.Count(), 3);
    const TCommons& first = result.Table.Phrases[0];
    QCOMPARE(first.InUse, quint8(1));
    QCOMPARE(first.Kind, 2);
    // The name ends where its length byte says, so none of the 'q' filler leaks into it. The third
    // entry fills all 80 bytes and has no filler or end mark.
    QCOMPARE(first.Name, QByteArray("Address"));
    QCOMPARE(first.Text, QByteArray("1 Long Road\r\nTown"));
    QCOMPARE(QByteArray(first.Reserved1.data(), 3), QByteArray("\x01\x02\x03", 3));
    QCOMPARE(QByteArray(first.Reserved2.data(), 3), QByteArray("\x04\x05\x06", 3));
    // An entry with neither name nor text still counts as a phrase and keeps its slot, otherwise
    // the indexes after it would shift.
    QCOMPARE(result.Table.Phrases[1].Text, QByteArray());
    QCOMPARE(result.Table.Phrases[2].Name, QByteArray(80, 'N'));
    QCOMPARE(result.Table.Phrases[2].Kind, 5);

    // The header alone, or with only the count: no phrases, nothing wrong.
    const auto empty = CommonPhrases::ParsePhrases(FileHeader(0));
    QCOMPARE(empty.State, CommonPhrases::TReadState::rsWhole);
    QCOMPARE(empty.Table.Count(), 0);
}

void TPhrasesTest::RoundTripKeepsEveryByte() {
    // Written back, a file gives the same bytes except the name filler
    // (written as zeros) and the count (rewritten true).
    const QByteArray original = FileHeader(2) +
                                Entry("One", "first", 2, '\0', QByteArray("abc"), QByteArray("def")) +
                                Entry("Two", QByteArray("line\r\nbreak\0zero", 16), 0, '\0');
    const auto result = CommonPhrases::ParsePhrases(original);
    QCOMPARE(result.State, CommonPhrases::TReadState::rsWhole);
    QCOMPARE(CommonPhrases::SerializePhrases(result.Table), original);
    QCOMPARE(CommonPhrases::ParsePhrases(CommonPhrases::SerializePhrases(result.Table)).Table, result.Table);
}

void TPhrasesTest::WritesThroughDataFolder() {
    // Created before the path is asked for, since FilePath answers with the data folder this
    // environment sets up.
    TTestEnvironment env;
    const QString path = CommonPhrases::FilePath();
    QCOMPARE(path, env.DataDir() + "/Common_Phrases.dob");
    TPhraseTable table;
    // Missing file: an empty table and no complaint.
    TPhraseTable loaded = TableOf({Phrase("old", "old")});
    auto missing = CommonPhrases::LoadCommonPhrases(path, loaded);
    QCOMPARE(missing.State, CommonPhrases::TReadState::rsNoFile);
    QVERIFY(!missing.WriteLosesData());
    QCOMPARE(loaded.Count(), 0);

    QVERIFY(CommonPhrases::AddCommonPhrase(table, "Yours sincerely,\r\nAnn"));
    QString error;
    QVERIFY(CommonPhrases::WritePhrasesFile(path, table, &error));
    QVERIFY(error.isEmpty());
    const auto back = CommonPhrases::LoadCommonPhrases(path, loaded);
    QCOMPARE(back.State, CommonPhrases::TReadState::rsWhole);
    QCOMPARE(loaded, table);

    // A folder that cannot take the file: an error, and the old file stays.
    QVERIFY(
        !CommonPhrases::WritePhrasesFile(env.Root() + "/no/such/folder/Common_Phrases.dob", table, &error));
    // The error string was empty after the good write above, so this text can only come from the
    // failed one.
    QVERIFY(error.contains("could not be written"));
}

void TPhrasesTest::BackupBeforeFirstOverwrite() {
    TTestEnvironment env;
    const QString path = CommonPhrases::FilePath();
    // The flag belongs to the caller and lives as long as a session. The first save sets it even
    // when there was no file to copy, and a later save that finds it set makes no backup.
    bool backedUp = false;
    // No file yet: nothing to keep, and later writes make no backup either.
    QVERIFY(CommonPhrases::SavePhrasesWithBackup(path, TableOf({Phrase("a", "one")}), backedUp));
    QVERIFY(backedUp);
    QVERIFY(!QFile::exists(path + ".bak"));

    // A new session: the file as it was is kept once, before the first write.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    // Clearing the flag stands for a new start of the program.
    backedUp = false;
    QVERIFY(CommonPhrases::SavePhrasesWithBackup(path, TableOf({Phrase("b", "two")}), backedUp));
    // The second save of the session must leave the backup alone. If it made a new one, the .bak
    // file would hold phrase "b" instead of the bytes from before the session.
    QVERIFY(CommonPhrases::SavePhrasesWithBackup(path, TableOf({Phrase("c", "three")}), backedUp));
    QFile backup(path + ".bak");
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), first);
    TPhraseTable loaded;
    CommonPhrases::LoadCommonPhrases(path, loaded);
    QCOMPARE(loaded.Phrases.first().Name, QByteArray("c"));
}

void TPhrasesTest::NotAPhrasesFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("state");
    using S = CommonPhrases::TReadState;
    // Anything shorter than the 32 bytes of header and count is treated like a missing file: there
    // is nothing in it to lose, so writing over it is allowed.
    QTest::newRow("empty") << QByteArray() << int(S::rsNoFile);
    QTest::newRow("31 bytes") << FileHeader(0).left(31) << int(S::rsNoFile);
    QTest::newRow("other header") << QByteArray("Trel - Pellora 1.0 Commons! ") + Int32(0)
                                  << int(S::rsForeign);
    // The length is given so that the two zero bytes become part of the array. Zeros in place of
    // the closing blanks make the file foreign, as the header is compared exactly.
    QTest::newRow("header without its blanks")
        << QByteArray("Trel - Pellora 1.0 Commons\0\0", 28) + Int32(0) << int(S::rsForeign);
    QTest::newRow("lower case header")
        << QByteArray("trel - pellora 1.0 commons  ") + Int32(0) << int(S::rsForeign);
}

void TPhrasesTest::NotAPhrasesFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    const auto result = CommonPhrases::ParsePhrases(bytes);
    QCOMPARE(int(result.State), state);
    // Neither state yields phrases. They differ in what may follow: a foreign file carries an
    // error and the warning that writing would lose data, a too short one carries neither.
    QCOMPARE(result.Table.Count(), 0);
    // A file that is not ours would be lost by writing over it.
    QCOMPARE(result.WriteLosesData(), state == int(CommonPhrases::TReadState::rsForeign));
    QCOMPARE(result.Error.isEmpty(), !result.WriteLosesData());
}

void TPhrasesTest::DamagedFileRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("readWhole"); // phrases read whole before the damage
    QTest::addColumn<QString>("says");
    const QByteArray good = Entry("Good", "good text");
    // The cut at 50 falls inside the name field, as the part before the text length takes 92
    // bytes. In the next row 94 leaves two of the four length bytes.
    QTest::newRow("head cut short") << FileHeader(2) + good + Entry("Cut", "x").left(50) << 1 << "cut short";
    QTest::newRow("length cut short") << FileHeader(1) + Entry("Cut", "").left(94) << 0 << "cut short";
    // The stored length says 4 while the text has 3 bytes and the file ends there.
    QTest::newRow("text past the end")
        << FileHeader(2) + good + Entry("Long", "abc", 2, 'x', QByteArray(3, 0), QByteArray(3, 0), 4) << 1
        << "only 3 bytes remain";
    QTest::newRow("negative text length")
        << FileHeader(1) + Entry("Neg", "", 2, 'x', QByteArray(3, 0), QByteArray(3, 0), -1) << 0 << "-1";
    // The largest 32-bit value: added to a 32-bit position it would overflow, so the length has to
    // be measured against the bytes that remain.
    QTest::newRow("huge text length")
        << FileHeader(1) + Entry("Huge", "", 2, 'x', QByteArray(3, 0), QByteArray(3, 0), 0x7fffffff) << 0
        << "2147483647";
    QByteArray longName = Entry("Name", "t");
    // Offset 8 is the name length byte, after 1 in-use, 3 reserved and 4 kind bytes. 81 is the
    // smallest value the 80-byte field cannot hold.
    longName[8] = char(81);
    QTest::newRow("name longer than 80") << FileHeader(1) + longName << 0 << "81 bytes";
    // A table holds at most 501 phrases, so one more is the smallest file that is refused. The
    // first 501 are still read whole.
    QByteArray tooMany = FileHeader(502);
    for (int i = 0; i < 502; ++i)
        tooMany += Entry("p", "t");
    QTest::newRow("502 phrases") << tooMany << 501 << "more than 501";
}

void TPhrasesTest::DamagedFileRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, readWhole);
    QFETCH(QString, says);
    const auto parsed = CommonPhrases::ParsePhrases(bytes);
    QCOMPARE(parsed.State, CommonPhrases::TReadState::rsDamaged);
    QVERIFY(parsed.WriteLosesData());
    // The parser does hand back the phrases that came before the damage. LoadCommonPhrases, below,
    // does not pass them on to its caller.
    QCOMPARE(parsed.Table.Count(), readWhole);
    QVERIFY2(parsed.Error.contains(says), qPrintable(parsed.Error));

    // Loading it leaves the caller's table as it was, and names the file.
    TTestEnvironment env;
    const QString path = env.WriteData("Common_Phrases.dob", bytes);
    // A copy to compare with: had the load stored even the phrases it could read, the table would
    // differ from it.
    const TPhraseTable before = TableOf({Phrase("Kept", "kept text", 2)});
    TPhraseTable table = before;
    const auto loaded = CommonPhrases::LoadCommonPhrases(path, table);
    QCOMPARE(loaded.State, CommonPhrases::TReadState::rsDamaged);
    QCOMPARE(table, before);
    QVERIFY(loaded.Error.contains(path));
    QVERIFY(loaded.Error.contains("damaged"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes); // reading never touches the file
}

void TPhrasesTest::CaptureRules_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    // Each CR and each LF becomes one blank, so a CR LF pair leaves two blanks and a lone LF one.
    QTest::newRow("three lines") << QByteArray("one\r\ntwo\nthree") << QByteArray("one  two three");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a b");
    QTest::newRow("40 exactly") << QByteArray(40, 'a') << QByteArray(40, 'a');
    // The 40th character is the CR, which becomes the blank at the end of the name. The LF and
    // "bc" fall away, and the cut does not trim.
    QTest::newRow("cut at 40") << QByteArray(39, 'a') + "\r\nbc" << QByteArray(39, 'a') + " ";
}

void TPhrasesTest::CaptureRules() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    TPhraseTable table;
    QVERIFY(CommonPhrases::AddCommonPhrase(table, text));
    QCOMPARE(table.Count(), 1);
    QCOMPARE(table.Phrases[0].Name, name);
    QCOMPARE(table.Phrases[0].Text, text); // line breaks kept
    // Captured phrases get kind 2, while those saved through the editor get 0.
    QCOMPARE(table.Phrases[0].Kind, 2);
    QCOMPARE(table.Phrases[0].InUse, quint8(1));
}

void TPhrasesTest::CaptureStopsAt499() {
    TPhraseTable table;
    // Empty text is refused and adds no slot.
    QVERIFY(!CommonPhrases::AddCommonPhrase(table, QByteArray()));
    QCOMPARE(table.Count(), 0);
    // Capturing stops two short of the 501 the table can hold, and equal names are accepted
    // without a question.
    for (int i = 0; i < 499; ++i)
        QVERIFY(CommonPhrases::AddCommonPhrase(table, "same"));
    QVERIFY(!CommonPhrases::AddCommonPhrase(table, "one more")); // duplicates never asked, but 499 is the end
    QCOMPARE(table.Count(), 499);
    // "&Add" in the dialog still reaches 501.
    TCommonPhrasesEditor editor(table);
    // The editor fills the last two slots, 499 and 500. After that the capture below is still
    // refused.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(editor.BeginAdd());
        QCOMPARE(editor.Save("n" + QByteArray::number(i), "t"), TCommonPhrasesEditor::soSaved);
    }
    QCOMPARE(table.Count(), 501);
    QVERIFY(!CommonPhrases::AddCommonPhrase(table, "x"));
}

void TPhrasesTest::PasteText() {
    const TPhraseTable table = TableOf({Phrase("a", "text a"), Phrase("empty", "")});
    QCOMPARE(CommonPhrases::PhraseTextToPaste(table, 0), QByteArray("text a"));
    // An empty phrase and an index outside the table give the same empty result, so the caller
    // needs no range check of its own. The valid indexes here are 0 and 1.
    QCOMPARE(CommonPhrases::PhraseTextToPaste(table, 1), QByteArray());
    QCOMPARE(CommonPhrases::PhraseTextToPaste(table, 2), QByteArray());
    QCOMPARE(CommonPhrases::PhraseTextToPaste(table, -1), QByteArray());
}

void TPhrasesTest::DeleteMovesLaterPhrasesDown_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("current");
    // The numbers are the count before, the slot deleted and the slot that is current afterwards,
    // with -1 for none.
    QTest::newRow("middle: the next becomes current") << 3 << 1 << 1;
    QTest::newRow("last: the new last") << 3 << 2 << 1;
    QTest::newRow("only one: none") << 1 << 0 << -1;
    QTest::newRow("outside: nothing") << 2 << 2 << -1;
}

void TPhrasesTest::DeleteMovesLaterPhrasesDown() {
    QFETCH(int, count);
    QFETCH(int, deleted);
    QFETCH(int, current);
    TPhraseTable table;
    for (int i = 0; i < count; ++i)
        table.Phrases.append(Phrase(QByteArray::number(i), "t"));
    TCommonPhrasesEditor editor(table, deleted);
    // An index equal to the count names no phrase: the editor then starts without a current one,
    // and the delete reports false and changes nothing.
    const bool valid = deleted < count;
    QCOMPARE(editor.DeleteCurrent(), valid);
    QCOMPARE(editor.Current(), current);
    QCOMPARE(table.Count(), valid ? count - 1 : count);
    // With 3 phrases and slot 1 deleted, the names left are "0" and "2": slot 0 keeps its own, and
    // from slot 1 on each holds the name of the slot above.
    for (int i = 0; i < table.Count(); ++i) // names give the old order, one gap
        QCOMPARE(table.Phrases[i].Name, QByteArray::number(valid && i >= deleted ? i + 1 : i));
}

void TPhrasesTest::RowsSortedByNameIgnoringAsciiCase() {
    const TPhraseTable table = TableOf(
        {Phrase("beta", ""), Phrase("Alpha", ""), Phrase("alpha", ""), Phrase("_x", ""), Phrase("", "")});
    // Only the rows are sorted. The table stays in its stored order, and each row carries the
    // index of its phrase there. Folding to upper case instead would put "_" after the letters and
    // give 4, 1, 2, 0, 3.
    const auto rows = CommonPhrases::PhraseRows(table);
    QList<qint32> order;
    for (const auto& row : rows)
        order.append(row.Index);
    // Letters fold to lower case before comparing, so "_" (0x5F) comes before
    // "a" (0x61); equal names keep their table order.
    QCOMPARE(order, (QList<qint32>{4, 3, 1, 2, 0}));
}

void TPhrasesTest::EditorAddSaveCancel() {
    TPhraseTable table = TableOf({Phrase("one", "first")});
    TCommonPhrasesEditor editor(table, 7); // a remembered index that names no phrase
    QCOMPARE(editor.Current(), -1);
    QVERIFY(!editor.CanEditOrDelete());

    QVERIFY(editor.BeginAdd());
    QCOMPARE(editor.Mode(), TCommonPhrasesEditor::pmAdding);
    // While adding, the current index is already the slot the new phrase will take, one past the
    // existing phrase 0.
    QCOMPARE(editor.Current(), 1);
    QVERIFY(editor.CanSaveOrCancel() && !editor.CanAdd());
    // A refused save keeps the editor in adding mode, so the text can be completed and saved
    // again.
    QCOMPARE(editor.Save("", ""), TCommonPhrasesEditor::soNeedsText);
    QCOMPARE(editor.Mode(), TCommonPhrasesEditor::pmAdding);
    // No name: the first 40 characters of the text, line break included.
    const QByteArray text = "Dear Sir,\r\n" + QByteArray(50, 'z');
    QCOMPARE(editor.Save("", text), TCommonPhrasesEditor::soSaved);
    QCOMPARE(table.Count(), 2);
    QCOMPARE(table.Phrases[1].Name, text.left(40));
    QVERIFY(table.Phrases[1].Name.contains("\r\n"));
    QCOMPARE(table.Phrases[1].Kind, 0);
    QCOMPARE(editor.Mode(), TCommonPhrasesEditor::pmBrowsing);
    QCOMPARE(editor.Current(), 1);

    // Editing keeps the slot; a name over 80 is cut.
    QVERIFY(editor.BeginEdit());
    // 80 is the size of the name field in the file, so a longer name could not be stored.
    QCOMPARE(editor.Save(QByteArray(90, 'n'), "new text"), TCommonPhrasesEditor::soSaved);
    QCOMPARE(table.Count(), 2);
    QCOMPARE(table.Phrases[1].Name, QByteArray(80, 'n'));
    QCOMPARE(table.Phrases[1].Text, QByteArray("new text"));

    // Cancel after adding leaves no current phrase; after editing the phrase stays.
    QVERIFY(editor.BeginAdd());
    editor.Cancel();
    QCOMPARE(editor.Current(), -1);
    QCOMPARE(table.Count(), 2);
    editor.FocusPhrase(0);
    QVERIFY(editor.BeginEdit());
    editor.FocusPhrase(1); // focus changes while editing do not move the current phrase
    QCOMPARE(editor.Current(), 0);
    editor.Cancel();
    QCOMPARE(editor.Current(), 0);
    QCOMPARE(table.Phrases[0].Text, QByteArray("first"));
}

void TPhrasesTest::EditorDuplicateNameAsks() {
    TPhraseTable table = TableOf({Phrase("Greeting", "hi"), Phrase("Other", "x")});
    TCommonPhrasesEditor editor(table, 1);
    QVERIFY(editor.BeginEdit());
    // Names are compared without regard to ASCII case, so this one clashes with "Greeting" in slot
    // 0. The editor only asks and stays in editing mode, and the third argument of the next Save
    // is the confirmation.
    QCOMPARE(editor.Save("GREETING", "changed"), TCommonPhrasesEditor::soAskDuplicate);
    QCOMPARE(table.Phrases[1].Name, QByteArray("Other")); // nothing stored until confirmed
    QCOMPARE(editor.Mode(), TCommonPhrasesEditor::pmEditing);
    QCOMPARE(editor.Save("GREETING", "changed", true), TCommonPhrasesEditor::soSaved);
    QCOMPARE(table.Phrases[1].Name, QByteArray("GREETING"));
    // Its own name is no duplicate; non-ASCII letters are not folded.
    QVERIFY(editor.BeginEdit());
    QCOMPARE(editor.Save("greeting", "again"), TCommonPhrasesEditor::soAskDuplicate);
    editor.Cancel();
    QVERIFY(editor.BeginEdit());
    QCOMPARE(editor.Save("GREETING", "again"),
             TCommonPhrasesEditor::soAskDuplicate); // slot 0 still "Greeting"
    editor.Cancel();
    // The first bytes, 0xC9 and 0xE9, are the capital and small form of one letter in Latin-1.
    // Bytes beyond ASCII are compared as they are, so the names differ.
    QVERIFY(!CommonPhrases::SameNameAscii("\xc9t\xe9", "\xe9t\xe9"));
    QVERIFY(CommonPhrases::SameNameAscii("AbC", "aBc"));
}

void TPhrasesTest::EditorAddUntilFull() {
    TPhraseTable table;
    // Filled directly, because AddCommonPhrase would stop at 499.
    for (int i = 0; i < 501; ++i)
        table.Phrases.append(Phrase("p", "t"));
    TCommonPhrasesEditor editor(table, 0);
    // The refusal must leave the mode and the current phrase untouched, or the editor would sit in
    // an add that has no slot to save into.
    QVERIFY(!editor.BeginAdd());
    QCOMPARE(editor.Mode(), TCommonPhrasesEditor::pmBrowsing);
    QCOMPARE(editor.Current(), 0);
}

// No window is needed: the editor tested here is the logic behind the dialog and runs without
// widgets.
QTEST_GUILESS_MAIN(TPhrasesTest)
#include "tst_phrases.moc"
