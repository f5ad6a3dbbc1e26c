/*
 * Checks the rules behind the browser's address box and its history dialog by calling free
 * functions on plain string lists, with no window open. Typed text is trimmed by GoAddress and
 * then put on top of the history by AddGoAddress, so the two are tested as one chain. The dialog
 * is tested in both directions: OpenHistoryDialog turns a history into sorted rows, and
 * HistoryFromRows turns edited rows back into a history. Slots ending in _data feed the slot of
 * the same name, and the tests share no state.
 */
#include "browser/core/AddressHistory.h"

#include <QTest>

using namespace AddressHistory;

class TAddressHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void Go_data();
    void Go();
    void RemoveIsExact();
    void SortKeepsLaterAdditionsOnTop();
    void StripParams_data();
    void StripParams();
    void BoxWidth_data();
    void BoxWidth();
    void DialogOpening_data();
    void DialogOpening();
    void DialogSave();
};

void TAddressHistoryTest::Go_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("history");
    const QStringList before{"http://b/", "http://A/"};
    QTest::newRow("new goes on top") << "http://c/"
                                     << "http://c/" << QStringList{"http://c/", "http://b/", "http://A/"};
    QTest::newRow("blanks trimmed") << " \thttp://c/ \r\n"
                                    << "http://c/" << QStringList{"http://c/", "http://b/", "http://A/"};
    QTest::newRow("present in another case: not added, not moved") << "HTTP://a/"
                                                                   << "HTTP://a/" << before;
    QTest::newRow("present exactly: not moved") << "http://A/"
                                                << "http://A/" << before;
    QTest::newRow("only blanks: nothing") << "   "
                                          << "" << before;
    QTest::newRow("inner blanks stay") << " a b "
                                       << "a b" << QStringList{"a b", "http://b/", "http://A/"};
}

void TAddressHistoryTest::Go() {
    QFETCH(QString, box);
    QFETCH(QString, address);
    QFETCH(QStringList, history);
    // Must equal the list called before in Go_data, because the rows that expect no change compare
    // against that one.
    QStringList list{"http://b/", "http://A/"};
    const QString go = GoAddress(box);
    QCOMPARE(go, address);
    AddGoAddress(list, go);
    QCOMPARE(list, history);
}

void TAddressHistoryTest::RemoveIsExact() {
    QStringList history{"http://a/", "HTTP://A/", "http://a/"};
    QVERIFY(!RemoveExact(history, "Http://a/"));
    QCOMPARE(history.size(), 3);
    // One call takes out the first exact copy and leaves the second at the end of the list.
    QVERIFY(RemoveExact(history, "http://a/"));
    QCOMPARE(history, (QStringList{"HTTP://A/", "http://a/"}));
}

void TAddressHistoryTest::SortKeepsLaterAdditionsOnTop() {
    QStringList history{"c", "B", "a", "b"};
    SortHistory(history);
    // Case is ignored in the order; by character code B would come before a.
    QCOMPARE(history, (QStringList{"a", "B", "b", "c"}));
    AddGoAddress(history, "0");
    QCOMPARE(history.first(), QStringLiteral("0"));
}

void TAddressHistoryTest::StripParams_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("two question marks") << "http://a/p?x=1?y=2"
                                        << "http://a/p";
    QTest::newRow("none") << "http://a/p#f"
                          << "http://a/p#f";
    QTest::newRow("first character") << "?q"
                                     << "";
}

void TAddressHistoryTest::StripParams() {
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    // The namespace is spelled out because inside the class the plain name would find this test's
    // own slot.
    QCOMPARE(AddressHistory::StripParams(text), stripped);
}

void TAddressHistoryTest::BoxWidth_data() {
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("box");
    // 279 - 230 gives 49, which is raised to the minimum of 50; 281 is the first width that passes
    // it, with 51.
    QTest::newRow("279") << 279 << 50;
    QTest::newRow("280") << 280 << 50;
    QTest::newRow("281") << 281 << 51;
    QTest::newRow("0") << 0 << 50;
    QTest::newRow("1000") << 1000 << 770;
}

void TAddressHistoryTest::BoxWidth() {
    QFETCH(int, bar);
    QFETCH(int, box);
    QCOMPARE(AddressBoxWidth(bar), box);
}

void TAddressHistoryTest::DialogOpening_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("historyAfter");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("focused");
    const QStringList history{"c", "a", "B", "a"};
    // The text goes to the end of the history, not to the top as with AddGoAddress.
    QTest::newRow("new text appended and selected")
        << "d" << QStringList{"c", "a", "B", "a", "d"} << QStringList{"a", "a", "B", "c", "d"}
        << QList<int>{4} << 4;
    QTest::newRow("present text: every exact copy selected, the last focused")
        << "a" << history << QStringList{"a", "a", "B", "c"} << QList<int>{0, 1} << 1;
    // Two kinds of match meet here: B counts as b when deciding whether to append, but a row is
    // selected on an exact match, so nothing is selected and the focus is -1.
    QTest::newRow("present in another case: not appended, none selected")
        << "b" << history << QStringList{"a", "a", "B", "c"} << QList<int>{} << -1;
    QTest::newRow("empty text") << "" << history << QStringList{"a", "a", "B", "c"} << QList<int>{} << -1;
}

void TAddressHistoryTest::DialogOpening() {
    QFETCH(QString, current);
    QFETCH(QStringList, historyAfter);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, selected);
    QFETCH(int, focused);
    QStringList history{"c", "a", "B", "a"};
    const THistoryDialogStart start = OpenHistoryDialog(current, history);
    // The history keeps an appended text even when the dialog is cancelled.
    QCOMPARE(history, historyAfter);
    QStringList items;
    QList<int> selectedRows;
    for (int i = 0; i < start.Rows.size(); ++i) {
        items.append(start.Rows[i].Item);
        if (start.Rows[i].Selected) selectedRows.append(i);
    }
    QCOMPARE(items, rows);
    QCOMPARE(selectedRows, selected);
    QCOMPARE(start.Focused, focused);
    QCOMPARE(CountText(int(start.Rows.size())), QStringLiteral("%1 items").arg(rows.size()));
}

void TAddressHistoryTest::DialogSave() {
    // Sorting gives the long text, m and z, so row 1 below is m.
    QStringList history{"z", QString(300, 'l'), "m"};
    THistoryDialogStart start = OpenHistoryDialog("", history);
    QCOMPARE(start.Rows[0].Item.size(), 255); // rows hold at most 255 characters
    start.Rows[1].Item = "  ";                // emptied by an edit
    start.Rows.append({" new one ", false});
    // Saved in the shown (sorted) order, trimmed, empty rows left out.
    QCOMPARE(HistoryFromRows(start.Rows), (QStringList{QString(255, 'l'), "z", "new one"}));
}

QTEST_GUILESS_MAIN(TAddressHistoryTest)
#include "tst_addresshistory.moc"
