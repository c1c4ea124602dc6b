// The ruler's arithmetic at 96 pixels per inch: where ticks, long ticks and
// labels fall for each measure and scale, the walk of a scrolled scale, and the
// margins.
#include "designer/ruler_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wm {
namespace {

// At this resolution an inch is 96 pixels and a centimetre about 37.8.
constexpr int kPpi = 96;

// A label of 0 means the tick has none, so this filter and the one in Labels pick the same ticks,
// and the two results match index by index.
std::vector<double> LabelPositions(const std::vector<TRulerTick> &ticks)
{
    std::vector<double> at;
    for (const TRulerTick &t : ticks)
        if (t.Label != 0)
            at.push_back(t.Pos);
    return at;
}

std::vector<long long> Labels(const std::vector<TRulerTick> &ticks)
{
    std::vector<long long> values;
    for (const TRulerTick &t : ticks)
        if (t.Label != 0)
            values.push_back(t.Label);
    return values;
}

// Long ticks are picked by their own flag, because a long tick need not carry a label: the origin
// and the half inches do not.
std::vector<double> LongPositions(const std::vector<TRulerTick> &ticks)
{
    std::vector<double> at;
    for (const TRulerTick &t : ticks)
        if (t.Long)
            at.push_back(t.Pos);
    return at;
}

// The size check must come first, since the loop reads got by the indices of want. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void ExpectPositions(const std::vector<double> &got, const std::vector<double> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "position " << i;
}

// The plain scales step by a third of an inch (32 pixels), half a centimetre or 25 pixels. The
// scaled inch steps by an eighth, 12 pixels, with a long tick at every fourth and a label at every
// eighth. The scaler divides the step, so 0.5 turns 12 into 24 and moves the label 1 from 96 to
// 192. The label values keep counting in the measure's own unit: 50 pixels then stand at position
// 100.
TEST(RulerScale, LabelsAndLongTicksFallWhereEachMeasureAndScaleSays)
{
    const double cm = kPpi / 2.54;
    struct Case {
        const char *what;
        TTickScale scale;
        double step;
        std::vector<double> labelsAt; // before 200 pixels
        std::vector<long long> labels;
        std::vector<double> longAt;
    } cases[] = {
        // Half centimetres truncated to 18 pixels: a label every 36.
        {"plain, centimetres", RulerTickScale(smmCentimetre, kPpi), 18, {36, 72, 108, 144, 180}, {1, 2, 3, 4, 5},
         {0, 36, 72, 108, 144, 180}},
        {"plain, inches", RulerTickScale(smmInch, kPpi), 32, {96, 192}, {1, 2}, {0, 96, 192}},
        {"plain, pixels", RulerTickScale(smmPixels, kPpi), 25, {50, 100, 150}, {50, 100, 150}, {0, 50, 100, 150}},
        // Not rounded: a label every 37.8 pixels.
        {"scaled 1, centimetres", ScaledRulerTickScale(smmCentimetre, kPpi, 1), cm / 2,
         {cm, 2 * cm, 3 * cm, 4 * cm, 5 * cm}, {1, 2, 3, 4, 5}, {0, cm, 2 * cm, 3 * cm, 4 * cm, 5 * cm}},
        // Long at every inch and at each half inch.
        {"scaled 1, inches", ScaledRulerTickScale(smmInch, kPpi, 1), 12, {96, 192}, {1, 2}, {0, 48, 96, 144, 192}},
        // Zoom 2: twice as far apart.
        {"scaled 0.5, inches", ScaledRulerTickScale(smmInch, kPpi, 0.5), 24, {192}, {1}, {0, 96, 192}},
        {"scaled 0.5, pixels", ScaledRulerTickScale(smmPixels, kPpi, 0.5), 50, {100}, {50}, {0, 100}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_NEAR(k.scale.Step, k.step, 1e-9);
        const std::vector<TRulerTick> ticks = RulerTicks(k.scale, 0, 200);
        ExpectPositions(LabelPositions(ticks), k.labelsAt);
        EXPECT_EQ(Labels(ticks), k.labels);
        ExpectPositions(LongPositions(ticks), k.longAt);
        ASSERT_FALSE(ticks.empty());
        // The stop is exclusive: a tick exactly at 200 would not belong to the strip.
        EXPECT_LT(ticks.back().Pos, 200);
        // The origin is still a long tick. Its number would be 0, the value that stands for no
        // label.
        EXPECT_EQ(ticks.front().Label, 0) << "the origin has no label";
    }
}

TEST(RulerScale, AScrolledScaleKeepsCountingFromItsOrigin)
{
    // The designer scrolled 100 pixels right at zoom 1: the scale starts at -100.
    const TTickScale inch = ScaledRulerTickScale(smmInch, kPpi, 1);
    // The arguments are the origin, the stop and the lowest position wanted. From -100 in steps of
    // 12 the ticks at -28 and before are left out, and -100 + 7 * 12 = -16 is the first kept.
    // Skipped ticks still count: label 1 stands at -100 + 96 = -4, and the long ticks stay 48
    // apart.
    const std::vector<TRulerTick> ticks = RulerTicks(inch, -100, 300, -20);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks.front().Pos, -20);
    EXPECT_NEAR(ticks.front().Pos, -16, 1e-9); // the first tick that can still show
    ExpectPositions(LabelPositions(ticks), {-4, 92, 188, 284});
    EXPECT_EQ(Labels(ticks), (std::vector<long long>{1, 2, 3, 4}));
    ExpectPositions(LongPositions(ticks), {-4, 44, 92, 140, 188, 236, 284});

    // Scrolled far: only what lies in the strip is walked.
    const std::vector<TRulerTick> far = RulerTicks(inch, -2'000'000'000.0, 300, -20);
    // The strip from -20 to 300 is 320 pixels wide, and 320 / 12 = 26.7 leaves room for at most 27
    // ticks. A walk that kept the ticks from the origin on would return millions.
    EXPECT_LE(far.size(), 27u);
    const std::vector<long long> farLabels = Labels(far);
    ASSERT_FALSE(farLabels.empty());
    // 2,000,000,000 / 96 is about 20.8 million inches, so the first label shown must already be
    // above 20 million.
    EXPECT_GT(farLabels.front(), 20'000'000);
}

TEST(RulerScale, ScalesThatAreNoNumberAboveZeroGiveNoTicks)
{
    // Dividing a step of 12 by these gives an infinity, -12, a NaN and 0. None of them can advance
    // a walk towards the stop in usable steps, so the result must be empty and the call must
    // return.
    for (double scaler : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(scaler);
        EXPECT_TRUE(RulerTicks(ScaledRulerTickScale(smmInch, kPpi, scaler), 0, 500).empty());
    }
    // Ticks closer than a pixel: more ticks than pixels, none drawn.
    EXPECT_TRUE(RulerTicks(ScaledRulerTickScale(smmInch, kPpi, 100), 0, 500).empty());
    // No screen resolution.
    EXPECT_TRUE(RulerTicks(RulerTickScale(smmCentimetre, 0), 0, 500).empty());
    // A stop before the start.
    EXPECT_TRUE(RulerTicks(RulerTickScale(smmPixels, kPpi), 100, 50).empty());
}

// The ruler is 300 by 25, and the vertical cases use the 300 as its thickness. A long tick is the
// thickness less the label size less 2: 25 - 12 - 2 = 11 and 300 - 18 - 2 = 280. A short one is
// about half of that. Ticks start from one edge and the label sits at the opposite one, so the two
// do not overlap: facing down, the tick covers 0 to 10 and the label begins at 25 - 12 = 13.
TEST(RulerScale, TicksAndLabelsStandOnTheEdgeTheRulerFaces)
{
    const QSize ruler(300, 25);
    const int th = 12, tw = 18;
    struct Case {
        TSMDirection direction;
        bool isLong;
        QRect tick;
        QPoint label;
    } cases[] = {
        {smdHorizontalUp, true, QRect(40, 14, 1, 11), QPoint(40, 0)},
        {smdHorizontalUp, false, QRect(40, 19, 1, 6), QPoint(40, 0)},
        {smdHorizontalDown, true, QRect(40, 0, 1, 11), QPoint(40, 13)},
        {smdHorizontalDown, false, QRect(40, 0, 1, 5), QPoint(40, 13)},
        {smdVerticalLeft, true, QRect(20, 40, 280, 1), QPoint(0, 40)},
        {smdVerticalLeft, false, QRect(160, 40, 140, 1), QPoint(0, 40)},
        {smdVerticalRight, true, QRect(0, 40, 280, 1), QPoint(282, 40)},
        {smdVerticalRight, false, QRect(0, 40, 140, 1), QPoint(282, 40)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.direction) + (k.isLong ? " long" : " short"));
        EXPECT_EQ(TickRect(k.direction, 40, k.isLong, ruler, th, tw), k.tick);
        EXPECT_EQ(LabelAnchor(k.direction, 40, ruler, th, tw), k.label);
    }
}

// The start margin begins after its offset, 15 to 15 + 30 = 45. The end margin is measured back
// from the ruler's length: 200 - 20 = 180, then 180 - 10 = 170. A margin of zero or less gives the
// empty span 0 to 0, not one at the offset or the far end.
TEST(RulerScale, MarginsLieBetweenTheirOffsetsAndScaleWithTheRuler)
{
    struct Case {
        const char *what;
        int offsetStart, marginStart, marginEnd, offsetEnd;
        double scaler;
        TMarginSpans want;
    } cases[] = {
        {"none", 0, 0, 0, 0, 1, {0, 0, 0, 0}},
        {"end only", 0, 0, 10, 0, 1, {0, 0, 190, 200}},
        {"end before an offset", 0, 0, 10, 20, 1, {0, 0, 170, 180}},
        {"start after an offset", 15, 30, 0, 0, 1, {15, 45, 0, 0}},
        {"at zoom 2", 15, 30, 10, 20, 0.5, {30, 90, 140, 160}},
        {"negative margins", 0, -5, -5, 0, 1, {0, 0, 0, 0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The length 200 is in screen pixels and stays as it is, while offsets and margins are
        // divided by the scaler. At 0.5 the offset 15 becomes 30 and the margin 30 becomes 60, so
        // the start span runs from 30 to 90.
        const TMarginSpans s = MarginSpans(200, k.offsetStart, k.marginStart, k.marginEnd, k.offsetEnd, k.scaler);
        EXPECT_EQ(s.StartFrom, k.want.StartFrom);
        EXPECT_EQ(s.StartTo, k.want.StartTo);
        EXPECT_EQ(s.EndFrom, k.want.EndFrom);
        EXPECT_EQ(s.EndTo, k.want.EndTo);
    }
}

} // namespace
} // namespace wm
