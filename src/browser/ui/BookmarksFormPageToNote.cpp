// The page's selected text, its source and the address of its focused link,
// read from the active page and handed to the open note. The page answers
// later; the note takes the text only if it is still the one shown.

#include "app/ui/BookmarksForm.h"

#include "browser/ui/WebControl.h"

#include <QPointer>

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
