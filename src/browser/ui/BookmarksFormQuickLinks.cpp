// The quick-links bar: one split button per link, its menu, the manager and
// entry dialogs, the add command of the URL list and drops on the bar.

#include "app/ui/BookmarksForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "browser/core/QuickLinks.h"
#include "browser/core/SiteIcons.h"
#include "browser/ui/QuickLinksForms.h"
#include "browser/ui/QuickLinksPanel.h"
#include "browser/ui/WebControl.h"
#include "controls/core/DropData.h"
#include "controls/NodeTreeDragModel.h"
#include "platform/AnsiCodec.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// Drags and right clicks on the bar and its buttons go to the window's handlers.
class TQuickLinksBarFilter : public QObject {
public:
    // The form is the parent, so the filter is freed with the window and can be found among its
    // direct children when new buttons need it.
    explicit TQuickLinksBarFilter(TBookmarksForm* form) : QObject(form), Form(form) {
        setObjectName(QString::fromLatin1(Name));
    }
    // Found again by this name: the class has no meta-object of its own, so
    // a search by its type would take any object.
    static constexpr char Name[] = "QuickLinksBarFilter";

protected:
    // One filter serves the bar and its link buttons, and watched tells which one got the event.
    // Returning true keeps the event from that widget; false lets it act as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast fits both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (Form->QuickLinksToolbarDragOver(*drag->mimeData(), drag->source()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The drop is tested again by the same rule as the drag. A refused one is still
            // swallowed, but is not accepted.
            if (!Form->QuickLinksToolbarDragOver(*drop->mimeData(), drop->source())) return true;
            drop->acceptProposedAction();
            // The event's position is relative to the watched widget, while QuickLinkButtonAt
            // searches in the bar's coordinates. A drop at (5, 4) on a button whose corner is at
            // (120, 2) in the bar becomes (125, 6).
            const QPoint pos = static_cast<QWidget*>(watched)->mapTo(Form->QuickLinksToolbar,
                                                                     drop->position().toPoint());
            Form->QuickLinksToolbarDragDrop(*drop->mimeData(), drop->source(), pos);
            return true;
        }
        case QEvent::ContextMenu:
            // The right button's press on a link button is the button's own:
            // its menu opens on the release, and the window's menu of bars
            // does not open over it.
            if (auto* button = qobject_cast<QToolButton*>(watched); button && button->menu()) {
                event->accept();
                return true;
            }
            // A right click beside the link buttons goes on to the window, which can then show its
            // own menu of bars.
            return false;
        case QEvent::MouseButtonRelease: {
            // "QuickLinksToolbarMouseUp": the right button pops up a link's menu.
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* button = qobject_cast<QToolButton*>(watched);
            // Other buttons fall through to false, so a left release still reaches the tool button
            // and makes its click.
            if (mouse->button() == Qt::RightButton && button && button->menu()) {
                button->menu()->popup(mouse->globalPosition().toPoint());
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    TBookmarksForm* Form;
};

// The first address a drop from another program carries.
QString DroppedAddress(const QMimeData& data) {
    // The formats are tried from the most exact to the loosest: URL list, Mozilla's link format,
    // then plain text. A format that holds only empty entries falls through to the next. For text,
    // the first line that is not blank counts, trimmed: a blank line followed by "  abc  " gives
    // "abc". An empty result means there is nothing to drop, and QuickLinksToolbarDragOver refuses
    // on it.
    if (data.hasUrls())
        for (const QUrl& url : data.urls())
            if (!url.isEmpty()) return url.toString();
    if (data.hasFormat(QStringLiteral("text/x-moz-url"))) {
        const QStringList urls = MozUrlAddresses(data.data(QStringLiteral("text/x-moz-url")));
        if (!urls.isEmpty()) return urls.first();
    }
    if (data.hasText())
        for (const QString& line : SplitTextLines(data.text()))
            if (!line.trimmed().isEmpty()) return line.trimmed();
    return QString();
}

} // namespace

void TBookmarksForm::ConnectQuickLinks() {
    // A row of its own, so the links have the window's width.
    insertToolBarBreak(QuickLinksToolbar);
    // Qt offers drags only to widgets that accept drops; without this the filter on the bar would
    // see none.
    QuickLinksToolbar->setAcceptDrops(true);
    QuickLinksToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QuickLinksToolbar->setIconSize(QSize(16, 16));
    QuickLinksToolbar->installEventFilter(new TQuickLinksBarFilter(this));
    // The buttons go in rows on one panel that fills the bar.
    QuickLinksToolbar->addWidget(new TQuickLinksPanel(QuickLinksToolbar));

    QAction* add = Command(QStringLiteral("TBItem394"), QStringLiteral("Add URL to Quick Links"));
    connect(add, &QAction::triggered, this, &TBookmarksForm::TBItem394Click);
    // The list's popup menu may not exist; the command is then made and connected all the same,
    // just not shown there.
    if (vdtPopupMenu) {
        vdtPopupMenu->addSeparator();
        vdtPopupMenu->addAction(add);
    }
    connect(Command(QStringLiteral("AddToQuickLinksToolbar1"), QStringLiteral("Add to Quick Links Toolbar")),
            &QAction::triggered, this, &TBookmarksForm::BrowserAddToQLClick);
    QAction* manage = Command(QStringLiteral("ManageQuickLink"), QStringLiteral("Manage Quick Links"));
    connect(manage, &QAction::triggered, this, &TBookmarksForm::ManageQuickLinkClick);
}

void TBookmarksForm::AddQuickLink(const QString& caption, const QString& url) {
    // Only the list changes here. The bar shows the new link after RebuildQuickLinksToolbar, which
    // the callers run themselves.
    QuickLinks::AddQuickLink(QuickLinkList, caption, url, PlaceNewQuickLinksOnStart);
}

// Makes the bar anew from QuickLinkList, one button per link, numbered by its place in the list.
// It has to run after every change of the list, because the buttons know their link only by that
// number. It needs the panel that ConnectQuickLinks puts on the bar and does nothing without it.
void TBookmarksForm::RebuildQuickLinksToolbar() {
    auto* panel = QuickLinksToolbar->findChild<TQuickLinksPanel*>();
    if (!panel) return;
    // Painting is held while the buttons are exchanged. A return added between here and the end
    // would have to turn it on again, or the bar would stay unpainted.
    QuickLinksToolbar->setUpdatesEnabled(false);
    panel->Clear();
    // Without the filter the buttons are still made, but a right click would not open their menu.
    QObject* filter = findChild<QObject*>(QString::fromLatin1(TQuickLinksBarFilter::Name), Qt::FindDirectChildrenOnly);
    const QIcon picture(QStringLiteral(":/orvelle/icons/globe.svg"));
    for (int i = 0; i < QuickLinkList.size(); ++i) {
        const TQuickLinkRecord& link = QuickLinkList[i];
        const QuickLinks::TButtonFace face = QuickLinks::ButtonFace(link, SiteRootURL(link.URL));
        auto* button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("QuickLink%1").arg(i));
        button->setText(face.Caption);
        button->setToolTip(face.Hint);
        button->setIcon(picture);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // This property marks a link's button: QuickLinkButtonAt passes over tool buttons that
        // lack it.
        button->setProperty("tag", i);
        // The menu is a child of the button and is freed with it.
        auto* menu = new QMenu(button);
        QAction* launch = menu->addAction(QStringLiteral("Launch This Quick Link"));
        QFont bold = launch->font();
        bold.setBold(true); // the default item
        launch->setFont(bold);
        // The number is captured by value and goes stale once the list changes. With links 0, 1
        // and 2, removing 0 moves the old link 1 to place 0, yet its button would still ask for 1
        // until the rebuild, and open the old link 2.
        connect(launch, &QAction::triggered, this, [this, i] { TBSubmenuItem35Click(i); });
        connect(menu->addAction(QStringLiteral("Remove This Quick Link")), &QAction::triggered, this,
                [this, i] { TBItem398Click(i); });
        connect(menu->addAction(QStringLiteral("Edit This Quick Link")), &QAction::triggered, this,
                [this, i] { EditQuickLinkClick(i); });
        // The shared command is only shown here; a menu does not take ownership of an action added
        // this way, so it outlives the button.
        menu->addAction(Command(QStringLiteral("ManageQuickLink")));
        menu->addSeparator();
        // Nothing is connected to this item: choosing it just closes the menu.
        menu->addAction(QStringLiteral("Cancel"));
        button->setMenu(menu);
        // With MenuButtonPopup only the arrow part opens the menu; a click on the rest launches
        // the link, like the first menu item.
        connect(button, &QToolButton::clicked, this, [this, i] { TBSubmenuItem35Click(i); });
        if (filter) button->installEventFilter(filter);
        panel->Append(button);
    }
    QuickLinksToolbar->setUpdatesEnabled(true);
}

void TBookmarksForm::TBSubmenuItem35Click(int tag) {
    // A tag outside the list is ignored, since a button can outlive its link for a moment before
    // the queued rebuild.
    if (tag < 0 || tag >= QuickLinkList.size()) return;
    OpenURL(QuickLinkList[tag].URL);
}

void TBookmarksForm::TBItem398Click(int tag) {
    if (!QuickLinks::RemoveQuickLink(QuickLinkList, tag)) return;
    // The bar is rebuilt after the menu that asked has closed.
    QMetaObject::invokeMethod(this, [this] { RebuildQuickLinksToolbar(); }, Qt::QueuedConnection);
}

void TBookmarksForm::EditQuickLinkClick(int tag) {
    if (tag < 0 || tag >= QuickLinkList.size()) return;
    // The dialog edits copies, so cancelling it leaves the link as it was. The bar is rebuilt only
    // if the list took the new values.
    QString caption = QuickLinkList[tag].Caption, url = QuickLinkList[tag].URL;
    if (!TQuickLinkEntryForm::Edit(this, caption, url)) return;
    if (!QuickLinks::EditQuickLink(QuickLinkList, tag, caption, url)) return;
    QMetaObject::invokeMethod(this, [this] { RebuildQuickLinksToolbar(); }, Qt::QueuedConnection);
}

void TBookmarksForm::ManageQuickLinkClick() {
    TQuickLinksForm manager(this);
    manager.setToolTipDuration(ShowHints ? -1 : 0);
    manager.Fill(QuickLinkList);
    // The manager is filled from the list and the list is replaced only on acceptance, as a whole;
    // any other end of the dialog drops the changes.
    if (ExecModal(manager) != QDialog::Accepted) return;
    QuickLinkList = manager.Manager.Links();
    // This command is also in the menu of each link button, so the rebuild waits in the event
    // queue until that menu is done with its button.
    QMetaObject::invokeMethod(this, [this] { RebuildQuickLinksToolbar(); }, Qt::QueuedConnection);
}

void TBookmarksForm::TBItem394Click() {
    TNode* row = vdt.FocusedNode();
    // A child row stands for the row above it, whose record supplies title and address. With no
    // focused row or no record, nothing is added.
    if (row && !vdt.IsTopLevel(row)) row = vdt.GetParent(row);
    const TURLData* record = row ? vdt.GetNodeData(row) : nullptr;
    if (!record) return;
    const QString url = AnsiCodec::ToUnicode(record->SiteURL);
    // The search gives the index of a link with this address, so 0 is a match too, and a negative
    // result means the address is new.
    if (QuickLinks::FindDuplicateURL(QuickLinkList, url) >= 0) {
        ShowMessageBox(mkError, QuickLinks::DuplicateURLMessage(url), QString());
        return;
    }
    AddQuickLink(AnsiCodec::ToUnicode(record->SiteTitle), url);
    RebuildQuickLinksToolbar();
}

void TBookmarksForm::BrowserAddToQLClick() {
    TWebView* page = ActiveBrowser();
    if (!page) return;
    const QString url = page->Address();
    // A page without an address gives no link; this is checked before the search for duplicates.
    if (url.isEmpty()) return;
    if (QuickLinks::FindDuplicateURL(QuickLinkList, url) >= 0) {
        ShowMessageBox(mkError, QuickLinks::DuplicateURLMessage(url), QString());
        return;
    }
    AddQuickLink(page->Title(), url);
    RebuildQuickLinksToolbar();
}

bool TBookmarksForm::QuickLinksToolbarDragOver(const QMimeData& data, QObject* source) {
    // Qt sets the source only for drags that start in this program. Of those, only the list view's
    // are taken, and only with a selected row; a drag from another program must carry an address.
    if (source) return source == vdtView && vdt.SelectedCount() > 0;
    return !DroppedAddress(data).isEmpty();
}

int TBookmarksForm::QuickLinkButtonAt(const QPoint& pos) const {
    // childAt gives the innermost widget, which may lie inside a button, so the search climbs
    // through the parents until it meets a link button or the bar itself. A point between the
    // buttons gives -1.
    QWidget* child = QuickLinksToolbar->childAt(pos);
    while (child && child != QuickLinksToolbar) {
        if (auto* button = qobject_cast<QToolButton*>(child); button && button->property("tag").isValid())
            return button->property("tag").toInt();
        child = child->parentWidget();
    }
    return -1;
}

void TBookmarksForm::QuickLinksToolbarDragDrop(const QMimeData& data, QObject* source, const QPoint& pos) {
    QString caption, url, helpPage;
    if (source) {
        if (source != vdtView) return;
        // However many rows are dragged, only the first selected one is used, and a child row
        // again stands for its parent.
        TNode* row = vdt.GetFirstSelected();
        if (row && !vdt.IsTopLevel(row)) row = vdt.GetParent(row);
        const TURLData* record = row ? vdt.GetNodeData(row) : nullptr;
        if (!record) return;
        caption = AnsiCodec::ToUnicode(record->SiteTitle);
        url = AnsiCodec::ToUnicode(record->SiteURL);
        helpPage = QString::fromLatin1(QuickLinksText::DropHelpPage);
    } else {
        // A drop from another program supplies only an address; the caption stays empty.
        url = DroppedAddress(data);
        if (url.isEmpty()) return;
        helpPage = QString::fromLatin1(QuickLinksText::TextDropHelpPage);
    }
    const int index = QuickLinkButtonAt(pos);
    // This answer stands when the drop did not hit a link's button: the index is then -1, no
    // question is asked and the link is added.
    QuickLinks::TDropAnswer answer = QuickLinks::TDropAnswer::daAddNew;
    if (index >= 0 && index < QuickLinkList.size()) {
        const QString shown =
            QuickLinks::ButtonFace(QuickLinkList[index], SiteRootURL(QuickLinkList[index].URL)).Caption;
        const int choice = ShowChoiceBox(mkConfirmation, QuickLinks::DropQuestion(shown), HelpFilePath() + helpPage,
                                         QStringLiteral("&Replace Link"), QStringLiteral("&Add New Link"),
                                         QStringLiteral("&Cancel"));
        // The box answers 6 for its first button and 7 for its second. Anything else counts as
        // cancel, so an unexpected answer changes no link.
        answer = choice == 6   ? QuickLinks::TDropAnswer::daReplace
                 : choice == 7 ? QuickLinks::TDropAnswer::daAddNew
                               : QuickLinks::TDropAnswer::daCancel;
    }
    QuickLinks::ApplyDrop(QuickLinkList, index, answer, caption, url, PlaceNewQuickLinksOnStart);
    // The drop event is still being handled here, and the rebuild clears the buttons it may have
    // landed on, so it is queued until the handler has returned.
    QMetaObject::invokeMethod(this, [this] { RebuildQuickLinksToolbar(); }, Qt::QueuedConnection);
}
