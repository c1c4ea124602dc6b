#include "resources/pattern_design_math.h"

#include <gtest/gtest.h>

#include <Qt>

namespace wm {
namespace {

TEST(PatternDesignMath, MousePointsMapAndSnapWithHalvesToEven)
{
    // A 1510-pixel square keeps the arithmetic readable: pixel 5 + x is unit x.
    constexpr int W = 1500, H = 1500;
    struct Case {
        QPoint pattern;
        QPoint snapped;
    } cases[] = {
        {{1249, 251}, {1200, 300}},
        {{1250, 350}, {1200, 400}},
        {{1150, 50}, {1200, 0}},
        {{0, 1500}, {0, 1500}},
    };
    for (const Case &c : cases) {
        const QPoint mouse = PatternPointToDesign(c.pattern, W, H);
        EXPECT_EQ(DesignPointToPattern(mouse, W, H), c.pattern);
        EXPECT_EQ(SnapToGrid(DesignPointToPattern(mouse, W, H)), c.snapped);
    }
    // On a smaller area the screen point moves onto the snapped point.
    EXPECT_EQ(PatternPointToDesign({1200, 300}, 300, 300), QPoint(245, 235));
    EXPECT_EQ(DesignPointToPattern({245, 235}, 300, 300), QPoint(1200, 300));
}

TEST(PatternDesignMath, AClickWithoutDraggingDrawsTwentyUnitsAroundThePoint)
{
    struct Case {
        QPoint press, release;
        TRect expected; // Left, Top (largest Y), Right, Bottom
    } cases[] = {
        {{500, 500}, {500, 500}, {490, 510, 510, 490}},
        {{600, 200}, {400, 800}, {400, 800, 600, 200}},
        {{400, 300}, {700, 300}, {390, 310, 710, 290}},
    };
    for (const Case &c : cases) {
        const TRect r = DrawnShapeBounds(c.press, c.release);
        EXPECT_EQ(r.Left, c.expected.Left);
        EXPECT_EQ(r.Top, c.expected.Top);
        EXPECT_EQ(r.Right, c.expected.Right);
        EXPECT_EQ(r.Bottom, c.expected.Bottom);
    }
}

TEST(PatternDesignMath, PastesStepRightAndUpAndWrapNearTheEdge)
{
    TPasteOffsets offsets;
    // A graphic whose copy would reach X 1510 lands 100 units right of itself.
    EXPECT_EQ(offsets.PlaceGraphic(TRect{1000, 600, 1410, 500}), QPoint(100, 0));
    offsets.Advance();
    EXPECT_EQ(offsets.X, 200);
    EXPECT_EQ(offsets.Y, 100);
    // The next paste continues from there.
    EXPECT_EQ(offsets.PlaceGraphic(TRect{0, 100, 100, 0}), QPoint(200, 100));
    // A graphic that fits keeps the offset; one reaching above 1500 wraps the rest.
    TPasteOffsets second;
    EXPECT_EQ(second.PlaceGraphic(TRect{0, 1300, 100, 1200}), QPoint(100, 100));
    EXPECT_EQ(second.PlaceGraphic(TRect{0, 1450, 100, 1400}), QPoint(100, 0));
    EXPECT_EQ(second.PlaceGraphic(TRect{0, 100, 100, 0}), QPoint(100, 0));
}

TEST(PatternDesignMath, OptionsSizeKeepsTheCentre)
{
    QPoint v0(400, 400), v1(600, 800);
    const TShapeSize size = ShapeSizeOf(v0, v1);
    EXPECT_DOUBLE_EQ(size.Width, 2.0);
    EXPECT_DOUBLE_EQ(size.Height, 4.0);
    ResizeShapeAroundCentre(v0, v1, 1.0, size.Height);
    EXPECT_EQ(v0, QPoint(450, 400));
    EXPECT_EQ(v1, QPoint(550, 800));
    // Half sizes round halves to even: 0.25 x 100 / 2 = 12.5 -> 12.
    ResizeShapeAroundCentre(v0, v1, 0.25, 0.5);
    EXPECT_EQ(v0, QPoint(488, 575));
    EXPECT_EQ(v1, QPoint(512, 625));
}

TEST(PatternDesignMath, PreviewTilesAndNudges)
{
    EXPECT_EQ(PreviewTileSize({1500, 1500}, 3), QSize(281, 281));
    EXPECT_EQ(PreviewTileSize({1500, 800}, 2.5), QSize(188, 100)) << "2.5 rounds to 2";
    EXPECT_EQ(PreviewTileSize({0, 800}, 3).width(), 0);
    struct Case {
        int key;
        bool ctrl, alt;
        QPoint delta;
    } cases[] = {
        {Qt::Key_Right, true, false, {50, 0}},  {Qt::Key_Down, false, true, {0, -100}},
        {Qt::Key_Left, false, false, {-10, 0}}, {Qt::Key_Up, false, false, {0, 10}},
        {Qt::Key_A, false, false, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NudgeDelta(c.key, c.ctrl, c.alt), c.delta) << c.key;
}

} // namespace
} // namespace wm
