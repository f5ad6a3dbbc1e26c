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
// The C library's own default: the heap gives back what is free above it.
constexpr int DefaultTrimThreshold = 128 * 1024;

// Huge pages for the whole pages of a range, faulted in now.
void Advise(char* begin, char* end) {
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    const auto last = reinterpret_cast<std::uintptr_t>(end) & ~std::uintptr_t(HugePage - 1);
    if (last <= first) return;
    void* start = reinterpret_cast<void*>(first);
    ::madvise(start, last - first, MADV_HUGEPAGE);
    ::madvise(start, last - first, MADV_POPULATE_WRITE);
}

} // namespace

TBulkMemory::TBulkMemory(qint64 bytes) {
    if (bytes < MinimumBytes) return;
    // Buffers of this size come from the heap from now on, and what is freed
    // stays there while the room is prepared and used.
    static const bool tuned = ::mallopt(M_MMAP_THRESHOLD, int(MapThreshold)) == 1;
    if (!tuned) return;
    ::mallopt(M_TRIM_THRESHOLD, int(std::min<qint64>(bytes * 2, qint64(1) << 30)));

    std::vector<char*> chunks;
    const qint64 wanted = bytes + bytes / 16;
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

TBulkMemory::~TBulkMemory() {
    // Room left over goes back as the heap shrinks again.
    if (PreparedBytes > 0) ::mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
}

#else

TBulkMemory::TBulkMemory(qint64) {}
TBulkMemory::~TBulkMemory() = default;

#endif
