/*
 * Checks downloading from the naming of files up to a whole queue, against HTTP servers run by the
 * tests themselves. The first tests call functions that make file names, status texts and proxy
 * settings from plain values. The Job tests drive one TlcURLConnection: Start returns at once, and
 * OnProgress and OnDone report while the QTRY macros run the event loop. The last three give rows
 * to a TDownloadQueue, which runs up to ten jobs at a time, and then compare its counters, its
 * rows and the files left in a temporary folder.
 */
#include "browser/core/DownloadQueue.h"

#include "support/HttpTestServer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace {

// Goes through PageProperties with a page of one link, so the row gets its file name the way a
// link on a real page does. An address that yields no row gives an empty one.
TDownloadRow Row(const QUrl& url, const QString& text = {}) {
    TPageDescription page;
    page.Links.append({url.toString(), text});
    const QList<TDownloadRow> rows = PageProperties::DownloadRows(page);
    return rows.isEmpty() ? TDownloadRow{} : rows.first();
}

QList<int> AllRows(const TDownloadQueue& queue) {
    QList<int> all;
    for (int i = 0; i < queue.Rows().size(); ++i)
        all.append(i);
    return all;
}

// The rows by their address, after the queue has run dry.
const TDownloadRow* FindRow(const TDownloadQueue& queue, const QString& pathPart) {
    // The part may match anywhere in the address and the first hit wins, so callers pass a part
    // that occurs in one row.
    for (const TDownloadRow& row : queue.Rows())
        if (row.URL.contains(pathPart)) return &row;
    // The callers use the result without a check, so the part they pass must be present.
    return nullptr;
}

QStringList FilesIn(const QString& folder) {
    // Hidden files are listed too, so a leftover temporary file would make the exact comparisons
    // fail.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool Finished(const TDownloadQueue& queue) {
    // Both counters are needed: Running counts jobs at work, while Remain also counts rows still
    // waiting for a slot.
    return queue.Running == 0 && queue.Remain == 0;
}

} // namespace

class TDownloadsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other slots; EveryEndFinishesItsRow needs it for its download over TLS.
    void initTestCase() { THttpTestServer::TrustTestCertificate(); }

    void FileNames_data();
    void FileNames();
    void SafeNames_data();
    void SafeNames();
    void ClashGetsNumberedName();
    void SelectByKind();
    void StatusTexts_data();
    void StatusTexts();
    void ElapsedTexts();
    void ProxyList_data();
    void ProxyList();

    void JobBodyAndHeaders();
    void JobReportsRedirectWithoutFollowing();
    void JobReusedClearsResponseCode();
    void JobAbortMidBody();
    void JobRefusesOtherSchemes();
    void CredentialsOnlyToPageHost();

    void ThirtyFilesTenAtATime();
    void EveryEndFinishesItsRow();
    void StopResetsQueue();
};

void TDownloadsTest::FileNames_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("urlFileName");
    QTest::addColumn<QString>("rowFileName");
    QTest::addColumn<QString>("type");
    QTest::newRow("plain") << "http://h/a/b.zip" << "b.zip" << "b.zip" << "zip";
    QTest::newRow("folder") << "http://h/a/" << "" << "" << "";
    // A colon ends the folder part when no slash follows, and the type is whatever comes after the
    // last dot, here the end of the host name.
    QTest::newRow("mailto") << "mailto:me@h.example" << "me@h.example" << "me@h.example" << "example";
    // The last slash counts even inside the query, which leaves c and no type.
    QTest::newRow("query") << "http://h/get.php?f=a.b/c" << "c" << "c" << "";
    // UrlFileName keeps the query, while RowFileName cuts it off so that the type is php and not
    // php?id=3.
    QTest::newRow("script") << "http://h/dl/get.php?id=3" << "get.php?id=3" << "get.php" << "php";
    QTest::newRow("two dots") << "http://h/x.tar.gz" << "x.tar.gz" << "x.tar.gz" << "gz";
    QTest::newRow("no dot") << "http://h/readme" << "readme" << "readme" << "";
    QTest::newRow("backslash") << "http://h/a\\..\\..\\evil.txt" << "evil.txt" << "evil.txt" << "txt";
}

void TDownloadsTest::FileNames() {
    QFETCH(QString, url);
    QFETCH(QString, urlFileName);
    QFETCH(QString, rowFileName);
    QFETCH(QString, type);
    QCOMPARE(PageProperties::UrlFileName(url), urlFileName);
    QCOMPARE(PageProperties::RowFileName(url), rowFileName);
    QCOMPARE(PageProperties::FileExtension(rowFileName), type);
}

void TDownloadsTest::SafeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("ordinary") << "photo.jpg" << "photo.jpg";
    QTest::newRow("dot dot") << ".." << "download";
    // Separators are removed, not used to split the name, and the leading dots go as well:
    // ....etcpasswd becomes etcpasswd.
    QTest::newRow("dot dot slash") << "../../etc/passwd" << "etcpasswd";
    QTest::newRow("hidden") << ".bashrc" << "bashrc";
    // The hex escape ends at the dot because a dot is no hex digit; a letter from a to f there
    // would become part of the character.
    QTest::newRow("control") << QStringLiteral("a\nb\tc\x01.txt") << "abc.txt";
    QTest::newRow("backslash") << "..\\x.txt" << "x.txt";
    QTest::newRow("empty") << "" << "download";
    QTest::newRow("blanks") << "  . x " << "x";
}

void TDownloadsTest::SafeNames() {
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(Downloads::SafeFileName(name), safe);
    // Does not depend on the row. The name has 254 characters, and the cut to 200 or fewer must
    // come out of the stem so that the type survives.
    const QString long250 = QString(250, u'a') + QStringLiteral(".zip");
    QVERIFY(Downloads::SafeFileName(long250).size() <= 200);
    QVERIFY(Downloads::SafeFileName(long250).endsWith(QStringLiteral(".zip")));
}

void TDownloadsTest::ClashGetsNumberedName() {
    QTemporaryDir dir;
    QCOMPARE(Downloads::UniqueTargetPath(dir.path(), "a.txt"), dir.filePath("a.txt"));
    // Opening the temporary object creates an empty file, and its destructor closes it at once.
    QFile(dir.filePath("a.txt")).open(QIODevice::WriteOnly);
    // The number goes before the extension, so the file keeps its type.
    QCOMPARE(Downloads::UniqueTargetPath(dir.path(), "a.txt"), dir.filePath("a (1).txt"));
    QFile(dir.filePath("a (1).txt")).open(QIODevice::WriteOnly);
    QCOMPARE(Downloads::UniqueTargetPath(dir.path(), "a.txt"), dir.filePath("a (2).txt"));
    // A link that points nowhere still takes up its name, although QFile::exists says false for
    // it. Writing to that name would create the file the link points to.
    QFile::link(dir.filePath("nowhere"), dir.filePath("link"));
    QCOMPARE(Downloads::UniqueTargetPath(dir.path(), "link"), dir.filePath("link (1)"));
}

void TDownloadsTest::SelectByKind() {
    QList<TDownloadRow> rows;
    for (const char* url : {"http://h/A.JPG", "http://h/b.png?x=1", "http://h/setup.exe", "http://h/c.zip",
                            "http://h/d.rar", "http://h/page.html"})
        rows.append(Row(QUrl(QLatin1String(url))));
    rows.append(TDownloadRow{}); // no address
    // The kinds are 0 for pictures, 1 for programs, 2 for archives and 3 for every row with an
    // address. A.JPG shows that case is ignored, and b.png?x=1 that the query is gone before the
    // type is read.
    QCOMPARE(Downloads::RowsOfKind(rows, 0), (QList<int>{0, 1}));
    QCOMPARE(Downloads::RowsOfKind(rows, 1), (QList<int>{2}));
    QCOMPARE(Downloads::RowsOfKind(rows, 2), (QList<int>{3, 4}));
    QCOMPARE(Downloads::RowsOfKind(rows, 3), (QList<int>{0, 1, 2, 3, 4, 5}));
}

void TDownloadsTest::StatusTexts_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("status");
    // State 0 is waiting, 1 is ended and 2 is running. Ended says nothing about success, which is
    // told by the code or the failure text in the status.
    QTest::newRow("waiting") << 0 << 0 << qint64(0) << qint64(0) << "" << "" << "";
    QTest::newRow("no length") << 2 << 0 << qint64(0) << qint64(0) << "" << "Downloading" << "";
    QTest::newRow("part") << 2 << 0 << qint64(512) << qint64(2048) << "" << "Downloading"
                          << "512 bytes of 2.0 kb";
    // A size of 0 means the server gave no length, so a good end can say no more than OK.
    QTest::newRow("ok no length") << 1 << 200 << qint64(0) << qint64(0) << "" << "Done" << "OK";
    QTest::newRow("ok") << 1 << 200 << qint64(2048) << qint64(2048) << "" << "Done" << "2.0 kb";
    QTest::newRow("404") << 1 << 404 << qint64(0) << qint64(0) << "" << "Done" << "Unable to download (404)";
    // Code 0 means no answer came, and the failure text takes the place of the number.
    QTest::newRow("timeout") << 1 << 0 << qint64(0) << qint64(0) << "timed out" << "Done"
                             << "Unable to download (timed out)";
}

void TDownloadsTest::StatusTexts() {
    QFETCH(int, state);
    QFETCH(int, code);
    QFETCH(qint64, position);
    QFETCH(qint64, size);
    QFETCH(QString, failure);
    QFETCH(QString, progress);
    QFETCH(QString, status);
    TDownloadRow row;
    row.Queued = 1;
    row.State = state;
    row.Code = code;
    row.Position = position;
    row.Size = size;
    row.Failure = failure;
    QCOMPARE(Downloads::ProgressText(row), progress);
    QCOMPARE(Downloads::StatusText(row), status);
    // A row that was not queued shows no status, whatever its other fields hold.
    row.Queued = 0;
    QCOMPARE(Downloads::StatusText(row), QString());
}

void TDownloadsTest::ElapsedTexts() {
    QCOMPARE(Downloads::ElapsedText(0), QStringLiteral("00:00:00"));
    // Part seconds are dropped, not rounded.
    QCOMPARE(Downloads::ElapsedText(999), QStringLiteral("00:00:00"));
    QCOMPARE(Downloads::ElapsedText(61'000), QStringLiteral("00:01:01"));
    // Hours run on past 24 and take as many digits as they need.
    QCOMPARE(Downloads::ElapsedText(3'600'000LL * 123 + 59'000), QStringLiteral("123:00:59"));
    TDownloadQueue queue;
    // A queue that has not started shows three digits for the hours, unlike the function's text
    // for 0.
    QCOMPARE(queue.ElapsedText(), QStringLiteral("000:00:00"));
}

void TDownloadsTest::ProxyList_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("none") << "" << "" << 0;
    QTest::newRow("single") << "proxy.example:8080" << "proxy.example" << 8080;
    // The entry for http is picked by its name, not by its place in the list.
    QTest::newRow("entries") << "ftp=f.example:21 http=p.example:3128 https=s.example:443" << "p.example" << 3128;
    QTest::newRow("no port") << "http=p.example" << "p.example" << 0;
    QTest::newRow("bad port") << "p.example:abc" << "p.example" << 0;
}

void TDownloadsTest::ProxyList() {
    QFETCH(QString, list);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString foundHost;
    // Starts at 1 so that the rows expecting 0 fail if the parser leaves the port untouched.
    quint16 foundPort = 1;
    Downloads::ParseProxyList(list, foundHost, foundPort);
    QCOMPARE(foundHost, host);
    QCOMPARE(int(foundPort), port);
}

void TDownloadsTest::JobBodyAndHeaders() {
    THttpTestServer server;
    QTemporaryDir dir;
    server.SetReply("/a.bin", 200, QByteArray(100'000, 'a'), {{"Content-Type", "application/octet-stream"}});
    THttpTestServer::TReply noLength;
    noLength.Body = "no length here";
    // Chunked transfer sends no Content-Length, which is the case the second half looks at.
    noLength.Chunked = true;
    server.SetReply("/chunked", noLength);

    // Declared after the server and the folder, so it is destroyed before them.
    TlcURLConnection job;
    job.Folder = dir.path();
    int done = 0;
    qint64 maxPosition = 0;
    job.OnDone = [&](TlcURLConnection*) { ++done; };
    job.OnProgress = [&](TlcURLConnection* j) { maxPosition = std::max(maxPosition, j->Position); };
    QVERIFY(job.Start(server.Url("/a.bin").toString()));
    QVERIFY(job.Busy());
    // A refused second start must leave the first run alone; the single report and the full body
    // below show that it does.
    QVERIFY(!job.Start(server.Url("/a.bin").toString())); // not while busy
    QTRY_COMPARE(done, 1);
    QVERIFY(job.Available());
    QCOMPARE(job.ResponseCode, 200);
    QCOMPARE(job.ErrorCode, 0);
    QCOMPARE(job.ContentLength, 100'000);
    QCOMPARE(job.ContentType, QStringLiteral("application/octet-stream"));
    QCOMPARE(job.Size, 100'000);
    // How often progress comes depends on timing, so just the upper bound is checked.
    QVERIFY(maxPosition <= 100'000);
    QFile body(job.BodyFile());
    QVERIFY(body.open(QIODevice::ReadOnly));
    QCOMPARE(body.readAll(), QByteArray(100'000, 'a'));
    QCOMPARE(server.Requests("/a.bin").first().Header("user-agent"), QByteArray("Mozilla/4.0 (Orvelle)"));

    // The same object is used again, so fields of the first run such as Size must not show
    // through.
    QVERIFY(job.Start(server.Url("/chunked").toString()));
    QTRY_COMPARE(done, 2);
    QCOMPARE(job.ResponseCode, 200);
    // Without a length both Size and Position stay 0, although the whole body is written to the
    // file. Progress cannot be read from them in this case.
    QCOMPARE(job.Size, 0);
    QCOMPARE(job.Position, 0);
    QCOMPARE(job.ContentLength, -1);
    QFile chunked(job.BodyFile());
    QVERIFY(chunked.open(QIODevice::ReadOnly));
    QCOMPARE(chunked.readAll(), QByteArray("no length here"));
    // The first run's file went when the job started again.
    QVERIFY(!QFile::exists(body.fileName()));
}

void TDownloadsTest::JobReportsRedirectWithoutFollowing() {
    THttpTestServer server;
    QTemporaryDir dir;
    server.SetRedirect("/old", 302, "/new");
    server.SetReply("/new", 200, "moved");
    TlcURLConnection job;
    job.Folder = dir.path();
    int done = 0;
    job.OnDone = [&](TlcURLConnection*) { ++done; };
    job.Start(server.Url("/old").toString());
    QTRY_COMPARE(done, 1);
    // Leaves time for a second report or a request to /new, either of which would mean that the
    // redirect was followed.
    QTest::qWait(50);
    QCOMPARE(done, 1);
    QCOMPARE(job.ResponseCode, 302);
    // A redirect counts as an error for the job, unlike 200, which leaves 0 here.
    QCOMPARE(job.ErrorCode, 302);
    // The target comes back as a full address, though the server was given just a path.
    QCOMPARE(job.RedirectTarget, server.Url("/new").toString());
    QCOMPARE(server.Hits("/new"), 0);
}

void TDownloadsTest::JobReusedClearsResponseCode() {
    THttpTestServer server;
    QTemporaryDir dir;
    server.SetReply("/a", 200, "a");
    THttpTestServer::TReply slow;
    slow.Body = "slow";
    // Holds the headers back long enough to look at the job before any answer can arrive.
    slow.HeaderDelayMs = 300;
    server.SetReply("/slow", slow);
    TlcURLConnection job;
    job.Folder = dir.path();
    int done = 0;
    job.OnDone = [&](TlcURLConnection*) { ++done; };
    job.Start(server.Url("/a").toString());
    QTRY_COMPARE(done, 1);
    QCOMPARE(job.ResponseCode, 200);
    job.Start(server.Url("/slow").toString());
    // Cleared by Start itself. Otherwise the 200 of the first run would pass for the answer to the
    // second until its headers came.
    QCOMPARE(job.ResponseCode, 0);
    QTest::qWait(100);
    QCOMPARE(job.ResponseCode, 0);
    QTRY_COMPARE(done, 2);
    QCOMPARE(job.ResponseCode, 200);
}

void TDownloadsTest::JobAbortMidBody() {
    THttpTestServer server;
    QTemporaryDir dir;
    THttpTestServer::TReply endless;
    // The 64-bit literal is needed, as shifting a 32-bit int by 32 is undefined. The result is 4
    // GiB, far too much to arrive before the abort.
    endless.GeneratedBodyBytes = 1LL << 32;
    server.SetReply("/big", endless);
    TlcURLConnection job;
    job.Folder = dir.path();
    int done = 0;
    job.OnDone = [&](TlcURLConnection*) { ++done; };
    job.OnProgress = [&](TlcURLConnection* j) {
        // Aborts from inside the job's own callback, and the check on Aborted keeps it to one
        // call.
        if (j->Position > 0 && !j->Aborted) j->Abort();
    };
    job.Start(server.Url("/big").toString());
    QTRY_VERIFY(job.Aborted);
    // An abort ends Busy at once, but the job is not available for a new start until its worker
    // has ended and OnDone has come.
    QVERIFY(!job.Busy());
    QVERIFY(!job.Available() || done == 1); // the worker still has to end
    QTRY_COMPARE(done, 1);
    QVERIFY(job.Aborted);
    QVERIFY(job.Available());
}

void TDownloadsTest::JobRefusesOtherSchemes() {
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "javascript:alert(1)", "nonsense"}) {
        // A fresh job for each address, so that no failure text is carried over. The refusal
        // arrives through OnDone like any other end, with code 0 and no body file.
        TlcURLConnection job;
        int done = 0;
        job.OnDone = [&](TlcURLConnection*) { ++done; };
        job.Start(QLatin1String(url));
        QTRY_COMPARE(done, 1);
        QCOMPARE(job.ResponseCode, 0);
        // Passes the address along so that a failure names it.
        QVERIFY2(!job.FailureText.isEmpty(), url);
        QVERIFY(job.BodyFile().isEmpty());
    }
}

void TDownloadsTest::CredentialsOnlyToPageHost() {
    THttpTestServer server;
    QTemporaryDir dir;
    // Answers 401 even when a name and password are sent, so the second run ends in 401 too and
    // must not go on asking.
    server.SetReply("/secret", 401, "who?", {{"WWW-Authenticate", "Basic realm=\"r\""}});
    TlcURLConnection job;
    job.Folder = dir.path();
    job.UserName = "me";
    job.Password = "pw";
    int done = 0;
    job.OnDone = [&](TlcURLConnection*) { ++done; };

    // Another host than the page's: the server's question goes unanswered.
    job.CredentialHost = "other.example";
    job.Start(server.Url("/secret").toString());
    QTRY_COMPARE(done, 1);
    QCOMPARE(job.ResponseCode, 401);
    for (const auto& request : server.Requests("/secret"))
        QVERIFY(request.Header("authorization").isEmpty());

    // The page's own host is answered, once.
    job.CredentialHost = "127.0.0.1";
    job.Start(server.Url("/secret").toString());
    QTRY_COMPARE(done, 2);
    QCOMPARE(job.ResponseCode, 401);
    // The list holds the requests of both runs, and the last one is the reply to the server's
    // question.
    const auto requests = server.Requests("/secret");
    QCOMPARE(requests.last().Header("authorization"), QByteArray("Basic ") + QByteArray("me:pw").toBase64());
}

void TDownloadsTest::ThirtyFilesTenAtATime() {
    THttpTestServer server;
    QTemporaryDir dir;
    QList<TDownloadRow> rows;
    for (int i = 0; i < 30; ++i) {
        THttpTestServer::TReply reply;
        // Sizes run from 1000 to 1029 and differ for each file, so a body saved under another
        // row's name is noticed. The letters start again at a after 26 files.
        reply.Body = QByteArray(1000 + i, char('a' + i % 26));
        // Keeps the first ten requests open together, so that a queue starting too many would be
        // caught.
        reply.HeaderDelayMs = 150;
        server.SetReply(QStringLiteral("/f%1.bin").arg(i), reply);
        rows.append(Row(server.Url(QStringLiteral("/f%1.bin").arg(i))));
    }
    TDownloadQueue queue;
    queue.SaveFolder = dir.path();
    queue.SetRows(rows);
    int mostRunning = 0;
    // Takes the highest count at every status change, since the limit has to hold during the whole
    // run and not just at its start.
    connect(&queue, &TDownloadQueue::StatusChanged, this,
            [&] { mostRunning = std::max(mostRunning, queue.Running); });
    QCOMPARE(queue.DownloadRows(AllRows(queue)), 30);
    // The first ten jobs are started within DownloadRows, before the event loop runs.
    QCOMPARE(queue.Running, 10);
    QCOMPARE(queue.Items, 30);
    // Remain includes the ten that are running.
    QCOMPARE(queue.Remain, 30);
    QVERIFY(queue.TimerActive());
    QTRY_VERIFY_WITH_TIMEOUT(Finished(queue), 20000);
    QCOMPARE(mostRunning, 10);
    QCOMPARE(queue.Done, 30);
    QVERIFY(!queue.TimerActive());
    // The exact count also shows that no temporary file stays behind.
    QCOMPARE(FilesIn(dir.path()).size(), 30);
    for (int i = 0; i < 30; ++i) {
        QFile file(dir.filePath(QStringLiteral("f%1.bin").arg(i)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), 1000 + i);
    }
    for (const TDownloadRow& row : queue.Rows()) {
        QCOMPARE(row.State, 1);
        QCOMPARE(row.Code, 200);
    }
}

void TDownloadsTest::EveryEndFinishesItsRow() {
    THttpTestServer server;
    THttpTestServer tls(THttpTestServer::TTransport::Tls);
    QVERIFY(tls.IsListening());
    QTemporaryDir root;
    // A folder below the temporary one, so that a file written one level up would show in the
    // listing of root.
    const QString folder = root.filePath("target");
    QVERIFY(QDir().mkpath(folder));
    QFile existing(QDir(folder).filePath("clash.txt"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    server.SetReply("/ok.txt", 200, "fine");
    server.SetReply("/missing.txt", 404, "no");
    server.SetReply("/broken.txt", 500, "oops");
    server.SetStalled("/stalled.txt");
    THttpTestServer::TReply cut;
    cut.Body = QByteArray(200'000, 'c');
    cut.PieceSize = 50'000;
    cut.PieceDelayMs = 20;
    // Half of the promised 200,000 bytes arrive, in two pieces, and then the connection closes.
    cut.CloseAfterBodyBytes = 100'000;
    server.SetReply("/cut.bin", cut);
    // This redirect leads from the plain server to the TLS one and is followed, unlike the one to
    // another host below.
    server.SetRedirect("/upgrade.txt", 301, tls.Url("/upgrade.txt").toString().toLatin1());
    tls.SetReply("/upgrade.txt", 200, "secure");
    QUrl elsewhere = server.Url("/x.txt");
    // The same machine under another name. Hosts are compared as text, so this counts as leaving
    // the host and the row ends with 302.
    elsewhere.setHost("localhost");
    server.SetRedirect("/away.txt", 302, elsewhere.toString().toLatin1());
    server.SetReply("/x.txt", 200, "should not come");
    server.SetReply("/dl", 200, "escaped?");
    server.SetReply("/clash.txt", 200, "theirs");

    QList<TDownloadRow> rows;
    for (const char* path : {"/ok.txt", "/missing.txt", "/broken.txt", "/stalled.txt", "/cut.bin", "/upgrade.txt",
                             "/away.txt", "/clash.txt"})
        rows.append(Row(server.Url(QLatin1String(path))));
    // The last slash lies inside the query, so the name becomes escape.txt. The row after it
    // brings the same climbing path in its file name instead.
    rows.append(Row(QUrl(server.Url("/dl").toString() + "?name=../../escape.txt")));
    QCOMPARE(rows.last().FileName, QStringLiteral("escape.txt")); // the query's last part
    // A name taken from the address that would climb out of the folder.
    TDownloadRow climbing = Row(server.Url("/dl"));
    climbing.FileName = "../../escape.txt";
    rows.append(climbing);

    TDownloadQueue queue;
    queue.SaveFolder = folder;
    // Ends the stalled request; the server itself would not answer it.
    queue.ReadTimeoutMs = 700;
    queue.SetRows(rows);
    queue.DownloadRows(AllRows(queue));
    // Ten rows fill the ten slots exactly, so all the ways to end happen side by side.
    QCOMPARE(queue.Running, 10);
    QTRY_VERIFY_WITH_TIMEOUT(Finished(queue), 20000);
    QCOMPARE(queue.Items, 10);
    QCOMPARE(queue.Done, 10);
    QVERIFY(!queue.TimerActive());

    const auto status = [&](const char* part) { return Downloads::StatusText(*FindRow(queue, QLatin1String(part))); };
    // Failed rows say Done as well, because the progress column tells that a row has ended and not
    // how.
    for (const TDownloadRow& row : queue.Rows())
        QCOMPARE(Downloads::ProgressText(row), QStringLiteral("Done"));
    QCOMPARE(status("/ok.txt"), QStringLiteral("4 bytes"));
    QCOMPARE(status("/missing.txt"), QStringLiteral("Unable to download (404)"));
    QCOMPARE(status("/broken.txt"), QStringLiteral("Unable to download (500)"));
    QCOMPARE(status("/stalled.txt"), QStringLiteral("Unable to download (timed out)"));
    // Just the start is compared, as the reason for a broken connection is worded elsewhere.
    QVERIFY(status("/cut.bin").startsWith(QStringLiteral("Unable to download (")));
    QCOMPARE(status("/upgrade.txt"), QStringLiteral("6 bytes"));
    QCOMPARE(status("/away.txt"), QStringLiteral("Unable to download (302)"));
    QCOMPARE(server.Hits("/x.txt"), 0);
    QCOMPARE(FindRow(queue, "/clash.txt")->SavedName, QStringLiteral("clash (1).txt"));

    // The failed rows leave no file, not even the half of cut.bin. Both climbing names end up as
    // escape.txt in the folder, so one of them gets a number.
    QCOMPARE(FilesIn(folder), (QStringList{"clash (1).txt", "clash.txt", "escape (1).txt", "escape.txt", "ok.txt", "upgrade.txt"}));
    QCOMPARE(FilesIn(root.path()), QStringList{});
    const auto read = [&](const char* name) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        // A marker instead of an empty array, so that a file that cannot be opened is not taken
        // for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    QCOMPARE(read("clash.txt"), QByteArray("mine"));
    QCOMPARE(read("clash (1).txt"), QByteArray("theirs"));
    QCOMPARE(read("upgrade.txt"), QByteArray("secure"));
    // Both escape files hold the same body, so it does not matter which row finished first.
    QCOMPARE(read("escape.txt"), QByteArray("escaped?"));
}

void TDownloadsTest::StopResetsQueue() {
    THttpTestServer server;
    QTemporaryDir dir;
    QList<TDownloadRow> rows;
    // Two more than the slots, so that Stop meets running and waiting rows.
    for (int i = 0; i < 12; ++i) {
        server.SetStalled(QStringLiteral("/s%1.bin").arg(i));
        rows.append(Row(server.Url(QStringLiteral("/s%1.bin").arg(i))));
    }
    TDownloadQueue queue;
    queue.SaveFolder = dir.path();
    queue.SetRows(rows);
    queue.DownloadRows(AllRows(queue));
    QCOMPARE(queue.Running, 10);
    // Waits until all ten requests have reached the server, so that Stop breaks off open
    // connections. The empty path counts requests for any address.
    QTRY_COMPARE(server.Hits({}), 10);
    queue.Stop();
    QCOMPARE(queue.Running, 0);
    QCOMPARE(queue.Remain, 0);
    // Items keeps its count after a stop, while Running and Remain go back to 0.
    QCOMPARE(queue.Items, 12);
    QVERIFY(!queue.TimerActive());
    for (const TDownloadRow& row : queue.Rows())
        QCOMPARE(Downloads::ProgressText(row), QStringLiteral("Stopped"));
    // Nothing resumes on its own, and the aborted jobs report nothing.
    QTest::qWait(400);
    QCOMPARE(queue.Running, 0);
    // Still ten: the two waiting rows did not move into the slots that Stop gave up.
    QCOMPARE(server.Hits({}), 10);
    QCOMPARE(FilesIn(dir.path()), QStringList{});
    // Downloading again starts again once the aborted workers have ended.
    server.SetReply("/s0.bin", 200, "zero");
    // Stop returns before the aborted workers have ended, and until then their slots are taken. A
    // negative result means that none is free.
    QTRY_VERIFY(queue.FreeSlot() >= 0);
    queue.DownloadRows({0});
    QTRY_COMPARE(FindRow(queue, "/s0.bin")->State, 1);
    QCOMPARE(Downloads::StatusText(*FindRow(queue, "/s0.bin")), QStringLiteral("4 bytes"));
    // The new download adds to the earlier twelve, so the count belongs to the queue's whole life
    // and not to one call.
    QCOMPARE(queue.Items, 13);
    QCOMPARE(queue.Remain, 0);
}

// Runs with a QCoreApplication and no display, which is enough for the event loop that the network
// and the timers need.
QTEST_GUILESS_MAIN(TDownloadsTest)
#include "tst_downloads.moc"
