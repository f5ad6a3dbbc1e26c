/*
 * Keeps one decoded picture, and at most one scaled copy of it, for an owner's address. Picture
 * and Scaled both look the entry up through Find, which drops a stale one, decodes the block and
 * inserts the result. Costs are counted in KiB, and a pointer from Find holds only until the next
 * insert or removal, which may delete the entry.
 */
#include "ThumbnailCache.h"

#include "organizer/core/URLListCells.h"

namespace {

// At least 1, so that a null picture from a failed decode still takes up room. A picture of 120000
// bytes costs 117.
qsizetype CostOf(const QImage& image) {
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

} // namespace

TThumbnailCache::TThumbnailCache(qint64 maxBytes) : Entries(std::max<qint64>(1, maxBytes / 1024)) {}

TThumbnailCache::TEntry* TThumbnailCache::Find(const void* owner, const QByteArray& jpeg) {
    const quintptr key = quintptr(owner);
    if (TEntry* entry = Entries.object(key)) {
        // Address and length are enough, without comparing bytes: the entry shares the block, so
        // its memory cannot be reused while the entry lives.
        if (entry->Block.constData() == jpeg.constData() && entry->Block.size() == jpeg.size()) return entry;
        Entries.remove(key);
    }
    auto* entry = new TEntry;
    entry->Block = jpeg;
    if (URLList::IsJpegPicture(jpeg)) {
        ++DecodeCount;
        entry->Picture.loadFromData(jpeg, "JPG");
    }
    const QImage picture = entry->Picture;
    // On refusal QCache has already deleted the entry, so it must not be touched here.
    if (!Entries.insert(key, entry, CostOf(picture))) return nullptr; // larger than the whole cache
    return Entries.object(key);
}

QImage TThumbnailCache::Picture(const void* owner, const QByteArray& jpeg) {
    if (jpeg.isEmpty()) return {};
    if (TEntry* entry = Find(owner, jpeg)) return entry->Picture;
    QImage picture;
    if (URLList::IsJpegPicture(jpeg)) {
        ++DecodeCount;
        picture.loadFromData(jpeg, "JPG");
    }
    return picture;
}

QImage TThumbnailCache::Scaled(const void* owner, const QByteArray& jpeg, QSize size) {
    TEntry* entry = jpeg.isEmpty() ? nullptr : Find(owner, jpeg);
    if (!entry) {
        const QImage picture = Picture(owner, jpeg);
        return picture.isNull() || picture.size() == size
                   ? picture
                   : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (entry->Picture.isNull() || entry->Picture.size() == size) return entry->Picture;
    if (entry->ScaledPicture.size() != size) {
        entry->ScaledPicture = entry->Picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The scaled copy counts against the cache as well.
        const QByteArray block = entry->Block;
        const QImage picture = entry->Picture;
        const QImage scaled = entry->ScaledPicture;
        // Inserted anew because QCache takes a cost only on insert. The copies are made first,
        // since the removal deletes the old entry.
        auto* replacement = new TEntry{block, picture, scaled};
        const quintptr key = quintptr(owner);
        Entries.remove(key);
        if (Entries.insert(key, replacement, CostOf(picture) + CostOf(scaled))) return scaled;
        return scaled;
    }
    return entry->ScaledPicture;
}

void TThumbnailCache::Forget(const void* owner) {
    Entries.remove(quintptr(owner));
}

void TThumbnailCache::Clear() {
    Entries.clear();
}
