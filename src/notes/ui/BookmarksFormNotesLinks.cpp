// Links in notes: addresses typed into the open note become links a second
// after the first edit since the last scan, and links open on Ctrl+click or
// a double click.

#include "app/ui/BookmarksForm.h"

#include "notes/core/NoteLinkScan.h"
#include "notes/core/URLScan.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/ui/NotesEditor.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// The characters at a shown position that belong to one link: the
// fragment holding it (fragments break wherever the style or item does).
bool FragmentAt(QTextDocument* document, int position, QTextFragment& found) {
    const QTextBlock block = document->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) {
            found = fragment;
            return true;
        }
    }
    return false;
}

} // namespace

void TBookmarksForm::rveChange() {
    if (NoteChangeLock || NotesLoading || !NoteOpen) return;
    // Not restarted: the scan comes a second after the first edit.
    if (!Timer2->isActive()) Timer2->start();
}

void TBookmarksForm::Timer2Timer() {
    Timer2->stop();
    if (!NoteChangeLock && NoteOpen) AutoLinkNoteUrls();
}

void TBookmarksForm::AutoLinkNoteUrls() {
    if (!NoteOpen || rve->isReadOnly()) return;
    if (rve->textCursor().hasSelection() || !rve->hasFocus()) return;
    Timer2->stop();
    NoteChangeLock = true;
    const int scroll = rve->verticalScrollBar()->value();
    const int caret = rve->textCursor().position();
    const QPoint caretOnScreen = rve->viewport()->mapToGlobal(rve->cursorRect().center());
    // Only the paragraphs edited since the last scan are read; only the
    // characters whose style changes are restyled, as one step the user can
    // undo.
    rve->LinkScan()->Scan();
    // The caret goes back to where it was on the screen; should the link
    // style have moved the text under that point, it stays with its
    // character, so that typing goes on where it was.
    RestoreNotesCaret(caretOnScreen);
    if (rve->textCursor().position() != caret) {
        QTextCursor cursor = rve->textCursor();
        cursor.setPosition(caret);
        rve->setTextCursor(cursor);
    }
    rve->verticalScrollBar()->setValue(scroll);
    NoteChangeLock = false;
}

QString TBookmarksForm::NoteLinkTarget(int position) const {
    QTextFragment fragment;
    if (!FragmentAt(rve->document(), position, fragment)) return {};
    const QTextCharFormat format = fragment.charFormat();
    if (!format.hasProperty(nfpStyleNo)) return {};
    const TFontInfo style = rve->Shown()->Model().Styles.TextStyles.value(format.intProperty(nfpStyleNo));
    if (!style.Jump) return {};
    const QByteArray tag = format.property(nfpTag).toByteArray();
    QString target = tag.isEmpty() ? fragment.text().trimmed() : QString::fromLatin1(tag);
    // An e-mail address found in the text is written to.
    if (!target.contains(u':') && URLScan::LooksLikeEmail(target)) target.prepend(QStringLiteral("mailto:"));
    return target;
}

bool TBookmarksForm::rveJump(int position) {
    const QString target = NoteLinkTarget(position);
    if (target.isEmpty()) return false;
    OpenURL(target);
    return true;
}

void TBookmarksForm::rveRVDblClick(int position) {
    const QString target = NoteLinkTarget(position);
    if (!target.isEmpty()) OpenURL(target);
}
