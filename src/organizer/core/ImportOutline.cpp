#include "ImportOutline.h"

#include "ImportConverters.h"
#include "URLEntryStream.h"
#include "base/DateFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Imports {

namespace {

char AsciiLowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool ContainsNoCase(QByteArrayView text, const char* find) {
    const qsizetype n = qsizetype(qstrlen(find));
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype j = 0;
        while (j < n && AsciiLowerChar(text[i + j]) == find[j])
            ++j;
        if (j == n) return true;
    }
    return false;
}

// One line of the outline, read in place.
struct TOutlineView {
    int Depth = 0;
    bool IsBookmark = false;
    QByteArrayView Text, URL, Title;
    double Added = 0;
    double Visited = 0;
};

double OutlineDate(QByteArrayView text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && value > 0 && std::isfinite(value) ? value : 0;
}

TOutlineView ParseOutlineView(QByteArrayView line) {
    TOutlineView result;
    result.Text = line.sliced(CountLeadingTabs(line, result.Depth));
    result.IsBookmark = IsBookmarkText(result.Text);
    if (!result.IsBookmark) return result;
    const qsizetype tab = result.Text.indexOf('\t');
    if (tab >= 0) {
        const QByteArrayView dates = result.Text.sliced(tab + 1);
        result.Text = result.Text.first(tab);
        const qsizetype semicolon = dates.indexOf(';');
        // Both dates come with their ';', or neither counts.
        if (semicolon >= 0) {
            result.Added = OutlineDate(dates.first(semicolon));
            result.Visited = OutlineDate(dates.sliced(semicolon + 1));
        }
    }
    const qsizetype bar = result.Text.indexOf(" | ");
    if (bar > 0) {
        result.URL = result.Text.first(bar);
        result.Title = result.Text.sliced(bar + 3);
    } else {
        result.URL = result.Text;
    }
    return result;
}

QByteArrayView Cut(QByteArrayView text, qsizetype length) {
    return text.first(std::min(text.size(), length));
}

// A text field of the reused row, its buffer kept from the last bookmark.
void SetText(QByteArray& field, QByteArrayView text) {
    field.resize(text.size());
    if (!text.isEmpty()) std::memcpy(field.data(), text.data(), size_t(text.size()));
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

qsizetype CountLeadingTabs(QByteArrayView text, int& count) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == '\t')
        ++i;
    count = int(std::min<qsizetype>(i, std::numeric_limits<int>::max()));
    return i;
}

bool IsBookmarkText(QByteArrayView text) {
    return text.contains("://") || ContainsNoCase(text, "www.");
}

TOutlineLine ParseOutlineLine(const QByteArray& line) {
    const TOutlineView view = ParseOutlineView(line);
    TOutlineLine result;
    result.Depth = view.Depth;
    result.IsBookmark = view.IsBookmark;
    result.Text = view.Text.toByteArray();
    result.URL = view.URL.toByteArray();
    result.Title = view.Title.toByteArray();
    result.Added = view.Added;
    result.Visited = view.Visited;
    return result;
}

bool SameTextAscii(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
    return true;
}

TNode* FindFolderByNameNoCase(const TFolderTree& tree, QByteArrayView name) {
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        const TFolderData* folder = tree.GetNodeData(node);
        if (folder && SameTextAscii(folder->FolderName, name)) return node;
    }
    return nullptr;
}

TOutlineImportResult ImportOutlineText(TBookmarkDocument& document, const QByteArray& text, double now,
                                       const TImportProgress& progress) {
    TOutlineImportResult result;
    result.FileFound = true;
    TFolderTree& tree = document.Folders;

    tree.BeginUpdate();
    TNode* root = nullptr;
    TNode* oldFolder = nullptr;
    TNode* top = nullptr;
    // The current folder and its ancestors: path[i] is at tree level i while
    // the import runs (the top folder sits at the top level), so the folder
    // of any depth at or above the current one is at hand.
    std::vector<TNode*> path;

    auto newFolder = [&](TNode* parent, QByteArrayView name, int level) {
        TFolderData data;
        data.FolderID = ++document.FolderIDCounter;
        data.FolderName = Cut(name, ImportedNameLength).toByteArray();
        if (name.size() > ImportedNameLength) ++result.CutTexts;
        data.Level = level;
        ++result.Folders;
        return tree.AddChild(parent, std::move(data));
    };

    // One row reused for every bookmark: its texts keep their buffers.
    TURLData row;
    row.Rating = -1;
    const char* const data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0, told = 0;
    // Lines end at CR LF, LF or a lone CR; a last line without an ending
    // counts too.
    for (qsizetype n = 0; start < size; ++n) {
        qsizetype stop = start;
        while (stop < size && data[stop] != '\n' && data[stop] != '\r')
            ++stop;
        const TOutlineView line = ParseOutlineView(QByteArrayView(data + start, stop - start));
        start = stop + (stop + 1 < size && data[stop] == '\r' && data[stop + 1] == '\n' ? 2 : 1);
        if (progress && start - told >= 256 * 1024) {
            told = start;
            progress(std::min(start, size), size);
        }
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
            SetText(row.SiteURL, Cut(line.URL, ImportedTextLength));
            SetText(row.SiteTitle, Cut(line.Title, ImportedTextLength));
            row.DateEntered = line.Added > 0 ? line.Added : now;
            row.DateVisited = line.Visited;
            if (line.URL.size() > ImportedTextLength || line.Title.size() > ImportedTextLength)
                ++result.CutTexts;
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

    if (progress) progress(size, size);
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

TOutlineImportResult ImportOutlineFile(TBookmarkDocument& document, const QString& fileName,
                                       const TImportProgress& progress) {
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
    return ImportOutlineText(document, text, NowDateTime(), progress);
}

} // namespace Imports
