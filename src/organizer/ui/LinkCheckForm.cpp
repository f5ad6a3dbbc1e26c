#include "LinkCheckForm.h"

#include "app/core/WindowPlacement.h"
#include "platform/SettingsStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TLinkCheckForm::TLinkCheckForm(TURLTree& list, QWidget* parent) : QDialog(parent), List(list) {
    setObjectName(QStringLiteral("LinkCheckForm"));
    setWindowTitle(QString::fromLatin1(LinkCheck::Caption));
    resize(620, 400);
    auto* layout = new QVBoxLayout(this);
    vstURLs = new QTreeWidget(this);
    vstURLs->setObjectName(QStringLiteral("vstURLs"));
    vstURLs->setRootIsDecorated(false);
    vstURLs->setUniformRowHeights(true);
    QStringList captions;
    for (const char* caption : LinkCheckColumnCaptions)
        captions << QString::fromLatin1(caption);
    vstURLs->setHeaderLabels(captions);
    for (int column = 0; column < LinkCheckColumnCount; ++column)
        if (LinkCheckColumnWidths[column] > 0) vstURLs->header()->resizeSection(column, LinkCheckColumnWidths[column]);
    layout->addWidget(vstURLs, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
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
    connect(&Checker, &TLinkChecker::BookmarkChecked, this, &TLinkCheckForm::BookmarkChecked);
    LoadPlacement();
    FormShow();
}

TLinkCheckForm::~TLinkCheckForm() {
    // However the dialog goes, nothing that is still running may answer.
    Checker.Stop();
}

void TLinkCheckForm::FormShow() {
    Checker.FillFromSelection(List);
    vstURLs->clear();
    for (int row = 0; row < int(Checker.Rows().size()); ++row) {
        auto* item = new QTreeWidgetItem(vstURLs);
        Q_UNUSED(item);
        ShowRow(row);
    }
}

void TLinkCheckForm::ShowRow(int row) {
    QTreeWidgetItem* item = vstURLs->topLevelItem(row);
    if (!item) return;
    for (int column = 0; column < LinkCheckColumnCount; ++column)
        item->setText(column, Checker.ColumnText(row, column));
    // A row that answered badly stands out, as in the URL list.
    const qint32 code = Checker.Rows()[size_t(row)].StatusCode;
    const bool failed = !item->text(lccStatus).isEmpty() && code != 200 &&
                        item->text(lccStatus) != QLatin1String("Waiting") &&
                        item->text(lccStatus) != QLatin1String("Connecting") &&
                        item->text(lccStatus) != QLatin1String("Request sent") &&
                        item->text(lccStatus) != QLatin1String("Redirecting");
    for (int column = 0; column < LinkCheckColumnCount; ++column)
        item->setForeground(column, failed ? QBrush(Qt::red) : QBrush());
}

void TLinkCheckForm::ShowCounts(int requested, int completed) {
    ProgressBar1->setMaximum(std::max(requested, 1));
    ProgressBar1->setValue(completed);
    MFButton2->setEnabled(completed < requested);
    MFButton1->setEnabled(!(completed < requested));
}

void TLinkCheckForm::MFButton1Click() {
    Checker.Start();
    ShowCounts(Checker.Requested(), Checker.Completed());
}

void TLinkCheckForm::MFButton2Click() {
    Checker.Stop();
}

void TLinkCheckForm::MMButton1Click() {
    reject();
}

void TLinkCheckForm::done(int result) {
    Checker.Stop();
    SavePlacement();
    QDialog::done(result);
}

void TLinkCheckForm::LoadPlacement() {
    const TWindowPlacement placement =
        ReadWindowPlacement(TSettingsStore::Instance(), QString::fromLatin1(LinkCheck::SettingsKey));
    if (placement.ShowMaximized()) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    QRect bounds = geometry();
    if (placement.Left) bounds.moveLeft(*placement.Left);
    if (placement.Top) bounds.moveTop(*placement.Top);
    if (placement.Width) bounds.setWidth(*placement.Width);
    if (placement.Height) bounds.setHeight(*placement.Height);
    setGeometry(bounds);
}

void TLinkCheckForm::SavePlacement() {
    if (PlacementSaved) return;
    PlacementSaved = true;
    const QRect bounds = geometry();
    WriteWindowPlacement(TSettingsStore::Instance(), QString::fromLatin1(LinkCheck::SettingsKey),
                         TPlacementNames::pnPlain, isMaximized(), bounds.top(), bounds.left(), bounds.width(),
                         bounds.height());
}
