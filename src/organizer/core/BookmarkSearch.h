#pragma once
// The two searches over the bookmarks of the open document.
//
// The quick search walks the folder tree and looks for the text in the
// address, title and description of each stored bookmark (the fields the
// rows are matched on), then in the rows the list shows. Case is folded for
// every letter of the code page (é finds É), in both searches.
// The Search tab reads every stored entry in its scope and tests the chosen
// fields with MatchSearchText.
//
// Both read the folders' stored streams: the caller writes the shown rows
// back into the focused folder (StoreFocusedFolderURLs) before calling in.
// Texts are Windows-1252 bytes; the user interface converts its QStrings
// with AnsiCodec::FromUnicode.

#include "BookmarkFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

using TURLTree = TNodeTree<TURLData>;

// ---------------------------------------------------------------- matching

enum TSearchMatchMode { smmExactPhrase = 0, smmAnyWords = 1, smmAllWords = 2 };

// The fields of the Search tab, in the order of its check list.
enum TSearchField {
    sfURL,
    sfTitle,
    sfComments,
    sfEMail,
    sfContact,
    sfUsername,
    sfPassword,
    sfReference,
    SearchFieldCount
};

// The check list's item texts, index by TSearchField.
extern const std::array<const char*, SearchFieldCount> SearchFieldCaptions;

// The bookmark's text that a field searches.
const QByteArray& SearchFieldText(const TURLData& row, int field);

// Bytes up to and including the blank cut from both ends (control
// characters count as blanks, as the query box's text is trimmed).
QByteArray TrimSearchText(const QByteArray& text);

// Apostrophes removed; every byte that is not a letter or digit of the code
// page becomes one blank.
QByteArray NormalizeSearchText(const QByteArray& text);

// Above 0 when the query matches the field text: the 1-based position of the
// phrase in the normalised text for smmExactPhrase, 1 for the word modes.
// The query is trimmed but not normalised.
int MatchSearchText(const QByteArray& query, const QByteArray& fieldText, bool caseSensitive,
                    TSearchMatchMode mode);

// ---------------------------------------------------------------- Search tab

struct TSearchOptions {
    QByteArray Query; // as typed; trimmed here
    TSearchMatchMode Mode = smmExactPhrase;
    bool CaseSensitive = false;
    // False: the folder with ScopeFolderID and every folder below it. An ID
    // that names no folder (-1 among them) searches from the root.
    bool AllFolders = true;
    qint32 ScopeFolderID = -1;
    std::array<bool, SearchFieldCount> Fields{true, true, true, true, true, true, true, true};
};

// One matching bookmark: a full copy of the stored entry (description and
// pictures included), and where it is stored.
struct TSearchHit {
    TURLData Row;
    TNode* Folder = nullptr;
    qint32 FolderID = 0;
    int Entry = 0;                  // its position in the folder's stream, from 0
    bool MatchedInComments = false; // the result row opens expanded
};

struct TSearchOutcome {
    // False when the search did not run: no field checked or a blank query.
    // Nothing is shown then.
    bool Ran = false;
    std::vector<TSearchHit> Hits; // folders in pre-order, entries in stream order
    // One line per folder whose stream is damaged; the entries before the
    // damage were searched.
    QStringList Damaged;
};

TSearchOutcome SearchBookmarks(const TBookmarkDocument& document, const TSearchOptions& options);

// Fills the result list with the hits: one row per hit with one detail row
// below it, expanded when matched in the description, then sorted by the
// list's header sort column. One update batch: views see one reset.
void FillSearchResults(TURLTree& list, std::vector<TSearchHit>&& hits);

// The query box's history: the trimmed query goes to the top when no item
// equals it. False when nothing was inserted.
bool AddQueryToHistory(QStringList& items, const QString& trimmedQuery);

// The options panel's heights: a panel of 30 pixels or less opens to the
// full height, any other closes to the query row.
constexpr int SearchOptionsFullHeight = 208;
constexpr int SearchOptionsShortHeight = 30;
constexpr int ToggledOptionsHeight(int height) {
    return height <= SearchOptionsShortHeight ? SearchOptionsFullHeight : SearchOptionsShortHeight;
}

inline constexpr char NoResultsText[] = "No results were found.";

// Locate: the first stored entry, folders in pre-order, whose SiteURL equals
// url exactly. Folder is null when there is none.
struct TStoredEntry {
    TNode* Folder = nullptr;
    int Entry = -1;
};
TStoredEntry FindStoredURL(const TBookmarkDocument& document, const QByteArray& url);

// The first top-level row of the list whose SiteURL equals url exactly.
TNode* FindURLRow(const TURLTree& list, const QByteArray& url);

// ---------------------------------------------------------------- quick search

// The first folder, from start (null: the first folder of the tree) on in
// pre-order, where the address, title or description of a stored bookmark,
// or else the folder's name, holds text, ignoring case. Null when none does
// or the text is empty. The entries before damage in a stream are searched.
TNode* FindFolderContainingText(const TBookmarkDocument& document, const QByteArray& text,
                                TNode* start = nullptr);

// How a row of the URL list answers the quick search.
enum TQuickMatch {
    qmNone,
    qmMatch,           // in its URL or title
    qmMatchInComments, // only in its description: the row is shown expanded
};
TQuickMatch QuickSearchRowMatch(const TURLData& row, const QByteArray& text);

struct TQuickRowHit {
    TNode* Row = nullptr; // null: no row matches
    bool Expand = false;
};
// The first matching top-level row after the row after (null: from the first
// row). A detail row given as after stands for its bookmark row.
TQuickRowHit FindQuickSearchRow(const TURLTree& list, const QByteArray& text, TNode* after = nullptr);

// The quick-search history: text, as typed, goes to the top when no item
// equals it exactly (case counts). False when nothing was inserted.
bool AddQuickSearchToHistory(QStringList& items, const QString& text);

// Find first and Find next are enabled exactly for a text that is not blank.
bool QuickSearchCanFind(const QString& text);

// The information box shown when Find first finds no folder.
QString QuickSearchNotFoundText(const QString& text);
inline constexpr char ClearSearchHistoryQuestion[] =
    "Are you sure you want to clear the search edit box and the search history?";
