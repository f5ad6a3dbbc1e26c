/*
 * Shows one page's description in four tabs and runs the download queue from the last of them.
 * LoadFromBrowser makes row lists, sorts them by the remembered columns and shows them: images and
 * links are kept here and copied into tree items, while download rows live in Queue and are read
 * through a table model. Header clicks sort the rows themselves, not a view of them, so a row
 * number in the downloads list is also an index into Queue. The queue's signals refresh the model,
 * the panels and the buttons. Layout and sort order are read by the constructor and written on
 * close.
 */
#include "browser/ui/PageProps.h"

#include "app/ui/ModalRunner.h"
#include "base/FileFunctions.h"
#include "base/SettingsKeys.h"
#include "app/ui/FormPlacement.h"
#include "browser/ui/DialogButtons.h"
#include "controls/MultiEdit.h"
#include "platform/SettingsStore.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char PropsKey[] = "PageProps";

// The values are the model's column numbers, and dcCount must equal the number of names in
// headerData. Columns 7 to 10 have a heading but no enumerator: data() gives them empty text and
// the constructor hides them.
enum TDownloadColumn { dcNumber, dcURL, dcFilename, dcType, dcText, dcProgress, dcStatus, dcCount = 11 };

QString Key() {
    return AppSettings::SubKey(QString::fromLatin1(PropsKey));
}

// Number cells that sort and align as numbers.
class TRowItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
};

// The views' own sorting is not switched on here. The header is made clickable so that it emits
// sectionClicked, and the handlers connected to that signal sort the rows and set the arrow.
void SetUpList(QTreeView* list) {
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAlternatingRowColors(true);
    list->header()->setSectionsMovable(true);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    list->setUniformRowHeights(true);
}

// The "Progress" cell's bar behind its text, as far as the bytes have come.
class TProgressDelegate : public QStyledItemDelegate {
public:
    TProgressDelegate(const TDownloadQueue& queue, QObject* parent) : QStyledItemDelegate(parent), Queue(queue) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The row is checked against the queue because the index comes from the view, which may
        // hold more rows than the queue does at that moment.
        if (index.column() == dcProgress && index.row() < Queue.Rows().size()) {
            const double fraction = Downloads::ProgressFraction(Queue.Rows()[index.row()]);
            if (fraction > 0) {
                QRect bar = option.rect;
                // At a fraction of 0.5 a cell 100 pixels wide gets a bar of 50, which the inset of
                // 2 on both sides then cuts to 46. The lighter fill, one pixel further in, leaves
                // a darker rim.
                bar.setWidth(int(std::lround(fraction * bar.width())));
                bar.adjust(2, 2, -2, -2);
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(QColor(0x80, 0x80, 0x80));
                painter->drawRoundedRect(bar, 1.5, 1.5);
                painter->setBrush(QColor(0xC0, 0xC0, 0xC0));
                painter->drawRoundedRect(bar.adjusted(1, 1, -1, -1), 1.5, 1.5);
                // The base class paints next with the same painter, so the pen, brush and
                // antialiasing have to be put back first. Painting the bar before the base class
                // keeps the cell's text on top of it.
                painter->restore();
            }
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    const TDownloadQueue& Queue;
};

} // namespace

// The download rows as the list shows them.
class TDownloadListModel : public QAbstractTableModel {
public:
    // Passes the queue's two signals on to the views. A change of the whole list becomes a model
    // reset, which also drops the selection; a change of one row only refreshes that row, so
    // progress can be shown while the selection stays.
    explicit TDownloadListModel(TDownloadQueue& queue, QObject* parent) : QAbstractTableModel(parent), Queue(queue) {
        connect(&queue, &TDownloadQueue::RowsChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
        connect(&queue, &TDownloadQueue::RowChanged, this,
                [this](int row) { emit dataChanged(index(row, 0), index(row, dcCount - 1)); });
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(Queue.Rows().size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : dcCount; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= Queue.Rows().size()) return {};
        const TDownloadRow& row = Queue.Rows()[index.row()];
        if (role == Qt::TextAlignmentRole && index.column() == dcNumber)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
        case dcNumber:
            // The number is the row's place in the list, not a property of the download, so after
            // a sort the column still reads 1, 2, 3 from the top.
            return index.row() + 1;
        case dcURL:
            return row.URL;
        case dcFilename:
            // The page's file name stands in until the row has a SavedName.
            return row.SavedName.isEmpty() ? row.FileName : row.SavedName;
        case dcType:
            return row.Type;
        case dcText:
            return row.Text;
        case dcProgress:
            return Downloads::ProgressText(row);
        case dcStatus:
            return Downloads::StatusText(row);
        default:
            return QString();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList names = {"Number", "URL",    "Filename",     "Type",
                                          "Text",   "Progress", "Status",     "Size",
                                          "Elapsed Time", "Estimated Finish", "Speed"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= names.size()) return {};
        return names[section];
    }

private:
    TDownloadQueue& Queue;
};

// Builds the widgets first, then connects them, and loads the settings last, because restoring
// column widths and positions needs the headers to have their columns already.
TPageProps::TPageProps(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TPageProps"));
    setWindowTitle(QString::fromLatin1(PagePropertiesText::Caption));
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);

    auto* header = new QGridLayout;
    const auto box = [&](const QString& label, int row, TMultiEditInputType type) {
        header->addWidget(new QLabel(label, this), row, 0);
        auto* edit = new TRzMultiEdit(this);
        edit->SetInputType(type);
        edit->setReadOnly(true);
        header->addWidget(edit, row, 1);
        return edit;
    };
    PageTitle = box(QStringLiteral("Page Title"), 0, meString);
    auto* address = box(QStringLiteral("Page URL"), 1, meURL);
    PageURL = address;
    Referrer = box(QStringLiteral("Referrer"), 2, meString);
    layout->addLayout(header);

    // The order in which the tabs are added fixes the numbers that ShowTab takes.
    Tabs = new QTabWidget(this);
    SourceView = new QPlainTextEdit(this);
    SourceView->setReadOnly(true);
    SourceView->setLineWrapMode(QPlainTextEdit::NoWrap);
    SourceView->setFont(QFont(QStringLiteral("Verdana"), 8));
    Tabs->addTab(SourceView, QStringLiteral("Source"));

    vstImages = new QTreeWidget(this);
    // The order must match the strings FillImages puts into an item, height before width. The
    // double-click handler also relies on the address being in column 1, here and in the links
    // list.
    vstImages->setHeaderLabels({"Number", "Image URL", "Height", "Width", "File Size", "Alternative Text"});
    SetUpList(vstImages);
    Tabs->addTab(vstImages, QStringLiteral("Images"));
    vstLinks = new QTreeWidget(this);
    vstLinks->setHeaderLabels({"Number", "URL", "Type", "Text"});
    SetUpList(vstLinks);
    Tabs->addTab(vstLinks, QStringLiteral("Links"));
    // Room for the addresses at first; the user's own widths are stored.
    for (const auto& [list, widths] : {std::pair<QTreeWidget*, QList<int>>{vstImages, {55, 320, 60, 60, 80}},
                                       {vstLinks, {55, 380, 60}}})
        for (int i = 0; i < widths.size(); ++i)
            list->setColumnWidth(i, widths[i]);

    auto* downloads = new QWidget(this);
    auto* downloadsLayout = new QVBoxLayout(downloads);
    downloadsLayout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QToolBar(downloads);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TBSubmenuItem1 = new QToolButton(bar);
    TBSubmenuItem1->setText(QStringLiteral("Select All"));
    TBSubmenuItem1->setPopupMode(QToolButton::MenuButtonPopup);
    auto* kinds = new QMenu(TBSubmenuItem1);
    // The number is the tag handed to Downloads::RowsOfKind and stored in the settings. It is
    // independent of the menu order: the first entry has tag 3, the second tag 0.
    const QList<std::pair<QString, int>> kindItems = {{QStringLiteral("Select All"), 3},
                                                      {QStringLiteral("Select all Images (*.jpg, *.bmp, etc)"), 0},
                                                      {QStringLiteral("Select all Applications (*.exe)"), 1},
                                                      {QStringLiteral("Select all Archives (*.zip, *.arc, etc)"), 2}};
    for (const auto& [caption, tag] : kindItems)
        connect(kinds->addAction(caption), &QAction::triggered, this, [this, t = tag] { TBItem3Click(t); });
    TBSubmenuItem1->setMenu(kinds);
    // The button half repeats the kind chosen last; the arrow half opens the menu to choose
    // another.
    connect(TBSubmenuItem1, &QToolButton::clicked, this, &TPageProps::TBSubmenuItem1Click);
    bar->addWidget(TBSubmenuItem1);
    TBItem6 = bar->addAction(QStringLiteral("Download And Save Selected"));
    TBItem6->setToolTip(QStringLiteral("Begin Downloading Selected Files"));
    TBItem7 = bar->addAction(QStringLiteral("Stop"));
    TBItem7->setToolTip(QStringLiteral("Stop Download"));
    TBItem7->setEnabled(false);
    connect(TBItem6, &QAction::triggered, this, &TPageProps::TBItem6Click);
    connect(TBItem7, &QAction::triggered, this, &TPageProps::TBItem7Click);
    downloadsLayout->addWidget(bar);
    ProgressBar = new QProgressBar(downloads);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(10);
    ProgressBar->setMaximum(0);
    // Qt shows a range of 0 to 0 as a busy indicator, so an idle bar needs a range of 0 to 1 with
    // the value 0.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    downloadsLayout->addWidget(ProgressBar);
    vstDownloads = new QTreeView(downloads);
    SetUpList(vstDownloads);
    DownloadModel = new TDownloadListModel(Queue, this);
    vstDownloads->setModel(DownloadModel);
    vstDownloads->setItemDelegate(new TProgressDelegate(Queue, this));
    // Hidden before LoadSettings runs, so a stored visibility can still bring one of these columns
    // back.
    for (int column = 7; column < dcCount; ++column)
        vstDownloads->setColumnHidden(column, true);
    vstDownloads->setColumnWidth(dcNumber, 50);
    vstDownloads->setColumnWidth(dcURL, 220);
    downloadsLayout->addWidget(vstDownloads, 1);
    auto* credentials = new QHBoxLayout;
    credentials->addWidget(new QLabel(QStringLiteral("Username"), downloads));
    UserNameEdit = new TRzMultiEdit(downloads);
    credentials->addWidget(UserNameEdit);
    credentials->addWidget(new QLabel(QStringLiteral("Password"), downloads));
    auto* password = new TRzMultiEdit(downloads);
    password->SetPasswordChar(u'*');
    PasswordEdit = password;
    credentials->addWidget(PasswordEdit);
    downloadsLayout->addLayout(credentials);
    Tabs->addTab(downloads, QStringLiteral("Downloads"));
    layout->addWidget(Tabs, 1);

    auto* status = new QHBoxLayout;
    ElapsedPanel = new QLabel(QString::fromLatin1(Downloads::NotStartedElapsed), this);
    ItemsPanel = new QLabel(this);
    DonePanel = new QLabel(this);
    RemainPanel = new QLabel(this);
    for (QLabel* panel : {ElapsedPanel, ItemsPanel, DonePanel, RemainPanel}) {
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(90);
        status->addWidget(panel);
    }
    status->addStretch();
    CloseButton = NewStatusBarButton(QStringLiteral("&Close"), this);
    connect(CloseButton, &QAbstractButton::clicked, this, &QWidget::close);
    status->addWidget(CloseButton);
    layout->addLayout(status);

    connect(&Queue, &TDownloadQueue::StatusChanged, this, &TPageProps::UpdateDownloadStatus);
    connect(&Queue, &TDownloadQueue::ElapsedChanged, ElapsedPanel, &QLabel::setText);
    connect(vstImages->header(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClick(vstImages, c); });
    connect(vstLinks->header(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClick(vstLinks, c); });
    // Follows the same rule as HeaderClick but has its own handler, because the download rows
    // belong to the queue, which has to do the sorting. A column that does not sort returns before
    // the remembered order is touched.
    connect(vstDownloads->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!PageProperties::DownloadColumnSorts(column)) return;
        DownloadAscending = column == DownloadSort ? !DownloadAscending : true;
        DownloadSort = column;
        Queue.Sort(column, DownloadAscending);
        vstDownloads->header()->setSortIndicator(column, DownloadAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(vstImages, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // OpenURL is optional: while nobody has set it, a double-click does nothing.
        if (OpenURL) OpenURL(item->text(1));
    });
    connect(vstLinks, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (OpenURL) OpenURL(item->text(1));
    });
    // Takes the button's path, folder dialog included. The enabled state is tested because calling
    // the slot directly would get past the disabled button and start a second run during the
    // first.
    connect(vstDownloads, &QTreeView::doubleClicked, this, [this] {
        if (TBItem6->isEnabled()) TBItem6Click();
    });
    LoadSettings();
    // The item counts have no text until this call, and the buttons get their first state from the
    // idle queue.
    UpdateDownloadStatus();
}

TPageProps::~TPageProps() = default;

void TPageProps::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not move the window. Clearing the flag limits the centring to one show,
    // so a later one leaves the window where the user put it.
    if (event->spontaneous() || !PlaceOverOwner) return;
    PlaceOverOwner = false;
    CentreOverOwner(*this);
}

// Replaces what the previous page left in the tabs. Rows are sorted before they are shown, as the
// lists display them in the order they are given; the sort columns are kept from page to page. The
// host is remembered for the queue, which receives it when a download starts.
void TPageProps::LoadFromBrowser(const TPageDescription& page) {
    SourceView->setPlainText(PageProperties::SourceText(page.Source));
    PageTitle->setText(page.Title);
    PageURL->setText(page.URL);
    Referrer->setText(page.Referrer);
    PageHost = QUrl(page.URL).host();
    ImageRows = PageProperties::ImageRows(page);
    PageProperties::SortImageRows(ImageRows, ImageSort, ImageAscending);
    FillImages();
    LinkRows = PageProperties::LinkRows(page);
    PageProperties::SortLinkRows(LinkRows, LinkSort, LinkAscending);
    FillLinks();
    QList<TDownloadRow> downloads = PageProperties::DownloadRows(page);
    PageProperties::SortDownloadRows(downloads, DownloadSort, DownloadAscending);
    Queue.SetRows(downloads);
}

void TPageProps::ShowTab(int tab) {
    // Numbers out of range go to the nearest tab: -1 shows the source and 7 the downloads.
    Tabs->setCurrentIndex(std::clamp(tab, 0, 3));
}

// Rebuilds the list from ImageRows in their present order, so the caller sorts first. clear()
// deletes the old items along with their selection; the new ones are collected and added in one
// call, which spares the view an update per row, and the tree then owns them.
void TPageProps::FillImages() {
    vstImages->clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < ImageRows.size(); ++i) {
        const TPageImageRow& row = ImageRows[i];
        auto* item = new QTreeWidgetItem({QString::number(i + 1), row.URL, QString::number(row.Height),
                                          QString::number(row.Width), PageProperties::ImageFileSizeText(row.FileSize),
                                          row.AltText});
        // The columns that hold numbers: row number, height, width and file size.
        for (int c : {0, 2, 3, 4})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    vstImages->addTopLevelItems(items);
}

// Works as FillImages does, over LinkRows; only the row number is right-aligned here.
void TPageProps::FillLinks() {
    vstLinks->clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < LinkRows.size(); ++i) {
        auto* item = new QTreeWidgetItem({QString::number(i + 1), LinkRows[i].URL, LinkRows[i].Type, LinkRows[i].Text});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    vstLinks->addTopLevelItems(items);
}

// Sorts the images or the links by the clicked column. The references pick the members that belong
// to the list, so the new order is remembered for the next page and for SaveSettings.
void TPageProps::HeaderClick(QTreeWidget* list, int column) {
    const bool images = list == vstImages;
    if (images ? !PageProperties::ImageColumnSorts(column) : !PageProperties::LinkColumnSorts(column)) return;
    int& sort = images ? ImageSort : LinkSort;
    bool& ascending = images ? ImageAscending : LinkAscending;
    // Compared before sort is overwritten. Starting from -1, a click on column 2 sorts ascending,
    // a second click on it descending, and a click on another sortable column ascending again.
    ascending = column == sort ? !ascending : true;
    sort = column;
    if (images) {
        PageProperties::SortImageRows(ImageRows, sort, ascending);
        FillImages();
    } else {
        PageProperties::SortLinkRows(LinkRows, sort, ascending);
        FillLinks();
    }
    list->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Gives indexes into the queue's rows. The selection model reports rows in the order of its
// ranges, which depends on how the user selected them, so they are sorted to follow the list from
// top to bottom.
QList<int> TPageProps::SelectedDownloadRows() const {
    QList<int> rows;
    for (const QModelIndex& index : vstDownloads->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection with the rows of one kind. The tag is remembered even when no row
// matches, as the split button and the settings use it later.
void TPageProps::TBItem3Click(int tag) {
    SelectKind = tag;
    vstDownloads->clearSelection();
    // The rows are gathered and applied in one call, so the view is told of one change. If rows 0
    // and 3 match, it holds two ranges, both spanning the full width because selectedRows()
    // reports only rows selected in every column.
    QItemSelection selection;
    for (int row : Downloads::RowsOfKind(Queue.Rows(), tag))
        selection.select(DownloadModel->index(row, 0), DownloadModel->index(row, dcCount - 1));
    vstDownloads->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TPageProps::TBSubmenuItem1Click() {
    TBItem3Click(SelectKind);
}

// Asks for a folder and starts the selected rows. Leaving early, with nothing selected or the
// dialog cancelled, changes nothing in the queue.
void TPageProps::TBItem6Click() {
    const QList<int> rows = SelectedDownloadRows();
    if (rows.isEmpty()) return;
    // A save dialog serves as a folder chooser: the file name is just a notice such as "3 Files To
    // Save". No file of that name is written, hence no question about overwriting one.
    QFileDialog dialog(this, QStringLiteral("Choose A Folder To Save The Files To"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(Queue.SaveFolder);
    dialog.selectFile(rows.size() == 1 ? QStringLiteral("1 File To Save")
                                       : QStringLiteral("%1 Files To Save").arg(rows.size()));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // Only the folder of the chosen path is used.
    Queue.SaveFolder = QFileInfo(dialog.selectedFiles().first()).absolutePath();
    // The folder, the credentials and the host are handed over before DownloadRows, so that they
    // are in place when the run begins. Edits made to the boxes afterwards reach the queue with
    // the next start.
    Queue.UserName = UserNameEdit->text();
    Queue.Password = PasswordEdit->text();
    Queue.PageHost = PageHost;
    Queue.DownloadRows(rows);
    UpdateDownloadStatus();
}

void TPageProps::TBItem7Click() {
    Queue.Stop();
    UpdateDownloadStatus();
}

// Brings the panels, the bar and the buttons in line with the queue. It runs on the queue's
// StatusChanged and also directly after a start or a stop.
void TPageProps::UpdateDownloadStatus() {
    ItemsPanel->setText(QStringLiteral("Items: %1").arg(Queue.Items));
    DonePanel->setText(QStringLiteral("Done: %1").arg(Queue.Done));
    RemainPanel->setText(QStringLiteral("Remain: %1").arg(Queue.Remain));
    // With no items the range stays 0 to 1, since 0 to 0 would show as busy. With 5 items and 2
    // done the bar is two fifths full.
    ProgressBar->setRange(0, std::max(Queue.Items, 1));
    ProgressBar->setValue(Queue.Done);
    const bool running = Queue.IsRunning();
    // Stop is enabled exactly while the other two are not. Disabling the split button also keeps
    // its menu from changing the selection during a run.
    TBItem7->setEnabled(running);
    TBItem6->setEnabled(!running);
    TBSubmenuItem1->setEnabled(!running);
}

void TPageProps::LoadSettings() {
    const TWindowPlacement placement =
        ReadWindowPlacement(TSettingsStore::Instance(), QString::fromLatin1(PropsKey), TPlacementNames::pnPlain);
    ApplyWindowPlacement(this, placement);
    // One missing coordinate is enough to centre the window; a maximised one is left alone. The
    // move itself waits for showEvent.
    PlaceOverOwner = !placement.ShowMaximized() && (!placement.Left || !placement.Top);
    const TSettingsStore& store = TSettingsStore::Instance();
    // Without a stored tag the default stays; a stored 9 becomes 3.
    SelectKind = std::clamp(store.ReadInteger(Key(), "TBSubmenuItem1.tag").value_or(SelectKind), 0, 3);
    Queue.SaveFolder = store.ReadString(Key(), "defsavefolder").value_or(QString());
    // Restores one list's header and hands its sort order back through the two references. No rows
    // are sorted here: the order takes effect when LoadFromBrowser fills the lists.
    const auto readList = [&](QTreeView* list, const QString& name, int& sort, bool& ascending) {
        // Stored as 0 for ascending; a missing entry counts as ascending too.
        ascending = store.ReadInteger(Key(), name + ".Header.SortDirection").value_or(0) == 0;
        sort = store.ReadInteger(Key(), name + ".Header.SortColumn").value_or(-1);
        QHeaderView* header = list->header();
        for (int i = 0; i < header->count(); ++i) {
            // A width of 0 is skipped. Qt reports that size for a hidden section, so it is what
            // SaveSettings stores for one, and applying it would leave the column too narrow to
            // see once shown.
            if (auto width = store.ReadInteger(Key(), name + ".ListViewColWid." + QString::number(i)); width && *width > 0)
                header->resizeSection(i, *width);
            // moveSection works with visual positions, so the logical column i is first looked up
            // with visualIndex. Positions outside the header are ignored.
            if (auto pos = store.ReadInteger(Key(), name + ".ListViewColPos." + QString::number(i));
                pos && *pos >= 0 && *pos < header->count())
                header->moveSection(header->visualIndex(i), *pos);
            // A column without an entry keeps the visibility the constructor gave it.
            if (auto visible = store.ReadBool(Key(), name + ".ListViewColVis." + QString::number(i)))
                header->setSectionHidden(i, !*visible);
        }
        header->setSortIndicator(sort, ascending ? Qt::AscendingOrder : Qt::DescendingOrder); // -1: no glyph
    };
    readList(vstImages, "vstImages", ImageSort, ImageAscending);
    readList(vstLinks, "vstLinks", LinkSort, LinkAscending);
    readList(vstDownloads, "vstDownloads", DownloadSort, DownloadAscending);
}

// The counterpart of LoadSettings: entry names and the meaning of the values must agree in both,
// or a stored layout is not found again. The user name and password are not among the values
// written.
void TPageProps::SaveSettings() {
    StoreWindowPlacement(this, QString::fromLatin1(PropsKey));
    TSettingsStore& store = TSettingsStore::Instance();
    store.WriteInteger(Key(), "TBSubmenuItem1.tag", SelectKind);
    store.WriteString(Key(), "defsavefolder", Queue.SaveFolder);
    const auto writeList = [&](QTreeView* list, const QString& name, int sort, bool ascending) {
        QHeaderView* header = list->header();
        for (int i = 0; i < header->count(); ++i) {
            // Entries are named by the logical column number, which stays the same when the user
            // drags columns about; the place on screen is stored separately as the visual index.
            store.WriteInteger(Key(), name + ".ListViewColWid." + QString::number(i), header->sectionSize(i));
            store.WriteInteger(Key(), name + ".ListViewColPos." + QString::number(i), header->visualIndex(i));
            store.WriteBool(Key(), name + ".ListViewColVis." + QString::number(i), !header->isSectionHidden(i));
        }
        store.WriteInteger(Key(), name + ".Header.SortColumn", sort);
        store.WriteInteger(Key(), name + ".Header.SortDirection", ascending ? 0 : 1);
    };
    writeList(vstImages, "vstImages", ImageSort, ImageAscending);
    writeList(vstLinks, "vstLinks", LinkSort, LinkAscending);
    writeList(vstDownloads, "vstDownloads", DownloadSort, DownloadAscending);
    store.Flush();
}

// Ends the downloads together with the window, then stores the layout while the headers still
// exist. Both happen before the base class handles the event.
void TPageProps::closeEvent(QCloseEvent* event) {
    Queue.AbortAll();
    SaveSettings();
    QWidget::closeEvent(event);
}
