#pragma once
// The common phrases dialog: the list of phrases by name on the left, the
// chosen phrase's name and text on the right, and the commands to add, edit,
// delete and copy them. Its rules are TCommonPhrasesEditor's; the table is
// the main window's, written after every change by the save callback.

#include "browser/core/CommonPhrases.h"
#include "controls/MFButton.h"

#include <QDialog>

#include <functional>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

class TCommonPhrasesForm : public QDialog {
    Q_OBJECT
public:
    TCommonPhrasesForm(TPhraseTable& table, QWidget* owner = nullptr);

    // Writes the table's file after a change; false when that failed (the
    // caller has said why).
    std::function<bool()> SavePhrases;

    TCommonPhrasesEditor Editor;
    QTreeWidget* vstCommons;
    QLineEdit* RzMultiEdit5; // "Phrase name"
    QPlainTextEdit* RzMemo1; // "Phrase Text:"
    TMFButton* AddButton;
    TMFButton* EditButton;
    TMFButton* DeleteButton;
    TMFButton* SaveButton;
    TMFButton* CancelButton;
    TMFButton* CloseButton;
    TMFButton* CopyButton; // "C&opy"
    TMFButton* HelpButton; // the help page "Welcome.htm"
    QAction* AddItem;
    QAction* EditItem;
    QAction* DeleteItem;
    QAction* CopyItem;

    void FillList();
    void ShowCurrent();
    void SetEditing(bool on);
    void AddClick();
    void EditClick();
    void SaveClick();
    void CancelClick();
    void DeleteClick();
    void CopyPhraseClick(); // "Copy phrase to clipboard"
    void CopyClick();       // "C&opy"

protected:
    void done(int result) override;

private:
    void SetBoxesQuietly(const QString& name, const QString& text);
    TPhraseTable& Table;
    bool Quiet = false;
};
