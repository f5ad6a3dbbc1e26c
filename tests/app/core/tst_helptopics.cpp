/*
 * Checks how a help address is split into folder and page, and how a page path is then found as a
 * file on disk. The split leaves the page path as written, backslashes included, so it is the
 * lookup that has to cope with separators, letter case and dot parts. Lookup rules are tried on
 * small pages written into a test environment, while the last test runs the same lookup on the
 * help folder of the source tree.
 */
#include "app/core/HelpTopics.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QTest>

class TestHelpTopics : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void findPage_data();
    void findPage();
    void shippedPagesCoverEveryTopic();
};

void TestHelpTopics::split_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("page");
    // The "::/" between the two parts belongs to neither of them.
    QTest::newRow("full") << "/opt/orvelle/help::/Pages\\Deleting Item.html"
                          << "/opt/orvelle/help"
                          << "Pages\\Deleting Item.html";
    QTest::newRow("no folder") << "::/Pages\\Clear History.html"
                               << ""
                               << "Pages\\Clear History.html";
    // Without a separator the whole text is the page, and the folder stays empty.
    QTest::newRow("page alone") << "Pages\\Close without saving.html"
                                << ""
                                << "Pages\\Close without saving.html";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestHelpTopics::split() {
    QFETCH(QString, address);
    QFETCH(QString, folder);
    QFETCH(QString, page);
    const THelpTopic topic = SplitHelpTopic(address);
    QCOMPARE(topic.HelpFolder, folder);
    QCOMPARE(topic.PagePath, page);
}

void TestHelpTopics::findPage_data() {
    QTest::addColumn<QString>("pagePath");
    QTest::addColumn<QString>("found"); // below the help folder, empty for none
    QTest::newRow("backslashes") << "Pages\\Deleting Item.html"
                                 << "Pages/Deleting Item.html";
    QTest::newRow("slashes") << "Pages/Welcome.html"
                             << "Pages/Welcome.html";
    // The expected path has the spelling on disk, not that of the request, which matters on file
    // systems that tell case apart.
    QTest::newRow("letter case ignored") << "using orvelle\\ADDING, editing AND saving.htm"
                                         << "Using Orvelle/Adding, Editing and Saving.htm";
    QTest::newRow("top level") << "Welcome.htm"
                               << "Welcome.htm";
    QTest::newRow("missing page") << "Pages\\Nowhere.html"
                                  << "";
    // The folder exists in the environment, so finding a matching name is not enough: the result
    // must be a file.
    QTest::newRow("folder is no page") << "Pages"
                                       << "";
    // From help/Pages this leads to secret.html beside the help folder, which findPage really
    // writes. The empty result therefore proves a refusal and not just a missing file.
    QTest::newRow("no climbing out") << "Pages\\..\\..\\secret.html"
                                     << "";
    // Parts of a single dot are dropped and do not show up in the result.
    QTest::newRow("dot parts") << ".\\Pages\\.\\Welcome.html"
                               << "Pages/Welcome.html";
    QTest::newRow("empty") << ""
                           << "";
}

void TestHelpTopics::findPage() {
    QFETCH(QString, pagePath);
    QFETCH(QString, found);
    TTestEnvironment environment;
    environment.WriteResource("help/Pages/Deleting Item.html", "<p>x</p>");
    environment.WriteResource("help/Pages/Welcome.html", "<p>x</p>");
    environment.WriteResource("help/Using Orvelle/Adding, Editing and Saving.htm", "<p>x</p>");
    environment.WriteResource("help/Welcome.htm", "<p>x</p>");
    environment.WriteResource("secret.html", "<p>outside the help</p>");

    // Makes sure that the lookups below search the pages just written and no other help folder.
    QCOMPARE(HelpFilePath(), environment.ResourceDir() + "/help");
    const QString expected = found.isEmpty() ? QString() : HelpFilePath() + "/" + found;
    QCOMPARE(FindHelpPage(HelpFilePath(), pagePath), expected);
}

// Every help page that the program's messages and dialogs name is there.
void TestHelpTopics::shippedPagesCoverEveryTopic() {
    // The macro must be a string literal to join with the rest of the path. Cleaning folds the two
    // steps up into a plain path.
    const QString help = QDir::cleanPath(QStringLiteral(ORVELLE_FIXTURES "/../../resources/help"));
    // Slashes, backslashes and letter case are mixed here, so the lookup's tolerance is needed for
    // these names too. A topic newly named by a message has to be added by hand to be covered.
    const QStringList pages = {
        "Pages/Welcome.html",
        "Pages/Getting Started.html",
        "Welcome.htm",
        "Using Orvelle\\Password Protection.htm",
        "Using Orvelle\\Settings.htm",
        "Using Orvelle\\Adding, editing and saving.htm",
        "Application Dialog Messages\\Both Passwords must be the same.htm",
        "Pages\\Adding, Editing And Saving.html",
        "Pages\\Clear History.html",
        "Pages\\Close without saving.html",
        "Pages\\Deleting Item.html",
        "Pages\\Deleting All Items.html",
        "Pages\\Duplicate records.html",
        "Pages\\General Information.html",
        "Pages\\Incorrect Password.html",
        "Pages\\Item already exists.html",
        "Pages\\Must have a URL.html",
        "Pages\\Not in installed location.html",
        "Pages\\Printing problem.html",
    };
    for (const QString& page : pages)
        QVERIFY2(!FindHelpPage(help, page).isEmpty(), qPrintable(page));
}

QTEST_GUILESS_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
