/*
 * Keeps one process-wide maximum of requested block sizes, raised by an allocation hook while at
 * least one probe lives. The constructor installs the hook, zeroes the maximum and only then
 * counts itself in, so probes alive together share one figure and a new one restarts it.
 */
#include "allocation_probe.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, std::size_t),
                                                         void (*freeHook)(const volatile void *));
#endif

namespace wm::test {
namespace {

std::atomic<int> g_probes{0};
std::atomic<std::size_t> g_largest{0};

[[maybe_unused]] void onMalloc(const volatile void *, std::size_t size)
{
    if (g_probes.load(std::memory_order_relaxed) == 0)
        return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
    // has stored one at least as large.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

[[maybe_unused]] void onFree(const volatile void *) {}

bool install()
{
#if defined(__SANITIZE_ADDRESS__)
    // The allocator holds only a few hooks and gives none back: one for the run.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    return false;
#endif
}

} // namespace

TAllocationProbe::TAllocationProbe()
{
    install();
    g_largest = 0;
    ++g_probes;
}

TAllocationProbe::~TAllocationProbe() { --g_probes; }

bool TAllocationProbe::Available() { return install(); }

std::size_t TAllocationProbe::Largest() const { return g_largest.load(); }

} // namespace wm::test
