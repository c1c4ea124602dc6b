// The arithmetic of the drawing tools and arrange commands at 96 pixels per inch:
// the bands a press, drag and release give per tool, default names, the dot tile,
// the nudge step, the Edit Item trimming and the align, spacing and snap targets.
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_text_columns.h"
#include "designer/designer_tools.h"
#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace wm {
namespace {

// The resolution handed to the tools under test. The expected pixels follow from it: 250
// thousandths of an inch are 250 * 96 / 1000 = 24 pixels.
constexpr int P = 96;

// Writes left, top, right and bottom as one text, so the tables can hold a band as a string and a
// failed comparison shows the whole rectangle at once.
std::string Edges(const TRect &r)
{
    return std::to_string(r.Left) + ' ' + std::to_string(r.Top) + ' ' + std::to_string(r.Right) + ' '
           + std::to_string(r.Bottom);
}

// A quarter-inch grid at 96 dpi: lines every 24 pixels.
int Quarter(int c) { return SnapIt(c, P, 1, 250); }

// The tools these tests draw with, as the designer registers them (the designer's
// own records are checked against its old tables in tests/designer_ui).
void RegisterTestTools()
{
    // Static storage keeps the records alive after this function returns, whatever RegisterTools
    // holds on to.
    static constexpr TToolInfo tools[] = {
        {ldStatText, "", "", "", false, true, true, "", bkBox, "", nullptr, true},
        {ldHdrSym, "", "", "", false, false, true, "", bkBox, "", nullptr, true},
        {ldHeadLine, "", "", "", false, true, true, "", bkFreeLine, "", nullptr, false},
        {ldHeadRect, "", "", "", false, false, true, "", bkBox, "", nullptr, false},
        {ldScaleBar, "", "", "", true, true, true, "ScaleBar", bkVertLine, "", nullptr, true},
        {ldCurve, "", "", "", true, false, true, "Curve", bkColumnFree, "", nullptr, true},
        {ldCrossFill, "", "", "", true, false, false, "CrossPlot", bkColumn, "", nullptr, true},
        {ldTextCol, "", "", "", true, false, false, "TextCol", bkColumn, "", nullptr, true},
        {ldAquifer, "", "", "", true, false, false, "Water Levels", bkColumn, "", nullptr, true},
        {ldHorzLine, "", "", "", true, true, false, "HorzLine", bkHorzLine, "", nullptr, true},
        {ldBodyLine, "", "", "", true, false, false, "", bkVertLine, "", nullptr, true},
    };
    RegisterTools(tools);
}

// A tool without a record, here dtSelect and ldOutline, gives a null pointer, so callers must test
// it before reading. The yes or no questions answer false for such a tool instead of failing. For
// the registered tools the answers follow the first flag of the record (body) and the third (free
// height).
TEST(ToolTable, ToolsAnswerFromTheirRecords)
{
    RegisterTestTools();
    EXPECT_EQ(ToolInfo(dtSelect), nullptr);
    EXPECT_EQ(ToolInfo(ldOutline), nullptr);
    EXPECT_EQ(ToolInfo(ldCurve)->Kind, ldCurve);
    EXPECT_TRUE(IsFreeHeightTool(ldCurve));
    EXPECT_TRUE(IsFreeHeightTool(ldHdrSym));
    EXPECT_FALSE(IsFreeHeightTool(ldTextCol));
    EXPECT_TRUE(IsBodyTool(ldTextCol));
    EXPECT_FALSE(IsBodyTool(ldHdrSym));
    EXPECT_FALSE(IsBodyTool(dtSelect));
}

// Runs the three steps in the order the mouse gives them, each taking the band the one before
// returned. The first expected text is the band right after the press, the second the finished
// band.
TEST(ToolBands, PressDragAndReleaseGiveTheBandOfEachTool)
{
    // A click has no size of its own, so the tool supplies one: the rectangle pressed at 10 20
    // gets 192 by 96 pixels and ends at 202 116. On the body a column takes its top and bottom
    // from the column limits, 4 and 200, and only its width from the pointer. In the snapped rows
    // 13 goes to 24, 37 to 48, and both 61 and 83 to 72, the nearest multiples of 24.
    struct Case {
        const char *what;
        TDesignTool tool;
        bool body;
        QPoint press, release;
        bool snap;
        const char *pressed, *made;
    } cases[] = {
        {"rectangle click on a header: 2 by 1 inch", ldHeadRect, false, {10, 20}, {10, 20}, false, "10 20 10 20",
         "10 20 202 116"},
        {"curve click on the body: 2 inch column 4 to 200", ldCurve, true, {50, 120}, {50, 120}, false,
         "50 4 50 200", "50 4 242 200"},
        {"curve dragged upwards still spans the column", ldCurve, true, {50, 150}, {90, 10}, false, "50 4 50 200",
         "50 4 90 200"},
        {"column dragged leftwards starts at the release", ldTextCol, true, {300, 100}, {120, 100}, false,
         "300 4 300 200", "120 4 300 200"},
        {"vertical line ends at the release x", ldBodyLine, true, {40, 60}, {75, 150}, false, "40 4 40 200",
         "75 4 75 200"},
        {"scale bar keeps no width", ldScaleBar, true, {40, 60}, {40, 90}, false, "40 4 40 200", "40 4 40 200"},
        {"horizontal line lies at 98", ldHorzLine, true, {30, 10}, {130, 170}, false, "30 98 30 98",
         "30 98 130 98"},
        {"free line keeps its direction", ldHeadLine, false, {200, 10}, {100, 80}, false, "200 10 200 10",
         "200 10 100 80"},
        {"narrow box gets one inch", ldHdrSym, false, {100, 10}, {100, 80}, false, "100 10 100 10",
         "100 10 196 80"},
        {"snapped free-height box", ldHeadRect, false, {13, 37}, {61, 83}, true, "24 48 24 48", "24 48 72 72"},
        {"snapped column: only x snaps", ldTextCol, true, {13, 37}, {61, 83}, true, "24 4 24 200", "24 4 72 200"},
    };
    RegisterTestTools();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // An empty function means no snapping, and the points are then expected back unchanged.
        const TSnapFn snap = k.snap ? TSnapFn(Quarter) : TSnapFn();
        TRect band = PressBand(k.tool, k.press, k.body, snap);
        EXPECT_EQ(Edges(band), k.pressed);
        // A click skips the drag step, so ReleaseBand gets the untouched press band together with
        // a true click flag. The same comparison of press and release decides both, which keeps
        // them in agreement.
        if (k.release != k.press)
            band = DragBand(k.tool, band, k.release, snap);
        EXPECT_EQ(Edges(ReleaseBand(k.tool, band, k.release == k.press, P, snap)), k.made);
    }
}

// The band during a drag may differ from the one the release makes. ldCurve is a free-height tool,
// so its bottom moves to the pointer at 150, while ldTextCol keeps the column's bottom at 200. The
// free line simply runs from the press to the pointer.
TEST(ToolBands, ADragShowsTheBandTheToolDrawsWhileMoving)
{
    RegisterTestTools();
    // A free-height column follows the pointer down while dragging, then ends as a column.
    const TRect band = DragBand(ldCurve, PressBand(ldCurve, {50, 60}, true, {}), {90, 150}, {});
    EXPECT_EQ(Edges(band), "50 4 90 150");
    EXPECT_EQ(Edges(DragBand(ldTextCol, PressBand(ldTextCol, {50, 60}, true, {}), {90, 150}, {})), "50 4 90 200");
    EXPECT_EQ(Edges(DragBand(ldHeadLine, PressBand(ldHeadLine, {5, 6}, false, {}), {90, 150}, {})), "5 6 90 150");
}

// NextEntityNumber turns a count of 1 into 2, and that number is appended to the default name in
// the tool's record. A cross plot needs three names, its own and one for each of two curves, told
// apart by _1 and _2. An empty default name or a missing record gives an empty list, not a list
// with an empty name.
TEST(DefaultNames, CountTheNewItemAndNameTheCrossPlotCurves)
{
    RegisterTestTools();
    EXPECT_EQ(DefaultEntityNames(ldCurve, NextEntityNumber(1)), QStringList{QStringLiteral("Curve2")});
    EXPECT_EQ(DefaultEntityNames(ldCrossFill, NextEntityNumber(3)),
              (QStringList{QStringLiteral("CrossPlot4"), QStringLiteral("CrossPlot4_1"), QStringLiteral("CrossPlot4_2")}));
    EXPECT_EQ(DefaultEntityNames(ldAquifer, 7), QStringList{QStringLiteral("Water Levels7")});
    EXPECT_TRUE(DefaultEntityNames(ldStatText, 5).isEmpty());
    EXPECT_TRUE(DefaultEntityNames(dtSelect, 5).isEmpty());
}

// Only pure red counts, so the result depends on the marks being drawn without blending.
int RedPixels(const QImage &image) { return test::CountColour(image, qRgb(255, 0, 0)); }

// One mark is three red pixels: the grid point, the pixel to its left and the one above. The
// tile's origin carries none. With spacing 24 a tile of 100 by 50 has columns at 24, 48, 72 and 96
// and rows at 24 and 48, hence 4 * 2 marks and 24 red pixels. A height of 20 is below the spacing
// and would hold no row, so it is doubled to 40 and gets the row at 24.
TEST(DotGrid, MarksEverySpacingAndStaysFinite)
{
    struct Case {
        const char *what;
        int w, h, grid, zoom;
        QSize size;
        int marks;
    } cases[] = {
        {"quarter inch at zoom 1: spacing 24", 100, 50, 250, 1, {100, 50}, 4 * 2},
        {"zoom 2 doubles the spacing", 100, 50, 250, 2, {100, 50}, 2 * 1},
        {"short tile doubled past the spacing", 100, 20, 250, 1, {100, 40}, 4 * 1},
        {"spacing under 2 pixels: no marks", 100, 50, 10, 1, {100, 50}, 0},
        {"grid 0: no marks, no loop", 30, 30, 0, 1, {30, 30}, 0},
        {"height 0 is not doubled", 30, 0, 250, 1, {30, 1}, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        QImage tile;
        BuildDotGrid(tile, k.w, k.h, k.grid, k.zoom, P);
        EXPECT_EQ(tile.size(), k.size);
        EXPECT_EQ(RedPixels(tile), 3 * k.marks);
    }
    QImage tile;
    BuildDotGrid(tile, 100, 50, 250, 1, P);
    EXPECT_EQ(tile.pixel(24, 24), qRgb(255, 0, 0));
    EXPECT_EQ(tile.pixel(23, 24), qRgb(255, 0, 0));
    EXPECT_EQ(tile.pixel(24, 23), qRgb(255, 0, 0));
    // The pixel to the right stays white, which pins the shape of the mark and not just its pixel
    // count.
    EXPECT_EQ(tile.pixel(25, 24), qRgb(255, 255, 255));
    // A rebuild at the same size clears the old marks.
    BuildDotGrid(tile, 100, 50, 5, 1, P);
    EXPECT_EQ(RedPixels(tile), 0);
}

// With Ctrl the step is the grid in pixels times the zoom, 24 * 2 = 48; without it the step is one
// pixel times the zoom. Up and down on the body give no offset at all, which a caller can tell
// apart from a move by zero.
TEST(Nudge, OnePixelOrOneGridStepTimesTheZoomAndNoUpDownOnTheBody)
{
    struct Case {
        TNudgeKey key;
        bool ctrl;
        int zoom;
        bool body;
        std::optional<QPoint> offset;
    } cases[] = {
        {nkRight, true, 1, true, QPoint(24, 0)},  {nkRight, true, 2, false, QPoint(48, 0)},
        {nkLeft, false, 2, true, QPoint(-2, 0)},  {nkLeft, false, 1, false, QPoint(-1, 0)},
        {nkUp, false, 1, false, QPoint(0, -1)},   {nkDown, true, 1, false, QPoint(0, 24)},
        {nkUp, false, 1, true, std::nullopt},     {nkDown, true, 2, true, std::nullopt},
    };
    for (const Case &k : cases)
        EXPECT_EQ(NudgeOffset(k.key, k.ctrl, 250, P, k.zoom, k.body), k.offset) << int(k.key) << k.ctrl << k.zoom;
}

// The results are positions in the selection, not items. The newest stand at its end, so four
// selected items keep positions 2 and 3, and a selection of two or fewer stays whole.
TEST(EditItem, KeepsTheTwoNewestOfTheSelection)
{
    EXPECT_EQ(EditItemKeeps(4), (std::vector<int>{2, 3}));
    EXPECT_EQ(EditItemKeeps(2), (std::vector<int>{0, 1}));
    EXPECT_EQ(EditItemKeeps(1), (std::vector<int>{0}));
    EXPECT_TRUE(EditItemKeeps(0).empty());
}

// Two boxes align by their pixel rectangles and keep their size: right edge 110 less a width of 40
// puts the left at 70. Two texts align by their anchor points, which offer no right or bottom. A
// text against a box uses the last rectangles, scaled as thousandths of an inch: the right edge is
// 1125 * 96 / 1000 = 108, not the pixel edge 110, and the text's own 1000 gives 96.
TEST(AlignEdges, BoxesTextsAndTextsAgainstABox)
{
    const TArrangeBox box{{10, 20, 110, 70}, false, {}, {125, 250, 1125, 750}};
    const TArrangeBox other{{200, 300, 240, 330}, false, {}, {}};
    const TArrangeBox text{{0, 0, 50, 20}, true, {30, 40}, {500, 1000, 500, 1000}};
    const TArrangeBox text2{{0, 0, 50, 20}, true, {70, 90}, {}};
    struct Case {
        const char *what;
        TAlignEdge edge;
        // The table refers to the boxes declared above and does not copy them, so they must
        // outlive it.
        const TArrangeBox &ref, &item;
        std::optional<QPoint> to;
        bool anchor;
    } cases[] = {
        {"box left", aeLeft, box, other, QPoint(10, 300), false},
        {"box top", aeTop, box, other, QPoint(200, 20), false},
        {"box right", aeRight, box, other, QPoint(70, 300), false},
        {"box bottom", aeBottom, box, other, QPoint(200, 40), false},
        {"text to text left", aeLeft, text2, text, QPoint(70, 40), true},
        {"text to text top", aeTop, text2, text, QPoint(30, 90), true},
        {"text to text right stays", aeRight, text2, text, std::nullopt, true},
        {"text to text bottom stays", aeBottom, text2, text, std::nullopt, true},
        {"text to box right: the box's right edge", aeRight, box, text, QPoint(108, 96), true},
        {"text to box bottom", aeBottom, box, text, QPoint(48, 72), true},
        {"text to box left", aeLeft, box, text, QPoint(12, 96), true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const std::optional<TAlignMove> move = AlignEdges(k.edge, k.ref, k.item, P);
        // Must stop the test on a mismatch, because k.to is dereferenced below on the strength of
        // move alone.
        ASSERT_EQ(move.has_value(), k.to.has_value());
        if (move) {
            EXPECT_EQ(move->Point, *k.to);
            EXPECT_EQ(move->Anchor, k.anchor);
        }
    }
}

// ArrangeOrder returns indices by rising position, and equal positions keep their input order: the
// two zeros at 1 and 3 come first, then 10 at 2 and 100 at 0.
TEST(Arrange, OrderSpacingAndSideBySide)
{
    EXPECT_EQ(ArrangeOrder({100, 0, 10, 0}), (std::vector<int>{1, 3, 2, 0}));
    // Only the items between the two ends get a target. Four items from 0 to 10 lie 3.33 apart, so
    // the inner two go to 3 and 7.
    EXPECT_EQ(EvenSpacingTargets(0, 100, 3), std::vector<int>{50});
    EXPECT_EQ(EvenSpacingTargets(0, 10, 4), (std::vector<int>{3, 7}));
    // Halves round to even.
    EXPECT_EQ(EvenSpacingTargets(0, 5, 3), std::vector<int>{2});
    // Two items have nothing between them, so nothing moves.
    EXPECT_TRUE(EvenSpacingTargets(0, 100, 2).empty());
    // The gap is the grid in pixels less twice the last argument: 0 - 10 = -10 and 24 - 10 = 14.
    // It may be negative, and items then overlap.
    EXPECT_EQ(SnapSideGap(0, P, 5), -10);
    EXPECT_EQ(SnapSideGap(250, P, 5), 14);
    // The first item stays and gets no target. Each next one starts at the previous item's new
    // left plus its width plus the gap: 0 + 40 - 10 = 30, then 30 + 30 - 10 = 50. The old
    // positions 50 and 500 do not matter.
    EXPECT_EQ(SnapSideTargets({0, 50, 500}, {40, 30, 20}, -10), (std::vector<int>{30, 50}));
    EXPECT_TRUE(SnapSideTargets({}, {}, 3).empty());
}

} // namespace
} // namespace wm
