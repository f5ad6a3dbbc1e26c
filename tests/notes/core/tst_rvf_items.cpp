// Item records: divider lines, pictures with their extra properties, pictures
// of kinds this program cannot draw, option bits, and the registry of kinds.

#include "RVFTestSupport.h"

#include "notes/core/RVData.h"

#include "support/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

// The single opaque red pixel at (3, 2) shows whether pixels keep their place and colour, and the
// fill with alpha 100 shows whether transparency survives.
QImage Sample(bool alpha) {
    QImage image(12, 8, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(0, 128, 255, 100) : QColor(Qt::darkGreen));
    image.setPixel(3, 2, qRgba(255, 0, 0, 255));
    return image;
}

// The part of a written document after its style tables, which are those of
// a reset document.
QByteArray ItemRecords(const TCustomRVData& document) {
    const QByteArray bytes = document.SaveRVFToBytes();
    const QByteArray tables = ResetTablesPrefix();
    // The marker can equal no item record, so a change in the tables shows up as a failed
    // comparison.
    return bytes.startsWith(tables) ? bytes.mid(tables.size()) : QByteArray("(other tables)");
}

// A kind of item that another part of the program might register.
class TTestItem : public TRVNonTextItemInfo {
public:
    TTestItem() : TRVNonTextItemInfo(-70) {}
    std::unique_ptr<TCustomRVItemInfo> Clone() const override {
        // The copy takes the collected lines along.
        return std::unique_ptr<TCustomRVItemInfo>(new TTestItem(*this));
    }
    // Lines count from 0, so only a second line reading "bad" is refused, and the same word
    // elsewhere is accepted. The line is stored before the decision. Returning false makes the
    // whole reading fail.
    bool ReadRVFLine(const QByteArray& line, TRVFLineContext& context) override {
        Lines.append(line);
        return context.LineNo != 1 || line != "bad";
    }
    QList<QByteArray> Lines;
};

} // namespace

// Qt Test runs the slots in the order declared. The registry test comes last and empties the
// registry of added kinds, so no later test depends on what it leaves behind.
class TestRvfItems : public QObject {
    Q_OBJECT

private slots:
    void dividerLine();
    void transparentBitmapExtras();
    void extraPropertyLines_data();
    void extraPropertyLines();
    void picturesKeepTheirBytes();
    void pictureStoredWithoutBody();
    void newPicturesAreKindsTheReaderTakes();
    void optionBitRules();
    void registry();
};

void TestRvfItems::dividerLine() {
    TCustomRVData document = ResetDocument();
    document.AddText(QStringLiteral("above"), 0, 0);
    auto rule = std::make_unique<TRVBreakItemInfo>();
    // The fields are set while the pointer still owns the item, as it is empty once the item has
    // been moved into the document.
    rule->Color = 0x808080;
    rule->Width = 3;
    rule->SetPageBreakBefore(true);
    document.AddItem(std::move(rule));
    // Option 2 is the page break before the item. The tail is colour, style and width, with
    // 0x808080 written as the decimal 8421504.
    QCOMPARE(ItemRecords(document), QByteArray("0 1 0 0 0 0\r\nabove\r\n-1 0 0 2 0 0 8421504 0 3\r\n"));
    CheckRoundTrip(document);

    // A header ending after its tag is a default line; a break cannot be a
    // line break inside a paragraph.
    TCustomRVData read = ResetDocument();
    // Option 4 asks for a line break, which the item must ignore while still reading without a
    // loss.
    QVERIFY(LoadInto(read, ResetTablesPrefix() + "-1 0 0 4 0 0\r\n").Complete);
    const auto& plain = static_cast<const TRVBreakItemInfo&>(read.Item(0));
    QCOMPARE(plain.Color, clNone);
    QCOMPARE(plain.Style, quint8(0));
    QCOMPARE(plain.Width, quint8(1));
    QVERIFY(!plain.IsBR());
    QVERIFY(plain.IsFullLine());

    // Byte fields take the low byte.
    read = ResetDocument();
    // 257 becomes 1 and 258 becomes 2, being the remainders after 256. The colour is a full signed
    // number and keeps its negative value.
    QVERIFY(LoadInto(read, ResetTablesPrefix() + "-1 0 0 0 0 0 -16777216 257 258\r\n").Success);
    const auto& wide = static_cast<const TRVBreakItemInfo&>(read.Item(0));
    QCOMPARE(wide.Color, -16777216);
    QCOMPARE(wide.Style, quint8(1));
    QCOMPARE(wide.Width, quint8(2));
}

void TestRvfItems::transparentBitmapExtras() {
    TCustomRVData document = ResetDocument();
    auto picture = std::make_unique<TRVGraphicItemInfo>();
    picture->SetName("logo");
    picture->Picture = TRVPicture::FromImage(Sample(false));
    picture->Picture->Transparent = true;
    picture->Picture->TransparentMode = 1;
    picture->Picture->TransparentColor = 0xFFFFFF;
    picture->ImageWidth = 120;
    picture->ImageHeight = 80;
    // The bytes are copied out here because the picture can no longer be reached through this
    // pointer after the move.
    const QByteArray body = picture->Picture->Data;
    document.AddItem(std::move(picture));

    // Name, kind, five property lines and the body make the line count of 8. The size lines come
    // before the transparency lines.
    QCOMPARE(ItemRecords(document), "-3 8 0 0 2 0 0\r\nlogo\r\nTBitmap\r\nwidth=120\r\nheight=80\r\n"
                                    "transparent=1\r\ntmode=1\r\ntcolor=16777215\r\n" +
                                        Le32(qint32(body.size())) + body);
    CheckRoundTrip(document);

    // The transparency lines mean nothing for other kinds and are not kept.
    TCustomRVData read = ResetDocument();
    // A property line that is not kept makes the reading incomplete but does not fail it, so the
    // picture itself is still there to check.
    const TRVFReadReport report =
        LoadInto(read, ResetTablesPrefix() + "-3 4 0 0 2 0 0\r\n\r\nTJPEGImage\r\ntransparent=1\r\n" +
                           Le32(2) + "\xFF\xD8");
    QVERIFY(report.Success);
    QVERIFY(!report.Complete);
    const auto& jpeg = static_cast<const TRVGraphicItemInfo&>(read.Item(0));
    QVERIFY(!jpeg.Picture->Transparent);
    int value = 0;
    // The property is not even offered for this kind, which keeps it from being written back
    // later.
    QVERIFY(!jpeg.GetExtraIntProperty(rvepTransparent, value));
}

void TestRvfItems::extraPropertyLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("vshift");
    // A negative spacing is raised to 0 and still counts as kept. The rows that do not set a
    // spacing expect its default, 1.
    QTest::newRow("negative spacing") << QByteArray("spacing=-4") << true << 0 << 0;
    QTest::newRow("spacing") << QByteArray("spacing=7") << true << 7 << 0;
    QTest::newRow("vshift") << QByteArray("vshift=-12") << true << 1 << -12;
    // Text that is not a number reads as 0 and is not reported as a loss.
    QTest::newRow("not a number") << QByteArray("vshift=abc") << true << 1 << 0;
    // Property names must match in case, so this one is as unknown as the next.
    QTest::newRow("name in another case") << QByteArray("VShift=5") << false << 1 << 0;
    QTest::newRow("unknown name") << QByteArray("border=5") << false << 1 << 0;
    QTest::newRow("no equals sign") << QByteArray("spacing") << false << 1 << 0;
}

void TestRvfItems::extraPropertyLines() {
    QFETCH(QByteArray, line);
    QFETCH(bool, kept);
    QFETCH(int, spacing);
    QFETCH(int, vshift);
    TCustomRVData read = ResetDocument();
    // The 1 at the end of the header is the vertical alignment. The tested line stands between the
    // kind and the body, which is hexadecimal here.
    const TRVFReadReport report = LoadInto(
        read, ResetTablesPrefix() + "-3 4 0 0 0 0 1\r\nname\r\nTJPEGImage\r\n" + line + "\r\nFFD8\r\n");
    QVERIFY2(report.Success, qPrintable(report.Error));
    // Reading succeeds for every row, and only a line that was not kept makes the report
    // incomplete.
    QCOMPARE(report.Complete, kept);
    const auto& picture = static_cast<const TRVGraphicItemInfo&>(read.Item(0));
    QCOMPARE(picture.Spacing, spacing);
    QCOMPARE(picture.VShift, vshift);
    QCOMPARE(picture.VAlign, 1);
    QCOMPARE(picture.ItemText, QByteArray("name"));
    QCOMPARE(picture.Picture->Data, QByteArray("\xFF\xD8"));
}

void TestRvfItems::picturesKeepTheirBytes() {
    // A kind other programs write and bytes that do not decode are kept as
    // they came and written back unchanged.
    // A one-pixel GIF (Qt reads GIF but does not write it).
    const QByteArray gif =
        Bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00!\xF9\x04\x01\x00\x00\x00"
              "\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
              "D\x01\x00;");
    // The second record continues the paragraph of the first, hence its -1 and option 1. Its 5
    // lines are an empty name, the kind, two properties and the body.
    const QByteArray records = "-3 3 0 0 2 0 0\r\nanim\r\nTGIFImage\r\n" + Le32(qint32(gif.size())) + gif +
                               "-3 5 -1 1 2 0 0\r\n\r\nTBitmap\r\nunremovable=1\r\nvshiftabs=1\r\n" +
                               Le32(5) + "BMbad" + "-3 3 0 0 2 0 0\r\n\r\nTMetafile\r\n" + Le32(3) + "EMF";
    TCustomRVData read = ResetDocument();
    const TRVFReadReport report = LoadInto(read, ResetTablesPrefix() + records);
    QVERIFY2(report.Complete, qPrintable(report.Error + report.Losses.join(QLatin1Char(';'))));
    QCOMPARE(read.ItemCount(), 3);
    const auto& opaque = static_cast<const TRVGraphicItemInfo&>(read.Item(0));
    // Being of a standard kind and being drawable are separate: this picture is outside the
    // standard kinds and Qt still gives its size.
    QVERIFY(!opaque.Picture->IsStandardKind());
    QCOMPARE(opaque.Picture->Data, gif);
    QCOMPARE(opaque.Picture->Size(), QSize(1, 1)); // Qt still draws it
    const auto& damaged = static_cast<const TRVGraphicItemInfo&>(read.Item(1));
    QVERIFY(!damaged.Picture->CanDecode());
    QCOMPARE(damaged.Picture->Data, QByteArray("BMbad"));
    QVERIFY(damaged.VShiftAbs);
    QVERIFY(damaged.DeleteProtect);
    QVERIFY(damaged.SameAsPrev());
    QCOMPARE(read.Item(2).ItemText, QByteArray());
    // Comparing with the original bytes proves more than a round trip, which would also pass if
    // the first reading had already lost something.
    QCOMPARE(ItemRecords(read), records);
    CheckRoundTrip(read);

    // A placeable metafile's resolution of 0 counts as 1440 units per inch.
    QByteArray wmf(22, '\0');
    qToLittleEndian<quint32>(0x9AC6CDD7, wmf.data());
    // The values at offsets 10 and 12 are the right and bottom edges, with left and top at 0. At
    // 1440 units per inch and 96 pixels per inch they give 96 by 48.
    qToLittleEndian<qint16>(1440, wmf.data() + 10);
    qToLittleEndian<qint16>(720, wmf.data() + 12);
    TRVPicture metafile("TMetafile", wmf);
    QCOMPARE(metafile.MetafileUnitsPerInch(), 1440);
    QCOMPARE(metafile.Size(), QSize(96, 48));
    // Offset 14 holds the resolution, and a value other than 0 is used as it stands.
    qToLittleEndian<quint16>(720, wmf.data() + 14);
    QCOMPARE(TRVPicture("TMetafile", wmf).MetafileUnitsPerInch(), 720);
}

void TestRvfItems::pictureStoredWithoutBody() {
    // Read mode 1: the picture would come from the application by name;
    // notes have none, so the item goes and the reading says so.
    TCustomRVData read = ResetDocument();
    // The 1 in the fifth place marks a picture without a body. The record starting with -2 is a
    // checkpoint and adds no item itself.
    const TRVFReadReport report =
        LoadInto(read, ResetTablesPrefix() + "-2 1 0 0 0 0\r\nmark\r\n" +
                           "-3 2 0 0 1 0 0\r\nwanted\r\nwidth=5\r\n" + "0 1 -1 1 0 0\r\nafter\r\n");
    QVERIFY(report.Success);
    QVERIFY(!report.Complete);
    QCOMPARE(read.ItemCount(), 1);
    // The checkpoint goes to the next item that stays.
    QCOMPARE(read.Item(0).Checkpoint->Name, QByteArray("mark"));
    // The text was stored as continuing the picture's paragraph. With the picture gone nothing
    // precedes it, so it has to start one.
    QVERIFY(read.Item(0).IsParaStart());
}

void TestRvfItems::newPicturesAreKindsTheReaderTakes() {
    // A JPEG, like the BMP after it, is taken over byte for byte, without being decoded and
    // encoded again.
    const QByteArray jpeg = ImageFileBytes(Sample(false), "JPEG");
    auto fromJpeg = TRVPicture::FromFileBytes(jpeg);
    QVERIFY(fromJpeg);
    QCOMPARE(fromJpeg->Kind, TRVPicture::KindJpeg);
    QCOMPARE(fromJpeg->Data, jpeg);

    const QByteArray bmp = ImageFileBytes(Sample(false), "BMP");
    QCOMPARE(TRVPicture::FromFileBytes(bmp)->Data, bmp);

    const QByteArray ico = ImageFileBytes(Sample(true), "ICO");
    QCOMPARE(TRVPicture::FromFileBytes(ico)->Kind, TRVPicture::KindIcon);

    // PNG and TIFF become bitmaps; transparency survives.
    for (const char* format : {"PNG", "TIFF"}) {
        // The PNG sample has transparency and the TIFF one is opaque, so both cases of the
        // conversion to a bitmap are covered.
        const QImage sample = Sample(QByteArray(format) == "PNG");
        auto picture = TRVPicture::FromFileBytes(ImageFileBytes(sample, format));
        QVERIFY(picture);
        QCOMPARE(picture->Kind, TRVPicture::KindBitmap);
        const QImage back = picture->Image();
        QCOMPARE(back.size(), sample.size());
        QCOMPARE(back.pixel(3, 2), sample.pixel(3, 2));
        // At the corner the alpha must be 100 for the PNG and 255 for the TIFF.
        QCOMPARE(qAlpha(back.pixel(0, 0)), qAlpha(sample.convertToFormat(QImage::Format_ARGB32).pixel(0, 0)));
    }

    QVERIFY(!TRVPicture::FromFileBytes("not a picture"));
    // The first bytes announce a JPEG but the rest does not decode. A new picture is refused for
    // that, while a stored one is kept as it came.
    QVERIFY(!TRVPicture::FromFileBytes(Bytes("\xFF\xD8 broken jpeg")));
}

void TestRvfItems::optionBitRules() {
    TRVTextItemInfo text;
    // The options depend on the order of the calls. Continuing the paragraph clears a line break,
    // and a page break clears the continuation.
    text.SetBR(true);
    QVERIFY(text.IsBR() && !text.IsParaStart());
    text.SetSameAsPrev(true);
    QVERIFY(text.SameAsPrev() && !text.IsBR());
    text.SetPageBreakBefore(true);
    QVERIFY(text.PageBreakBefore() && !text.SameAsPrev() && text.IsParaStart());
    // A line break set after a page break leaves the page break standing, but setting the page
    // break again clears the line break.
    text.SetBR(true);
    QVERIFY(text.IsBR() && text.PageBreakBefore());
    text.SetPageBreakBefore(true);
    QVERIFY(!text.IsBR());

    TRVBreakItemInfo rule;
    rule.SetBR(true);
    QVERIFY(!rule.IsBR());

    // With true the item is saved as continuing its paragraph, so the line break and page break
    // bits give way to that one. The Unicode bit is untouched.
    QCOMPARE(RVItemOptionsForSave(rvioBR | rvioPageBreakBefore | rvioUnicode, true),
             quint8(rvioSameAsPrev | rvioUnicode));
    // With false the paragraph bits stay as they are, and the high bits of 0xF4 are removed,
    // leaving 4.
    QCOMPARE(RVItemOptionsForSave(0xF4, false), quint8(rvioBR));
}

void TestRvfItems::registry() {
    QString error;
    const QString refusal =
        QStringLiteral("Can't register RichView item type - this StyleNo is already registered");
    // The number -9 belongs to document records, so it is refused although no item kind uses it.
    QVERIFY(!RegisterRichViewItemClass(
        -9, "TTestItem", [] { return std::make_unique<TTestItem>(); }, &error));
    QCOMPARE(error, refusal);
    // The error argument may be left out.
    QVERIFY(!RegisterRichViewItemClass(-3, "TTestItem", [] { return std::make_unique<TTestItem>(); }));
    QVERIFY(RegisterRichViewItemClass(-70, "TTestItem", [] { return std::make_unique<TTestItem>(); }));
    // Registering the same number under the same name again is accepted, so a part of the program
    // may do it more than once.
    QVERIFY(RegisterRichViewItemClass(-70, "TTestItem", [] { return std::make_unique<TTestItem>(); }));
    // Clears the earlier refusal so that the text compared below can only come from the next call.
    error.clear();
    QVERIFY(!RegisterRichViewItemClass(
        -70, "TOther", [] { return std::make_unique<TTestItem>(); }, &error));
    QCOMPARE(error, refusal);

    // The reader makes registered kinds and hands them their lines.
    TCustomRVData read = ResetDocument();
    TRVFReadReport report = LoadInto(read, ResetTablesPrefix() + "-70 2 0 0 0 0\r\nfirst\r\nsecond\r\n");
    QVERIFY(report.Complete);
    QCOMPARE(static_cast<const TTestItem&>(read.Item(0)).Lines, (QList<QByteArray>{"first", "second"}));
    read = ResetDocument();
    // The second line is refused by the item, and the unfinished item is not added to the
    // document.
    report = LoadInto(read, ResetTablesPrefix() + "-70 2 0 0 0 0\r\nfirst\r\nbad\r\n");
    QVERIFY(!report.Success);
    QCOMPARE(read.ItemCount(), 0);

    QVERIFY(dynamic_cast<TRVBreakItemInfo*>(CreateRVItemByStyleNo(-1).get()));
    QVERIFY(dynamic_cast<TRVGraphicItemInfo*>(CreateRVItemByStyleNo(-3).get()));
    QVERIFY(!CreateRVItemByStyleNo(-12));

    // Only added kinds are forgotten. The built-in ones can still be made afterwards.
    FreeItemTypeRegistry();
    QVERIFY(!CreateRVItemByStyleNo(-70));
    QVERIFY(CreateRVItemByStyleNo(-1));
}

QTEST_GUILESS_MAIN(TestRvfItems)
#include "tst_rvf_items.moc"
