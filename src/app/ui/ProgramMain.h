#pragma once
// The program's entry and the checks that run before any window exists.

#include <QString>
#include <QStringList>

#include "app/core/AppSettings.h"

class TSettingsStore;
class TSingleInstance;

// Runs Orvelle: start options, single instance, start mode, splash, main
// window, message loop. Returns the process's exit code.
int ProgramMain(int argc, char** argv);

// True when this process may go on as the only instance. Otherwise a
// running instance was asked to take the addresses of a "-newpage" start
// (written to LastParams first) and this process is to end.
bool CheckSingleInstance(TSingleInstance& instance, TSettingsStore& store, const QStringList& arguments);

// The text a "-newpage" start hands over: every address after "-newpage",
// each followed by one blank. Empty when the first argument is not
// "-newpage" or no address follows.
QString HandOverText(const QStringList& arguments);

// Shows the start-mode window and stores the mode chosen. False when the
// user chose to close Orvelle (or closed the window): the start ends.
bool RunStartmodeChoice(TSettingsStore& store, const AppSettings::TStartOptions& options);

// Gives up the single-instance lock, when this process holds it.
void ReleaseInstanceMutex();

// The program keeps its bookmarks, notes and settings in its data folder: it
// refuses to run when that folder lies on a read-only file system.
bool CheckNotReadOnlyDrive();
bool IsReadOnlyFolder(const QString& folder);
