#include "BookmarkFile.h"

#include "URLEntryStream.h"
#include "base/DeviceWriter.h"
#include "base/FlagGuard.h"
#include "platform/BulkMemory.h"

#include "platform/AnsiCodec.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace BookmarkFile;

// ---------------------------------------------------------------- document

TNode* TBookmarkDocument::FindFolderByID(qint32 id) const {
    for (TNode* node = Folders.GetFirst(); node; node = Folders.GetNext(node))
        if (const TFolderData* folder = Folder(node); folder && folder->FolderID == id) return node;
    return nullptr;
}

void TBookmarkDocument::ReplaceWith(TBookmarkDocument& loaded) {
    if (&loaded == this) return;
    {
        TFlagGuard bulk(BulkTreeUpdate);
        Folders.TakeNodesFrom(loaded.Folders);
    }
    CurrentFileName = loaded.CurrentFileName;
    FilePassword = loaded.FilePassword;
    FolderIDCounter = loaded.FolderIDCounter;
    Modified = false;
}

void BuildNewFolderTree(TBookmarkDocument& document) {
    TFolderTree& tree = document.Folders;
    tree.BeginUpdate();
    tree.Clear();
    TFolderData root;
    root.Expanded = true;
    root.FolderID = 0;
    root.FolderName = "Bookmarks";
    TNode* rootNode = tree.AddChild(nullptr, std::move(root));
    TFolderData first;
    first.Expanded = true;
    first.FolderID = ++document.FolderIDCounter;
    first.FolderName = "Folder 1";
    tree.AddChild(rootNode, std::move(first));
    tree.SetSelected(rootNode, true);
    tree.FullExpand();
    tree.EndUpdate();
    tree.ClearSelection();
    tree.SetFocusedNode(rootNode);
    tree.SetSelected(rootNode, true);
}

// ---------------------------------------------------------------- saving

namespace {

QString Native(const QString& fileName) {
    return QDir::toNativeSeparators(fileName);
}

// A hard link to the old file under a temporary name, renamed over the
// backup name: nothing is copied and the backup is replaced in one step.
bool LinkInPlace(const QString& source, const QString& target) {
    const QByteArray sourcePath = QFile::encodeName(source);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QString temporary =
            target +
            QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray temporaryPath = QFile::encodeName(temporary);
        if (::link(sourcePath.constData(), temporaryPath.constData()) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::rename(temporaryPath.constData(), QFile::encodeName(target).constData()) == 0) return true;
        ::unlink(temporaryPath.constData());
        return false;
    }
    return false;
}

// Where links are not possible (another file system, or one without them):
// a copy, written whole before it replaces the old backup.
bool CopyInPlace(const QString& source, const QString& target) {
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) break;
        if (out.write(buffer.constData(), got) != got) return false;
    }
    return out.commit();
}

// The backup step; its outcome does not decide the save.
void MakeBackup(const QString& fileName, const TBackupSettings& settings) {
    if (!settings.MakeBakFile || !QFileInfo(fileName).isFile()) return;
    QString backup = BackupFileName(fileName);
    if (settings.AlwaysBakInOtherFolder) {
        if (settings.OtherBakFolder.isEmpty() || !QFileInfo(settings.OtherBakFolder).isDir()) return;
        backup = QDir(settings.OtherBakFolder).filePath(QFileInfo(backup).fileName());
    }
    // A link to a link would follow the file to its new contents: the backup
    // takes the file the name leads to.
    const QString source = QFileInfo(fileName).canonicalFilePath();
    const QFileInfo target(backup);
    if (source.isEmpty() || (target.exists() && source == target.canonicalFilePath())) return;
    if (!LinkInPlace(source, backup)) CopyInPlace(source, backup);
}

} // namespace

QString BackupFileName(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + stem + QStringLiteral(".bak");
}

TSaveResult WriteBookmarkFile(TBookmarkDocument& document, QIODevice& device, const TFileProgress& progress) {
    TFlagGuard saving(document.SavingFile);
    const QString passwordProblem = CheckFilePassword(document.FilePassword);
    if (!passwordProblem.isEmpty()) return TFailure(passwordProblem);

    char preamble[PreambleSize] = {};
    std::memcpy(preamble, Header14, HeaderSize);
    preamble[HeaderSize] = char(quint8(document.FilePassword.size()));
    std::memcpy(preamble + HeaderSize + 1, document.FilePassword.constData(),
                size_t(document.FilePassword.size()));
    const TFolderData* focused = document.Folder(document.Folders.FocusedNode());
    qToLittleEndian<qint32>(focused ? focused->FolderID : -1, preamble + HeaderSize + PasswordFieldSize);
    TChunkedWriter out(device);
    auto writeFailed = [&out] {
        return TFailure(QStringLiteral("Writing the file failed: %1").arg(out.Finish().Error()));
    };
    if (!out.Write(preamble, PreambleSize)) return writeFailed();

    TFlagGuard bulk(document.BulkTreeUpdate);
    TFolderTree& tree = document.Folders;
    tree.BeginUpdate();
    struct TUpdateEnd {
        TFolderTree& Tree;
        ~TUpdateEnd() { Tree.EndUpdate(); }
    } updateEnd{tree};
    const qint64 total = tree.TotalCount();
    qint64 written = 0;
    // Pre-order with each folder's depth, without climbing the tree per node.
    std::vector<std::pair<TNode*, int>> stack;
    for (int i = tree.ChildCount(nullptr) - 1; i >= 0; --i)
        stack.emplace_back(tree.GetChild(nullptr, i), 0);
    char block[FolderBlockHeaderSize];
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        for (int i = tree.ChildCount(node) - 1; i >= 0; --i)
            stack.emplace_back(tree.GetChild(node, i), depth + 1);
        TFolderData* folder = document.Folder(node);
        if (!folder) continue;
        // A folder still in the file it was opened from is read now; one that
        // cannot be read stops the save rather than go out short.
        if (QString why; !folder->Entries.Resolve(&why))
            return TFailure(QStringLiteral("The bookmarks of the folder \"%1\" could not be read: %2.")
                                .arg(AnsiCodec::ToUnicode(folder->FolderName), why));
        folder->Expanded = tree.IsExpanded(node);
        folder->Level = depth;
        EncodeFolderRecord(*folder, block);
        qToLittleEndian<qint32>(qint32(folder->Entries.size()), block + BookmarkRecord::FolderRecordSize);
        if (!out.Write(block, FolderBlockHeaderSize) || !out.Write(folder->Entries.Bytes())) return writeFailed();
        if (progress) progress(++written, total);
    }
    if (!out.Finish()) return writeFailed();
    return Success();
}

TSaveResult SaveBookmarkFile(TBookmarkDocument& document, const QString& fileName,
                             const TBackupSettings& backup, const TFileProgress& progress) {
    TFlagGuard saving(document.SavingFile);
    auto failed = [&fileName](const QString& reason) {
        return TFailure(
            QStringLiteral("The bookmark file \"%1\" could not be saved. %2").arg(Native(fileName), reason));
    };
    const QString passwordProblem = CheckFilePassword(document.FilePassword);
    if (!passwordProblem.isEmpty()) return failed(passwordProblem);
    // Unbuffered: the writer gathers the blocks itself, and a full disk is
    // reported with the system's reason.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed(file.errorString());
    const TSaveResult written = WriteBookmarkFile(document, file, progress);
    if (!written) {
        file.cancelWriting();
        return failed(written.Error());
    }
    // The new file is complete; only now is the old one kept as the backup,
    // so a failed save leaves the previous backup as it was.
    MakeBackup(fileName, backup);
    if (!file.commit()) return failed(file.errorString());
    return Success();
}

// ---------------------------------------------------------------- loading

namespace {

bool ReadExactly(QIODevice& device, char* data, qint64 size) {
    while (size > 0) {
        const qint64 got = device.read(data, size);
        if (got <= 0) return false;
        data += got;
        size -= got;
    }
    return true;
}

// The file a document was opened from, kept open for the folders not read
// yet. What was opened is what is read: a read first checks that the file's
// size and modification time are those it had when it was opened (a save of
// this program replaces the file by a new one and leaves this one as it was).
class TBookmarkFileSource final : public TEntrySource {
public:
    explicit TBookmarkFileSource(const QString& fileName) : File(fileName) {}

    bool Open() {
        if (!File.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
        return Stamp(Opened);
    }
    QFile& Device() { return File; }

    bool ReadEntries(qint64 offset, qint32 length, QByteArray& bytes, QString& error) override {
        TStamp now;
        if (!Stamp(now) || now != Opened) return Changed(error);
        QByteArray read(length, Qt::Uninitialized);
        for (qint64 done = 0; done < length;) {
            const ssize_t got = ::pread(File.handle(), read.data() + done, size_t(length - done), offset + done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                error = QStringLiteral("the bookmark file \"%1\" could not be read again (%2)")
                            .arg(Native(File.fileName()),
                                 got < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                         : QStringLiteral("it ends too soon"));
                return false;
            }
            done += got;
        }
        if (!Stamp(now) || now != Opened) return Changed(error);
        bytes = std::move(read);
        return true;
    }

private:
    struct TStamp {
        qint64 Size = -1;
        qint64 Seconds = 0;
        qint64 Nanoseconds = 0;
        bool operator==(const TStamp&) const = default;
    };
    bool Stamp(TStamp& stamp) const {
        struct stat info;
        if (::fstat(File.handle(), &info) != 0) return false;
        stamp = {qint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
        return true;
    }
    bool Changed(QString& error) const {
        error = QStringLiteral("the bookmark file \"%1\" was changed by another program after it was opened")
                    .arg(Native(File.fileName()));
        return false;
    }

    QFile File;
    TStamp Opened;
};

TLoadResult Refused(TLoadStatus status, const QString& message) {
    TLoadResult result;
    result.Status = status;
    result.Message = message;
    return result;
}

// With source, the bookmarks of a version 1.4 file stay in it until needed.
TLoadResult ReadBookmarks(QIODevice& device, qint64 size, const TLoadOptions& options,
                          const QString& shownName, const QString& documentName,
                          const std::shared_ptr<TBookmarkFileSource>& source = {}) {
    auto damaged = [&shownName](const QString& what) {
        return Refused(
            TLoadStatus::lsDamaged,
            QStringLiteral("%1 is damaged and was not opened: %2. The open bookmarks are unchanged.")
                .arg(shownName, what));
    };
    auto cannotRead = [&] {
        return Refused(TLoadStatus::lsCannotRead,
                       QStringLiteral("%1 could not be read: %2").arg(shownName, device.errorString()));
    };
    if (size < MinimumFileSize)
        return Refused(TLoadStatus::lsTooShort,
                       QStringLiteral("%1 is too short to be a bookmark file.").arg(shownName));

    char preamble[PreambleSize];
    if (!ReadExactly(device, preamble, PreambleSize)) return cannotRead();
    int version;
    if (std::memcmp(preamble, Header14, HeaderSize) == 0)
        version = 14;
    else if (std::memcmp(preamble, Header13, HeaderSize) == 0)
        version = 13;
    else
        return Refused(
            TLoadStatus::lsNotBookmarkFile,
            QStringLiteral("%1 is not a bookmark file of a version this program reads.").arg(shownName));

    const int storedLength = quint8(preamble[HeaderSize]);
    if (storedLength > PasswordFieldSize - 1) return damaged(QStringLiteral("its password field is damaged"));
    const QByteArray storedPassword(preamble + HeaderSize + 1, storedLength);
    if (storedLength > 0) {
        const std::optional<QByteArray> typed =
            options.AskPassword ? options.AskPassword() : std::optional<QByteArray>();
        if (!typed)
            return Refused(TLoadStatus::lsPasswordCancelled,
                           QStringLiteral("Opening %1 was cancelled.").arg(shownName));
        if (ScramblePassword(*typed, options.Key) != storedPassword)
            return Refused(TLoadStatus::lsWrongPassword,
                           QStringLiteral("The password you entered was incorrect."));
    }
    const qint32 focusedID = qFromLittleEndian<qint32>(preamble + HeaderSize + PasswordFieldSize);

    // The folders' bytes go into room made ready for all of them at once,
    // unless they are read later.
    const bool later = source && version == 14;
    const TBulkMemory room(later ? 0 : size);
    auto document = std::make_unique<TBookmarkDocument>();
    TFolderTree& tree = document->Folders;
    tree.BeginUpdate();
    qint32 idCounter = 1;
    qint64 pos = PreambleSize;
    int folderNumber = 0;
    TNode* last = nullptr;
    int lastDepth = 0;
    char block[FolderBlockHeaderSize];
    // Set when the last read of a folder's bytes brought the next folder's
    // block header along with them: one read per folder, not two.
    bool blockRead = false;
    QString streamError;
    while (pos < size) {
        if (options.Progress) options.Progress(pos, size);
        ++folderNumber;
        if (size - pos < FolderBlockHeaderSize)
            return damaged(QStringLiteral("the file ends inside the record of folder %1").arg(folderNumber));
        if (!blockRead && !ReadExactly(device, block, FolderBlockHeaderSize)) return cannotRead();
        blockRead = false;
        pos += FolderBlockHeaderSize;
        TFolderData folder;
        DecodeFolderRecord(block, folder);
        const qint32 length = qFromLittleEndian<qint32>(block + BookmarkRecord::FolderRecordSize);
        if (length < 0)
            return damaged(
                QStringLiteral("folder %1 gives its bookmarks a negative length").arg(folderNumber));
        if (length > size - pos)
            return damaged(
                QStringLiteral("the bookmarks of folder %1 (%2 bytes) run past the end of the file")
                    .arg(folderNumber)
                    .arg(length));
        if (length > 0 && later) {
            folder.Entries = TFolderEntries(source, pos, length);
            pos += length;
            if (!device.seek(pos)) return cannotRead();
        } else if (length > 0) {
            // The next block header, when a whole one follows, is read in the
            // same call into room past the end, then moved out; shrinking the
            // array keeps its memory.
            const qint64 ahead = size - pos - length >= FolderBlockHeaderSize ? FolderBlockHeaderSize : 0;
            QByteArray entries(length + ahead, Qt::Uninitialized);
            if (!ReadExactly(device, entries.data(), length + ahead)) return cannotRead();
            if (ahead) {
                std::memcpy(block, entries.constData() + length, FolderBlockHeaderSize);
                entries.resize(length);
                blockRead = true;
            }
            pos += length;
            if (version == 14) {
                if (URLEntryStream::CountEntries(entries, &streamError) < 0)
                    return damaged(QStringLiteral("in folder %1, %2").arg(folderNumber).arg(streamError));
                folder.Entries = std::move(entries);
            } else {
                int converted = 0;
                folder.Entries = URLEntryStream::ConvertVersion13(entries, &converted, &streamError);
                if (converted < 0)
                    return damaged(QStringLiteral("in folder %1, %2").arg(folderNumber).arg(streamError));
                folder.URLCount = converted;
            }
        }
        if (folder.FolderID == 0) folder.Icon = 0;
        idCounter = std::max(idCounter, folder.FolderID);

        // Placement by level: a sibling of the last folder, its child, or the
        // sibling of the ancestor at that level. A level more than one deeper
        // makes a child; a negative level a top-level folder.
        const int level = folder.Level;
        TNode* parent = nullptr;
        int depth = 0;
        if (last) {
            if (level == lastDepth) {
                parent = tree.GetParent(last);
                depth = lastDepth;
            } else if (level > lastDepth) {
                parent = last;
                depth = lastDepth + 1;
            } else {
                TNode* ancestor = tree.GetParent(last);
                depth = lastDepth - 1;
                while (ancestor && depth > level) {
                    ancestor = tree.GetParent(ancestor);
                    --depth;
                }
                parent = tree.GetParent(ancestor);
                depth = std::max(depth, 0);
            }
        }
        last = tree.AddChild(parent, std::move(folder));
        lastDepth = depth;
    }
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node))
        tree.SetExpanded(node, document->Folder(node)->Expanded);
    tree.EndUpdate();

    document->CurrentFileName = documentName;
    document->Modified = false;
    document->FilePassword = storedPassword;
    document->FolderIDCounter = idCounter;
    TLoadResult result;
    result.Status = TLoadStatus::lsOk;
    result.Document = std::move(document);
    result.FocusedFolderID = focusedID;
    result.Version = version;
    return result;
}

} // namespace

TLoadResult LoadBookmarkFile(const QString& fileName, const TLoadOptions& options) {
    const QString shown = QStringLiteral("The bookmark file \"%1\"").arg(Native(fileName));
    if (!QFileInfo(fileName).isFile())
        return Refused(TLoadStatus::lsFileNotFound,
                       QStringLiteral("The bookmark file \"%1\" does not exist.").arg(Native(fileName)));
    auto source = std::make_shared<TBookmarkFileSource>(fileName);
    QFile& file = source->Device();
    if (!source->Open())
        return Refused(TLoadStatus::lsCannotRead,
                       QStringLiteral("%1 could not be opened: %2").arg(shown, file.errorString()));
    // Without folders left to read later, the file is closed when this returns.
    return ReadBookmarks(file, file.size(), options, shown, fileName,
                         options.ReadFoldersWhenNeeded ? source : nullptr);
}

bool ReadWaitingFolders(TBookmarkDocument& document, int budgetMilliseconds) {
    QElapsedTimer clock;
    clock.start();
    bool readOne = false; // every call gets on by one folder at least
    for (TNode* node = document.Folders.GetFirst(); node; node = document.Folders.GetNext(node)) {
        const TFolderData* folder = document.Folder(node);
        if (!folder || !folder->Entries.IsPending() || folder->Entries.Failed()) continue;
        if (readOne && budgetMilliseconds >= 0 && clock.elapsed() >= budgetMilliseconds) return false;
        folder->Entries.Resolve();
        readOne = true;
    }
    return true;
}

TLoadResult LoadBookmarkFileFromBytes(const QByteArray& bytes, const TLoadOptions& options,
                                      const QString& name) {
    QByteArray data = bytes; // shared, never copied
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QString shown = name.isEmpty() ? QStringLiteral("The bookmark data")
                                         : QStringLiteral("The bookmark file \"%1\"").arg(Native(name));
    return ReadBookmarks(buffer, bytes.size(), options, shown,
                         name.isEmpty() ? QString::fromLatin1(UntitledFileName) : name);
}
