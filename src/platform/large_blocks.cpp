#include "platform/large_blocks.h"

#include <malloc.h>

namespace wm {

void ReleaseLargeBlocksWhenFreed()
{
    // A fixed threshold also ends its growth.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    // Fixing it also fixes the trim threshold at 128 KiB, and then each thread's heap
    // gave back its top after nearly every band, only to fault it in and clear it again
    // for the next (1.1 GB a run of the 2,000 m job, a fifth of its CPU time). Twice
    // the mapping threshold keeps a band's worth while still giving back what a
    // picture or a page left behind.
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
}

void GiveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace wm
