// The frame around the panes: the panes themselves, the status bar, the
// caption and the enabled state of the commands.

#include "app/ui/BookmarksForm.h"
#include "browser/ui/WebControl.h"

#include "app/core/FrameCommands.h"
#include "app/ui/CommandAction.h"
#include "controls/ExSplitter.h"
#include "controls/Themes.h"
#include "organizer/ui/URLListView.h"
#include "platform/GlobalHotKey.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// A panel that holds its children edge to edge.
QVBoxLayout* FlatLayout(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A pane that another part of the program fills: framed, so that it is seen
// as a place of its own while it is still empty.
QFrame* Pane(const QString& name, QWidget* parent) {
    auto* pane = new QFrame(parent);
    pane->setObjectName(name);
    pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    FlatLayout(pane);
    return pane;
}

TExSplitter* Splitter(const QString& name, TExSplitter::TAlign align, QWidget* parent) {
    auto* splitter = new TExSplitter(align, parent);
    splitter->setObjectName(name);
    // Panes are hidden only through the grip, never by dragging the bar
    // over them.
    splitter->setChildrenCollapsible(false);
    return splitter;
}

// Marks a command that the frame switched off because no handler was
// connected to it; it is switched on again once one is.
const char* const DisabledForNoHandler = "orvelleNoHandler";

} // namespace

void TBookmarksForm::CreateWidgets() {
    setObjectName(QStringLiteral("BookmarksForm"));
    resize(800, 600);

    // The client area holds both main splitters; the view layout shows one.
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    QVBoxLayout* mainLayout = FlatLayout(MainPanel);
    MainSplitterV = Splitter(QStringLiteral("MainSplitterV"), TExSplitter::alTop, MainPanel);
    MainSplitterH = Splitter(QStringLiteral("MainSplitterH"), TExSplitter::alLeft, MainPanel);
    mainLayout->addWidget(MainSplitterV);
    mainLayout->addWidget(MainSplitterH);
    MainSplitterH->hide();

    // The tab area: the tabs over the panel of the chosen tab.
    MainTabControl = new QWidget(MainPanel);
    MainTabControl->setObjectName(QStringLiteral("MainTabControl"));
    QVBoxLayout* tabLayout = FlatLayout(MainTabControl);
    MainTabBar = new QTabBar(MainTabControl);
    MainTabBar->setObjectName(QStringLiteral("MainTabBar"));
    MainTabBar->setExpanding(false);
    MainTabBar->setDrawBase(true);
    MainTabBar->addTab(QStringLiteral("  Navigator  "));
    MainTabBar->addTab(QStringLiteral("  Search  "));
    MainTabBar->addTab(QStringLiteral("  Notes  "));
    tabLayout->addWidget(MainTabBar);

    // Navigator: the folder tree beside or above the bookmarks body.
    NavigatorPanel = new QWidget(MainTabControl);
    NavigatorPanel->setObjectName(QStringLiteral("NavigatorPanel"));
    QVBoxLayout* navigatorLayout = FlatLayout(NavigatorPanel);
    BookmarksSplitterH = Splitter(QStringLiteral("BookmarksSplitterH"), TExSplitter::alLeft, NavigatorPanel);
    BookmarksSplitterV = Splitter(QStringLiteral("BookmarksSplitterV"), TExSplitter::alTop, NavigatorPanel);
    navigatorLayout->addWidget(BookmarksSplitterH);
    navigatorLayout->addWidget(BookmarksSplitterV);
    BookmarksSplitterV->hide();

    RzPanelTreeNav = new QWidget(NavigatorPanel);
    RzPanelTreeNav->setObjectName(QStringLiteral("RzPanelTreeNav"));
    vstView = new QTreeView(RzPanelTreeNav);
    vstView->setObjectName(QStringLiteral("vst"));
    vstView->setHeaderHidden(true);
    vstView->setUniformRowHeights(true);
    FlatLayout(RzPanelTreeNav)->addWidget(vstView);

    RzPanelBookmarks = new QWidget(NavigatorPanel);
    RzPanelBookmarks->setObjectName(QStringLiteral("RzPanelBookmarks"));
    QVBoxLayout* bodyLayout = FlatLayout(RzPanelBookmarks);
    BookmarksToolbarPanel = new QWidget(RzPanelBookmarks);
    BookmarksToolbarPanel->setObjectName(QStringLiteral("BookmarksToolbarPanel"));
    BookmarksToolbar = new QToolBar(QStringLiteral("Bookmarks toolbar"), BookmarksToolbarPanel);
    BookmarksToolbar->setObjectName(QStringLiteral("BookmarksToolbar"));
    BookmarksToolbar->setIconSize(QSize(16, 16));
    FlatLayout(BookmarksToolbarPanel)->addWidget(BookmarksToolbar);
    bodyLayout->addWidget(BookmarksToolbarPanel);

    // The URL list over the details panel.
    RzPanelURLs = new QWidget(RzPanelBookmarks);
    RzPanelURLs->setObjectName(QStringLiteral("RzPanelURLs"));
    ExSplitter1 = Splitter(QStringLiteral("ExSplitter1"), TExSplitter::alBottom, RzPanelURLs);
    FlatLayout(RzPanelURLs)->addWidget(ExSplitter1);
    bodyLayout->addWidget(RzPanelURLs, 1);

    URLsPanel = new QStackedWidget(ExSplitter1);
    vdtView = new TURLListView(URLsPanel);
    vdtView->setObjectName(QStringLiteral("vdt"));
    vdtView->setRootIsDecorated(false);
    vdtView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vdtView->setAllColumnsShowFocus(true);
    RzPanelHome = new QWidget(URLsPanel);
    RzPanelHome->setObjectName(QStringLiteral("RzPanelHome"));
    auto* home = new QVBoxLayout(RzPanelHome);
    auto* homeText = new QLabel(RzPanelHome);
    homeText->setObjectName(QStringLiteral("HomeText"));
    homeText->setAlignment(Qt::AlignCenter);
    homeText->setWordWrap(true);
    home->addWidget(homeText);
    URLsPanel->addWidget(vdtView);
    URLsPanel->addWidget(RzPanelHome);
    PanelURLDetail = Pane(QStringLiteral("PanelURLDetail"), ExSplitter1);
    // Open, the panel keeps room for a few lines however small the window
    // gets: the list above it gives up its rows first, down to its header.
    PanelURLDetail->setMinimumHeight(DetailsMinimumHeight);
    URLsPanel->setMinimumHeight(24);
    ExSplitter1->addWidget(URLsPanel);
    ExSplitter1->addWidget(PanelURLDetail);
    ExSplitter1->setStretchFactor(0, 1);
    ExSplitter1->setStretchFactor(1, 0);
    ExSplitter1->SetNeighbour(PanelURLDetail);
    ExSplitter1->setSizes({237, 63});

    RzPanelColButton = new QWidget(RzPanelURLs);
    RzPanelColButton->setObjectName(QStringLiteral("RzPanelColButton"));
    FlatLayout(RzPanelColButton);
    RzPanelColButton->hide(); // shown once it holds the column button

    // Search and Notes.
    SearchPanel = Pane(QStringLiteral("SearchPanel"), MainTabControl);
    NotesPanel = new QWidget(MainTabControl);
    NotesPanel->setObjectName(QStringLiteral("NotesPanel"));
    QVBoxLayout* notesLayout = FlatLayout(NotesPanel);
    NotesSplitterH = Splitter(QStringLiteral("NotesSplitterH"), TExSplitter::alLeft, NotesPanel);
    NotesSplitterV = Splitter(QStringLiteral("NotesSplitterV"), TExSplitter::alTop, NotesPanel);
    notesLayout->addWidget(NotesSplitterH);
    notesLayout->addWidget(NotesSplitterV);
    NotesSplitterV->hide();
    RzPanelNotesNav = Pane(QStringLiteral("RzPanelNotesNav"), NotesPanel);
    RzPanelNotesBody = Pane(QStringLiteral("RzPanelNotesBody"), NotesPanel);

    tabLayout->addWidget(NavigatorPanel, 1);
    tabLayout->addWidget(SearchPanel, 1);
    tabLayout->addWidget(NotesPanel, 1);
    SearchPanel->hide();
    NotesPanel->hide();
    connect(MainTabBar, &QTabBar::currentChanged, this, &TBookmarksForm::MainTabControlChange);

    BrowserPanel = Pane(QStringLiteral("BrowserPanel"), MainPanel);

    // The panes as built: the horizontal arrangement without the browser,
    // until the first show applies the view layout.
    MainSplitterV->addWidget(MainTabControl);
    MainSplitterV->addWidget(BrowserPanel);
    BrowserPanel->hide();
    BookmarksSplitterH->addWidget(RzPanelTreeNav);
    BookmarksSplitterH->addWidget(RzPanelBookmarks);
    NotesSplitterH->addWidget(RzPanelNotesNav);
    NotesSplitterH->addWidget(RzPanelNotesBody);
    for (TExSplitter* splitter : {MainSplitterV, MainSplitterH, BookmarksSplitterH, BookmarksSplitterV,
                                  NotesSplitterH, NotesSplitterV}) {
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
    }
    BookmarksSplitterH->setSizes({220, 580});
    NotesSplitterH->setSizes({220, 580});
    setCentralWidget(MainPanel);

    StatusFolders = new QLabel(this);
    StatusURLs = new QLabel(this);
    StatusFolders->setObjectName(QStringLiteral("StatusFolders"));
    StatusURLs->setObjectName(QStringLiteral("StatusURLs"));
    StatusFolders->setMinimumWidth(110);
    StatusURLs->setMinimumWidth(110);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setMaximumWidth(200);
    ProgressBar->setTextVisible(false);
    statusBar()->addWidget(StatusFolders);
    statusBar()->addWidget(StatusURLs);
    statusBar()->addPermanentWidget(ProgressBar);

    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);

    // The look of the whole program, and the global hot key.
    TeThemeEngine1 = new TThemeEngine(this);
    HotKeys = new TGlobalHotKey(this);
    connect(HotKeys, &TGlobalHotKey::Activated, this, &TBookmarksForm::WMHotKey);
}

QString TBookmarksForm::PageTitle() const {
    TWebView* active = const_cast<TBookmarksForm*>(this)->ActiveBrowser();
    return active ? active->Title() : QString();
}

QString TBookmarksForm::Caption() const {
    return FrameCaption(ShowAppCaptionType, OrvelleBrowserShown, CurrentFileName, PageTitle());
}

TFrameState TBookmarksForm::FrameState() const {
    TFrameState state;
    if (TNode* focused = vst.FocusedNode()) {
        state.FolderFocused = true;
        const TFolderData* data = vst.GetNodeData(focused);
        state.FocusedFolderIsRoot = data && data->FolderID == 0;
    }
    state.URLListBookmarks = vdt.ChildCount(nullptr);
    state.URLListHasFocusedRow = vdt.FocusedNode() != nullptr;
    state.URLListSelectedRows = vdt.SelectedCount();
    state.BrowserShown = OrvelleBrowserShown;
    if (TWebView* active = const_cast<TBookmarksForm*>(this)->ActiveBrowser()) {
        state.PageActive = true;
        state.PageBusy = active->Busy();
    }
    state.LivePageCount = LivePageCount;
    state.Modified = Modified;
    state.NoteOpen = NoteOpen;
    const QString paths[] = {IE_AppPath, Netscape_AppPath, Opera_AppPath, Custom_AppPath};
    for (size_t i = 0; i < state.ExternalBrowserFound.size(); ++i)
        state.ExternalBrowserFound[i] = !paths[i].isEmpty() && QFileInfo(paths[i]).isFile();
    return state;
}

void TBookmarksForm::ApplyCommandStates(const TCommandStates& states) {
    using namespace FrameCommands;
    const auto apply = [this](const QString& name, bool enabled) {
        if (QAction* action = FindCommand(name)) {
            action->setEnabled(enabled && CommandHasHandler(action));
            action->setProperty(DisabledForNoHandler, QVariant());
        }
    };
    QSet<QString> governed;
    const auto& groups = CommandGroupNames();
    for (int group = 0; group < cgCount; ++group)
        for (const QString& name : groups[size_t(group)]) {
            apply(name, states.Enabled(TCommandGroup(group)));
            governed.insert(name);
        }
    // "Add URL..." runs the handler of "Add a new URL".
    if (QAction* addURL = FindCommand(QString::fromLatin1(AddURL)))
        addURL->setEnabled(CommandHasHandler(FindCommand(QString::fromLatin1(NewURL))));
    for (size_t i = 0; i < states.ExternalBrowserButtons.size(); ++i) {
        apply(ExternalBrowserButtonNames()[i], states.ExternalBrowserButtons[i]);
        governed.insert(ExternalBrowserButtonNames()[i]);
    }
    const std::pair<const char*, bool> browserButtons[] = {{BrowserBack, states.Back},
                                                           {BrowserForward, states.Forward},
                                                           {BrowserStop, states.Stop},
                                                           {BrowserRefresh, states.Refresh}};
    for (const auto& [name, enabled] : browserButtons) {
        apply(QString::fromLatin1(name), enabled);
        governed.insert(QString::fromLatin1(name));
    }
    governed.insert(QString::fromLatin1(AddURL));

    // Every other command is left to its own rules, except that one
    // without a handler never looks usable.
    for (auto it = Commands.cbegin(); it != Commands.cend(); ++it) {
        if (governed.contains(it.key())) continue;
        QAction* action = it.value();
        if (!CommandHasHandler(action)) {
            if (action->isEnabled()) action->setProperty(DisabledForNoHandler, true);
            action->setEnabled(false);
        } else if (action->property(DisabledForNoHandler).toBool()) {
            action->setProperty(DisabledForNoHandler, QVariant());
            action->setEnabled(true);
        }
    }

    if (QAction* browser = FindCommand(QString::fromLatin1(OpenCloseBrowser))) {
        // One command, shown as "Close Orvelle Browser" while the browser
        // is shown and as "Open Orvelle Browser" while it is not.
        browser->setText(states.CloseBrowserVisible ? QStringLiteral("Close Orvelle Browser")
                                                    : QStringLiteral("Open Orvelle Browser"));
    }
    if (URLsMenu) URLsMenu->menuAction()->setEnabled(states.Enabled(cgA));
    if (BrowserMenu) {
        BrowserMenu->menuAction()->setEnabled(states.Enabled(cgS));
        BrowserMenu->menuAction()->setVisible(states.Enabled(cgS));
    }
    if (states.HideBrowserToolbars) HideBrowserToolbars();
}

void TBookmarksForm::RunCommandHandler(const QString& name) {
    QAction* action = FindCommand(name);
    if (!action || !CommandHasHandler(action)) return;
    emit action->triggered(action->isChecked());
}

namespace {

// The folder tree as the status counts walk it.
class TFolderWalk : public TFolderTreeWalk {
public:
    explicit TFolderWalk(const TFolderTree& tree) : Tree(tree) {}
    TNodeRef FirstChild(TNodeRef node) const override { return Tree.GetFirstChild(Node(node)); }
    TNodeRef Next(TNodeRef node) const override { return Tree.GetNext(Node(node)); }
    int Level(TNodeRef node) const override { return Tree.GetNodeLevel(Node(node)); }
    int URLCount(TNodeRef node) const override {
        const TFolderData* data = Tree.GetNodeData(const_cast<TNode*>(Node(node)));
        return data ? data->URLCount : 0;
    }

private:
    static const TNode* Node(TNodeRef node) { return static_cast<const TNode*>(node); }
    const TFolderTree& Tree;
};

} // namespace

void TBookmarksForm::UpdateStatus() {
    if (UpdatingStatus) return;
    UpdatingStatus = true;

    // The focused folder's count is its shown rows (each bookmark is a row
    // and its detail row); the folders below it add their stored counts.
    TNode* focused = vst.FocusedNode();
    const TStatusCounts counts = CountFolderStatus(TFolderWalk(vst), focused, vdt.TotalCount());
    if (focused) {
        if (TFolderData* data = vst.GetNodeData(focused);
            data && data->URLCount != counts.FocusedFolderURLs) {
            data->URLCount = counts.FocusedFolderURLs;
            vst.RepaintNode(focused);
        }
    }
    StatusFolders->setText(StatusFoldersText(counts.Folders));
    StatusURLs->setText(StatusURLsText(counts.URLs));

    const QString caption = Caption();
    setWindowTitle(caption);
    if (TrayIcon) TrayIcon->setToolTip(caption);

    ApplyCommandStates(CommandStates(FrameState()));

    UpdatingStatus = false;
}
