#pragma once
// Small helpers the main window's tests share: a settings store that shows no
// tips window at the first show, folders found and added by name, and the
// rows of the URL list, and menus opened as a click opens them.

#include "app/core/AppSettings.h"
#include "app/ui/BookmarksForm.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QAction>
#include <QList>
#include <QMenu>

// A test's settings: no tips window at the first show.
struct TQuietEnvironment : TTestEnvironment {
    TQuietEnvironment() { Settings().WriteBool(AppSettings::SettingsKey(), "ShowAppTipsOnStartup", false); }
};

// A main window of its own settings and folders, shown at the given size,
// that answers the boxes and dialogs scripted in Answers.
struct TShownWindow {
    TTestEnvironment Environment;
    TBookmarksForm Form{{}};
    TMessageAnswerer Answers;
    explicit TShownWindow(QSize size) {
        Form.ShowAppTipsOnStartup = false;
        Form.resize(size);
        Form.show();
    }
};

// The first folder of the tree with this name, or none.
inline TNode* FolderNamed(const TBookmarksForm& form, const QByteArray& name) {
    for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
        if (const TFolderData* data = form.vst.GetNodeData(node); data && data->FolderName == name) return node;
    return nullptr;
}

// A new last child of parent with a fresh folder ID.
inline TNode* AddFolder(TBookmarksForm& form, TNode* parent, const QByteArray& name, int urlCount = 0) {
    TFolderData record;
    record.FolderID = ++form.FolderIDCounter;
    record.FolderName = name;
    record.URLCount = urlCount;
    return form.vst.AddChild(parent, record);
}

// The URL list's bookmark row at index (detail rows not counted).
inline TNode* ListRow(const TBookmarksForm& form, int index) {
    return form.vdt.GetChild(nullptr, index);
}

// The titles of the URL list's bookmark rows, in list order.
inline QList<QByteArray> ShownTitles(const TBookmarksForm& form) {
    QList<QByteArray> titles;
    for (TNode* row = form.vdt.GetFirstChild(nullptr); row; row = form.vdt.GetNextSibling(row))
        titles << form.vdt.GetNodeData(row)->SiteTitle;
    return titles;
}

// A menu's items as a click shows them: a menu that builds its items when it
// opens builds them first.
inline QList<QAction*> OpenedMenuItems(QMenu* menu) {
    if (!menu) return {};
    emit menu->aboutToShow();
    return menu->actions();
}

inline QAction* ItemCaptioned(const QList<QAction*>& items, const QString& caption) {
    for (QAction* item : items)
        if (item->text() == caption) return item;
    return nullptr;
}
