/*
 * Turns folders into clipboard blocks and back through callbacks set on the folder tree.
 * InstallEvents has to run before a copy or paste. On a paste, CheckNodeBlock judges the raw bytes
 * first, and LoadNodeBlock then relies on that verdict: it repeats the size and header tests but
 * takes whatever follows the block header as the entries.
 */
#include "FolderClipboard.h"

#include "organizer/core/URLEntryStream.h"

#include <QtEndian>
#include <cstring>

namespace FolderClipboard {

void SaveNodeBlock(TFolderTree& tree, TNode* node, QByteArray& out) {
    TFolderData* folder = tree.GetNodeData(node);
    if (!folder) return;
    folder->Expanded = tree.IsExpanded(node);
    folder->Level = tree.GetNodeLevel(node);
    const QByteArray& entries = folder->Entries.Bytes(); // read now when still in the file
    const qint64 n = entries.size();
    out.reserve(out.size() + BlockHeaderSize + n);
    out.append(Header, HeaderSize);
    out.append(EncodeFolderRecord(*folder));
    char length[4];
    qToLittleEndian(qint32(n), length);
    out.append(length, 4);
    out.append(entries);
}

TResult<> CheckNodeBlock(const QByteArray& bytes) {
    // The size is tested first, so the header comparison and the read of N stay inside the data.
    if (bytes.size() < BlockHeaderSize || std::memcmp(bytes.constData(), Header, HeaderSize) != 0)
        return TFailure(QStringLiteral("The clipboard does not hold folders of Orvelle."));
    // N fills the last four bytes before the entries, at offset 155.
    const qint32 n = qFromLittleEndian<qint32>(bytes.constData() + BlockHeaderSize - 4);
    // The block must end exactly where its entries do: with N = 10, only a block of 169 bytes
    // passes.
    if (n < 0 || qint64(n) != bytes.size() - BlockHeaderSize)
        return TFailure(QStringLiteral("A folder on the clipboard is damaged: its bookmarks take %1 bytes, "
                                       "but %2 bytes follow.")
                            .arg(n)
                            .arg(bytes.size() - BlockHeaderSize));
    QString error;
    // fromRawData wraps the entries without copying them, which is enough because bytes outlives
    // the call.
    if (URLEntryStream::CountEntries(QByteArray::fromRawData(bytes.constData() + BlockHeaderSize, n), &error) <
        0)
        return TFailure(QStringLiteral("The bookmarks of a folder on the clipboard are damaged: ") + error);
    return Success();
}

void LoadNodeBlock(TBookmarkDocument& document, TNode* node, const QByteArray& bytes) {
    TFolderData* folder = document.Folders.GetNodeData(node);
    // The paste checked every block before it made the node.
    if (!folder || bytes.size() < BlockHeaderSize || std::memcmp(bytes.constData(), Header, HeaderSize) != 0)
        return;
    DecodeFolderRecord(bytes.constData() + HeaderSize, *folder);
    // The ID, entries and count are set after the record is decoded, so nothing read from the
    // record can replace them.
    folder->FolderID = ++document.FolderIDCounter;
    folder->Entries = bytes.mid(BlockHeaderSize);
    // CountEntries is negative for a damaged stream; such a folder gets the count 0.
    folder->URLCount = qMax(0, URLEntryStream::CountEntries(folder->Entries.Bytes()));
    document.Modified = true;
}

// The callbacks hold references to the document and its tree, so the document must stay in place
// for as long as they can be called.
void InstallEvents(TBookmarkDocument& document) {
    TFolderTree& tree = document.Folders;
    tree.MaxPasteDepth = MaxDepth;
    tree.OnSaveNode = [&tree](TNode* node, QByteArray& out) { SaveNodeBlock(tree, node, out); };
    tree.OnCheckNode = [](const QByteArray& bytes, QString& error) {
        const TResult<> checked = CheckNodeBlock(bytes);
        if (!checked) error = checked.Error();
        return checked.Ok();
    };
    tree.OnLoadNode = [&document](TNode* node, const QByteArray& bytes) { LoadNodeBlock(document, node, bytes); };
}

QByteArray CopyFolders(TBookmarkDocument& document) {
    return document.Folders.CopySelectionToBytes();
}

TResult<int> PasteFolders(TBookmarkDocument& document, const QByteArray& data, TNode* target) {
    if (!target) return TFailure(QStringLiteral("There is no folder to paste into."));
    QString error;
    // A negative result is a failure with its reason in error; zero is a success in which nothing
    // was added.
    const int added = document.Folders.PasteFromBytes(data, target, &error);
    if (added < 0) return TFailure(error);
    if (added > 0) document.Modified = true;
    return added;
}

bool CutFoldersHold(const TFolderTree& tree, const TNode* target) {
    for (TNode* cut : tree.CutNodes())
        if (cut == target || tree.HasAsParent(target, cut)) return true;
    return false;
}

} // namespace FolderClipboard
