/*
 * Converts a hot key between its settings text and a key sequence. Both directions pass through
 * IsHotKeyCombination, so a key that would be refused on reading is not written either.
 */
#include "app/core/HotKeyText.h"

bool IsHotKeyCombination(QKeyCombination combination) {
    const Qt::Key key = combination.key();
    if (int(key) == 0) return false;
    switch (key) {
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return false;
    default:
        break;
    }
    const Qt::KeyboardModifiers allowed = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // Any modifier bit left after masking refuses the key, so "Meta+A" is no hot key.
    return (combination.keyboardModifiers() & ~allowed) == Qt::NoModifier;
}

QKeySequence HotKeyFromText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String(NoHotKeyText), Qt::CaseInsensitive) == 0)
        return {};
    const QKeySequence sequence = QKeySequence::fromString(trimmed, QKeySequence::PortableText);
    // The count is tested first so that the index is valid; "Ctrl+K, Ctrl+C" holds two
    // combinations and is refused.
    if (sequence.count() != 1 || !IsHotKeyCombination(sequence[0])) return {};
    return sequence;
}

QString HotKeyToText(const QKeySequence& key) {
    if (key.count() != 1 || !IsHotKeyCombination(key[0])) return QString::fromLatin1(NoHotKeyText);
    return key.toString(QKeySequence::PortableText);
}
