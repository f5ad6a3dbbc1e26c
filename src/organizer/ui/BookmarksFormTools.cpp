// The organizer's tools: "Check and Verify URLs", "Show Duplicate URLs..."
// and "Publish Bookmarks to HTML", each a modal dialog of its own.

#include "app/ui/BookmarksForm.h"

#include "app/ui/HelpViewer.h"
#include "app/ui/ModalRunner.h"
#include "organizer/ui/DupURLsForm.h"
#include "organizer/ui/LinkCheckForm.h"
#include "organizer/ui/PublishURLsForm.h"

#include <QAction>
#include <QMenu>

// Puts the checking tools ahead of whatever the Tools menu already holds. On an empty menu `first`
// is null, and Qt then appends the actions instead.
void TBookmarksForm::ConnectOrganizerTools() {
    QAction* check = Command(QStringLiteral("TBItem395"), QStringLiteral("Check and Verify URLs"));
    connect(check, &QAction::triggered, this, &TBookmarksForm::TBItem395Click);
    QAction* duplicates = Command(QStringLiteral("TBItem390"), QStringLiteral("Show Duplicate URLs..."));
    connect(duplicates, &QAction::triggered, this, &TBookmarksForm::TBItem390Click);
    QAction* first = ToolsMenu->actions().value(0);
    ToolsMenu->insertActions(first, {check, duplicates});
    ToolsMenu->insertSeparator(first);

    QAction* publish = Command(QStringLiteral("TBItem429"), QStringLiteral("Publish Bookmarks to HTML"));
    connect(publish, &QAction::triggered, this, &TBookmarksForm::TBItem429Click);
    // Publish goes ahead of the action just before Exit1: with Exit1 at index 5, it is inserted
    // before index 4. If Exit1 comes first, the index is -1 and value() falls back to Exit1
    // itself.
    QAction* before = FileMenu->actions().value(FileMenu->actions().indexOf(Exit1) - 1, Exit1);
    FileMenu->insertAction(before, publish);
}

void TBookmarksForm::TBItem395Click() {
    if (vdt.SelectedCount() == 0) return;
    TLinkCheckForm form(vdt, this);
    // The form lives on the stack, so this connection ends with it when the modal run returns.
    // Each checked bookmark repaints its own row and marks the document changed.
    connect(&form, &TLinkCheckForm::BookmarkChecked, this, [this](TNode* row) {
        vdt.RepaintNode(row);
        DocumentChanged();
    });
    ExecModal(form);
}

void TBookmarksForm::TBItem390Click() {
    // Must come before the form is built, since the form works from Document and not from the
    // list's rows.
    StoreFocusedFolderURLs();
    TDupURLsForm form(Document, DataFormatOfDataGrid, this);
    connect(&form, &TDupURLsForm::HelpRequested, this, [](const QString& topic) { ShowHelpTopic(topic); });
    ExecModal(form);
}

void TBookmarksForm::TBItem429Click() {
    StoreFocusedFolderURLs();
    TNode* focused = vst.FocusedNode();
    const TFolderData* folder = vst.GetNodeData(focused);
    if (!folder) return;
    TPublishPage page;
    page.FullFileName = CurrentFileName;
    page.FolderName = folder->FolderName;
    QList<QByteArray> names;
    // Climbs from the focused folder, prepending so that the outermost name comes first. The node
    // without a parent is left out: focus on C in Root > A > C gives A, C, and focus on Root gives
    // an empty list.
    for (TNode* node = focused; node && vst.GetParent(node); node = vst.GetParent(node))
        names.prepend(vst.GetNodeData(node)->FolderName);
    page.FullFolderName = PublishFolderPath(names);
    std::vector<TURLData> rows;
    // Takes every bookmark row in list order, selected or not. The rows are copied, so the form
    // owns its data.
    for (TNode* row = vdt.GetFirstChild(nullptr); row; row = vdt.GetNextSibling(row))
        if (const TURLData* data = vdt.GetNodeData(row)) rows.push_back(*data);
    TPublishURLsForm form(page, std::move(rows), this);
    connect(&form, &TPublishURLsForm::HelpRequested, this, [](const QString& topic) { ShowHelpTopic(topic); });
    ExecModal(form);
}
