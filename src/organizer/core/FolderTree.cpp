/*
 * Works out the folder tree's rules as free functions over a tree passed in, keeping no state of
 * its own. Most only read the tree; AddNewFolder and MoveNodeAmongSiblings change it. The searches
 * for an equal name end in one child search that ignores ASCII case. The drop functions take the
 * same target and mode, so acceptance, name clash and attach position refer to the same new
 * parent.
 */
#include "FolderTree.h"

#include "platform/AnsiCodec.h"

#include <array>

namespace FolderTree {

namespace {

// Index 0 is the root's picture, 1 the default folder; the order is the icon
// numbers stored in bookmark files, so it never changes.
constexpr std::array<const char*, FolderIconCount> FolderIconNames = {
    "folder-bookmark",     "folder",
    "folder-blue",         "folder-green",
    "folder-red",          "folder-yellow",
    "folder-orange",       "folder-violet",
    "folder-magenta",      "folder-cyan",
    "folder-brown",        "folder-grey",
    "folder-black",        "folder-favorites",
    "folder-important",    "folder-documents",
    "folder-text",         "folder-notes",
    "folder-mail",         "folder-html",
    "folder-network",      "folder-cloud",
    "folder-download",     "folder-pictures",
    "folder-videos",       "folder-sound",
    "folder-games",        "folder-development",
    "folder-database",     "folder-locked",
    "folder-unlocked",     "folder-open",
    "folder-temp",         "folder-templates",
    "folder-trash",        "folder-book",
    "folder-library",      "folder-comic",
    "folder-image-people", "folder-script",
    "folder-print",        "folder-presentation",
    "folder-table",        "folder-chart",
    "folder-calculate",    "folder-design",
    "folder-drawing",      "folder-paint",
    "folder-desktop",      "folder-publicshare",
    "folder-activities",   "folder-language",
    "folder-log",          "folder-podcast",
    "folder-sign",         "folder-tar",
    "folder-build",        "folder-crash",
    "folder-extension",    "folder-encrypted",
    "folder-decrypted",    "folder-root",
    "folder-git",          "folder-java",
    "folder-android",      "folder-windows",
    "folder-mac",          "folder-deb",
    "folder-rpm",          "folder-snap",
    "folder-flatpak",      "folder-appimage",
    "folder-docker",       "folder-blender",
    "folder-godot",        "folder-gdrive",
    "user-home",           "network-workgroup",
    "user-trash",          "user-desktop",
};

// Bytes outside 'A' to 'Z' come back unchanged, so accented capitals and small letters of the code
// page stay different. The unsigned result makes bytes from 0x80 up sort after all ASCII
// characters.
unsigned char AsciiLower(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
}

const TFolderData* Data(const TFolderTree& tree, const TNode* node) {
    return tree.GetNodeData(node);
}

// The -1 for a node without data lets callers test for an ID above 0 and so exclude such nodes
// together with the root, whose ID is 0.
qint32 IDOf(const TFolderTree& tree, const TNode* node) {
    const TFolderData* data = Data(tree, node);
    return data ? data->FolderID : -1;
}

// The first child of parent named name, skipping one node.
TNode* FindChildNamed(const TFolderTree& tree, const QByteArray& name, const TNode* parent,
                      const TNode* skip) {
    for (TNode* child = tree.GetFirstChild(parent); child; child = tree.GetNextSibling(child)) {
        // The skipped node is the dragged folder in a drop check; the plain name lookups pass null
        // and so test every child.
        if (child == skip) continue;
        if (const TFolderData* data = Data(tree, child); data && SameFolderName(data->FolderName, name))
            return child;
    }
    return nullptr;
}

} // namespace

const char* FolderIconName(int index) {
    // The range is tested before the cast, since a negative index would turn into a huge size_t.
    return (index >= 0 && index < FolderIconCount) ? FolderIconNames[size_t(index)] : nullptr;
}

int FolderImageIndex(const TFolderData& folder) {
    return (folder.Marker >= 1 && folder.Marker <= MarkerCount) ? folder.Marker - 1 : -1;
}

int FolderStateImageIndex(const TFolderData& folder) {
    // The root is recognised by its ID before its Icon is looked at, so a stored Icon cannot
    // change its picture.
    if (folder.FolderID == 0) return 0;
    // An Icon of 0 falls back to 1 as well, which keeps the root's picture away from other
    // folders.
    return (folder.Icon >= 1 && folder.Icon < FolderIconCount) ? folder.Icon : 1;
}

QString FolderStaticText(const TFolderData& folder) {
    if (folder.FolderID == 0) return {};
    return QStringLiteral("(") + QString::number(folder.URLCount) + u')';
}

TFolderNameColor FolderNameColor(const TFolderData& folder, bool isFocused, bool treeHasInputFocus,
                                 bool isLastDropTarget) {
    // The order of the tests matters. A focused folder in a tree without the input focus falls
    // through to its own or the default colour, even when it was the last drop target.
    if (isFocused && treeHasInputFocus) return TFolderNameColor::fcHighlightText;
    if (!isFocused && isLastDropTarget) return TFolderNameColor::fcDropTarget;
    // A TextColor of 0 means the folder has no colour of its own.
    return folder.TextColor != 0 ? TFolderNameColor::fcOwn : TFolderNameColor::fcWindowText;
}

int CompareFolders(const TFolderData& a, const TFolderData& b, bool autoSort) {
    return autoSort ? CompareFolderNames(a.FolderName, b.FolderName) : 0;
}

bool SameFolderName(const QByteArray& a, const QByteArray& b) {
    // Names of different length can never compare equal, so the size test spares the byte
    // comparison.
    return a.size() == b.size() && CompareFolderNames(a, b) == 0;
}

int CompareFolderNames(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = AsciiLower(a[i]);
        const unsigned char y = AsciiLower(b[i]);
        // The first differing byte decides and digits are not read as numbers: "New Folder 10"
        // comes before "New Folder 2".
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name begins with the whole of the other, the shorter comes first: "News" before
    // "Newsletter".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TNode* FindChildFolderByName(const TFolderTree& tree, const QByteArray& name, const TNode* parent,
                             bool allowDuplicates) {
    if (allowDuplicates || !parent) return nullptr;
    return FindChildNamed(tree, name, parent, nullptr);
}

TNode* FindSiblingFolderByName(const TFolderTree& tree, const QByteArray& name, const TNode* folder,
                               bool allowDuplicates) {
    if (allowDuplicates || !folder) return nullptr;
    const TNode* parent = tree.GetParent(folder);
    if (!parent) return nullptr;
    // No node is skipped, so the folder finds itself too: with duplicates refused, "News" cannot
    // be renamed to "news".
    return FindChildNamed(tree, name, parent, nullptr);
}

QByteArray NewFolderName(int number) {
    return QByteArrayLiteral("New Folder ") + QByteArray::number(number);
}

QByteArray UniqueNewFolderName(const TFolderTree& tree, const TNode* parent, int start,
                               bool allowDuplicates) {
    int n = start;
    // From start 3, with "New Folder 3" and "new folder 4" present, the result is "New Folder 5".
    // When duplicates are allowed the lookup returns null at once, so a start within the limit is
    // used as it is.
    while (n <= LastNewFolderNumber && FindChildFolderByName(tree, NewFolderName(n), parent, allowDuplicates))
        ++n;
    // A start that is already above the limit is brought back to 100000 too, so the number never
    // grows past it.
    if (n > LastNewFolderNumber) n = LastNewFolderNumber + 1;
    return NewFolderName(n);
}

// With three folders already under the parent, a sub folder tries names from number 4 and a folder
// beside the focused one from number 5. Under the root, asSubFolder therefore changes only the
// starting number, as the parent is the root either way.
TNode* AddNewFolder(TBookmarkDocument& document, TNode* focused, bool asSubFolder, bool allowDuplicates) {
    TFolderTree& tree = document.Folders;
    const TFolderData* focusedData = tree.GetNodeData(focused);
    if (!focusedData) return nullptr;
    TNode* parent = (asSubFolder || focusedData->FolderID == 0) ? focused : tree.GetParent(focused);
    // A sub folder counts its siblings before it is added, a folder beside
    // the focused one after.
    const int start = asSubFolder ? tree.ChildCount(parent) + 1 : tree.ChildCount(parent) + 2;
    TFolderData record;
    record.FolderID = ++document.FolderIDCounter;
    record.FolderName = UniqueNewFolderName(tree, parent, start, allowDuplicates);
    return tree.AddChild(parent, std::move(record));
}

TRenameCheck CheckFolderRename(const TFolderTree& tree, const TNode* folder, const QString& text,
                               bool allowDuplicates) {
    TRenameCheck result;
    const TFolderData* data = tree.GetNodeData(folder);
    // The early returns leave the default outcome, roUnchanged, and an empty Name.
    if (!data || text.isEmpty()) return result;
    // The text is converted and cut before any comparison, so a change beyond the cut counts as no
    // change.
    const QByteArray name = AnsiCodec::FromUnicodeCut(text, BookmarkRecord::FolderNameCapacity);
    // This comparison is exact, so a change of letter case alone goes on to the sibling search: it
    // ends as roDuplicate, or as roRenamed when duplicates are allowed.
    if (name == data->FolderName) return result;
    if (FindSiblingFolderByName(tree, name, folder, allowDuplicates)) {
        result.Outcome = TRenameOutcome::roDuplicate;
        return result;
    }
    result.Outcome = TRenameOutcome::roRenamed;
    result.Name = name;
    return result;
}

QString DuplicateRenameMessage(const QString& name) {
    return u'"' + name + QStringLiteral("\"\n\r\n\r") +
           QStringLiteral("There is already an item with this name. If you want to have duplicate names, "
                          "you need to adjust your settings in Orvelle.");
}

QString DuplicateDropMessage(const QString& name) {
    return u'"' + name + QStringLiteral("\"\n\r\n\r") +
           QStringLiteral("There is already an item with this name within this folder. If you want to have "
                          "duplicate items, you need to adjust your settings in Orvelle.");
}

QString DeleteFolderQuestion(const QString& name, bool hasSubFolders) {
    if (hasSubFolders)
        return QStringLiteral(
                   "This contains sub-folders that may have data. Are you sure you want to delete \"") +
               name + QStringLiteral("\" ?");
    return name + QStringLiteral("\r\n\r\nAre you sure you want to delete this folder?");
}

bool CanDragFolder(const TFolderTree& tree, const TNode* folder) {
    return IDOf(tree, folder) > 0;
}

bool FolderDragAccepted(const TFolderTree& tree, TFolderDragKind kind, const TNode* dragged,
                        const TNode* target, TDropMode mode, const TNode* focused) {
    if (kind == TFolderDragKind::fdOther) return false;
    // These refusals hold for bookmark rows and folders alike, so they come before the two kinds
    // part.
    if (!Data(tree, target) || mode == TDropMode::dmNowhere || target == focused) return false;
    // Rows are settled here without looking at dragged, which matters only for a folder drag.
    if (kind == TFolderDragKind::fdURLRows) return mode == TDropMode::dmOnNode && IDOf(tree, target) > 0;
    if (!CanDragFolder(tree, dragged)) return false;
    // Attaching a folder to itself or to one of its descendants would close a loop and cut the
    // branch off from the tree.
    if (target == dragged || tree.HasAsParent(target, dragged)) return false;
    // Beside a top-level folder the dropped one would become a second root.
    return FolderDropParent(tree, target, mode) != nullptr;
}

TNode* FolderDropParent(const TFolderTree& tree, const TNode* target, TDropMode mode) {
    if (!target || mode == TDropMode::dmNowhere) return nullptr;
    // The cast only hands the node back in the form needed for attaching; nothing is changed here.
    if (mode == TDropMode::dmOnNode) return const_cast<TNode*>(target);
    return tree.GetParent(target);
}

TAttachMode FolderDropAttachMode(TDropMode mode) {
    switch (mode) {
    case TDropMode::dmAbove:
        return TAttachMode::amInsertBefore;
    case TDropMode::dmBelow:
        return TAttachMode::amInsertAfter;
    // The default covers dmNowhere as well as dmOnNode, so a caller has to rule out dmNowhere
    // beforehand, as FolderDragAccepted does.
    default:
        return TAttachMode::amAddChildLast;
    }
}

// The mode decides whose children are searched: dropping "News" on "Games" looks among the
// children of "Games", dropping it below "Games" looks among the children of that folder's parent.
TNode* FolderDropNameClash(const TFolderTree& tree, const TNode* dragged, const TNode* target, TDropMode mode,
                           bool allowDuplicates) {
    const TFolderData* data = Data(tree, dragged);
    const TNode* parent = FolderDropParent(tree, target, mode);
    if (allowDuplicates || !data || !parent) return nullptr;
    // A folder moved among its own siblings does not clash with itself.
    return FindChildNamed(tree, data->FolderName, parent, dragged);
}

TNode* NextFolder(const TFolderTree& tree, const TNode* focused) {
    return focused ? tree.GetNext(focused) : nullptr;
}

TNode* PreviousFolder(const TFolderTree& tree, const TNode* focused) {
    return focused ? tree.GetPrevious(focused) : nullptr;
}

TNode* NextNonEmptyFolder(const TFolderTree& tree, const TNode* focused) {
    if (!focused) return nullptr;
    // The search begins after the focused folder and does not come round to the top, unlike
    // NextMarkedFolder. A folder with stored entries but a count of 0 is passed over.
    for (TNode* node = tree.GetNext(focused); node; node = tree.GetNext(node))
        if (const TFolderData* data = Data(tree, node);
            data && !data->Entries.isEmpty() && data->URLCount > 0)
            return node;
    return nullptr;
}

// With folders A, B, C, D in pre-order and C focused, the order of testing is D, A, B, C. If C
// alone has the marker, C itself is returned.
TNode* NextMarkedFolder(const TFolderTree& tree, const TNode* focused, int marker) {
    if (!focused) return nullptr;
    const auto marked = [&](const TNode* node) {
        const TFolderData* data = Data(tree, node);
        return data && data->Marker == marker;
    };
    for (TNode* node = tree.GetNext(focused); node; node = tree.GetNext(node))
        if (marked(node)) return node;
    // Round again from the top, up to the focused folder itself.
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        // The marker is tested before the stop at the focused folder; the other way round, a
        // focused folder that is the only marked one would not be found.
        if (marked(node)) return node;
        if (node == focused) break;
    }
    return nullptr;
}

// The marker is compared as it stands, so 0 asks for folders without a marker, such as those
// AddNewFolder makes.
bool AnyFolderMarked(const TFolderTree& tree, int marker) {
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node))
        if (const TFolderData* data = Data(tree, node); data && data->Marker == marker) return true;
    return false;
}

bool MoveNodeAmongSiblings(TNodeTreeBase& tree, TNode* node, bool up) {
    if (!node) return false;
    TNode* sibling = up ? tree.GetPreviousSibling(node) : tree.GetNextSibling(node);
    // The level test keeps the move at the node's own depth.
    if (!sibling || tree.GetNodeLevel(sibling) != tree.GetNodeLevel(node)) return false;
    // Moving B up among A, B, C gives B, A, C, and moving it down gives A, C, B. The result is
    // whatever MoveTo reports.
    return tree.MoveTo(node, sibling, up ? TAttachMode::amInsertBefore : TAttachMode::amInsertAfter);
}

} // namespace FolderTree
