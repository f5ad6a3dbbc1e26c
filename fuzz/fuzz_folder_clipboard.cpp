// The folder clipboard's reader on any bytes: a paste never crashes, adds the
// whole subtree or leaves the tree exactly as it was, gives every pasted
// folder an ID of its own, and a pasted folder copies out and pastes again
// with everything under it.

#include "organizer/core/FolderClipboard.h"
#include "organizer/core/URLEntryStream.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    FolderClipboard::InstallEvents(document);
    TFolderTree& tree = document.Folders;
    TNode* target = tree.GetChild(tree.GetFirst(), 0);
    const int before = tree.TotalCount();
    const qint32 counter = document.FolderIDCounter;

    const TResult<int> pasted = FolderClipboard::PasteFolders(document, bytes, target);
    if (!pasted) {
        // Refused: nothing changed.
        if (tree.TotalCount() != before || document.FolderIDCounter != counter || document.Modified) abort();
        return 0;
    }
    if (tree.TotalCount() != before + *pasted) abort();
    QSet<qint32> ids;
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = tree.GetNodeData(node);
        if (ids.contains(folder->FolderID)) abort();
        ids.insert(folder->FolderID);
        // Every pasted stream reads through, and its count is what it holds.
        if (URLEntryStream::CountEntries(folder->Entries) != folder->URLCount &&
            node != tree.GetFirst() && node != target)
            abort();
        if (tree.GetNodeLevel(node) > FolderClipboard::MaxDepth + 1) abort();
    }
    // What was pasted copies out and pastes again whole. The folder tree
    // selects one folder at a time, so the first pasted folder goes round
    // with everything under it.
    if (*pasted > 0) {
        TNode* first = tree.GetFirstChild(target);
        int subtree = 0;
        for (TNode* node = first; node && (node == first || tree.HasAsParent(node, first)); node = tree.GetNext(node))
            ++subtree;
        tree.ClearSelection();
        tree.SetSelected(first, true);
        const QByteArray again = FolderClipboard::CopyFolders(document);
        const int total = tree.TotalCount();
        const TResult<int> repasted = FolderClipboard::PasteFolders(document, again, tree.GetFirst());
        if (!repasted || tree.TotalCount() != total + subtree) abort();
    }
    return 0;
}
