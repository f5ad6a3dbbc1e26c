#pragma once
// Room for reading a large file into many buffers at once (the folders of a
// bookmark file). Fresh memory reaches a program page by page, and on the
// virtual machines the program runs on, the first touch of each 4 KB page
// costs more than copying the page: a 392 MB bookmark file took seconds to
// read into fresh buffers, a tenth of that into room prepared here.
//
// While a TBulkMemory lives, the heap holds the given number of bytes (and a
// sixteenth more) backed by huge pages and faulted in at once, and the
// buffers of up to 32 MiB allocated meanwhile come from it. Where the C
// library or the kernel offers none of this, or for less than MinimumBytes,
// it does nothing; nothing else changes either way.
//
// Memory freed later (the document read into the room, when it is closed)
// stays in the heap for the next large read, up to twice the largest room,
// rather than going back to the system: handing out fresh pages again means
// the kernel clears each of them, which costs as much as the read itself.
// Pages still in memory are not faulted in again, and while the heap holds
// enough free memory for the read, no room is made at all.

#include <QtGlobal>

class TBulkMemory {
public:
    static constexpr qint64 MinimumBytes = qint64(32) << 20;

    explicit TBulkMemory(qint64 bytes);
    ~TBulkMemory();
    TBulkMemory(const TBulkMemory&) = delete;
    TBulkMemory& operator=(const TBulkMemory&) = delete;

    // How many bytes were prepared (0: nothing was done).
    qint64 Prepared() const { return PreparedBytes; }

private:
    qint64 PreparedBytes = 0;
};
