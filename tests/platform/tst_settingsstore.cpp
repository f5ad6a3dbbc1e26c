/*
 * Drives the settings store through its public calls in three settings: held in memory, backed by
 * a file, and installed as the process-wide instance. Tests build their own stores, so no values
 * pass from one test to the next. The file tests write through one store and read back through
 * another on the same path, which proves the data went through the file and not just through
 * memory. The later tests cover damaged lines, flushes that fail, files that cannot be read and
 * two stores sharing one file; there a failure shows as a false Flush() together with a
 * LastError() text.
 */
#include "support/Permissions.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The backslash separates key levels, so this is the key "Orvelle 3.00" under "Software". The
// space and the dot belong to the name.
const QString MainKey = QStringLiteral("Software\\Orvelle 3.00");

// Returns the bytes 0x00 to 0xff in order, so a binary value made of them holds NUL, quotes, line
// breaks and bytes that are not valid UTF-8.
QByteArray EveryByte() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table of rows
// for the slot it is named after.
class TSettingsStoreTest : public QObject {
    Q_OBJECT

private slots:
    void NamesCompareWithoutCase() {
        auto store = TSettingsStore::CreateMemoryStore();
        store->WriteInteger(MainKey, "ShowSplash", 1);
        // This lands in the value written just above, so the read gives 0, and both lists below
        // show a single name in the spelling that was written first.
        store->WriteInteger("software\\ORVELLE 3.00", "SHOWSPLASH", 0);
        QCOMPARE(store->ReadInteger("SOFTWARE\\orvelle 3.00", "showsplash"), 0);
        QCOMPARE(store->ValueNames(MainKey), QStringList{"ShowSplash"});
        QCOMPARE(store->SubKeys("Software"), QStringList{"Orvelle 3.00"});
        // Non-ASCII names fold too.
        store->WriteString(MainKey, QStringLiteral("Ärger"), "x");
        QCOMPARE(store->ReadString(MainKey, QStringLiteral("äRGER")), QString("x"));
        // Separators at the ends or doubled name the same key.
        QVERIFY(store->KeyExists("\\Software\\\\Orvelle 3.00\\"));
    }

    // Reads return an optional and never convert: the text "7" is not the integer 7. A caller sees
    // nullopt both for a missing value and for one of another type; ValueType() tells the two
    // apart.
    void WrongTypeCountsAsMissing() {
        auto store = TSettingsStore::CreateMemoryStore();
        store->WriteInteger(MainKey, "Int", 7);
        store->WriteString(MainKey, "Text", "7");
        store->WriteBinary(MainKey, "Bin", QByteArray("\x07", 1));
        QCOMPARE(store->ReadInteger(MainKey, "Int"), 7);
        QCOMPARE(store->ReadString(MainKey, "Int"), std::nullopt);
        QCOMPARE(store->ReadBinary(MainKey, "Int"), std::nullopt);
        QCOMPARE(store->ReadInteger(MainKey, "Text"), std::nullopt);
        QCOMPARE(store->ReadBool(MainKey, "Text"), std::nullopt);
        QCOMPARE(store->ReadInteger(MainKey, "Bin"), std::nullopt);
        QCOMPARE(store->ReadString(MainKey, "Bin"), std::nullopt);
        QCOMPARE(store->ValueType(MainKey, "Text"), TSettingType::stString);
        QCOMPARE(store->ValueType(MainKey, "Missing"), TSettingType::stNone);
        QVERIFY(!store->ValueExists("Software\\Missing", "Int"));

        // A rewrite with another type replaces the value.
        store->WriteString(MainKey, "Int", "now text");
        // One name holds one value, not one per type, so the integer is gone once text is written
        // over it.
        QCOMPARE(store->ReadInteger(MainKey, "Int"), std::nullopt);
        QCOMPARE(store->ReadString(MainKey, "Int"), QString("now text"));
    }

    // A boolean has no type of its own. True is stored as the integer 1, and when an integer is
    // read as a boolean, 5 gives true and 0 gives false.
    void BooleansAreDwords() {
        auto store = TSettingsStore::CreateMemoryStore();
        store->WriteBool(MainKey, "On", true);
        QCOMPARE(store->ReadInteger(MainKey, "On"), 1);
        store->WriteInteger(MainKey, "Five", 5);
        QCOMPARE(store->ReadBool(MainKey, "Five"), true);
        store->WriteInteger(MainKey, "Zero", 0);
        QCOMPARE(store->ReadBool(MainKey, "Zero"), false);
    }

    void SubKeysAndDeletion() {
        auto store = TSettingsStore::CreateMemoryStore();
        store->WriteInteger(MainKey + "\\Toolbars1", "Count", 1);
        // Writing to a deep key creates the levels above it, so toolbars0 exists from here on
        // without holding a value itself.
        store->WriteInteger(MainKey + "\\toolbars0\\Deep", "Count", 2);
        store->WriteInteger(MainKey + "\\QuickLinks", "Top", 3);
        QVERIFY(store->KeyExists(MainKey + "\\toolbars0"));
        // The order ignores case and differs from the order of writing. Sorted by character code,
        // "Toolbars1" would come before "toolbars0", since 'T' is 0x54 and 't' is 0x74.
        QCOMPARE(store->SubKeys(MainKey), (QStringList{"QuickLinks", "toolbars0", "Toolbars1"}));
        QCOMPARE(store->SubKeys("Software\\Missing"), QStringList());

        // Deleting a key takes its whole subtree, Deep included. The result says whether there was
        // anything to delete, so the second attempt returns false.
        QVERIFY(store->DeleteKey(MainKey + "\\TOOLBARS0"));
        QVERIFY(!store->KeyExists(MainKey + "\\Toolbars0\\Deep"));
        QVERIFY(!store->DeleteKey(MainKey + "\\Toolbars0"));
        QCOMPARE(store->SubKeys(MainKey), (QStringList{"QuickLinks", "Toolbars1"}));
        QVERIFY(!store->DeleteKey(""));

        QVERIFY(store->DeleteValue(MainKey + "\\QuickLinks", "top"));
        QVERIFY(!store->DeleteValue(MainKey + "\\QuickLinks", "top"));
        // The key stays when its last value goes.
        QVERIFY(store->KeyExists(MainKey + "\\QuickLinks"));
        QCOMPARE(store->ValueNames(MainKey + "\\QuickLinks"), QStringList());
    }

    void ValuesListInTheOrderFirstWritten() {
        auto store = TSettingsStore::CreateMemoryStore();
        store->WriteInteger(MainKey, "b", 1);
        store->WriteInteger(MainKey, "A", 1);
        store->WriteInteger(MainKey, "c", 1);
        // Rewriting b under another case keeps its first place and its spelling. Only the value
        // changes, to 2.
        store->WriteInteger(MainKey, "B", 2);
        QVERIFY(store->DeleteValue(MainKey, "a"));
        store->WriteInteger(MainKey, "d", 1);
        QCOMPARE(store->ValueNames(MainKey), (QStringList{"b", "c", "d"}));
        // Deleting A moved c from third place to second. Reading c and b afterwards checks that
        // each name still leads to its own value.
        QCOMPARE(store->ReadInteger(MainKey, "c"), 1);
        QCOMPARE(store->ReadInteger(MainKey, "b"), 2);
    }

    // Each row is a key, a value name and a text that a line-based file could easily spoil on the
    // way out or in.
    void FileRoundTrip_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << MainKey << "LastParams"
                               << "-newpage http://example.org/";
        QTest::newRow("empty name and text") << MainKey << ""
                                             << "";
        QTest::newRow("newlines") << MainKey << "a\nb\r\n"
                                  << "line 1\nline 2\r\n\n";
        // Quotes, the equals sign, brackets and the comment signs all have a meaning in the file,
        // so inside a name or text they must not be taken for syntax.
        QTest::newRow("syntax characters") << MainKey << "x=\"y\"[z]"
                                           << "[Section]\n\"q\"=dword:1;#";
        QTest::newRow("backslashes") << MainKey << "C:\\Path\\"
                                     << "\\\\server\\share\\u0041\\";
        QTest::newRow("non-ASCII") << MainKey << QStringLiteral("Größe €") << QStringLiteral("日本語 Ωμέγα");
        // The NULs are joined on as QChar because a C string would end at them. U+0085 and U+2028
        // count as line breaks in some readers, and U+FEFF can be mistaken for a byte order mark.
        QTest::newRow("controls") << MainKey << QString(QChar(0)) + "\t\x01"
                                  << QString::fromUtf16(u"\x7f\x85\u2028\uFEFF") + QChar(0);
        // The name is one character made of a full surrogate pair. The text has two lone halves,
        // which UTF-8 cannot represent; a plain conversion would replace them and lose the value.
        QTest::newRow("surrogates") << MainKey << QString::fromUcs4(U"\U0001F600")
                                    << QString::fromUtf16(u"lone \xD800 and \xDC01 halves");
        QTest::newRow("spaces at the ends") << MainKey << " spaced "
                                            << "  both  ";
        // The levels of this key hold quotes, spaces at both ends, a closing bracket, a single
        // line feed and a non-ASCII letter. The bracket must not end the section header early.
        QTest::newRow("odd key") << QStringLiteral("Software\\\"quoted\"\\ edge \\x]y\\\n\\\u00e9") << "v"
                                 << "w";
        QTest::newRow("root key") << QString() << "AtTheRoot"
                                  << "r";
        // The first level looks like a complete section header and the second begins with a
        // comment sign.
        QTest::newRow("key like a header") << QStringLiteral("[Software]\\;comment") << "v"
                                           << "w";
    }
    void FileRoundTrip() {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.path() + "/settings.ini";
        {
            // The inner scope destroys the writing store before the reading one opens the file.
            // Flush() is still called by hand, because only then can a failure be reported with
            // its reason.
            auto store = TSettingsStore::CreateFileStore(path);
            store->WriteString(key, name, text);
            // The suffixes derive three more names from the one under test, so each row also sends
            // a negative integer, every byte value and an empty binary value through the file.
            store->WriteInteger(key, name + "#int", -2);
            store->WriteBinary(key, name + "#bin", EveryByte());
            store->WriteBinary(key, name + "#empty", QByteArray());
            QVERIFY2(store->Flush(), qPrintable(store->LastError()));
        }
        auto store = TSettingsStore::CreateFileStore(path);
        QVERIFY2(store->LastError().isEmpty(), qPrintable(store->LastError()));
        QVERIFY(store->KeyExists(key));
        QCOMPARE(store->ReadString(key, name), text);
        QCOMPARE(store->ReadInteger(key, name + "#int"), -2);
        QCOMPARE(store->ReadBinary(key, name + "#bin"), EveryByte());
        // The comparison fails on nullopt, so an empty binary value must be read back as present,
        // not as missing.
        QCOMPARE(store->ReadBinary(key, name + "#empty"), QByteArray());
        QCOMPARE(store->ValueNames(key), (QStringList{name, name + "#int", name + "#bin", name + "#empty"}));
    }

    // Keys without values must be written out as well, or they would vanish on the next load.
    void FileKeepsEmptyKeysAndCase() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/settings.ini";
        {
            auto store = TSettingsStore::CreateFileStore(path);
            store->WriteInteger(MainKey + "\\Empty", "x", 1);
            QVERIFY(store->DeleteValue(MainKey + "\\Empty", "x"));
            store->WriteInteger(MainKey + "\\QuickLinks", "Top", 1);
            // This changes the number to 2 but not the spelling: after loading, the names are
            // still QuickLinks and Top.
            store->WriteInteger(MainKey + "\\QUICKLINKS", "TOP", 2);
            store->WriteInteger("Software\\Trel\\Tool", "Executable", 1);
            // The parent Trel has no values of its own and must outlive its only subkey, in the
            // file too.
            QVERIFY(store->DeleteKey("software\\trel\\TOOL"));
        } // the destructor flushes
        auto store = TSettingsStore::CreateFileStore(path);
        QCOMPARE(store->SubKeys(MainKey), (QStringList{"Empty", "QuickLinks"}));
        QCOMPARE(store->ValueNames(MainKey + "\\QuickLinks"), QStringList{"Top"});
        QCOMPARE(store->ReadInteger(MainKey + "\\QuickLinks", "top"), 2);
        QVERIFY(store->KeyExists("Software\\Trel"));
        QVERIFY(!store->KeyExists("Software\\Trel\\Tool"));
    }

    void DamagedLinesAreSkippedAlone() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/settings.ini";
        // Line ends are mixed, and the last line has none. The faults are, in order: letters that
        // are not hex digits, a missing closing quote, an odd number of hex digits, no quoted
        // name, an unknown escape, a 0xC3 byte without its continuation byte, and a header without
        // its closing bracket.
        const QByteArray text = "; comment\n"
                                "[Software\\Orvelle 3.00]\r\n"
                                "\"Good1\"=dword:0000002a\r\n"
                                "\"Bad1\"=dword:xyz\n"
                                "\"Bad2\"=string:\"no end\n"
                                "\"Bad3\"=hex:abc\n"
                                "garbage without quotes\n"
                                "\"Bad4\"=string:\"bad \\q escape\"\n"
                                "\"Bad5\"=string:\"invalid \xC3\x28 utf-8\"\n"
                                "  \"Good2\" = string:\"two\"  \n"
                                "[\"unterminated]\n"
                                "\"Lost\"=dword:00000001\n"
                                "[Software\\Orvelle 3.00\\Sub]\n"
                                "\"Good3\"=hex:00ff\n"
                                "# another comment\n"
                                "\"Good4\"=dword:ffffffff";
        WriteFileBytes(path, text);
        auto store = TSettingsStore::CreateFileStore(path);
        QVERIFY(store->LastError().contains("4, 5, 6, 7, 8, 9, 11"));
        // 0x2a is 42. In the subkey below, ffffffff reads as -1 because the 32 bits are taken as
        // signed.
        QCOMPARE(store->ReadInteger(MainKey, "Good1"), 42);
        QCOMPARE(store->ReadString(MainKey, "Good2"), QString("two"));
        // Lost follows the broken header and must not be filed under the key before it, so it is
        // absent here.
        QCOMPARE(store->ValueNames(MainKey), (QStringList{"Good1", "Good2"}));
        QCOMPARE(store->ReadBinary(MainKey + "\\Sub", "Good3"), QByteArray("\x00\xff", 2));
        QCOMPARE(store->ReadInteger(MainKey + "\\Sub", "Good4"), -1);

        // Replacing the file keeps the damaged one beside it.
        store->WriteInteger(MainKey, "New", 1);
        QVERIFY2(store->Flush(), qPrintable(store->LastError()));
        // The copy is the damaged file byte for byte, comments and bad lines included, so nothing
        // a user might want to rescue is lost.
        QCOMPARE(FileBytes(path + ".damaged"), text);
        auto again = TSettingsStore::CreateFileStore(path);
        QVERIFY(again->LastError().isEmpty());
        QCOMPARE(again->ReadInteger(MainKey, "Good1"), 42);
        QCOMPARE(again->ReadInteger(MainKey, "New"), 1);
    }

    void FailedFlushKeepsTheOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only folder") << "folder";
        QTest::newRow("write cut short") << "limit";
    }
    void FailedFlushKeepsTheOldFile() {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/config";
        // A folder of its own can lose its write permission without touching the temporary
        // directory, and its listing shows just what the store left there.
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/settings.ini";
        auto store = TSettingsStore::CreateFileStore(path);
        store->WriteString(MainKey, "Old", "value");
        QVERIFY(store->Flush());
        const QByteArray before = FileBytes(path);

        // Binary values are written as hex, two digits a byte, so this goes far past the 4096
        // bytes allowed below.
        store->WriteBinary(MainKey, "Big", QByteArray(100000, 'x'));
        bool failed = false;
        if (how == "folder") {
            // Where permission bits do not bind, as for root, the flush would succeed and this row
            // could not be tested.
            ORVELLE_SKIP_UNLESS_PERMISSIONS_BIND();
            // Without write permission on the folder, no file in it can be created, renamed or
            // removed, though settings.ini itself stays writable.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            failed = !store->Flush();
            // Restored before any check can leave the function, so that the second flush can work
            // and the temporary directory can be removed.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            // A file size limit makes the write fail however privileged we are.
            rlimit old;
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
            // By default this signal ends the process. Ignored, it lets the write return an error
            // that the store has to handle.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            // Only the soft limit is lowered. An unprivileged process may raise that again up to
            // the hard limit, but could not undo a lowered hard limit.
            small.rlim_cur = 4096;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            // The result is only stored here. A failing QVERIFY returns at once, which would leave
            // the limit in force for the tests that follow.
            failed = !store->Flush();
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        QVERIFY(failed);
        QVERIFY(!store->LastError().isEmpty());
        QVERIFY(store->HasPendingWrites());
        QCOMPARE(FileBytes(path), before);
        // No half-written or temporary file may be left beside the old one.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"settings.ini"});

        // The writes are still held and go out on the next try.
        QVERIFY2(store->Flush(), qPrintable(store->LastError()));
        QVERIFY(store->LastError().isEmpty());
        QCOMPARE(TSettingsStore::CreateFileStore(path)->ReadBinary(MainKey, "Big")->size(), 100000);
    }

    void UnreadableFileIsNeverReplaced() {
        ORVELLE_SKIP_UNLESS_PERMISSIONS_BIND();
        QTemporaryDir dir;
        const QString path = dir.path() + "/settings.ini";
        WriteFileBytes(path, "[Software]\n\"Kept\"=dword:00000001\n");
        // The owner may write but not read. A store that only checked whether it could write would
        // replace contents it had never seen.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        auto store = TSettingsStore::CreateFileStore(path);
        QVERIFY(!store->LastError().isEmpty());
        store->WriteInteger("Software", "New", 1);
        // The flush must refuse, since the value Kept could not be carried over into a new file.
        QVERIFY(!store->Flush());
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(FileBytes(path), QByteArray("[Software]\n\"Kept\"=dword:00000001\n"));
        // Readable again: both the old and the pending value are there.
        QVERIFY(store->Flush());
        auto again = TSettingsStore::CreateFileStore(path);
        QCOMPARE(again->ReadInteger("Software", "Kept"), 1);
        QCOMPARE(again->ReadInteger("Software", "New"), 1);
    }

    void TwoStoresOnOneFile() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/settings.ini";
        // Both stores are opened while the file does not exist yet, so neither starts with the
        // other's values.
        auto first = TSettingsStore::CreateFileStore(path);
        auto second = TSettingsStore::CreateFileStore(path);
        first->WriteString(MainKey, "Shared", "one");
        QVERIFY(first->Flush());

        // A second instance hands over its arguments.
        second->WriteString(MainKey, "LastParams", "-newpage http://a/");
        QVERIFY(second->Flush());
        second->Reload();
        QCOMPARE(second->ReadString(MainKey, "Shared"), QString("one"));

        first->Reload();
        QCOMPARE(first->ReadString(MainKey, "LastParams"), QString("-newpage http://a/"));

        // Unflushed writes survive a reload, and a flush takes the other's
        // values in instead of writing over them.
        first->WriteInteger(MainKey, "Pending", 5);
        second->WriteString(MainKey, "Shared", "two");
        QVERIFY(second->Flush());
        QCOMPARE(first->ReadString(MainKey, "Shared"), QString("two")); // seen without Reload()
        QCOMPARE(first->ReadInteger(MainKey, "Pending"), 5);
        // The first store has already read LastParams. Its flush below may add only its own
        // pending write and must not bring the deleted value back.
        QVERIFY(second->DeleteValue(MainKey, "LastParams"));
        QVERIFY(second->Flush());
        QVERIFY(first->Flush());

        auto third = TSettingsStore::CreateFileStore(path);
        QCOMPARE(third->ReadString(MainKey, "Shared"), QString("two"));
        QCOMPARE(third->ReadInteger(MainKey, "Pending"), 5);
        QVERIFY(!third->ValueExists(MainKey, "LastParams"));
    }

    void MemoryStoreNeverTouchesDisk() {
        TTestEnvironment environment;
        TSettingsStore& store = environment.Settings();
        // The test environment has made its own store the process-wide instance, so code that asks
        // for Instance() works on this one.
        QCOMPARE(&store, &TSettingsStore::Instance());
        QVERIFY(store.FilePath().isEmpty());
        store.WriteInteger(MainKey, "x", 1);
        // With no file behind it, a flush succeeds without doing anything, and the reload after it
        // must not drop the values.
        QVERIFY(store.Flush());
        store.Reload();
        QCOMPARE(store.ReadInteger(MainKey, "x"), 1);
        QVERIFY(QDir(environment.ConfigDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }

    void InstanceFallsBackToTheSettingsFile() {
        TTestEnvironment environment;
        // This takes out the store of the test environment. The next call to Instance() then
        // creates a file store on the application's settings path.
        TSettingsStore::SetInstance(nullptr);
        TSettingsStore& store = TSettingsStore::Instance();
        QCOMPARE(store.FilePath(), AppPaths::SettingsFilePath());
        QCOMPARE(QFileInfo(store.FilePath()).absolutePath(), environment.ConfigDir());
        store.WriteInteger(MainKey, "x", 3);
        // Replacing the instance flushes the file store.
        TSettingsStore::SetInstance(TSettingsStore::CreateMemoryStore());
        QCOMPARE(TSettingsStore::CreateFileStore(AppPaths::SettingsFilePath())->ReadInteger(MainKey, "x"), 3);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TSettingsStoreTest)
#include "tst_settingsstore.moc"
