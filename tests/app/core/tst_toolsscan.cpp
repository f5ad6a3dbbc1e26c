/*
 * Fills a settings store held in memory with subkeys of Software\Trel and checks which of them
 * ScanToolPrograms lists as programs. AddTool writes one subkey, MakeProgram supplies the program
 * files in a temporary folder, and the path of the running program is passed in so that it can be
 * left out of the list. Entries that are incomplete, wrongly typed or point to no program are
 * dropped without an error.
 */
#include "app/core/ToolsScan.h"
#include "platform/SettingsStore.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestToolsScan : public QObject {
    Q_OBJECT
private slots:
    void listsInstalledProgramsOnly();
    void noMakerKeyNoPrograms();
};

namespace {
void AddTool(TSettingsStore& store, const QString& subkey, const QString& executable,
             const QString& displayName) {
    const QString key = QStringLiteral("Software\\Trel\\") + subkey;
    store.WriteString(key, "Executable", executable);
    // A null name leaves the value unwritten, which is how the NoName entry gets no DisplayName at
    // all; an empty string would still be written.
    if (!displayName.isNull()) store.WriteString(key, "DisplayName", displayName);
}
} // namespace

void TestToolsScan::listsInstalledProgramsOnly() {
    QTemporaryDir dir;
    const QString own = MakeProgram(dir, "Orvelle");
    const QString notes = MakeProgram(dir, "Wendrill");
    const QString sync = MakeProgram(dir, "Syncer");
    const QString unnamed = MakeProgram(dir, "Unnamed");
    auto store = TSettingsStore::CreateMemoryStore();

    AddTool(*store, "Notes", notes, "Trel Wendrill");
    AddTool(*store, "Self", own.toUpper(), "Orvelle itself, upper case path");
    // This path resolves only once the folder "sub" exists, which is made further down, before the
    // scan. Without it the entry would be dropped as a missing file and the comparison with the
    // own path would go untested.
    AddTool(*store, "SelfViaDots", dir.path() + "/sub/../Orvelle", "Orvelle itself through ..");
    AddTool(*store, "Gone", dir.filePath("Removed"), "Removed program");
    AddTool(*store, "Folder", dir.path(), "A folder, not a program");
    AddTool(*store, "NoName", unnamed, QString());
    // Executable is stored as a number here, so the entry has no usable path although its display
    // name is good.
    store->WriteInteger("Software\\Trel\\NumberName", "Executable", 5);
    store->WriteString("Software\\Trel\\NumberName", "DisplayName", "Executable is no text");
    AddTool(*store, "Sync", sync, "Trel Syncer");
    // A display name of the wrong type counts as missing.
    store->WriteString("Software\\Trel\\WrongType", "Executable", unnamed);
    store->WriteInteger("Software\\Trel\\WrongType", "DisplayName", 1);
    QDir(dir.path()).mkdir("sub");

    const QList<TToolProgram> programs = ScanToolPrograms(*store, own);
    // Of the nine subkeys just Notes and Sync have both a text name and an existing program file
    // other than Orvelle itself.
    QCOMPARE(programs.size(), 2);
    QCOMPARE(programs.at(0).DisplayName, QStringLiteral("Trel Wendrill"));
    QCOMPARE(programs.at(0).Path, notes);
    QCOMPARE(programs.at(1).DisplayName, QStringLiteral("Trel Syncer"));
    QCOMPARE(programs.at(1).Path, sync);
}

void TestToolsScan::noMakerKeyNoPrograms() {
    auto store = TSettingsStore::CreateMemoryStore();
    // A complete entry under a neighbouring key must not be picked up.
    store->WriteString("Software\\Orvelle 3.00", "Executable", "/bin/sh");
    QVERIFY(ScanToolPrograms(*store, "/usr/bin/orvelle").isEmpty());
    QVERIFY(!store->KeyExists("Software\\Trel")); // looking does not create the key
}

QTEST_GUILESS_MAIN(TestToolsScan)
#include "tst_toolsscan.moc"
