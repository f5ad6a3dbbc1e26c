// What the built-in browser puts into the open note: the address in the
// address box, the page's selected text, its source and the address of its
// focused link. Page answers arrive later; they go into the note only when
// the same note is still open, as plain text at its caret.

#include "app/ui/BookmarksForm.h"

#include "browser/ui/WebControl.h"
#include "notes/ui/NotesEditor.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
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

void TBookmarksForm::TBItem457Click() {
    TWebView* page = ActiveBrowser();
    if (!NoteOpen || !page) return;
    TNode* note = ShownNote;
    page->ReadDocument(psSelectionText, {}, this,
                       [this, note](const QVariant& text) { InsertIntoNoteLater(note, text.toString()); });
}

void TBookmarksForm::TBItem384Click() {
    TWebView* page = ActiveBrowser();
    if (!NoteOpen || !page) return;
    TNode* note = ShownNote;
    QPointer<TBookmarksForm> self(this);
    QPointer<TWebView> view(page);
    page->page()->toHtml([self, view, note](const QString& html) {
        if (self && view && !view->Closed) self->InsertIntoNoteLater(note, html);
    });
}

void TBookmarksForm::TBItem514Click() {
    TWebView* page = ActiveBrowser();
    if (!NoteOpen || !page) return;
    TNode* note = ShownNote;
    page->ReadDocument(psActiveElement, {}, this, [this, note](const QVariant& element) {
        const QString address = element.toMap().value(QStringLiteral("Href")).toString();
        if (address.contains(QStringLiteral("://"))) InsertIntoNoteLater(note, address);
    });
}
