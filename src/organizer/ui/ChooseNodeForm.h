#pragma once
// The folder chooser: a modal dialog showing a fully expanded copy of the
// folder tree, from which the user picks a folder below the root. Nothing
// done in it changes the folder tree.
//
//   TChooseNodeForm chooser(folders, fileName, this);
//   chooser.ChosenFolderName.clear();
//   chooser.ChosenFolderID = current;
//   if (ExecModal(chooser) == QDialog::Accepted) use(chooser.ChosenFolderID, chooser.ChosenFolderName);

#include "organizer/core/BookmarkFile.h"

#include <QDialog>
#include <QElapsedTimer>

class QTreeView;
class TNodeTreeModel;
class TMFButton;

class TChooseNodeForm : public QDialog {
    Q_OBJECT
public:
    static constexpr char SettingsKeyName[] = "ChooseNodeForm";

    // folders: the tree copied when the dialog is shown; rootText: the text of
    // the root folder (the open file's name).
    TChooseNodeForm(const TFolderTree& folders, const QString& rootText, QWidget* parent = nullptr);
    ~TChooseNodeForm() override;

    // Before showing: the folder to preselect (-99: none). After OK: the
    // chosen folder's ID and name.
    qint32 ChosenFolderID = -99;
    QString ChosenFolderName;

    void FormShow();
    void CopyFolderTree();
    void vstCategChange(TNode* node);
    void MMButton8Click(); // "&OK"
    void MMButton9Click(); // "&Cancel"
    void MMButton4Click(); // "&Help"
    void vstCategCollapsed(TNode* node);
    // The incremental search: the first folder whose name begins with text.
    TNode* FindByPrefix(const QString& text) const;

    TFolderTree vstCateg; // the copy
    QTreeView* View = nullptr;
    TMFButton* OKButton = nullptr;
    TMFButton* CancelButton = nullptr;
    TMFButton* HelpButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TFolderTree& Source;
    QString RootText;
    TNodeTreeModel* Model = nullptr;
    bool Shown = false;
    QString Typed; // the incremental search so far
    QElapsedTimer SearchTimer;
};
