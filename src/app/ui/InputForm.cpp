/*
 * Asks for a password in one fixed-size dialog that does two jobs. InputPassword and
 * InputNewPassword each build a TInputForm, load the caller's bytes into ValueEdit, run it through
 * ExecModal and write the bytes back only after an accepted result. The constructor creates the
 * widgets for both jobs and hides those needed only for setting a password; ShowSetPasswordMode
 * reveals them, and OkButtonClick reads the mode from that state. It accepts only after testing
 * the text that Password() later converts to code-page bytes.
 */
#include "InputForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/DialogResources.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "app/ui/WinColor.h"
#include "platform/AnsiCodec.h"

#include "controls/MMButton.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int MaxPasswordLength = 100;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    return label;
}

QLineEdit* MakePasswordEdit(QWidget* parent, const char* name, const QRect& rect) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(rect);
    edit->setMaxLength(MaxPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The characters of the text that the code page cannot hold, each once.
QString UnencodableCharacters(const QString& text) {
    QString found;
    QSet<uint> seen;
    // Going by code points keeps a character outside the basic plane whole; taken by QChar it
    // would be tested and listed as two halves. With a code page that lacks Ω, the text "aΩbΩ"
    // gives "Ω".
    for (const uint codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        if (!seen.contains(codePoint) && !AnsiCodec::CanEncode(character)) {
            seen.insert(codePoint);
            found += character;
        }
    }
    return found;
}

} // namespace

TInputForm::TInputForm(QWidget* parent) : QDialog(parent) {
    EnsureDialogResources();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Set here and not left to exec(): with an answerer installed ExecModal calls show(), which by
    // itself would leave the dialog modeless.
    setWindowModality(Qt::ApplicationModal);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setStyleHint(QFont::SansSerif);
    verdana.setPointSize(8);
    setFont(verdana);
    // Everything is placed in pixels, with room kept for the parts hidden at first, so switching
    // mode moves nothing. The entries and the Cancel button end at the same x: 130 + 237 = 367 and
    // 287 + 80 = 367.
    setFixedSize(377, 215);

    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setGeometry(12, 14, 106, 150);
    Picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    Picture->setLineWidth(1);
    QPalette framePalette = Picture->palette();
    framePalette.setColor(QPalette::WindowText, Qt::black);
    Picture->setPalette(framePalette);
    Picture->setPixmap(QPixmap(QStringLiteral(":/orvelle/dialogs/password.png")));
    Picture->setAlignment(Qt::AlignCenter);

    Label4 =
        MakeLabel(this, "Label4", QStringLiteral("Please enter the required password to access this file."),
                  QRect(130, 12, 237, 30));
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    RzPanel4 = new QFrame(this);
    RzPanel4->setObjectName(QStringLiteral("RzPanel4"));
    RzPanel4->setGeometry(130, 44, 237, 58);
    RzPanel4->setFrameStyle(QFrame::Box | QFrame::Plain);
    RzPanel4->setLineWidth(4);
    RzPanel4->setAutoFillBackground(true);
    QPalette reminderPalette = RzPanel4->palette();
    reminderPalette.setColor(QPalette::Window, reminderPalette.color(QPalette::ToolTipBase));
    reminderPalette.setColor(QPalette::WindowText, WinColor(0xD7FFFF)); // the light yellow border
    RzPanel4->setPalette(reminderPalette);
    // The file is not encrypted: the password only decides whether the
    // program opens it, and the reminder says so.
    auto* reminder =
        new QLabel(QStringLiteral("Please remember your password. It only guards opening this file "
                                  "in Orvelle: the file itself is not encrypted."),
                   RzPanel4);
    reminder->setObjectName(QStringLiteral("ReminderLabel"));
    reminder->setWordWrap(true);
    // A plain frame is drawn in the WindowText colour, and a child inherits its parent's palette;
    // without a colour of its own the reminder would be written in the light yellow of the border.
    QPalette tipTextPalette = reminder->palette();
    tipTextPalette.setColor(QPalette::WindowText, reminderPalette.color(QPalette::ToolTipText));
    reminder->setPalette(tipTextPalette);
    auto* reminderLayout = new QVBoxLayout(RzPanel4);
    reminderLayout->setContentsMargins(7, 3, 7, 3);
    reminderLayout->addWidget(reminder);
    RzPanel4->hide();

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Enter the password"), QRect(130, 106, 237, 14));
    ValueEdit = MakePasswordEdit(this, "ValueEdit", QRect(130, 121, 237, 21));
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Re-enter the password"), QRect(130, 145, 237, 14));
    Edit1 = MakePasswordEdit(this, "Edit1", QRect(130, 160, 237, 21));
    Label2->hide();
    Edit1->hide();

    MMButton4 = new TMMButton(this);
    MMButton4->setObjectName(QStringLiteral("MMButton4"));
    MMButton4->SetCaption(QStringLiteral("&Help"));
    MMButton4->setGeometry(12, 186, 34, 24);
    MMButton4->SetFramed3d(true);
    OkButton = new QPushButton(QStringLiteral("&OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(201, 186, 80, 23);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(287, 186, 80, 23);

    setTabOrder(ValueEdit, Edit1);
    setTabOrder(Edit1, OkButton);
    setTabOrder(OkButton, CancelButton);
    ValueEdit->setFocus();

    connect(OkButton, &QPushButton::clicked, this, &TInputForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TInputForm::reject);
    connect(MMButton4, &QAbstractButton::clicked, this, &TInputForm::MMButton4Click);
}

void TInputForm::ShowSetPasswordMode() {
    Edit1->clear();
    RzPanel4->show();
    Label2->show();
    Edit1->show();
    Label4->setText(QStringLiteral("Please enter the required password to access this Bookmarks File."));
}

bool TInputForm::InSetPasswordMode() const {
    // isHidden() reports the explicit hide(), so this is already true between ShowSetPasswordMode
    // and the moment the dialog appears, when isVisible() would still be false.
    return !Edit1->isHidden();
}

QByteArray TInputForm::Password() const {
    return AnsiCodec::FromUnicode(ValueEdit->text());
}

void TInputForm::SetPassword(const QByteArray& password) {
    ValueEdit->setText(AnsiCodec::ToUnicode(password));
}

// A spontaneous show event comes from the window system, such as a restore from minimized; the
// window is not centred again then and stays where the user has put it.
void TInputForm::showEvent(QShowEvent* event) {
    // Typing replaces the password the dialog was opened with.
    ValueEdit->selectAll();
    QDialog::showEvent(event);
    // Centred on the screen, above the window that asked.
    if (!event->spontaneous()) CentreOnScreen(*this);
}

// A failed test returns with the dialog still open, so the entries can be corrected. The second
// entry counts only in set-password mode: otherwise the hidden Edit1 is empty and a typed password
// would not match it. Two empty entries match and are accepted.
void TInputForm::OkButtonClick() {
    // "&OK"
    if (InSetPasswordMode() && Edit1->text() != ValueEdit->text()) {
        ShowMessageBox(
            mkError, QStringLiteral("You must enter the same password in both boxes."),
            HelpFilePath() +
                QStringLiteral("::/Application Dialog Messages\\Both Passwords must be the same.htm"));
        return;
    }
    // The password is stored in the file's code page; a character it cannot
    // hold would silently become "?" and the file could not be opened again
    // with what the user typed.
    const QString unencodable = UnencodableCharacters(ValueEdit->text());
    if (!unencodable.isEmpty()) {
        ShowMessageBox(mkError,
                       QStringLiteral("The password cannot contain these characters: ") + unencodable +
                           QStringLiteral("\n\nPlease use only letters, digits and signs of Western European "
                                          "languages (the Windows-1252 character set)."),
                       HelpFilePath() + QStringLiteral("::/Using Orvelle\\Password Protection.htm"));
        ValueEdit->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

void TInputForm::MMButton4Click() {
    // "&Help"
    ShowHelpTopic(QStringLiteral("Using Orvelle\\Password Protection.htm"));
}

// ExecModal also calls this for a window its answerer left open. The result is 2 instead of
// QDialog's usual 0; both differ from Accepted, which is 1, so the callers' test treats either as
// a refusal.
void TInputForm::reject() {
    done(brCancel);
}

bool InputPassword(QByteArray& value, const QString& caption) {
    TInputForm form;
    form.setWindowTitle(caption);
    form.SetPassword(value);
    if (ExecModal(form) != QDialog::Accepted) return false;
    value = form.Password();
    return true;
}

// ShowSetPasswordMode empties the second entry while the first keeps the current password. With
// "abc" set, pressing OK at once compares "" with "abc" and is refused; the user repeats "abc",
// types a new password twice, or clears the first entry, which gives an empty value.
bool InputNewPassword(QByteArray& value, const QString& caption) {
    TInputForm form;
    form.setWindowTitle(caption);
    form.SetPassword(value);
    form.ShowSetPasswordMode();
    if (ExecModal(form) != QDialog::Accepted) return false;
    value = form.Password();
    return true;
}
