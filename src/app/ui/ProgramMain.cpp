#include "ProgramMain.h"

#include "app/core/AppSettings.h"
#include "app/ui/BookmarksForm.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "app/ui/SplashForm.h"
#include "app/ui/StartmodeForm.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QSessionManager>
#include <QTemporaryFile>

#include <sys/statvfs.h>

namespace {

// The lock of the running instance, held from the single-instance test to the
// end of the process.
TSingleInstance* InstanceLock = nullptr;

// How long a second start waits for the running instance to deal with its
// addresses before it gives up and ends.
constexpr int HandOverTimeoutMs = 60000;

} // namespace

QString HandOverText(const QStringList& arguments) {
    if (arguments.value(0) != QLatin1String("-newpage")) return {};
    QString text;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        text += arguments[i] + u' ';
    return text;
}

bool CheckSingleInstance(TSingleInstance& instance, TSettingsStore& store, const QStringList& arguments) {
    if (instance.TryBecomeFirst()) return true;
    // Another instance runs: the addresses go through the settings store,
    // durable before the running one is asked to read them.
    if (arguments.value(0) == QLatin1String("-newpage")) {
        store.WriteString(AppSettings::SettingsKey(), QStringLiteral("LastParams"), HandOverText(arguments));
        if (!store.Flush()) qWarning("Cannot hand over the addresses: %s", qPrintable(store.LastError()));
    }
    instance.RequestHandOver(HandOverTimeoutMs);
    return false;
}

void ReleaseInstanceMutex() {
    if (InstanceLock) InstanceLock->Release();
}

bool IsReadOnlyFolder(const QString& folder) {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) == 0 && (info.f_flag & ST_RDONLY))
        return true;
    // A file system can refuse writes without saying so (a read-only bind,
    // a full or locked-down medium): try one.
    QTemporaryFile probe(folder + QStringLiteral("/.orvelle-write-test-XXXXXX"));
    return !probe.open();
}

bool CheckNotReadOnlyDrive() {
    if (!IsReadOnlyFolder(AppPaths::DataDir())) return true;
    ShowMessageBox(mkError, QStringLiteral("Orvelle cannot be run directly from a read-only drive."),
                   QString());
    return false;
}

bool RunStartmodeChoice(TSettingsStore& store, const AppSettings::TStartOptions& options) {
    TStartmodeForm startmode;
    const int result = ExecModal(startmode);
    if (result == 2) return false;
    if (result != 6 && result != 7) return true;
    const auto mode =
        result == 6 ? AppSettings::TStartMode::smOrganizer : AppSettings::TStartMode::smOrganizerAndBrowser;
    if (const TResult<> stored = AppSettings::WriteStartMode(store, mode, startmode.AlwaysShow(), options.Layout1Width);
        !stored)
        ShowMessageBox(mkError, stored.Error(), QString());
    return true;
}

int ProgramMain(int argc, char** argv) {
    // 1. The application object.
    // The web engine shares its drawing contexts with the window.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // The pictures live in the ui library's resources, which a static
    // library does not bring in by itself.
    Q_INIT_RESOURCE(orvelle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvelle/orvelle-icon.png")));
    const QStringList arguments = QApplication::arguments().mid(1);
    TSettingsStore& store = TSettingsStore::Instance();

    // 2. The start options.
    const AppSettings::TStartOptions options = AppSettings::ReadStartOptions(store);

    // 3. Single instance.
    TSingleInstance instance(AppPaths::ConfigDir());
    InstanceLock = &instance;
    if (options.OnlyAllowOneInstance && !CheckSingleInstance(instance, store, arguments)) {
        ReleaseInstanceMutex();
        return 0;
    }

    // 4. The data folder must be writable.
    if (!CheckNotReadOnlyDrive()) {
        ReleaseInstanceMutex();
        return 1;
    }

    // 5. Start mode.
    if (options.ShowStartupMode && !RunStartmodeChoice(store, options)) {
        ReleaseInstanceMutex();
        return 0;
    }

    // 6.-7. The splash, unless switched off or "-nosplash" is given.
    std::unique_ptr<TSplashForm> splash;
    if (options.ShowSplash && !arguments.contains(QStringLiteral("-nosplash"))) {
        splash = std::make_unique<TSplashForm>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    }

    // 8.-9. The main window; its creation reads the settings and the files.
    TBookmarksForm form(arguments);
    instance.SetHandOverHandler([&form] { form.WMOpenLastParams(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager& manager) { form.CommitDataRequest(manager); });

    // 10. The splash holds until it has been seen long enough.
    if (splash) {
        splash->close();
        splash.reset();
    }

    // 11. The message loop, until the main window has closed.
    form.show();
    const int exitCode = QApplication::exec();

    // 12.
    instance.SetHandOverHandler({});
    ReleaseInstanceMutex();
    InstanceLock = nullptr;
    return exitCode;
}
