// The imports in the main window: each kind from a small fixture through
// its file dialog into the tree, the question before a folder is
// overwritten, the closing message that counts what could not come whole,
// and the imported tree saved, reopened and compared.

#include "app/ui/BookmarksForm.h"
#include "organizer/core/BookmarkFixtures.h"
#include "organizer/core/URLEntryStream.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QCloseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Fixture(const QString& name) {
    return QStringLiteral(ORVELLE_FIXTURES "/imports/") + name;
}

TNode* Folder(const TFolderTree& tree, const QByteArray& name) {
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node))
        if (tree.GetNodeData(node)->FolderName == name) return node;
    return nullptr;
}

struct TShownForm : TShownWindow {
    TShownForm() : TShownWindow({1000, 700}) {}
    // The file dialog picks path.
    void Choose(const QString& path) {
        Answers.AnswerWith<QFileDialog>([path](QFileDialog& dialog) {
            dialog.setDirectory(QFileInfo(path).absolutePath());
            dialog.selectFile(path);
            static_cast<QDialog&>(dialog).accept();
        });
    }
};

} // namespace

class TestImportsWindow : public QObject {
    Q_OBJECT

private slots:
    // A long import shows how far it has come in the status bar, the window
    // paints meanwhile, and a request to close waits until the import ends.
    void longImportShowsProgressAndHoldsClosing() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        form.SaveFileOnExit = false;
        form.ImportPaintIntervalMs = 0; // every step paints
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.html"));
        QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
        for (int i = 0; i < 20000; ++i) {
            if (i % 500 == 0) html += (i ? "</DL><p>\n" : "") + QByteArray("<DT><H3>Folder ") + QByteArray::number(i) + "</H3>\n<DL><p>\n";
            html += "<DT><A HREF=\"http://site" + QByteArray::number(i) + ".example/\">Page " +
                    QByteArray::number(i) + "</A>\n";
        }
        html += "</DL><p>\n</DL><p>\n";
        WriteFileBytes(path, html);
        shown.Choose(path);

        // A timer of the window's own loop runs only while the import lets
        // the window paint.
        QList<int> values;
        int paints = 0;
        bool closeTried = false, closeHeld = false;
        struct TPaintCounter : QObject {
            int* Count;
            explicit TPaintCounter(int* count) : Count(count) {}
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint) ++*Count;
                return false;
            }
        } counter(&paints);
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, &form, [&] {
            QProgressBar* bar = form.ImportProgressBar;
            if (!bar) return;
            if (values.isEmpty()) bar->installEventFilter(&counter);
            values << bar->value();
            if (!closeTried) {
                closeTried = true;
                QCloseEvent close;
                QCoreApplication::sendEvent(&form, &close);
                closeHeld = !close.isAccepted();
            }
        });
        watch.start();
        form.Command(QStringLiteral("TBItem8"))->trigger();
        watch.stop();

        QVERIFY2(values.size() >= 3, qPrintable(QString::number(values.size())));
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY(values.first() < 1000); // seen while the source was read
        QVERIFY(values.last() >= 1000); // and while the folders were built
        QVERIFY(paints > 0);
        QVERIFY(closeHeld);
        QVERIFY(!form.ImportProgressBar); // gone when the import ended
        TNode* top = Folder(form.vst, "Netscape/Mozilla Bookmarks");
        QVERIFY(top);
        int bookmarks = 0;
        for (TNode* node = form.vst.GetFirstChild(top); node; node = form.vst.GetNextSibling(node))
            bookmarks += form.vst.GetNodeData(node)->URLCount;
        QCOMPARE(bookmarks, 20000);
        // The held request comes now: the usual question, and Cancel keeps
        // the window.
        shown.Answers.Expect(mkConfirmation, QStringLiteral("Do you want to save changes"), brCancel);
        QTRY_COMPARE(shown.Answers.PendingAnswers(), 0);
        QVERIFY(form.isVisible());
    }

    void netscapeImportSavedAndReopened() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        shown.Choose(Fixture(QStringLiteral("netscape.html")));
        // ftp and place: addresses are said, not dropped without a word.
        shown.Answers.Expect(mkInformation, QStringLiteral("2 entries were skipped"), brFirst);
        form.Command(QStringLiteral("TBItem8"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
        QVERIFY(form.Modified);
        TNode* top = Folder(form.vst, "Netscape/Mozilla Bookmarks");
        QVERIFY(top);
        QCOMPARE(form.vst.FocusedNode(), top); // the imported folder is shown
        QCOMPARE(form.vst.GetParent(top), form.vst.GetFirst());
        const QByteArray tree = FolderAsText(form.vst, top);
        QCOMPARE(tree, QByteArray("Netscape/Mozilla Bookmarks{t1,A{a1 & more,a2 | with | bars,B <beta>{b1 'quoted' "
                                  "caf\xe9 caf\xe9,secure}}}"));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("imported.omk"));
        QVERIFY(form.SaveBookmarkFile(file));
        {
            TShownForm reopened;
            QVERIFY(reopened.Form.LoadBookmarkFile(file));
            TNode* again = Folder(reopened.Form.vst, "Netscape/Mozilla Bookmarks");
            QVERIFY(again);
            QCOMPARE(FolderAsText(reopened.Form.vst, again), tree);
        }

        // A second import asks first; "Do Not Overwrite" leaves all as it is.
        shown.Answers.Expect(mkWarning, QStringLiteral("This will overwrite the folder called"), brSecond);
        form.Command(QStringLiteral("TBItem8"))->trigger();
        QCOMPARE(Folder(form.vst, "Netscape/Mozilla Bookmarks"), top);
        // "Overwrite" replaces it.
        shown.Answers.Expect(mkWarning, QStringLiteral("This will overwrite the folder called"), brFirst);
        shown.Choose(Fixture(QStringLiteral("netscape.html")));
        shown.Answers.Expect(mkInformation, QStringLiteral("skipped"), brFirst);
        form.Command(QStringLiteral("TBItem8"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
        int copies = 0;
        for (TNode* node = form.vst.GetFirst(); node; node = form.vst.GetNext(node))
            copies += form.vst.GetNodeData(node)->FolderName == "Netscape/Mozilla Bookmarks";
        QCOMPARE(copies, 1);
    }

    void operaAndFavoritesAndRefusedFiles() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        shown.Choose(Fixture(QStringLiteral("opera.adr")));
        shown.Answers.Expect(mkInformation, QStringLiteral("1 entries were skipped"), brFirst);
        form.Command(QStringLiteral("TBItem15"))->trigger();
        QCOMPARE(FolderAsText(form.vst, Folder(form.vst, "Opera Bookmarks")),
                 QByteArray("Opera Bookmarks{t1,A{a1,a2 | with | bars,B caf\xe9{b1}}}"));

        QTemporaryDir dir;
        const QString favorites = dir.filePath(QStringLiteral("Favorites"));
        WriteFileBytes(favorites + "/Links/Sub/x.url", "[InternetShortcut]\r\nURL=https://x.example/\r\n");
        WriteFileBytes(favorites + "/Top.url", "[InternetShortcut]\r\nURL=http://t.example/\r\n");
        shown.Choose(favorites);
        form.Command(QStringLiteral("TBItem14"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
        QCOMPARE(FolderAsText(form.vst, Folder(form.vst, "Internet Explorer Bookmarks")),
                 QByteArray("Internet Explorer Bookmarks{Top,Links{Sub{x}}}"));

        // A file that is no bookmark file: the box, and nothing changes.
        const QString bad = dir.filePath(QStringLiteral("bad.html"));
        WriteFileBytes(bad, "<html><body>nothing</body></html>");
        const int folders = form.vst.TotalCount();
        form.Modified = false;
        shown.Choose(bad);
        shown.Answers.Expect(mkInformation, QStringLiteral("This doesn't appear to be a valid Netscape bookmarks file."),
                             brFirst);
        form.Command(QStringLiteral("TBItem8"))->trigger();
        QCOMPARE(form.vst.TotalCount(), folders);
        QVERIFY(!form.Modified);
        // Cancel in the file dialog: nothing at all.
        shown.Answers.AnswerWith<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        form.Command(QStringLiteral("TBItem8"))->trigger();
        QVERIFY(!form.Modified);
        QCOMPARE(shown.Answers.PendingAnswers(), 0);

        // A title the file cannot hold whole is imported and counted.
        const QString russian = dir.filePath(QStringLiteral("ru.html"));
        WriteFileBytes(russian, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><DT><A HREF=\"http://ru.example/\">"
                           "\xD0\x96 caf\xC3\xA9</A></DL>\n");
        shown.Choose(russian);
        shown.Answers.Expect(mkInformation, QStringLiteral("1 titles, names or addresses could not be stored whole"),
                             brFirst);
        form.Command(QStringLiteral("TBItem8"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
        QCOMPARE(FolderAsText(form.vst, Folder(form.vst, "Netscape/Mozilla Bookmarks")),
                 QByteArray("Netscape/Mozilla Bookmarks{? caf\xe9}"));
    }
};

QTEST_MAIN(TestImportsWindow)
#include "tst_imports_window.moc"
