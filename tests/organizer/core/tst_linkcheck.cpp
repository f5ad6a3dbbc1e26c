// The link checker: the decision rules for an answer, which redirects are
// followed, and whole checks against a local server: what the rows show and
// what the bookmarks keep, time-outs, refused connections, Stop, the bound on
// requests at once, and the request that goes out.

#include "SearchFixtures.h"
#include "support/HttpTestServer.h"

#include "base/DateFunctions.h"
#include "organizer/core/LinkChecker.h"

#include <QTcpServer>
#include <QtTest>

// Qt Test runs the private slots as separate cases, and a slot ending in _data supplies table rows
// to the slot of the same name. The two table-driven cases call plain decision functions, while
// the rest drive TLinkChecker, or the TLinkCheckFetcher beneath it, against a THttpTestServer.
// Starting a check only sets it going: results arrive while the QTRY macros or qWait run the event
// loop, so signals are connected and replies set up before Start. A checker reports twice, in its
// own rows and in the bookmark records of the tree held by TList, and the two can differ. The
// metatype declaration lets TLinkCheckResult be a column of a test table.
Q_DECLARE_METATYPE(TLinkCheckResult)

namespace {

// A URL list with one selected row per address.
struct TList {
    // The tree holds the records and Rows keeps node pointers into it, so the nodes must stay in
    // the tree as long as Rows is used.
    TURLTree Tree;
    std::vector<TNode*> Rows;
    explicit TList(const QList<QByteArray>& urls) {
        // Set before the loop, because every address row has to be selected at the same time for
        // FillFromSelection.
        Tree.MultiSelect = true;
        for (const QByteArray& url : urls) {
            TURLData row = SearchRow(url, "t");
            row.Status = 7; // an earlier result, to see what changes
            TNode* node = Tree.AddChild(nullptr, row);
            // This extra child is not put in Rows. Ten addresses must still give ten checker rows,
            // so it must not show up as a row of its own.
            Tree.AddChildWithoutRecord(node);
            Tree.SetSelected(node, true);
            Rows.push_back(node);
        }
    }
    // The index follows the order of the addresses passed in, with no range check. It returns the
    // live record, so a read after a check sees what the checker stored.
    TURLData& At(int i) { return *Tree.GetNodeData(Rows[size_t(i)]); }
};

// A port where nothing listens: taken from the system, then let go.
quint16 ClosedPort() {
    QTcpServer probe;
    // Port 0 asks the system to pick a free port.
    probe.listen(QHostAddress::LocalHost, 0);
    // The number has to be read while the socket still listens, since a closed QTcpServer reports
    // port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestLinkCheck : public QObject {
    Q_OBJECT

private slots:
    void decide_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<TLinkCheckResult>("result");
        QTest::addColumn<QString>("text");
        // "shown" is the code for the checker's own row and "stored" the code for the bookmark.
        // They agree for 200, 401, 404 and 499, and the other rows here store 1000.
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("stored");

        QTest::newRow("200") << 200 << lcrAnswered << "OK" << 200 << 200;
        QTest::newRow("404") << 404 << lcrAnswered << "Not Found" << 404 << 404;
        QTest::newRow("401") << 401 << lcrAnswered << "Unauthorized" << 401 << 401;
        QTest::newRow("unknown above 400") << 499 << lcrAnswered << "Unknown Response" << 499 << 499;
        // The boundary case: 400 is shown as it came but stored as 1000, while 401 just above it
        // is stored unchanged.
        QTest::newRow("400 fails as 1000") << 400 << lcrAnswered << "Bad Request" << 400 << 1000;
        QTest::newRow("204 fails as 1000") << 204 << lcrAnswered << "No Content" << 204 << 1000;
        // The code of the redirect is still shown, but the text comes from the result and not from
        // the status code.
        QTest::newRow("redirect refused")
            << 301 << lcrRedirectRefused << "Redirected to another kind of address" << 301 << 1000;
        QTest::newRow("too many redirects")
            << 302 << lcrTooManyRedirects << "Too many redirects" << 302 << 1000;
        // With code 0 there is no HTTP status to describe, so the text depends on the result
        // alone.
        QTest::newRow("no answer") << 0 << lcrHostNotFound << "Server not found" << 0 << 1000;
        QTest::newRow("cancelled") << 0 << lcrCancelled << "Cancelled" << 0 << 1000;
        QTest::newRow("timed out") << 0 << lcrTimedOut << "Timed out" << 0 << 1000;
    }
    void decide() {
        QFETCH(int, code);
        QFETCH(TLinkCheckResult, result);
        QFETCH(QString, text);
        QFETCH(int, shown);
        QFETCH(int, stored);
        const TLinkCheckVerdict verdict = DecideLinkCheck(code, result);
        QCOMPARE(verdict.StatusText, text);
        QCOMPARE(verdict.ShownCode, shown);
        QCOMPARE(verdict.StoredCode, stored);
    }

    void redirectAllowed_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("same scheme") << "http://a/"
                                     << "http://b/x" << true;
        QTest::newRow("up to https") << "http://a/"
                                     << "https://a/" << true;
        QTest::newRow("https stays") << "https://a/"
                                     << "https://b/" << true;
        QTest::newRow("down to http") << "https://a/"
                                      << "http://a/" << false;
        QTest::newRow("file") << "http://a/"
                              << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "http://a/"
                             << "ftp://a/" << false;
        QTest::newRow("javascript") << "http://a/"
                                    << "javascript:alert(1)" << false;
        // An allowed scheme is not enough: this address parses with an empty host.
        QTest::newRow("no host") << "http://a/"
                                 << "http:///x" << false;
    }
    void redirectAllowed() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(LinkCheckRedirectAllowed(QUrl(from), QUrl(to)), allowed);
    }

    void checkAgainstServer() {
        THttpTestServer server;
        QVERIFY(server.IsListening());
        server.SetReply("/ok", 200, QByteArray(100000, 'x')); // a body that is never read whole
        server.SetReply("/missing", 404, "nothing here");
        server.SetReply("/bad", 400);
        // Two hops, /old to /middle to /final, so the checker must follow more than one redirect.
        server.SetRedirect("/old", 301, "/middle");
        server.SetRedirect("/middle", 302, "/final");
        server.SetReply("/final", 200, "at last");
        server.SetRedirect("/elsewhere", 301, "file:///etc/passwd");
        server.SetStalled("/stall");
        auto url = [&](const char* path) { return server.Url(path).toString().toLatin1(); };
        const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(ClosedPort()) + "/";

        // The order matters: the expected results further down are matched to these addresses by
        // index, and the empty address has to stay last.
        TList list({url("/ok"), url("/missing"), url("/bad"), url("/old"), url("/elsewhere"), url("/stall"),
                    refused, "ftp://127.0.0.1/file", "mailto:someone@example.com", ""});
        TLinkChecker checker;
        // Short enough for the stalled address to time out well within the 20 second wait below.
        checker.Fetcher().TimeoutMs = 1500;
        checker.FillFromSelection(list.Tree);
        QCOMPARE(checker.Rows().size(), size_t(10));
        // A checker row keeps the node it was made from, which is how a result finds its way back
        // to the bookmark.
        QCOMPARE(checker.Rows()[3].BookmarkRow, list.Rows[3]);
        // The number column counts from one, so row index 1 reads "2".
        QCOMPARE(checker.ColumnText(1, lccNumber), QString("2"));

        QList<TNode*> checked;
        connect(&checker, &TLinkChecker::BookmarkChecked, this, [&](TNode* node) { checked << node; });
        // Taken just before Start. Together with the time read after the round it brackets every
        // DateChecked value.
        const double before = NowDateTime();
        checker.Start();
        QCOMPARE(checker.Requested(), 9); // the empty address is not requested
        QVERIFY(checker.CanStop());
        QVERIFY(!checker.CanStart());
        // CanStart turning true again marks the end of the round, so the results are complete from
        // here on.
        QTRY_VERIFY_WITH_TIMEOUT(checker.CanStart(), 20000);
        QCOMPARE(checker.Completed(), 9);
        const double after = NowDateTime();

        struct TExpect {
            int Shown;
            QString Text;
            int Stored;
        };
        const TExpect expected[] = {
            {200, "OK", 200},
            {404, "Not Found", 404},
            {400, "Bad Request", 1000},
            {200, "OK", 200}, // the redirect chain ends in an answer
            {301, "Redirected to another kind of address", 1000},
            {0, "Timed out", 1000},
            {0, "Connection refused", 1000},
            {0, "Not an http or https address", 1000},
            {0, "Not an http or https address", 1000},
        };
        // Stops before index 9, the row with the empty address, which is tested separately below.
        for (int i = 0; i < 9; ++i) {
            const TLinkCheckRow& row = checker.Rows()[size_t(i)];
            QCOMPARE(row.StatusCode, expected[i].Shown);
            QCOMPARE(row.StatusText, expected[i].Text);
            // Here the bookmark is read, not the checker row: the /bad row shows 400 while its
            // bookmark stores 1000.
            QCOMPARE(list.At(i).Status, expected[i].Stored);
            QVERIFY(list.At(i).DateChecked >= before && list.At(i).DateChecked <= after);
            // One signal per bookmark, also for /old, whose redirects must not be announced
            // separately.
            QCOMPARE(checked.count(list.Rows[size_t(i)]), 1);
        }
        // The row without an address was left alone.
        QCOMPARE(checker.Rows()[9].StatusText, QString());
        QCOMPARE(list.At(9).Status, 7);
        QCOMPARE(list.At(9).DateChecked, 0.0);

        QCOMPARE(server.Hits("/final"), 1);
        QCOMPARE(server.Hits("/middle"), 1);
        const QList<THttpTestServer::TRequest> requests = server.Requests("/ok");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].Method, QByteArray("GET"));
        QCOMPARE(requests[0].Header("User-Agent"), QByteArray(LinkCheck::UserAgent));
        // The request carries a form content type although it is a GET.
        QCOMPARE(requests[0].Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

        // A second round checks every row again.
        server.SetReply("/missing", 200);
        // The same rows are used without filling again, so Start must reset the counts and accept
        // rows that already hold a result.
        checker.Start();
        QTRY_VERIFY_WITH_TIMEOUT(checker.CanStart(), 20000);
        QCOMPARE(list.At(1).Status, 200);
        QCOMPARE(server.Hits("/ok"), 2);
    }

    void stopCancelsEveryRunningRequest() {
        THttpTestServer server;
        server.SetStalled("/a");
        server.SetStalled("/b");
        server.SetReply("/quick", 200);
        TList list({server.Url("/a").toString().toLatin1(), server.Url("/b").toString().toLatin1(),
                    server.Url("/quick").toString().toLatin1()});
        TLinkChecker checker;
        checker.Fetcher().TimeoutMs = 0; // none: only Stop ends them
        checker.FillFromSelection(list.Tree);
        checker.Start();
        // Waits until the quick answer is stored, so that Stop has one finished request it must
        // leave alone.
        QTRY_COMPARE_WITH_TIMEOUT(list.At(2).Status, 200, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.Hits("/b"), 1, 10000);
        QVERIFY(checker.CanStop());
        checker.Stop();
        // Compared straight after Stop without running the event loop: the cancelled requests must
        // be counted before Stop returns, 1 answered + 2 cancelled = 3.
        QCOMPARE(checker.Completed(), 3);
        QVERIFY(checker.CanStart());
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(list.At(i).Status, 1000);
            QCOMPARE(checker.Rows()[size_t(i)].StatusText, QString("Cancelled"));
        }
        QCOMPARE(list.At(2).Status, 200);
        // Nothing more arrives for the cancelled requests.
        QTest::qWait(200);
        QCOMPARE(checker.Completed(), 3);
    }

    void sameAddressRowsEachGetTheirOwnReply() {
        THttpTestServer server;
        server.SetReply("/x", 404);
        const QByteArray url = server.Url("/x").toString().toLatin1();
        // The second address differs only in the case of its scheme, so both rows lead to the same
        // page but hold different text.
        TList list({url, QByteArray(url).replace("http://", "HTTP://")});
        TLinkChecker checker;
        checker.FillFromSelection(list.Tree);
        // The search ignores case, and when both rows match it gives the first, index 0.
        QCOMPARE(checker.FindRowByURL(url.toUpper()), 0);
        checker.Start();
        // Equal addresses are not merged into one request.
        QCOMPARE(checker.Requested(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(checker.CanStart(), 10000);
        QCOMPARE(checker.Completed(), 2);
        for (int i = 0; i < 2; ++i) {
            // If replies were matched to rows by address, both would land on row 0 and row 1 would
            // keep its initial 7.
            QCOMPARE(list.At(i).Status, 404);
            QCOMPARE(checker.Rows()[size_t(i)].StatusCode, 404);
            QVERIFY(list.At(i).DateChecked > 0);
        }
    }

    void requestsAtOnceAreBounded() {
        THttpTestServer server;
        QList<QByteArray> urls;
        for (int i = 0; i < 5; ++i) {
            server.SetStalled(QString("/s%1").arg(i));
            urls << server.Url(QString("/s%1").arg(i)).toString().toLatin1();
        }
        TLinkCheckFetcher fetcher;
        fetcher.MaxConcurrent = 2;
        fetcher.TimeoutMs = 300;
        // The -1 stands for "no request has ended yet".
        int connecting = 0, completed = 0, connectingBeforeFirstEnd = -1;
        connect(&fetcher, &TLinkCheckFetcher::Progress, this,
                [&](int, const QByteArray&, const QString& phase) {
                    if (phase == "Connecting") ++connecting;
                });
        connect(&fetcher, &TLinkCheckFetcher::Completed, this,
                [&](int, const QByteArray&, int code, TLinkCheckResult result) {
                    // The old value of completed is tested, so the count of started requests is
                    // captured at the first ending and not overwritten later.
                    if (completed++ == 0) connectingBeforeFirstEnd = connecting;
                    QCOMPARE(code, 0);
                    QCOMPARE(result, lcrTimedOut);
                });
        QSet<int> ids;
        for (const QByteArray& u : urls)
            ids.insert(fetcher.Start(u));
        // Ids must differ between requests, including those still waiting for a free place.
        QCOMPARE(ids.size(), 5);
        QCOMPARE(completed, 0); // nothing is answered inside Start
        QTRY_COMPARE_WITH_TIMEOUT(completed, 5, 10000);
        // With two places and five stalled addresses the requests run as 2 + 2 + 1, so just two
        // may have begun when the first one ends.
        QCOMPARE(connectingBeforeFirstEnd, 2);
        QCOMPARE(connecting, 5);
        QCOMPARE(fetcher.PendingCount(), 0);
    }

    // Every address on one server: the full number of requests is out at
    // once, not just as many as one network manager opens to a host.
    void fullConcurrencyOnOneServer() {
        THttpTestServer server;
        server.SetStalled("/s");
        const int limit = LinkCheck::DefaultMaxConcurrent;
        // If the limit were no higher than what one manager opens to a host, a single manager
        // would be enough and the case would prove nothing.
        QVERIFY(limit > LinkCheck::ConnectionsPerManager);
        TLinkCheckFetcher fetcher;
        // Without a time-out a stalled request holds its place, so the server's hit count equals
        // the number running at once.
        fetcher.TimeoutMs = 0;
        int cancelled = 0;
        connect(&fetcher, &TLinkCheckFetcher::Completed, this,
                [&](int, const QByteArray&, int, TLinkCheckResult result) { cancelled += result == lcrCancelled; });
        // Three more than the limit, so some requests must wait. The query makes the addresses
        // differ, while the server counts them all under /s.
        for (int i = 0; i < limit + 3; ++i)
            fetcher.Start(server.Url(QString("/s?n=%1").arg(i)).toEncoded());
        QTRY_COMPARE_WITH_TIMEOUT(server.Hits("/s"), limit, 5000);
        QTest::qWait(200); // and never more than the limit
        QCOMPARE(server.Hits("/s"), limit);
        // As many connections as requests: none of them waits behind another on a shared
        // connection.
        QCOMPARE(server.ConnectionCount(), limit);
        fetcher.CancelAll();
        // The three waiting requests are reported as cancelled too, and before CancelAll returns,
        // since no event loop runs in between.
        QCOMPARE(cancelled, limit + 3);
        QCOMPARE(fetcher.PendingCount(), 0);
    }
};

// Gives the tests an event loop without needing a display. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLinkCheck)
#include "tst_linkcheck.moc"
