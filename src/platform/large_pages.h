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

// The allocator's own memory backed by large pages too: loading a log makes
// hundreds of thousands of small objects, and their first touch faulted a page
// at a time cost more than reading the file. The C library takes this choice only
// as the process starts, so the program starts itself once more with it (argv as
// given) and puts the environment back as it was; children see what the user set.
// Nothing happens where the choice is already made, the system has no such
// pages, or the new start fails (the program then goes on as it is). True in the
// second start.
bool StartWithLargePageHeap(char **argv);

} // namespace wm
