/*
 * Drives the password dialogs through InputPassword and InputNewPassword with answers scripted in
 * advance, since both calls return only once the dialog has closed. A test queues its answers on a
 * TMessageAnswerer in the order the windows will ask for them, makes the call, then checks the
 * returned flag, the byte array passed in and the record kept in Asked(). The lambdas run while
 * the dialog is open, so anything a test needs from the form afterwards is copied out there.
 */
#include "app/core/HelpTopics.h"
#include "app/ui/InputForm.h"

#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestInputForm : public QObject {
    Q_OBJECT
private slots:
    void okReturnsTheTypedPasswordInTheCodePage();
    void cancelAndCloseKeepTheValue();
    void oneEntryMode();
    void mismatchKeepsTheDialogOpen();
    void emptyEntriesMatch();
    void refusesCharactersTheCodePageCannotHold();
    void screenshots();
};

void TestInputForm::okReturnsTheTypedPasswordInTheCodePage() {
    TMessageAnswerer answerer;
    QString shownBefore;
    answerer.AnswerWith<TInputForm>([&shownBefore](TInputForm& form) {
        shownBefore = form.ValueEdit->text();
        form.ValueEdit->setText(QStringLiteral("Caf\u00E9 5\u20AC"));
        form.OkButton->click();
    });
    QByteArray value("old \xE9"); // code-page bytes in, code-page bytes out
    QVERIFY(InputPassword(value, "Trel Bookmarks - Password"));
    QCOMPARE(shownBefore, QStringLiteral("old \u00E9"));
    QCOMPARE(value, QByteArray("Caf\xE9 5\x80"));
    QCOMPARE(answerer.Asked().first().Title, QString("Trel Bookmarks - Password"));
}

void TestInputForm::cancelAndCloseKeepTheValue() {
    TMessageAnswerer answerer;
    // The first call below is ended by the Cancel button and the second by the close box. Both
    // have typed text to throw away.
    answerer.AnswerWith<TInputForm>([](TInputForm& form) {
        form.ValueEdit->setText("typed");
        form.CancelButton->click();
    });
    answerer.AnswerWith<TInputForm>([](TInputForm& form) {
        form.ValueEdit->setText("typed");
        form.close(); // the close box
    });
    QByteArray value("kept");
    QVERIFY(!InputPassword(value, "Password"));
    QCOMPARE(value, QByteArray("kept"));
    QVERIFY(!InputPassword(value, "Password"));
    QCOMPARE(value, QByteArray("kept"));
    // Both ways out are recorded as 2, not as QDialog::Rejected, which is 0.
    QCOMPARE(answerer.Asked()[0].Result, 2);
    QCOMPARE(answerer.Asked()[1].Result, 2);
}

void TestInputForm::oneEntryMode() {
    TMessageAnswerer answerer;
    answerer.AnswerWith<TInputForm>([](TInputForm& form) {
        // A failed check returns from the lambda alone: the steps after it are skipped, and the
        // test function itself carries on.
        QVERIFY(!form.InSetPasswordMode());
        QVERIFY(!form.Edit1->isVisible());
        QVERIFY(!form.Label2->isVisible());
        QVERIFY(!form.RzPanel4->isVisible());
        QCOMPARE(form.Label4->text(), QString("Please enter the required password to access this file."));
        QCOMPARE(form.ValueEdit->echoMode(), QLineEdit::Password);
        QCOMPARE(form.ValueEdit->maxLength(), 100);
        QCOMPARE(form.Edit1->maxLength(), 100);
        QCOMPARE(form.size(), QSize(377, 215));
        // Only one entry: a different (hidden) repeat does not stop OK.
        form.Edit1->setText("other");
        form.ValueEdit->setText("secret");
        form.OkButton->click();
    });
    QByteArray value;
    QVERIFY(InputPassword(value, "Password"));
    QCOMPARE(value, QByteArray("secret"));
}

void TestInputForm::mismatchKeepsTheDialogOpen() {
    TMessageAnswerer answerer;
    QString reminder;
    answerer.AnswerWith<TInputForm>([&reminder](TInputForm& form) {
        QVERIFY(form.InSetPasswordMode());
        QVERIFY(form.Edit1->isVisible() && form.Label2->isVisible() && form.RzPanel4->isVisible());
        QCOMPARE(form.ValueEdit->text(), QString("current"));
        QVERIFY(form.Edit1->text().isEmpty());
        // An unnamed search takes the first label found inside the panel. Its text is copied
        // because the checks on it run after the call.
        reminder = form.RzPanel4->findChild<QLabel*>()->text();
        form.ValueEdit->setText("Secret");
        form.Edit1->setText("secret"); // letter case counts
        form.OkButton->click();
    });
    // Three answers serve one call: the mismatched pair, the error box that OK then raises, and a
    // matching pair for the same dialog, which is still open.
    answerer.Expect(mkError, "You must enter the same password in both boxes.", brFirst);
    answerer.AnswerPassword("Secret", "Secret");

    QByteArray value("current");
    QVERIFY(InputNewPassword(value, "Set Password"));
    QCOMPARE(value, QByteArray("Secret"));

    const TMessageAnswerer::TAsked dialog = answerer.Asked()[0];
    QCOMPARE(dialog.ClassName, QString("TInputForm"));
    QCOMPARE(dialog.Text, QString("Please enter the required password to access this Bookmarks File."));
    // One entry for each answer given to this dialog: still open after the mismatch, closed after
    // the matching pair. The error box has its own record, the next one.
    QCOMPARE(dialog.OpenAfter, (QList<bool>{true, false}));
    const TMessageAnswerer::TAsked box = answerer.Asked()[1];
    QCOMPARE(box.Text, QString("You must enter the same password in both boxes."));
    QCOMPARE(box.HelpTopic,
             HelpFilePath() + "::/Application Dialog Messages\\Both Passwords must be the same.htm");
    // The reminder tells the truth: the file is only gated, not encrypted.
    QVERIFY(reminder.contains("not encrypted"));
    QVERIFY(!reminder.contains("impossible"));
}

void TestInputForm::emptyEntriesMatch() {
    TMessageAnswerer answerer;
    answerer.AnswerPassword("", "");
    QByteArray value("old");
    QVERIFY(InputNewPassword(value, "Set Password"));
    // Confirming two empty entries counts as success and replaces "old" with nothing, unlike
    // Cancel, which would have kept it.
    QVERIFY(value.isEmpty());
}

void TestInputForm::refusesCharactersTheCodePageCannotHold() {
    TMessageAnswerer answerer;
    answerer.AnswerPassword(QStringLiteral("pa\u03A9\u03A9ss\U0001F600"),
                            QStringLiteral("pa\u03A9\u03A9ss\U0001F600"));
    // The omega was typed twice but is named once, and the emoji, two UTF-16 units in a QString,
    // is named as one whole character.
    answerer.Expect(mkError, QStringLiteral("\u03A9\U0001F600"), brFirst);
    // The refusal leaves the dialog open, so it needs one more answer to end the call.
    answerer.CancelPassword();
    QByteArray value("old");
    QVERIFY(!InputNewPassword(value, "Set Password"));
    QCOMPARE(value, QByteArray("old"));
    QCOMPARE(answerer.Asked()[0].OpenAfter, (QList<bool>{true, false}));
    QCOMPARE(answerer.Asked()[1].HelpTopic, HelpFilePath() + "::/Using Orvelle\\Password Protection.htm");

    // The one-entry dialog refuses them as well: the typed text could never
    // match what the file keeps.
    answerer.AnswerPassword(QStringLiteral("\u4E2D\u6587"));
    answerer.Expect(mkError, QStringLiteral("\u4E2D\u6587"), brFirst);
    answerer.CancelPassword();
    QVERIFY(!InputPassword(value, "Trel Bookmarks - Password"));
    QCOMPARE(value, QByteArray("old"));
}

void TestInputForm::screenshots() {
    TMessageAnswerer answerer;
    answerer.AnswerWith<TInputForm>([](TInputForm& form) {
        form.ValueEdit->setText("secret");
        QVERIFY(!WindowShot(form).isNull());
        const QString saved = SaveWindowShot(form, "password-one-entry");
        if (!saved.isEmpty()) qInfo("%s", qPrintable(saved));
        form.CancelButton->click();
    });
    answerer.AnswerWith<TInputForm>([](TInputForm& form) {
        // The first entry already holds "secret" from the value passed in, so the two differ here.
        // Cancel leaves without comparing them.
        form.Edit1->setText("secre");
        const QString saved = SaveWindowShot(form, "password-set");
        if (!saved.isEmpty()) qInfo("%s", qPrintable(saved));
        form.CancelButton->click();
    });
    QByteArray value("secret");
    InputPassword(value, "Trel Bookmarks - Password");
    InputNewPassword(value, "Set Password");
}

// The tests need a QApplication because they open widgets. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestInputForm)
#include "tst_inputform.moc"
