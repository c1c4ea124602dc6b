#include "platform/large_blocks.h"

#include <malloc.h>

namespace wm {

void ReleaseLargeBlocksWhenFreed()
{
    // A fixed threshold also ends its growth.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
}

} // namespace wm
