#pragma once
// Making Orvelle the desktop's web browser and the handler of web pages
// saved as files. The desktop learns about a program through a .desktop file
// in the user's applications folder; the freedesktop tools then record the
// choice. The tools run with argument lists, never through a shell.
//
// Tests replace the process runner and the applications folder, so no test
// ever changes the desktop it runs on.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace DesktopIntegration {

// Runs program with its arguments and waits for it. The exit code, or -1
// when it could not be started; output (when given) receives its standard
// output.
using TProcessRunner =
    std::function<int(const QString& program, const QStringList& arguments, QByteArray* output)>;

// The runner in use; an empty one restores the real QProcess runner.
void SetProcessRunner(TProcessRunner runner);
// The folder of the user's .desktop files; an empty text restores
// $XDG_DATA_HOME/applications.
void SetApplicationsDir(const QString& dir);
QString ApplicationsDir();

// "orvelle.desktop", the name the desktop knows the program by.
QString DesktopFileName();
QString DesktopFilePath();

// The command that opens an address with the program, as the desktop file's
// Exec line holds it: the quoted program path, "-newpage" and the address.
QString ExecLine(const QString& programPath);

// The .desktop text for the program at programPath.
QByteArray DesktopFileText(const QString& programPath);

// Writes the .desktop file (atomically). False when it could not be written.
bool WriteDesktopFile(const QString& programPath);

// True when the desktop's default web browser is Orvelle's desktop file and
// that file starts the program at programPath the way ExecLine says.
bool IsDefaultBrowser(const QString& programPath);

// Writes the desktop file and makes it the default web browser. False when
// the file could not be written or the tool failed.
bool SetDefaultBrowser(const QString& programPath);

// Makes the program the handler of files with the extension (".htm"): the
// desktop file is written and made the default for the extension's file
// type. progId, description and iconIndex name the association where the
// desktop keeps such things per program: here they are the desktop file's.
// notify asks the desktop to rebuild its list of handlers.
bool RegisterFileAssociation(const QString& extension, const QString& progId, const QString& description,
                             bool notify, int iconIndex, const QString& programPath);

} // namespace DesktopIntegration
