// Importing bookmarks of other programs: the three converters to the outline
// text, and the outline read into a folder subtree of the open document.

#include "BookmarkFixtures.h"
#include "organizer/core/ImportConverters.h"
#include "organizer/core/ImportOutline.h"
#include "organizer/core/URLEntryStream.h"
#include "platform/AnsiCodec.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <random>
#include <sys/stat.h>

using namespace Imports;

namespace {

// The macro has to expand to a string literal, because the compiler joins it with the text that
// follows it.
QString Fixture(const QString& name) {
    return QStringLiteral(ORVELLE_FIXTURES "/imports/") + name;
}

// The outline without the dates behind its bookmark lines (they are local
// times, tested on their own).
QByteArray WithoutDates(QByteArray outline) {
    // Matches a tab, two numbers parted by a semicolon, and the line end, which the replacement
    // puts back. Going through Latin-1 and back maps each byte to itself, so code page letters
    // such as 0xE9 come out unchanged.
    static const QRegularExpression dates(QStringLiteral("\t[0-9.]+;[0-9.]+\r\n"));
    return QString::fromLatin1(outline).replace(dates, QStringLiteral("\r\n")).toLatin1();
}

// The address appears twice, first as BASEURL in another section. A reader that took whatever line
// ends in URL= would seem to work here, so the section rules have separate rows in
// internetShortcutURL_data.
QByteArray Shortcut(const QByteArray& url) {
    return "[DEFAULT]\r\nBASEURL=" + url + "\r\n[InternetShortcut]\r\nURL=" + url + "\r\nIconIndex=0\r\n";
}

// The first node of the tree is the document's root folder, under which imports are placed.
TNode* RootFolder(const TBookmarkDocument& document) {
    return document.Folders.GetFirst();
}

} // namespace

class TImportsTest : public QObject {
    Q_OBJECT
private slots:
    void netscapeOutline();
    void operaOutline();
    void headersAreCheckedExactly_data();
    void headersAreCheckedExactly();
    void convertersReportMissingSourcesQuietly();
    void favoritesOutline();
    void favoritesNeverLeaveTheChosenFolder();
    void internetShortcutURL_data();
    void internetShortcutURL();
    void htmlEntities_data();
    void htmlEntities();
    void htmlLineParts();
    void outlineDepthIsBounded();
    void outlineTree_data();
    void outlineTree();
    void importedRecords();
    void sameNamedFolderIsReplaced();
    void rootAndOldFolderAreSafeFromOddOutlines();
    void missingOutlineChangesNothing();
    void endToEndGivesTheSameTreeFromEachSource();
    void realExportsImportWhole_data();
    void realExportsImportWhole();
    void addressesAndDatesKept();
    void quickTextPathReadsAsTheCarefulOne_data();
    void quickTextPathReadsAsTheCarefulOne();
    void manyDatesConvertAsOneAcrossSummerTime();
    void progressIsToldAndEnds();
};

// The outline form of a title as the careful path makes it: decoded as
// UTF-8, references decoded, trimmed, in the code page, controls blanked.
void TImportsTest::quickTextPathReadsAsTheCarefulOne_data() {
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("plain") << QByteArray("  Plain title ");
    QTest::newRow("latin-1 letters and amp") << QByteArray("Caf\xC3\xA9 page &amp; more");
    // The bytes C2 A0 are a no-break space in UTF-8. Written that way or as a reference, it must
    // be trimmed at the ends like an ordinary space, which leaves just x.
    QTest::newRow("no-break spaces trimmed") << QByteArray("\xC2\xA0&nbsp;x&#160;\xC2\xA0");
    // The outer tab and line end are trimmed. The tab in the middle exists only after decoding and
    // is then blanked, giving "a b"; left in, it would be read as the separator before the dates.
    QTest::newRow("control inside") << QByteArray("\ta&#9;b\r\n");
    QTest::newRow("named letters") << QByteArray("&eacute;t&eacute; &Uuml;ber &lt;b&gt; &quot;q&quot;");
    // 1114112 is 0x110000, one past the last Unicode character. Together with 0 and the surrogate
    // D800 it decodes to the replacement character, which the code page lacks, so the text counts
    // as not whole.
    QTest::newRow("numeric") << QByteArray("&#x41;&#65;&#X42;&#0;&#xD800;&#1114112;");
    // Unknown, unfinished and empty references all stay as they are written, and so does a lone
    // ampersand.
    QTest::newRow("not references") << QByteArray("a & b &amp c &unknown; d &#; &#x; &toolongreference;");
    // The euro sign is a single byte, 0x80, in Windows-1252 but does not exist in Latin-1. A
    // shortcut that treats the two as the same would lose it.
    QTest::newRow("euro: code page only") << QByteArray("&euro;5 \xE2\x82\xAC6");
    QTest::newRow("outside the code page") << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC &#x65E5;");
    // C2 85 is the next-line character, U+0085. Qt counts it as white space, so it is trimmed from
    // both ends even though it is no ASCII blank.
    QTest::newRow("next line character") << QByteArray("\xC2\x85x\xC2\x85");
    // C3 must be followed by a continuation byte and FF is not valid anywhere in UTF-8, so both
    // become replacement characters.
    QTest::newRow("broken UTF-8") << QByteArray("a\xC3(b\xFF");
    QTest::newRow("letter after ampersand") << QByteArray("&\xC3\xA9t\xC3\xA9;");
}

void TImportsTest::quickTextPathReadsAsTheCarefulOne() {
    QFETCH(QByteArray, html);
    TImportCounts careful;
    bool lossless = true;
    // Decoding comes before trimming so that blanks written as references at the ends go too, and
    // the conversion to the code page comes last because the blanking below works on bytes.
    QByteArray expected =
        AnsiCodec::FromUnicode(DecodeHtmlEntities(QString::fromUtf8(html)).trimmed(), &lossless);
    // The cast matters where char is signed: 0xE9 would be negative there, count as less than 0x20
    // and be wiped out.
    for (char& c : expected)
        if (uchar(c) < 0x20 || uchar(c) == 0x7F) c = ' ';
    TImportCounts counts;
    QCOMPARE(OutlineTextFromHtml(html, counts), expected);
    // The counter goes up once for a text that lost something, however many characters were lost.
    QCOMPARE(counts.NotWhole, lossless ? 0 : 1);
}

// Dates in no order around both summer-time changes of a zone that has
// them: each converts exactly as the one-date conversion does.
void TImportsTest::manyDatesConvertAsOneAcrossSummerTime() {
    // Null when the variable is not set, which the end of the test tells apart from a variable
    // that is set but empty.
    const QByteArray oldZone = qgetenv("TZ");
    // Berlin is one hour ahead of UTC in winter and two in summer. tzset makes the C library take
    // up the new value.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const qint64 spring = 1679792400; // 2023-03-26 01:00 UTC
    const qint64 autumn = 1698541200; // 2023-10-29 01:00 UTC
    std::vector<qint64> seconds;
    // The last two bases are the starts of 2000 and 2038 in UTC, both in winter time and far away
    // from the two changes.
    for (qint64 base : {spring, autumn, qint64(946684800), qint64(2145916800)})
        for (qint64 step : {-7200, -3601, -3600, -1, 0, 1, 59, 3599, 3600, 7200, 86400})
            seconds.push_back(base + step);
    // Values this large are in finer units than seconds and have to be recognised by their size.
    seconds.push_back(1700000000123LL);    // milliseconds
    seconds.push_back(1700000000123456LL); // microseconds
    // Zero and negative values are no usable dates in an export, but both conversions must still
    // agree on them.
    seconds.push_back(0);
    seconds.push_back(-5);
    // A fixed seed gives the same order on each run, so a failure can be repeated. The mixing
    // makes neighbouring dates jump between years and between summer and winter time.
    std::mt19937 shuffle(7);
    std::shuffle(seconds.begin(), seconds.end(), shuffle);
    // One object converts the whole list. Whatever it keeps from one date to the next must not
    // spill over to a date with another offset.
    TUnixDates dates;
    for (qint64 value : seconds)
        QCOMPARE(dates.ToDate(value), UnixTimeToDate(value));
    // The two sides of the spring change are an hour and a second apart in
    // local time (02:00 does not exist that day).
    QVERIFY(dates.ToDate(spring) - dates.ToDate(spring - 1) > 3600.0 / 86400);
    // Later tests in this process work with local times too, so the zone is put back as it was,
    // including not set at all.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

void TImportsTest::progressIsToldAndEnds() {
    // One folder F holds all 20000 bookmarks, enough for progress to be reported on the way and
    // not just at the end.
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>F</H3>\n<DL><p>\n";
    for (int i = 0; i < 20000; ++i)
        html += "<DT><A HREF=\"http://site" + QByteArray::number(i) + ".example/\">Page " + QByteArray::number(i) +
                "</A>\n";
    html += "</DL><p>\n</DL><p>\n";
    // The rules for both stages: no report goes above its total or falls behind the one before it,
    // and the last report reaches the total, so a progress bar fills up. QVERIFY leaves just this
    // lambda when it fails, not the test around it.
    const auto check = [](const QList<std::pair<qint64, qint64>>& told) {
        QVERIFY(told.size() >= 2); // on the way, and at the end
        for (qsizetype i = 0; i < told.size(); ++i) {
            QVERIFY(told[i].first <= told[i].second);
            if (i > 0) QVERIFY(told[i].first >= told[i - 1].first);
        }
        QCOMPARE(told.last().first, told.last().second);
    };
    QList<std::pair<qint64, qint64>> told;
    QByteArray outline;
    QVERIFY(NetscapeToOutline(html, outline, nullptr, nullptr, nullptr,
                              [&told](qint64 done, qint64 total) { told.append({done, total}); }));
    check(told);
    // The converter measures progress in bytes of the source text, not in bookmarks.
    QCOMPARE(told.last().second, qint64(html.size()));
    // The list is shared by both callbacks. Without clearing it, the second stage would seem to
    // jump back from the first one's end.
    told.clear();
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    const TOutlineImportResult result = ImportOutlineText(
        document, outline, 45000, [&told](qint64 done, qint64 total) { told.append({done, total}); });
    QCOMPARE(result.Bookmarks, 20000);
    check(told);
    // The second stage counts in bytes of the outline, which has a different length than the
    // source.
    QCOMPARE(told.last().second, qint64(outline.size()));
}

void TImportsTest::addressesAndDatesKept() {
    QByteArray outline;
    // The first address holds a euro sign and a Cyrillic letter, written as UTF-8 bytes. The
    // second bookmark has no dates at all.
    QVERIFY(NetscapeToOutline("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><DT><A HREF=\"http://a.example/\xE2\x82\xAC?q=\xD0\x96\" "
                              "ADD_DATE=\"1700000000\" LAST_VISIT=\"1700000500\">a</A>"
                              "<DT><A HREF=\"http://b.example/\">b</A></DL>",
                              outline));
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    // The last argument is the time of the import, counted in days. It becomes the entry date of
    // bookmarks that bring none.
    TOutlineImportResult result = ImportOutlineText(document, outline, 40000);
    std::vector<TURLData> rows;
    QVERIFY(URLEntryStream::Decode(document.Folder(result.TopFolder)->Entries, rows));
    QCOMPARE(rows.size(), size_t(2));
    // Each byte of the UTF-8 form is percent-encoded, E2 82 AC for the euro sign and D0 96 for the
    // letter. The result is plain ASCII and loses nothing in the code page.
    QCOMPARE(rows[0].SiteURL, QByteArray("http://a.example/%E2%82%AC?q=%D0%96"));
    QCOMPARE(rows[0].DateEntered, UnixTimeToDate(1700000000));
    QCOMPARE(rows[0].DateVisited, UnixTimeToDate(1700000500));
    QCOMPARE(rows[1].DateEntered, 40000.0); // none given: the import's time
    // A visit is not made up: without a date in the source it stays 0, while the entry date falls
    // back to the import's time.
    QCOMPARE(rows[1].DateVisited, 0.0);

    // Both the outline and the rows are used again from here on. The converter and the decoder
    // have to replace what is in them, or row 0 below would still be the old bookmark.
    QVERIFY(OperaToOutline("Opera Hotlist version 2.0\n#URL\n\tNAME=o\n\tURL=http://o/\n\tCREATED=1600000000\n"
                           "\tVISITED=1600000100\n",
                           outline));
    result = ImportOutlineText(document, outline, 40000);
    QVERIFY(URLEntryStream::Decode(document.Folder(result.TopFolder)->Entries, rows));
    QCOMPARE(rows[0].DateEntered, UnixTimeToDate(1600000000));
    QCOMPARE(rows[0].DateVisited, UnixTimeToDate(1600000100));
    // An international host goes into its ASCII form.
    QCOMPARE(StoredAddress(QStringLiteral("http://b\u00fccher.example/")), QByteArray("http://xn--bcher-kva.example/"));
}

// The ways real exports of other browsers lost bookmarks: each source goes
// through its converter and the outline reader into a fresh tree.
void TImportsTest::realExportsImportWhole_data() {
    QTest::addColumn<bool>("opera");
    QTest::addColumn<QByteArray>("source");
    // Written by FolderAsText: the folder's name, then in braces the titles of its bookmarks
    // followed by its sub-folders in the same form.
    QTest::addColumn<QByteArray>("tree");
    // Bookmarks left out and, in the next column, texts that lost characters or were cut. Both are
    // sums over the converter and the outline reader.
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("notWhole");
    const QByteArray ns = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
    // These sources declare UTF-8 in the options line. Without it a hotlist is read as
    // Windows-1252.
    const QByteArray op = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n";

    QTest::newRow("byte-order mark before the header")
        << false << "\xEF\xBB\xBF" + ns + "<DL><DT><A HREF=\"http://a/\">Caf\xC3\xA9</A></DL>"
        << QByteArray("Netscape/Mozilla Bookmarks{Caf\xe9}") << 0 << 0;
    // C3 A9 is one accented e in UTF-8 but two letters in the code page. Valid UTF-8 is taken as
    // such even when nothing declares it, and the title is stored as the single byte E9.
    QTest::newRow("no charset, valid UTF-8")
        << false << ns + "<DL><DT><A HREF=\"http://a/\">Caf\xC3\xA9</A></DL>"
        << QByteArray("Netscape/Mozilla Bookmarks{Caf\xe9}") << 0 << 0;
    // E9 followed by an end tag is not valid UTF-8, so this source is read in the code page. It
    // must give the same tree as the two rows before it.
    QTest::newRow("no charset, code page")
        << false << ns + "<DL><DT><A HREF=\"http://a/\">Caf\xE9</A></DL>"
        << QByteArray("Netscape/Mozilla Bookmarks{Caf\xe9}") << 0 << 0;
    // The inner list belongs to F, and its end tag leads back to the top folder, so t is a
    // bookmark there. It is printed before F because bookmarks come before sub-folders in the
    // notation.
    QTest::newRow("tags in small letters, whole file on one line")
        << false
        << QByteArray("<!doctype netscape-bookmark-file-1><dl><p><dt><h3>F</h3><dl><p><dt><a href='https://b/' "
                      "add_date=1>b</a></dl><p><dt><a href=http://t/>t</a></dl>")
        << QByteArray("Netscape/Mozilla Bookmarks{t,F{b}}") << 0 << 0;
    // The open entry a is ended by the next DT and kept. The two end tags in front must not push
    // the depth below zero, and the javascript address accounts for the one skipped bookmark.
    QTest::newRow("damaged: entry left open, stray end tags")
        << false << ns + "</DL></DL><DL><DT><A HREF=\"http://a/\">a<DT><A HREF=\"javascript:x\">j</A></DL>"
        << QByteArray("Netscape/Mozilla Bookmarks{a}") << 1 << 0;
    // The Cyrillic letter becomes a question mark in the title and is counted once. The address
    // holds such characters as well but does not add to the count, as percent-encoding keeps them.
    QTest::newRow("title outside the code page counted, address percent-encoded")
        << false << ns + "<DL><DT><A HREF=\"http://a.example/\xE2\x82\xAC?q=\xD0\x96\">\xD0\x96 x</A></DL>"
        << QByteArray("Netscape/Mozilla Bookmarks{? x}") << 0 << 1;
    // The empty URL value ends at its own line. The first entry is counted as skipped and the
    // second one arrives in full.
    QTest::newRow("opera: empty address does not swallow what follows")
        << true
        << op + "#URL\n\tNAME=empty\n\tURL=\n\n#URL\n\tNAME=second\n\tURL=http://s/\n"
        << QByteArray("Opera Bookmarks{second}") << 1 << 0;
    // The line with a single minus sign closes the folder.
    QTest::newRow("opera: keys indented with spaces")
        << true << op + "#FOLDER\n    NAME=F\n\n#URL\n    NAME=n\n    URL=http://u/\n-\n"
        << QByteArray("Opera Bookmarks{F{n}}") << 0 << 0;
    // The note has a NAME key too. If its block were still read as part of the folder, F would end
    // up being called "note text".
    QTest::newRow("opera: a note ends the folder block before it")
        << true
        << op + "#FOLDER\n\tNAME=F\n\n#NOTE\n\tNAME=note text\n\n#URL\n\tNAME=n\n\tURL=http://u/\n-\n"
        << QByteArray("Opera Bookmarks{F{n}}") << 0 << 0;
    QTest::newRow("opera: an address that is no address")
        << true << op + "#URL\n\tNAME=mail\n\tURL=mailto:x@y\n\n#URL\n\tNAME=n\n\tURL=http://u/\n"
        << QByteArray("Opera Bookmarks{n}") << 1 << 0;
}

void TImportsTest::realExportsImportWhole() {
    QFETCH(bool, opera);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, tree);
    QFETCH(int, skipped);
    QFETCH(int, notWhole);
    QByteArray outline;
    TImportCounts counts;
    QVERIFY(opera ? OperaToOutline(source, outline, nullptr, nullptr, &counts)
                  : NetscapeToOutline(source, outline, nullptr, nullptr, &counts));
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    const TOutlineImportResult result = ImportOutlineText(document, outline, 40000);
    QCOMPARE(FolderAsText(document.Folders, result.TopFolder), tree);
    // A bookmark can be dropped in either stage, so only the sum says whether anything went
    // missing between source and tree.
    QCOMPARE(counts.Skipped + result.SkippedLines, skipped);
    QCOMPARE(counts.NotWhole + result.CutTexts, notWhole);
}

void TImportsTest::netscapeOutline() {
    QTemporaryDir dir;
    // The temp folder does not exist yet; the converter has to make it before writing.
    const TConvertResult result = ConvertNetscapeBookmarks(Fixture("netscape.html"), dir.filePath("temp"));
    QVERIFY2(result.Ok(), qPrintable(result.Message));
    QCOMPARE(result.OutlineFile, dir.filePath("temp/netscape_bookmarks.txt"));
    // The dates depend on the time zone of the machine, so they are taken out and the rest is
    // compared byte for byte.
    QCOMPARE(WithoutDates(FileBytes(result.OutlineFile)), FileBytes(Fixture("netscape_outline.txt")));
    // The source's dates ride behind the bookmark's line.
    QVERIFY(FileBytes(result.OutlineFile).contains("a1 & more\t" + QByteArray::number(UnixTimeToDate(1700000002), 'f', 8) + ";0\r\n"));
    QCOMPARE(result.Counts.Skipped, 2); // ftp and place: said, not silently dropped
    QCOMPARE(result.FolderLines, 2);
    // Bookmark lines are counted apart from the folder lines, and the skipped entries are in
    // neither of the two.
    QCOMPARE(result.BookmarkLines, 5); // https is taken, ftp is not
}

void TImportsTest::operaOutline() {
    QTemporaryDir dir;
    const TConvertResult result = ConvertOperaHotlist(Fixture("opera.adr"), dir.filePath("temp"));
    QVERIFY2(result.Ok(), qPrintable(result.Message));
    QCOMPARE(result.OutlineFile, dir.filePath("temp/opera_bookmarks.txt"));
    QCOMPARE(WithoutDates(FileBytes(result.OutlineFile)), FileBytes(Fixture("opera_outline.txt")));
    // Without the encoding option the hotlist is Windows-1252, byte for byte.
    QByteArray outline;
    // A lone E9 is an accented e in the code page and would be broken as UTF-8, which shows which
    // of the two was used.
    QVERIFY(OperaToOutline("Opera Hotlist version 2.0\n#FOLDER\n\tNAME=caf\xe9\n", outline));
    // The outline starts with the name of the top folder without a tab, and a folder inside it has
    // one tab.
    QCOMPARE(outline, QByteArray("Opera Bookmarks\r\n\tcaf\xe9\r\n"));
    // Only the key URL gives the address, however the line is indented;
    // the first one counts.
    QVERIFY(OperaToOutline("Opera Hotlist version 2.0\n#URL\n\tNAME=n\n\tURL=http://u/\n"
                           "\tDISPLAY URL=http://display/\n\tDESCRIPTION=see URL=http://d/\nURL=http://w/\n",
                           outline));
    // A bookmark carries as many tabs as the folder it belongs to. For a bookmark of the top
    // folder that is none, so depth alone does not tell the two kinds of line apart.
    QCOMPARE(outline, QByteArray("Opera Bookmarks\r\nhttp://u/ | n\r\n"));
}

void TImportsTest::headersAreCheckedExactly_data() {
    QTest::addColumn<bool>("opera");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("netscape") << false << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n") << true;
    // A file that ends right behind the header is complete: it is accepted and gives an empty top
    // folder.
    QTest::newRow("netscape, no line end")
        << false << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>") << true;
    // Real exports write the header in either case, behind a byte-order
    // mark or blanks, or with the whole file on one line.
    QTest::newRow("netscape, other case")
        << false << QByteArray("<!doctype netscape-bookmark-file-1>\n") << true;
    QTest::newRow("netscape, trailing space")
        << false << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1> \n") << true;
    QTest::newRow("netscape, leading space and mark")
        << false << QByteArray("\xEF\xBB\xBF <!DOCTYPE NETSCAPE-Bookmark-file-1><DL></DL>") << true;
    // Being HTML is not enough, the doctype has to name the bookmark format.
    QTest::newRow("netscape, another doctype")
        << false << QByteArray("<!DOCTYPE html>\n") << false;
    QTest::newRow("empty") << false << QByteArray() << false;
    QTest::newRow("opera") << true << QByteArray("Opera Hotlist version 2.0\r\n") << true;
    // The version belongs to the header, so a hotlist of another version is refused.
    QTest::newRow("opera 1.0") << true << QByteArray("Opera Hotlist version 1.0\r\n") << false;
    // The length is passed because the data begins with a zero byte, which would otherwise end the
    // text at once.
    QTest::newRow("binary") << true << QByteArray("\0\xff\x01", 3) << false;
}

void TImportsTest::headersAreCheckedExactly() {
    QFETCH(bool, opera);
    QFETCH(QByteArray, source);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString file = dir.filePath("source");
    WriteFileBytes(file, source);
    const TConvertResult result = opera ? ConvertOperaHotlist(file, dir.filePath("temp"))
                                        : ConvertNetscapeBookmarks(file, dir.filePath("temp"));
    QCOMPARE(result.Ok(), accepted);
    if (accepted) {
        // The accepted sources hold no entries, so the outline is nothing but the line with the
        // top folder's name.
        QCOMPARE(FileBytes(result.OutlineFile),
                 TopFolderName(opera ? TImportSource::isOpera : TImportSource::isNetscape) + "\r\n");
    } else {
        QCOMPARE(result.Status, TConvertStatus::csNotValidSource);
        // A wrong file was chosen by the user and is worth a message, in contrast to a missing one
        // in the next test.
        QVERIFY(result.ShouldTell());
        QCOMPARE(result.Message,
                 opera ? QStringLiteral("This doesn't appear to be a valid Opera Hotlist file.")
                       : QStringLiteral("This doesn't appear to be a valid Netscape bookmarks file."));
        // The header must be checked before the temp folder is made, so that a refused source
        // leaves no trace on the disk.
        QVERIFY(!QFile::exists(dir.filePath("temp")));
    }
}

void TImportsTest::convertersReportMissingSourcesQuietly() {
    QTemporaryDir dir;
    const QString temp = dir.filePath("temp");
    // All three conversions run while the list is built, before the first check.
    for (const TConvertResult& result : {ConvertNetscapeBookmarks(dir.filePath("none.html"), temp),
                                         ConvertOperaHotlist(dir.filePath("none.adr"), temp),
                                         ConvertIEFavorites(dir.filePath("no folder"), temp)}) {
        QCOMPARE(result.Status, TConvertStatus::csSourceMissing);
        // A missing source is a status for the caller and nothing to bother the user with.
        QVERIFY(!result.ShouldTell());
    }
    // A "temp" that cannot be made: a file stands in its place.
    WriteFileBytes(temp, "in the way");
    const TConvertResult blocked = ConvertNetscapeBookmarks(Fixture("netscape.html"), temp);
    // The source is fine here, so the status must tell the temp folder's failure apart from a
    // missing source.
    QCOMPARE(blocked.Status, TConvertStatus::csNoTempFolder);
    QVERIFY(!blocked.ShouldTell());
    // An old outline is replaced whole by the next import of its kind.
    const QString temp2 = dir.filePath("temp2");
    // Leftover bytes of this filler behind or in place of the new outline would make the
    // comparison below fail.
    WriteFileBytes(temp2 + "/opera_bookmarks.txt", QByteArray(5000, 'x'));
    QVERIFY(ConvertOperaHotlist(Fixture("opera.adr"), temp2).Ok());
    QCOMPARE(WithoutDates(FileBytes(temp2 + "/opera_bookmarks.txt")), FileBytes(Fixture("opera_outline.txt")));
}

void TImportsTest::favoritesOutline() {
    QTemporaryDir dir;
    const QString fav = dir.filePath("Favorites");
    WriteFileBytes(fav + "/Zeta.url", Shortcut("http://zeta.example/"));
    // The ending is recognised in either case and is removed from the title.
    WriteFileBytes(fav + "/alpha.URL", Shortcut("http://alpha.example/"));
    WriteFileBytes(fav + "/Secure.url", Shortcut("https://secure.example/"));
    // A shortcut without an address has nothing to write and is left out, as are files with other
    // endings and folders whose name starts with a dot.
    WriteFileBytes(fav + "/No address.url", "[InternetShortcut]\r\nIconIndex=1\r\n");
    WriteFileBytes(fav + "/readme.txt", "http://not.a.shortcut/");
    WriteFileBytes(fav + "/Links/Sub/x.url", Shortcut("http://x.example/"));
    WriteFileBytes(fav + "/Links/l.url", Shortcut("http://l.example/"));
    WriteFileBytes(fav + "/.hidden/h.url", Shortcut("http://hidden.example/"));
    // A tab or line break inside a name would be read as structure in a format made of lines and
    // tabs. Both turn into spaces, and the accented letter goes into the code page.
    WriteFileBytes(fav + QString::fromUtf8("/Caf\u00e9\tline\nbreak/c.url"), Shortcut("http://c.example/"));

    const TConvertResult result = ConvertIEFavorites(fav, dir.filePath("temp"));
    // Shortcuts carry no dates into the outline, so the expected text can be compared directly,
    // without WithoutDates.
    QVERIFY(result.Ok());
    QCOMPARE(result.OutlineFile, dir.filePath("temp/ie_bookmarks.txt"));
    // A folder's shortcuts come before its sub-folders; names sorted without case.
    QCOMPARE(FileBytes(result.OutlineFile), QByteArray("Internet Explorer Bookmarks\r\n"
                                                     "http://alpha.example/ | alpha\r\n"
                                                     "https://secure.example/ | Secure\r\n"
                                                     "http://zeta.example/ | Zeta\r\n"
                                                     "\tCaf\xe9 line break\r\n"
                                                     "\thttp://c.example/ | c\r\n"
                                                     "\tLinks\r\n"
                                                     "\thttp://l.example/ | l\r\n"
                                                     "\t\tSub\r\n"
                                                     "\t\thttp://x.example/ | x\r\n"));
}

void TImportsTest::favoritesNeverLeaveTheChosenFolder() {
    QTemporaryDir dir;
    const QString fav = dir.filePath("Favorites");
    const QString outside = dir.filePath("Outside");
    WriteFileBytes(outside + "/secret.url", Shortcut("http://outside.example/"));
    // The one real shortcut inside the folder; the results further down must hold this and nothing
    // else.
    WriteFileBytes(fav + "/in.url", Shortcut("http://in.example/"));
    // Three links that would lead out of the folder or round in a circle: to a folder outside, to
    // a single file outside, and back to the folder being walked.
    QVERIFY(QFile::link(outside, fav + "/Linked folder"));
    QVERIFY(QFile::link(outside + "/secret.url", fav + "/linked.url"));
    QVERIFY(QFile::link(fav, fav + "/Loop"));
    // A pipe named like a shortcut or a source is never opened (it would block).
    QCOMPARE(::mkfifo(QFile::encodeName(fav + "/pipe.url").constData(), 0600), 0);
    // Opening a pipe for reading waits until somebody writes to it, so the file type has to be
    // looked at before the file is opened.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.html")).constData(), 0600), 0);
    QCOMPARE(ConvertNetscapeBookmarks(dir.filePath("pipe.html"), dir.filePath("temp")).Status,
             TConvertStatus::csSourceMissing);

    const TConvertResult result = ConvertIEFavorites(fav, dir.filePath("temp"));
    QVERIFY(result.Ok());
    // Neither the links nor the pipe leave a line, not even a folder line for a link that was not
    // followed.
    QCOMPARE(FileBytes(result.OutlineFile),
             QByteArray("Internet Explorer Bookmarks\r\nhttp://in.example/ | in\r\n"));

    // Nesting deeper than the bound is not entered, and the walk still ends.
    QString deep = fav;
    for (int i = 0; i < MaxFavoritesDepth + 3; ++i)
        deep += "/d";
    // The shortcut sits three levels below the deepest folder that is entered.
    WriteFileBytes(deep + "/too deep.url", Shortcut("http://deep.example/"));
    const TConvertResult nested = ConvertIEFavorites(fav, dir.filePath("temp"));
    QVERIFY(nested.Ok());
    // The walk writes one folder line per level down to the bound. The chosen folder itself is not
    // counted, since the top line stands for it.
    QCOMPARE(nested.FolderLines, MaxFavoritesDepth);
    QVERIFY(!FileBytes(nested.OutlineFile).contains("deep.example"));
}

void TImportsTest::internetShortcutURL_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("url");
    // This text also holds a BASEURL line in another section, which must not be taken for the
    // address.
    QTest::newRow("plain") << Shortcut("http://a.example/") << QByteArray("http://a.example/");
    // Section and key are compared without case, and the blanks around the equals sign and at the
    // end of the line are dropped.
    QTest::newRow("names without case, spaces trimmed")
        << QByteArray("[internetshortcut]\nurl = http://b.example/ \n") << QByteArray("http://b.example/");
    // The right section is there but empty, so the result is empty. An address from another
    // section does not step in.
    QTest::newRow("only its own section")
        << QByteArray("[Other]\nURL=http://o.example/\n[InternetShortcut]\n") << QByteArray();
    QTest::newRow("first of two") << QByteArray("[InternetShortcut]\nURL=http://1/\nURL=http://2/\n")
                                  << QByteArray("http://1/");
    // The line is split at the first equals sign, so the query of the address stays whole.
    QTest::newRow("value holds '='") << QByteArray("[InternetShortcut]\r\nURL=http://q/?a=b\r\n")
                                     << QByteArray("http://q/?a=b");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TImportsTest::internetShortcutURL() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, url);
    QCOMPARE(InternetShortcutURLFromText(text), url);
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath("s.url"), text);
    // Reading from a file must give the same address as reading the text directly.
    QCOMPARE(ReadInternetShortcutURL(dir.filePath("s.url")), url);
    // A missing file looks the same as a shortcut without an address: both give an empty result.
    QCOMPARE(ReadInternetShortcutURL(dir.filePath("missing.url")), QByteArray());
}

void TImportsTest::htmlEntities_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("five") << "&amp;&lt;&gt;&quot;&apos;"
                          << "&<>\"'";
    // The text is decoded in one pass. The & that comes out of the first reference is not joined
    // with the following lt; to form a new one.
    QTest::newRow("decoded once") << "&amp;lt; &amp;amp;"
                                  << "&lt; &amp;";
    // Decimal and hexadecimal numbers are both taken, with x in either case: 39 and 0x27 are the
    // same apostrophe.
    QTest::newRow("numeric") << "&#39;&#x27;&#X41;&#233;" << QString::fromUtf8("''A\u00e9");
    QTest::newRow("named Latin-1 and others")
        << "&eacute;&copy;&euro;&mdash;" << QString::fromUtf8("\u00e9\u00a9\u20ac\u2014");
    // The result is an ordinary space, not the no-break space that the reference stands for in
    // HTML, so that trimming and display treat it like any other.
    QTest::newRow("nbsp is a space") << "a&nbsp;b&#160;c"
                                     << "a b c";
    // Names are matched with their case, so &Amp; is unknown, and a number with letters that are
    // no digits is none. Such text is kept as written so that nothing gets lost.
    QTest::newRow("unknown stays") << "&bogus; &Amp; &#xZZ;"
                                   << "&bogus; &Amp; &#xZZ;";
    // The semicolon is required, which protects ordinary text such as AT&T.
    QTest::newRow("unterminated stays") << "AT&T & &amp"
                                        << "AT&T & &amp";
    // Zero, a surrogate and a value past 0x10FFFF become replacement characters. The last number
    // has too many digits to be taken as a reference at all and remains as text.
    QTest::newRow("out of range") << "&#0;&#xD800;&#x110000;&#99999999999;"
                                  << QString(3, QChar(0xFFFD)) + "&#99999999999;";
    // A character above U+FFFF takes two units in a QString, a surrogate pair, so writing one unit
    // per reference would fail here.
    QTest::newRow("beyond the BMP") << "&#x1F600;" << QString::fromUtf8("\U0001F600");
}

void TImportsTest::htmlEntities() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(DecodeHtmlEntities(html), text);
}

void TImportsTest::htmlLineParts() {
    // A '>' inside a quoted value does not end the tag.
    THtmlLine line = ParseHtmlLine(R"(<DT><A TITLE="a > b" HREF='http://x/?q="1"'>Text</A>)", false);
    QVERIFY(line.HasHref);
    // The value is in single quotes, so the double quotes within it belong to the address.
    QCOMPARE(line.Href, QStringLiteral("http://x/?q=\"1\""));
    QCOMPARE(line.Text, QStringLiteral("Text"));
    // A bare value runs to the next space, queries included.
    line = ParseHtmlLine("<DT><A href=http://x/?a=1&amp;b=2 ADD_DATE=1>T &lt;i&gt;</A>", false);
    // The space before ADD_DATE ends the value, and references are decoded in addresses as they
    // are in text.
    QCOMPARE(line.Href, QStringLiteral("http://x/?a=1&b=2"));
    // Tags are removed before references are decoded. The other way round, the written-out <i>
    // would turn into a tag and vanish from the title.
    QCOMPARE(line.Text, QStringLiteral("T <i>"));
    // No HREF; an unclosed tag hides the rest of the line.
    line = ParseHtmlLine("<DT><H3>Folder</H3><B unclosed text", false);
    // Whether there is an address is asked of HasHref; the line is a folder heading.
    QVERIFY(!line.HasHref);
    QCOMPARE(line.Text, QStringLiteral("Folder"));
    // An attribute named like HREF's tail is not HREF.
    line = ParseHtmlLine("<A XHREF=\"http://no/\" HREF=\"http://yes/\">", false);
    // The names have to match as a whole. Searching for HREF= inside the tag would find the first
    // attribute and return the wrong address.
    QCOMPARE(line.Href, QStringLiteral("http://yes/"));
    // UTF-8 when declared, Windows-1252 otherwise.
    QCOMPARE(ParseHtmlLine("caf\xc3\xa9", true).Text, QString::fromUtf8("caf\u00e9"));
    // The flag decides how the bytes are read, and both forms lead to the same text.
    QCOMPARE(ParseHtmlLine("caf\xe9", false).Text, QString::fromUtf8("caf\u00e9"));
}

void TImportsTest::outlineDepthIsBounded() {
    // A damaged file that opens more lists than it has folders must not make
    // the outline grow with the square of its size.
    QByteArray source = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
    // Fifty more lists than the bound are opened, and none of them has a heading.
    for (int i = 0; i < MaxOutlineDepth + 50; ++i)
        source += "<DL><p>\n";
    source += "<DT><H3>Deep</H3>\n<DT><A HREF=\"http://deep/\">d</A>\n";
    QByteArray outline;
    TImportCounts counts;
    QVERIFY(NetscapeToOutline(source, outline, nullptr, nullptr, &counts));
    // Both lines carry exactly the greatest number of tabs allowed. The excess levels are
    // flattened and the entries themselves are not lost.
    QCOMPARE(outline, "Netscape/Mozilla Bookmarks\r\n" + QByteArray(MaxOutlineDepth, '\t') + "Deep\r\n" +
                          QByteArray(MaxOutlineDepth, '\t') + "http://deep/ | d\r\n");
    QCOMPARE(counts.Flattened, 2); // both kept at the bound, and said
    // More list ends than starts: no TABs at all.
    QVERIFY(
        NetscapeToOutline("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n</DL>\n</DL>\n<DT><H3>F</H3>\n", outline));
    // The depth stops at zero when there are more ends than starts. A negative number of tabs
    // would spoil this line and the ones after it.
    QCOMPARE(outline, QByteArray("Netscape/Mozilla Bookmarks\r\nF\r\n"));

    // The reader keeps deeper lines at the bound.
    QByteArray text = "Top\r\n";
    // A chain in which folder Fn has n tabs, each one inside the folder before, going 20 levels
    // past the bound.
    for (int i = 1; i <= MaxOutlineDepth + 20; ++i)
        text += QByteArray(i, '\t') + "F" + QByteArray::number(i) + "\r\n";
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    const TOutlineImportResult result = ImportOutlineText(document, text, 1);
    // No folder is dropped: the count is the chain plus the top folder.
    QCOMPARE(result.Folders, MaxOutlineDepth + 21);
    // The lines beyond the bound become siblings at the deepest level, so the last line is still
    // the last node of the tree.
    TNode* last = document.Folders.GetLast();
    QCOMPARE(document.Folder(last)->FolderName, QByteArray("F") + QByteArray::number(MaxOutlineDepth + 20));
    QCOMPARE(document.Folder(last)->Level, MaxOutlineDepth);
    // The stored Level counts from the imported top folder, which has 0. That folder is a child of
    // the document's root, so the level in the tree is one higher.
    QCOMPARE(document.Folders.GetNodeLevel(last), MaxOutlineDepth + 1); // under the root now
}

void TImportsTest::outlineTree_data() {
    QTest::addColumn<QByteArray>("outline");
    // In the notation of FolderAsText, bookmarks stand before sub-folders whatever their order in
    // the outline. An @ marks a bookmark without a title, shown by its address.
    QTest::addColumn<QByteArray>("tree");
    // The line for a2 has one tab, like A, so it returns to A although B was opened in between. In
    // the same way t1, without a tab, goes to T.
    QTest::newRow("nested with a bookmark after a sub-folder")
        << QByteArray("T\r\n\tA\r\n\thttp://a1 | a1\r\n\t\tB\r\n\t\thttp://b1 | b1\r\n\thttp://a2 | "
                      "a2\r\nhttp://t1 | t1\r\n")
        << QByteArray("T{t1,A{a1,a2,B{b1}}}");
    // D has one tab, so B and C are closed and D becomes a child of T. The last line belongs to D
    // and not to E, because tabs decide and not the nearest folder line above.
    QTest::newRow("siblings and a return two levels up")
        << QByteArray("T\n\tA\n\t\tB\n\t\t\tC\n\tD\n\t\tE\n\thttp://d | d\n")
        << QByteArray("T{A{B{C{}}},D{d,E{}}}");
    // There is no folder yet to put the early bookmark into. It does not stop the import, which
    // starts with the first folder line.
    QTest::newRow("bookmark before the first folder is skipped")
        << QByteArray("http://early | early\nT\nhttp://t | t\n") << QByteArray("T{t}");
    QTest::newRow("folder names with www. or :// are bookmarks")
        << QByteArray("T\n\tSee WWW.example\n\tfile://x\n") << QByteArray("T{@See WWW.example,@file://x}");
    // The address ends at the first bar with its two spaces, so a title may hold bars itself.
    QTest::newRow("only the first bar splits")
        << QByteArray("T\nhttp://u | a | b\n") << QByteArray("T{a | b}");
    // The first line has nothing in front of the bar, the second has no space behind it. Neither
    // is split, and each line becomes an address as a whole, leading space included.
    QTest::newRow("a bar at the start does not split")
        << QByteArray("T\n | http://u\nhttp://v |x\n") << QByteArray("T{@ | http://u,@http://v |x}");
    // Deep has three tabs but its nearest folder is T, so it becomes T's child. The bookmark with
    // five tabs goes to Deep, and Back with one tab returns to T.
    QTest::newRow("a folder line jumping levels is a child")
        << QByteArray("T\n\t\t\tDeep\n\t\t\t\t\thttp://x | x\n\tBack\n") << QByteArray("T{Deep{x},Back{}}");
    // A second folder without tabs would be a second top folder. It becomes a child of the first,
    // Child is placed beside it, and t without a tab still goes to the top folder.
    QTest::newRow("a later depth-0 folder stays inside the top folder")
        << QByteArray("T\nStray\n\tChild\nhttp://t | t\n") << QByteArray("T{t,Stray{},Child{}}");
    QTest::newRow("line ends: LF, lone CR, none at the end")
        << QByteArray("T\r\tA\n\thttp://a | a\r\n\t\tB") << QByteArray("T{A{a,B{}}}");
    // A line without text is a folder without a name, shown as bare braces. Dropping it would move
    // the lines that follow to another parent.
    QTest::newRow("empty lines are folders") << QByteArray("T\n\n\tx\n") << QByteArray("T{{},x{}}");
}

void TImportsTest::outlineTree() {
    QFETCH(QByteArray, outline);
    QFETCH(QByteArray, tree);
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    const TOutlineImportResult result = ImportOutlineText(document, outline, 45000.5);
    QVERIFY(result.TopFolder);
    TNode* root = RootFolder(document);
    QCOMPARE(document.Folders.GetParent(result.TopFolder), root);
    // New imports go behind whatever the root already holds.
    QCOMPARE(document.Folders.GetLastChild(root), result.TopFolder);
    QCOMPARE(document.Folders.ChildCount(nullptr), 1); // nothing left beside the root
    QCOMPARE(FolderAsText(document.Folders, result.TopFolder), tree);
}

void TImportsTest::importedRecords() {
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    // Set apart from the IDs in the new tree, so that the two imported folders must get 501 and
    // 502 from the counter, in the order of their lines.
    document.FolderIDCounter = 500;
    // The three texts are longer than their fields: 100 bytes for a name that keeps 79, and 307
    // and 300 for an address and a title that keep 254.
    const QByteArray longName(100, 'n');
    const QByteArray longURL = "http://" + QByteArray(300, 'u');
    const QByteArray longTitle(300, 't');
    const QByteArray outline =
        "Top\r\n\t" + longName + "\r\n\t" + longURL + " | " + longTitle + "\r\n\thttp://b\r\n";
    const TOutlineImportResult result = ImportOutlineText(document, outline, 45000.25);
    QCOMPARE(result.Folders, 2);
    QCOMPARE(result.Bookmarks, 2);
    QCOMPARE(document.FolderIDCounter, 502);

    TFolderTree& tree = document.Folders;
    const TFolderData* top = document.Folder(result.TopFolder);
    QCOMPARE(top->FolderID, 501);
    QCOMPARE(top->FolderName, QByteArray("Top"));
    QCOMPARE(top->Level, 0);
    QCOMPARE(top->URLCount, 0);
    // A folder without bookmarks has no stream at all, rather than an empty one with a header.
    QVERIFY(top->Entries.isEmpty());
    QVERIFY(!top->Expanded);

    const TFolderData* sub = document.Folder(tree.GetFirstChild(result.TopFolder));
    QCOMPARE(sub->FolderID, 502);
    QCOMPARE(sub->FolderName, QByteArray(79, 'n'));
    QCOMPARE(sub->Level, 1);
    QCOMPARE(sub->URLCount, 2);
    QCOMPARE(sub->Marker, 0);
    QCOMPARE(sub->Icon, 0);
    // Each bookmark takes the same space whatever its texts: 1128 + 16 = 1144 bytes, so two make
    // 2288.
    QCOMPARE(sub->Entries.size(), 2 * (1128 + 16));

    std::vector<TURLData> rows;
    QVERIFY(URLEntryStream::Decode(sub->Entries, rows));
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].SiteURL, longURL.left(254));
    QCOMPARE(rows[0].SiteTitle, QByteArray(254, 't'));
    QCOMPARE(rows[1].SiteURL, QByteArray("http://b"));
    // Without a bar in the line the title is left empty; the address is not copied into it.
    QCOMPARE(rows[1].SiteTitle, QByteArray());
    for (const TURLData& row : rows) {
        QCOMPARE(row.DateEntered, 45000.25);
        // The rating of a new bookmark starts at -1, while the visits and the icon start at 0.
        QCOMPARE(row.Rating, -1);
        QCOMPARE(row.DateVisited, 0.0);
        QCOMPARE(row.NumOfVisits, 0);
        QCOMPARE(row.HotIcon, 0);
        QVERIFY(row.SiteComments.isEmpty() && row.Thumbnail.isEmpty() && row.PagePicture.isEmpty());
    }
    // The file layer takes the stream back as it is.
    QCOMPARE(URLEntryStream::CountEntries(sub->Entries), 2);
}

void TImportsTest::sameNamedFolderIsReplaced() {
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    TFolderTree& tree = document.Folders;
    TNode* root = RootFolder(document);
    // The first folder that a new document has under its root. The old import is hidden in it to
    // show that the search covers the whole tree and not only the root's children.
    TNode* folder1 = tree.GetFirstChild(root);
    // An earlier import, deep inside a user folder, named in other letter case.
    TFolderData old;
    old.FolderID = ++document.FolderIDCounter;
    old.FolderName = "netscape/MOZILLA bookmarks";
    TNode* oldNode = tree.AddChild(folder1, old);
    TFolderData oldChild;
    oldChild.FolderID = ++document.FolderIDCounter;
    oldChild.FolderName = "old child";
    tree.AddChild(oldNode, oldChild);
    // A folder whose name merely begins like the import's must survive, so names have to be
    // compared in full.
    TFolderData other;
    other.FolderID = ++document.FolderIDCounter;
    other.FolderName = "Netscape/Mozilla Bookmarks 2";
    tree.AddChild(folder1, other);
    QCOMPARE(FindFolderByNameNoCase(tree, "Netscape/Mozilla Bookmarks"), oldNode);
    // The focus is on the very folder that will be deleted, which means the import has to move it
    // before the node is gone.
    tree.SetFocusedNode(oldNode);

    // Sorting follows the tree's own comparison, by name here.
    tree.OnCompareNodes = [&tree](TNode* a, TNode* b, int) {
        return tree.GetNodeData(a)->FolderName.compare(tree.GetNodeData(b)->FolderName);
    };
    // The sort state tells the tree to sort, and by which column. The import is expected to follow
    // it without being told.
    tree.SetSortState(0, TSortDirection::sdAscending);
    // Records what the event passed, because looking at FocusedNode alone would not show that
    // listeners were told.
    TNode* focusedAtEvent = nullptr;
    tree.OnFocusChanged = [&focusedAtEvent](TNode* node) { focusedAtEvent = node; };

    // Zed comes before Alpha in the outline, so the order found afterwards shows whether sorting
    // took place.
    const TOutlineImportResult result =
        ImportOutlineText(document, "Netscape/Mozilla Bookmarks\r\n\tZed\r\n\tAlpha\r\nhttp://x | x\r\n", 1);
    QVERIFY(result.ReplacedOldFolder);
    // The old folder goes together with everything in it; the two trees are not merged.
    QVERIFY(!FindFolderByNameNoCase(tree, "old child"));
    QCOMPARE(FindFolderByNameNoCase(tree, "Netscape/Mozilla Bookmarks"), result.TopFolder);
    QVERIFY(FindFolderByNameNoCase(tree, "Netscape/Mozilla Bookmarks 2"));
    // The new folder is the root's last child, sorted inside, revealed,
    // selected and focused.
    QCOMPARE(tree.GetLastChild(root), result.TopFolder);
    QCOMPARE(FolderAsText(tree, result.TopFolder), QByteArray("Netscape/Mozilla Bookmarks{x,Alpha{},Zed{}}"));
    QCOMPARE(tree.FocusedNode(), result.TopFolder);
    QCOMPARE(focusedAtEvent, result.TopFolder);
    QVERIFY(tree.IsSelected(result.TopFolder));
    // The selection is replaced and not extended, so commands that work on selected folders act on
    // the new one alone.
    QCOMPARE(tree.SelectedCount(), 1);
    QVERIFY(tree.IsExpanded(root));
    // The tree is left out of its update state; while it lasted, the changes would not be shown.
    QVERIFY(!tree.IsUpdating());

    // Importing again replaces the first import.
    const int before = tree.TotalCount();
    const TOutlineImportResult again =
        ImportOutlineText(document, "Netscape/Mozilla Bookmarks\r\n\tZed\r\n\tAlpha\r\n", 1);
    QVERIFY(again.ReplacedOldFolder);
    // Both outlines make three folders, and bookmarks are no nodes of the tree. A first import
    // left standing beside the second would raise the count.
    QCOMPARE(tree.TotalCount(), before);
}

void TImportsTest::rootAndOldFolderAreSafeFromOddOutlines() {
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    TFolderTree& tree = document.Folders;
    TNode* root = RootFolder(document);
    // A top folder named like the root never takes the root's place.
    TOutlineImportResult result = ImportOutlineText(document, "bookmarks\r\nhttp://x | x\r\n", 1);
    // The names match when case is ignored, so the search for an old folder has to pass over the
    // root. Deleting it would take the whole document along.
    QVERIFY(!result.ReplacedOldFolder);
    QCOMPARE(RootFolder(document), root);
    QCOMPARE(tree.GetParent(result.TopFolder), root);
    QCOMPARE(FolderAsText(tree, result.TopFolder), QByteArray("bookmarks{x}"));

    // Without a folder line nothing is made, and the folder that first line
    // names is left alone.
    const int count = tree.TotalCount();
    // Remembered with the folder count, to show that a failed import uses up no IDs either.
    const qint32 counter = document.FolderIDCounter;
    result = ImportOutlineText(document, "http://www.example | Folder 1\r\n\thttp://y | y\r\n", 1);
    QVERIFY(!result.TopFolder);
    QVERIFY(!result.ReplacedOldFolder);
    // Both lines are bookmarks with no folder before them, and both are counted as skipped.
    QCOMPARE(result.SkippedLines, 2);
    QCOMPARE(tree.TotalCount(), count);
    QCOMPARE(document.FolderIDCounter, counter);
    // The update state must be closed on this early way out as well, not just after an import that
    // worked.
    QVERIFY(!tree.IsUpdating());

    // Nothing at all.
    result = ImportOutlineText(document, QByteArray(), 1);
    // An empty text ends the same way: no top folder, and the tree as it was.
    QVERIFY(!result.TopFolder);
    QCOMPARE(tree.TotalCount(), count);
}

void TImportsTest::missingOutlineChangesNothing() {
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    const int count = document.Folders.TotalCount();
    QTemporaryDir dir;
    const TOutlineImportResult result = ImportOutlineFile(document, dir.filePath("none.txt"));
    // A missing file is told by FileFound alone. Error stays empty, so a caller has to check both.
    QVERIFY(!result.FileFound);
    QVERIFY(result.Error.isEmpty());
    QCOMPARE(document.Folders.TotalCount(), count);
}

void TImportsTest::endToEndGivesTheSameTreeFromEachSource() {
    QTemporaryDir dir;
    // The three converters can share one folder because each writes an outline with a name of its
    // own.
    const QString temp = dir.filePath("temp");
    TBookmarkDocument document;
    BuildNewFolderTree(document);

    const TConvertResult netscape = ConvertNetscapeBookmarks(Fixture("netscape.html"), temp);
    QVERIFY(netscape.Ok());
    TOutlineImportResult result = ImportOutlineFile(document, netscape.OutlineFile);
    QVERIFY(result.FileFound && result.Error.isEmpty());
    // The title with bars survives both stages, since the reader splits at the first bar only, and
    // references such as &lt; have turned into plain characters in the names.
    QCOMPARE(FolderAsText(document.Folders, result.TopFolder),
             QByteArray("Netscape/Mozilla Bookmarks{t1,A{a1 & more,a2 | with | bars,B <beta>{b1 'quoted' "
                        "caf\xe9 caf\xe9,secure}}}"));

    const TConvertResult opera = ConvertOperaHotlist(Fixture("opera.adr"), temp);
    QVERIFY(opera.Ok());
    result = ImportOutlineFile(document, opera.OutlineFile);
    // The entry whose address is no address is left out (it would turn into
    // a folder), and said.
    QCOMPARE(FolderAsText(document.Folders, result.TopFolder),
             QByteArray("Opera Bookmarks{t1,A{a1,a2 | with | bars,B caf\xe9{b1}}}"));
    // The loss is reported by the converter, because an entry that never reaches the outline
    // cannot be counted by its reader.
    QCOMPARE(opera.Counts.Skipped, 1);

    const QString fav = dir.filePath("Favorites");
    WriteFileBytes(fav + "/Links/Sub/x.url", Shortcut("http://x.example/"));
    const TConvertResult ie = ConvertIEFavorites(fav, temp);
    QVERIFY(ie.Ok());
    result = ImportOutlineFile(document, ie.OutlineFile);
    // The folder Links holds nothing but a sub-folder and is imported all the same, so the path to
    // x stays complete.
    QCOMPARE(FolderAsText(document.Folders, result.TopFolder),
             QByteArray("Internet Explorer Bookmarks{Links{Sub{x}}}"));

    // All three sit under the root, after its first folder.
    TNode* root = RootFolder(document);
    // The first folder of the new document plus three imports. The top folders have different
    // names, so no import replaces another.
    QCOMPARE(document.Folders.ChildCount(root), 4);
    QCOMPARE(document.Folders.ChildCount(nullptr), 1);
}

// The moc output is included below and not compiled by itself, since it needs the class definition
// above it.
QTEST_GUILESS_MAIN(TImportsTest)
#include "tst_imports.moc"
