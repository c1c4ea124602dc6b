#pragma once
// Pixel positions worked out from stored values, held inside the int range.
#include "foundation/dn_math.h"

#include <algorithm>

namespace wm {

// A pixel position held within a billion pixels of the page, so that one worked
// out from a damaged file (a huge or unreadable number) saturates instead of
// overflowing; no number at all gives 0.
inline int HeldPixel(double value)
{
    constexpr double kPixelLimit = 1e9;
    return int(Round(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

} // namespace wm
