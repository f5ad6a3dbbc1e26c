/*
 * Translates the pieces of a drag or clipboard exchange between Qt's types and the application's
 * own flags, names and text lists. The functions keep no state, and only the link reader builds on
 * another one: it decodes raw bytes to text, then relies on the line splitter to keep blank lines
 * so that addresses and titles stay paired.
 */
#include "controls/core/DropData.h"

TShiftState DropKeysToShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

int DropActionsToEffect(Qt::DropActions actions) {
    int effect = deNone;
    if (actions & Qt::CopyAction) effect |= deCopy;
    if (actions & Qt::MoveAction) effect |= deMove;
    if (actions & Qt::LinkAction) effect |= deLink;
    return effect;
}

Qt::DropAction EffectToDropAction(int effect) {
    // The tests run in order of preference, so an effect with several bits set still gives one
    // action: 6 (move and link) answers with a move.
    if (effect & deCopy) return Qt::CopyAction;
    if (effect & deMove) return Qt::MoveAction;
    if (effect & deLink) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

QString ClipboardFormatName(int format, bool withNumber) {
    static const char* const Names[16] = {"CF_TEXT",        "CF_BITMAP",      "CF_METAFILEPICT", "CF_SYLK",
                                          "CF_DIF",         "CF_TIFF",        "CF_OEMTEXT",      "CF_DIB",
                                          "CF_PALETTE",     "CF_PENDATA",     "CF_RIFF",         "CF_WAVE",
                                          "CF_UNICODETEXT", "CF_ENHMETAFILE", "CF_HDROP",        "CF_LOCALE"};
    // Format numbers start at 1 and the table at 0, so 13 reads Names[12], "CF_UNICODETEXT".
    if (format >= 1 && format <= 16) return QString::fromLatin1(Names[format - 1]);
    return withNumber ? QStringLiteral("[%1] ").arg(format) : QString();
}

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        // A CR LF pair is one break, so its LF is stepped over. In "a\r\nb\n" the CR at 1 ends
        // "a", start becomes 3, and the LF at 4 ends "b".
        if (c == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < length) lines << text.mid(start);
    return lines;
}

QStringList MozUrlAddresses(const QByteArray& data) {
    // An odd trailing byte is no whole UTF-16 unit and is left out.
    const qsizetype units = data.size() / 2;
    QString text(units, Qt::Uninitialized);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    // The low byte comes first: 0x41 0x00 gives U+0041. Reading through unsigned char keeps bytes
    // from 0x80 up from being sign-extended into the other half.
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    QStringList addresses;
    const QStringList lines = SplitTextLines(text);
    // Addresses sit at even indexes. Blank ones are dropped only here, after pairing, so an empty
    // line cannot shift a title into an address's place.
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        const QString address = lines.at(i).trimmed();
        if (!address.isEmpty()) addresses << address;
    }
    return addresses;
}
