#pragma once
// Folder, temporary file and memory queries. Paths use "/".

#include <QByteArray>
#include <QString>

// True when the path exists and is a folder.
bool FolderExists(const QString& path);

// Creates the folder and every missing parent. True for an empty path, the
// root and a folder that exists; one trailing "/" is ignored.
bool ForceFolders(const QString& path);

// The system's folder for temporary files, with a trailing "/"; empty when
// the folder it names does not exist.
QString GetTempDir();

// A new, empty file for the caller, named "tmp", a number and the extension
// (with its dot), in a folder of the temporary folder that only this user
// can enter. The file is created here, exclusively, so no other process can
// slip its own file in under the name. Empty when that fails or when the
// extension holds a "/" or a NUL.
QString MakeTempFileName(const QString& extension);

// Bytes of memory: total and available physical memory, and the memory that
// can still be committed (available physical memory plus free swap). 0 when
// the system does not tell.
qint64 GetTotalPhysMem();
qint64 GetAvailPhysMem();
qint64 GetAvailVirtualMem();

struct TMemoryStatus {
    qint64 TotalPhys = 0;
    qint64 AvailPhys = 0;
    qint64 AvailVirtual = 0;
};
// The figures from the text of /proc/meminfo.
TMemoryStatus ParseMemInfo(const QByteArray& memInfo);
