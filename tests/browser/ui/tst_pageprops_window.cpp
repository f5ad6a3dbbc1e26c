// The page-properties window on a page with known images and links, and its
// downloads tab fetching from the local test server into a chosen folder.

#include "browser/ui/PageProps.h"
#include "controls/MultiEdit.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Reads the top-level rows in the order the tree shows them now, so the same call serves before
// and after a sort. Each row has as many cells as the tree has columns, so an added column shows
// up as a mismatch.
QList<QStringList> Table(QTreeWidget* list) {
    QList<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells;
    }
    return rows;
}

// The downloads list is read through its model, by display text. The tests use column 2 for the
// file name, 5 for the state and 6 for the progress or result.
QStringList DownloadColumn(TPageProps& props, int column) {
    QStringList cells;
    QAbstractItemModel* model = props.vstDownloads->model();
    for (int i = 0; i < model->rowCount(); ++i)
        cells << model->index(i, column).data().toString();
    return cells;
}

// The addresses come from the running server, so they can be fetched as well as shown.
TPageDescription Page(const THttpTestServer& server) {
    TPageDescription page;
    page.Title = "Files";
    page.URL = server.Url("/index.html").toString();
    page.Referrer = "http://ref.example/";
    page.Source = "<html>\r\n<body>\r\n</body>\r\n</html>";
    // One image with everything known, one whose size is -1 and should show as blank, and one
    // without an address that should get no row. The upper-case extension is there for the
    // selection by kind.
    page.Images = {{server.Url("/pic.JPG").toString(), 1234, 20, 10, "A picture"},
                   {server.Url("/logo.png").toString(), -1, 5, 6, ""},
                   {"", 1, 1, 1, "no address"}};
    // A folder, three files and an entry without an address. The query after setup.exe must stay
    // out of both the extension and the file name.
    page.Links = {{server.Url("/docs/").toString(), "Folder"},
                  {server.Url("/a.zip").toString(), "Archive"},
                  {server.Url("/pic.JPG").toString(), "Picture"},
                  {server.Url("/setup.exe?v=2").toString(), "Setup"},
                  {"", "nothing"}};
    return page;
}

} // namespace

// Each test makes its environment before any window, so the environment is destroyed last and is
// still there while a window closes. The first two tests load the same page, one to check what is
// shown and the other to download it; the last two open a second window to see what the first one
// stored.
class TPagePropsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void TabsShowThePage();
    void DownloadSelectedKinds();
    void SettingsKept();
    void OpensOverItsOwnerInsideTheScreen();
};

void TPagePropsWindowTest::TabsShowThePage() {
    TTestEnvironment environment;
    THttpTestServer server;
    TPageProps props;
    props.LoadFromBrowser(Page(server));
    QCOMPARE(props.PageTitle->text(), QStringLiteral("Files"));
    QCOMPARE(props.Referrer->text(), QStringLiteral("http://ref.example/"));
    // The source goes in with CR LF line ends and comes back from the edit with plain line feeds.
    QCOMPARE(props.SourceView->toPlainText(), QStringLiteral("<html>\n<body>\n</body>\n</html>"));
    const QString base = server.Url("/").toString();
    // Height stands before width, so the 20 by 10 picture reads "10", "20". The rows are numbered
    // from 1.
    QCOMPARE(Table(props.vstImages), (QList<QStringList>{{"1", base + "pic.JPG", "10", "20", "1234 b", "A picture"},
                                                         {"2", base + "logo.png", "6", "5", "", ""}}));
    QCOMPARE(Table(props.vstLinks), (QList<QStringList>{{"1", base + "docs/", "", "Folder"},
                                                        {"2", base + "a.zip", "zip", "Archive"},
                                                        {"3", base + "pic.JPG", "JPG", "Picture"},
                                                        {"4", base + "setup.exe?v=2", "exe", "Setup"}}));
    // A folder link has no file name: no download row.
    QCOMPARE(DownloadColumn(props, 2), (QStringList{"a.zip", "pic.JPG", "setup.exe"}));
    // Sorting by height, then the same header again flips the order.
    props.vstImages->header()->sectionClicked(2);
    // The heights are 10 and 6. Sorted as text, "10" would come before "6", so this also shows
    // that the column compares numbers.
    QCOMPARE(props.vstImages->topLevelItem(0)->text(2), QStringLiteral("6"));
    props.vstImages->header()->sectionClicked(2);
    QCOMPARE(props.vstImages->topLevelItem(0)->text(2), QStringLiteral("10"));
    props.ShowTab(2);
    QCOMPARE(props.Tabs->currentIndex(), 2);
    // The address box is an address box with its button; the password box
    // shows stars.
    auto* address = qobject_cast<TRzMultiEdit*>(props.PageURL);
    QVERIFY(address && address->InputType() == meURL && address->ActionButton());
    props.PasswordEdit->setText("secret");
    // displayText gives what the box draws, while text() would still return the word itself.
    QCOMPARE(props.PasswordEdit->displayText(), QStringLiteral("******"));
}

void TPagePropsWindowTest::DownloadSelectedKinds() {
    TTestEnvironment environment;
    THttpTestServer server;
    QTemporaryDir dir;
    THttpTestServer::TReply slow;
    // 400,000 bytes in pieces of 20,000 make 20 pieces; at 40 ms each the transfer lasts about 0.8
    // seconds, long enough to catch the progress text half way.
    slow.Body = QByteArray(400'000, 'z');
    slow.PieceSize = 20'000;
    slow.PieceDelayMs = 40;
    server.SetReply("/a.zip", slow);
    server.SetReply("/pic.JPG", 200, "jpeg");
    server.SetReply("/setup.exe", 404, "gone");
    TPageProps props;
    props.resize(900, 500);
    props.show();
    QVERIFY(QTest::qWaitForWindowExposed(&props));
    props.LoadFromBrowser(Page(server));
    props.ShowTab(3);
    QCOMPARE(props.ElapsedPanel->text(), QStringLiteral("000:00:00"));

    props.TBItem3Click(0); // images, whatever the case of their extension
    // The folder link has no row, so the rows are a.zip 0, pic.JPG 1 and setup.exe 2.
    QCOMPARE(props.SelectedDownloadRows(), QList<int>{1});
    props.TBItem3Click(3);
    QCOMPARE(props.SelectedDownloadRows(), (QList<int>{0, 1, 2}));

    TMessageAnswerer answerer;
    // Set up before the click below, because that click is what opens the dialog.
    answerer.AnswerDialog("QFileDialog", [&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        QCOMPARE(files.windowTitle(), QStringLiteral("Choose A Folder To Save The Files To"));
        // The dialog is given a file name inside the folder, and the queue must keep just the
        // folder.
        files.selectFile(QDir(dir.path()).filePath("3 Files To Save"));
        // QFileDialog makes done() protected, but it is public in QDialog. The call is virtual, so
        // the file dialog's own version still runs.
        static_cast<QDialog&>(files).done(QDialog::Accepted);
    });
    props.TBItem6Click();
    QCOMPARE(props.Queue.SaveFolder, dir.path());
    // While the queue runs the start button is off and TBItem7 is on; the start button comes back
    // once nothing remains.
    QVERIFY(!props.TBItem6->isEnabled());
    QVERIFY(props.TBItem7->isEnabled());
    QCOMPARE(props.ItemsPanel->text(), QStringLiteral("Items: 3"));
    QTRY_VERIFY(DownloadColumn(props, 6).at(0).contains(" of "));
    SaveWindowShot(props, "pageprops-downloads");
    // Polls with a longer limit than the usual five seconds, as the slow file has to arrive whole.
    QTRY_VERIFY_WITH_TIMEOUT(props.Queue.Remain == 0, 15000);
    // A failed download ends as "Done" too, and counts in the panel's 3; the failure shows in the
    // next column alone. 400,000 / 1024 gives the 390.6 kb.
    QCOMPARE(DownloadColumn(props, 5), (QStringList{"Done", "Done", "Done"}));
    QCOMPARE(DownloadColumn(props, 6), (QStringList{"390.6 kb", "4 bytes", "Unable to download (404)"}));
    QCOMPARE(props.DonePanel->text(), QStringLiteral("Done: 3"));
    QCOMPARE(props.RemainPanel->text(), QStringLiteral("Remain: 0"));
    QVERIFY(props.TBItem6->isEnabled());
    // Hidden files are listed as well, so a leftover temporary file would fail the test. The 404
    // reply must leave no file, even though it had a body.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.zip", "pic.JPG"}));
}

void TPagePropsWindowTest::SettingsKept() {
    TTestEnvironment environment;
    {
        // This window is closed and destroyed before the next is made, so what the second one
        // shows can come only from the stored settings.
        TPageProps props;
        props.Queue.SaveFolder = "/some/folder";
        props.TBItem3Click(2);
        props.vstLinks->header()->resizeSection(3, 222);
        props.close();
    }
    TPageProps again;
    QCOMPARE(again.Queue.SaveFolder, QStringLiteral("/some/folder"));
    QCOMPARE(again.SelectKind, 2);
    QCOMPARE(again.vstLinks->header()->sectionSize(3), 222);
}

// With no place stored, the window opens over the main window and wholly
// inside the work area (left to the window manager it could open with its
// buttons below the screen's edge); a stored place wins.
void TPagePropsWindowTest::OpensOverItsOwnerInsideTheScreen() {
    TTestEnvironment environment;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // A small main window near the bottom right corner: centred over it, the
    // properties window would reach past both edges.
    owner.setGeometry(QRect(area.bottomRight() - QPoint(320, 220), QSize(300, 200)));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    {
        TPageProps props(&owner);
        props.show();
        QVERIFY(QTest::qWaitForWindowExposed(&props));
        const QRect frame = props.frameGeometry();
        QVERIFY2(area.contains(frame), "the window reaches past the work area");
        // The window has to be moved to fit, not squeezed below its minimum size.
        QVERIFY(props.width() >= props.minimumWidth() && props.height() >= props.minimumHeight());
        // As near the owner's middle as the work area allows: on each axis
        // centred over it, or against the edge on the owner's side.
        const QPoint middle = owner.frameGeometry().center();
        // One pixel is allowed for halving odd sizes.
        QVERIFY(qAbs(frame.center().x() - middle.x()) <= 1 || frame.right() == area.right());
        QVERIFY(qAbs(frame.center().y() - middle.y()) <= 1 || frame.bottom() == area.bottom());
        // move() places the frame, not the client area, which is why the frame's corner is
        // compared below. Unequal offsets would reveal swapped coordinates.
        props.move(area.topLeft() + QPoint(7, 9));
        props.close();
    }
    TPageProps again(&owner);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.frameGeometry().topLeft(), area.topLeft() + QPoint(7, 9));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here as well; without it the program does not link.
QTEST_MAIN(TPagePropsWindowTest)
#include "tst_pageprops_window.moc"
