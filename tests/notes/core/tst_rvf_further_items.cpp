// Item kinds that notes receive from elsewhere: link pictures, bullets and
// hotspots, list markers, controls and tables. Each writes its record as
// documents store it and reads it back to the same bytes; the ones notes
// cannot hold are dropped and reported, and damaged ones fail the reading.

#include "RVFTestSupport.h"

#include "notes/core/RVData.h"
#include "notes/core/RVFurtherItems.h"

#include <QBuffer>
#include <QTest>

namespace {

// The records after the style tables of a reset document.
QByteArray ItemRecords(const TCustomRVData& document) {
    const QByteArray bytes = document.SaveRVFToBytes();
    const QByteArray tables = ResetTablesPrefix();
    // Item records can be compared alone only while the tables match the reset ones exactly.
    // Another style table or hexadecimal mode changes that prefix, and the marker text then makes
    // the comparison fail visibly. Such tests look at the whole output instead.
    return bytes.startsWith(tables) ? bytes.mid(tables.size()) : QByteArray("(other tables)");
}

// The reference is taken before the move, since the pointer is empty afterwards. It refers to the
// item the document now holds, so a test can go on changing the item and save again, but only
// while that document lives.
template <class T> T& Add(TCustomRVData& document, std::unique_ptr<T> item) {
    T& added = *item;
    document.AddItem(std::move(item));
    return added;
}

// Gives one list with one level, so 0 is the only list number that exists. The saved tables then
// differ from the reset ones, which rules out ItemRecords for documents made here.
TCustomRVData WithListStyle() {
    TCustomRVData document = ResetDocument();
    TRVListInfo list;
    list.Levels.append(TRVListLevel());
    document.Styles.ListStyles.append(list);
    return document;
}

} // namespace

// Each test builds its own documents. The registration of control classes is the one thing a test
// here changes outside them, and cleanup undoes it. Functions ending in _data fill the rows for
// the function of the same name, which runs once for each row.
class TestRvfFurtherItems : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, so a class registered by
    // one test cannot make another pass.
    void cleanup() { UnregisterRVControlClasses(); }
    void registeredKinds();
    void linkPicture();
    void bulletAndHotspotAreDroppedAndReported();
    void hotspotHotIndexIsOptional();
    void listMarker();
    void listMarkerNumbersAndTheEndOfTheDocument();
    void control();
    void controlOfUnknownClassFails();
    void table();
    void damagedRecordsFail_data();
    void damagedRecordsFail();
    void documentRecordsAreKeptAndWrittenBack_data();
    void documentRecordsAreKeptAndWrittenBack();
    void layoutBlock();
    void documentRecordsThatCannotBeKeptAreReported_data();
    void documentRecordsThatCannotBeKeptAreReported();
    void insertedRecordsLeaveTheDocumentsOwn();
};

void TestRvfFurtherItems::registeredKinds() {
    // The temporary owner lives until the end of the full expression, so the pointer from get() is
    // still good while the cast is checked.
    QVERIFY(dynamic_cast<TRVHotspotItemInfo*>(CreateRVItemByStyleNo(-4).get()));
    QVERIFY(dynamic_cast<TRVControlItemInfo*>(CreateRVItemByStyleNo(-5).get()));
    // A cast to the bullet type would also succeed for a type derived from it. The second cast
    // shows that -6 gives a bullet and not a hotspot.
    auto bullet = CreateRVItemByStyleNo(-6);
    QVERIFY(dynamic_cast<TRVBulletItemInfo*>(bullet.get()) &&
            !dynamic_cast<TRVHotspotItemInfo*>(bullet.get()));
    QVERIFY(dynamic_cast<TRVHotGraphicItemInfo*>(CreateRVItemByStyleNo(-10).get()));
    QVERIFY(dynamic_cast<TRVMarkerItemInfo*>(CreateRVItemByStyleNo(-11).get()));
    QVERIFY(dynamic_cast<TRVTableItemInfo*>(CreateRVItemByStyleNo(-60).get()));
    // The table's number is taken.
    QString error;
    // The refusal goes by the number and the name: the factory here makes the very type that
    // already holds -60, and is still turned down.
    QVERIFY(!RegisterRichViewItemClass(
        -60, "TOther", [] { return std::make_unique<TRVTableItemInfo>(); }, &error));
    QCOMPARE(error, QStringLiteral("Can't register RichView item type - this StyleNo is already registered"));
}

void TestRvfFurtherItems::linkPicture() {
    TCustomRVData document = ResetDocument();
    auto& picture = Add(document, std::make_unique<TRVHotGraphicItemInfo>());
    picture.ItemText = "logo";
    picture.Tag = "http://example.com/";
    // These bytes start like a JPEG but hold no picture. Writing and reading carry them as they
    // are, with the length 12 stated in front of the body.
    picture.Picture = TRVPicture(TRVPicture::KindJpeg, QByteArray("\xFF\xD8jpeg bytes", 12));
    picture.ImageWidth = 40;
    // The second number of the header counts the lines after it, with the body as one: name, kind,
    // width and body make 4. The fifth number, 2, says the body is binary with its length before
    // it.
    QCOMPARE(ItemRecords(document),
             QByteArray("-10 4 0 0 2 \"http://example.com/\" 0\r\nlogo\r\nTJPEGImage\r\n"
                        "width=40\r\n") +
                 Le32(12) + QByteArray("\xFF\xD8jpeg bytes", 12));
    CheckRoundTrip(document);
    TCustomRVData read = ResetDocument();
    LoadInto(read, document.SaveRVFToBytes());
    // Equal bytes alone would not show which class the reader made, so the type is checked too.
    QVERIFY(dynamic_cast<const TRVHotGraphicItemInfo*>(&read.Item(0)));
}

void TestRvfFurtherItems::bulletAndHotspotAreDroppedAndReported() {
    TCustomRVData document = ResetDocument();
    document.AddText(QStringLiteral("a"), 0, 0);
    auto& bullet = Add(document, std::make_unique<TRVBulletItemInfo>());
    bullet.ItemText = "dot";
    bullet.ImageListTag = 7;
    bullet.ImageIndex = 3;
    bullet.SetSameAsPrev(true);
    // The paragraph number is set and yet not written: an item that continues a paragraph is
    // stored with -1 in that place and with option 1, as the expected record shows.
    bullet.ParaNo = 0;
    bullet.HasImageList = true; // as if the application had supplied the list
    auto& hotspot = Add(document, std::make_unique<TRVHotspotItemInfo>());
    hotspot.ItemText = "hot";
    hotspot.ImageListTag = 7;
    hotspot.ImageIndex = 3;
    hotspot.HotImageIndex = 5;
    hotspot.HasImageList = true;
    hotspot.VShift = 2; // not written: a hotspot's record holds its name alone
    // After the tag come the list's tag 7 and the index 3, and for the hotspot also the hot index
    // 5. Each record counts one line, the name, so the hotspot's shift of 2 leaves no trace.
    QCOMPARE(ItemRecords(document), QByteArray("0 1 0 0 0 0\r\na\r\n"
                                               "-6 1 -1 1 0 0 7 3\r\ndot\r\n"
                                               "-4 1 0 0 0 0 7 3 5\r\nhot\r\n"));

    // Read back, neither has an image list: both are dropped and the
    // reading goes on.
    TCustomRVData read = ResetDocument();
    // Records simply follow one another with nothing closing the stream, so another one can be
    // appended to a saved document. It shows that reading continues after the two dropped items.
    const TRVFReadReport report =
        LoadInto(read, document.SaveRVFToBytes() + QByteArray("0 1 0 0 0 0\r\nafter\r\n"));
    QVERIFY2(report.Success, qPrintable(report.Error));
    QVERIFY(!report.Complete);
    // Two items were dropped for the same reason, but the reason is listed once.
    QCOMPARE(report.Losses,
             QStringList{QStringLiteral("pictures from image lists, which notes do not have")});
    // The two that remain are the text written first and the one appended, which therefore has
    // index 1.
    QCOMPARE(read.ItemCount(), 2);
    QCOMPARE(read.TextItem(1)->Text(), QStringLiteral("after"));
}

void TestRvfFurtherItems::hotspotHotIndexIsOptional() {
    TRVHotspotItemInfo hotspot;
    QByteArray line = "7 3";
    TRVFFieldCursor cursor(line);
    // The tail is read on its own, without a document. With no third number the hot index takes
    // the value of the ordinary index, 3.
    QVERIFY(hotspot.ReadRVFHeaderTail(cursor, TRVFHeader(), nullptr));
    QCOMPARE(hotspot.ImageListTag, 7);
    QCOMPARE(hotspot.HotImageIndex, 3);
    // Well-formed numbers do not make the item valid, since no image list has been supplied.
    QVERIFY(!hotspot.IsValid());
    line = "7 3 9";
    TRVFFieldCursor second(line);
    // The same object is read into again, so the 9 must replace the 3 left by the first reading.
    QVERIFY(hotspot.ReadRVFHeaderTail(second, TRVFHeader(), nullptr));
    QCOMPARE(hotspot.HotImageIndex, 9);
}

void TestRvfFurtherItems::listMarker() {
    TCustomRVData document = WithListStyle();
    auto& marker = Add(document, std::make_unique<TRVMarkerItemInfo>());
    marker.ListNo = 0;
    marker.Level = 1;
    marker.StartFrom = 5;
    marker.Reset = true;
    // The text continues the marker's paragraph, so its record carries -1 and option 1 although
    // paragraph 0 is passed here.
    document.AddText(QStringLiteral("first point"), 0, 0, rvioSameAsPrev);
    auto& second = Add(document, std::make_unique<TRVMarkerItemInfo>());
    second.ParaNo = 0;
    second.VShift = 2;
    document.AddText(QStringLiteral("second"), 0, 0, rvioSameAsPrev);
    const QByteArray bytes = document.SaveRVFToBytes();
    // The four numbers after the tag are list, level, start and reset: 0 1 5 1 for the first
    // marker. The second keeps its defaults and has one property line, so its line count is 1
    // instead of 0. Only the end is compared because the tables in front include the list.
    QVERIFY(bytes.endsWith("-11 0 0 0 0 0 0 1 5 1\r\n"
                           "0 1 -1 1 0 0\r\nfirst point\r\n"
                           "-11 1 0 0 0 0 0 0 0 0\r\nvshift=2\r\n"
                           "0 1 -1 1 0 0\r\nsecond\r\n"));
    CheckRoundTrip(document);
}

void TestRvfFurtherItems::listMarkerNumbersAndTheEndOfTheDocument() {
    // A marker as the last item gets an empty text after it, in its paragraph.
    TCustomRVData document = WithListStyle();
    auto& marker = Add(document, std::make_unique<TRVMarkerItemInfo>());
    marker.ListNo = 0;
    TCustomRVData read = WithListStyle();
    TRVFReadReport report = LoadInto(read, document.SaveRVFToBytes());
    QVERIFY2(report.Success, qPrintable(report.Error));
    // One item was added before saving and two come back. The added text must continue the
    // marker's paragraph and use text style 0, as the checks below require.
    QCOMPARE(read.ItemCount(), 2);
    QVERIFY(read.TextItem(1));
    QCOMPARE(read.TextItem(1)->Text(), QString());
    QVERIFY(read.Item(1).SameAsPrev());
    QCOMPARE(read.Item(1).StyleNo, 0);

    // A list number beyond the list table becomes the first list, or none
    // when there are no lists.
    const QByteArray beyond = "-11 0 0 0 0 0 4 0 1 0\r\n0 1 -1 1 0 0\r\nx\r\n";
    read = ResetDocument();
    QVERIFY(LoadInto(read, ResetTablesPrefix() + beyond).Success);
    // The record asks for list 4 and the document has no lists, so the marker is kept with -1
    // instead of failing the reading.
    QCOMPARE(static_cast<const TRVMarkerItemInfo&>(read.Item(0)).ListNo, -1);
    TCustomRVData withList = WithListStyle();
    // An empty document saves as no bytes at all, not even its tables. The prefix with the list
    // therefore has to come from a document with one text.
    const QByteArray bytes = withList.SaveRVFToBytes(); // no items: nothing
    QVERIFY(bytes.isEmpty());
    withList.AddText(QStringLiteral("x"), 0, 0);
    const QByteArray tables = withList.SaveRVFToBytes();
    // Cuts the known text record off the end, which leaves the version line and the tables with
    // one list. The literal must match the text added above, or the cut falls in the wrong place.
    const QByteArray prefix = tables.left(tables.size() - QByteArray("0 1 0 0 0 0\r\nx\r\n").size());
    read = ResetDocument();
    QVERIFY(LoadInto(read, prefix + beyond).Success);
    // With one list present, the same number 4 falls back to list 0.
    QCOMPARE(static_cast<const TRVMarkerItemInfo&>(read.Item(0)).ListNo, 0);
}

void TestRvfFurtherItems::control() {
    // The reader makes controls of registered classes only, so this has to come before the first
    // round trip.
    RegisterRVControlClass("TButton");
    TCustomRVData document = ResetDocument();
    auto& control = Add(document, std::make_unique<TRVControlItemInfo>());
    control.ItemText = "btn";
    control.ControlClass = "TButton";
    // The length is given because the data ends in zero bytes, which a plain literal would lose: 4
    // for the signature, 1 for the name's length, 7 for the name and 2 zeros make 14.
    control.ControlData = QByteArray("TPF0\x07TButton\x00\x00", 14);
    QCOMPARE(ItemRecords(document),
             QByteArray("-5 3 0 0 2 0 0\r\nbtn\r\nTButton\r\n") + Le32(14) + control.ControlData);
    CheckRoundTrip(document);

    control.Resizable = true;
    control.MinHeightOnPage = 30;
    control.DeleteProtect = true;
    // The property lines come in the writer's own order, not in the order of the assignments
    // above. Three of them raise the line count from 3 to 6.
    QCOMPARE(ItemRecords(document), QByteArray("-5 6 0 0 2 0 0\r\nbtn\r\nTButton\r\nunremovable=1\r\n"
                                               "minheightonpage=30\r\nresizable=1\r\n") +
                                        Le32(14) + control.ControlData);
    CheckRoundTrip(document);

    // Outside binary mode the body is one hexadecimal line.
    document.RVFOptions.SaveBinary = false;
    // Clearing the three properties takes their lines away again, so the count is back to 3 and
    // the body follows the class name directly.
    control.Resizable = false;
    control.MinHeightOnPage = 0;
    control.DeleteProtect = false;
    control.ControlData = "TPF0";
    // The fifth header number is now 0 and the four characters TPF0 become 54504630. The tables
    // change with the mode as well, so only the end of the output is compared.
    QVERIFY(document.SaveRVFToBytes().endsWith("\r\n-5 3 0 0 0 0 0\r\nbtn\r\nTButton\r\n54504630\r\n"));
    CheckRoundTrip(document);

    // Stored without its body, no control can be had: the item is dropped.
    TCustomRVData read = ResetDocument();
    // A 1 in the fifth place marks a record stored without its body. Only the name follows, and
    // losing the control is a loss to report, not damage.
    const TRVFReadReport report = LoadInto(read, ResetTablesPrefix() + "-5 1 0 0 1 0 0\r\nbtn\r\n");
    QVERIFY(report.Success);
    QCOMPARE(read.ItemCount(), 0);
    QCOMPARE(report.Losses, QStringList{QStringLiteral("controls stored without their control")});
}

void TestRvfFurtherItems::controlOfUnknownClassFails() {
    TCustomRVData read = ResetDocument();
    // The length 2 fits the two body bytes, so the record is sound and the class name alone makes
    // the reading fail.
    const TRVFReadReport report = LoadInto(read, ResetTablesPrefix() + "0 1 0 0 0 0\r\nbefore\r\n" +
                                                     "-5 3 0 0 2 0 0\r\nw\r\nTMystery\r\n" + Le32(2) + "ab" +
                                                     "0 1 0 0 0 0\r\nafter\r\n");
    QVERIFY(!report.Success);
    QCOMPARE(report.Error, QStringLiteral("a control of the class \"TMystery\" cannot be made"));
    // The text read before the failure stays in the document, and the one after it is never
    // reached.
    QCOMPARE(read.ItemCount(), 1);
}

void TestRvfFurtherItems::table() {
    TCustomRVData document = ResetDocument();
    auto& table = Add(document, std::make_unique<TRVTableItemInfo>());
    // The literal assigned below is split before its C on purpose. C is a hexadecimal digit and
    // would otherwise become part of the escape in front of it.
    table.ItemText = "tbl";
    // The smallest body: a table without rows.
    table.Body = Bytes("TPF0\x0ATRVTableSW\x00\x01" "C\x02\x00\x00\x00");
    document.AddText(QStringLiteral("below"), 0, 0);
    // A table's header ends with a space after the tag. The three lines are the name, a line
    // holding 1, and the body of 22 bytes: 4 for the signature, 11 for the class name with its
    // length, and 7 for the rest.
    QCOMPARE(ItemRecords(document), QByteArray("-60 3 0 0 2 0 \r\ntbl\r\n1\r\n") + Le32(22) + table.Body +
                                        "0 1 0 0 0 0\r\nbelow\r\n");
    CheckRoundTrip(document);

    table.DeleteProtect = true;
    // A table's property lines stand between the name and the line with 1, while a control's stand
    // after its class name.
    QVERIFY(ItemRecords(document).startsWith("-60 4 0 0 2 0 \r\ntbl\r\nunremovable=1\r\n1\r\n"));
    CheckRoundTrip(document);

    document.RVFOptions.SaveBinary = false;
    table.DeleteProtect = false;
    // The same 22 bytes appear as 44 digits on one line, in capitals. The text record is included
    // to show that the line ends where the body does.
    QVERIFY(document.SaveRVFToBytes().contains("\r\n-60 3 0 0 0 0 \r\ntbl\r\n1\r\n545046300A5452565461626C65535700014302000000\r\n0 1 0 0 0 0\r\n"));
    CheckRoundTrip(document);

    // A table takes a whole line: text that says it continues a paragraph
    // after it starts one.
    TCustomRVData read = ResetDocument();
    // The text record has -1 and option 1, which would normally join it to the item before. The
    // single body byte 00 is enough here, as reading does not look into the body.
    QVERIFY(LoadInto(read, ResetTablesPrefix() + "-60 3 0 0 0 0 \r\nt\r\n1\r\n00\r\n0 1 -1 1 0 0\r\nx\r\n")
                .Success);
    QCOMPARE(read.ItemCount(), 2);
    QVERIFY(read.Item(1).IsParaStart());
}

// The error column holds a part of the message, which the test looks for inside the whole text.
void TestRvfFurtherItems::damagedRecordsFail_data() {
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("error");
    QTest::newRow("bullet without index")
        << QByteArray("-6 1 0 0 0 0 7\r\nb\r\n") << "needs the list and the index";
    // The third number may be missing, but once present it has to be a number.
    QTest::newRow("hotspot hot index not a number")
        << QByteArray("-4 1 0 0 0 0 7 3 x\r\nh\r\n") << "hot picture's index";
    QTest::newRow("marker with three numbers")
        << QByteArray("-11 0 0 0 0 0 0 1 5\r\n") << "list marker needs";
    QTest::newRow("table body not hexadecimal")
        << QByteArray("-60 3 0 0 0 0 \r\nt\r\n1\r\n5Z\r\n") << "body of a table is not hexadecimal";
    // A control without its body is dropped and reported, whereas a table stored the same way
    // makes the reading fail.
    QTest::newRow("table without body") << QByteArray("-60 1 0 0 1 0 \r\nt\r\n") << "holds no table";
    // The record announces 50 bytes and only 5 follow.
    QTest::newRow("control body cut short")
        << QByteArray("-5 3 0 0 2 0 0\r\nb\r\nTButton\r\n") + Le32(50) + "short"
        << "runs beyond";
}

void TestRvfFurtherItems::damagedRecordsFail() {
    QFETCH(QByteArray, records);
    QFETCH(QString, error);
    // Without this the row with the short control body would fail because of its class and never
    // reach the length check.
    RegisterRVControlClass("TButton");
    TCustomRVData read = ResetDocument();
    const TRVFReadReport report = LoadInto(read, ResetTablesPrefix() + "0 1 0 0 0 0\r\nkept\r\n" + records);
    QVERIFY(!report.Success);
    QVERIFY2(report.Error.contains(error), qPrintable(report.Error));
    // The text in front of the damaged record stays, and nothing of the damaged item is added.
    QCOMPARE(read.ItemCount(), 1);
}

// The background, document properties and layout of a document, written
// where a writer puts them (background after the version line, properties
// and layout after the style tables) and read back to the same bytes.
void TestRvfFurtherItems::documentRecordsAreKeptAndWrittenBack_data() {
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("picture");
    QTest::newRow("binary, background picture") << true << true;
    QTest::newRow("binary, background colour") << true << false;
    QTest::newRow("text, background picture") << false << true;
}

void TestRvfFurtherItems::documentRecordsAreKeptAndWrittenBack() {
    QFETCH(bool, binary);
    QFETCH(bool, picture);
    const QByteArray hello = HelloResetFixture();
    const QByteArray version = "-8 1 3\r\n";
    QVERIFY(hello.startsWith(version));
    // The version line is taken off the tables because the background record has to go between the
    // two.
    const QByteArray tables = ResetTablesPrefix().mid(version.size());
    // The second number is the size of what follows it: six numbers of 4 bytes and one flag byte
    // make 25. With the two leading numbers the block takes 33 bytes.
    QByteArray layoutBlock = Le32(0) + Le32(25);
    for (qint32 value : {10, 20, 30, 40, 100, 900}) layoutBlock += Le32(value);
    layoutBlock += char(1);
    const QByteArray pictureBody = "BM fake picture bytes";

    // The last two numbers are the style and the colour, 16777215 being 0xFFFFFF and 65280 being
    // 0x00FF00. With a picture two lines follow, its kind and its body. Without one the line count
    // is 0.
    QByteArray background = picture ? "-7 2 0 0 " + QByteArray(binary ? "2" : "0") + " 0 2 16777215\r\nTBitmap\r\n" +
                                          (binary ? Le32(pictureBody.size()) + pictureBody
                                                  : RVFStringToHex(pictureBody) + "\r\n")
                                    : QByteArray("-7 0 0 0 0 0 0 65280\r\n");
    // The last number tells the document records apart: 5 holds the properties, one on each line,
    // and 3 holds the layout. The layout's first line is empty and its body is the second.
    const QByteArray properties = "-9 2 0 0 0 0 5\r\nAuthor=Jo\r\nTitle=Plans\r\n";
    const QByteArray layout = "-9 2 0 0 " + QByteArray(binary ? "2" : "0") + " 0 3\r\n\r\n" +
                              (binary ? Le32(layoutBlock.size()) + layoutBlock : RVFStringToHex(layoutBlock) + "\r\n");
    QByteArray tablesAsWritten = tables;
    if (!binary) {
        // The tables are written differently in hexadecimal mode, so they are taken from a
        // document saved in that mode, cutting the version line in front and the text record at
        // the end.
        TCustomRVData hex = ResetDocument();
        hex.RVFOptions.SaveBinary = false;
        hex.AddText(QStringLiteral("Hello"), 0, 0);
        const QByteArray all = hex.SaveRVFToBytes();
        tablesAsWritten = all.mid(version.size(), all.size() - version.size() - QByteArray("0 1 0 0 0 0\r\nHello\r\n").size());
    }
    const QByteArray stream =
        version + background + tablesAsWritten + properties + layout + "0 1 0 0 0 0\r\nHello\r\n";

    TCustomRVData read = ResetDocument();
    // Decides the form in which this document is written back below, which has to match the form
    // of the stream.
    read.RVFOptions.SaveBinary = binary;
    const TRVFReadReport report = LoadInto(read, stream);
    QVERIFY2(report.Success, qPrintable(report.Error));
    QVERIFY2(report.Complete, qPrintable(report.Losses.join(u';')));
    QCOMPARE(read.ItemCount(), 1);
    QVERIFY(read.Records.Background);
    QCOMPARE(read.Records.Background->Style, picture ? 2 : 0);
    QCOMPARE(read.Records.Background->Color, picture ? 0xFFFFFF : 0x00FF00);
    QCOMPARE(read.Records.Background->PictureData, picture ? pictureBody : QByteArray());
    QCOMPARE(read.Records.Properties, (QList<QByteArray>{"Author=Jo", "Title=Plans"}));
    QVERIFY(read.Records.Layout);
    // The top margin is the third of the six numbers and the greatest text width the last, so
    // these two checks would notice fields read out of order.
    QCOMPARE(read.Records.Layout->TopMargin, 30);
    QCOMPARE(read.Records.Layout->MaxTextWidth, 900);
    QCOMPARE(read.Records.Layout->BiDiMode, quint8(1));
    QCOMPARE(read.SaveRVFToBytes(), stream);
    CheckRoundTrip(read);

    // Read in a different order, they are written back in the writer's.
    TCustomRVData shuffled = ResetDocument();
    shuffled.RVFOptions.SaveBinary = binary;
    // The layout now precedes the properties and the background follows the text. The reader has
    // to accept document records after items as well.
    QVERIFY(LoadInto(shuffled, version + tablesAsWritten + layout + "0 1 0 0 0 0\r\nHello\r\n" + properties +
                                   background)
                .Complete);
    QCOMPARE(shuffled.SaveRVFToBytes(), stream);
}

void TestRvfFurtherItems::layoutBlock() {
    TRVLayoutInfo layout;
    layout.LeftMargin = 5;
    // Size counts the fields without the two numbers in front of them, so a block of 25 is saved
    // as 33 bytes.
    QCOMPARE(layout.Size(), 25);
    QCOMPARE(layout.SaveBinary().size(), 33);
    // Either flag of a saved fragment makes the block 41 bytes, with the
    // list number and level of its first marker.
    layout.LastParaAborted = true;
    layout.FirstMarkerListNo = 2;
    layout.FirstMarkerLevel = 1;
    const QByteArray block = layout.SaveBinary();
    // The four extra fields of 4 bytes raise the size from 25 to 41, and the two leading numbers
    // make it 49.
    QCOMPARE(block.size(), 49);
    QCOMPARE(block.mid(0, 12), Le32(0) + Le32(41) + Le32(5));
    // The extra fields begin at 8 + 25 = 33. They are the two flags, of which only the second is
    // set here, then list number 2 and level 1.
    QCOMPARE(block.mid(33), Le32(0) + Le32(1) + Le32(2) + Le32(1));
    TRVLayoutInfo back;
    QVERIFY(back.LoadBinary(block));
    QVERIFY(back == layout);
    QVERIFY(back.LoadFromHex(layout.SaveAsHexLine()));
    QVERIFY(back == layout);

    // A larger block is read as far as its fields go and written whole.
    QByteArray larger = Le32(0) + Le32(29) + QByteArray(24, '\0') + char(0) + "more";
    // The stated size of 29 leaves 4 bytes after the known 25. They are kept and written again,
    // because dropping them would change the document.
    QVERIFY(back.LoadBinary(larger));
    QCOMPARE(back.SaveBinary(), larger);
    // The fragment's fields stored with neither flag set stay as stored.
    QByteArray unflagged = Le32(0) + Le32(41) + QByteArray(25, '\0') + Le32(0) + Le32(0) + Le32(-1) + Le32(0);
    // With neither flag set a new layout would be saved with size 25. This one must remember that
    // it was stored with 41.
    QVERIFY(back.LoadBinary(unflagged));
    QCOMPARE(back.SaveBinary(), unflagged);

    QString why;
    // One byte less than the known fields need is refused even though the block is as long as it
    // says.
    QVERIFY(!back.LoadBinary(Le32(0) + Le32(24) + QByteArray(24, '\0'), &why));
    QVERIFY2(why.contains("below 25"), qPrintable(why));
    // Here the size is acceptable but only 20 of the 25 bytes are present.
    QVERIFY(!back.LoadBinary(Le32(0) + Le32(25) + QByteArray(20, '\0'), &why));
    QVERIFY(!back.LoadFromHex("00Z1", &why));
}

// Records that cannot be written back as read do not fail the reading (notes
// do not load them) but are reported, so the note is kept as stored.
void TestRvfFurtherItems::documentRecordsThatCannotBeKeptAreReported_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("loss");
    // The outer length 16 covers the two leading numbers and 8 bytes of fields, so the record is
    // intact and only the inner size 8 is too small.
    QTest::newRow("layout below 25 bytes")
        << QByteArray("-9 2 0 0 2 0 3\r\n\r\n") + Le32(16) + Le32(0) + Le32(8) + QByteArray(8, '\0')
        << "the document's layout";
    QTest::newRow("layout not hexadecimal") << QByteArray("-9 2 0 0 0 0 3\r\n\r\nXY\r\n") << "the document's layout";
    // The block itself is good. The writer puts an empty line there, so the text on it could not
    // be written back.
    QTest::newRow("layout with a first line")
        << QByteArray("-9 2 0 0 0 0 3\r\nodd\r\n") + RVFStringToHex(Le32(0) + Le32(25) + QByteArray(25, '\0')) + "\r\n"
        << "the document's layout";
    QTest::newRow("background picture not hexadecimal")
        << QByteArray("-7 2 0 0 0 0 1 0\r\nTBitmap\r\nnot hex\r\n") << "the document's background";
    // A background has either no lines or both the picture's kind and its body, and a kind alone
    // is neither.
    QTest::newRow("background with one line") << QByteArray("-7 1 0 0 0 0 1 0\r\nTBitmap\r\n")
                                              << "the document's background";
    QTest::newRow("unknown document record") << QByteArray("-9 1 0 0 0 0 9\r\nx\r\n") << "document records of kind 9";
}

void TestRvfFurtherItems::documentRecordsThatCannotBeKeptAreReported() {
    QFETCH(QByteArray, record);
    QFETCH(QString, loss);
    TCustomRVData read = ResetDocument();
    const TRVFReadReport report = LoadInto(read, ResetTablesPrefix() + record + "0 1 0 0 0 0\r\nafter\r\n");
    QVERIFY2(report.Success, qPrintable(report.Error));
    // Exactly one loss is expected, so a record must not be reported twice.
    QCOMPARE(report.Losses, QStringList{loss});
    // Nothing of a refused record may remain, or saving would write part of it.
    QVERIFY(read.Records.IsEmpty());
    QCOMPARE(read.ItemCount(), 1);

    // The list numbering state of a fragment has no use in a whole
    // document: passed over, nothing lost.
    read = ResetDocument();
    QVERIFY(LoadInto(read, ResetTablesPrefix() + "-9 2 0 0 2 0 6\r\n\r\n" + Le32(4) + "abcd" +
                               "0 1 0 0 0 0\r\nafter\r\n")
                .Complete);
}

void TestRvfFurtherItems::insertedRecordsLeaveTheDocumentsOwn() {
    TCustomRVData document = ResetDocument();
    document.AddText(QStringLiteral("mine"), 0, 0);
    document.Records.Properties = QList<QByteArray>{"Author=me"};
    // The fragment carries a background, a property and a layout, each of which could replace
    // something of the receiving document.
    const QByteArray fragment = ResetTablesPrefix() + "-7 0 0 0 0 0 0 255\r\n-9 1 0 0 0 0 5\r\nAuthor=them\r\n" +
                                "-9 2 0 0 0 0 3\r\n\r\n" + RVFStringToHex(Le32(0) + Le32(25) + QByteArray(25, '\0')) +
                                "\r\n0 1 0 0 0 0\r\npasted\r\n";
    QBuffer buffer;
    buffer.setData(fragment);
    buffer.open(QIODevice::ReadOnly);
    TRVFReadReport report;
    // The position 1 puts the pasted text after the existing one.
    QVERIFY(document.ReadRVFAt(buffer, 1, &report));
    // The fragment's document records are left out on purpose, so they do not count as losses.
    QVERIFY2(report.Complete, qPrintable(report.Losses.join(u';')));
    QCOMPARE(document.ItemCount(), 2);
    QCOMPARE(document.Records.Properties, QList<QByteArray>{"Author=me"});
    QVERIFY(!document.Records.Background && !document.Records.Layout);
}

// Qt Test starts this with a core application, so no display is needed. The moc file has to be
// included after it because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestRvfFurtherItems)
#include "tst_rvf_further_items.moc"
