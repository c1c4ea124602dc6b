#pragma once
// Large buffers filled once (a log file read whole, the numbers of its curves) are
// backed by large pages where the system offers them: otherwise every 4 KiB of
// fresh memory costs a page fault, which on some virtual machines takes longer than
// the work that fills it.
#include <cstddef>

namespace wm {

// Asks for large pages under the whole large pages the range holds; does nothing
// for a range under 8 MiB or where the system has no such advice.
void AdviseLargePages(void *data, std::size_t size);

} // namespace wm
