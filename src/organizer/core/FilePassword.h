#pragma once
// The password of a bookmark file. It only decides whether the file is
// opened: the file itself is not encrypted, and the records in it (site user
// names and passwords included) are stored as plain fields. The document holds
// the password only in scrambled form.

#include <QByteArray>
#include <QString>

// The scrambler's built-in key: start value, multiplier and addend of its
// 16-bit running state. The same values serve every file; the program reads
// them from the settings (ScrambleKeyFromSettings) with these defaults.
struct TScrambleKey {
    quint16 Start = 0x6AE1;
    quint16 Multiplier = 0x9E37;
    quint16 Addend = 0x3229;
};

// Names of the settings values in the settings key "Software\Orvelle 3.00".
namespace ScrambleKeySetting {
inline constexpr char Start[] = "PasswordScrambleStart";
inline constexpr char Multiplier[] = "PasswordScrambleMultiplier";
inline constexpr char Addend[] = "PasswordScrambleAddend";
} // namespace ScrambleKeySetting

// A byte-wise running-key scrambler and its inverse; the result has the
// length of the input.
QByteArray ScramblePassword(const QByteArray& text, const TScrambleKey& key = {});
QByteArray UnscramblePassword(const QByteArray& text, const TScrambleKey& key = {});

// The key from the program's settings store; a missing value takes its
// default. (Defined apart, so code without a settings store can use the rest.)
TScrambleKey ScrambleKeyFromSettings();

// The longest scrambled password a bookmark file can hold.
constexpr int MaxFilePasswordBytes = 127;

// Empty when the password (as stored bytes) can protect a file; otherwise
// the reason, for the password dialog to show.
QString CheckFilePassword(const QByteArray& password);
// The same for the typed text, which is kept in the Windows-1252 code page:
// a character the code page cannot hold is refused too, since it would be
// stored as '?' and any '?' would then open the file.
QString CheckFilePassword(const QString& password);
// The typed text as the bytes that are scrambled.
QByteArray FilePasswordBytes(const QString& password);

// The reminder the password dialog shows beside the entry boxes.
inline constexpr char FilePasswordReminder[] =
    "Please remember your password. The password only guards opening this file: the bookmarks in it are not "
    "encrypted.";
