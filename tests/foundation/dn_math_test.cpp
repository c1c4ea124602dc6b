#include "foundation/dn_math.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(DnMath, RoundTakesHalvesToTheEvenNeighbour)
{
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.6), 3);
}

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

} // namespace
} // namespace wm
