// "&Settings and preferences": the settings dialog between the window's
// fields and the settings store. The dialog edits a copy; "&Apply" writes it
// first, and only a copy that was written reaches the window and its panes.

#include "app/ui/BookmarksForm.h"

#include "app/core/FrameCommands.h"
#include "app/core/SettingsPages.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "app/ui/SettingsForm.h"
#include "base/ExternalBrowsers.h"
#include "organizer/ui/URLListView.h"
#include "platform/DesktopIntegration.h"
#include "platform/GlobalHotKey.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>

void TBookmarksForm::ConnectSettingsDialog() {
    QAction* settings = Command(QStringLiteral("TBItem150"), QStringLiteral("&Settings and preferences"));
    settings->setToolTip(QStringLiteral("Settings and preferences"));
    settings->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(settings, &QAction::triggered, this, &TBookmarksForm::TBItem150Click);
    QAction* first = ToolsMenu->actions().value(0);
    ToolsMenu->insertAction(first, settings);
    if (first) ToolsMenu->insertSeparator(first);
    MainToolbar->addAction(settings);
}

// "&Settings and preferences"
void TBookmarksForm::TBItem150Click() {
    // Free the hot key, so that it can be pressed into the hot-key box.
    HotKeys->Unregister(1);
    AddURLHotKey = QKeySequence();
    {
        TSettingsForm dialog(*this, this);
        dialog.Commit = [this](const TAppSettings& edited) { return ApplySettings(edited); };
        ExecModal(dialog);
    }
    RegisterAddURLHotKey();
}

TResult<> TBookmarksForm::ApplySettings(const TAppSettings& edited) {
    const TAppSettings before = *this;
    static_cast<TAppSettings&>(*this) = edited;
    if (const TResult<> written = WriteSettings(); !written) {
        // Nothing of the dialog is kept: the window goes on as it was.
        static_cast<TAppSettings&>(*this) = before;
        ShowMessageBox(mkError, written.Error() + QStringLiteral("\n\nThe settings dialog stays open."),
                       QString());
        return written;
    }

    ::BrowserDDEList() = TAppSettings::BrowserDDEList;
    ApplyEdgeSnap();
    if (AllowFullResizing)
        setMinimumSize(0, 0);
    else
        setMinimumSize(400, 332);
    vstView->setAutoScroll(AutoScrollNavigatorOnDrag);
    const QString program = QCoreApplication::applicationFilePath();
    if (AssociateHTMFiles) {
        const QString description = QStringLiteral("HTML Document");
        DesktopIntegration::RegisterFileAssociation(QStringLiteral(".htm"), QStringLiteral("htm"), description,
                                                    true, 0, program);
        DesktopIntegration::RegisterFileAssociation(QStringLiteral(".html"), QStringLiteral("html"),
                                                    description, true, 0, program);
    }
    if (AssociateHTTPshortcuts) CheckDefaultBrowser(false);
    // The recent files show their names with or without the folder at once.
    RebuildRecentFilesMenu();
    // The thumbnail commands follow the size; the list lays out its rows anew.
    TBItem280Click(ThumbnailDisplaySize);
    vdtListView->viewport()->update();
    vstView->viewport()->update();
    if (vdtSearchView) vdtSearchView->viewport()->update();
    UpdateMarkerMenus();

    for (const QString& name : SettingsPages::ChangedSettingNames(before, edited))
        emit SettingChanged(name);
    UpdateStatus();
    return Success();
}
