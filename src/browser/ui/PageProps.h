#pragma once
// The page-properties window: a page's title, address and referrer, its
// source, its images, its links, and the "Downloads" tab that fetches the
// files it links to into a chosen folder, ten at a time. One modeless window,
// filled from a TPageDescription that the browser's page makes.

#include "browser/core/DownloadQueue.h"
#include "browser/core/PageDescription.h"
#include "controls/MMButton.h"

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class TDownloadListModel;

class TPageProps : public QWidget {
    Q_OBJECT
public:
    explicit TPageProps(QWidget* parent = nullptr);
    ~TPageProps() override;

    // Fills the header and the four tabs from a page.
    void LoadFromBrowser(const TPageDescription& page);
    // Brings a tab forward: 0 "Source", 1 "Images", 2 "Links", 3 "Downloads".
    void ShowTab(int tab);

    void LoadSettings();
    void SaveSettings();

    // "Select All" and its kinds (tag 0 images, 1 applications, 2 archives, 3 all).
    void TBItem3Click(int tag);
    void TBSubmenuItem1Click();
    void TBItem6Click(); // "Download And Save Selected"
    void TBItem7Click(); // "Stop"
    void UpdateDownloadStatus();
    QList<int> SelectedDownloadRows() const;

    // Opens an address of the images or links list (double-click).
    std::function<void(const QString&)> OpenURL;

    QLineEdit* PageTitle;
    QLineEdit* PageURL;
    QLineEdit* Referrer;
    QTabWidget* Tabs;
    QPlainTextEdit* SourceView;
    QTreeWidget* vstImages;
    QTreeWidget* vstLinks;
    QTreeView* vstDownloads;
    QToolButton* TBSubmenuItem1; // "Select All", the split button
    QAction* TBItem6;            // "Download And Save Selected"
    QAction* TBItem7;            // "Stop"
    QProgressBar* ProgressBar;
    QLineEdit* UserNameEdit;
    QLineEdit* PasswordEdit;
    QLabel* ElapsedPanel;
    QLabel* ItemsPanel;
    QLabel* DonePanel;
    QLabel* RemainPanel;
    TMMButton* CloseButton;

    TDownloadQueue Queue;
    int SelectKind = 3; // the split button's remembered tag

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FillImages();
    void FillLinks();
    void HeaderClick(QTreeWidget* list, int column);

    QList<TPageImageRow> ImageRows;
    QList<TPageLinkRow> LinkRows;
    TDownloadListModel* DownloadModel = nullptr;
    QString PageHost;
    int ImageSort = -1, LinkSort = -1, DownloadSort = -1;
    bool ImageAscending = true, LinkAscending = true, DownloadAscending = true;
    bool PlaceOverOwner = false; // no stored place: the first show centres it over the main window
};
