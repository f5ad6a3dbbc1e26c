// Face arithmetic of the picture buttons: shades, element placement, the
// greyed glyph and caption accelerators.

#include "controls/core/ButtonFaces.h"

#include <QTest>

// Qt Test finds tests by slot name: Origin runs once for each row that Origin_data adds, so a pair
// like this has to be renamed together.
class TButtonFacesTest : public QObject {
    Q_OBJECT
private slots:
    void Shades() {
        // Each channel moves by 64 and is held within 0 to 255: 10 becomes 74, while 200 + 64 =
        // 264 stops at 255. In the darker shade 10 - 64 stops at 0.
        QCOMPARE(LighterShade(QColor(10, 200, 255)), QColor(74, 255, 255));
        QCOMPARE(DarkerShade(QColor(10, 200, 255)), QColor(0, 136, 191));
    }

    void Origin_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QPoint>("origin");
        // An 80 x 30 button, a 17 x 9 glyph, offset 4.
        QTest::newRow("centre") << int(bgpCentre) << QPoint(31, 10);
        QTest::newRow("left") << int(bgpLeft) << QPoint(4, 10);
        // The far sides subtract both the glyph and the offset: 80 - 17 - 4 = 59 here, and 30 - 9
        // - 4 = 17 for the bottom.
        QTest::newRow("right") << int(bgpRight) << QPoint(59, 10);
        QTest::newRow("top") << int(bgpTop) << QPoint(31, 4);
        QTest::newRow("bottom") << int(bgpBottom) << QPoint(31, 17);
    }
    void Origin() {
        QFETCH(int, position);
        QFETCH(QPoint, origin);
        QCOMPARE(ElementOrigin(TButtonElementPosition(position), QSize(80, 30), QSize(17, 9), 4), origin);
    }

    void OriginTruncatesTowardZero() {
        // (10 - 13) / 2 is -1, not -2.
        QCOMPARE(ElementOrigin(bgpCentre, QSize(10, 10), QSize(13, 13), 0), QPoint(-1, -1));
    }

    void DisabledGlyphKeepsKeyColour() {
        QImage glyph(3, 1, QImage::Format_RGB32);
        glyph.setPixel(0, 0, qRgb(255, 255, 255)); // key colour
        glyph.setPixel(1, 0, qRgb(0, 0, 0));
        glyph.setPixel(2, 0, qRgb(250, 10, 180));
        // Pixels of the key colour pass unchanged. In the others each channel is first brought
        // into 100 to 200, so 250 counts as 200 and 10 as 100; the weighted sum 35620 then gives
        // grey 139. The weights add up to 256, which is why black ends at exactly 100.
        const QImage disabled = DisabledGlyph(glyph, Qt::white);
        QCOMPARE(disabled.size(), glyph.size());
        QCOMPARE(disabled.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(disabled.pixel(1, 0), qRgb(100, 100, 100));
        // (77 * 200 + 150 * 100 + 29 * 180) >> 8
        const int grey = (77 * 200 + 150 * 100 + 29 * 180) >> 8;
        QCOMPARE(disabled.pixel(2, 0), qRgb(grey, grey, grey));
        QVERIFY(DisabledGlyph(QImage(), Qt::white).isNull());
    }

    void Accelerator_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("letter");
        QTest::newRow("first") << QStringLiteral("&Apply") << QStringLiteral("A");
        QTest::newRow("inside") << QStringLiteral("C&lose") << QStringLiteral("l");
        QTest::newRow("escaped") << QStringLiteral("Save && &Go") << QStringLiteral("G");
        QTest::newRow("only escaped") << QStringLiteral("A && B") << QString();
        QTest::newRow("trailing") << QStringLiteral("End&") << QString();
    }
    void Accelerator() {
        QFETCH(QString, caption);
        QFETCH(QString, letter);
        const QChar ch = CaptionAccelerator(caption);
        // A null QChar means no accelerator. It is mapped to an empty string by hand, because
        // QString(QChar()) would hold one null character and differ from the empty string in the
        // row.
        QCOMPARE(ch.isNull() ? QString() : QString(ch), letter);
    }
};

QTEST_GUILESS_MAIN(TButtonFacesTest)
#include "tst_buttonfaces.moc"
