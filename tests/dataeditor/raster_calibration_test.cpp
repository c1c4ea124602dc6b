/*
 * Checks moving a depth calibration to other picture rows, its refusal without a scale, and row
 * conversion under zoom.
 */
#include "dataeditor/raster_calibration.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

TEST(RasterCalibration, RebasingExtrapolatesFromTheTwoPoints)
{
    // Depths 10 to 20 over rows 100 to 1100 make 0.01 per row, so row 0 gives 10 - 1 = 9 and row
    // 2000 gives 10 + 19 = 29.
    struct Case {
        const char *name;
        int top, base;
        double upper, lower;
    } cases[] = {
        {"the whole picture", 0, 2000, 9, 29},
        {"clip points", 0, 1200, 9, 21},
        {"the calibration points themselves", 100, 1100, 10, 20},
    };
    for (const Case &c : cases) {
        TRasterCalibrationPoints points{10, 20, 100, 1100};
        ASSERT_TRUE(RebaseCalibration(points, c.top, c.base)) << c.name;
        EXPECT_EQ(points.UpperDepth, c.upper) << c.name;
        EXPECT_EQ(points.LowerDepth, c.lower) << c.name;
        EXPECT_EQ(points.HeaderPixels, c.top) << c.name;
        EXPECT_EQ(points.FooterPixels, c.base) << c.name;
    }
}

TEST(RasterCalibration, TwoPointsOnOneRowCannotBeRebased)
{
    // A zero row span gives no depth per row; the refused call must leave the points unchanged.
    TRasterCalibrationPoints points{10, 20, 300, 300};
    EXPECT_FALSE(RebaseCalibration(points, 0, 100));
    EXPECT_EQ(points.UpperDepth, 10);
    EXPECT_EQ(points.HeaderPixels, 300);
}

TEST(RasterCalibration, ClickRowsFollowTheZoom)
{
    // At 50 percent, screen row 300 is picture row 300 * 100 / 50 = 600.
    EXPECT_EQ(PictureRowAt(300, 50), 600);
    EXPECT_EQ(PictureRowAt(300, 100), 300);
    EXPECT_EQ(PictureRowAt(-1, 100), -1);
    EXPECT_EQ(ScreenRowOf(600, 50), 300);
}

} // namespace
} // namespace wm
