/*
 * Turns doubles into integers and scales integers by a ratio, with limits or a marker value in
 * place of overflow.
 */
#include "foundation/dn_math.h"

#include <cmath>
#include <limits>

namespace wm {

qint64 Round(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value); // default rounding mode: ties to even
    // As a double the 64-bit maximum becomes 2^63, one above the largest qint64, so >= is needed
    // to keep 2^63 itself out of the cast below.
    if (r >= static_cast<double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (r <= static_cast<double>(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

qint32 RoundToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(r);
}

qint32 MulDiv(qint32 a, qint32 b, qint32 c)
{
    if (c == 0)
        return 0;
    const qint64 num = static_cast<qint64>(a) * b;
    qint64 q = num / c;
    // The remainder takes the sign of num: -7 * 1 / 2 gives q = -3 and rem = -1, and twice 1
    // reaches 2, so q becomes -4.
    const qint64 rem = num % c;
    // Round half away from zero: compare twice the remainder with the divisor.
    if (rem != 0 && 2 * (rem < 0 ? -rem : rem) >= (c < 0 ? -static_cast<qint64>(c) : c))
        q += ((num < 0) != (c < 0)) ? -1 : 1;
    if (q > std::numeric_limits<qint32>::max() || q < std::numeric_limits<qint32>::min())
        return -1; // the Windows answer on overflow
    return static_cast<qint32>(q);
}

} // namespace wm
