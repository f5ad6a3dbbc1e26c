/*
 * Serves the folder and marker pictures by index from PNG resources. Each public function keeps
 * its own static cache and hands it to LoadOnce with a count and a path builder; the first valid
 * index fills that whole list, and later calls only look up.
 */
#include "app/ui/ImageLists.h"

#include "organizer/core/FolderTree.h"

#include <QString>
#include <functional>
#include <vector>

// The pictures are resources of the ui library, which a static library does
// not bring into the program by itself.
static void InitFolderTreeResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(foldertree);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

QPixmap LoadOnce(std::vector<QPixmap>& cache, int index, int count, const std::function<QString(int)>& path) {
    if (index < 0 || index >= count) return {};
    if (cache.empty()) {
        InitFolderTreeResources();
        cache.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            cache[size_t(i)] = QPixmap(path(i));
    }
    return cache[size_t(index)];
}

} // namespace

QPixmap FolderIconPixmap(int index) {
    static std::vector<QPixmap> cache;
    return LoadOnce(cache, index, FolderTree::FolderIconCount, [](int i) {
        return QStringLiteral(":/orvelle/icons/folders/%1.png")
            .arg(QLatin1String(FolderTree::FolderIconName(i)));
    });
}

QPixmap MarkerPixmap(int index) {
    static std::vector<QPixmap> cache;
    return LoadOnce(cache, index, FolderTree::MarkerCount, [](int i) {
        // File numbers start at 1 and are padded to two digits: index 0 gives marker-01.png, index
        // 9 gives marker-10.png.
        return QStringLiteral(":/orvelle/icons/markers/marker-%1.png").arg(i + 1, 2, 10, QLatin1Char('0'));
    });
}

