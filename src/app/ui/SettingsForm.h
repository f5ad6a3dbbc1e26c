#pragma once
// The settings dialog, "Orvelle - Settings": a page tree on the left, the
// chosen page on the right, "&Apply", "&Cancel" and help below. Its pages are
// built from SettingsPages::Controls(); every control edits a copy of one
// settings field, and nothing reaches the window or the settings store until
// "&Apply", which hands the edited copy to Commit. When Commit refuses (the
// store could not be written) the dialog stays open.

#include "app/core/AppSettings.h"
#include "app/core/SettingsPages.h"
#include "base/Result.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;
class TMFButton;
class TMMButton;
class TRzMultiEdit;

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    // Takes the fields of settings into the controls (FormCreate and the
    // filling steps of the command).
    explicit TSettingsForm(const TAppSettings& settings, QWidget* parent = nullptr);

    // Called by "&Apply" with the window's settings and every control's value
    // taken back; an error keeps the dialog open (the caller has said why).
    std::function<TResult<>(const TAppSettings& edited)> Commit;

    // Every control's value into the fields it edits; other fields stay.
    void StoreInto(TAppSettings& settings) const;
    // False while a number edit holds no number: "&Apply" is disabled then.
    bool CanConfirm() const;

    // Handlers.
    void FormShow();
    bool tvChanging(QTreeWidgetItem* item) const;
    void tvChange(QTreeWidgetItem* item);
    void MMButton2Click(); // "&Apply"
    void MMButton1Click(); // "&Cancel"
    void MMButton4Click(); // help
    void MMButton7Click(int row); // "..." of a colour row, or a click on its sample
    void MMButton8Click(int row); // "use default"
    void SwitchClick();           // a switch changed: the edits and the hot-key box follow
    void RangeChange(TRzMultiEdit* edit);
    void vstNewText(int row, const QString& text);
    void MFButton1Click(); // "Move Up"
    void MFButton2Click(); // "Move Down"
    void LoadBrowserList(const QStringList& list, const QString& select = QString());
    QStringList StoreBrowserList() const;
    void MoveBrowserEntry(int row, bool up);

    // The controls, for the window and tests. A control that edits a field
    // is named after the field's stored name; a radio button adds "=" and
    // its value.
    QTreeWidget* tv = nullptr;          // the page tree
    QLabel* TitleLabel = nullptr;       // the chosen page's name
    QStackedWidget* Pages = nullptr;    // one page per tree node
    TMMButton* MMButton2 = nullptr;     // "&Apply"
    TMMButton* MMButton1 = nullptr;     // "&Cancel"
    TMMButton* MMButton4 = nullptr;     // help, a picture
    TMFButton* MFButton1 = nullptr;     // "Move Up"
    TMFButton* MFButton2 = nullptr;     // "Move Down"
    QComboBox* DateStyleBox = nullptr;  // the twelve date styles
    QComboBox* CommentsBox = nullptr;   // "Show underneath Bookmark Title" / "... URL"
    QKeySequenceEdit* HotKeyBox = nullptr;
    QTreeWidget* vst = nullptr;         // marker names
    QTreeWidget* vstURLList = nullptr;  // external browsers
    std::array<QLabel*, 11> RatingSamples{};
    std::array<qint32, 11> RatingColours{};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A key in the marker list: true when it started editing the focused
    // row's name (the key is then swallowed).
    bool vstKeyUp(const QKeyEvent& key);

private:
    struct TBoundControl {
        const SettingsPages::TSettingControl* Decl;
        QWidget* Widget;
    };

    void BuildPages();
    QWidget* BuildSpecial(const SettingsPages::TSettingControl& control);
    QWidget* BuildRatingRows();
    QWidget* BuildBrowserList();
    void LoadFrom(const TAppSettings& settings);
    void SetRatingColour(int row, qint32 colour);
    void UpdateApply();
    void EndMarkerEdit();

    const TAppSettings& Original;
    std::vector<TBoundControl> Bound;
    std::array<QString, TAppSettings::MarkerCount> Markers;
    bool Shown = false;
};
