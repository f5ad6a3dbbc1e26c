// The address bar: the address box with its history, Go, the box's menu,
// the site-icon box and its drag-out, and bookmarks dropped on the bar.

#include "app/ui/BookmarksForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/MessageBoxes.h"
#include "browser/core/AddressHistory.h"
#include "browser/core/BrowserPageRules.h"
#include "browser/core/SiteIcons.h"
#include "browser/ui/ItemHistoryForm.h"
#include "browser/ui/WebControl.h"
#include "platform/AnsiCodec.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStringListModel>
#include <QToolBar>

using namespace AddressHistory;

// The box's own items are the working history. Callers change this copy and hand it back through
// SetHistory.
QStringList TBookmarksForm::AddressHistoryItems() const {
    QStringList items;
    for (int i = 0; i < UsersURL->count(); ++i)
        items << UsersURL->itemText(i);
    return items;
}

// The history into the box, keeping the box's text; the settings field
// follows, so the history is written whenever the settings are.
static void SetHistory(TBookmarksForm& form, const QStringList& history) {
    // Clearing and refilling an editable box changes its edit text as well, so the text is saved
    // first and put back last. The box's signals stay blocked meanwhile, so no listener sees the
    // texts in between.
    const QString text = form.UsersURL->currentText();
    form.UsersURL->blockSignals(true);
    form.UsersURL->clear();
    form.UsersURL->addItems(history);
    form.UsersURL->setEditText(text);
    form.UsersURL->blockSignals(false);
    form.AddressHistory = history;
}

void TBookmarksForm::SetAddressText(const QString& address) {
    UsersURL->setEditText(address);
}

// "Go", and Enter in the address box
void TBookmarksForm::BrowserGoClick() {
    const QString address = GoAddress(UsersURL->currentText());
    if (address.isEmpty()) return;
    QStringList history = AddressHistoryItems();
    // The history is updated before the navigation, so an address stays in it even when the
    // navigation fails. SetHistory keeps the text as typed, while the page gets the address
    // GoAddress made of it.
    if (AddGoAddress(history, address)) SetHistory(*this, history);
    NavigateActivePage(address);
    UpdateStatus();
}

void TBookmarksForm::NavigateActivePage(const QString& address) {
    TWebView* active = ActiveBrowser();
    // Without an active page nothing is opened and no message is shown.
    if (!active) return;
    const TResult<> navigated = active->Navigate(address);
    if (!navigated)
        ShowMessageBox(mkError, QString::fromLatin1(AddressHistoryText::NavigateFailed).arg(address, navigated.Error()),
                       QString());
    UpdateStatus();
}

// Tries three pictures in order: the site's cached icon, AddressBar.ico, and the built-in globe. A
// file that exists but cannot be loaded leaves the picture null, so the next source gets its turn.
void TBookmarksForm::UpdateAddressBarIcon() {
    QPixmap picture;
    const QString name = SiteIcons::IconFileName(UsersURL->currentText());
    const QString cached = AppPaths::DataFile(QStringLiteral("favicons/") + name);
    // The name ends in ".ico", which is 4 characters, so only a longer name has a stem. An empty
    // box gives exactly ".ico" and goes straight to the fallback.
    if (name.size() > 4 && QFileInfo::exists(cached)) picture.load(cached);
    if (picture.isNull()) {
        const QString fallback = AppPaths::ResourceFile(QStringLiteral("AddressBar.ico"));
        if (QFileInfo::exists(fallback)) picture.load(fallback);
        if (picture.isNull()) picture = QIcon(QStringLiteral(":/orvelle/icons/globe.svg")).pixmap(16, 16);
    }
    if (!picture.isNull()) SiteIconPicture = picture;

    // The box: window colour, a one-pixel frame, the icon at (3, 3).
    QPixmap box(22, 22);
    box.fill(palette().color(QPalette::Base));
    QPainter painter(&box);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel past the given width and height, so 21 fills the
    // 22-pixel box without losing its right and bottom edges.
    painter.drawRect(0, 0, box.width() - 1, box.height() - 1);
    // A larger picture is cut to its top left 16 by 16 pixels, not scaled. From 3 to 19 in a box
    // of 22, that leaves 3 pixels on each side, frame included.
    if (!SiteIconPicture.isNull()) painter.drawPixmap(3, 3, SiteIconPicture.copy(0, 0, 16, 16));
    painter.end();
    static_cast<QLabel*>(PageIconBox)->setPixmap(box);
}

// The address box's menu opens
void TBookmarksForm::UsersURLPopupMenuPopup() {
    // The commands are found by the names ConnectAddressBoxMenu gave them, so a name changed there
    // must change here too. Their states are worked out only at this moment, so this has to run
    // before the menu is shown.
    QLineEdit* edit = UsersURL->lineEdit();
    const bool selected = edit->hasSelectedText();
    const bool clipboardText = !QApplication::clipboard()->text().isEmpty();
    for (const char* name : {"UsersURLCut", "UsersURLCopy", "UsersURLDelete"})
        Command(QString::fromLatin1(name))->setEnabled(selected);
    for (const char* name : {"UsersURLPaste", "UsersURLPasteGo", "UsersURLClearPasteGo"})
        Command(QString::fromLatin1(name))->setEnabled(clipboardText);
    Command(QStringLiteral("UsersURLRemove"))->setEnabled(!UsersURL->currentText().isEmpty());
    Command(QStringLiteral("UsersURLClearHistory"))->setEnabled(UsersURL->count() > 0);
}

// The address comes from the first selected bookmark of the tree, not from the dropped data. The
// pane's event filter calls this after the drop event is over; with nothing selected, the box and
// the page stay as they are.
void TBookmarksForm::AddressBarDrop() {
    TNode* first = vdt.GetFirstSelected();
    const TURLData* bookmark = first ? vdt.GetNodeData(first) : nullptr;
    if (!bookmark) return;
    SetAddressText(AnsiCodec::ToUnicode(bookmark->SiteURL));
    BrowserGoClick();
}

// The address box's commands, made once with the pane.
void ConnectAddressBoxMenu(TBookmarksForm& form) {
    // Needs the menu to exist and the box to be editable already, since a box that is not editable
    // has no line edit. The handlers keep these pointers, so the widgets must not be replaced
    // later.
    QComboBox* box = form.UsersURL;
    QLineEdit* edit = box->lineEdit();
    QMenu* menu = form.UsersURLPopupMenu;
    const auto item = [&form, menu](const char* name, const QString& caption, auto handler) {
        QAction* action = form.Command(QString::fromLatin1(name), caption);
        QObject::connect(action, &QAction::triggered, &form, handler);
        menu->addAction(action);
        return action;
    };
    item("UsersURLCut", QStringLiteral("Cut"), [edit] { edit->cut(); });
    item("UsersURLCopy", QStringLiteral("Copy"), [edit] { edit->copy(); });
    // With a selection, del removes just that; without one it would remove the character after the
    // cursor, which is why the menu enables this command only for a selection.
    item("UsersURLDelete", QStringLiteral("Delete"), [edit] { edit->del(); });
    item("UsersURLSelectAll", QStringLiteral("Select All"), [edit] { edit->selectAll(); });
    item("UsersURLSelectAllCopy", QStringLiteral("Select All and Copy"), [edit] {
        edit->selectAll();
        edit->copy();
    });
    item("UsersURLPaste", QStringLiteral("Paste"), [edit] { edit->paste(); });
    // Pasting replaces the selection or inserts at the cursor, so the rest of the text goes along:
    // "a.com/" with "x" pasted at its end opens "a.com/x". The next command clears the box first
    // and opens the clipboard's text alone.
    item("UsersURLPasteGo", QStringLiteral("Paste and Go"), [&form, edit] {
        edit->paste();
        form.BrowserGoClick();
    });
    item("UsersURLClearPasteGo", QStringLiteral("Clear, Paste and Go"), [&form, edit] {
        edit->clear();
        edit->paste();
        form.BrowserGoClick();
    });
    menu->addSeparator();
    item("UsersURLDomain", QStringLiteral("Domain of URL"), [box] {
        if (!box->currentText().isEmpty()) box->setEditText(SiteIcons::DomainOfURL(box->currentText()));
    });
    item("UsersURLStripParams", QStringLiteral("Strip Params From URL"), [box] {
        if (!box->currentText().isEmpty()) box->setEditText(StripParams(box->currentText()));
    });
    menu->addSeparator();
    item("UsersURLSort", QStringLiteral("Sort URLs"), [&form] {
        QStringList history = form.AddressHistoryItems();
        SortHistory(history);
        SetHistory(form, history);
    });
    item("UsersURLRemove", QStringLiteral("Remove URL from History"), [&form, box] {
        const int answer = ShowChoiceBox(mkConfirmation, QString::fromLatin1(AddressHistoryText::RemoveItem),
                                         HelpFilePath() + QString::fromLatin1(AddressHistoryText::RemoveHelpPage),
                                         QStringLiteral("&Remove"), QStringLiteral("Do &Not Remove"),
                                         QStringLiteral("&Cancel"));
        // Any answer but 6 leaves the history alone.
        if (answer != 6) return;
        QStringList history = form.AddressHistoryItems();
        // SetHistory keeps the box's text, so the removed address stays visible and can still be
        // opened.
        if (RemoveExact(history, box->currentText())) SetHistory(form, history);
    });
    item("UsersURLClearHistory", QStringLiteral("Clear History of URLs"), [&form, box] {
        const int answer = ShowChoiceBox(mkConfirmation, QString::fromLatin1(AddressHistoryText::ClearHistory),
                                         HelpFilePath() + QString::fromLatin1(AddressHistoryText::ClearHelpPage),
                                         QStringLiteral("Clear &All"), QStringLiteral("Do &Not Clear"),
                                         QStringLiteral("&Cancel"));
        if (answer != 6) return;
        SetHistory(form, {});
        // SetHistory puts the old text back, so the box has to be emptied separately, after it.
        box->setEditText(QString());
    });
    // The custom policy replaces the line edit's standard menu with a signal. Its handler
    // refreshes the enabled states first, then opens the menu at the pointer; the point arrives in
    // the line edit's coordinates and must be mapped to the screen.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, &form, [&form, edit, menu](const QPoint& point) {
        form.UsersURLPopupMenuPopup();
        menu->popup(edit->mapToGlobal(point));
    });
}

// Dragging the address out of the icon box.
bool IconBoxPress(TBookmarksForm& form, QObject* watched, QEvent* event) {
    // True tells the event filter that the press is used up; false lets it travel on to the icon
    // box.
    if (watched != form.PageIconBox || event->type() != QEvent::MouseButtonPress) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || form.UsersURL->currentText().isEmpty())
        return false;
    // Neither object is deleted here: the drag takes over the data, and Qt disposes of the drag
    // when it is done. The exec call returns only when the drag has ended.
    auto* drag = new QDrag(form.PageIconBox);
    auto* data = new QMimeData;
    data->setText(form.UsersURL->currentText());
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::LinkAction);
    return true;
}

// "Edit URL History List"
void TBookmarksForm::EditURLHistoryClick() {
    QStringList history = AddressHistoryItems();
    QString chosen;
    ShowHistoryList(this, UsersURL->currentText(), history, chosen);
    // A text new to the history stays in it, whatever the dialog ended with.
    SetHistory(*this, history);
    // This has to follow SetHistory, which would otherwise put the old text back over the chosen
    // one.
    UsersURL->setEditText(chosen);
}

// The address bar changed size: the box takes the bar's width less the room
// of the label, the icon and the buttons, set only when it changes.
void TBookmarksForm::AddressToolbarResize() {
    const int width = BrowserPages::AddressBoxWidth(AddressToolbar->width());
    // Both limits equal the width once setFixedWidth has set it. Returning here spares the bar a
    // new layout, which could lead to another resize event and back to this method.
    if (UsersURL->minimumWidth() == width && UsersURL->maximumWidth() == width) return;
    AddressToolbar->setUpdatesEnabled(false);
    UsersURL->setFixedWidth(width);
    AddressToolbar->setUpdatesEnabled(true);
}
