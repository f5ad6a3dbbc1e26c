#include "base/ExternalBrowsers.h"
#include "base/UrlFunctions.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct TStart {
    QString Program;
    QStringList Arguments;
};

// Records what would be started; programs in Working start, others fail.
class TRecordingLauncher final : public TExternalLauncher {
public:
    explicit TRecordingLauncher(QSet<QString> working = {}) : Working(std::move(working)) {}
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        Started.append({program, arguments});
        return Working.contains(program);
    }
    bool OpenWithDesktop(const QUrl& url) override {
        Opened.append(url);
        return DesktopWorks;
    }
    QSet<QString> Working;
    bool DesktopWorks = true;
    QList<TStart> Started;
    QList<QUrl> Opened;
};

TExternalBrowserPaths AllPaths() {
    return {"/opt/ie/browser", "/opt/moz/browser", "/opt/opera/browser"};
}

} // namespace

class TTestUrls : public QObject {
    Q_OBJECT

    TRecordingLauncher* Launcher = nullptr;

    TRecordingLauncher& Install(QSet<QString> working = {}) {
        auto launcher = std::make_unique<TRecordingLauncher>(std::move(working));
        Launcher = launcher.get();
        SetExternalLauncher(std::move(launcher));
        return *Launcher;
    }

private slots:
    void init() {
        Install();
        BrowserDDEList() = DefaultBrowserDDEList();
        ExternalBrowserPaths() = AllPaths();
    }
    void cleanup() {
        SetExternalLauncher(nullptr);
        BrowserDDEList().clear();
        ExternalBrowserPaths() = TExternalBrowserPaths();
    }

    void SplitURL_data() {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArrayList>("parts"); // protocol, user, password, host, port, path
        QTest::newRow("every part") << QByteArray("http://joe:secret@example.com:8080/p?q=1")
                                    << QByteArrayList{"http",        "joe",  "secret",
                                                      "example.com", "8080", "/p?q=1"};
        QTest::newRow("host first") << QByteArray("example.com/dir/page.htm")
                                    << QByteArrayList{"", "", "", "example.com", "", "/dir/page.htm"};
        QTest::newRow("mailto") << QByteArray("mailto:joe@example.com")
                                << QByteArrayList{"mailto", "joe", "", "example.com", "", ""};
        QTest::newRow("MAILTO any case") << QByteArray("MailTo:joe@example.com")
                                         << QByteArrayList{"mailto", "joe", "", "example.com", "", ""};
        QTest::newRow("empty") << QByteArray() << QByteArrayList{"", "", "", "", "", ""};
        QTest::newRow("local path") << QByteArray("/local/path")
                                    << QByteArrayList{"http", "", "", "", "", "/local/path"};
        QTest::newRow("slash only") << QByteArray("/") << QByteArrayList{"http", "", "", "", "", ""};
        QTest::newRow("two slashes") << QByteArray("//host/p")
                                     << QByteArrayList{"http", "", "", "", "", "/host/p"};
        QTest::newRow("http: and a path")
            << QByteArray("HTTP:/x") << QByteArrayList{"http", "", "", "", "", "/x"};
        QTest::newRow("http: and text")
            << QByteArray("http:ab") << QByteArrayList{"http", "", "", "", "", "ab"};
        QTest::newRow("http: and a slash")
            << QByteArray("http:/") << QByteArrayList{"http", "", "", "", "", ""};
        QTest::newRow("http: with one slash")
            << QByteArray("http:/x/host/p") << QByteArrayList{"http", "", "", "", "", "/x/host/p"};
        QTest::newRow("port without user")
            << QByteArray("ftp://host:21") << QByteArrayList{"ftp", "", "", "host", "21", ""};
        QTest::newRow("user without password")
            << QByteArray("https://joe@host/") << QByteArrayList{"https", "joe", "", "host", "", "/"};
        QTest::newRow("host and port only")
            << QByteArray("host:80") << QByteArrayList{"", "", "", "host", "80", ""};
        QTest::newRow("colon before the at")
            << QByteArray("a:b@host") << QByteArrayList{"", "a", "b", "host", "", ""};
        QTest::newRow("password with a colon")
            << QByteArray("ftp://u:p:w@host:2/") << QByteArrayList{"ftp", "u", "p:w", "host", "2", "/"};
        QTest::newRow("bracketed address")
            << QByteArray("http://[::1]:8080/") << QByteArrayList{"http", "", "", "[::1]", "8080", "/"};
        QTest::newRow("scheme of its own")
            << QByteArray("news://server/group") << QByteArrayList{"news", "", "", "server", "", "/group"};
    }
    void SplitURL() {
        QFETCH(QByteArray, url);
        QFETCH(QByteArrayList, parts);
        QByteArray protocol = "x", user = "x", password = "x", host = "x", port = "x", path = "x";
        ::SplitURL(url, protocol, user, password, host, port, path);
        QCOMPARE((QByteArrayList{protocol, user, password, host, port, path}), parts);
    }

    void AddressesAreClassified_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const int none = int(TExternalAddressKind::eakNone);
        const int web = int(TExternalAddressKind::eakWeb);
        const int mail = int(TExternalAddressKind::eakMail);
        QTest::newRow("HTTPS in capitals unchanged")
            << "HTTPS://Example.com/A?b=C" << web << "HTTPS://Example.com/A?b=C";
        QTest::newRow("http") << "http://example.com" << web << "http://example.com";
        QTest::newRow("www only gets http") << "www.example.com/x" << web << "http://www.example.com/x";
        QTest::newRow("WWW any case") << "WWW.Example.com" << web << "http://WWW.Example.com";
        QTest::newRow("ftp") << "ftp://ftp.example.com/pub" << web << "ftp://ftp.example.com/pub";
        QTest::newRow("trimmed") << " \t http://example.com \r\n" << web << "http://example.com";
        QTest::newRow("blank in the path") << "http://example.com/a b" << web << "http://example.com/a b";
        QTest::newRow("e-mail") << "joe@example.com" << mail << "mailto:joe@example.com";
        QTest::newRow("e-mail, at at the second character")
            << "j@example.com" << mail << "mailto:j@example.com";
        QTest::newRow("MAILTO kept") << "MAILTO:joe@example.com" << mail << "MAILTO:joe@example.com";
        QTest::newRow("mailto with www")
            << "mailto:joe@www.example.com" << mail << "mailto:joe@www.example.com";
        QTest::newRow("mail with a subject")
            << "joe@example.com?subject=Hi there" << mail << "mailto:joe@example.com?subject=Hi there";
        QTest::newRow("at first, no web marker") << "@example.com" << none << "";
        QTest::newRow("plain word") << "hello" << none << "";
        QTest::newRow("empty") << "" << none << "";
        QTest::newRow("blanks and controls only") << " \t\r\n" << none << "";
        QTest::newRow("address inside text") << "see http://example.com now" << none << "";
        QTest::newRow("other scheme with www") << "file:///home/www.page" << none << "";
        QTest::newRow("script with www") << "javascript:alert(1)//www.x.org" << none << "";
        QTest::newRow("control character inside") << "http://example.com/\nrest" << none << "";
        QTest::newRow("no host") << "http://" << none << "";
        QTest::newRow("blanks in a host") << "www.a b.com" << none << "";
        QTest::newRow("blanks in recipients") << "Write to joe@example.com" << none << "";
        QTest::newRow("mail of an address") << "ftp.x.org://joe@x" << none << "";
    }
    void AddressesAreClassified() {
        QFETCH(QString, address);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const TExternalAddress classified = ClassifyExternalAddress(address);
        QCOMPARE(int(classified.Kind), kind);
        QCOMPARE(classified.Text, text);
        if (classified.Kind != TExternalAddressKind::eakNone) {
            QVERIFY(classified.Url.isValid());
            QVERIFY(!classified.Text.startsWith(QLatin1Char('-')));
        }
    }

    void BrowsersAreTriedInListOrder_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<QStringList>("programs");
        QTest::newRow("defaults, one program per slot")
            << DefaultBrowserDDEList() << QStringList{"IExplore", "Mozilla Firebird", "Opera"}
            << QStringList{"/opt/ie/browser", "/opt/moz/browser", "/opt/opera/browser"};
        QTest::newRow("reordered") << QStringList{"+Opera", "+Netscape", "+IExplore"}
                                   << QStringList{"Opera", "Netscape", "IExplore"}
                                   << QStringList{"/opt/opera/browser", "/opt/moz/browser",
                                                  "/opt/ie/browser"};
        QTest::newRow("disabled, short and unknown entries skipped")
            << QStringList{"-IExplore", "+", "", "-", "+NetCaptor", "+opera", "+Mozilla"}
            << QStringList{"opera", "Mozilla"} << QStringList{"/opt/opera/browser", "/opt/moz/browser"};
        QTest::newRow("all disabled")
            << QStringList{"-IExplore", "-Mozilla Firebird", "-Netscape", "-Mozilla", "-Opera"}
            << QStringList{} << QStringList{};
    }
    void BrowsersAreTriedInListOrder() {
        QFETCH(QStringList, list);
        QFETCH(QStringList, services);
        QFETCH(QStringList, programs);
        const TExternalOpenPlan plan = PlanOpenURLExternal("www.example.com", list, AllPaths());
        QCOMPARE(int(plan.Address.Kind), int(TExternalAddressKind::eakWeb));
        QStringList gotServices, gotPrograms;
        for (const TBrowserCandidate& candidate : plan.Browsers) {
            gotServices << candidate.Service;
            gotPrograms << candidate.Program;
        }
        QCOMPARE(gotServices, services);
        QCOMPARE(gotPrograms, programs);
    }

    void ServicesWithoutAProgramAreSkipped() {
        TExternalBrowserPaths paths = AllPaths();
        paths.IExplore.clear();
        const TExternalOpenPlan plan = PlanOpenURLExternal("http://x.org", DefaultBrowserDDEList(), paths);
        QCOMPARE(plan.Browsers.size(), 2);
        QCOMPARE(plan.Browsers.at(0).Program, paths.Netscape);
        QVERIFY(PlanOpenURLExternal("joe@x.org", DefaultBrowserDDEList(), paths).Browsers.isEmpty());
    }

    void OpenURLExternalStopsAtTheFirstBrowserThatStarts() {
        TRecordingLauncher& launcher = Install({"/opt/moz/browser"});
        QCOMPARE(OpenURLExternal("  www.example.com "), TExternalOpenResult::eorOpened);
        QCOMPARE(launcher.Started.size(), 2);
        QCOMPARE(launcher.Started.at(0).Program, QString("/opt/ie/browser"));
        QCOMPARE(launcher.Started.at(1).Program, QString("/opt/moz/browser"));
        for (const TStart& start : launcher.Started)
            QCOMPARE(start.Arguments, QStringList{"http://www.example.com"});
        QVERIFY(launcher.Opened.isEmpty());
    }

    void OpenURLExternalFallsBackToTheDesktop() {
        TRecordingLauncher& launcher = Install();
        QCOMPARE(OpenURLExternal("HTTPS://Example.com/x"), TExternalOpenResult::eorOpened);
        QCOMPARE(launcher.Started.size(), 3);
        QCOMPARE(launcher.Opened, QList<QUrl>{QUrl("https://example.com/x")});
    }

    // Nothing could take the address: the caller hears of it, to tell the user.
    void OpenURLExternalSaysWhenNothingCouldOpenIt() {
        TRecordingLauncher& launcher = Install();
        launcher.DesktopWorks = false;
        QCOMPARE(OpenURLExternal("http://example.com/"), TExternalOpenResult::eorNoProgram);
        QCOMPARE(launcher.Started.size(), 3);
        QCOMPARE(OpenURLExternal("joe@example.com"), TExternalOpenResult::eorNoProgram);
        QCOMPARE(OpenURLExternal("hello"), TExternalOpenResult::eorNotAnAddress);
    }

    void OpenURLExternalWithEveryBrowserDisabledGoesStraightToTheDesktop() {
        TRecordingLauncher& launcher = Install({"/opt/ie/browser"});
        BrowserDDEList() = {"-IExplore", "-Opera"};
        OpenURLExternal("http://example.com");
        QVERIFY(launcher.Started.isEmpty());
        QCOMPARE(launcher.Opened, QList<QUrl>{QUrl("http://example.com")});
    }

    void OpenURLExternalSendsMailToTheDesktop() {
        TRecordingLauncher& launcher = Install({"/opt/ie/browser"});
        OpenURLExternal("joe@example.com");
        QVERIFY(launcher.Started.isEmpty());
        QCOMPARE(launcher.Opened, QList<QUrl>{QUrl("mailto:joe@example.com")});
    }

    void OpenURLExternalIgnoresWhatIsNoAddress() {
        TRecordingLauncher& launcher = Install({"/opt/ie/browser"});
        for (const char* text :
             {"@example.com", "", "   ", "hello", "see http://x.org", "file:///etc/www.passwd"})
            QCOMPARE(OpenURLExternal(QString::fromLatin1(text)), TExternalOpenResult::eorNotAnAddress);
        QVERIFY(launcher.Started.isEmpty());
        QVERIFY(launcher.Opened.isEmpty());
    }

    void DdeOpenURLStartsTheProgramOfTheService() {
        TRecordingLauncher& launcher = Install({"/opt/opera/browser"});
        QVERIFY(DdeOpenURL("Opera", "http://x.org/"));
        QVERIFY(!DdeOpenURL("Mozilla Firebird", "http://x.org/")); // did not start
        QVERIFY(!DdeOpenURL("NetCaptor", "http://x.org/"));        // no program
        QVERIFY(!DdeOpenURL("Opera", "--new-window"));             // no address
        QVERIFY(!DdeOpenURL("Opera", "mailto:joe@x.org"));
        QCOMPARE(launcher.Started.size(), 2);
        QCOMPARE(launcher.Started.at(0).Program, QString("/opt/opera/browser"));
        QCOMPARE(launcher.Started.at(0).Arguments, QStringList{"http://x.org/"});
        QCOMPARE(launcher.Started.at(1).Program, QString("/opt/moz/browser"));
    }

    void NoRunningBrowserAnswers() {
        for (const char* service : {"IExplore", "Mozilla", "Mozilla Firebird", "Netscape", "Opera"})
            QCOMPARE(DdeGetBrowserWindowInfo(QString::fromLatin1(service)), QString());
    }

    void LaunchProgramSplitsParametersWithoutAShell() {
        TRecordingLauncher& launcher = Install();
        LaunchProgram("/opt/tool dir/tool", "-a \"two words\" ; rm -rf ~");
        LaunchProgram("/opt/tool", "");
        LaunchProgram("", "x");
        QCOMPARE(launcher.Started.size(), 2);
        QCOMPARE(launcher.Started.at(0).Program, QString("/opt/tool dir/tool"));
        QCOMPARE(launcher.Started.at(0).Arguments, (QStringList{"-a", "two words", ";", "rm", "-rf", "~"}));
        QCOMPARE(launcher.Started.at(1).Arguments, QStringList{});
    }

    void DefaultLauncherNeedsAProgramAndADesktop() {
        SetExternalLauncher(nullptr);
        TExternalLauncher& launcher = ExternalLauncher();
        QVERIFY(!launcher.StartProgram(QString(), {"http://x.org"}));
        QVERIFY(!launcher.StartProgram("/nonexistent/orvelle-test-program", {"http://x.org"}));
        // A test runs without a GUI application: no desktop to hand to.
        QVERIFY(!launcher.OpenWithDesktop(QUrl("http://x.org")));
    }

    void BrowsersAreFoundOnTheSearchPath() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto make = [&](const QString& name, bool executable) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
            if (executable) permissions |= QFile::ExeOwner;
            QVERIFY(file.setPermissions(permissions));
        };
        const QStringList paths{dir.path()};
        QCOMPARE(DetectExternalBrowsers(paths).IExplore, QString());
        QCOMPARE(FindMozillaExe(paths), QString());
        QCOMPARE(FindOperaExe(paths), QString());

        make("chromium", false); // not executable: not a browser
        make("google-chrome", true);
        make("seamonkey", true);
        make("firefox-esr", true);
        make("opera", true);
        const TExternalBrowserPaths found = DetectExternalBrowsers(paths);
        QCOMPARE(found.IExplore, dir.filePath("google-chrome"));
        QCOMPARE(found.Netscape, dir.filePath("firefox-esr"));
        QCOMPARE(found.Opera, dir.filePath("opera"));

        make("chromium", true);
        make("firefox", true);
        QCOMPARE(FindIExploreExe(paths), dir.filePath("chromium"));
        QCOMPARE(FindMozillaExe(paths), dir.filePath("firefox"));
    }
};

QTEST_GUILESS_MAIN(TTestUrls)
#include "tst_urls.moc"
