#pragma once
// The password dialog: one entry for the password that opens a file, or two
// entries that must match when a password is set. The password is kept in
// the code page of the bookmark file, so a character that the code page
// cannot hold is refused here rather than changed into another one.

#include <QByteArray>
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
#include "controls/MMButton.h"

class TInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TInputForm(QWidget* parent = nullptr);

    // Set-password mode: shows the reminder, the second entry (emptied) and
    // the set-password prompt.
    void ShowSetPasswordMode();
    bool InSetPasswordMode() const;

    // ValueEdit's text in the code page, and back.
    QByteArray Password() const;
    void SetPassword(const QByteArray& password);

    QLabel* Picture;
    QLabel* Label4;   // the prompt
    QFrame* RzPanel4; // the reminder
    QLabel* Label1;   // "Enter the password"
    QLineEdit* ValueEdit;
    QLabel* Label2; // "Re-enter the password"
    QLineEdit* Edit1;
    TMMButton* MMButton4; // "&Help": a picture button, never focused (Alt+H or the mouse)
    QPushButton* OkButton;
    QPushButton* CancelButton;

public slots:
    void reject() override; // Cancel and the close box: result 2

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkButtonClick();
    void MMButton4Click();
};

// Asks for a password with the caller's caption. On OK the value becomes the
// typed password (code-page bytes) and the result is true; otherwise the value
// is unchanged and the result is false.
bool InputPassword(QByteArray& value, const QString& caption);

// The same dialog in set-password mode: the first entry holds the current
// password, the second must repeat the first. On OK the value becomes the new
// password (empty removes the protection) and the result is true.
bool InputNewPassword(QByteArray& value, const QString& caption);
