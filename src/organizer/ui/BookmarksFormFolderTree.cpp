// The folder tree: how folders are shown, made, renamed, deleted, marked,
// coloured, moved, sorted and visited, and what a drag over the tree does.
// The rules themselves are in organizer/core/FolderTree.h; here they meet
// the widgets.

#include "app/ui/BookmarksForm.h"
#include "base/FlagGuard.h"

#include "app/core/HelpTopics.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "app/ui/WinColor.h"
#include "organizer/core/FolderTree.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/ui/FolderTreeDelegate.h"
#include "controls/NodeTreeDragModel.h"
#include "platform/AnsiCodec.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

using namespace FolderTree;

namespace {

// Builds the "path::/page" form that opens a page inside the compiled help file. The page name
// goes through QLatin1String, so it must stay plain Latin-1.
QString HelpTopic(const char* page) {
    return HelpFilePath() + QStringLiteral("::/") + QLatin1String(page);
}

constexpr int IconsPerMenu = 20; // "Folder N" items before the next "more..."

// Keys of the tree: Delete deletes the focused folder when released (and
// the key goes no further), Insert adds a folder; every key release and any
// change of the input focus repaints the tree, whose focused folder is drawn
// by whether the tree has the focus.
class TFolderTreeKeys : public QObject {
public:
    // The form is the Qt parent as well as the target, so the filter is destroyed along with the
    // form and nobody else has to delete it.
    explicit TFolderTreeKeys(TBookmarksForm* form) : QObject(form), Form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The press is swallowed so that the view does not act on it. The deletion itself
            // waits for the release below.
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) return true;
            if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
                Form->TBItem49Click();
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            Form->vst.Repaint();
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                // A key held down sends repeated releases. Without this test, holding Delete would
                // remove one folder after another, because the focus moves to a neighbour after
                // each deletion. The repeats are still swallowed by the return below.
                if (!key->isAutoRepeat()) Form->TBItem47Click();
                return true;
            }
            break;
        }
        // These events are watched, not consumed: they leave the switch by break and still reach
        // the view.
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::ActivationChange:
            // The focused folder is drawn by whether the tree has the input
            // focus, which the window's activation decides as well.
            FollowFolderSelectionFace(Form->vstView);
            Form->vst.Repaint();
            break;
        default:
            break;
        }
        // The base filter returns false, which lets the event go on to the tree. Only the Delete
        // and Insert branches above stop it.
        return QObject::eventFilter(watched, event);
    }

private:
    TBookmarksForm* Form;
};

} // namespace

// ---------------------------------------------------------------- set-up

void TBookmarksForm::ConnectFolderTree() {
    // The cast is not checked at run time: vstModel must already point to a TNodeTreeDragModel
    // when this method is called.
    auto* model = static_cast<TNodeTreeDragModel*>(vstModel);
    vst.Editable = true;
    vst.AcceptDrops = true;
    // The int left unnamed in these callbacks is the column. The tree's text, images and order do
    // not depend on it, so the handlers never receive it.
    vst.OnGetText = [this](TNode* node, int, TTextType type) { return vstGetText(node, type); };
    vst.OnGetImageIndex = [this](TNode* node, int, TImageKind kind) { return vstGetImageIndex(node, kind); };
    vst.OnCompareNodes = [this](TNode* a, TNode* b, int) { return vstCompareNodes(a, b); };
    vst.OnCollapsed = [this](TNode* node) { vstCollapsed(node); };
    vst.OnEditing = [this](TNode* node, int) { return vstEditing(node); };
    vst.OnNewText = [this](TNode* node, int, const QString& text) { vstNewText(node, text); };
    vst.OnEdited = [this](TNode* node, int) { vstEdited(node); };
    vst.OnDragAllowed = [this](TNode* node) { return vstDragAllowed(node); };
    vst.OnDragOver = [this](TNodeTreeBase* source, TNode* target, TDropMode mode) {
        return vstDragOver(source, target, mode);
    };
    vst.OnDragDrop = [this](TNodeTreeBase* source, TNode* target, TDropMode mode) {
        vstDragDrop(source, target, mode);
    };
    // Folders that are gone are no longer remembered.
    vst.OnFreeNode = [this](TNode* node) {
        // Both are bare pointers that other methods compare by address, such as vstPaintText and
        // GoToFolder. A new node could be allocated where a freed one was and be mistaken for it
        // if they were kept.
        if (node == LastDropTargetFolder) LastDropTargetFolder = nullptr;
        if (node == UnreadableFolder) UnreadableFolder = nullptr;
    };

    // Answers the delegate and the view role by role. Display and edit share the plain name, so
    // the editor opens without the static text, which has a role of its own. The marker travels as
    // the ordinary decoration and the folder icon as a separate state image.
    model->OnData = [this](TNode* node, int, int role) -> QVariant {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return vstGetText(node, TTextType::ttNormal);
        case FolderTreeRole::StaticText:
            return vstGetText(node, TTextType::ttStatic);
        case Qt::ForegroundRole:
            return vstPaintText(node, TTextType::ttNormal);
        case FolderTreeRole::StaticColor:
            return vstPaintText(node, TTextType::ttStatic);
        case Qt::DecorationRole:
            // With ShowNavImages off, an empty pixmap is returned instead of an image. The setting
            // is read on each request, so a repaint is enough to follow a change.
            return ShowNavImages ? MarkerPixmap(vstGetImageIndex(node, TImageKind::ikNormal)) : QPixmap();
        case FolderTreeRole::StateImage:
            return ShowNavImages ? FolderIconPixmap(vstGetImageIndex(node, TImageKind::ikState)) : QPixmap();
        default:
            return {};
        }
    };
    // Bookmark rows dragged from the URL list, whatever form the list gives
    // its drag.
    model->OnSourceTree = [this](QObject* source) -> TNodeTreeBase* {
        // The address of vdt is what vstDragOver and vstDragDrop later compare to recognise
        // bookmark rows. A null source is turned away first, so it cannot match a view pointer
        // that is null too.
        return source && source == vdtView ? &vdt : nullptr;
    };
    model->ForeignFormats = {QStringLiteral("text/uri-list"), QStringLiteral("text/x-moz-url"),
                             QStringLiteral("text/plain")};
    // While something from outside hovers, the target folder alone decides. The data is looked at
    // in the drop handler, which receives it.
    model->OnForeignDragOver = [this](const QMimeData&, TNode* target, TDropMode) {
        return DropComboTarget1DragOver(target);
    };
    model->OnForeignDrop = [this](const QMimeData& data, TNode* target, TDropMode) {
        return DropComboTarget1Drop(data, target);
    };
    model->AutoExpandDelay = 2000;
    model->AttachView(vstView);

    // setItemDelegate takes no ownership, so the view is given as the parent to free the delegate.
    // The pointer is kept because WMDuplicateFolderName needs it to cancel an open editor.
    vstDelegate = new TFolderTreeDelegate(vstView);
    vstView->setItemDelegate(vstDelegate);
    // Renaming starts from "Rename folder" or a click on the focused folder.
    vstView->setEditTriggers(QAbstractItemView::SelectedClicked);
    // Keyboard focus belongs to the view itself and not to its viewport, so the filter has to sit
    // on the view to see the keys and focus changes.
    vstView->installEventFilter(new TFolderTreeKeys(this));
    FollowFolderSelectionFace(vstView);

    // ---- commands
    const auto command = [this](const QString& name, const QString& caption, auto handler,
                                const QKeySequence& key = QKeySequence()) {
        // Command supplies the action for a name, and the handler may be a member function or a
        // lambda, since connect accepts both with this as the context.
        QAction* action = Command(name, caption);
        connect(action, &QAction::triggered, this, handler);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            addAction(action); // the key works wherever the command is placed
        }
        return action;
    };
    // A command that opens a submenu of items.
    const auto submenu = [this](const QString& name, const QString& caption) {
        QAction* action = Command(name, caption);
        // A menu that is already attached is reused, so its items are kept and a second menu does
        // not take its place.
        if (!action->menu()) action->setMenu(new QMenu(caption, this));
        return action->menu<QMenu*>();
    };
    // Family members are named after their first item, the others with "_"
    // and their number.
    const auto member = [](const char* first, int number, int firstNumber) {
        // For the icons, which start at 1, number 1 is "TBItem152" and number 2 is "TBItem152_2".
        // The flag markers start at 0, so "Not marked" is "TBItem27" and flag 1 is "TBItem27_1".
        return number == firstNumber ? QString::fromLatin1(first)
                                     : QString::fromLatin1(first) + u'_' + QString::number(number);
    };
    QAction* newFolder =
        command(QStringLiteral("TBItem49"), QStringLiteral("Add a new &folder"),
                &TBookmarksForm::TBItem49Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QAction* newSubFolder = command(QStringLiteral("TBItem26"), QStringLiteral("&Add a new sub folder"),
                                    &TBookmarksForm::TBItem26Click);
    QAction* rename = command(QStringLiteral("TBItem46"), QStringLiteral("&Rename folder"),
                              &TBookmarksForm::TBItem46Click, QKeySequence(Qt::Key_F2));
    // No shortcut is registered here, unlike for renaming. Delete is answered by TFolderTreeKeys,
    // so it removes a folder only while the tree has the keyboard focus and stays free for text
    // fields elsewhere.
    QAction* remove =
        command(QStringLiteral("TBItem47"), QStringLiteral("&Delete folder"), &TBookmarksForm::TBItem47Click);
    QAction* color = command(QStringLiteral("TBItem40"), QStringLiteral("Change folder text color..."),
                             &TBookmarksForm::TBItem40Click);
    QAction* moveUp = command(QStringLiteral("TBItem286"), QStringLiteral("Move item up"),
                              &TBookmarksForm::TBItem286Click, QKeySequence(Qt::ALT | Qt::Key_Up));
    QAction* moveDown = command(QStringLiteral("TBItem285"), QStringLiteral("Move item down"),
                                &TBookmarksForm::TBItem285Click, QKeySequence(Qt::ALT | Qt::Key_Down));
    command(QStringLiteral("TBItem42"), QStringLiteral("Go To Previous Folder"),
            &TBookmarksForm::TBItem42Click, QKeySequence(Qt::Key_F10));
    command(QStringLiteral("TBItem41"), QStringLiteral("Go To Next Folder"), &TBookmarksForm::TBItem41Click,
            QKeySequence(Qt::Key_F11));
    command(QStringLiteral("Gotonextnonemptypage1"), QStringLiteral("Go To Next Non-Empty Folder"),
            &TBookmarksForm::Gotonextnonemptypage1Click, QKeySequence(Qt::Key_F4));
    QAction* removeAll = command(QStringLiteral("Emptythispage1"), QStringLiteral("Remove all URLs..."),
                                 &TBookmarksForm::Emptythispage1Click);

    // "Change folder icon to": twenty icons a menu, the rest under "more...".
    FolderIconMenu = submenu(QStringLiteral("ChangeFolderIcon1"), QStringLiteral("Change folder icon to"));
    QMenu* iconMenu = FolderIconMenu;
    // Counting starts at 1, so icon 0 gets no item, and the last icon offered is FolderIconCount -
    // 1.
    for (int icon = 1; icon < FolderIconCount; ++icon) {
        // The test is true for icons 21, 41 and so on: (21 - 1) % 20 is 0. Since iconMenu then
        // points to the new submenu, each "more..." is nested in the one before it instead of all
        // standing side by side.
        if (icon > 1 && (icon - 1) % IconsPerMenu == 0)
            iconMenu = iconMenu->addMenu(QStringLiteral("more..."));
        // The number is captured by value, because the loop variable has moved on by the time the
        // item is clicked.
        QAction* item = command(member("TBItem152", icon, 1), QStringLiteral("Folder %1").arg(icon),
                                [this, icon] { TBItem152Click(icon); });
        item->setIcon(FolderIconPixmap(icon));
        iconMenu->addAction(item);
    }

    FolderMarkerMenu =
        submenu(QStringLiteral("ChangeFolderFlagMarker1"), QStringLiteral("Change folder flag marker to..."));
    for (int marker = 0; marker <= FolderTree::MarkerCount; ++marker) {
        QAction* item =
            command(member("TBItem27", marker, 0),
                    marker == 0 ? QStringLiteral("Not marked") : QStringLiteral("Flag %1").arg(marker),
                    [this, marker] { TBItem27Click(marker); });
        // UpdateMarkerMenus reads this number back to find the item's name, so it must be set for
        // the captions to follow MarkerNames.
        item->setData(marker);
        // Marker numbers start at 1 and their images at 0, so marker 1 uses image 0. Marker 0
        // means no flag and has no image.
        if (marker > 0) item->setIcon(MarkerPixmap(marker - 1));
        FolderMarkerMenu->addAction(item);
    }
    connect(FolderMarkerMenu, &QMenu::aboutToShow, this, &TBookmarksForm::UpdateMarkerMenus);

    // "Go To Folder Marker" holds the commands under their fixed captions;
    // the drop-down "Go to folder markers" shows the used markers by name.
    GoToFolderMarkerMenu =
        submenu(QStringLiteral("GoToFolderMarker1"), QStringLiteral("Go To Folder Marker"));
    GoToFolderMarkersMenu =
        submenu(QStringLiteral("GoToFolderMarkers1"), QStringLiteral("Go to folder markers"));
    for (int marker = 1; marker <= FolderTree::MarkerCount; ++marker) {
        // The digit keys have consecutive codes, so marker 3 gives Qt::Key_0 + 3, which is Ctrl+3.
        // Markers above 5 have no key.
        const QKeySequence key =
            marker <= 5 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + marker)) : QKeySequence();
        QAction* item = command(
            member("TBItem33", marker, 1), QStringLiteral("Go to next marker %1").arg(marker),
            [this, marker] { TBItem33Click(marker); }, key);
        item->setIcon(MarkerPixmap(marker - 1));
        GoToFolderMarkerMenu->addAction(item);
        // A second action is needed because one action cannot carry the fixed caption in one menu
        // and the marker's name in the other. It passes its click on to the first, so the handler
        // is connected in one place.
        QAction* used = GoToFolderMarkersMenu->addAction(item->icon(), item->text());
        used->setData(marker);
        connect(used, &QAction::triggered, item, &QAction::trigger);
        // Only the enabled state is copied. Text and visibility of the drop-down item are left to
        // UpdateMarkerMenus, which sets them by name and use.
        connect(item, &QAction::changed, used, [used, item] { used->setEnabled(item->isEnabled()); });
    }
    connect(GoToFolderMarkersMenu, &QMenu::aboutToShow, this, &TBookmarksForm::UpdateMarkerMenus);
    // An icon the action already has is kept; the first marker's image is just the fallback.
    for (const char* name : {"GoToFolderMarker1", "GoToFolderMarkers1"})
        if (QAction* markers = Command(QString::fromLatin1(name)); markers->icon().isNull())
            markers->setIcon(MarkerPixmap(0));

    // The context menu words some commands its own way.
    const auto popupCopy = [this](QAction* item, const QString& caption, const QKeySequence& key = {}) {
        // The copy has its own caption but no behaviour of its own: it triggers the original. It
        // is owned by vstPopupMenu, which therefore has to exist before this lambda is called.
        auto* copy = new QAction(item->icon(), caption, vstPopupMenu);
        // An empty key means the original's shortcut is shown. "New folder" passes Insert instead,
        // so the menu names the key that works in the tree rather than Ctrl+Shift+N.
        copy->setShortcut(key.isEmpty() ? item->shortcut() : key);
        copy->setShortcutContext(Qt::WidgetShortcut); // shown only; the tree answers the key
        const auto follow = [copy, item] {
            copy->setEnabled(item->isEnabled());
            copy->setVisible(item->isVisible());
        };
        // The changed signal reports later changes only, so the present state has to be taken over
        // once by hand.
        follow();
        connect(item, &QAction::changed, copy, follow);
        connect(copy, &QAction::triggered, item, &QAction::trigger);
        return copy;
    };
    vstPopupMenu = new QMenu(this);
    vstPopupMenu->setObjectName(QStringLiteral("vstPopupMenu"));
    vstPopupMenu->addAction(popupCopy(newFolder, QStringLiteral("New folder"), QKeySequence(Qt::Key_Insert)));
    vstPopupMenu->addAction(popupCopy(newSubFolder, QStringLiteral("New sub folder")));
    vstPopupMenu->addSeparator();
    vstPopupMenu->addAction(popupCopy(rename, QStringLiteral("Rename folder")));
    vstPopupMenu->addAction(popupCopy(remove, QStringLiteral("Delete folder"), QKeySequence(Qt::Key_Delete)));
    vstPopupMenu->addSeparator();
    // The entries added directly are the original actions, not copies, so they show the same
    // wording and state here as elsewhere.
    vstPopupMenu->addAction(Command(QStringLiteral("ChangeFolderIcon1")));
    vstPopupMenu->addAction(Command(QStringLiteral("ChangeFolderFlagMarker1")));
    vstPopupMenu->addAction(color);
    vstPopupMenu->addSeparator();
    vstPopupMenu->addAction(moveUp);
    vstPopupMenu->addAction(moveDown);
    vstPopupMenu->addSeparator();
    vstPopupMenu->addAction(removeAll);
    vstView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it must be mapped through
    // the viewport. Mapping through the view would shift the menu by the frame or header.
    connect(vstView, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        vstPopupMenu->popup(vstView->viewport()->mapToGlobal(position));
    });
    UpdateMarkerMenus();
}

// ---------------------------------------------------------------- display

QString TBookmarksForm::vstGetText(TNode* node, TTextType type) const {
    // The static text is returned before the root test, so the root can have one as well. The
    // root's name is worked out from CurrentFileName at each call, so after "Save as" a repaint
    // shows the new name without any node being changed.
    const TFolderData* data = vst.GetNodeData(node);
    if (!data) return {};
    if (type == TTextType::ttStatic) return FolderStaticText(*data);
    // The root shows the file it was read from.
    if (data->FolderID == 0) return QFileInfo(CurrentFileName).fileName();
    return AnsiCodec::ToUnicode(data->FolderName);
}

int TBookmarksForm::vstGetImageIndex(TNode* node, TImageKind kind) const {
    const TFolderData* data = vst.GetNodeData(node);
    // A node without data has no image, which is expressed as -1 because 0 is a valid index.
    if (!data) return -1;
    return kind == TImageKind::ikState ? FolderStateImageIndex(*data) : FolderImageIndex(*data);
}

QColor TBookmarksForm::vstPaintText(TNode* node, TTextType type) const {
    const TFolderData* data = vst.GetNodeData(node);
    const QPalette& palette = vstView->palette();
    if (!data) return palette.color(QPalette::Text);
    // The rule is chosen from the folder's own data, whether it is focused, whether the tree has
    // the input focus, and whether it was the last drop target. The order of the tests below
    // matters: highlighting wins over everything, then the static text takes its fixed navy, and
    // just the name itself uses the remaining rules.
    const TFolderNameColor rule = FolderNameColor(*data, node == vst.FocusedNode(),
                                                  TreeHasInputFocus(vstView), node == LastDropTargetFolder);
    // Highlighted text covers the count too, which would not read in navy.
    if (rule == TFolderNameColor::fcHighlightText) return palette.color(QPalette::HighlightedText);
    if (type == TTextType::ttStatic) return QColor(0, 0, 128);
    switch (rule) {
    case TFolderNameColor::fcOwn:
        return WinColor(quint32(data->TextColor));
    case TFolderNameColor::fcDropTarget:
        return QColor(0, 128, 0);
    default:
        return palette.color(QPalette::Text);
    }
}

int TBookmarksForm::vstCompareNodes(TNode* a, TNode* b) const {
    const TFolderData* first = vst.GetNodeData(a);
    const TFolderData* second = vst.GetNodeData(b);
    // Nodes without data compare as equal, so they give the sort no reason to put one before the
    // other.
    return first && second ? CompareFolders(*first, *second, AutoSortTree) : 0;
}

void TBookmarksForm::vstCollapsed(TNode* node) {
    // The focused folder is not left hidden: its collapsed ancestor takes
    // the focus. Bulk work places the focus itself.
    if (BulkTreeUpdate) return;
    // If A holds B and B holds the focused C, collapsing A finds A among C's parents and focuses
    // A. Collapsing a branch that does not contain the focused folder changes nothing.
    TNode* focused = vst.FocusedNode();
    if (!focused || !vst.HasAsParent(focused, node)) return;
    vst.ClearSelection();
    vst.SetSelected(node, true);
    vst.SetFocusedNode(node);
}

// ---------------------------------------------------------------- shared operations

TNode* TBookmarksForm::FindFolderByID(qint32 id) const {
    return Document.FindFolderByID(id);
}

void TBookmarksForm::SelectFolderByID(qint32 id) {
    // An unknown ID leaves the present selection and focus as they were.
    TNode* folder = FindFolderByID(id);
    if (!folder) return;
    vst.ClearSelection();
    vst.MakeFullyVisible(folder);
    vst.SetSelected(folder, true);
    vst.SetFocusedNode(folder);
    // The focus is read back from the tree rather than assumed, so the rows loaded and the place
    // scrolled to belong to the folder that really has it.
    TNode* focused = vst.FocusedNode();
    vstFocusChanged(focused);
    vst.ScrollIntoView(focused, true);
}

int TBookmarksForm::CountChildFolders(TNode* folder) const {
    return folder ? vst.ChildCount(folder) : 0;
}

TNode* TBookmarksForm::FindChildFolderByName(const QByteArray& name, TNode* parent) const {
    return FolderTree::FindChildFolderByName(vst, name, parent, CanAllowDupTreeNames);
}

TNode* TBookmarksForm::FindSiblingFolderByName(const QByteArray& name, TNode* folder) const {
    return FolderTree::FindSiblingFolderByName(vst, name, folder, CanAllowDupTreeNames);
}

bool TBookmarksForm::MoveNodeAmongSiblings(TNodeTreeBase& tree, TNode* node, bool up) {
    return FolderTree::MoveNodeAmongSiblings(tree, node, up);
}

void TBookmarksForm::UpdateMarkerMenus() {
    for (QAction* item : FolderMarkerMenu->actions()) {
        // An item without a number reads as 0, as "Not marked" does, and the range test skips
        // both. The test also has to come before the lookup, since MarkerNames is indexed from 0:
        // marker 1 is entry 0.
        const int marker = item->data().toInt();
        if (marker >= 1 && marker <= FolderTree::MarkerCount) item->setText(MarkerNames[size_t(marker - 1)]);
    }
    for (QAction* item : GoToFolderMarkersMenu->actions()) {
        const int marker = item->data().toInt();
        if (marker < 1 || marker > FolderTree::MarkerCount) continue;
        item->setVisible(false);
        item->setText(QStringLiteral("Go to: ") + MarkerNames[size_t(marker - 1)]);
        // The folders are searched each time the menu is about to open, so a marker appears as
        // soon as one folder carries it and disappears when the last one loses it.
        item->setVisible(AnyFolderMarked(vst, marker));
    }
}

// ---------------------------------------------------------------- new, rename, delete

void TBookmarksForm::TBItem49Click() {
    NewFolder(false);
}

void TBookmarksForm::TBItem26Click() {
    NewFolder(true);
}

void TBookmarksForm::NewFolder(bool asSubFolder) {
    // A null result means no folder was made, so the focus stays and the document is not marked as
    // changed.
    TNode* folder = AddNewFolder(Document, vst.FocusedNode(), asSubFolder, CanAllowDupTreeNames);
    if (!folder) return;
    // Focusing it stores the rows of the folder left and shows its own
    // empty list.
    vst.ClearSelection();
    vst.MakeFullyVisible(folder);
    vst.SetSelected(folder, true);
    vst.SetFocusedNode(folder);
    // The folder already exists at this point. Cancelling the editor keeps it under the name it
    // was given, which is why the document counts as changed whatever the user types.
    vst.EditNode(folder, 0);
    DocumentChanged();
}

void TBookmarksForm::TBItem46Click() {
    TNode* focused = vst.FocusedNode();
    // The editor is opened from code here, so the rule the tree applies to a click is asked for
    // explicitly. F2 on the root does nothing.
    if (vstEditing(focused)) vst.EditNode(focused, 0);
}

bool TBookmarksForm::vstEditing(TNode* node) {
    // The root has ID 0. Its caption is the file's name and not a stored folder name, so there is
    // nothing to edit.
    const TFolderData* data = vst.GetNodeData(node);
    return data && data->FolderID != 0;
}

void TBookmarksForm::vstNewText(TNode* node, const QString& text) {
    const TRenameCheck check = CheckFolderRename(vst, node, text, CanAllowDupTreeNames);
    if (check.Outcome == TRenameOutcome::roDuplicate) {
        // Said once the editor has closed.
        RejectedFolderName = text;
        // The queued call runs after control is back in the event loop. The method is looked up by
        // its name in text, so renaming it without changing this string would compile and then
        // fail at run time.
        QMetaObject::invokeMethod(this, "WMDuplicateFolderName", Qt::QueuedConnection);
    } else if (check.Outcome == TRenameOutcome::roRenamed) {
        // The checked name is stored, not the raw text. The sort follows at once because the new
        // name may belong elsewhere among its siblings.
        vst.GetNodeData(node)->FolderName = check.Name;
        vst.SortByHeader();
        vst.Repaint();
        DocumentChanged();
        return;
    }
    UpdateStatus();
}

void TBookmarksForm::vstEdited(TNode* node) {
    vst.SortByHeader();
    vst.Repaint();
    // Sorting may have moved the folder out of sight, so the scroll has to come last.
    vst.ScrollIntoView(node, true);
    DocumentChanged();
}

void TBookmarksForm::WMDuplicateFolderName() {
    TNode* focused = vst.FocusedNode();
    if (!focused) return;
    // The editor is closed without taking its text before the box opens. Otherwise losing the
    // focus would submit the rejected name again and bring up the same message.
    vstDelegate->CancelEdit();
    vst.Repaint();
    ShowMessageBox(mkError, DuplicateRenameMessage(RejectedFolderName),
                   HelpTopic("Pages\\Duplicate records.html"));
    // Once the window is active again: an editor that saw the window lose
    // the focus to the box would take its text and close at once.
    QTimer::singleShot(0, this, [this] {
        // The focused folder is asked for again here, because it may have changed or gone since
        // the timer was set.
        if (TNode* folder = vst.FocusedNode()) vst.EditNode(folder, 0);
    });
}

void TBookmarksForm::TBItem47Click() {
    TNode* folder = vst.FocusedNode();
    const TFolderData* data = vst.GetNodeData(folder);
    // The root cannot be deleted, so the tree keeps its top folder.
    if (!data || data->FolderID == 0) return;
    if (WarnIfDeleting) {
        const QString question =
            DeleteFolderQuestion(AnsiCodec::ToUnicode(data->FolderName), vst.ChildCount(folder) > 0);
        if (ShowChoiceBox(mkWarning, question, HelpTopic("Pages\\Deleting Item.html"),
                          QStringLiteral("&Delete"), QStringLiteral("Do &Not Delete"),
                          QStringLiteral("&Cancel")) != brFirst)
            return;
    }
    // This must be found before the deletion: afterwards folder and data point to freed memory and
    // cannot be used to look for a neighbour.
    TNode* previous = vst.GetPreviousVisible(folder);
    // The rows on show are the folder's own bookmarks: they go with it.
    vst.DeleteNode(folder);
    // The rows are cleared before the neighbour takes the focus, so bookmarks of the deleted
    // folder cannot be taken for those of the folder shown next.
    vdt.Clear();
    if (previous) {
        vst.ClearSelection();
        vst.SetSelected(previous, true);
        vst.SetFocusedNode(previous);
    }
    DocumentChanged();
}

// ---------------------------------------------------------------- icon, marker, colour

void TBookmarksForm::TBItem152Click(int icon) {
    TNode* folder = vst.FocusedNode();
    TFolderData* data = vst.GetNodeData(folder);
    // The root keeps its icon. Flag and text colour have no such test, so those two can be set on
    // the root.
    if (!data || data->FolderID == 0) return;
    data->Icon = icon;
    vst.RepaintNode(folder);
    DocumentChanged();
}

void TBookmarksForm::TBItem27Click(int marker) {
    TNode* folder = vst.FocusedNode();
    TFolderData* data = vst.GetNodeData(folder);
    if (!data) return;
    // Marker 0 removes the flag, which is how "Not marked" works.
    data->Marker = marker;
    vst.RepaintNode(folder);
    DocumentChanged();
}

void TBookmarksForm::TBItem40Click() {
    TNode* folder = vst.FocusedNode();
    TFolderData* data = vst.GetNodeData(folder);
    if (!data) return;
    // A stored 0 opens the dialog on black. Any other value is converted back from its packed
    // form, so the dialog starts at the folder's present colour.
    QColorDialog dialog(data->TextColor != 0 ? WinColor(quint32(data->TextColor)) : QColor(Qt::black), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const QColor chosen = dialog.selectedColor();
    // Packed with red in the lowest byte, as Windows colour values are: red 255, green 128, blue 0
    // gives 255 + 128 * 256 = 33023. Swapping red and blue here would change the colours of saved
    // files.
    data->TextColor = qint32(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    vst.RepaintNode(folder);
    DocumentChanged();
}

// ---------------------------------------------------------------- moving and visiting

void TBookmarksForm::TBItem286Click() {
    TNode* folder = vst.FocusedNode();
    if (!folder) return;
    // A hand-made order only lasts without sorting by name.
    AutoSortTree = false;
    MoveNodeAmongSiblings(vst, folder, true);
    vst.ScrollIntoView(folder, true);
    DocumentChanged();
}

void TBookmarksForm::TBItem285Click() {
    TNode* folder = vst.FocusedNode();
    if (!folder) return;
    // vstCompareNodes passes this flag on whenever the tree is sorted, for example after a rename.
    // Left on, it could undo the order made by hand.
    AutoSortTree = false;
    MoveNodeAmongSiblings(vst, folder, false);
    vst.ScrollIntoView(folder, true);
    DocumentChanged();
}

void TBookmarksForm::GoToFolder(TNode* folder) {
    // Callers must have stored the rows first, as nothing here does it. A null folder, from a
    // search that found nothing, leaves everything as it is.
    TNode* old = vst.FocusedNode();
    if (!folder) return;
    // The rows were stored: the focus events have nothing to do, and the
    // folder's rows load once below. A damaged folder that is left keeps its
    // stored bytes.
    if (old == UnreadableFolder && folder != old) UnreadableFolder = nullptr;
    {
        // The braces end the guard before vstFocusChanged is called below, so that call runs with
        // BulkTreeUpdate put back. Moving the call inside would make it part of the bulk work.
        TFlagGuard bulk(BulkTreeUpdate);
        vst.BeginUpdate();
        vst.ClearSelection();
        vst.MakeFullyVisible(folder);
        vst.SetSelected(folder, true);
        vst.SetFocusedNode(folder);
        vst.EndUpdate();
    }
    TNode* focused = vst.FocusedNode();
    vstFocusChanged(focused);
    vst.ScrollIntoView(focused, true);
}

void TBookmarksForm::TBItem41Click() {
    if (!vst.FocusedNode()) return;
    // The rows have to be stored while their folder still has the focus. GoToFolder silences the
    // focus events that would otherwise do it, so edits would be lost without this line. The other
    // three visiting commands keep the same order.
    StoreFocusedFolderURLs();
    GoToFolder(NextFolder(vst, vst.FocusedNode()));
}

void TBookmarksForm::TBItem42Click() {
    if (!vst.FocusedNode()) return;
    StoreFocusedFolderURLs();
    GoToFolder(PreviousFolder(vst, vst.FocusedNode()));
}

void TBookmarksForm::Gotonextnonemptypage1Click() {
    if (!vst.FocusedNode()) return;
    StoreFocusedFolderURLs();
    GoToFolder(NextNonEmptyFolder(vst, vst.FocusedNode()));
}

void TBookmarksForm::TBItem33Click(int marker) {
    if (!vst.FocusedNode()) return;
    StoreFocusedFolderURLs();
    GoToFolder(NextMarkedFolder(vst, vst.FocusedNode(), marker));
}

void TBookmarksForm::Emptythispage1Click() {
    if (!vst.FocusedNode()) return;
    const QStringList warnings{
        QStringLiteral("Are you sure you want to remove all URLs?\r\n\r\n"
                       "This will clear ALL the URLs from this bookmark file."),
        QStringLiteral("Are you REALLY sure you want to completely remove all URLs?"),
        QStringLiteral(
            "FINAL WARNING: Do you realise, this will empty all URLs from your current bookmark file "
            "not to be mixed with deleting individual or selected URLs?")};
    // All three questions must be answered with the first button. Any other answer leaves at once,
    // before anything has been touched.
    for (const QString& warning : warnings)
        if (ShowChoiceBox(mkWarning, warning, HelpTopic("Pages\\Deleting All Items.html"),
                          QStringLiteral("&Remove All"), QStringLiteral("Do &Not Remove"),
                          QStringLiteral("&Cancel")) != brFirst)
            return;
    StoreFocusedFolderURLs();
    // The rows on show are separate from the bytes stored in the folder. If they stayed, the next
    // StoreFocusedFolderURLs would write them back into the emptied folder.
    vdt.Clear();
    ClearURLDetails(); // its bookmark is gone too
    {
        TFlagGuard bulk(BulkTreeUpdate);
        // Despite the method's name, the walk covers the whole tree, not just the folder on show.
        // The folders themselves stay, with their names, icons and markers.
        for (TNode* node = vst.GetFirst(); node; node = vst.GetNext(node))
            if (TFolderData* data = vst.GetNodeData(node)) {
                // The stored bytes and the count are reset together, because the count describes
                // those bytes.
                data->Entries.clear();
                data->URLCount = 0;
            }
    }
    // Nothing is left of a folder whose bookmarks could not be read.
    UnreadableFolder = nullptr;
    vst.Repaint();
    DocumentChanged();
}

// ---------------------------------------------------------------- dragging

bool TBookmarksForm::vstDragAllowed(TNode* node) {
    return CanDragFolder(vst, node);
}

bool TBookmarksForm::vstDragOver(TNodeTreeBase* source, TNode* target, TDropMode mode) {
    // The source is recognised by address: this tree, the URL list, or anything else. A drag from
    // another tree object is therefore fdOther even if it holds folders.
    const TFolderDragKind kind = source == &vst   ? TFolderDragKind::fdFolder
                                 : source == &vdt ? TFolderDragKind::fdURLRows
                                                  : TFolderDragKind::fdOther;
    // The tree drags its selection: the one folder selected.
    TNode* dragged = kind == TFolderDragKind::fdFolder ? vst.GetFirstSelected() : nullptr;
    return FolderDragAccepted(vst, kind, dragged, target, mode, vst.FocusedNode());
}

void TBookmarksForm::vstDragDrop(TNodeTreeBase* source, TNode* target, TDropMode mode) {
    // The rules are applied again at the drop itself, so nothing relies on an earlier drag-over
    // having been for the same target and mode.
    if (!vstDragOver(source, target, mode)) return;
    if (source == &vdt)
        DropURLRows(target);
    else
        DropFolder(vst.GetFirstSelected(), target, mode);
}

void TBookmarksForm::DropURLRows(TNode* target) {
    TFolderData* data = vst.GetNodeData(target);
    if (!data || vdt.SelectedCount() == 0) return;
    // Every selected bookmark, in list order, goes to the end of the
    // target's stored bookmarks; its detail row goes with it.
    std::vector<TNode*> rows;
    // Rows are collected first and deleted later, since deleting during the walk would break the
    // step to the next selected row. A selected detail row is not top-level and is skipped: it
    // leaves with its bookmark.
    for (TNode* row = vdt.GetFirstSelected(); row; row = vdt.GetNextSelected(row))
        if (const TURLData* record = vdt.GetNodeData(row); record && vdt.IsTopLevel(row)) {
            // The entry is appended and counted in the same step. A target with 5 bookmarks that
            // receives 3 rows ends with 3 more entries and a count of 8.
            URLEntryStream::AppendEntry(data->Entries.Edit(), *record);
            ++data->URLCount;
            rows.push_back(row);
        }
    if (rows.empty()) return;
    // The row to focus next is chosen while the selected rows still exist, because their positions
    // decide it.
    TNode* next = FindNodeToFocusAfterRemoval(&vdt);
    vdt.DeleteNodes(rows); // in runs, not one by one
    FocusRowAfterRemoval(next);
    DocumentChanged();
    // vstPaintText can now show this folder in the drop-target colour. The pointer is cleared by
    // OnFreeNode if the folder is deleted.
    LastDropTargetFolder = target;
    vst.Repaint();
    // The source folder's stored bookmarks still include the moved ones until now. Storing the
    // remaining rows removes them there, so they do not turn up in both folders.
    StoreFocusedFolderURLs();
}

void TBookmarksForm::DropFolder(TNode* folder, TNode* target, TDropMode mode) {
    const TFolderData* data = vst.GetNodeData(folder);
    if (!data) return;
    // Edits on show are stored before the tree changes, while the focused folder is still in its
    // old place.
    StoreFocusedFolderURLs();
    if (FolderDropNameClash(vst, folder, target, mode, CanAllowDupTreeNames)) {
        ShowMessageBox(mkError, DuplicateDropMessage(AnsiCodec::ToUnicode(data->FolderName)),
                       HelpTopic("Pages\\Duplicate records.html"));
        // The clash is found before anything moves, so a refused drop leaves the tree as it was.
        return;
    }
    // A move the tree refuses ends here without marking the document as changed. After a
    // successful one the folder has new siblings, hence the sort that follows.
    if (!vst.MoveTo(folder, target, FolderDropAttachMode(mode))) return;
    vst.SortByHeader();
    // The folder keeps the focus and its rows, and stays in sight.
    vst.MakeFullyVisible(folder);
    DocumentChanged();
}

bool TBookmarksForm::DropComboTarget1DragOver(TNode* target) {
    const TFolderData* data = vst.GetNodeData(target);
    // The root, with ID 0, and negative IDs take no drops from outside.
    if (!data || data->FolderID <= 0) return false;
    // Hovering focuses the folder, so its bookmarks are on show before the drop. Drag-over events
    // keep arriving, and this test stops the selection from being rebuilt for each one.
    if (target != vst.FocusedNode()) {
        vst.ScrollIntoView(target, true);
        vst.ClearSelection();
        vst.SetSelected(target, true);
        vst.SetFocusedNode(target);
    }
    // The drop is accepted only if the folder really got the focus, not merely because it was
    // asked for.
    return vst.FocusedNode() == target;
}

