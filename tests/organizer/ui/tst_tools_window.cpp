// The organizer's tools in the main window: the link checker against the
// local test server (its rows, the write-back that survives saving, stop on
// close), the duplicate list, and publishing a folder with hostile titles.

#include "app/ui/BookmarksForm.h"
#include "organizer/core/URLEntryStream.h"
#include "organizer/ui/DupURLsForm.h"
#include "organizer/ui/LinkCheckForm.h"
#include "organizer/ui/PublishURLsForm.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The default title serves the link checker tests, where only the address matters.
TURLData Bookmark(const QByteArray& url, const QByteArray& title = "t") {
    TURLData record;
    record.SiteURL = url;
    record.SiteTitle = title;
    return record;
}

// Focuses folder and shows these bookmarks as its rows, all selected.
void Fill(TBookmarksForm& form, TNode* folder, const std::vector<TURLData>& rows) {
    form.vst.SetFocusedNode(folder);
    for (const TURLData& row : rows)
        form.vdt.SetSelected(form.AddURLRow(row), true);
}

// The node data is dereferenced unchecked, so i must be a row of the folder on show. Calling it
// again after an action reads the current values.
const TURLData& Row(TBookmarksForm& form, int i) {
    return *form.vdt.GetNodeData(ListRow(form, i));
}

struct TShownForm : TShownWindow {
    TShownForm() : TShownWindow({900, 600}) {}
};

// A local port that refuses connections for as long as this lives: bound and
// never listening, and not shared, so no other server of a busy machine can
// take it meanwhile.
struct TRefusedPort {
    QTcpSocket Socket;
    // Port 0 lets the system pick a free port. If the bind fails the port stays 0, which the test
    // rules out before using it.
    TRefusedPort() { Socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    quint16 Port() const { return Socket.localPort(); }
};

// The time-out the stalled request runs into: answers of the local servers
// come far sooner, also on a loaded machine.
constexpr int StallTimeoutMs = 10000;

} // namespace

class TestToolsWindow : public QObject {
    Q_OBJECT

private slots:
    void linkCheckerWritesEachRowBack() {
        // Comes before any request, because /moved leads to the TLS server and would otherwise end
        // in a certificate error.
        THttpTestServer::TrustTestCertificate();
        THttpTestServer server;
        THttpTestServer secure(THttpTestServer::TTransport::Tls);
        server.SetReply("/ok", 200);
        secure.SetReply("/ok", 200);
        // The redirect crosses from plain http to https. The checker must report where it ends, so
        // this row expects 200 and "OK", not 301.
        server.SetRedirect("/moved", 301, secure.Url("/ok").toEncoded());
        server.SetReply("/missing", 404);
        server.SetReply("/broken", 500);
        server.SetStalled("/stall");
        const auto url = [&server](const char* path) { return server.Url(path).toEncoded(); };
        TRefusedPort refusing;
        QVERIFY(refusing.Port() != 0);
        const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(refusing.Port()) + "/";

        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        TNode* folder = AddFolder(form, form.vst.GetFirst(), "Links");
        Fill(form, folder,
             {Bookmark(url("/ok")), Bookmark(url("/moved")), Bookmark(url("/missing")), Bookmark(url("/broken")),
              Bookmark(url("/stall")), Bookmark(refused), Bookmark(url("/missing")), Bookmark("ftp://files.example/")});
        // Adding the rows is not what is tested; Modified must be set again by the write-back.
        form.Modified = false;
        QStringList statuses;
        QList<int> codes;
        shown.Answers.AnswerWith<TLinkCheckForm>([&](TLinkCheckForm& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Orvelle - Link Checker"));
            QCOMPARE(dialog.vstURLs->topLevelItemCount(), 8);
            QVERIFY(!dialog.MFButton2->isEnabled());
            // The limit must be set before the run starts, as the request to /stall ends by
            // nothing else.
            dialog.Checker.Fetcher().TimeoutMs = StallTimeoutMs;
            dialog.MFButton1->click();
            QVERIFY(!dialog.MFButton1->isEnabled());
            // The click only starts the run; the answers arrive through the event loop, which this
            // macro keeps turning until the start button is enabled again. It waits up to 60
            // seconds, well beyond the 10 of the stalled request.
            QTRY_VERIFY_WITH_TIMEOUT(dialog.MFButton1->isEnabled(), StallTimeoutMs + 50000);
            // The texts are copied out here, while the dialog still exists; they are compared
            // after the command has returned.
            for (int i = 0; i < 8; ++i) {
                statuses << dialog.vstURLs->topLevelItem(i)->text(lccStatus);
                codes << dialog.vstURLs->topLevelItem(i)->text(lccStatusCode).toInt();
            }
            dialog.MMButton1->click();
        });
        form.Command(QStringLiteral("TBItem395"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
        QCOMPARE(statuses, (QStringList{"OK", "OK", "Not Found", "Internal Server Error", "Timed out",
                                        "Connection refused", "Not Found", "Not an http or https address"}));
        QCOMPARE(codes, (QList<int>{200, 200, 404, 500, 0, 0, 404, 0}));
        // An HTTP answer is stored as its own code. Where the dialog shows no code, the bookmark
        // gets 1000: rows 4, 5 and 7, the timed-out, the refused and the ftp address, go from 0 to
        // 1000. Even the ftp row, which is never requested, gets a check date.
        const QList<int> stored = {200, 200, 404, 500, 1000, 1000, 404, 1000};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(Row(form, i).Status, stored[i]);
            QVERIFY(Row(form, i).DateChecked > 0);
        }
        QVERIFY(form.Modified);
        QCOMPARE(server.Hits("/missing"), 2); // the two rows of one address each asked

        // The written-back values survive saving and reopening.
        QTemporaryDir dir;
        const QString file = dir.filePath("checked.omk");
        // Puts the rows on show into their folder's Entries, from which the reopened file is
        // decoded below; so it has to come before saving.
        form.StoreFocusedFolderURLs();
        QVERIFY(form.SaveBookmarkFile(file));
        std::vector<TURLData> rows;
        {
            // A second window reads the file, so nothing can come from the memory of the first.
            // The rows are decoded into a vector outside this block because they are needed after
            // that window is gone.
            TShownForm other;
            QVERIFY(other.Form.LoadBookmarkFile(file));
            TNode* links = nullptr;
            for (TNode* n = other.Form.vst.GetFirst(); n; n = other.Form.vst.GetNext(n))
                if (other.Form.vst.GetNodeData(n)->FolderName == "Links") links = n;
            QVERIFY(links);
            QVERIFY(URLEntryStream::Decode(other.Form.vst.GetNodeData(links)->Entries, rows));
        }
        QCOMPARE(rows.size(), size_t(8));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(rows[size_t(i)].Status, stored[i]);
            QCOMPARE(rows[size_t(i)].DateChecked, Row(form, i).DateChecked);
        }
    }

    void closingMidRunStopsEveryRequest() {
        THttpTestServer server;
        server.SetStalled("/a");
        server.SetStalled("/b");
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        Fill(form, AddFolder(form, form.vst.GetFirst(), "Slow"),
             {Bookmark(server.Url("/a").toEncoded()), Bookmark(server.Url("/b").toEncoded())});
        shown.Answers.AnswerWith<TLinkCheckForm>([&](TLinkCheckForm& dialog) {
            // No time-out may end these requests, so that closing the dialog is the only thing
            // that can.
            dialog.Checker.Fetcher().TimeoutMs = 0;
            dialog.MFButton1->click();
            // Waits until the server has seen the request for the second row, so the dialog is
            // closed in the middle of the run and not before it began.
            QTRY_COMPARE_WITH_TIMEOUT(server.Hits("/b"), 1, 30000);
            dialog.MMButton1->click(); // "&Close" while both run
        });
        form.Command(QStringLiteral("TBItem395"))->trigger();
        // Closing cancels them: each bookmark hears "cancelled" once, and
        // nothing lands afterwards.
        QCOMPARE(Row(form, 0).Status, 1000);
        QCOMPARE(Row(form, 1).Status, 1000);
        const double checked = Row(form, 0).DateChecked;
        // Stopping the server would make a request that was still open fail now, and a late report
        // would write a new check date. The wait gives such a report 300 ms to arrive.
        server.Stop();
        QTest::qWait(300);
        QCOMPARE(Row(form, 0).DateChecked, checked);

        // With nothing selected the command does nothing.
        form.vdt.ClearSelection();
        form.Command(QStringLiteral("TBItem395"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
    }

    void duplicatesAcrossFolders() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        TNode* root = form.vst.GetFirst();
        TNode* a = AddFolder(form, root, "A");
        TNode* b = AddFolder(form, root, "B");
        TNode* c = AddFolder(form, b, "C");
        Fill(form, a, {Bookmark("http://dup.example/", "in A"), Bookmark("http://dup.example", "no slash")});
        Fill(form, b, {Bookmark("HTTP://DUP.example/", "other case"), Bookmark("http://dup.example/", "in B")});
        Fill(form, c, {Bookmark("http://dup.example/", "in C"), Bookmark("http://single.example/", "single")});
        // The rows on show (C's) are stored before the list is made.
        QStringList titles;
        shown.Answers.AnswerWith<TDupURLsForm>([&](TDupURLsForm& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Orvelle - Duplicated URLs"));
            for (int i = 0; i < dialog.vstURLs->topLevelItemCount(); ++i)
                titles << dialog.vstURLs->topLevelItem(i)->text(dcTitle);
            dialog.DeleteButton->click(); // only closes
        });
        form.Command(QStringLiteral("TBItem390"))->trigger();
        // The list follows the folder tree, A, B and then C below B, and leaves out the address
        // that occurs once.
        QCOMPARE(titles, (QStringList{"in A", "in B", "in C"}));
        QCOMPARE(form.vdt.ChildCount(nullptr), 2);
    }

    void publishedPageOfHostileTitles() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        shown.Environment.WriteResource(
            "Export_Templates/Plain.htm",
            "<html><head><title>|~Field=FolderName|</title></head><body><ul>\n"
            "|~ListStart.URLs~|<li><a href=\"|~Field=SiteURL|\" title=\"|~Field=SiteTitle|\">|~Field=SiteTitle|</a> "
            "|~Field=SiteComments|</li>|~ListEnd~|\n</ul></body></html>\n");
        TNode* folder = AddFolder(form, form.vst.GetFirst(), "Odd <b>folder</b>");
        // Each field attacks another place: the address has & and quotes for the attribute, the
        // title has markup, and the comment holds a template field that would print the password
        // if inserted text were expanded again.
        TURLData script = Bookmark("http://a.example/?q=1&r=\"2\"", "<script>alert(1)</script>");
        script.SiteComments = "|~Field=Password|";
        script.Password = "s3cret";
        Fill(form, folder,
             {script, Bookmark("https://b.example/", "He said \"hi\" & 'bye'"),
              Bookmark("javascript:alert(2)", "js |~ListEnd~| x")});
        QTemporaryDir dir;
        QString written;
        shown.Answers.AnswerWith<TPublishURLsForm>([&](TPublishURLsForm& dialog) {
            QCOMPARE(dialog.TemplateList->count(), 1);
            QCOMPARE(dialog.TemplateList->item(0)->text(), QStringLiteral("plain"));
            dialog.ExportFolder->setEditText(dir.path());
            dialog.TemplateList->item(0)->setSelected(true);
            dialog.MFButton1->click();
            // Read before the dialog is closed, since the object is not available after the
            // command returns.
            written = dialog.LastOutputPath;
            dialog.MMButton1->click();
        });
        shown.Answers.Expect(mkInformation, QStringLiteral("Export completed succesfully."), brFirst);
        form.Command(QStringLiteral("TBItem429"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
        QCOMPARE(written, dir.filePath("Bookmarks.html"));
        QFile page(written);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QStringLiteral("s3cret")));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(!html.contains(QStringLiteral("javascript:")));
        // Every attribute is one quoted value, and every web bookmark's link is there.
        static const QRegularExpression tag(QStringLiteral("<a ([^>]*)>"));
        // The whole inside of the tag must be a run of name="value" pairs without quotes or angle
        // brackets in the values. An unescaped quote in a title would end the value early and
        // leave text that fits no pair.
        static const QRegularExpression attributes(QStringLiteral("^(\\s*\\w+=\"[^\"<>]*\")+\\s*$"));
        int links = 0;
        for (auto it = tag.globalMatch(html); it.hasNext(); ++links)
            QVERIFY2(attributes.match(it.next().captured(1)).hasMatch(), qPrintable(html));
        // All three rows are written out: the |~ListEnd~| in the last title did not end the list
        // early, and that row keeps its tag although its javascript address must not appear.
        QCOMPARE(links, 3);
        // The address is still complete, only escaped: & became &amp; and each quote &quot;, which
        // a browser turns back.
        QVERIFY(html.contains(QStringLiteral("href=\"http://a.example/?q=1&amp;r=&quot;2&quot;\"")));
        QVERIFY(html.contains(QStringLiteral("href=\"https://b.example/\"")));
        QVERIFY(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    }
};

QTEST_MAIN(TestToolsWindow)
#include "tst_tools_window.moc"
