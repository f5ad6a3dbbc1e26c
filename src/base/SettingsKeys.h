#pragma once
// Where the program's settings live in the settings store: one key below the
// current user's root, and a subkey of it for each secondary window or list
// that keeps values of its own. Every subsystem reads its own values there,
// so the names sit at the bottom of the house.

#include <QString>

namespace AppSettings {

inline constexpr char SettingsKeyName[] = "Software\\Orvelle 3.00";

inline QString SettingsKey() {
    return QString::fromLatin1(SettingsKeyName);
}

// SettingsKey() + "\" + name
inline QString SubKey(const QString& name) {
    return SettingsKey() + QLatin1Char('\\') + name;
}

} // namespace AppSettings
