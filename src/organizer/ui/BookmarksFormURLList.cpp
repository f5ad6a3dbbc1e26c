// The URL list: its fifteen columns and their settings, sorting by the
// header, the hints' switch, the thumbnail sizes, expanding and collapsing
// the detail rows, reordering rows by hand, and the list's menus.

#include "app/ui/BookmarksForm.h"

#include "app/core/AppSettings.h"
#include "base/DateFunctions.h"

#include "organizer/core/URLListCells.h"
#include "organizer/core/URLListRows.h"
#include "organizer/ui/DetailsBrowser.h"
#include "organizer/ui/HotIcons.h"
#include "controls/TreeViewBinding.h"
#include "organizer/ui/URLListView.h"
#include "platform/AnsiCodec.h"
#include "platform/NodeTreeModel.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolButton>

using namespace URLList;

namespace {

const int ThumbnailSizes[] = {0, 32, 64, 96, 128};
const char* const ThumbnailCaptions[] = {"Do Not Show Thumbnails", "Tiny (32 pixels)", "Small (64 pixels)",
                                         "Medium (96 pixels)", "Large (128 pixels)"};

// A family of items sharing a handler: the first item (tag 0) carries the
// handler's name, each further one the name, "_" and its tag.
QString FamilyName(const char* name, int tag) {
    return tag == 0 ? QString::fromLatin1(name) : QString::fromLatin1(name) + u'_' + QString::number(tag);
}

QString ColumnCommandName(int column) {
    return FamilyName("TBItem136", column);
}

QString ThumbnailCommandName(int size) {
    return FamilyName("TBItem280", size);
}

// The column button keeps to the header's top right: it is placed again
// whenever the list or its panel changes size.
class TColumnButtonPlacer : public QObject {
public:
    explicit TColumnButtonPlacer(TBookmarksForm* form) : QObject(form), Form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
            Form->PlaceColumnButton();
        return QObject::eventFilter(watched, event);
    }

private:
    TBookmarksForm* Form;
};

// A column fitted to its content looks at this many rows at most, and is
// made no wider than this, unless its caption needs more.
constexpr int RowsMeasured = 1000;
constexpr int FittedWidthMost = 300;
// Room a cell's text needs beside its width: the text's offset, the
// grid line and a little air.
constexpr int CellTextRoom = 8;

bool IsDateColumn(int column) {
    return column == ucLastVisit || column == ucDateAdded || column == ucLastCheck;
}

// "Hot" is at most 30 pixels wide and "Rtg %" at most 100.
int ColumnMostWidth(int column) {
    return column == ucHot ? 30 : column == ucRating ? 100 : QWIDGETSIZE_MAX;
}

} // namespace

void TBookmarksForm::BindURLRows(TURLTree& list, TNodeTreeModel* model, TURLListView* view,
                                 TThumbnailCache* thumbnails) {
    QStringList captions;
    for (int column = 0; column < ColumnCount; ++column)
        captions << ColumnHeader(column);
    model->SetHeaderCaptions(captions);
    model->OnHeaderData = [](int section, Qt::Orientation orientation, int role) -> QVariant {
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section == ucRating)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    };
    // Detail rows take neither the focus nor a place in the selection.
    model->OnFlags = [](TNode* node, int, Qt::ItemFlags flags) {
        if (!node->HasRecord()) flags &= ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        return flags;
    };
    list.OnGetText = [this, &list, view](TNode* node, int column, TTextType type) -> QString {
        if (type != TTextType::ttNormal) return {};
        if (const TURLData* row = list.GetNodeData(node)) {
            TCellTextOptions options;
            options.WantHiddenPasswords = WantHiddenPasswords;
            options.DateStyle = DataFormatOfDataGrid;
            return CellText(*row, column, options);
        }
        // A detail row reads as its bookmark's description, in the main column.
        const TURLData* owner = list.GetNodeData(list.GetParent(node));
        return owner && column == view->MainColumn() ? TURLListView::DetailText(*owner) : QString();
    };
    model->OnData = [&list](TNode* node, int column, int role) -> QVariant {
        if (role == Qt::DisplayRole) return list.OnGetText(node, column, TTextType::ttNormal);
        const TURLData* row = list.GetNodeData(node);
        if (role == Qt::DecorationRole && row && column == ucHot) return HotIcon(row->HotIcon);
        return {};
    };
    // Only bookmark rows take the focus.
    list.OnFocusChanging = [&list](TNode*, TNode* newNode) { return !newNode || list.IsTopLevel(newNode); };
    list.OnFreeNode = [thumbnails](TNode* node) { thumbnails->Forget(node); };
    URLListRows::SetCompare(list, [this] { return WantHiddenPasswords; });

    view->SetList(&list, model, this, thumbnails);
    // Before the binding hears of it: many rows expanding or collapsing at
    // once are taken in one layout.
    connect(model, &TNodeTreeModel::NodeExpansionChanged, view, [view](const QModelIndex& index, bool) {
        if (!index.isValid()) view->ExpectBulkExpansion();
    });
    new TTreeViewBinding(view, model);

    QHeaderView* header = view->header();
    connect(model, &TNodeTreeModel::SortStateChanged, header,
            [header](int column, Qt::SortOrder order) { header->setSortIndicator(column, order); });
    // The header also flips its own glyph on a click: the list's state is
    // put back after every click.
    connect(header, &QHeaderView::sectionClicked, this,
            [this, &list, view](int column) { URLRowsHeaderClick(list, view, column); });
    connect(header, &QHeaderView::sectionResized, this, [this, header](int column, int oldSize, int size) {
        // Never wider than the column may be ("Hot" 30, "Rtg %" 100), never
        // narrower than its caption. A hidden column is 0 wide; one being
        // shown (from 0) is sized by whatever shows it.
        if (size <= 0 || oldSize <= 0 || header->isSectionHidden(column)) return;
        const int bounded = std::clamp(size, std::min(ColumnMinimumWidth(column), ColumnMostWidth(column)),
                                       ColumnMostWidth(column));
        if (bounded != size) header->resizeSection(column, bounded);
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& pos) { ColumnPopupMenu->popup(header->mapToGlobal(pos)); });
}

void TBookmarksForm::ConnectURLList() {
    vdtListView = static_cast<TURLListView*>(vdtView);
    vdt.MultiSelect = true;
    vdtModel = new TNodeTreeModel(&vdt, this);
    BindURLRows(vdt, vdtModel, vdtListView, &URLThumbnails);
    vdt.OnFocusChanging = [this](TNode* oldNode, TNode* newNode) {
        return vdtFocusChanging(oldNode, newNode);
    };
    vdt.OnChange = [this](TNode* node) { vdtChange(node); };
    vdt.OnDragAllowed = [](TNode*) { return true; };
    vdt.OnDragOver = [this](TNodeTreeBase* source, TNode* target, TDropMode mode) {
        return vdtDragOver(source, target, mode);
    };
    vdt.OnDragDrop = [this](TNodeTreeBase* source, TNode* target, TDropMode mode) {
        vdtDragDrop(source, target, mode);
    };

    // ---- Commands and menus
    QAction* collapse =
        Command(QStringLiteral("TBItem5"), QStringLiteral("Co&llapse all comments and images"));
    collapse->setCheckable(true);
    connect(collapse, &QAction::triggered, this, &TBookmarksForm::TBItem5Click);
    QAction* expand = Command(QStringLiteral("TBItem16"), QStringLiteral("&Expand all comments and images"));
    expand->setCheckable(true);
    connect(expand, &QAction::triggered, this, &TBookmarksForm::TBItem16Click);

    ColumnPopupMenu = new QMenu(this);
    ColumnPopupMenu->setObjectName(QStringLiteral("ColumnPopupMenu"));
    ColumnsShownMenu = new QMenu(QStringLiteral("C&olumns Shown"), this);
    ColumnsShownMenu->setObjectName(QStringLiteral("ColumnsShownMenu"));
    for (const TColumnMenuItem& item : ColumnMenuItems()) {
        QAction* action = Command(ColumnCommandName(item.Column), QString::fromLatin1(item.Caption));
        action->setCheckable(true);
        action->setData(item.Column);
        const int column = item.Column;
        connect(action, &QAction::triggered, this, [this, column] { TBItem136Click(column); });
        ColumnPopupMenu->addAction(action);
        ColumnsShownMenu->addAction(action);
    }
    QAction* columnButton =
        Command(QStringLiteral("ColButton"), QStringLiteral("Show or Hide selective columns"));
    columnButton->setIcon(vdtView->style()->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton));
    columnButton->setToolTip(columnButton->text());
    connect(columnButton, &QAction::triggered, this, &TBookmarksForm::ColButtonClick);
    ColButton = new QToolButton(RzPanelColButton);
    ColButton->setObjectName(QStringLiteral("ColButton"));
    ColButton->setAutoRaise(true);
    ColButton->setFocusPolicy(Qt::NoFocus);
    ColButton->setDefaultAction(columnButton);
    RzPanelColButton->layout()->addWidget(ColButton);
    RzPanelColButton->show();
    RzPanelColButton->raise();
    auto* placer = new TColumnButtonPlacer(this);
    RzPanelURLs->installEventFilter(placer);
    URLsPanel->installEventFilter(placer);

    QAction* urlHints = Command(QStringLiteral("TBItem271"), QStringLiteral("Show URL tooltip"));
    urlHints->setCheckable(true);
    connect(urlHints, &QAction::triggered, this, &TBookmarksForm::TBItem271Click);

    ThumbnailDisplayMenu = new QMenu(QStringLiteral("Thumbnail Display..."), this);
    ThumbnailDisplayMenu->setObjectName(QStringLiteral("ThumbnailDisplayMenu"));
    auto* sizes = new QActionGroup(this);
    for (int i = 0; i < 5; ++i) {
        const int size = ThumbnailSizes[i];
        QAction* action = Command(ThumbnailCommandName(size), QString::fromLatin1(ThumbnailCaptions[i]));
        action->setCheckable(true);
        action->setData(size);
        sizes->addAction(action);
        connect(action, &QAction::triggered, this, [this, size] { TBItem280Click(size); });
        ThumbnailDisplayMenu->addAction(action);
    }

    QAction* moveUp = Command(QStringLiteral("TBItem319"), QStringLiteral("Move the selected URL up"));
    connect(moveUp, &QAction::triggered, this, [this] { TBItem319Click(0); });
    QAction* moveDown = Command(FamilyName("TBItem319", 1), QStringLiteral("Move the selected URL down"));
    connect(moveDown, &QAction::triggered, this, [this] { TBItem319Click(1); });

    vdtPopupMenu = new QMenu(this);
    vdtPopupMenu->setObjectName(QStringLiteral("vdtPopupMenu"));
    vdtPopupMenu->addAction(expand);
    vdtPopupMenu->addAction(collapse);
    vdtPopupMenu->addSeparator();
    vdtPopupMenu->addAction(moveUp);
    vdtPopupMenu->addAction(moveDown);
    vdtPopupMenu->addSeparator();
    vdtPopupMenu->addMenu(ThumbnailDisplayMenu);
    vdtPopupMenu->addMenu(ColumnsShownMenu);
    vdtPopupMenu->addAction(urlHints);
    // The same commands in the "&View" menu, ahead of the page tabs.
    if (ViewMenu) {
        QAction* before = FindCommand(QStringLiteral("BrowserPageTabs1"));
        if (!before || !ViewMenu->actions().contains(before)) before = nullptr;
        const QList<QAction*> viewItems = {expand, collapse, ThumbnailDisplayMenu->menuAction(),
                                           ColumnsShownMenu->menuAction(), urlHints};
        ViewMenu->insertActions(before, viewItems);
        ViewMenu->insertSeparator(before);
    }
    vdtView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vdtView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { vdtPopupMenu->popup(vdtView->viewport()->mapToGlobal(pos)); });

    // ---- The details pane, in the panel under the list
    rv = new TDetailsBrowser(PanelURLDetail);
    rv->setObjectName(QStringLiteral("rv"));
    // The panel is as small as the window's layouts make it.
    rv->setMinimumSize(1, 1);
    PanelURLDetail->layout()->addWidget(rv);
    connect(rv, &QTextBrowser::anchorClicked, this, &TBookmarksForm::rvJump);

    rvPopupMenu = new QMenu(this);
    rvPopupMenu->setObjectName(QStringLiteral("rvPopupMenu"));
    const std::pair<const char*, const char*> detailItems[] = {
        {"TBItem315", "Show Site URL"},           {"TBItem317", "Show Site Title"},
        {"TBItem318", "Show Contact EMail"},      {"TBItem316", "Show Contact Name"},
        {"TBItem321", "Show User Name"},          {"TBItem322", "Show Password"},
        {"TBItem323", "Show Password Reference"}, {"TBItem324", "Show Date Submitted"},
        {"TBItem325", "Show Date of Last Visit"}, {"TBItem326", "Show Description / Comments"},
        {"TBItem327", "Show Thumbnail Image"},
    };
    for (const auto& [name, caption] : detailItems) {
        QAction* action = Command(QString::fromLatin1(name), QString::fromLatin1(caption));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &TBookmarksForm::TBItem315Click);
        rvPopupMenu->addAction(action);
    }
    rvPopupMenu->addSeparator();
    QAction* selectAll = Command(QStringLiteral("TBItem311"), QStringLiteral("Select All"));
    connect(selectAll, &QAction::triggered, this, &TBookmarksForm::TBItem311Click);
    rvPopupMenu->addAction(selectAll);
    rv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { rvPopupMenu->popup(rv->viewport()->mapToGlobal(pos)); });

    ApplyURLListSettings();
}

void TBookmarksForm::ApplyURLListSettings() {
    // Columns: widths, order, visibility.
    QHeaderView* header = vdtView->header();
    const auto firstWidths = AppSettings::DefaultURLListColumns();
    for (int column = 0; column < ColumnCount; ++column) {
        const TListColumnSetting& setting = URLListColumns[column];
        header->setSectionHidden(column, !setting.Visible);
        int width = setting.Width;
        // A shown column still at its first width is fitted to what it shows,
        // and none is narrower than its caption. A hidden one keeps its width
        // until it is shown (TBItem136Click).
        if (setting.Visible) {
            if (width == firstWidths[size_t(column)].Width) width = FittedColumnWidth(column);
            width = std::max(width, std::min(ColumnMinimumWidth(column), ColumnMostWidth(column)));
        }
        if (width > 0) header->resizeSection(column, width);
    }
    for (int place = 0; place < ColumnCount; ++place)
        for (int column = 0; column < ColumnCount; ++column)
            if (URLListColumns[column].Position == place)
                header->moveSection(header->visualIndex(column), place);
    for (const TColumnMenuItem& item : ColumnMenuItems())
        Command(ColumnCommandName(item.Column))->setChecked(!header->isSectionHidden(item.Column));

    vdt.SetSortState(URLListSortColumn >= 0 && URLListSortColumn < ColumnCount ? URLListSortColumn : -1,
                     URLListSortDirection == 1 ? TSortDirection::sdDescending : TSortDirection::sdAscending);

    for (int size : ThumbnailSizes)
        Command(ThumbnailCommandName(size))->setChecked(size == ThumbnailDisplaySize);
    Command(QStringLiteral("TBItem16"))->setChecked(AlwaysExpandedComments);
    Command(QStringLiteral("TBItem5"))->setChecked(!AlwaysExpandedComments);
    QAction* urlHints = Command(QStringLiteral("TBItem271"));
    urlHints->setChecked(ShowURLHints);
    urlHints->setEnabled(ShowHints);

    const std::pair<const char*, bool> details[] = {
        {"TBItem315", DetailsShowSiteURL},           {"TBItem316", DetailsShowContactName},
        {"TBItem317", DetailsShowSiteTitle},         {"TBItem318", DetailsShowContactEMail},
        {"TBItem321", DetailsShowUserName},          {"TBItem322", DetailsShowPassword},
        {"TBItem323", DetailsShowPasswordReference}, {"TBItem324", DetailsShowDateSubmitted},
        {"TBItem325", DetailsShowDateLastVisit},     {"TBItem326", DetailsShowDescription},
        {"TBItem327", DetailsShowThumbnail},
    };
    for (const auto& [name, checked] : details)
        Command(QString::fromLatin1(name))->setChecked(checked);

    vdtListView->RelayoutRows();
    ShowURLDetails(vdt.FocusedNode());
}

void TBookmarksForm::CaptureURLListSettings() {
    QHeaderView* header = vdtView->header();
    for (int column = 0; column < ColumnCount; ++column) {
        TListColumnSetting& setting = URLListColumns[column];
        setting.Visible = !header->isSectionHidden(column);
        if (setting.Visible) setting.Width = header->sectionSize(column);
        setting.Position = header->visualIndex(column);
    }
    URLListSortColumn = vdt.SortColumn();
    URLListSortDirection = vdt.SortDirection() == TSortDirection::sdDescending ? 1 : 0;
}

void TBookmarksForm::SortURLList() {
    URLListRows::Sort(vdt, vdt.SortColumn(), vdt.SortDirection(), WantHiddenPasswords);
}

bool TBookmarksForm::vdtFocusChanging(TNode*, TNode* newNode) {
    // Only bookmark rows take the focus.
    return !newNode || vdt.IsTopLevel(newNode);
}

void TBookmarksForm::vdtChange(TNode* node) {
    if (BulkTreeUpdate) return;
    UpdateStatus();
    ClearURLDetails();
    if (node) ShowURLDetails(node);
    FollowImageViewer(node);
}

void TBookmarksForm::vdtHeaderClick(int column) {
    URLRowsHeaderClick(vdt, vdtView, column);
}

void TBookmarksForm::URLRowsHeaderClick(TURLTree& list, QTreeView* view, int column) {
    if (ColumnSortsOnClick(column)) {
        TSortDirection direction = list.SortDirection();
        if (column == list.SortColumn())
            direction = direction == TSortDirection::sdAscending ? TSortDirection::sdDescending
                                                                 : TSortDirection::sdAscending;
        list.SetSortState(column, direction);
        URLListRows::Sort(list, list.SortColumn(), list.SortDirection(), WantHiddenPasswords);
    }
    // The header shows the list's sort state, whatever was clicked.
    view->header()->setSortIndicator(list.SortColumn(), list.SortDirection() == TSortDirection::sdAscending
                                                            ? Qt::AscendingOrder
                                                            : Qt::DescendingOrder);
}

bool TBookmarksForm::vdtDragOver(TNodeTreeBase* source, TNode* target, TDropMode) {
    // Rows of this list only, over a bookmark row other than the focused one.
    return source == &vdt && target && target->HasRecord() && target != vdt.FocusedNode();
}

void TBookmarksForm::vdtDragDrop(TNodeTreeBase* source, TNode* target, TDropMode mode) {
    if (source != &vdt) return;
    URLListRows::MoveFocusedRowTo(vdt, target, mode == TDropMode::dmBelow);
    DocumentChanged();
}

// "Co&llapse all comments and images"
void TBookmarksForm::TBItem5Click() {
    vdt.FullCollapse();
    AlwaysExpandedComments = false;
    Command(QStringLiteral("TBItem5"))->setChecked(true);
    Command(QStringLiteral("TBItem16"))->setChecked(false);
    if (TNode* focused = vdt.FocusedNode()) vdt.ScrollIntoView(focused, false);
}

// "&Expand all comments and images"
void TBookmarksForm::TBItem16Click() {
    vdt.FullExpand();
    AlwaysExpandedComments = true;
    Command(QStringLiteral("TBItem16"))->setChecked(true);
    Command(QStringLiteral("TBItem5"))->setChecked(false);
    if (TNode* focused = vdt.FocusedNode()) vdt.ScrollIntoView(focused, false);
}

void TBookmarksForm::TBItem136Click(int column) {
    QHeaderView* header = vdtView->header();
    if (column < 0 || column >= ColumnCount) return;
    const bool show = header->isSectionHidden(column);
    header->setSectionHidden(column, !show);
    // Shown for the first time (still the sliver it starts as): as wide as
    // its content; never narrower than its caption.
    if (show && (header->sectionSize(column) == AppSettings::DefaultURLListColumns()[size_t(column)].Width ||
                 header->sectionSize(column) < ColumnMinimumWidth(column)))
        header->resizeSection(column, FittedColumnWidth(column));
    for (const TColumnMenuItem& item : ColumnMenuItems())
        Command(ColumnCommandName(item.Column))->setChecked(!header->isSectionHidden(item.Column));
    vdtListView->RelayoutRows();
}

// "Show or Hide selective columns"
void TBookmarksForm::ColButtonClick() {
    ColumnPopupMenu->popup(ColButton->mapToGlobal(QPoint(0, ColButton->height())));
}

// "Show URL tooltip"
void TBookmarksForm::TBItem271Click() {
    ShowURLHints = Command(QStringLiteral("TBItem271"))->isChecked();
    if (!ShowURLHints) vdtListView->HideHint();
}

void TBookmarksForm::TBItem280Click(int size) {
    ThumbnailDisplaySize = size;
    for (int each : ThumbnailSizes)
        Command(ThumbnailCommandName(each))->setChecked(each == size);
    vdtListView->RelayoutRows();
}

void TBookmarksForm::TBItem319Click(int tag) {
    if (!vst.GetFirstSelected() || !vdt.FocusedNode()) return;
    URLListRows::MoveFocusedRowBy(vdt, tag == 0 ? -1 : 1);
    vdt.ScrollIntoView(vdt.FocusedNode(), true);
    DocumentChanged();
}

void TBookmarksForm::PlaceColumnButton() {
    if (!RzPanelColButton || !URLsPanel || !RzPanelURLs) return;
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Measured on the panel that holds the list: the list has its size when
    // shown, and keeps an old one while the root's panel stands in front.
    const QPoint listTop = URLsPanel->mapTo(RzPanelURLs, QPoint(0, 0));
    RzPanelColButton->setGeometry(ColumnButtonRect(URLsPanel->width(), scrollBarWidth).translated(listTop));
    RzPanelColButton->setVisible(!RzPanelColButton->findChildren<QWidget*>().isEmpty());
    RzPanelColButton->raise();
}

int TBookmarksForm::ColumnMinimumWidth(int column) const {
    // Measured as the header measures a caption, with room for the sort
    // glyph, whether the column is shown or not.
    const QHeaderView* header = vdtView->header();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.text = ColumnHeader(column);
    QFont font = header->font();
    font.setBold(true); // the widest the header ever draws it
    option.fontMetrics = QFontMetrics(font);
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

int TBookmarksForm::FittedColumnWidth(int column) const {
    const int least = std::min(ColumnMinimumWidth(column), ColumnMostWidth(column));
    const int first = AppSettings::DefaultURLListColumns()[size_t(column)].Width;
    if (column == ucHot) return std::max(first, least);
    TCellTextOptions options;
    options.WantHiddenPasswords = WantHiddenPasswords;
    options.DateStyle = DataFormatOfDataGrid;
    const QFontMetrics plain(TURLListView::RowFont(false));
    const QFontMetrics bold(TURLListView::RowFont(true));
    int content = 0;
    if (IsDateColumn(column)) {
        // Dates are as wide as their style makes them, rows or none: a
        // late date and time with wide digits stands for them all.
        TURLData sample;
        sample.DateVisited = sample.DateEntered = sample.DateChecked =
            DateAndTimeToDateTime(QDate(2000, 12, 28), QTime(23, 58, 58));
        content = plain.horizontalAdvance(CellText(sample, column, options));
    }
    int measured = 0;
    for (TNode* row = vdt.GetFirstChild(nullptr); row && measured < RowsMeasured;
         row = vdt.GetNextSibling(row), ++measured)
        if (const TURLData* data = vdt.GetNodeData(row))
            content = std::max(content, (RowIsBold(*data, WantHotasBold) ? bold : plain)
                                            .horizontalAdvance(CellText(*data, column, options)));
    if (content == 0) return std::max(first, least);
    return std::clamp(content + CellTextRoom, least, std::max(least, std::min(FittedWidthMost,
                                                                               ColumnMostWidth(column))));
}
