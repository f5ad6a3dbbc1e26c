#pragma once
// Small text functions over Windows-1252 byte strings (1-based positions),
// and the byte-size, HTTP status and colour helpers every list uses.

#include "FormatSettings.h"

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>

// The 1-based position of the n-th occurrence of find in text. For n > 0
// counted from the start, overlapping matches counting; with fewer than n
// occurrences, the text's length plus the number missing. For n < 0 counted
// from the end (-1 is the last); with fewer than -n occurrences, 0. For
// n = 0, 0.
qsizetype NthPos(const QByteArray& find, const QByteArray& text, int n);

// The pieces between delimiters, into list (cleared first). Empty pieces
// count, except an empty last piece.
void SplitByChar(const QByteArray& text, char delimiter, QList<QByteArray>& list);

// The text in small letters, each word starting with a capital (only a-z
// change there). A word begins at the first byte that is in neither set
// and runs up to the next word delimiter.
QByteArray CapitalizeWords(const QByteArray& text, const QByteArray& wordDelimiters,
                           const QByteArray& skippedCharacters);

// Mode 0: the text outside tags; mode 1: the text inside tags; any other
// mode: empty. The five common entities are decoded first, so decoded angle
// brackets count as tag delimiters.
QByteArray HtmlToText(const QByteArray& html, int mode);
QByteArray StripHtmlTags(const QByteArray& html); // mode 0
QByteArray HtmlTagText(const QByteArray& html);   // mode 1

// The value of the named attribute in the text of a tag, quoted or bare;
// empty when there is none.
QByteArray GetHtmlAttribute(const QByteArray& name, const QByteArray& tagText);

// "512 bytes", "1.5 kb", "2.0 MB", "3.1 GB" with the user's decimal
// separator; empty for a negative count.
QString FormatByteSize(qint64 count, const TFormatSettings& fs = FormatSettings());

// The reason phrase of an HTTP status code, "Unknown Response" for codes
// without one.
QString HttpStatusText(int code);

// The colour with amount added to each of its red, green and blue values,
// each kept within 0 to 255; the alpha stays. Callers resolve a system
// colour (the window colour) to its value first.
QRgb LightenColor(QRgb colour, int amount);
