/*
 * Drives the help menu, the about box and the help window through their real classes, with
 * callbacks and a URL handler catching whatever would otherwise reach a browser or mail program.
 * The page tests work on small pages written into the test environment's resource directory, while
 * the last one walks the help pages of the source tree. The help window is a single shared object
 * reached through static functions, so it outlives the test function that opened it and is deleted
 * between tests. An empty current file is how the tests recognise that a page was not found.
 */
#include "app/core/MakerInfo.h"
#include "app/ui/AboutForm.h"
#include "app/ui/HelpMenu.h"
#include "app/ui/HelpViewer.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include "platform/AppPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

// Catches addresses handed to the desktop, so that no test opens a browser.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    // URL handlers are registered for the whole process, one per scheme. Qt calls the receiver by
    // method name, so "Catch" must stay a slot that takes a QUrl.
    TUrlCatcher() {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "Catch");
    }
    // Qt does not drop a handler when its object dies, so the same schemes must be released here
    // or later addresses would go to a destroyed object.
    ~TUrlCatcher() override {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> Caught;
public slots:
    void Catch(const QUrl& url) { Caught.append(url); }
};

class TestHelpMenu : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void itemsByTag();
    void aboutBox();
    void helpWindowFollowsLinksInsideTheHelpOnly();
    void shippedPagesLinkToEachOther();
};

// QtTest runs this after each test function, even a failed one, so the next test does not inherit
// an open window or its current page. Deleting a null pointer does nothing.
void TestHelpMenu::cleanup() {
    delete THelpViewer::Existing();
}

void TestHelpMenu::itemsByTag() {
    TTestEnvironment environment;
    environment.WriteResource("help/Pages/Welcome.html", "<p>Welcome page</p>");
    environment.WriteResource("help/Pages/Getting Started.html", "<p>Getting started page</p>");
    QStringList opened;
    QStringList openedOutside;
    THelpMenuContext context;
    // The two callbacks record into separate lists, which shows not only the address but also
    // which way out each item takes.
    context.OpenURL = [&opened](const QString& url) { opened.append(url); };
    context.OpenURLExternal = [&openedOutside](const QString& url) { openedOutside.append(url); };

    HelpMenuItemClick(hmGettingStarted, context);
    QCOMPARE(THelpViewer::Instance()->CurrentFile(), environment.ResourceDir() + "/help/Pages/Welcome.html");
    HelpMenuItemClick(hmHelpOnOrvelle, context);
    QCOMPARE(THelpViewer::Instance()->CurrentFile(),
             environment.ResourceDir() + "/help/Pages/Getting Started.html");

    HelpMenuItemClick(hmOtherProducts, context);
    HelpMenuItemClick(hmWebsite, context);
    HelpMenuItemClick(hmBrowserSupport, context);
    // Tag 4 must leave no trace: the list compared next holds exactly the three addresses of the
    // items before it, in click order.
    HelpMenuItemClick(4, context); // no item carries this tag
    QCOMPARE(opened, (QStringList{MakerProductsPage, ProductPage, BrowserSupportPage}));
    HelpMenuItemClick(hmSupportEmail, context);
    QCOMPARE(openedOutside, QStringList{QString("mailto:") + SupportEmail});

    TMessageAnswerer answerer;
    // The answer is registered before the click that brings up the box. It empties ShellOpen
    // first, then closes the box through its own button.
    answerer.AnswerWith<TfAbout>([](TfAbout& about) {
        about.ShellOpen = {};
        about.CloseButton->click();
    });
    HelpMenuItemClick(hmAbout, context);
    QCOMPARE(answerer.Asked().size(), 1);
    QCOMPARE(answerer.Asked()[0].Title, QString("Orvelle - About"));
}

void TestHelpMenu::aboutBox() {
    TfAbout about;
    QStringList shellOpened;
    about.ShellOpen = [&shellOpened](const QString& address) { shellOpened.append(address); };
    QCOMPARE(about.windowTitle(), QString("Orvelle - About"));
    QCOMPARE(about.PageControl1->count(), 1);
    QCOMPARE(about.PageControl1->tabText(0), QString("  About  "));
    QVERIFY(about.ProductLabel->text().contains("3.1.0"));
    QVERIFY(about.ProductLabel->font().bold());
    QVERIFY(!about.TotalRamValue->text().isEmpty()); // this machine's figures

    // Figures beyond 32 bits show whole.
    const auto n = [](double value) { return QLocale::system().toString(value, 'f', 1); };
    // In order: total memory, available memory and available virtual memory, in bytes. 68719476736
    // is 64 * 2^30, so it reads "64.0 GB" where the system locale uses a decimal point; the other
    // two give 32 and 36.
    about.ShowMemoryStatus({Q_INT64_C(68719476736), Q_INT64_C(34359738368), Q_INT64_C(38654705664)});
    QCOMPARE(about.TotalRamValue->text(), n(64) + " GB");
    QCOMPARE(about.AvailRamValue->text(), n(32) + " GB  ( Virt. RAM: " + n(36) + " GB)");
    // The unit changes exactly at a power of 1024: 1023 stays in whole bytes without a decimal,
    // 1024 becomes 1.0 kb and 1048576 becomes 1.0 MB.
    about.ShowMemoryStatus({1023, 1024, 1048576});
    QCOMPARE(about.TotalRamValue->text(), QString("1023 bytes"));
    QCOMPARE(about.AvailRamValue->text(), n(1) + " kb  ( Virt. RAM: " + n(1) + " MB)");

    about.WebsiteButton->click();
    // Emitting the label's signal stands for a click on the link, so the website address is
    // expected twice: once from the button, once from here.
    emit about.WebLink->linkActivated(MakerWebSite);
    about.EmailButton->click();
    QCOMPARE(shellOpened, (QStringList{MakerWebSite, MakerWebSite, QString("mailto:") + DirectSupportEmail}));
    // "&Close" is the default button: Enter that no control took closes the box.
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::keyClick(&about, Qt::Key_Return);
    QVERIFY(!about.isVisible());

    TMessageAnswerer answerer;
    answerer.AnswerWith<TfAbout>([](TfAbout& shown) {
        shown.ShellOpen = {};
        // The result is empty when no picture was saved; otherwise its path goes to the test log.
        const QString saved = SaveWindowShot(shown, "about");
        if (!saved.isEmpty()) qInfo("%s", qPrintable(saved));
        QTest::keyClick(&shown, Qt::Key_Escape); // "&Close" is also the cancel button
    });
    ShowAboutBox(nullptr);
    QCOMPARE(answerer.Asked().size(), 1);
}

void TestHelpMenu::helpWindowFollowsLinksInsideTheHelpOnly() {
    TTestEnvironment environment;
    environment.WriteResource("help/Pages/Welcome.html",
                              "<html><head><title>Welcome</title></head><body>"
                              "<a href=\"../Using%20Orvelle/Settings.htm#apply\">settings</a></body></html>");
    environment.WriteResource("help/Using Orvelle/Settings.htm",
                              "<html><body><p>Settings page</p><a name=\"apply\">Apply</a></body></html>");
    // This page really exists, one level above the help folder, so failing to show it below proves
    // that the help's boundary is kept and not merely that a file is absent.
    environment.WriteResource("outside.html", "<p>Not part of the help</p>");
    TUrlCatcher catcher;

    ShowHelpTopic("Pages/Welcome.html");
    THelpViewer* viewer = THelpViewer::Existing();
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QString("Orvelle Help - Welcome"));

    // The link is relative to the page shown, Pages/Welcome.html. "%20" becomes a space in the
    // file name, and "#apply" is not part of the current file.
    emit viewer->Browser()->anchorClicked(QUrl("../Using%20Orvelle/Settings.htm#apply"));
    QCOMPARE(viewer->CurrentFile(), environment.ResourceDir() + "/help/Using Orvelle/Settings.htm");
    QVERIFY(viewer->Browser()->toPlainText().contains("Settings page"));

    // Seen from "Using Orvelle", two steps up leave the help folder and reach outside.html. The
    // window then shows its not-found text and has no current file.
    emit viewer->Browser()->anchorClicked(QUrl("../../outside.html"));
    QVERIFY(viewer->CurrentFile().isEmpty());
    QVERIFY(viewer->Browser()->toPlainText().contains("could not be found"));
    QVERIFY(!viewer->Browser()->toPlainText().contains("Not part of the help"));

    // Web addresses go out to the desktop, the help window stays where it is.
    ShowHelpTopic("Pages/Welcome.html");
    emit viewer->Browser()->anchorClicked(QUrl("https://www.trel.example/"));
    QCOMPARE(catcher.Caught, QList<QUrl>{QUrl("https://www.trel.example/")});
    QCOMPARE(viewer->CurrentFile(), environment.ResourceDir() + "/help/Pages/Welcome.html");

    // The same window serves the next topic.
    ShowHelpTopic("Using Orvelle\\Settings.htm");
    QCOMPARE(THelpViewer::Existing(), viewer);
}

// The help that comes with the program: every link between its pages leads
// to a page that is there.
void TestHelpMenu::shippedPagesLinkToEachOther() {
    TTestEnvironment environment;
    // Takes the place of the resource directory used by the environment, so it must follow the
    // environment's construction. cleanPath folds the ".." steps away, which matters because file
    // paths are compared as text below.
    AppPaths::SetResourceDir(QDir::cleanPath(QStringLiteral(ORVELLE_FIXTURES "/../../resources")));
    ShowHelpTopic("Using Orvelle\\Password Protection.htm");
    THelpViewer* viewer = THelpViewer::Existing();
    QVERIFY(!viewer->CurrentFile().isEmpty());
    QCOMPARE(viewer->windowTitle(), QString("Orvelle Help - Password protection"));
    viewer->resize(560, 480);
    const QString saved = SaveWindowShot(*viewer, "help-window");
    if (!saved.isEmpty()) qInfo("%s", qPrintable(saved));

    QDirIterator pages(HelpFilePath(), {"*.htm", "*.html"}, QDir::Files, QDirIterator::Subdirectories);
    int links = 0;
    while (pages.hasNext()) {
        const QString page = pages.next();
        const QString pagePath = QDir(HelpFilePath()).relativeFilePath(page);
        ShowHelpTopic(pagePath);
        QCOMPARE(viewer->CurrentFile(), page);
        QVERIFY2(!viewer->Browser()->documentTitle().isEmpty(), qPrintable(pagePath));
        QTextDocument* document = viewer->Browser()->document();
        // Links are found by walking the text fragments of each block. A link whose text changes
        // format midway spans several fragments, so it is followed and counted once for each.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString href = it.fragment().charFormat().anchorHref();
                if (href.isEmpty()) continue;
                ++links;
                emit viewer->Browser()->anchorClicked(QUrl(href));
                QVERIFY2(!viewer->CurrentFile().isEmpty(), qPrintable(pagePath + " -> " + href));
                // Following a link may have changed the page, and relative links resolve against
                // the page shown, so the window returns before the next one is tried.
                ShowHelpTopic(pagePath);
            }
        }
    }
    // Without a minimum, an empty or wrong help folder would pass, since the loops above would
    // have nothing to check.
    QVERIFY(links > 20);
}

QTEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
