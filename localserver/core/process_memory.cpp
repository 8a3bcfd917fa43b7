#include "core/process_memory.h"

#include <malloc.h>

namespace localserver {

void configureProcessMemory()
{
    // glibc gives each thread that allocates an arena of its own (64 MiB of address space each): with 64 workers
    // the server would reserve gigabytes for a few megabytes of use, and fail under a memory limit long before it
    // is short of memory. A few arenas shared by the workers keep address space close to real use.
    mallopt(M_ARENA_MAX, 4);
    // Memory freed by one request is kept for the next. By default glibc gives blocks of a megabyte (a record near
    // its limit, its text, a body) back to the system as soon as they are freed and maps them anew for the next
    // request, whose first touch of every page is then a page fault: about 2,000 for one write of a large record,
    // tens of milliseconds while that write holds the one write lock. Blocks up to twice the largest body come from
    // the arenas, and an arena keeps up to 32 MiB free before it gives memory back; larger blocks (long replies) are
    // still mapped and given back one by one.
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}

void releaseFreeMemory()
{
    malloc_trim(0);
}

} // namespace localserver
