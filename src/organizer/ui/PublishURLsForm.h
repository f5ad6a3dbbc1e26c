#pragma once
// "Orvelle - Publish Bookmarks To HTML": the export folder with its history
// and the folder browser, the template list (the shipped and the user's own
// "Export_Templates" folders), and "&Publish", which writes
// "Bookmarks.html" through organizer/core/PublishExport.

#include "organizer/core/PublishExport.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;

class TPublishURLsForm : public QDialog {
    Q_OBJECT
public:
    // page and rows: the focused folder's values and its bookmarks in the
    // order shown.
    TPublishURLsForm(const TPublishPage& page, std::vector<TURLData> rows, QWidget* parent = nullptr);

    void LoadExportSettings();
    void SaveExportSettings();
    void ListTemplates();
    void MMButton2Click(); // "Choose a folder"
    void MFButton1Click(); // "&Publish"
    void MMButton1Click(); // "&Close"
    void MMButton3Click(); // the help button

    QComboBox* ExportFolder = nullptr; // the export folder with its history
    QToolButton* MMButton2 = nullptr;
    QListWidget* TemplateList = nullptr;
    QPushButton* MFButton1 = nullptr;
    QPushButton* MMButton1 = nullptr;
    QPushButton* MMButton3 = nullptr;
    QString LastOutputPath; // the page written by the last "&Publish"

signals:
    void HelpRequested(const QString& topic);



protected:
    void done(int result) override;

private:
    TPublishPage Page;
    std::vector<TURLData> Rows;
    std::vector<Publish::TTemplateEntry> Templates;
    bool SettingsSaved = false;
};
