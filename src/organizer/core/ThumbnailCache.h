#pragma once
// Decoded thumbnails of the rows on show, so that painting a row never
// decodes its JPEG again. An entry belongs to an owner (a row) and to the
// block it was decoded from: a row whose thumbnail was replaced decodes its
// new one. The cache holds at most a set number of bytes of pictures and
// lets the least recently used go first.

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QSize>

class TThumbnailCache {
public:
    explicit TThumbnailCache(qint64 maxBytes = 64 * 1024 * 1024);

    // The picture of a thumbnail block; a null image when the block is no
    // JPEG picture or does not decode.
    QImage Picture(const void* owner, const QByteArray& jpeg);
    // The picture drawn at a size (smoothly scaled once, then kept).
    QImage Scaled(const void* owner, const QByteArray& jpeg, QSize size);

    void Forget(const void* owner);
    void Clear();

    int Decodes() const { return DecodeCount; }

private:
    struct TEntry {
        QByteArray Block; // shares the row's bytes, so their address stays its own
        QImage Picture;
        QImage ScaledPicture;
    };
    TEntry* Find(const void* owner, const QByteArray& jpeg);

    QCache<quintptr, TEntry> Entries;
    int DecodeCount = 0;
};
