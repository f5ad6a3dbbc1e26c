#pragma once
// Whole folders on the clipboard: each folder of a copied subtree travels
// as one block, the folder tree's clipboard data carrying the nesting.
//
// Block (little-endian): the 23-byte header "Trel - Dravicle v1.2 - ", the
// folder's stored 132-byte TFolderData, an int32 N and the N bytes of the
// folder's URLEntryStream. A block is 159 + N bytes.
//
// Clipboard data comes from outside the program: another program can put any
// bytes under our format's name. Every block is checked before the tree
// changes (header, record, N against the bytes present, the entry stream
// read through), nesting is capped, and a paste adds the whole subtree or
// nothing.

#include "organizer/core/BookmarkFile.h"

#include "base/Result.h"

#include <QByteArray>

namespace FolderClipboard {

inline constexpr char Header[] = "Trel - Dravicle v1.2 - ";
constexpr int HeaderSize = 23;
constexpr int BlockHeaderSize = HeaderSize + BookmarkRecord::FolderRecordSize + 4; // 159
// The folder tree's clipboard format, under which the blocks travel.
inline constexpr char MimeType[] = "application/x-orvelle-folders";
// Pasted folders deeper than this are refused: no file of the program's
// nests folders that deep, and the tree and its views walk by recursion.
constexpr int MaxDepth = 200;

// The block of one folder. The live record's Expanded and Level are set from
// the node first, as the copy is written.
void SaveNodeBlock(TFolderTree& tree, TNode* node, QByteArray& out);

// Whether bytes are a whole block: header, record, N matching the bytes
// that follow, and an entry stream that reads through.
TResult<> CheckNodeBlock(const QByteArray& bytes);

// Fills a pasted node from its checked block: every stored field but the
// ID, which is new (the document's FolderIDCounter + 1, which the counter
// takes); URLCount is the number of bookmarks the block really holds.
void LoadNodeBlock(TBookmarkDocument& document, TNode* node, const QByteArray& bytes);

// Sets the tree's save, check and load events to the three above and its
// paste depth to MaxDepth.
void InstallEvents(TBookmarkDocument& document);

// The selected folders with their subtrees, as the clipboard carries them
// (the events must be installed).
QByteArray CopyFolders(TBookmarkDocument& document);

// Adds the folders of data as the last children of target: the number of
// folders added, or the reason nothing was added (the tree is unchanged).
// Marks the document modified when anything was added.
TResult<int> PasteFolders(TBookmarkDocument& document, const QByteArray& data, TNode* target);

// Whether any of the cut folders is target itself or holds it: moving them
// there would put a folder into its own subtree.
bool CutFoldersHold(const TFolderTree& tree, const TNode* target);

} // namespace FolderClipboard
