#pragma once
// The two quick-link dialogs: the entry dialog that edits one link, and the
// manager that edits the whole list (its rules are TQuickLinksManager's).

#include "browser/core/QuickLinks.h"
#include "controls/MFButton.h"
#include "controls/WinMagnet.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QAction;

class TQuickLinkEntryForm : public QDialog {
    Q_OBJECT
public:
    explicit TQuickLinkEntryForm(QWidget* parent = nullptr);

    QLineEdit* ValueEdit; // "Title / Caption"
    QLineEdit* Edit1;     // "URL Address"
    TMFButton* OkButton;
    TMFButton* CancelButton;
    TMFButton* IconButton; // a picture only, without an action

    // "&OK": an address is needed; the texts go back as typed.
    void OkClick();

    // Shows the dialog with the two texts; true and the texts back on "&OK".
    static bool Edit(QWidget* parent, QString& caption, QString& url);

protected:
    void showEvent(QShowEvent* event) override;
};

class TQuickLinksForm : public TWinMagnetForm {
    Q_OBJECT
public:
    explicit TQuickLinksForm(QWidget* owner = nullptr);

    TQuickLinksManager Manager;
    QTreeWidget* vstURLList;
    QLabel* CountPanel;
    TMMButton* SaveButton;
    TMMButton* CancelButton;
    QAction* MoveUpAction;
    QAction* MoveDownAction;
    QAction* NewAction;
    QAction* EditAction;
    QAction* DeleteAction;
    QAction* DeleteAllAction;

    // Rows from the list, sorted by the stored sort column; placement read.
    void Fill(const TQuickLinkList& list);
    void FormCreate();
    void FormClose();

    void MoveUpClick();
    void MoveDownClick();
    void NewClick();
    void EditClick();
    void DeleteClick();
    void DeleteAllClick();
    void SelectionClick(int tag); // 0 all, 1 none, 2 invert

    // Shows the rows of the manager; keeps the view's selection and focus.
    void ShowRows();

protected:
    void done(int result) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void TakeSelection(); // the view's selection and focus into the manager
    bool Showing = false;
};
