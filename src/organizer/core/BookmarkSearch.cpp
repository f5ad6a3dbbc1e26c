#include "BookmarkSearch.h"

#include "URLEntryStream.h"
#include "app/core/FastStrings.h"
#include "app/core/TextFunctions.h"
#include "platform/AnsiCodec.h"

const std::array<const char*, SearchFieldCount> SearchFieldCaptions = {
    "URL", "Title", "Comments", "EMail", "Contact", "Username", "Password", "Reference"};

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
    while (first < last && quint8(text[first]) <= ' ')
        ++first;
    while (last > first && quint8(text[last - 1]) <= ' ')
        --last;
    return text.mid(first, last - first);
}

static bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QByteArray NormalizeSearchText(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\'') continue;
        out.append(IsAsciiAlnum(c) ? c : ' ');
    }
    return out;
}

static char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

static bool PiecesEqual(const QByteArray& a, const QByteArray& b, bool caseSensitive) {
    if (a.size() != b.size()) return false;
    if (caseSensitive) return a == b;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

int MatchSearchText(const QByteArray& query, const QByteArray& fieldText, bool caseSensitive,
                    TSearchMatchMode mode) {
    const QByteArray q = TrimSearchText(query);
    const QByteArray text = NormalizeSearchText(fieldText);
    if (q.isEmpty() || text.isEmpty()) return 0;

    if (mode == smmExactPhrase) {
        const qsizetype pos = caseSensitive ? TextPos(text, q) : TextPosNoCase(text, q);
        return pos > 0 ? int(pos) : 0;
    }

    QList<QByteArray> queryPieces, textPieces;
    SplitByChar(q, ' ', queryPieces);
    SplitByChar(text, ' ', textPieces);
    // The normalised text holds no blank inside a piece, so an empty piece is
    // the only one that trims to nothing.
    textPieces.removeAll(QByteArray());

    auto found = [&](const QByteArray& piece) {
        if (piece.isEmpty()) return false; // an empty query piece equals nothing
        for (const QByteArray& t : textPieces)
            if (PiecesEqual(piece, t, caseSensitive)) return true;
        return false;
    };

    if (mode == smmAnyWords) {
        for (const QByteArray& piece : queryPieces)
            if (found(piece)) return 1;
        return 0;
    }
    for (const QByteArray& piece : queryPieces)
        if (!found(piece)) return 0;
    return queryPieces.isEmpty() ? 0 : 1;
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

    const TFolderTree& tree = document.Folders;
    TNode* start = tree.GetFirst();
    int startLevel = -1; // every folder
    if (!options.AllFolders) {
        if (TNode* chosen = document.FindFolderByID(options.ScopeFolderID)) start = chosen;
        startLevel = tree.GetNodeLevel(start);
    }

    for (TNode* node = start; node; node = tree.GetNext(node)) {
        if (node != start && startLevel >= 0 && tree.GetNodeLevel(node) <= startLevel) break;
        const TFolderData* folder = document.Folder(node);
        if (!folder || folder->Entries.isEmpty()) continue;
        URLEntryStream::TReader reader(folder->Entries);
        TURLData row;
        int entry = 0;
        while (reader.Next(row)) {
            bool match = false, inComments = false;
            for (int field = 0; field < SearchFieldCount; ++field) {
                if (!options.Fields[field]) continue;
                if (MatchSearchText(query, SearchFieldText(row, field), options.CaseSensitive, options.Mode) >
                    0) {
                    match = true;
                    if (field == sfComments) inComments = true;
                }
            }
            if (match) {
                TSearchHit hit;
                hit.Row = std::move(row);
                hit.Folder = node;
                hit.FolderID = folder->FolderID;
                hit.Entry = entry;
                hit.MatchedInComments = inComments;
                outcome.Hits.push_back(std::move(hit));
            }
            row = TURLData();
            ++entry;
        }
        if (reader.HasFailed())
            outcome.Damaged << QStringLiteral("Folder \"%1\": %2")
                                   .arg(AnsiCodec::ToUnicode(folder->FolderName), reader.Error());
    }
    return outcome;
}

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
    if (trimmedQuery.isEmpty() || items.contains(trimmedQuery, Qt::CaseSensitive)) return false;
    items.prepend(trimmedQuery);
    return true;
}

TStoredEntry FindStoredURL(const TBookmarkDocument& document, const QByteArray& url) {
    const TFolderTree& tree = document.Folders;
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = document.Folder(node);
        if (!folder || folder->Entries.isEmpty()) continue;
        URLEntryStream::TReader reader(folder->Entries);
        TURLData row;
        for (int entry = 0; reader.Next(row, false); ++entry)
            if (row.SiteURL == url) return {node, entry};
    }
    return {};
}

TNode* FindURLRow(const TURLTree& list, const QByteArray& url) {
    for (TNode* node = list.GetFirstChild(nullptr); node; node = list.GetNextSibling(node))
        if (const TURLData* row = list.GetNodeData(node); row && row->SiteURL == url) return node;
    return nullptr;
}

// ---------------------------------------------------------------- quick search

TNode* FindFolderContainingText(const TBookmarkDocument& document, const QByteArray& text, TNode* start) {
    if (text.isEmpty()) return nullptr;
    const TFolderTree& tree = document.Folders;
    for (TNode* node = start ? start : tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = document.Folder(node);
        if (!folder) continue;
        if (!folder->Entries.isEmpty() && TextPosNoCase(folder->Entries, text) > 0) return node;
        if (TextPosNoCase(folder->FolderName, text) > 0) return node;
    }
    return nullptr;
}

TQuickMatch QuickSearchRowMatch(const TURLData& row, const QByteArray& text) {
    if (text.isEmpty()) return qmNone;
    if (TextPosNoCase(row.SiteURL, text) > 0 || TextPosNoCase(row.SiteTitle, text) > 0) return qmMatch;
    if (TextPosNoCase(row.SiteComments, text) > 0) return qmMatchInComments;
    return qmNone;
}

TQuickRowHit FindQuickSearchRow(const TURLTree& list, const QByteArray& text, TNode* after) {
    TNode* node = nullptr;
    if (after) {
        while (list.GetParent(after))
            after = list.GetParent(after);
        node = list.GetNextSibling(after);
    } else {
        node = list.GetFirstChild(nullptr);
    }
    for (; node; node = list.GetNextSibling(node)) {
        const TURLData* row = list.GetNodeData(node);
        if (!row) continue;
        const TQuickMatch match = QuickSearchRowMatch(*row, text);
        if (match != qmNone) return {node, match == qmMatchInComments};
    }
    return {};
}

bool AddQuickSearchToHistory(QStringList& items, const QString& text) {
    if (items.contains(text, Qt::CaseSensitive)) return false;
    items.prepend(text);
    return true;
}

bool QuickSearchCanFind(const QString& text) {
    return !TrimSearchText(text.toUtf8()).isEmpty();
}

QString QuickSearchNotFoundText(const QString& text) {
    return QLatin1Char('"') + text + QStringLiteral("\" was not found.");
}
