#pragma once
// Byte strings in stored files and records are Windows-1252 text, the code
// page of files written on Western Windows. They stay bytes in core and are
// converted here at the user-interface boundary.

#include <QByteArray>
#include <QString>

namespace AnsiCodec {

// Every byte maps to one character: the 251 defined code points of the code
// page, and the five undefined bytes 0x81 0x8D 0x8F 0x90 0x9D to U+0081 and
// so on, as Windows itself converts them, so all 256 bytes round-trip.
QString ToUnicode(const QByteArray& bytes);
QChar ByteToChar(unsigned char byte);

// Characters the code page cannot hold become '?'; lossless (when given) is
// set to false when that happened.
QByteArray FromUnicode(const QString& text, bool* lossless = nullptr);
bool CanEncode(const QString& text);

// The text encoded and cut to at most maxBytes bytes, never inside a character
// (a surrogate pair is never split).
QByteArray FromUnicodeCut(const QString& text, int maxBytes);

} // namespace AnsiCodec
