// The conversions between what the scale bar and picture items store and what
// their dialogs show.
#include "designer/item_dialog_math.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// The stored ends are hundredths of an inch relative to the axis, negative to the left. convF is
// the number of display units in an inch, 1.0 for inches and 2.54 for centimetres.
struct TickCase {
    const char *name;
    TTickEnds stored;
    double convF;
    TTickSide side;
    double size;
};

// Ends on both sides of the axis show half their span, so -4 and 10 give 14 / 2 = 7, or 0.07 inch.
// Ends on one side show the whole span, 8 - 2 = 6, even when neither touches the axis. Two zeros
// open as Right with size 0.
TEST(ScaleBarTicks, StoredEndsOpenAsSideAndSize)
{
    const TickCase cases[] = {
        {"across the axis, inches", {-10, 10}, 1.0, TTickSide::Both, 0.10},
        {"across the axis, centimetres", {-10, 10}, 2.54, TTickSide::Both, 0.254},
        {"uneven across shows half the span", {-4, 10}, 1.0, TTickSide::Both, 0.07},
        {"left only", {-15, 0}, 1.0, TTickSide::Left, 0.15},
        {"right only", {0, 5}, 1.0, TTickSide::Right, 0.05},
        {"both ends right of the axis", {2, 8}, 1.0, TTickSide::Right, 0.06},
        {"both ends left of the axis", {-8, -2}, 1.0, TTickSide::Left, 0.06},
        {"none", {0, 0}, 1.0, TTickSide::Right, 0.0},
    };
    for (const TickCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TTickShown shown = ShowTickEnds(c.stored, c.convF);
        EXPECT_EQ(shown.Side, c.side);
        EXPECT_NEAR(shown.Size, c.size, 1e-9);
    }
}

// For Both, the size goes to each side: 0.254 / 2.54 * 100 = 10 gives -10 and 10. A side and a
// size cannot describe uneven ends or a distance from the axis, so only ends shaped like these
// survive a round trip.
TEST(ScaleBarTicks, SideAndSizeSaveAsEnds)
{
    struct Case {
        TTickSide side;
        double size, convF, left, right;
    };
    const Case cases[] = {
        {TTickSide::Both, 0.10, 1.0, -10, 10},
        {TTickSide::Both, 0.254, 2.54, -10, 10},
        {TTickSide::Left, 0.25, 1.0, -25, 0},
        {TTickSide::Right, 0.25, 1.0, 0, 25},
    };
    for (const Case &c : cases) {
        const TTickEnds ends = StoreTickEnds({c.side, c.size}, c.convF);
        EXPECT_NEAR(ends.Left, c.left, 1e-9);
        EXPECT_NEAR(ends.Right, c.right, 1e-9);
        // What was saved opens again as the same choice.
        const TTickShown back = ShowTickEnds(ends, c.convF);
        EXPECT_EQ(back.Side, c.side);
        EXPECT_NEAR(back.Size, c.size, 1e-9);
    }
}

// Only the sign of the stored angle counts. A label stored at 45 opens as Up and is saved as 90,
// so opening and saving does not keep a slanted angle.
TEST(ScaleBarLabels, AngleOpensAsTurnAndSavesAsRightAngle)
{
    const struct {
        int stored;
        TLabelTurn turn;
        int saved;
    } cases[] = {{0, TLabelTurn::Horizontal, 0}, {1, TLabelTurn::Up, 90},   {45, TLabelTurn::Up, 90},
                 {90, TLabelTurn::Up, 90},        {-1, TLabelTurn::Down, -90}, {-90, TLabelTurn::Down, -90}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(LabelTurnOf(c.stored), c.turn);
        EXPECT_EQ(LabelAngleOf(LabelTurnOf(c.stored)), c.saved);
    }
}

// A position is shown as pixels / resolution * units per inch: 192 / 96 * 1.0 = 2.0. Going back
// reverses this and rounds to a whole pixel.
TEST(ScaleBarPosition, AxisPixelsConvertThroughTheDisplayUnit)
{
    EXPECT_DOUBLE_EQ(XposToDisplay(192, 1.0, 96), 2.0);
    EXPECT_DOUBLE_EQ(XposToDisplay(96, 2.54, 96), 2.54);
    EXPECT_EQ(DisplayToXpos(2.0, 1.0, 96), 192);
    EXPECT_EQ(DisplayToXpos(2.54, 2.54, 96), 96);
    // To the nearest pixel, halves to even.
    EXPECT_EQ(DisplayToXpos(1.25, 1.0, 2), 2);
    // 1.75 * 2 = 3.5 goes up to 4, whereas 2.5 above goes down to 2.
    EXPECT_EQ(DisplayToXpos(1.75, 1.0, 2), 4);
    // A shown value survives a round trip at another resolution.
    EXPECT_EQ(DisplayToXpos(XposToDisplay(137, 2.54, 120), 2.54, 120), 137);
    // Nonsense gives the left edge, never a wild position.
    EXPECT_EQ(DisplayToXpos(1.0, 0.0, 96), 0);
    // A resolution of 0 would make this a division by zero, so 0.0 is expected in place of an
    // infinity.
    EXPECT_DOUBLE_EQ(XposToDisplay(100, 1.0, 0), 0.0);
}

// Digits are counted after the given separator, less the zeros at the end: "0.50" has one and
// "0.00" none. With '.' as separator the text "0,25" has no fraction, so it gives 0. The blank
// after 5.5 is not a decimal.
TEST(ScaleBarDecimals, IncrementAsTypedWithoutTrailingZeros)
{
    const struct {
        const char *text;
        char sep;
        int decimals;
    } cases[] = {{"0.25", '.', 2}, {"0.50", '.', 1}, {"0.00", '.', 0}, {"10", '.', 0},   {"1.125", '.', 3},
                 {"0,25", ',', 2}, {"0,25", '.', 0}, {"2.", '.', 0},    {" 5.5 ", '.', 1}, {"", '.', 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TypedDecimals(QString::fromLatin1(c.text), QLatin1Char(c.sep)), c.decimals);
    }
}

// The arguments are left, top, right, the typed bottom and the aspect as width over height. The
// result is top + (right - left) / aspect, here 500 + 2000 / 2 = 1500.
TEST(PictureProportions, BottomFollowsWidthOverAspect)
{
    // 400 x 200 pixels from 1 to 3 inches at 0.5: 1.5 whatever the bottom held.
    EXPECT_EQ(KeptPictureBottom(1000, 500, 3000, 9999, 2.0), 1500);
    EXPECT_EQ(KeptPictureBottom(1000, 500, 3000, 0, 2.0), 1500);
    // Halves go to the even neighbour: 3 / 2 = 1.5 -> 2, 5 / 2 = 2.5 -> 2.
    EXPECT_EQ(KeptPictureBottom(0, 0, 3, 7, 2.0), 2);
    EXPECT_EQ(KeptPictureBottom(0, 0, 5, 7, 2.0), 2);
    // No usable aspect keeps the typed bottom.
    EXPECT_EQ(KeptPictureBottom(0, 0, 100, 77, 0.0), 77);
    // A negative aspect would put the bottom above the top, at -100, so it counts as unusable just
    // as zero does.
    EXPECT_EQ(KeptPictureBottom(0, 0, 100, 77, -1.0), 77);
}

// The sample lies one pixel inside the cell, from 11 to 109, which leaves a width of 98. At 50
// percent the right edge is 11 + 49 = 60, at 0 it meets the left edge, and 150 is held at the full
// width. Without useWidth the percentage is ignored.
TEST(PatternLegendSample, WidthFollowsPercentOnlyUpToAHundred)
{
    const TRect cell{10, 20, 110, 40};
    const struct {
        bool useWidth;
        int percent;
        int right;
    } cases[] = {{false, 50, 109}, {true, 150, 109}, {true, 100, 109}, {true, 50, 60}, {true, 0, 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent);
        const TRect r = PatternSampleRect(cell, c.useWidth, c.percent);
        EXPECT_EQ(r.Left, 11);
        EXPECT_EQ(r.Top, 21);
        EXPECT_EQ(r.Bottom, 39);
        EXPECT_EQ(r.Right, c.right);
    }
}

} // namespace
} // namespace wm
