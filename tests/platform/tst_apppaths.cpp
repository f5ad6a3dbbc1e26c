/*
 * Checks where the program looks for its data, settings and resource folders, and how it creates
 * the ones that are absent. A folder set in code comes before the ORVELLE_ variables, and those
 * come before the XDG ones. Overrides and environment variables belong to the whole process, so a
 * test has to undo what it sets: TScopedEnv does this for variables, and passing an empty QString
 * clears an override. Temporary folders are declared before the TScopedEnv objects that name them,
 * so the variables are restored before the folders go.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Sets an environment variable for one test and puts the old value back.
class TScopedEnv {
public:
    // Had is read before the variable is changed, and it tells a variable that was set but empty
    // from one that was not set at all.
    TScopedEnv(const char* name, const QByteArray& value) : Name(name), Had(qEnvironmentVariableIsSet(name)) {
        Old = qgetenv(name);
        // A null value removes the variable, while an empty but non-null one would set it to
        // nothing. Tests pass QByteArray() to get the removal.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~TScopedEnv() {
        if (Had)
            qputenv(Name, Old);
        else
            qunsetenv(Name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* Name;
    bool Had;
    QByteArray Old;
};

class TAppPathsTest : public QObject {
    Q_OBJECT

private slots:
    void OverrideBeatsEnvironment() {
        QTemporaryDir fromEnv, fromOverride;
        TScopedEnv env("ORVELLE_DATA_DIR", QFile::encodeName(fromEnv.path()));
        QCOMPARE(AppPaths::DataDir(), fromEnv.path());
        // The trailing slash must be gone from the result, or DataFile below would yield a doubled
        // one.
        AppPaths::SetDataDir(fromOverride.path() + "/");
        QCOMPARE(AppPaths::DataDir(), fromOverride.path());
        QCOMPARE(AppPaths::DataFile("Notes.wdl"), fromOverride.path() + "/Notes.wdl");
        // Clearing the override brings the variable back into effect, and keeps this folder from
        // leaking into later tests.
        AppPaths::SetDataDir(QString());
        QCOMPARE(AppPaths::DataDir(), fromEnv.path());
    }

    void XdgFoldersAreCreatedPrivate() {
        QTemporaryDir root;
        // Both program-specific variables are removed first, since either would hide the XDG
        // folder tested here.
        TScopedEnv noData("ORVELLE_DATA_DIR", QByteArray());
        TScopedEnv noConfig("ORVELLE_CONFIG_DIR", QByteArray());
        TScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(root.path() + "/share"));
        TScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(root.path() + "/config"));

        const QString data = AppPaths::DataDir();
        QCOMPARE(data, root.path() + "/share/Orvelle");
        const QString config = AppPaths::ConfigDir();
        QCOMPARE(config, root.path() + "/config/Orvelle");
        QCOMPARE(AppPaths::SettingsFilePath(), config + "/settings.ini");

        const QFile::Permissions userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // The share folder is listed too because it did not exist either: parents created on the
        // way must be as private as the last folder.
        for (const QString& dir : {data, config, root.path() + "/share"}) {
            QVERIFY2(QFileInfo(dir).isDir(), qPrintable(dir));
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            // The mask drops the separate flags Qt reports for the current user, leaving owner,
            // group and others to compare.
            QCOMPARE(QFileInfo(dir).permissions() & (userOnly | others), userOnly);
        }
    }

    void ExistingFolderKeepsItsPermissions() {
        QTemporaryDir root;
        const QString dir = root.path() + "/shared";
        QVERIFY(QDir().mkdir(dir));
        // The usual 0755: full access for the owner, read and enter for the rest.
        QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir, open));
        AppPaths::SetConfigDir(dir);
        QCOMPARE(AppPaths::ConfigDir(), dir);
        // Cleared before the last check, because a failing QCOMPARE returns at once and would
        // leave the override set.
        AppPaths::SetConfigDir(QString());
        // Passes when no permission was taken away; extra bits are ignored.
        QCOMPARE(QFileInfo(dir).permissions() & open, open);
    }

    void ResourceFolder() {
        QTemporaryDir dir;
        {
            TScopedEnv env("ORVELLE_RESOURCE_DIR", QFile::encodeName(dir.path()));
            QCOMPARE(AppPaths::ResourceFile("Tips.txt"), dir.path() + "/Tips.txt");
        }
        TScopedEnv env("ORVELLE_RESOURCE_DIR", QByteArray());
        QCOMPARE(AppPaths::ResourceDir(),
                 AppPaths::ResourceDirForExecutable(QCoreApplication::applicationDirPath()));
    }

    void ResourceFolderOfAnInstall() {
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.path() + "/bin"));
        // Without share/orvelle the files lie beside the executable.
        QCOMPARE(AppPaths::ResourceDirForExecutable(prefix.path() + "/bin"), prefix.path() + "/bin");
        QVERIFY(QDir().mkpath(prefix.path() + "/share/orvelle"));
        // Adding share/orvelle changes the answer for the same bin folder, and the trailing slash
        // must not hide the name bin.
        QCOMPARE(AppPaths::ResourceDirForExecutable(prefix.path() + "/bin/"),
                 prefix.path() + "/share/orvelle");
        // Only a folder named bin is taken for an install's.
        QVERIFY(QDir().mkpath(prefix.path() + "/other"));
        QCOMPARE(AppPaths::ResourceDirForExecutable(prefix.path() + "/other"), prefix.path() + "/other");
    }
};

QTEST_GUILESS_MAIN(TAppPathsTest)
#include "tst_apppaths.moc"
