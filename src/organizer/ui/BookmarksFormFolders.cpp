// The folder tree and the URL list: only the focused folder's bookmarks are
// rows of the list; every other folder keeps them serialized in its Entries.
// The rows go back into the folder when the focus leaves it and before
// anything reads all folders.

#include "app/ui/BookmarksForm.h"
#include "base/FlagGuard.h"

#include "app/ui/MessageBoxes.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/core/URLListRows.h"
#include "controls/NodeTreeDragModel.h"
#include "controls/TreeViewBinding.h"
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

    ConnectURLList();
    ConnectAdding();
    ConnectFileCommands();
    ConnectListCommands();
    ConnectFolderClipboard();
    ConnectSearch();
    ConnectImports();
    ConnectOrganizerTools();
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
    if (TFolderData* data = vst.GetNodeData(oldNode)) URLListRows::Replace(vdt, data->Entries);
    return true;
}

void TBookmarksForm::vstFocusChanged(TNode* node) {
    if (BulkTreeUpdate || !node) return;
    vdt.Clear();
    ClearURLDetails();
    if (node == LastDropTargetFolder) LastDropTargetFolder = nullptr;
    const TFolderData* data = vst.GetNodeData(node);
    if (!data) return;
    if (data->FolderID == 0) {
        URLsPanel->setCurrentWidget(RzPanelHome);
    } else {
        URLsPanel->setCurrentWidget(vdtView);
        if (!data->Entries.isEmpty()) LoadURLListFromFolder(node);
        SortURLList();
        if (AlwaysExpandedComments) vdt.FullExpand();
        TNode* first = vdt.GetFirstSelected();
        if (!first) first = vdt.GetFirstChild(nullptr);
        if (first) {
            // The change handler runs once, for this row, selected before or not.
            {
                TFlagGuard bulk(BulkTreeUpdate);
                vdt.BeginUpdate();
                vdt.MakeFullyVisible(first);
                vdt.SetSelected(first, true);
                vdt.SetFocusedNode(first);
                vdt.EndUpdate();
            }
            vdtChange(first);
        }
    }
    UpdateStatus();
}

void TBookmarksForm::StoreFocusedFolderURLs() {
    TNode* focused = vst.FocusedNode();
    TFolderData* data = vst.GetNodeData(focused);
    if (!data || focused == UnreadableFolder) return;
    URLListRows::Replace(vdt, data->Entries);
}

void TBookmarksForm::LoadURLListFromFolder(TNode* folderNode) {
    TFolderData* data = vst.GetNodeData(folderNode);
    if (!data || data->Entries.isEmpty()) return;
    data->URLCount = 0;
    QString error;
    int count;
    {
        TFlagGuard bulk(BulkTreeUpdate);
        count = URLListRows::Load(vdt, data->Entries, AlwaysExpandedComments, &error);
    }
    if (count < 0) {
        // Shown empty, and the stored bookmarks stay as they are.
        UnreadableFolder = folderNode;
        ShowMessageBox(mkError,
                       QStringLiteral("The bookmarks of the folder \"") +
                           AnsiCodec::ToUnicode(data->FolderName) +
                           QStringLiteral("\" cannot be shown.\n\n") + error,
                       QString());
        return;
    }
    data->URLCount = count;
}
