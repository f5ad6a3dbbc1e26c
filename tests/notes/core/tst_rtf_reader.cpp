// The RTF reader: text in code pages and Unicode, paragraphs and breaks,
// character and paragraph formatting, links, pictures held in the text and
// named by location, what is passed over, and RTF that cannot be read.

#include "notes/core/RTFReader.h"

#include "support/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

// The document's text by paragraphs ("|") and line breaks ("/"); a
// picture shows as "#".
QString Shape(const TCustomRVData& document) {
    // Items are joined in their order, so neighbouring runs of different formatting appear as one
    // text. An empty paragraph is an item with empty text and shows as two bars in a row.
    QString shape;
    for (int i = 0; i < document.ItemCount(); ++i) {
        const TCustomRVItemInfo& item = document.Item(i);
        // The first item starts a paragraph too, but there is nothing before it to separate.
        if (i > 0 && item.IsParaStart()) shape += u'|';
        if (item.IsBR()) shape += u'/';
        if (const TRVTextItemInfo* text = document.TextItem(i))
            shape += text->Text();
        else
            shape += u'#';
    }
    return shape;
}

// Reads into a fresh document without styles. The result of ReadRTF is dropped here, so a test
// that cares about failure has to look at the report. Without the last argument the reader has
// nobody to ask for pictures named by location.
TCustomRVData Read(const QByteArray& rtf, TRTFReadReport* report = nullptr, const TRTFImportPicture& import = {}) {
    TCustomRVData document;
    ReadRTF(rtf, document, report, import);
    return document;
}

// The first text item whose text is the given one.
const TRVTextItemInfo* FindText(const TCustomRVData& document, const QString& text) {
    // The text must match the whole item, so a run that is split or joined differently gives null.
    // The pointer returned belongs to the document, which has to outlive it.
    for (int i = 0; i < document.ItemCount(); ++i)
        if (const TRVTextItemInfo* item = document.TextItem(i); item && item->Text() == text) return item;
    return nullptr;
}

} // namespace

// The slots ending in _data hold input and expected result as rows for the slot of the same name.
// What a row expects is the text in the form that Shape gives it.
class TestRTFReader : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void characterFormatting();
    void paragraphFormatting();
    void links();
    void picturesInTheText();
    void picturesByLocation();
    void whatIsPassedOverIsReported_data();
    void whatIsPassedOverIsReported();
    void refusedWithAClearMessage_data();
    void refusedWithAClearMessage();
    void readDocumentIsWrittenAndReadBackAsRVF();
};

// Each row here must be read whole, without a reported loss. Input that loses something belongs in
// whatIsPassedOverIsReported_data.
void TestRTFReader::text_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shape");
    QTest::newRow("plain") << QByteArray("{\\rtf1\\ansi Hello world\\par}") << QStringLiteral("Hello world");
    // The last paragraph has no closing mark and is kept all the same. Two marks in a row leave an
    // empty paragraph between them.
    QTest::newRow("paragraphs, one empty")
        << QByteArray("{\\rtf1 One\\par Two\\par\\par Four}") << QStringLiteral("One|Two||Four");
    QTest::newRow("source line ends are no text")
        << QByteArray("{\\rtf1 Hel\r\nlo\\par\r\n}") << QStringLiteral("Hello");
    QTest::newRow("line breaks") << QByteArray("{\\rtf1 a\\line b\\line\\line c}") << QStringLiteral("a/b//c");
    // The byte E9 is turned into é by the Windows Latin code page, which applies because no font
    // names another.
    QTest::newRow("code page byte") << QByteArray("{\\rtf1\\ansi caf\\'e9}") << QStringLiteral("café");
    QTest::newRow("unicode, replacement passed over")
        << QByteArray("{\\rtf1\\uc1 x\\u8364?y \\u-3913\\'3f z}") << QStringLiteral("x€y \uF0B7 z");
    QTest::newRow("unicode with two replacement bytes")
        << QByteArray("{\\rtf1\\uc2 \\u8212\\'97\\'97!}") << QStringLiteral("—!");
    // The code page belongs to the font in use. In the font with charset 204 the bytes CF F0 E8
    // are Cyrillic, and after the change back to \f0 the byte E9 is é again.
    QTest::newRow("font in another code page")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'cf\\'f0\\'e8 \\f0 \\'e9}")
        << QStringLiteral("При é");
    // The blank that ends a control word is part of it and not text, so "\emdash f" gives the dash
    // followed directly by f. The optional hyphen \- leaves nothing behind.
    QTest::newRow("escapes and symbols")
        << QByteArray("{\\rtf1 a\\{b\\}c\\\\d\\~e\\emdash f\\-g\\tab h\\bullet\\ldblquote q\\rdblquote}")
        << QStringLiteral("a{b}c\\d\u00A0e\u2014fg\th\u2022\u201Cq\u201D");
    QTest::newRow("tables of the writer pass over")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\*\\generator Writer 1.0;}{\\info{\\title T}}Body}")
        << QStringLiteral("Body");
    // The instruction is not carried out. The text shown is the result the writer stored, here "1
    // May".
    QTest::newRow("field result is the text")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst DATE}{\\fldrslt 1 May}} after}") << QStringLiteral("1 May after");
    QTest::newRow("list numbers kept as text")
        << QByteArray("{\\rtf1{\\listtext 1.\\tab}First\\par{\\listtext 2.\\tab}Second\\par}")
        << QStringLiteral("1.\tFirst|2.\tSecond");
    QTest::newRow("page break starts a paragraph")
        << QByteArray("{\\rtf1 one\\page two}") << QStringLiteral("one|two");
    // A blank before the first brace is accepted and reading stops at the brace that closes the
    // document. The length of 17 is given because the bytes contain a zero, where a plain string
    // would end.
    QTest::newRow("trailing bytes after the document")
        << QByteArray(" {\\rtf1 x}\r\n\0junk", 17) << QStringLiteral("x");
}

void TestRTFReader::text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shape);
    TRTFReadReport report;
    const TCustomRVData document = Read(rtf, &report);
    QVERIFY2(report.Success, qPrintable(report.Error));
    // On failure the losses are printed, which says what the reader thought it had dropped.
    QVERIFY2(report.Complete, qPrintable(report.Losses.join(u"; ")));
    QCOMPARE(Shape(document), shape);
}

void TestRTFReader::characterFormatting() {
    // Sizes are in half points, so \fs20 is 10 points and \fs32 is 16. The colour table begins
    // with an empty entry for the automatic colour, which makes \cf1 the red and \highlight2 the
    // dark blue. Where two blanks follow a control word, the second is text.
    const TCustomRVData document = Read(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;"
        "\\red0\\green0\\blue128;}\\f0\\fs20 plain \\b bold\\b0  \\i it\\i0  \\ul un\\ulnone  \\strike st\\strike0 "
        "{\\f1\\fs32\\cf1\\highlight2 red}{\\super up}{\\sub dn} \\plain default}");
    const TRVTextItemInfo* plain = FindText(document, QStringLiteral("plain "));
    QVERIFY(plain);
    const TFontInfo& base = document.TextStyleOf(*plain);
    QCOMPARE(base.FontName, QStringLiteral("Arial"));
    QCOMPARE(base.Size, 10);
    QCOMPARE(base.Style, 0u);
    // No \cf was given, so the text has the system's window text colour and not a fixed black.
    QCOMPARE(base.Color, clWindowText);
    // A text that is not found gives a default style, so the comparison fails with a message and
    // no null pointer is followed.
    const auto styleOf = [&](const char* text) {
        const TRVTextItemInfo* item = FindText(document, QString::fromLatin1(text));
        return item ? document.TextStyleOf(*item) : TFontInfo();
    };
    QCOMPARE(styleOf("bold").Style, quint32(fsBold));
    QCOMPARE(styleOf("it").Style, quint32(fsItalic));
    QCOMPARE(styleOf("un").Style, quint32(fsUnderline));
    QCOMPARE(styleOf("st").Style, quint32(fsStrikeOut));
    const TFontInfo red = styleOf("red");
    QCOMPARE(red.FontName, QStringLiteral("Courier New"));
    QCOMPARE(red.Size, 16);
    // TColor keeps red in the lowest byte: red 255 is 0x0000FF, and blue 128 in the next check is
    // 0x800000.
    QCOMPARE(red.Color, TColor(0x0000FF));
    QCOMPARE(red.BackColor, TColor(0x800000));
    QVERIFY(styleOf("up").VShift > 0);
    QVERIFY(styleOf("dn").VShift < 0);
    // The group ended: the text after it is back in the plain style.
    QCOMPARE(styleOf(" ").FontName, QStringLiteral("Arial"));
    // "\plain" resets to the default font at 12 points.
    QCOMPARE(styleOf("default").Size, 12);
    QCOMPARE(styleOf("default").FontName, QStringLiteral("Arial"));
    // Equal formatting shares one style.
    QCOMPARE(plain->StyleNo, FindText(document, QStringLiteral(" "))->StyleNo);
}

void TestRTFReader::paragraphFormatting() {
    const TCustomRVData document =
        Read("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\pard\\qc\\li720\\ri360\\fi-360\\sb240\\sa120"
             "\\sl360\\slmult1\\cbpat1 Centred\\par\\pard\\qr Right\\par\\pard Plain\\par}");
    // Three texts for three paragraphs mean that items 0, 1 and 2 used below are the paragraphs
    // themselves. The last \par ends the third and does not open an empty fourth.
    QCOMPARE(Shape(document), QStringLiteral("Centred|Right|Plain"));
    const TParaInfo& centred = document.ParaStyleOf(document.Item(0));
    QCOMPARE(centred.Alignment, rvaCenter);
    // Lengths are in twips, 1440 to the inch, and become pixels at 96 to the inch, so 15 twips
    // make one pixel: 720 gives 48, 360 gives 24 and -360 gives -24.
    QCOMPARE(centred.LeftIndent, 48);
    QCOMPARE(centred.RightIndent, 24);
    QCOMPARE(centred.FirstIndent, -24);
    QCOMPARE(centred.SpaceBefore, 16);
    QCOMPARE(centred.SpaceAfter, 8);
    // With \slmult1 the value counts in 240ths of a single line, so 360 / 240 is 1.5 lines, kept
    // as 150 per cent.
    QCOMPARE(centred.LineSpacing, 150);
    QCOMPARE(centred.Background.Color, TColor(0x00FFFF));
    QCOMPARE(document.ParaStyleOf(document.Item(1)).Alignment, rvaRight);
    // A plain paragraph uses the table's first style.
    QCOMPARE(document.Item(2).ParaNo, 0);
}

void TestRTFReader::links() {
    // The doubled backslash is RTF's way of writing one, so the field instruction reads \o "tip"
    // and \l "here". The second link has its switch before the address, and the reader must not
    // take the quoted "here" for the target.
    const TCustomRVData document = Read(
        "{\\rtf1 See {\\field{\\*\\fldinst{HYPERLINK \"http://example.com/a b\" \\\\o \"tip\"}}{\\fldrslt{\\ul "
        "the site}}} or {\\field{\\*\\fldinst HYPERLINK \\\\l \"here\" \"https://example.org/\"}{\\fldrslt mail}}.}");
    QCOMPARE(Shape(document), QStringLiteral("See the site or mail."));
    const TRVTextItemInfo* site = FindText(document, QStringLiteral("the site"));
    QVERIFY(site);
    // The address goes into the Tag of the text item, with the blank in it written as %20. What
    // the reader sees is only the field's result.
    QCOMPARE(site->Tag, QByteArray("http://example.com/a%20b"));
    QVERIFY(document.TextStyleOf(*site).Jump);
    // The formatting inside the result is kept beside the link property, so both are found in the
    // one style.
    QVERIFY(document.TextStyleOf(*site).Style & fsUnderline);
    QCOMPARE(FindText(document, QStringLiteral("mail"))->Tag, QByteArray("https://example.org/"));
    const TRVTextItemInfo* before = FindText(document, QStringLiteral("See "));
    // The address ends with its field: text before it has neither a tag nor a style marked as a
    // link.
    QVERIFY(before->Tag.isEmpty());
    QVERIFY(!document.TextStyleOf(*before).Jump);
}

void TestRTFReader::picturesInTheText() {
    const QByteArray png = PngBytes(30, 20, Qt::red);
    // The first picture comes in two forms, and only the one in \shppict is to be used. The second
    // is given as raw bytes after \bin4, which are counted and not parsed as RTF, and begins like
    // a JPEG without being one.
    const QByteArray rtf = "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picw30\\pich20\\picwgoal900\\pichgoal600 " +
                           png.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0100}} b{\\pict\\jpegblip\\bin4 " +
                           QByteArray("\xFF\xD8\x00\x01", 4) + "}c}";
    TRTFReadReport report;
    const TCustomRVData document = Read(rtf, &report);
    QVERIFY(report.Success);
    // The broken picture leaves no item, so "b" and "c" follow each other directly.
    QCOMPARE(Shape(document), QStringLiteral("a# bc"));
    // The cast relies on item 1 being a picture. The shape above shows that it is no text, and the
    // style number is checked before the picture is used.
    const auto& picture = static_cast<const TRVGraphicItemInfo&>(document.Item(1));
    QCOMPARE(picture.StyleNo, int(rvsPicture));
    QVERIFY(picture.Picture->CanDecode());
    QCOMPARE(picture.Picture->Size(), QSize(30, 20));
    // 900 twips are 60 pixels: the picture is shown larger than it is.
    QCOMPARE(picture.ImageWidth, 60);
    QCOMPARE(picture.ImageHeight, 40);
    QVERIFY(picture.SameAsPrev());
    // The broken JPEG is named; the alternative metafile was only a fallback.
    QCOMPARE(report.Losses, QStringList{QStringLiteral("a picture that could not be decoded")});

    TRTFReadReport metafile;
    // Here the metafile has no other form beside it, so leaving it out is a real loss. The
    // document still counts as read, only not as complete.
    Read("{\\rtf1{\\pict\\wmetafile8\\picw10\\pich10 0100090000}}", &metafile);
    QVERIFY(metafile.Success);
    QVERIFY(!metafile.Complete);
    // value(0) gives an empty string for an empty list, so the check fails cleanly when no loss
    // was reported.
    QVERIFY(metafile.Losses.value(0).contains(QStringLiteral("Windows metafile")));
}

void TestRTFReader::picturesByLocation() {
    // The picture brought in is 8 by 8 and the copy inside the RTF is 2 by 2, so the size tells
    // which of the two was used.
    const QByteArray png = PngBytes(8, 8, Qt::red);
    QStringList asked;
    // Stands for the program's fetching of pictures. It notes each location it is asked for, and
    // an empty optional means that the picture could not be had.
    const TRTFImportPicture import = [&](const QString& location) -> std::optional<TRVPicture> {
        asked << location;
        if (location.endsWith(QLatin1String("good.png"))) return TRVPicture::FromFileBytes(png);
        return std::nullopt;
    };
    // Four cases: A can be fetched and also has a stored copy, B has neither, C cannot be fetched
    // but has a text as its result, and D names the location of A again.
    const QByteArray rtf =
        "{\\rtf1 A{\\field{\\*\\fldinst INCLUDEPICTURE \"http://host/good.png\" \\\\* MERGEFORMAT \\\\d}"
        "{\\fldrslt{\\pict\\pngblip " + PngBytes(2, 2, Qt::red).toHex() + "}}}"
        "B{\\field{\\*\\fldinst INCLUDEPICTURE \"http://host/gone.png\"}{\\fldrslt}}"
        "C{\\field{\\*\\fldinst INCLUDEPICTURE \"http://host/other.png\"}{\\fldrslt [picture]}}"
        "D{\\field{\\*\\fldinst INCLUDEPICTURE \"http://host/good.png\"}{\\fldrslt}}}";
    TRTFReadReport report;
    const TCustomRVData document = Read(rtf, &report, import);
    // The extra parentheses keep the commas of the list from being taken for further arguments of
    // the macro.
    QCOMPARE(asked, (QStringList{"http://host/good.png", "http://host/gone.png", "http://host/other.png"}));
    // The fetched picture stands for the result's own copy; a location named
    // twice is asked for once.
    QCOMPARE(Shape(document), QStringLiteral("A#BC[picture]D#"));
    QCOMPARE(static_cast<const TRVGraphicItemInfo&>(document.Item(1)).Picture->Size(), QSize(8, 8));
    // Only the picture that left nothing behind is reported lost.
    QCOMPARE(report.Losses,
             QStringList{QStringLiteral("the picture at http://host/gone.png, which could not be brought in")});

    // Without anyone to ask, the result is read.
    TRTFReadReport alone;
    // A falls back to its stored copy and C to its text, while B and D have an empty result and
    // leave nothing.
    QCOMPARE(Shape(Read(rtf, &alone)), QStringLiteral("A#BC[picture]D"));
}

void TestRTFReader::whatIsPassedOverIsReported_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("loss"); // empty: read whole
    // The mark \* says that a reader may skip the group if it does not know it, so skipping is no
    // loss.
    QTest::newRow("ignorable unknown destination")
        << QByteArray("{\\rtf1 a{\\*\\unknownthing lots of text}b}") << QStringLiteral("ab") << QString();
    QTest::newRow("bookmarks") << QByteArray("{\\rtf1 a{\\*\\bkmkstart x}b{\\*\\bkmkend x}}") << QStringLiteral("ab")
                               << QString();
    // Each \cell becomes a tab and \row ends the paragraph, which is why a tab also follows the
    // last cell. The text survives but the table does not, so the read is not complete.
    QTest::newRow("table")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000 \\intbl one\\cell two\\cell\\row after}")
        << QStringLiteral("one\ttwo\t|after") << QStringLiteral("a table, whose cells are shown as text");
    QTest::newRow("footnote") << QByteArray("{\\rtf1 text{\\super\\chftn}{\\footnote note text} more}")
                              << QStringLiteral("text more") << QStringLiteral("a footnote");
    // \headery720 is only a distance and must not be mistaken for the \header group, whose text is
    // dropped.
    QTest::newRow("header") << QByteArray("{\\rtf1\\headery720{\\header top}body}") << QStringLiteral("body")
                            << QStringLiteral("a page header or footer");
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v secret}b}") << QStringLiteral("ab")
                                 << QStringLiteral("hidden text");
    QTest::newRow("object without result")
        << QByteArray("{\\rtf1 a{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}}b}") << QStringLiteral("ab")
        << QStringLiteral("an embedded object");
    // An object that brings its own result is replaced by it, so nothing counts as lost. The row
    // above has no result to show.
    QTest::newRow("object with result")
        << QByteArray("{\\rtf1 a{\\object{\\*\\objdata 0102}{\\result shown}}b}") << QStringLiteral("ashownb")
        << QString();
    // A missing end is forgiven: the groups still open are closed, the text up to there stays and
    // the read succeeds with a loss. The rows of refusedWithAClearMessage_data show what is
    // refused instead.
    QTest::newRow("cut short") << QByteArray("{\\rtf1 a\\par b{\\b c") << QStringLiteral("a|bc")
                               << QStringLiteral("the end of the document, which breaks off before its last group "
                                                 "is closed");
}

void TestRTFReader::whatIsPassedOverIsReported() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shape);
    QFETCH(QString, loss);
    TRTFReadReport report;
    const TCustomRVData document = Read(rtf, &report);
    QVERIFY(report.Success);
    QCOMPARE(Shape(document), shape);
    QCOMPARE(report.Complete, loss.isEmpty());
    // The whole list is compared, so a loss must be reported exactly once. The table row has
    // several table words and still expects a single entry.
    QCOMPARE(report.Losses, loss.isEmpty() ? QStringList() : QStringList{loss});
}

void TestRTFReader::refusedWithAClearMessage_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("kept");
    // The document has to begin with the RTF brace. Text before it means the input is something
    // else, even if RTF follows.
    QTest::newRow("not rtf") << QByteArray("Hello {\\rtf1 x}") << QStringLiteral("not RTF") << QString();
    QTest::newRow("empty") << QByteArray() << QStringLiteral("not RTF") << QString();
    // The block claims 999999 bytes where only a few are left. The length is checked against the
    // input, and the paragraph already read is kept.
    QTest::newRow("binary block past the end")
        << QByteArray("{\\rtf1 before\\par{\\pict\\bin999999 abc}}") << QStringLiteral("runs past the end")
        << QStringLiteral("before");
    // 5000 open groups go past the limit of 1000. The limit keeps deeply nested input from using
    // up the reader's memory or stack.
    QTest::newRow("too deep") << QByteArray("{\\rtf1 x") + QByteArray(5000, '{') + QByteArray(5000, '}') + "}"
                              << QStringLiteral("more than 1000 deep") << QStringLiteral("x");
}

void TestRTFReader::refusedWithAClearMessage() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, error);
    QFETCH(QString, kept);
    TRTFReadReport report;
    TCustomRVData document;
    // ReadRTF is called directly because its return value is tested here. The document starts
    // empty, so what it holds afterwards is what the reader put in before it stopped.
    QVERIFY(!ReadRTF(rtf, document, &report));
    QVERIFY(!report.Success);
    QVERIFY(!report.Complete);
    QVERIFY2(report.Error.contains(error), qPrintable(report.Error));
    QVERIFY(report.ErrorOffset >= 0);
    // What came before the damage stays.
    QCOMPARE(Shape(document), kept);
}

void TestRTFReader::readDocumentIsWrittenAndReadBackAsRVF() {
    const QByteArray png = PngBytes(4, 4, Qt::red);
    TCustomRVData document;
    // The note's styles are put in before reading, so the reader finds a filled table and has to
    // add its own styles behind them. Replacing the first ones would change the look of text typed
    // later in their style.
    ResetNotesStyles(document.Styles);
    QVERIFY(ReadRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 caf\\'e9 \\u20013?\\b bold\\par"
                    "\\qc {\\field{\\*\\fldinst HYPERLINK \"http://x.example/\"}{\\fldrslt link}}\\line{\\pict"
                    "\\pngblip " + png.toHex() + "}\\par}",
                    document));
    // The note's own first styles stay first.
    QCOMPARE(document.Styles.TextStyles.first().FontName, QStringLiteral("Verdana"));
    // This document gets no styles beforehand, so the fonts, the link and the centred paragraph
    // can only come from the RVF bytes.
    TCustomRVData back;
    TRVFReadReport report;
    QVERIFY(back.LoadRVFFromBytes(document.SaveRVFToBytes(), &report));
    QVERIFY(report.Complete);
    // Equality covers more than the shape below shows. The shape is compared as well, since two
    // documents that both lost something could still be equal.
    QVERIFY(back == document);
    QCOMPARE(Shape(back), QStringLiteral("café \u4E2Dbold|link/#"));
}

// Pictures are decoded here without a window system: QCoreApplication is enough for that. The moc
// file below is needed because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestRTFReader)
#include "tst_rtf_reader.moc"
