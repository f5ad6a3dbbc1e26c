#pragma once
// "Orvelle - Link Checker": one row per selected bookmark, checked with an
// HTTP request each; the outcome is shown per row and written back into the
// bookmark (Status, DateChecked). The rules live in
// organizer/core/LinkChecker.h; this window draws the rows and wires the
// buttons.

#include "organizer/core/LinkChecker.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class QTreeWidget;

class TLinkCheckForm : public QDialog {
    Q_OBJECT
public:
    // list: the URL list whose selected rows are checked; it outlives the
    // dialog (the dialog is modal).
    TLinkCheckForm(TURLTree& list, QWidget* parent = nullptr);
    ~TLinkCheckForm() override;

    void FormShow();       // fill the rows
    void MFButton1Click(); // "&Start"
    void MFButton2Click(); // "S&top"
    void MMButton1Click(); // "&Close"
    void LoadPlacement();
    void SavePlacement();

    TLinkChecker Checker;
    QTreeWidget* vstURLs = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* MFButton1 = nullptr;
    QPushButton* MFButton2 = nullptr;
    QPushButton* MMButton1 = nullptr;

signals:
    // A bookmark received Status and DateChecked.
    void BookmarkChecked(TNode* bookmarkRow);

protected:
    void done(int result) override;

private:
    void ShowRow(int row);
    void ShowCounts(int requested, int completed);
    TURLTree& List;
    bool PlacementSaved = false;
};
