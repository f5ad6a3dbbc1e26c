/*
 * Lets the user edit the list of remembered addresses and pick one of them. ShowHistoryList fills
 * the dialog with prepared rows, runs it, and takes the rows and the chosen text back only when it
 * was accepted. Until then the tree itself is the working copy, with the row number in column 0
 * and the text in column 1. ModifiedFlag records unsaved changes, and Saving tells done() to close
 * without asking about them.
 */
#include "browser/ui/ItemHistoryForm.h"

#include "app/core/WindowPlacement.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "platform/SettingsStore.h"
#include "app/core/AppSettings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace AddressHistory;

namespace {
// Placement is read in the constructor and written in done() under this same key.
const QString PlacementKey = QStringLiteral("HistoryList");
}

TItemHistoryForm::TItemHistoryForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ItemHistoryForm"));
    setWindowTitle(QString::fromLatin1(AddressHistoryText::DialogCaption));
    setMinimumSize(330, 234);
    auto* layout = new QVBoxLayout(this);
    vstURLList = new QTreeWidget(this);
    vstURLList->setObjectName(QStringLiteral("vstURLList"));
    vstURLList->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Item name")});
    vstURLList->setRootIsDecorated(false);
    vstURLList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstURLList->setAlternatingRowColors(true);
    vstURLList->setStyleSheet(QStringLiteral("QTreeWidget { alternate-background-color: rgb(238, 238, 238); }"));
    vstURLList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(vstURLList, 1);
    auto* selectedRow = new QHBoxLayout;
    selectedRow->addWidget(new QLabel(QStringLiteral("Item selected"), this));
    ItemSelectedBox = new QLineEdit(this);
    ItemSelectedBox->setObjectName(QStringLiteral("ItemSelectedBox"));
    selectedRow->addWidget(ItemSelectedBox, 1);
    CountPanel = new QLabel(this);
    selectedRow->addWidget(CountPanel);
    layout->addLayout(selectedRow);
    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString& caption, auto handler) {
        auto* b = new QPushButton(caption, this);
        // Without this QDialog would make one of the buttons the default, and Enter in the "Item
        // selected" box would press it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("&New"), [this] { NewClick(); });
    button(QStringLiteral("&Edit"), [this] { EditClick(); });
    button(QStringLiteral("&Delete"), [this] { DeleteClick(); });
    button(QStringLiteral("Delete all"), [this] { DeleteAllClick(); });
    button(QStringLiteral("Select all"), [this] { SelectionClick(0); });
    button(QStringLiteral("Deselect all"), [this] { SelectionClick(1); });
    button(QStringLiteral("Invert selection"), [this] { SelectionClick(2); });
    buttons->addStretch();
    button(QStringLiteral("&Save"), [this] { SaveClick(); })->setObjectName(QStringLiteral("SaveButton"));
    button(QStringLiteral("&Cancel"), [this] { reject(); });
    layout->addLayout(buttons);

    // With no current row the box is emptied, so code that wants its own text there must set it
    // after changing the current row.
    connect(vstURLList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        ItemSelectedBox->setText(item ? item->text(1) : QString());
        UpdateCount();
    });
    // Fires for texts set by code as well as typed ones. An overlong text is cut to HistoryRowMax,
    // and that setText calls this handler again; the second time the text already fits, so it
    // stops there. Column 0 holds only the number and is no change to the history.
    connect(vstURLList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 1) return;
        const QString text = item->text(1).left(HistoryRowMax);
        if (text != item->text(1)) item->setText(1, text);
        ItemSelectedBox->setText(text);
        ModifiedFlag = true;
    });

    const TWindowPlacement placement =
        ReadWindowPlacement(TSettingsStore::Instance(), AppSettings::SettingsKey() + u'\\' + PlacementKey,
                            TPlacementNames::pnMainWindow);
    // Size and position are each applied only as a pair; with one half missing, Qt's own choice
    // stands.
    if (placement.Width && placement.Height) resize(*placement.Width, *placement.Height);
    if (placement.Left && placement.Top) move(*placement.Left, *placement.Top);
    if (placement.ShowMaximized()) setWindowState(windowState() | Qt::WindowMaximized);
}

// Adding rows and moving the current row run the handlers above, which overwrite the box and set
// ModifiedFlag. The box text and the cleared flag therefore have to come after the loop and
// setCurrentItem; otherwise a freshly opened dialog would ask about changes nobody made.
void TItemHistoryForm::Fill(const THistoryDialogStart& start, const QString& currentText) {
    vstURLList->clear();
    QTreeWidgetItem* focused = nullptr;
    for (int i = 0; i < start.Rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(vstURLList);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setText(1, start.Rows[i].Item);
        item->setSelected(start.Rows[i].Selected);
        if (i == start.Focused) focused = item;
    }
    Renumber();
    // NoUpdate makes the row current without touching the selection; the default would replace the
    // selected rows just restored.
    if (focused) vstURLList->setCurrentItem(focused, 1, QItemSelectionModel::NoUpdate);
    ItemSelectedBox->setText(currentText);
    ModifiedFlag = false;
    UpdateCount();
}

// The rows in the order shown, each with its selected state, which is the form HistoryFromRows
// takes.
QList<THistoryRow> TItemHistoryForm::Rows() const {
    QList<THistoryRow> rows;
    for (int i = 0; i < vstURLList->topLevelItemCount(); ++i)
        rows << THistoryRow{vstURLList->topLevelItem(i)->text(1), vstURLList->topLevelItem(i)->isSelected()};
    return rows;
}

QString TItemHistoryForm::ItemSelected() const {
    return ItemSelectedBox->text();
}

// Numbers run from 1 without gaps: after row 2 of 3 is deleted, the old row 3 becomes 2. Signals
// are blocked so that writing the numbers does not run the itemChanged handler. Call it after
// adding or removing single rows.
void TItemHistoryForm::Renumber() {
    const QSignalBlocker block(vstURLList);
    for (int i = 0; i < vstURLList->topLevelItemCount(); ++i) {
        vstURLList->topLevelItem(i)->setText(0, QString::number(i + 1));
        vstURLList->topLevelItem(i)->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TItemHistoryForm::UpdateCount() {
    CountPanel->setText(CountText(vstURLList->topLevelItemCount()));
}

// Adds an empty row at the end and opens its text for typing. The old selection is cleared so that
// the new row is the only one selected, and so the only one a following Delete would remove.
void TItemHistoryForm::NewClick() {
    vstURLList->setCurrentItem(nullptr);
    auto* item = new QTreeWidgetItem(vstURLList);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    Renumber();
    vstURLList->clearSelection();
    item->setSelected(true);
    vstURLList->setCurrentItem(item, 1);
    vstURLList->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    vstURLList->editItem(item, 1);
    ModifiedFlag = true;
    UpdateCount();
}

void TItemHistoryForm::EditClick() {
    if (QTreeWidgetItem* item = vstURLList->currentItem()) vstURLList->editItem(item, 1);
}

void TItemHistoryForm::DeleteClick() {
    if (ShowChoiceBox(mkWarning, QString::fromLatin1(AddressHistoryText::DeleteSelected), QString(),
                      QStringLiteral("&Delete"), QStringLiteral("Do &Not Delete"), QStringLiteral("&Cancel")) != 6)
        return;
    // selectedItems() returns a list of its own, so it stays valid while each deleted item takes
    // itself out of the tree.
    qDeleteAll(vstURLList->selectedItems());
    Renumber();
    ModifiedFlag = true;
    UpdateCount();
}

void TItemHistoryForm::DeleteAllClick() {
    if (ShowChoiceBox(mkWarning, QString::fromLatin1(AddressHistoryText::DeleteAll), QString(),
                      QStringLiteral("&Clear All"), QStringLiteral("Do &Not Clear"), QStringLiteral("&Abort")) != 6)
        return;
    vstURLList->clear();
    ModifiedFlag = true;
    UpdateCount();
}

// Tag 0 selects every row, 1 deselects every row, and another value inverts: on, off, on becomes
// off, on, off. The selection matters beyond Delete, because Rows() hands it back with the texts.
void TItemHistoryForm::SelectionClick(int tag) {
    for (int i = 0; i < vstURLList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = vstURLList->topLevelItem(i);
        item->setSelected(tag == 0 ? true : tag == 1 ? false : !item->isSelected());
    }
}

void TItemHistoryForm::SaveClick() {
    ModifiedFlag = false;
    // Must be set before accept(), which calls done() directly.
    Saving = true;
    accept();
}

// Reached by Save, Cancel and closing the window. Unsaved changes are asked about unless Saving is
// set, and an answer other than 6 keeps the dialog open.
void TItemHistoryForm::done(int result) {
    if (!Saving && ModifiedFlag &&
        ShowChoiceBox(mkWarning, QString::fromLatin1(AddressHistoryText::CancelChanges), QString(),
                      QStringLiteral("&Cancel Changes"), QStringLiteral("Do &Not Cancel"), QStringLiteral("&Abort")) != 6)
        return;
    Saving = false;
    const QRect bounds = geometry();
    QString error;
    // The placement is kept after a cancelled dialog too. A failed write only fills error and does
    // not stop the dialog from closing.
    WriteWindowPlacement(TSettingsStore::Instance(), AppSettings::SettingsKey() + u'\\' + PlacementKey,
                         TPlacementNames::pnMainWindow, isMaximized(), bounds.top(), bounds.left(), bounds.width(),
                         bounds.height(), &error);
    QDialog::done(result);
}

void TItemHistoryForm::keyPressEvent(QKeyEvent* event) {
    // While the current row's text is being edited, Delete belongs to the typing and must not
    // remove rows.
    if (event->key() == Qt::Key_Delete && !vstURLList->isPersistentEditorOpen(vstURLList->currentItem(), 1)) {
        DeleteClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns false and leaves history untouched when the dialog is cancelled; chosen then equals
// currentText, as it is set before the dialog opens. On Save, chosen comes from the "Item
// selected" box, which can be typed in freely and so need not match a row.
bool ShowHistoryList(QWidget* parent, const QString& currentText, QStringList& history, QString& chosen) {
    chosen = currentText;
    const THistoryDialogStart start = OpenHistoryDialog(currentText, history);
    TItemHistoryForm form(parent);
    form.Fill(start, currentText);
    if (ExecModal(form) != QDialog::Accepted) return false;
    history = HistoryFromRows(form.Rows());
    chosen = form.ItemSelected();
    return true;
}
