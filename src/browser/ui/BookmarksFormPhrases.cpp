// The common phrases of the main window: the table read at start and each
// time the dialog opens, written after every change, and the dialog itself.

#include "app/ui/BookmarksForm.h"

#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "browser/ui/CommonPhrasesForm.h"
#include "browser/ui/WebControl.h"
#include "platform/AnsiCodec.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>

// Both dialog commands lead to TBItem396Click. The paste command gets a menu only if it has none
// yet, and PasteCommonPhrasePopup uses that menu without a check, so this must run before it.
void TBookmarksForm::ConnectCommonPhrases() {
    QAction* phrases = Command(QStringLiteral("TBItem396"), QStringLiteral("Common Phrases"));
    connect(phrases, &QAction::triggered, this, &TBookmarksForm::TBItem396Click);
    ToolsMenu->addAction(phrases);
    ToolsMenu->addSeparator();
    connect(Command(QStringLiteral("TBItem410"), QStringLiteral("Add / Edit Common Phrases")), &QAction::triggered,
            this, &TBookmarksForm::TBItem396Click);
    connect(Command(QStringLiteral("CopyToCommonPhrases1"), QStringLiteral("Copy to Common Phrases")),
            &QAction::triggered, this, &TBookmarksForm::TBItem408Click);
    QAction* paste = Command(QStringLiteral("PasteCommonPhrase1"), QStringLiteral("Paste Common Phrase"));
    if (!paste->menu()) paste->setMenu(new QMenu(this));
    connect(paste->menu(), &QMenu::aboutToShow, this, &TBookmarksForm::PasteCommonPhrasePopup);
    // The load comes before the first fill because the menu is built from PhraseTable. Its result
    // is not needed here: a damaged file has already been reported and the start goes on.
    LoadCommonPhrases();
    // Filled now as well, and again whenever it opens: its items are the
    // command's work.
    PasteCommonPhrasePopup();
}

void TBookmarksForm::PasteCommonPhrasePopup() {
    QMenu* menu = Command(QStringLiteral("PasteCommonPhrase1"))->menu();
    // Clearing deletes the phrase items the menu owns, and their connections go with them, so
    // refilling never leaves two handlers for one phrase.
    menu->clear();
    menu->addAction(Command(QStringLiteral("TBItem410")));
    menu->addSeparator();
    for (int i = 0; i < PhraseTable.Count(); ++i) {
        QAction* item = menu->addAction(AnsiCodec::ToUnicode(PhraseTable.Phrases[i].Name));
        item->setData(i);
        // The item keeps the phrase's index, not its text: the third phrase calls
        // TBItem411Click(2). The index fits because the menu is filled again from the table at
        // each opening.
        connect(item, &QAction::triggered, this, [this, i] { TBItem411Click(i); });
    }
}

// The page's selected text, read from the page itself: the clipboard keeps
// what the user put there.
void TBookmarksForm::TBItem408Click() {
    TWebView* page = ActiveBrowser();
    if (!page) return;
    // The selection arrives in the callback, not as a return value, so code placed after this call
    // cannot count on the phrase being in the table.
    page->ReadDocument(psSelectionText, {}, this, [this](const QVariant& value) {
        const QString text = value.toString();
        if (!text.isEmpty()) AddCommonPhrase(text);
    });
}

// Straight into the focused field, never through the clipboard.
void TBookmarksForm::TBItem411Click(int tag) {
    TWebView* page = ActiveBrowser();
    if (!page) return;
    // Phrases are kept as ANSI bytes and become Unicode only on the way into the page. An empty
    // result inserts nothing.
    const QByteArray text = CommonPhrases::PhraseTextToPaste(PhraseTable, tag);
    if (text.isEmpty()) return;
    page->InsertIntoFocusedField(AnsiCodec::ToUnicode(text), this);
}

bool TBookmarksForm::LoadCommonPhrases() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const CommonPhrases::TReadResult result = CommonPhrases::LoadCommonPhrases(CommonPhrases::FilePath(), PhraseTable);
    // The wait cursor is taken off before any message box, so the user does not answer under an
    // hourglass.
    QGuiApplication::restoreOverrideCursor();
    // SaveCommonPhrases reads this flag: while it is set, a write would lose what could not be
    // read, so the user is asked first.
    PhrasesFileDamaged = result.WriteLosesData();
    if (!PhrasesFileDamaged) return true;
    ShowMessageBox(mkError, result.Error, QString());
    return false;
}

bool TBookmarksForm::SaveCommonPhrases() {
    // Only 6, the Yes answer, goes on to the write. Any other answer leaves the file and the flag
    // as they are, so the next save asks again.
    if (PhrasesFileDamaged &&
        ShowYesNoBox(mkWarning,
                     QStringLiteral("The common phrases file could not be read whole. Write the phrases shown here "
                                    "over it? The file as it is now is kept as \"%1.bak\".")
                         .arg(QString::fromLatin1(CommonPhrases::FileName)),
                     QString()) != 6)
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = CommonPhrases::SavePhrasesWithBackup(CommonPhrases::FilePath(), PhraseTable,
                                                              PhrasesBackedUp, &error);
    QGuiApplication::restoreOverrideCursor();
    if (!written) {
        ShowMessageBox(mkError, error, QString());
        return false;
    }
    // Cleared only after a successful write, when the file holds the table again; a failed write
    // keeps the question for the next try.
    PhrasesFileDamaged = false;
    return true;
}

void TBookmarksForm::AddCommonPhrase(const QString& text) {
    // The file is written only if the table took the phrase. The save's result is dropped, so a
    // phrase whose save fails or is declined still stays in the table in memory.
    if (CommonPhrases::AddCommonPhrase(PhraseTable, AnsiCodec::FromUnicode(text))) SaveCommonPhrases();
}

void TBookmarksForm::TBItem396Click() {
    if (!LoadCommonPhrases()) return; // the reason was shown
    TCommonPhrasesForm dialog(PhraseTable, QApplication::activeWindow() ? QApplication::activeWindow() : this);
    dialog.setToolTipDuration(ShowHints ? -1 : 0);
    // The dialog saves through the window, so the question about a damaged file and the error
    // messages apply there too, and the result tells it whether the write was done.
    dialog.SavePhrases = [this] { return SaveCommonPhrases(); };
    ExecModal(dialog);
}
