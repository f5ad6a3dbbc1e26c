// Making Orvelle the desktop's browser and the handler of web page files,
// with the desktop tools replaced by a recorder and a private applications
// folder, so the desktop the tests run on is never touched.

#include "platform/DesktopIntegration.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One call that would have started a desktop tool, kept so that tests can compare program,
// arguments and order.
struct TRecordedRun {
    QString Program;
    QStringList Arguments;
};

// Stands in for the desktop as long as it lives: the constructor redirects the applications folder
// and the process runner, the destructor puts both back. These hooks are global, so two of these
// must not exist at once. The runner captures this, so the object must stay where it was made.
class TFakeDesktop {
public:
    TFakeDesktop() {
        // Dir is declared further down but is already built here, since members are constructed
        // before the constructor's body runs.
        DesktopIntegration::SetApplicationsDir(Dir.path() + "/applications");
        DesktopIntegration::SetProcessRunner(
            [this](const QString& program, const QStringList& arguments, QByteArray* output) {
                Runs.append({program, arguments});
                // The output pointer may be null when the caller wants the exit code alone. Just
                // the query for the current browser gets an answer.
                if (output && program == "xdg-settings" && arguments.value(0) == "get")
                    *output = CurrentBrowser;
                // Read at the time of the call, so a test can make the tools fail halfway through
                // by changing ExitCode.
                return ExitCode;
            });
    }
    ~TFakeDesktop() {
        DesktopIntegration::SetProcessRunner({});
        DesktopIntegration::SetApplicationsDir(QString());
    }
    // A missing file gives an empty array, so the content checks fail instead of the read.
    QByteArray DesktopFile() const {
        QFile file(DesktopIntegration::DesktopFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
    QList<TRecordedRun> Runs;
    // Ends in a line feed, as the output of a command line tool does, so the caller has to trim
    // it.
    QByteArray CurrentBrowser = "firefox-esr.desktop\n";
    int ExitCode = 0;
};

} // namespace

class TestDesktopIntegration : public QObject {
    Q_OBJECT
private slots:
    void execLineQuotesThePath_data();
    void execLineQuotesThePath();
    void setDefaultBrowserWritesTheFileThenAsksTheDesktop();
    void isDefaultBrowser_data();
    void isDefaultBrowser();
    void fileAssociationTakesTheTypeOfTheExtension();
    void unknownExtensionOrBadPathChangesNothing();
};

void TestDesktopIntegration::execLineQuotesThePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/orvelle"
                           << R"("/usr/bin/orvelle" -newpage %u)";
    QTest::newRow("blank") << "/opt/my apps/orvelle"
                           << R"("/opt/my apps/orvelle" -newpage %u)";
    // Inside quotes ", `, $ and \ are escaped, and the file's own string
    // escaping doubles each backslash; % would start a field code.
    QTest::newRow("specials") << R"(/o/a"b$c`d\e%f)"
                              << R"("/o/a\\"b\\$c\\`d\\\\e%%f" -newpage %u)";
}

// Traced for the third row: a"b is quoted to a\"b and then, with the backslash doubled, to a\\"b.
// The path's own backslash becomes two by quoting and four by doubling, and %f becomes %%f.
void TestDesktopIntegration::execLineQuotesThePath() {
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(DesktopIntegration::ExecLine(path), exec);
}

void TestDesktopIntegration::setDefaultBrowserWritesTheFileThenAsksTheDesktop() {
    TTestEnvironment environment;
    TFakeDesktop desktop;
    QVERIFY(DesktopIntegration::SetDefaultBrowser("/opt/orvelle/orvelle"));

    const QByteArray file = desktop.DesktopFile();
    QVERIFY(file.startsWith("[Desktop Entry]\n"));
    // The line feeds on both sides make sure that Exec is a whole line of its own.
    QVERIFY(file.contains("\nExec=\"/opt/orvelle/orvelle\" -newpage %u\n"));
    QVERIFY(file.contains("x-scheme-handler/http;"));
    QVERIFY(file.contains("x-scheme-handler/https;"));
    // Writing the file starts no tool; the single run is the request to the desktop.
    QCOMPARE(desktop.Runs.size(), 1);
    QCOMPARE(desktop.Runs[0].Program, QString("xdg-settings"));
    QCOMPARE(desktop.Runs[0].Arguments, QStringList({"set", "default-web-browser", "orvelle.desktop"}));

    // The file can still be written now, so the false result comes from the tool's exit code.
    desktop.ExitCode = 2;
    QVERIFY(!DesktopIntegration::SetDefaultBrowser("/opt/orvelle/orvelle"));
}

void TestDesktopIntegration::isDefaultBrowser_data() {
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QString>("writtenFor"); // empty: no desktop file
    QTest::addColumn<bool>("expected");
    QTest::newRow("ours, same program") << QByteArray("orvelle.desktop\n") << "/opt/orvelle/orvelle" << true;
    // The desktop names our entry, but the entry starts a program at another path. The name alone
    // is therefore not enough: Exec has to match the path asked about.
    QTest::newRow("ours, program moved") << QByteArray("orvelle.desktop\n") << "/usr/bin/orvelle" << false;
    QTest::newRow("ours, file gone") << QByteArray("orvelle.desktop\n") << "" << false;
    QTest::newRow("another browser") << QByteArray("firefox-esr.desktop\n") << "/opt/orvelle/orvelle"
                                     << false;
}

void TestDesktopIntegration::isDefaultBrowser() {
    QFETCH(QByteArray, current);
    QFETCH(QString, writtenFor);
    QFETCH(bool, expected);
    TTestEnvironment environment;
    TFakeDesktop desktop;
    desktop.CurrentBrowser = current;
    // Writes the entry without asking the desktop, so the query is the first run recorded.
    if (!writtenFor.isEmpty()) QVERIFY(DesktopIntegration::WriteDesktopFile(writtenFor));
    QCOMPARE(DesktopIntegration::IsDefaultBrowser("/opt/orvelle/orvelle"), expected);
    // value(0) gives an empty record when nothing was run, so the comparison fails where [0] would
    // be out of range.
    QCOMPARE(desktop.Runs.value(0).Arguments, QStringList({"get", "default-web-browser"}));
}

void TestDesktopIntegration::fileAssociationTakesTheTypeOfTheExtension() {
    TTestEnvironment environment;
    TFakeDesktop desktop;
    // The extension .htm is looked up as text/html, and that type is what the desktop is told.
    QVERIFY(DesktopIntegration::RegisterFileAssociation(".htm", "htm", "HTML Document", true, 0,
                                                        "/opt/orvelle/orvelle"));
    QVERIFY(desktop.DesktopFile().contains("text/html;"));
    // The order matters: the handler is set first, then the database of the applications folder is
    // refreshed.
    QCOMPARE(desktop.Runs.size(), 2);
    QCOMPARE(desktop.Runs[0].Program, QString("xdg-mime"));
    QCOMPARE(desktop.Runs[0].Arguments, QStringList({"default", "orvelle.desktop", "text/html"}));
    QCOMPARE(desktop.Runs[1].Program, QString("update-desktop-database"));
    QCOMPARE(desktop.Runs[1].Arguments, QStringList({DesktopIntegration::ApplicationsDir()}));

    // Without notify the desktop's handler list is left alone.
    desktop.Runs.clear();
    // With the flag false just one run is left, the refresh being skipped.
    QVERIFY(DesktopIntegration::RegisterFileAssociation(".html", "html", "HTML Document", false, 0,
                                                        "/opt/orvelle/orvelle"));
    QCOMPARE(desktop.Runs.size(), 1);
}

void TestDesktopIntegration::unknownExtensionOrBadPathChangesNothing() {
    TTestEnvironment environment;
    TFakeDesktop desktop;
    // No MIME type is known for this extension, so the call gives up before it writes or runs
    // anything.
    QVERIFY(!DesktopIntegration::RegisterFileAssociation(".no-such-type-here", "x", "X", true, 0,
                                                         "/opt/orvelle/orvelle"));
    // A path that would end the Exec line and start a line of its own.
    QVERIFY(!DesktopIntegration::SetDefaultBrowser("/opt/orvelle\nExec=/bin/evil"));
    // Checked after both refusals: neither may have left a run or a file behind.
    QVERIFY(desktop.Runs.isEmpty());
    QVERIFY(!QFile::exists(DesktopIntegration::DesktopFilePath()));
}

QTEST_MAIN(TestDesktopIntegration)
#include "tst_desktop_integration.moc"
