// Tables in a note's document: the table body (the serialising component
// with the table's properties, its cells with their own documents, the
// rows' alignments) read into the table model from bodies written byte by
// byte here, written back unchanged, and written anew when a cell changes.
// Bodies that break off keep what was read and the reading goes on.

#include "RVFTableFixtures.h"
#include "RVFTestSupport.h"

#include "notes/core/RVData.h"
#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVTable.h"

#include <QTest>

namespace {

using namespace RVFTableFixtures;

QString CellText(const TRVTableCell* cell, int item = 0) {
    if (!cell || !cell->Document || cell->Document->ItemCount() <= item) return {};
    const TRVTextItemInfo* text = cell->Document->TextItem(item);
    return text ? text->Text() : QString();
}

const TRVTableItemInfo* TableOf(const TCustomRVData& document, int item) {
    if (item >= document.ItemCount()) return nullptr;
    return dynamic_cast<const TRVTableItemInfo*>(&document.Item(item));
}

} // namespace

class TestRvfTables : public QObject {
    Q_OBJECT
private slots:
    void readsAndWritesBackEveryPart_data();
    void readsAndWritesBackEveryPart();
    void brokenBodyKeepsWhatWasRead_data();
    void brokenBodyKeepsWhatWasRead();
    void badHexadecimalFailsTheReading();
    void nestingIsBounded();
    void editedCellIsWrittenAlone();
};

void TestRvfTables::readsAndWritesBackEveryPart_data() {
    QTest::addColumn<bool>("binary");
    QTest::newRow("binary") << true;
    QTest::newRow("hexadecimal") << false;
}

void TestRvfTables::readsAndWritesBackEveryPart() {
    QFETCH(bool, binary);
    const QByteArray body = FullBody();
    const QByteArray stream = DocumentStart(binary) + TableRecord(body, binary) + After;
    TCustomRVData read = ResetDocument();
    read.RVFOptions.SaveBinary = binary;
    const TRVFReadReport report = LoadInto(read, stream);
    QVERIFY2(report.Success, qPrintable(report.Error));
    QVERIFY2(report.Complete, qPrintable(report.Losses.join(u';')));
    QCOMPARE(read.ItemCount(), 3);
    QCOMPARE(read.TextItem(2)->Text(), QStringLiteral("after"));

    const TRVTableItemInfo* item = TableOf(read, 1);
    QVERIFY(item && item->Table);
    const TRVTable& table = *item->Table;
    QVERIFY(table.Complete);
    QCOMPARE(table.Props.Options, quint32(rvtoEditing | rvtoHideGridLines));
    QCOMPARE(table.Props.Color, clWhite);
    QCOMPARE(table.Props.BorderWidth, 1);
    QCOMPARE(table.Props.CellPadding, 4);
    QCOMPARE(table.Props.CellBorderStyle, int(rvtbLowered)); // a default
    QVERIFY(table.Background);
    QCOMPARE(table.Background->Kind, QByteArray("TJPEGImage"));
    QCOMPARE(table.RowCount, 2);
    QCOMPARE(table.ColCount, 2);
    QCOMPARE(int(table.Cells.size()), 3);
    QCOMPARE(table.RowVAlign, (QList<int>{rvcTop, rvcBottom}));

    const TRVTableCell* spanning = table.CellAt(0, 0);
    QVERIFY(spanning);
    QCOMPARE(spanning->ColSpan, 2);
    QCOMPARE(table.CellAt(0, 1), nullptr); // covered
    QCOMPARE(spanning->Props.Color, TColor(0x0000FF));
    QCOMPARE(spanning->Props.VAlign, int(rvcMiddle));
    QCOMPARE(CellText(spanning), QStringLiteral("cell text"));

    // The cell's text keeps the document's bold style; the table inside it
    // is a table of its own.
    const TRVTableCell* nested = table.CellAt(1, 0);
    QVERIFY(nested);
    QCOMPARE(nested->Document->Item(0).StyleNo, 1);
    QCOMPARE(CellText(nested), QStringLiteral("bold"));
    const TRVTableItemInfo* inner = TableOf(*nested->Document, 1);
    QVERIFY(inner && inner->Table);
    QCOMPARE(CellText(inner->Table->CellAt(0, 0)), QStringLiteral("inner"));

    const TRVTableCell* empty = table.CellAt(1, 1);
    QVERIFY(empty);
    QCOMPARE(empty->Document->ItemCount(), 0);
    QVERIFY(!empty->Data);
    QVERIFY(!empty->Props.VisibleLeft);
    QVERIFY(empty->Props.VisibleRight);
    QVERIFY(empty->Background);
    QCOMPARE(empty->Background->Data, QByteArray("BM-bytes"));

    // Written back unchanged, and the writer makes the same body from the
    // model.
    QCOMPARE(read.SaveRVFToBytes(), stream);
    QCOMPARE(EncodeRVTableBody(table, read.RVFOptions), body);
}

void TestRvfTables::brokenBodyKeepsWhatWasRead_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("loss");
    const QByteArray cell = Cell(1, 1, CellData("-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n"));
    const QByteArray rowAlign = Str("RowVAlign") + QByteArray(1, '\x01') + Int8(1) + End;
    QTest::newRow("cell list too short") << TableBody({}, 2, 1, cell) << 1 << "Wrong end of cells list";
    // One cell too many: the table keeps all of its cells; the rows' alignments
    // after the list are not read.
    QTest::newRow("one cell too many") << TableBody({}, 1, 1, cell + cell, rowAlign) << 1
                                       << "Wrong end of cells list";
    QTest::newRow("cut inside a cell") << TableBody({}, 1, 2, cell).left(60) << 0 << "cut short";
    QTest::newRow("unknown property") << TableBody(Str("T.Shade") + Int8(1), 1, 1, cell) << 0
                                      << "unknown table property T.Shade";
    QTest::newRow("no signature") << QByteArray("TPF1") << 0 << "signature";
    QTest::newRow("another component") << "TPF0" + Str("TRVOther") + Str("") << 0 << "TRVOther";
    QTest::newRow("picture of unknown kind")
        << TableBody(Str("T.BackgroundImg") + Picture("TGIFImage", "GIF"), 0, 0, {}) << 0 << "unknown kind";
    QTest::newRow("absurd grid") << TableBody({}, 100, 0, {}) << 0 << "100 rows and 0 columns";
    QTest::newRow("cell document damaged")
        << TableBody({}, 1, 1, Cell(1, 1, CellData("-8 1 3\r\n7 1 0 0 0 0\r\nx\r\n"))) << 1
        << "table cell read only in part";
}

void TestRvfTables::brokenBodyKeepsWhatWasRead() {
    QFETCH(QByteArray, body);
    QFETCH(int, cells);
    QFETCH(QString, loss);
    const QByteArray stream = DocumentStart(true) + TableRecord(body) + After;
    TCustomRVData read = TwoStyleDocument();
    const TRVFReadReport report = LoadInto(read, stream);
    QVERIFY2(report.Success, qPrintable(report.Error));
    QVERIFY(!report.Complete);
    QVERIFY2(report.Losses.join(u';').contains(loss), qPrintable(report.Losses.join(u';')));
    // The reading went on with the next record.
    QCOMPARE(read.ItemCount(), 3);
    QCOMPARE(read.TextItem(2)->Text(), QStringLiteral("after"));
    const TRVTableItemInfo* item = TableOf(read, 1);
    QVERIFY(item && item->Table);
    QCOMPARE(int(item->Table->Cells.size()), cells);
    QVERIFY(item->Table->RowVAlign.isEmpty());
    // The stored bytes go back as they were.
    QCOMPARE(read.SaveRVFToBytes(), stream);
}

void TestRvfTables::badHexadecimalFailsTheReading() {
    TCustomRVData read = TwoStyleDocument();
    const TRVFReadReport report =
        LoadInto(read, DocumentStart(false) + "-60 3 0 0 0 0 \r\ntbl\r\n1\r\n5450463G\r\n" + After);
    QVERIFY(!report.Success);
    QVERIFY2(report.Error.contains("not hexadecimal"), qPrintable(report.Error));
    QCOMPARE(read.ItemCount(), 1);
}

// Tables inside tables deeper than a reading takes are kept as bytes, and
// the document around them is read whole.
void TestRvfTables::nestingIsBounded() {
    QByteArray body = SmallTable("deepest");
    for (int level = 0; level < MaxRVTableNesting + 4; ++level) {
        const QByteArray record = "-60 3 0 0 2 0 \r\nt\r\n1\r\n" + Le32(body.size()) + body;
        body = TableBody({}, 1, 1, Cell(1, 1, CellData("-8 1 3\r\n" + record)));
    }
    const QByteArray stream = DocumentStart(true) + TableRecord(body) + After;
    TCustomRVData read = TwoStyleDocument();
    const TRVFReadReport report = LoadInto(read, stream);
    QVERIFY2(report.Success, qPrintable(report.Error));
    QVERIFY(report.Losses.join(u';').contains("nested more than"));
    QCOMPARE(read.ItemCount(), 3);
    QCOMPARE(read.SaveRVFToBytes(), stream);
}

// A cell whose document changes is written from its items; everything else
// of the table keeps its stored bytes.
void TestRvfTables::editedCellIsWrittenAlone() {
    const QByteArray body = FullBody();
    TCustomRVData read = TwoStyleDocument();
    QVERIFY(LoadInto(read, DocumentStart(true) + TableRecord(body) + After).Complete);
    auto& item = static_cast<TRVTableItemInfo&>(read.Item(1));

    auto table = std::make_shared<TRVTable>(*item.Table);
    TRVTableCell* first = table->CellAt(0, 0);
    auto document = std::make_shared<TCustomRVData>(*first->Document);
    static_cast<TRVTextItemInfo&>(document->Item(0)).SetText(QStringLiteral("changed"), false);
    first->Document = document;
    first->Edited = true;
    // An emptied cell stores no document at all.
    TRVTableCell* nested = table->CellAt(1, 0);
    auto emptied = std::make_shared<TCustomRVData>(*nested->Document);
    emptied->Clear();
    emptied->AddText(QString(), 0, 0);
    nested->Document = emptied;
    nested->Edited = true;
    item.SetTable(table, read.RVFOptions);

    QVERIFY(!item.Body.contains("cell text"));
    QVERIFY(item.Body.contains("-8 1 3\r\n0 1 0 0 0 0\r\nchanged\r\n"));
    QVERIFY(!item.Body.contains("bold"));
    TCustomRVData back = TwoStyleDocument();
    const TRVFReadReport report = LoadInto(back, read.SaveRVFToBytes());
    QVERIFY2(report.Complete, qPrintable(report.Error + report.Losses.join(u';')));
    const TRVTable& again = *TableOf(back, 1)->Table;
    QCOMPARE(CellText(again.CellAt(0, 0)), QStringLiteral("changed"));
    QCOMPARE(again.CellAt(1, 0)->Document->ItemCount(), 0);
    QVERIFY(!again.CellAt(1, 0)->Data);
    QCOMPARE(again.Props, item.Table->Props);
    QCOMPARE(again.Background, item.Table->Background);
    QCOMPARE(again.CellAt(0, 0)->Props, table->CellAt(0, 0)->Props);
    QCOMPARE(again.CellAt(1, 1)->Background, table->CellAt(1, 1)->Background);
    QCOMPARE(again.RowVAlign, table->RowVAlign);
}

QTEST_GUILESS_MAIN(TestRvfTables)
#include "tst_rvf_tables.moc"
