#pragma once
// The notes editor: a QTextEdit over a note's shown document. Pasted and
// dropped text arrives as plain text in the style at the caret, a pasted
// picture as a picture item; links are followed with Ctrl+click (and by a
// double click, which the window handles).

#include <QTextEdit>
#include <functional>

class TNoteLinkScanner;
class TNoteTextDocument;

class TNotesEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit TNotesEditor(QWidget* parent = nullptr);

    TNoteTextDocument* Shown() const { return Converter; }
    // The automatic links of the paragraphs edited since the last scan.
    TNoteLinkScanner* LinkScan() const { return LinkScanner; }

    // Undo and redo of one step (the keys and the window's commands). A step
    // that only restyled text, as the automatic links do, leaves the caret
    // and the selection where they were.
    void UndoStep();
    void RedoStep();

    // Set by the window: a Ctrl+click on a shown position; a double click.
    std::function<bool(int position)> OnJump;
    std::function<void(int position)> OnDoubleClick;
    std::function<void()> OnEnter;
    // Pastes: text as plain text, else a picture, else nothing (rvePaste).
    std::function<void(const QMimeData* data)> OnPaste;
    // Drops, at the caret the drop has placed (rveDrop); pastes when unset.
    std::function<void(const QMimeData* data)> OnDrop;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Step(bool redo);

    TNoteTextDocument* Converter;
    TNoteLinkScanner* LinkScanner;
    bool Dropping = false;
};
