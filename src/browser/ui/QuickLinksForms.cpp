/*
 * Edits quick links through two dialogs. In the manager the rows live in Manager and the tree only
 * mirrors them: a command that depends on the selection first pulls the tree's selection and focus
 * in with TakeSelection, lets Manager change the rows, then rebuilds the tree with ShowRows. This
 * works because tree row i stands for Manager row i. New and edited links go through
 * TQuickLinkEntryForm::Edit, which hands its texts back on acceptance. Saving and cancelling both
 * end in done, which asks about unsaved changes and stores the sort column and window placement
 * before the dialog closes.
 */
#include "browser/ui/QuickLinksForms.h"

#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "base/SettingsKeys.h"
#include "app/ui/FormPlacement.h"
#include "browser/ui/DialogButtons.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Names both the settings subkey and the window placement, so a change here loses touch with what
// is already stored.
constexpr char ManagerKey[] = "QuickLinks";
constexpr char SortColumnName[] = "vstURLList.Header.SortColumn";

} // namespace

// ---------------------------------------------------------------------------
// TQuickLinkEntryForm

TQuickLinkEntryForm::TQuickLinkEntryForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TQuickLinkEntryForm"));
    setWindowTitle(QString::fromLatin1(QuickLinksText::EntryCaption));
    // A fixed dialog frame: a title and a close box, nothing to minimise,
    // maximise or size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Title / Caption"), this));
    ValueEdit = new QLineEdit(this);
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    // The limit holds for setText as well as for typing, so a longer caption passed to Edit is cut
    // on the way in and comes back cut if accepted.
    ValueEdit->setMaxLength(QuickLinks::EntryTextMax);
    layout->addWidget(ValueEdit);
    layout->addWidget(new QLabel(QStringLiteral("URL Address"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The address is kept whole, however long: a cut one would lead elsewhere.
    layout->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    IconButton = NewDialogIconButton(QStringLiteral(":/orvelle/icons/globe.svg"), QString(), this);
    IconButton->SetTabStop(false);
    buttons->addWidget(IconButton);
    buttons->addStretch();
    OkButton = NewDialogButton(QStringLiteral("&OK"), this);
    CancelButton = NewDialogButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QAbstractButton::clicked, this, &TQuickLinkEntryForm::OkClick);
    connect(CancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    // Enter in either box is "&OK", as on the default button of a dialog.
    connect(ValueEdit, &QLineEdit::returnPressed, this, &TQuickLinkEntryForm::OkClick);
    connect(Edit1, &QLineEdit::returnPressed, this, &TQuickLinkEntryForm::OkClick);
    setFixedWidth(420);
    // Must follow the last addWidget and addLayout, since the size hint is worked out from what
    // the layout holds.
    setFixedHeight(sizeHint().height());
}

void TQuickLinkEntryForm::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window; centring then would move a dialog the user has already placed.
    QDialog::showEvent(event);
    // Centred on the screen, above the window that asked.
    if (!event->spontaneous()) CentreOnScreen(*this);
}

void TQuickLinkEntryForm::OkClick() {
    // A refused address leaves the dialog open with both texts intact, and the focus goes to the
    // box that needs correcting.
    if (!QuickLinks::EntryURLAccepted(Edit1->text())) {
        ShowMessageBox(mkError, QString::fromLatin1(QuickLinksText::EntryNeedsURL), QString());
        Edit1->setFocus();
        return;
    }
    accept();
}

// The two strings are both input and output. They are written only after acceptance, so a caller
// that gets false still holds its old values. The form is a local object and outlives ExecModal,
// which is why its boxes can still be read afterwards.
bool TQuickLinkEntryForm::Edit(QWidget* parent, QString& caption, QString& url) {
    TQuickLinkEntryForm form(parent);
    form.ValueEdit->setText(caption);
    form.Edit1->setText(url);
    if (ExecModal(form) != QDialog::Accepted) return false;
    caption = form.ValueEdit->text();
    url = form.Edit1->text();
    return true;
}

// ---------------------------------------------------------------------------
// TQuickLinksForm

TQuickLinksForm::TQuickLinksForm(QWidget* owner) : TWinMagnetForm(owner) {
    setObjectName(QStringLiteral("TQuickLinksForm"));
    setWindowTitle(QString::fromLatin1(QuickLinksText::ManagerCaption));
    setMinimumSize(330, 234);
    resize(560, 340);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Builds one toolbar action. An empty icon name gives a text-only button; "go-up.svg" becomes
    // ":/orvelle/icons/go-up.svg". Buttons without text depend on the hint to say what they do.
    const auto action = [&](const QString& text, const QString& hint, const QString& icon = {}) {
        QAction* a = bar->addAction(icon.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/orvelle/icons/") + icon), text);
        a->setToolTip(hint);
        return a;
    };
    MoveUpAction = action(QString(), QStringLiteral("Move Up"), QStringLiteral("go-up.svg"));
    MoveDownAction = action(QString(), QStringLiteral("Move Down"), QStringLiteral("go-down.svg"));
    bar->addSeparator();
    NewAction = action(QStringLiteral("&New"), QStringLiteral("Add a new item"));
    EditAction = action(QStringLiteral("&Edit"), QStringLiteral("Edit selected"));
    DeleteAction = action(QStringLiteral("&Delete"), QStringLiteral("Delete selected"));
    DeleteAllAction = action(QStringLiteral("Delete all"), QStringLiteral("Delete all"));
    bar->addSeparator();
    const QStringList selectionHints = {QStringLiteral("Select all"), QStringLiteral("Deselect all"),
                                        QStringLiteral("Invert selection")};
    const QStringList selectionIcons = {QStringLiteral("edit-select-all.svg"), QStringLiteral("edit-select-none.svg"),
                                        QStringLiteral("view-refresh.svg")};
    // The position in the two lists is the tag Manager.ChangeSelection gets, so their order is
    // fixed: 0 selects all, 1 deselects, 2 inverts. The tag is captured by value because the loop
    // variable is gone when the action fires.
    for (int tag = 0; tag < 3; ++tag) {
        QAction* a = action(QString(), selectionHints[tag], selectionIcons[tag]);
        connect(a, &QAction::triggered, this, [this, tag] { SelectionClick(tag); });
    }
    layout->addWidget(bar);

    vstURLList = new QTreeWidget(this);
    vstURLList->setObjectName(QStringLiteral("vstURLList"));
    vstURLList->setColumnCount(3);
    vstURLList->setHeaderLabels({QStringLiteral("Num"), QStringLiteral("Title"), QStringLiteral("URL")});
    vstURLList->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    vstURLList->setColumnWidth(0, 35);
    vstURLList->setColumnWidth(1, 150);
    vstURLList->setColumnWidth(2, 329);
    vstURLList->setRootIsDecorated(false);
    vstURLList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstURLList->setAlternatingRowColors(true);
    QPalette palette = vstURLList->palette();
    palette.setColor(QPalette::AlternateBase, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Base, Qt::white);
    vstURLList->setPalette(palette);
    // A header reports sectionClicked only when its sections are clickable. The tree's own sorting
    // stays off: Manager sorts, and a tree that reordered itself would break the match between
    // tree rows and Manager rows.
    vstURLList->header()->setSectionsClickable(true);
    vstURLList->header()->setSortIndicatorShown(true);
    layout->addWidget(vstURLList, 1);

    auto* bottom = new QHBoxLayout;
    CountPanel = new QLabel(QStringLiteral(" 0 items"), this);
    CountPanel->setObjectName(QStringLiteral("CountPanel"));
    bottom->addWidget(CountPanel, 1);
    SaveButton = NewStatusBarButton(QStringLiteral("&Save"), this);
    CancelButton = NewStatusBarButton(QStringLiteral("&Cancel"), this);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    layout->addLayout(bottom);

    connect(MoveUpAction, &QAction::triggered, this, &TQuickLinksForm::MoveUpClick);
    connect(MoveDownAction, &QAction::triggered, this, &TQuickLinksForm::MoveDownClick);
    connect(NewAction, &QAction::triggered, this, &TQuickLinksForm::NewClick);
    connect(EditAction, &QAction::triggered, this, &TQuickLinksForm::EditClick);
    connect(DeleteAction, &QAction::triggered, this, &TQuickLinksForm::DeleteClick);
    connect(DeleteAllAction, &QAction::triggered, this, &TQuickLinksForm::DeleteAllClick);
    // The first press of a double click has already made the item current, so EditClick finds it
    // as the focused row.
    connect(vstURLList, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });
    // User changes are copied to Manager at once. Changes made by ShowRows are skipped, because
    // they come from a half-built tree and would overwrite the very marks being shown.
    connect(vstURLList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!Showing) TakeSelection();
    });
    connect(vstURLList, &QTreeWidget::currentItemChanged, this, [this] {
        if (Showing) return;
        TakeSelection();
        CountPanel->setText(Manager.CountText());
    });
    connect(vstURLList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The selection is stored by row index, so it has to be taken before the sort moves the
        // rows.
        TakeSelection();
        Manager.HeaderClick(column);
        ShowRows();
    });
    connect(SaveButton, &QAbstractButton::clicked, this, [this] {
        // Writes no links itself: it closes with Accepted and leaves the edited rows in Manager
        // for the caller.
        Manager.Modified = false;
        accept();
    });
    connect(CancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    // Comes last, so that the default size set above cannot override the stored placement.
    FormCreate();
}

void TQuickLinksForm::FormCreate() {
    ApplyWindowPlacement(this, QString::fromLatin1(ManagerKey), TPlacementNames::pnMainWindow);
    Manager.Modified = false;
}

void TQuickLinksForm::Fill(const TQuickLinkList& list) {
    // With no stored sort column the list is filled with qcNone.
    const std::optional<qint32> sortColumn =
        TSettingsStore::Instance().ReadInteger(AppSettings::SubKey(QString::fromLatin1(ManagerKey)),
                                               QString::fromLatin1(SortColumnName));
    Manager.Fill(list, sortColumn.value_or(TQuickLinksManager::qcNone));
    ShowRows();
}

void TQuickLinksForm::FormClose() {
    // Runs for saved and cancelled dialogs alike, so the sort column is remembered even when the
    // edits are dropped.
    TSettingsStore& store = TSettingsStore::Instance();
    store.WriteInteger(AppSettings::SubKey(QString::fromLatin1(ManagerKey)), QString::fromLatin1(SortColumnName),
                       Manager.SortColumn());
    StoreWindowPlacement(this, QString::fromLatin1(ManagerKey), TPlacementNames::pnMainWindow);
}

void TQuickLinksForm::ShowRows() {
    // Stays set until the tree, selection, focus and header all agree with Manager again. An early
    // return from this method would have to reset it, or later selection changes would be ignored.
    Showing = true;
    vstURLList->clear();
    const auto& rows = Manager.Rows();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem({QString::number(i + 1), rows[i].Caption, rows[i].URL});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    // The tree takes ownership of the items here, and the clear() of the next call frees them.
    vstURLList->addTopLevelItems(items);
    // Has to wait until the items are in the tree, as an item outside a tree has no selection to
    // set.
    for (int i = 0; i < rows.size(); ++i)
        items[i]->setSelected(rows[i].Selected);
    if (Manager.Focused() >= 0) {
        // NoUpdate moves only the focus; the default would select this row and drop the other
        // selected ones.
        vstURLList->setCurrentItem(items[Manager.Focused()], 0, QItemSelectionModel::NoUpdate);
        vstURLList->scrollToItem(items[Manager.Focused()]);
    }
    if (Manager.SortColumn() >= 0)
        vstURLList->header()->setSortIndicator(Manager.SortColumn(),
                                               Manager.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    else
        vstURLList->header()->setSortIndicator(-1, Qt::AscendingOrder);
    CountPanel->setText(Manager.CountText());
    Showing = false;
}

void TQuickLinksForm::TakeSelection() {
    // Both limits are checked, so a tree and a Manager of different length never lead to an index
    // out of range.
    for (int i = 0; i < vstURLList->topLevelItemCount() && i < Manager.Count(); ++i)
        Manager.SetSelected(i, vstURLList->topLevelItem(i)->isSelected());
    QTreeWidgetItem* current = vstURLList->currentItem();
    // -1 stands for no focused row, the value EditClick and ShowRows test for.
    Manager.SetFocused(current ? vstURLList->indexOfTopLevelItem(current) : -1);
}

void TQuickLinksForm::MoveUpClick() {
    // The marks go in before the move and travel with their rows, so ShowRows can select the same
    // links at their new positions.
    TakeSelection();
    Manager.MoveUp();
    ShowRows();
}

void TQuickLinksForm::MoveDownClick() {
    TakeSelection();
    Manager.MoveDown();
    ShowRows();
}

void TQuickLinksForm::NewClick() {
    TakeSelection();
    QString caption, url;
    if (TQuickLinkEntryForm::Edit(this, caption, url)) Manager.AppendRow(caption, url);
    // Called whether the entry dialog was accepted or cancelled; only AppendRow depends on the
    // answer.
    Manager.NewFinished();
    ShowRows();
}

void TQuickLinksForm::EditClick() {
    TakeSelection();
    const int row = Manager.Focused();
    if (row < 0) return;
    // Works on copies, so a cancelled dialog leaves the row as it was.
    QString caption = Manager.Rows()[row].Caption, url = Manager.Rows()[row].URL;
    if (TQuickLinkEntryForm::Edit(this, caption, url)) Manager.EditFocused(caption, url);
    ShowRows();
}

void TQuickLinksForm::DeleteClick() {
    TakeSelection();
    // Only the answer 6 goes ahead. Any other answer returns before Manager is touched, so the
    // tree needs no rebuild.
    if (ShowChoiceBox(mkWarning, QString::fromLatin1(QuickLinksText::DeleteSelected), QString(),
                      QStringLiteral("&Delete"), QStringLiteral("Do &Not Delete"), QStringLiteral("&Cancel")) != 6)
        return;
    Manager.DeleteSelected();
    ShowRows();
}

void TQuickLinksForm::DeleteAllClick() {
    // No TakeSelection is needed first, since every row goes whatever is selected.
    if (ShowChoiceBox(mkWarning, QString::fromLatin1(QuickLinksText::DeleteAll), QString(),
                      QStringLiteral("&Clear All"), QStringLiteral("Do &Not Clear"), QStringLiteral("&Abort")) != 6)
        return;
    Manager.DeleteAll();
    ShowRows();
}

void TQuickLinksForm::SelectionClick(int tag) {
    TakeSelection();
    Manager.ChangeSelection(tag);
    ShowRows();
}

void TQuickLinksForm::done(int result) {
    // Anything but Accepted with unsaved changes asks first. Answers other than 6 return without
    // calling the base class, which keeps the dialog open and the edits alive.
    if (result != QDialog::Accepted && Manager.Modified &&
        ShowChoiceBox(mkWarning, QString::fromLatin1(QuickLinksText::CancelChanges), QString(),
                      QStringLiteral("&Cancel Changes"), QStringLiteral("Do &Not Cancel"),
                      QStringLiteral("&Abort")) != 6)
        return;
    // Placement is stored before the base class hides the window.
    FormClose();
    TWinMagnetForm::done(result);
}

void TQuickLinksForm::keyReleaseEvent(QKeyEvent* event) {
    // Takes the same path as the toolbar's Delete, so the key asks the same question.
    if (event->key() == Qt::Key_Delete) {
        DeleteClick();
        return;
    }
    TWinMagnetForm::keyReleaseEvent(event);
}
