#pragma once
// The largest single block of heap memory the process takes while a probe lives,
// as AddressSanitizer's allocator sees it (every malloc and new, in our code and
// in the libraries alike). Builds without the sanitizer cannot see it:
// Available() is false there and Largest() stays 0.
#include <cstddef>

namespace wm::test {

class TAllocationProbe {
public:
    TAllocationProbe();
    ~TAllocationProbe();
    TAllocationProbe(const TAllocationProbe &) = delete;
    TAllocationProbe &operator=(const TAllocationProbe &) = delete;

    static bool Available();
    std::size_t Largest() const;
};

} // namespace wm::test
