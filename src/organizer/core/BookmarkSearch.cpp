/*
 * Finds bookmarks by text in two ways that treat the text differently. SearchBookmarks builds one
 * TMatcher for the query, runs the chosen fields of the stored entries through it and copies out
 * the entries that match; FillSearchResults then moves those copies into the result list. In that
 * search punctuation in a field counts as blanks and apostrophes vanish. The quick search compares
 * the raw bytes instead: FindFolderContainingText picks a folder from the stored streams, and
 * FindQuickSearchRow picks a row of a list by the same three fields. Looking up an address is
 * stricter than both, as it takes only byte-for-byte equality.
 */
#include "BookmarkSearch.h"

#include "URLEntryStream.h"
#include "base/FastStrings.h"
#include "base/TextFunctions.h"
#include "platform/AnsiCodec.h"

#include <algorithm>

// Indexed by TSearchField, so the order here must follow the enum. A field added there without a
// caption here would leave a null pointer at the end.
const std::array<const char*, SearchFieldCount> SearchFieldCaptions = {
    "URL", "Title", "Comments", "EMail", "Contact", "Username", "Password", "Reference"};

// Gives a reference into row, good only as long as row lives. An unknown field gets the static
// empty array, because a reference to a local one would dangle.
const QByteArray& SearchFieldText(const TURLData& row, int field) {
    static const QByteArray none;
    switch (field) {
    case sfURL:
        return row.SiteURL;
    case sfTitle:
        return row.SiteTitle;
    case sfComments:
        return row.SiteComments;
    case sfEMail:
        return row.EMail;
    case sfContact:
        return row.ContactName;
    case sfUsername:
        return row.Username;
    case sfPassword:
        return row.Password;
    case sfReference:
        return row.Username2;
    default:
        return none;
    }
}

QByteArray TrimSearchText(const QByteArray& text) {
    qsizetype first = 0, last = text.size();
    // The cast matters where char is signed: é (0xE9) would be negative there, compare below the
    // blank and be trimmed away.
    while (first < last && quint8(text[first]) <= ' ')
        ++first;
    while (last > first && quint8(text[last - 1]) <= ' ')
        --last;
    return text.mid(first, last - first);
}

// Letters and digits of the code page: ASCII, and every byte the upper-case
// table pairs with another (é and É), plus the few letters without a
// single-byte partner (ß, µ, ª, º). Everything else separates words.
static constexpr std::array<bool, 256> BuildWordBytes() {
    std::array<bool, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const bool ascii = (i >= '0' && i <= '9') || (i >= 'A' && i <= 'Z') || (i >= 'a' && i <= 'z');
        // A byte from 0x80 on is a letter when either table changes it, so both the upper and the
        // lower form of a pair are caught.
        const bool paired = i >= 0x80 && (UpperCaseTable[i] != i || LowerCaseTable[i] != i);
        const bool single = i == 0xDF || i == 0xB5 || i == 0xAA || i == 0xBA;
        table[i] = ascii || paired || single;
    }
    return table;
}
static constexpr std::array<bool, 256> WordBytes = BuildWordBytes();

static bool IsWordByte(char c) {
    return WordBytes[quint8(c)];
}

// "don't" becomes "dont" and "foo-bar" becomes "foo bar". Blanks are not merged: "foo, bar" gets
// two of them, one for the comma and one for its own blank. TMatcher::Normalize applies the same
// rule to its buffer, so a change to one belongs in the other too.
QByteArray NormalizeSearchText(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\'') continue;
        out.append(IsWordByte(c) ? c : ' ');
    }
    return out;
}

static char FoldCase(char c) {
    return char(UpperCaseTable[quint8(c)]);
}

namespace {

// The query taken apart once for a whole search; each field is then
// normalised into one reused buffer and its pieces compared in place.
class TMatcher {
public:
    TMatcher(const QByteArray& query, bool caseSensitive, TSearchMatchMode mode)
        : Query(TrimSearchText(query)), CaseSensitive(caseSensitive), Mode(mode) {
        // An exact phrase keeps QueryPieces empty and is compared whole. Found gets one flag per
        // piece, so the split has to come before the resize, and PlanQuickTest reads the pieces as
        // well.
        if (Mode != smmExactPhrase) SplitByChar(Query, ' ', QueryPieces);
        Found.resize(QueryPieces.size());
        PlanQuickTest();
    }

    // The cheap tests on the raw bytes come first, and only a field that passes them is
    // normalised. For all words, "red car" against "Car, (red)" ignoring case: the text becomes
    // "Car", three blanks, "red" and a blank; the word "Car" sets the second flag, "red" the
    // first, and the result is 1.
    int Match(QByteArrayView fieldText) {
        if (Query.isEmpty() || fieldText.isEmpty() || Never) return 0;
        if (!MayMatch(fieldText)) return 0;
        Normalize(fieldText);
        if (Text.isEmpty()) return 0;
        if (Mode == smmExactPhrase) {
            const qsizetype pos = CaseSensitive ? TextPos(Text, Query) : TextPosNoCase(Text, Query);
            return pos > 0 ? int(pos) : 0;
        }
        // The matcher serves many fields, so flags set by the previous field must not count for
        // this one.
        std::fill(Found.begin(), Found.end(), false);
        const char* data = Text.constData();
        const qsizetype size = Text.size();
        qsizetype i = 0;
        while (i < size) {
            while (i < size && data[i] == ' ')
                ++i;
            const qsizetype begin = i;
            while (i < size && data[i] != ' ')
                ++i;
            // Blanks at the end of the text leave no word to compare.
            if (i == begin) break;
            // An empty query piece equals nothing.
            for (qsizetype q = 0; q < QueryPieces.size(); ++q)
                if (!Found[size_t(q)] && !QueryPieces[q].isEmpty() &&
                    PieceEquals(QueryPieces[q], data + begin, i - begin)) {
                    if (Mode == smmAnyWords) return 1;
                    // The loop goes on after a hit, so one word of the text answers every equal
                    // piece: "red red" is satisfied by a single "red".
                    Found[size_t(q)] = true;
                }
        }
        // Any-words mode returns at its first hit, so getting here means there was none. The test
        // for no pieces is needed because all_of is true for an empty range.
        if (Mode == smmAnyWords || QueryPieces.isEmpty()) return 0;
        return std::all_of(Found.begin(), Found.end(), [](bool f) { return f; }) ? 1 : 0;
    }

private:
    static bool WordsOnly(QByteArrayView text) {
        return std::all_of(text.begin(), text.end(), IsWordByte);
    }

    // The normalised text holds only letters, digits and blanks, and its
    // words are the raw text's runs of letters and digits unless an
    // apostrophe (removed) joins two. So, before a field is normalised, a
    // query that cannot match at all is known once, and a field without an
    // apostrophe that lacks the query's words is passed over at once.
    void PlanQuickTest() {
        // The query is not normalised, so a phrase such as "c++" can never occur in a text whose
        // plus signs have become blanks. For "the red house" the needle is "house"; of runs
        // equally long, the first is kept.
        if (Mode == smmExactPhrase) {
            for (char c : Query)
                Never = Never || (c != ' ' && !IsWordByte(c));
            // The longest run of the phrase stands for it.
            for (const QByteArray& run : Query.split(' '))
                if (run.size() > (Needles.isEmpty() ? 0 : Needles.first().size())) Needles = {run};
            return;
        }
        for (const QByteArray& piece : QueryPieces) {
            // A piece with anything but letters and digits equals no word
            // (an empty one included).
            const bool live = !piece.isEmpty() && WordsOnly(piece);
            if (live) Needles.append(piece);
            // All words must be found, so one impossible piece settles the whole query. For any
            // words it is merely left out: "c++ book" still looks for "book".
            if (!live && Mode == smmAllWords) Never = true;
        }
        // Reached in any-words mode when every piece was impossible. Without this, MayMatch would
        // let each field through to be normalised for nothing.
        if (Needles.isEmpty()) Never = true;
    }

    bool Contains(QByteArrayView text, const QByteArray& needle) const {
        return (CaseSensitive ? FindBytes(text.data(), needle.constData(), text.size(), needle.size())
                              : FindBytesNoCase(text.data(), needle.constData(), text.size(), needle.size())) !=
               nullptr;
    }

    // True means only that a match is possible. The needle is looked for anywhere in the raw text,
    // so "cat" lets "concatenate" pass, and PieceEquals then turns it down in the word modes. A
    // text with an apostrophe must pass untested, since "dont" is not in "don't" until the
    // apostrophe is gone.
    bool MayMatch(QByteArrayView text) const {
        if (Needles.isEmpty() || text.contains('\'')) return true;
        if (Mode == smmAnyWords)
            return std::any_of(Needles.begin(), Needles.end(), [&](const QByteArray& n) { return Contains(text, n); });
        return std::all_of(Needles.begin(), Needles.end(), [&](const QByteArray& n) { return Contains(text, n); });
    }

    void Normalize(QByteArrayView source) {
        // Normalising never lengthens the text, so the source's size is enough room; truncate then
        // cuts what removed apostrophes left over.
        Text.resize(source.size());
        char* out = Text.data();
        qsizetype n = 0;
        for (char c : source) {
            if (c == '\'') continue;
            out[n++] = IsWordByte(c) ? c : ' ';
        }
        Text.truncate(n);
    }

    bool PieceEquals(const QByteArray& piece, const char* text, qsizetype length) const {
        // Whole words only: a piece that is just part of a word fails here. Equal lengths also
        // keep the loops below within both texts.
        if (piece.size() != length) return false;
        const char* p = piece.constData();
        if (CaseSensitive) return std::equal(p, p + length, text);
        for (qsizetype i = 0; i < length; ++i)
            if (FoldCase(p[i]) != FoldCase(text[i])) return false;
        return true;
    }

    // Members are initialised in this order, and the constructor's body relies on these three
    // being set.
    const QByteArray Query;
    const bool CaseSensitive;
    const TSearchMatchMode Mode;
    QList<QByteArray> QueryPieces;
    QList<QByteArray> Needles; // words a field must hold (any one of them for smmAnyWords)
    bool Never = false;        // the query matches no text at all
    std::vector<bool> Found;
    QByteArray Text;
};

} // namespace

// A field of a stored entry, read in place.
static QByteArrayView StoredSearchField(const char* record, QByteArrayView description, int field) {
    switch (field) {
    case sfURL:
        return StoredSiteURL(record);
    case sfTitle:
        return StoredSiteTitle(record);
    case sfComments:
        return description;
    case sfEMail:
        return StoredURLText(record, sutEMail);
    case sfContact:
        return StoredURLText(record, sutContactName);
    case sfUsername:
        return StoredURLText(record, sutUsername);
    case sfPassword:
        return StoredURLText(record, sutPassword);
    case sfReference:
        return StoredURLText(record, sutUsername2);
    default:
        return {};
    }
}

// Plans the query anew on each call; a loop over many fields does better to keep one TMatcher.
int MatchSearchText(const QByteArray& query, const QByteArray& fieldText, bool caseSensitive,
                    TSearchMatchMode mode) {
    return TMatcher(query, caseSensitive, mode).Match(fieldText);
}

// ---------------------------------------------------------------- Search tab

TSearchOutcome SearchBookmarks(const TBookmarkDocument& document, const TSearchOptions& options) {
    TSearchOutcome outcome;
    bool anyField = false;
    for (bool f : options.Fields)
        anyField = anyField || f;
    if (!anyField) return outcome;
    const QByteArray query = TrimSearchText(options.Query);
    if (query.isEmpty()) return outcome;
    outcome.Ran = true;
    TMatcher matcher(query, options.CaseSensitive, options.Mode);

    const TFolderTree& tree = document.Folders;
    TNode* start = tree.GetFirst();
    int startLevel = -1; // every folder
    if (!options.AllFolders) {
        // An unknown ID leaves start at the first node of the tree.
        if (TNode* chosen = document.FindFolderByID(options.ScopeFolderID)) start = chosen;
        startLevel = tree.GetNodeLevel(start);
    }

    for (TNode* node = start; node; node = tree.GetNext(node)) {
        // In pre-order the folders below start follow it directly and all lie deeper. With start
        // at level 2, the first later node at level 2 or less is outside the scope and ends the
        // walk.
        if (node != start && startLevel >= 0 && tree.GetNodeLevel(node) <= startLevel) break;
        const TFolderData* folder = document.Folder(node);
        // isEmpty goes by the stored size, so a folder without bookmarks is passed over without
        // reading the file.
        if (!folder || folder->Entries.isEmpty()) continue;
        // Each entry is tested where it lies; only a match is copied out.
        URLEntryStream::TReader reader(folder->Entries.Bytes());
        const char* record = nullptr;
        QByteArrayView description;
        std::array<QByteArrayView, 3> blocks;
        for (int entry = 0; reader.NextInPlace(record, description, blocks); ++entry) {
            bool match = false, inComments = false;
            // No early exit after a match: the description must still be tested, or a hit in both
            // title and description would not open expanded.
            for (int field = 0; field < SearchFieldCount; ++field) {
                if (!options.Fields[field]) continue;
                if (matcher.Match(StoredSearchField(record, description, field)) > 0) {
                    match = true;
                    if (field == sfComments) inComments = true;
                }
            }
            if (!match) continue;
            TSearchHit hit;
            // Decoded without an owner, so the hit's texts are copies of their own and do not keep
            // the folder's whole stream in memory.
            DecodeURLRecord(record, hit.Row);
            hit.Row.SiteComments = description.toByteArray();
            hit.Row.Thumbnail = blocks[0].toByteArray();
            hit.Row.PagePicture = blocks[1].toByteArray();
            hit.Row.SpareBlock = blocks[2].toByteArray();
            hit.Folder = node;
            hit.FolderID = folder->FolderID;
            // The counter also advances past entries that did not match, so this is the place in
            // the stream and not among the hits.
            hit.Entry = entry;
            hit.MatchedInComments = inComments;
            outcome.Hits.push_back(std::move(hit));
        }
        // Asked after the loop, since damage shows only on reaching it. When the folder could not
        // be read at all, its bytes are empty and the reader has little to tell, so the read error
        // is given first. Both texts go into one arg call, so a "%2" within a folder name is not
        // replaced.
        if (reader.HasFailed() || folder->Entries.Failed())
            outcome.Damaged << QStringLiteral("Folder \"%1\": %2")
                                   .arg(AnsiCodec::ToUnicode(folder->FolderName),
                                        folder->Entries.Failed() ? folder->Entries.Error() : reader.Error());
    }
    return outcome;
}

// Empties the records of hits by moving them into the list. The detail row is added before its
// parent is expanded, and sorting waits until all rows are in.
void FillSearchResults(TURLTree& list, std::vector<TSearchHit>&& hits) {
    list.BeginUpdate();
    list.Clear();
    for (TSearchHit& hit : hits) {
        TNode* node = list.AddChild(nullptr, std::move(hit.Row));
        list.AddChildWithoutRecord(node); // the detail row
        if (hit.MatchedInComments) list.SetExpanded(node, true);
    }
    if (list.SortColumn() >= 0 && list.OnCompareNodes)
        list.Sort(nullptr, list.SortColumn(), list.SortDirection());
    list.EndUpdate();
}

bool AddQueryToHistory(QStringList& items, const QString& trimmedQuery) {
    // An equal item stays where it is and is not moved to the top. Case counts, so "Foo" and "foo"
    // are two items.
    if (trimmedQuery.isEmpty() || items.contains(trimmedQuery, Qt::CaseSensitive)) return false;
    items.prepend(trimmedQuery);
    return true;
}

// A folder that cannot be read gives no entries and is passed over without a report, so a null
// result does not prove the address is absent.
TStoredEntry FindStoredURL(const TBookmarkDocument& document, const QByteArray& url) {
    const TFolderTree& tree = document.Folders;
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = document.Folder(node);
        if (!folder || folder->Entries.isEmpty()) continue;
        URLEntryStream::TReader reader(folder->Entries.Bytes());
        TURLData row;
        for (int entry = 0; reader.Next(row, false); ++entry)
            if (row.SiteURL == url) return {node, entry};
    }
    return {};
}

// Steps from sibling to sibling and so never enters the detail rows.
TNode* FindURLRow(const TURLTree& list, const QByteArray& url) {
    for (TNode* node = list.GetFirstChild(nullptr); node; node = list.GetNextSibling(node))
        if (const TURLData* row = list.GetNodeData(node); row && row->SiteURL == url) return node;
    return nullptr;
}

// ---------------------------------------------------------------- quick search

static bool ContainsNoCase(QByteArrayView text, const QByteArray& find) {
    return FindBytesNoCase(text.data(), find.constData(), text.size(), find.size()) != nullptr;
}

TNode* FindFolderContainingText(const TBookmarkDocument& document, const QByteArray& text, TNode* start) {
    if (text.isEmpty()) return nullptr;
    const TFolderTree& tree = document.Folders;
    // start itself is tested first, so continuing a search means passing the folder after the last
    // one found.
    for (TNode* node = start ? start : tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = document.Folder(node);
        if (!folder) continue;
        // The fields a row of the list is matched on, each on its own, so a
        // hit always has a row to show: never a password, a picture or bytes
        // that run from one field into the next.
        URLEntryStream::TReader reader(folder->Entries.Bytes());
        const char* record = nullptr;
        QByteArrayView description;
        while (reader.NextInPlace(record, description))
            if (ContainsNoCase(StoredSiteURL(record), text) || ContainsNoCase(StoredSiteTitle(record), text) ||
                ContainsNoCase(description, text))
                return node;
        // Also reached when the entries are missing or unreadable, so such a folder can still be
        // found by its name.
        if (TextPosNoCase(folder->FolderName, text) > 0) return node;
    }
    return nullptr;
}

// The description comes last, so qmMatchInComments means the hit is in neither the address nor the
// title and would stay hidden in a closed row.
TQuickMatch QuickSearchRowMatch(const TURLData& row, const QByteArray& text) {
    if (text.isEmpty()) return qmNone;
    if (TextPosNoCase(row.SiteURL, text) > 0 || TextPosNoCase(row.SiteTitle, text) > 0) return qmMatch;
    if (TextPosNoCase(row.SiteComments, text) > 0) return qmMatchInComments;
    return qmNone;
}

TQuickRowHit FindQuickSearchRow(const TURLTree& list, const QByteArray& text, TNode* after) {
    TNode* node = nullptr;
    if (after) {
        // Climbs to the top-level row first; a detail row's own next sibling would not be the next
        // bookmark.
        while (list.GetParent(after))
            after = list.GetParent(after);
        node = list.GetNextSibling(after);
    } else {
        node = list.GetFirstChild(nullptr);
    }
    // Stops at the last row without wrapping round to the first.
    for (; node; node = list.GetNextSibling(node)) {
        const TURLData* row = list.GetNodeData(node);
        if (!row) continue;
        const TQuickMatch match = QuickSearchRowMatch(*row, text);
        if (match != qmNone) return {node, match == qmMatchInComments};
    }
    return {};
}

// Nothing is trimmed, so " cat" and "cat" are two items. Blank text is not turned away here;
// QuickSearchCanFind is the test for that.
bool AddQuickSearchToHistory(QStringList& items, const QString& text) {
    if (items.contains(text, Qt::CaseSensitive)) return false;
    items.prepend(text);
    return true;
}

bool QuickSearchCanFind(const QString& text) {
    // UTF-8 is enough, as only blankness is asked: characters beyond ASCII consist of bytes from
    // 0x80 up, none of which is trimmed.
    return !TrimSearchText(text.toUtf8()).isEmpty();
}

QString QuickSearchNotFoundText(const QString& text) {
    return QLatin1Char('"') + text + QStringLiteral("\" was not found.");
}
