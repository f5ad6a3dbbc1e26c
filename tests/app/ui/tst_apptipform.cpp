/*
 * Drives the tips window through its buttons, keys and check box and checks the tip shown, the
 * index kept in the settings and the startup flag handed back. Some tests build TAppTipForm
 * directly; others go through ShowAppTips, where a TMessageAnswerer holds one callback for each
 * window to come and runs them in order. The form reads Tips.txt and the stored index while it is
 * constructed, so a test has to write both beforehand.
 */
#include "app/core/TipsFile.h"
#include "app/ui/AppTipForm.h"
#include "app/ui/HelpViewer.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Builds a file of count tips whose texts carry their number from 1, so tip index 4 reads "Tip
// text 5".
QByteArray TipsText(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "Tip text " + QByteArray::number(i) + "\r\n[EndOfPelmo]\r\n";
    return bytes;
}

// Empty when no index has been stored, which a plain number could not tell from index 0.
std::optional<qint32> StoredIndex() {
    return TSettingsStore::Instance().ReadInteger(AppTipFormKey(), LastTipIndexValue);
}
} // namespace

class TestAppTipForm : public QObject {
    Q_OBJECT
private slots:
    void previousAndNextWrap();
    void reopensOnTheLastTipShown();
    void storedIndexOutsideTheTipsStartsAtTheFirst();
    void keepsAtMost254Tips();
    void noTipsFile();
    void checkBoxSetsTheStartupSetting();
    void helpButtonOpensWelcome();
    void screenshot();
};

void TestAppTipForm::previousAndNextWrap() {
    TTestEnvironment environment;
    environment.WriteResource(
        "Tips.txt", "First tip\nline two\n[EndOfPelmo]\nSecond\n[EndOfPelmo]\nThird\n[EndOfPelmo]\n");
    TAppTipForm form;
    QCOMPARE(form.windowTitle(), QString("Orvelle - Tips"));
    QCOMPARE(form.size(), QSize(380, 268));
    QCOMPARE(form.TipCount, 3);
    QCOMPARE(form.Label2->text(), QString("Tip 1 of 3"));
    // The parser joins lines with CR LF, but the memo gives its text back with a plain line feed.
    QCOMPARE(form.Memo1->toPlainText(), QString("First tip\nline two"));

    form.PreviousButton->click(); // from the first to the last
    QCOMPARE(form.Label2->text(), QString("Tip 3 of 3"));
    QCOMPARE(form.Memo1->toPlainText(), QString("Third"));
    form.NextButton->click(); // from the last to the first
    QCOMPARE(form.Label2->text(), QString("Tip 1 of 3"));
    form.NextButton->click();
    QCOMPARE(form.Memo1->toPlainText(), QString("Second"));

    // "&Next Tip" is the default button and "&Close" the cancel button.
    form.show();
    // The key presses below need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_Return);
    QCOMPARE(form.Memo1->toPlainText(), QString("Third"));
    // Esc on a focused button goes on to the window.
    form.PreviousButton->setFocus();
    QTest::keyClick(form.PreviousButton, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    // Esc has to end the window with the cancel result, not merely hide it.
    QCOMPARE(form.result(), int(brCancel));
}

void TestAppTipForm::reopensOnTheLastTipShown() {
    TTestEnvironment environment;
    environment.WriteResource("Tips.txt", TipsText(8));
    QVERIFY(!TSettingsStore::Instance().KeyExists(AppTipFormKey())); // reading creates nothing

    // Passed by reference: ShowAppTips reads it to set the check box and writes the user's choice
    // back.
    bool showTips = true;
    TMessageAnswerer answerer;
    // A failed check inside the callback returns from the callback alone, so the click on Close
    // after it is then skipped.
    answerer.AnswerWith<TAppTipForm>([](TAppTipForm& form) {
        QCOMPARE(form.Label2->text(), QString("Tip 1 of 8"));
        // Four steps from index 0 lead to index 4, shown as "Tip 5 of 8" because the label counts
        // from 1.
        for (int i = 0; i < 4; ++i)
            form.NextButton->click();
        form.CloseButton->click();
    });
    answerer.AnswerWith<TAppTipForm>([](TAppTipForm& form) {
        QCOMPARE(form.Label2->text(), QString("Tip 5 of 8"));
        QCOMPARE(form.Memo1->toPlainText(), QString("Tip text 5"));
        form.PreviousButton->click();
        form.close(); // the close box stores the index too
    });
    ShowAppTips(nullptr, showTips);
    // The second window starts from this stored 4; its single step back leaves 3.
    QCOMPARE(StoredIndex(), std::optional<qint32>(4));
    ShowAppTips(nullptr, showTips);
    QCOMPARE(StoredIndex(), std::optional<qint32>(3));
    // The Close button and the close box end the window with the same result.
    QCOMPARE(answerer.Asked()[0].Result, 2);
    QCOMPARE(answerer.Asked()[1].Result, 2);
}

void TestAppTipForm::storedIndexOutsideTheTipsStartsAtTheFirst() {
    TTestEnvironment environment;
    environment.WriteResource("Tips.txt", TipsText(3));
    // Three tips have the indexes 0 to 2, so 3 is the first one past the end. Such values arise
    // when the tips file has become shorter since the index was stored.
    for (const qint32 stored : {3, -1, 1000}) {
        TSettingsStore::Instance().WriteInteger(AppTipFormKey(), LastTipIndexValue, stored);
        TAppTipForm form;
        QCOMPARE(form.TipIndex, 0);
        QCOMPARE(form.Label2->text(), QString("Tip 1 of 3"));
    }
    // The last valid index must still be accepted, which guards the upper bound from the other
    // side.
    TSettingsStore::Instance().WriteInteger(AppTipFormKey(), LastTipIndexValue, 2);
    TAppTipForm form;
    QCOMPARE(form.Label2->text(), QString("Tip 3 of 3"));
}

void TestAppTipForm::keepsAtMost254Tips() {
    TTestEnvironment environment;
    environment.WriteResource("Tips.txt", TipsText(300));
    TAppTipForm form;
    QCOMPARE(form.TipCount, 254);
    QCOMPARE(form.Label2->text(), QString("Tip 1 of 254"));
    // Going back from the first tip wraps to the last one kept, so this shows that the cut falls
    // after tip 254 and not somewhere else.
    form.PreviousButton->click();
    QCOMPARE(form.Memo1->toPlainText(), QString("Tip text 254"));
}

void TestAppTipForm::noTipsFile() {
    TTestEnvironment environment;
    TAppTipForm form;
    QCOMPARE(form.TipCount, 0);
    // The memo's wording is left open here; the test asks only that the buttons do not change it.
    const QString counter = form.Label2->text();
    const QString memo = form.Memo1->toPlainText();
    QCOMPARE(counter, QString("No tips"));
    // With a count of 0 there is no tip to wrap to, so both buttons must leave the index at 0.
    form.NextButton->click();
    form.PreviousButton->click();
    QCOMPARE(form.Label2->text(), counter);
    QCOMPARE(form.Memo1->toPlainText(), memo);
    QCOMPARE(form.TipIndex, 0);
}

void TestAppTipForm::checkBoxSetsTheStartupSetting() {
    TTestEnvironment environment;
    environment.WriteResource("Tips.txt", TipsText(2));
    TMessageAnswerer answerer;
    answerer.AnswerWith<TAppTipForm>([](TAppTipForm& form) {
        // The box has the opposite sense of the setting: showTips true means unchecked, and
        // ticking it turns the tips off.
        QVERIFY(!form.CheckBox1->isChecked());
        form.CheckBox1->click();
        form.CloseButton->click();
    });
    // The second window only looks: it has to open with the box ticked and leave the setting as it
    // was.
    answerer.AnswerWith<TAppTipForm>([](TAppTipForm& form) {
        QVERIFY(form.CheckBox1->isChecked());
        form.CloseButton->click();
    });
    // Clicking the ticked box clears it and brings the setting back to true.
    answerer.AnswerWith<TAppTipForm>([](TAppTipForm& form) {
        form.CheckBox1->click();
        form.CloseButton->click();
    });
    bool showTips = true;
    ShowAppTips(nullptr, showTips);
    QVERIFY(!showTips);
    ShowAppTips(nullptr, showTips);
    QVERIFY(!showTips);
    ShowAppTips(nullptr, showTips);
    QVERIFY(showTips);
}

void TestAppTipForm::helpButtonOpensWelcome() {
    TTestEnvironment environment;
    environment.WriteResource("help/Welcome.htm", "<p>Welcome</p>");
    TAppTipForm form;
    form.HelpButton->click();
    // The help window is found through THelpViewer itself, as the tips form gives no access to it.
    THelpViewer* viewer = THelpViewer::Existing();
    QVERIFY(viewer);
    QCOMPARE(viewer->CurrentFile(), environment.ResourceDir() + "/help/Welcome.htm");
    // Deleted here so that it does not live on into the next test.
    delete viewer;
}

void TestAppTipForm::screenshot() {
    // The form reads from the test's own resource folder, so the shipped text is copied there
    // first.
    QFile shipped(QDir::cleanPath(QStringLiteral(ORVELLE_FIXTURES "/../../resources/Tips.txt")));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    TTestEnvironment environment;
    environment.WriteResource("Tips.txt", shipped.readAll());
    TMessageAnswerer answerer;
    answerer.AnswerWith<TAppTipForm>([](TAppTipForm& form) {
        QVERIFY(form.TipCount >= 12);
        form.NextButton->click();
        const QString saved = SaveWindowShot(form, "tips");
        // An empty name means that no picture was saved, which is no failure.
        if (!saved.isEmpty()) qInfo("%s", qPrintable(saved));
        form.CloseButton->click();
    });
    bool showTips = true;
    ShowAppTips(nullptr, showTips);
}

QTEST_MAIN(TestAppTipForm)
#include "tst_apptipform.moc"
