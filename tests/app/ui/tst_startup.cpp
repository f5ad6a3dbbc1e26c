// Start-up and shutdown of the main window: which bookmark file a start
// opens and what the document is then called, the close sequence with its
// question, the start-mode choice, the splash's minimum time and the
// read-only data folder.

#include "app/core/AppSettings.h"
#include "app/ui/BookmarksForm.h"
#include "app/ui/ProgramMain.h"
#include "app/ui/SplashForm.h"
#include "app/ui/StartmodeForm.h"
#include "platform/AnsiCodec.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Initialised before QTEST_MAIN creates the application object, so SettingsKey() has to work
// without one.
const QString Key = AppSettings::SettingsKey();

// The name of the second folder: tells which file a tree was read from.
QString SecondFolderName(const TBookmarksForm& form) {
    // GetFirst gives the root and GetNext the node after it in tree order, which is the first
    // folder below the root. A node without data gives an empty name. The stored name is in ANSI
    // bytes and is converted for comparing.
    const TFolderData* data = form.vst.GetNodeData(form.vst.GetNext(form.vst.GetFirst()));
    return data ? AnsiCodec::ToUnicode(data->FolderName) : QString();
}

// A bookmark file whose first folder below the root has the given name.
void WriteBookmarkFile(const QString& path, const QString& folderName) {
    // Built without arguments, the form starts on the default document, whose second node is then
    // renamed and saved. It reads the current settings like any other form, so callers write their
    // files before they store LastOpenFileName; otherwise the maker could open that file instead.
    TBookmarksForm maker({});
    TFolderData* data = maker.vst.GetNodeData(maker.vst.GetNext(maker.vst.GetFirst()));
    QVERIFY(data);
    data->FolderName = AnsiCodec::FromUnicode(folderName);
    QVERIFY(maker.SaveBookmarkFile(path));
}

// Stands for a file that exists but cannot be read as bookmarks, which a start treats differently
// from a path where no file exists.
void WriteRefusedFile(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(400, 'x')); // long enough, but no known header
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();

    void startFileAndCurrentName_data();
    void startFileAndCurrentName();
    void fileGivenOnTheCommandLineIsTheOneSaved();

    void closeUnmodifiedAsksNothing();
    void closeCancelKeepsWindowAndWritesNoSettings();
    void closeDoNotSaveClosesWithoutWriting();
    void closeWithFailedSaveKeepsWindowAndModified();
    void closeWithCancelledSaveAsKeepsWindow();
    void saveFileOnExitFailureStillAsks();
    void logOffSavesOrAsks_data();
    void logOffSavesOrAsks();

    void startModeWritesTheChosenMode_data();
    void startModeWritesTheChosenMode();
    void startModeCloseEndsTheStart();

    void splashStaysItsMinimumTime();
    void readOnlyFolderIsRefused();

    void secondStartMessageOpensAndClearsTheAddresses();

private:
    QString UnwritablePath() const;
};

// Runs before each test and each data row. The tests keep their answerers as locals, so one found
// here would have outlived the test that made it.
void TestStartup::init() {
    // Nothing a test does may wait on a real modal window.
    QVERIFY(!HasModalAnswerer());
}

// The rows pin an order of choice. A readable argument wins whatever OpenLastFile says. A missing
// argument falls back to the last file, but only with that option on. A refused argument does not
// fall back at all. Whatever cannot be opened ends in the default document, untitled.omk with
// "Folder 1".
void TestStartup::startFileAndCurrentName_data() {
    QTest::addColumn<QString>("argument"); // none, exists, missing, refused
    QTest::addColumn<bool>("openLastFile");
    QTest::addColumn<QString>("stored");       // none, exists, missing, refused
    QTest::addColumn<QString>("expectedName"); // argument, stored, untitled
    QTest::addColumn<QString>("expectedFolder");

    QTest::newRow("argument read") << "exists" << true << "exists"
                                   << "argument"
                                   << "From argument";
    QTest::newRow("argument read, last file off") << "exists" << false << "missing"
                                                  << "argument"
                                                  << "From argument";
    QTest::newRow("argument missing, last file read") << "missing" << true << "exists"
                                                      << "stored"
                                                      << "From last";
    QTest::newRow("argument missing, last file off") << "missing" << false << "exists"
                                                     << "untitled"
                                                     << "Folder 1";
    QTest::newRow("argument missing, last file missing") << "missing" << true << "missing"
                                                         << "untitled"
                                                         << "Folder 1";
    // The stored file is readable and the option is on, yet the document stays untitled: a file
    // that exists but is refused is not quietly replaced by another one.
    QTest::newRow("argument refused") << "refused" << true << "exists"
                                      << "untitled"
                                      << "Folder 1";
    QTest::newRow("no argument, last file read") << "none" << true << "exists"
                                                 << "stored"
                                                 << "From last";
    QTest::newRow("no argument, last file off") << "none" << false << "exists"
                                                << "untitled"
                                                << "Folder 1";
    QTest::newRow("no argument, last file missing") << "none" << true << "missing"
                                                    << "untitled"
                                                    << "Folder 1";
    QTest::newRow("no argument, last file refused") << "none" << true << "refused"
                                                    << "untitled"
                                                    << "Folder 1";
    QTest::newRow("nothing stored") << "none" << true << "none"
                                    << "untitled"
                                    << "Folder 1";
}

void TestStartup::startFileAndCurrentName() {
    QFETCH(QString, argument);
    QFETCH(bool, openLastFile);
    QFETCH(QString, stored);
    QFETCH(QString, expectedName);
    QFETCH(QString, expectedFolder);

    TTestEnvironment environment;
    const QString argumentFile = environment.Root() + "/argument.omk";
    const QString lastFile = environment.Root() + "/last.omk";
    // "missing" creates nothing here, yet the path is still passed on or stored below. Each file
    // carries its own folder name, so the tree shows which one was read even if the document's
    // name were wrong.
    if (argument == "exists") WriteBookmarkFile(argumentFile, "From argument");
    if (argument == "refused") WriteRefusedFile(argumentFile);
    if (stored == "exists") WriteBookmarkFile(lastFile, "From last");
    if (stored == "refused") WriteRefusedFile(lastFile);
    // "none" leaves the key absent, while "missing" stores a path to a file that was never
    // written.
    if (stored != "none") environment.Settings().WriteString(Key, "LastOpenFileName", lastFile);
    environment.Settings().WriteBool(Key, "OpenLastFile", openLastFile);

    const QStringList arguments = argument == "none" ? QStringList() : QStringList{argumentFile};
    TBookmarksForm form(arguments);

    const QString name = expectedName == "argument" ? argumentFile
                         : expectedName == "stored" ? lastFile
                                                    : QString("untitled.omk");
    QCOMPARE(form.CurrentFileName, name);
    QCOMPARE(SecondFolderName(form), expectedFolder);
    // Neither opening a file nor falling back may mark the document as changed, or closing it at
    // once would ask about saving.
    QVERIFY(!form.Modified);
    // Never without its root, and a folder has the focus.
    const TFolderData* root = form.vst.GetNodeData(form.vst.GetFirst());
    QVERIFY(root);
    QCOMPARE(root->FolderID, 0);
    QVERIFY(form.vst.FocusedNode());
}

void TestStartup::fileGivenOnTheCommandLineIsTheOneSaved() {
    TTestEnvironment environment;
    const QString file = environment.Root() + "/given.omk";
    const QString last = environment.Root() + "/last.omk";
    // Two files with different names, and the other one is stored as the last file, so a save to
    // the wrong place would show in either of the checks at the end.
    WriteBookmarkFile(file, "Given");
    WriteBookmarkFile(last, "Last");
    environment.Settings().WriteString(Key, "LastOpenFileName", last);

    TBookmarksForm form({file});
    TFolderData* data = form.vst.GetNodeData(form.vst.GetNext(form.vst.GetFirst()));
    // Writing to the node data directly does not go through the form's own change handling, so
    // Modified is set by hand before saving.
    data->FolderName = "Renamed";
    form.Modified = true;
    form.MMButton11Click();
    QVERIFY(!form.Modified);

    // Fresh forms read both files back from disk: the given file must have the new name, the last
    // one its old name.
    TBookmarksForm reader({file});
    QCOMPARE(SecondFolderName(reader), QString("Renamed"));
    TBookmarksForm untouched({last});
    QCOMPARE(SecondFolderName(untouched), QString("Last"));
}

void TestStartup::closeUnmodifiedAsksNothing() {
    TTestEnvironment environment;
    TMessageAnswerer answerer; // any question would fail the test
    TBookmarksForm form({});
    QVERIFY(form.close());
    QVERIFY(answerer.Asked().isEmpty());
    // Closing is set only by a close that goes through; the cancelled and failed closes below
    // check that it stays false.
    QVERIFY(form.Closing);
    // The settings were written, and the hand-over value with them.
    QCOMPARE(environment.Settings().ReadString(Key, "LastOpenFileName"),
             std::optional<QString>("untitled.omk"));
    // An empty value, not an absent one: the optional has to hold a string.
    QCOMPARE(environment.Settings().ReadString(Key, "LastParams"), std::optional<QString>(QString()));
}

void TestStartup::closeCancelKeepsWindowAndWritesNoSettings() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    form.Modified = true;
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "Do you want to save changes to untitled.omk", brCancel);
        // close() returns false when the close is refused, which is how Cancel reaches the caller.
        QVERIFY(!form.close());
        QCOMPARE(answerer.Asked().size(), 1);
        const auto& asked = answerer.Asked().first();
        // Expect also accepts part of a message, as other tests here use it, so the full text is
        // compared separately. Of the help topic only the end is checked, since the part before
        // "::" is not what this test is about.
        QCOMPARE(asked.Text, QString("Do you want to save changes to untitled.omk"));
        QVERIFY(asked.HelpTopic.endsWith("::/Pages\\Close without saving.html"));
        QCOMPARE(asked.Captions, QStringList({"&Save", "Do &Not Save", "&Cancel"}));
    }
    QVERIFY(form.Modified);
    QVERIFY(!form.Closing);
    // The settings are written only once the close is certain; after Cancel even LastOpenFileName
    // must be absent.
    QVERIFY(!environment.Settings().ValueExists(Key, "LastOpenFileName"));
}

void TestStartup::closeDoNotSaveClosesWithoutWriting() {
    TTestEnvironment environment;
    const QString file = environment.Root() + "/kept.omk";
    WriteBookmarkFile(file, "Kept");
    // Takes the file's bytes before the edit. The lambda is called at once so the result can be
    // const; a file that cannot be opened gives an empty array.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TBookmarksForm form({file});
    form.vst.GetNodeData(form.vst.GetNext(form.vst.GetFirst()))->FolderName = "Changed";
    form.Modified = true;
    TMessageAnswerer answerer;
    // brSecond is the second button, "Do &Not Save" in the captions checked above.
    answerer.Expect(mkConfirmation, "Do you want to save changes to " + file, brSecond);
    QVERIFY(form.close());
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Compares bytes rather than folder names, so even a rewrite that kept the name but changed
    // other content would be noticed.
    QCOMPARE(after.readAll(), before);
    // Declining to save the document does not hold back the settings: the close still records this
    // file as the last one opened.
    QCOMPARE(environment.Settings().ReadString(Key, "LastOpenFileName"), std::optional<QString>(file));
}

// saved gives the expected state of both the file and the flag. In "asked, cancel" the answer is
// brCancel, nothing is written, the file still reads "Before" and the document stays modified. In
// "declined at close" the result is the same, but no second question may come.
void TestStartup::logOffSavesOrAsks_data() {
    QTest::addColumn<bool>("saveOnExit");
    QTest::addColumn<bool>("mayAsk");
    QTest::addColumn<bool>("declinedAtClose"); // "Do Not Save" answered in this log-off's close query
    QTest::addColumn<int>("answer");           // -1: no question expected
    QTest::addColumn<bool>("saved");
    QTest::newRow("save on exit") << true << true << false << -1 << true;
    QTest::newRow("asked, save") << false << true << false << int(brFirst) << true;
    QTest::newRow("asked, do not save") << false << true << false << int(brSecond) << false;
    QTest::newRow("asked, cancel") << false << true << false << int(brCancel) << false;
    QTest::newRow("declined at close") << false << true << true << -1 << false;
}

// At log-off the open document is written back and saved, or the user is
// asked; the settings are not written.
void TestStartup::logOffSavesOrAsks() {
    QFETCH(bool, saveOnExit);
    QFETCH(bool, mayAsk);
    QFETCH(bool, declinedAtClose);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    TTestEnvironment environment;
    const QString file = environment.Root() + "/logoff.omk";
    WriteBookmarkFile(file, "Before");
    TBookmarksForm form({file});
    form.SaveFileOnExit = saveOnExit;
    form.vst.GetNodeData(form.vst.GetNext(form.vst.GetFirst()))->FolderName = "After";
    // Marks the edit through the form's own change path instead of setting Modified directly; the
    // rows that do not save rely on the flag being true afterwards.
    form.DocumentChanged();
    TMessageAnswerer answerer;
    if (declinedAtClose) {
        // The log-off's close query came first and was answered "Do Not Save".
        answerer.Expect(mkConfirmation, "Do you want to save changes to " + file, brSecond);
        // Declining lets the close query succeed but leaves the document modified. The form must
        // remember that answer, or WMEndSession would put the same question again.
        QVERIFY(form.FormCloseQuery());
    }
    if (answer >= 0) answerer.Expect(mkConfirmation, "Do you want to save changes to " + file, answer);
    form.WMEndSession(mayAsk);
    // An expected question that was never asked would leave its answer pending, so this catches a
    // missing question as a surplus one is caught by the answerer.
    QCOMPARE(answerer.PendingAnswers(), 0);
    QCOMPARE(form.Modified, !saved);
    // Reads the file with a second form, so the check depends on what reached the disk and not on
    // the first form's memory.
    TBookmarksForm reread({file});
    QCOMPARE(SecondFolderName(reread), saved ? QString("After") : QString("Before"));
    QVERIFY(!environment.Settings().ReadString(Key, "LastOpenFileName").has_value());
}

// The process id keeps the names of parallel runs apart. Saving to this path fails for root as
// well, where a folder with write permission removed would not stop it.
QString TestStartup::UnwritablePath() const {
    // /proc takes no new files, not even from root.
    return QStringLiteral("/proc/orvelle-test-%1.omk").arg(QCoreApplication::applicationPid());
}

void TestStartup::closeWithFailedSaveKeepsWindowAndModified() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    // A real path instead of untitled.omk makes the save go straight to the file; an untitled
    // document would open the Save As dialog first.
    form.CurrentFileName = UnwritablePath();
    form.Modified = true;
    TMessageAnswerer answerer;
    answerer.Expect(mkConfirmation, "Do you want to save changes to", brFirst);
    // The second answer belongs to the error that follows choosing Save. The failed save then has
    // to stop the close, since going on would lose the changes.
    answerer.Expect(mkError, "could not be saved", brFirst);
    QVERIFY(!form.close());
    QVERIFY(form.Modified);
    QVERIFY(!form.Closing);
    // The flag for a running save must be cleared on the failure path too, not just after success.
    QVERIFY(!form.SavingFile);
    QVERIFY(!environment.Settings().ValueExists(Key, "LastOpenFileName"));
}

void TestStartup::closeWithCancelledSaveAsKeepsWindow() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    form.Modified = true;
    TMessageAnswerer answerer;
    answerer.Expect(mkConfirmation, "Do you want to save changes to untitled.omk", brFirst);
    // An untitled document has no file yet, so Save leads to a file dialog. Rejecting it counts as
    // not saved and therefore stops the close.
    answerer.AnswerWith<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    QVERIFY(!form.close());
    QVERIFY(form.Modified);
    // The cancelled dialog must not leave a half-chosen name behind.
    QCOMPARE(form.CurrentFileName, QString("untitled.omk"));
}

// Here the order is reversed: SaveFileOnExit tries the save without asking, the error is shown,
// and only then comes the question. brSecond gives up the changes, so this close succeeds.
void TestStartup::saveFileOnExitFailureStillAsks() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    form.SaveFileOnExit = true;
    form.CurrentFileName = UnwritablePath();
    form.Modified = true;
    TMessageAnswerer answerer;
    answerer.Expect(mkError, "could not be saved", brFirst);
    answerer.Expect(mkConfirmation, "Do you want to save changes to", brSecond);
    QVERIFY(form.close());
}

// The manager alone takes at most 350: a stored 800 becomes 350, while 200 stays. With the browser
// the width is at least 700: 500 becomes 700, while 900 stays. With nothing stored, the limit
// itself is written.
void TestStartup::startModeWritesTheChosenMode_data() {
    QTest::addColumn<bool>("withBrowser");
    QTest::addColumn<int>("storedWidth"); // -1: none stored
    QTest::addColumn<bool>("alwaysShow");
    QTest::addColumn<int>("writtenWidth");
    QTest::newRow("manager, 800") << false << 800 << true << 350;
    QTest::newRow("manager, 200") << false << 200 << false << 200;
    QTest::newRow("manager, none stored") << false << -1 << true << 350;
    QTest::newRow("browser, 500") << true << 500 << true << 700;
    QTest::newRow("browser, 900") << true << 900 << false << 900;
    QTest::newRow("browser, none stored") << true << -1 << true << 700;
}

void TestStartup::startModeWritesTheChosenMode() {
    QFETCH(bool, withBrowser);
    QFETCH(int, storedWidth);
    QFETCH(bool, alwaysShow);
    QFETCH(int, writtenWidth);
    TTestEnvironment environment;
    TSettingsStore& store = environment.Settings();
    // With -1 the key stays absent, which is a different case from a stored width of 0.
    if (storedWidth >= 0) store.WriteInteger(Key, "Layout.1.Width", storedWidth);
    // Set to true first, so that the false read at the end proves the choice itself turned it off.
    store.WriteBool(Key, "CheckDefBrowserAtStart", true);

    TMessageAnswerer answerer;
    // The answerer runs this when the dialog opens. The check box is set before the click because
    // the click makes the choice, and the box is read as part of it.
    answerer.AnswerWith<TStartmodeForm>([&](TStartmodeForm& form) {
        form.AlwaysShowCheck->setChecked(alwaysShow);
        (withBrowser ? form.ManagerAndBrowserButton : form.ManagerButton)->click();
    });
    QVERIFY(RunStartmodeChoice(store, AppSettings::ReadStartOptions(store)));
    QCOMPARE(store.ReadInteger(Key, "Layout.1.Width"), std::optional<qint32>(writtenWidth));
    QCOMPARE(store.ReadBool(Key, "OrvelleBrowserShown"), std::optional<bool>(withBrowser));
    QCOMPARE(store.ReadBool(Key, "ShowStartupMode"), std::optional<bool>(alwaysShow));
    QCOMPARE(store.ReadBool(Key, "CheckDefBrowserAtStart"), std::optional<bool>(false));
}

void TestStartup::startModeCloseEndsTheStart() {
    TTestEnvironment environment;
    TSettingsStore& store = environment.Settings();
    // The close button and the window's own close must both end the start. The two passes share
    // one store, so neither may leave a value behind.
    for (const bool byCloseBox : {false, true}) {
        TMessageAnswerer answerer;
        answerer.AnswerWith<TStartmodeForm>([byCloseBox](TStartmodeForm& form) {
            if (byCloseBox)
                form.close();
            else
                form.CloseButton->click();
        });
        QVERIFY(!RunStartmodeChoice(store, AppSettings::ReadStartOptions(store)));
        // Without a choice nothing is written; a stored ShowStartupMode or width would pass for a
        // decision the user never made.
        QVERIFY(!store.ValueExists(Key, "ShowStartupMode"));
        QVERIFY(!store.ValueExists(Key, "Layout.1.Width"));
    }
}

void TestStartup::splashStaysItsMinimumTime() {
    TTestEnvironment environment;
    TSplashForm splash;
    splash.show();
    QVERIFY(splash.ShownFor() >= 0);
    // Called right after show(), so close() itself has to last until the minimum time is over. It
    // still returns true: the close is delayed, not refused.
    QVERIFY(splash.close());
    // Closed quickly after its show, it still held until its time was up.
    QVERIFY2(splash.ShownFor() > TSplashForm::MinimumShowMs, qPrintable(QString::number(splash.ShownFor())));
    QVERIFY(!splash.isVisible());
}

void TestStartup::readOnlyFolderIsRefused() {
    QTemporaryDir writable;
    QVERIFY(!IsReadOnlyFolder(writable.path()));
    // A folder that takes no new files even from root, so the result does not depend on which user
    // runs the test.
    QVERIFY(IsReadOnlyFolder("/proc"));
    // A folder that does not exist counts as read-only too, since nothing can be written there.
    QVERIFY(IsReadOnlyFolder(writable.path() + "/no-such-folder"));
}

void TestStartup::secondStartMessageOpensAndClearsTheAddresses() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    // Stored after the form is built, so that only the call below can take it. The text has the
    // form a second start leaves: each address followed by a space.
    environment.Settings().WriteString(Key, "LastParams", "A B ");
    form.WMOpenLastParams();
    // The value is emptied and not removed, so the same addresses are not opened again by a later
    // message or start.
    QCOMPARE(environment.Settings().ReadString(Key, "LastParams"), std::optional<QString>(QString()));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
