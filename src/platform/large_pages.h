#pragma once
// Large buffers filled once (a log file read whole, the numbers of its curves) are
// backed by large pages where the system offers them: otherwise every 4 KiB of
// fresh memory costs a page fault, which on some virtual machines takes longer than
// the work that fills it.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace wm {

// Asks for large pages under the whole large pages the range holds; does nothing
// for a range under 8 MiB or where the system has no such advice.
void AdviseLargePages(void *data, std::size_t size);

// Memory for an array that may grow large: from 2 MiB on it is taken on whole
// large pages (its size rounded up to them) with the advice to back it so;
// smaller arrays come from the heap as usual. Null when there is no memory;
// either kind goes back with std::free.
void *AllocateLargeArray(std::size_t bytes);

// The allocator of arrays filled a cell at a time up to millions of cells (the
// columns of a data editor's page): AllocateLargeArray.
template <typename T>
struct TLargeArrayAllocator {
    using value_type = T;
    TLargeArrayAllocator() = default;
    template <typename U>
    TLargeArrayAllocator(const TLargeArrayAllocator<U> &) noexcept
    {
    }
    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void *memory = AllocateLargeArray(n * sizeof(T));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T *>(memory);
    }
    void deallocate(T *memory, std::size_t) noexcept { std::free(memory); }
    friend bool operator==(const TLargeArrayAllocator &, const TLargeArrayAllocator &) { return true; }
};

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
