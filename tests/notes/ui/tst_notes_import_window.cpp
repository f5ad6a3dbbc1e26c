// What other programs hand the open note, in the window: old notes kept as
// RTF, RTF pasted and dropped, a web page's pictures fetched by address
// from the local test server, the caret placed at a point (also by the
// queued caret message), and a node that selects itself when focused.

#include "app/ui/BookmarksForm.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/core/NotesFile.h"
#include "notes/ui/NotesEditor.h"
#include "platform/AnsiCodec.h"
#include "platform/NodeTreeModel.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"
#include "NotesTreeFixtures.h"
#include "support/TestPictures.h"
#include "support/gui_MessageAnswerer.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

using namespace NotesTreeFixtures;

// The shown note's items as the model holds them after a commit.
const TCustomRVData& Committed(TBookmarksForm& form) {
    return form.rve->Shown()->Commit();
}

// The sizes of the pictures of a document, in order.
QList<QSize> Pictures(const TCustomRVData& document) {
    QList<QSize> sizes;
    for (int i = 0; i < document.ItemCount(); ++i)
        if (document.Item(i).StyleNo == rvsPicture)
            sizes << static_cast<const TRVGraphicItemInfo&>(document.Item(i)).Picture->Size();
    return sizes;
}

bool BoldAt(TBookmarksForm& form, int position) {
    QTextCursor cursor(form.rve->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() == QFont::Bold;
}

QMimeData* RtfData(const QByteArray& rtf, const QString& text = QString()) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), rtf);
    if (!text.isNull()) data->setText(text);
    return data;
}

} // namespace

class TestNotesImportWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rtfNoteOpensForEditingAndIsStoredAsRvf();
    void rtfNoteReadInPartStaysAsItWas();
    void rtfPastedAndDropped();
    void htmlAlonePastesItsText();
    void picturesByTheirAddresses();
    void rtfNotePicturesAreFetchedTogether();
    void caretAtAPoint();
    void nodeWithReservedText2SelectsItselfWhenFocused();

private:
    // A notes file: the default folder and note, the note holding content
    // in the given format, and further notes in the folder.
    void WriteNotes(const QByteArray& content, qint32 format, const QList<TNoteData>& more = {});
    QString NotesPath() const { return Environment->DataDir() + QStringLiteral("/Notes.wdl"); }
    std::unique_ptr<TTestEnvironment> Environment;
};

void TestNotesImportWindow::init() {
    Environment = std::make_unique<TTestEnvironment>();
}

void TestNotesImportWindow::cleanup() {
    Environment.reset();
}

void TestNotesImportWindow::WriteNotes(const QByteArray& content, qint32 format, const QList<TNoteData>& more) {
    TNotesDocument notes;
    CreateDefaultNotes(notes);
    TNoteData* note = notes.Data(notes.FindNodeByID(2));
    note->Content = content;
    note->ContentFormat = format;
    for (TNoteData record : more) {
        record.NodeID = notes.NewNodeID();
        notes.Tree.AddChild(notes.FindNodeByID(1), record);
    }
    QByteArray bytes;
    QVERIFY(WriteNotesStream(notes, bytes, format != ncfRvf));
    QFile file(NotesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestNotesImportWindow::rtfNoteOpensForEditingAndIsStoredAsRvf() {
    WriteNotes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b bold\\b0  caf\\'e9\\par Second}", ncfRtf);
    TBookmarksForm form({});
    QVERIFY(form.NoteOpen);
    QVERIFY(!form.rve->isReadOnly());
    QVERIFY(form.NotesInfoLine->isHidden());
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("Hello bold café\nSecond"));
    QVERIFY(!BoldAt(form, 0));
    QVERIFY(BoldAt(form, 6));
    QVERIFY(!BoldAt(form, 11));

    // Shown and left unedited, it is stored as RVF all the same.
    Focus(form, FindNote(form, QStringLiteral("Folder")));
    TNoteData* note = form.vstNotes.GetNodeData(FindNote(form, QStringLiteral("Note 1")));
    QCOMPARE(note->ContentFormat, int(ncfZippedRvf));
    QVERIFY(form.NotesModified);
    TCustomRVData stored;
    QCOMPARE(LoadNoteContent(*note, stored).State, TNoteContentState::ncsComplete);
    QCOMPARE(stored.TextItem(1)->Text(), QStringLiteral("bold"));
    QCOMPARE(stored.TextStyleOf(stored.Item(1)).Style, quint32(fsBold));
    QCOMPARE(stored.TextStyleOf(stored.Item(0)).FontName, QStringLiteral("Arial"));
    QCOMPARE(stored.TextItem(3)->Text(), QStringLiteral("Second"));
    QVERIFY(stored.Item(3).IsParaStart());
}

void TestNotesImportWindow::rtfNoteReadInPartStaysAsItWas() {
    const QByteArray rtf = "{\\rtf1 Visible{\\footnote a footnote the editor cannot hold}}";
    WriteNotes(rtf, ncfRtf);
    {
        TBookmarksForm form({});
        QCOMPARE(form.rve->toPlainText(), QStringLiteral("Visible"));
        QVERIFY(form.rve->isReadOnly());
        QVERIFY(!form.NoteOpen);
        QVERIFY(!form.NotesInfoLine->isHidden());
        QVERIFY2(form.NotesInfoLine->text().contains(QStringLiteral("a footnote")),
                 qPrintable(form.NotesInfoLine->text()));
        Focus(form, FindNote(form, QStringLiteral("Folder")));
        QVERIFY(form.close());
    }
    TNotesDocument read;
    QVERIFY(LoadNotesFile(NotesPath(), read));
    const TNoteData* note = read.Data(read.FindNodeByID(2));
    QCOMPARE(note->ContentFormat, int(ncfRtf));
    QCOMPARE(note->Content, rtf);
}

void TestNotesImportWindow::rtfPastedAndDropped() {
    TBookmarksForm form({});
    Focus(form, FindNote(form, QStringLiteral("Note 1")));
    QTest::keyClicks(form.rve, QStringLiteral("ab"));
    form.rve->moveCursor(QTextCursor::PreviousCharacter);

    // RTF alone: the editor's own paste brings it in with its formatting,
    // as one step to undo.
    std::unique_ptr<QMimeData> rtfOnly(RtfData("{\\rtf1 {\\b X}Y\\par Z}"));
    form.rvePaste(rtfOnly.get());
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("aXY\nZb"));
    QVERIFY(BoldAt(form, 1));
    QVERIFY(!BoldAt(form, 2));
    QCOMPARE(form.rve->textCursor().position(), 5);
    const TCustomRVData& model = Committed(form);
    QCOMPARE(model.TextStyleOf(model.Item(1)).Style, quint32(fsBold));
    QCOMPARE(model.TextStyleOf(model.Item(1)).FontName, QStringLiteral("Verdana"));
    form.TBItem455Click();
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("ab"));

    // With text beside it, a paste is plain text.
    std::unique_ptr<QMimeData> both(RtfData("{\\rtf1 {\\b X}}", QStringLiteral("plain")));
    form.rvePaste(both.get());
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("aplainb"));
    QVERIFY(!BoldAt(form, 1));

    // A drop takes the rich form, once the drop has returned.
    form.rveDrop(both.get());
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("aplainb"));
    QTRY_COMPARE(form.rve->toPlainText(), QStringLiteral("aplainXb"));
    QVERIFY(BoldAt(form, 6));

    // RTF that cannot be read: said so, and its text goes in instead.
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, QStringLiteral("could not be read"), 6);
        std::unique_ptr<QMimeData> broken(RtfData("{\\rtf1 x{\\pict\\bin999999 }}", QStringLiteral("kept")));
        form.rveDrop(broken.get());
        QTRY_COMPARE(answerer.Asked().size(), 1);
        QVERIFY(answerer.Asked().first().Text.contains(QStringLiteral("runs past the end")));
    }
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("aplainXkeptb"));

    // What could not be kept is named.
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkInformation, QStringLiteral("a table, whose cells are shown as text"), 6);
        std::unique_ptr<QMimeData> table(RtfData("{\\rtf1 \\intbl c1\\cell c2\\cell\\row}"));
        form.rvePaste(table.get());
    }
    QVERIFY(form.rve->toPlainText().contains(QStringLiteral("c1\tc2\t")));
}

void TestNotesImportWindow::htmlAlonePastesItsText() {
    TBookmarksForm form({});
    Focus(form, FindNote(form, QStringLiteral("Note 1")));
    QTest::keyClicks(form.rve, QStringLiteral("[]"));
    form.rve->moveCursor(QTextCursor::PreviousCharacter);
    // A copy that offers only HTML: its text comes in, plain.
    QMimeData pasted;
    pasted.setHtml(QStringLiteral("<p>One <b>bold</b> &amp; <a href=\"https://x.example/\">linked</a></p>"));
    QVERIFY(!pasted.hasText());
    form.rvePaste(&pasted);
    QCOMPARE(form.rve->toPlainText(), QStringLiteral("[One bold & linked]"));
    QVERIFY(!BoldAt(form, 5));
}

void TestNotesImportWindow::picturesByTheirAddresses() {
    THttpTestServer server;
    QVERIFY(server.IsListening());
    server.SetReply(QStringLiteral("/pic.png"), 200, PngBytes(12, 9, Qt::blue), {{"Content-Type", "image/png"}});
    server.SetReply(QStringLiteral("/big.png"), 200, PngBytes(20, 5, Qt::blue), {{"Content-Type", "image/png"}});
    server.SetReply(QStringLiteral("/page.txt"), 200, "not a picture", {{"Content-Type", "text/plain"}});
    const QString pic = server.Url(QStringLiteral("/pic.png")).toString();

    TBookmarksForm form({});
    Focus(form, FindNote(form, QStringLiteral("Note 1")));

    // Only web addresses are fetched.
    QString why;
    QVERIFY(!form.rveImportPicture(QStringLiteral("file:///etc/hostname"), &why));
    QVERIFY(why.contains(QStringLiteral("only http and https")));
    QCOMPARE(server.Hits(QString()), 0);

    // A page's picture pasted: fetched and put in at the caret.
    QMimeData pasted;
    pasted.setHtml(QStringLiteral("<!--StartFragment--><img src=\"%1\"><!--EndFragment-->").arg(pic));
    form.rvePaste(&pasted);
    QCOMPARE(server.Hits(QStringLiteral("/pic.png")), 1);
    QCOMPARE(Pictures(Committed(form)), QList<QSize>{QSize(12, 9)});

    // Dragged from a page, with its address as text beside it: the picture
    // comes, not the address.
    QMimeData dropped;
    dropped.setHtml(QStringLiteral("<a href=\"http://x.example/\"><img src=\"%1\"></a>")
                        .arg(server.Url(QStringLiteral("/big.png")).toString()));
    dropped.setText(server.Url(QStringLiteral("/big.png")).toString());
    form.rveDrop(&dropped);
    QTRY_COMPARE(Pictures(Committed(form)).size(), 2);
    QCOMPARE(Pictures(Committed(form)).last(), QSize(20, 5));
    QVERIFY(!form.rve->toPlainText().contains(QStringLiteral("big.png")));

    // Failures are named, each with its reason; nothing else changes.
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, QStringLiteral("404"), 6);
        QMimeData failing;
        failing.setHtml(QStringLiteral("<img src=\"%1\"><img src=\"%2\">")
                            .arg(server.Url(QStringLiteral("/missing.png")).toString(),
                                 server.Url(QStringLiteral("/page.txt")).toString()));
        form.rvePaste(&failing);
        QVERIFY(answerer.Asked().first().Text.contains(QStringLiteral("is not a picture")));
    }
    QCOMPARE(Pictures(Committed(form)).size(), 2);

    // RTF naming a picture by its address.
    QVERIFY(form.ImportNoteRTF(
        QStringLiteral("{\\rtf1 x{\\field{\\*\\fldinst INCLUDEPICTURE \"%1\"}{\\fldrslt}}y}").arg(pic).toLatin1()));
    QCOMPARE(server.Hits(QStringLiteral("/pic.png")), 2);
    QCOMPARE(Pictures(Committed(form)).size(), 3);
    QVERIFY(form.rve->toPlainText().contains(QStringLiteral("x\uFFFCy")));
}

void TestNotesImportWindow::rtfNotePicturesAreFetchedTogether() {
    THttpTestServer server;
    QVERIFY(server.IsListening());
    server.SetStalled(QStringLiteral("/never.png"));
    server.SetReply(QStringLiteral("/good.png"), 200, PngBytes(7, 5, Qt::blue), {{"Content-Type", "image/png"}});
    const auto field = [&server](const char* path) {
        return QStringLiteral("{\\field{\\*\\fldinst INCLUDEPICTURE \"%1\"}{\\fldrslt}}")
            .arg(server.Url(QString::fromLatin1(path)).toString());
    };
    const QByteArray rtf = QStringLiteral("{\\rtf1 a%1b%2c%3d%4e}")
                               .arg(field("/never.png"), field("/missing.png"), field("/good.png"),
                                    field("/good.png"))
                               .toLatin1();
    // The note is not focused at start, so that the one wait of its
    // pictures can be shortened first.
    TNotesDocument notes;
    CreateDefaultNotes(notes);
    TNoteData* stored = notes.Data(notes.FindNodeByID(2));
    stored->Content = rtf;
    stored->ContentFormat = ncfRtf;
    notes.Tree.SetFocusedNode(notes.FindNodeByID(1));
    QByteArray bytes;
    QVERIFY(WriteNotesStream(notes, bytes, true));
    QFile file(NotesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    TBookmarksForm form({});
    QCOMPARE(server.Hits(QString()), 0);
    form.NotePicturesLimitMs = 300;
    Focus(form, FindNote(form, QStringLiteral("Note 1")));
    // Every address asked for once, the dead one too; the good picture is
    // shown wherever it is named, the others left out as before.
    QCOMPARE(server.Hits(QStringLiteral("/never.png")), 1);
    QCOMPARE(server.Hits(QStringLiteral("/missing.png")), 1);
    QCOMPARE(server.Hits(QStringLiteral("/good.png")), 1);
    QCOMPARE(form.ShownNote, FindNote(form, QStringLiteral("Note 1")));
    QCOMPARE(Pictures(form.rve->Shown()->Model()), (QList<QSize>{QSize(7, 5), QSize(7, 5)}));
    QVERIFY(form.rve->toPlainText().contains(QStringLiteral("c\uFFFCd\uFFFCe")));

    // What could not be fetched keeps the note as it was stored: shown for
    // reading, as any note read in part.
    QVERIFY(form.rve->isReadOnly());

    // Pasted RTF takes the same road: one wait, each address once, and the
    // pictures that did not come are named with their reasons.
    form.TBItem442Click();
    QVERIFY(!form.rve->isReadOnly());
    TMessageAnswerer answerer;
    answerer.Expect(mkInformation, QStringLiteral("404"), 6);
    QVERIFY(form.ImportNoteRTF(rtf));
    QCOMPARE(server.Hits(QStringLiteral("/never.png")), 2);
    QCOMPARE(server.Hits(QStringLiteral("/missing.png")), 2);
    QCOMPARE(server.Hits(QStringLiteral("/good.png")), 2);
    QVERIFY(answerer.Asked().first().Text.contains(QStringLiteral("no answer came")));
    QCOMPARE(Pictures(Committed(form)), (QList<QSize>{QSize(7, 5), QSize(7, 5)}));
}

void TestNotesImportWindow::caretAtAPoint() {
    TBookmarksForm form({});
    form.ShowAppTipsOnStartup = false;
    form.resize(900, 600);
    form.show();
    QApplication::setActiveWindow(&form);
    form.MainTabControlChange(2);
    Focus(form, FindNote(form, QStringLiteral("Note 1")));
    QStringList lines;
    for (int i = 0; i < 80; ++i) lines << QStringLiteral("line number %1").arg(i);
    form.rve->insertPlainText(lines.join(u'\n'));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.rve->verticalScrollBar()->setValue(form.rve->verticalScrollBar()->maximum());
    QVERIFY(form.rve->verticalScrollBar()->value() > 0);

    // A point of the client area: the scroll offsets are added.
    const QTextBlock block = form.rve->document()->findBlockByNumber(70);
    const int target = block.position() + 5;
    QTextCursor probe(form.rve->document());
    probe.setPosition(target);
    const QRect rect = form.rve->cursorRect(probe);
    QVERIFY(form.rve->viewport()->rect().contains(rect.center()));
    form.vstNotesView->setFocus();
    QVERIFY(QMetaObject::invokeMethod(&form, "WMSetNotesCaret", Qt::QueuedConnection, Q_ARG(int, rect.left() + 1),
                                      Q_ARG(int, rect.center().y())));
    QVERIFY(form.rve->textCursor().position() != target); // queued: not yet
    QTRY_COMPARE(form.rve->textCursor().position(), target);
    QTRY_VERIFY(form.rve->hasFocus());

    // A point of the screen.
    probe.setPosition(block.previous().position() + 2);
    const QRect other = form.rve->cursorRect(probe);
    form.RestoreNotesCaret(form.rve->viewport()->mapToGlobal(QPoint(other.left() + 1, other.center().y())));
    QCOMPARE(form.rve->textCursor().position(), block.previous().position() + 2);

    // The link scan leaves the caret with its character.
    form.TBItem450Click();
    QTest::keyClicks(form.rve, QStringLiteral("see www.example.com and more"));
    QTextCursor caret = form.rve->textCursor();
    caret.setPosition(22);
    form.rve->setTextCursor(caret);
    QVERIFY(form.rve->hasFocus());
    form.AutoLinkNoteUrls();
    QCOMPARE(form.NoteLinkTarget(5), QStringLiteral("www.example.com"));
    QCOMPARE(form.rve->textCursor().position(), 22);
}

void TestNotesImportWindow::nodeWithReservedText2SelectsItselfWhenFocused() {
    TNoteData plain;
    plain.Kind = nkNote;
    plain.IconIndex = 16;
    plain.Caption = "Plain";
    TNoteData marked = plain;
    marked.Caption = "Marked";
    marked.ReservedText2 = "selects";
    WriteNotes(QByteArray(), ncfZippedRvf, {marked, plain});
    TBookmarksForm form({});
    TNode* first = FindNote(form, QStringLiteral("Note 1"));
    TNode* markedNode = FindNote(form, QStringLiteral("Marked"));
    TNode* plainNode = FindNote(form, QStringLiteral("Plain"));
    QVERIFY(first && markedNode && plainNode);
    QCOMPARE(form.vstNotes.FocusedNode(), first);
    QVERIFY(form.vstNotes.IsSelected(first));

    // Focus alone moves the selection onto a node that carries the text ...
    form.vstNotes.SetFocusedNode(markedNode);
    QVERIFY(form.vstNotes.IsSelected(markedNode));
    QVERIFY(!form.vstNotes.IsSelected(first));
    QVERIFY(form.vstNotesView->selectionModel()->isSelected(form.vstNotesModel->IndexOf(markedNode)));
    QVERIFY(!form.vstNotesView->selectionModel()->isSelected(form.vstNotesModel->IndexOf(first)));
    // ... and not onto one without it.
    form.vstNotes.SetFocusedNode(plainNode);
    QVERIFY(!form.vstNotes.IsSelected(plainNode));
    QVERIFY(form.vstNotes.IsSelected(markedNode));
    // The text is kept as it was read.
    QCOMPARE(form.vstNotes.GetNodeData(markedNode)->ReservedText2, QByteArray("selects"));
}

QTEST_MAIN(TestNotesImportWindow)
#include "tst_notes_import_window.moc"
