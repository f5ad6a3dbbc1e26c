// The notes tree's commands (folders and notes made, renamed, deleted,
// moved and dragged) and the editor's commands (date, divider lines, clear,
// clipboard, undo, word wrapping, pictures).

#include "app/ui/BookmarksForm.h"

#include "app/ui/MessageBoxes.h"
#include "app/ui/ImageLists.h"
#include "app/ui/ModalRunner.h"
#include "base/DateFunctions.h"
#include "notes/core/RVItems.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/ui/NotesEditor.h"
#include "controls/NodeTreeDragModel.h"
#include "platform/AnsiCodec.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

// The pictures are resources of the ui library, which a static library does
// not bring into the program by itself.
static void InitNotesResources() {
    // The static is set by a lambda that runs on the first call, so later calls cost nothing.
    // Q_INIT_RESOURCE may not be used inside a namespace, which is why this function stands
    // outside the unnamed one below.
    static const bool done = [] {
        Q_INIT_RESOURCE(notes);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Pictures dropped or pasted from files are read up to this size.
constexpr qint64 MaxPictureFileSize = 64 * 1024 * 1024;

// The name becomes part of a resource path, so "note" is looked up as note.svg under notes.
// FrameIcon does the same under icons, and a picture has to be asked for through the helper of its
// own folder.
QIcon NotesIcon(const char* name) {
    return QIcon(QStringLiteral(":/orvelle/notes/%1.svg").arg(QLatin1String(name)));
}
QIcon FrameIcon(const char* name) {
    return QIcon(QStringLiteral(":/orvelle/icons/%1.svg").arg(QLatin1String(name)));
}

// The tree's pictures by their image-list numbers.
QIcon NotesTreeIcon(int normal, int selected) {
    // Known numbers are the four that vstNotesGetImageIndex returns. Another number gives an empty
    // pixmap, so a new picture needs a case here as well as there.
    const auto pixmap = [](int index) -> QPixmap {
        switch (index) {
        case 92:
            return FolderIconPixmap(1);
        case 26:
            return NotesIcon("folder-open").pixmap(16, 16);
        case 93:
            return NotesIcon("note").pixmap(16, 16);
        case 94:
            return NotesIcon("view-pim-notes").pixmap(16, 16);
        default:
            return {};
        }
    };
    QIcon icon;
    // A node without data has the number -1, and a null icon leaves its row without a picture.
    if (normal < 0) return icon;
    icon.addPixmap(pixmap(normal), QIcon::Normal);
    // The view draws a selected row with this pixmap. A note passes 94 and 93 and so changes its
    // picture when selected; a folder passes the same number twice.
    icon.addPixmap(pixmap(selected), QIcon::Selected);
    return icon;
}

} // namespace

// Wires the tree, the two toolbars and both context menus to their handlers. The views, toolbars
// and vstNotesModel must exist before the call, and the model must really be a TNodeTreeDragModel,
// since the static_cast checks nothing.
void TBookmarksForm::ConnectNotesCommands() {
    InitNotesResources();
    auto* model = static_cast<TNodeTreeDragModel*>(vstNotesModel);
    vstNotes.Editable = true;
    vstNotes.AcceptDrops = true;
    vstNotes.OnGetText = [this](TNode* node, int, TTextType type) {
        return type == TTextType::ttNormal ? vstNotesGetText(node) : QString();
    };
    vstNotes.OnGetImageIndex = [this](TNode* node, int, TImageKind kind) {
        return vstNotesGetImageIndex(node, kind);
    };
    vstNotes.OnNewText = [this](TNode* node, int, const QString& text) { vstNotesNewText(node, text); };
    vstNotes.OnCollapsed = [this](TNode* node) { vstNotesCollapsed(node); };
    vstNotes.OnDragAllowed = [this](TNode* node) { return vstNotes.GetNodeData(node) != nullptr; };
    vstNotes.OnDragOver = [this](TNodeTreeBase* source, TNode* target, TDropMode mode) {
        return vstNotesDragOver(source, target, mode);
    };
    vstNotes.OnDragDrop = [this](TNodeTreeBase* source, TNode* target, TDropMode mode) {
        vstNotesDragDrop(source, target, mode);
    };
    // Display and edit roles give the same text, so a rename starts from the caption as shown.
    // Roles not named here get an invalid QVariant, which leaves the view to its defaults.
    model->OnData = [this](TNode* node, int, int role) -> QVariant {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return vstNotesGetText(node);
        case Qt::DecorationRole:
            if (!ShowNavImages) return {};
            return NotesTreeIcon(vstNotesGetImageIndex(node, TImageKind::ikNormal),
                                 vstNotesGetImageIndex(node, TImageKind::ikSelected));
        default:
            return {};
        }
    };
    model->AttachView(vstNotesView);
    // A rename starts by a click on an already selected row or by the platform's edit key. A
    // double click does not start one.
    vstNotesView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    // Takes the action called name, gives it an icon unless the icon is null, and connects the
    // handler with the form as context, so the connection ends with the form. The handler may be a
    // lambda or a member function.
    const auto command = [this](const QString& name, const QString& caption, const QIcon& icon, auto handler) {
        QAction* action = Command(name, caption);
        if (!icon.isNull()) action->setIcon(icon);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // ---- the tree
    QAction* newFolder = command(QStringLiteral("TBItem440"), QStringLiteral("Add a new folder"),
                                 FrameIcon("folder-new"), [this] { TBItem440Click(1); });
    // Both folder commands share one handler: tag 1 puts the new folder beside the focused one,
    // tag 0 inside it.
    QAction* newSubFolder = command(QStringLiteral("TBItem440_0"), QStringLiteral("New sub folder"),
                                    FrameIcon("folder-new"), [this] { TBItem440Click(0); });
    QAction* newNote = command(QStringLiteral("TBItem442"), QStringLiteral("Add a new note"),
                               FrameIcon("document-new"), &TBookmarksForm::TBItem442Click);
    QAction* rename = command(QStringLiteral("TBItem443"), QStringLiteral("Rename"), FrameIcon("edit-rename"),
                              &TBookmarksForm::TBItem443Click);
    QAction* remove = command(QStringLiteral("TBItem444"), QStringLiteral("Delete"), FrameIcon("edit-delete"),
                              &TBookmarksForm::TBItem444Click);
    QAction* moveUp = command(QStringLiteral("TBItem445"), QStringLiteral("Move up"), NotesIcon("go-up"),
                              &TBookmarksForm::TBItem445Click);
    QAction* moveDown = command(QStringLiteral("TBItem446"), QStringLiteral("Move dn"), NotesIcon("go-down"),
                                &TBookmarksForm::TBItem446Click);
    // The toolbar names these two as the folder commands; the menu calls
    // them plainly.
    rename->setToolTip(QStringLiteral("Rename folder"));
    remove->setToolTip(QStringLiteral("Delete folder"));
    // The command for a folder at the same level is left to the context menu. With nothing focused
    // the sub folder command passes no parent either, so the toolbar can still start an empty
    // tree.
    for (QAction* action : {newSubFolder, newNote, rename, remove, moveUp, moveDown})
        NotesTreeToolbar->addAction(action);
    vstNotesPopupMenu = new QMenu(vstNotesView);
    vstNotesPopupMenu->addActions({newFolder, newSubFolder, newNote});
    vstNotesPopupMenu->addSeparator();
    vstNotesPopupMenu->addActions({rename, remove});
    vstNotesPopupMenu->addSeparator();
    vstNotesPopupMenu->addActions({moveUp, moveDown});
    vstNotesPopupMenu->addSeparator();
    vstNotesPopupMenu->addAction(QStringLiteral("Cancel"));
    vstNotesView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vstNotesView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Selection by right click.
        if (TNode* node = vstNotesModel->NodeAt(vstNotesView->indexAt(at))) {
            // The menu's commands act on the focused node, so the focus has to move to the clicked
            // row before the menu opens. A click on empty space skips this, and the commands then
            // apply to the node focused before.
            vstNotes.ClearSelection();
            vstNotes.SetFocusedNode(node);
            vstNotes.SetSelected(node, true);
        }
        vstNotesPopupMenu->popup(vstNotesView->viewport()->mapToGlobal(at));
    });

    // ---- the editor
    QAction* date = command(QStringLiteral("TBItem447"), QStringLiteral("Current Date"),
                            NotesIcon("view-calendar-day"), &TBookmarksForm::TBItem447Click);
    date->setToolTip(QStringLiteral("Insert Current Date and Time"));
    // "Recipients URL" takes the address box of the built-in browser
    // (BookmarksFormNotesBrowser.cpp).
    QAction* recipientsURL = Command(QStringLiteral("TBItem451"), QStringLiteral("Recipients URL"));
    recipientsURL->setIcon(NotesIcon("insert-link"));
    recipientsURL->setToolTip(QStringLiteral("Insert URL from current Web Page"));
    QAction* divider = command(QStringLiteral("TBSubmenuItem37"), QStringLiteral("Insert Divider Line"),
                               NotesIcon("insert-horizontal-rule"), &TBookmarksForm::TBSubmenuItem37Click);
    auto* widths = new QMenu(QStringLiteral("Insert Divider Line"), this);
    const std::pair<int, const char*> dividerWidths[] = {
        {5, "Very thick line"}, {4, "Thick line"}, {3, "Medium line"}, {2, "Thin line"}, {1, "Very thin line"}};
    for (const auto& [tag, caption] : dividerWidths) {
        // The thickest line has the bare name and the others carry their tag, so tag 4 becomes
        // TBItem463_4. The lambda below copies the tag, as it runs long after the loop has ended.
        const QString name = tag == 5 ? QStringLiteral("TBItem463") : QStringLiteral("TBItem463_%1").arg(tag);
        QAction* width = command(name, QString::fromLatin1(caption), QIcon(), [this, tag] { TBItem463Click(tag); });
        width->setData(tag);
        widths->addAction(width);
    }
    divider->setMenu(widths);
    QAction* clearAll = command(QStringLiteral("TBItem450"), QStringLiteral("Clear All"),
                                NotesIcon("edit-clear-all"), &TBookmarksForm::TBItem450Click);
    QAction* cut = command(QStringLiteral("NotesCut1"), QStringLiteral("Cut"), FrameIcon("edit-cut"),
                           [this] { rve->cut(); });
    QAction* copy = command(QStringLiteral("NotesCopy1"), QStringLiteral("Copy"), FrameIcon("edit-copy"),
                            [this] { rve->copy(); });
    QAction* paste = command(QStringLiteral("NotesPaste1"), QStringLiteral("Paste"), NotesIcon("edit-paste"),
                             [this] { rve->paste(); });
    QAction* del = command(QStringLiteral("NotesDelete1"), QStringLiteral("Delete"), FrameIcon("edit-delete"),
                           &TBookmarksForm::TBItem452Click);
    QAction* undo = command(QStringLiteral("NotesUndo1"), QStringLiteral("Undo"), NotesIcon("edit-undo"),
                            &TBookmarksForm::TBItem455Click);
    QAction* redo = command(QStringLiteral("NotesRedo1"), QStringLiteral("Redo"), NotesIcon("edit-redo"),
                            &TBookmarksForm::TBItem456Click);
    QAction* copyLink = command(QStringLiteral("TBItem537"), QStringLiteral("Copy Link Location"), QIcon(),
                                &TBookmarksForm::TBItem537Click);
    QAction* wordWrap = command(QStringLiteral("TBItem536"), QStringLiteral("Word Wrapping"),
                                NotesIcon("text-wrap"), &TBookmarksForm::TBItem536Click);
    wordWrap->setCheckable(true);
    wordWrap->setChecked(NotesWordWrapping);

    NotesEditorToolbar->addActions({date, recipientsURL, divider, clearAll});
    NotesEditorToolbar->addSeparator();
    NotesEditorToolbar->addActions({cut, copy, paste, del});
    NotesEditorToolbar->addSeparator();
    NotesEditorToolbar->addActions({undo, redo});
    // The toolbar has a button for the action only once the action has been added, so this must
    // come after addActions. A click on the button repeats the last width, while its arrow opens
    // the list of widths.
    if (auto* button = qobject_cast<QToolButton*>(NotesEditorToolbar->widgetForAction(divider)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    rvePopupMenu = new QMenu(rve);
    // This entry and the address entry below are actions of their own because the menu words them
    // differently. Each passes its click on to the toolbar's action, so the handler is connected
    // in one place.
    QAction* insertDate = rvePopupMenu->addAction(QStringLiteral("Insert Current Date and Time"));
    connect(insertDate, &QAction::triggered, date, &QAction::trigger);
    // A separate action does not share the enabled state, so it is copied whenever the toolbar's
    // action reports a change. The menu entry is the context object, which ends the connection
    // when the entry is destroyed.
    connect(date, &QAction::changed, insertDate, [date, insertDate] { insertDate->setEnabled(date->isEnabled()); });
    QAction* insertURL = rvePopupMenu->addAction(QStringLiteral("Insert URL from current Web Page"));
    connect(insertURL, &QAction::triggered, recipientsURL, &QAction::trigger);
    // Starts disabled and takes over the state of the toolbar's action when that next changes.
    insertURL->setEnabled(false);
    connect(recipientsURL, &QAction::changed, insertURL,
            [recipientsURL, insertURL] { insertURL->setEnabled(recipientsURL->isEnabled()); });
    rvePopupMenu->addMenu(widths);
    rvePopupMenu->addAction(clearAll);
    rvePopupMenu->addSeparator();
    rvePopupMenu->addActions({cut, copy, paste, del});
    rvePopupMenu->addSeparator();
    rvePopupMenu->addActions({undo, redo});
    rvePopupMenu->addSeparator();
    rvePopupMenu->addActions({copyLink, wordWrap});
    rvePopupMenu->addSeparator();
    rvePopupMenu->addAction(QStringLiteral("Cancel"));
    // Replaces the text editor's standard context menu with the one built above.
    rve->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rve, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { rvePopupMenu->popup(rve->viewport()->mapToGlobal(at)); });

    // The editor hands its events to the form through these functions. They hold the form's
    // pointer, so the form must still exist whenever the editor calls one.
    rve->OnPaste = [this](const QMimeData* data) { rvePaste(data); };
    rve->OnDrop = [this](const QMimeData* data) { rveDrop(data); };
    rve->OnJump = [this](int position) { return rveJump(position); };
    rve->OnDoubleClick = [this](int position) { rveRVDblClick(position); };
    // Entering the editor ends a rename in the tree and accepts it.
    rve->OnEnter = [this] { vstNotesExit(); };
}

void TBookmarksForm::vstNotesExit() {
    const QModelIndex index = vstNotesView->currentIndex();
    // The rename editor is the widget at the current index; without a rename in progress there is
    // none, and the call does nothing.
    QWidget* editor = vstNotesView->indexWidget(index);
    if (!editor) return;
    // Taken as the view takes it when its editor loses the focus, which a
    // closing window does not make happen.
    QAbstractItemDelegate* delegate = vstNotesView->itemDelegateForIndex(index);
    // The order matters: on commitData the view writes the typed text to the model, on closeEditor
    // it lets go of the editor. Closing first would lose the new name.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---------------------------------------------------------------- tree display

QString TBookmarksForm::vstNotesGetText(TNode* node) const {
    // Captions are kept as encoded bytes and turned into Unicode for display; vstNotesNewText goes
    // the other way. A node without data shows an empty text.
    const TNoteData* data = vstNotes.GetNodeData(node);
    return data ? AnsiCodec::ToUnicode(data->Caption) : QString();
}

int TBookmarksForm::vstNotesGetImageIndex(TNode* node, TImageKind kind) const {
    const TNoteData* data = vstNotes.GetNodeData(node);
    if (!data || kind == TImageKind::ikState) return -1;
    if (data->Kind == nkFolder) {
        // The open picture is for a folder that is expanded yet empty. A new folder has IconIndex
        // 0, so expanded without children it gives 26; once it gets a child it gives 92 again,
        // like a collapsed one.
        if (vstNotes.IsExpanded(node) && vstNotes.ChildCount(node) == 0 && data->IconIndex <= 7) return 26;
        return 92;
    }
    if (data->Kind == nkNote) return kind == TImageKind::ikSelected ? 93 : 94;
    return -1;
}

// ---------------------------------------------------------------- tree commands

void TBookmarksForm::TBItem440Click(int tag) {
    TNode* focused = vstNotes.FocusedNode();
    const TNoteData* focusedData = vstNotes.GetNodeData(focused);
    // No focus is allowed and leads to a folder without a parent node. A focused note refuses the
    // command, since either tag would place the folder relative to a folder.
    if (focused && (!focusedData || focusedData->IsNote())) return;
    TNoteData record;
    record.NodeID = Notes.NewNodeID();
    record.Caption = QByteArrayLiteral("New folder");
    record.Kind = nkFolder;
    record.IconIndex = 0;
    record.EditorColor = clWhite;
    // With folder B focused inside folder A, tag 1 gives A as the parent and tag 0 gives B.
    TNode* parent = focused ? (tag == 1 ? vstNotes.GetParent(focused) : focused) : nullptr;
    TNode* node = vstNotes.AddChild(parent, record);
    ++NotesFolderCount;
    vstNotes.ClearSelection();
    // The parent may be collapsed, so the new row is brought into view before its name is edited.
    vstNotes.MakeFullyVisible(node);
    vstNotes.SetFocusedNode(node);
    vstNotes.SetSelected(node, true);
    // The folder already exists under "New folder" when the rename opens. An empty name is refused
    // by vstNotesNewText, so that caption then stays.
    vstNotes.EditNode(node, 0);
    NotesChanged();
    NotesUpdateStatus();
}

void TBookmarksForm::TBItem442Click() {
    TNode* focused = vstNotes.FocusedNode();
    const TNoteData* focusedData = vstNotes.GetNodeData(focused);
    // Unlike a folder, a note needs a focused node: with nothing focused there is no folder to put
    // it into.
    if (!focusedData) return;
    TNoteData record;
    record.NodeID = Notes.NewNodeID();
    // The number comes from the count and not from the names in use: with four notes counted the
    // caption is "Note 5". The cut is made after encoding, so it counts bytes and not characters.
    record.Caption = AnsiCodec::FromUnicode(QStringLiteral("Note %1").arg(NotesNoteCount + 1)).left(80);
    record.Kind = nkNote;
    record.IconIndex = 16;
    record.EditorColor = clWindow;
    // A focused note gives the new one its own parent, making them siblings; a focused folder
    // becomes the parent itself.
    TNode* parent = focusedData->IsNote() ? vstNotes.GetParent(focused) : focused;
    TNode* node = vstNotes.AddChild(parent, record);
    ++NotesNoteCount;
    vstNotes.MakeFullyVisible(node);
    vstNotes.ClearSelection();
    vstNotes.SetFocusedNode(node); // commits the note left, shows the new one
    vstNotes.SetSelected(node, true);
    vstNotes.EditNode(node, 0);
    // Must follow SetFocusedNode, which has by now committed the note being left. Emptying the
    // editor earlier would take away text not yet kept.
    ResetNotesEditor();
    NoteChangeLock = false;
    // ShownNote and NoteOpen are set together, because code that writes into the editor later,
    // such as InsertIntoNoteLater, compares both to tell whether the same note is still there.
    ShownNote = node;
    SetNoteOpen(true);
    QPalette palette = rve->palette();
    palette.setColor(QPalette::Base, NoteColor(NewNoteColor, Qt::white));
    rve->setPalette(palette);
    // The palette holds the colour as converted for painting; the property keeps the unconverted
    // NewNoteColor beside it.
    rve->setProperty("EditorColor", NewNoteColor);
    rve->moveCursor(QTextCursor::End);
    NotesChanged();
    NotesUpdateStatus();
}

void TBookmarksForm::TBItem443Click() {
    if (TNode* focused = vstNotes.FocusedNode()) {
        // The focused row may be scrolled out of sight, so it is brought back before the editor
        // opens on it.
        vstNotes.ScrollIntoView(focused, false);
        vstNotes.EditNode(focused, 0);
    }
}

void TBookmarksForm::vstNotesNewText(TNode* node, const QString& text) {
    TNoteData* data = vstNotes.GetNodeData(node);
    // An empty name is refused; the caption stays.
    if (!data || text.trimmed().isEmpty()) return;
    // The spaces around a name are kept; trimming above serves the test for emptiness alone.
    // Comparing after the cut means that a longer text whose kept part equals the present caption
    // counts as no change.
    const QByteArray caption = AnsiCodec::FromUnicode(text).left(TNoteData::CaptionCapacity);
    if (caption == data->Caption) return; // nothing to keep
    data->Caption = caption;
    vstNotes.RepaintNode(node);
    NotesChanged();
    NotesUpdateStatus();
}

void TBookmarksForm::TBItem444Click() {
    TNode* focused = vstNotes.FocusedNode();
    if (!vstNotes.GetNodeData(focused)) return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Delete"),
                    QStringLiteral("Are you sure you want to delete the selected item?"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    if (ExecModal(box) != QMessageBox::Ok) return;
    // Asked for before the deletion, while the focused node still has its place in the tree.
    TNode* previous = vstNotes.GetPrevious(focused);
    // Deleting a folder also takes the notes beneath it, so the shown note may go without being
    // focused. Its pointer is cleared before DeleteNode, or later comparisons would use a node
    // that no longer exists.
    if (ShownNote && (ShownNote == focused || vstNotes.HasAsParent(ShownNote, focused))) {
        ShownNote = nullptr;
        SetNoteOpen(false);
    }
    vstNotes.DeleteNode(focused);
    NotesNoteCount = qMax(0, NotesNoteCount - 1);
    if (previous) {
        vstNotes.ClearSelection();
        vstNotes.SetSelected(previous, true);
        vstNotes.SetFocusedNode(previous);
    } else {
        // No earlier node can take the focus, so the editor is emptied directly.
        ResetNotesEditor();
    }
    NotesChanged();
    NotesUpdateStatus();
}

void TBookmarksForm::TBItem445Click() {
    // The last argument is true for up and false for down, as in TBItem446Click. When the node
    // could not be moved, the notes are not marked as changed, though the status is still
    // refreshed.
    if (TNode* focused = vstNotes.FocusedNode(); focused && MoveNodeAmongSiblings(vstNotes, focused, true)) {
        vstNotes.ScrollIntoView(focused, true);
        NotesChanged();
    }
    NotesUpdateStatus();
}

void TBookmarksForm::TBItem446Click() {
    if (TNode* focused = vstNotes.FocusedNode(); focused && MoveNodeAmongSiblings(vstNotes, focused, false)) {
        vstNotes.ScrollIntoView(focused, true);
        NotesChanged();
    }
    NotesUpdateStatus();
}

void TBookmarksForm::vstNotesCollapsed(TNode* node) {
    TNode* focused = vstNotes.FocusedNode();
    // A focused node inside the collapsed branch would be hidden while rename and delete still
    // acted on it, so the focus goes to the collapsed node. A focus elsewhere stays.
    if (!focused || !vstNotes.HasAsParent(focused, node)) return;
    vstNotes.ClearSelection();
    vstNotes.SetFocusedNode(node);
    vstNotes.SetSelected(node, true);
}

bool TBookmarksForm::vstNotesDragOver(TNodeTreeBase* source, TNode* target, TDropMode) {
    TNode* focused = vstNotes.FocusedNode();
    // The dragged node is taken to be the focused one. The drop is refused from another tree, over
    // empty space, on the node itself and on a node beneath it, since a branch cannot be moved
    // into itself.
    return source == &vstNotes && vstNotes.GetNodeData(target) && focused && target != focused &&
           !vstNotes.HasAsParent(target, focused);
}

void TBookmarksForm::vstNotesDragDrop(TNodeTreeBase* source, TNode* target, TDropMode mode) {
    TNode* focused = vstNotes.FocusedNode();
    // The drop is tested by the same rule as the drag, so changing vstNotesDragOver changes both.
    if (!vstNotesDragOver(source, target, mode)) return;
    // Above and below make the node a sibling of the target; a drop in another mode makes it the
    // target's last child.
    const TAttachMode attach = mode == TDropMode::dmAbove   ? TAttachMode::amInsertBefore
                               : mode == TDropMode::dmBelow ? TAttachMode::amInsertAfter
                                                            : TAttachMode::amAddChildLast;
    if (vstNotes.MoveTo(focused, target, attach)) {
        vstNotes.MakeFullyVisible(focused);
        NotesChanged();
    }
    NotesUpdateStatus();
}

// ---------------------------------------------------------------- editor commands

void TBookmarksForm::TBItem447Click() {
    if (!NoteOpen) return;
    QTextCursor cursor = rve->textCursor();
    // The edit block joins the date and the new paragraph into one step, so a single undo removes
    // both.
    cursor.beginEditBlock();
    cursor.insertText(FormatDateTimePattern(QStringLiteral("c"), NowDateTime()));
    cursor.insertBlock();
    cursor.endEditBlock();
    // textCursor returns a copy, so the visible caret moves behind the inserted text only when the
    // cursor is set back. The insertions below do the same.
    rve->setTextCursor(cursor);
}

void TBookmarksForm::TBItem463Click(int tag) {
    if (!NoteOpen) return;
    // A tag outside the range is pulled to its nearer end, 0 to 1 and 9 to 5. The result is
    // remembered, and TBSubmenuItem37Click draws the next line with it.
    DividerWidth = qBound(1, tag, 5);
    auto line = std::make_unique<TRVBreakItemInfo>();
    line->Width = quint8(DividerWidth);
    line->Style = 0;
    line->Color = clGray;
    QTextCursor cursor = rve->textCursor();
    rve->Shown()->InsertItem(cursor, std::move(line));
    rve->setTextCursor(cursor);
}

void TBookmarksForm::TBSubmenuItem37Click() {
    TBItem463Click(DividerWidth);
    NotesUpdateStatus();
}

void TBookmarksForm::TBItem450Click() {
    if (!NoteOpen) return;
    // ResetNotesEditor also serves new and deleted notes, so this command sets the modified mark
    // itself, and does so after the reset.
    ResetNotesEditor();
    // An emptied note is a change like any other.
    rve->document()->setModified(true);
}

void TBookmarksForm::TBItem452Click() {
    // Without the focus test the command would remove the note's selected text while the user is
    // working elsewhere, for instance in the tree. With nothing selected it changes nothing.
    if (NoteOpen && rve->hasFocus()) rve->textCursor().removeSelectedText();
}

void TBookmarksForm::TBItem455Click() {
    if (NoteOpen) rve->UndoStep();
}

void TBookmarksForm::TBItem456Click() {
    if (NoteOpen) rve->RedoStep();
}

void TBookmarksForm::TBItem536Click() {
    QAction* action = FindCommand(QStringLiteral("TBItem536"));
    // A checkable action switches its state before it emits triggered, so isChecked already gives
    // the new setting. A missing action counts as wrapping off.
    NotesWordWrapping = action && action->isChecked();
    ApplyNotesWordWrap();
}

void TBookmarksForm::ApplyNotesWordWrap() {
    // The paragraph styles stored with a note keep their options: wrapping
    // is a way of showing it.
    rve->setLineWrapMode(NotesWordWrapping ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // setChecked does not emit triggered, so this does not lead back into TBItem536Click.
    if (QAction* action = FindCommand(QStringLiteral("TBItem536"))) action->setChecked(NotesWordWrapping);
}

void TBookmarksForm::TBItem537Click() {
    const QString target = NoteLinkTarget(rve->textCursor().position());
    // With no link at the caret the clipboard keeps what it had.
    if (!target.isEmpty()) QGuiApplication::clipboard()->setText(target);
}

void TBookmarksForm::rvePaste(const QMimeData* data) {
    if (!NoteOpen || !data) return;
    // Text goes first and is inserted plain, even when richer forms come with it. The exception is
    // a first address that is a local file, as file managers often add the path as text: such a
    // file goes on to be read as a picture, while text with a web address is inserted as text.
    if (data->hasText() && !(data->hasUrls() && data->urls().value(0).isLocalFile())) {
        const QString text = data->text();
        if (!text.isEmpty()) rve->textCursor().insertText(text);
        return;
    }
    // Image data ends the paste here even when it turns out to be a null image; nothing is
    // inserted then.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            auto picture = std::make_unique<TRVGraphicItemInfo>();
            picture->Picture = TRVPicture::FromImage(image);
            QTextCursor cursor = rve->textCursor();
            rve->Shown()->InsertItem(cursor, std::move(picture));
            rve->setTextCursor(cursor);
        }
        return;
    }
    // Otherwise the editor's own paste: rich text, or a page's pictures.
    if (ImportNoteDocument(data, false)) return;
    if (data->hasHtml() && !data->hasUrls()) {
        // A copy that offers a page's HTML without its text: the text of it.
        const QString text = QTextDocumentFragment::fromHtml(data->html()).toPlainText();
        if (!text.isEmpty()) rve->textCursor().insertText(text);
        return;
    }
    if (data->hasUrls()) {
        // Each file is handled by itself: one that is too large or unreadable is reported and the
        // loop goes on. Addresses that are not local files are passed over silently.
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile()) continue;
            QFile file(url.toLocalFile());
            // The size is checked before anything is read, and a file of exactly the limit is
            // still accepted. A missing file reports size 0, passes here and is reported when it
            // fails to open.
            if (QFileInfo(file).size() > MaxPictureFileSize) {
                ShowMessageBox(mkWarning,
                               QStringLiteral("\"%1\" is too large to put into a note.").arg(file.fileName()),
                               QString());
                continue;
            }
            if (!file.open(QIODevice::ReadOnly)) {
                ShowMessageBox(mkError,
                               QStringLiteral("\"%1\" cannot be read: %2").arg(file.fileName(), file.errorString()),
                               QString());
                continue;
            }
            // The read is limited too, in case the file has grown since the check. The result can
            // be ignored because InsertNotePicture tells the user of a failure itself.
            InsertNotePicture(file.read(MaxPictureFileSize), file.fileName());
        }
    }
}

// Decodes the bytes first, so an unreadable picture leaves the note untouched and returns false.
// It does not test whether a note is open; rvePaste has done so, and another caller must do the
// same.
bool TBookmarksForm::InsertNotePicture(const QByteArray& bytes, const QString& source) {
    std::optional<TRVPicture> picture = TRVPicture::FromFileBytes(bytes);
    if (!picture) {
        ShowMessageBox(mkWarning, QStringLiteral("\"%1\" is not a picture that Orvelle can read.").arg(source),
                       QString());
        return false;
    }
    auto item = std::make_unique<TRVGraphicItemInfo>();
    item->Picture = std::move(*picture);
    QTextCursor cursor = rve->textCursor();
    rve->Shown()->InsertItem(cursor, std::move(item));
    // The next picture of the same paste goes in where this one leaves the caret.
    rve->setTextCursor(cursor);
    return true;
}
