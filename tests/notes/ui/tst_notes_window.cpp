// The notes pane of the main window: the default notes of a first start,
// the tree's commands, typing and switching notes, saving at close and at
// log-off, restarting the program, damaged files and notes read in part,
// and automatic links with undo.

#include "app/ui/BookmarksForm.h"
#include "base/CompressZip.h"
#include "notes/core/NotesFile.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVTable.h"
#include "notes/ui/NotesEditor.h"
#include "platform/AnsiCodec.h"
#include "platform/NodeTreeModel.h"

#include "NoteFixtures.h"
#include "NotesTreeFixtures.h"
#include "../core/RVFTableFixtures.h"
#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextTable>
#include <QtTest>
#include <memory>

namespace {

using namespace NotesTreeFixtures;

// The tree as "caption/level" in pre-order.
QStringList Shape(const TBookmarksForm& form) {
    // Each entry pairs a caption with its depth, so one list comparison checks order and nesting
    // together: "Folder/0" followed by "Note 1/1" means the note lies inside the folder.
    QStringList shape;
    for (TNode* node = form.vstNotes.GetFirst(); node; node = form.vstNotes.GetNext(node))
        shape << Caption(form, node) + u'/' + QString::number(form.vstNotes.GetNodeLevel(node));
    return shape;
}

// A file that cannot be opened gives the same empty array as an empty file. The comparisons below
// expect content, so a missing file makes them fail.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a note as stored in its node.
QString StoredText(TNoteData& data) {
    // The content is decoded into a fresh document, so the node itself shows what was committed,
    // whatever the editor holds. Items that are not text are skipped and nothing is put between
    // the others, so the texts of two paragraphs run together.
    TCustomRVData document;
    LoadNoteContent(data, document);
    QString text;
    for (int i = 0; i < document.ItemCount(); ++i)
        if (const TRVTextItemInfo* item = document.TextItem(i)) text += item->Text();
    return text;
}

// Answers the plain "Delete" box by pressing one of its buttons.
void AnswerDelete(TMessageAnswerer& answerer, QMessageBox::StandardButton button) {
    // The handler is set up here and runs later, while the box is open. A failed QCOMPARE returns
    // from the lambda only, before the click, and not from the test that called this function.
    answerer.AnswerDialog(QStringLiteral("QMessageBox"), [button](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        QCOMPARE(box.windowTitle(), QStringLiteral("Delete"));
        QCOMPARE(box.text(), QStringLiteral("Are you sure you want to delete the selected item?"));
        box.button(button)->click();
    });
}

// A notes file holding one folder with the given note document.
QByteArray NotesFileWith(const TCustomRVData& document, TNoteContentState* state = nullptr) {
    // The default notes serve as the frame and only the content of the node with ID 2 is replaced,
    // which is the note "Note 1". The state is copied out before the stream is written, for
    // callers that want to know how the document was stored.
    TNotesDocument notes;
    CreateDefaultNotes(notes);
    TNoteData* note = notes.Data(notes.FindNodeByID(2));
    StoreNoteContent(*note, document);
    if (state) *state = note->ContentState;
    QByteArray bytes;
    WriteNotesStream(notes, bytes);
    return bytes;
}

// ---- the second process of the restart test

int RunPhase(const QString& phase, const QString& reportPath) {
    // Runs in the child process on the directories named by its environment. Any phase other than
    // "write" is taken as the reading one. The exit code is 0 on success and 2 when the report
    // cannot be opened, and the parent compares it with 0.
    TBookmarksForm form({});
    if (phase == QLatin1String("write")) {
        TNode* note = FindNote(form, QStringLiteral("Note 1"));
        Focus(form, note);
        QTest::keyClicks(form.rve, QStringLiteral("Typed in the first run"));
        // A second note with styled text made by the program's own writer.
        form.TBItem442Click();
        form.vstNotesNewText(form.vstNotes.FocusedNode(), QStringLiteral("Styled"));
        TNoteData* styled = form.vstNotes.GetNodeData(form.vstNotes.FocusedNode());
        // The rich content goes into the node directly and not through the editor. The note is
        // therefore marked as not open before the store and dropped as the shown note after it, so
        // that the next focus change has no editor text to commit over the new bytes.
        form.SetNoteOpen(false);
        StoreNoteContent(*styled, NoteFixtures::RichNote());
        form.ShownNote = nullptr;
        // The focus goes back to the first note before closing, because the reading phase reports
        // the editor's text right after the form is built and expects to find this note there.
        Focus(form, note);
        form.close();
        return 0;
    }
    QFile report(reportPath);
    if (!report.open(QIODevice::WriteOnly)) return 2;
    // The report has one fact per line and the parent picks the lines by index: the tree, the text
    // of the open note, the result for the styles. The note's text must stay on a single line, or
    // the third fact would move down.
    report.write(Shape(form).join(u';').toUtf8() + '\n');
    report.write(form.rve->toPlainText().toUtf8() + '\n');
    Focus(form, FindNote(form, QStringLiteral("Styled")));
    // The comparison uses the model behind the editor, so the styles must have survived the file,
    // the loading and the showing, not just the storing.
    const TCustomRVData& shown = form.rve->Shown()->Model();
    report.write((shown == NoteFixtures::RichNote() ? "styles kept" : "styles lost") + QByteArray("\n"));
    return 0;
}

} // namespace

// Qt Test runs init before and cleanup after each test slot, so no test sees files left by
// another. The forms are local to the tests and are gone before their environment is taken down.
class TestNotesWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstStartCreatesTheDefaultNotes();
    void addFolderAndNote();
    void renameRefusesEmptyAndCuts();
    void moveAndDrag();
    void deleteAsksWithThePlainBox();
    void typedTextIsCommittedOnFocusChange();
    void closeAndLogOffSaveTheOpenNote();
    void restartInASecondProcessBringsItAllBack();
    void damagedFileIsReportedOnceAndKept();
    void partlyReadNoteIsReadOnlyAndKept();
    void noteWithDocumentRecordsIsEditableAndKeepsThem();
    void firstWriteOfASessionKeepsABackup();
    void addressesBecomeLinksAndUndoWorks();
    void editorCommandsFollowTheOpenNote();
    void noteWithATableIsEditedInItsCells();

private:
    // Owns the directories of the running test. It is null outside init and cleanup, so NotesPath
    // may be called only between them.
    std::unique_ptr<TTestEnvironment> Environment;
    QString NotesPath() const { return Environment->DataDir() + QStringLiteral("/Notes.wdl"); }
};

// The environment has to exist before a form is built, since the form looks for its notes file in
// the data directory at construction.
void TestNotesWindow::init() {
    Environment = std::make_unique<TTestEnvironment>();
}

void TestNotesWindow::cleanup() {
    Environment.reset();
}

void TestNotesWindow::firstStartCreatesTheDefaultNotes() {
    TBookmarksForm form({});
    QCOMPARE(Shape(form), (QStringList{"Folder/0", "Note 1/1"}));
    QCOMPARE(Caption(form, form.vstNotes.FocusedNode()), QStringLiteral("Note 1"));
    QVERIFY(form.NoteOpen);
    // The counter holds the last ID given out, not the next free one: it stands at 2 here, and the
    // next node added gets 3, as addFolderAndNote checks.
    QCOMPARE(form.NoteIDCounter, 2);
    QVERIFY(form.FindCommand(QStringLiteral("TBItem447"))->isEnabled());
    // The default notes exist in memory only; building the form alone does not write them.
    QVERIFY(!QFile::exists(NotesPath()));
}

void TestNotesWindow::addFolderAndNote() {
    TBookmarksForm form({});
    // With a note focused a folder cannot be added.
    form.TBItem440Click(1);
    // The count is still the two default nodes, which shows that the command did nothing.
    QCOMPARE(form.vstNotes.TotalCount(), 2);
    Focus(form, FindNote(form, QStringLiteral("Folder")));
    form.TBItem440Click(1);
    QCOMPARE(Caption(form, form.vstNotes.FocusedNode()), QStringLiteral("New folder"));
    QCOMPARE(form.vstNotes.GetNodeData(form.vstNotes.FocusedNode())->NodeID, 3);
    form.TBItem440Click(0); // a sub folder of the new one
    form.TBItem442Click();  // a note inside it
    // Each command focuses the node it adds and the next command works from there, which is how
    // the levels grow from 0 to 2. The number in a note's caption does not follow the IDs: a
    // folder already took ID 3, yet this note is "Note 2".
    QCOMPARE(Shape(form), (QStringList{"Folder/0", "Note 1/1", "New folder/0", "New folder/1", "Note 2/2"}));
    QVERIFY(form.NoteOpen);
    QVERIFY(form.vstNotes.GetNodeData(form.vstNotes.FocusedNode())->IsNote());
    form.TBItem442Click(); // beside the focused note
    QCOMPARE(Shape(form).last(), QStringLiteral("Note 3/2"));
    QCOMPARE(form.NotesNoteCount, 3);
}

void TestNotesWindow::renameRefusesEmptyAndCuts() {
    TBookmarksForm form({});
    TNode* note = FindNote(form, QStringLiteral("Note 1"));
    // Three spaces count as an empty name, so the old caption stays.
    form.vstNotesNewText(note, QStringLiteral("   "));
    QCOMPARE(Caption(form, note), QStringLiteral("Note 1"));
    // A name that is too long is accepted but shortened: of 100 characters the first 80 are kept.
    form.vstNotesNewText(note, QString(100, u'x'));
    QCOMPARE(Caption(form, note), QString(80, u'x'));
    // Through the view's in-place editor, as the user renames.
    QVERIFY(form.vstNotesModel->setData(form.vstNotesModel->IndexOf(note), QStringLiteral("Ideas"), Qt::EditRole));
    QCOMPARE(Caption(form, note), QStringLiteral("Ideas"));
}

void TestNotesWindow::moveAndDrag() {
    TBookmarksForm form({});
    TNode* folder = FindNote(form, QStringLiteral("Folder"));
    Focus(form, folder);
    form.TBItem440Click(1); // "New folder" after "Folder"
    TNode* second = form.vstNotes.FocusedNode();
    form.TBItem445Click();  // up
    // A move passes the whole branch of the neighbour, not a single row: "Note 1" stays under
    // "Folder" and both end up below the moved folder.
    QCOMPARE(Shape(form), (QStringList{"New folder/0", "Folder/0", "Note 1/1"}));
    form.TBItem446Click();  // down again
    QCOMPARE(Shape(form), (QStringList{"Folder/0", "Note 1/1", "New folder/0"}));

    // A folder cannot be dropped into itself or its own note.
    Focus(form, folder);
    TNode* note = FindNote(form, QStringLiteral("Note 1"));
    // The dragged node is not passed in; it is the focused one, which is why the folder was
    // focused first. A drop into its own branch would cut that branch off from the tree.
    QVERIFY(!form.vstNotesDragOver(&form.vstNotes, note, TDropMode::dmOnNode));
    QVERIFY(!form.vstNotesDragOver(&form.vstNotes, folder, TDropMode::dmOnNode));
    // The target is the same as in the accepted case below; only the source differs. A drag that
    // starts in the other tree is refused.
    QVERIFY(!form.vstNotesDragOver(&form.vst, second, TDropMode::dmOnNode));
    QVERIFY(form.vstNotesDragOver(&form.vstNotes, second, TDropMode::dmOnNode));
    // The note is dragged into the second folder, then above the first.
    Focus(form, note);
    form.vstNotesDragDrop(&form.vstNotes, second, TDropMode::dmOnNode);
    QCOMPARE(Shape(form), (QStringList{"Folder/0", "New folder/0", "Note 1/1"}));
    // Dropping above a node makes the dragged one its sibling, so the note leaves level 1 and
    // stands at level 0 before "Folder".
    form.vstNotesDragDrop(&form.vstNotes, folder, TDropMode::dmAbove);
    QCOMPARE(Shape(form), (QStringList{"Note 1/0", "Folder/0", "New folder/0"}));
    // The pointer taken before the two drops is still the focused node, so the node was moved and
    // not replaced by a copy.
    QCOMPARE(form.vstNotes.FocusedNode(), note);
}

void TestNotesWindow::deleteAsksWithThePlainBox() {
    TBookmarksForm form({});
    TNode* note = FindNote(form, QStringLiteral("Note 1"));
    // The typing leaves uncommitted text in the editor, so the deletion below meets a note that is
    // open and changed.
    QTest::keyClicks(form.rve, QStringLiteral("gone soon"));
    {
        TMessageAnswerer answerer;
        // The answer must be in place before the command, because the command does not return
        // until its box has been closed.
        AnswerDelete(answerer, QMessageBox::Cancel);
        form.TBItem444Click();
    }
    QCOMPARE(form.vstNotes.TotalCount(), 2);
    QCOMPARE(form.vstNotes.FocusedNode(), note);
    {
        TMessageAnswerer answerer;
        AnswerDelete(answerer, QMessageBox::Ok);
        form.TBItem444Click();
    }
    QCOMPARE(Shape(form), QStringList{"Folder/0"});
    // When a note is deleted the focus goes to the folder that held it, and the editor is no
    // longer open for a note.
    QCOMPARE(Caption(form, form.vstNotes.FocusedNode()), QStringLiteral("Folder"));
    QVERIFY(!form.NoteOpen);
    QCOMPARE(form.NotesNoteCount, 0);
    // Deleting the first node leaves nothing focused.
    {
        TMessageAnswerer answerer;
        AnswerDelete(answerer, QMessageBox::Ok);
        form.TBItem444Click();
    }
    QCOMPARE(form.vstNotes.TotalCount(), 0);
    QVERIFY(!form.vstNotes.FocusedNode());
}

void TestNotesWindow::typedTextIsCommittedOnFocusChange() {
    TBookmarksForm form({});
    TNode* note = FindNote(form, QStringLiteral("Note 1"));
    QTest::keyClicks(form.rve, QStringLiteral("first words"));
    // Moving the focus to a folder is the only step between typing and the stored text; nothing is
    // saved to a file here.
    Focus(form, FindNote(form, QStringLiteral("Folder")));
    QVERIFY(!form.NoteOpen);
    TNoteData* data = form.vstNotes.GetNodeData(note);
    QCOMPARE(data->ContentFormat, int(ncfZippedRvf));
    QCOMPARE(StoredText(*data), QStringLiteral("first words"));
    // Shown again and left alone, the stored bytes stay as they are.
    const QByteArray stored = data->Content;
    Focus(form, note);
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("first words"));
    Focus(form, FindNote(form, QStringLiteral("Folder")));
    QCOMPARE(data->Content, stored);
}

void TestNotesWindow::closeAndLogOffSaveTheOpenNote() {
    {
        TBookmarksForm form({});
        QTest::keyClicks(form.rve, QStringLiteral("saved at log-off"));
        // The text is still only in the editor at this point, so the log-off path has to commit
        // the open note before it writes the file.
        form.WMEndSession(false);
        TNotesDocument read;
        QVERIFY(LoadNotesFile(NotesPath(), read));
        QCOMPARE(StoredText(*read.Data(read.FindNodeByID(2))), QStringLiteral("saved at log-off"));
        // Typing goes on in the same form, so saving at log-off must leave the note open and the
        // cursor at the end of its text. The file then has to be written a second time by the
        // close.
        QTest::keyClicks(form.rve, QStringLiteral(", and at close"));
        QVERIFY(form.close());
    }
    // The first form was destroyed at the end of the block above, so what this one shows can only
    // have come from the file.
    TBookmarksForm again({});
    QCOMPARE(again.rve->toPlainText(), QStringLiteral("saved at log-off, and at close"));
    QCOMPARE(Caption(again, again.vstNotes.FocusedNode()), QStringLiteral("Note 1"));
}

void TestNotesWindow::restartInASecondProcessBringsItAllBack() {
    // The child gets a copy of this process's environment with the test's own directories put in,
    // so both phases work on the same notes file. This process's own variables stay unchanged.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVELLE_DATA_DIR"), Environment->DataDir());
    environment.insert(QStringLiteral("ORVELLE_CONFIG_DIR"), Environment->ConfigDir());
    environment.insert(QStringLiteral("ORVELLE_RESOURCE_DIR"), Environment->ResourceDir());
    // The child opens its form without needing a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString report = Environment->Root() + QStringLiteral("/report.txt");
    // The order matters: the second run has only what the first one left on disk. Inserting the
    // phase again replaces the value of the previous round.
    for (const char* phase : {"write", "read"}) {
        QProcess process;
        environment.insert(QStringLiteral("ORVELLE_NOTES_PHASE"), QString::fromLatin1(phase));
        environment.insert(QStringLiteral("ORVELLE_NOTES_REPORT"), report);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        // The program starts itself; the phase variable makes main run RunPhase instead of the
        // tests, so the child does not start children of its own.
        process.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
    const QStringList lines = QString::fromUtf8(FileBytes(report)).split(u'\n');
    // QStringList::value gives an empty string for an index out of range, so a missing or short
    // report fails the comparison instead of stopping the program.
    QCOMPARE(lines.value(0), QStringLiteral("Folder/0;Note 1/1;Styled/1"));
    QCOMPARE(lines.value(1), QStringLiteral("Typed in the first run"));
    QCOMPARE(lines.value(2), QStringLiteral("styles kept"));
}

void TestNotesWindow::damagedFileIsReportedOnceAndKept() {
    QByteArray bytes = NotesFileWith(NoteFixtures::RichNote());
    bytes.chop(10); // the last note's document runs beyond the file
    QFile file(NotesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkError, QStringLiteral("could not be read whole"), 6);
        TBookmarksForm form({});
        QCOMPARE(answerer.Asked().size(), 1);
        // Named once, with what was found wrong.
        const QString said = answerer.Asked().first().Text;
        QCOMPARE(said.count(QDir::toNativeSeparators(NotesPath())), 1);
        // The number is the length recorded for the last note's document, so it changes with
        // RichNote or with the way a note is packed.
        QVERIFY2(said.contains(QStringLiteral("claims 693 bytes")), qPrintable(said));
        // The folder read before the damage is shown.
        QCOMPARE(Shape(form).value(0), QStringLiteral("Folder/0"));
        // Nothing was changed, so closing must neither ask nor write. The file keeps its damaged
        // bytes and no backup appears.
        QVERIFY(form.close());
    }
    QCOMPARE(FileBytes(NotesPath()), bytes);
    QVERIFY(!QFile::exists(NotesPath() + QStringLiteral(".bak")));

    // Changed notes are written over it only when the user agrees.
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkError, QStringLiteral("could not be read whole"), 6);
        answerer.Expect(mkConfirmation, QStringLiteral("Replace the file"), 7);
        TBookmarksForm form({});
        // Adding a folder makes the notes differ from the file, which is what brings up the
        // question at close.
        form.TBItem440Click(1);
        QVERIFY(form.close());
    }
    QCOMPARE(FileBytes(NotesPath()), bytes);
    // With the answer given above the damaged file is left alone, and the changed notes go to a
    // second file beside it with ".unsaved" added to the name.
    QVERIFY(QFile::exists(NotesPath() + QStringLiteral(".unsaved")));
}

void TestNotesWindow::partlyReadNoteIsReadOnlyAndKept() {
    // A note holding a record of a kind the reader passes over.
    QByteArray rvf = NoteFixtures::RichNote().SaveRVFToBytes();
    // The record comes after a complete document, so all the text before it can be read and shown
    // while the note still counts as read in part.
    rvf += "-9 1 0 0 0 0 9\r\nof a kind not known\r\n";
    TNotesDocument notes;
    CreateDefaultNotes(notes);
    TNoteData* note = notes.Data(notes.FindNodeByID(2));
    // Format and bytes are set by hand. StoreNoteContent writes what a document model holds, and a
    // record the reader passes over would not be in it.
    note->ContentFormat = ncfRvf;
    note->Content = rvf;
    QByteArray bytes;
    QVERIFY(WriteNotesStream(notes, bytes, false));
    QFile file(NotesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    TBookmarksForm form({});
    QVERIFY(form.rve->isReadOnly());
    // The form is never shown in this test, so isVisible would be false in any case. isHidden
    // tells whether the line itself has been hidden.
    QVERIFY(!form.NotesInfoLine->isHidden());
    QVERIFY(form.NotesInfoLine->text().contains(QStringLiteral("read-only")));
    QVERIFY(form.rve->toPlainText().contains(QStringLiteral("Heading words here")));
    // A note can be shown without being open: its text is in the editor, but NoteOpen stays false,
    // so leaving it does not write back the incomplete model.
    QVERIFY(!form.NoteOpen);
    QVERIFY(!form.FindCommand(QStringLiteral("TBItem450"))->isEnabled());
    Focus(form, FindNote(form, QStringLiteral("Folder")));
    QVERIFY(form.close());
    TNotesDocument read;
    QVERIFY(LoadNotesFile(NotesPath(), read));
    TNoteData* back = read.Data(read.FindNodeByID(2));
    // Saving may pack the content or leave it plain. Either way the bytes must equal the original,
    // including the record that was not understood.
    if (back->ContentFormat == ncfZippedRvf) {
        TCustomRVData ignored;
        QByteArray plain;
        QBuffer in(&back->Content);
        in.open(QIODevice::ReadOnly);
        QBuffer out(&plain);
        out.open(QIODevice::ReadWrite);
        DecompressStream(in, out);
        QCOMPARE(plain, rvf);
    } else {
        QCOMPARE(back->Content, rvf);
    }
}

// Layout, document properties and background are kept by the reader: such a
// note opens for editing and goes back to the file with them.
void TestNotesWindow::noteWithDocumentRecordsIsEditableAndKeepsThem() {
    TCustomRVData document = NoteFixtures::RichNote();
    TRVLayoutInfo layout;
    layout.LeftMargin = 12;
    layout.MaxTextWidth = 640;
    document.Records.Layout = layout;
    document.Records.Properties = QList<QByteArray>{"Author=Jo"};
    // The picture data is no real picture. The record has to be carried through as bytes, without
    // being decoded.
    document.Records.Background = TRVBackgroundRecord{0, 0, 0, {}, 1, 0xC0C0C0, "TJPEGImage", "not shown"};
    QFile file(NotesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(NotesFileWith(document));
    file.close();

    TBookmarksForm form({});
    QVERIFY(!form.rve->isReadOnly());
    QVERIFY(form.NotesInfoLine->isHidden());
    QVERIFY(form.NoteOpen);
    form.rve->setFocus();
    // The cursor is put at the start so that the typing joins the first text item: "New " before
    // "Heading" gives the "New Heading" checked at the end.
    form.rve->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form.rve, QStringLiteral("New "));
    QVERIFY(form.close());

    TNotesDocument read;
    QVERIFY(LoadNotesFile(NotesPath(), read));
    TCustomRVData back;
    QCOMPARE(LoadNoteContent(*read.Data(read.FindNodeByID(2)), back).State, TNoteContentState::ncsComplete);
    QVERIFY(back.Records == document.Records);
    QVERIFY(back.TextItem(0)->Text().startsWith(QStringLiteral("New Heading")));
}

void TestNotesWindow::firstWriteOfASessionKeepsABackup() {
    const QByteArray first = NotesFileWith(NoteFixtures::TableNote());
    QFile file(NotesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(first);
    file.close();
    TBookmarksForm form({});
    // The typed letter makes the first save differ from the file on disk, so the backup can be
    // told from the new content.
    QTest::keyClicks(form.rve, QStringLiteral("x"));
    QVERIFY(form.SaveNotesFile(NotesPath()));
    QCOMPARE(FileBytes(NotesPath() + QStringLiteral(".bak")), first);
    const QByteArray second = FileBytes(NotesPath());
    // Without this difference the last backup check would prove nothing, since a backup made by
    // the second save would look the same.
    QVERIFY(second != first);
    QTest::keyClicks(form.rve, QStringLiteral("y"));
    QVERIFY(form.SaveNotesFile(NotesPath()));
    // Only the first write of the session makes the backup.
    QCOMPARE(FileBytes(NotesPath() + QStringLiteral(".bak")), first);
    // The table the editor only shows went through both writes whole.
    TNotesDocument read;
    QVERIFY(LoadNotesFile(NotesPath(), read));
    TCustomRVData document;
    QCOMPARE(LoadNoteContent(*read.Data(read.FindNodeByID(2)), document).State, TNoteContentState::ncsComplete);
    QVERIFY(document.Item(1).SameAs(NoteFixtures::TableNote().Item(1)));
}

void TestNotesWindow::addressesBecomeLinksAndUndoWorks() {
    TBookmarksForm form({});
    // A tips window at startup could take the focus that the typing below needs.
    form.ShowAppTipsOnStartup = false;
    form.show();
    // The focus is needed for real here, so the form is shown and activated, the tab is switched,
    // and the test waits until the editor has the focus.
    QApplication::setActiveWindow(&form);
    form.MainTabControlChange(2);
    form.rve->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return form.rve->hasFocus(); }));
    QTest::keyClicks(form.rve, QStringLiteral("www.example.com and (jo@example.com)."));
    // The scan for addresses does not run with each key; typing starts the timer, and the links
    // are there once it has stopped.
    QVERIFY(form.Timer2->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!form.Timer2->isActive(), 3000);
    const auto linkAt = [&form](int position) {
        return !form.NoteLinkTarget(position).isEmpty();
    };
    // The web address covers positions 0 to 14 and is kept as typed. The mail address covers 21 to
    // 34, between the parentheses at 20 and 35, and its target gets "mailto:" in front.
    QCOMPARE(form.NoteLinkTarget(0), QStringLiteral("www.example.com"));
    QVERIFY(!linkAt(16));
    QCOMPARE(form.NoteLinkTarget(22), QStringLiteral("mailto:jo@example.com"));
    QVERIFY(!linkAt(20)); // the parentheses stay plain
    QVERIFY(linkAt(21));
    QVERIFY(!linkAt(35));
    // Undo takes the links back, then the typing.
    form.TBItem455Click();
    QVERIFY(!linkAt(0));
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("www.example.com and (jo@example.com)."));
    form.TBItem455Click();
    // The full text has 37 characters. Only a shorter text is required, because how many keys one
    // undo step takes back is left open.
    QVERIFY(form.rve->toPlainText().size() < 37);
    // A selection keeps the scan away.
    form.TBItem456Click();
    form.rve->selectAll();
    // The scan is called directly, so the missing link is due to the selection and not to a timer
    // that has not run yet.
    form.AutoLinkNoteUrls();
    QVERIFY(!linkAt(0));
}

void TestNotesWindow::editorCommandsFollowTheOpenNote() {
    TBookmarksForm form({});
    // The divider's width is set before anything is inserted, because the inserted item takes the
    // value that holds at that moment.
    form.TBItem463Click(5);
    QCOMPARE(form.DividerWidth, 5);
    form.TBSubmenuItem37Click();
    form.TBItem447Click();
    // Commit brings the editor's content into the model. Items read from the model without it
    // would show the state before the insertions.
    const TCustomRVData& model = form.rve->Shown()->Commit();
    // The style number is compared first because the cast of this item on the next line is valid
    // only for a break.
    QCOMPARE(model.Item(0).StyleNo, int(rvsBreak));
    QCOMPARE(static_cast<const TRVBreakItemInfo&>(model.Item(0)).Width, quint8(5));
    QCOMPARE(static_cast<const TRVBreakItemInfo&>(model.Item(1)).Color, clGray);
    QVERIFY(!form.rve->toPlainText().trimmed().isEmpty());
    form.TBItem450Click();
    QCOMPARE(form.rve->toPlainText(), QString());
    // A folder shown: the editor's commands are off and do nothing.
    Focus(form, FindNote(form, QStringLiteral("Folder")));
    QVERIFY(!form.FindCommand(QStringLiteral("TBItem447"))->isEnabled());
    QVERIFY(!form.FindCommand(QStringLiteral("NotesUndo1"))->isEnabled());
    // The handler is called directly, past the disabled command, so it has to check for itself
    // that no note is open.
    form.TBItem447Click();
    QCOMPARE(form.rve->toPlainText(), QString());
    // Paste brings plain text, not the styles it came with.
    Focus(form, FindNote(form, QStringLiteral("Note 1")));
    QMimeData data;
    // Both forms are offered at once; without the HTML the test could not tell a plain paste from
    // a styled one.
    data.setHtml(QStringLiteral("<b>bold</b>"));
    data.setText(QStringLiteral("bold"));
    form.rvePaste(&data);
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("bold"));
    QCOMPARE(form.rve->Shown()->Commit().Item(0).StyleNo, 0);
    // A file that is not a picture is refused with a message.
    TMessageAnswerer answerer;
    answerer.Expect(mkWarning, QStringLiteral("is not a picture"), 6);
    QVERIFY(!form.InsertNotePicture("not a picture at all", QStringLiteral("x.png")));
}

// A note holding a table opens editable with the table shown as a table;
// left alone it goes back with its stored bytes, and text typed into a cell
// reaches that cell's document when the focus moves on.
void TestNotesWindow::noteWithATableIsEditedInItsCells() {
    using namespace RVFTableFixtures;
    const QByteArray rvf = DocumentStart(true) + TableRecord(FullBody()) + After;
    TCustomRVData document = TwoStyleDocument();
    // The record must be read completely, or the note would open read-only and the cell could not
    // be edited.
    QVERIFY(LoadInto(document, rvf).Complete);
    QFile file(NotesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(NotesFileWith(document));
    file.close();

    TBookmarksForm form({});
    QVERIFY(form.NoteOpen);
    QVERIFY(!form.rve->isReadOnly());
    QTextTable* table = nullptr;
    for (QTextFrame* frame : form.rve->document()->rootFrame()->childFrames())
        if (!table) table = qobject_cast<QTextTable*>(frame);
    QVERIFY(table);
    TNode* note = form.vstNotes.FocusedNode();
    Focus(form, form.vstNotes.GetFirst());
    TCustomRVData stored;
    QCOMPARE(LoadNoteContent(*form.vstNotes.GetNodeData(note), stored).State, TNoteContentState::ncsComplete);
    // The focus has moved away and back to a folder without any typing, so saving the stored
    // document again must give exactly the bytes built above.
    QCOMPARE(stored.SaveRVFToBytes(), rvf);

    Focus(form, note);
    // The table is looked up again because showing the note a second time fills the editor anew,
    // and the earlier pointer may no longer refer to a living table.
    for (QTextFrame* frame : form.rve->document()->rootFrame()->childFrames())
        if (auto* shown = qobject_cast<QTextTable*>(frame)) table = shown;
    form.rve->setFocus();
    // Rows and columns count from 0, so this is the second cell of the second row.
    form.rve->setTextCursor(table->cellAt(1, 1).firstCursorPosition());
    QTest::keyClicks(form.rve, QStringLiteral("typed"));
    Focus(form, form.vstNotes.GetFirst());
    TCustomRVData edited;
    QCOMPARE(LoadNoteContent(*form.vstNotes.GetNodeData(note), edited).State, TNoteContentState::ncsComplete);
    const auto& item = static_cast<const TRVTableItemInfo&>(edited.Item(1));
    QCOMPARE(item.Table->CellAt(1, 1)->Document->TextItem(0)->Text(), QStringLiteral("typed"));
    const auto& was = static_cast<const TRVTableItemInfo&>(document.Item(1));
    // Cells that were not edited keep the data they were read with; the typing must not rewrite
    // its neighbours.
    QCOMPARE(item.Table->CellAt(0, 0)->Data, was.Table->CellAt(0, 0)->Data);
    QCOMPARE(item.Table->CellAt(1, 0)->Data, was.Table->CellAt(1, 0)->Data);
    // The text behind the table is still item 2, so the edit neither split nor dropped anything
    // around the table.
    QCOMPARE(edited.TextItem(2)->Text(), QStringLiteral("after"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString phase = qEnvironmentVariable("ORVELLE_NOTES_PHASE");
    // The phase is tested before any test object exists. In a normal run the variable is unset,
    // the string is empty and the tests run.
    if (!phase.isEmpty()) return RunPhase(phase, qEnvironmentVariable("ORVELLE_NOTES_REPORT"));
    TestNotesWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notes_window.moc"
