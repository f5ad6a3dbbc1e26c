// Fragments of web pages that bring pictures into a note by their addresses.

#include "notes/core/NoteImport.h"

#include <QtTest>

class TestNoteImport : public QObject {
    Q_OBJECT
private slots:
    void pictureLocationsOfHtml_data();
    void pictureLocationsOfHtml();
};

// The rows fix an all-or-nothing rule: addresses come back only if the fragment holds nothing but
// pictures from the web. Text beside them, or one picture from elsewhere, gives an empty list.
void TestNoteImport::pictureLocationsOfHtml_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("locations");
    // The page title does not count as text, and &amp; in the address is decoded to &.
    QTest::newRow("a dragged picture")
        << QStringLiteral("<html><head><meta charset=\"utf-8\"><title>t</title></head><body><!--StartFragment-->"
                          "<img src=\"https://host.example/a.png?x=1&amp;y=2\" alt=\"a\"><!--EndFragment--></body>")
        << QStringList{"https://host.example/a.png?x=1&y=2"};
    // Single quotes, no quotes and upper-case tags are all read. The link's own address is left
    // out, the space and line break do not count as text, and the pictures keep their order.
    QTest::newRow("inside a link, two, other quotes")
        << QStringLiteral("<a href=\"http://x.example/\"><img alt='' src='http://x.example/1.jpg'></a>&nbsp;<br>"
                          "<IMG SRC=http://x.example/2.gif>")
        << QStringList{"http://x.example/1.jpg", "http://x.example/2.gif"};
    QTest::newRow("text beside the picture") << QStringLiteral("<p>Caption <img src=\"http://x.example/1.png\"></p>")
                                             << QStringList();
    QTest::newRow("no picture") << QStringLiteral("<b>bold</b>") << QStringList();
    QTest::newRow("a picture held in the page") << QStringLiteral("<img src=\"data:image/png;base64,AAAA\">")
                                                << QStringList();
    QTest::newRow("a local file") << QStringLiteral("<img src=\"file:///etc/passwd\">") << QStringList();
    QTest::newRow("relative address") << QStringLiteral("<img src=\"/a.png\">") << QStringList();
    // The ftp picture empties the list, though the http one alone would be accepted.
    QTest::newRow("one of two not on the web")
        << QStringLiteral("<img src=\"http://x.example/1.png\"><img src=\"ftp://x.example/2.png\">") << QStringList();
}

void TestNoteImport::pictureLocationsOfHtml() {
    QFETCH(QString, html);
    QFETCH(QStringList, locations);
    QCOMPARE(PictureLocationsOfHtml(html), locations);
}

// Only strings are handled, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestNoteImport)
#include "tst_note_import.moc"
