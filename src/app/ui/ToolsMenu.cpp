/*
 * Turns the programs found by the scan into menu items, and a click on one into a launch or a
 * message. Item and path are joined only by an index, so the list must keep its order between
 * building the menu and the click. Whether the file exists is tested at the click, not when the
 * menu is built.
 */
#include "ToolsMenu.h"

#include "app/core/HelpTopics.h"
#include "app/core/ToolsScan.h"
#include "app/ui/MessageBoxes.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

void BuildToolsMenu(QMenu* toolsMenu, QStringList* toolPaths, const TSettingsStore& store,
                    const QString& ownProgramPath, const std::function<void(QAction*)>& onClick) {
    if (!toolPaths || !toolsMenu) return;
    for (const TToolProgram& program : ScanToolPrograms(store, ownProgramPath)) {
        toolPaths->append(program.Path);
        QAction* item = toolsMenu->addAction(program.DisplayName);
        // The path was appended just before, so in a list that already held two paths this item
        // gets 2.
        item->setData(int(toolPaths->size() - 1));
        QObject::connect(item, &QAction::triggered, item, [item, onClick] {
            if (onClick) onClick(item);
        });
    }
}

void ToolsMenuItemClick(QObject* sender, const QStringList& toolPaths,
                        const std::function<void(const QString& programPath)>& launch) {
    int tag = -1;
    QString name = QStringLiteral("Tool");
    if (const auto* item = qobject_cast<const QAction*>(sender)) {
        // toInt gives 0 for missing data, which would pick the first program; the flag turns that
        // into -1.
        bool isNumber = false;
        tag = item->data().toInt(&isNumber);
        if (!isNumber) tag = -1;
        name = item->text();
    } else if (sender) {
        bool isNumber = false;
        tag = sender->property("tag").toInt(&isNumber);
        if (!isNumber) tag = -1;
    }
    if (tag < 0 || tag >= toolPaths.size()) return;

    const QString& path = toolPaths.at(tag);
    if (QFileInfo(path).isFile()) {
        if (launch) launch(path);
        return;
    }
    ShowMessageBox(mkInformation, name + QStringLiteral(" is no longer at the installed location: ") + path,
                   HelpFilePath() + QStringLiteral("::/Pages\\Not in installed location.html"));
}
