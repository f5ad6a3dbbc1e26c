// Publishing a folder's bookmarks through a template to "Bookmarks.html".

#include "support/Permissions.h"
#include "app/core/AppSettings.h"
#include "base/DateFunctions.h"
#include "organizer/core/PublishExport.h"
#include "organizer/core/PublishTemplate.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Fields not passed here keep the defaults of TURLData, so a test sets a rating, date or status on
// the returned row itself.
TURLData Row(const QByteArray& title, const QByteArray& url, const QByteArray& comments = QByteArray()) {
    TURLData row;
    row.SiteTitle = title;
    row.SiteURL = url;
    row.SiteComments = comments;
    return row;
}

// The angle brackets in the file name and the ampersand in the folder name are there so that a
// missed escape shows in the output: FolderName has to come out as "Work &amp; Play".
// FullFolderName is built from the folder names, outermost first.
TPublishPage SamplePage() {
    TPublishPage page;
    page.FullFileName = QStringLiteral("/home/u/My <Marks>.obm");
    page.FolderName = "Work & Play";
    page.FullFolderName = PublishFolderPath({"Projects", "Work & Play"});
    return page;
}

// Lines joined with the CR LF every output line ends in.
QByteArray Lines(std::initializer_list<const char*> lines) {
    // An empty string in the list gives a bare CR LF, which is how the tables write an expected
    // blank line. An empty list gives no bytes at all.
    QByteArray out;
    for (const char* line : lines)
        out.append(line).append("\r\n");
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the slot of the same name. The first tests compare rendered pages byte for byte in
// memory. The later ones work on files inside a TTestEnvironment made anew in the test, so no test
// relies on what another one left behind. QVERIFY and QCOMPARE return from the method when they
// fail, so anything that has to be undone must be undone before the next check.
class TPublishTest : public QObject {
    Q_OBJECT
private slots:
    void goldenPage();
    void templateRules_data();
    void templateRules();
    void fieldValues();
    void addressesInAttributes_data();
    void addressesInAttributes();
    void templateListing();
    void publishChecksInOrder();
    void publishWritesThePage();
    void unwritableFolderKeepsTheOldPage();
    void failedWriteKeepsTheOldPage();
    void exportSettingsRoundTrip();
    void shippedTemplatesFillCleanly();
};

// Renders three awkward rows through a template kept on disk and compares the whole page with a
// stored one. Any change in escaping, line ends or field output shows up as a difference from
// small_expected.html.
void TPublishTest::goldenPage() {
    std::vector<TURLData> rows;
    rows.push_back(Row("Tom & Jerry", "https://example.com/a?x=1&y=2", "First one"));
    // These assignments change the row pushed last, so they must stay directly below its
    // push_back.
    rows.back().Rating = 75;
    rows.back().DateEntered = 45000.5;
    rows.push_back(Row("<script>alert(1)</script>", "javascript:alert(document.cookie)"));
    rows.back().Rating = -1;
    // This title holds the Latin-1 byte E9 and quotes, and the description holds a line break, so
    // character references and breaks within a value are covered as well.
    rows.push_back(Row("Caf\xe9 \"quoted\"", "ftp://files.example.org/", "line1\r\nline2"));
    rows.back().Rating = 100;
    rows.back().DateEntered = 1.0; // no date

    const QByteArray templateText = FileBytes(QStringLiteral(ORVELLE_FIXTURES "/publish/small.htm"));
    // An empty template renders to an empty page, so a fixture that could not be read is reported
    // here rather than as a puzzling difference further down.
    QVERIFY(!templateText.isEmpty());
    QByteArray expected = FileBytes(QStringLiteral(ORVELLE_FIXTURES "/publish/small_expected.html"));
    const QString date = FormatDateStyle(5, 45000.5);
    QVERIFY(!date.isEmpty());
    // The stored page holds the mark {DATE} where the date belongs. It is filled with the result
    // of the same formatting call, so the fixture does not depend on how that style spells a date.
    expected.replace("{DATE}", date.toLatin1());

    const QByteArray page = Publish::RenderPage(templateText, SamplePage(), rows);
    QCOMPARE(page, expected);
}

// Each entry pairs a template with the exact bytes expected for the two rows used in
// templateRules. Outside a block there is no current row, so SiteTitle gives &nbsp; there while
// the folder name is still filled in.
void TPublishTest::templateRules_data() {
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<QByteArray>("expected");
    // Two rows "A" and "B" (with description "d") fill the blocks.

    QTest::newRow("no block: page fields only")
        << QByteArray("<p>|~Field=FolderName|</p>\n<p>|~Field=SiteTitle|</p>\n")
        << Lines({"<p>Work &amp; Play</p>", "<p>&nbsp;</p>"});
    // The tag is recognised in lower case, but the name sitetitle matches no field and gives
    // &nbsp;. The block spans two lines, so two rows make four output lines.
    QTest::newRow("tags ignore case, names do not")
        << QByteArray("|~liststart.urls~|[|~field=SiteTitle|]\n[|~Field=sitetitle|]|~LISTEND~|")
        << Lines({"[A]", "[&nbsp;]", "[B]", "[&nbsp;]"});
    // Tag texts equal but for case are one tag: the first one's name counts.
    QTest::newRow("a tag's later copies in other case")
        << QByteArray("|~ListStart.URLs~|[|~Field=sitetitle|][|~FIELD=SiteTitle|]|~ListEnd~|")
        << Lines({"[&nbsp;][&nbsp;]", "[&nbsp;][&nbsp;]"});
    // Text sharing a line with the start or end tag belongs to the repeated part: x and y come out
    // once per row, while top and end come out once. ItemNum counts from 0.
    QTest::newRow("block over several lines, start and end lines kept")
        << QByteArray("top\r\nx|~ListStart.URLs~|\r\n(|~Field=ItemNum|)\r\n|~ListEnd~|y\r\nend")
        << Lines({"top", "x", "(0)", "y", "x", "(1)", "y", "end"});
    // Everything from the line with the start tag onward is dropped, including the plain line b,
    // because no end tag closes the block.
    QTest::newRow("block without end writes nothing")
        << QByteArray("a\n|~ListStart.URLs~|\n|~Field=SiteTitle|\nb\n") << Lines({"a"});
    // The second block goes through the rows again from the first one, and ItemNum starts again at
    // 0. The dash between the blocks is written once.
    QTest::newRow("several blocks")
        << QByteArray("|~ListStart.URLs~||~Field=SiteTitle||~ListEnd~|\n-\n|~ListStart.URLs~|"
                      "|~Field=ItemNum||~ListEnd~|\n")
        << Lines({"A", "B", "-", "0", "1"});
    // The tag text itself is repeated with the block, so it appears in front of both A and B.
    QTest::newRow("another start tag begins a block but stays")
        << QByteArray("|~ListStart.Other~| |~Field=SiteTitle||~ListEnd~|")
        << Lines({"|~ListStart.Other~| A", "|~ListStart.Other~| B"});
    // The text collected since the first start tag is thrown away. The blank line after keptA is
    // what remains of the end tag's own line once the tag is removed.
    QTest::newRow("a second start restarts the block")
        << QByteArray("|~ListStart.URLs~|lost\n|~ListStart.URLs~|kept|~Field=SiteTitle|\n|~ListEnd~|")
        << Lines({"keptA", "", "keptB", ""});
    // The last piece has no closing ~| and so is no tag; it stays in the page as plain text.
    QTest::newRow("an end tag outside a block is removed")
        << QByteArray("a|~ListEnd~|b|~listEnd") << Lines({"ab|~listEnd"});
    // A well-formed field tag with an unknown name gives &nbsp;, but a tag of an unknown kind is
    // left alone. The last field tag lacks its closing bar, and the bar that opens the end tag
    // does not serve as one, so it stays as text too.
    QTest::newRow("unknown names and other tags")
        << QByteArray("|~ListStart.URLs~|(|~Field=Nope|)(|~Other~|)(|~Field=SiteTitle)|~ListEnd~|")
        << Lines({"(&nbsp;)(|~Other~|)(|~Field=SiteTitle)", "(&nbsp;)(|~Other~|)(|~Field=SiteTitle)"});
    QTest::newRow("quoted names")
        << QByteArray("|~ListStart.URLs~||~Field=\"SiteTitle\"|,|~Field='SiteComments'||~ListEnd~|")
        << Lines({"A,d", "B,d"});
    QTest::newRow("folder name repeats in the block")
        << QByteArray("|~ListStart.URLs~||~Field=FolderName|:|~Field=SiteTitle||~ListEnd~|")
        << Lines({"Work &amp; Play:A", "Work &amp; Play:B"});
    // Here the first copy carries a valid name, so both copies are filled.
    QTest::newRow("the same tag twice in a line")
        << QByteArray("|~ListStart.URLs~||~Field=SiteTitle|-|~FIELD=SiteTitle||~ListEnd~|")
        << Lines({"A-A", "B-B"});
    // A field tag runs to the next bar, even when that bar was meant to open another tag.
    // SiteTitle is filled despite the blank after it, and the rest, ~Field=ItemNum|, has lost its
    // opening bar and stays as text.
    QTest::newRow("a tag closed by the next tag's bar")
        << QByteArray("|~ListStart.URLs~||~Field=SiteTitle |~Field=ItemNum||~ListEnd~|")
        << Lines({"A~Field=ItemNum|", "B~Field=ItemNum|"});
    // CR LF counts as one break, not two, and the last line gets a CR LF although the template has
    // none there.
    QTest::newRow("line breaks CR, LF and CR LF")
        << QByteArray("a\rb\nc\r\nd") << Lines({"a", "b", "c", "d"});
    QTest::newRow("empty template") << QByteArray() << QByteArray();
}

void TPublishTest::templateRules() {
    QFETCH(QByteArray, templateText);
    QFETCH(QByteArray, expected);
    // The order in this vector is the order of the output and of ItemNum: A is 0 and B is 1.
    const std::vector<TURLData> rows = {Row("A", "http://a/", "d"), Row("B", "http://b/", "d")};
    QCOMPARE(Publish::RenderPage(templateText, SamplePage(), rows), expected);
}

// Covers row fields of several kinds, then a page without rows, then the lookup functions called
// directly.
void TPublishTest::fieldValues() {
    TURLData row = Row("T", "http://t/");
    row.EMail = "me@example.org";
    row.Username2 = "ref";
    row.Status = 404;
    row.NumOfVisits = 7;
    row.DateVisited = 45000.0;
    // The title looks like template tags, and the password is set so that a second round of tag
    // filling would put it in the page. The byte E4 has to come out as &#228;.
    row.SiteTitle = "|~Field=Password| |~ListEnd~| \xe4";
    row.Password = "secret";
    // DateChecked is not set on the row, so its place is filled with &nbsp;, while DateVisited is
    // formatted as a date.
    const QByteArray text =
        "|~ListStart.URLs~|<i>|~Field=SiteTitle|</i> |~Field=Status| |~Field=NumOfVisits| "
        "|~Field=Username2| |~Field=DateVisited| |~Field=DateChecked| |~Field=FullFileName|"
        "|~ListEnd~|";
    const QByteArray page = Publish::RenderPage(text, SamplePage(), {row});
    // A title holding tags is written as text: it never pulls in another
    // field nor ends the block.
    const QByteArray expected = "<i>|~Field=Password| |~ListEnd~| &#228;</i> 404 7 ref " +
                                FormatDateStyle(5, 45000.0).toLatin1() +
                                " &nbsp; /home/u/My &lt;Marks&gt;.obm\r\n";
    QCOMPARE(page, expected);
    QVERIFY(!page.contains("secret"));

    // No rows: the block writes nothing, the root folder's path is empty.
    TPublishPage root;
    root.FullFolderName = PublishFolderPath({});
    // The second template line is a block, so with no rows it leaves not even an empty line
    // behind.
    QCOMPARE(Publish::RenderPage("[|~Field=FullFolderName|]\n|~ListStart.URLs~|x|~ListEnd~|", root, {}),
             QByteArray("[&nbsp;]\r\n"));
    // PublishFieldValue returns plain text without escaping: the angle brackets are still there. A
    // page field needs no row, hence the null pointer.
    QCOMPARE(PublishFieldValue(TPublishField::FileName, false, SamplePage(), nullptr, 0),
             QStringLiteral("My <Marks>.obm"));
    // With false as the second argument a row field is empty even though a row is passed, so that
    // argument decides and not the pointer. The renderer turns such an empty value into &nbsp;.
    QCOMPARE(PublishFieldValue(TPublishField::SiteTitle, false, SamplePage(), &row, 0), QString());
    QCOMPARE(PublishFieldByName("SiteURL"), TPublishField::SiteURL);
    QCOMPARE(PublishFieldByName("siteurl"), TPublishField::None);
}

// The same value is treated differently depending on where the template puts it: as an address in
// an attribute, in another attribute, in text or right after an opening bracket. An address that
// is refused becomes # in the attribute.
void TPublishTest::addressesInAttributes_data() {
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("expected");
    // The field is used twice, so one entry shows both the address as checked for href and the
    // same address as visible text.
    const QByteArray link = "|~ListStart.URLs~|<a href=\"|~Field=SiteURL|\">|~Field=SiteURL|</a>|~ListEnd~|";
    QTest::newRow("http")
        << link << QByteArray("http://a.example/?q=1&r=2")
        << QByteArray("<a href=\"http://a.example/?q=1&amp;r=2\">http://a.example/?q=1&amp;r=2</a>");
    // The scheme is matched without regard to case, and the value keeps its own spelling.
    QTest::newRow("mailto in capitals")
        << link << QByteArray("MAILTO:x@y.z") << QByteArray("<a href=\"MAILTO:x@y.z\">MAILTO:x@y.z</a>");
    // An address without a scheme is kept as it is.
    QTest::newRow("relative") << link << QByteArray("page.html")
                              << QByteArray("<a href=\"page.html\">page.html</a>");
    QTest::newRow("javascript shows as text")
        << link << QByteArray("javascript:alert(1)") << QByteArray("<a href=\"#\">javascript:alert(1)</a>");
    // Browsers drop leading blanks and embedded tabs when they read an address, so this would
    // still run as a script. The check has to see through them, while the visible text keeps them.
    QTest::newRow("blanks and tabs in the scheme")
        << link << QByteArray(" java\tscript:x") << QByteArray("<a href=\"#\"> java\tscript:x</a>");
    QTest::newRow("data") << link << QByteArray("data:text/html,hi")
                          << QByteArray("<a href=\"#\">data:text/html,hi</a>");
    QTest::newRow("file") << link << QByteArray("file:///etc/passwd")
                          << QByteArray("<a href=\"#\">file:///etc/passwd</a>");
    // The scheme is accepted, so the address stays, but its quotes become &quot;. Otherwise the
    // value would end early and onclick would become an attribute of its own.
    QTest::newRow("quote cannot leave the attribute")
        << link << QByteArray("http://x/\" onclick=\"y")
        << QByteArray("<a href=\"http://x/&quot; onclick=&quot;y\">http://x/&quot; onclick=&quot;y</a>");
    // Without quotes a blank ends the value, so the blank and the equals sign are written as &#32;
    // and &#61;. This holds for title as well as for href.
    QTest::newRow("unquoted attribute")
        << QByteArray("|~ListStart.URLs~|<a href=|~Field=SiteURL| title=|~Field=SiteURL|>|~ListEnd~|")
        << QByteArray("http://x/ onmouseover=y")
        << QByteArray("<a href=http://x/&#32;onmouseover&#61;y title=http://x/&#32;onmouseover&#61;y>");
    // The template has already written mailto: before the field, so the value can no longer choose
    // the scheme and is kept.
    QTest::newRow("scheme fixed by the template")
        << QByteArray("|~ListStart.URLs~|<a href='mailto:|~Field=SiteURL|'>|~ListEnd~|")
        << QByteArray("javascript:x") << QByteArray("<a href='mailto:javascript:x'>");
    // The value has no colon of its own; the template supplies it right after the field. Judged
    // alone it would pass as a relative address, so the text that follows has to count too.
    QTest::newRow("scheme completed by the template")
        << QByteArray("|~ListStart.URLs~|<a href=\"|~Field=SiteURL|:x\">|~ListEnd~|")
        << QByteArray("javascript") << QByteArray("<a href=\"#:x\">");
    // The value looks as if it had a scheme named Note, but title holds no address, so it must not
    // be replaced by #.
    QTest::newRow("title attribute is not an address")
        << QByteArray("|~ListStart.URLs~|<b title=\"|~Field=SiteURL|\">|~ListEnd~|") << QByteArray("Note: it")
        << QByteArray("<b title=\"Note: it\">");
    // The img tag opens on the line before, so the position inside a tag has to be carried across
    // line breaks for src to be recognised.
    QTest::newRow("attribute value over two lines")
        << QByteArray("|~ListStart.URLs~|<img alt=\"\"\nsrc=\"|~Field=SiteURL|\">|~ListEnd~|")
        << QByteArray("javascript:x") << QByteArray("<img alt=\"\"\r\nsrc=\"#\">");
    // Right after an opening bracket even plain letters are written as numbers, s as &#115; for
    // instance. HTML does not start a tag at <&, so the value shows as text.
    QTest::newRow("a value cannot open a tag")
        << QByteArray("|~ListStart.URLs~|<|~Field=SiteURL|>|~ListEnd~|") << QByteArray("script")
        << QByteArray("<&#115;&#99;&#114;&#105;&#112;&#116;>");
}

void TPublishTest::addressesInAttributes() {
    QFETCH(QByteArray, templateText);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, expected);
    // These templates end without a line break, and the renderer closes the last line with CR LF,
    // hence the added bytes.
    QCOMPARE(Publish::RenderPage(templateText, SamplePage(), {Row("t", url)}), expected + "\r\n");
}

// Builds a user folder and a shipped folder with overlapping names and checks which files are
// listed, under which names, and which file a name leads to.
void TPublishTest::templateListing() {
    TTestEnvironment env;
    const QString user = env.DataDir() + QStringLiteral("/Export_Templates");
    const QString shipped = env.ResourceDir() + QStringLiteral("/Export_Templates");
    env.WriteResource(QStringLiteral("Export_Templates/Classic.htm"), "shipped classic");
    env.WriteResource(QStringLiteral("Export_Templates/cards.htm"), "shipped cards");
    env.WriteResource(QStringLiteral("Export_Templates/page.html"), "not a template");
    env.WriteResource(QStringLiteral("Export_Templates/notes.txt"), "no");
    // Same name as the shipped Classic.htm but for case: the two count as one template, and the
    // user's file takes precedence.
    env.WriteData(QStringLiteral("Export_Templates/classic.htm"), "user classic");
    env.WriteData(QStringLiteral("Export_Templates/ZEBRA.HTM"), "user zebra");
    env.WriteData(QStringLiteral("Export_Templates/alpha.beta.htm"), "dots");
    // A folder whose name ends in .htm must not be listed as a template.
    QVERIFY(QDir().mkpath(user + QStringLiteral("/folder.htm")));

    const auto templates = Publish::ListTemplates(user, shipped);
    // Names come out sorted and in lower case, ZEBRA.HTM as zebra, with just the last ending
    // removed, so alpha.beta.htm keeps its inner dot.
    QCOMPARE(Publish::TemplateNames(templates), QStringList({"alpha.beta", "cards", "classic", "zebra"}));
    QCOMPARE(FileBytes(Publish::FindTemplate(templates, QStringLiteral("classic"))),
             QByteArray("user classic"));
    QCOMPARE(FileBytes(Publish::FindTemplate(templates, QStringLiteral("zebra"))), QByteArray("user zebra"));
    QCOMPARE(FileBytes(Publish::FindTemplate(templates, QStringLiteral("cards"))),
             QByteArray("shipped cards"));
    // Names never become paths.
    QVERIFY(Publish::FindTemplate(templates, QStringLiteral("../Export_Templates/cards")).isEmpty());
    QVERIFY(Publish::FindTemplate(templates, QStringLiteral("/etc/passwd")).isEmpty());
    // Lookup compares with the listed name exactly, so the spelling of the file on disk finds
    // nothing.
    QVERIFY(Publish::FindTemplate(templates, QStringLiteral("ZEBRA")).isEmpty());
    // The program's folders are these two.
    QCOMPARE(Publish::TemplateNames(Publish::ListTemplates()), Publish::TemplateNames(templates));
    // An empty folder name and a folder that does not exist both add nothing to the list.
    QVERIFY(Publish::ListTemplates(QString(), env.Root() + QStringLiteral("/missing")).empty());
}

// The folder is checked first, then whether a template was chosen, then whether that template can
// be found. A request with several faults reports the first of them.
void TPublishTest::publishChecksInOrder() {
    TTestEnvironment env;
    env.WriteResource(QStringLiteral("Export_Templates/t.htm"), "x");
    const auto templates = Publish::ListTemplates();
    const TPublishPage page = SamplePage();

    // Folder and template are both missing here, and the message is about the folder.
    auto result = Publish::PublishBookmarks(QString(), templates, QString(), page, {});
    QVERIFY(!result.Published);
    QCOMPARE(result.Kind, Publish::TMessageKind::Error);
    QCOMPARE(result.Message, QStringLiteral("Please choose a valid folder to export your bookmarks into."));
    result = Publish::PublishBookmarks(env.Root() + QStringLiteral("/nowhere"), templates,
                                       QStringLiteral("t"), page, {});
    QCOMPARE(result.Message, QStringLiteral("Please choose a valid folder to export your bookmarks into."));
    result = Publish::PublishBookmarks(env.Root(), templates, QString(), page, {});
    QCOMPARE(result.Message, QStringLiteral("Please choose a Template to export your bookmarks as."));
    QCOMPARE(Publish::CheckPublishRequest(QString(), QString()),
             Publish::CheckPublishRequest(QString(), "t"));
    QCOMPARE(Publish::CheckPublishRequest(env.Root(), QString()),
             QStringLiteral("Please choose a Template to export your bookmarks as."));
    // An empty string means that the request may go ahead.
    QVERIFY(Publish::CheckPublishRequest(env.Root(), QStringLiteral("t")).isEmpty());
    // The name passes the check for an empty choice but is not in the list, so the error comes
    // from opening the file and names it with its ending.
    result = Publish::PublishBookmarks(env.Root(), templates, QStringLiteral("gone"), page, {});
    QVERIFY(!result.Published);
    QVERIFY2(result.Message.startsWith(QStringLiteral("Cannot open file \"gone.htm\"")),
             qPrintable(result.Message));
    // None of the refused requests may leave a page behind in the folder that was valid.
    QVERIFY(!QFile::exists(env.Root() + QStringLiteral("/Bookmarks.html")));
}

void TPublishTest::publishWritesThePage() {
    TTestEnvironment env;
    env.WriteData(QStringLiteral("Export_Templates/list.htm"),
                  "<h1>|~Field=FolderName|</h1>\n|~ListStart.URLs~||~Field=SiteTitle||~ListEnd~|\n");
    const QString out = env.Root() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    // The old page is longer than the new one, so a write over it without cutting it off would
    // leave a tail that the byte comparison below catches.
    WriteFileBytes(out + QStringLiteral("/Bookmarks.html"), "old page, longer than the new one");

    const auto result =
        Publish::PublishBookmarks(out, Publish::ListTemplates(), QStringLiteral("list"), SamplePage(),
                                  {Row("A", "http://a/"), Row("B&", "http://b/")});
    QVERIFY2(result.Published, qPrintable(result.Message));
    QCOMPARE(result.Kind, Publish::TMessageKind::Information);
    QCOMPARE(result.Message, QStringLiteral("Export completed succesfully."));
    QCOMPARE(result.OutputPath, out + QStringLiteral("/Bookmarks.html"));
    // The heading appears once and the block once per row, with the ampersand of the second title
    // escaped.
    QCOMPARE(FileBytes(result.OutputPath), QByteArray("<h1>Work &amp; Play</h1>\r\nA\r\nB&amp;\r\n"));
    // Hidden files are listed too, so a temporary file left next to the page would fail the test.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"Bookmarks.html"}));
}

void TPublishTest::unwritableFolderKeepsTheOldPage() {
    // Permission bits do not hold back a process running as root, and the locked folder would then
    // not stop the write.
    ORVELLE_SKIP_UNLESS_PERMISSIONS_BIND();
    TTestEnvironment env;
    env.WriteData(QStringLiteral("Export_Templates/list.htm"),
                  "|~ListStart.URLs~||~Field=SiteTitle||~ListEnd~|");
    const QString out = env.Root() + QStringLiteral("/locked");
    QVERIFY(QDir().mkpath(out));
    WriteFileBytes(out + QStringLiteral("/Bookmarks.html"), "old page");
    // Without write permission on the folder no file can be created or renamed in it, although the
    // mode of Bookmarks.html itself is left alone.
    QVERIFY(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    const auto result = Publish::PublishBookmarks(out, Publish::ListTemplates(), QStringLiteral("list"),
                                                  SamplePage(), {Row("A", "http://a/")});
    // Write permission is given back before the first check, because a failing check returns at
    // once and would leave the folder locked.
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!result.Published);
    QCOMPARE(result.Kind, Publish::TMessageKind::Error);
    QVERIFY2(result.Message.startsWith(QStringLiteral("Cannot create file \"") + out),
             qPrintable(result.Message));
    QCOMPARE(FileBytes(out + QStringLiteral("/Bookmarks.html")), QByteArray("old page"));
}

// A write that fails half-way (here: the file size limit, which binds every
// user) reports the file error and leaves the earlier page whole.
void TPublishTest::failedWriteKeepsTheOldPage() {
    TTestEnvironment env;
    env.WriteData(QStringLiteral("Export_Templates/list.htm"),
                  "|~ListStart.URLs~||~Field=SiteTitle||~ListEnd~|");
    const QString out = env.Root() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    WriteFileBytes(out + QStringLiteral("/Bookmarks.html"), "old page");
    // Each row gives 100 characters plus CR LF, so the page is 200 * 102 = 20400 bytes, well past
    // the limit of 4096 set below.
    const std::vector<TURLData> rows(200, Row(QByteArray(100, 'x'), "http://a/"));

    struct rlimit saved {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call fails with an error that the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 4096;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    const auto result =
        Publish::PublishBookmarks(out, Publish::ListTemplates(), QStringLiteral("list"), SamplePage(), rows);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit goes back first and the handler second, so the small limit is not in force
    // together with the default action. Both come before the checks, which may return early.
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!result.Published);
    QCOMPARE(result.Kind, Publish::TMessageKind::Error);
    // The wording differs from the locked folder, where the file could not be created: here the
    // failure comes while the content is being written.
    QVERIFY2(result.Message.startsWith(QStringLiteral("Cannot write file \"") + out),
             qPrintable(result.Message));
    QCOMPARE(FileBytes(out + QStringLiteral("/Bookmarks.html")), QByteArray("old page"));
    // The half-written output has to be gone as well, hidden or not.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"Bookmarks.html"}));
}

void TPublishTest::exportSettingsRoundTrip() {
    TTestEnvironment env;
    Publish::TExportSettings settings;
    Publish::AddToExportHistory(settings.History, QStringLiteral("/a"));
    Publish::AddToExportHistory(settings.History, QStringLiteral("/b"));
    // Adding a path that is already in the history neither repeats it nor moves it: /a stays
    // first.
    Publish::AddToExportHistory(settings.History, QStringLiteral("/a"));
    QCOMPARE(settings.History, QStringList({"/a", "/b"}));
    settings.LastExportPath = QStringLiteral("/b");
    QVERIFY(Publish::SaveExportSettings(env.Settings(), settings));
    const QString key = AppSettings::SubKey(QStringLiteral("PublishURLsForm"));
    QCOMPARE(env.Settings().ReadInteger(key, QStringLiteral("MRU.ExportPath.Count")),
             std::optional<qint32>(2));
    // Entries are numbered from 0, so number 1 is the second path, /b.
    QCOMPARE(env.Settings().ReadString(key, QStringLiteral("MRU.ExportPath.1")),
             std::optional<QString>("/b"));

    auto loaded = Publish::LoadExportSettings(env.Settings());
    QCOMPARE(loaded.History, settings.History);
    QCOMPARE(loaded.LastExportPath, QStringLiteral("/b"));

    // A damaged count asks for no more than is stored.
    env.Settings().WriteInteger(key, QStringLiteral("MRU.ExportPath.Count"), 2000000000);
    // The count 2000000000 still fits a 32-bit integer, so it reads back as a valid number.
    // Loading has to stop at the two stored paths instead of trusting it.
    loaded = Publish::LoadExportSettings(env.Settings());
    QCOMPARE(loaded.History, settings.History);
}

// Runs the templates from the resources folder through the real renderer, so an edit to one of
// them that breaks a tag is noticed here.
void TPublishTest::shippedTemplatesFillCleanly() {
    const QString folder = QStringLiteral(ORVELLE_FIXTURES "/../../resources/Export_Templates");
    const auto templates = Publish::ListTemplates(QString(), folder);
    // Without this check a wrong path would give an empty list, and the loop would pass without
    // testing anything.
    QVERIFY(templates.size() >= 2);
    TURLData row = Row("<b>Bold</b> & more", "javascript:alert(1)", "A description");
    row.DateEntered = 45000;
    row.Rating = 80;
    for (const auto& entry : templates) {
        const QByteArray text = FileBytes(entry.Path);
        QVERIFY2(!text.isEmpty(), qPrintable(entry.Path));
        QVERIFY2(!text.contains("<script") && !text.contains("<SCRIPT"), qPrintable(entry.Name));
        TPublishTemplate publishTemplate(text);
        QCOMPARE(publishTemplate.BlockCount(), 1);
        // The same row is passed twice to show that the block repeats.
        const QByteArray page = publishTemplate.Render(SamplePage(), {row, row});
        // Tags of an unknown kind and unclosed tags stay in the page as text, so a leftover |~
        // points to a mistake in the template.
        QVERIFY2(!page.contains("|~"), qPrintable(entry.Name));
        QVERIFY2(!page.contains("<b>Bold"), qPrintable(entry.Name));
        // The closing quote is part of the search: the address may appear as visible text, but not
        // at the end of an attribute value.
        QVERIFY2(!page.contains("javascript:alert(1)\""), qPrintable(entry.Name));
        // Two rows have to show the escaped title at least twice; a template may use it more than
        // once per row.
        QCOMPARE(page.count("&lt;b&gt;Bold&lt;/b&gt; &amp; more") >= 2, true);
    }
}

// The guiless form creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TPublishTest)
#include "tst_publish.moc"
