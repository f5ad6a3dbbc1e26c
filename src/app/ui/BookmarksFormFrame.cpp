// The frame around the panes: widgets, menus, status bar and caption.

#include "app/ui/BookmarksForm.h"

#include "app/core/ExternalBrowsers.h"
#include "app/ui/HelpMenu.h"
#include "organizer/ui/URLListView.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

void TBookmarksForm::CreateWidgets() {
    setObjectName(QStringLiteral("BookmarksForm"));
    resize(800, 600);

    RzPanelBookmarks = new QSplitter(Qt::Horizontal, this);
    RzPanelBookmarks->setChildrenCollapsible(false);
    vstView = new QTreeView(RzPanelBookmarks);
    vstView->setObjectName(QStringLiteral("vst"));
    vstView->setHeaderHidden(true);
    vstView->setUniformRowHeights(true);

    URLsPanel = new QStackedWidget(RzPanelBookmarks);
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

    RzPanelBookmarks->addWidget(vstView);
    RzPanelBookmarks->addWidget(URLsPanel);
    RzPanelBookmarks->setStretchFactor(1, 1);
    RzPanelBookmarks->setSizes({220, 580});
    setCentralWidget(RzPanelBookmarks);

    StatusFolders = new QLabel(this);
    StatusURLs = new QLabel(this);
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
}

void TBookmarksForm::CreateMenus() {
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    MMButton11 = Command(QStringLiteral("MMButton11"), QStringLiteral("&Save"));
    connect(MMButton11, &QAction::triggered, this, &TBookmarksForm::MMButton11Click);
    MMButton11->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    FileMenu->addAction(MMButton11);
    TBItem74 = Command(QStringLiteral("TBItem74"), QStringLiteral("Save &as..."));
    connect(TBItem74, &QAction::triggered, this, &TBookmarksForm::TBItem74Click);
    FileMenu->addAction(TBItem74);
    FileMenu->addSeparator();
    Exit1 = Command(QStringLiteral("Exit1"), QStringLiteral("E&xit"));
    connect(Exit1, &QAction::triggered, this, &TBookmarksForm::Exit1Click);
    FileMenu->addAction(Exit1);

    ToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    const auto addHelpItem = [this](const QString& caption, int tag) {
        QAction* item = HelpMenu->addAction(caption);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] {
            THelpMenuContext context;
            context.Owner = this;
            context.OpenURL = [this](const QString& address) { OpenURL(address); };
            context.OpenURLExternal = [](const QString& address) { OpenURLExternal(address); };
            HelpMenuItemClick(tag, context);
        });
        return item;
    };
    addHelpItem(QStringLiteral("&Gettings started"), hmGettingStarted);
    addHelpItem(QStringLiteral("&Help on Orvelle"), hmHelpOnOrvelle)->setShortcut(QKeySequence(Qt::Key_F1));
    HelpMenu->addSeparator();
    addHelpItem(QStringLiteral("T&rel Orvelle website"), hmWebsite);
    addHelpItem(QStringLiteral("Orvelle Browser Support"), hmBrowserSupport);
    addHelpItem(QStringLiteral("Customer &Support EMail"), hmSupportEmail);
    addHelpItem(QStringLiteral("&Other Trel Products"), hmOtherProducts);
    HelpMenu->addSeparator();
    addHelpItem(QStringLiteral("&About Trel Orvelle"), hmAbout);
}

QString TBookmarksForm::Caption() const {
    const QString fileName = QFileInfo(CurrentFileName).fileName();
    if (!OrvelleBrowserShown) return QStringLiteral("Orvelle - ") + fileName;
    switch (ShowAppCaptionType) {
    case 0:
        return QStringLiteral("Orvelle");
    case 2:
        return QStringLiteral("Orvelle - "); // the active page's title, once pages exist
    default:
        return QStringLiteral("Orvelle - ") + fileName;
    }
}

void TBookmarksForm::UpdateStatus() {
    if (UpdatingStatus) return;
    UpdatingStatus = true;

    // The focused folder's count is its shown rows (each bookmark is a row
    // and its detail row); the folders below it add their stored counts.
    int folderCount = 0;
    int urlCount = 0;
    if (TNode* focused = vst.FocusedNode()) {
        urlCount = vdt.TotalCount() / 2;
        if (TFolderData* data = vst.GetNodeData(focused); data && data->URLCount != urlCount) {
            data->URLCount = urlCount;
            vst.RepaintNode(focused);
        }
        if (TNode* child = vst.GetFirstChild(focused)) {
            const int level = vst.GetNodeLevel(child);
            for (TNode* node = child; node && vst.GetNodeLevel(node) >= level; node = vst.GetNext(node)) {
                ++folderCount;
                if (const TFolderData* data = vst.GetNodeData(node)) urlCount += data->URLCount;
            }
        }
    }
    StatusFolders->setText(QStringLiteral("Folders: ") + QString::number(folderCount));
    StatusURLs->setText(QStringLiteral("URLs: ") + QString::number(urlCount));

    setWindowTitle(Caption());

    MMButton11->setEnabled(Modified);

    UpdatingStatus = false;
}
