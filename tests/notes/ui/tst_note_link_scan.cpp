// Automatic links scanned paragraph by paragraph: after edits at the start,
// in the middle and at the end of a long note, an address cut or made by a
// paragraph boundary, and several pasted paragraphs, the note holds exactly
// what a scan of the whole note gives, and only the edited paragraphs were
// read.

#include "notes/core/NoteLinkScan.h"
#include "notes/core/NoteTextDocument.h"
#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVTable.h"

#include "../core/RVFTableFixtures.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <functional>

namespace {

constexpr int ParagraphCount = 240;
constexpr int JoinAt = 120; // this paragraph ends with half an address, the next one holds the rest

// A long note: paragraphs of two styled runs with web and e-mail addresses,
// a line break now and then, and a link with a stored target.
TCustomRVData LongNote() {
    // Styles 0 to 2 are looks for ordinary text and style 3 is the link with a stored target. The
    // paragraphs below refer to them by these numbers, so the appends must keep their order.
    TCustomRVData d;
    ResetNotesStyles(d.Styles);
    TFontInfo bold = d.Styles.TextStyles[0];
    bold.Style = fsBold;
    bold.Color = 0x008000;
    bold.Standard = false;
    d.Styles.TextStyles.append(bold); // 1
    TFontInfo big = d.Styles.TextStyles[0];
    big.FontName = QStringLiteral("Arial");
    big.Size = 12;
    big.Standard = false;
    d.Styles.TextStyles.append(big); // 2
    TFontInfo target = d.Styles.TextStyles[0];
    target.Color = 0xFF0000;
    target.Style = fsUnderline;
    target.Jump = true;
    target.Standard = false;
    d.Styles.TextStyles.append(target); // 3
    for (int n = 0; n < ParagraphCount; ++n) {
        if (n == JoinAt) {
            d.AddText(QStringLiteral("half an address www.joined"), 0, 0);
            continue;
        }
        if (n == JoinAt + 1) {
            d.AddText(QStringLiteral("-up.example ends here"), 0, 0);
            continue;
        }
        // The first run takes style n % 3 and the second (n + 1) % 3, so the two always differ and
        // stay separate runs. Paragraph 40 uses styles 1 and 2. Both places of %1 get the number,
        // which lets a test find one paragraph by its address.
        d.AddText(QStringLiteral("Paragraph %1 www.site-%1.example/page and ").arg(n), n % 3, 0);
        d.AddText(QStringLiteral("mail jo.%1@example.com (or http://a.example/%1).").arg(n), (n + 1) % 3, 0,
                  rvioSameAsPrev);
        if (n % 7 == 0) d.AddText(QStringLiteral("second line ftp.files.example"), n % 3, 0, rvioBR);
        // These words hold no address; the link lies in style 3 and the tag. Paragraphs 0 and 77
        // get both extras, with this run at the end of their second line. Paragraph 121 is a
        // multiple of 11 too, but has already been dealt with as the second half of the joined
        // address.
        if (n % 11 == 0) d.AddText(QStringLiteral(" stored target"), 3, 0, rvioSameAsPrev, "http://tagged.example/");
    }
    return d;
}

// The scan as it runs over the whole note: read back, links cleared and
// found again in the model, the shown styles set from it.
void WholeScan(TNoteTextDocument& shown) {
    // A copy, so clearing and finding links leaves the shown note alone until ApplyTextStyles
    // carries the result over.
    TCustomRVData document = shown.Commit();
    const TNoteLinkStyleFunc style = [&document](int styleNo, bool link) {
        return NoteLinkStyle(document.Styles, styleNo, link);
    };
    bool changed = ClearAutoLinks(document, style);
    // DetectLinks stands on the left of the || so that it runs even when clearing has already
    // changed something; the other way round it would be skipped and the cleared links would stay
    // lost.
    changed = DetectLinks(document, false, style) || changed;
    if (changed) shown.ApplyTextStyles(document);
}

// What a reader sees: per paragraph, runs of text with their look, link and
// target (neighbouring runs that look alike are one).
QStringList Runs(const TCustomRVData& document) {
    // Looks are spelled out by value, not by style number, so two documents compare equal even if
    // their style lists are ordered differently. The result has one string per paragraph, with its
    // runs parted by a bar.
    QStringList paragraphs;
    for (const TRVParagraph& paragraph : document.Paragraphs()) {
        QStringList runs;
        QString last;
        for (int i = paragraph.FirstItem; i < paragraph.FirstItem + paragraph.ItemCount; ++i) {
            const TRVTextItemInfo* item = document.TextItem(i);
            if (!item) {
                runs << QStringLiteral("<object>");
                // Forgetting the last look keeps text behind an object from being joined to the
                // text in front of it.
                last.clear();
                continue;
            }
            const TFontInfo& font = document.TextStyleOf(*item);
            const QString look = QStringLiteral("{%1 %2 %3 %4 %5 %6}")
                                     .arg(font.FontName)
                                     .arg(font.Size)
                                     .arg(font.Color)
                                     .arg(font.Style)
                                     .arg(font.Jump ? "link" : "plain", QString::fromLatin1(item->Tag));
            const QString prefix = item->IsBR() ? QStringLiteral("<br>") : QString();
            // Text that looks like the run before it goes in ahead of that run's opening brace:
            // "Par{look}" and "agraph" give "Paragraph{look}". This needs note text without braces
            // of its own. An item that starts a new line opens a new run even when the look is the
            // same.
            if (look == last && prefix.isEmpty())
                runs.last().insert(runs.last().indexOf(u'{'), item->Text());
            else
                runs << prefix + item->Text() + look;
            last = look;
        }
        paragraphs << runs.join(u'|');
    }
    return paragraphs;
}

// An index into the plain text serves as a cursor position, because each paragraph end counts as
// one character in both. Text that is not there gives -1.
int PositionOfText(const QTextDocument& document, const QString& text, int from = 0) {
    return int(document.toPlainText().indexOf(text, from));
}

using TEdit = std::function<void(QTextDocument&)>;

} // namespace

// Has to stand outside the unnamed namespace, since it specialises a Qt template; without it the
// edits could not travel through a test data column.
Q_DECLARE_METATYPE(TEdit)

class TestNoteLinkScan : public QObject {
    Q_OBJECT
private slots:
    void sameAsAWholeScan_data();
    void sameAsAWholeScan();
    void firstScanCoversTheWholeNoteAndUndoTakesItBack();
    void addressesInTableCellsAndAfterATable();
};

void TestNoteLinkScan::sameAsAWholeScan_data() {
    QTest::addColumn<TEdit>("edit");
    QTest::addColumn<int>("changedParagraphs");
    // The place is worked out when the edit runs, not when the row is made, because the same edit
    // is later applied to two separate documents. Both captures are by value, as they outlive this
    // call.
    const auto typeAt = [](std::function<int(QTextDocument&)> where, QString text) {
        return TEdit([where, text](QTextDocument& document) {
            QTextCursor cursor(&document);
            cursor.setPosition(where(document));
            cursor.insertText(text);
        });
    };
    QTest::newRow("an address typed at the very start")
        << typeAt([](QTextDocument&) { return 0; }, QStringLiteral("www.first.example ")) << 1;
    QTest::newRow("a link in the middle cut by a typed blank")
        << typeAt([](QTextDocument& d) { return PositionOfText(d, QStringLiteral("www.site-100")) + 8; },
                  QStringLiteral(" "))
        << 1;
    QTest::newRow("one character typed into plain text mid-note")
        << typeAt([](QTextDocument& d) { return PositionOfText(d, QStringLiteral("Paragraph 150 ")) + 3; },
                  QStringLiteral("x"))
        << 1;
    // characterCount() includes the closing paragraph end, so one less is the last place a cursor
    // can stand.
    QTest::newRow("an address typed at the very end")
        << typeAt([](QTextDocument& d) { return d.characterCount() - 1; }, QStringLiteral(" and me@end.example"))
        << 1;
    QTest::newRow("a new paragraph splits a link in two")
        << typeAt([](QTextDocument& d) { return PositionOfText(d, QStringLiteral("www.site-77")) + 7; },
                  QStringLiteral("\n"))
        << 2;
    QTest::newRow("joined paragraphs make one address")
        << TEdit([](QTextDocument& d) {
               QTextCursor cursor(&d);
               cursor.setPosition(PositionOfText(d, QStringLiteral("-up.example")));
               cursor.deletePreviousChar();
           })
        << 1;
    // Two line feeds make three paragraphs: the start of paragraph 40 with the first piece, the
    // middle piece alone, and the last piece with the rest of paragraph 40.
    QTest::newRow("several paragraphs pasted into one")
        << typeAt([](QTextDocument& d) { return PositionOfText(d, QStringLiteral("mail jo.40@")); },
                  QStringLiteral("one www.p1.example\ntwo p2@example.com and\nthree "))
        << 3;
    QTest::newRow("an e-mail address loses its dot")
        << TEdit([](QTextDocument& d) {
               QTextCursor cursor(&d);
               // The closing bracket after the 9 keeps paragraphs 90 to 99 from matching. Eight
               // characters on, behind "@example", the next character is the dot, so
               // "jo.9@examplecom" is left.
               cursor.setPosition(PositionOfText(d, QStringLiteral("@example.com (or http://a.example/9)")) + 8);
               cursor.deleteChar();
           })
        << 1;
    QTest::newRow("edits at the start, middle and end at once")
        << TEdit([](QTextDocument& d) {
               // Touches the last paragraph, number 131 and the first one. The places are looked
               // up right before use, so earlier insertions cannot put them out.
               QTextCursor cursor(&d);
               cursor.movePosition(QTextCursor::End);
               cursor.insertText(QStringLiteral(" http://last.example"));
               cursor.setPosition(PositionOfText(d, QStringLiteral("Paragraph 131 ")));
               cursor.insertText(QStringLiteral("www.mid.example "));
               cursor.setPosition(0);
               cursor.insertText(QStringLiteral("x@y.example "));
           })
        << 3;
}

// Two documents get the same note and the same edit; one is scanned by the scanner, the other by
// WholeScan, and their runs must match before and after the edit.
void TestNoteLinkScan::sameAsAWholeScan() {
    QFETCH(TEdit, edit);
    QFETCH(int, changedParagraphs);
    const TCustomRVData note = LongNote();

    QTextDocument byParagraph;
    TNoteTextDocument shown(&byParagraph);
    TNoteLinkScanner scanner(&shown);
    shown.Load(note);
    QVERIFY(scanner.Scan());
    // The scanner's own restyling must not count as an edit, or each scan would call for another.
    QCOMPARE(scanner.ChangedParagraphs(), 0);

    QTextDocument whole;
    TNoteTextDocument wholeShown(&whole);
    wholeShown.Load(note);
    WholeScan(wholeShown);
    // Equal before the edit, so a difference found later comes from the edit.
    QCOMPARE(Runs(shown.Commit()), Runs(wholeShown.Commit()));

    edit(byParagraph);
    edit(whole);
    QCOMPARE(byParagraph.toPlainText(), whole.toPlainText());
    // Has to be read before the next scan, which brings the count back to 0.
    QCOMPARE(scanner.ChangedParagraphs(), changedParagraphs);
    // The result is not checked, because an edit in plain text, such as the "x" typed into
    // paragraph 150, need not change a link.
    scanner.Scan();
    WholeScan(wholeShown);
    QCOMPARE(scanner.ChangedParagraphs(), 0);
    const QStringList expected = Runs(wholeShown.Commit());
    const QStringList found = Runs(shown.Commit());
    // With equal sizes the loop below can index both lists, and it reports just the first
    // paragraph that differs.
    QCOMPARE(found.size(), expected.size());
    for (qsizetype p = 0; p < expected.size(); ++p)
        if (found[p] != expected[p]) QFAIL(qPrintable(QStringLiteral("paragraph %1:\n found    %2\n expected %3")
                                                         .arg(p)
                                                         .arg(found[p], expected[p])));
}

void TestNoteLinkScan::firstScanCoversTheWholeNoteAndUndoTakesItBack() {
    QTextDocument document;
    TNoteTextDocument shown(&document);
    TNoteLinkScanner scanner(&shown);
    TCustomRVData note;
    ResetNotesStyles(note.Styles);
    note.AddText(QStringLiteral("www.a.example first"), 0, 0);
    note.AddText(QStringLiteral("second b@c.example"), 0, 0);
    shown.Load(note);
    // Loading counts as a change to both paragraphs, which is why the first scan reads the whole
    // note.
    QCOMPARE(scanner.ChangedParagraphs(), 2);
    QVERIFY(scanner.Scan());
    const auto isLink = [&](int position) {
        QTextCursor cursor(&document);
        // A cursor's charFormat() describes the character before it, so one is added to ask about
        // the character at position. A style number outside the list gives a default style.
        cursor.setPosition(position + 1);
        return shown.Model().Styles.TextStyles.value(cursor.charFormat().intProperty(nfpStyleNo)).Jump;
    };
    QVERIFY(isLink(0));
    QVERIFY(!isLink(14));
    QVERIFY(isLink(PositionOfText(document, QStringLiteral("b@c"))));
    // A scan with nothing edited reads nothing and changes nothing.
    QVERIFY(!scanner.Scan());
    // The restyling is one step of its own: undone, the text is plain again
    // and the paragraphs count as changed.
    document.undo();
    QVERIFY(!isLink(0));
    QCOMPARE(document.toPlainText(), QStringLiteral("www.a.example first\nsecond b@c.example"));
    QCOMPARE(scanner.ChangedParagraphs(), 2);
}

void TestNoteLinkScan::addressesInTableCellsAndAfterATable() {
    using namespace RVFTableFixtures;
    // One table with a single cell that holds an e-mail address, then a paragraph with a web
    // address behind it.
    const QByteArray bytes =
        DocumentStart(true) +
        TableRecord(TableBody({}, 1, 1, Cell(1, 1, CellData("-8 1 3\r\n0 1 0 0 0 0\r\nmail jo@cell.example\r\n")))) +
        "0 1 0 0 0 0\r\nsee www.example.org now\r\n";
    TCustomRVData note = TwoStyleDocument();
    TRVFReadReport report;
    note.LoadRVFFromBytes(bytes, &report);
    QVERIFY(report.Complete);
    QTextDocument document;
    TNoteTextDocument shown(&document);
    TNoteLinkScanner scanner(&shown);
    shown.Load(note);
    QVERIFY(scanner.Scan());
    const auto isLinkAt = [&](const QString& text) {
        const QTextCursor found = document.find(text);
        // Text that is not found counts as no link. The search reaches into table cells too, as
        // their text belongs to the same text document.
        if (found.isNull()) return false;
        QTextCursor at(&document);
        at.setPosition(found.selectionStart() + 1);
        return shown.Model().Styles.TextStyles.value(at.charFormat().intProperty(nfpStyleNo)).Jump;
    };
    QVERIFY(isLinkAt(QStringLiteral("www.example.org")));
    QVERIFY(!isLinkAt(QStringLiteral("see")));
    QVERIFY(isLinkAt(QStringLiteral("jo@cell.example")));
    QVERIFY(!isLinkAt(QStringLiteral("mail")));
    // The cell's link goes back into the cell's own document.
    const TCustomRVData& back = shown.Commit();
    const TCustomRVItemInfo* tableItem = nullptr;
    for (int i = 0; i < back.ItemCount(); ++i)
        if (back.Item(i).StyleNo == rvsTable) tableItem = &back.Item(i);
    QVERIFY(tableItem);
    // The cast rests on the rvsTable check above, and front() is the table's single cell.
    const TCustomRVData& cell = *static_cast<const TRVTableItemInfo&>(*tableItem).Table->Cells.front().Document;
    QStringList cellRuns = Runs(cell);
    // 16711680 is 0xFF0000 in decimal. The blank before the closing brace is followed by an empty
    // tag: a link found by scanning stores no target.
    QVERIFY2(cellRuns.join(u'|').contains(QStringLiteral("jo@cell.example{Verdana 8 16711680 4 link }")),
             qPrintable(cellRuns.join(u'|')));
}

QTEST_MAIN(TestNoteLinkScan)
#include "tst_note_link_scan.moc"
