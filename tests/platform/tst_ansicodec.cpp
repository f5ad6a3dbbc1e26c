/*
 * Checks a codec between single bytes and Unicode in both directions, with a question mark
 * standing in for a character that has no byte. One test sends all 256 byte values there and back
 * as a single text; the table-driven tests pin chosen bytes, texts that lose characters, and
 * conversions cut to a byte limit. Each _data method fills rows that the method of the same name
 * fetches by column name, so names and types must agree in both. No test keeps state for another,
 * so their order is free.
 */
#include "platform/AnsiCodec.h"

#include <QTest>

class TAnsiCodecTest : public QObject {
    Q_OBJECT

private slots:
    void EveryByteRoundTrips() {
        QByteArray all;
        // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop
        // would never end.
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        const QString text = AnsiCodec::ToUnicode(all);
        QCOMPARE(text.size(), 256);
        for (int i = 0; i < 256; ++i)
            QCOMPARE(text.at(i), AnsiCodec::ByteToChar(uchar(i)));
        // Starts as the opposite of the expected result, so the check also proves that FromUnicode
        // writes the flag.
        bool lossless = false;
        QCOMPARE(AnsiCodec::FromUnicode(text, &lossless), all);
        QVERIFY(lossless);
        QVERIFY(AnsiCodec::CanEncode(text));
    }

    void KnownBytes_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("code");
        QTest::newRow("euro") << 0x80 << 0x20AC;
        // A byte with no character of its own maps to the code of the same number, which lets
        // every byte survive the round trip.
        QTest::newRow("undefined 81") << 0x81 << 0x0081;
        QTest::newRow("low quote") << 0x82 << 0x201A;
        QTest::newRow("florin") << 0x83 << 0x0192;
        QTest::newRow("ellipsis") << 0x85 << 0x2026;
        QTest::newRow("circumflex") << 0x88 << 0x02C6;
        QTest::newRow("S caron") << 0x8A << 0x0160;
        QTest::newRow("OE") << 0x8C << 0x0152;
        QTest::newRow("undefined 8D") << 0x8D << 0x008D;
        QTest::newRow("Z caron") << 0x8E << 0x017D;
        QTest::newRow("undefined 8F") << 0x8F << 0x008F;
        QTest::newRow("undefined 90") << 0x90 << 0x0090;
        QTest::newRow("left single quote") << 0x91 << 0x2018;
        QTest::newRow("right double quote") << 0x94 << 0x201D;
        QTest::newRow("en dash") << 0x96 << 0x2013;
        QTest::newRow("em dash") << 0x97 << 0x2014;
        QTest::newRow("trade mark") << 0x99 << 0x2122;
        QTest::newRow("undefined 9D") << 0x9D << 0x009D;
        QTest::newRow("z caron") << 0x9E << 0x017E;
        QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
        QTest::newRow("no-break space") << 0xA0 << 0x00A0;
        QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
        QTest::newRow("ascii") << 0x41 << 0x0041;
        QTest::newRow("nul") << 0x00 << 0x0000;
    }
    void KnownBytes() {
        QFETCH(int, byte);
        QFETCH(int, code);
        QCOMPARE(AnsiCodec::ByteToChar(uchar(byte)).unicode(), char16_t(code));
        // The same row is checked backwards: 0x20AC must give the single byte 0x80.
        QCOMPARE(AnsiCodec::FromUnicode(QString(QChar(char16_t(code)))), QByteArray(1, char(byte)));
    }

    void UnmappableCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("greek") << QStringLiteral("a\u03A9b") << QByteArray("a?b");
        // U+0080 is a C1 control, not the euro sign's byte.
        QTest::newRow("C1 control without a byte") << QStringLiteral("\u0080") << QByteArray("?");
        QTest::newRow("cyrillic") << QStringLiteral("\u0416\u20AC") << QByteArray("?\x80");
        QTest::newRow("surrogate pair is one character")
            << QString::fromUcs4(U"x\U0001F600y") << QByteArray("x?y");
        // The literal is split because a hex escape takes every hex digit that follows, so an
        // unbroken b would become part of the escape.
        QTest::newRow("lone high surrogate") << QString::fromUtf16(u"a\xD800"
                                                                   "b")
                                             << QByteArray("a?b");
        QTest::newRow("lone low surrogate") << QString::fromUtf16(u"\xDC00") << QByteArray("?");
    }
    void UnmappableCharacters() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Starts true, so the test fails if FromUnicode leaves the flag untouched on a loss.
        bool lossless = true;
        QCOMPARE(AnsiCodec::FromUnicode(text, &lossless), bytes);
        QVERIFY(!lossless);
        QVERIFY(!AnsiCodec::CanEncode(text));
    }

    void CutNeverSplitsACharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QByteArray>("bytes");
        // Five characters in six UTF-16 units, since the emoji takes two, but five bytes once
        // encoded as ab?cd. The limits below count bytes.
        const QString emoji = QString::fromUcs4(U"ab\U0001F600cd");
        QTest::newRow("before the pair") << emoji << 2 << QByteArray("ab");
        QTest::newRow("the pair whole") << emoji << 3 << QByteArray("ab?");
        QTest::newRow("after the pair") << emoji << 4 << QByteArray("ab?c");
        QTest::newRow("room for all") << emoji << 100 << QByteArray("ab?cd");
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << QByteArray();
        // A limit below zero acts like zero and gives an empty result.
        QTest::newRow("negative") << QStringLiteral("abc") << -5 << QByteArray();
        // The euro sign is one byte here, so x and the euro fill a limit of 2 exactly.
        QTest::newRow("euro at the edge") << QStringLiteral("x\u20ACy") << 2 << QByteArray("x\x80");
    }
    void CutNeverSplitsACharacter() {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QByteArray, bytes);
        QCOMPARE(AnsiCodec::FromUnicodeCut(text, maxBytes), bytes);
    }
};

QTEST_GUILESS_MAIN(TAnsiCodecTest)
#include "tst_ansicodec.moc"
