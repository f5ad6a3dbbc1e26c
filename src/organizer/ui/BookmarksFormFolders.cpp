// The folder tree and the URL list: only the focused folder's bookmarks are
// rows of the list; every other folder keeps them serialized in its Entries.
// The rows go back into the folder when the focus leaves it and before
// anything reads all folders.

#include "app/ui/BookmarksForm.h"

#include "app/ui/MessageBoxes.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/ui/NodeTreeDragModel.h"
#include "organizer/ui/TreeViewBinding.h"
#include "platform/AnsiCodec.h"
#include "platform/NodeTreeModel.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTreeView>

void TBookmarksForm::ConnectTrees() {
    vstModel = new TNodeTreeDragModel(&vst, this);
    vst.OnFocusChanging = [this](TNode* oldNode, TNode* newNode) {
        return vstFocusChanging(oldNode, newNode);
    };
    vst.OnFocusChanged = [this](TNode* node) { vstFocusChanged(node); };
    new TTreeViewBinding(vstView, vstModel);
    ConnectFolderTree();

    vdt.MultiSelect = true;
    vdtModel = new TNodeTreeModel(&vdt, this);
    vdtModel->SetHeaderCaptions({QStringLiteral("Site Title"), QStringLiteral("Site URL")});
    vdt.OnGetText = [this](TNode* node, int column, TTextType type) -> QString {
        if (type != TTextType::ttNormal) return {};
        if (const TURLData* data = vdt.GetNodeData(node))
            return AnsiCodec::ToUnicode(column == 0 ? data->SiteTitle : data->SiteURL);
        // A detail row shows its bookmark's description.
        if (column != 0) return {};
        const TURLData* owner = vdt.GetNodeData(vdt.GetParent(node));
        return owner ? AnsiCodec::ToUnicode(owner->SiteComments).simplified() : QString();
    };
    new TTreeViewBinding(vdtView, vdtModel);
    vdtView->header()->resizeSection(0, 260);
}

TNode* TBookmarksForm::AddURLRow(TURLData record) {
    TNode* row = vdt.AddChild(nullptr, std::move(record));
    vdtInitNode(row);
    return row;
}

void TBookmarksForm::vdtInitNode(TNode* node) {
    // Every bookmark row has exactly one detail row, drawn from the row's own
    // record.
    if (vdt.IsTopLevel(node) && vdt.ChildCount(node) == 0) vdt.AddChildWithoutRecord(node);
}

bool TBookmarksForm::vstFocusChanging(TNode* oldNode, TNode*) {
    if (BulkTreeUpdate || !oldNode) return true;
    if (oldNode == UnreadableFolder) {
        UnreadableFolder = nullptr;
        return true;
    }
    if (TFolderData* data = vst.GetNodeData(oldNode)) {
        data->Entries.clear();
        SaveURLListToFolder(oldNode);
    }
    return true;
}

void TBookmarksForm::vstFocusChanged(TNode* node) {
    if (BulkTreeUpdate || !node) return;
    vdt.Clear();
    if (node == LastDropTargetFolder) LastDropTargetFolder = nullptr;
    const TFolderData* data = vst.GetNodeData(node);
    if (!data) return;
    if (data->FolderID == 0) {
        URLsPanel->setCurrentWidget(RzPanelHome);
    } else {
        URLsPanel->setCurrentWidget(vdtView);
        if (!data->Entries.isEmpty()) LoadURLListFromFolder(node);
        vdt.SortByHeader();
        if (AlwaysExpandedComments) vdt.FullExpand();
        TNode* first = vdt.GetFirstSelected();
        if (!first) first = vdt.GetFirstChild(nullptr);
        if (first) {
            vdt.BeginUpdate();
            vdt.MakeFullyVisible(first);
            vdt.SetSelected(first, true);
            vdt.SetFocusedNode(first);
            vdt.EndUpdate();
        }
    }
    UpdateStatus();
}

void TBookmarksForm::StoreFocusedFolderURLs() {
    TNode* focused = vst.FocusedNode();
    TFolderData* data = vst.GetNodeData(focused);
    if (!data || focused == UnreadableFolder) return;
    data->Entries.clear();
    SaveURLListToFolder(focused);
}

void TBookmarksForm::SaveURLListToFolder(TNode* folderNode) {
    TFolderData* data = vst.GetNodeData(folderNode);
    if (!data) return;
    vdt.BeginUpdate();
    for (TNode* row = vdt.GetFirstChild(nullptr); row; row = vdt.GetNextSibling(row)) {
        TURLData* record = vdt.GetNodeData(row);
        if (!record) continue;
        record->Selected = vdt.IsSelected(row);
        URLEntryStream::AppendEntry(data->Entries, *record);
    }
    vdt.EndUpdate();
    QGuiApplication::restoreOverrideCursor();
}

void TBookmarksForm::LoadURLListFromFolder(TNode* folderNode) {
    TFolderData* data = vst.GetNodeData(folderNode);
    if (!data || data->Entries.isEmpty()) return;
    data->URLCount = 0;
    vdt.BeginUpdate();
    vdt.Clear();
    std::vector<TURLData> entries;
    QString error;
    if (!URLEntryStream::Decode(data->Entries, entries, &error)) {
        // Shown empty, and the stored bookmarks stay as they are.
        UnreadableFolder = folderNode;
        ShowMessageBox(mkError,
                       QStringLiteral("The bookmarks of the folder \"") +
                           AnsiCodec::ToUnicode(data->FolderName) +
                           QStringLiteral("\" cannot be shown.\n\n") + error,
                       QString());
    }
    std::vector<std::pair<TNode*, bool>> rows;
    rows.reserve(entries.size());
    for (TURLData& entry : entries) {
        const bool selected = entry.Selected;
        rows.emplace_back(AddURLRow(std::move(entry)), selected);
        ++data->URLCount;
    }
    BulkTreeUpdate = true;
    for (const auto& [row, selected] : rows) {
        vdt.SetExpanded(row, AlwaysExpandedComments);
        vdt.SetSelected(row, selected);
    }
    vdt.EndUpdate();
    BulkTreeUpdate = false;
}
