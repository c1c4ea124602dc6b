/*
 * Tests the free functions for azimuths, segments, numeric ranges and points on a line at the
 * edges of what they accept. Angles are in degrees, clockwise from north. Values of 1e27 and
 * beyond, in either direction, count as missing: NormalizeAngle leaves them as they are and
 * UpdateMinMax skips them. Several functions answer through reference arguments, which the tests
 * fill beforehand so that an untouched value can be told from a result.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Geometry, SegmentAzimuthCoversTheCompass)
{
    struct Case {
        double x2, y2, azimuth;
    };
    // The four axes and two diagonals cover the quadrant choice. A segment without length has no
    // direction and gives 0.
    const Case cases[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {0, 0, 0}, {1, 1, 45}, {-1, -1, 225}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(SegmentAzimuth(0, 0, c.x2, c.y2), c.azimuth) << c.x2 << ", " << c.y2;
    EXPECT_DOUBLE_EQ(SegmentAzimuth(5, 5, 5, 6), 0.0);
}

TEST(Geometry, PointAtAzimuthWalksClockwiseFromNorth)
{
    double x = 0, y = 0;
    PointAtAzimuth(0, 0, 90, 10, x, y);
    // The sine and cosine of an angle in radians are rounded, so the coordinates are compared with
    // a small tolerance.
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    PointAtAzimuth(1, 2, 0, 10, x, y);
    EXPECT_NEAR(x, 1, 1e-9);
    EXPECT_NEAR(y, 12, 1e-9);
    PointAtAzimuth(0, 0, 450, 10, x, y); // normalised first
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
}

TEST(Geometry, NormalizeAngleGivesTheSteppedResultWithoutStepping)
{
    struct Case {
        double in, out;
    };
    // Whole turns end differently by sign, as they would when stepping by 360: 720 comes down to
    // 360 and stops, since 360 is not above the limit, while -720 comes up to 0 and stops there.
    const Case cases[] = {{725, 5},   {-30, 330}, {360, 360}, {720, 360}, {0, 0},         {-360, 0},
                          {-720, 0},  {361, 1},   {90.5, 90.5}, {-0.25, 359.75}, {3600.5, 0.5}};
    for (const Case &c : cases) {
        double a = c.in;
        NormalizeAngle(a);
        EXPECT_DOUBLE_EQ(a, c.out) << c.in;
    }
    // Far beyond any loop's patience, yet below the missing-value bound.
    double big = 9e26;
    // Neighbouring doubles of this size are more than 1e11 apart, so the exact angle says nothing
    // and only the range is checked.
    NormalizeAngle(big);
    EXPECT_GE(big, 0.0);
    EXPECT_LE(big, 360.0);
}

// A loop that stepped these values would run past the test's time limit.
TEST(Geometry, NormalizeAngleLeavesTextCellsAndMissingValuesAtOnce)
{
    for (const double v : {kInf, -kInf, 1e300, -1e300, 1e27, -1e27}) {
        double a = v;
        NormalizeAngle(a);
        EXPECT_EQ(a, v);
    }
    double nan = std::nan("");
    // NaN is unequal even to itself, so it cannot go through the loop above with EXPECT_EQ.
    NormalizeAngle(nan);
    EXPECT_TRUE(std::isnan(nan));

    // The callers return too: a text cell's azimuth gives no point, but no hang.
    double x = 0, y = 0;
    PointAtAzimuth(0, 0, kInf, 10, x, y);
    EXPECT_FALSE(std::isfinite(x));
}

TEST(Geometry, SegmentsIntersectOnlyStrictlyInside)
{
    double x = -1, y = -1;
    EXPECT_TRUE(SegmentIntersection(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    EXPECT_TRUE(SegmentIntersection(-1, 0, 1, 0, 0, -1, 0, 1, x, y)); // crossing at the origin
    // Zero is a genuine result here and must not be mistaken for no crossing.
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);

    struct Case {
        const char *what;
        // The two segments one after the other, each as x1, y1, x2, y2.
        double c[8];
    };
    const Case misses[] = {
        {"shared end point", {0, 0, 10, 0, 10, 0, 10, 10}},
        {"end point on the other's interior", {0, 0, 10, 0, 5, 0, 5, 10}},
        {"collinear overlap", {0, 0, 10, 0, 5, 0, 15, 0}},
        {"parallel", {0, 0, 10, 0, 0, 1, 10, 1}},
        {"apart", {0, 0, 1, 1, 5, 0, 6, -1}},
        {"degenerate", {0, 0, 0, 0, -1, -1, 1, 1}},
    };
    for (const Case &m : misses) {
        // A refused pair must leave x alone, so 42 has to survive the call.
        x = y = 42;
        EXPECT_FALSE(SegmentIntersection(m.c[0], m.c[1], m.c[2], m.c[3], m.c[4], m.c[5], m.c[6], m.c[7], x, y))
            << m.what;
        EXPECT_EQ(x, 42.0) << m.what;
    }
}

TEST(Geometry, NumericHelpers)
{
    // Rounds towards minus infinity; a plain cast would give -2 here.
    EXPECT_EQ(FloorToInt(-2.5), -3);
    EXPECT_EQ(FloorToInt(-2), -2);
    EXPECT_EQ(FloorToInt(2.7), 2);
    EXPECT_EQ(FloorToInt(0.0), 0);
    // Converting a double that does not fit into int is undefined in C++, so such values are held
    // to the limits of int.
    EXPECT_EQ(FloorToInt(1e30), std::numeric_limits<int>::max());
    EXPECT_EQ(FloorToInt(-kInf), std::numeric_limits<int>::min());

    EXPECT_DOUBLE_EQ(InverseSquareBlend(10, 20, 1, 1), 15);
    EXPECT_DOUBLE_EQ(InverseSquareBlend(10, 20, 0, 5), 10);
    EXPECT_DOUBLE_EQ(InverseSquareBlend(10, 20, 5, 0), 20);
    // Each value is weighted by 1 / distance²: 10 × 1 + 20 × 0.25 = 15, divided by the weights'
    // sum of 1.25, gives 12. A distance of 0 above yields that point's value directly.
    EXPECT_DOUBLE_EQ(InverseSquareBlend(10, 20, 1, 2), (10 + 20 / 4.0) / 1.25);
    EXPECT_DOUBLE_EQ(InverseSquareBlend(10, 20, 1e7, 1e7), 0); // weights vanish

    EXPECT_EQ(SafeReciprocal(1e-7), 0.0);
    EXPECT_EQ(SafeReciprocal(-1e-8), 0.0);
    EXPECT_DOUBLE_EQ(SafeReciprocal(4), 0.25);
    // The limit itself still counts as within the tolerance.
    EXPECT_TRUE(WithinTolerance(1.0, 1.5, 0.5));
    EXPECT_FALSE(WithinTolerance(1.0, 1.6, 0.5));
}

TEST(Geometry, MinMaxKeepsMissingValuesOut)
{
    double lo = 0, hi = 0;
    // The range starts reversed, so the first real value becomes both minimum and maximum.
    InitMinMax(lo, hi);
    EXPECT_EQ(lo, 1e27);
    EXPECT_EQ(hi, -1e27);
    UpdateMinMax(lo, hi, 5);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 5);
    for (const double missing : {1e27, -1e27, kInf, std::nan("")})
        UpdateMinMax(lo, hi, missing);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 5);
    // Just inside the bound of 1e27, so it still counts as a value.
    UpdateMinMax(lo, hi, -9.99999e26);
    UpdateMinMax(lo, hi, 7);
    EXPECT_EQ(lo, -9.99999e26);
    EXPECT_EQ(hi, 7);

    // The integer form has no initialiser in this test, so the reversed start is written out.
    int ilo = 100, ihi = -100;
    UpdateIntMinMax(3, ilo, ihi);
    UpdateIntMinMax(-4, ilo, ihi);
    EXPECT_EQ(ilo, -4);
    EXPECT_EQ(ihi, 3);
}

TEST(Geometry, CollinearityAndPointOnSegment)
{
    EXPECT_TRUE(PointOnSegment({0, 0}, {10, 0}, {5, 0}, 0));
    EXPECT_TRUE(PointOnSegment({10, 0}, {0, 0}, {10, 0}, 0)); // either order, ends included
    EXPECT_FALSE(PointOnSegment({0, 0}, {10, 0}, {11, 0}, 0));
    EXPECT_FALSE(PointOnSegment({0, 0}, {10, 0}, {5, 1}, 0));
    EXPECT_TRUE(PointOnSegment({0, 0}, {10, 0}, {5, 1}, 10)); // twice the area is 10

    // Coordinates of long logs at print resolution: the products exceed 32 bits.
    const QPoint p(100000, 100000);
    // The last argument bounds twice the area of the triangle the three points make, which is 0 on
    // a line.
    EXPECT_TRUE(PointsCollinear(p, {100001, 100001}, {100002, 100002}, 0));
    EXPECT_FALSE(PointsCollinear(p, {100001, 100001}, {100002, 100003}, 0));
    // From p the others lie at (1, 1) and (2, 3), so twice the area is 1 × 3 - 1 × 2 = 1, just
    // allowed.
    EXPECT_TRUE(PointsCollinear(p, {100001, 100001}, {100002, 100003}, 1));
    // Twice the area is 100000 × 50001 - 100000 × 50000 = 100000, one more than is allowed here.
    EXPECT_FALSE(PointsCollinear({0, 0}, {100000, 100000}, {50000, 50001}, 99999));
    EXPECT_TRUE(PointsCollinear({0, 0}, {100000, 100000}, {50000, 50001}, 100000));
    constexpr int kMax = std::numeric_limits<int>::max();
    EXPECT_TRUE(PointsCollinear({-kMax, -kMax}, {0, 0}, {kMax, kMax}, 0));
    // The differences reach 2 × kMax, which no int holds, and twice the area is 2 × kMax², just
    // below the limit of 64 signed bits.
    EXPECT_FALSE(PointsCollinear({-kMax, kMax}, {0, 0}, {kMax, kMax}, 0));
}

} // namespace
} // namespace wm
