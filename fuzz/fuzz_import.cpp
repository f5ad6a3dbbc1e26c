// The Netscape and Opera converters and the outline reader on any bytes:
// nothing crashes, the outline stays within a bound of the source's size,
// and the tree read from it keeps its shape: one root, every folder's
// bookmarks readable and counted.

#include "organizer/core/ImportConverters.h"
#include "organizer/core/ImportOutline.h"
#include "organizer/core/URLEntryStream.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadOutline(const QByteArray& outline) {
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    TFolderTree& tree = document.Folders;
    const Imports::TOutlineImportResult result = Imports::ImportOutlineText(document, outline, 45000);
    Check(!tree.IsUpdating());
    Check(tree.ChildCount(nullptr) == 1);
    Check(document.Folder(tree.GetFirst())->FolderID == 0);
    if (result.TopFolder) Check(tree.GetParent(result.TopFolder) == tree.GetFirst());
    int bookmarks = 0;
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = document.Folder(node);
        Check(folder->FolderName.size() <= 80);
        const int count = URLEntryStream::CountEntries(folder->Entries);
        Check(count == folder->URLCount);
        bookmarks += count;
        Check(tree.GetNodeLevel(node) <= Imports::MaxOutlineDepth + 1);
    }
    Check(bookmarks == result.Bookmarks);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray outline;
    switch (data[0] % 3) {
    case 0:
        if (Imports::NetscapeToOutline("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + body, outline)) {
            // Every source byte gives at most a bounded number of outline bytes.
            Check(outline.size() <= 64 + (body.size() + 1) * (Imports::MaxOutlineDepth + 16));
            ReadOutline(outline);
        }
        break;
    case 1:
        if (Imports::OperaToOutline("Opera Hotlist version 2.0\n" + body, outline)) {
            Check(outline.size() <= 64 + (body.size() + 1) * (Imports::MaxOutlineDepth + 16));
            ReadOutline(outline);
        }
        break;
    default:
        ReadOutline(body);
        break;
    }
    return 0;
}
