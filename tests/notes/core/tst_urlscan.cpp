// Automatic links: which pieces of a text are addresses, and how a note's
// items are cut into link and plain text and turned back.

#include "notes/core/URLScan.h"

#include <QtTest>

namespace {

// The styles are set up before the text is added, since the style number is an index into that
// table. The tag is the link target stored with the item.
TCustomRVData OneText(const QString& text, const QByteArray& tag = {}, int styleNo = 0) {
    TCustomRVData document;
    ResetNotesStyles(document.Styles);
    document.AddText(text, styleNo, 0, 0, tag);
    return document;
}

// The returned function holds a reference to the document, so it must not outlive it. It works on
// the document's own style table, which lets a style that is looked up during a scan be used by
// the items at once.
TNoteLinkStyleFunc StyleOf(TCustomRVData& document) {
    return [&document](int styleNo, bool link) { return NoteLinkStyle(document.Styles, styleNo, link); };
}

// The items as "text|link" or "text" per item.
QStringList Pieces(const TCustomRVData& document) {
    // A piece counts as a link when its text style has Jump set; the item's tag plays no part.
    // Items that are not text are left out, so the list can be shorter than the document.
    QStringList pieces;
    for (int i = 0; i < document.ItemCount(); ++i) {
        const TRVTextItemInfo* text = document.TextItem(i);
        if (!text) continue;
        pieces << text->Text() + (document.TextStyleOf(*text).Jump ? QStringLiteral("|link") : QString());
    }
    return pieces;
}

} // namespace

class TestURLScan : public QObject {
    Q_OBJECT
private slots:
    void findLinks_data();
    void findLinks();
    void onePassAgreesWithPieceByPieceRules();
    void itemsAreCutIntoLinksAndPlainText_data();
    void itemsAreCutIntoLinksAndPlainText();
    void editedLinkReturnsToPlainText();
    void linkWithTargetIsLeftAlone();
    void linkStyleIsFoundAgainNotAddedEachTime();
};

void TestURLScan::findLinks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    // The helper exists so that rows can give their links as a braced list, which cannot stand
    // directly after the << operator.
    const auto row = [](const char* name, const QString& text, const QStringList& links) {
        QTest::newRow(name) << text << links;
    };
    row("www at index 0", "www.example.com", {"www.example.com"});
    row("http at index 0", "http://example.com/a?b=1", {"http://example.com/a?b=1"});
    row("https before full stop", "see https://example.com.", {"https://example.com"});
    row("ftp mid paragraph", "get ftp://files.example.com now", {"ftp://files.example.com"});
    row("ftp. host", "ftp.example.com", {"ftp.example.com"});
    // The link covers the address alone, without the "mailto:" in front of it.
    row("mailto at index 0", "mailto:jo@example.com", {"jo@example.com"});
    row("bare e-mail at index 0", "jo@example.com", {"jo@example.com"});
    row("e-mail mid paragraph", "write to jo@example.com, please", {"jo@example.com"});
    row("word, space, www, full stop", "Visit www.example.com.", {"www.example.com"});
    // A prefix need not start a word: the link begins at "http" and the x before it stays plain.
    row("http right after a letter", "xhttp://a.example", {"http://a.example"});
    // A prefix alone is not enough, since a link also needs a dot.
    row("HTTP without a dot", "HTTP://localhost", {});
    row("at-sign first", "@example.com", {});
    row("no dot after the at-sign", "jo@example", {});
    row("in parentheses", "(www.example.com)", {"www.example.com"});
    row("two addresses", "www.a.example and http://b.example;", {"www.a.example", "http://b.example"});
    row("plain words", "nothing to see here.", {});
    row("empty", "", {});
}

void TestURLScan::findLinks() {
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QStringList found;
    // Only the linked text is compared here; the positions are checked by the comparison with the
    // piece-by-piece rules below.
    for (const TLinkRange& range : URLScan::FindLinks(text)) found << text.mid(range.Start, range.Length);
    QCOMPARE(found, links);
}

// The cut of a whole text in one pass gives exactly what cutting piece by
// piece with NextPieceLength on the rest of the text gives, on texts built
// from the tokens the rules look at.
void TestURLScan::onePassAgreesWithPieceByPieceRules() {
    // This is the slow reference: p is where the rest of the text starts and r is how much is
    // left. NextPieceLength answers 1 when there is no piece before the next boundary, so one
    // character is skipped. Any other answer k gives a piece of k - 1 characters, so 5 means four
    // characters. Each round shortens the rest, which ends the loop.
    const auto pieceByPiece = [](QStringView text) {
        QList<TLinkRange> links;
        qsizetype p = 0;
        qsizetype r = text.size();
        while (r > 0) {
            qsizetype k = URLScan::NextPieceLength(text.mid(p, r));
            if (k == 1) {
                ++p;
                --r;
                continue;
            }
            // Zero means that no boundary was found, so the piece is all of the rest; r + 1 makes
            // k - 1 equal to r.
            if (k == 0) k = r + 1;
            QStringView piece = text.mid(p, k - 1);
            // At most one closing punctuation mark is dropped from the piece. The position below
            // still advances by the full k - 1, so the dropped mark is not looked at again.
            if (!piece.isEmpty() && QStringLiteral(" \"'();<>[],.:").contains(piece.back())) piece.chop(1);
            // A piece is a link when it has both a dot and a known prefix, or when it looks like
            // an e-mail address.
            if ((piece.contains(u'.') && URLScan::HasLinkPrefix(piece)) || URLScan::LooksLikeEmail(piece))
                links.append({int(p), int(piece.size())});
            p += k - 1;
            r -= k - 1;
        }
        return links;
    };
    // Mixed case tests that prefixes are matched regardless of case. U+017F, the long s, folds to
    // an ordinary s in Unicode, so it shows up a difference between two ways of ignoring case.
    const QStringList tokens = {"http:", "HTTPS://", "ftp:", "File:", "www.", "WwW.", "ftp.", "mailto:", "@",
                                "a", "xy", ".", ",", ":", " ", "\"", "'", "(", ")", ";", "<", ">", "[", "]",
                                "example", "com", "/", QStringLiteral("\u00e9"), QStringLiteral("\u017f")};
    // The fixed seed produces the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261218);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // The upper bound is exclusive, which gives 1 to 23 tokens.
        const int count = int(random.bounded(1, 24));
        for (int t = 0; t < count; ++t) text += tokens[random.bounded(int(tokens.size()))];
        const QList<TLinkRange> expected = pieceByPiece(text);
        const QList<TLinkRange> found = URLScan::FindLinks(text);
        // The failure message carries the generated text, which a plain comparison of the two
        // lists would not show.
        if (found != expected) QFAIL(qPrintable(QStringLiteral("differs for \"%1\"").arg(text)));
    }
}

void TestURLScan::itemsAreCutIntoLinksAndPlainText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("address at index 0") << "www.example.com is it"
                                        << QStringList{"www.example.com|link", " is it"};
    QTest::newRow("address in the middle") << "see http://example.com/x here"
                                           << QStringList{"see ", "http://example.com/x|link", " here"};
    QTest::newRow("address before punctuation") << "at jo@example.com."
                                                << QStringList{"at ", "jo@example.com|link", "."};
    QTest::newRow("whole item") << "https://example.com" << QStringList{"https://example.com|link"};
    QTest::newRow("nothing") << "plain" << QStringList{"plain"};
    // The arrow has no single-byte form in Windows-1252, so this row also takes wide text through
    // saving and loading.
    QTest::newRow("UTF-16 text") << QStringLiteral("→ www.example.com")
                                 << QStringList{QStringLiteral("→ "), "www.example.com|link"};
}

void TestURLScan::itemsAreCutIntoLinksAndPlainText() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    TCustomRVData document = OneText(text);
    const bool changed = DetectLinks(document, false, StyleOf(document));
    QCOMPARE(Pieces(document), pieces);
    // A change is expected when the text was cut or when its only piece became a link. For "plain"
    // neither holds, so the result must be false.
    QCOMPARE(changed, pieces.size() > 1 || pieces.value(0).endsWith("|link"));
    // Every piece after the first continues the paragraph.
    for (int i = 1; i < document.ItemCount(); ++i) QVERIFY(document.Item(i).SameAsPrev());
    // The document still writes and reads back.
    TCustomRVData back;
    TRVFReadReport report;
    back.LoadRVFFromBytes(document.SaveRVFToBytes(), &report);
    QVERIFY(report.Complete);
    QCOMPARE(Pieces(back), pieces);

    // Cleared, no link is left and the text is whole; a second scan finds
    // the same links.
    ClearAutoLinks(document, StyleOf(document));
    QVERIFY(!Pieces(document).join(QString()).contains(QStringLiteral("|link")));
    // The joined text is compared and not the number of items, so clearing may leave the text in
    // several items.
    QCOMPARE(Pieces(document).join(QString()), text);
    DetectLinks(document, false, StyleOf(document));
    QCOMPARE(Pieces(document), pieces);
}

// Item 1 is the link because the first scan cuts the text into "go ", the address and " now". Its
// new text is no address, so the second scan must not make it a link again.
void TestURLScan::editedLinkReturnsToPlainText() {
    TCustomRVData document = OneText(QStringLiteral("go www.example.com now"));
    DetectLinks(document, false, StyleOf(document));
    auto& link = static_cast<TRVTextItemInfo&>(document.Item(1));
    link.SetText(QStringLiteral("nowhere"), false);
    QVERIFY(ClearAutoLinks(document, StyleOf(document)));
    DetectLinks(document, false, StyleOf(document));
    QCOMPARE(Pieces(document).join(QString()), QStringLiteral("go nowhere now"));
    const TFontInfo& plain = document.TextStyleOf(document.Item(1));
    QCOMPARE(plain.FontName, QStringLiteral("Verdana"));
    QCOMPARE(plain.Size, 8);
    // The expected colour is clWindowText, not the clBlack with which the reset text style is
    // encoded in the style tests.
    QCOMPARE(plain.Color, clWindowText);
    QCOMPARE(plain.Style, 0u);
}

void TestURLScan::linkWithTargetIsLeftAlone() {
    // Link text with a stored target is a link the user has: never cut, never cleared.
    TCustomRVData document = OneText(QStringLiteral("docs at www.example.com"), "https://target.example/");
    ClearAutoLinks(document, StyleOf(document));
    DetectLinks(document, false, StyleOf(document));
    QCOMPARE(Pieces(document), QStringList{"docs at www.example.com|link"});
    QCOMPARE(document.Item(0).Tag, QByteArray("https://target.example/"));
    ClearAutoLinks(document, StyleOf(document));
    QCOMPARE(Pieces(document), QStringList{"docs at www.example.com|link"});
}

void TestURLScan::linkStyleIsFoundAgainNotAddedEachTime() {
    TCustomRVData document = OneText(QStringLiteral("a www.example.com b"));
    // One full round of detecting, clearing and detecting comes before the count, so that the
    // styles needed for links and for plain text are already in the table. The three rounds after
    // it must then find those styles and add none.
    DetectLinks(document, false, StyleOf(document));
    ClearAutoLinks(document, StyleOf(document));
    DetectLinks(document, false, StyleOf(document));
    const auto styles = document.Styles.TextStyles.size();
    for (int i = 0; i < 3; ++i) {
        ClearAutoLinks(document, StyleOf(document));
        DetectLinks(document, false, StyleOf(document));
    }
    QCOMPARE(document.Styles.TextStyles.size(), styles);
}

// The scan needs no application object or event loop, so the test runs without one.
QTEST_APPLESS_MAIN(TestURLScan)
#include "tst_urlscan.moc"
