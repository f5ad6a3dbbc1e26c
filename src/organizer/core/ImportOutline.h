#pragma once
// The second stage of an import: the outline text (ImportConverters.h) read
// into a new folder subtree of the open document. The new top folder
// replaces a folder of the same name (letter case of A-Z ignored) and ends up
// as the last child of the root folder "Bookmarks".
//
// Each folder line makes a folder (a new folder ID from FolderIDCounter, the
// name cut to 79 bytes, Level its tree level when made). Each bookmark line
// appends a bookmark to its folder's Entries stream: the URL and title cut to
// 254 bytes, DateEntered the source's date (now when it gave none),
// DateVisited the source's last visit, Rating -1, everything else empty.

#include "BookmarkFile.h"
#include "ImportConverters.h"

#include <QByteArray>
#include <QString>

namespace Imports {

// The index just after the leading TABs of text (0-based), their count in count.
qsizetype CountLeadingTabs(QByteArrayView text, int& count);

// A line holding "://" or "www." (letters in any case) is a bookmark line.
bool IsBookmarkText(QByteArrayView text);

struct TOutlineLine {
    int Depth = 0; // leading TABs
    bool IsBookmark = false;
    QByteArray Text;  // the line after its TABs; a folder's name
    QByteArray URL;   // bookmark lines: before the first " | " that begins after the first byte
    QByteArray Title; // bookmark lines: after it, whole (may itself hold " | ")
    // Bookmark lines may end in TAB and "added;visited", the source's dates
    // (stored form, 0 for none); a title never holds a TAB.
    double Added = 0;
    double Visited = 0;
};
TOutlineLine ParseOutlineLine(const QByteArray& line);

// Whether a and b are equal when the letters A-Z and a-z are taken alike.
bool SameTextAscii(QByteArrayView a, QByteArrayView b);
// The first folder in pre-order whose FolderName equals name that way.
TNode* FindFolderByNameNoCase(const TFolderTree& tree, QByteArrayView name);

constexpr int ImportedNameLength = 79;  // bytes kept of a folder's name
constexpr int ImportedTextLength = 254; // bytes kept of a URL and a title

struct TOutlineImportResult {
    bool FileFound = false;     // false: a missing file, and nothing happened
    QString Error;              // the file could not be read (nothing was changed)
    TNode* TopFolder = nullptr; // the new top folder, now under the root
    bool ReplacedOldFolder = false;
    int Folders = 0;      // made, the top folder included
    int Bookmarks = 0;    // added
    int SkippedLines = 0; // bookmark lines before the first folder line
    int Flattened = 0;    // lines nested deeper than the folder above them, kept one level below it
    int CutTexts = 0;     // addresses, titles and names longer than a record holds, cut
};

// Reads the outline file and builds its subtree in document.Folders:
// sorted by the tree's header sort, the old folder of that name deleted (never
// the root folder, and only once a new top folder exists), the new top folder
// moved under the root; then it is revealed, selected and given the focus, so
// the tree's focus events store the rows of the folder that had it and load
// the new folder's bookmarks. Modified is left to the caller.
// progress counts the outline's bytes.
TOutlineImportResult ImportOutlineFile(TBookmarkDocument& document, const QString& fileName,
                                       const TImportProgress& progress = {});
// The same from the outline's bytes; now is the DateEntered of every bookmark.
TOutlineImportResult ImportOutlineText(TBookmarkDocument& document, const QByteArray& text, double now,
                                       const TImportProgress& progress = {});

} // namespace Imports
