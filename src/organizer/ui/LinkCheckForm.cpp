/*
 * Runs a link check over the selected bookmarks and shows its progress in a table. The constructor
 * wires the checker's signals, restores the placement and fills one table row per checker row;
 * from then on both sides use the same row index. Start and Stop drive the checker, which answers
 * through RowChanged and CountsChanged. Closing passes through done(), which stops the checker
 * before saving the placement.
 */
#include "LinkCheckForm.h"

#include "organizer/ui/ToolListWidget.h"
#include "app/ui/FormPlacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TLinkCheckForm::TLinkCheckForm(TURLTree& list, QWidget* parent) : QDialog(parent), List(list) {
    setObjectName(QStringLiteral("LinkCheckForm"));
    setWindowTitle(QString::fromLatin1(LinkCheck::Caption));
    resize(700, 400);
    auto* layout = new QVBoxLayout(this);
    vstURLs = MakeToolList(this, LinkCheckColumnCaptions, LinkCheckColumnWidths);
    layout->addWidget(vstURLs, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 would make the bar show a moving busy indicator, so it starts as 0 of 1.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    MFButton1 = new QPushButton(QStringLiteral("&Start"), this);
    MFButton2 = new QPushButton(QStringLiteral("S&top"), this);
    MMButton1 = new QPushButton(QStringLiteral("&Close"), this);
    MFButton2->setEnabled(false);
    buttons->addWidget(MFButton1);
    buttons->addWidget(MFButton2);
    buttons->addStretch();
    buttons->addWidget(MMButton1);
    layout->addLayout(buttons);
    connect(MFButton1, &QPushButton::clicked, this, &TLinkCheckForm::MFButton1Click);
    connect(MFButton2, &QPushButton::clicked, this, &TLinkCheckForm::MFButton2Click);
    connect(MMButton1, &QPushButton::clicked, this, &TLinkCheckForm::MMButton1Click);
    connect(&Checker, &TLinkChecker::RowChanged, this, &TLinkCheckForm::ShowRow);
    connect(&Checker, &TLinkChecker::CountsChanged, this, &TLinkCheckForm::ShowCounts);
    // Passed straight on as the dialog's own signal.
    connect(&Checker, &TLinkChecker::BookmarkChecked, this, &TLinkCheckForm::BookmarkChecked);
    LoadPlacement();
    FormShow();
}

TLinkCheckForm::~TLinkCheckForm() {
    // However the dialog goes, nothing still running may answer later.
    disconnect(&Checker, nullptr, this, nullptr);
    Checker.Stop();
}

void TLinkCheckForm::FormShow() {
    // The checker's rows must exist first, because ShowRow reads texts and status code from them
    // by index.
    Checker.FillFromSelection(List);
    vstURLs->clear();
    for (int row = 0; row < int(Checker.Rows().size()); ++row) {
        new QTreeWidgetItem(vstURLs);
        ShowRow(row);
    }
}

void TLinkCheckForm::ShowRow(int row) {
    QTreeWidgetItem* item = vstURLs->topLevelItem(row);
    if (!item) return;
    for (int column = 0; column < LinkCheckColumnCount; ++column)
        item->setText(column, Checker.ColumnText(row, column));
    // A checked row that did not answer 200 stands out, as in the URL list.
    const qint32 code = Checker.Rows()[size_t(row)].StatusCode;
    // Code 0 does not count as a failure and keeps the normal colour, as does 200; 404 turns the
    // row red, and so does 301.
    const bool failed = code != 0 && code != 200;
    for (int column = 0; column < LinkCheckColumnCount; ++column)
        item->setForeground(column, failed ? QBrush(Qt::red) : QBrush());
}

void TLinkCheckForm::ShowCounts(int requested, int completed) {
    // With 5 of 12 completed only Stop is enabled; at 12 of 12 only Start is. The minimum of 1
    // avoids the busy indicator when nothing was requested.
    ProgressBar1->setMaximum(std::max(requested, 1));
    ProgressBar1->setValue(completed);
    MFButton2->setEnabled(completed < requested);
    MFButton1->setEnabled(completed >= requested);
}

void TLinkCheckForm::MFButton1Click() {
    Checker.Start();
    // Brings the bar and buttons up to date at once, without waiting for the first CountsChanged.
    ShowCounts(Checker.Requested(), Checker.Completed());
}

void TLinkCheckForm::MFButton2Click() {
    Checker.Stop();
}

void TLinkCheckForm::MMButton1Click() {
    reject();
}

// Close, Escape and the title bar's close button all arrive here, since QDialog turns each into
// reject().
void TLinkCheckForm::done(int result) {
    Checker.Stop();
    SavePlacement();
    QDialog::done(result);
}

void TLinkCheckForm::LoadPlacement() {
    ApplyWindowPlacement(this, QString::fromLatin1(LinkCheck::SettingsKey));
}

void TLinkCheckForm::SavePlacement() {
    // Only the first call stores the placement; later ones do nothing.
    if (PlacementSaved) return;
    PlacementSaved = true;
    StoreWindowPlacement(this, QString::fromLatin1(LinkCheck::SettingsKey));
}
