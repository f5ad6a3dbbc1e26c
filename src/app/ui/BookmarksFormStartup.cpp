// Creation, first show, closing and log-off of the main window, and the
// messages a second start sends it.

#include "app/ui/BookmarksForm.h"

#include "app/core/AppSettings.h"
#include "base/ExternalBrowsers.h"
#include "base/FileFunctions.h"
#include "app/core/HelpTopics.h"
#include "app/ui/AppTipForm.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ToolsMenu.h"
#include "controls/Themes.h"
#include "platform/AppPaths.h"
#include "platform/DesktopIntegration.h"
#include "platform/GlobalHotKey.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTreeView>
#include <QSessionManager>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>

namespace {

QString CloseQuestionTopic() {
    return HelpFilePath() + QStringLiteral("::/Pages\\Close without saving.html");
}

// Tests follow the hand-over through this file; the program never sets it.
void LogHandOver(const QString& text) {
    const QString path = qEnvironmentVariable("ORVELLE_TEST_HANDOVER_LOG");
    if (path.isEmpty()) return;
    QFile log(path);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write(text.toUtf8() + '\n');
}

} // namespace

TBookmarksForm::TBookmarksForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), CommandLineArguments(arguments) {
    CreateWidgets();
    CreateMenus();
    ConnectTrees();
    ConnectBrowser();
    ConnectNotes();
    ConnectQuickLinks();
    ConnectCommonPhrases();
    ConnectPageProps();
    CreateTrayIcon();
    FormCreate();
}

TBookmarksForm::~TBookmarksForm() {
    FormDestroy();
}

bool TBookmarksForm::IsUntitled() const {
    return CurrentFileName.compare(UntitledFileName(), Qt::CaseInsensitive) == 0;
}

void TBookmarksForm::DocumentChanged() {
    Modified = true;
    UpdateStatus();
}

void TBookmarksForm::FormCreate() {
    FirstShowDone = false;
    ProgressBar->hide();
    FilePassword.clear();
    AllowFullResizing = false;
    Modified = false;

    CurrentFileName = UntitledFileName();
    const QString dataFolder = AppPaths::DataFile(QStringLiteral("Data"));
    if (!FolderExists(dataFolder)) ForceFolders(dataFolder);

    FolderIDCounter = 100;
    CurrentViewIndex = 1;
    SetCreationSizes(MeasureCreationSizes());

    IE_AppPath.clear();
    Netscape_AppPath.clear();
    Opera_AppPath.clear();
    Custom_AppPath.clear();
    RunBrowserAtStart = false;
    const TExternalBrowserPaths found = DetectExternalBrowsers();
    IE_AppPath = found.IExplore;
    Netscape_AppPath = found.Netscape;
    Opera_AppPath = found.Opera;

    ToolPaths.clear();
    BuildToolsMenu(ToolsMenu, &ToolPaths, TSettingsStore::Instance(), QCoreApplication::applicationFilePath(),
                   [this](QAction* item) {
                       ToolsMenuItemClick(item, ToolPaths,
                                          [](const QString& program) { LaunchProgram(program, QString()); });
                   });
    ConnectSettingsDialog();

    LoadSettings();
    ApplyBrowserSettings();
    ApplyNotesWordWrap();
    // The notes: the file when it can be read, else the default tree.
    if (!LoadNotesFile(NotesFileName)) CreateDefaultNotes();
    NotesModified = false;
    RegisterAddURLHotKey();

    // The bookmark file: the one named on the command line, else the last
    // one used. A document that was not read from a file is untitled, so
    // that a later save never writes a new tree over a file it did not read.
    bool opened = false;
    const QString first = CommandLineArguments.value(0);
    if (!first.isEmpty() && QFileInfo(first).isFile()) {
        const QString path = QFileInfo(first).absoluteFilePath();
        if (LoadBookmarkFile(path)) {
            CurrentFileName = path;
            opened = true;
        }
    } else if (!IsUntitled() && QFileInfo(CurrentFileName).isFile() && OpenLastFile) {
        opened = LoadBookmarkFile(CurrentFileName);
    }
    if (!opened) {
        CurrentFileName = UntitledFileName();
        BuildNewTree();
        KeepLastOpenFileName = true;
    }
    Modified = false;

    if (AllowFullResizing)
        setMinimumSize(0, 0);
    else
        setMinimumSize(400, 332);
    vstView->setAutoScroll(AutoScrollNavigatorOnDrag);

    if (!vst.FocusedNode() && vst.GetFirst()) {
        vst.BeginUpdate();
        vst.MakeFullyVisible(vst.GetFirst());
        vst.SetSelected(vst.GetFirst(), true);
        vst.SetFocusedNode(vst.GetFirst());
        vst.EndUpdate();
    }

    UpdateStatus();
    Timer1->start();
}

void TBookmarksForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !FirstShowDone) FormShow();
}

void TBookmarksForm::FormShow() {
    if (FirstShowDone) return;
    FirstShowDone = true;
    RebuildQuickLinksToolbar();
    ApplyViewLayout();
    if (OrvelleBrowserShown) OpenFirstBrowserPage();
    if (TNode* focused = vst.FocusedNode()) vst.ScrollIntoView(focused, true);
    // The keys go to the folders from the start; the tab bar, first in the
    // window's order, would take them otherwise and do nothing with them.
    if (vstView->isVisibleTo(this)) vstView->setFocus(Qt::OtherFocusReason);
    if (ShowAppTipsOnStartup) QMetaObject::invokeMethod(this, "WMShowTips", Qt::QueuedConnection);
}

void TBookmarksForm::WMShowTips() {
    ShowAppTips(this, ShowAppTipsOnStartup);
}

bool TBookmarksForm::FormCloseQuery() {
    // The notes are saved without asking, whatever the answer below.
    SaveNotesFile(NotesFileName);
    StoreFocusedFolderURLs();
    if (Modified) {
        bool declined = false;
        if (SaveFileOnExit) MMButton11Click();
        // Asked when the save was not automatic, or when it failed: the
        // user then decides whether to close without it.
        if (Modified) {
            const int answer = ShowChoiceBox(
                mkConfirmation, QStringLiteral("Do you want to save changes to ") + CurrentFileName,
                CloseQuestionTopic(), QStringLiteral("&Save"), QStringLiteral("Do &Not Save"),
                QStringLiteral("&Cancel"));
            if (answer == 6)
                MMButton11Click();
            else if (answer == 7)
                declined = true;
            else
                return false;
        }
        // A save that failed, or a "Save as" that was cancelled, keeps the
        // window and its document.
        if (Modified && !declined) return false;
        DeclinedSaveThisSession = declined;
    }
    Closing = true;
    return true;
}

void TBookmarksForm::closeEvent(QCloseEvent* event) {
    if (!Closing && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TBookmarksForm::FormClose() {
    Timer1->stop();
    SaveSettings();
    if (THelpViewer* help = THelpViewer::Existing()) help->close();
}

void TBookmarksForm::FormDestroy() {
    Closing = true;
    ReleaseAllBrowserPages();
    if (UseAddURL_hotkey) HotKeys->Unregister(1);
    // The look belongs to the window: the application's own comes back.
    if (TeThemeEngine1->HasTheme()) TeThemeEngine1->SetThemeIndex(-1);
}

// "E&xit"
void TBookmarksForm::Exit1Click() {
    close();
}

void TBookmarksForm::WMOpenLastParams() {
    TSettingsStore& store = TSettingsStore::Instance();
    store.Reload();
    const QString key = AppSettings::SettingsKey();
    QString text;
    if (store.KeyExists(key)) {
        text = store.ReadString(key, QStringLiteral("LastParams")).value_or(QString());
        // Read once: a later start that hands over nothing must not open
        // these addresses again.
        if (!text.isEmpty()) {
            store.WriteString(key, QStringLiteral("LastParams"), QString());
            if (!store.Flush())
                qWarning("Cannot clear the handed-over addresses: %s", qPrintable(store.LastError()));
        }
    }
    LogHandOver(text);
    ForceForegroundWindow();
    UpdateRestoreCommands();
    // Opened once the second start has its answer: what the opening has to
    // say (an address nothing could open) must not hold that start up.
    if (!text.isEmpty()) QTimer::singleShot(0, this, [this, text] { OpenURL(text); });
}

bool TBookmarksForm::ForceForegroundWindow() {
    if (isMinimized()) showNormal();
    if (isActiveWindow()) return true;
    raise();
    activateWindow();
    return isActiveWindow();
}

void TBookmarksForm::CommitDataRequest(QSessionManager& manager) {
    DeclinedSaveThisSession = false;
    if (manager.allowsInteraction()) {
        const bool mayClose = FormCloseQuery();
        manager.release();
        if (!mayClose) {
            manager.cancel();
            return;
        }
    }
    WMEndSession(manager.allowsInteraction());
}

void TBookmarksForm::WMEndSession(bool mayAsk) {
    SaveNotesFile(NotesFileName);
    StoreFocusedFolderURLs();
    if (!Modified) return;
    if (SaveFileOnExit) {
        MMButton11Click();
        return;
    }
    // Not asked twice in one log-off: "Do Not Save" in the close question
    // already answered it.
    if (DeclinedSaveThisSession || !mayAsk) return;
    const int answer =
        ShowChoiceBox(mkConfirmation, QStringLiteral("Do you want to save changes to ") + CurrentFileName,
                      CloseQuestionTopic(), QStringLiteral("&Save"), QStringLiteral("Do &Not Save"),
                      QStringLiteral("&Cancel"));
    if (answer == 6) MMButton11Click();
}

void TBookmarksForm::CheckDefaultBrowser(bool ask) {
    const QString program = QCoreApplication::applicationFilePath();
    if (DesktopIntegration::IsDefaultBrowser(program)) return;
    if (ask && ShowChoiceBox(mkConfirmation,
                             QStringLiteral("Would you like to set Orvelle as your default browser?"),
                             QString(), QStringLiteral("Set As Default Browser"),
                             QStringLiteral("&No Change"), QStringLiteral("&Cancel")) != 6)
        return;
    DesktopIntegration::SetDefaultBrowser(program);
    QCoreApplication::processEvents();
}
