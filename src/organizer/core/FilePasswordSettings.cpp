/*
 * Builds the scrambling key by laying the values found in the settings store over the defaults,
 * each one independently of the others.
 */
#include "FilePassword.h"

#include "base/SettingsKeys.h"
#include "platform/SettingsStore.h"

TScrambleKey ScrambleKeyFromSettings() {
    const TSettingsStore& store = TSettingsStore::Instance();
    const QString key = AppSettings::SettingsKey();
    TScrambleKey result;
    auto read = [&](const char* name, quint16& value) {
        // Only the low 16 bits count: a stored 0x12345 gives 0x2345.
        if (const auto stored = store.ReadInteger(key, QString::fromLatin1(name)))
            value = quint16(*stored & 0xFFFF);
    };
    read(ScrambleKeySetting::Start, result.Start);
    read(ScrambleKeySetting::Multiplier, result.Multiplier);
    read(ScrambleKeySetting::Addend, result.Addend);
    return result;
}
