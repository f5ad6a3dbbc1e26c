// A note's model shown in a text document and read back: every kind of item
// comes back as it went, an edit changes only what was edited, and items the
// editor cannot show are kept as placeholders.

#include "notes/core/NoteTextDocument.h"

#include "NoteFixtures.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace NoteFixtures;

namespace {

// Reads bytes into a fresh model, as showing a note does.
TCustomRVData Read(const QByteArray& bytes, bool binary = true) {
    TCustomRVData document;
    // Set on the model because roundTrip saves it again and compares bytes, so it has to save in
    // the form it was read from.
    document.RVFOptions.SaveBinary = binary;
    TRVFReadReport report;
    document.LoadRVFFromBytes(bytes, &report);
    // A partial read only warns and still returns what was read; the comparisons in the tests have
    // to show what is absent.
    if (!report.Complete) qWarning("not read whole: %s %s", qPrintable(report.Error), qPrintable(report.Losses.join(u';')));
    return document;
}

// Walks the text fragments of each paragraph and follows an object's key back to its model item.
// Gives the position of the first object with the wanted style number, or -1 when there is none.
int FindObject(const QTextDocument& document, int styleNo, const TNoteTextDocument& shown) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() != NoteObjectType) continue;
            const TCustomRVItemInfo* item = shown.ItemOfKey(format.intProperty(nfpItemKey));
            if (item && item->StyleNo == styleNo) return it.fragment().position();
        }
    return -1;
}

} // namespace

// Each test makes its own model and its own text document, so none depends on another having run.
class TestNoteTextDocument : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void oneEditedWordIsAllThatChanges_data();
    void oneEditedWordIsAllThatChanges();
    void removedParagraphsLeaveTheRestAsItWas();
    void typedParagraphsAndLinesBecomeItems();
    void placeholdersAreShownAndKept();
    void positionsAndItemsMapBothWays();
    void dividerLineGetsAParagraphOfItsOwn();
};

void TestNoteTextDocument::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("binary");
    TCustomRVData rich = RichNote();
    QTest::newRow("every kind, binary") << rich.SaveRVFToBytes() << true;
    // The same content once more in the other form; from here on rich saves as text, which is why
    // the records row below starts from a new RichNote.
    rich.RVFOptions.SaveBinary = false;
    QTest::newRow("every kind, text") << rich.SaveRVFToBytes() << false;
    QTest::newRow("table and control") << TableNote().SaveRVFToBytes() << true;
    TCustomRVData records = RichNote();
    // These records belong to the document and not to an item, so comparing items cannot see them;
    // the byte comparison in roundTrip can.
    records.Records.Layout = TRVLayoutInfo();
    records.Records.Properties = QList<QByteArray>{"Title=Plans", "Author=Jo"};
    records.Records.Background = TRVBackgroundRecord{0, 0, 0, {}, 3, 0x00FF00, {}, {}};
    QTest::newRow("layout, properties and background") << records.SaveRVFToBytes() << true;
    TCustomRVData empty;
    ResetNotesStyles(empty.Styles);
    // An empty text item, not an empty list: roundTrip asks for at least one item.
    empty.AddText(QString(), 0, 0);
    QTest::newRow("one empty paragraph") << empty.SaveRVFToBytes() << true;
    // Items that only their records tell apart: two neighbours alike in
    // style and tag, a page break, a single-byte item in a UTF-16 style.
    TCustomRVData alike;
    ResetNotesStyles(alike.Styles);
    alike.AddText(QStringLiteral("one "), 0, 0);
    // Shown, this reads "one run" in a single look. A rebuild that merged the two would come back
    // with two items in place of three.
    alike.AddText(QStringLiteral("run"), 0, 0, rvioSameAsPrev);
    alike.AddText(QStringLiteral("after a page break"), 0, 0).SetPageBreakBefore(true);
    QTest::newRow("alike neighbours and a page break") << alike.SaveRVFToBytes() << true;
}

// Takes the note through three stages: saved unedited, saved after a forced rebuild, and shown a
// second time from the rebuilt bytes.
void TestNoteTextDocument::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, binary);
    const TCustomRVData model = Read(bytes, binary);
    QVERIFY(model.ItemCount() > 0);
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);
    QVERIFY(!shown.IsModified());
    // Unedited: the model itself, not a rebuilt one.
    QCOMPARE(shown.Commit().SaveRVFToBytes(), bytes);

    // Rebuilt from the shown document all the same, nothing is lost.
    document.setModified(true);
    // The modified flag alone makes Commit rebuild the items from the text document, although no
    // text has changed.
    const TCustomRVData& rebuilt = shown.Commit();
    // Checked first, so that the loop below stays within both lists.
    QCOMPARE(rebuilt.ItemCount(), model.ItemCount());
    for (int i = 0; i < model.ItemCount(); ++i)
        QVERIFY2(rebuilt.Item(i).SameAs(model.Item(i)), qPrintable(QStringLiteral("item %1").arg(i)));
    QCOMPARE(rebuilt.SaveRVFToBytes(), bytes);

    // And once more through a second showing.
    QTextDocument again;
    TNoteTextDocument shownAgain(&again);
    // Read with the default binary setting even for the text row; only the shown text is compared
    // from here, so the form it would save in does not matter.
    shownAgain.Load(Read(rebuilt.SaveRVFToBytes()));
    QCOMPARE(again.toPlainText(), document.toPlainText());
}

void TestNoteTextDocument::oneEditedWordIsAllThatChanges_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("replacement");
    QTest::newRow("heading") << "words" << "phrases";
    // The list holds "second" as well, but the search runs from the top and stops at "a second
    // line".
    QTest::newRow("second line") << "second" << "2nd";
    QTest::newRow("UTF-16 text") << QStringLiteral("Grüße") << QStringLiteral("Привет");
    QTest::newRow("beside a picture") << "beside" << "next to";
    QTest::newRow("in the list") << "nested" << "inner";
}

void TestNoteTextDocument::oneEditedWordIsAllThatChanges() {
    QFETCH(QString, word);
    QFETCH(QString, replacement);
    const TCustomRVData model = RichNote();
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);
    QTextCursor cursor = document.find(word);
    QVERIFY(!cursor.isNull());
    // Typed over from inside the word, as a user does: the new text takes
    // the style of the text it is typed into.
    const int start = cursor.selectionStart();
    // Done in two steps. For "words" to "phrases", "ords" is first replaced by "hrases", which
    // gives "whrases", and then the "w" gives way to "p". At no point is the whole word gone, so
    // there is always text left to take the style from.
    cursor.setPosition(start + 1);
    cursor.setPosition(start + int(word.size()), QTextCursor::KeepAnchor);
    cursor.insertText(replacement.mid(1));
    cursor.setPosition(start);
    cursor.setPosition(start + 1, QTextCursor::KeepAnchor);
    cursor.insertText(replacement.left(1));
    QVERIFY(shown.IsModified());

    // Saved and read again, so the check covers the stored form and not just the rebuilt model.
    const TCustomRVData back = Read(shown.Commit().SaveRVFToBytes());
    QCOMPARE(back.ItemCount(), model.ItemCount());
    int differing = 0;
    for (int i = 0; i < model.ItemCount(); ++i) {
        if (back.Item(i).SameAs(model.Item(i))) continue;
        ++differing;
        const TRVTextItemInfo* before = model.TextItem(i);
        const TRVTextItemInfo* after = back.TextItem(i);
        QVERIFY(before && after);
        // The expected text comes from the old item, so the words around the edited one are
        // checked as well.
        QCOMPARE(after->Text(), QString(before->Text()).replace(word, replacement));
        QCOMPARE(after->Tag, before->Tag);
        QCOMPARE(after->Checkpoint, before->Checkpoint);
        // Looks are compared through each document's own style list, not by style number.
        QCOMPARE(back.TextStyleOf(*after).FontName, model.TextStyleOf(*before).FontName);
        QCOMPARE(back.TextStyleOf(*after).Style, model.TextStyleOf(*before).Style);
    }
    // None would mean the edit was lost, more than one that it spilled into other items.
    QCOMPARE(differing, 1);
}

// Text read back after an edit takes the stored text of the items it was
// shown from; whole paragraphs gone in between must not throw that off.
void TestNoteTextDocument::removedParagraphsLeaveTheRestAsItWas() {
    TCustomRVData model;
    ResetNotesStyles(model.Styles);
    TFontInfo bold = model.Styles.TextStyles[0];
    bold.Style = fsBold;
    model.Styles.TextStyles.append(bold);
    // Three items per paragraph make 120 in all, and paragraph p begins at item 3 * p.
    for (int p = 0; p < 40; ++p) {
        model.AddText(QStringLiteral("paragraph %1 ").arg(p), 0, 0);
        model.AddText(QStringLiteral("bold"), 1, 0, rvioSameAsPrev);
        model.AddText(QStringLiteral(" same words"), 0, 0, rvioSameAsPrev);
    }
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);
    QTextCursor cursor(document.findBlockByNumber(5));
    // Down moves by one laid-out line, which equals one paragraph here because no text width is
    // set and nothing wraps. From the start of paragraph 5 the selection reaches the start of
    // paragraph 17, so 12 whole paragraphs go.
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 12);
    cursor.removeSelectedText();
    const TCustomRVData back = Read(shown.Commit().SaveRVFToBytes());
    TCustomRVData expected = model;
    // Twelve paragraphs of three items are 36, the first of them at 5 * 3 = 15. The index stays at
    // 15 because the later items move up after each removal.
    for (int i = 0; i < 36; ++i) expected.TakeItem(15);
    QCOMPARE(back.SaveRVFToBytes(), expected.SaveRVFToBytes());
}

void TestNoteTextDocument::typedParagraphsAndLinesBecomeItems() {
    TCustomRVData model;
    ResetNotesStyles(model.Styles);
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("one"));
    // A line separator breaks the line inside the paragraph, where insertBlock starts a new one;
    // so "two" must come back as an rvioBR item and not as a paragraph start.
    cursor.insertText(QString(QChar::LineSeparator));
    cursor.insertText(QStringLiteral("two"));
    cursor.insertBlock();
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("four €"));
    const TCustomRVData& back = shown.Commit();
    QCOMPARE(back.ItemCount(), 4);
    QCOMPARE(back.TextItem(0)->Text(), QStringLiteral("one"));
    QVERIFY(back.Item(0).IsParaStart());
    QCOMPARE(back.TextItem(1)->Text(), QStringLiteral("two"));
    QVERIFY(back.Item(1).IsBR());
    // The paragraph left empty by two insertBlock calls in a row still yields an item, with empty
    // text. Without it the blank line would vanish on saving.
    QCOMPARE(back.TextItem(2)->Text(), QString());
    QVERIFY(back.Item(2).IsParaStart());
    QCOMPARE(back.TextItem(3)->Text(), QStringLiteral("four €"));
    const TCustomRVData read = Read(back.SaveRVFToBytes());
    QVERIFY(read == back);
}

void TestNoteTextDocument::placeholdersAreShownAndKept() {
    const TCustomRVData model = TableNote();
    const QByteArray bytes = model.SaveRVFToBytes();
    QTextDocument document;
    // As wide as the image drawn on below, so the layout fits the page.
    document.setTextWidth(500);
    TNoteTextDocument shown(&document);
    shown.Load(Read(bytes));
    const int table = FindObject(document, rvsTable, shown);
    const int control = FindObject(document, rvsControl, shown);
    QVERIFY(table >= 0);
    // The control stands after the table in the note, so its position must be the larger one.
    QVERIFY(control > table);
    // The placeholder is drawn: something other than the page shows up.
    QImage page(500, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&page);
        document.drawContents(&painter);
    }
    int inked = 0;
    // Each comparison adds 0 or 1. An RGB32 image reports its pixels as fully opaque, so white
    // equals qRgb(255, 255, 255) exactly.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) inked += page.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(inked > 100);

    // Text edited around them: the table and the control go back byte for byte.
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // Typed at the very end, so it extends the last text, item 4, and makes Commit rebuild the
    // note around the two placeholders.
    cursor.insertText(QStringLiteral(" more"));
    const QByteArray saved = shown.Commit().SaveRVFToBytes();
    // The casts rely on the order in TableNote: item 1 is the table and item 3 the control.
    const auto& tableItem = static_cast<const TRVTableItemInfo&>(model.Item(1));
    const auto& controlItem = static_cast<const TRVControlItemInfo&>(model.Item(3));
    QVERIFY(saved.contains(tableItem.Body));
    QVERIFY(saved.contains(controlItem.ControlData));
    const TCustomRVData back = Read(saved);
    QVERIFY(back.Item(1).SameAs(model.Item(1)));
    QVERIFY(back.Item(3).SameAs(model.Item(3)));
    QCOMPARE(back.TextItem(4)->Text(), QStringLiteral(" and after more"));
}

void TestNoteTextDocument::positionsAndItemsMapBothWays() {
    QTextDocument document;
    TNoteTextDocument shown(&document);
    const TCustomRVData model = RichNote();
    shown.Load(model);
    for (int i = 0; i < model.ItemCount(); ++i) {
        const TRVTextItemInfo* text = model.TextItem(i);
        // Objects and empty texts have no first character to check.
        if (!text || text->Length() == 0) continue;
        // Offsets count from 1: 1 lies before the first character and 2 behind it, so the
        // character at position - 1 is the item's first.
        const int position = shown.PositionOf(i, 2); // after the first character
        QCOMPARE(document.characterAt(position - 1), text->Text().at(0));
        // Starting at -1 makes the checks fail if ItemAt leaves them unset.
        int item = -1, offset = -1;
        shown.ItemAt(position, item, offset);
        QCOMPARE(item, i);
        QCOMPARE(offset, 2);
    }
    // Out-of-range numbers from a stored note are held to the document.
    QCOMPARE(shown.PositionOf(100000, 100000), document.characterCount() - 1);
    QCOMPARE(shown.PositionOf(-5, -5), 0);
}

void TestNoteTextDocument::dividerLineGetsAParagraphOfItsOwn() {
    TCustomRVData model;
    ResetNotesStyles(model.Styles);
    model.AddText(QStringLiteral("beforeafter"), 0, 0);
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);
    QTextCursor cursor(&document);
    // Between "before" and "after", so the line has to split the paragraph.
    cursor.setPosition(6);
    auto line = std::make_unique<TRVBreakItemInfo>();
    line->Width = 4;
    shown.InsertItem(cursor, std::move(line));
    // Shows where the cursor stands after the insertion: at the start of the paragraph behind the
    // line, so the text there becomes "!after".
    cursor.insertText(QStringLiteral("!"));
    const TCustomRVData& back = shown.Commit();
    QCOMPARE(back.ItemCount(), 3);
    QCOMPARE(back.TextItem(0)->Text(), QStringLiteral("before"));
    // The enumerator is cast because QCOMPARE wants both sides to be of one type.
    QCOMPARE(back.Item(1).StyleNo, int(rvsBreak));
    QCOMPARE(back.TextItem(2)->Text(), QStringLiteral("!after"));
    QVERIFY(back.Item(2).IsParaStart());
    QVERIFY(Read(back.SaveRVFToBytes()) == back);
}

QTEST_MAIN(TestNoteTextDocument)
#include "tst_note_text_document.moc"
