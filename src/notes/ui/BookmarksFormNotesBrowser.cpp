// What the built-in browser puts into the open note: the address in the
// address box here; the page's selected text, its source and the address of
// its focused link are read by the browser (BookmarksFormPageToNote.cpp).
// Page answers arrive later; they go into the note only when the same note is
// still open, as plain text at its caret.

#include "app/ui/BookmarksForm.h"

#include "notes/ui/NotesEditor.h"

#include <QAction>
#include <QComboBox>
#include <QTextCursor>

void TBookmarksForm::ConnectNotesBrowser() {
    connect(Command(QStringLiteral("TBItem451")), &QAction::triggered, this, &TBookmarksForm::TBItem451Click);
    connect(Command(QStringLiteral("CopyTextIntoCurrentNote1")), &QAction::triggered, this,
            &TBookmarksForm::TBItem457Click);
    connect(Command(QStringLiteral("CopySourceHTMLIntoCurrentNote1")), &QAction::triggered, this,
            &TBookmarksForm::TBItem384Click);
    connect(Command(QStringLiteral("CopyLinkLocationIntoNote1")), &QAction::triggered, this,
            &TBookmarksForm::TBItem514Click);
}

void TBookmarksForm::InsertIntoNoteLater(TNode* note, const QString& text) {
    if (!NoteOpen || ShownNote != note || rve->isReadOnly() || text.isEmpty()) return;
    rve->textCursor().insertText(text);
}

void TBookmarksForm::TBItem451Click() {
    if (NoteOpen && UsersURL) InsertIntoNoteLater(ShownNote, UsersURL->currentText());
}
