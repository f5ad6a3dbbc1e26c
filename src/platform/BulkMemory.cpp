#include "BulkMemory.h"

#include <algorithm>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace {

// Below the largest threshold the C library allows (32 MiB), so that the
// room and the buffers taken from it lie in the heap, not in maps of their
// own; a huge page is 2 MiB.
constexpr std::size_t ChunkBytes = std::size_t(16) << 20;
constexpr std::size_t MapThreshold = std::size_t(32) << 20;
constexpr std::size_t HugePage = std::size_t(2) << 20;
// Whether every 4 KB page of a huge page is in memory already.
bool Resident(std::uintptr_t page, std::vector<unsigned char>& map) {
    map.resize(HugePage / 4096);
    if (::mincore(reinterpret_cast<void*>(page), HugePage, map.data()) != 0) return false;
    for (unsigned char bits : map)
        if (!(bits & 1)) return false;
    return true;
}

// Huge pages for the whole pages of a range, faulted in now. Pages still in
// memory from the previous large load (the heap keeps them, see below) are
// left as they are: faulting them again would only cost.
void Advise(char* begin, char* end) {
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    const auto last = reinterpret_cast<std::uintptr_t>(end) & ~std::uintptr_t(HugePage - 1);
    std::vector<unsigned char> map;
    for (std::uintptr_t page = first; page < last;) {
        if (Resident(page, map)) {
            page += HugePage;
            continue;
        }
        std::uintptr_t runEnd = page + HugePage;
        while (runEnd < last && !Resident(runEnd, map))
            runEnd += HugePage;
        void* start = reinterpret_cast<void*>(page);
        ::madvise(start, runEnd - page, MADV_HUGEPAGE);
        ::madvise(start, runEnd - page, MADV_POPULATE_WRITE);
        page = runEnd;
    }
}

} // namespace

TBulkMemory::TBulkMemory(qint64 bytes) {
    if (bytes < MinimumBytes) return;
    // Buffers of this size come from the heap from now on, and what is freed
    // stays there while the room is prepared and used.
    static const bool tuned = ::mallopt(M_MMAP_THRESHOLD, int(MapThreshold)) == 1;
    if (!tuned) return;
    static qint64 keep = 0; // never lowered: a smaller file keeps the room of a larger one
    keep = std::max(keep, std::min<qint64>(bytes * 2, qint64(1) << 30));
    ::mallopt(M_TRIM_THRESHOLD, int(keep));

    // The heap may hold the room already: an earlier large load's, freed
    // with its document and kept (see below). Chunks taken again would not
    // fit between the few small blocks still in use in it and would push the
    // heap on into fresh pages, the very cost the room is there to spare.
    const qint64 wanted = bytes + bytes / 16;
    if (qint64(::mallinfo2().fordblks) >= wanted) return;
    std::vector<char*> chunks;
    for (qint64 got = 0; got < wanted; got += qint64(ChunkBytes)) {
        auto* chunk = static_cast<char*>(std::malloc(ChunkBytes));
        if (!chunk) break;
        chunks.push_back(chunk);
    }
    // Neighbouring chunks are advised as one range, so no huge page is lost
    // at their seams.
    std::size_t i = 0;
    while (i < chunks.size()) {
        std::size_t j = i;
        while (j + 1 < chunks.size() && chunks[j + 1] > chunks[j] &&
               chunks[j + 1] - chunks[j] < std::ptrdiff_t(ChunkBytes + 64))
            ++j;
        Advise(chunks[i], chunks[j] + ChunkBytes);
        i = j + 1;
    }
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it)
        std::free(*it);
    PreparedBytes = qint64(chunks.size()) * qint64(ChunkBytes);
}

// The heap keeps what the loaded document frees later, up to twice the
// largest room made (the trim threshold set above stays): the next large
// load then finds its pages in memory instead of having the kernel clear
// fresh ones, which costs as much as reading the file.
TBulkMemory::~TBulkMemory() = default;

#else

TBulkMemory::TBulkMemory(qint64) {}
TBulkMemory::~TBulkMemory() = default;

#endif
