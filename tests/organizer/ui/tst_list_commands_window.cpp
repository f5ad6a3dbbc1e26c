// The commands on the URL list's rows, over a small list: what each does to
// the records and to the document's changed state, where the focus goes
// after a delete, launching, and printing the list to a PDF file.

#include "app/ui/BookmarksForm.h"
#include "base/ExternalBrowsers.h"
#include "organizer/ui/HotIcons.h"
#include "organizer/ui/ImageViewForm.h"
#include "platform/AnsiCodec.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QBuffer>
#include <QColorDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Five bookmarks "R1".."R5" in "Folder 1", which has the focus; each with
// both pictures. The document is unchanged.
void FillFive(TBookmarksForm& form) {
    // The focused folder receives the rows added below, so the focus has to be set before the
    // first AddURLRow.
    TNode* folder = form.vst.GetChild(form.vst.GetFirst(), 0);
    form.vst.SetFocusedNode(folder);
    for (int i = 1; i <= 5; ++i) {
        TURLData row;
        row.SiteTitle = "R" + QByteArray::number(i);
        row.SiteURL = "http://r" + QByteArray::number(i) + ".example/";
        // -1 stands for no rating, the value the "unrated" command writes in commands().
        row.Rating = -1;
        row.Thumbnail = "thumb";
        row.PagePicture = "full";
        form.AddURLRow(row);
    }
    // Cleared after the rows are in, so that a later check of Modified speaks for the command
    // under test and not for this setup.
    form.Modified = false;
}

// Gives the live record of a bookmark row, counted from 0, so index 0 is "R1". Tests write through
// the reference to set up a state without going through a command. It must not be kept across a
// delete of that row.
TURLData& Data(TBookmarksForm& form, int index) {
    return *form.vdt.GetNodeData(ListRow(form, index));
}

// Replaces the selection with the given rows and focuses the first one listed. An empty list
// clears the selection but leaves the focus where it was, so a test that needs no focus has to
// clear that itself.
void Select(TBookmarksForm& form, const QList<int>& rows) {
    form.vdt.ClearSelection();
    for (int row : rows)
        form.vdt.SetSelected(ListRow(form, row), true);
    if (!rows.isEmpty()) form.vdt.SetFocusedNode(ListRow(form, rows.first()));
}

// Walks the top-level rows in list order. The detail row kept under a bookmark is a child node, so
// it adds no title here.
QStringList Titles(TBookmarksForm& form) {
    QStringList titles;
    for (TNode* row = form.vdt.GetFirstChild(nullptr); row; row = form.vdt.GetNextSibling(row))
        titles << QString::fromLatin1(form.vdt.GetNodeData(row)->SiteTitle);
    return titles;
}

// Records what would be started, and starts nothing.
class TRecordingLauncher : public TExternalLauncher {
public:
    // Not owned: the list belongs to the test and must outlive the launcher.
    QStringList* Log;
    explicit TRecordingLauncher(QStringList* log) : Log(log) {}
    // Reports success, so the form goes on as if the program had started and counts the visit. The
    // arguments are joined with spaces, which puts the address at the end of the entry.
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        *Log << program + " " + arguments.join(' ');
        return true;
    }
    // The "desktop " prefix tells this route from a started program. QUrl::toString decodes %20,
    // so "some%20file.html" is logged as "some file.html".
    bool OpenWithDesktop(const QUrl& url) override {
        *Log << "desktop " + url.toString();
        return true;
    }
};

} // namespace

// The tests share no window: each makes its own environment and form, in that order, and fills the
// list before acting. Qt Test runs a function once per row of the slot with the same name and the
// ending _data. Replies to dialogs are queued in a TMessageAnswerer before the command, because
// the dialog opens and closes inside the call.
class TestListCommandsWindow : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void nothingSelectedChangesNothing();
    void hotIconButtonRemembersLastIcon();
    void deleteFocusesNeighbour_data();
    void deleteFocusesNeighbour();
    void launch_data();
    void launch();
    void printToPdf();
    void printFailureSaid();
    void showPictureInViewer();
};

// The first word of "expected" picks the field to read, and the three values follow in the order
// row 0, row 2, row 1. The last value is the untouched row and so repeats the starting value set
// in commands(): 5, 50, 255, or both pictures present.
void TestListCommandsWindow::commands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected"); // fields of rows 1 and 3 (selected) and 2 (not)
    QTest::newRow("hot icon 7") << "MarkasQuality1_7" << "hot 7,7,5";
    QTest::newRow("mark normal") << "MarkasNormal1" << "hot 0,0,5";
    QTest::newRow("rated 30%") << "Unrated1_30" << "rating 30,30,50";
    QTest::newRow("unrated") << "Unrated1" << "rating -1,-1,50";
    QTest::newRow("remove colour") << "TBItem173" << "color 0,0,255";
    // Colours are stored with blue in the high byte and red in the low one: the chosen QColor(0,
    // 0, 255) becomes 255 * 65536 = 16711680, while the starting 255 is pure red.
    QTest::newRow("colour") << "TBItem172" << "color 16711680,16711680,255";
    // Each pair is thumbnail, then full picture, with 1 for present. This command empties both,
    // the next one leaves the thumbnail.
    QTest::newRow("remove both pictures") << "TBItem314" << "pictures 0 0,0 0,1 1";
    QTest::newRow("remove full picture") << "TBItem314_1" << "pictures 1 0,1 0,1 1";
}

void TestListCommandsWindow::commands() {
    QFETCH(QString, command);
    QFETCH(QString, expected);
    TTestEnvironment environment;
    TBookmarksForm form({});
    FillFive(form);
    // The starting values differ from what the commands in the table write, so a command that did
    // nothing would fail the comparison.
    for (int i : {0, 1, 2}) {
        Data(form, i).HotIcon = 5;
        Data(form, i).Rating = 50;
        Data(form, i).TextColor = 255;
    }
    // Row 1 lies between the selected rows, so a command that worked on the range instead of the
    // selection would be caught.
    Select(form, {0, 2});
    QAction* action = form.FindCommand(command);
    QVERIFY(action);
    {
        TMessageAnswerer answerer;
        if (command.startsWith("TBItem314")) answerer.Expect(mkWarning, "Are you sure you want to clear", brFirst);
        if (command == "TBItem172")
            answerer.AnswerWith<QColorDialog>([](QColorDialog& dialog) {
                dialog.setCurrentColor(QColor(0, 0, 255));
                dialog.accept();
            });
        form.RunCommandHandler(command);
    }
    // Reads the field named by the first word of "expected". Any word other than hot, rating or
    // color falls through to the pictures, where the two booleans print as 1 or 0.
    const auto field = [&](int row) -> QString {
        const TURLData& data = Data(form, row);
        const QString kind = expected.section(' ', 0, 0);
        if (kind == "hot") return QString::number(data.HotIcon);
        if (kind == "rating") return QString::number(data.Rating);
        if (kind == "color") return QString::number(data.TextColor);
        return QStringLiteral("%1 %2").arg(!data.Thumbnail.isEmpty()).arg(!data.PagePicture.isEmpty());
    };
    // For "hot 7,7,5" rows 0 and 2 must have become 7 while row 1 keeps its 5.
    QCOMPARE(expected.section(' ', 0, 0) + " " + QStringList({field(0), field(2), field(1)}).join(','), expected);
    QVERIFY(form.Modified);

    // The same command refused or cancelled changes nothing.
    if (command.startsWith("TBItem314") || command == "TBItem172") {
        form.Modified = false;
        // The accepted run above has already emptied this picture, so it is filled again to give
        // the refused command something to lose. Row 0 is still selected.
        Data(form, 0).PagePicture = "again";
        TMessageAnswerer answerer;
        if (command == "TBItem172")
            answerer.AnswerWith<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
        else
            answerer.Expect(mkWarning, "Are you sure", brSecond);
        form.RunCommandHandler(command);
        QVERIFY(!form.Modified);
        QCOMPARE(Data(form, 0).PagePicture, QByteArray("again"));
    }
}

void TestListCommandsWindow::nothingSelectedChangesNothing() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    FillFive(form);
    Select(form, {});
    TMessageAnswerer answerer; // no question either
    for (const char* name : {"MarkasQuality1_3", "MarkasNormal1", "Unrated1_100", "TBItem173", "TBItem314",
                             "TBItem23", "TBItem269_1"})
        form.RunCommandHandler(QString::fromLatin1(name));
    QVERIFY(!form.Modified);
    // Counts top-level rows, so the five bookmarks are still there after the delete command ran
    // without a selection.
    QCOMPARE(form.vdt.ChildCount(nullptr), 5);

    // Select all takes every bookmark row and no detail row; neither
    // selecting command changes the document.
    form.Selectall3Click();
    QCOMPARE(form.vdt.SelectedCount(), 5);
    form.Deselectall1Click();
    QCOMPARE(form.vdt.SelectedCount(), 0);
    QVERIFY(!form.Modified);
}

void TestListCommandsWindow::hotIconButtonRemembersLastIcon() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    FillFive(form);
    Select(form, {0});
    form.RunCommandHandler("MarkasQuality1_7");
    // Applying a numbered icon also stores its number, which the command without a number reads
    // below.
    QCOMPARE(form.LastHotIcon, 7);
    // The button's own face applies the icon used last.
    Select(form, {3});
    form.RunCommandHandler("MarkasQuality1");
    QCOMPARE(Data(form, 3).HotIcon, 7);
    // QIcon has no comparison, so both icons are rendered at the same size and compared as images.
    QCOMPARE(form.Command("MarkasQuality1")->icon().pixmap(16).toImage(), HotIcon(7).pixmap(16).toImage());
    // The palette's corners are icons 1 and 150.
    Select(form, {1});
    form.TBXToolPalette1CellClick(0, 0);
    QCOMPARE(Data(form, 1).HotIcon, 1);
    // Cells count from 0 in both directions, so the last one is (9, 14) and the palette holds 10 *
    // 15 = 150 icons.
    form.TBXToolPalette1CellClick(9, 14);
    QCOMPARE(Data(form, 1).HotIcon, 150);
    QCOMPARE(form.LastHotIcon, 150);
}

// The selected rows count from 0 and the titles from 1: {1, 2} deletes R2 and R3. Focus goes to
// the row after the deleted ones, R4, or to the last row left when none follows, as with {3, 4}
// and R3. An emptied list has no focus.
void TestListCommandsWindow::deleteFocusesNeighbour_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("focused");
    QTest::newRow("middle rows") << QList<int>{1, 2} << "R1 R4 R5" << "R4";
    QTest::newRow("last two rows") << QList<int>{3, 4} << "R1 R2 R3" << "R3";
    QTest::newRow("first row") << QList<int>{0} << "R2 R3 R4 R5" << "R2";
    QTest::newRow("every row") << QList<int>{0, 1, 2, 3, 4} << "" << "";
}

void TestListCommandsWindow::deleteFocusesNeighbour() {
    QFETCH(QList<int>, selected);
    QFETCH(QString, left);
    QFETCH(QString, focused);
    TTestEnvironment environment;
    TBookmarksForm form({});
    FillFive(form);
    Select(form, selected);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkWarning, "Are you sure you want to delete the selected URLs?", brFirst);
        form.TBItem23Click();
        // The captions fix the button order, so brFirst above means "&Delete".
        QCOMPARE(answerer.Asked().value(0).Captions, QStringList({"&Delete", "Do &Not Delete", "&Cancel"}));
    }
    QCOMPARE(Titles(form).join(' '), left);
    TNode* now = form.vdt.FocusedNode();
    QCOMPARE(now ? QString::fromLatin1(form.vdt.GetNodeData(now)->SiteTitle) : QString(), focused);
    // Focus alone is not enough: the neighbour must be selected too, so that a further command has
    // a row to work on.
    if (now) QVERIFY(form.vdt.IsSelected(now));
    QCOMPARE(form.vdt.TotalCount(), 2 * Titles(form).size()); // each row kept its detail row
    QVERIFY(form.Modified);
    // The folder's own count in the tree must follow the delete, not just the rows in the list.
    QCOMPARE(form.vst.GetNodeData(form.vst.FocusedNode())->URLCount, Titles(form).size());

    // Without the warning there is no question.
    if (!Titles(form).isEmpty()) {
        // Skipped when the list is empty, since there is no row 0 to select. Otherwise one more
        // row goes: "R1 R4 R5" splits into three titles, so two must remain.
        form.WarnIfDeleting = false;
        Select(form, {0});
        TMessageAnswerer answerer;
        form.TBItem23Click();
        QCOMPARE(Titles(form).size(), left.split(' ').size() - 1);
    }
}

// Web and ftp entries name just the address, because the log entry starts with the browser's path
// and is compared by its end. Entries with "desktop " also check that the address went to the
// desktop instead of the browser.
void TestListCommandsWindow::launch_data() {
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QString>("opened"); // empty: refused with a message
    QTest::newRow("https") << QByteArray("https://r.example/a?b=1") << "https://r.example/a?b=1";
    QTest::newRow("ftp") << QByteArray("ftp://files.example/") << "ftp://files.example/";
    QTest::newRow("file") << QByteArray("file:///tmp/some%20file.html") << "desktop file:///tmp/some file.html";
    QTest::newRow("mailto") << QByteArray("mailto:someone@example.org") << "desktop mailto:someone@example.org";
    QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << "";
    QTest::newRow("shell text") << QByteArray("$(touch /tmp/x); ls") << "";
    // Text that begins with dashes could be read by a program as an option instead of an address,
    // so it must be refused and leave the log empty.
    QTest::newRow("option-like") << QByteArray("--remote-debugging-port=1") << "";
}

void TestListCommandsWindow::launch() {
    QFETCH(QByteArray, url);
    QFETCH(QString, opened);
    TTestEnvironment environment;
    QStringList log;
    // The launcher is shared by the whole program, so the recorder is in place before anything can
    // be launched. It writes into the local log, which is declared first.
    SetExternalLauncher(std::make_unique<TRecordingLauncher>(&log));
    TBookmarksForm form({});
    // A known browser program, so web addresses go to it as one argument.
    ExternalBrowserPaths().Netscape = "/usr/bin/true";
    BrowserDDEList() = QStringList{"+Netscape"};
    FillFive(form);
    // Written straight into the record, which leaves Modified false, so the check after a refused
    // launch still has meaning.
    Data(form, 1).SiteURL = url;
    Select(form, {1});
    {
        TMessageAnswerer answerer;
        // Two replies for the two clicks below, since a refusal is reported each time.
        if (opened.isEmpty())
            answerer.Expect(mkWarning, "cannot be opened", brFirst).Expect(mkWarning, "cannot be opened", brFirst);
        form.TBItem17Click();
        form.TBItem17Click();
    }
    if (opened.isEmpty()) {
        QVERIFY(log.isEmpty());
        // A refused address is no visit, so neither the count nor the document's changed state may
        // move.
        QCOMPARE(Data(form, 1).NumOfVisits, 0);
        QVERIFY(!form.Modified);
    } else {
        QCOMPARE(log.size(), 2);
        QVERIFY2(log.value(0).endsWith(opened), qPrintable(log.value(0)));
        QCOMPARE(Data(form, 1).NumOfVisits, 2);
        QVERIFY(Data(form, 1).DateVisited > 0);
        QVERIFY(form.Modified);
    }
    // Replaces the recorder before the log it points to goes out of scope.
    SetExternalLauncher(nullptr);
}

void TestListCommandsWindow::printToPdf() {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed");
    TTestEnvironment environment;
    TBookmarksForm form({});
    TNode* folder = form.vst.GetChild(form.vst.GetFirst(), 0);
    form.vst.SetFocusedNode(folder);
    for (int i = 0; i < 500; ++i) {
        TURLData row;
        // The record holds bytes in the ANSI code page, so the accented letters and the dash are
        // converted here and must come back as the same characters in the PDF. The number is
        // padded to three digits, as in 007, so no title is the beginning of another.
        row.SiteTitle = AnsiCodec::FromUnicode(QStringLiteral("Título número %1 — café").arg(i, 3, 10, QChar('0')));
        row.SiteURL = "http://site" + QByteArray::number(i) + ".example/page";
        // Every fiftieth row, ten in all, gets a long comment: ten letters, a space, then 189
        // letters with no space at which a line could break.
        if (i % 50 == 0) row.SiteComments = QByteArray(200, 'w').replace(10, 1, " ");
        form.AddURLRow(row);
    }
    // One row without a title prints no "Title:" line but counts.
    form.vdt.GetNodeData(form.vdt.GetChild(nullptr, 7))->SiteTitle.clear();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = environment.Root() + "/list.pdf";
    printer.setOutputFileName(pdf);
    // false prints the whole list, true further down just the selected rows.
    QVERIFY(form.PrintURLList(printer, false));

    QProcess process;
    // The final "-" makes pdftotext write to standard output, which is read below.
    process.start(pdftotext, {"-layout", "-enc", "UTF-8", pdf, "-"});
    QVERIFY(process.waitForFinished(60000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY(text.contains("Orvelle - List of Bookmarks - "));
    // Each search starts at the last match, so the test demands list order as well as presence: a
    // row printed out of place is not found.
    qsizetype at = 0;
    for (int i = 0; i < 500; ++i) {
        if (i != 7) {
            const QString title = QStringLiteral("Título número %1 — café").arg(i, 3, 10, QChar('0'));
            const qsizetype found = text.indexOf(title, at);
            QVERIFY2(found >= 0, qPrintable(title));
            at = found;
        }
        const QString url = QStringLiteral("http://site%1.example/page").arg(i);
        const qsizetype found = text.indexOf(url, at);
        QVERIFY2(found >= 0, qPrintable(url));
        at = found;
    }
    // 500 rows less the one whose title was cleared. The total on the next line still counts that
    // row.
    QCOMPARE(text.count("Title:"), 499);
    QVERIFY(text.contains(QRegularExpression("Total number of bookmarks:\\s+500")));
    QVERIFY(!form.Modified);

    // Only the selected rows for "Print selected bookmarks".
    Select(form, {3, 4});
    const QString selectedPdf = environment.Root() + "/selected.pdf";
    printer.setOutputFileName(selectedPdf);
    QVERIFY(form.PrintURLList(printer, true));
    process.start(pdftotext, {"-enc", "UTF-8", selectedPdf, "-"});
    QVERIFY(process.waitForFinished(60000));
    const QString selected = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(selected.count("http://site"), 2);
    QVERIFY(selected.contains(QRegularExpression("Total number of bookmarks:\\s+2")));
}

void TestListCommandsWindow::printFailureSaid() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    FillFive(form);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // No file can be created under /proc, so the printer cannot start its output there.
    printer.setOutputFileName("/proc/orvelle-cannot-print.pdf");
    TMessageAnswerer answerer;
    answerer.Expect(mkWarning, "Error Printing, please check your printer setup.", brFirst);
    QVERIFY(!form.PrintURLList(printer, false));
    // No override cursor may be left behind when printing fails, or the program would go on
    // showing it.
    QVERIFY(!QApplication::overrideCursor());
}

// The macro needs just the class declaration, so it can stand before the last method's body.
QTEST_MAIN(TestListCommandsWindow)
void TestListCommandsWindow::showPictureInViewer() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    FillFive(form);
    // FillFive stores plain text as the picture, which no image reader can decode, so a real JPEG
    // is made in memory for this row.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "JPEG"));
    Data(form, 2).PagePicture = jpeg;
    Data(form, 3).PagePicture.clear();

    // Nothing focused: no viewer.
    form.vdt.SetFocusedNode(nullptr);
    form.RunCommandHandler(QStringLiteral("TBItem277"));
    QVERIFY(!TImageViewForm::Instance());

    form.vdt.SetFocusedNode(ListRow(form, 2));
    form.RunCommandHandler(QStringLiteral("TBItem277"));
    QVERIFY(TImageViewForm::Instance());
    QVERIFY(TImageViewForm::Instance()->HasPicture());
    // Size is compared and not pixels, because JPEG compression may shift the colours.
    QCOMPARE(TImageViewForm::Instance()->View->Picture().size(), QSize(64, 48));

    // A bookmark without a page picture leaves the viewer empty.
    form.vdt.SetFocusedNode(ListRow(form, 3));
    form.RunCommandHandler(QStringLiteral("TBItem277"));
    // The viewer from the previous command is still open, so it must drop the old picture and not
    // go on showing it for another bookmark.
    QVERIFY(!TImageViewForm::Instance()->HasPicture());
    QVERIFY(!form.Modified);
    delete TImageViewForm::Instance();
}

#include "tst_list_commands_window.moc"
