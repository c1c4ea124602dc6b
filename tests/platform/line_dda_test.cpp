#include "platform/line_dda.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace wm {
namespace {

TEST(LineDDA, VisitsTheExpectedPixels)
{
    struct Case {
        QPoint from, to;
        QVector<QPoint> pixels;
    } cases[] = {
        // Shallow: the ideal y 0, .4, .8, 1.2, 1.6 rounded.
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        // Exact halves stay on the row of the start, in either direction.
        {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{4, 2}, {0, 0}, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
        // Steep, stepping up and left.
        {{10, 10}, {8, 5}, {{10, 10}, {10, 9}, {9, 8}, {9, 7}, {8, 6}}},
        // Diagonal, horizontal, vertical.
        {{3, 3}, {0, 6}, {{3, 3}, {2, 4}, {1, 5}}},
        {{-2, 7}, {2, 7}, {{-2, 7}, {-1, 7}, {0, 7}, {1, 7}}},
        {{5, 3}, {5, 0}, {{5, 3}, {5, 2}, {5, 1}}},
        // Degenerate: one step gives only the start, no length gives nothing.
        {{7, 7}, {8, 8}, {{7, 7}}},
        {{7, 7}, {7, 7}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LineDDAPoints(c.from.x(), c.from.y(), c.to.x(), c.to.y()), c.pixels)
            << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
}

// In every octant: one pixel per major step, start in, end out, each pixel the one
// nearest the ideal line.
TEST(LineDDA, EveryOctantFollowsTheIdealLine)
{
    const QPoint ends[] = {{13, 5}, {5, 13}, {-5, 13}, {-13, 5}, {-13, -5}, {-5, -13}, {5, -13}, {13, -5},
                           {9, 9},  {-9, 9}, {0, -11}, {11, 0}, {1, 0},    {0, 1},    {12, 1},   {1, -12}};
    const QPoint start(100, 200);
    for (const QPoint &d : ends) {
        const QPoint end = start + d;
        const QVector<QPoint> pixels = LineDDAPoints(start.x(), start.y(), end.x(), end.y());
        const bool xMajor = std::abs(d.x()) > std::abs(d.y());
        const int major = xMajor ? std::abs(d.x()) : std::abs(d.y());
        ASSERT_EQ(pixels.size(), major) << d.x() << "," << d.y();
        EXPECT_EQ(pixels.first(), start);
        for (int k = 0; k < major; ++k) {
            const QPoint p = pixels[k] - start;
            const double t = double(k) / major;
            EXPECT_EQ(xMajor ? p.x() : p.y(), (xMajor ? d.x() : d.y()) < 0 ? -k : k);
            const double ideal = (xMajor ? d.y() : d.x()) * t;
            EXPECT_LE(std::fabs((xMajor ? p.y() : p.x()) - ideal), 0.5) << d.x() << "," << d.y() << " step " << k;
        }
        EXPECT_FALSE(pixels.contains(end));
    }
}

TEST(LineDDA, SeekAndStepRangesAgreeWithStepping)
{
    const int x1 = -40, y1 = 17, x2 = 95, y2 = -22;
    const QVector<QPoint> all = LineDDAPoints(x1, y1, x2, y2);
    TLineDDA line(x1, y1, x2, y2);
    ASSERT_EQ(line.Count(), all.size());
    for (int k = 0; k < all.size(); ++k) {
        line.Seek(k);
        EXPECT_EQ(QPoint(line.X(), line.Y()), all[k]) << k;
    }
    line.Seek(line.Count());
    EXPECT_TRUE(line.AtEnd());
    EXPECT_EQ(QPoint(line.X(), line.Y()), QPoint(x2, y2));

    std::int64_t first = 0, last = 0;
    line.StepsWithin(0, 9, first, last);
    EXPECT_EQ(first, 40);
    EXPECT_EQ(last, 50);
    line.StepsWithin(200, 300, first, last);
    EXPECT_EQ(first, last);

    // Falling major axis: x runs from 95 down to -39.
    TLineDDA back(x2, y2, x1, y1);
    back.StepsWithin(0, 9, first, last);
    EXPECT_EQ(first, 86);
    EXPECT_EQ(last, 96);
}

TEST(LineDDA, FarEndsDoNotOverflow)
{
    TLineDDA line(-2147483647, -5, 2147483647, 5);
    EXPECT_EQ(line.Count(), 4294967294LL);
    line.Seek(2147483647);
    EXPECT_EQ(line.X(), 0);
    EXPECT_EQ(line.Y(), 0);
    std::int64_t first = 0, last = 0;
    line.StepsWithin(0, 99, first, last);
    EXPECT_EQ(last - first, 100);
}

} // namespace
} // namespace wm
