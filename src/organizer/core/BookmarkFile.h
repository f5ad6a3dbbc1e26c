#pragma once
// The bookmark document and its file.
//
// File layout (version 1.4, the only one written): the 23-byte header text,
// a 129-byte password field (a length byte and 128 bytes, the scrambled
// password), the int32 FolderID of the folder that had the focus (-1: none),
// then one block per folder in pre-order: the 132-byte stored TFolderData, an
// int32 N and N bytes of the folder's URLEntryStream. Version 1.3 files, read
// only, differ in the header and in the entries of their streams.
//
// Saving goes through QSaveFile, so the old file stays whole until the new one
// is complete; the ".bak" backup is made beside it (or in another folder)
// without ever moving the old file away. Loading reads into a new document and
// checks every length against the bytes left, so a refused or damaged file
// never touches the open document.

#include "BookmarkRecords.h"
#include "FilePassword.h"
#include "base/Result.h"
#include "platform/NodeTree.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

using TFolderTree = TNodeTree<TFolderData>;

namespace BookmarkFile {
inline constexpr char Header14[] = "Trel - Tolvaine v1.4 - ";
inline constexpr char Header13[] = "Trel - Tolvaine v1.3 - ";
constexpr int HeaderSize = 23;
constexpr int PasswordFieldSize = 129;
constexpr int PreambleSize = HeaderSize + PasswordFieldSize + 4; // up to the first folder block
constexpr int FolderBlockHeaderSize = BookmarkRecord::FolderRecordSize + 4;
constexpr int MinimumFileSize = 159; // shorter files are not bookmark files
inline constexpr char UntitledFileName[] = "untitled.omk";
inline constexpr char DefaultExtension[] = "omk";
} // namespace BookmarkFile

// The open bookmark document; the main window owns one.
class TBookmarkDocument {
public:
    // The folders; each node carries a TFolderData with its Entries.
    TFolderTree Folders;
    // Full path of the file, or "untitled.omk" for a document never saved.
    QString CurrentFileName = QString::fromLatin1(BookmarkFile::UntitledFileName);
    bool Modified = false;
    // The password in scrambled form; empty when the file has none.
    QByteArray FilePassword;
    // The highest folder ID handed out; a new folder takes the counter + 1.
    qint32 FolderIDCounter = 100;
    // While set, the folder tree's focus events and the URL list's change
    // event do nothing.
    bool BulkTreeUpdate = false;
    // Set while SaveBookmarkFile runs; the timed save waits for it.
    bool SavingFile = false;

    TFolderData* Folder(const TNode* node) const { return Folders.GetNodeData(node); }
    // The first folder in pre-order with that ID, or null.
    TNode* FindFolderByID(qint32 id) const;
    // Takes over a document that LoadBookmarkFile read: its folders (views of
    // this document's tree see one reset), name, password and folder-ID
    // counter; Modified is cleared. No focus or selection is set.
    void ReplaceWith(TBookmarkDocument& loaded);
};

// Empties the folder tree and builds the tree of a new document: the root
// "Bookmarks" (FolderID 0) with one child "Folder 1" (FolderIDCounter + 1,
// which the counter takes), both expanded; the root is focused and selected.
// The name, Modified and the password are left to the caller.
void BuildNewFolderTree(TBookmarkDocument& document);

// ---------------------------------------------------------------- saving

struct TBackupSettings {
    bool MakeBakFile = false;
    bool AlwaysBakInOtherFolder = false;
    QString OtherBakFolder;
};

// Success, or why the file was not written.
using TSaveResult = TResult<>;

// Progress of a save (folders written, folder count) or a load (bytes read,
// file size).
using TFileProgress = std::function<void(qint64 position, qint64 maximum)>;

// Writes the whole document to fileName as version 1.4, after the backup
// step. The caller stores the shown rows into the focused folder first and,
// only when the result is Ok, clears Modified and adds the file to the recent
// files. On failure the old file and its backup are as they were. Brings every
// folder's Level and Expanded up to date; SavingFile and BulkTreeUpdate are
// set while it runs.
TSaveResult SaveBookmarkFile(TBookmarkDocument& document, const QString& fileName,
                             const TBackupSettings& backup, const TFileProgress& progress = {});

// The same bytes, written to any device (no backup step).
TSaveResult WriteBookmarkFile(TBookmarkDocument& document, QIODevice& device,
                              const TFileProgress& progress = {});

// The backup name of fileName: its extension replaced by ".bak".
QString BackupFileName(const QString& fileName);

// ---------------------------------------------------------------- loading

enum class TLoadStatus {
    lsOk,
    lsFileNotFound,      // quietly refused
    lsTooShort,          // quietly refused
    lsNotBookmarkFile,   // quietly refused: neither header
    lsPasswordCancelled, // quietly refused
    lsWrongPassword,     // "The password you entered was incorrect."
    lsCannotRead,        // the file could not be opened or read
    lsDamaged,           // a count or length does not fit the file
};

struct TLoadResult {
    TLoadStatus Status = TLoadStatus::lsCannotRead;
    // Why the file was refused, for every status but lsOk.
    QString Message;
    // The document read (for lsOk only): CurrentFileName is the file, Modified
    // clear, FilePassword the scrambled password typed, FolderIDCounter the
    // highest folder ID read (at least 1).
    std::unique_ptr<TBookmarkDocument> Document;
    // The folder that had the focus when the file was written; -1: none.
    qint32 FocusedFolderID = -1;
    int Version = 0; // 14 or 13

    bool Ok() const { return Status == TLoadStatus::lsOk; }
    // Whether the message is for the user: the refusals the program has
    // always made quietly (missing file, too short, unknown header, cancelled
    // password) are not.
    bool ShouldTell() const {
        return Status == TLoadStatus::lsWrongPassword || Status == TLoadStatus::lsCannotRead ||
               Status == TLoadStatus::lsDamaged;
    }
};

struct TLoadOptions {
    // Version 1.4 files: the folders' records are read now, their bookmarks
    // when each folder is first needed (TFolderEntries), from the file kept
    // open until then. A stream damaged inside is then found when its folder
    // is read, not here.
    bool ReadFoldersWhenNeeded = false;
    // Asked when the file has a password: the typed text as stored bytes, or
    // nothing when the user cancelled. Unset: the file is refused as cancelled.
    std::function<std::optional<QByteArray>()> AskPassword;
    TScrambleKey Key;
    TFileProgress Progress;
};

// Reads the bookmarks of folders not read yet (ReadFoldersWhenNeeded), in
// pre-order, until about budgetMilliseconds have passed (below 0: all of
// them). True when no folder waits any more (a folder whose read failed no
// longer waits; it tells why when its bytes are asked for, and a save
// refuses while it is there).
bool ReadWaitingFolders(TBookmarkDocument& document, int budgetMilliseconds = -1);

// Reads fileName (version 1.4 or 1.3) into a new document. The open document
// is never touched: the caller takes the new one over with ReplaceWith.
TLoadResult LoadBookmarkFile(const QString& fileName, const TLoadOptions& options = {});

// The same from bytes in memory (the name is used in messages only).
TLoadResult LoadBookmarkFileFromBytes(const QByteArray& bytes, const TLoadOptions& options = {},
                                      const QString& name = QString());
