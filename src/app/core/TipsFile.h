#pragma once
// The tips file "Tips.txt" among the program's resources: plain code-page
// text in which every tip is ended by a line that reads exactly
// "[EndOfPelmo]". The tips window shows one tip at a time and remembers the
// last one shown under its own settings key.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// The tips window keeps at most this many tips.
inline constexpr int MaxTips = 254;

// The line that ends a tip: the whole line, letter case counting.
inline constexpr char TipMarkerLine[] = "[EndOfPelmo]";

// Where the tips window keeps the index of the tip it showed last: the
// "AppTipForm" subkey of the settings key.
QString AppTipFormKey();
inline constexpr char LastTipIndexValue[] = "LastPelmoIndex";

// The tips read from a device holding the file's bytes, line by line (CR LF,
// LF or CR ends a line). A tip's lines are joined with CR LF and the result is
// trimmed of blanks and control characters at both ends. Text after the last
// marker line is no tip; reading stops after the MaxTips-th tip.
QStringList ReadTips(QIODevice& device);
QStringList ParseTips(const QByteArray& bytes);

// The tips of the file at the path; a missing or unreadable file has none.
QStringList LoadTipsFile(const QString& path);

// "Tips.txt" in the program's resource folder.
QString TipsFilePath();
