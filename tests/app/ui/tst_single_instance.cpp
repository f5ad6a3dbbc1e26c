// One running Orvelle: the lock, the hand-over request and its answer, and
// two real orvelle processes where the second hands its addresses to the
// first and ends.

#include "app/core/AppSettings.h"
#include "app/ui/ProgramMain.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// A second start asking from its own thread, as a second process would,
// while this thread runs the first instance's event loop.
class TSecondStart {
public:
    // The lock object is built inside the thread, so taking the lock and asking both happen away
    // from the first instance's thread. The request is made only when the lock was refused; a
    // start that becomes first leaves Answered false.
    TSecondStart(const QString& folder, int timeoutMs) {
        Worker.reset(QThread::create([this, folder, timeoutMs] {
            TSingleInstance second(folder);
            BecameFirst = second.TryBecomeFirst();
            if (!BecameFirst) Answered = second.RequestHandOver(timeoutMs);
            // Set last, after the two results, so a test that has seen Done may read BecameFirst
            // and Answered without joining the thread.
            Done = true;
        }));
        // Started in the constructor body, when the flags and Worker are all initialised, because
        // the lambda writes to them through this.
        Worker->start();
    }
    // Joins before the flags go away: the lambda still writes to them until it ends, and a QThread
    // must not be destroyed while it runs.
    ~TSecondStart() { Worker->wait(); }

    std::atomic<bool> Done{false};
    std::atomic<bool> BecameFirst{false};
    std::atomic<bool> Answered{false};

private:
    std::unique_ptr<QThread> Worker;
};

// An empty variable counts as unset. The fallback is relative to the test binary's folder, not the
// working directory, and needs the application object that QTEST_MAIN creates.
QString OrvelleExecutable() {
    const QString configured = qEnvironmentVariable("ORVELLE_EXECUTABLE");
    if (!configured.isEmpty()) return configured;
    return QCoreApplication::applicationDirPath() + "/../orvelle";
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void handOverTextJoinsTheAddresses_data();
    void handOverTextJoinsTheAddresses();
    void secondStartIsAnsweredAfterTheHandlerRan();
    void requestWaitsForTheHandler();
    void noRunningInstanceAnswersNothing();
    void releaseLetsTheNextStartBeFirst();
    void secondStartWritesLastParamsOnlyWhenAnotherRuns();
    void twoProcessesHandOverTheAddresses();
};

// Each address is followed by a space, so A and B become "A B " with the trailing blank. The
// switch counts only as the very first argument: with file.omk before it the result is empty.
void TestSingleInstance::handOverTextJoinsTheAddresses_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("two addresses") << QStringList{"-newpage", "A", "B"} << "A B ";
    QTest::newRow("no address") << QStringList{"-newpage"} << "";
    QTest::newRow("not first") << QStringList{"file.omk", "-newpage", "A"} << "";
    QTest::newRow("nothing") << QStringList{} << "";
}

void TestSingleInstance::handOverTextJoinsTheAddresses() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QCOMPARE(HandOverText(arguments), text);
}

void TestSingleInstance::secondStartIsAnsweredAfterTheHandlerRan() {
    QTemporaryDir folder;
    TSingleInstance first(folder.path());
    QVERIFY(first.TryBecomeFirst());
    int handled = 0;
    first.SetHandOverHandler([&handled] { ++handled; });

    TSecondStart second(folder.path(), 20000);
    // Waiting must keep processing events here, because the first instance takes the request in
    // this thread's event loop. A blocking wait would hold up the answer until the request timed
    // out.
    QTRY_VERIFY_WITH_TIMEOUT(second.Done, 20000);
    QVERIFY(!second.BecameFirst);
    QVERIFY(second.Answered);
    QCOMPARE(handled, 1);
}

void TestSingleInstance::requestWaitsForTheHandler() {
    QTemporaryDir folder;
    TSingleInstance first(folder.path());
    QVERIFY(first.TryBecomeFirst());

    TSecondStart second(folder.path(), 20000);
    // The window is not there yet: the request is held, not answered.
    QTest::qWait(300);
    QVERIFY(!second.Done);
    int handled = 0;
    first.SetHandOverHandler([&handled] { ++handled; });
    QTRY_VERIFY_WITH_TIMEOUT(second.Done, 20000);
    QVERIFY(second.Answered);
    QCOMPARE(handled, 1);
}

void TestSingleInstance::noRunningInstanceAnswersNothing() {
    QTemporaryDir folder;
    TSingleInstance lonely(folder.path());
    // Nobody holds the lock in this fresh folder, not even this object, so the request has to come
    // back false.
    QVERIFY(!lonely.RequestHandOver(300));
}

void TestSingleInstance::releaseLetsTheNextStartBeFirst() {
    QTemporaryDir folder;
    {
        TSingleInstance first(folder.path());
        QVERIFY(first.TryBecomeFirst());
        {
            // No handler is set, so this request cannot be answered and may use up its 300 ms. The
            // inner scope joins the thread before the lock is released.
            TSecondStart second(folder.path(), 300);
            QTRY_VERIFY(second.Done);
            QVERIFY(!second.BecameFirst);
        }
        // The first object still exists while the third start takes the lock, which shows that
        // Release() frees it and not just the destructor.
        first.Release();
        TSecondStart third(folder.path(), 300);
        QTRY_VERIFY(third.Done);
        QVERIFY(third.BecameFirst);
    }
}

void TestSingleInstance::secondStartWritesLastParamsOnlyWhenAnotherRuns() {
    TTestEnvironment environment;
    QTemporaryDir folder;
    TSettingsStore& store = environment.Settings();
    const QString key = AppSettings::SettingsKey();

    // Alone: this process is the first, and nothing is handed to anyone.
    {
        // True means the start may go on. The scope ends this instance before another one in the
        // same folder tries to become first.
        TSingleInstance alone(folder.path());
        QVERIFY(CheckSingleInstance(alone, store, {"-newpage", "A", "B"}));
        QVERIFY(!store.ValueExists(key, "LastParams"));
    }

    // Another runs: the addresses go to the store before it is asked.
    TSingleInstance first(folder.path());
    QVERIFY(first.TryBecomeFirst());
    QString seen;
    // Reads the store at the moment the request arrives, so the text in seen proves that
    // LastParams was written before asking. "(missing)" tells an absent value from an empty one.
    first.SetHandOverHandler([&] { seen = store.ReadString(key, "LastParams").value_or("(missing)"); });
    std::atomic<bool> done{false};
    // Starts as true so that the final check passes only if CheckSingleInstance really returned
    // false.
    std::atomic<bool> mayGoOn{true};
    std::thread second([&] {
        TSingleInstance instance(folder.path());
        mayGoOn = CheckSingleInstance(instance, store, {"-newpage", "A", "B"});
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    // Joined only after done is set: joining earlier would stop the event loop that the second
    // start depends on.
    second.join();
    QVERIFY(!mayGoOn);
    QCOMPARE(seen, QString("A B "));
}

void TestSingleInstance::twoProcessesHandOverTheAddresses() {
    const QString program = OrvelleExecutable();
    if (!QFile::exists(program)) QFAIL(qPrintable("The orvelle program is not built: " + program));

    QTemporaryDir root;
    const QString configDir = root.path() + "/config";
    const QString dataDir = root.path() + "/data";
    const QString log = root.path() + "/handover.log";
    QDir().mkpath(configDir);
    QDir().mkpath(dataDir);
    {
        // Written and flushed in its own scope, so both processes find the finished file. The
        // start-mode choice, splash and tips are off because nobody is there to answer them.
        auto store = TSettingsStore::CreateFileStore(configDir + "/settings.ini");
        const QString key = AppSettings::SettingsKey();
        store->WriteBool(key, "OnlyAllowOneInstance", true);
        store->WriteBool(key, "ShowStartupMode", false);
        store->WriteBool(key, "ShowSplash", false);
        store->WriteBool(key, "ShowAppTipsOnStartup", false);
        QVERIFY(store->Flush());
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Both processes get the same folders through this environment; with different ones they would
    // not compete for one lock or share LastParams.
    environment.insert("ORVELLE_CONFIG_DIR", configDir);
    environment.insert("ORVELLE_DATA_DIR", dataDir);
    environment.insert("ORVELLE_TEST_HANDOVER_LOG", log);

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    // A failed QVERIFY returns from the function, so the guard is what stops the first process on
    // each way out.
    auto stopFirst = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished();
    });
    // The first holds the lock once it has got past its options.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(configDir + "/OrvelleV300.lock"), 30000);

    // Started only once the lock file exists; sooner, this process could win the lock and stay
    // open as the first.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(program, {"-newpage", "A", "B"});
    QVERIFY(second.waitForStarted());
    QVERIFY2(second.waitForFinished(60000), "the second start did not end");
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The second start ended with code 0 while the first went on, so it was the newcomer that gave
    // way.
    QCOMPARE(first.state(), QProcess::Running);

    QFile received(log);
    QVERIFY(received.open(QIODevice::ReadOnly));
    // The whole log is compared, so a second hand-over or a lost trailing space would fail too.
    QCOMPARE(received.readAll(), QByteArray("A B \n"));

    // The receiver took the value: a later start without addresses finds
    // none to open again.
    auto store = TSettingsStore::CreateFileStore(configDir + "/settings.ini");
    // The key must still exist with an empty value: an absent one would read as "(missing)" and
    // fail.
    QCOMPARE(store->ReadString(AppSettings::SettingsKey(), "LastParams").value_or("(missing)"), QString());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
