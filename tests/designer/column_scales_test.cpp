// The column dialogs' shared arithmetic: the logarithmic scale rule, the value grid
// shown per major division, the bar graph's swatches and the fill style order.
#include "designer/column_scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wm {
namespace {

struct LogCase {
    const char *what;
    double min, max;
    double wantMin, wantMax;
    int wantCycles;
};

TEST(LogarithmicScale, KeepsAWholeNumberOfDecades)
{
    const LogCase cases[] = {
        {"3.2 decades round down", 0.5, 800, 0.5, 500, 3},
        {"negative minimum becomes 1", -2, 1000, 1, 1000, 3},
        {"zero minimum becomes 1", 0, 50, 1, 100, 2},
        {"no decade counts as one", 10, 10, 10, 100, 1},
        {"maximum of 0 counts as 1", 0.01, 0, 0.01, 1, 2},
        {"negative maximum counts as 1", 0.001, -5, 0.001, 1, 3},
        {"maximum below minimum goes down", 100, 1, 100, 1, -2},
    };
    for (const LogCase &c : cases) {
        SCOPED_TRACE(c.what);
        const auto scale = LogarithmicScale(c.min, c.max);
        ASSERT_TRUE(scale.has_value());
        EXPECT_DOUBLE_EQ(scale->Min, c.wantMin);
        EXPECT_NEAR(scale->Max, c.wantMax, c.wantMax * 1e-12);
        EXPECT_EQ(scale->Cycles, c.wantCycles);
    }
}

TEST(LogarithmicScale, NonFiniteInputsOrResultsLeaveTheValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    EXPECT_FALSE(LogarithmicScale(nan, 10));
    EXPECT_FALSE(LogarithmicScale(1, inf));
    EXPECT_FALSE(LogarithmicScale(-inf, 10));
    // Ten to the decades between the tiniest and the largest number overflows.
    EXPECT_FALSE(LogarithmicScale(5, big));
    EXPECT_FALSE(LogarithmicScale(std::numeric_limits<double>::denorm_min(), big));
}

TEST(ValueGridDivisions, ShowPerMajorAndStoreTheTotal)
{
    struct Case {
        int maj, minStored, shown;
    } const shown[] = {{4, 20, 5}, {0, 7, 7}, {3, 10, 3}, {1, 9, 9}, {-2, 6, 6}};
    for (const Case &c : shown)
        EXPECT_EQ(ValueGridMinorShown(c.maj, c.minStored), c.shown) << c.maj << " " << c.minStored;

    struct Save {
        int maj, minShown, stored;
    } const saved[] = {{4, 5, 20}, {0, 7, 7}, {1, 3, 3}, {999999, 999999, std::numeric_limits<int>::max()}};
    for (const Save &c : saved)
        EXPECT_EQ(ValueGridMinorStored(c.maj, c.minShown), c.stored) << c.maj << " " << c.minShown;
}

TEST(BarSwatches, PressPositionsAndStyles)
{
    struct Hit {
        int x, width, swatch;
    } const hits[] = {
        {0, 80, 1}, {9, 80, 1}, {10, 80, 2}, {79, 80, 8},
        // 84 / 8 = 10: the four pixels past the eighth column are swatch 9.
        {80, 84, 9}, {83, 84, 9},
        // Too narrow a box has no columns at all.
        {3, 7, 0}, {0, 0, 0}, {-1, 80, 0},
    };
    for (const Hit &h : hits)
        EXPECT_EQ(BarSwatchAt(h.x, h.width), h.swatch) << h.x << " in " << h.width;

    const TBrushStyle order[] = {bsSolid, bsBDiagonal, bsFDiagonal, bsCross,
                                 bsDiagCross, bsHorizontal, bsVertical, bsClear};
    for (int swatch = 1; swatch <= BarSwatchCount; ++swatch) {
        EXPECT_EQ(BarSwatchStyle(swatch), order[swatch - 1]);
        EXPECT_EQ(BarSwatchOf(order[swatch - 1]), swatch);
    }
    EXPECT_FALSE(BarSwatchStyle(0));
    EXPECT_FALSE(BarSwatchStyle(9));
    EXPECT_EQ(BarSwatchOf(static_cast<TBrushStyle>(42)), 0);
}

TEST(FillBarSwatches, APressFallsOnTheSwatchRoundedUpAtItsBorder)
{
    // x / 28 + 0.999 truncated: a swatch's last pixel column is 28 i, the next
    // one begins at 28 i + 1; at least swatch 1, and 9 past the eighth.
    struct Hit {
        int x;
        int swatch;
    };
    const Hit hits[] = {{0, 1}, {1, 1}, {27, 1}, {28, 1}, {29, 2}, {56, 2}, {57, 3},
                        {224, 8}, {225, 9}, {300, 11}, {-5, 1}};
    for (const Hit &h : hits)
        EXPECT_EQ(FillSwatchAt(h.x), h.swatch) << h.x;
}

TEST(FractureView, DirectionIsTheProjectionLessNinetyBroughtIntoAFullTurn)
{
    struct Turn {
        int projected;
        int view;
    };
    // Both ways; 0 and 360 stay apart as the normalising keeps them.
    const Turn shown[] = {{45, 315}, {90, 0}, {0, 270}, {360, 270}, {450, 360}, {-90, 180}, {720, 270}};
    for (const Turn &t : shown)
        EXPECT_EQ(FractureViewDirection(t.projected), t.view) << t.projected;
    const Turn stored[] = {{30, 300}, {180, 90}, {90, 0}, {360, 270}, {90, 360}};
    for (const Turn &t : stored)
        EXPECT_EQ(FractureProjectedAzi(t.view), t.projected) << t.view;
}

TEST(FillStyles, ListOrderIsTheBrushOrder)
{
    const TBrushStyle order[] = {bsSolid, bsClear, bsHorizontal, bsVertical,
                                 bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
    for (int i = 0; i < FillStyleCount; ++i)
        EXPECT_EQ(FillStyleAt(i), order[i]) << i;
    EXPECT_FALSE(FillStyleAt(-1));
    EXPECT_FALSE(FillStyleAt(8));
}

} // namespace
} // namespace wm
