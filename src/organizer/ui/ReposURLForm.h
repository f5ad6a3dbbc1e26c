#pragma once
// The Add/Edit URL dialog: one bookmark's fields entered or changed. The add
// and edit flows of the main window fill it, show it modally and, on
// "&Save", read it back (Fields()); the dialog itself never touches the URL
// list or the file. It holds the bookmark's two JPEG pictures, the full page
// picture and the thumbnail, and takes text dropped on its fields.

#include "controls/WinMagnet.h"
#include "organizer/core/AddBookmarks.h"

#include <QByteArray>
#include <QHash>
#include <QImage>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QTableWidget;
class TBookmarksForm;
class TMFButton;
class TMMButton;
class TRzMultiEdit;

// The hot-icon grid: 15 columns by 10 rows of 20 x 20 cells; cell (row,
// column) is hot icon row * 15 + column + 1.
class THotIconGrid : public QWidget {
    Q_OBJECT
public:
    explicit THotIconGrid(QWidget* parent = nullptr);
    int Row() const { return FRow; }
    int Column() const { return FColumn; }
    void SelectCell(int row, int column);
    QSize sizeHint() const override { return {15 * 20 + 1, 10 * 20 + 1}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
signals:
    void CellSelected(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override; // dgDrawCell
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int FRow = 0, FColumn = 0;
};

class TReposURLForm : public TDDWinMagnetForm {
    Q_OBJECT
public:
    static constexpr char SettingsKeyName[] = "ReposURLForm";

    // owner: the main window whose browser, chooser, settings and dialogs the
    // buttons use; may be null (those buttons then do nothing).
    explicit TReposURLForm(TBookmarksForm* owner, QWidget* parent = nullptr);
    ~TReposURLForm() override;

    // Filling and reading back, as the flows do.
    void SetFields(const AddBookmarks::TBookmarkFields& fields);
    AddBookmarks::TBookmarkFields Fields() const;
    void SetFolder(const QString& name, qint32 folderID);
    qint32 FolderID() const { return FFolderID; }
    void SetPasswordMasked(bool masked);

    // Pictures.
    void LoadPictureFile(const QString& fileName, bool withFullPicture);
    void SetPictureBitmap(const QImage& bitmap);
    // A picture in memory, as a capture gives it; with withFullPicture the
    // full JPEG is made too.
    void SetPicture(const QImage& picture, bool withFullPicture);
    bool PictureShown() const { return FPictureShown; }
    QByteArray FullJpeg, ThumbJpeg;

    void LoadPlacement();
    void SavePlacement();

    bool Changed = false;
    bool Updating = false;

    // Handlers.
    void FormShow();
    void dxButton1Click(); // "&Save"
    void dxButton2Click(); // "&Cancel"
    void MMButton3Click(); // "&Help"
    void RzMultiEdit2Change();
    void CheckBox1Click();
    void TeTrackBar1Change(int position);
    void RzMultiEdit3Exit(TRzMultiEdit* box);
    void dgSelectCell(int row, int column);
    void DropComboTarget1DragOver(QObject* sender, TShiftState shift, const QPoint& point, int& effect);
    void DropComboTarget1Drop(QObject* sender, TShiftState shift, const QPoint& point, int& effect);
    // Puts dropped text into the box or memo under a screen point.
    void DropTextAt(QWidget* target, const QString& text);
    void LaunchURLClick();      // "Launch URL in browser"
    void ClearURLClick();       // "Clears the URL edit box"
    void ClearTitleClick();     // title "Clear"
    void ProperClick();         // "Proper"
    void CapitalizeClick();     // "Capitalize"
    void DomainClick();         // "Domain"
    void TidyTitleClick();      // title "Tidy Up"
    void ClearDescClick();      // description "Clear"
    void TidyDescClick();       // description "Tidy Up"
    void GetDescClick();        // "Get Desc"
    void RemoveImageClick();    // "Removes image"
    void ReplaceImageClick();   // "Replace image"
    void PasteImageClick();     // "Paste from clipboard"
    void ShowViewerClick();     // "Show image viewer"
    void SaveImageClick();      // "Save image"
    void LaunchEMailClick();    // "Launch e-mail"
    void ChooseFolderClick();   // "Choose folder"

    // Controls, named as the flows know them.
    TRzMultiEdit* RzMultiEdit2 = nullptr; // URL
    TRzMultiEdit* RzMultiEdit4 = nullptr; // Title
    QPlainTextEdit* Memo1 = nullptr;      // Description
    QLabel* Image321 = nullptr;           // Thumbnail
    QRadioButton* RzRadioButton1 = nullptr; // "Unrated"
    QRadioButton* RzRadioButton2 = nullptr; // "Rated as"
    TRzMultiEdit* RzMultiEdit1 = nullptr;   // rating
    QSlider* TeTrackBar1 = nullptr;
    TRzMultiEdit* RzMultiEdit3 = nullptr;  // Date added
    TRzMultiEdit* RzMultiEdit10 = nullptr; // Last visited
    TRzMultiEdit* RzMultiEdit5 = nullptr;  // E-mail
    TRzMultiEdit* RzMultiEdit9 = nullptr;  // Contact
    TRzMultiEdit* eb_ItemFolder = nullptr; // Folder
    TRzMultiEdit* RzMultiEdit6 = nullptr;  // Username
    TRzMultiEdit* RzMultiEdit7 = nullptr;  // Password
    TRzMultiEdit* RzMultiEdit8 = nullptr;  // Reference
    QCheckBox* CheckBox1 = nullptr;        // hot
    THotIconGrid* dg = nullptr;
    TMFButton* SaveButton = nullptr;
    TMFButton* CancelButton = nullptr;
    TMFButton* HelpButton = nullptr;
    QHash<QString, TMMButton*> Buttons; // the small buttons by their hint

    // The box or memo that takes a drop at a screen point; null elsewhere.
    QWidget* DropTargetAt(const QPoint& screenPoint) const;
    // The most characters a box takes; 0 for none.
    int MaxLengthOf(const QWidget* box) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    TMMButton* SmallButton(const QString& caption, const QString& hint, void (TReposURLForm::*handler)());
    void UpdateSaveEnabled();
    void ShowThumbnail(const QImage& thumbnail);
    bool ConfirmCancel(); // FormCloseQuery
    TBookmarksForm* Owner;
    qint32 FFolderID = 0;
    bool FPictureShown = false;
    bool Accepting = false;
    bool PlacementSaved = false;
    QHash<const QWidget*, int> MaxLengths;
    QString PictureFolder; // where "Replace image" starts
    QString SaveFolder;    // where "Save image" starts
};
