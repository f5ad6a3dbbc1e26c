#pragma once
// The global hot key as the settings keep it: the key's text in Qt's portable
// form, such as "Ctrl+Shift+A", or "None" for no key. The settings dialog's
// hot-key box writes this text; registering the hot key reads it back.
//
// A hot key is one key with any of Shift, Ctrl and Alt. Text that does not
// read as such a key (unknown key names, several keys in a row, other
// modifiers, a modifier alone) gives no key, so the hot key stays
// unregistered rather than taking a different key than the one shown.

#include <QKeySequence>
#include <QString>

inline constexpr const char* NoHotKeyText = "None";

// An empty sequence for "None", empty text and anything that is not a hot key.
QKeySequence HotKeyFromText(const QString& text);

// "None" for an empty sequence or one that is not a hot key; otherwise the
// key's portable text, which HotKeyFromText reads back to the same key.
QString HotKeyToText(const QKeySequence& key);

// Whether a key combination can be a hot key: a real, non-modifier key with
// no modifiers but Shift, Ctrl and Alt.
bool IsHotKeyCombination(QKeyCombination combination);
