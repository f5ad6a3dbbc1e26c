// Cut, copy and paste by the control that has the keyboard focus: whole
// folders with their bookmarks in the folder tree (through the system
// clipboard, so another running Orvelle can paste them), nothing in the URL
// list, and the focused control's own commands anywhere else. "Copy only
// URLs" puts the selected bookmarks' addresses on the clipboard as text.

#include "app/ui/BookmarksForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/MessageBoxes.h"
#include "organizer/core/FolderClipboard.h"
#include "platform/AnsiCodec.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QTreeView>

namespace {

enum class TClipboardTarget { ctFolderTree, ctURLList, ctOther };

// The focused control's own clipboard command (its "cut", "copy" or "paste"
// slot, as edit boxes and text editors have), when it has one.
void ForwardToFocusedControl(const char* slot) {
    QWidget* focused = QApplication::focusWidget();
    // An editable combo box (the address box, the search boxes) keeps the
    // focus itself; its text is in its edit box.
    if (auto* combo = qobject_cast<QComboBox*>(focused); combo && combo->lineEdit()) focused = combo->lineEdit();
    if (focused && focused->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(focused, slot);
}

QString GeneralTopic() {
    return HelpFilePath() + QStringLiteral("::/Pages\\General Information.html");
}

} // namespace

void TBookmarksForm::ConnectFolderClipboard() {
    const auto command = [this](const QString& name, const QString& caption, auto handler) {
        QAction* action = Command(name, caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction* cut = command(QStringLiteral("Cut2"), QString(), [this] { Cut2Click(); });
    QAction* copy = command(QStringLiteral("Copy2"), QString(), [this] { Copy2Click(); });
    QAction* paste = command(QStringLiteral("Paste2"), QString(), [this] { Paste2Click(); });
    command(QStringLiteral("TBItem44"), QString(), [this] { TBItem44Click(); });
    // The toolbar's "Cut" and "Copy", which follow the list's selection.
    QAction* cutButton = command(QStringLiteral("Cut1"), QStringLiteral("Cut"), [this] { Cut2Click(); });
    cutButton->setIcon(cut->icon());
    QAction* copyButton = command(QStringLiteral("Copy1"), QStringLiteral("Copy"), [this] { Copy2Click(); });
    copyButton->setIcon(copy->icon());
    if (NavigatorToolbar) {
        NavigatorToolbar->addSeparator();
        NavigatorToolbar->addAction(cutButton);
        NavigatorToolbar->addAction(copyButton);
        NavigatorToolbar->addAction(paste);
    }

    vst.OnSaveNode = [this](TNode* node, QByteArray& out) { vstSaveNode(node, out); };
    vst.OnLoadNode = [this](TNode* node, const QByteArray& bytes) { vstLoadNode(node, bytes); };
    vst.OnCheckNode = [](const QByteArray& bytes, QString& error) {
        const TResult<> checked = FolderClipboard::CheckNodeBlock(bytes);
        if (!checked) error = checked.Error();
        return checked.Ok();
    };
    vst.MaxPasteDepth = FolderClipboard::MaxDepth;
}

void TBookmarksForm::vstSaveNode(TNode* node, QByteArray& out) {
    FolderClipboard::SaveNodeBlock(vst, node, out);
}

void TBookmarksForm::vstLoadNode(TNode* node, const QByteArray& bytes) {
    FolderClipboard::LoadNodeBlock(Document, node, bytes);
}

namespace {

TClipboardTarget FocusedTarget(const QWidget* folderTree, const QWidget* urlList) {
    const QWidget* focused = QApplication::focusWidget();
    if (focused && focused == folderTree) return TClipboardTarget::ctFolderTree;
    if (focused && focused == urlList) return TClipboardTarget::ctURLList;
    return TClipboardTarget::ctOther;
}

} // namespace

// "&Copy"
void TBookmarksForm::Copy2Click() {
    switch (FocusedTarget(vstView, vdtView)) {
    case TClipboardTarget::ctURLList:
        return;
    case TClipboardTarget::ctOther:
        ForwardToFocusedControl("copy");
        return;
    case TClipboardTarget::ctFolderTree:
        break;
    }
    if (!vst.FocusedNode()) return;
    if (ShowChoiceBox(mkConfirmation,
                      QStringLiteral("Are you sure you want to copy this folder and it's sub-folders to the "
                                     "clipboard?"),
                      GeneralTopic(), QStringLiteral("Copy &Folders"), QStringLiteral("Do &Not Copy"),
                      QStringLiteral("&Cancel")) != brFirst)
        return;
    StoreFocusedFolderURLs();
    // A copy ends an earlier cut: pasting now adds copies.
    vst.ClearCutMarks();
    CutClipboardData.clear();
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(FolderClipboard::MimeType), vst.CopySelectionToBytes());
    QApplication::clipboard()->setMimeData(data);
}

// "Cu&t"
void TBookmarksForm::Cut2Click() {
    switch (FocusedTarget(vstView, vdtView)) {
    case TClipboardTarget::ctURLList:
        return;
    case TClipboardTarget::ctOther:
        ForwardToFocusedControl("cut");
        return;
    case TClipboardTarget::ctFolderTree:
        break;
    }
    if (!vst.FocusedNode()) return;
    if (ShowChoiceBox(mkWarning,
                      QStringLiteral("Are you sure you want to cut this folder and it's sub-folders to the "
                                     "clipboard?"),
                      HelpFilePath() + QStringLiteral("::/Pages\\Deleting Item.html"),
                      QStringLiteral("Cut &Folders"), QStringLiteral("Do &Not Cut"),
                      QStringLiteral("&Cancel")) != brFirst)
        return;
    StoreFocusedFolderURLs();
    vst.CutSelection();
    // The folders go on the clipboard too, so another window can paste
    // copies of them; a paste here moves the folders themselves.
    CutClipboardData = vst.CopySelectionToBytes();
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(FolderClipboard::MimeType), CutClipboardData);
    QApplication::clipboard()->setMimeData(data);
}

// "&Paste"
void TBookmarksForm::Paste2Click() {
    switch (FocusedTarget(vstView, vdtView)) {
    case TClipboardTarget::ctURLList:
        return;
    case TClipboardTarget::ctOther:
        ForwardToFocusedControl("paste");
        UpdateStatus();
        return;
    case TClipboardTarget::ctFolderTree:
        break;
    }
    TNode* target = vst.FocusedNode();
    if (!target) return;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const QString format = QString::fromLatin1(FolderClipboard::MimeType);
    const QByteArray bytes = mime && mime->hasFormat(format) ? mime->data(format) : QByteArray();

    // After a cut in this tree, while the clipboard still holds what the cut
    // put there, the cut folders themselves move.
    if (vst.HasCutNodes() && !CutClipboardData.isEmpty() && bytes == CutClipboardData) {
        if (FolderClipboard::CutFoldersHold(vst, target)) {
            ShowMessageBox(mkWarning,
                           QStringLiteral("A folder cannot be moved into itself or into one of its own "
                                          "sub-folders.\n\nPlease choose another folder to paste into."),
                           GeneralTopic());
            return;
        }
        StoreFocusedFolderURLs();
        const int moved = vst.MoveCutNodesTo(target);
        CutClipboardData.clear();
        if (moved > 0) {
            vst.SetExpanded(target, true);
            DocumentChanged();
        }
        return;
    }
    vst.ClearCutMarks();
    CutClipboardData.clear();
    if (bytes.isEmpty()) return;
    const TResult<int> pasted = FolderClipboard::PasteFolders(Document, bytes, target);
    if (!pasted) {
        ShowMessageBox(mkWarning,
                       QStringLiteral("The folders on the clipboard cannot be pasted.\n\n") + pasted.Error() +
                           QStringLiteral("\n\nNothing was changed."),
                       GeneralTopic());
        return;
    }
    if (*pasted > 0) {
        vst.SetExpanded(target, true);
        DocumentChanged();
    }
}

// "Copy only URLs"
void TBookmarksForm::TBItem44Click() {
    QByteArray text;
    for (TNode* row = vdt.GetFirstChild(nullptr); row; row = vdt.GetNextSibling(row)) {
        if (!vdt.IsSelected(row)) continue;
        QByteArray url = vdt.GetNodeData(row)->SiteURL;
        url.replace('\r', QByteArray()).replace('\n', QByteArray());
        text += url + "\r\n";
    }
    vdt.Repaint();
    QApplication::clipboard()->setText(AnsiCodec::ToUnicode(text));
}
