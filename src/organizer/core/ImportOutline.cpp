#include "ImportOutline.h"

#include "ImportConverters.h"
#include "URLEntryStream.h"
#include "base/DateFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

namespace Imports {

namespace {

char AsciiLowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool ContainsNoCase(const QByteArray& text, const char* find) {
    const qsizetype n = qsizetype(qstrlen(find));
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype j = 0;
        while (j < n && AsciiLowerChar(text[i + j]) == find[j])
            ++j;
        if (j == n) return true;
    }
    return false;
}

// Appends one bookmark to a folder's stream. The stream grows by doubling:
// a folder can take thousands of bookmarks, and growing it by one entry at
// a time would copy it over and over.
void AppendImportedEntry(QByteArray& stream, const TURLData& row) {
    const qsizetype needed = stream.size() + BookmarkRecord::URLRecordSize + 16;
    if (needed > stream.capacity()) stream.reserve(std::max(needed, stream.capacity() * 2));
    URLEntryStream::AppendEntry(stream, row);
}

} // namespace

qsizetype CountLeadingTabs(const QByteArray& text, int& count) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == '\t')
        ++i;
    count = int(std::min<qsizetype>(i, std::numeric_limits<int>::max()));
    return i;
}

bool IsBookmarkText(const QByteArray& text) {
    return text.contains("://") || ContainsNoCase(text, "www.");
}

TOutlineLine ParseOutlineLine(const QByteArray& line) {
    TOutlineLine result;
    const qsizetype start = CountLeadingTabs(line, result.Depth);
    result.Text = line.mid(start);
    result.IsBookmark = IsBookmarkText(result.Text);
    if (result.IsBookmark) {
        const qsizetype tab = result.Text.indexOf('\t');
        if (tab >= 0) {
            const QByteArray dates = result.Text.mid(tab + 1);
            result.Text.truncate(tab);
            const qsizetype semicolon = dates.indexOf(';');
            bool ok = false;
            const double added = dates.left(semicolon).toDouble(&ok);
            if (ok && added > 0 && std::isfinite(added)) result.Added = added;
            const double visited = semicolon >= 0 ? dates.mid(semicolon + 1).toDouble(&ok) : 0;
            if (ok && visited > 0 && std::isfinite(visited)) result.Visited = visited;
        }
        const qsizetype bar = result.Text.indexOf(" | ");
        if (bar > 0) {
            result.URL = result.Text.left(bar);
            result.Title = result.Text.mid(bar + 3);
        } else {
            result.URL = result.Text;
        }
    }
    return result;
}

bool SameTextAscii(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
    return true;
}

TNode* FindFolderByNameNoCase(const TFolderTree& tree, const QByteArray& name) {
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = tree.GetNodeData(node);
        if (folder && SameTextAscii(folder->FolderName, name)) return node;
    }
    return nullptr;
}

TOutlineImportResult ImportOutlineText(TBookmarkDocument& document, const QByteArray& text, double now) {
    TOutlineImportResult result;
    result.FileFound = true;
    TFolderTree& tree = document.Folders;
    const QList<QByteArray> lines = SplitLines(text);

    tree.BeginUpdate();
    TNode* root = nullptr;
    TNode* oldFolder = nullptr;
    TNode* top = nullptr;
    // The current folder and its ancestors: path[i] is at tree level i while
    // the import runs (the top folder sits at the top level), so the folder
    // of any depth at or above the current one is at hand.
    std::vector<TNode*> path;

    auto newFolder = [&](TNode* parent, const QByteArray& name, int level) {
        TFolderData data;
        data.FolderID = ++document.FolderIDCounter;
        data.FolderName = name.left(ImportedNameLength);
        if (name.size() > ImportedNameLength) ++result.CutTexts;
        data.Level = level;
        ++result.Folders;
        return tree.AddChild(parent, std::move(data));
    };

    for (qsizetype n = 0; n < lines.size(); ++n) {
        const TOutlineLine line = ParseOutlineLine(lines[n]);
        if (n == 0) {
            for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
                const TFolderData* folder = tree.GetNodeData(node);
                if (!folder) continue;
                if (!root && folder->FolderID == 0) root = node;
                if (!oldFolder && SameTextAscii(folder->FolderName, line.Text)) oldFolder = node;
            }
        }
        const int depth = std::min(line.Depth, MaxOutlineDepth);
        if (path.empty()) {
            if (line.IsBookmark) {
                ++result.SkippedLines;
                continue;
            }
            TNode* node = newFolder(nullptr, line.Text, 0);
            path.push_back(node);
            if (!top) top = node;
            continue;
        }
        const int level = int(path.size()) - 1;
        if (line.IsBookmark) {
            // The folder at the line's depth; a line deeper than the current
            // folder belongs to the current folder.
            TNode* target = depth < level ? path[depth] : path.back();
            if (depth > level) ++result.Flattened;
            TFolderData* folder = tree.GetNodeData(target);
            TURLData row;
            row.SiteURL = line.URL.left(ImportedTextLength);
            row.SiteTitle = line.Title.left(ImportedTextLength);
            row.DateEntered = line.Added > 0 ? line.Added : now;
            row.DateVisited = line.Visited;
            if (line.URL.size() > ImportedTextLength || line.Title.size() > ImportedTextLength)
                ++result.CutTexts;
            row.Rating = -1;
            AppendImportedEntry(folder->Entries.Edit(), row);
            ++folder->URLCount;
            ++result.Bookmarks;
            continue;
        }
        // Every later folder goes inside the top folder: a line of depth 0
        // would otherwise land beside the root, outside the bookmark tree.
        const int folderDepth = std::max(depth, 1);
        if (folderDepth > level) {
            // One level deeper, or (only in damaged sources) further: a child
            // of the current folder.
            if (folderDepth > level + 1) ++result.Flattened;
            path.push_back(newFolder(path.back(), line.Text, level + 1));
        } else {
            // A sibling of the current folder or of one of its ancestors.
            path.resize(size_t(folderDepth));
            path.push_back(newFolder(path.back(), line.Text, folderDepth));
        }
    }

    tree.SortByHeader();
    if (top && oldFolder && oldFolder != root) {
        tree.DeleteNode(oldFolder);
        result.ReplacedOldFolder = true;
    }
    if (top && root) tree.MoveTo(top, root, TAttachMode::amAddChildLast);
    tree.EndUpdate();
    tree.Repaint();

    if (top) {
        tree.BeginUpdate();
        tree.MakeFullyVisible(top);
        tree.SetSelected(top, true);
        tree.EndUpdate();
        tree.SetFocusedNode(top);
    }
    result.TopFolder = top;
    return result;
}

TOutlineImportResult ImportOutlineFile(TBookmarkDocument& document, const QString& fileName) {
    TOutlineImportResult result;
    if (!QFileInfo(fileName).isFile()) return result;
    QFile file(fileName);
    QByteArray text;
    if (file.open(QIODevice::ReadOnly)) text = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        result.FileFound = true;
        result.Error =
            QStringLiteral("The file \"%1\" could not be read: %2").arg(fileName, file.errorString());
        return result;
    }
    return ImportOutlineText(document, text, NowDateTime());
}

} // namespace Imports
