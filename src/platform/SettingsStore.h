#pragma once
// The program's settings store: a registry-like tree of keys holding typed
// values. Key paths use backslashes and are full paths below the current
// user's root, e.g. "Software\\Orvelle 3.00\\Toolbars0" or "Software\\Trel".
// Key and value names compare without regard to case, as the registry does.
// A value read with the wrong type counts as missing.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

enum class TSettingType { stNone, stDWord, stString, stBinary };

class TSettingsStore {
public:
    virtual ~TSettingsStore();

    // A store kept in an INI-style file (written atomically on Flush) and an
    // in-memory store for tests.
    static std::unique_ptr<TSettingsStore> CreateFileStore(const QString& filePath);
    static std::unique_ptr<TSettingsStore> CreateMemoryStore();

    // The store the running program uses. Tests install a memory store here.
    static TSettingsStore& Instance();
    static void SetInstance(std::unique_ptr<TSettingsStore> store);

    bool KeyExists(const QString& key) const;
    QStringList SubKeys(const QString& key) const;    // names of the direct subkeys
    QStringList ValueNames(const QString& key) const; // names as first written
    bool ValueExists(const QString& key, const QString& name) const;
    TSettingType ValueType(const QString& key, const QString& name) const;

    std::optional<qint32> ReadInteger(const QString& key, const QString& name) const; // DWORD
    std::optional<bool> ReadBool(const QString& key, const QString& name) const;      // DWORD != 0
    std::optional<QString> ReadString(const QString& key, const QString& name) const;
    std::optional<QByteArray> ReadBinary(const QString& key, const QString& name) const;

    void WriteInteger(const QString& key, const QString& name, qint32 value);
    void WriteBool(const QString& key, const QString& name, bool value);
    void WriteString(const QString& key, const QString& name, const QString& value);
    void WriteBinary(const QString& key, const QString& name, const QByteArray& value);

    bool DeleteValue(const QString& key, const QString& name);
    bool DeleteKey(const QString& key); // with its subkeys

    // Makes pending writes durable. False, with a reason in LastError(), when
    // the file could not be written; the old file is then left whole.
    bool Flush();
    QString LastError() const;

    // Takes in writes that another process flushed since the last read.
    // Reads of a file store also do this by themselves when the file changed.
    void Reload();

    QString FilePath() const;      // the file of a file store, empty for a memory store
    bool HasPendingWrites() const; // writes that Flush() has not made durable yet

protected:
    TSettingsStore();

private:
    struct TImpl;
    std::unique_ptr<TImpl> D;
    friend struct TSettingsStoreAccess;
};
