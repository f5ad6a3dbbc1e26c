#pragma once
// What a note takes from the data other programs hand over: a fragment of a
// web page that holds nothing but pictures is brought in as those pictures,
// fetched by their addresses.

#include <QString>
#include <QStringList>

// The addresses of the pictures of an HTML fragment that shows nothing but
// pictures (blanks, line breaks and the tags around them aside), each an
// http or https address. Empty when the fragment shows anything else, or a
// picture by any other kind of address.
QStringList PictureLocationsOfHtml(const QString& html);

// Whether a location is one the notes fetch pictures from: http or https.
bool IsWebPictureLocation(const QString& location);

// The pictures one imported document names by address are fetched together,
// each address once, in one wait that takes at most this long in all.
constexpr int NotePicturesTimeLimitMs = 15000;
