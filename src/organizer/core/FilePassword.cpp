/*
 * Scrambles password bytes by XOR with the high byte of a 16-bit running state, reverses that, and
 * checks whether a password can be stored. Both directions feed the scrambled byte into the state,
 * so with the same key they pass through the same states. The check of typed text ends in the
 * check of the bytes, so the length limit applies to the stored form.
 */
#include "FilePassword.h"

#include "platform/AnsiCodec.h"

namespace {

// The running state advances modulo 65536; unsigned, so large keys wrap
// rather than overflow.
quint16 NextState(quint16 state, quint8 scrambled, const TScrambleKey& key) {
    return quint16((quint32(state) + scrambled) * quint32(key.Multiplier) + quint32(key.Addend));
}

} // namespace

QByteArray ScramblePassword(const QByteArray& text, const TScrambleKey& key) {
    QByteArray out(text.size(), Qt::Uninitialized);
    quint16 state = key.Start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // With the default key the first state is 0x6AE1, so 'A' (0x41) is XORed with 0x6A and
        // becomes 0x2B.
        const quint8 scrambled = quint8(text[i]) ^ quint8(state >> 8);
        out[i] = char(scrambled);
        state = NextState(state, scrambled, key);
    }
    return out;
}

QByteArray UnscramblePassword(const QByteArray& text, const TScrambleKey& key) {
    QByteArray out(text.size(), Qt::Uninitialized);
    quint16 state = key.Start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The input byte is the one that advances the state; using the decoded byte instead would
        // garble the text from the second byte on.
        const quint8 scrambled = quint8(text[i]);
        out[i] = char(scrambled ^ quint8(state >> 8));
        state = NextState(state, scrambled, key);
    }
    return out;
}

QString CheckFilePassword(const QByteArray& password) {
    // 127 bytes pass and 128 are refused; an empty password passes as well.
    if (password.size() > MaxFilePasswordBytes)
        return QStringLiteral("This password is too long: a bookmark file can keep a password of at most %1 "
                              "characters. Please choose a shorter one.")
            .arg(MaxFilePasswordBytes);
    return {};
}

QString CheckFilePassword(const QString& password) {
    if (!AnsiCodec::CanEncode(password))
        return QStringLiteral(
            "This password holds characters that a bookmark file cannot keep. Please use only "
            "letters, digits and signs of Western European languages.");
    return CheckFilePassword(FilePasswordBytes(password));
}

QByteArray FilePasswordBytes(const QString& password) {
    return AnsiCodec::FromUnicode(password);
}
