#include "platform/BulkMemory.h"

#include <QTest>
#include <cstdlib>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#endif

// Under the address sanitizer the heap is the sanitizer's own: the C
// library's heap, which the room prepares, is not where buffers come from.
#if defined(__SANITIZE_ADDRESS__)
#define ORVELLE_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVELLE_SANITIZED_HEAP 1
#endif
#endif

class TBulkMemoryTest : public QObject {
    Q_OBJECT

private slots:
    // A closed document leaves its buffers' memory free in the heap with a
    // few small blocks still in use among it. The next load's room uses that
    // memory as it is, instead of taking chunks that cannot fit between the
    // small blocks and so grow the heap into fresh pages.
    void RoomOfAnEarlierLoadIsUsedAsItIs() {
#if defined(ORVELLE_SANITIZED_HEAP)
        QSKIP("the heap is the address sanitizer's own");
#elif defined(__linux__) && defined(__GLIBC__)
        constexpr qint64 bytes = TBulkMemory::MinimumBytes * 2;
        QVERIFY(TBulkMemory(bytes).Prepared() >= bytes);

        // The document: its buffers in the room, each followed by a small block.
        std::vector<void*> buffers, smallBlocks;
        for (qint64 taken = 0; taken < bytes + bytes / 8; taken += 1 << 20) {
            buffers.push_back(std::malloc(1 << 20));
            smallBlocks.push_back(std::malloc(48));
        }
        for (void* buffer : buffers)
            std::free(buffer);

        const size_t heapBefore = mallinfo2().arena;
        QCOMPARE(TBulkMemory(bytes).Prepared(), qint64(0));
        QCOMPARE(mallinfo2().arena, heapBefore);
        for (void* block : smallBlocks)
            std::free(block);
#else
        QSKIP("the room is made only with the GNU C library on Linux");
#endif
    }
};

QTEST_APPLESS_MAIN(TBulkMemoryTest)
#include "tst_bulkmemory.moc"
