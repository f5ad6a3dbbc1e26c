// The two searches in the window: the quick-search bar above the URL list,
// which steps through the matching bookmarks folder by folder, and the
// Search tab, which gathers every match into the result list vdtSearch.
// The matching itself is organizer/core/BookmarkSearch.

#include "app/ui/BookmarksForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "organizer/core/BookmarkSearch.h"
#include "organizer/core/URLListCells.h"
#include "organizer/ui/ChooseNodeForm.h"
#include "organizer/ui/URLListView.h"
#include "platform/AnsiCodec.h"
#include "platform/NodeTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QString GeneralInformationTopic() {
    return HelpFilePath() + QStringLiteral("::/Pages\\General Information.html");
}

// The hourglass while a search or a locate runs; restored however it ends.
struct TBusyCursor {
    // Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to a scope
    // covers early returns and exceptions as well.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

QToolButton* BarButton(QWidget* parent, QAction* action, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(action->objectName());
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    // Set after the default action, because setDefaultAction gives the button the action's own
    // tooltip.
    button->setToolTip(hint);
    return button;
}

} // namespace

// Builds both search areas and connects their commands. RzPanelBookmarks with its vertical layout,
// and SearchPanel, must exist beforehand. ApplySearchSettings uses the widgets made here, so it
// can only run afterwards.
void TBookmarksForm::ConnectSearch() {
    // ---- The quick-search bar, above the URL list
    QuickSearchURLsPanel = new QWidget(RzPanelBookmarks);
    QuickSearchURLsPanel->setObjectName(QStringLiteral("QuickSearchURLsPanel"));
    auto* bar = new QHBoxLayout(QuickSearchURLsPanel);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    RzComboBox1 = new QComboBox(QuickSearchURLsPanel);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    // The combo box must not add entries by itself on Enter; RememberQuickSearch decides what
    // enters the history.
    RzComboBox1->setInsertPolicy(QComboBox::NoInsert);
    RzComboBox1->setToolTip(QStringLiteral("Bookmark Search"));
    // Qt's own completer ignores case and could complete typed text to an entry written with other
    // capitals.
    RzComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive);
    bar->addWidget(RzComboBox1, 1);

    QAction* findFirst = Command(QStringLiteral("MMButton16"), QStringLiteral("&Find first matching Bookmark"));
    findFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    connect(findFirst, &QAction::triggered, this, &TBookmarksForm::MMButton16Click);
    QAction* findNext = Command(QStringLiteral("MMButton18"), QStringLiteral("Find &next matching Bookmark"));
    findNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    connect(findNext, &QAction::triggered, this, &TBookmarksForm::MMButton18Click);
    QAction* clearHistory =
        Command(QStringLiteral("MMButton1"), QStringLiteral("Clear the search and search history"));
    clearHistory->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    connect(clearHistory, &QAction::triggered, this, &TBookmarksForm::MMButton1Click);
    bar->addWidget(BarButton(QuickSearchURLsPanel, findFirst, QStringLiteral("Finds the first matching item from the start")));
    bar->addWidget(BarButton(QuickSearchURLsPanel, findNext, QStringLiteral("Finds the next matching item")));
    bar->addWidget(BarButton(QuickSearchURLsPanel, clearHistory, clearHistory->text()));
    // The panes are as small as the window's layouts make them.
    QuickSearchURLsPanel->setMinimumSize(1, 1);
    // Position 1 puts the bar just below the first item of the panel's layout.
    static_cast<QVBoxLayout*>(RzPanelBookmarks->layout())->insertWidget(1, QuickSearchURLsPanel);

    connect(RzComboBox1, &QComboBox::editTextChanged, this, &TBookmarksForm::RzComboBox1Change);
    // Enter runs Find first and goes no further.
    connect(RzComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &TBookmarksForm::MMButton16Click);
    // No text has changed yet, so the first enabled state of the two find commands is set by hand.
    RzComboBox1Change();

    QAction* searchBookmarks = Command(QStringLiteral("Searchfortext1"));
    connect(searchBookmarks, &QAction::triggered, this, &TBookmarksForm::Searchfortext1Click);
    QAction* showBar = Command(QStringLiteral("TBItem7"));
    showBar->setCheckable(true);
    // The handler listens to triggered, which fires on a user's click but not on setChecked. That
    // lets ApplySearchSettings and Searchfortext1Click set the check mark without toggling the
    // bar.
    connect(showBar, &QAction::triggered, this, &TBookmarksForm::TBItem7Click);

    // ---- The Search tab: its toolbar, the options panel and the results
    auto* tab = qobject_cast<QVBoxLayout*>(SearchPanel->layout());
    if (!tab) tab = new QVBoxLayout(SearchPanel);
    tab->setContentsMargins(0, 0, 0, 0);
    tab->setSpacing(0);
    auto* toolbar = new QToolBar(SearchPanel);
    toolbar->setObjectName(QStringLiteral("SearchToolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setIconSize(QSize(16, 16));
    const auto tool = [this, toolbar](const char* name, const char* caption, const char* hint,
                                      QStyle::StandardPixmap icon, void (TBookmarksForm::*handler)()) {
        QAction* action = Command(QString::fromLatin1(name), QString::fromLatin1(caption));
        action->setToolTip(QString::fromLatin1(hint));
        action->setIcon(style()->standardIcon(icon));
        connect(action, &QAction::triggered, this, handler);
        toolbar->addAction(action);
        return action;
    };
    QAction* options = tool("TBXItem1", "Options", "Show/Hide Advanced Options", QStyle::SP_FileDialogDetailedView,
                            &TBookmarksForm::TBXItem1Click);
    options->setCheckable(true);
    // Starts checked to match the full height given to Panel2 below; from then on TBXItem1Click
    // keeps the two in step.
    options->setChecked(true);
    // Locate and Launch Site start disabled, as there is no result to act on. vdtSearchChange
    // enables them once a result has the focus.
    tool("TBXItem2", "Locate", "Go To Bookmark Entry", QStyle::SP_ArrowRight, &TBookmarksForm::TBXItem2Click)
        ->setEnabled(false);
    tool("TBXItem3", "Launch Site", "Launch Bookmark In Browser", QStyle::SP_DirOpenIcon,
         &TBookmarksForm::TBXItem3Click)
        ->setEnabled(false);
    tool("TBXItem4", "Clear", "Clear the search results", QStyle::SP_DialogResetButton,
         &TBookmarksForm::TBXItem4Click);
    tab->addWidget(toolbar);

    Panel2 = new QWidget(SearchPanel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // As tall as the options, or only the query row; a small tab area may
    // squeeze it further, in height and width, rather than push the panes
    // around when the tab is chosen.
    Panel2->setMinimumSize(1, 1);
    // The maximum height doubles as the record of whether the options are open: TBXItem1Click
    // reads it to decide which way to switch.
    Panel2->setMaximumHeight(SearchOptionsFullHeight);
    auto* panel = new QVBoxLayout(Panel2);
    panel->setContentsMargins(4, 2, 4, 2);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(new QLabel(QStringLiteral("Search for"), Panel2));
    UsersFindText = new QComboBox(Panel2);
    UsersFindText->setObjectName(QStringLiteral("UsersFindText"));
    UsersFindText->setEditable(true);
    // As in the quick-search bar, the history is filled by code, here in FindButtonClick.
    UsersFindText->setInsertPolicy(QComboBox::NoInsert);
    queryRow->addWidget(UsersFindText, 1);
    FindButton = new QPushButton(QStringLiteral("Find"), Panel2);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setToolTip(QStringLiteral("Find Bookmarks Matching The Query"));
    queryRow->addWidget(FindButton);
    panel->addLayout(queryRow);
    connect(FindButton, &QPushButton::clicked, this, &TBookmarksForm::FindButtonClick);
    connect(UsersFindText->lineEdit(), &QLineEdit::returnPressed, this, &TBookmarksForm::FindButtonClick);

    // The three groups side by side; in a narrow tab area they scroll
    // sideways rather than be cut or widen the tab area.
    auto* groupsArea = new QScrollArea(Panel2);
    groupsArea->setObjectName(QStringLiteral("SearchOptionsArea"));
    groupsArea->setFrameShape(QFrame::NoFrame);
    groupsArea->setWidgetResizable(true);
    groupsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    groupsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* groupsPanel = new QWidget(groupsArea);
    groupsPanel->setObjectName(QStringLiteral("SearchOptionsGroups"));
    auto* groups = new QHBoxLayout(groupsPanel);
    groups->setContentsMargins(0, 0, 0, 0);
    auto* matching = new QGroupBox(QStringLiteral(" Matching "), groupsPanel);
    auto* matchingLayout = new QVBoxLayout(matching);
    // Radio buttons exclude each other among children of the same parent. The separate group boxes
    // keep the matching choice and the folder choice from switching each other off.
    rbExactPhrase = new QRadioButton(QStringLiteral("Exact phrase"), matching);
    rbAllWords = new QRadioButton(QStringLiteral("All words"), matching);
    rbAnyWords = new QRadioButton(QStringLiteral("Any words"), matching);
    cbCaseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), matching);
    rbExactPhrase->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(rbExactPhrase), static_cast<QWidget*>(rbAllWords),
                       static_cast<QWidget*>(rbAnyWords), static_cast<QWidget*>(cbCaseSensitive)})
        matchingLayout->addWidget(w);
    matchingLayout->addStretch();
    groups->addWidget(matching);

    auto* scope = new QGroupBox(QStringLiteral(" Search Folder "), groupsPanel);
    auto* scopeLayout = new QVBoxLayout(scope);
    rbAllFolders = new QRadioButton(QStringLiteral("All Folders"), scope);
    rbSpecificFolder = new QRadioButton(QStringLiteral("From Specific Folder"), scope);
    rbAllFolders->setChecked(true);
    scopeLayout->addWidget(rbAllFolders);
    scopeLayout->addWidget(rbSpecificFolder);
    auto* folderRow = new QHBoxLayout;
    eb_ItemFolder = new QLineEdit(scope);
    eb_ItemFolder->setObjectName(QStringLiteral("eb_ItemFolder"));
    // The folder comes only from the chooser, so the name shown and SearchFolderID are set
    // together.
    eb_ItemFolder->setReadOnly(true);
    MMButton14 = new QToolButton(scope);
    MMButton14->setObjectName(QStringLiteral("MMButton14"));
    MMButton14->setText(QStringLiteral("..."));
    MMButton14->setToolTip(QStringLiteral("Choose folder"));
    folderRow->addWidget(eb_ItemFolder, 1);
    folderRow->addWidget(MMButton14);
    scopeLayout->addLayout(folderRow);
    scopeLayout->addStretch();
    groups->addWidget(scope);
    connect(rbAllFolders, &QRadioButton::clicked, this, &TBookmarksForm::rbSpecificFolderClick);
    connect(rbSpecificFolder, &QRadioButton::clicked, this, &TBookmarksForm::rbSpecificFolderClick);
    connect(MMButton14, &QToolButton::clicked, this, &TBookmarksForm::MMButton14Click);
    // The clicked signal does not fire for the setChecked call above, so the folder field and its
    // button get their first state here.
    rbSpecificFolderClick();

    auto* fields = new QGroupBox(QStringLiteral(" Search Fields "), groupsPanel);
    auto* fieldsLayout = new QVBoxLayout(fields);
    CheckListBox1 = new QListWidget(fields);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // The order of the captions matters: FindButtonClick uses an item's row as the field's index
    // in the search options. Sorting or inserting rows would switch the wrong field.
    for (const char* caption : SearchFieldCaptions) {
        auto* item = new QListWidgetItem(QString::fromLatin1(caption), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Besides ticking the item, this is what makes the check box appear, since an item without
        // a check state shows none.
        item->setCheckState(Qt::Checked);
    }
    // Wide enough for the longest field name with its check box.
    CheckListBox1->setMinimumWidth(CheckListBox1->sizeHintForColumn(0) + 2 * CheckListBox1->frameWidth() +
                                   CheckListBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) / 2);
    fieldsLayout->addWidget(CheckListBox1);
    groups->addWidget(fields, 1);
    // Handed over once its layout is in place, because a scroll area does not show a widget whose
    // layout is added afterwards.
    groupsArea->setWidget(groupsPanel);
    panel->addWidget(groupsArea, 1);
    tab->addWidget(Panel2);

    vdtSearchView = new TURLListView(SearchPanel);
    vdtSearchView->setObjectName(QStringLiteral("vdtSearch"));
    vdtSearchView->setRootIsDecorated(false);
    // One result at a time, as Locate and Launch Site act on the focused one.
    vdtSearchView->setSelectionMode(QAbstractItemView::SingleSelection);
    vdtSearchView->setAllColumnsShowFocus(true);
    // Results are copies: they are not dragged anywhere, and nothing is dropped on them.
    vdtSearchView->setDragEnabled(false);
    vdtSearchView->setAcceptDrops(false);
    vdtSearchView->viewport()->setAcceptDrops(false);
    vdtSearchView->setDragDropMode(QAbstractItemView::NoDragDrop);
    vdtSearchModel = new TNodeTreeModel(&vdtSearch, this);
    // The result rows get a thumbnail store of their own, apart from the one used for the URL
    // list.
    BindURLRows(vdtSearch, vdtSearchModel, vdtSearchView, &SearchThumbnails);
    // Both events lead to the same check, because a change of the rows can take the focused result
    // away just as a move of the focus can.
    vdtSearch.OnChange = [this](TNode*) { vdtSearchChange(); };
    vdtSearch.OnFocusChanged = [this](TNode*) { vdtSearchChange(); };
    connect(vdtSearchView, &QAbstractItemView::doubleClicked, this, &TBookmarksForm::TBXItem3Click);
    // The columns the URL list starts with: captions, widths and which show.
    const auto columns = AppSettings::DefaultURLListColumns();
    QHeaderView* header = vdtSearchView->header();
    for (int column = 0; column < URLList::ColumnCount; ++column) {
        // A width of 0 or less leaves the header's default size for that column.
        if (columns[size_t(column)].Width > 0) header->resizeSection(column, columns[size_t(column)].Width);
        header->setSectionHidden(column, !columns[size_t(column)].Visible);
    }
    vdtSearchView->setMinimumSize(1, 1);
    tab->addWidget(vdtSearchView, 1);
}

// Carries the loaded settings into the quick-search bar; CaptureSearchSettings is the way back.
// The two must cover the same values, or a setting is lost between them.
void TBookmarksForm::ApplySearchSettings() {
    RzComboBox1->clear();
    RzComboBox1->addItems(QuickSearchHistory);
    // Adding items to an empty combo box makes the first one current. This and the next line leave
    // the box blank instead of showing an old search.
    RzComboBox1->setCurrentIndex(-1);
    RzComboBox1->setEditText(QString());
    QuickSearchURLsPanel->setVisible(QuickSearchURLsPanelVisible);
    Command(QStringLiteral("TBItem7"))->setChecked(QuickSearchURLsPanelVisible);
}

void TBookmarksForm::CaptureSearchSettings() {
    QuickSearchHistory.clear();
    for (int i = 0; i < RzComboBox1->count(); ++i)
        QuickSearchHistory << RzComboBox1->itemText(i);
    // Asks for the panel's own state. isVisible would also be false while a parent is hidden, and
    // the bar would then be recorded as switched off.
    QuickSearchURLsPanelVisible = !QuickSearchURLsPanel->isHidden();
}

// ---------------------------------------------------------------- quick search

QByteArray TBookmarksForm::QuickSearchText() const {
    // The text is turned into the bytes the searches take and then trimmed. Both find handlers
    // stop if nothing is left.
    return TrimSearchText(AnsiCodec::FromUnicode(RzComboBox1->currentText()));
}

// Keeps both find commands in line with the text. Enter in the box calls MMButton16Click directly,
// past the disabled action, which is why that handler checks for empty text itself.
void TBookmarksForm::RzComboBox1Change() {
    const bool can = QuickSearchCanFind(RzComboBox1->currentText());
    Command(QStringLiteral("MMButton16"))->setEnabled(can);
    Command(QStringLiteral("MMButton18"))->setEnabled(can);
}

// Makes one row the sole selection and the focus, from which Find next goes on. Expanding comes
// before scrolling, so that the scroll works with the final layout.
void TBookmarksForm::SelectQuickSearchRow(TNode* row, bool expand) {
    vdt.ClearSelection();
    vdt.SetFocusedNode(row);
    vdt.SetSelected(row, true);
    if (expand) vdt.SetExpanded(row, true);
    vdt.ScrollIntoView(row, true);
}

bool TBookmarksForm::QuickSearchInFolder(TNode* folder, const QByteArray& text) {
    // The folder must be on show before the row search, since that search reads the URL list and
    // not the stored document. False means that no row matched there.
    GoToFolder(folder);
    const TQuickRowHit hit = FindQuickSearchRow(vdt, text);
    if (!hit.Row) return false;
    SelectQuickSearchRow(hit.Row, hit.Expand);
    return true;
}

// The untrimmed text goes to the top of the history when no item equals it.
static void RememberQuickSearch(QComboBox* box) {
    const QString text = box->currentText();
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // The check works on a copied list, and its answer tells whether the text is new. Only then is
    // the box itself changed.
    if (!AddQuickSearchToHistory(items, text)) return;
    box->insertItem(0, text);
    // Selects the new entry, so the box goes on showing the text that was typed.
    box->setCurrentIndex(0);
}

void TBookmarksForm::MMButton16Click() {
    const QByteArray text = QuickSearchText();
    if (text.isEmpty()) return;
    // Kept as typed, because the message below quotes this and not the trimmed bytes.
    const QString typed = RzComboBox1->currentText();
    RememberQuickSearch(RzComboBox1);
    // The folder search reads the document, so the rows on show are stored first. Otherwise
    // changes made in the list would be missed.
    StoreFocusedFolderURLs();
    TNode* folder = FindFolderContainingText(Document, text);
    if (!folder) {
        ShowMessageBox(mkInformation, QuickSearchNotFoundText(typed), GeneralInformationTopic());
        return;
    }
    QuickSearchInFolder(folder, text);
}

// Searches in three stages: the remaining rows of the folder on show, the folders after it in the
// tree, then the whole tree from the top.
void TBookmarksForm::MMButton18Click() {
    const QByteArray text = QuickSearchText();
    if (text.isEmpty()) return;
    RememberQuickSearch(RzComboBox1);
    // The rows after the focused one in the folder on show.
    const TQuickRowHit hit = FindQuickSearchRow(vdt, text, vdt.FocusedNode());
    if (hit.Row) {
        SelectQuickSearchRow(hit.Row, hit.Expand);
        return;
    }
    // Storing is not needed until now, because the first stage reads the list itself.
    StoreFocusedFolderURLs();
    TNode* focused = vst.FocusedNode();
    // The search resumes at the node after the focused folder, or at the first node when none has
    // the focus. After the last folder the start is null, which leads straight to the restart
    // below.
    TNode* start = focused ? vst.GetNext(focused) : vst.GetFirst();
    TNode* folder = start ? FindFolderContainingText(Document, text, start) : nullptr;
    if (!folder) {
        // The restart can come back to a row already found. It also gives the message when nothing
        // matches anywhere, and it adds no second history entry, as the text is already there.
        MMButton16Click(); // round to the top of the tree
        return;
    }
    QuickSearchInFolder(folder, text);
}

void TBookmarksForm::Searchfortext1Click() {
    QuickSearchURLsPanel->show();
    Command(QStringLiteral("TBItem7"))->setChecked(true);
    // The bar can be switched on while the page around it is hidden, so the focus moves only if
    // the box can really be seen.
    if (RzComboBox1->isVisible() && RzComboBox1->isEnabled()) RzComboBox1->setFocus();
}

void TBookmarksForm::TBItem7Click() {
    QuickSearchURLsPanel->setVisible(QuickSearchURLsPanel->isHidden());
    // A checkable action flips its mark when clicked. Setting it from the panel's real state keeps
    // the two from drifting apart.
    Command(QStringLiteral("TBItem7"))->setChecked(!QuickSearchURLsPanel->isHidden());
}

void TBookmarksForm::MMButton1Click() {
    const int answer = ShowChoiceBox(mkWarning, QString::fromLatin1(ClearSearchHistoryQuestion),
                                     HelpFilePath() + QStringLiteral("::/Pages\\Clear History.html"),
                                     QStringLiteral("&Erase History"), QStringLiteral("Do &Not Erase"),
                                     QStringLiteral("&Cancel"));
    if (answer != brFirst) return;
    // Only the box is emptied here; QuickSearchHistory follows when CaptureSearchSettings next
    // reads the box.
    RzComboBox1->clear();
    RzComboBox1->setEditText(QString());
}

// ---------------------------------------------------------------- Search tab

void TBookmarksForm::FindButtonClick() {
    TSearchOptions options;
    bool anyField = false;
    for (int field = 0; field < SearchFieldCount; ++field) {
        options.Fields[size_t(field)] = CheckListBox1->item(field)->checkState() == Qt::Checked;
        anyField = anyField || options.Fields[size_t(field)];
    }
    // With no field ticked the search ends here, before the query enters the history or the old
    // results are replaced.
    if (!anyField) return;
    // Exact phrase is what remains when neither of the other two modes is chosen.
    options.Mode = rbAllWords->isChecked() ? smmAllWords : rbAnyWords->isChecked() ? smmAnyWords : smmExactPhrase;
    const QString query = UsersFindText->currentText().trimmed();
    if (query.isEmpty()) return;
    QStringList history;
    for (int i = 0; i < UsersFindText->count(); ++i)
        history << UsersFindText->itemText(i);
    if (AddQueryToHistory(history, query)) UsersFindText->insertItem(0, query);
    // Puts the trimmed query in the box, also when it was already in the history and no entry was
    // added.
    UsersFindText->setCurrentText(query);
    // A query with a character the code page cannot hold finds nothing: such
    // a character is in no stored text.
    options.Query = AnsiCodec::FromUnicode(query);
    options.CaseSensitive = cbCaseSensitive->isChecked();
    options.AllFolders = rbAllFolders->isChecked();
    // The folder is passed on even when all folders are searched; AllFolders tells which of the
    // two applies.
    options.ScopeFolderID = SearchFolderID;

    // As with the quick search, the rows on show are stored before the document is read.
    StoreFocusedFolderURLs();
    // Declared outside the block, so the list of damaged folders is still there after the
    // hourglass has gone. Moving the hits out below leaves that list intact.
    TSearchOutcome outcome;
    {
        TBusyCursor busy;
        outcome = SearchBookmarks(Document, options);
        FillSearchResults(vdtSearch, std::move(outcome.Hits));
    }
    // The old results are gone, so whether Locate and Launch Site have a focused row must be
    // settled anew.
    vdtSearchChange();
    if (!outcome.Damaged.isEmpty())
        ShowMessageBox(mkWarning,
                       QStringLiteral("Some folders could not be read to the end; the bookmarks before the "
                                      "damage were searched.\n\n") +
                           outcome.Damaged.join(u'\n'),
                       GeneralInformationTopic());
    // Checked independently of the damage message, so both boxes can appear, one after the other.
    if (vdtSearch.ChildCount(nullptr) == 0)
        ShowMessageBox(mkInformation, QString::fromLatin1(NoResultsText), GeneralInformationTopic());
}

void TBookmarksForm::TBXItem1Click() {
    Panel2->setMaximumHeight(ToggledOptionsHeight(Panel2->maximumHeight()));
    // The check mark is taken from the height just set, not from the action's own flip, so it
    // shows the panel's real state.
    const bool full = Panel2->maximumHeight() > SearchOptionsShortHeight;
    Command(QStringLiteral("TBXItem1"))->setChecked(full);
    // Only the query row in the short panel: the groups leave it whole.
    if (auto* groups = Panel2->findChild<QWidget*>(QStringLiteral("SearchOptionsArea"))) groups->setVisible(full);
}

void TBookmarksForm::TBXItem2Click() {
    const TURLData* result = vdtSearch.GetNodeData(vdtSearch.FocusedNode());
    if (!result) return;
    // The address is copied, so the steps that follow do not depend on the result row.
    const QByteArray url = result->SiteURL;
    StoreFocusedFolderURLs();
    TBusyCursor busy;
    // A result is a copy with no link to its original, so the bookmark is looked up by address.
    // Bookmarks that share an address cannot be told apart here.
    const TStoredEntry stored = FindStoredURL(Document, url);
    // A bookmark deleted since the search ends the command quietly, and the busy cursor is
    // restored on this return too.
    if (!stored.Folder) return;
    GoToFolder(stored.Folder);
    if (TNode* row = FindURLRow(vdt, url)) {
        SelectQuickSearchRow(row, false);
        // The window changes to the first tab only when the row was found; otherwise the Search
        // tab stays in front.
        MainTabBar->setCurrentIndex(0);
    }
}

void TBookmarksForm::TBXItem3Click() {
    // Only the address is taken: no visit is counted and nothing changes.
    const TURLData* result = vdtSearch.GetNodeData(vdtSearch.FocusedNode());
    if (!result) return;
    const QString address = AnsiCodec::ToUnicode(result->SiteURL);
    if ((QApplication::keyboardModifiers() & Qt::ShiftModifier) && OrvelleBrowserShown) {
        // With Shift, in a page of its own.
        NewBrowserPage(QStringLiteral("about:blank"), false);
        RebuildPageTabs();
        SetAddressText(address);
        BrowserGoClick();
        return;
    }
    OpenURL(address);
}

void TBookmarksForm::TBXItem4Click() {
    vdtSearch.Clear();
    // Empties the text only. The earlier queries stay in the drop-down list.
    UsersFindText->setEditText(QString());
    vdtSearchChange();
}

// "Choose folder"
void TBookmarksForm::MMButton14Click() {
    // The program's folder chooser, with the held folder preselected.
    TChooseNodeForm chooser(vst, QFileInfo(CurrentFileName).fileName(), this);
    chooser.ChosenFolderName.clear();
    chooser.ChosenFolderID = SearchFolderID;
    // Cancelling keeps the folder chosen before, both its name and its number.
    if (ExecModal(chooser) == QDialog::Accepted) {
        eb_ItemFolder->setText(chooser.ChosenFolderName);
        eb_ItemFolder->setToolTip(chooser.ChosenFolderName);
        SearchFolderID = chooser.ChosenFolderID;
    }
    // Runs after either answer: a number of 0 or less means no folder, so no name may remain in
    // the field.
    if (SearchFolderID <= 0) {
        eb_ItemFolder->clear();
        eb_ItemFolder->setToolTip(QString());
    }
}

void TBookmarksForm::rbSpecificFolderClick() {
    // One handler serves both radio buttons, so it reads the state rather than who was clicked.
    // SearchFolderID is kept, and the chosen folder is still there on switching back.
    const bool specific = rbSpecificFolder->isChecked();
    eb_ItemFolder->setEnabled(specific);
    MMButton14->setEnabled(specific);
}

void TBookmarksForm::vdtSearchChange() {
    // The test is for the focused row's data, the same one Locate and Launch Site make before they
    // act.
    const bool focused = vdtSearch.GetNodeData(vdtSearch.FocusedNode()) != nullptr;
    Command(QStringLiteral("TBXItem2"))->setEnabled(focused);
    Command(QStringLiteral("TBXItem3"))->setEnabled(focused);
}
