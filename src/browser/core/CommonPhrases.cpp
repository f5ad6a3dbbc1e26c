/*
 * Reads, changes and writes the table of phrases, and runs the add, edit and delete steps of its
 * dialog. A file passes through ReadPhrasesFile into ParsePhrases, and LoadCommonPhrases hands the
 * outcome to the caller's table only if nothing would be lost. Saving goes the other way, through
 * SerializePhrases into a save file, after a backup where one is due. TCommonPhrasesEditor works
 * directly on the caller's table and never touches the disk, so the caller must save after each
 * change. Its calls follow a cycle: BeginAdd or BeginEdit, then Save or Cancel.
 */
#include "browser/core/CommonPhrases.h"

#include "platform/AppPaths.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace CommonPhrases {

namespace {

// Reads little-endian fields from a byte block, each only after checking it
// fits in what is left.
class TByteReader {
public:
    // Only a reference is kept, so the byte block must outlive the reader.
    explicit TByteReader(const QByteArray& bytes) : Bytes(bytes) {}
    qsizetype Left() const { return Bytes.size() - Pos; }
    qsizetype Position() const { return Pos; }
    bool AtEnd() const { return Pos >= Bytes.size(); }
    // Gives a pointer into the block itself, not a copy, and steps past the bytes. When too few
    // are left it gives null and the position stays where it was.
    const char* Take(qsizetype count) {
        if (count < 0 || count > Left()) return nullptr;
        const char* p = Bytes.constData() + Pos;
        Pos += count;
        return p;
    }

private:
    const QByteArray& Bytes;
    qsizetype Pos = 0;
};

qint32 Int32At(const char* p) {
    // The pointer may have any alignment, which matters because entries follow texts of any
    // length.
    return qFromLittleEndian<qint32>(p);
}

void AppendInt32(QByteArray& out, qint32 value) {
    char buf[4];
    qToLittleEndian(value, buf);
    out.append(buf, 4);
}

// Bytes outside A to Z pass unchanged, so accented Windows-1252 letters differ by case, whatever
// the locale.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

} // namespace

QString FilePath() {
    return AppPaths::DataFile(QString::fromLatin1(FileName));
}

// Each entry is a head of 92 bytes, a 4-byte text length and the text. In the head, byte 0 is
// InUse, 1 to 3 are reserved, 4 to 7 hold Kind, 8 the name length, 9 to 88 the name and 89 to 91
// are reserved again. Parsing stops at the first bad entry and keeps the whole ones before it.
TReadResult ParsePhrases(const QByteArray& bytes) {
    TReadResult result;
    // A file too short for the header and count holds no phrase.
    if (bytes.size() < HeaderSize + 4) return result;
    // The header is compared up to a zero byte, as a text.
    QByteArray header = bytes.left(HeaderSize);
    const qsizetype zero = header.indexOf('\0');
    if (zero >= 0) header.truncate(zero);
    if (header != QByteArray(Header)) {
        result.State = TReadState::rsForeign;
        result.Error = QStringLiteral("The file is not a common phrases file.");
        return result;
    }

    TByteReader reader(bytes);
    reader.Take(HeaderSize + 4); // the stored count is not trusted: entries run to the end
    TPhraseTable& table = result.Table;
    while (!reader.AtEnd()) {
        const int number = table.Count() + 1;
        // Tested only while bytes remain, so a file with exactly 501 phrases still counts as
        // whole.
        if (table.Count() >= TPhraseTable::PhraseTableMax) {
            result.State = TReadState::rsDamaged;
            result.Error = QStringLiteral("The file holds more than %1 phrases; only the first %1 were read.")
                               .arg(TPhraseTable::PhraseTableMax);
            return result;
        }
        const qsizetype entryStart = reader.Position();
        const char* head = reader.Take(HeadSize);
        const char* lengthBytes = head ? reader.Take(4) : nullptr;
        if (!lengthBytes) {
            result.State = TReadState::rsDamaged;
            result.Error = QStringLiteral("Phrase %1 (at byte %2) is cut short by the end of the file.")
                               .arg(number)
                               .arg(entryStart);
            return result;
        }
        // Without the unsigned cast a length byte of 200 could read as -56 and slip past the upper
        // limit below.
        const int nameLength = quint8(head[8]);
        if (nameLength > TCommons::NameMax) {
            result.State = TReadState::rsDamaged;
            result.Error =
                QStringLiteral("Phrase %1 (at byte %2) has a name of %3 bytes; at most %4 are allowed.")
                    .arg(number)
                    .arg(entryStart)
                    .arg(nameLength)
                    .arg(TCommons::NameMax);
            return result;
        }
        const qint32 textLength = Int32At(lengthBytes);
        // Checked against what is left before anything is taken, so the Take of the text further
        // down cannot give null.
        if (textLength < 0 || textLength > reader.Left()) {
            result.State = TReadState::rsDamaged;
            result.Error =
                QStringLiteral("Phrase %1 (at byte %2) gives a text length of %3 bytes, but only %4 bytes "
                               "remain in the file.")
                    .arg(number)
                    .arg(entryStart)
                    .arg(textLength)
                    .arg(reader.Left());
            return result;
        }
        TCommons phrase;
        phrase.InUse = quint8(head[0]);
        std::memcpy(phrase.Reserved1.data(), head + 1, 3);
        phrase.Kind = Int32At(head + 4);
        phrase.Name = QByteArray(head + 9, nameLength);
        std::memcpy(phrase.Reserved2.data(), head + 89, 3);
        if (textLength > 0) phrase.Text = QByteArray(reader.Take(textLength), textLength);
        table.Phrases.append(phrase);
    }
    result.State = TReadState::rsWhole;
    return result;
}

TReadResult ReadPhrasesFile(const QString& filePath) {
    QFile file(filePath);
    // The default result means rsNoFile with an empty table, not a failure.
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        TReadResult result;
        result.State = TReadState::rsUnreadable;
        result.Error = QStringLiteral("The common phrases file \"%1\" could not be opened: %2")
                           .arg(filePath, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll gives whatever it got before a failure; unchecked, a half-read file would be
    // reported as damaged instead of unreadable.
    if (file.error() != QFileDevice::NoError) {
        TReadResult result;
        result.State = TReadState::rsUnreadable;
        result.Error = QStringLiteral("The common phrases file \"%1\" could not be read: %2")
                           .arg(filePath, file.errorString());
        return result;
    }
    TReadResult result = ParsePhrases(bytes);
    // Only the foreign and damaged outcomes carry a message at this point, and it gains the file's
    // name here.
    if (!result.Error.isEmpty())
        result.Error =
            QStringLiteral("The common phrases file \"%1\" is damaged. %2").arg(filePath, result.Error);
    return result;
}

TReadResult LoadCommonPhrases(const QString& filePath, TPhraseTable& table) {
    TReadResult result = ReadPhrasesFile(filePath);
    // A missing file therefore empties the caller's table. After damage the phrases that could be
    // read are found only in the result.
    if (result.State == TReadState::rsWhole || result.State == TReadState::rsNoFile) table = result.Table;
    return result;
}

QByteArray SerializePhrases(const TPhraseTable& table) {
    QByteArray out;
    out.append(Header, HeaderSize);
    AppendInt32(out, table.Count());
    for (const TCommons& phrase : table.Phrases) {
        // The head starts as zeros, so the unused end of the name area is written as zeros and not
        // as stray memory.
        char head[HeadSize] = {};
        head[0] = char(phrase.InUse);
        std::memcpy(head + 1, phrase.Reserved1.data(), 3);
        qToLittleEndian(phrase.Kind, head + 4);
        // The cut to 80 bytes keeps the name from running into the reserved bytes at 89.
        const QByteArray name = phrase.Name.left(TCommons::NameMax);
        head[8] = char(name.size());
        std::memcpy(head + 9, name.constData(), size_t(name.size()));
        std::memcpy(head + 89, phrase.Reserved2.data(), 3);
        out.append(head, HeadSize);
        AppendInt32(out, qint32(phrase.Text.size()));
        out.append(phrase.Text);
    }
    return out;
}

bool WritePhrasesFile(const QString& filePath, const TPhraseTable& table, QString* error) {
    QSaveFile file(filePath);
    const QByteArray bytes = SerializePhrases(table);
    // The tests run in this order and stop at the first failure, so commit, which replaces the old
    // file, is reached only after every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The common phrases file \"%1\" could not be written: %2")
                         .arg(filePath, file.errorString());
        return false;
    }
    return true;
}

bool SavePhrasesWithBackup(const QString& filePath, const TPhraseTable& table, bool& backedUp, QString* error) {
    if (!backedUp && QFile::exists(filePath)) {
        QFile old(filePath);
        QSaveFile backup(filePath + QStringLiteral(".bak"));
        QByteArray bytes;
        // The comma makes the read happen before the error state is looked at.
        const bool read = old.open(QIODevice::ReadOnly) && ((bytes = old.readAll()), old.error() == QFileDevice::NoError);
        if (!read || !backup.open(QIODevice::WriteOnly) || backup.write(bytes) != bytes.size() || !backup.commit()) {
            if (error)
                *error = QStringLiteral("The common phrases file \"%1\" was not written, since its backup could "
                                        "not be made: %2")
                             .arg(filePath, read ? backup.errorString() : old.errorString());
            return false;
        }
    }
    // Also set when there was no old file to keep, and before the write is tried. Later saves with
    // the same flag thus leave the backup alone, and it keeps the state before the first of them.
    backedUp = true;
    return WritePhrasesFile(filePath, table, error);
}

QByteArray CapturedPhraseName(const QByteArray& text) {
    QByteArray name = text;
    // Each byte is replaced by one space, so a CR LF pair becomes two spaces.
    name.replace('\r', ' ');
    name.replace('\n', ' ');
    return name.left(40);
}

// Names are not compared here, so capturing the same text twice gives two phrases of the same
// name.
bool AddCommonPhrase(TPhraseTable& table, const QByteArray& text) {
    if (text.isEmpty() || table.Count() >= TPhraseTable::CaptureMax) return false;
    TCommons phrase;
    phrase.InUse = 1;
    phrase.Kind = 2;
    phrase.Name = CapturedPhraseName(text);
    phrase.Text = text;
    table.Phrases.append(phrase);
    return true;
}

QByteArray PhraseTextToPaste(const TPhraseTable& table, int index) {
    return table.IsValidIndex(index) ? table.Phrases[index].Text : QByteArray();
}

bool SameNameAscii(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Passing the index of the phrase being edited lets it keep its own name without counting as a
// duplicate.
int FindPhraseByName(const TPhraseTable& table, const QByteArray& name, int exceptIndex) {
    for (int i = 0; i < table.Count(); ++i)
        if (i != exceptIndex && SameNameAscii(table.Phrases[i].Name, name)) return i;
    return -1;
}

int DeletePhrase(TPhraseTable& table, int index) {
    if (!table.IsValidIndex(index)) return -1;
    table.Phrases.removeAt(index);
    // Of three phrases, deleting 1 gives 1, the former 2; deleting 2 gives 1; deleting the only
    // phrase of a table gives 0 - 1 = -1.
    return index < table.Count() ? index : table.Count() - 1;
}

QList<TPhraseRow> PhraseRows(const TPhraseTable& table) {
    QList<TPhraseRow> rows;
    rows.reserve(table.Count());
    for (int i = 0; i < table.Count(); ++i)
        rows.append({i, table.Phrases[i].Name});
    std::stable_sort(rows.begin(), rows.end(), [](const TPhraseRow& a, const TPhraseRow& b) {
        // Bytes are compared unsigned, so accented letters sort after the ASCII ones even where
        // char is signed. Each row carries its table index, since its place in the list says
        // nothing about it.
        return std::lexicographical_compare(
            a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
            [](char x, char y) { return quint8(AsciiLower(x)) < quint8(AsciiLower(y)); });
    });
    return rows;
}

} // namespace CommonPhrases

TCommonPhrasesEditor::TCommonPhrasesEditor(TPhraseTable& table, int currentIndex)
    : Table(table), CurrentIndex(table.IsValidIndex(currentIndex) ? currentIndex : -1) {}

void TCommonPhrasesEditor::FocusPhrase(int index) {
    // While editing, CurrentIndex names the slot that Save will write, so a focus change must not
    // move it.
    if (IsEditing()) return;
    CurrentIndex = Table.IsValidIndex(index) ? index : -1;
}

void TCommonPhrasesEditor::ValidateCurrent() {
    // While adding, the index equals Count() and is invalid on purpose; resetting it then would
    // lose the slot.
    if (!IsEditing() && !Table.IsValidIndex(CurrentIndex)) CurrentIndex = -1;
}

bool TCommonPhrasesEditor::BeginAdd() {
    if (IsEditing() || Table.IsFull()) return false;
    EditMode = pmAdding;
    // Nothing is appended until Save, so an abandoned add leaves the table untouched.
    CurrentIndex = Table.Count(); // the next free slot
    Modified = false;
    return true;
}

bool TCommonPhrasesEditor::BeginEdit() {
    if (!CanEditOrDelete()) return false;
    EditMode = pmEditing;
    Modified = false;
    return true;
}

TCommonPhrasesEditor::TSaveOutcome TCommonPhrasesEditor::Save(QByteArray name, const QByteArray& text,
                                                              bool duplicateConfirmed) {
    if (!IsEditing()) return soNotEditing;
    if (text.isEmpty()) return soNeedsText;
    if (name.isEmpty()) name = text.left(40);
    // Asking leaves mode, index and table unchanged, so the caller can repeat the call with the
    // answer. While adding, CurrentIndex lies past the last phrase and excludes none.
    if (!duplicateConfirmed && CommonPhrases::FindPhraseByName(Table, name, CurrentIndex) >= 0)
        return soAskDuplicate;
    if (EditMode == pmAdding) {
        // The table may have filled since "&Add" only through this dialog,
        // which is modal; still never grow past the table's size.
        if (Table.IsFull()) return soNotEditing;
        CurrentIndex = Table.Count();
        Table.Phrases.append(TCommons{});
    }
    // Taken only after the append, which may move the list's storage. An edited phrase keeps its
    // Kind and reserved bytes, as only the three fields below are set.
    TCommons& phrase = Table.Phrases[CurrentIndex];
    phrase.InUse = 1;
    phrase.Name = name.left(TCommons::NameMax);
    phrase.Text = text;
    EditMode = pmBrowsing;
    Modified = false;
    return soSaved;
}

void TCommonPhrasesEditor::Cancel() {
    // The slot of a cancelled add holds no phrase; a cancelled edit stays on its phrase.
    if (EditMode == pmAdding) CurrentIndex = -1;
    EditMode = pmBrowsing;
    Modified = false;
    // Must follow the change to browsing, since it does nothing while editing.
    ValidateCurrent();
}

bool TCommonPhrasesEditor::DeleteCurrent() {
    if (IsEditing() || !HasCurrent()) {
        // An index that names no phrase is cleared, but a refused call during an edit leaves the
        // slot alone.
        if (!IsEditing()) CurrentIndex = -1;
        return false;
    }
    CurrentIndex = CommonPhrases::DeletePhrase(Table, CurrentIndex);
    return true;
}
