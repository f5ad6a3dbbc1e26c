/*
 * Lets the user choose an export folder and a template, then publishes the bookmark rows given to
 * the constructor. The constructor restores the placement, fills the folder history and lists the
 * templates. Publishing reads both choices, has them checked, adds a new folder to the history and
 * reports the outcome in a message box; the dialog stays open for another run. The history lives
 * in the combo box's items and is written to the settings when the dialog ends.
 */
#include "PublishURLsForm.h"

#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "app/ui/FormPlacement.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Publish;

TPublishURLsForm::TPublishURLsForm(const TPublishPage& page, std::vector<TURLData> rows, QWidget* parent)
    : QDialog(parent), Page(page), Rows(std::move(rows)) {
    setObjectName(QStringLiteral("PublishURLsForm"));
    setWindowTitle(QString::fromLatin1(DialogCaption));
    resize(460, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Export folder"), this));
    auto* folderRow = new QHBoxLayout;
    ExportFolder = new QComboBox(this);
    ExportFolder->setObjectName(QStringLiteral("ExportFolder"));
    ExportFolder->setEditable(true);
    // Keeps Return in the edit field from adding whatever was typed to the history; folders are
    // added in MFButton1Click once the request has passed its check.
    ExportFolder->setInsertPolicy(QComboBox::NoInsert);
    MMButton2 = new QToolButton(this);
    MMButton2->setText(QStringLiteral("..."));
    MMButton2->setToolTip(QStringLiteral("Choose a folder"));
    folderRow->addWidget(ExportFolder, 1);
    folderRow->addWidget(MMButton2);
    layout->addLayout(folderRow);
    layout->addWidget(new QLabel(QStringLiteral("Template"), this));
    TemplateList = new QListWidget(this);
    TemplateList->setObjectName(QStringLiteral("TemplateList"));
    layout->addWidget(TemplateList, 1);
    auto* buttons = new QHBoxLayout;
    MMButton3 = new QPushButton(QStringLiteral("?"), this);
    MMButton3->setToolTip(QStringLiteral("Launch URL in browser"));
    MFButton1 = new QPushButton(QStringLiteral("&Publish"), this);
    MMButton1 = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addWidget(MMButton3);
    buttons->addStretch();
    buttons->addWidget(MFButton1);
    buttons->addWidget(MMButton1);
    layout->addLayout(buttons);
    // Return publishes; it must not open the help page behind the first button.
    MFButton1->setDefault(true);
    connect(MMButton2, &QToolButton::clicked, this, &TPublishURLsForm::MMButton2Click);
    connect(MFButton1, &QPushButton::clicked, this, &TPublishURLsForm::MFButton1Click);
    connect(MMButton1, &QPushButton::clicked, this, &TPublishURLsForm::MMButton1Click);
    connect(MMButton3, &QPushButton::clicked, this, &TPublishURLsForm::MMButton3Click);
    ApplyWindowPlacement(this, QString::fromLatin1(SettingsSubKey));
    LoadExportSettings();
    ListTemplates();
}

void TPublishURLsForm::LoadExportSettings() {
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // function in the namespace.
    const TExportSettings settings = Publish::LoadExportSettings(TSettingsStore::Instance());
    ExportFolder->clear();
    ExportFolder->addItems(settings.History);
    // Comes after addItems, because filling an empty combo box selects the first entry and puts
    // its text in the edit field.
    ExportFolder->setEditText(settings.LastExportPath);
}

void TPublishURLsForm::SaveExportSettings() {
    TExportSettings settings;
    for (int i = 0; i < ExportFolder->count(); ++i)
        settings.History << ExportFolder->itemText(i);
    // Saved apart from the history, since the text in the field may be a folder that was typed but
    // never published to.
    settings.LastExportPath = ExportFolder->currentText();
    QString error;
    // A failure is reported but does not stop the dialog from closing.
    if (!Publish::SaveExportSettings(TSettingsStore::Instance(), settings, &error))
        ShowMessageBox(mkError, QStringLiteral("The export folders could not be saved.\n\n") + error, QString());
}

void TPublishURLsForm::ListTemplates() {
    Templates = Publish::ListTemplates();
    TemplateList->clear();
    TemplateList->addItems(TemplateNames(Templates));
    // No template is preselected, so the user has to pick one; until then MFButton1Click passes an
    // empty name to the check.
    TemplateList->setCurrentRow(-1);
    TemplateList->clearSelection();
}

void TPublishURLsForm::MMButton2Click() {
    QFileDialog browser(this, QString::fromLatin1(ChooseFolderTitle), ExportFolder->currentText());
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    // Cancelling leaves the typed folder as it was.
    if (ExecModal(browser) == QDialog::Accepted && !browser.selectedFiles().isEmpty())
        ExportFolder->setEditText(browser.selectedFiles().constFirst());
}

void TPublishURLsForm::MFButton1Click() {
    const QString folder = ExportFolder->currentText();
    const QList<QListWidgetItem*> selected = TemplateList->selectedItems();
    const QString templateName = selected.isEmpty() ? QString() : selected.constFirst()->text();
    // An empty result means the request can go ahead. Otherwise the text is shown and the method
    // returns with the history unchanged.
    const QString problem = CheckPublishRequest(folder, templateName);
    if (!problem.isEmpty()) {
        ShowMessageBox(mkError, problem, QString());
        return;
    }
    QStringList history;
    for (int i = 0; i < ExportFolder->count(); ++i)
        history << ExportFolder->itemText(i);
    // The comparison is exact, so the same path in different letter case becomes a second entry.
    // The folder is added before publishing and therefore stays in the list even when publishing
    // fails.
    if (!history.contains(folder)) {
        ExportFolder->addItem(folder);
        ExportFolder->setEditText(folder);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TPublishResult result = PublishBookmarks(folder, Templates, templateName, Page, Rows);
    // Restored before the message box opens, so the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    ShowMessageBox(result.Kind == Publish::TMessageKind::Information ? mkInformation : mkError, result.Message,
                   QString());
    // A failed run keeps the path of the last successful one.
    if (result.Published) LastOutputPath = result.OutputPath;
}

void TPublishURLsForm::MMButton1Click() {
    reject();
}

void TPublishURLsForm::MMButton3Click() {
    // The dialog opens nothing itself; whoever is connected to the signal receives the page name.
    emit HelpRequested(QString::fromLatin1(HelpTopicPage));
}

void TPublishURLsForm::done(int result) {
    // Placement and folders are written once, at the first call. The flag is set before the work,
    // so a repeated call, even during the error message, does not save again.
    if (!SettingsSaved) {
        SettingsSaved = true;
        StoreWindowPlacement(this, QString::fromLatin1(SettingsSubKey));
        SaveExportSettings();
    }
    QDialog::done(result);
}
