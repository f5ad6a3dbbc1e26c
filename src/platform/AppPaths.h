#pragma once
// Where the program finds its read-only resources (Tips.txt, Orvelle.png,
// templates, help pages) and keeps its per-user writable files (Notes.wdl,
// *.dob, Data, temp, favicons, Export_Templates copies, the settings file).
//
// Environment overrides, used by tests:
//   ORVELLE_RESOURCE_DIR  the read-only resource folder
//   ORVELLE_DATA_DIR      the per-user writable folder
//   ORVELLE_CONFIG_DIR    the folder of the settings file

#include <QString>

namespace AppPaths {

// Folders, each without a trailing separator.
QString ResourceDir(); // install's share/orvelle folder, else beside the executable
QString DataDir();     // $XDG_DATA_HOME/Orvelle (created on first use)
QString ConfigDir();   // $XDG_CONFIG_HOME/Orvelle (created on first use)

// The resource folder as found from the executable's folder alone, without
// the override and the environment: <prefix>/share/orvelle beside <prefix>/bin,
// the source tree's resources for a program in its build tree, else the
// executable's folder itself.
QString ResourceDirForExecutable(const QString& executableDir);

QString ResourceFile(const QString& relativePath);
QString DataFile(const QString& relativePath);
QString SettingsFilePath(); // ConfigDir() + "/settings.ini"

// Overrides for tests; an empty text removes the override.
void SetResourceDir(const QString& dir);
void SetDataDir(const QString& dir);
void SetConfigDir(const QString& dir);

} // namespace AppPaths
