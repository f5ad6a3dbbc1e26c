// The commands that act on the bookmark document as a whole: a new file,
// opening one (from the open dialog or the recent files), the file's
// password, and the main timer with its busy animation and timed save.

#include "app/ui/BookmarksForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/InputForm.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "base/FileFunctions.h"
#include "organizer/core/TimedSave.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace {

QString DataFolder() {
    return AppPaths::DataFile(QStringLiteral("Data"));
}

} // namespace

void TBookmarksForm::ConnectFileCommands() {
    connect(Command(QStringLiteral("TBItem72")), &QAction::triggered, this, &TBookmarksForm::TBItem72Click);
    connect(Command(QStringLiteral("TBItem73")), &QAction::triggered, this, &TBookmarksForm::TBItem73Click);
    connect(Command(QStringLiteral("TBItem70")), &QAction::triggered, this, &TBookmarksForm::TBItem70Click);
    connect(Timer1, &QTimer::timeout, this, &TBookmarksForm::Timer1Timer);
    SystemSeconds = [] { return SystemUptimeSeconds(); };

    // The busy animation: a running bar in the status bar while pages load.
    auto* anim = new QProgressBar(this);
    anim->setObjectName(QStringLiteral("Anim"));
    anim->setRange(0, 0);
    anim->setTextVisible(false);
    anim->setMaximumWidth(60);
    anim->hide();
    statusBar()->addPermanentWidget(anim);
    Anim = anim;

    // The recent files sit in the "&File" menu above "E&xit", rebuilt each
    // time the menu opens so they follow every save and load.
    if (FileMenu) connect(FileMenu, &QMenu::aboutToShow, this, &TBookmarksForm::RebuildRecentFilesMenu);
}

bool TBookmarksForm::AskSaveChanges() {
    if (!Modified) return true;
    const int answer = ShowChoiceBox(
        mkConfirmation, QStringLiteral("Do you want to save changes to ") + CurrentFileName,
        HelpFilePath() + QStringLiteral("::/Pages\\Close without saving.html"), QStringLiteral("&Save"),
        QStringLiteral("Do &Not Save"), QStringLiteral("&Cancel"));
    if (answer == brSecond) return true;
    if (answer != brFirst) return false;
    MMButton11Click();
    // A save that failed, or a "Save as" that was cancelled, keeps the
    // document open: going on would throw the changes away.
    return !Modified;
}

// "&New bookmarks file"
void TBookmarksForm::TBItem72Click() {
    if (!AskSaveChanges()) return;
    CurrentFileName = UntitledFileName();
    LastDropTargetFolder = nullptr;
    vst.ClearCutMarks();
    // The password and the folder-ID counter stay with the new document.
    BuildNewTree();
    vst.BeginUpdate();
    vst.FullExpand();
    vst.ClearSelection();
    vst.SetSelected(vst.GetFirst(), true);
    vst.EndUpdate();
    if (vst.FocusedNode() != vst.GetFirst()) vst.SetFocusedNode(vst.GetFirst());
    // A new document counts as changed.
    DocumentChanged();
}

// "&Open bookmarks file"
void TBookmarksForm::TBItem73Click() {
    if (!AskSaveChanges()) return;
    if (!od) {
        od = new QFileDialog(this, QStringLiteral("Open a file"));
        od->setOption(QFileDialog::DontUseNativeDialog);
        od->setAcceptMode(QFileDialog::AcceptOpen);
        od->setFileMode(QFileDialog::ExistingFile);
        od->setDefaultSuffix(QStringLiteral("omk"));
        od->setNameFilter(QStringLiteral("Trel Bookmarks file (*.omk)"));
    }
    QString folder;
    if (!IsUntitled()) folder = QFileInfo(CurrentFileName).absolutePath();
    if (folder.isEmpty() || !FolderExists(folder)) folder = DataFolder();
    od->setDirectory(folder);
    od->selectFile(QString());
    if (ExecModal(*od) != QDialog::Accepted) return;
    const QString fileName = od->selectedFiles().value(0);
    if (fileName.isEmpty()) return;
    OpenBookmarkFile(fileName);
}

void TBookmarksForm::TBMRUList1Click(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) return;
    if (!AskSaveChanges()) return;
    OpenBookmarkFile(fileName);
}

bool TBookmarksForm::OpenBookmarkFile(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // Pointers into the tree that is about to go.
    TNode* dropTarget = LastDropTargetFolder;
    LastDropTargetFolder = nullptr;
    if (!LoadBookmarkFile(path)) {
        LastDropTargetFolder = dropTarget;
        return false;
    }
    CurrentFileName = path;
    if (od) od->setDirectory(QFileInfo(path).absolutePath());
    Modified = false;
    UpdateStatus();
    return true;
}

void TBookmarksForm::RebuildRecentFilesMenu() {
    if (!FileMenu) return;
    for (QAction* action : RecentFileActions) {
        FileMenu->removeAction(action);
        action->deleteLater();
    }
    RecentFileActions.clear();
    QAction* before = Exit1;
    for (int i = 0; i < MRUFiles.size(); ++i) {
        const QString& file = MRUFiles[i];
        const QString shown = HidePathExtension ? QFileInfo(file).fileName() : file;
        QString caption = shown;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (i < 9) caption = QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + caption;
        auto* action = new QAction(caption, FileMenu);
        action->setObjectName(QStringLiteral("TBMRUList1_") + QString::number(i));
        action->setData(file);
        action->setToolTip(file);
        connect(action, &QAction::triggered, this, [this, file] { TBMRUList1Click(file); });
        FileMenu->insertAction(before, action);
        RecentFileActions << action;
    }
    if (!RecentFileActions.isEmpty()) {
        QAction* separator = FileMenu->insertSeparator(before);
        RecentFileActions << separator;
    }
}

// "Set or change &password for this file"
void TBookmarksForm::TBItem70Click() {
    const TScrambleKey key = ScrambleKeyFromSettings();
    QByteArray password = UnscramblePassword(FilePassword, key);
    if (!InputNewPassword(password, QStringLiteral("Trel Bookmarks - Password"))) return;
    // An empty password takes the protection away at the next save.
    FilePassword = password.isEmpty() ? QByteArray() : ScramblePassword(password, key);
    DocumentChanged();
}

void TBookmarksForm::Timer1Timer() {
    if (Anim) Anim->setVisible(AnyPageBusy());

    TTimedSaveState state;
    state.EnableAutoSave = EnableAutoSave;
    state.Modified = Modified;
    state.SavingFile = SavingFile;
    state.Untitled = IsUntitled();
    state.NowSeconds = SystemSeconds ? SystemSeconds() : SystemUptimeSeconds();
    state.LastAutoSaveTime = LastAutoSaveTime;
    state.AutoSaveMinutes = AutoSaveMinutes;
    if (!TimedSaveDue(state)) return;
    // Never in the middle of a question or dialog: the document may be
    // half-way through a change there.
    if (QApplication::activeModalWidget()) return;

    Timer1->stop();
    const QString folder = QFileInfo(CurrentFileName).absolutePath();
    if (!folder.isEmpty() && !FolderExists(folder)) ForceFolders(folder);
    StoreFocusedFolderURLs();
    QString failure;
    const bool saved = SaveBookmarkFile(CurrentFileName, &failure);
    LastAutoSaveTime = state.NowSeconds;
    UpdateStatus();
    // A failure is said once; the later timed saves try again quietly until
    // one succeeds, and the document stays marked changed meanwhile.
    if (!saved && !TimedSaveFailureShown) {
        TimedSaveFailureShown = true;
        ShowMessageBox(mkError,
                       QStringLiteral("The timed save of ") + CurrentFileName + QStringLiteral(" failed.\n\n") +
                           failure +
                           QStringLiteral("\n\nYour changes are still open. The timed save will try again; "
                                          "please save the file under another name to be safe."),
                       QString());
    }
    Timer1->start();
}
