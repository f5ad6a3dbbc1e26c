// The frame's own commands: showing and hiding panes and bars, tooltips,
// stay-on-top, the navigator's pictures, opening and closing the built-in
// browser, the tray's restore and minimise, the global hot key and the
// theme menu.

#include "app/ui/BookmarksForm.h"

#include "app/core/FrameCommands.h"
#include "app/core/HotKeyText.h"
#include "app/ui/AppTipForm.h"
#include "app/ui/ApplicationHints.h"
#include "app/ui/CommandAction.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "controls/ExSplitter.h"
#include "controls/Themes.h"
#include "platform/GlobalHotKey.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>

#include <utility>

namespace {

QAction* Check(TBookmarksForm& form, const char* name) {
    return form.Command(QString::fromLatin1(name));
}

} // namespace

// "Show/Hide Bookmark &Details"
void TBookmarksForm::TBItem76Click() {
    QAction* command = Check(*this, FrameCommands::ShowDetails);
    if (command->isEnabled()) ExSplitter1->SetCollapsed(!ExSplitter1->Collapsed());
    command->setChecked(!ExSplitter1->Collapsed());
}

// "Show/Hide Navigator &Folders"
void TBookmarksForm::TBItem188Click() {
    const bool collapse = !BookmarksSplitterH->Collapsed();
    BookmarksSplitterH->SetCollapsed(collapse);
    BookmarksSplitterV->SetCollapsed(collapse);
    Check(*this, FrameCommands::ShowFolders)->setChecked(!collapse);
}

// "Show Bookmarks toolbar"
void TBookmarksForm::TBItem274Click() {
    BookmarksToolbarPanel->setVisible(BookmarksToolbarPanel->isHidden());
    Check(*this, FrameCommands::BookmarksToolbarCommand)->setChecked(!BookmarksToolbarPanel->isHidden());
}

// "Tooltips"
void TBookmarksForm::TBItem65Click() {
    QAction* command = Check(*this, FrameCommands::Tooltips);
    // The command is checkable: a click has inverted the check already.
    ApplyTooltips(command->isChecked());
}

void TBookmarksForm::ApplyTooltips(bool on) {
    SetApplicationShowHints(on);
    Check(*this, FrameCommands::Tooltips)->setChecked(on);
    if (QAction* urlTooltip = FindCommand(QString::fromLatin1(FrameCommands::URLTooltip)))
        urlTooltip->setEnabled(on && CommandHasHandler(urlTooltip));
}

// "Stay On Top"
void TBookmarksForm::TBXItem6Click() {
    ApplyStayOnTop(Check(*this, FrameCommands::StayOnTopCommand)->isChecked());
}

void TBookmarksForm::ApplyStayOnTop(bool on) {
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != on) {
        // Changing a window's flags hides it; a shown window is shown again.
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (shown) show();
    }
    Check(*this, FrameCommands::StayOnTopCommand)->setChecked(windowFlags() & Qt::WindowStaysOnTopHint);
}

// "Show Navigator Icon Images"
void TBookmarksForm::TBItem538Click(bool asCommand) {
    QAction* command = Check(*this, FrameCommands::NavigatorImages);
    if (asCommand) command->setChecked(!command->isChecked());
    const bool pictures = command->isChecked();
    ShowNavImages = pictures;
    // Both navigator trees, the folders and the notes, draw pictures at this
    // size, or none at size zero; the margin keeps the text off the edge
    // while there are pictures.
    for (QTreeView* tree : {vstView, vstNotesView}) {
        if (!tree) continue;
        tree->setIconSize(pictures ? QSize(16, 16) : QSize(0, 0));
        tree->setStyleSheet(pictures ? QStringLiteral("QTreeView::item { padding-left: 4px; }") : QString());
        tree->viewport()->update();
    }
}

// "Open Orvelle Browser" and "Close Orvelle Browser"
void TBookmarksForm::TBItem64Click() {
    OrvelleBrowserShown = !OrvelleBrowserShown;
    // The pages are kept; only the browser's bars go with the pane, and
    // come back with it.
    if (!OrvelleBrowserShown) {
        HideBrowserToolbars();
    } else {
        for (QToolBar* toolbar : std::exchange(ToolbarsHiddenWithBrowser, {}))
            toolbar->show();
    }
    SetLayoutCommandTexts();
    ApplyViewLayout();
    if (OrvelleBrowserShown) OpenFirstBrowserPage();
    UpdateStatus();
}

void TBookmarksForm::HideBrowserToolbars() {
    for (QToolBar* toolbar : {BrowserToolbar, WebPageToolbar}) {
        if (!toolbar || toolbar->isHidden()) continue;
        toolbar->hide();
        if (!ToolbarsHiddenWithBrowser.contains(toolbar)) ToolbarsHiddenWithBrowser << toolbar;
    }
}

// "Restore Orvelle"
void TBookmarksForm::TBItem84Click() {
    showNormal();
    raise();
    activateWindow();
    UpdateRestoreCommands();
}

// "Minimize Orvelle"
void TBookmarksForm::TBItem85Click() {
    showMinimized();
    UpdateRestoreCommands();
}

void TBookmarksForm::UpdateRestoreCommands() {
    const bool away = isHidden() || isMinimized();
    Check(*this, FrameCommands::Restore)->setEnabled(away);
    Check(*this, FrameCommands::Minimize)->setEnabled(!away);
}

void TBookmarksForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) UpdateRestoreCommands();
}

// "&Orvelle Tips and Tricks"
void TBookmarksForm::TBItem381Click() {
    ShowAppTips(this, ShowAppTipsOnStartup);
}

void TBookmarksForm::RegisterAddURLHotKey() {
    HotKeys->Unregister(1);
    AddURLHotKey = QKeySequence();
    if (!UseAddURL_hotkey) return;
    // A text that names no key, or a key that another program holds,
    // leaves the hot key unregistered without a word.
    const QKeySequence key = HotKeyFromText(AddURL_hotkeytext);
    if (key.isEmpty()) return;
    if (HotKeys->Register(1, key)) AddURLHotKey = key;
}

void TBookmarksForm::WMHotKey(int id) {
    // "Add a new URL"
    if (id == 1) RunCommandHandler(QString::fromLatin1(FrameCommands::NewURL));
}

// "Change Theme to..." opens: its items are built anew each time.
void TBookmarksForm::TBXSubmenuItem1Popup() {
    QMenu* menu = Check(*this, FrameCommands::ChangeTheme)->menu();
    menu->clear();
    for (const TThemeMenuItem& item : ThemeMenuItems(*TeThemeEngine1)) {
        switch (item.Kind) {
        case TThemeMenuItem::tmkSeparator:
            menu->addSeparator();
            break;
        case TThemeMenuItem::tmkOpenFile:
            connect(menu->addAction(item.Caption), &QAction::triggered, this, &TBookmarksForm::OpenThemeFile);
            break;
        case TThemeMenuItem::tmkOwnLook:
        case TThemeMenuItem::tmkTheme: {
            QAction* theme = menu->addAction(item.Caption);
            theme->setCheckable(true);
            theme->setChecked(item.Checked);
            theme->setData(item.Tag);
            connect(theme, &QAction::triggered, this, [this, theme] { TBXItem5Click(theme); });
            break;
        }
        }
    }
}

// A theme of "Change Theme to..."
void TBookmarksForm::TBXItem5Click(QAction* sender) {
    if (!sender) return;
    RunThemeCommand(*TeThemeEngine1, sender->data().toInt());
}

// "Open Theme From File..."
void TBookmarksForm::OpenThemeFile() {
    QFileDialog dialog(this, QStringLiteral("Open Theme From File..."));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(ThemeFileFilter());
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const QString fileName = dialog.selectedFiles().value(0);
    if (fileName.isEmpty()) return;
    QString error;
    if (!TeThemeEngine1->SetThemeFile(fileName, &error)) ShowMessageBox(mkError, error, QString());
}
