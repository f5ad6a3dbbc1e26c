#pragma once
// The rows of the URL list as a node tree: each bookmark is a top-level row
// carrying its TURLData and has exactly one child, its detail row, which
// carries no record. Filling the rows from a folder's entry stream, storing
// them back, sorting them, moving one by hand and removing the selected ones
// all run as bulk work of the tree, so a view hears of each once, never row
// by row.

#include "organizer/core/BookmarkRecords.h"
#include "platform/NodeTree.h"

#include <QString>
#include <functional>

using TURLTree = TNodeTree<TURLData>;

namespace URLListRows {

// Appends a bookmark row with its detail row.
TNode* AddRow(TURLTree& list, TURLData record);

// Replaces the rows by the entries of stream: each row expanded as expandAll
// says and selected as its stored Selected field says. Gives the number of
// rows made, or -1 with the reason in error (and the list emptied) when the
// stream is damaged.
int Load(TURLTree& list, const QByteArray& stream, bool expandAll, QString* error = nullptr);

// Appends one entry per bookmark row, in list order, to stream; each record's
// Selected takes the row's selected state first.
void Store(TURLTree& list, QByteArray& stream);

// Replaces the whole of stream by the rows (as Store does into an emptied
// stream), writing into the memory the stream already has.
void Replace(TURLTree& list, QByteArray& stream);

// Sorts the bookmark rows by a column (stable: equal rows keep their order).
// Detail rows are never compared: each is the only child of its row.
void Sort(TURLTree& list, int column, TSortDirection direction, bool wantHiddenPasswords);
// Installs the compare event the list sorts with; wantHiddenPasswords is
// asked at every sort.
void SetCompare(TURLTree& list, std::function<bool()> wantHiddenPasswords);

// The bookmark row a node stands for: itself, or the row of a detail row.
TNode* BookmarkRow(const TURLTree& list, TNode* node);

// Moves the focused row alone before target (after it with below set), as a
// drop of dragged rows does. The header's sort column is cleared so the
// order made by hand stays. False when nothing moved: no focus, no selection,
// or target is the focused row itself.
bool MoveFocusedRowTo(TURLTree& list, TNode* target, bool below);

// Moves the focused row one place up (step -1) or down (step 1) among the
// rows, its detail row with it; the sort column is cleared even when the row
// was already first or last. False without a focused row.
bool MoveFocusedRowBy(TURLTree& list, int step);

// Removes the selected bookmark rows with their detail rows, in runs of
// neighbours, and gives the focus to the row that follows the first selected
// one (else the last row left before it). Gives that row, or null.
TNode* RemoveSelectedRows(TURLTree& list);

} // namespace URLListRows
