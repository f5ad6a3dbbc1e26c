// The two view layouts: the tab area above the browser with the tree panels
// beside their bodies (0), or the tab area left of the browser with the tree
// panels above their bodies (1). Each layout has its own pair of splitters;
// switching moves the panes into the other pair and sizes them from the
// layout's stored slot.

#include "app/ui/BookmarksForm.h"

#include "app/core/FrameCommands.h"
#include "controls/ExSplitter.h"
#include "controls/core/WorkArea.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QIcon>
#include <QLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QWindow>

namespace {

// Gives every widget below the given one its geometry now, shown or not,
// so that splitter sizes can be set on real sizes before the window is
// painted.
void LayOutNow(QWidget* widget) {
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
    if (auto* splitter = qobject_cast<QSplitter*>(widget)) splitter->refresh();
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child); childWidget && !childWidget->isWindow())
            LayOutNow(childWidget);
}

// Puts first and second into the splitter as its two panes.
void Hold(TExSplitter* splitter, QWidget* first, QWidget* second) {
    splitter->insertWidget(0, first);
    splitter->insertWidget(1, second);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
}

// The first pane takes size; the second the rest of the splitter.
void SizeFirstPane(TExSplitter* splitter, int size) {
    const int length = splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    const int rest = qMax(0, length - size - splitter->handleWidth());
    splitter->setSizes({qMax(0, size), rest});
}

QIcon Picture(int imageIndex) {
    const QString file = FrameCommands::ImageListPictureFile(imageIndex);
    return file.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/orvelle/icons/") + file);
}

} // namespace

void TBookmarksForm::SetLayoutCommandTexts() {
    const TLayoutCommandTexts texts = LayoutCommandTexts(OrvelleBrowserShown);
    if (QAction* vertical = FindCommand(QString::fromLatin1(FrameCommands::ViewVertical))) {
        vertical->setText(texts.VerticalCaption);
        vertical->setIcon(Picture(texts.VerticalPicture));
    }
    if (QAction* horizontal = FindCommand(QString::fromLatin1(FrameCommands::ViewHorizontal))) {
        horizontal->setText(texts.HorizontalCaption);
        horizontal->setIcon(Picture(texts.HorizontalPicture));
    }
}

TLayoutCreationSizes TBookmarksForm::MeasureCreationSizes() {
    LayOutNow(this);
    TLayoutCreationSizes sizes;
    sizes.Navigator = RzPanelTreeNav->size();
    sizes.TabAreaHeight = MainTabControl->height();
    sizes.URLs = URLsPanel->size();
    sizes.Details = PanelURLDetail->size();
    return sizes;
}

void TBookmarksForm::ApplyViewLayout() {
    const int layout = CurrentViewIndex;
    TViewLayout& slot = CurrentViewLayout();

    // Painting waits until the panes are in their places.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    const auto release = qScopeGuard([this, updates] { setUpdatesEnabled(updates); });

    SetLayoutCommandTexts();

    if (layout == 0 || layout == 1) {
        const bool browser = OrvelleBrowserShown;
        const bool horizontal = layout == 0;

        // The window: maximised, or at the slot's bounds.
        if (slot.Maximized || MaximizeAtFirstLayout) {
            setWindowState(windowState() | Qt::WindowMaximized);
        } else {
            if (isMaximized()) setWindowState(windowState() & ~Qt::WindowMaximized);
            const QRect bounds = PlacedWindowBounds();
            resize(bounds.size());
            // Top and Left are where the window's frame begins. A window
            // about to be shown does not know its frame yet: its platform
            // window is told that the position includes it.
            if (QWindow* window = windowHandle())
                window->setFramePosition(bounds.topLeft());
            else
                move(bounds.topLeft());
        }
        MaximizeAtFirstLayout = false;

        // Every splitter lets go of its pane before the panes move; a
        // splitter that holds no pane keeps its collapsed state as a mark.
        TExSplitter* const splitters[] = {MainSplitterV,      MainSplitterH,  BookmarksSplitterH,
                                          BookmarksSplitterV, NotesSplitterH, NotesSplitterV};
        bool collapsed[std::size(splitters)];
        for (size_t i = 0; i < std::size(splitters); ++i) {
            collapsed[i] = splitters[i]->Collapsed();
            splitters[i]->SetNeighbour(nullptr);
        }

        TExSplitter* mainSplitter = horizontal ? MainSplitterV : MainSplitterH;
        TExSplitter* otherMain = horizontal ? MainSplitterH : MainSplitterV;
        TExSplitter* bookmarks = horizontal ? BookmarksSplitterH : BookmarksSplitterV;
        TExSplitter* otherBookmarks = horizontal ? BookmarksSplitterV : BookmarksSplitterH;
        TExSplitter* notes = horizontal ? NotesSplitterH : NotesSplitterV;
        TExSplitter* otherNotes = horizontal ? NotesSplitterV : NotesSplitterH;
        Hold(mainSplitter, MainTabControl, BrowserPanel);
        Hold(bookmarks, RzPanelTreeNav, RzPanelBookmarks);
        Hold(notes, RzPanelNotesNav, RzPanelNotesBody);
        MainTabControl->show();
        BrowserPanel->setVisible(browser);
        RzPanelTreeNav->show();
        RzPanelBookmarks->show();
        RzPanelNotesNav->show();
        RzPanelNotesBody->show();
        for (TExSplitter* shown : {mainSplitter, bookmarks, notes})
            shown->show();
        for (TExSplitter* hidden : {otherMain, otherBookmarks, otherNotes})
            hidden->hide();
        LayOutNow(this);

        // The client area once the window has its size.
        QSize client = MainPanel->size();
        if (isMaximized() && !isVisible()) {
            if (QScreen* screen = this->screen())
                client = screen->availableGeometry().size() - (size() - MainPanel->size());
        }
        const TViewLayoutGeometry geometry = ComputeViewLayout(layout, browser, slot, client);
        slot.MainSplitterHShrunken = geometry.MainSplitterHShrunken;
        slot.MainSplitterVShrunken = geometry.MainSplitterVShrunken;
        if (QAction* viewButton = FindCommand(QString::fromLatin1(FrameCommands::ViewButton)))
            viewButton->setIcon(Picture(geometry.ViewButtonPicture));

        if (browser) SizeFirstPane(mainSplitter, geometry.TabAreaSize);
        LayOutNow(MainTabControl);
        // The tabs not shown get the shown tab's place, so that their
        // splitters are sized on the room they will have.
        for (QWidget* panel : {NavigatorPanel, SearchPanel, NotesPanel}) {
            if (panel->isHidden()) {
                const QWidget* shown = !NavigatorPanel->isHidden() ? NavigatorPanel
                                       : !SearchPanel->isHidden()  ? SearchPanel
                                                                   : NotesPanel;
                panel->setGeometry(shown->geometry());
                LayOutNow(panel);
            }
        }
        const int navigatorSize = horizontal ? geometry.NavigatorWidth : geometry.NavigatorHeight;
        SizeFirstPane(bookmarks, navigatorSize);
        SizeFirstPane(notes, navigatorSize);
        LayOutNow(MainTabControl);

        // Collapsed states: the main splitter in use by the slot while the
        // browser is shown; every other one as it was.
        for (size_t i = 0; i < std::size(splitters); ++i) {
            TExSplitter* splitter = splitters[i];
            bool state = collapsed[i];
            if (splitter == mainSplitter) {
                if (!browser) {
                    splitter->SetCollapsed(state); // no pane to collapse without the browser
                    continue;
                }
                state = geometry.MainSplitterCollapsed;
            }
            if (splitter == mainSplitter) splitter->SetNeighbour(MainTabControl);
            if (splitter == bookmarks) splitter->SetNeighbour(RzPanelTreeNav);
            if (splitter == notes) splitter->SetNeighbour(RzPanelNotesNav);
            splitter->SetCollapsed(state);
        }
        LayOutNow(MainTabControl);

        if (FrameSettingsPending) ApplyPendingFrameSettings();
        // A details panel that leaves the list too little room.
        if (!ExSplitter1->Collapsed()) {
            const int corrected = CorrectedDetailsHeight(PanelURLDetail->height(), RzPanelURLs->height());
            if (corrected != PanelURLDetail->height()) {
                ExSplitter1->setSizes(
                    {qMax(0, RzPanelURLs->height() - corrected - ExSplitter1->handleWidth()), corrected});
            }
        }
        Command(QString::fromLatin1(FrameCommands::ShowFolders))->setChecked(!bookmarks->Collapsed());
        Command(QString::fromLatin1(FrameCommands::ShowDetails))->setChecked(!ExSplitter1->Collapsed());
    }

    // The column button's place in the list's top right corner.
    PlaceColumnButton();

    // The toolbars where this layout keeps them.
    if (const auto state = AppSettings::ReadToolbarsState(TSettingsStore::Instance(), layout))
        restoreState(*state);
}

QSize TBookmarksForm::NeededWindowSize() const {
    int width = std::max(minimumWidth(), menuBar()->sizeHint().width());
    const std::initializer_list<QToolBar*> rows[] = {
        {MainToolbar, AppToolbar}, {NavigatorToolbar, QuickLinksToolbar}, {BrowserToolbar, WebPageToolbar}};
    for (const auto& row : rows) {
        int rowWidth = 0;
        for (QToolBar* bar : row)
            if (bar && !bar->isHidden()) rowWidth += bar->sizeHint().width();
        width = std::max(width, rowWidth);
    }
    return {width, minimumHeight()};
}

QRect TBookmarksForm::PlacedWindowBounds() {
    const int layout = qBound(0, CurrentViewIndex, ViewLayoutCount - 1);
    const QRect stored = LayoutWindowBounds(CurrentViewLayout());
    const bool known = LayoutBoundsKnown[size_t(layout)];
    QScreen* screen = known ? QGuiApplication::screenAt(stored.center()) : nullptr;
    if (!screen) screen = this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return stored;
    const QRect workArea = screen->availableGeometry();
    // Stored places count from the frame's corner, sizes are the client's.
    // A frame not known yet (the window manager gives it on the first show)
    // is taken as a usual title bar and border.
    QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (margins.isNull()) margins = QMargins(4, 30, 4, 4);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QRect outer = known ? FitInWorkArea(QRect(stored.topLeft(), stored.size() + frame), workArea)
                              : FirstStartWindowBounds(workArea, NeededWindowSize() + frame);
    const QRect bounds(outer.topLeft(), outer.size() - frame);
    if (!known) {
        // The fitted place is the layout's own from now on, as a stored one.
        TViewLayout& slot = CurrentViewLayout();
        slot.Left = bounds.left();
        slot.Top = bounds.top();
        slot.Width = bounds.width();
        slot.Height = bounds.height();
        LayoutBoundsKnown[size_t(layout)] = true;
    }
    return bounds;
}

void TBookmarksForm::CaptureViewLayout() {
    LayoutBoundsKnown[size_t(qBound(0, CurrentViewIndex, ViewLayoutCount - 1))] = true;
    TViewLayout& slot = CurrentViewLayout();
    slot.Maximized = isMaximized();
    // A maximised window keeps the bounds it is given back when restored.
    const QRect bounds = isMaximized() ? normalGeometry() : QRect(pos(), size());
    slot.Top = bounds.top();
    slot.Left = bounds.left();
    slot.Width = bounds.width();
    slot.Height = bounds.height();
    slot.NavigatorVisible = RzPanelTreeNav->isVisibleTo(this);
    slot.NavigatorHeight = RzPanelTreeNav->height();
    slot.NavigatorWidth = RzPanelTreeNav->width();
    slot.MainSplitterHShrunken = MainSplitterH->Collapsed();
    slot.MainSplitterVShrunken = MainSplitterV->Collapsed();
    if (!slot.MainSplitterHShrunken) slot.MainTabControlWidth = MainTabControl->width();
    if (!slot.MainSplitterVShrunken) slot.MainTabControlHeight = MainTabControl->height();
    slot.URLsHeight = URLsPanel->height();
    slot.URLsWidth = URLsPanel->width();
    const bool detailsShown = PanelURLDetail->isVisibleTo(this) && !ExSplitter1->Collapsed();
    slot.BrowserVisible = !detailsShown;
    slot.BrowserWidth = PanelURLDetail->width();
    slot.BrowserHeight = PanelURLDetail->height();
    slot.DetailsVisible = detailsShown;
    slot.DetailsWidth = PanelURLDetail->width();
    slot.DetailsHeight = PanelURLDetail->height();
}

void TBookmarksForm::ViewButtonClick(QAction* sender) {
    if (!sender) return;
    TSettingsStore& store = TSettingsStore::Instance();
    AppSettings::WriteToolbarsState(store, CurrentViewIndex, saveState());
    CaptureViewLayout();
    const int tag = sender->data().toInt();
    if (tag >= 0 && tag <= 2) CurrentViewIndex = tag;
    ApplyViewLayout();
    // The pane places its picture by the layout.
    ShowURLDetails(vdt.FocusedNode());
}

void TBookmarksForm::MainTabControlChange(int index) {
    NavigatorPanel->setVisible(index == 0);
    SearchPanel->setVisible(index == 1);
    NotesPanel->setVisible(index == 2);
    if (QLayout* layout = MainTabControl->layout()) layout->activate();
}
