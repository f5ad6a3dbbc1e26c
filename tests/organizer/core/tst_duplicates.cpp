// The duplicate finder: which addresses count as the same, the rows it gives
// and their order, reading entries with pictures, and the list's cell texts.

#include "SearchFixtures.h"

#include "base/DateFunctions.h"
#include "organizer/core/DuplicateFinder.h"

#include <QtTest>

// Builds small folder trees in memory, runs FindDuplicates over them and compares the rows it
// returns. sameAddress runs once per row of sameAddress_data, with the two addresses in different
// folders. The later tests check the order of rows across nested folders, a folder whose stream
// breaks off midway, and the text DuplicateColumnText makes for a cell. Each test builds its own
// data, so they can run in any order.
class TestDuplicates : public QObject {
    Q_OBJECT

private slots:
    void sameAddress_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("duplicate");

        QTest::newRow("identical") << QByteArray("http://a.example/x") << QByteArray("http://a.example/x")
                                   << true;
        QTest::newRow("letter case") << QByteArray("http://a.example/x") << QByteArray("HTTP://A.example/x")
                                     << false;
        // Addresses are compared as they stand, byte for byte. This row and those below would be
        // equal under common URL normalising, yet must stay apart.
        QTest::newRow("trailing slash")
            << QByteArray("http://a.example") << QByteArray("http://a.example/") << false;
        QTest::newRow("scheme") << QByteArray("http://a.example/") << QByteArray("https://a.example/")
                                << false;
        QTest::newRow("www") << QByteArray("http://www.a.example/") << QByteArray("http://a.example/")
                             << false;
        QTest::newRow("blank at end")
            << QByteArray("http://a.example/") << QByteArray("http://a.example/ ") << false;
        QTest::newRow("escaped") << QByteArray("http://a.example/a b") << QByteArray("http://a.example/a%20b")
                                 << false;
        // Two bookmarks without an address match each other like any equal pair; an empty address
        // is not skipped.
        QTest::newRow("empty addresses") << QByteArray() << QByteArray() << true;
    }
    void sameAddress() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, duplicate);
        TBookmarkDocument document;
        TNode* root = AddFolder(document, nullptr, 0, "Bookmarks", {SearchRow(first, "one")});
        // The unique address must never appear in the result. The pair spans parent and child, so
        // a search within single folders would miss it.
        AddFolder(document, root, 1, "Sub",
                  {SearchRow(second, "two"), SearchRow("http://unique.example/", "u")});
        const TDuplicateScan scan = FindDuplicates(document);
        QVERIFY(scan.Damaged.isEmpty());
        // A match gives both occurrences, "one" and "two", not just the later one; otherwise there
        // are no rows at all.
        QCOMPARE(scan.Rows.size(), duplicate ? size_t(2) : size_t(0));
    }

    void everyOccurrenceInTreeOrder() {
        // Three of one address in two folders, each with its own title and
        // dates, among entries carrying pictures: the reader keeps step.
        TBookmarkDocument document;
        TURLData a1 = FullURLRow(1), a2 = FullURLRow(2), a3 = FullURLRow(3), b1 = FullURLRow(4),
                 b2 = FullURLRow(5);
        a1.SiteURL = a2.SiteURL = a3.SiteURL = "http://same.example/";
        b1.SiteURL = b2.SiteURL = "http://other.example/";
        // Rows 6 and 7 occur once each. They sit between the duplicates so that skipping an entry
        // with pictures is tested too.
        TNode* root = AddFolder(document, nullptr, 0, "Bookmarks", {a1, FullURLRow(6), b1});
        TNode* sub = AddFolder(document, root, 1, "Sub", {a2});
        AddFolder(document, sub, 2, "Deeper", {b2, FullURLRow(7)});
        AddFolder(document, root, 3, "Last", {a3});

        const TDuplicateScan scan = FindDuplicates(document);
        QByteArrayList titles;
        for (const TURLData& row : scan.Rows)
            titles << row.SiteTitle;
        // Rows follow the tree and are not grouped by address: a1 and b1 from the root, a2 from
        // Sub, b2 from Deeper, a3 from Last.
        QCOMPARE(titles,
                 (QByteArrayList{a1.SiteTitle, b1.SiteTitle, a2.SiteTitle, b2.SiteTitle, a3.SiteTitle}));
        QVERIFY(SameRecord(scan.Rows[2], a2)); // the whole record, dates included
        QCOMPARE(CountURLOccurrences(document, "http://same.example/"), 3);
        QCOMPARE(CountURLOccurrences(document, "http://SAME.example/"), 0);
    }

    void damagedFolderIsReported() {
        TBookmarkDocument document;
        TNode* root = AddFolder(document, nullptr, 0, "Bookmarks", {SearchRow("http://a.example/", "one")});
        TNode* broken = AddFolder(document, root, 1, "Broken", {SearchRow("http://a.example/", "two")});
        // The stream ends with a whole record for "three", followed by -5 where its description
        // length belongs, so that third entry can't be completed.
        document.Folder(broken)->Entries.Edit() +=
            EncodeURLRecord(SearchRow("http://a.example/", "three")) + Int32Bytes(-5);
        const TDuplicateScan scan = FindDuplicates(document);
        QCOMPARE(scan.Damaged.size(), 1);
        QVERIFY(scan.Damaged[0].contains("Broken"));
        // "one" and "two" pair up although the second lies in the damaged folder; "three" is left
        // out.
        QCOMPARE(scan.Rows.size(), size_t(2)); // the whole entries still count
    }

    void columnTexts() {
        // The record holds é as the single byte E9, while the cell text must be Unicode.
        TURLData row = SearchRow("http://caf\xe9.example/", "Caf\xe9");
        row.DateEntered = 45000.5;
        row.DateVisited = 1.0;
        QCOMPARE(DuplicateColumnText(row, dcNumber, 3, 0), QString("3"));
        QCOMPARE(DuplicateColumnText(row, dcTitle, 1, 0), QString::fromUtf8("Café"));
        QCOMPARE(DuplicateColumnText(row, dcURL, 1, 0), QString::fromUtf8("http://café.example/"));
        QCOMPARE(DuplicateColumnText(row, dcAdded, 1, 0), FormatDateTimeStyle(0, 45000.5));
        // The line above would also pass if both sides were empty, so this one proves a date is
        // shown.
        QVERIFY(!DuplicateColumnText(row, dcAdded, 1, 0).isEmpty());
        QVERIFY(DuplicateColumnText(row, dcLastVisit, 1, 0).isEmpty()); // 1.0 or less shows nothing
    }
};

QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
