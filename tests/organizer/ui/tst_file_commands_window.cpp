// The commands on the whole document: new, open, the recent files, the file
// password, and the timed save driven by a clock of the test's own.

#include "app/ui/BookmarksForm.h"
#include "organizer/core/TimedSave.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QtTest>

namespace {

// A document with a folder "Kept" holding one bookmark, saved to file.
QString WriteFile(const QString& file, const QByteArray& folderName = "Kept") {
    // The window writes its own fixture, so the file has the form that the application's save
    // gives it. The empty argument list names no file to open.
    TBookmarksForm form({});
    TFolderData folder;
    // FolderIDCounter holds the last ID given out, so it is raised before use. Every folder added
    // by hand has to do the same, or a later folder would get the same ID.
    folder.FolderID = ++form.FolderIDCounter;
    folder.FolderName = folderName;
    TNode* node = form.vst.AddChild(form.vst.GetFirst(), folder);
    // The rows in the URL list belong to the focused folder, so the focus must be on the new
    // folder before a row is added.
    form.vst.SetFocusedNode(node);
    TURLData row;
    row.SiteURL = "http://kept.example/";
    row.SiteTitle = "Kept";
    form.AddURLRow(row);
    // Moves the rows on show into the focused folder's record, which is the part of the tree that
    // the file is written from.
    form.StoreFocusedFolderURLs();
    // A failed save gives an empty name, which callers can test with isEmpty() before they go on.
    if (!form.SaveBookmarkFile(file)) return {};
    return file;
}

// The form with a change that is not saved.
void Change(TBookmarksForm& form, const QByteArray& folderName = "Unsaved") {
    TFolderData folder;
    folder.FolderID = ++form.FolderIDCounter;
    folder.FolderName = folderName;
    form.vst.AddChild(form.vst.GetFirst(), folder);
    // The folder went straight into the tree without a command, so the form has to be told. The
    // tests count on Modified being set after this.
    form.DocumentChanged();
}

// Prepares the answer before the command runs. The file name is captured by value because the
// handler is called later, when the dialog is up and this function has long returned.
void AnswerOpen(TMessageAnswerer& answerer, const QString& file) {
    answerer.AnswerWith<QFileDialog>([file](QFileDialog& dialog) {
        dialog.selectFile(file);
        // accept() is protected in QFileDialog but public in QDialog. The cast makes it callable,
        // and since it is virtual the file dialog's own version still runs.
        static_cast<QDialog&>(dialog).accept();
    });
}

} // namespace

// Every slot that opens a form first makes a TTestEnvironment of its own, so no slot depends on
// files left by another. Declared before the form, the environment is also destroyed after it.
class TestFileCommandsWindow : public QObject {
    Q_OBJECT
private slots:
    void saveQuestion_data();
    void saveQuestion();
    void newDocumentIsUntitledAndChanged();
    void openDamagedFileKeepsDocument();
    void recentFiles();
    void passwordSetChangedRemoved();
    void timedSaveRule_data();
    void timedSaveRule();
    void timedSaveInWindow();
    void timedSaveFailureSaidOnce();
};

void TestFileCommandsWindow::saveQuestion_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    // Three commands with three answers each give nine rows.
    for (const char* command : {"new", "open", "recent"}) {
        QTest::addRow("%s, save", command) << command << int(brFirst);
        QTest::addRow("%s, do not save", command) << command << int(brSecond);
        QTest::addRow("%s, cancel", command) << command << int(brCancel);
    }
}

// The question before the document is left: "&Save" saves and goes on,
// "Do &Not Save" goes on without saving, "&Cancel" changes nothing.
void TestFileCommandsWindow::saveQuestion() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    TTestEnvironment environment;
    // The two files differ in their folder name, "Other" against "Kept", so that the tree shows
    // which document is loaded.
    const QString other = WriteFile(environment.Root() + "/other.omk", "Other");
    const QString current = WriteFile(environment.Root() + "/current.omk");
    QVERIFY(!other.isEmpty() && !current.isEmpty());
    TBookmarksForm form({current});
    Change(form);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "Do you want to save changes to " + current, answer);
        // After "&Cancel" no file dialog may come up, so none is prepared. The recent files
        // command gets its name directly and needs no dialog either.
        if (answer != brCancel && command == "open") AnswerOpen(answerer, other);
        if (command == "new")
            form.TBItem72Click();
        else if (command == "open")
            form.TBItem73Click();
        else
            form.TBMRUList1Click(other);
        // The captions stand in the order of the answers: brFirst, brSecond, brCancel. value(0)
        // gives an empty entry if nothing was asked, so the comparison fails instead of reading
        // past the end.
        QCOMPARE(answerer.Asked().value(0).Captions,
                 QStringList({"&Save", "Do &Not Save", "&Cancel"}));
    }
    // The file on disk holds the change only after "&Save".
    TBookmarksForm reread({current});
    // Works in both directions: the folder must be in the file after brFirst and must be absent
    // after the other two answers.
    QCOMPARE(FolderNamed(reread, "Unsaved") != nullptr, answer == brFirst);

    if (answer == brCancel) {
        QCOMPARE(form.CurrentFileName, current);
        QVERIFY(form.Modified);
        QVERIFY(FolderNamed(form, "Unsaved"));
    } else if (command == "new") {
        QCOMPARE(form.CurrentFileName, QString("untitled.omk"));
        // The new document counts as changed from the start, even when the old one was saved just
        // before.
        QVERIFY(form.Modified);
        QVERIFY(FolderNamed(form, "Folder 1"));
    } else {
        QCOMPARE(form.CurrentFileName, other);
        QVERIFY(!form.Modified);
        QVERIFY(FolderNamed(form, "Other"));
        QCOMPARE(form.MRUFiles.value(0), other);
    }
}

void TestFileCommandsWindow::newDocumentIsUntitledAndChanged() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    form.FilePassword = "scrambled";
    const qint32 counter = form.FolderIDCounter;
    form.TBItem72Click();
    // The root and "Folder 1".
    QCOMPARE(form.vst.TotalCount(), 2);
    QCOMPARE(form.vst.FocusedNode(), form.vst.GetFirst());
    QVERIFY(form.vst.IsSelected(form.vst.GetFirst()));
    // Numbering goes on from the old document instead of starting again: with the counter at 7,
    // "Folder 1" gets 8.
    QCOMPARE(form.vst.GetNodeData(FolderNamed(form, "Folder 1"))->FolderID, counter + 1);
    // The password stays with the new document; "&Save" is enabled.
    QCOMPARE(form.FilePassword, QByteArray("scrambled"));
    QVERIFY(form.Modified);
    QVERIFY(form.MMButton11->isEnabled());

    // "&Save" on the untitled document asks for a name; cancelling it keeps
    // the document changed.
    TMessageAnswerer answerer;
    answerer.AnswerWith<QFileDialog>([](QFileDialog& dialog) { static_cast<QDialog&>(dialog).reject(); });
    form.MMButton11Click();
    QVERIFY(form.Modified);
    QCOMPARE(form.CurrentFileName, QString("untitled.omk"));
}

void TestFileCommandsWindow::openDamagedFileKeepsDocument() {
    TTestEnvironment environment;
    const QString current = WriteFile(environment.Root() + "/current.omk");
    QByteArray damaged;
    {
        QFile file(WriteFile(environment.Root() + "/damaged.omk", "Damaged"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        damaged = file.readAll();
    }
    // The second folder's bookmark stream claims more bytes than the file has.
    damaged.truncate(damaged.size() - 200);
    // WriteOnly empties the existing file first, so nothing of the undamaged version is left
    // behind the shortened bytes.
    QFile out(environment.Root() + "/damaged.omk");
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    // Closing flushes the buffered bytes, which must be on disk before the form opens the file.
    out.close();

    TBookmarksForm form({current});
    Change(form);
    // Read after Change(), which itself raises the counter by one.
    const qint32 counter = form.FolderIDCounter;
    TMessageAnswerer answerer;
    // Three boxes in the order they are expected: the question, the file dialog, then the error.
    // The answer is not to save, and yet the changes must survive, because the other file could
    // not be loaded.
    answerer.Expect(mkConfirmation, "Do you want to save changes", brSecond);
    AnswerOpen(answerer, out.fileName());
    answerer.Expect(mkError, "", brFirst);
    form.TBItem73Click();
    QCOMPARE(form.CurrentFileName, current);
    QVERIFY(form.Modified);
    QVERIFY(FolderNamed(form, "Unsaved"));
    QVERIFY(!FolderNamed(form, "Damaged"));
    // A load that fails halfway may not leave its folder IDs behind in the document that stays
    // open.
    QCOMPARE(form.FolderIDCounter, counter);
    QVERIFY(!form.MRUFiles.contains(out.fileName()));
}

void TestFileCommandsWindow::recentFiles() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    form.MRUMaxItems = 20;
    QStringList files;
    for (int i = 0; i < 22; ++i)
        files << WriteFile(environment.Root() + QStringLiteral("/f%1.omk").arg(i), "F" + QByteArray::number(i));
    // Starts from an empty list, so the entries counted below come from these opens alone.
    form.MRUFiles.clear();
    for (const QString& file : files)
        QVERIFY(form.OpenBookmarkFile(file));
    // Newest first, twenty at most.
    QCOMPARE(form.MRUFiles.size(), 20);
    QCOMPARE(form.MRUFiles.first(), files.last());
    // The files are f0 to f21. With room for twenty, f0 and f1 have dropped off and f2 is the
    // oldest left.
    QCOMPARE(form.MRUFiles.last(), files.at(2));
    // Opening a listed file again moves it to the front.
    QVERIFY(form.OpenBookmarkFile(files.at(10)));
    QCOMPARE(form.MRUFiles.first(), files.at(10));
    // The entry is moved, not added a second time.
    QCOMPARE(form.MRUFiles.count(files.at(10)), 1);

    // The "&File" menu lists them in that order above "E&xit".
    form.HidePathExtension = true;
    form.RebuildRecentFilesMenu();
    // The caption is shortened to the file name, so the action's data has to carry the full path.
    QCOMPARE(form.RecentFileActions.value(0)->data().toString(), files.at(10));
    QCOMPARE(form.RecentFileActions.value(0)->text(), QString("&1 f10.omk"));
    const QList<QAction*> items = form.FileMenu->actions();
    QVERIFY(items.indexOf(form.RecentFileActions.value(0)) < items.indexOf(form.Exit1));

    // A listed file that was deleted does nothing, not even the question.
    Change(form);
    // f21 is still listed but is not the open document, which is f10 since the last open.
    QVERIFY(QFile::remove(files.at(21)));
    // Nothing is expected here, so the question about the unsaved change would fail the test if it
    // came up.
    TMessageAnswerer answerer;
    form.TBMRUList1Click(files.at(21));
    QCOMPARE(form.CurrentFileName, files.at(10));
    QVERIFY(form.Modified);
}

void TestFileCommandsWindow::passwordSetChangedRemoved() {
    TTestEnvironment environment;
    const QString file = environment.Root() + "/protected.omk";
    TBookmarksForm form({});
    // With a name set, "&Save" writes straight to this file and asks for none.
    form.CurrentFileName = file;
    // One file goes through three stages: a password is set, changed, then removed. The flag says
    // whether the file is protected afterwards, and so whether opening it asks.
    for (const auto& [password, opens] :
         {std::pair<QString, bool>{"first", true}, {"second", true}, {QString(), false}}) {
        {
            TMessageAnswerer answerer;
            answerer.AnswerPassword(password, password);
            form.TBItem70Click();
        }
        QVERIFY(form.Modified);
        {
            // The password is asked at the open only while the file has one.
            form.MMButton11Click();
            QVERIFY(!form.Modified);
            TMessageAnswerer answerer;
            if (opens) answerer.AnswerPassword("wrong").Expect(mkError, "incorrect", brFirst);
            TBookmarksForm reopened({file});
            // After a wrong password the window falls back to the untitled document. In the last
            // stage no answer is prepared, and the file must open by itself.
            QCOMPARE(reopened.CurrentFileName, opens ? QString("untitled.omk") : file);
        }
        if (opens) {
            TMessageAnswerer answerer;
            answerer.AnswerPassword(password);
            TBookmarksForm reopened({file});
            QCOMPARE(reopened.CurrentFileName, file);
            // The reopened form must hold the same stored password as the form that saved, so a
            // later save from either protects the file alike.
            QCOMPARE(reopened.FilePassword, form.FilePassword);
        }
    }
    // No password: the field in the file is all zeros.
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Reads 152 bytes and drops the first 23. A file that ends sooner gives a shorter array, which
    // fails the comparison too.
    QCOMPARE(saved.read(23 + 129).mid(23), QByteArray(129, '\0'));
}

void TestFileCommandsWindow::timedSaveRule_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("due");
    // The rule is tested with an interval of 5 minutes, or 300 seconds. Here 600 - 299 = 301 have
    // passed; the next two rows have exactly 300, which is enough, and 299, which is not.
    QTest::newRow("due") << true << true << false << false << 600 << 299 << true;
    QTest::newRow("exactly the interval") << true << true << false << false << 600 << 300 << true;
    QTest::newRow("too soon") << true << true << false << false << 600 << 301 << false;
    // A last time of 0 means no timed save yet. It gets no special treatment: 300 - 0 reaches the
    // interval, while 299 - 0 in the next row does not.
    QTest::newRow("first after start") << true << true << false << false << 300 << 0 << true;
    QTest::newRow("system up too short") << true << true << false << false << 299 << 0 << false;
    // In this row and the next three, 600 seconds have passed, so the one flag that differs is all
    // that holds the save back.
    QTest::newRow("switched off") << false << true << false << false << 600 << 0 << false;
    QTest::newRow("not modified") << true << false << false << false << 600 << 0 << false;
    QTest::newRow("while saving") << true << true << true << false << 600 << 0 << false;
    QTest::newRow("untitled") << true << true << false << true << 600 << 0 << false;
    // The times are unsigned, so a plain 100 - 900 would wrap to a huge number and look overdue.
    // The rule has to say no.
    QTest::newRow("clock went back") << true << true << false << false << 100 << 900 << false;
}

void TestFileCommandsWindow::timedSaveRule() {
    QFETCH(bool, enabled);
    QFETCH(bool, modified);
    QFETCH(bool, saving);
    QFETCH(bool, untitled);
    QFETCH(int, now);
    QFETCH(int, last);
    QFETCH(bool, due);
    // The members are filled by position, so their order must match the struct; the last is the
    // interval in minutes.
    TTimedSaveState state{enabled, modified, saving, untitled, quint64(now), quint64(last), 5};
    QCOMPARE(TimedSaveDue(state), due);
}

void TestFileCommandsWindow::timedSaveInWindow() {
    TTestEnvironment environment;
    const QString file = WriteFile(environment.Root() + "/timed.omk");
    TBookmarksForm form({file});
    quint64 now = 1000;
    // Captured by reference: raising now in the test moves the form's clock without any waiting.
    form.SystemSeconds = [&now] { return now; };
    form.EnableAutoSave = true;
    form.AutoSaveMinutes = 5;

    // Nothing to save: nothing written.
    form.Timer1Timer();
    // A tick with nothing to save does not start the interval, so the first change need not wait
    // for a full period.
    QCOMPARE(form.LastAutoSaveTime, quint64(0));

    // The first change is saved at the next tick.
    Change(form, "One");
    form.Timer1Timer();
    QVERIFY(!form.Modified);
    QCOMPARE(form.LastAutoSaveTime, quint64(1000));
    QVERIFY(form.Timer1->isActive());
    // A second form reads the file back from disk, so the check does not rest on the memory of the
    // form that saved.
    QVERIFY(FolderNamed(*std::make_unique<TBookmarksForm>(QStringList{file}), "One"));

    // Then at most once a period while changes go on.
    Change(form, "Two");
    // 1299 - 1000 = 299 seconds, one short of the five minutes. The next step reaches 1300 and the
    // save is due.
    now += 299;
    form.Timer1Timer();
    QVERIFY(form.Modified);
    now += 1;
    form.Timer1Timer();
    QVERIFY(!form.Modified);
    QCOMPARE(form.LastAutoSaveTime, quint64(1300));

    // Not while a save runs.
    Change(form, "Three");
    // 600 seconds since the save at 1300, so only SavingFile can stop this tick.
    now += 600;
    form.SavingFile = true;
    form.Timer1Timer();
    QVERIFY(form.Modified);
    // Cleared again so that the last check depends on the file name alone.
    form.SavingFile = false;

    // Never for the untitled document.
    form.CurrentFileName = "untitled.omk";
    form.Timer1Timer();
    QVERIFY(form.Modified);
}

void TestFileCommandsWindow::timedSaveFailureSaidOnce() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    quint64 now = 1000;
    form.SystemSeconds = [&now] { return now; };
    form.EnableAutoSave = true;
    form.AutoSaveMinutes = 1;
    // Files cannot be created in /proc, so each save to this name fails, whatever rights the test
    // runs with.
    form.CurrentFileName = "/proc/orvelle-timed-save-test.omk";
    Change(form);
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkError, "timed save", brFirst);
        form.Timer1Timer();
        QVERIFY(answerer.Asked().value(0).Text.contains("/proc/orvelle-timed-save-test.omk"));
    }
    QVERIFY(form.Modified);
    // A failure must not stop the timer, or later periods would never try again.
    QVERIFY(form.Timer1->isActive());
    // Later periods try again without another box (an unexpected box would
    // fail the test).
    for (int i = 0; i < 3; ++i) {
        now += 60;
        TMessageAnswerer answerer;
        form.Timer1Timer();
        // The time is recorded even though the save failed. That spaces the attempts a period
        // apart: 1060, 1120, 1180.
        QCOMPARE(form.LastAutoSaveTime, now);
        QVERIFY(form.Modified);
    }
    // Once a save succeeds, the next failure is said again.
    form.CurrentFileName = environment.Root() + "/good.omk";
    now += 60;
    form.Timer1Timer();
    QVERIFY(!form.Modified);
    QVERIFY(!form.TimedSaveFailureShown);
}

// The test class is declared in this .cpp, so its moc output has to be included at the end.
QTEST_MAIN(TestFileCommandsWindow)
#include "tst_file_commands_window.moc"
