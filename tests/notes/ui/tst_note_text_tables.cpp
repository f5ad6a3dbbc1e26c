// Tables of a note shown as tables: cells with their items, merged cells for
// spans, tables inside cells; an unedited table goes back byte for byte
// however often the note is read back, and an edit in a cell changes that
// cell's document alone.

#include "notes/core/NoteTextDocument.h"
#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVTable.h"
#include "notes/core/URLScan.h"

#include "../core/RVFTableFixtures.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

using namespace RVFTableFixtures;

namespace {

TCustomRVData Read(const QByteArray& bytes) {
    TCustomRVData document = TwoStyleDocument();
    TRVFReadReport report;
    document.LoadRVFFromBytes(bytes, &report);
    if (!report.Complete) qWarning("not read whole: %s %s", qPrintable(report.Error), qPrintable(report.Losses.join(u';')));
    return document;
}

// The tables directly inside a frame, in order.
QList<QTextTable*> TablesIn(QTextFrame* frame) {
    QList<QTextTable*> tables;
    for (QTextFrame* child : frame->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(child)) tables << table;
    return tables;
}

QString CellText(QTextTable* table, int row, int col) {
    const QTextTableCell cell = table->cellAt(row, col);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

const TRVTable& TableAt(const TCustomRVData& document, int item) {
    return *static_cast<const TRVTableItemInfo&>(document.Item(item)).Table;
}

QByteArray FullNote() {
    return DocumentStart(true) + TableRecord(FullBody()) + After;
}

} // namespace

class TestNoteTextTables : public QObject {
    Q_OBJECT
private slots:
    void shownAsTablesAndKeptUnedited();
    void cellEditChangesThatCellAlone();
    void textEditAroundKeepsTheBody();
    void tablesAtTheEdgesAndSideBySide();
    void linksAfterATableLandOnTheirText();
};

void TestNoteTextTables::shownAsTablesAndKeptUnedited() {
    const QByteArray bytes = FullNote();
    const TCustomRVData model = Read(bytes);
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);

    const QList<QTextTable*> tables = TablesIn(document.rootFrame());
    QCOMPARE(tables.size(), 1);
    QTextTable* table = tables.first();
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(CellText(table, 0, 0), QStringLiteral("cell text"));
    QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor(Qt::red));
    // The bold text of the second row keeps its style; the table inside the
    // cell is a table too.
    const QTextTableCell nestedCell = table->cellAt(1, 0);
    QTextCursor inBold = nestedCell.firstCursorPosition();
    inBold.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(inBold.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(inBold.block().text(), QStringLiteral("bold"));
    const QList<QTextTable*> inner = TablesIn(nestedCell.firstCursorPosition().currentFrame());
    QCOMPARE(inner.size(), 1);
    QCOMPARE(CellText(inner.first(), 0, 0), QStringLiteral("inner"));
    QCOMPARE(CellText(table, 1, 1), QString());

    // Places of the items after the table are where the text shows.
    const int after = shown.PositionOf(2, 1);
    QCOMPARE(document.characterAt(after), QChar(u'a'));
    QCOMPARE(document.characterAt(shown.PositionOf(0, 1)), QChar(u'b'));
    int item = -1, offset = -1;
    shown.ItemAt(after + 2, item, offset);
    QCOMPARE(item, 2);
    QCOMPARE(offset, 3);

    // Unedited, and read back from the shown document all the same: the
    // same bytes.
    QCOMPARE(shown.Commit().SaveRVFToBytes(), bytes);
    document.setModified(true);
    QCOMPARE(shown.Commit().SaveRVFToBytes(), bytes);
}

void TestNoteTextTables::cellEditChangesThatCellAlone() {
    const TCustomRVData model = Read(FullNote());
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);
    QTextTable* table = TablesIn(document.rootFrame()).first();
    QTextCursor cursor = table->cellAt(0, 0).lastCursorPosition();
    cursor.insertText(QStringLiteral(" more"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second line"));
    // Text typed into the empty cell takes the first styles.
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("filled"));

    const TCustomRVData back = Read(shown.Commit().SaveRVFToBytes());
    QCOMPARE(back.ItemCount(), 3);
    QCOMPARE(back.TextItem(0)->Text(), QStringLiteral("before"));
    QCOMPARE(back.TextItem(2)->Text(), QStringLiteral("after"));
    const TRVTable& was = TableAt(model, 1);
    const TRVTable& now = TableAt(back, 1);
    const TCustomRVData& first = *now.CellAt(0, 0)->Document;
    QCOMPARE(first.ItemCount(), 2);
    QCOMPARE(first.TextItem(0)->Text(), QStringLiteral("cell text more"));
    QCOMPARE(first.TextItem(1)->Text(), QStringLiteral("second line"));
    QVERIFY(first.Item(1).IsParaStart());
    QCOMPARE(now.CellAt(1, 1)->Document->TextItem(0)->Text(), QStringLiteral("filled"));
    QCOMPARE(now.CellAt(1, 1)->Document->Item(0).StyleNo, 0);
    // The untouched cell keeps its stored document; everything else of the
    // table is as it was.
    QCOMPARE(now.CellAt(1, 0)->Data, was.CellAt(1, 0)->Data);
    QCOMPARE(now.Props, was.Props);
    QCOMPARE(now.Background, was.Background);
    QCOMPARE(now.RowVAlign, was.RowVAlign);
    QCOMPARE(now.CellAt(0, 0)->Props, was.CellAt(0, 0)->Props);
    QCOMPARE(now.CellAt(1, 1)->Background, was.CellAt(1, 1)->Background);
    QCOMPARE(now.CellAt(0, 0)->ColSpan, 2);
}

void TestNoteTextTables::textEditAroundKeepsTheBody() {
    const TCustomRVData model = Read(FullNote());
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" words"));
    const QByteArray saved = shown.Commit().SaveRVFToBytes();
    QVERIFY(saved.contains(FullBody()));
    QCOMPARE(Read(saved).TextItem(2)->Text(), QStringLiteral("after words"));
}

// A table first in the note, another right after it and nothing after: the
// empty blocks Qt keeps around them are no paragraphs of the note, unless
// something is typed into them.
void TestNoteTextTables::tablesAtTheEdgesAndSideBySide() {
    TCustomRVData start = TwoStyleDocument();
    start.AddText(QStringLiteral("x"), 0, 0);
    const QByteArray tables = start.SaveRVFToBytes().chopped(QByteArray("0 1 0 0 0 0\r\nx\r\n").size());
    const QByteArray bytes = tables + TableRecord(SmallTable("one")) + TableRecord(SmallTable("two"));
    const TCustomRVData model = Read(bytes);
    QCOMPARE(model.ItemCount(), 2);
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(model);
    QCOMPARE(TablesIn(document.rootFrame()).size(), 2);
    QCOMPARE(document.characterAt(shown.PositionOf(0, 0)), QChar(u'o'));
    QCOMPARE(document.characterAt(shown.PositionOf(1, 0)), QChar(u't'));
    document.setModified(true);
    QCOMPARE(shown.Commit().SaveRVFToBytes(), bytes);

    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("heading"));
    const TCustomRVData back = Read(shown.Commit().SaveRVFToBytes());
    QCOMPARE(back.ItemCount(), 3);
    QCOMPARE(back.TextItem(0)->Text(), QStringLiteral("heading"));
    QCOMPARE(back.Item(1).StyleNo, int(rvsTable));
    QCOMPARE(back.Item(2).StyleNo, int(rvsTable));
}

// The automatic links find their text by the places of the items, which
// count the table's characters.
void TestNoteTextTables::linksAfterATableLandOnTheirText() {
    const QByteArray bytes =
        DocumentStart(true) + TableRecord(FullBody()) + "0 1 0 0 0 0\r\nsee www.example.org now\r\n";
    QTextDocument document;
    TNoteTextDocument shown(&document);
    shown.Load(Read(bytes));
    TCustomRVData scanned = shown.Commit();
    const TNoteLinkStyleFunc style = [&scanned](int styleNo, bool link) {
        return NoteLinkStyle(scanned.Styles, styleNo, link);
    };
    QVERIFY(DetectLinks(scanned, false, style));
    shown.ApplyTextStyles(scanned);
    const QTextCursor found = document.find(QStringLiteral("www.example.org"));
    QVERIFY(!found.isNull());
    QTextCursor at(&document);
    at.setPosition(found.selectionStart() + 1);
    QVERIFY(at.charFormat().fontUnderline());
    at.setPosition(found.selectionStart() - 1);
    QVERIFY(!at.charFormat().fontUnderline());
    at.setPosition(found.selectionEnd() + 2);
    QVERIFY(!at.charFormat().fontUnderline());
    QCOMPARE(CellText(TablesIn(document.rootFrame()).first(), 0, 0), QStringLiteral("cell text"));
    // The table went through the scan untouched.
    QVERIFY(shown.Commit().SaveRVFToBytes().contains(FullBody()));
}

QTEST_MAIN(TestNoteTextTables)
#include "tst_note_text_tables.moc"
