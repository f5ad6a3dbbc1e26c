#pragma once
// What the folder tree works out without widgets: the names of new folders,
// the rule against equal names among siblings, where a dragged folder or
// bookmark may be dropped, which folder each navigation command goes to, and
// how a folder is drawn (texts, pictures, colours, order).
//
// Folder names are byte strings in the code page of the files; two names are
// equal when they match with the case of ASCII letters ignored.

#include "BookmarkFile.h"

#include <QByteArray>
#include <QString>

namespace FolderTree {

// ---------------------------------------------------------------- pictures

constexpr int FolderIconCount = 80; // state pictures: 0 the root's, 1..79 the icons of folders
constexpr int MarkerCount = 20;     // markers 1..20 show pictures 0..19
// The picture file of state picture index (0..79), a name of the icon theme;
// null outside the range.
const char* FolderIconName(int index);
// Normal picture: Marker - 1 for markers 1..20, else -1 (none).
int FolderImageIndex(const TFolderData& folder);
// State picture: Icon when it is 1..79, else 1; 0 for the root.
int FolderStateImageIndex(const TFolderData& folder);

// ---------------------------------------------------------------- display

// "(" + URLCount + ")", shown after the name; empty for the root.
QString FolderStaticText(const TFolderData& folder);

// Which colour a folder's name is drawn in.
enum class TFolderNameColor {
    fcWindowText,   // the default text colour
    fcOwn,          // the folder's TextColor
    fcDropTarget,   // green: bookmarks were last dropped here
    fcHighlightText // the focused folder while the tree has the input focus
};
TFolderNameColor FolderNameColor(const TFolderData& folder, bool isFocused, bool treeHasInputFocus,
                                 bool isLastDropTarget);

// Order of two siblings: by name, ASCII case ignored, while autoSort is set;
// otherwise every pair is equal so the order stays.
int CompareFolders(const TFolderData& a, const TFolderData& b, bool autoSort);

// ---------------------------------------------------------------- names

bool SameFolderName(const QByteArray& a, const QByteArray& b);
int CompareFolderNames(const QByteArray& a, const QByteArray& b); // ASCII case ignored

// The first child of parent named name; null when duplicates are allowed or
// parent is null (the tree's invisible top).
TNode* FindChildFolderByName(const TFolderTree& tree, const QByteArray& name, const TNode* parent,
                             bool allowDuplicates);
// The same among all children of folder's parent, folder itself included;
// null when duplicates are allowed or folder has no parent.
TNode* FindSiblingFolderByName(const TFolderTree& tree, const QByteArray& name, const TNode* folder,
                               bool allowDuplicates);

constexpr int LastNewFolderNumber = 99999;
QByteArray NewFolderName(int number); // "New Folder " + number
// The name for a new folder among parent's children: "New Folder " + n for
// the first n from start on that no child has; past 99999 the number 100000
// is taken untested.
QByteArray UniqueNewFolderName(const TFolderTree& tree, const TNode* parent, int start, bool allowDuplicates);

// Adds a new folder for "New folder" (asSubFolder false: beside focused, or
// under it when it is the root) or "New sub folder" (under focused): its ID
// is the document's FolderIDCounter + 1, which the counter takes, its name
// the unique "New Folder " + n, every other field zero. Null when focused is.
TNode* AddNewFolder(TBookmarkDocument& document, TNode* focused, bool asSubFolder, bool allowDuplicates);

// A name typed into the folder's in-place editor.
enum class TRenameOutcome {
    roUnchanged, // empty, or the name as it is
    roDuplicate, // a sibling, or the folder itself in other letter case, has it
    roRenamed
};
struct TRenameCheck {
    TRenameOutcome Outcome = TRenameOutcome::roUnchanged;
    QByteArray Name; // the new stored name, for roRenamed
};
// The name is stored in the code page, cut to 80 characters; that stored
// form is what is compared with the siblings' names.
TRenameCheck CheckFolderRename(const TFolderTree& tree, const TNode* folder, const QString& text,
                               bool allowDuplicates);

// ---------------------------------------------------------------- messages

// The error after a refused rename: the name in double quotes, LF CR LF CR,
// and the advice about the settings.
QString DuplicateRenameMessage(const QString& name);
// The error after a refused folder drop.
QString DuplicateDropMessage(const QString& name);
// The question before a folder is deleted.
QString DeleteFolderQuestion(const QString& name, bool hasSubFolders);

// ---------------------------------------------------------------- dragging

enum class TFolderDragKind {
    fdFolder,  // a folder of this tree
    fdURLRows, // selected bookmark rows of the URL list
    fdOther    // anything else from inside the program
};
bool CanDragFolder(const TFolderTree& tree, const TNode* folder); // every folder but the root

// Whether a drag may drop on target at mode. Refused: other sources, no
// folder under the pointer, the focused folder; URL rows anywhere but on a
// folder other than the root; a folder into itself or its own sub-folders,
// and a folder above or below the root, where it would become a second root.
bool FolderDragAccepted(const TFolderTree& tree, TFolderDragKind kind, const TNode* dragged,
                        const TNode* target, TDropMode mode, const TNode* focused);
// The folder a folder dropped at target and mode goes into: target itself
// when dropped on it, else target's parent (null at the top level).
TNode* FolderDropParent(const TFolderTree& tree, const TNode* target, TDropMode mode);
TAttachMode FolderDropAttachMode(TDropMode mode); // above: before, on: last child, below: after
// The folder among the dropped folder's new siblings (itself left out) that
// already has its name; null when there is none or duplicates are allowed.
TNode* FolderDropNameClash(const TFolderTree& tree, const TNode* dragged, const TNode* target, TDropMode mode,
                           bool allowDuplicates);

// ---------------------------------------------------------------- navigation

// The next or previous folder in pre-order, without wrapping round; null
// at the ends or without a focused folder.
TNode* NextFolder(const TFolderTree& tree, const TNode* focused);
TNode* PreviousFolder(const TFolderTree& tree, const TNode* focused);
// The first folder after focused, in pre-order to the end, that holds
// bookmarks (stored entries and a count above 0); null when none does.
TNode* NextNonEmptyFolder(const TFolderTree& tree, const TNode* focused);
// The first folder with this marker after focused to the end, else from the
// first folder on (focused included); null when no folder has it.
TNode* NextMarkedFolder(const TFolderTree& tree, const TNode* focused, int marker);
bool AnyFolderMarked(const TFolderTree& tree, int marker);

// Moves node before its previous sibling (up) or after its next one; false
// when there is none, and nothing moves. For any tree of the program.
bool MoveNodeAmongSiblings(TNodeTreeBase& tree, TNode* node, bool up);

} // namespace FolderTree
