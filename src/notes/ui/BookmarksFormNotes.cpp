// The notes pane: the notes file read at start and written at close and
// log-off, showing the focused note in the editor and committing it back
// into its node whenever the focus moves on.

#include "app/ui/BookmarksForm.h"

#include "app/ui/MessageBoxes.h"
#include "base/DateFunctions.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/ui/NotesEditor.h"
#include "controls/NodeTreeDragModel.h"
#include "controls/TreeViewBinding.h"
#include "platform/AnsiCodec.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The first call for a pane installs the layout and later calls append to it, so widgets stack
// from top to bottom in the order of the calls.
QVBoxLayout* PaneLayout(QWidget* pane) {
    if (auto* layout = qobject_cast<QVBoxLayout*>(pane->layout())) return layout;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Runs the busy cursor for as long as it lives.
class TBusyCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope covers early returns and lets two of these nest.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The document a reset editor shows: no items, the notes' own two styles.
TCustomRVData ResetDocument(const TBookmarksForm& form) {
    // Built afresh on each call from the form's current default font settings, so a changed
    // default takes effect at the next reset.
    TCustomRVData document;
    ResetNotesStyles(document.Styles, form.NoteDefaultFontName, form.NoteDefaultFontSize,
                     form.NoteDefaultFontColor, form.NoteDefaultFontStyle);
    return document;
}

} // namespace

// Builds the pane once. The widgets come first because the handlers and the closing
// ResetNotesEditor call use rve and NotesInfoLine.
void TBookmarksForm::ConnectNotes() {
    NotesFileName = AppPaths::DataFile(QString::fromLatin1(NotesFileNameText));

    NotesTreeToolbar = new QToolBar(QStringLiteral("Notes Tree Toolbar"), RzPanelNotesNav);
    NotesTreeToolbar->setObjectName(QStringLiteral("NotesTreeToolbar"));
    NotesTreeToolbar->setIconSize(QSize(16, 16));
    vstNotesView = new QTreeView(RzPanelNotesNav);
    vstNotesView->setObjectName(QStringLiteral("vstNotes"));
    vstNotesView->setHeaderHidden(true);
    vstNotesView->setUniformRowHeights(true);
    PaneLayout(RzPanelNotesNav)->addWidget(NotesTreeToolbar);
    // The stretch of 1 gives the tree all the height the toolbar leaves; the editor below gets the
    // same.
    PaneLayout(RzPanelNotesNav)->addWidget(vstNotesView, 1);

    NotesEditorToolbar = new QToolBar(QStringLiteral("Notes Editor Toolbar"), RzPanelNotesBody);
    NotesEditorToolbar->setObjectName(QStringLiteral("NotesEditorToolbar"));
    NotesEditorToolbar->setIconSize(QSize(16, 16));
    NotesInfoLine = new QLabel(RzPanelNotesBody);
    NotesInfoLine->setObjectName(QStringLiteral("NotesInfoLine"));
    NotesInfoLine->setWordWrap(true);
    NotesInfoLine->setMargin(4);
    NotesInfoLine->setStyleSheet(QStringLiteral("background: #fff4c2; color: #5a4500;"));
    NotesInfoLine->hide();
    rve = new TNotesEditor(RzPanelNotesBody);
    PaneLayout(RzPanelNotesBody)->addWidget(NotesEditorToolbar);
    PaneLayout(RzPanelNotesBody)->addWidget(NotesInfoLine);
    PaneLayout(RzPanelNotesBody)->addWidget(rve, 1);

    vstNotesModel = new TNodeTreeDragModel(&vstNotes, this);
    // This handler commits the note being left while the editor still holds it; the changed
    // handler then loads the next one.
    vstNotes.OnFocusChanging = [this](TNode* oldNode, TNode* newNode) {
        return vstNotesFocusChanging(oldNode, newNode);
    };
    vstNotes.OnFocusChanged = [this](TNode* node) { vstNotesFocusChanged(node); };
    // A note that leaves the tree is no longer shown.
    vstNotes.OnFreeNode = [this](TNode* node) {
        // Clearing both keeps a later commit from being aimed at a freed node.
        if (node == ShownNote) {
            ShownNote = nullptr;
            NoteOpen = false;
        }
    };
    new TTreeViewBinding(vstNotesView, vstNotesModel);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TBookmarksForm::Timer2Timer);
    // Loading a document fires this signal too, which is why every Load call here is wrapped in
    // NoteChangeLock.
    connect(rve->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed || added) rveChange();
    });

    ConnectNotesCommands();
    ConnectNotesBrowser();
    ResetNotesEditor();
    SetNoteOpen(false);
}

// ---------------------------------------------------------------- the file

bool TBookmarksForm::LoadNotesFile(const QString& path) {
    TNotesDocument salvage;
    TNotesReadReport report;
    // The node on show belongs to the tree about to be replaced, so it is let go before the read
    // starts.
    ShownNote = nullptr;
    NoteOpen = false;
    // The leading :: is needed: without it the name would resolve to this method.
    const bool read = ::LoadNotesFile(path, Notes, &report, &salvage);
    // Kept for the whole session, because SaveNotesFile asks it whether the file may be
    // overwritten.
    NotesReadReport = report;
    NotesModified = false;
    if (!read) {
        if (!report.OverwriteNeedsConsent()) return false;
        // What could be read is shown; the file itself stays as it is
        // until the user agrees to replace it.
        const bool salvaged = salvage.Tree.TotalCount() > 0;
        if (salvaged) Notes.TakeFrom(salvage);
        ShowMessageBox(mkError,
                       // The reader's account names the file.
                       QStringLiteral("The notes file could not be read whole:\n\n%1\n\n%2 The file is "
                                      "kept as it is: Orvelle does not write over it unless you agree.")
                           .arg(report.Error,
                                salvaged ? QStringLiteral("The notes read before the damage are shown.")
                                         : QStringLiteral("None of its notes could be read.")),
                       QString());
        // NotesReadReport stays as it is, so a later save still asks for consent although no notes
        // came out of the file.
        if (!salvaged) return false;
    }

    // With NotesLoading set both focus handlers return at once, so restoring the tree neither
    // commits nor loads a note. The focused note is then shown by the explicit
    // vstNotesFocusChanged call below.
    NotesLoading = true;
    TNode* focused = Notes.RestoreTreeState();
    NotesLoading = false;
    if (focused) {
        vstNotes.MakeFullyVisible(focused);
        vstNotes.ScrollIntoView(focused, true);
        vstNotesFocusChanged(focused);
    } else {
        ResetNotesEditor();
        SetNoteOpen(false);
        NotesUpdateStatus();
    }
    return true;
}

// Returns true when path was written, or when a file that could not be read whole is left alone
// because nothing changed. All other ways out return false.
bool TBookmarksForm::SaveNotesFile(const QString& path) {
    // A caption still being typed goes into the file with the rest.
    vstNotesExit();
    // Must come before the test of NotesModified, since committing the note on show can set that
    // flag.
    StoreCurrentNote();
    if (NotesReadReport.OverwriteNeedsConsent()) {
        // Nothing changed: the file stays exactly as it was found.
        if (!NotesModified) return true;
        const QString kept = path + QStringLiteral(".unsaved");
        const int answer = ShowYesNoBox(
            mkConfirmation,
            QStringLiteral("The notes file \"%1\" could not be read whole when Orvelle started, and the notes "
                           "have been changed since.\n\nReplace the file with the notes shown now? (A copy of "
                           "the file as it is now is kept as \"%2\".)\n\nNo keeps the file as it is and saves "
                           "the notes shown now as \"%3\".")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(path + QStringLiteral(".bak")),
                     QDir::toNativeSeparators(kept)),
            QString());
        // Only the answer 6 goes on to replace the file. Any other answer writes the notes beside
        // it, so "notes.dat" stays untouched and "notes.dat.unsaved" receives them.
        if (answer != 6) {
            QString error;
            NotesLoading = true;
            const bool written = ::SaveNotesFile(kept, Notes, &error, CompressNotes);
            NotesLoading = false;
            if (!written)
                ShowMessageBox(mkError, QStringLiteral("The notes could not be saved to \"%1\": %2")
                                            .arg(QDir::toNativeSeparators(kept), error),
                               QString());
            // False even when the side file was written: NotesModified and the report are
            // unchanged, so the next save asks again.
            return false;
        }
        // Consent holds for the rest of the session; later saves go straight to writing.
        NotesReadReport = TNotesReadReport{TNotesReadStatus::nrsRead};
    }

    // Started after the question, so that the user does not answer it under a wait cursor.
    TBusyCursor busy;
    // The first write of a session keeps the file it replaces.
    if (!NotesBackupDone && QFile::exists(path)) {
        const QString backup = path + QStringLiteral(".bak");
        // QFile::copy refuses to replace an existing file, so the backup of an earlier session has
        // to go first.
        QFile::remove(backup);
        if (!QFile::copy(path, backup)) {
            ShowMessageBox(mkError,
                           QStringLiteral("The notes file \"%1\" could not be copied to \"%2\"; it is not "
                                          "written over without its backup.")
                               .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup)),
                           QString());
            return false;
        }
        // Set only after a successful copy, so a failed one is tried again at the next save. If no
        // file exists at the first save, the flag stays false and the second save backs up what
        // the first one wrote.
        NotesBackupDone = true;
    }
    QString error;
    NotesLoading = true;
    const bool written = ::SaveNotesFile(path, Notes, &error, CompressNotes);
    NotesLoading = false;
    if (!written) {
        ShowMessageBox(mkError,
                       QStringLiteral("The notes could not be saved to \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), error),
                       QString());
        return false;
    }
    // Reached only after a successful write; a failed save leaves the notes marked as changed.
    NotesModified = false;
    return true;
}

// The editor is emptied and detached from its node before the notes are replaced. With no note
// shown, the status update leaves the editor disabled.
void TBookmarksForm::CreateDefaultNotes() {
    ShownNote = nullptr;
    NoteOpen = false;
    ResetNotesEditor();
    ::CreateDefaultNotes(Notes);
    NotesUpdateStatus();
}

// ---------------------------------------------------------------- showing

void TBookmarksForm::ResetNotesEditor() {
    // The load fires contentsChange and so rveChange; the lock marks the change as not made by the
    // user.
    NoteChangeLock = true;
    rve->Shown()->Load(ResetDocument(*this));
    NoteChangeLock = false;
    rve->document()->setDocumentMargin(5);
    // Undoes what an unreadable or partly read note left behind: its message and the read-only
    // state.
    NotesInfoLine->hide();
    rve->setReadOnly(false);
}

// Open means the editor may be committed into ShownNote. The two differ for a partly read note,
// which is shown but not open.
void TBookmarksForm::SetNoteOpen(bool open) {
    NoteOpen = open;
}

void TBookmarksForm::NotesChanged() {
    NotesModified = true;
}

void TBookmarksForm::NotesUpdateStatus() {
    // A note read only in part is shown for reading.
    rve->setEnabled(ShownNote != nullptr);
    UpdateStatus();
}

// Always returns true: a failed commit is reported to the user but does not hold the focus back.
bool TBookmarksForm::vstNotesFocusChanging(TNode* oldNode, TNode* newNode) {
    if (NotesLoading || !oldNode) return true;
    if (NoteOpen && oldNode == ShownNote) CommitNote(oldNode);
    const TNoteData* next = vstNotes.GetNodeData(newNode);
    if (next && !next->ReservedText2.isEmpty()) {
        vstNotes.SetSelected(oldNode, false);
        vstNotes.SetSelected(newNode, true);
    }
    return true;
}

// Detaches the editor from its old node, loads the new content, and sets ShownNote only at the
// end. Every early return therefore leaves no note attached, and CommitNote refuses to write.
void TBookmarksForm::vstNotesFocusChanged(TNode* node) {
    if (NotesLoading || !node) return;
    TNoteData* data = vstNotes.GetNodeData(node);
    if (!data) {
        NotesUpdateStatus();
        return;
    }
    Timer2->stop();
    ShownNote = nullptr;
    SetNoteOpen(false);
    ResetNotesEditor();
    if (!data->IsNote()) {
        NotesUpdateStatus();
        return;
    }
    // Set without calling NotesChanged, so merely opening a note does not count as a change.
    data->LastOpened = NowDateTime();

    TCustomRVData document;
    TNoteContentReport report;
    {
        // The inner scope restores the cursor before any message box below appears.
        TBusyCursor busy;
        // An old note kept as RTF may name pictures by their addresses.
        report = LoadNoteContent(*data, document,
                                 data->ContentFormat == ncfRtf ? NotePicturesOfRTF(data->Content)
                                                               : TRTFImportPicture());
    }
    // Another node may have been shown while pictures were fetched.
    if (vstNotes.FocusedNode() != node) return;
    if (!report.Decompressed) {
        // The stored bytes stay; the empty editor never replaces them.
        NotesInfoLine->setText(QStringLiteral("This note could not be opened: %1 Its stored form is kept "
                                              "unchanged.")
                                   .arg(report.Error));
        NotesInfoLine->show();
        ShowMessageBox(mkError, report.Error, QString());
        NotesUpdateStatus();
        return;
    }
    // Each table is filled separately: a document with text styles but no paragraph styles keeps
    // the former and receives only the default paragraph styles.
    if (document.Styles.TextStyles.isEmpty() || document.Styles.ParaStyles.isEmpty()) {
        const TCustomRVData reset = ResetDocument(*this);
        if (document.Styles.TextStyles.isEmpty()) document.Styles.TextStyles = reset.Styles.TextStyles;
        if (document.Styles.ParaStyles.isEmpty()) document.Styles.ParaStyles = reset.Styles.ParaStyles;
    }
    NoteChangeLock = true;
    rve->Shown()->Load(document);
    NoteChangeLock = false;
    QPalette palette = rve->palette();
    palette.setColor(QPalette::Base, NoteColor(data->EditorColor, Qt::white));
    rve->setPalette(palette);
    // CommitNote reads the stored number back from this property, as the palette holds only the
    // colour derived from it.
    rve->setProperty("EditorColor", data->EditorColor);

    const bool partial = report.State == TNoteContentState::ncsPartial;
    if (partial) {
        // The reader's error takes precedence. Otherwise the losses are joined, so "a" and "b"
        // give "this editor cannot keep what it holds: a; b".
        QString why = report.Error;
        if (why.isEmpty() && !report.Losses.isEmpty())
            why = QStringLiteral("this editor cannot keep what it holds: %1").arg(report.Losses.join(u"; "));
        NotesInfoLine->setText(QStringLiteral("This note could not be read completely (%1). It is shown "
                                              "read-only, and its stored form is kept unchanged.")
                                   .arg(why));
        NotesInfoLine->show();
        rve->setReadOnly(true);
    }

    // A negative ScrollPos skips restoring both selection and scrolling.
    if (data->ScrollPos >= 0) {
        if (document.ItemCount() > 2) {
            QTextCursor cursor(rve->document());
            // The first call places the anchor and the second drags to the end, so the caret
            // always lands at the end of the restored selection.
            cursor.setPosition(rve->Shown()->PositionOf(data->SelStartItem, data->SelStartOffset));
            cursor.setPosition(rve->Shown()->PositionOf(data->SelEndItem, data->SelEndOffset),
                               QTextCursor::KeepAnchor);
            rve->setTextCursor(cursor);
        }
        const int scroll = data->ScrollPos;
        // A scroll bar clamps to its current range, which may still be growing. With a stored 900
        // and a maximum of 300 it stops at 300; the queued call tries again once control is back
        // in the event loop.
        rve->verticalScrollBar()->setValue(scroll);
        QPointer<TNotesEditor> editor(rve);
        QTimer::singleShot(0, this, [this, editor, node, scroll] {
            // By then ShownNote has been set below. The node is only compared, never dereferenced,
            // so it may have been freed meanwhile.
            if (editor && ShownNote == node) editor->verticalScrollBar()->setValue(scroll);
        });
    }
    ShownNote = node;
    // A partly read note stays closed, so neither a focus change nor StoreCurrentNote commits it.
    SetNoteOpen(!partial);
    AutoLinkNoteUrls();
    ApplyNotesWordWrap();
    NotesUpdateStatus();
}

// ---------------------------------------------------------------- committing

void TBookmarksForm::CommitNote(TNode* node) {
    TNoteData* data = vstNotes.GetNodeData(node);
    // The comparison with ShownNote keeps the text of one note from being written into another;
    // the read-only test protects partly read content.
    if (!data || !data->IsNote() || node != ShownNote || rve->isReadOnly()) return;
    TNoteTextDocument* shown = rve->Shown();
    // A note kept as RTF is stored as RVF from its first commit on.
    const bool changed = shown->IsModified() || data->ContentFormat == ncfRtf;
    // Has to precede the storing below, which takes its content from Model().
    if (changed) shown->Commit();

    // Positions are kept as item and offset pairs, the form PositionOf takes when the note is
    // shown again. A selection dragged back from 10 to 4 gives start 4, end 10 and caret 4.
    const QTextCursor cursor = rve->textCursor();
    shown->ItemAt(cursor.selectionStart(), data->SelStartItem, data->SelStartOffset);
    shown->ItemAt(cursor.selectionEnd(), data->SelEndItem, data->SelEndOffset);
    shown->ItemAt(cursor.position(), data->CaretItem, data->CaretOffset);
    // View state is recorded before the test for changes, so it is remembered for an unedited note
    // too.
    data->ScrollPos = rve->verticalScrollBar()->value();
    data->EditorColor = rve->property("EditorColor").toInt();
    // A note shown and left as it was keeps its stored bytes.
    if (!changed) return;
    QString error;
    TBusyCursor busy;
    if (!StoreNoteContent(*data, shown->Model(), CompressNotes, false, &error)) {
        ShowMessageBox(mkError, QStringLiteral("The note \"%1\" could not be stored: %2")
                                    .arg(AnsiCodec::ToUnicode(data->Caption), error),
                       QString());
        return;
    }
    // Cleared only once the content is stored. After a failure the document still counts as
    // modified, and the next commit tries again.
    rve->document()->setModified(false);
    NotesChanged();
}

// Commits without moving the focus, for callers such as SaveNotesFile that need the node up to
// date while the note stays on show.
void TBookmarksForm::StoreCurrentNote() {
    if (!NoteOpen) return;
    TNode* focused = vstNotes.FocusedNode();
    const TNoteData* data = vstNotes.GetNodeData(focused);
    if (data && data->IsNote()) CommitNote(focused);
}
