/*
 * Lists the bookmarks that share an address, scanning the document once while the dialog is being
 * built. FindDuplicates keeps the scan result in Scan and turns each of its rows into a list item,
 * in the same order. Closing goes through done, which saves the placement that the constructor
 * loaded.
 */
#include "DupURLsForm.h"

#include "organizer/ui/ToolListWidget.h"
#include "app/ui/FormPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The document is held by reference, so it must outlive the dialog.
TDupURLsForm::TDupURLsForm(const TBookmarkDocument& document, int dateDisplayStyle, QWidget* parent)
    : QDialog(parent), Document(document), DateStyle(dateDisplayStyle) {
    setObjectName(QStringLiteral("DupURLsForm"));
    setWindowTitle(QString::fromLatin1(DupURLsCaption));
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    vstURLs = MakeToolList(this, DupColumnCaptions, DupColumnWidths);
    layout->addWidget(vstURLs, 1);
    auto* buttons = new QHBoxLayout;
    MMButton3 = new QPushButton(QStringLiteral("?"), this);
    MMButton3->setToolTip(QStringLiteral("Launch URL in browser"));
    DeleteButton = new QPushButton(QStringLiteral("&Delete"), this);
    MMButton1 = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(MMButton3);
    buttons->addStretch();
    buttons->addWidget(DeleteButton);
    buttons->addWidget(MMButton1);
    layout->addLayout(buttons);
    // Return closes the list; it must not open the help page behind the first button.
    MMButton1->setDefault(true);
    vstURLs->setFocus();
    // Both only close: nothing is deleted from here.
    connect(MMButton1, &QPushButton::clicked, this, &TDupURLsForm::MMButton1Click);
    connect(DeleteButton, &QPushButton::clicked, this, &TDupURLsForm::MMButton1Click);
    connect(MMButton3, &QPushButton::clicked, this, &TDupURLsForm::MMButton3Click);
    LoadPlacement();
    FindDuplicates();
}

void TDupURLsForm::FindDuplicates() {
    // The leading :: is needed: inside the class the plain name would mean this method, not the
    // free function that does the scan.
    Scan = ::FindDuplicates(Document);
    vstURLs->clear();
    QList<QTreeWidgetItem*> items;
    // Item i shows Scan.Rows[i], and its row number is i + 1, so the first row reads 1.
    for (size_t i = 0; i < Scan.Rows.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        for (int column = 0; column < DupColumnCount; ++column)
            item->setText(column, DuplicateColumnText(Scan.Rows[i], column, int(i) + 1, DateStyle));
        items << item;
    }
    vstURLs->addTopLevelItems(items);
    // Runs after the items are in, so the widening can take their text into account.
    WidenToolListColumns(vstURLs, {dcNumber, dcAdded});
}

void TDupURLsForm::MMButton1Click() {
    reject();
}

void TDupURLsForm::MMButton3Click() {
    // The dialog opens no help itself; whoever connects to the signal receives the topic.
    emit HelpRequested(QStringLiteral("Using Orvelle\\Adding, editing and saving.htm"));
}

void TDupURLsForm::done(int result) {
    SavePlacement();
    QDialog::done(result);
}

void TDupURLsForm::LoadPlacement() {
    ApplyWindowPlacement(this, QString::fromLatin1(DupURLsSettingsKey));
}

void TDupURLsForm::SavePlacement() {
    StoreWindowPlacement(this, QString::fromLatin1(DupURLsSettingsKey));
}
