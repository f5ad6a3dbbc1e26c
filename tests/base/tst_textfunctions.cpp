#include "base/TextFunctions.h"

#include <QColor>
#include <QTest>

using TPieces = QList<QByteArray>;

class TTestTextFunctions : public QObject {
    Q_OBJECT

private slots:
    void NthPos_data() {
        QTest::addColumn<QByteArray>("find");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<qsizetype>("expected");
        QTest::newRow("last") << QByteArray(":") << QByteArray("a:b:c") << -1 << qsizetype(4);
        QTest::newRow("one before last") << QByteArray(":") << QByteArray("a:b:c") << -2 << qsizetype(2);
        QTest::newRow("too few from the end") << QByteArray(":") << QByteArray("a:b:c") << -3 << qsizetype(0);
        QTest::newRow("first") << QByteArray(":") << QByteArray("a:b:c") << 1 << qsizetype(2);
        QTest::newRow("second") << QByteArray(":") << QByteArray("a:b:c") << 2 << qsizetype(4);
        QTest::newRow("one missing") << QByteArray(":") << QByteArray("a:b:c") << 3 << qsizetype(6);
        QTest::newRow("three missing") << QByteArray(":") << QByteArray("a:b:c") << 5 << qsizetype(8);
        QTest::newRow("n is 0") << QByteArray(":") << QByteArray("a:b:c") << 0 << qsizetype(0);
        QTest::newRow("overlapping from the start")
            << QByteArray("aa") << QByteArray("aaaa") << 3 << qsizetype(3);
        QTest::newRow("overlapping from the end")
            << QByteArray("aa") << QByteArray("aaaa") << -2 << qsizetype(2);
        QTest::newRow("case matters") << QByteArray("A") << QByteArray("aAa") << 1 << qsizetype(2);
        QTest::newRow("empty find") << QByteArray() << QByteArray("abc") << 1 << qsizetype(4);
        QTest::newRow("empty find from the end") << QByteArray() << QByteArray("abc") << -1 << qsizetype(0);
        QTest::newRow("empty text") << QByteArray(":") << QByteArray() << 2 << qsizetype(2);
    }
    void NthPos() {
        QFETCH(QByteArray, find);
        QFETCH(QByteArray, text);
        QFETCH(int, n);
        QFETCH(qsizetype, expected);
        QCOMPARE(::NthPos(find, text, n), expected);
    }

    void SplitByChar_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<TPieces>("expected");
        QTest::newRow("double blank, trailing blank") << QByteArray("a  b ") << TPieces{"a", "", "b"};
        QTest::newRow("leading blank") << QByteArray(" a") << TPieces{"", "a"};
        QTest::newRow("single piece") << QByteArray("a") << TPieces{"a"};
        QTest::newRow("only a blank") << QByteArray(" ") << TPieces{""};
        QTest::newRow("empty text") << QByteArray() << TPieces{};
        QTest::newRow("last piece not empty") << QByteArray("a b") << TPieces{"a", "b"};
    }
    void SplitByChar() {
        QFETCH(QByteArray, text);
        QFETCH(TPieces, expected);
        TPieces list{"left over"};
        ::SplitByChar(text, ' ', list);
        QCOMPARE(list, expected);
    }

    void CapitalizeWords_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("words") << QByteArray("the QUICK brown fox") << QByteArray("The Quick Brown Fox");
        QTest::newRow("sentence marks")
            << QByteArray("hi!there.you?ok\"yes") << QByteArray("Hi!There.You?Ok\"Yes");
        QTest::newRow("comma does not end a word")
            << QByteArray("one,two, three") << QByteArray("One,two, Three");
        QTest::newRow("skipped before a word") << QByteArray(" , ,x") << QByteArray(" , ,X");
        QTest::newRow("digits start a word too") << QByteArray("3RD street") << QByteArray("3rd Street");
        // Only a-z are capitalised; other letters are only lowered.
        QTest::newRow("code page letters")
            << QByteArray("\xc9T\xc9 \xe9t\xe9 \x8a\xd6") << QByteArray("\xe9t\xe9 \xe9t\xe9 \x9a\xf6");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void CapitalizeWords() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(::CapitalizeWords(text, QByteArray(" !\".?"), QByteArray(" ,")), expected);
    }

    void HtmlToText_data() {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QByteArray>("outside");
        QTest::addColumn<QByteArray>("inside");
        QTest::newRow("plain tags") << QByteArray("<b>bold</b> text") << QByteArray("bold text")
                                    << QByteArray("b/b");
        QTest::newRow("entities") << QByteArray("a&NBSP;&amp;&quot;b&quot;") << QByteArray("a &\"b\"")
                                  << QByteArray();
        QTest::newRow("encoded brackets act as tags")
            << QByteArray("x &lt;hidden&gt; y") << QByteArray("x  y") << QByteArray("hidden");
        QTest::newRow("stray closing bracket")
            << QByteArray("a>b<c>d") << QByteArray("abd") << QByteArray("c");
        QTest::newRow("nested") << QByteArray("<a<b>c>d") << QByteArray("d") << QByteArray("abc");
        QTest::newRow("unclosed") << QByteArray("x<y") << QByteArray("x") << QByteArray("y");
        QTest::newRow("&amp; first, so &amp;lt; opens a tag")
            << QByteArray("&amp;lt;") << QByteArray() << QByteArray();
    }
    void HtmlToText() {
        QFETCH(QByteArray, html);
        QFETCH(QByteArray, outside);
        QFETCH(QByteArray, inside);
        QCOMPARE(StripHtmlTags(html), outside);
        QCOMPARE(::HtmlToText(html, 0), outside);
        QCOMPARE(HtmlTagText(html), inside);
        QCOMPARE(::HtmlToText(html, 1), inside);
        QCOMPARE(::HtmlToText(html, 2), QByteArray());
        QCOMPARE(::HtmlToText(html, -1), QByteArray());
    }

    void GetHtmlAttribute_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("apostrophes, blanks")
            << QByteArray("href") << QByteArray("a HREF = 'x.htm' title=y") << QByteArray("x.htm");
        QTest::newRow("bare stops at ?")
            << QByteArray("href") << QByteArray("a href=x.htm?y") << QByteArray("x.htm");
        QTest::newRow("bare characters")
            << QByteArray("href") << QByteArray("a href=http://h.org/a_b-c\\d.e>")
            << QByteArray("http://h.org/a_b-c\\d.e");
        QTest::newRow("quote ends at either quote")
            << QByteArray("title") << QByteArray("a title=\"it's\"") << QByteArray("it");
        QTest::newRow("unterminated quote")
            << QByteArray("title") << QByteArray("a title=\"open end") << QByteArray("open end");
        QTest::newRow("own case kept")
            << QByteArray("content") << QByteArray("meta CONTENT=AbC") << QByteArray("AbC");
        QTest::newRow("no such name") << QByteArray("href") << QByteArray("img src=x") << QByteArray();
        QTest::newRow("no equals") << QByteArray("href") << QByteArray("a href") << QByteArray();
        QTest::newRow("nothing after equals")
            << QByteArray("href") << QByteArray("a href=   ") << QByteArray();
        QTest::newRow("plain substring search")
            << QByteArray("ref") << QByteArray("a href='x'") << QByteArray("x");
        QTest::newRow("empty name") << QByteArray() << QByteArray("a href='x'") << QByteArray();
    }
    void GetHtmlAttribute() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, tag);
        QFETCH(QByteArray, expected);
        QCOMPARE(::GetHtmlAttribute(name, tag), expected);
    }

    void FormatByteSize_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << "0 bytes";
        QTest::newRow("512") << qint64(512) << "512 bytes";
        QTest::newRow("1023") << qint64(1023) << "1023 bytes";
        QTest::newRow("1024") << qint64(1024) << "1,0 kb";
        QTest::newRow("1536") << qint64(1536) << "1,5 kb";
        QTest::newRow("1048575") << qint64(1048575) << "1024,0 kb";
        QTest::newRow("1048576") << qint64(1048576) << "1,0 MB";
        QTest::newRow("1073741823") << qint64(1073741823) << "1024,0 MB";
        QTest::newRow("1073741824") << qint64(1073741824) << "1,0 GB";
        QTest::newRow("above 32 bits") << qint64(5) * 1073741824 + 107374183 << "5,1 GB";
        QTest::newRow("negative") << qint64(-1) << "";
    }
    void FormatByteSize() {
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        TFormatSettings fs;
        fs.DecimalSeparator = QLatin1Char(',');
        QCOMPARE(::FormatByteSize(count, fs), expected);
        fs.DecimalSeparator = QLatin1Char('.');
        QCOMPARE(::FormatByteSize(count, fs), QString(expected).replace(QLatin1Char(','), QLatin1Char('.')));
    }

    void HttpStatusText_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("100") << 100 << "Continue";
        QTest::newRow("200") << 200 << "OK";
        QTest::newRow("203") << 203 << "Non-Authoritative Information";
        QTest::newRow("302") << 302 << "Moved Temporarily";
        QTest::newRow("404") << 404 << "Not Found";
        QTest::newRow("406") << 406 << "None Acceptable";
        QTest::newRow("416") << 416 << "Requested Range Not Satisfiable";
        QTest::newRow("505") << 505 << "HTTP Version Not Supported";
        QTest::newRow("1000") << 1000 << "Unknown Error";
        QTest::newRow("307") << 307 << "Unknown Response";
        QTest::newRow("0") << 0 << "Unknown Response";
        QTest::newRow("-1") << -1 << "Unknown Response";
    }
    void HttpStatusText() {
        QFETCH(int, code);
        QFETCH(QString, expected);
        QCOMPARE(::HttpStatusText(code), expected);
    }

    void LightenColor_data() {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("black stays black") << qRgb(0, 0, 0) << -16 << qRgb(0, 0, 0);
        QTest::newRow("white darker") << qRgb(255, 255, 255) << -16 << qRgb(239, 239, 239);
        QTest::newRow("each channel on its own") << qRgb(10, 100, 250) << -16 << qRgb(0, 84, 234);
        QTest::newRow("lighter stops at 255") << qRgb(10, 100, 250) << 16 << qRgb(26, 116, 255);
        QTest::newRow("alpha kept") << qRgba(100, 100, 100, 128) << -16 << qRgba(84, 84, 84, 128);
    }
    void LightenColor() {
        QFETCH(QRgb, colour);
        QFETCH(int, amount);
        QFETCH(QRgb, expected);
        QCOMPARE(::LightenColor(colour, amount), expected);
    }
};

QTEST_GUILESS_MAIN(TTestTextFunctions)
#include "tst_textfunctions.moc"
