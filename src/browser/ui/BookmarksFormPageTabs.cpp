// The page tab bar: one split button per live page with its caption fitted
// to the bar, its site icon or busy animation, its hint and its menu; tab
// clicks and right clicks, and bookmarks dropped on the bar.

#include "app/ui/BookmarksForm.h"

#include "browser/core/BrowserPageRules.h"
#include "browser/core/SiteIcons.h"
#include "browser/ui/WebControl.h"
#include "controls/NodeTreeDragModel.h"
#include "platform/AnsiCodec.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace BrowserPages;

namespace {

constexpr char TabProperty[] = "pageTab"; // a tab's page index
constexpr char FrameProperty[] = "busyFrame"; // the busy frame shown; absent when not busy

// The five frames of the busy animation: a ring with a turning arc.
QList<QIcon> MakeBusyFrames() {
    QList<QIcon> frames;
    for (int i = 0; i < 5; ++i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(190, 190, 190), 2));
        painter.drawEllipse(QRectF(2, 2, 12, 12));
        painter.setPen(QPen(QColor(40, 110, 200), 2));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so the
        // minus sign turns the arc clockwise. Frame 1 starts at -72 degrees (-1152) and the arc
        // spans 100 degrees (1600). Five steps of 72 make a full circle, so going from frame 4
        // back to frame 0 shows no jump.
        painter.drawArc(QRectF(2, 2, 12, 12), -i * 72 * 16, 100 * 16);
        frames << QIcon(pixmap);
    }
    return frames;
}

// Tells a page tab from other tool buttons by the index property alone. A tab stripped of that
// property no longer counts, even while it is still a child of the bar waiting to be deleted.
QToolButton* TabButton(QObject* object) {
    auto* button = qobject_cast<QToolButton*>(object);
    return button && button->property(TabProperty).isValid() ? button : nullptr;
}

// How often a page's rebuild looks again whether the tab menu has closed.
constexpr int TabMenuWaitMs = 100;

bool PageTabMenuOpen(const QToolBar* bar) {
    if (!bar) return false;
    const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
    return std::any_of(buttons.cbegin(), buttons.cend(), [](const QToolButton* button) {
        return TabButton(const_cast<QToolButton*>(button)) && button->menu() && button->menu()->isVisible();
    });
}

} // namespace

// The action count includes the separators: three tabs, each followed by one, count as six items.
int TBookmarksForm::CaptionBudget() const {
    const int items = int(BrowserPagesToolbar->actions().size());
    return BrowserPages::CaptionBudget(BrowserPagesToolbar->width(), items, ShowPageIcons,
                                       QFontMetrics(font()).horizontalAdvance(u'A'));
}

QIcon TBookmarksForm::CachedSiteIcon(const QString& address) {
    const QString name = SiteIcons::IconFileName(address);
    // A name of four characters or fewer counts as no icon. Like a missing or unreadable file, it
    // yields a null icon, for which the tab shows the globe.
    if (name.size() <= 4) return QIcon();
    const QString path = AppPaths::DataFile(QStringLiteral("favicons/") + name);
    if (!QFileInfo::exists(path)) return QIcon();
    const QPixmap pixmap(path);
    if (pixmap.isNull()) {
        // Damaged: fetched again when the site is next visited.
        QFile::remove(path);
        return QIcon();
    }
    return QIcon(pixmap);
}

void TBookmarksForm::RebuildPageTabs() {
    if (MakingPage || !BrowserPagesToolbar) return;
    LivePageCount = 0;
    // Measured while the old tabs are still on the bar, so this budget fits the previous number of
    // items. The resize call at the end fits the captions again for the new number.
    const int budget = CaptionBudget();
    Timer3->stop();
    BrowserPagesToolbar->setUpdatesEnabled(false);

    // The old tabs go later: a tab's click or menu item may be what runs
    // this rebuild.
    for (QAction* action : BrowserPagesToolbar->actions()) {
        BrowserPagesToolbar->removeAction(action);
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
            if (QWidget* old = widgetAction->defaultWidget()) {
                // Setting an invalid QVariant removes the property. The old tab stays a child of
                // the bar until the event loop deletes it, and findChildren still returns it;
                // without its index it is passed over by the caption, animation and open-menu
                // loops.
                old->setProperty(TabProperty, QVariant());
                old->hide();
            }
        action->deleteLater(); // a widget action frees its tab with it
    }

    // Counted ahead of the loop because even the first tab must know whether other live pages
    // exist.
    const int live = int(std::count_if(BrowserPageList.cbegin(), BrowserPageList.cend(),
                                       [](const TWBData& record) { return record.Live(); }));
    const int active = ActivePageIndex();
    for (int i = 0; i < BrowserPageList.size(); ++i) {
        TWBData& record = BrowserPageList[i];
        if (!record.Live()) continue;
        ++LivePageCount;
        TWebView* control = record.Control;
        // The tag and the tab carry the index in BrowserPageList, not the position on the bar: if
        // only pages 0 and 2 are live, the tabs are PageTab0 and PageTab2. The click and menu
        // handlers capture the same index, so the tabs must be rebuilt whenever indexes shift.
        control->Tag = i;
        auto* tab = new QToolButton(BrowserPagesToolbar);
        tab->setObjectName(QStringLiteral("PageTab%1").arg(i));
        tab->setProperty(TabProperty, i);
        tab->setPopupMode(QToolButton::MenuButtonPopup);
        tab->setCheckable(true);
        tab->setAutoRaise(true);
        const QString title = control->Title();
        const QString address = control->Address();
        tab->setText(TabCaption(title, address, budget));
        tab->setToolTip(TabHint(title, address));
        tab->setToolButtonStyle(ShowPageIcons ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
        if (control->Busy()) {
            // The first timer tick turns -1 into 0, so the animation starts with the picture set
            // here. Tabs of idle pages never get the property, and the timer leaves their icons
            // alone.
            tab->setProperty(FrameProperty, -1);
            tab->setIcon(BusyFrames.value(0));
        } else if (IsNotFoundTitle(control->page()->title())) {
            tab->setIcon(QIcon(QStringLiteral(":/orvelle/icons/process-stop.svg")));
        } else {
            const QIcon site = CachedSiteIcon(address);
            tab->setIcon(site.isNull() ? QIcon(QStringLiteral(":/orvelle/icons/globe.svg")) : site);
        }
        tab->setChecked(i == active);
        connect(tab, &QToolButton::clicked, this, [this, i] { PageTabClick(i); });
        tab->setMenu(PageTabMenu(i));
        // setMenu does not take ownership, so the menu is made a child of the tab and is deleted
        // with it. The window flags are passed along because setParent without them would turn the
        // popup into an embedded widget.
        tab->menu()->setParent(tab, tab->menu()->windowFlags());
        const bool closable = live > 1;
        // With a single live page, both "Close This Page" and "Close All Other Pages" are
        // disabled.
        for (QAction* item : tab->menu()->actions())
            if (item->objectName().startsWith(QStringLiteral("Close"))) item->setEnabled(closable);
        tab->installEventFilter(BrowserEvents);
        BrowserPagesToolbar->addWidget(tab);
        BrowserPagesToolbar->addSeparator();
    }

    BrowserPagesToolbar->setUpdatesEnabled(true);
    Timer3->start();
    BrowserPagesToolbarResize();
}

// A rebuild that a page asks for (it loaded, got its title or its icon)
// waits while the user has a tab's menu open: the rebuild would take the
// menu away from under the mouse. It runs once the menu has closed.
static void RunQueuedTabRebuild(TBookmarksForm& form) {
    if (form.Closing) {
        form.TabRebuildQueued = false;
        return;
    }
    if (PageTabMenuOpen(form.BrowserPagesToolbar)) {
        // The form is the timer's context object, so the call is dropped if the form is destroyed
        // first and the captured reference cannot dangle. The queued flag stays set during the
        // wait, so further requests join this one.
        QTimer::singleShot(TabMenuWaitMs, &form, [&form] { RunQueuedTabRebuild(form); });
        return;
    }
    // Cleared before the rebuild, so that a request made during it is queued instead of lost.
    form.TabRebuildQueued = false;
    form.RebuildPageTabs();
    form.UpdateStatus();
}

void TBookmarksForm::QueueTabRebuild() {
    if (TabRebuildQueued) return;
    TabRebuildQueued = true;
    // Runs from the event loop, not inside the caller; several requests made before then end in
    // one rebuild.
    QMetaObject::invokeMethod(this, [this] { RunQueuedTabRebuild(*this); }, Qt::QueuedConnection);
}

// The form owns the menu until the caller gives it to a tab.
QMenu* TBookmarksForm::PageTabMenu(int index) {
    auto* menu = new QMenu(this);
    const auto item = [this, menu](const QString& name, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction* show = item(QStringLiteral("ShowThisPage"), QStringLiteral("Show This Page"), [this, index] { PageTabClick(index); });
    QFont bold = show->font();
    bold.setBold(true);
    show->setFont(bold);
    menu->setDefaultAction(show);
    item(QStringLiteral("CloseThisPage"), QStringLiteral("Close This Page"), [this, index] { ClosePageClick(index); });
    item(QStringLiteral("CloseAllOtherPages"), QStringLiteral("Close All Other Pages"),
         [this, index] { CloseOtherPagesClick(index); });
    menu->addSeparator();
    // These actions are shared by the menus of all tabs; addAction leaves their ownership alone,
    // so they outlive each menu.
    menu->addAction(Command(QStringLiteral("NewBlankPage1")));
    menu->addAction(Command(QStringLiteral("NewHomePage1")));
    item(QStringLiteral("DuplicateThisPage"), QStringLiteral("Duplicate This Page"),
         [this, index] { DuplicatePageClick(index); });
    menu->addSeparator();
    // Has no handler: choosing it just closes the menu.
    menu->addAction(QStringLiteral("Cancel"));
    return menu;
}

void TBookmarksForm::BrowserPagesToolbarResize() {
    if (!BrowserPagesToolbar) return;
    const int budget = CaptionBudget();
    for (QToolButton* tab : BrowserPagesToolbar->findChildren<QToolButton*>()) {
        if (!TabButton(tab)) continue;
        const int index = tab->property(TabProperty).toInt();
        // A tab's index can be out of date until the next rebuild, so it is checked before Control
        // is used.
        if (index < 0 || index >= BrowserPageList.size() || !BrowserPageList[index].Live()) continue;
        const TWebView* control = BrowserPageList[index].Control;
        tab->setText(TabCaption(control->Title(), control->Address(), budget));
    }
}

// A tab, or its menu's "Show This Page"
void TBookmarksForm::PageTabClick(int index) {
    ShowBrowserPage(index);
    // A click toggles a checkable button, so clicking the active tab would uncheck it; the new
    // tabs take their checked state from the active page.
    RebuildPageTabs();
    UpdateStatus();
    if (TWebView* active = ActiveBrowser()) {
        SetAddressText(active->Address());
        UpdateAddressBarIcon();
    }
}

void TBookmarksForm::Timer3Timer() {
    if (Closing || !BrowserPagesToolbar) return;
    for (QToolButton* tab : BrowserPagesToolbar->findChildren<QToolButton*>()) {
        const QVariant frame = tab->property(FrameProperty);
        if (!frame.isValid() || !TabButton(tab)) continue;
        // Frames run 0 to 4 and then start over.
        const int next = frame.toInt() + 1 > 4 ? 0 : frame.toInt() + 1;
        tab->setProperty(FrameProperty, next);
        tab->setIcon(BusyFrames.value(next));
    }
}

// "Show Page Icon"
void TBookmarksForm::ShowPageIconsClick() {
    ShowPageIcons = Command(QStringLiteral("ShowPageIcons1"))->isChecked();
    RebuildPageTabs();
}

bool TBookmarksForm::BrowserPagesToolbarDragOver(const QMimeData& data) const {
    const TNodeDragData* nodes = TNodeDragData::Of(&data);
    // Only bookmarks dragged from this form's own tree are accepted, compared by address.
    return nodes && nodes->SourceTree() == &vdt && vdt.SelectedCount() > 0;
}

void TBookmarksForm::BrowserPagesToolbarDragDrop(int tabIndex) {
    TNode* first = vdt.GetFirstSelected();
    const TURLData* bookmark = first ? vdt.GetNodeData(first) : nullptr;
    if (!bookmark) return;
    const QString address = AnsiCodec::ToUnicode(bookmark->SiteURL);
    // A negative index means the drop did not land on a tab, and the bookmark gets a new page.
    // Only the first selected bookmark is opened.
    if (tabIndex >= 0) {
        ShowBrowserPage(tabIndex);
        RebuildPageTabs();
        UpdateStatus();
    } else {
        NewBrowserPage(QStringLiteral("about:blank"), false);
        RebuildPageTabs();
    }
    // BrowserGoClick takes no address, so the address bar is filled before it is called.
    SetAddressText(address);
    BrowserGoClick();
}

// Made once with the pane.
void InitBusyFrames(QList<QIcon>& frames) {
    frames = MakeBusyFrames();
}

// A right click on a tab opens its menu; elsewhere on the bar nothing.
bool TabRightClick(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu) return false;
    QToolButton* tab = TabButton(watched);
    if (!tab || !tab->menu()) return false;
    // popup returns at once, so the event loop keeps running and page events can arrive while the
    // menu is open.
    tab->menu()->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}
