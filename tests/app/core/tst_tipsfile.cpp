/*
 * Checks how the bytes of a tips file become a list of tips. ParseTips does the splitting at
 * marker lines and is tested alone on byte arrays; LoadTipsFile adds the reading of a file, and
 * TipsFilePath says where in the resource folder that file is. The last test runs the parser over
 * the tips file shipped with the program, so a slip in that text shows up here.
 */
#include "app/core/TipsFile.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestTipsFile : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void keepsAtMostMaxTips();
    void missingOrUnreadableFileHasNoTips();
    void shippedTipsFileReads();
};

void TestTipsFile::parse_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tips");

    QTest::newRow("crlf") << QByteArray("First\r\n[EndOfPelmo]\r\nSecond\r\n[EndOfPelmo]\r\n")
                          << QStringList{"First", "Second"};
    // A lone CR ends a line just as LF does, and the last marker counts even without a line end
    // after it.
    QTest::newRow("lf and lone cr") << QByteArray("First\n[EndOfPelmo]\rSecond\n[EndOfPelmo]")
                                    << QStringList{"First", "Second"};
    // A tip is added when its marker is met, so text after the last marker is dropped.
    QTest::newRow("last tip without marker is no tip")
        << QByteArray("Kept\n[EndOfPelmo]\nLost at the end\n") << QStringList{"Kept"};
    // Line ends inside a tip come out as CR LF whatever the file used; blanks and empty lines are
    // cut only at the tip's two ends.
    QTest::newRow("lines joined with crlf, blank lines inside kept, around trimmed")
        << QByteArray("\n\n  \tLine one\n\nLine three\n \n\n[EndOfPelmo]\n")
        << QStringList{"Line one\r\n\r\nLine three"};
    // The marker is the whole line exactly: a trailing blank or another
    // letter case makes it part of the tip's text.
    QTest::newRow("marker with trailing blank is text")
        << QByteArray("One\n[EndOfPelmo] \nTwo\n[EndOfPelmo]\n")
        << QStringList{"One\r\n[EndOfPelmo] \r\nTwo"};
    QTest::newRow("marker letter case counts")
        << QByteArray("One\n[endofpelmo]\nTwo\n[EndOfPelmo]\n") << QStringList{"One\r\n[endofpelmo]\r\nTwo"};
    QTest::newRow("marker inside a line is text")
        << QByteArray("See [EndOfPelmo] here\n[EndOfPelmo]\n") << QStringList{"See [EndOfPelmo] here"};
    // The first marker closes a tip without lines, the second one a tip of a single blank line.
    // Both stay in the list as empty strings.
    QTest::newRow("empty tip between markers")
        << QByteArray("[EndOfPelmo]\n\n[EndOfPelmo]\n") << QStringList{"", ""};
    // In Windows-1252 the byte E9 is é and 80 is the euro sign; read as UTF-8 these bytes would be
    // invalid.
    QTest::newRow("code page text") << QByteArray("Caf\xE9 costs 5\x80\n[EndOfPelmo]\n")
                                    << QStringList{QStringLiteral("Caf\u00E9 costs 5\u20AC")};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestTipsFile::parse() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tips);
    QCOMPARE(ParseTips(bytes), tips);
}

void TestTipsFile::keepsAtMostMaxTips() {
    QByteArray bytes;
    // 300 tips go past the limit, and the number in each text tells which ones were kept.
    for (int i = 1; i <= 300; ++i)
        bytes += "Tip number " + QByteArray::number(i) + "\r\n[EndOfPelmo]\r\n";
    const QStringList tips = ParseTips(bytes);
    QCOMPARE(tips.size(), MaxTips);
    QCOMPARE(tips.first(), QStringLiteral("Tip number 1"));
    // The surplus is cut from the end: tips 1 to 254 stay, 255 to 300 are dropped.
    QCOMPARE(tips.last(), QStringLiteral("Tip number 254"));
}

void TestTipsFile::missingOrUnreadableFileHasNoTips() {
    TTestEnvironment environment;
    // Nothing has been written to the resource folder yet, so the file is missing.
    QVERIFY(LoadTipsFile(environment.ResourceDir() + "/Tips.txt").isEmpty());
    QVERIFY(LoadTipsFile(environment.ResourceDir()).isEmpty()); // a folder, not a file

    environment.WriteResource("Tips.txt", "Only tip\n[EndOfPelmo]\n");
    QCOMPARE(TipsFilePath(), environment.ResourceDir() + "/Tips.txt");
    QCOMPARE(LoadTipsFile(TipsFilePath()), QStringList{"Only tip"});
}

void TestTipsFile::shippedTipsFileReads() {
    // The fixtures macro is a string literal that joins with the relative part at compile time;
    // cleanPath then folds the ".." steps.
    const QString path = QDir::cleanPath(QStringLiteral(ORVELLE_FIXTURES "/../../resources/Tips.txt"));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    // The raw bytes are kept so that the markers can be counted without the parser.
    const QByteArray bytes = file.readAll();
    const QStringList tips = ParseTips(bytes);
    QVERIFY(tips.size() >= 12);
    // Every tip is closed by its marker, so none is lost at the end.
    QCOMPARE(tips.size(), int(bytes.count("\n[EndOfPelmo]")));
    for (const QString& tip : tips) {
        QVERIFY(!tip.isEmpty());
        // A marker line with a trailing blank would be taken as text and join two tips into one.
        QVERIFY2(!tip.contains(QLatin1String("EndOfPelmo")), qPrintable(tip));
    }
}

QTEST_GUILESS_MAIN(TestTipsFile)
#include "tst_tipsfile.moc"
