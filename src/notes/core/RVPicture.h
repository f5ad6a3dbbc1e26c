#pragma once
// A picture held by a note: its kind name and the file bytes it was read or
// made with. The bytes are the picture; decoding serves to show it and to
// learn its size, and never replaces them. A picture whose kind is unknown or
// whose bytes do not decode is kept as it is and written back unchanged.

#include "notes/core/RVStyles.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

class TRVPicture {
public:
    // The kinds that documents name and every reader of them takes.
    static const QByteArray KindBitmap;   // "TBitmap": a BMP file
    static const QByteArray KindIcon;     // "TIcon": an ICO file
    static const QByteArray KindMetafile; // "TMetafile": an enhanced or placeable Windows metafile
    static const QByteArray KindJpeg;     // "TJPEGImage": a JPEG file

    TRVPicture() = default;
    TRVPicture(QByteArray kind, QByteArray data) : Kind(std::move(kind)), Data(std::move(data)) {}

    // A new picture from a file's bytes: JPEG, BMP, icon and metafile files
    // keep their bytes under their own kind; any other picture Qt can decode
    // (PNG, GIF, TIFF, ...) is converted to a bitmap, so that every picture
    // the program makes is of a kind the readers take. None when the bytes
    // are no picture.
    static std::optional<TRVPicture> FromFileBytes(const QByteArray& bytes);
    // A new bitmap picture of an image (a pasted picture, for instance).
    static TRVPicture FromImage(const QImage& image);

    bool IsBitmap() const { return Kind == KindBitmap; }
    bool IsMetafile() const { return Kind == KindMetafile; }
    // One of the four kinds above; any other kind is kept as opaque bytes.
    bool IsStandardKind() const;

    // The decoded picture, or a null image when the bytes cannot be decoded
    // (always for metafiles, which Qt cannot draw).
    QImage Image() const;
    // The picture's own size in pixels: the decoded size, or for a metafile
    // the size its header gives; an empty size when unknown.
    QSize Size() const;
    bool CanDecode() const { return !Image().isNull(); }
    // Units per inch of a placeable metafile; a stored 0 counts as 1440.
    // 0 for anything else.
    int MetafileUnitsPerInch() const;

    QByteArray Kind;
    QByteArray Data;
    // Transparency of a bitmap (ignored for other kinds).
    bool Transparent = false;
    quint8 TransparentMode = 0; // 0 automatic, 1 the fixed colour below
    TColor TransparentColor = clDefault;

    // Equal as stored: the transparency mode and colour count only where
    // they are written (a transparent bitmap; the colour for mode 1).
    bool operator==(const TRVPicture& other) const;
};
