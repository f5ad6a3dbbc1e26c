#pragma once
// Colour values as the program stores and names them: the low byte is red,
// then green, then blue, so 0x0000FF is red and 0xFF0000 is blue.

#include <QColor>

inline QColor WinColor(quint32 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
