#pragma once
// The history list dialog ("Orvelle - History List"): the address history
// as rows to edit, delete and choose from. ShowHistoryList runs it.

#include "browser/core/AddressHistory.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TItemHistoryForm : public QDialog {
    Q_OBJECT
public:
    explicit TItemHistoryForm(QWidget* parent);

    void Fill(const AddressHistory::THistoryDialogStart& start, const QString& currentText);
    QList<AddressHistory::THistoryRow> Rows() const; // in their shown order
    QString ItemSelected() const;

    QTreeWidget* vstURLList = nullptr;
    QLineEdit* ItemSelectedBox = nullptr;
    QLabel* CountPanel = nullptr;
    bool ModifiedFlag = false;

    void NewClick();                 // "&New"
    void EditClick();                // "&Edit"
    void DeleteClick();              // "&Delete", Del
    void DeleteAllClick();           // "Delete all"
    void SelectionClick(int tag);    // "Select all" 0, "Deselect all" 1, "Invert selection" 2
    void SaveClick();                // "&Save"

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Renumber();
    void UpdateCount();
    bool Saving = false;
};

// Runs the dialog over history with the box's text; true and the chosen
// text when saved. A current text not in the history is appended to it
// whatever the outcome.
bool ShowHistoryList(QWidget* parent, const QString& currentText, QStringList& history, QString& chosen);
