// The style tables: the value encoding, each style's defaults and stored
// order, identifiers of colours, character sets and cursors, and decoding
// failures.

#include "RVFTestSupport.h"

#include "notes/core/RVFStyleCodec.h"

#include <QTest>

namespace {

// A name is stored as one length byte followed by its characters, so "Size" becomes 04 and the
// four letters. The single byte limits a name to 255 characters.
QByteArray Prop(const QByteArray& name) {
    return char(name.size()) + name;
}
// An identifier value is the type byte 07 followed by a name in the same length-prefixed form as a
// property's name.
QByteArray Ident(const QByteArray& ident) {
    return "\x07" + Prop(ident);
}

// The encoded table of one text style differing from a new one only as set.
QByteArray OneTextStyle(const std::function<void(TFontInfo&)>& change) {
    // A new style already carries a style name and a font name. Both are cleared because an empty
    // name is not written, so the encoded body holds only what the callback sets.
    TFontInfo style;
    style.StyleName.clear();
    style.FontName.clear();
    change(style);
    return EncodeRVFStyleCollection(TFontInfos{style});
}

// The bytes 0E 01 open the collection and its single style; the first closing zero ends the
// style's properties and the second ends the collection. Literals with zeros in them go through
// Bytes because a plain conversion from a char pointer stops at the first zero.
QByteArray StyleBody(const QByteArray& properties) {
    return Bytes("\x0E\x01") + properties + Bytes("\x00\x00");
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot ending in _data supplies the
// rows for the slot of the same name without that ending, so the two must be renamed together.
class TestRvfStyles : public QObject {
    Q_OBJECT

private slots:
    void integersInTheirSmallestForm_data();
    void integersInTheirSmallestForm();
    void identifiersOrIntegers_data();
    void identifiersOrIntegers();
    void stringForms();
    void resetTablesHoldOnlyWhatDiffers();
    void defaultsOfReadStyles();
    void everyPropertyRoundTrips();
    void singleSymbolsProtects();
    void decodingFailures_data();
    void decodingFailures();
    void bytesAfterTheTable();
};

// The type byte gives the width: 02 for one byte, 03 for two, 04 for four, with the value
// following in signed little-endian form. The rows sit on both sides of each limit: 127 fits one
// byte, 128 needs two, and 32768 needs four. For example, -129 is FF7F in 16 bits and is stored as
// 7F FF.
void TestRvfStyles::integersInTheirSmallestForm_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("8") << 8 << Bytes("\x02\x08");
    QTest::newRow("-128") << -128 << Bytes("\x02\x80");
    QTest::newRow("127") << 127 << Bytes("\x02\x7F");
    QTest::newRow("128") << 128 << Bytes("\x03\x80\x00");
    QTest::newRow("200") << 200 << Bytes("\x03\xC8\x00");
    QTest::newRow("-129") << -129 << Bytes("\x03\x7F\xFF");
    QTest::newRow("32768") << 32768 << Bytes("\x04\x00\x80\x00\x00");
    // The constant has the LL suffix because 2147483648 does not fit an int before the minus sign
    // is applied.
    QTest::newRow("-2147483648") << int(-2147483648LL) << Bytes("\x04\x00\x00\x00\x80");
}

void TestRvfStyles::integersInTheirSmallestForm() {
    QFETCH(int, size);
    QFETCH(QByteArray, value);
    const QByteArray body = OneTextStyle([&](TFontInfo& s) { s.Size = size; });
    // The whole body is compared, so a property written needlessly fails the test just as a wrong
    // value does.
    QCOMPARE(body, StyleBody(Prop("Size") + value));
    TFontInfos read;
    QVERIFY(ReadRVFStyleCollection(body, read, nullptr));
    QCOMPARE(read[0].Size, size);
}

// A value with a known name is written as an identifier, and one without falls back to the
// smallest integer form. Thus 0x123456 becomes 04 56 34 12 00, and cursor 5 becomes 02 05.
void TestRvfStyles::identifiersOrIntegers_data() {
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("clGray") << QByteArray("Color") << 0x808080 << Ident("clGray");
    QTest::newRow("$123456") << QByteArray("Color") << 0x123456 << Bytes("\x04\x56\x34\x12\x00");
    QTest::newRow("clBlack") << QByteArray("Color") << 0 << Ident("clBlack");
    QTest::newRow("clNone") << QByteArray("Color") << clNone << Ident("clNone");
    // System colours have the top bit set, with their index in the low byte. Index 13 has a name,
    // while index 25 has none and is stored as 19 00 00 80.
    QTest::newRow("clHighlight") << QByteArray("Color") << SystemColor(13) << Ident("clHighlight");
    QTest::newRow("system colour 25")
        << QByteArray("Color") << SystemColor(25) << Bytes("\x04\x19\x00\x00\x80");
    QTest::newRow("RUSSIAN_CHARSET") << QByteArray("Charset") << 204 << Ident("RUSSIAN_CHARSET");
    QTest::newRow("charset 99") << QByteArray("Charset") << 99 << Bytes("\x02\x63");
    QTest::newRow("crHandPoint") << QByteArray("JumpCursor") << -21 << Ident("crHandPoint");
    QTest::newRow("cursor 5") << QByteArray("JumpCursor") << 5 << Bytes("\x02\x05");
}

void TestRvfStyles::identifiersOrIntegers() {
    QFETCH(QByteArray, property);
    QFETCH(int, value);
    QFETCH(QByteArray, written);
    // The conditional yields the field itself, not a copy, so the assignment reaches the style. A
    // property other than Color or Charset ends up in JumpCursor, so a row for a further property
    // needs another branch here.
    auto set = [&](TFontInfo& s) {
        (property == "Color" ? s.Color : property == "Charset" ? s.Charset : s.JumpCursor) = value;
    };
    const QByteArray body = OneTextStyle(set);
    QCOMPARE(body, StyleBody(Prop(property) + written));
    TFontInfos read;
    QVERIFY(ReadRVFStyleCollection(body, read, nullptr));
    // The expected style starts as a new one with its names in place, although the encoded one had
    // them cleared, because absent names read back as the defaults.
    TFontInfo expected;
    set(expected);
    QCOMPARE(read[0], expected);
}

// The form depends on length and characters. Text that fits the single-byte encoding takes 06 with
// a one-byte length, or 0C with a four-byte length once it is too long for that, as with 300
// characters. Other text takes 12 and UTF-16.
void TestRvfStyles::stringForms() {
    const QString latin = QStringLiteral("Caf\u00E9 \u20AC");
    const QString longName = QString(300, QLatin1Char('x'));
    const QString greek = QStringLiteral("\u0391\u03B2");
    struct TCase {
        QString Name;
        // The accented letter and the euro sign each take one byte, E9 and 80 as in Windows-1252,
        // so the length is 6.
        QByteArray Written;
    } cases[] = {
        {latin, Bytes("\x06\x06") + "Caf\xE9 \x80"},
        {longName, "\x0C" + Le32(300) + QByteArray(300, 'x')},
        {greek, "\x12" + Le32(2) + Utf16Le(greek)},
    };
    for (const TCase& c : cases) {
        const QByteArray body = OneTextStyle([&](TFontInfo& s) { s.FontName = c.Name; });
        QCOMPARE(body, StyleBody(Prop("FontName") + c.Written));
        TFontInfos read;
        QVERIFY(ReadRVFStyleCollection(body, read, nullptr));
        QCOMPARE(read[0].FontName, c.Name);
    }
}

void TestRvfStyles::resetTablesHoldOnlyWhatDiffers() {
    TRVStyleSheet styles;
    ResetNotesStyles(styles);
    // The lengths stand in literals of their own because a hexadecimal escape takes in every
    // hexadecimal digit after it: the F of "Font" would become part of the 0A. The style name is
    // written even though a missing one would read back the same.
    QCOMPARE(EncodeRVFStyleCollection(styles.TextStyles),
             StyleBody(Prop("StyleName") + Bytes("\x06\x0A") + "Font Style" + Prop("FontName") +
                       Bytes("\x06\x07") + "Verdana" + Prop("Size") + Bytes("\x02\x08") + Prop("Color") +
                       Ident("clBlack")));
    // Options has no default: an empty set is written.
    QCOMPARE(EncodeRVFStyleCollection(styles.ParaStyles),
             StyleBody(Prop("StyleName") + Bytes("\x06\x0F") + "Paragraph Style" + Prop("Options") +
                       Bytes("\x0B\x00")));
    // An empty list has no 01 to open a style, only the closing zero.
    QCOMPARE(EncodeRVFStyleCollection(styles.ListStyles), Bytes("\x0E\x00"));
    TRVListInfos lists;
    QVERIFY(ReadRVFStyleCollection(Bytes("\x0E\x00"), lists, nullptr));
    QVERIFY(lists.isEmpty());
}

void TestRvfStyles::defaultsOfReadStyles() {
    // An empty name is not written and reads back as a new style's name; a
    // missing font reads as Arial.
    const QByteArray body = OneTextStyle([](TFontInfo&) {});
    QCOMPARE(body, StyleBody(QByteArray()));
    TFontInfos read;
    QVERIFY(ReadRVFStyleCollection(body, read, nullptr));
    QCOMPARE(read[0].StyleName, QStringLiteral("Font Style"));
    QCOMPARE(read[0].FontName, QStringLiteral("Arial"));
    // Comparing with a whole new style also covers the fields not checked by name above.
    QCOMPARE(read[0], TFontInfo());

    TParaInfos paras;
    // A set is 0B followed by length-prefixed member names and ended by an empty name, so 0B 00 is
    // the empty set.
    QVERIFY(ReadRVFStyleCollection(StyleBody(Prop("Options") + Bytes("\x0B\x00")), paras, nullptr));
    QCOMPARE(paras[0].StyleName, QStringLiteral("Paragraph Style"));
    TRVListInfos lists;
    QVERIFY(ReadRVFStyleCollection(StyleBody(QByteArray()), lists, nullptr));
    QCOMPARE(lists[0].StyleName, QStringLiteral("List Style"));
}

// A field added to one of these styles should also be set here to a value other than its default;
// left at its default, it would compare equal even if it were never written.
void TestRvfStyles::everyPropertyRoundTrips() {
    TFontInfo text;
    text.BaseStyleNo = 2;
    text.StyleName = QStringLiteral("Link");
    text.Standard = false;
    text.Charset = 0;
    text.FontName = QStringLiteral("Verdana");
    text.Size = 200;
    text.Style = fsBold | fsStrikeOut;
    text.VShift = -30;
    text.Color = clBlue;
    text.BackColor = 0x123456;
    text.HoverBackColor = clWhite;
    text.HoverColor = SystemColor(13);
    text.StyleEx = rvfsAllCaps;
    text.Jump = true;
    text.JumpCursor = -21;
    text.CharScale = 90;
    text.CharSpacing = 2;
    text.NextStyleNo = 0;
    text.BiDiMode = rvbdRightToLeft;
    text.Unicode = true;
    text.Protection = rvprStyleProtect | rvprStickToBottom;
    text.Options = rvteoRTFCode;
    // The untouched style after the filled one shows that values read for one style do not carry
    // over into the next.
    TFontInfos texts{text, TFontInfo()};
    TFontInfos textsRead;
    QVERIFY(ReadRVFStyleCollection(EncodeRVFStyleCollection(texts), textsRead, nullptr));
    QCOMPARE(textsRead, texts);

    TParaInfo para;
    para.StyleName = QStringLiteral("Quote");
    para.FirstIndent = -10;
    para.LeftIndent = 20;
    para.RightIndent = 30;
    para.SpaceBefore = 4;
    para.SpaceAfter = 5;
    para.Alignment = rvaJustify;
    para.Border.Width = 2;
    para.Border.InternalWidth = 3;
    para.Border.Color = clGray;
    para.Border.Style = rvbThickOutside;
    para.Border.VisibleBorders.Top = false;
    para.Border.BorderOffsets = {1, 2, 3, 4};
    para.Background.Color = 0xC0DCC0;
    para.Background.BorderOffsets.Bottom = 9;
    para.NextParaNo = 0;
    para.DefStyleNo = 1;
    para.LineSpacing = 150;
    para.LineSpacingType = rvlsSpaceBetween;
    para.Options = rvpaoNoWrap | rvpaoDoNotWantReturns;
    para.BiDiMode = rvbdLeftToRight;
    TParaInfos paras{para};
    TParaInfos parasRead;
    const QByteArray paraBody = EncodeRVFStyleCollection(paras);
    // Fields of nested structures are written under dotted names. The byte 08 alone is the value
    // false, and 09 is true.
    QVERIFY(paraBody.contains(Prop("Border.VisibleBorders.Top") + "\x08"));
    QVERIFY(paraBody.contains(Prop("Background.BorderOffsets.Bottom") + Bytes("\x02\x09")));
    QVERIFY(ReadRVFStyleCollection(paraBody, parasRead, nullptr));
    QCOMPARE(parasRead, paras);

    TRVListLevel level;
    level.ListType = rvlstUpperRoman;
    level.StartFrom = 3;
    level.ImageList = "ilBullets";
    level.ImageIndex = 2;
    level.LeftIndent = 24;
    level.FirstIndent = 0;
    level.MarkerIndent = 6;
    level.MarkerAlignment = rvmaRight;
    // The picture starts with its class name behind a length byte, 07 for the seven letters of
    // "TBitmap", and its data follows directly.
    level.PictureData = "\x07TBitmapBM....";
    level.Font.Charset = 238;
    level.Font.Color = clGray;
    level.Font.Height = -13;
    level.Font.Name = QStringLiteral("Symbol");
    level.Font.Style = fsItalic;
    level.Options = rvloLegalStyleNumbering;
    level.FormatString = "%0:s.";
    level.FormatStringW = QStringLiteral("\u2022");
    level.ImageListTag = 7;
    TRVListInfo list;
    list.StyleName = QStringLiteral("Numbers");
    list.Levels = {level, TRVListLevel()};
    list.OneLevelPreview = true;
    TRVListInfos lists{list, TRVListInfo()};
    const QByteArray listBody = EncodeRVFStyleCollection(lists);
    // Format strings are stored as text made of hexadecimal digits. "%0:s." is the bytes 25 30 3A
    // 73 2E, hence ten digits and the length 0A. The wide string uses four digits per UTF-16 unit,
    // so U+2022 gives "2022".
    QVERIFY(listBody.contains(Prop("FormatStringCode") + "\x06\x0A" + "25303A732E"));
    QVERIFY(listBody.contains(Prop("FormatStringWCode") + "\x06\x04" + "2022"));
    TRVListInfos listsRead;
    QVERIFY(ReadRVFStyleCollection(listBody, listsRead, nullptr));
    QCOMPARE(listsRead, lists);
}

// SingleSymbols is understood when reading but has no field of its own: true turns on two
// protection flags, and encoding the style again does not bring the property back.
void TestRvfStyles::singleSymbolsProtects() {
    TFontInfos read;
    QVERIFY(ReadRVFStyleCollection(StyleBody(Prop("SingleSymbols") + "\x09"), read, nullptr));
    QCOMPARE(read[0].Protection, quint32(rvprStyleProtect | rvprDoNotAutoSwitch));
    QVERIFY(!EncodeRVFStyleCollection(read).contains("SingleSymbols"));
}

// Each row pairs a damaged body with a fragment of the expected message, so a body rejected for a
// different reason still fails the test.
void TestRvfStyles::decodingFailures_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a collection") << Bytes("\x01\x00") << "byte 14";
    QTest::newRow("unknown property")
        << StyleBody(Prop("Weight") + Bytes("\x02\x01")) << "unknown style property";
    QTest::newRow("size as a string")
        << StyleBody(Prop("Size") + Bytes("\x06\x01") + "8") << "integer was expected";
    QTest::newRow("unknown colour") << StyleBody(Prop("Color") + Ident("clMauve")) << "unknown identifier";
    QTest::newRow("unknown enumeration")
        << StyleBody(Prop("BiDiMode") + Ident("rvbdUpward")) << "unknown identifier";
    QTest::newRow("unknown set member")
        << StyleBody(Prop("Style") + "\x0B" + Prop("fsBlink") + Bytes("\x00")) << "unknown set member";
    // The integer 1 is not taken for true; a boolean must be 08 or 09.
    QTest::newRow("boolean expected") << StyleBody(Prop("Jump") + Bytes("\x02\x01")) << "boolean";
    QTest::newRow("long string beyond the body")
        << StyleBody(Prop("FontName") + "\x0C" + Le32(1000) + "abc") << "cut short";
    QTest::newRow("wide string of negative length")
        << StyleBody(Prop("FontName") + "\x12" + Le32(-1)) << "out of range";
    // Counted in two-byte units, this length is 4294967294 bytes, more than a signed 32-bit size
    // can hold.
    QTest::newRow("huge wide string")
        << StyleBody(Prop("FontName") + "\x12" + Le32(0x7FFFFFFF)) << "out of range";
    QTest::newRow("style not a list") << Bytes("\x0E\x02\x00") << "style was expected";
    // The name's length byte promises four characters, but only two follow.
    QTest::newRow("cut inside a property") << Bytes("\x0E\x01\x04Si") << "cut short";
    QTest::newRow("no end of style") << Bytes("\x0E\x01") + Prop("Size") + Bytes("\x02\x08") << "cut short";
}

void TestRvfStyles::decodingFailures() {
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    TFontInfos read;
    QString error;
    QVERIFY(!ReadRVFStyleCollection(body, read, &error));
    QVERIFY2(error.contains(message), qPrintable(error));

    // Every cut of a valid table fails without harm.
    if (QByteArray(QTest::currentDataTag()) != "not a collection") return;
    // The cuts do not depend on the row, so they run under one row only.
    TRVStyleSheet styles;
    ResetNotesStyles(styles);
    const QByteArray full = EncodeRVFStyleCollection(styles.TextStyles);
    // The loop stops one byte short of the full size because the uncut table is valid and would be
    // read.
    for (qsizetype cut = 0; cut < full.size(); ++cut)
        QVERIFY(!ReadRVFStyleCollection(full.left(cut), read, &error));
}

void TestRvfStyles::bytesAfterTheTable() {
    TRVStyleSheet styles;
    ResetNotesStyles(styles);
    TFontInfos read;
    // A count cannot be -1, so the comparison below also shows that the reader stored a result.
    qsizetype trailing = -1;
    QVERIFY(ReadRVFStyleCollection(EncodeRVFStyleCollection(styles.TextStyles) + "xyz", read, nullptr,
                                   &trailing));
    QCOMPARE(trailing, qsizetype(3));
    QCOMPARE(read, styles.TextStyles);

    // In a document they make the reading incomplete.
    QByteArray stream = HelloResetFixture();
    // The marker "rvsNotes" with its line end is 10 bytes long, which leads to the four-byte
    // length in front of the table.
    const qsizetype lengthAt = stream.indexOf("rvsNotes\r\n") + 10;
    // The new bytes go after the 4 length bytes and the 66 bytes of the table, and the length then
    // becomes 66 + 3 = 69. Inserting behind lengthAt leaves that position valid for the
    // replacement. A change to the size of the fixture's table must be followed in both numbers.
    stream.insert(lengthAt + 4 + 66, "xyz");
    stream.replace(lengthAt, 4, Le32(69));
    TCustomRVData document;
    const TRVFReadReport report = LoadInto(document, stream);
    // Surplus bytes count as a loss and not as an error: the reading succeeds and the document's
    // item is still there.
    QVERIFY(report.Success);
    QVERIFY(!report.Complete);
    QCOMPARE(document.ItemCount(), 1);
}

QTEST_GUILESS_MAIN(TestRvfStyles)
#include "tst_rvf_styles.moc"
