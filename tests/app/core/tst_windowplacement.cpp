// Placement of secondary windows in their own subkeys.

#include "app/core/WindowPlacement.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"

#include <QtTest>

// Each test writes to the settings of its own TTestEnvironment, so no placement stored by one test
// is seen by another.
class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void nothingStoredGivesNothing();
    void writeAndReadBack_data();
    void writeAndReadBack();
    void maximisedKeepsTheBoundsStoredBefore();
    void wrongTypedValueIsMissing();
};

void TestWindowPlacement::nothingStoredGivesNothing() {
    TTestEnvironment env;
    const TWindowPlacement p = ReadWindowPlacement(env.Settings(), "ImageViewer");
    // The fields are optionals: an empty one means "not stored", which differs from a stored 0 or
    // false.
    QVERIFY(!p.Maximized && !p.Top && !p.Left && !p.Width && !p.Height);
    QVERIFY(!p.ShowMaximized());
}

void TestWindowPlacement::writeAndReadBack_data() {
    // The naming travels as an int, a type QTest columns take without a metatype declaration, and
    // is cast back in the test.
    QTest::addColumn<int>("names");
    QTest::addColumn<QString>("topName");
    QTest::newRow("plain") << int(TPlacementNames::pnPlain) << "Top";
    QTest::newRow("prefixed") << int(TPlacementNames::pnMainWindow) << "MainWindow.Top";
}

void TestWindowPlacement::writeAndReadBack() {
    QFETCH(int, names);
    QFETCH(QString, topName);
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    const auto naming = TPlacementNames(names);
    // The negative top is deliberate input: the value has to survive as a signed number.
    QVERIFY(WriteWindowPlacement(store, "QuickLinks", naming, false, -5, 20, 640, 480));

    const QString key = "Software\\Orvelle 3.00\\QuickLinks";
    // Reading the store directly pins the key and the value name. A round trip alone would still
    // pass if writer and reader changed their names together.
    QCOMPARE(store.ReadInteger(key, topName), std::optional<qint32>(-5));
    const TWindowPlacement p = ReadWindowPlacement(store, "QuickLinks", naming);
    QCOMPARE(p.Maximized, std::optional<bool>(false));
    QCOMPARE(p.Top, std::optional<qint32>(-5));
    QCOMPARE(p.Left, std::optional<qint32>(20));
    QCOMPARE(p.Width, std::optional<qint32>(640));
    QCOMPARE(p.Height, std::optional<qint32>(480));

    // The other naming finds nothing.
    const auto other =
        naming == TPlacementNames::pnPlain ? TPlacementNames::pnMainWindow : TPlacementNames::pnPlain;
    // Both namings share one subkey and differ in the value names, so "Top" and "MainWindow.Top"
    // must not be mixed up.
    QVERIFY(!ReadWindowPlacement(store, "QuickLinks", other).Top);
}

void TestWindowPlacement::maximisedKeepsTheBoundsStoredBefore() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    QVERIFY(WriteWindowPlacement(store, "LinkCheckForm", TPlacementNames::pnPlain, false, 1, 2, 300, 200));
    // With the maximised flag set, the bounds passed in are ignored: 1920 x 1080 is not stored and
    // 300 x 200 stays as the size to restore to.
    QVERIFY(WriteWindowPlacement(store, "LinkCheckForm", TPlacementNames::pnPlain, true, 0, 0, 1920, 1080));
    // Without a naming argument the plain names are read.
    const TWindowPlacement p = ReadWindowPlacement(store, "LinkCheckForm");
    QVERIFY(p.ShowMaximized());
    QCOMPARE(p.Width, std::optional<qint32>(300));
    QCOMPARE(p.Height, std::optional<qint32>(200));
}

void TestWindowPlacement::wrongTypedValueIsMissing() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    const QString key = "Software\\Orvelle 3.00\\PageProps";
    store.WriteString(key, "Maximized", "yes");
    // Text that looks like a number is not converted: "12" counts as missing.
    store.WriteString(key, "Top", "12");
    store.WriteInteger(key, "Left", 34);
    const TWindowPlacement p = ReadWindowPlacement(store, "PageProps");
    QVERIFY(!p.Maximized && !p.ShowMaximized());
    QVERIFY(!p.Top);
    // One bad value does not spoil the rest; the well-typed Left is still read.
    QCOMPARE(p.Left, std::optional<qint32>(34));
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
