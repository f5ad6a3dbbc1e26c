/*
 * Checks the conversion between hot key text and a key sequence in both directions. Accepted text
 * is read, compared with the expected key, written out in its standard form and read once more.
 * Refused text must give an empty sequence, the same value that "None" stands for, so a caller
 * cannot tell the two apart by the key alone.
 */
#include "app/core/HotKeyText.h"

#include <QTest>

class THotKeyTextTest : public QObject {
    Q_OBJECT
private slots:
    void RoundTrip_data();
    void RoundTrip();
    void NoKey_data();
    void NoKey();
};

void THotKeyTextTest::RoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("written");

    QTest::newRow("ctrl+shift letter")
        << "Ctrl+Shift+A" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A) << "Ctrl+Shift+A";
    // The order typed does not matter, but the written form has a fixed one: Ctrl, Alt, Shift,
    // then the key.
    QTest::newRow("modifiers in another order")
        << "Shift+Ctrl+A" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A) << "Ctrl+Shift+A";
    QTest::newRow("alt function key") << "Alt+F5" << QKeySequence(Qt::ALT | Qt::Key_F5) << "Alt+F5";
    QTest::newRow("all three") << "Ctrl+Alt+Shift+Ins"
                               << QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Insert)
                               << "Ctrl+Alt+Shift+Ins";
    QTest::newRow("key alone") << "F12" << QKeySequence(Qt::Key_F12) << "F12";
    QTest::newRow("digit") << "Ctrl+7" << QKeySequence(Qt::CTRL | Qt::Key_7) << "Ctrl+7";
    QTest::newRow("spaces around") << "  Ctrl+B " << QKeySequence(Qt::CTRL | Qt::Key_B) << "Ctrl+B";
    QTest::newRow("none") << "None" << QKeySequence() << "None";
    QTest::newRow("none in other case") << "NONE" << QKeySequence() << "None";
    // Empty text and "None" read alike, and both are written as "None".
    QTest::newRow("empty") << "" << QKeySequence() << "None";
}

void THotKeyTextTest::RoundTrip() {
    QFETCH(QString, text);
    QFETCH(QKeySequence, key);
    QFETCH(QString, written);
    const QKeySequence read = HotKeyFromText(text);
    QCOMPARE(read, key);
    QCOMPARE(HotKeyToText(read), written);
    // The written form may differ from the text that was read, so it has to lead back to the same
    // key by itself.
    QCOMPARE(HotKeyFromText(HotKeyToText(read)), key);
}

// Text that is no single key with Shift, Ctrl or Alt gives no key, so no
// other key than the one shown is ever registered.
void THotKeyTextTest::NoKey_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown key name") << "Ctrl+Foo";
    // A key sequence can hold several keys in a row, but a hot key is one, so this is refused as a
    // whole and not cut to Ctrl+A.
    QTest::newRow("two keys in a row") << "Ctrl+A, Ctrl+B";
    QTest::newRow("meta") << "Meta+A";
    // Must not be taken for the plain digit 5, which is a different key.
    QTest::newRow("keypad") << "Num+5";
    QTest::newRow("modifier alone") << "Ctrl";
    QTest::newRow("modifier with modifier") << "Shift+Alt";
    QTest::newRow("dangling plus") << "Ctrl+";
}

void THotKeyTextTest::NoKey() {
    QFETCH(QString, text);
    // On failure the message shows which key was read instead of none.
    QVERIFY2(HotKeyFromText(text).isEmpty(), qPrintable(HotKeyFromText(text).toString()));
}

QTEST_GUILESS_MAIN(THotKeyTextTest)
#include "tst_hotkeytext.moc"
