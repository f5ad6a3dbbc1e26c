/*
 * Lets the user browse, add, edit, delete and copy the phrases of the main window's table. Editor
 * knows which phrase is current and whether an edit is under way; the click handlers go through it
 * and then bring the widgets into line with SetEditing, FillList and ShowCurrent. Names and texts
 * are bytes in the table and Unicode in the widgets, so they pass through the codec in both
 * directions. While Quiet is set, changes made by the code itself do not count as the user's
 * typing or choosing. An edit ends through Save, through Cancel or, when the dialog closes, in
 * done().
 */
#include "browser/ui/CommonPhrasesForm.h"

#include "app/ui/HelpViewer.h"
#include "app/ui/MessageBoxes.h"
#include "base/SettingsKeys.h"
#include "app/ui/FormPlacement.h"
#include "browser/ui/DialogButtons.h"
#include "platform/AnsiCodec.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Settings subkey shared by the window placement and CurrentEditID. The constructor reads what
// done() wrote, so both must use the same name.
constexpr char ScreenKey[] = "CommonsScreen";

// Table bytes must be decoded here before they reach a widget: Qt's own conversion from QByteArray
// to QString would read them as UTF-8.
QString Text(const QByteArray& bytes) {
    return AnsiCodec::ToUnicode(bytes);
}

// The way back to the table's encoding, used by SaveClick on both boxes before the editor sees
// them.
QByteArray Bytes(const QString& text) {
    return AnsiCodec::FromUnicode(text);
}

} // namespace

// Editor is declared before Table in the class and so is built first; it must take the parameter,
// as the Table reference is not yet bound at that point. It starts on the index stored when the
// dialog was last closed, or on -1 when none is stored. That index may no longer fit the table,
// which is why ShowCurrent validates it before use.
TCommonPhrasesForm::TCommonPhrasesForm(TPhraseTable& table, QWidget* owner)
    : QDialog(owner),
      Editor(table, TSettingsStore::Instance()
                        .ReadInteger(AppSettings::SubKey(QString::fromLatin1(ScreenKey)), QStringLiteral("CurrentEditID"))
                        .value_or(-1)),
      Table(table) {
    setObjectName(QStringLiteral("TCommonPhrasesForm"));
    setWindowTitle(QString::fromLatin1(CommonPhrasesText::DialogCaption));
    setMinimumSize(406, 278);
    resize(620, 400);
    auto* layout = new QVBoxLayout(this);
    auto* introRow = new QHBoxLayout;
    auto* introIcon = new QLabel(this);
    introIcon->setObjectName(QStringLiteral("IntroIcon"));
    introIcon->setPixmap(QPixmap(QStringLiteral(":/orvelle/dialogs/kind-information.png"))
                             .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    introIcon->setAlignment(Qt::AlignTop);
    introRow->addWidget(introIcon);
    auto* intro = new QLabel(QString::fromLatin1(CommonPhrasesText::Intro), this);
    intro->setWordWrap(true);
    introRow->addWidget(intro, 1);
    layout->addLayout(introRow);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral(" Phrases"), left));
    vstCommons = new QTreeWidget(left);
    vstCommons->setObjectName(QStringLiteral("vstCommons"));
    vstCommons->setHeaderHidden(true);
    vstCommons->setRootIsDecorated(false);
    vstCommons->setAlternatingRowColors(true);
    QPalette palette = vstCommons->palette();
    palette.setColor(QPalette::AlternateBase, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Base, Qt::white);
    vstCommons->setPalette(palette);
    vstCommons->setContextMenuPolicy(Qt::ActionsContextMenu);
    leftLayout->addWidget(vstCommons);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral(" Details of Selected Phrase"), right));
    rightLayout->addWidget(new QLabel(QStringLiteral("Phrase name"), right));
    RzMultiEdit5 = new QLineEdit(right);
    rightLayout->addWidget(RzMultiEdit5);
    rightLayout->addWidget(new QLabel(QStringLiteral("Phrase Text:"), right));
    RzMemo1 = new QPlainTextEdit(right);
    rightLayout->addWidget(RzMemo1, 1);
    CopyButton = NewDialogButton(QStringLiteral("C&opy"), right);
    CopyButton->setToolTip(QStringLiteral("Copy selected or all text to clipboard"));
    rightLayout->addWidget(CopyButton, 0, Qt::AlignLeft);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    // The shortcuts work only while the list or a child of it has the focus. With a wider context
    // Ctrl+A, Ctrl+C and Delete would be taken from the name and text boxes, where they mean
    // select all, copy and erase. The list's ActionsContextMenu policy also shows these actions as
    // its right-click menu.
    const auto item = [this](const QString& caption, const QKeySequence& key) {
        auto* action = new QAction(caption, this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        vstCommons->addAction(action);
        return action;
    };
    AddItem = item(QStringLiteral("Add a new phrase"), QKeySequence(Qt::CTRL | Qt::Key_A));
    EditItem = item(QStringLiteral("Edit selected phrase"), QKeySequence(Qt::CTRL | Qt::Key_E));
    DeleteItem = item(QStringLiteral("Delete selected phrase"), QKeySequence(Qt::Key_Delete));
    CopyItem = item(QStringLiteral("Copy phrase to clipboard"), QKeySequence(Qt::CTRL | Qt::Key_C));

    auto* buttons = new QHBoxLayout;
    HelpButton = NewDialogIconButton(QStringLiteral(":/orvelle/dialogs/help.png"), QStringLiteral("Help"), this);
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    const auto button = [&](const QString& caption) {
        TMFButton* b = NewDialogButton(caption, this);
        buttons->addWidget(b);
        return b;
    };
    AddButton = button(QStringLiteral("&Add"));
    EditButton = button(QStringLiteral("&Edit"));
    DeleteButton = button(QStringLiteral("&Delete"));
    SaveButton = button(QStringLiteral("&Save"));
    CancelButton = button(QStringLiteral("&Cancel"));
    CloseButton = button(QStringLiteral("C&lose"));
    layout->addLayout(buttons);

    connect(HelpButton, &QAbstractButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Welcome.htm")); });
    connect(AddButton, &QAbstractButton::clicked, this, &TCommonPhrasesForm::AddClick);
    connect(AddItem, &QAction::triggered, this, &TCommonPhrasesForm::AddClick);
    connect(EditButton, &QAbstractButton::clicked, this, &TCommonPhrasesForm::EditClick);
    connect(EditItem, &QAction::triggered, this, &TCommonPhrasesForm::EditClick);
    connect(DeleteButton, &QAbstractButton::clicked, this, &TCommonPhrasesForm::DeleteClick);
    connect(DeleteItem, &QAction::triggered, this, &TCommonPhrasesForm::DeleteClick);
    connect(CopyItem, &QAction::triggered, this, &TCommonPhrasesForm::CopyPhraseClick);
    connect(CopyButton, &QAbstractButton::clicked, this, &TCommonPhrasesForm::CopyClick);
    connect(SaveButton, &QAbstractButton::clicked, this, &TCommonPhrasesForm::SaveClick);
    connect(CancelButton, &QAbstractButton::clicked, this, &TCommonPhrasesForm::CancelClick);
    connect(CloseButton, &QAbstractButton::clicked, this, &QDialog::reject);
    // textChanged also fires when the code fills a box, so only changes outside a Quiet stretch
    // mark the edit as modified.
    connect(RzMultiEdit5, &QLineEdit::textChanged, this, [this] {
        if (!Quiet) Editor.Modified = true;
    });
    connect(RzMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!Quiet) Editor.Modified = true;
    });
    // A rebuild of the list must not move the editor's current phrase, an edit under way must keep
    // its phrase, and current is null when the list loses its last current row.
    connect(vstCommons, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (Quiet || Editor.IsEditing() || !current) return;
        Editor.FocusPhrase(current->data(0, Qt::UserRole).toInt());
        ShowCurrent();
    });

    ApplyWindowPlacement(this, QString::fromLatin1(ScreenKey));
    // FillList may run with a stored index that matches no row; then no row is made current.
    // ShowCurrent comes last and settles the index, the buttons and the boxes.
    FillList();
    SetEditing(false);
    ShowCurrent();
}

// The signals arrive during the two set calls, so the flag need only cover those. It ends as false
// whatever it was before, so don't call this inside another Quiet stretch that must go on.
void TCommonPhrasesForm::SetBoxesQuietly(const QString& name, const QString& text) {
    Quiet = true;
    RzMultiEdit5->setText(name);
    RzMemo1->setPlainText(text);
    Quiet = false;
}

// Rebuilds the rows from the table and marks the editor's current phrase. Quiet is needed because
// clear() and setCurrentItem() both report a change of current row, which would otherwise be taken
// for the user's choice.
void TCommonPhrasesForm::FillList() {
    Quiet = true;
    vstCommons->clear();
    QTreeWidgetItem* current = nullptr;
    for (const CommonPhrases::TPhraseRow& row : CommonPhrases::PhraseRows(Table)) {
        auto* item = new QTreeWidgetItem(vstCommons, {Text(row.Name)});
        // Keeps the phrase's index in the table with the row. The selection handler passes this to
        // FocusPhrase, not the row's position in the list.
        item->setData(0, Qt::UserRole, row.Index);
        item->setSizeHint(0, QSize(0, 20));
        if (row.Index == Editor.Current()) current = item;
    }
    if (current) {
        vstCommons->setCurrentItem(current);
        vstCommons->scrollToItem(current);
    }
    Quiet = false;
}

// Leaves the boxes alone during an edit, as filling them would overwrite unsaved typing. The index
// is validated before HasCurrent is asked, and the table is read only when there is a current
// phrase; an index of -1 must never reach Phrases[].
void TCommonPhrasesForm::ShowCurrent() {
    if (Editor.IsEditing()) return;
    Editor.ValidateCurrent();
    const bool has = Editor.HasCurrent();
    for (QWidget* w : {static_cast<QWidget*>(EditButton), static_cast<QWidget*>(DeleteButton)})
        w->setEnabled(has);
    for (QAction* a : {EditItem, DeleteItem, CopyItem})
        a->setEnabled(has);
    if (has)
        SetBoxesQuietly(Text(Table.Phrases[Editor.Current()].Name), Text(Table.Phrases[Editor.Current()].Text));
    else
        SetBoxesQuietly(QString(), QString());
}

// Switches the widgets only and does not start or end the edit in Editor, so callers change Editor
// first. During an edit the list is disabled to keep the selection still, and the boxes become
// writable. Outside one, Edit, Delete and Copy phrase also need a current phrase.
void TCommonPhrasesForm::SetEditing(bool on) {
    SaveButton->setEnabled(on);
    CancelButton->setEnabled(on);
    AddButton->setEnabled(!on);
    AddItem->setEnabled(!on);
    vstCommons->setEnabled(!on);
    const bool has = !on && Editor.HasCurrent();
    EditButton->setEnabled(has);
    DeleteButton->setEnabled(has);
    for (QAction* a : {EditItem, DeleteItem, CopyItem})
        a->setEnabled(has);
    RzMultiEdit5->setReadOnly(!on);
    RzMemo1->setReadOnly(!on);
}

void TCommonPhrasesForm::AddClick() {
    if (Editor.IsEditing()) return;
    // Checked before the edit begins, so nobody types a phrase that has no room in the table.
    if (Table.IsFull()) {
        ShowMessageBox(mkError, QString::fromLatin1(CommonPhrasesText::TableFull), QString());
        return;
    }
    Editor.BeginAdd();
    SetBoxesQuietly(QString(), QString());
    SetEditing(true);
    RzMemo1->setFocus();
    // A new phrase starts as unmodified: Cancel asks nothing until something has been typed.
    Editor.Modified = false;
}

// The boxes are not refilled, since ShowCurrent has already put the current phrase in them. When
// the editor refuses, nothing changes.
void TCommonPhrasesForm::EditClick() {
    if (!Editor.BeginEdit()) return;
    SetEditing(true);
    RzMultiEdit5->setFocus();
}

void TCommonPhrasesForm::SaveClick() {
    const QByteArray name = Bytes(RzMultiEdit5->text());
    const QByteArray text = Bytes(RzMemo1->toPlainText());
    // The first try does not accept a duplicate name. If the editor reports one and the answer is
    // 6, the same bytes are saved again with the third argument true; with another answer the edit
    // stays open at the name box.
    TCommonPhrasesEditor::TSaveOutcome outcome = Editor.Save(name, text);
    if (outcome == TCommonPhrasesEditor::soNeedsText) {
        ShowMessageBox(mkError, QString::fromLatin1(CommonPhrasesText::NeedsText), QString());
        RzMemo1->setFocus();
        return;
    }
    if (outcome == TCommonPhrasesEditor::soAskDuplicate) {
        if (ShowYesNoCancelBox(mkWarning, QString::fromLatin1(CommonPhrasesText::DuplicateName), QString()) != 6) {
            RzMultiEdit5->setFocus();
            return;
        }
        outcome = Editor.Save(name, text, true);
    }
    if (outcome != TCommonPhrasesEditor::soSaved) return;
    // The list must be enabled again before setFocus below, because a disabled widget cannot take
    // the focus.
    SetEditing(false);
    FillList();
    ShowCurrent();
    if (SavePhrases) SavePhrases();
    vstCommons->setFocus();
}

// Asks only when something was modified. Editor.Cancel() must come before ShowCurrent, which
// returns at once during an edit and so would leave the abandoned text in the boxes.
void TCommonPhrasesForm::CancelClick() {
    if (Editor.Modified &&
        ShowYesNoCancelBox(mkWarning, QString::fromLatin1(CommonPhrasesText::CancelChanges), QString()) != 6)
        return;
    if (Editor.IsEditing()) {
        Editor.Cancel();
        SetEditing(false);
        ShowCurrent();
    }
    vstCommons->setFocus();
}

void TCommonPhrasesForm::DeleteClick() {
    if (Editor.IsEditing()) return;
    if (!Editor.HasCurrent()) {
        Editor.ValidateCurrent();
        ShowCurrent();
        return;
    }
    if (ShowYesNoBox(mkWarning, QString::fromLatin1(CommonPhrasesText::DeletePhrase), QString()) != 6) return;
    Editor.DeleteCurrent();
    // Runs before FillList, the reverse of SaveClick: it validates the index after the deletion,
    // so the rebuilt list marks the phrase the editor ended on.
    ShowCurrent();
    FillList();
    if (SavePhrases) SavePhrases();
}

// Copies the whole stored text from the table, whatever part of it is selected in the box.
void TCommonPhrasesForm::CopyPhraseClick() {
    if (Editor.HasCurrent()) QApplication::clipboard()->setText(Text(Table.Phrases[Editor.Current()].Text));
}

void TCommonPhrasesForm::CopyClick() {
    // Qt separates the lines of selectedText() with U+2029, not a newline: two selected lines
    // "One" and "Two" come as one string with that character between them. It is replaced so that
    // other programs see a line break. Without a selection the whole box is copied, and an empty
    // box leaves the clipboard as it was.
    const QString selected = RzMemo1->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
    else if (!RzMemo1->toPlainText().isEmpty())
        QApplication::clipboard()->setText(RzMemo1->toPlainText());
}

// Close, Escape and the window's close button all end here. An edit under way is asked about even
// if nothing was typed, and an answer other than 6 keeps the dialog open. The edit is cancelled
// before Current() is stored, so the index written is the one the editor holds after leaving the
// edit.
void TCommonPhrasesForm::done(int result) {
    if (Editor.IsEditing()) {
        if (ShowYesNoCancelBox(mkWarning, QString::fromLatin1(CommonPhrasesText::LoseChanges), QString()) != 6) return;
        Editor.Cancel();
    }
    StoreWindowPlacement(this, QString::fromLatin1(ScreenKey));
    TSettingsStore::Instance().WriteInteger(AppSettings::SubKey(QString::fromLatin1(ScreenKey)),
                                            QStringLiteral("CurrentEditID"), Editor.Current());
    TSettingsStore::Instance().Flush();
    QDialog::done(result);
}
