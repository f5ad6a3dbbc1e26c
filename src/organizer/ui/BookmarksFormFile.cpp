// The bookmark file as the window reads and writes it: the document comes
// from the core reader whole or not at all, and is written back only through
// an atomic save; the document state follows what really happened.

#include "app/ui/BookmarksForm.h"

#include "app/core/FileFunctions.h"
#include "app/core/HelpTopics.h"
#include "app/ui/InputForm.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "organizer/core/BookmarkFile.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>

namespace {

// The hourglass for as long as the object lives, whatever way the scope ends.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

bool TBookmarksForm::LoadBookmarkFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) return false;

    TBookmarkDocument document;
    const auto askPassword = [](QByteArray& password) {
        return InputPassword(password, QStringLiteral("Trel Bookmarks - Password"));
    };
    const TBookmarkReadResult result = ReadBookmarkFile(fileName, askPassword, document);
    switch (result.Status) {
    case TBookmarkReadStatus::brsRead:
        break;
    case TBookmarkReadStatus::brsWrongPassword:
        ShowMessageBox(mkError, QStringLiteral("The password you entered was incorrect."),
                       HelpFilePath() + QStringLiteral("::/Pages\\Incorrect Password.html"));
        return false;
    case TBookmarkReadStatus::brsDamaged:
        ShowMessageBox(mkError,
                       QStringLiteral("The bookmark file ") + fileName +
                           QStringLiteral(" is damaged and was not opened.\n\n") + result.Error,
                       QString());
        return false;
    default:
        return false; // missing, too short, unknown header, prompt cancelled
    }

    TWaitCursor wait;
    FolderIDCounter = document.HighestFolderID;
    vst.BeginUpdate();
    vdt.Clear();
    vst.TakeNodesFrom(document.Tree);
    BulkTreeUpdate = true;
    for (TNode* node = vst.GetFirst(); node; node = vst.GetNext(node))
        if (const TFolderData* data = vst.GetNodeData(node)) vst.SetExpanded(node, data->Expanded);
    if (OpenAtLastFileFolder && document.FocusedFolderID != -1) {
        for (TNode* node = vst.GetFirst(); node; node = vst.GetNext(node)) {
            const TFolderData* data = vst.GetNodeData(node);
            if (data && data->FolderID == document.FocusedFolderID) {
                vst.SetSelected(node, true);
                vst.SetFocusedNode(node);
                break;
            }
        }
    }
    vst.EndUpdate();
    BulkTreeUpdate = false;

    if (TNode* focused = vst.FocusedNode()) {
        vstFocusChanged(focused);
        vst.ScrollIntoView(focused, true);
    } else {
        URLsPanel->setCurrentWidget(vdtView);
    }
    AddRecentFile(fileName);
    FilePassword = document.ScrambledPassword;
    return true;
}

bool TBookmarksForm::SaveBookmarkFile(const QString& fileName) {
    bool written = false;
    QString error;
    {
        TWaitCursor wait;
        SavingFile = true;
        MakeBookmarkBackup(fileName, MakeBakFile, AlwaysBakInOtherFolder, OtherBakFolder);

        // The records carry the tree's shape as it is now.
        BulkTreeUpdate = true;
        for (TNode* node = vst.GetFirst(); node; node = vst.GetNext(node)) {
            if (TFolderData* data = vst.GetNodeData(node)) {
                data->Expanded = vst.IsExpanded(node);
                data->Level = vst.GetNodeLevel(node);
            }
        }
        BulkTreeUpdate = false;
        const TFolderData* focused = vst.GetNodeData(vst.FocusedNode());
        written = WriteBookmarkFile(fileName, vst, FilePassword, focused ? focused->FolderID : -1, &error);
        SavingFile = false;
    }
    if (!written) {
        ShowMessageBox(mkError,
                       QStringLiteral("The bookmark file could not be saved as ") + fileName +
                           QStringLiteral(".\n\n") + error +
                           QStringLiteral("\n\nYour changes are still open."),
                       QString());
        return false;
    }
    // Only a file that was written is no longer modified and worth
    // offering again.
    Modified = false;
    AddRecentFile(fileName);
    return true;
}

void TBookmarksForm::AddRecentFile(const QString& fileName) {
    MRUFiles.removeAll(fileName);
    MRUFiles.prepend(fileName);
    while (MRUFiles.size() > qMax(0, MRUMaxItems))
        MRUFiles.removeLast();
}

void TBookmarksForm::BuildNewTree() {
    vdt.Clear();
    vst.BeginUpdate();
    vst.Clear();
    TFolderData rootRecord;
    rootRecord.Expanded = true;
    rootRecord.FolderID = 0;
    rootRecord.FolderName = "Bookmarks";
    TNode* root = vst.AddChild(nullptr, rootRecord);
    TFolderData folderRecord;
    folderRecord.Expanded = true;
    folderRecord.FolderID = ++FolderIDCounter;
    folderRecord.FolderName = "Folder 1";
    vst.AddChild(root, folderRecord);
    vst.SetSelected(root, true);
    vst.FullExpand();
    vst.SetFocusedNode(root);
    vst.EndUpdate();
}

// "&Save"
void TBookmarksForm::MMButton11Click() {
    if (!IsUntitled()) {
        const QString folder = QFileInfo(CurrentFileName).absolutePath();
        if (!FolderExists(folder)) ForceFolders(folder);
    }
    Timer1->stop();
    StoreFocusedFolderURLs();
    if (!IsUntitled())
        SaveBookmarkFile(CurrentFileName);
    else
        TBItem74Click();
    UpdateStatus();
    Timer1->start();
}

// "Save &as..."
void TBookmarksForm::TBItem74Click() {
    StoreFocusedFolderURLs();
    if (!sd) {
        sd = new QFileDialog(this, QStringLiteral("Save As"));
        sd->setOption(QFileDialog::DontUseNativeDialog);
        sd->setAcceptMode(QFileDialog::AcceptSave);
        sd->setFileMode(QFileDialog::AnyFile);
        sd->setDefaultSuffix(QStringLiteral("omk"));
        sd->setNameFilter(QStringLiteral("Trel Bookmarks file (*.omk)"));
    }
    QString folder;
    if (CurrentFileName != UntitledFileName()) folder = QFileInfo(CurrentFileName).absolutePath();
    if (folder.isEmpty() || !FolderExists(folder)) folder = AppPaths::DataFile(QStringLiteral("Data"));
    sd->setDirectory(folder);
    sd->selectFile(QString());
    if (ExecModal(*sd) != QDialog::Accepted) return;
    const QString fileName = sd->selectedFiles().value(0);
    if (fileName.isEmpty()) return;
    // A file that could not be written keeps the document's name and state.
    if (!SaveBookmarkFile(fileName)) return;
    CurrentFileName = fileName;
    UpdateStatus();
}
