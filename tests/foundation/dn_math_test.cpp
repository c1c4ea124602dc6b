/*
 * Pins down how the rounding helpers treat halves, zero divisors and values outside 32 bits, using
 * tables of inputs and expected results.
 */
#include "foundation/dn_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wm {
namespace {

TEST(DnMath, RoundTakesHalvesToTheEvenNeighbour)
{
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.6), 3);
}

// Halves go outwards here, unlike in Round: 3 * 5 / 2 = 7.5 gives 8, and -7.5 gives -8. A divisor
// of 0 gives 0.
TEST(DnMath, MulDivRoundsHalvesAwayFromZeroAndSurvivesZeroDivisor)
{
    struct Case { qint32 a, b, c, expected; };
    const Case cases[] = {
        {3, 5, 2, 8}, {-3, 5, 2, -8}, {3, -5, 2, -8}, {7, 1, 3, 2}, {1, 1, 0, 0},
        {2000000000, 3, 4, 1500000000}, // the product needs 64 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

// Halves go to the even neighbour before the limits apply, so 2147483646.6 reaches the maximum by
// rounding alone. NaN has no nearest limit and gives 0.
TEST(DnMath, RoundToInt32SaturatesWhatAFileMayHold)
{
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    constexpr qint32 Min = std::numeric_limits<qint32>::min();
    struct Case { double value; qint32 expected; };
    const Case cases[] = {
        {2.5, 2}, {-3.5, -4}, {2147483646.6, Max}, {-2147483648.4, Min}, {1e300, Max}, {-1e300, Min},
        {std::numeric_limits<double>::infinity(), Max}, {-std::numeric_limits<double>::infinity(), Min},
        {std::nan(""), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundToInt32(c.value), c.expected) << c.value;
}

} // namespace
} // namespace wm
