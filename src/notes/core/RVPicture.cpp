/*
 * Builds picture records from file bytes or a decoded image, and works out an image or a size from
 * the stored bytes on request. FromFileBytes keeps the bytes of the formats it recognises and
 * hands anything else Qt can decode to FromImage, which encodes a new bitmap. Image decodes Data
 * afresh at each call and nothing is cached, so Size costs a full decode except for metafiles,
 * whose headers it reads directly.
 */
#include "notes/core/RVPicture.h"

#include <QBuffer>
#include <QtEndian>

const QByteArray TRVPicture::KindBitmap = QByteArrayLiteral("TBitmap");
const QByteArray TRVPicture::KindIcon = QByteArrayLiteral("TIcon");
const QByteArray TRVPicture::KindMetafile = QByteArrayLiteral("TMetafile");
const QByteArray TRVPicture::KindJpeg = QByteArrayLiteral("TJPEGImage");

namespace {

constexpr quint32 PlaceableMetafileKey = 0x9AC6CDD7;
constexpr quint32 EnhancedMetafileSignature = 0x464D4520; // " EMF"

// The length test comes first, so the header fields that Size and MetafileUnitsPerInch read
// afterwards, up to offset 15, are known to exist.
bool IsPlaceableMetafile(const QByteArray& data) {
    return data.size() >= 22 && qFromLittleEndian<quint32>(data.constData()) == PlaceableMetafileKey;
}

// The first record must have type 1 and the signature must stand at offset 40. The 88-byte minimum
// also covers the frame at offsets 24 to 39 that Size reads.
bool IsEnhancedMetafile(const QByteArray& data) {
    return data.size() >= 88 && qFromLittleEndian<quint32>(data.constData()) == 1 &&
           qFromLittleEndian<quint32>(data.constData() + 40) == EnhancedMetafileSignature;
}

// Metafiles and unknown kinds give nullptr; Image relies on this to let Qt detect the format from
// the bytes.
const char* QtFormatOf(const QByteArray& kind) {
    if (kind == TRVPicture::KindBitmap) return "BMP";
    if (kind == TRVPicture::KindIcon) return "ICO";
    if (kind == TRVPicture::KindJpeg) return "JPEG";
    return nullptr;
}

// A 32-bit bitmap with its alpha channel (a version 5 header with bit masks),
// for images that have transparent parts; Qt's own writer drops the alpha.
QByteArray BitmapWithAlpha(const QImage& source) {
    // ARGB32 is not premultiplied, so each pixel is a plain 0xAARRGGBB value that fits the masks
    // written below.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const quint32 headerSize = 124;
    const quint32 offset = 14 + headerSize;
    // Rows of four-byte pixels need no padding. A 2 by 2 image has 16 bytes of pixels, which makes
    // a file of 138 + 16 = 154 bytes.
    const quint32 imageSize = quint32(width) * quint32(height) * 4;
    // The zero fill supplies every header field that is not set explicitly below.
    QByteArray out(offset, '\0');
    char* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(offset + imageSize, p + 2);
    qToLittleEndian<quint32>(offset, p + 10);
    char* info = p + 14;
    qToLittleEndian<quint32>(headerSize, info);
    qToLittleEndian<qint32>(width, info + 4);
    qToLittleEndian<qint32>(height, info + 8); // bottom-up rows
    qToLittleEndian<quint16>(1, info + 12);    // planes
    qToLittleEndian<quint16>(32, info + 14);   // bits per pixel
    qToLittleEndian<quint32>(3, info + 16);    // bit fields
    qToLittleEndian<quint32>(imageSize, info + 20);
    qToLittleEndian<qint32>(2835, info + 24); // 72 dpi
    qToLittleEndian<qint32>(2835, info + 28);
    qToLittleEndian<quint32>(0x00FF0000, info + 40);
    qToLittleEndian<quint32>(0x0000FF00, info + 44);
    qToLittleEndian<quint32>(0x000000FF, info + 48);
    qToLittleEndian<quint32>(0xFF000000, info + 52);
    qToLittleEndian<quint32>(0x73524742, info + 56); // sRGB
    qToLittleEndian<quint32>(4, info + 108);         // rendering intent: images
    // Reserving may move the buffer, so p and info must not be used after this; the header has to
    // be complete by now.
    out.reserve(qsizetype(offset + imageSize));
    // A positive height in the header declares bottom-up rows, so the last row is written first;
    // the other order would flip the picture.
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            char pixel[4];
            qToLittleEndian<quint32>(line[x], pixel);
            out.append(pixel, 4);
        }
    }
    return out;
}

} // namespace

// Data is compared byte for byte, so the same image encoded in two ways is unequal. Two
// transparent bitmaps in mode 0 that differ only in TransparentColor are equal.
bool TRVPicture::operator==(const TRVPicture& other) const {
    if (Kind != other.Kind || Data != other.Data) return false;
    if (!IsBitmap()) return true;
    if (Transparent != other.Transparent) return false;
    if (!Transparent) return true;
    return TransparentMode == other.TransparentMode &&
           (TransparentMode != 1 || TransparentColor == other.TransparentColor);
}

bool TRVPicture::IsStandardKind() const {
    return Kind == KindBitmap || Kind == KindIcon || Kind == KindMetafile || Kind == KindJpeg;
}

// A matching prefix alone is not enough for JPEG, BMP and icons: bytes that fail to decode fall
// through to the later tests. Metafiles are accepted by their header, since Qt cannot decode them.
std::optional<TRVPicture> TRVPicture::FromFileBytes(const QByteArray& bytes) {
    auto decodes = [&](const char* format) { return !QImage::fromData(bytes, format).isNull(); };
    if (bytes.startsWith("\xFF\xD8") && decodes("JPEG")) return TRVPicture(KindJpeg, bytes);
    if (bytes.startsWith("BM") && decodes("BMP")) return TRVPicture(KindBitmap, bytes);
    // The explicit length is needed because the signature begins with a zero byte; without it the
    // prefix would be empty and match everything.
    if (bytes.startsWith(QByteArray("\x00\x00\x01\x00", 4)) && decodes("ICO"))
        return TRVPicture(KindIcon, bytes);
    if (IsPlaceableMetafile(bytes) || IsEnhancedMetafile(bytes)) return TRVPicture(KindMetafile, bytes);
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) return std::nullopt;
    return FromImage(image);
}

TRVPicture TRVPicture::FromImage(const QImage& image) {
    // This asks about the pixel format, not the pixels, so a fully opaque image in an alpha format
    // is also written with its alpha channel.
    if (image.hasAlphaChannel()) return TRVPicture(KindBitmap, BitmapWithAlpha(image));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return TRVPicture(KindBitmap, bytes);
}

QImage TRVPicture::Image() const {
    if (Data.isEmpty() || IsMetafile()) return {};
    if (const char* format = QtFormatOf(Kind)) return QImage::fromData(Data, format);
    // A kind of another program (GIF, PNG, ...): Qt may still know its bytes.
    return QImage::fromData(Data);
}

QSize TRVPicture::Size() const {
    if (IsMetafile()) {
        if (IsPlaceableMetafile(Data)) {
            const char* p = Data.constData();
            // The corners may be stored in reverse, hence qAbs below. A width of 2880 units at
            // 1440 per inch gives 2880 * 96 / 1440 = 192 pixels; inch cannot be 0 here.
            const int width = qFromLittleEndian<qint16>(p + 10) - qFromLittleEndian<qint16>(p + 6);
            const int height = qFromLittleEndian<qint16>(p + 12) - qFromLittleEndian<qint16>(p + 8);
            const int inch = MetafileUnitsPerInch();
            return QSize(qAbs(width) * 96 / inch, qAbs(height) * 96 / inch);
        }
        if (IsEnhancedMetafile(Data)) {
            // The frame is in hundredths of a millimetre.
            const char* p = Data.constData();
            // The subtraction is done in 64 bits because two extreme 32-bit edges could overflow.
            // With 2540 units to the inch, a frame 5080 wide gives 192 pixels; results are capped
            // at 1048576.
            const qint64 width =
                qint64(qFromLittleEndian<qint32>(p + 32)) - qFromLittleEndian<qint32>(p + 24);
            const qint64 height =
                qint64(qFromLittleEndian<qint32>(p + 36)) - qFromLittleEndian<qint32>(p + 28);
            return QSize(int(qBound(qint64(0), qAbs(width) * 96 / 2540, qint64(1) << 20)),
                         int(qBound(qint64(0), qAbs(height) * 96 / 2540, qint64(1) << 20)));
        }
        // A metafile with neither header gets the default QSize, which is -1 by -1 and counts as
        // empty.
        return {};
    }
    const QImage image = Image();
    return image.isNull() ? QSize() : image.size();
}

int TRVPicture::MetafileUnitsPerInch() const {
    if (!IsMetafile() || !IsPlaceableMetafile(Data)) return 0;
    const int inch = qFromLittleEndian<quint16>(Data.constData() + 14);
    return inch == 0 ? 1440 : inch;
}
