/*
 * Checks byte-wise searching, replacing, copying and upper and lower casing of Windows-1252 text.
 * Slow but plain helpers work out the expected results: one derives the case of a byte through
 * Unicode, another searches at each offset in turn. That search uses the upper-case table itself,
 * so its results without regard to case mean something only while the table test passes. The
 * random tests use fixed seeds, so a failure can be repeated. FindBytes returns a pointer or null,
 * whereas TextPos counts positions from 1 and returns 0 when nothing is found.
 */
#include "base/FastStrings.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>

namespace {

// Windows-1252 bytes 0x80-0x9F as characters; 0 for the five unused bytes.
const char16_t HighControlBlock[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F a byte equals its Unicode number. An unused byte in that block, such as
// 0x81, is also returned as its own number and not as character 0.
QChar Decode(int byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(HighControlBlock[byte - 0x80] ? HighControlBlock[byte - 0x80] : byte);
    return QChar(byte);
}

// Gives the byte for a character, or -1 if the code page has none. U+0081 also gives -1, although
// Decode can produce it, and ExpectedCase then falls back to the original byte.
int Encode(QChar c) {
    // Returning U+0000 here keeps it out of the loop, where it would match the zero that marks an
    // unused byte.
    if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)) return c.unicode();
    for (int i = 0; i < 32; ++i)
        if (HighControlBlock[i] == c.unicode()) return 0x80 + i;
    return -1;
}

// The case mapping of the code page worked out through Unicode: a byte's
// character cased, and kept only when the result is a character of the
// code page again.
int ExpectedCase(int byte, bool upper) {
    const QChar c = Decode(byte);
    const QChar cased = upper ? c.toUpper() : c.toLower();
    const int encoded = Encode(cased);
    // Byte 0xFF is U+00FF, its capital is U+0178, and that encodes to 0x9F. Byte 0xB5 has the
    // capital U+039C, which the code page lacks, so it stays 0xB5.
    return encoded >= 0 ? encoded : byte;
}

// Reference search: every start offset, every byte through the table.
qsizetype NaiveFind(const QByteArray& source, const QByteArray& pattern, bool noCase) {
    // An empty pattern counts as not found, as it does for the tested functions.
    if (pattern.isEmpty() || pattern.size() > source.size()) return -1;
    for (qsizetype start = 0; start + pattern.size() <= source.size(); ++start) {
        bool match = true;
        for (qsizetype i = 0; i < pattern.size() && match; ++i) {
            // The cast matters because char may be signed: byte 0x9A would become a negative table
            // index.
            const auto a = std::uint8_t(source.at(start + i));
            const auto b = std::uint8_t(pattern.at(i));
            match = noCase ? UpperCaseTable[a] == UpperCaseTable[b] : a == b;
        }
        if (match) return start;
    }
    return -1;
}

} // namespace

class TTestFastStrings : public QObject {
    Q_OBJECT

private slots:
    void UpperCaseTableMatchesTheCodePage() {
        // Walks through all 256 values, so bytes without a capital are also checked to map to
        // themselves.
        for (int i = 0; i < 256; ++i)
            QVERIFY2(UpperCaseTable[i] == ExpectedCase(i, true),
                     qPrintable(QStringLiteral("byte 0x%1").arg(i, 2, 16, QLatin1Char('0'))));
        // The cases the brief names, spelt out.
        QCOMPARE(UpperCaseTable[0x9A], 0x8A);
        QCOMPARE(UpperCaseTable[0x9C], 0x8C);
        QCOMPARE(UpperCaseTable[0x9E], 0x8E);
        QCOMPARE(UpperCaseTable[0xFF], 0x9F);
        QCOMPARE(UpperCaseTable[0xE9], 0xC9);
        // 0xF7 is the division sign in the middle of the lower-case letters 0xE0 to 0xFE. A rule
        // that subtracts 0x20 across that range would wrongly turn it into 0xD7.
        QCOMPARE(UpperCaseTable[0xF7], 0xF7);
        QCOMPARE(UpperCaseTable[0xDF], 0xDF);
        QCOMPARE(UpperCaseTable[0xB5], 0xB5);
        QCOMPARE(UpperCaseTable[0x83], 0x83);
        QCOMPARE(UpperCaseTable['z'], 'Z');
        QCOMPARE(UpperCaseTable['Z'], 'Z');
        // The character right after z, which catches a range that runs one too far.
        QCOMPARE(UpperCaseTable['{'], '{');
    }

    void LowerCaseTableIsTheInverse() {
        for (int i = 0; i < 256; ++i)
            QVERIFY2(LowerCaseTable[i] == ExpectedCase(i, false),
                     qPrintable(QStringLiteral("byte 0x%1").arg(i, 2, 16, QLatin1Char('0'))));
        QCOMPARE(LowerCaseTable[0x9F], 0xFF);
        QCOMPARE(LowerCaseTable[0x8A], 0x9A);
    }

    void FindBytesRefusesEmptyAndLongPatterns() {
        const char source[] = "abc";
        // The last two arguments are the lengths of source and pattern. A length of zero or less
        // gives null, even though the pattern has text.
        QVERIFY(!FindBytes(source, "a", 3, 0));
        QVERIFY(!FindBytes(source, "a", 3, -1));
        QVERIFY(!FindBytes(source, "abcd", 3, 4));
        QVERIFY(!FindBytesNoCase(source, "ABCD", 3, 4));
        QCOMPARE(FindBytes(source, "abc", 3, 3), source);
        // A match on the very last byte guards against a loop that stops one offset early.
        QCOMPARE(FindBytes(source, "c", 3, 1), source + 2);
        QVERIFY(!FindBytes(source, "C", 3, 1));
        QCOMPARE(FindBytesNoCase(source, "C", 3, 1), source + 2);
    }

    void FindBytesAgreesWithAPlainSearch() {
        // Small alphabets make near-misses at the first, last and middle
        // bytes common, which is where a search that compares out of order
        // goes wrong.
        const QByteArray alphabet("aAbB\x9a\x8a\xff\x9f");
        QRandomGenerator random(20240607);
        for (int round = 0; round < 3000; ++round) {
            QByteArray source, pattern;
            // The upper bound is excluded, so sources have 0 to 39 bytes and patterns 1 to 5. Some
            // patterns are therefore longer than their source and must not be found.
            const int sourceLength = random.bounded(0, 40);
            const int patternLength = random.bounded(1, 6);
            for (int i = 0; i < sourceLength; ++i)
                source.append(alphabet.at(random.bounded(int(alphabet.size()))));
            for (int i = 0; i < patternLength; ++i)
                pattern.append(alphabet.at(random.bounded(int(alphabet.size()))));
            for (bool noCase : {false, true}) {
                const char* hit = noCase ? FindBytesNoCase(source.constData(), pattern.constData(),
                                                           source.size(), pattern.size())
                                         : FindBytes(source.constData(), pattern.constData(), source.size(),
                                                     pattern.size());
                // Turns the pointer into an offset, with -1 for null, to match what NaiveFind
                // returns.
                const qsizetype got = hit ? hit - source.constData() : -1;
                QCOMPARE(got, NaiveFind(source, pattern, noCase));
            }
        }
    }

    void TextPosFindsFromTheStartPosition_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("find");
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<qsizetype>("exact");
        QTest::addColumn<qsizetype>("noCase");
        QTest::newRow("marker from 1") << QByteArray("see http://x") << QByteArray("HTTP:") << qsizetype(1)
                                       << qsizetype(0) << qsizetype(5);
        // The match begins at position 5, so a search starting at 6 must miss it. The row before
        // starts at 1 and finds it.
        QTest::newRow("marker from 6") << QByteArray("see http://x") << QByteArray("HTTP:") << qsizetype(6)
                                       << qsizetype(0) << qsizetype(0);
        QTest::newRow("exact case") << QByteArray("see http://x") << QByteArray("http:") << qsizetype(1)
                                    << qsizetype(5) << qsizetype(5);
        QTest::newRow("found at start position")
            << QByteArray("abab") << QByteArray("ab") << qsizetype(3) << qsizetype(3) << qsizetype(3);
        QTest::newRow("at the very end")
            << QByteArray("abc") << QByteArray("c") << qsizetype(1) << qsizetype(3) << qsizetype(3);
        QTest::newRow("start past the end")
            << QByteArray("abc") << QByteArray("c") << qsizetype(4) << qsizetype(0) << qsizetype(0);
        QTest::newRow("empty find") << QByteArray("abc") << QByteArray() << qsizetype(1) << qsizetype(0)
                                    << qsizetype(0);
        QTest::newRow("empty source")
            << QByteArray() << QByteArray("a") << qsizetype(1) << qsizetype(0) << qsizetype(0);
        QTest::newRow("code page letters") << QByteArray("x \x9a\xe9") << QByteArray("\x8a\xc9")
                                           << qsizetype(1) << qsizetype(0) << qsizetype(3);
        // The sharp s is one byte and is not expanded to SS, so the text stays at five bytes and
        // cannot hold the six of STRASS.
        QTest::newRow("sharp s has no capital")
            << QByteArray("stra\xdf") << QByteArray("STRASS") << qsizetype(1) << qsizetype(0) << qsizetype(0);
    }
    void TextPosFindsFromTheStartPosition() {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, find);
        QFETCH(qsizetype, start);
        QFETCH(qsizetype, exact);
        QFETCH(qsizetype, noCase);
        QCOMPARE(TextPos(source, find, start), exact);
        QCOMPARE(TextPosNoCase(source, find, start), noCase);
    }

    void TextPosStopsAtTheGivenSourceLength() {
        const QByteArray source("abcdef");
        // In this form the lengths of source and find come before the start position. The match
        // covers positions 5 and 6, so it is found with a source length of 6 but not with 5.
        QCOMPARE(TextPos(source, "ef", 6, 2, 1), 5);
        QCOMPARE(TextPos(source, "ef", 5, 2, 1), 0);
        QCOMPARE(TextPosNoCase(source, "EF", 5, 2, 1), 0);
        // Only the first bytes of find when its length says so.
        QCOMPARE(TextPos(source, "cdXX", 6, 2, 1), 3);
        // Lengths beyond the texts are cut to them.
        QCOMPARE(TextPos(source, "ef", 100, 50, 1), 5);
    }

    void ReplaceAllText_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("find");
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QByteArray>("expected");
        // After a match the search goes on behind it, so aaaa holds two matches and not three.
        // With aaa, the last a is left over and copied.
        QTest::newRow("no overlap") << QByteArray("aaaa") << QByteArray("aa") << QByteArray("b") << false
                                    << QByteArray("bb");
        QTest::newRow("empty replacement")
            << QByteArray("aaaa") << QByteArray("aa") << QByteArray() << false << QByteArray();
        QTest::newRow("empty find keeps the text")
            << QByteArray("keep me") << QByteArray() << QByteArray("x") << false << QByteArray("keep me");
        QTest::newRow("empty source")
            << QByteArray() << QByteArray("a") << QByteArray("b") << false << QByteArray();
        QTest::newRow("odd leftover")
            << QByteArray("aaa") << QByteArray("aa") << QByteArray("b") << false << QByteArray("ba");
        QTest::newRow("without regard to case") << QByteArray("A&NBSP;b&nbsp;") << QByteArray("&nbsp;")
                                                << QByteArray(" ") << false << QByteArray("A b ");
        QTest::newRow("case sensitive") << QByteArray("A&NBSP;b&nbsp;") << QByteArray("&nbsp;")
                                        << QByteArray(" ") << true << QByteArray("A&NBSP;b ");
        QTest::newRow("longer replacement")
            << QByteArray("<x><x>") << QByteArray("x") << QByteArray("a much longer name") << true
            << QByteArray("<a much longer name><a much longer name>");
        QTest::newRow("find longer than text")
            << QByteArray("ab") << QByteArray("abc") << QByteArray("z") << true << QByteArray("ab");
        QTest::newRow("nothing found")
            << QByteArray("abc") << QByteArray("x") << QByteArray("yy") << true << QByteArray("abc");
        // The first two bytes match through the case table and become S. The last byte equals only
        // the second half of the pattern and stays.
        QTest::newRow("code page letters") << QByteArray("\x9a\xe9t\xe9") << QByteArray("\x8a\xc9")
                                           << QByteArray("S") << false << QByteArray("St\xe9");
    }
    void ReplaceAllText() {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, find);
        QFETCH(QByteArray, replacement);
        QFETCH(bool, caseSensitive);
        QFETCH(QByteArray, expected);
        // The leading colons reach the tested function, which this method's name would otherwise
        // hide.
        QCOMPARE(::ReplaceAllText(source, find, replacement, caseSensitive), expected);
    }

    void ReplaceAllTextGrowsItsBufferCorrectly() {
        // Replacements far longer and far shorter than find, over a text big
        // enough to make the buffer grow many times.
        QRandomGenerator random(7);
        QByteArray source;
        // With four equally likely characters, about one position in sixteen starts an ab, or some
        // 12500 matches. At 300 bytes per replacement the result grows to several million bytes.
        for (int i = 0; i < 200000; ++i)
            source.append("ab-["[random.bounded(4)]);
        for (const QByteArray& replacement : {QByteArray(300, 'R'), QByteArray("r"), QByteArray()}) {
            QByteArray expected = source;
            // QByteArray's own replace serves as the reference. It respects case, hence the true
            // in the call below.
            expected.replace("ab", replacement);
            QCOMPARE(::ReplaceAllText(source, "ab", replacement, true), expected);
        }
    }

    void CopyBytesHandlesOverlap() {
        char buffer[] = "abcdef";
        // The source comes first, then the target, here two bytes further on. Copying from the
        // front would overwrite c and d before they are read and give ababab.
        CopyBytes(buffer, buffer + 2, 4);
        QCOMPARE(QByteArray(buffer), QByteArray("ababcd"));
        char back[] = "abcdef";
        // The opposite overlap: copying from the back would give efefef. The direction therefore
        // has to depend on which of the two lies first.
        CopyBytes(back + 2, back, 4);
        QCOMPARE(QByteArray(back), QByteArray("cdefef"));
        // A count of zero must leave the buffer as it was.
        CopyBytes(back, back + 1, 0);
        QCOMPARE(QByteArray(back), QByteArray("cdefef"));
    }
};

QTEST_GUILESS_MAIN(TTestFastStrings)
#include "tst_faststrings.moc"
