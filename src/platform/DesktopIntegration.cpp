/*
 * Registers the program with the desktop by writing a .desktop file and then running the xdg tools
 * that refer to it by name. The file must be written first, since the tools receive only its name.
 * Asking for the default browser goes the other way: the tool's answer is compared with that name,
 * then the Exec line in the file with the one expected for the program path. A mutex guards the
 * replaceable runner and folder, and is never held while a tool runs.
 */
#include "DesktopIntegration.h"

#include "AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutex>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QMutex StateLock;
DesktopIntegration::TProcessRunner Runner;
QString ApplicationsOverride;

// Written to every desktop file; RegisterFileAssociation also checks this list so that it adds no
// type twice.
const QStringList BrowserMimeTypes = {QStringLiteral("text/html"), QStringLiteral("application/xhtml+xml"),
                                      QStringLiteral("x-scheme-handler/http"),
                                      QStringLiteral("x-scheme-handler/https")};

// Blocks the caller for up to 10 seconds for the start and 30 more for the run. A failed start, a
// timeout and a crash all give -1, so a caller needs to test only for 0.
int RunReal(const QString& program, const QStringList& arguments, QByteArray* output) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A tool that tries to ask something reads end of file instead of waiting for an answer.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(10000)) return -1;
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Gives the killed process a moment to end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return -1;
    }
    // Filled whatever the exit code is, but left untouched after a failed start or a timeout.
    if (output) *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    // The runner is copied under the lock and called after its release, so a runner may itself
    // call SetProcessRunner or ApplicationsDir without a deadlock.
    DesktopIntegration::TProcessRunner runner;
    {
        QMutexLocker locker(&StateLock);
        runner = Runner;
    }
    return runner ? runner(program, arguments, output) : RunReal(program, arguments, output);
}

// One argument of an Exec line: quoted, with the characters that stay
// special inside quotes escaped, then escaped again as a desktop-file string
// value (backslashes doubled) and with field codes protected.
QString QuoteExecArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    // Must follow the loop, so that the backslashes added there are doubled too: a$b becomes a\$b
    // in the loop and a\\$b here. One backslash in the path ends up as four.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

// A line break inside a value would end it and let the rest be read as another line of the desktop
// file.
bool IsSingleLine(const QString& text) {
    return !text.contains(u'\n') && !text.contains(u'\r');
}

QString MimeTypeOfExtension(const QString& extension) {
    QString suffix = extension;
    if (suffix.startsWith(u'.')) suffix.remove(0, 1);
    if (suffix.isEmpty()) return {};
    // Matches by name alone, so no such file has to exist: ".htm" is looked up as "file.htm". An
    // unknown extension yields the default type, which is returned as an empty text.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + suffix, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

bool WriteDesktopFileWith(const QString& programPath, const QStringList& extraTypes) {
    if (!IsSingleLine(programPath)) return false;
    // The result is not checked here; a folder that could not be made shows up when the file is
    // opened.
    QDir().mkpath(DesktopIntegration::ApplicationsDir());
    QByteArray text = DesktopIntegration::DesktopFileText(programPath);
    if (!extraTypes.isEmpty()) {
        // The file names its types on one line; add the extra ones to it.
        const qsizetype at = text.indexOf("MimeType=");
        const qsizetype end = text.indexOf('\n', at);
        // Inserted before the line break and after the closing semicolon of the list, so the new
        // types need a semicolon only behind them.
        text.insert(end, extraTypes.join(u';').toUtf8() + ';');
    }
    // The new text replaces the old file only at commit; after any earlier return the previous
    // file is still in place.
    QSaveFile file(DesktopIntegration::DesktopFilePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

namespace DesktopIntegration {

void SetProcessRunner(TProcessRunner runner) {
    QMutexLocker locker(&StateLock);
    Runner = std::move(runner);
}

void SetApplicationsDir(const QString& dir) {
    QMutexLocker locker(&StateLock);
    ApplicationsOverride = dir;
}

QString ApplicationsDir() {
    {
        QMutexLocker locker(&StateLock);
        if (!ApplicationsOverride.isEmpty()) return ApplicationsOverride;
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/applications");
}

QString DesktopFileName() {
    return QStringLiteral("orvelle.desktop");
}

QString DesktopFilePath() {
    return ApplicationsDir() + u'/' + DesktopFileName();
}

QString ExecLine(const QString& programPath) {
    // The field code is added after quoting, because QuoteExecArgument would double its percent
    // sign and the launcher would no longer put the address there. IsDefaultBrowser compares this
    // text exactly, so changing its form makes files already written count as not ours until they
    // are rewritten.
    return QuoteExecArgument(programPath) + QStringLiteral(" -newpage %u");
}

QByteArray DesktopFileText(const QString& programPath) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Orvelle\n"
                                  "GenericName=Bookmark Manager and Web Browser\n"
                                  "Comment=Keep bookmarks and notes, and browse the web\n");
    text += QStringLiteral("Exec=") + ExecLine(programPath) + u'\n';
    const QString icon = AppPaths::ResourceFile(QStringLiteral("orvelle-icon.png"));
    // An icon that is missing or has an unusable path costs only the Icon line; the entry is still
    // written.
    if (QFileInfo::exists(icon) && IsSingleLine(icon)) text += QStringLiteral("Icon=") + icon + u'\n';
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Network;WebBrowser;\n");
    // WriteDesktopFileWith searches for this key and extends its line, so the list has to stay on
    // one line and end with a semicolon.
    text += QStringLiteral("MimeType=") + BrowserMimeTypes.join(u';') + QStringLiteral(";\n");
    return text.toUtf8();
}

bool WriteDesktopFile(const QString& programPath) {
    return WriteDesktopFileWith(programPath, {});
}

bool IsDefaultBrowser(const QString& programPath) {
    QByteArray output;
    if (Run(QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")},
            &output) != 0)
        return false;
    // The tool ends its answer with a line break, hence the trimming.
    if (QString::fromUtf8(output).trimmed() != DesktopFileName()) return false;
    QFile file(DesktopFilePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray wanted = "Exec=" + ExecLine(programPath).toUtf8();
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Whole lines are compared, so a file that starts a copy of the program at another path does
    // not count.
    return lines.contains(wanted);
}

bool SetDefaultBrowser(const QString& programPath) {
    if (!WriteDesktopFile(programPath)) return false;
    return Run(QStringLiteral("xdg-settings"),
               {QStringLiteral("set"), QStringLiteral("default-web-browser"), DesktopFileName()}) == 0;
}

bool RegisterFileAssociation(const QString& extension, const QString& progId, const QString& description,
                             bool notify, int iconIndex, const QString& programPath) {
    // The desktop keeps no per-extension description or icon number: the
    // desktop file's own name, comment and icon stand for them.
    Q_UNUSED(progId);
    Q_UNUSED(description);
    Q_UNUSED(iconIndex);
    const QString type = MimeTypeOfExtension(extension);
    if (type.isEmpty()) return false;
    QStringList extra;
    // For ".htm" the type is text/html, which the file names already, so nothing is added.
    if (!BrowserMimeTypes.contains(type)) extra << type;
    if (!WriteDesktopFileWith(programPath, extra)) return false;
    const bool ok =
        Run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), DesktopFileName(), type}) == 0;
    // Only refreshes the desktop's list; its outcome does not change the result, which is that of
    // xdg-mime alone.
    if (notify) Run(QStringLiteral("update-desktop-database"), {ApplicationsDir()});
    return ok;
}

} // namespace DesktopIntegration
