#pragma once
// The tips window: one tip of "Tips.txt" at a time, with Previous and Next
// that wrap around, and a check box that turns the window off at start-up.
// It opens on the tip it showed when it was last closed.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
#include "controls/MFButton.h"

class TAppTipForm : public QDialog {
    Q_OBJECT
public:
    // Loads the tips from tipsFile, reads the stored index and shows the tip.
    explicit TAppTipForm(QWidget* parent = nullptr, const QString& tipsFile = QString());

    void LoadTipsFile(const QString& path);
    void ReadLastTipIndex();
    void WriteLastTipIndex();
    void ShowCurrentTip();

    QStringList Tips;
    int TipCount = 0;
    int TipIndex = 0;

    QFrame* HeadingPanel;
    QLabel* HeadingIcon;
    QLabel* Label1; // "Orvelle Tips"
    QLabel* Label2; // the counter
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox1; // "Do not show this window on startup"
    // The program's focusable picture buttons; Enter clicks "&Next Tip"
    // unless another button has the focus, Esc "&Close".
    TMFButton* HelpButton; // icon only
    TMFButton* PreviousButton;
    TMFButton* NextButton;
    TMFButton* CloseButton;

public slots:
    void done(int result) override;
    void reject() override; // the close box: result 2, as "&Close"

protected:
    void showEvent(QShowEvent* event) override; // centred on the screen

private:
    void PreviousButtonClick();
    void NextButtonClick();
};

// The tips command and the start-up tips: shows the tips window with its
// check box set when the tips are not shown at start-up, and afterwards sets
// showAppTipsOnStartup to the opposite of the check box.
void ShowAppTips(QWidget* owner, bool& showAppTipsOnStartup);
