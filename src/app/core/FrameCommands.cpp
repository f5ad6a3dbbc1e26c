#include "app/core/FrameCommands.h"

namespace FrameCommands {

QString HelpItemName(int tag) {
    const QString base = QString::fromLatin1(HelpItemBase);
    return tag == 0 ? base : base + QLatin1Char('_') + QString::number(tag);
}

const std::array<QString, 4>& ExternalBrowserButtonNames() {
    static const std::array<QString, 4> names = {QStringLiteral("IEButton"), QStringLiteral("NetscapeButton"),
                                                 QStringLiteral("OperaButton"),
                                                 QStringLiteral("CustomBrowserButton")};
    return names;
}

const std::array<QStringList, cgCount>& CommandGroupNames() {
    static const std::array<QStringList, cgCount> groups = [] {
        std::array<QStringList, cgCount> g;
        g[cgAlways] = {QString::fromLatin1(AddURL)};
        g[cgA] = {
            QString::fromLatin1(NewURL),        // "Add a &new URL", toolbar "Add"
            QStringLiteral("TBItem44"),         // "Copy only URLs"
            QStringLiteral("TBItem46"),         // "Rename folder", "&Rename folder"
            QStringLiteral("TBItem47"),         // "Delete folder", "&Delete folder"
            QStringLiteral("ChangeFolderIcon1") // "Change folder icon to..." (submenu)
        };
        g[cgB] = {
            QStringLiteral("Selectall3"),   // "Se&lect all", "Select all"
            QStringLiteral("Deselectall1"), // "D&e-select all", "Deselect all"
            QStringLiteral("TBItem269")     // "Print list of bookmarks"
        };
        g[cgAC] = {QStringLiteral("TBItem269_1")}; // "Print selected bookmarks"
        g[cgC] = {
            QStringLiteral("TBItem290"),      // "Capture current browser image"
            QStringLiteral("TBItem18"),       // "&Edit URL", "Edit selected URL details", "Edit"
            QStringLiteral("TBItem23"),       // "&Delete selected URLs", "Delete selected URLs", "Del"
            QStringLiteral("TBItem172"),      // "&Change bookmark text color to..."
            QStringLiteral("TBItem173"),      // "Re&move custom bookmark color"
            QStringLiteral("MarkasQuality1"), // "Mark as Hot or Important"
            QStringLiteral("MarkasNormal1"),  // "Mark as Normal"
            QStringLiteral("RatedAs1"),       // "Rated as" (submenu)
            QStringLiteral("Cut1"),           // "Cut" (toolbar); the menu's "Cu&t" follows the focus
            QStringLiteral("Copy1"),          // "Copy" (toolbar); the menu's "&Copy" follows the focus
            QStringLiteral("TBItem17")        // "&Launch selected URL in browser"
        };
        g[cgL] = {
            QStringLiteral("BrowserCloseButton"), // "Close"
            QStringLiteral("CloseCurrentPage1"),  // "Close Current Page"
            QStringLiteral("CloseAllOtherPages1") // "Close All Other Pages"
        };
        g[cgS] = {
            QStringLiteral("BrowserPageTabs1"),  // "Browser Page Tabs" (submenu)
            QStringLiteral("FindTextInWebPage1") // "Find Text In Web Page"
        };
        g[cgM] = {QStringLiteral("MMButton11")}; // "&Save", "Save"
        g[cgN] = {
            QStringLiteral("TBItem447"),       // "Current Date"
            QStringLiteral("TBItem451"),       // "Recipients URL"
            QStringLiteral("TBSubmenuItem37"), // "Insert Divider Line"
            QStringLiteral("TBItem450"),       // "Clear All"
            QStringLiteral("NotesCut1"),       // the notes editor's "Cut"
            QStringLiteral("NotesCopy1"),      // "Copy"
            QStringLiteral("NotesPaste1"),     // "Paste"
            QStringLiteral("NotesDelete1"),    // "Delete"
            QStringLiteral("NotesUndo1"),      // "Undo"
            QStringLiteral("NotesRedo1")       // "Redo"
        };
        return g;
    }();
    return groups;
}

int CommandGroupOf(const QString& name) {
    const auto& groups = CommandGroupNames();
    for (int group = 0; group < cgCount; ++group)
        if (groups[size_t(group)].contains(name)) return group;
    return -1;
}

const QList<TFramePicture>& FramePictures() {
    static const QList<TFramePicture> pictures = {
        // The layout commands and the view button: vertical and horizontal,
        // with the browser (96, 97) and without it (100, 101).
        {QString(), 96, QStringLiteral("view-split-left-right.svg")},
        {QString(), 97, QStringLiteral("view-split-top-bottom.svg")},
        {QString(), 100, QStringLiteral("view-list-tree.svg")},
        {QString(), 101, QStringLiteral("view-list-details.svg")},

        {QStringLiteral("TBItem72"), -1, QStringLiteral("document-new.svg")},
        {QStringLiteral("TBItem73"), -1, QStringLiteral("document-open.svg")},
        {QStringLiteral("MMButton11"), -1, QStringLiteral("document-save.svg")},
        {QStringLiteral("TBItem74"), -1, QStringLiteral("document-save-as.svg")},
        {QString::fromLatin1(Exit), -1, QStringLiteral("application-exit.svg")},

        {QString::fromLatin1(NewURL), -1, QStringLiteral("bookmark-new.svg")},
        {QString::fromLatin1(AddURL), -1, QStringLiteral("bookmark-new.svg")},
        {QStringLiteral("TBItem18"), -1, QStringLiteral("document-edit.svg")},
        {QStringLiteral("TBItem23"), -1, QStringLiteral("edit-delete.svg")},
        {QStringLiteral("TBItem17"), -1, QStringLiteral("go-jump.svg")},
        {QStringLiteral("Cut2"), -1, QStringLiteral("edit-cut.svg")},
        {QStringLiteral("Copy2"), -1, QStringLiteral("edit-copy.svg")},
        {QStringLiteral("Paste2"), -1, QStringLiteral("edit-paste.svg")},
        {QStringLiteral("Selectall3"), -1, QStringLiteral("edit-select-all.svg")},
        {QStringLiteral("Deselectall1"), -1, QStringLiteral("edit-select-none.svg")},
        {QStringLiteral("TBItem269"), -1, QStringLiteral("document-print.svg")},
        {QStringLiteral("MarkasQuality1"), -1, QStringLiteral("emblem-favorite.svg")},
        {QStringLiteral("TBItem172"), -1, QStringLiteral("format-text-color.svg")},

        {QStringLiteral("TBItem49"), -1, QStringLiteral("folder-new.svg")},
        {QStringLiteral("TBItem46"), -1, QStringLiteral("edit-rename.svg")},
        {QStringLiteral("TBItem42"), -1, QStringLiteral("go-previous.svg")},
        {QStringLiteral("TBItem41"), -1, QStringLiteral("go-next.svg")},

        {QString::fromLatin1(BrowserBack), -1, QStringLiteral("go-previous.svg")},
        {QString::fromLatin1(BrowserForward), -1, QStringLiteral("go-next.svg")},
        {QString::fromLatin1(BrowserStop), -1, QStringLiteral("process-stop.svg")},
        {QString::fromLatin1(BrowserRefresh), -1, QStringLiteral("view-refresh.svg")},
        {QString::fromLatin1(BrowserHome), -1, QStringLiteral("go-home.svg")},
        {QStringLiteral("FindTextInWebPage1"), -1, QStringLiteral("edit-find.svg")},

        {QString::fromLatin1(ShowDetails), -1, QStringLiteral("view-list-text.svg")},
        {QString::fromLatin1(ShowFolders), -1, QStringLiteral("view-sidetree.svg")},
        {QString::fromLatin1(BookmarksToolbarCommand), -1, QStringLiteral("configure-toolbars.svg")},
        {QString::fromLatin1(Tooltips), -1, QStringLiteral("help-whatsthis.svg")},
        {QString::fromLatin1(StayOnTopCommand), -1, QStringLiteral("window-keep-above.svg")},
        {QString::fromLatin1(NavigatorImages), -1, QStringLiteral("view-preview.svg")},
        {QString::fromLatin1(OpenCloseBrowser), -1, QStringLiteral("internet-web-browser.svg")},
        {QString::fromLatin1(Restore), -1, QStringLiteral("window-restore.svg")},
        {QString::fromLatin1(Minimize), -1, QStringLiteral("window-minimize.svg")},
        {QString::fromLatin1(ChangeTheme), -1, QStringLiteral("games-config-theme.svg")},
        {QString::fromLatin1(Tips), -1, QStringLiteral("help-hint.svg")},
        {HelpItemName(1), -1, QStringLiteral("help-contents.svg")},
        {HelpItemName(3), -1, QStringLiteral("mail-message-new.svg")},
        {HelpItemName(5), -1, QStringLiteral("help-about.svg")},
        {HelpItemName(6), -1, QStringLiteral("globe.svg")},
    };
    return pictures;
}

QString CommandPictureFile(const QString& command) {
    if (command.isEmpty()) return {};
    for (const TFramePicture& picture : FramePictures())
        if (picture.Command == command) return picture.File;
    return {};
}

QString ImageListPictureFile(int imageIndex) {
    if (imageIndex < 0) return {};
    for (const TFramePicture& picture : FramePictures())
        if (picture.ImageIndex == imageIndex) return picture.File;
    return {};
}

} // namespace FrameCommands
