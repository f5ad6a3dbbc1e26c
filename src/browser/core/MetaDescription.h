#pragma once
// The description a page gives of itself in its <meta> tags, as a new
// bookmark's description.

#include <QByteArray>
#include <QString>

// The trimmed "content" value of the first of these tags found, tried in
// this order with ASCII case ignored: <meta name="description",
// <meta http-equiv="description", <meta name=description and
// <meta http-equiv=description. Line breaks count as spaces. Empty when none
// is found, the tag has no ">" or no content. A quoted value runs to its
// matching quote (an apostrophe inside double quotes belongs to the text).
QByteArray ExtractMetaDescription(const QByteArray& html);

// Page bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252.
QString PageBytesToText(const QByteArray& bytes);
