// The small web fetch against the local test server: what reaches the
// stream for each kind of answer, the bounded wait, and what is built on it
// (saving into a file, the site-icon cache, the page description).

#include "browser/core/HttpFetch.h"
#include "browser/core/MetaDescription.h"
#include "browser/core/SiteIconCache.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Qt Test calls the private slots in declaration order, and a slot ending in _data fills the table
// for its namesake, which then runs once per row. The class has no members, so each slot builds
// its own servers, buffers and folders and can be changed or run by itself.
class THttpFetchTest : public QObject {
    Q_OBJECT
private slots:
    void Answers_data();
    void Answers();
    void BodyPastTheLimitFails();
    void StalledServerEndsAtTheLimitWhileEventsRun();
    void AbortEndsTheWait();
    void SeveralAddressesInOneWait();
    void RefusedPortAndOtherSchemes();
    void DownloadUrlToFile();
    void SiteIconFetchedOncePerSite();
    void SiteIconNames();
    void ClearingTheCaches();
    void MetaDescription_data();
    void MetaDescription();
};

void THttpFetchTest::Answers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("singleRead");
    QTest::addColumn<QByteArray>("expected");
    QByteArray big(10000, 'x');
    // A repeating alphabet rather than one letter makes a lost or doubled piece visible. Dropping
    // one 1500-byte piece would shift what follows by 1500 % 26 = 18 letters, so the comparison
    // fails on content as well as on size.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 26);
    // The status is still 200 although only the first 4096 of the 10000 bytes are kept: a caller
    // asking for a single read cannot tell from the result that the body was cut.
    QTest::newRow("200 over 4096 bytes, single read") << 200 << big << true << big.left(4096);
    QTest::newRow("200 over 4096 bytes, whole") << 200 << big << false << big;
    QTest::newRow("empty 200") << 200 << QByteArray() << true << QByteArray();
    QTest::newRow("404 body is not read") << 404 << QByteArray("not here") << false << QByteArray();
}

void THttpFetchTest::Answers() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, singleRead);
    QFETCH(QByteArray, expected);
    THttpTestServer server;
    THttpTestServer::TReply reply;
    reply.Status = status;
    reply.Body = body;
    reply.PieceSize = 1500; // the body comes in several reads
    server.SetReply("/page", reply);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("kept"); // appended after what is there
    // The return value is the status of the answer itself, so a 404 comes back as 404 and not as
    // 0. In that row the stream must still hold just "kept".
    QCOMPARE(HttpGetToStream(stream, server.Url("/page").toString(), singleRead), status);
    QCOMPARE(stream.data(), QByteArray("kept") + expected);
    // constFirst needs a non-empty list. A failed QCOMPARE leaves the slot, so this line is
    // reached only after the status check has shown that the server answered a request.
    QCOMPARE(server.Requests("/page").constFirst().Header("User-Agent"), QByteArray(HttpFetch::UserAgent));
}

void THttpFetchTest::BodyPastTheLimitFails() {
    THttpTestServer server;
    server.SetReply("/big", 200, QByteArray(5000, 'b'));
    QByteArray bytes;
    THttpFetchLimits limits;
    // The limit is inclusive. With 5000 bytes sent, a limit of 4000 fails the whole fetch with 0
    // and hands over none of the bytes, while a limit of exactly 5000 lets the body through.
    limits.MaxBodyBytes = 4000;
    QCOMPARE(HttpGetToBytes(bytes, server.Url("/big").toString(), false, limits), 0);
    QVERIFY(bytes.isEmpty());
    limits.MaxBodyBytes = 5000;
    QCOMPARE(HttpGetToBytes(bytes, server.Url("/big").toString(), false, limits), 200);
    QCOMPARE(bytes.size(), 5000);
}

void THttpFetchTest::StalledServerEndsAtTheLimitWhileEventsRun() {
    THttpTestServer server;
    server.SetStalled("/stall");
    // Declared before the ticker, whose lambda holds a reference to it: locals are destroyed in
    // reverse order, so the timer is gone before the counter is.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(50);
    THttpFetchLimits limits;
    limits.TimeLimitMs = 600;
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    QCOMPARE(HttpGetToBytes(bytes, server.Url("/stall").toString(), true, limits), 0);
    const qint64 elapsed = clock.elapsed();
    // The lower bound sits 50 ms under the 600 ms limit to allow for a timer that fires a little
    // early. The upper one is wide, for slow machines. In 600 ms the 50 ms ticker can fire about
    // 12 times, and the check below asks for 5.
    QVERIFY2(elapsed >= 550 && elapsed < 5000, qPrintable(QString::number(elapsed)));
    // Timers (and painting with them) went on during the wait.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QVERIFY(!HttpFetchRunning());
    QVERIFY(bytes.isEmpty());
}

void THttpFetchTest::AbortEndsTheWait() {
    THttpTestServer server;
    server.SetStalled("/stall");
    // Has to be scheduled before the fetch, which blocks this function. The lambda runs only
    // because the wait handles events, so the abort arrives from inside the very call it ends.
    QTimer::singleShot(100, this, [] {
        QVERIFY(HttpFetchRunning());
        AbortHttpFetches();
    });
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    QCOMPARE(HttpGetToBytes(bytes, server.Url("/stall").toString(), false), 0);
    QVERIFY(clock.elapsed() < 5000);
}

void THttpFetchTest::SeveralAddressesInOneWait() {
    THttpTestServer server;
    server.SetStalled("/never");
    server.SetStalled("/never2");
    server.SetReply("/good", 200, "picture bytes");
    const QString good = server.Url("/good").toString();
    // Seven entries but six different strings, as the plain good address stands twice. The padded
    // one at index 5 counts as its own key in the result, blanks included, yet shares the one
    // request sent for the trimmed address.
    const QStringList urls{server.Url("/never").toString(), server.Url("/never2").toString(),
                           server.Url("/missing").toString(), good, good, u' ' + good + u' ',
                           QStringLiteral("ftp://127.0.0.1/x")};
    THttpFetchLimits limits;
    limits.TimeLimitMs = 300;
    const QHash<QString, THttpFetchResult> results = HttpGetAllToBytes(urls, limits);
    QCOMPARE(results.size(), 6); // every address given, each once
    // The two stalled addresses use up the 300 ms and get status 0, without costing the others the
    // answers that had already come.
    QCOMPARE(results.value(urls[0]).Status, 0);
    QCOMPARE(results.value(urls[1]).Status, 0);
    QCOMPARE(results.value(urls[2]).Status, 404);
    QVERIFY(results.value(urls[2]).Body.isEmpty());
    QCOMPARE(results.value(good).Status, 200);
    QCOMPARE(results.value(good).Body, QByteArray("picture bytes"));
    QCOMPARE(results.value(urls[5]).Body, QByteArray("picture bytes"));
    QCOMPARE(results.value(urls[6]).Status, 0);
    QCOMPARE(server.Hits("/good"), 1);
    QCOMPARE(server.Hits("/never"), 1);
    // Four requests in all: /never, /never2, /missing and /good. The repeated and padded forms of
    // the good address add none, and the ftp address sends nothing to the server.
    QCOMPARE(server.Hits(QString()), 4);
    QVERIFY(!HttpFetchRunning());

    // An abort ends the one wait: what had come stays, the rest fails.
    bool aborted = false;
    // The lambda writes to a local by reference, so the wait has to last beyond these 1000 ms. The
    // stalled address sees to that, and the delay also gives the good answer time to arrive first.
    QTimer::singleShot(1000, this, [&aborted] {
        aborted = HttpFetchRunning();
        AbortHttpFetches();
    });
    // Ten minutes, so that the time limit cannot be what ends this wait.
    limits.TimeLimitMs = 600000;
    const auto again = HttpGetAllToBytes({good, server.Url("/never").toString()}, limits);
    QVERIFY(aborted);
    QCOMPARE(again.value(good).Status, 200);
    QCOMPARE(again.value(server.Url("/never").toString()).Status, 0);
}

void THttpFetchTest::RefusedPortAndOtherSchemes() {
    // Listening without a port number lets the system pick a free one. Closing the probe then
    // leaves a port with no listener behind it, and a connection there is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QByteArray bytes;
    QCOMPARE(HttpGetToBytes(bytes, QStringLiteral("http://127.0.0.1:%1/x").arg(port), false), 0);
    // Only web addresses are fetched. A file address must give 0 as well, or a page could have
    // local files read through the fetch. The buffer is shared by all the addresses and checked
    // once after the loop.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "about:blank", "javascript:alert(1)", ""})
        QCOMPARE(HttpGetToBytes(bytes, QString::fromLatin1(address), false), 0);
    QVERIFY(bytes.isEmpty());
}

void THttpFetchTest::DownloadUrlToFile() {
    THttpTestServer server;
    server.SetReply("/file", 200, "contents");
    server.SetReply("/empty", 200, "");
    server.SetReply("/gone", 404, "missing");
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.bin");
    // The leading :: is needed because this slot has the same name as the free function and hides
    // it inside the class. The result is 0 for a saved file and -1 for a failure.
    QCOMPARE(::DownloadUrlToFile(server.Url("/file").toString(), path), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("contents"));
    file.close();
    // An empty body still writes an empty file.
    QCOMPARE(::DownloadUrlToFile(server.Url("/empty").toString(), path), 0);
    // The same path held the 8 bytes of "contents" a moment ago, so a size of 0 shows that the old
    // content was replaced, not left in place.
    QCOMPARE(QFileInfo(path).size(), 0);
    // Other answers write nothing: the file keeps what it had.
    QCOMPARE(::DownloadUrlToFile(server.Url("/file").toString(), path), 0);
    QCOMPARE(::DownloadUrlToFile(server.Url("/gone").toString(), path), -1);
    QCOMPARE(QFileInfo(path).size(), 8);
    // The folder is not made.
    QCOMPARE(::DownloadUrlToFile(server.Url("/file").toString(), dir.filePath("no/such/x")), -1);
}

void THttpFetchTest::SiteIconFetchedOncePerSite() {
    THttpTestServer server;
    server.SetReply("/favicon.ico", 200, QByteArray(5000, 'i'));
    QTemporaryDir dir;
    // The folder is not created here: FetchFavicon makes it when it stores the icon, unlike
    // DownloadUrlToFile, which fails when the folder is missing.
    const QString cache = dir.filePath("favicons");
    const QString page = server.Url("/a/page.html").toString();
    QCOMPARE(SiteIconCache::FetchFavicon(page, cache), SiteIconCache::foFetched);
    // Another page on the same host and port maps to the same icon file, so the cached copy
    // answers and the server sees no second request.
    QCOMPARE(SiteIconCache::FetchFavicon(server.Url("/other").toString(), cache), SiteIconCache::foCached);
    QCOMPARE(server.Hits("/favicon.ico"), 1);
    // A single read: an icon past 4096 bytes is cached cut short.
    QCOMPARE(QFileInfo(SiteIconCache::IconFilePath(cache, page)).size(), 4096);
    QCOMPARE(SiteIconCache::FetchFavicon("about:blank", cache), SiteIconCache::foNotWeb);

    // No 200: nothing written, tried again next time.
    THttpTestServer missing;
    // No icon is set up on this server. Spelling the host as localhost gives the address an icon
    // name of its own, so the icon cached above cannot answer for it.
    const QString other = missing.Url("/x").toString().replace("127.0.0.1", "localhost");
    QCOMPARE(SiteIconCache::FetchFavicon(other, cache), SiteIconCache::foFailed);
    QCOMPARE(SiteIconCache::FetchFavicon(other, cache), SiteIconCache::foFailed);
    QCOMPARE(missing.Hits("/favicon.ico"), 2);
}

void THttpFetchTest::SiteIconNames() {
    // Secure pages get their icon over https from their own site root.
    QCOMPARE(SiteIconCache::IconURL("https://secure.example/a/b"), QString("https://secure.example/favicon.ico"));
    // Only the scheme is folded to lower case. The host keeps its capital, which QUrl would have
    // lowered.
    QCOMPARE(SiteIconCache::IconURL("HTTP://Host.example/x"), QString("http://Host.example/favicon.ico"));
    QCOMPARE(SiteIconCache::IconURL("ftp://host.example/x"), QString());
    QCOMPARE(SiteIconCache::IconURL("about:blank"), QString());
    // The file name keeps to letters, digits and dots whatever the address.
    QCOMPARE(SiteIconCache::IconFilePath("/c", "http://my-host.org:8080/p"), QString("/c/myhost.org8080.ico"));
    QCOMPARE(SiteIconCache::IconFilePath("/c", "https://my-host.org/p"), QString("/c/httpsmyhost.org.ico"));
    // A host made of dots alone would name a folder, so it gives no path at all.
    QCOMPARE(SiteIconCache::IconFilePath("/c", "http://../../etc/x"), QString());
    QVERIFY(!SiteIconCache::IconFilePath("/c", "http://a%2F..%2F/x").contains('%'));
}

void THttpFetchTest::ClearingTheCaches() {
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("temp/sub");
    root.mkpath("favicons");
    // Each file is closed at the end of its turn, before the deletions start, since some systems
    // refuse to delete an open file.
    for (const char* name : {"temp/a.txt", "temp/.hidden", "temp/sub/kept.txt", "favicons/site.ico",
                             "favicons/OTHER.ICO", "favicons/readme.txt"}) {
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The two are a.txt and .hidden: hidden files go too, while the subfolder and its content
    // stay. In the icon folder only names ending in .ico are deleted, in either case.
    QCOMPARE(SiteIconCache::DeleteTempFiles(root.filePath("temp")), 2);
    QCOMPARE(SiteIconCache::DeleteFaviconFiles(root.filePath("favicons")), 2);
    QVERIFY(QFile::exists(root.filePath("temp/sub/kept.txt")));
    QVERIFY(QFile::exists(root.filePath("favicons/readme.txt")));
    QVERIFY(!QFile::exists(root.filePath("favicons/OTHER.ICO")));
}

void THttpFetchTest::MetaDescription_data() {
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("name, quoted") << QByteArray("<head><meta name=\"description\" content=\" A page. \"></head>")
                                  << QByteArray("A page.");
    QTest::newRow("http-equiv, quoted, case") << QByteArray("<META HTTP-EQUIV=\"Description\" CONTENT='Shouted'>")
                                              << QByteArray("Shouted");
    QTest::newRow("name, bare") << QByteArray("<meta name=description content=Bare>") << QByteArray("Bare");
    QTest::newRow("http-equiv, bare") << QByteArray("<meta http-equiv=description content=word other>")
                                      << QByteArray("word");
    // The CR and the LF each turn into a blank, which puts two blanks between "<meta" and "name",
    // and the pattern does not match that. The next row has its breaks inside the value, where
    // they do no harm.
    QTest::newRow("CR and LF inside") << QByteArray("<meta\r\nname=\"description\" content=\"one\r\ntwo\">")
                                      << QByteArray();
    QTest::newRow("line breaks in the value") << QByteArray("<meta name=\"description\" content=\"one\r\ntwo\nthree\">")
                                              << QByteArray("one  two three");
    QTest::newRow("apostrophe inside double quotes") << QByteArray("<meta name=\"description\" content=\"Tom's page\">")
                                                     << QByteArray("Tom's page");
    // The order of the patterns decides, not the place in the page: the name form is looked for in
    // the whole text before http-equiv gets its turn.
    QTest::newRow("first pattern wins over an earlier second")
        << QByteArray("<meta http-equiv=\"description\" content=\"second\"><meta name=\"description\" content=\"first\">")
        << QByteArray("first");
    QTest::newRow("no closing bracket") << QByteArray("<meta name=\"description\" content=\"cut") << QByteArray();
    QTest::newRow("none") << QByteArray("<meta name=\"keywords\" content=\"k\">") << QByteArray();
}

void THttpFetchTest::MetaDescription() {
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, expected);
    QCOMPARE(ExtractMetaDescription(html), expected);
}

// The guiless main sets up a QCoreApplication, enough for the timers and sockets used here and
// without need of a display. The moc file is included below because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(THttpFetchTest)
#include "tst_httpfetch.moc"
