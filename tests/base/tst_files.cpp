#include "support/Permissions.h"
#include "base/FileFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TTestFiles : public QObject {
    Q_OBJECT

    QTemporaryDir Root;
    QByteArray SavedTmpDir;
    bool HadTmpDir = false;

    QString Path(const QString& relative) const { return Root.path() + QLatin1Char('/') + relative; }

    // Points the system's temporary folder at a fresh folder of the test.
    QString UseTempFolder(const QString& name) {
        const QString folder = Path(name);
        QDir().mkpath(folder);
        qputenv("TMPDIR", QFile::encodeName(folder));
        return folder;
    }

    static mode_t ModeOf(const QString& path) {
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
        return info.st_mode;
    }

private slots:
    void initTestCase() {
        QVERIFY(Root.isValid());
        HadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
        SavedTmpDir = qgetenv("TMPDIR");
    }
    void cleanup() {
        if (HadTmpDir)
            qputenv("TMPDIR", SavedTmpDir);
        else
            qunsetenv("TMPDIR");
    }

    void FolderExists() {
        QVERIFY(::FolderExists(Root.path()));
        QVERIFY(::FolderExists(Root.path() + QLatin1Char('/')));
        QVERIFY(!::FolderExists(Path("missing")));
        QVERIFY(!::FolderExists(QString()));
        QFile file(Path("plain-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!::FolderExists(file.fileName()));
    }

    void ForceFoldersCreatesEveryMissingParent() {
        const QString deep = Path("a/b/c");
        QVERIFY(ForceFolders(deep));
        QVERIFY(::FolderExists(deep));
        // Again, with one trailing separator: nothing to do, and fine.
        QVERIFY(ForceFolders(deep + QLatin1Char('/')));
        QVERIFY(ForceFolders(Path("a/b/d/")));
        QVERIFY(::FolderExists(Path("a/b/d")));
    }

    void ForceFoldersAcceptsTheRootAndNothing() {
        QVERIFY(ForceFolders(QString()));
        QVERIFY(ForceFolders("/"));
    }

    void ForceFoldersFailsWhenAFileIsInTheWay() {
        QFile file(Path("in-the-way"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!ForceFolders(Path("in-the-way")));
        QVERIFY(!ForceFolders(Path("in-the-way/below")));
        QVERIFY(!::FolderExists(Path("in-the-way/below")));
    }

    void ForceFoldersFailsInAFolderThatCannotBeWritten() {
        ORVELLE_SKIP_UNLESS_PERMISSIONS_BIND();
        const QString locked = Path("locked");
        QVERIFY(QDir().mkdir(locked));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(!ForceFolders(locked + "/x/y"));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void GetTempDirEndsWithASeparator() {
        const QString folder = UseTempFolder("tmp-base");
        QCOMPARE(GetTempDir(), folder + QLatin1Char('/'));
    }

    void MakeTempFileNameCreatesAPrivateNewFile() {
        const QString base = UseTempFolder("tmp-new");
        const QString name = MakeTempFileName(".jpg");
        QVERIFY(!name.isEmpty());
        const QFileInfo info(name);
        const QString folder = base + QStringLiteral("/orvelle-%1").arg(geteuid());
        QCOMPARE(info.absolutePath(), folder);
        QVERIFY(info.fileName().startsWith(QLatin1String("tmp")));
        QVERIFY(info.fileName().endsWith(QLatin1String(".jpg")));
        const QString number = info.fileName().mid(3).chopped(4);
        bool isNumber = false;
        const qint64 value = number.toLongLong(&isNumber);
        QVERIFY(isNumber);
        QVERIFY(value >= 1);
        // The file is there, empty, the caller's alone; the folder is ours.
        QVERIFY(info.isFile());
        QCOMPARE(info.size(), 0);
        QCOMPARE(ModeOf(name) & 0777, mode_t(0600));
        QCOMPARE(ModeOf(folder) & 0777, mode_t(0700));
        QVERIFY(S_ISDIR(ModeOf(folder)));
    }

    void MakeTempFileNameNeverGivesANameTwice() {
        UseTempFolder("tmp-many");
        QSet<QString> names;
        for (int i = 0; i < 50; ++i) {
            const QString name = MakeTempFileName(".htm");
            QVERIFY(!name.isEmpty());
            QVERIFY(!names.contains(name));
            names.insert(name);
        }
    }

    void MakeTempFileNameKeepsTheExtensionInTheFolder_data() {
        QTest::addColumn<QString>("extension");
        QTest::newRow("climbs out") << "/../../escaped";
        QTest::newRow("subfolder") << "/x";
        QTest::newRow("NUL") << QString(".jp") + QChar(0) + "g";
    }
    void MakeTempFileNameKeepsTheExtensionInTheFolder() {
        QFETCH(QString, extension);
        UseTempFolder("tmp-ext");
        QCOMPARE(MakeTempFileName(extension), QString());
        QVERIFY(!QFile::exists(Path("escaped")));
    }

    void MakeTempFileNameWithoutExtension() {
        UseTempFolder("tmp-plain");
        const QString name = MakeTempFileName(QString());
        QVERIFY(!name.isEmpty());
        QVERIFY(QFileInfo(name).fileName().startsWith(QLatin1String("tmp")));
    }

    void MakeTempFileNameRefusesALinkedFolder() {
        // Someone else placed a link where the private folder belongs.
        const QString base = UseTempFolder("tmp-link");
        const QString elsewhere = Path("elsewhere");
        QVERIFY(QDir().mkdir(elsewhere));
        QVERIFY(QFile::link(elsewhere, base + QStringLiteral("/orvelle-%1").arg(geteuid())));
        QCOMPARE(MakeTempFileName(".txt"), QString());
        QVERIFY(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void MakeTempFileNameRefusesAFileInPlaceOfTheFolder() {
        const QString base = UseTempFolder("tmp-file");
        QFile file(base + QStringLiteral("/orvelle-%1").arg(geteuid()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(MakeTempFileName(".txt"), QString());
    }

    void MakeTempFileNameClosesAnOpenFolder() {
        const QString base = UseTempFolder("tmp-open");
        const QString folder = base + QStringLiteral("/orvelle-%1").arg(geteuid());
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        QVERIFY(!MakeTempFileName(".txt").isEmpty());
        QCOMPARE(ModeOf(folder) & 0777, mode_t(0700));
    }

    void MakeTempFileNameWithoutATempFolder() {
        qputenv("TMPDIR", QFile::encodeName(Path("no-such-folder")));
        QCOMPARE(GetTempDir(), QString());
        QCOMPARE(MakeTempFileName(".txt"), QString());
        QVERIFY(!QFile::exists(QStringLiteral("/orvelle-%1").arg(geteuid())));
    }

    void MemoryFiguresComeFromMemInfo() {
        const QByteArray text = "MemTotal:       16000000 kB\n"
                                "MemFree:         1000000 kB\n"
                                "MemAvailable:    8000000 kB\n"
                                "Buffers:          200000 kB\n"
                                "Cached:          3000000 kB\n"
                                "SwapTotal:       2000000 kB\n"
                                "SwapFree:        1500000 kB\n"
                                "HugePages_Total:       0\n";
        const TMemoryStatus status = ParseMemInfo(text);
        QCOMPARE(status.TotalPhys, qint64(16000000) * 1024);
        QCOMPARE(status.AvailPhys, qint64(8000000) * 1024);
        QCOMPARE(status.AvailVirtual, qint64(9500000) * 1024);
    }

    void MemoryFiguresOfOldKernelsAndDamagedText() {
        const TMemoryStatus old =
            ParseMemInfo("MemTotal: 4000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 300 kB\n");
        QCOMPARE(old.AvailPhys, qint64(420) * 1024);
        QCOMPARE(old.AvailVirtual, qint64(420) * 1024);
        const TMemoryStatus damaged =
            ParseMemInfo("MemTotal: lots kB\nMemAvailable: -5 kB\nSwapFree: 99999999999999999999 kB\n::\n");
        QCOMPARE(damaged.TotalPhys, qint64(0));
        QCOMPARE(damaged.AvailPhys, qint64(0));
        QCOMPARE(damaged.AvailVirtual, qint64(0));
    }

    void MemoryFiguresOfThisMachine() {
        const qint64 total = GetTotalPhysMem();
        QVERIFY(total > 0);
        const qint64 available = GetAvailPhysMem();
        QVERIFY(available > 0);
        QVERIFY(available <= total);
        QVERIFY(GetAvailVirtualMem() >= available - available / 10);
    }
};

QTEST_GUILESS_MAIN(TTestFiles)
#include "tst_files.moc"
