#include "platform/large_pages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace wm {

void AdviseLargePages(void *data, std::size_t size)
{
#ifdef __linux__
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    if (size < 4 * kLargePage)
        return;
    const std::uintptr_t begin = (std::uintptr_t(data) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + size) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), std::size_t(end - begin), MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace wm
