#pragma once
// "Orvelle - Duplicated URLs": every stored bookmark whose address is held
// by more than one stored entry, in all folders (organizer/core/DuplicateFinder).

#include "organizer/core/DuplicateFinder.h"

#include <QDialog>

class QTreeWidget;
class QPushButton;

class TDupURLsForm : public QDialog {
    Q_OBJECT
public:
    TDupURLsForm(const TBookmarkDocument& document, int dateDisplayStyle, QWidget* parent = nullptr);

    void FindDuplicates();
    void MMButton1Click(); // "&Close" and "&Delete"
    void MMButton3Click(); // the help button
    void LoadPlacement();
    void SavePlacement();

    TDuplicateScan Scan;
    QTreeWidget* vstURLs = nullptr;
    QPushButton* MMButton1 = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* MMButton3 = nullptr;

signals:
    void HelpRequested(const QString& topic);

protected:
    void done(int result) override;

private:
    const TBookmarkDocument& Document;
    int DateStyle;
};
