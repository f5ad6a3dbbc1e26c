/*
 * Lets the user pick a folder from an expanded copy of the folder tree, so collapsing or browsing
 * never touches the source. The first show makes the copy and focuses the preselected folder;
 * after that, focus changes run vstCategChange, which sets the chosen ID and name and switches OK
 * on or off. Both accept and reject pass through done, which stores the window placement. The
 * caller must set ChosenFolderID before the first show, which reads it.
 */
#include "organizer/ui/ChooseNodeForm.h"

#include "app/ui/FormPlacement.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/WinColor.h"
#include "controls/MFButton.h"
#include "organizer/core/FolderTree.h"
#include "organizer/ui/FolderTreeDelegate.h"
#include "controls/TreeViewBinding.h"
#include "platform/AnsiCodec.h"
#include "platform/NodeTreeModel.h"
#include "platform/SettingsStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

TMFButton* DialogButton(const QString& caption, QWidget* parent) {
    auto* button = new TMFButton(parent);
    button->SetCaption(caption);
    button->SetTabStop(true);
    button->SetFlatButton(true);
    button->SetFramed3d(true);
    return button;
}

} // namespace

TChooseNodeForm::TChooseNodeForm(const TFolderTree& folders, const QString& rootText, QWidget* parent)
    : QDialog(parent), Source(folders), RootText(rootText) {
    setWindowTitle(QStringLiteral("Orvelle - Choose a folder"));
    setObjectName(QStringLiteral("ChooseNodeForm"));
    setMinimumSize(267, 267);
    resize(320, 420);
    auto* layout = new QVBoxLayout(this);
    View = new QTreeView(this);
    View->setHeaderHidden(true);
    View->setDragEnabled(false); // the copy is never dragged
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(View, 1);
    auto* buttons = new QHBoxLayout;
    HelpButton = DialogButton(QStringLiteral("&Help"), this);
    OKButton = DialogButton(QStringLiteral("&OK"), this);
    CancelButton = DialogButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(HelpButton);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    OKButton->setEnabled(false);
    connect(OKButton, &QAbstractButton::clicked, this, &TChooseNodeForm::MMButton8Click);
    connect(CancelButton, &QAbstractButton::clicked, this, &TChooseNodeForm::MMButton9Click);
    connect(HelpButton, &QAbstractButton::clicked, this, &TChooseNodeForm::MMButton4Click);

    Model = new TNodeTreeModel(&vstCateg, this);
    Model->OnData = [this](TNode* node, int, int role) -> QVariant {
        const TFolderData* data = vstCateg.GetNodeData(node);
        if (!data) return {};
        switch (role) {
        case Qt::DisplayRole:
            return data->FolderID == 0 ? RootText : AnsiCodec::ToUnicode(data->FolderName);
        case FolderTreeRole::StaticText:
            return FolderTree::FolderStaticText(*data);
        case FolderTreeRole::StaticColor:
            return QColor(0, 0, 128); // navy
        case Qt::ForegroundRole:
            // A TextColor of 0 means the folder has no colour of its own. The focused folder gives
            // none either while the view has the focus, so the delegate falls back to the
            // palette's text colour.
            if (data->TextColor != 0 && !(node == vstCateg.FocusedNode() && View->hasFocus()))
                return WinColor(quint32(data->TextColor));
            return {};
        case Qt::DecorationRole:
            return MarkerPixmap(FolderTree::FolderImageIndex(*data));
        case FolderTreeRole::StateImage:
            return FolderIconPixmap(FolderTree::FolderStateImageIndex(*data));
        default:
            return {};
        }
    };
    View->setModel(Model);
    View->setItemDelegate(new TFolderTreeDelegate(View));
    new TTreeViewBinding(View, Model);
    vstCateg.OnFocusChanged = [this](TNode* node) { vstCategChange(node); };
    connect(View, &QTreeView::doubleClicked, this, [this] { MMButton8Click(); });
    connect(View, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        vstCategCollapsed(Model->NodeAt(index));
    });
    // The filter sees the view's keys before the view does, which lets the dialog take Return,
    // Escape and typed text.
    View->installEventFilter(this);

    ApplyWindowPlacement(this, ReadWindowPlacement(TSettingsStore::Instance(), QString::fromLatin1(SettingsKeyName)));
}

TChooseNodeForm::~TChooseNodeForm() = default;

void TChooseNodeForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events come again when the dialog is hidden and reopened; the flag keeps a later one
    // from rebuilding the copy and losing the choice.
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TChooseNodeForm::done(int result) {
    StoreWindowPlacement(this, QString::fromLatin1(SettingsKeyName), TPlacementNames::pnPlain);
    QDialog::done(result);
}

void TChooseNodeForm::CopyFolderTree() {
    // Each folder under its real parent, so the copy has the tree's own
    // depth whatever the stored levels say.
    vstCateg.BeginUpdate();
    vstCateg.Clear();
    // A named std::function lets the lambda call itself. Null stands for the top level in both
    // trees, hence the first call with two nulls. A node without data is left out with everything
    // below it.
    std::function<void(const TNode*, TNode*)> copy = [&](const TNode* from, TNode* parent) {
        for (TNode* child = Source.GetFirstChild(from); child; child = Source.GetNextSibling(child)) {
            const TFolderData* data = Source.GetNodeData(child);
            if (!data) continue;
            TFolderData record = *data;
            record.Entries.clear();
            TNode* copied = vstCateg.AddChild(parent, std::move(record));
            copy(child, copied);
        }
    };
    copy(nullptr, nullptr);
    vstCateg.FullExpand();
    vstCateg.EndUpdate();
}

void TChooseNodeForm::FormShow() {
    // Saved first because vstCategChange resets ChosenFolderID to -99, and OnFocusChanged can run
    // it while the tree is rebuilt.
    const qint32 preselect = ChosenFolderID;
    CopyFolderTree();
    vstCateg.BeginUpdate();
    vstCateg.ClearSelection();
    if (preselect != -99) {
        for (TNode* node = vstCateg.GetFirst(); node; node = vstCateg.GetNext(node)) {
            const TFolderData* data = vstCateg.GetNodeData(node);
            if (data && data->FolderID == preselect) {
                vstCateg.SetSelected(node, true);
                vstCateg.SetFocusedNode(node);
                break;
            }
        }
    }
    vstCateg.EndUpdate();
    // Called directly so that OK and the chosen values match the focus whatever notices the batch
    // above sent. With folder 12 found, ChosenFolderID is 12 again and OK is on; with the root it
    // becomes -99 and OK is off.
    if (TNode* focused = vstCateg.FocusedNode()) {
        vstCategChange(focused);
        vstCateg.MakeFullyVisible(focused);
        vstCateg.ScrollIntoView(focused, true);
    } else {
        vstCategChange(nullptr);
    }
    View->setFocus();
}

void TChooseNodeForm::vstCategChange(TNode* node) {
    // Starts from no choice, so moving from folder 12 to the root, whose ID is 0, drops 12 instead
    // of leaving it as the result.
    OKButton->setEnabled(false);
    ChosenFolderName.clear();
    ChosenFolderID = -99;
    const TFolderData* data = vstCateg.GetNodeData(node);
    if (data && data->FolderID > 0) {
        ChosenFolderName = AnsiCodec::ToUnicode(data->FolderName);
        ChosenFolderID = data->FolderID;
        OKButton->setEnabled(true);
    }
}

void TChooseNodeForm::MMButton8Click() {
    // A double click and the Return key call this without going through the button, so its state
    // is tested here; on the root they accept nothing.
    if (OKButton->isEnabled()) accept();
}

void TChooseNodeForm::MMButton9Click() {
    reject();
}

void TChooseNodeForm::MMButton4Click() {
    ShowHelpTopic(QStringLiteral("Using Orvelle\\Adding, editing and saving.htm"));
}

void TChooseNodeForm::vstCategCollapsed(TNode* node) {
    TNode* focused = vstCateg.FocusedNode();
    // Goes on only when the focused folder lies under the collapsed one and so drops out of sight.
    // The focus then moves to the collapsed folder, so the choice stays on a row the user can see.
    if (!node || !focused || !vstCateg.HasAsParent(focused, node)) return;
    vstCateg.ClearSelection();
    vstCateg.SetSelected(node, true);
    vstCateg.SetFocusedNode(node);
}

TNode* TChooseNodeForm::FindByPrefix(const QString& text) const {
    if (text.isEmpty()) return nullptr;
    for (TNode* node = vstCateg.GetFirst(); node; node = vstCateg.GetNext(node)) {
        const TFolderData* data = vstCateg.GetNodeData(node);
        if (!data) continue;
        const QString name = data->FolderID == 0 ? RootText : AnsiCodec::ToUnicode(data->FolderName);
        // The comparison covers the shorter of the two lengths and ignores case: typed "wo" finds
        // "Work", and typed "workshop" also stops at "Work". Testing n > 0 keeps a folder with an
        // empty name from matching.
        const int n = int(qMin(name.size(), text.size()));
        if (n > 0 && name.left(n).compare(text.left(n), Qt::CaseInsensitive) == 0) return node;
    }
    return nullptr;
}

bool TChooseNodeForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == View && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool escape = key->key() == Qt::Key_Escape;
        if (enter || escape) {
            // Acted on when released, and swallowed both ways.
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
                if (enter) MMButton8Click();
                else reject();
            }
            return true;
        }
        if (event->type() == QEvent::KeyPress && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            // Keys less than 1000 ms apart build one search text: "w", then "o" after 400 ms,
            // looks for "wo", but after 1200 ms for "o" alone. The timer is invalid until the
            // first key, which therefore starts a new text.
            Typed = (SearchTimer.isValid() && SearchTimer.elapsed() < 1000 ? Typed : QString()) + key->text();
            SearchTimer.restart();
            if (TNode* found = FindByPrefix(Typed)) {
                vstCateg.ClearSelection();
                vstCateg.SetSelected(found, true);
                vstCateg.SetFocusedNode(found);
                vstCateg.ScrollIntoView(found, false);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
