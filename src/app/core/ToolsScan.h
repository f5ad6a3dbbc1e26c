#pragma once
// Other programs of the maker offered in the Tools menu. Each one that is
// installed leaves a subkey under the maker's settings key with the program's
// path ("Executable") and its name for the menu ("DisplayName").

#include <QList>
#include <QString>

class TSettingsStore;

inline constexpr char MakerKey[] = "Software\\Trel";

struct TToolProgram {
    QString DisplayName;
    QString Path;
};

// The programs to list, in the order the store lists the maker's subkeys.
// A subkey is skipped when its program is this program itself (the path
// compared without regard to case), when no file lies at its path, or when it
// has no "DisplayName". No maker's key: no programs.
QList<TToolProgram> ScanToolPrograms(const TSettingsStore& store, const QString& ownProgramPath);

// True when the path names this program, by its text in any letter case or
// by the file it leads to.
bool IsOwnProgramPath(const QString& path, const QString& ownProgramPath);
