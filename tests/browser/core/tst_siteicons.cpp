/*
 * Checks how a page address becomes a site root and an icon file name. One slot runs every table
 * row through all the naming functions, so their results are held to each other as well as to the
 * expected text.
 */
#include "browser/core/SiteIcons.h"

#include <QTest>

class TSiteIconsTest : public QObject {
    Q_OBJECT
private slots:
    void Names_data();
    void Names();
};

void TSiteIconsTest::Names_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("icon");
    QTest::newRow("path cut") << "http://www.example.org/a/b?c"
                              << "http://www.example.org"
                              << "www.example.org.ico";
    QTest::newRow("capital scheme keeps the host as written") << "HTTP://Www.Example.org/x"
                                                              << "http://Www.Example.org"
                                                              << "Www.Example.org.ico";
    QTest::newRow("no slash after the host") << "example.org"
                                             << "http://example.org"
                                             << "example.org.ico";
    // The hyphen and the colon before the port are dropped from the file name, while the root
    // keeps both.
    QTest::newRow("hyphen and port") << "http://my-host.org:8080/p"
                                     << "http://my-host.org:8080"
                                     << "myhost.org8080.ico";
    // Only the https scheme leaves its letters in the name, so the secure and plain sites get
    // different icon files.
    QTest::newRow("secure site keeps its scheme") << "https://example.org/p"
                                                  << "https://example.org"
                                                  << "httpsexample.org.ico";
    QTest::newRow("empty") << ""
                           << "http://"
                           << ".ico";
}

void TSiteIconsTest::Names() {
    QFETCH(QString, address);
    QFETCH(QString, root);
    QFETCH(QString, icon);
    QCOMPARE(SiteRootURL(address), root);
    QCOMPARE(SiteIcons::IconFileName(address), icon);
    QCOMPARE(SiteIcons::DomainOfURL(address), root + "/");
    // The stem of a root and of its icon address agree.
    QCOMPARE(FaviconFileStem(root + "/favicon.ico"), FaviconFileStem(root));
}

QTEST_GUILESS_MAIN(TSiteIconsTest)
#include "tst_siteicons.moc"
