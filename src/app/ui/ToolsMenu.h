#pragma once
// The Tools menu's items for the maker's other programs installed on this
// machine, found under the maker's settings key when the main window is
// created, and what clicking one of them does.

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QObject;
class TSettingsStore;

// Appends one item per program that ScanToolPrograms finds to the end of the
// Tools menu: captioned with its display name, its path added to toolPaths,
// its tag (the action's data) the path's index there. Clicking an item calls
// onClick with it. Nothing happens without a toolPaths list.
void BuildToolsMenu(QMenu* toolsMenu, QStringList* toolPaths, const TSettingsStore& store,
                    const QString& ownProgramPath, const std::function<void(QAction*)>& onClick);

// Starts the program behind the clicked item with launch when its file is
// still there; otherwise tells the user where it was expected. A tag below 0
// or beyond the list does nothing. The sender's caption names the program,
// "Tool" when the sender is no menu item (its tag is then its "tag" property).
void ToolsMenuItemClick(QObject* sender, const QStringList& toolPaths,
                        const std::function<void(const QString& programPath)>& launch);
