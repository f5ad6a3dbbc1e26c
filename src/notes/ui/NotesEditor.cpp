/*
 * Sends what the user does in a note to callbacks that its owner sets, and leaves the rest to
 * QTextEdit. Pastes and drops meet in insertFromMimeData, where a flag raised during a drop tells
 * them apart. Mouse handlers turn the pointer's place into a document position before they call
 * out. Undo and redo from the keyboard take the same route as UndoStep and RedoStep, through Step.
 */
#include "notes/ui/NotesEditor.h"

#include "notes/core/NoteLinkScan.h"
#include "notes/core/NoteTextDocument.h"

#include <QMimeData>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTextCursor>

TNotesEditor::TNotesEditor(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("rve"));
    setAcceptRichText(false);
    setTabChangesFocus(false);
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent could not
    // change the pointer over a link.
    setMouseTracking(true);
    document()->setDocumentMargin(5);
    Converter = new TNoteTextDocument(document(), this);
    // The scanner works on the converter, so the converter has to exist first.
    LinkScanner = new TNoteLinkScanner(Converter, this);
}

// With rich text refused, QTextEdit would accept plain text alone; pictures and RTF would not
// reach OnPaste or OnDrop.
bool TNotesEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() || source->hasImage() || source->hasHtml() || source->hasUrls() ||
           source->hasFormat(QStringLiteral("text/rtf")) || source->hasFormat(QStringLiteral("application/rtf")) ||
           source->hasFormat(QStringLiteral("text/richtext"));
}

void TNotesEditor::dropEvent(QDropEvent* event) {
    Dropping = true;
    // The base handler calls insertFromMimeData before it returns, so the flag covers exactly that
    // call.
    QTextEdit::dropEvent(event);
    Dropping = false;
}

void TNotesEditor::insertFromMimeData(const QMimeData* source) {
    if (Dropping && OnDrop)
        OnDrop(source);
    else if (OnPaste)
        OnPaste(source);
    else if (source->hasText())
        textCursor().insertText(source->text());
}

void TNotesEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) && OnJump) {
        const int position = cursorForPosition(event->position().toPoint()).position();
        // A followed link ends the press here, so the caret stays put and no selection starts;
        // false makes it an ordinary click.
        if (OnJump(position)) {
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void TNotesEditor::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    // Link text shows the hand while Ctrl is held.
    const QTextCursor at = cursorForPosition(event->position().toPoint());
    const bool link = (event->modifiers() & Qt::ControlModifier) &&
                      at.charFormat().fontUnderline() && at.charFormat().hasProperty(nfpStyleNo) &&
                      Converter->Model().Styles.TextStyles.value(at.charFormat().intProperty(nfpStyleNo)).Jump;
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void TNotesEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextEdit::mouseDoubleClickEvent(event);
    if (OnDoubleClick) OnDoubleClick(cursorForPosition(event->position().toPoint()).position());
}

void TNotesEditor::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // Unwrapped, a divider line spans what the editor shows.
    Converter->SetUnwrappedWidth(viewport()->width());
}

void TNotesEditor::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    if (OnEnter) OnEnter();
}

void TNotesEditor::Step(bool redo) {
    const int characters = document()->characterCount();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    // The count includes the final paragraph mark: "abc" counts 4 and allows positions 0 to 3,
    // hence the bounds of characters - 1 below.
    if (redo)
        QTextEdit::redo();
    else
        QTextEdit::undo();
    // Restyling moves no character: the caret goes back to where the user
    // had it rather than where the document puts it after such a step.
    if (document()->characterCount() != characters) return;
    QTextCursor cursor = textCursor();
    // The anchor goes first and the position follows with KeepAnchor, which also keeps the
    // direction of a selection.
    cursor.setPosition(qBound(0, anchor, characters - 1));
    cursor.setPosition(qBound(0, position, characters - 1), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TNotesEditor::UndoStep() {
    Step(false);
}

void TNotesEditor::RedoStep() {
    Step(true);
}

void TNotesEditor::keyPressEvent(QKeyEvent* event) {
    // Caught before QTextEdit sees the key, whose own undo would skip the caret handling in Step.
    if (!isReadOnly() && event->matches(QKeySequence::Undo)) {
        UndoStep();
        event->accept();
        return;
    }
    if (!isReadOnly() && event->matches(QKeySequence::Redo)) {
        RedoStep();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
