#pragma once
// The common phrases: texts the user pastes into web forms again and again,
// kept in a table of at most 501 phrases and stored whole in the phrases file
// "Common_Phrases.dob" after every change.
//
// Names and texts stay Windows-1252 bytes here, as the file holds them; the
// dialog converts them at its boundary (AnsiCodec).

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// One phrase. The reserved bytes of its stored head are kept as read so a
// rewrite gives them back unchanged; a phrase made here has them zero.
struct TCommons {
    quint8 InUse = 1;
    qint32 Kind = 0; // 2: captured from a web page; stored, never read
    QByteArray Name; // at most NameMax bytes
    QByteArray Text; // any length, may hold line breaks
    std::array<char, 3> Reserved1{};
    std::array<char, 3> Reserved2{};

    static constexpr int NameMax = 80;

    bool operator==(const TCommons&) const = default;
};

// The phrases in the order they were added; a phrase's index is its identity
// (the dialog's rows, the paste items and the remembered current phrase carry
// it). Never more than PhraseTableMax phrases.
struct TPhraseTable {
    QList<TCommons> Phrases;

    static constexpr int PhraseTableMax = 501;
    // Captures from a page stop two short of the table's size.
    static constexpr int CaptureMax = 499;

    int Count() const { return int(Phrases.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
    bool IsFull() const { return Count() >= PhraseTableMax; }
    bool operator==(const TPhraseTable&) const = default;
};

namespace CommonPhrases {

inline constexpr char FileName[] = "Common_Phrases.dob";
inline constexpr char Header[] = "Trel - Pellora 1.0 Commons  "; // 28 bytes, no terminator
inline constexpr int HeaderSize = 28;
inline constexpr int HeadSize = 92; // an entry's bytes before its text length

QString FilePath(); // FileName in the program's data folder

// What reading the phrases file found.
enum class TReadState {
    rsWhole,     // every phrase was read
    rsNoFile,    // no file, or one too short to hold a phrase: no phrases, nothing to lose
    rsForeign,   // the file does not begin with the phrases header
    rsDamaged,   // an entry is cut short or holds an impossible length, or there are too many
    rsUnreadable // the file exists but could not be opened or read
};

struct TReadResult {
    TReadState State = TReadState::rsNoFile;
    // rsWhole: every phrase; rsDamaged: the phrases read whole before the
    // damage; otherwise empty.
    TPhraseTable Table;
    QString Error; // a message for the user when State is rsForeign, rsDamaged or rsUnreadable

    // Writing the table back over the file would lose what could not be read.
    bool WriteLosesData() const {
        return State == TReadState::rsForeign || State == TReadState::rsDamaged ||
               State == TReadState::rsUnreadable;
    }
};

TReadResult ParsePhrases(const QByteArray& bytes);
TReadResult ReadPhrasesFile(const QString& filePath);

// Replaces table by the file's phrases only when the file was read whole or
// is missing; otherwise table stays as it was and the result tells why.
TReadResult LoadCommonPhrases(const QString& filePath, TPhraseTable& table);

QByteArray SerializePhrases(const TPhraseTable& table);
// Written through a save file: a failure leaves the old file whole.
bool WritePhrasesFile(const QString& filePath, const TPhraseTable& table, QString* error = nullptr);
// The same, and before the first overwrite of a session (backedUp false) the
// old file is kept as filePath + ".bak"; backedUp is set once that is done.
// A backup that cannot be made stops the write.
bool SavePhrasesWithBackup(const QString& filePath, const TPhraseTable& table, bool& backedUp,
                           QString* error = nullptr);

// The name a captured text gets: its first 40 characters with every CR and
// every LF turned into a space.
QByteArray CapturedPhraseName(const QByteArray& text);
// Adds a text captured from a page as a new phrase (kind 2). False, and the
// table unchanged, when the text is empty or the table already holds
// CaptureMax phrases; the caller then says nothing.
bool AddCommonPhrase(TPhraseTable& table, const QByteArray& text);

// The text pasted for a phrase item of the page menu: empty when the index
// is no phrase or the phrase's text is empty, and then nothing is pasted.
QByteArray PhraseTextToPaste(const TPhraseTable& table, int index);

// Case-insensitive for ASCII letters only, as the dialog compares names.
bool SameNameAscii(const QByteArray& a, const QByteArray& b);
// The first phrase other than exceptIndex whose name equals name; -1 for none.
int FindPhraseByName(const TPhraseTable& table, const QByteArray& name, int exceptIndex);

// Removes the phrase at index, moving every later one down; gives the phrase
// that is current afterwards (the one that followed, else the new last one,
// -1 when none is left). An invalid index changes nothing and gives -1.
int DeletePhrase(TPhraseTable& table, int index);

// The dialog's list: one row per phrase, sorted by name ascending without
// regard to ASCII case (equal names keep their table order).
struct TPhraseRow {
    qint32 Index = -1;
    QByteArray Name;
    bool operator==(const TPhraseRow&) const = default;
};
QList<TPhraseRow> PhraseRows(const TPhraseTable& table);

} // namespace CommonPhrases

// The phrases dialog's state and rules, without its widgets. The dialog
// shows Current's name and text while browsing and hands the two boxes'
// texts to Save.
class TCommonPhrasesEditor {
public:
    enum TMode { pmBrowsing, pmAdding, pmEditing };

    enum TSaveOutcome {
        soSaved,        // the table changed: refill the list, show the phrase, save the file
        soNeedsText,    // "You must enter some text to make a valid phrase item."
        soAskDuplicate, // ask DuplicateNameQuestion, then call Save again with the answer
        soNotEditing    // neither adding nor editing: nothing to save
    };

    explicit TCommonPhrasesEditor(TPhraseTable& table, int currentIndex = -1);

    TMode Mode() const { return EditMode; }
    bool IsEditing() const { return EditMode != pmBrowsing; }
    // The current phrase while browsing (-1 for none); while adding, the slot
    // the new phrase will take.
    int Current() const { return CurrentIndex; }
    bool HasCurrent() const { return Table.IsValidIndex(CurrentIndex); }

    bool Modified = false; // set by the ui when the user types in either box

    // Enabling, as the dialog's buttons and menu items follow it.
    bool CanAdd() const { return !IsEditing(); }
    bool CanEditOrDelete() const { return !IsEditing() && HasCurrent(); }
    bool CanSaveOrCancel() const { return IsEditing(); }

    // Focus moved to the row of this phrase while browsing.
    void FocusPhrase(int index);
    // Browsing: an invalid current phrase becomes -1.
    void ValidateCurrent();

    // False (showing TableFullMessage) when the table is full.
    bool BeginAdd();
    bool BeginEdit();
    // name and text are the two boxes' contents. An empty name takes the
    // first 40 characters of the text, line breaks kept.
    TSaveOutcome Save(QByteArray name, const QByteArray& text, bool duplicateConfirmed = false);
    // Back to browsing without storing anything; the caller asks first when
    // Modified is set.
    void Cancel();
    // Deletes the current phrase (the caller has asked); false when there is
    // none.
    bool DeleteCurrent();

private:
    TPhraseTable& Table;
    TMode EditMode = pmBrowsing;
    int CurrentIndex = -1;
};

namespace CommonPhrasesText {
inline constexpr char DialogCaption[] = "Orvelle - Add / Edit Common Phrases";
inline constexpr char Intro[] =
    "Keep a repository of common phrases you use in your web pages. You may leave the Phrase Name "
    "blank and Orvelle will use the first few characters of the phrase as the name.";
inline constexpr char TableFull[] =
    "You have already reached the maximum number of commons phrases. Try deleting some old phrases.";
inline constexpr char NeedsText[] = "You must enter some text to make a valid phrase item.";
inline constexpr char DuplicateName[] =
    "A common phrase already exists, within Wendrill, with this name. Are you sure you want to add "
    "this duplicate?";
inline constexpr char CancelChanges[] = "Are you sure you want to cancel any changes to this item?";
inline constexpr char DeletePhrase[] = "Are you sure you want to delete this common phrase?";
inline constexpr char LoseChanges[] = "Are you sure you want to lose changes to this item?";
} // namespace CommonPhrasesText
