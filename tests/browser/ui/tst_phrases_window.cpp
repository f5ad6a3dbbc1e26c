// The common phrases dialog in the main window: adding, editing, deleting and
// copying phrases, the file written after each change with a backup of the
// file as it was, and a damaged file never written over unasked.

#include "app/ui/BookmarksForm.h"
#include "browser/ui/CommonPhrasesForm.h"

#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"
#include "support/gui_Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QLabel>
#include <QtTest>

namespace {

QStringList Rows(TCommonPhrasesForm& dialog) {
    QStringList rows;
    for (int i = 0; i < dialog.vstCommons->topLevelItemCount(); ++i)
        rows << dialog.vstCommons->topLevelItem(i)->text(0);
    return rows;
}

TPhraseTable FileTable() {
    TPhraseTable table;
    CommonPhrases::LoadCommonPhrases(CommonPhrases::FilePath(), table);
    return table;
}

} // namespace

class TPhrasesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void AddEditDeleteWriteTheFile();
    void SaveNeedsTextAndAsksOnDuplicate();
    void CopyTakesSelectionOrWhole();
    void DamagedFileNotOpenedNorOverwritten();
    void PageMenuItemReloadsTheFileFirst();
};

void TPhrasesWindowTest::AddEditDeleteWriteTheFile() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    QVERIFY(form.FindCommand("TBItem396")->isEnabled());
    TMessageAnswerer answerer;
    answerer.AnswerWith<TCommonPhrasesForm>([](TCommonPhrasesForm& dialog) {
        QVERIFY(!dialog.EditButton->isEnabled());
        const auto* icon = dialog.findChild<QLabel*>(QStringLiteral("IntroIcon"));
        QVERIFY(icon && !icon->pixmap().isNull()); // the icon beside the introduction
        dialog.AddButton->click();
        QVERIFY(dialog.SaveButton->isEnabled() && !dialog.vstCommons->isEnabled());
        dialog.RzMemo1->setPlainText("Best regards,\nAnn");
        dialog.SaveButton->click(); // no name: the first 40 characters, line break kept
        QCOMPARE(Rows(dialog), QStringList{"Best regards,\nAnn"});
        dialog.AddButton->click();
        dialog.RzMultiEdit5->setText("address");
        dialog.RzMemo1->setPlainText("1 Main Street");
        dialog.SaveButton->click();
        QCOMPARE(Rows(dialog), (QStringList{"address", "Best regards,\nAnn"}));
        SaveWindowShot(dialog, "phrases-dialog");
        // Edit the current one (the one just added), then delete it.
        dialog.EditButton->click();
        dialog.RzMemo1->setPlainText("2 Side Street");
        dialog.SaveButton->click();
        QCOMPARE(FileTable().Phrases[1].Text, QByteArray("2 Side Street"));
        dialog.DeleteButton->click();
        QCOMPARE(Rows(dialog), QStringList{"Best regards,\nAnn"});
        QCOMPARE(dialog.RzMemo1->toPlainText(), QStringLiteral("Best regards,\nAnn")); // the last one is current
        dialog.CloseButton->click();
    });
    answerer.Expect(mkWarning, "delete this common phrase", 6);
    form.Command("TBItem396")->trigger();
    QCOMPARE(form.PhraseTable.Count(), 1);
    QCOMPARE(FileTable(), form.PhraseTable);
    // The first write of the session had no file to keep; the later ones
    // kept the file as it was before them, once.
    QVERIFY(!QFile::exists(CommonPhrases::FilePath() + ".bak"));
}

void TPhrasesWindowTest::SaveNeedsTextAndAsksOnDuplicate() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    form.PhraseTable.Phrases = {TCommons{1, 0, "Sig", "one", {}, {}}};
    QVERIFY(form.SaveCommonPhrases());
    TMessageAnswerer answerer;
    answerer.AnswerWith<TCommonPhrasesForm>([](TCommonPhrasesForm& dialog) {
        dialog.AddButton->click();
        dialog.SaveButton->click(); // no text
        QVERIFY(dialog.SaveButton->isEnabled());
        dialog.RzMultiEdit5->setText("SIG");
        dialog.RzMemo1->setPlainText("two");
        dialog.SaveButton->click(); // duplicate name: "&No" keeps adding
        QVERIFY(dialog.SaveButton->isEnabled());
        dialog.SaveButton->click(); // "&Yes"
        QCOMPARE(Rows(dialog).size(), 2);
        dialog.AddButton->click();
        dialog.RzMemo1->setPlainText("unsaved");
        dialog.CloseButton->click(); // "&No": stays open
        QVERIFY(dialog.isVisible());
        dialog.CloseButton->click(); // "&Yes": the unsaved phrase is dropped
    });
    answerer.Expect(mkError, "You must enter some text", 6);
    answerer.Expect(mkWarning, "already exists", 7);
    answerer.Expect(mkWarning, "already exists", 6);
    answerer.Expect(mkWarning, "lose changes", 7);
    answerer.Expect(mkWarning, "lose changes", 6);
    form.Command("TBItem396")->trigger();
    QCOMPARE(FileTable().Count(), 2);
}

void TPhrasesWindowTest::CopyTakesSelectionOrWhole() {
    TQuietEnvironment environment;
    TPhraseTable table;
    table.Phrases = {TCommons{1, 0, "n", "Hello world", {}, {}}};
    TCommonPhrasesForm dialog(table);
    dialog.Editor.FocusPhrase(0);
    dialog.ShowCurrent();
    dialog.CopyClick();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Hello world"));
    QTextCursor cursor = dialog.RzMemo1->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    dialog.RzMemo1->setTextCursor(cursor);
    dialog.CopyClick();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("world"));
}

void TPhrasesWindowTest::DamagedFileNotOpenedNorOverwritten() {
    TQuietEnvironment environment;
    TPhraseTable good;
    good.Phrases = {TCommons{1, 0, "a", "text", {}, {}}};
    QByteArray damaged = CommonPhrases::SerializePhrases(good);
    damaged.chop(2); // the text runs past the end
    environment.WriteData("Common_Phrases.dob", damaged);
    TMessageAnswerer answerer;
    answerer.Expect(mkError, "is damaged", 6); // at start
    TBookmarksForm form({});
    answerer.Expect(mkError, "is damaged", 6); // and the dialog does not open
    form.Command("TBItem396")->trigger();
    // A capture asks before writing over the file; "&No" leaves it as it was.
    answerer.Expect(mkWarning, "could not be read whole", 7);
    form.AddCommonPhrase("captured");
    QFile file(CommonPhrases::FilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
    // "&Yes": written, and the damaged file kept beside it.
    answerer.Expect(mkWarning, "could not be read whole", 6);
    form.AddCommonPhrase("again");
    QFile backup(CommonPhrases::FilePath() + ".bak");
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), damaged);
    QCOMPARE(FileTable().Count(), 2);
}

// "Add / Edit Common Phrases" heads the page menu's "Paste Common Phrase"
// and opens the dialog on the file as it is now, not as it was at start.
void TPhrasesWindowTest::PageMenuItemReloadsTheFileFirst() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    QCOMPARE(form.PhraseTable.Count(), 0);
    TPhraseTable written;
    written.Phrases = {TCommons{1, 0, "Greeting", "Hello there", {}, {}}};
    QVERIFY(CommonPhrases::WritePhrasesFile(CommonPhrases::FilePath(), written));

    QMenu* paste = form.Command("PasteCommonPhrase1")->menu();
    QAction* item = OpenedMenuItems(paste).value(0);
    QCOMPARE(item, form.Command("TBItem410"));
    QCOMPARE(item->text(), QString("Add / Edit Common Phrases"));
    QVERIFY(paste->actions().value(1)->isSeparator());

    QStringList shown;
    TMessageAnswerer answerer;
    answerer.AnswerWith<TCommonPhrasesForm>([&shown](TCommonPhrasesForm& dialog) {
        shown = Rows(dialog);
        dialog.AddButton->click();
        dialog.RzMultiEdit5->setText("Farewell");
        dialog.RzMemo1->setPlainText("Goodbye");
        dialog.SaveButton->click();
        dialog.CloseButton->click();
    });
    item->trigger();
    QCOMPARE(answerer.PendingAnswers(), 0);
    QCOMPARE(shown, QStringList{"Greeting"});
    QCOMPARE(FileTable().Count(), 2);
    // The menu offers both phrases the next time it opens.
    QStringList captions;
    for (QAction* action : OpenedMenuItems(paste).mid(2))
        captions << action->text();
    QCOMPARE(captions, QStringList({"Greeting", "Farewell"}));
}

QTEST_MAIN(TPhrasesWindowTest)
#include "tst_phrases_window.moc"
