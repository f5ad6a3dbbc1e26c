// The bookmark file as the window reads and writes it: the document comes
// from the core reader whole or not at all (each folder's bookmarks read from
// the file when first needed, the rest soon after while the window is idle),
// and is written back only through an atomic save; the document state
// follows what really happened.

#include "app/ui/BookmarksForm.h"
#include "base/FlagGuard.h"

#include "base/FileFunctions.h"
#include "app/core/AppSettings.h"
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
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <climits>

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

    TLoadOptions options;
    options.AskPassword = []() -> std::optional<QByteArray> {
        QByteArray typed;
        if (!InputPassword(typed, QStringLiteral("Trel Bookmarks - Password"))) return std::nullopt;
        return typed;
    };
    options.Key = ScrambleKeyFromSettings();
    options.Progress = [this](qint64 position, qint64 maximum) {
        ShowProgress(position / 1024, maximum / 1024);
    };
    // The folders' bookmarks are read when shown, or by the idle reader below.
    options.ReadFoldersWhenNeeded = true;
    TLoadResult result = ::LoadBookmarkFile(fileName, options);
    ProgressBar->hide();
    if (!result.Ok()) {
        if (result.Status == TLoadStatus::lsWrongPassword)
            ShowMessageBox(mkError, QStringLiteral("The password you entered was incorrect."),
                           HelpFilePath() + QStringLiteral("::/Pages\\Incorrect Password.html"));
        else if (result.ShouldTell())
            ShowMessageBox(mkError, result.Message, QString());
        return false;
    }

    TWaitCursor wait;
    vst.BeginUpdate();
    vdt.Clear();
    UnreadableFolder = nullptr;
    Document.ReplaceWith(*result.Document);
    {
        TFlagGuard bulk(BulkTreeUpdate);
        for (TNode* node = vst.GetFirst(); node; node = vst.GetNext(node))
            if (const TFolderData* data = vst.GetNodeData(node)) vst.SetExpanded(node, data->Expanded);
        if (OpenAtLastFileFolder && result.FocusedFolderID != -1) {
            if (TNode* node = Document.FindFolderByID(result.FocusedFolderID)) {
                vst.SetSelected(node, true);
                vst.SetFocusedNode(node);
            }
        }
        vst.EndUpdate();
    }

    if (TNode* focused = vst.FocusedNode()) {
        vstFocusChanged(focused);
        vst.ScrollIntoView(focused, true);
    } else {
        URLsPanel->setCurrentWidget(vdtView);
    }
    AddRecentFile(fileName);
    KeepLastOpenFileName = false; // another file is open now
    if (!WaitingFoldersTimer) {
        WaitingFoldersTimer = new QTimer(this);
        WaitingFoldersTimer->setInterval(0);
        connect(WaitingFoldersTimer, &QTimer::timeout, this, &TBookmarksForm::ReadWaitingFoldersSlice);
    }
    WaitingFoldersTimer->start();
    return true;
}

void TBookmarksForm::ReadWaitingFoldersSlice() {
    // A slice short enough that input and painting go on between slices.
    constexpr int SliceMilliseconds = 8;
    if (::ReadWaitingFolders(Document, SliceMilliseconds)) WaitingFoldersTimer->stop();
}

bool TBookmarksForm::SaveBookmarkFile(const QString& fileName, QString* failure) {
    TSaveResult result;
    {
        TWaitCursor wait;
        const TBackupSettings backup{MakeBakFile, AlwaysBakInOtherFolder, OtherBakFolder};
        result = ::SaveBookmarkFile(Document, fileName, backup, [this](qint64 position, qint64 maximum) {
            ShowProgress(position, maximum);
        });
        ProgressBar->hide();
    }
    if (!result) {
        if (failure) {
            *failure = result.Error();
            return false;
        }
        ShowMessageBox(mkError, result.Error() + QStringLiteral("\n\nYour changes are still open."), QString());
        return false;
    }
    // Only a file that was written is no longer modified and worth
    // offering again.
    Modified = false;
    TimedSaveFailureShown = false;
    AddRecentFile(fileName);
    return true;
}

void TBookmarksForm::ShowProgress(qint64 position, qint64 maximum) {
    ProgressBar->setMaximum(int(std::clamp<qint64>(maximum, 1, INT_MAX)));
    ProgressBar->setValue(int(std::clamp<qint64>(position, 0, INT_MAX)));
    ProgressBar->show();
}

void TBookmarksForm::AddRecentFile(const QString& fileName) {
    AppSettings::AddRecentFile(MRUFiles, fileName, MRUMaxItems);
}

void TBookmarksForm::BuildNewTree() {
    KeepLastOpenFileName = false; // a new document of the user's own
    vdt.Clear();
    UnreadableFolder = nullptr;
    BuildNewFolderTree(Document);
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
        const QString extension = QString::fromLatin1(BookmarkFile::DefaultExtension);
        sd->setDefaultSuffix(extension);
        sd->setNameFilter(QStringLiteral("Trel Bookmarks file (*.%1)").arg(extension));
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
