/*
 * Gets large pages under big buffers and under the heap itself. The two array functions advise the
 * kernel about single ranges, while StartWithLargePageHeap restarts the process with a C library
 * setting that is read only at start. That restart replaces the whole process image, so it belongs
 * before any work worth keeping.
 */
#include "platform/large_pages.h"

#include <cstdint>

#include <cstdlib>
#include <string>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace wm {

void AdviseLargePages(void *data, std::size_t size)
{
#ifdef __linux__
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    if (size < 4 * kLargePage)
        return;
    // Start is rounded up and end down, so memory outside the range is not touched: 8 MiB starting
    // at 1 MiB gives 2 to 8 MiB.
    const std::uintptr_t begin = (std::uintptr_t(data) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + size) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), std::size_t(end - begin), MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void *AllocateLargeArray(std::size_t bytes)
{
#ifdef __linux__
    constexpr std::size_t kLargePage = std::size_t(2) << 20;
    // The upper bound keeps the rounding below from wrapping around; a larger request goes to
    // malloc.
    if (bytes >= kLargePage && bytes <= std::size_t(-1) - kLargePage) {
        const std::size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
        void *memory = std::aligned_alloc(kLargePage, rounded);
        if (memory)
            madvise(memory, rounded, MADV_HUGEPAGE);
        return memory;
    }
#endif
    // malloc(0) may return null, which callers take for lack of memory, so one byte is asked for.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

namespace {
constexpr const char *kTunables = "GLIBC_TUNABLES";
constexpr const char *kLargeHeap = "glibc.malloc.hugetlb=1";
// Set for the second start only: what GLIBC_TUNABLES held before ("-" for unset).
constexpr const char *kWas = "WELMORA_TUNABLES_WAS";
} // namespace

bool StartWithLargePageHeap(char **argv)
{
#ifdef __linux__
    // This variable marks the second start, which puts the old setting back and removes the mark,
    // so children inherit neither.
    if (const char *was = std::getenv(kWas)) {
        const std::string before = was;
        if (before == "-")
            unsetenv(kTunables);
        else
            setenv(kTunables, before.c_str(), 1);
        unsetenv(kWas);
        return true;
    }
    const char *tunables = std::getenv(kTunables);
    const std::string before = tunables ? tunables : "";
    // A choice already made is respected, whatever its value.
    if (before.find("glibc.malloc.hugetlb") != std::string::npos || !argv || !argv[0])
        return false;
    if (access("/sys/kernel/mm/transparent_hugepage/enabled", R_OK) != 0)
        return false;
    const std::string after = before.empty() ? std::string(kLargeHeap) : before + ":" + kLargeHeap;
    if (setenv(kWas, tunables ? before.c_str() : "-", 1) != 0 || setenv(kTunables, after.c_str(), 1) != 0)
        return false;
    // Runs the same program file whatever argv[0] says, with the environment just changed. It
    // returns only on failure.
    execv("/proc/self/exe", argv);
    // Not started again: go on as before, the environment as it was.
    if (tunables)
        setenv(kTunables, before.c_str(), 1);
    else
        unsetenv(kTunables);
    unsetenv(kWas);
    return false;
#else
    (void)argv;
    return false;
#endif
}

} // namespace wm
