#pragma once
// What a drop on a tool window carries, taken apart without widgets: the key
// and button state of the drag, the standard clipboard format names, texts
// split into lines, and the addresses of the link formats browsers drag.

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <Qt>

// The shift state the forms' mouse, key and drop events share.
enum TShiftFlag {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// Each key and mouse button held during a drag sets its own flag.
TShiftState DropKeysToShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// Drop effects: 0 none, 1 copy, 2 move, 4 link.
enum TDropEffect { deNone = 0, deCopy = 1, deMove = 2, deLink = 4 };
int DropActionsToEffect(Qt::DropActions actions);
// The one action an effect answers with: copy before move before link;
// Qt::IgnoreAction for none.
Qt::DropAction EffectToDropAction(int effect);

// Formats 1 to 16 are the standard clipboard formats "CF_TEXT" to
// "CF_LOCALE". Any other format would take the name registered for it with
// the system; this desktop registers none, so it is empty, preceded by
// "[number] " when withNumber is set.
QString ClipboardFormatName(int format, bool withNumber);

// Text split at line breaks (CR LF, LF or CR); a break at the end adds no
// empty line.
QStringList SplitTextLines(const QString& text);

// The addresses of a "text/x-moz-url" block: UTF-16 lines, address and
// title taking turns.
QStringList MozUrlAddresses(const QByteArray& data);
