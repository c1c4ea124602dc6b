/*
 * Tests drawing routines by painting small in-memory pictures and checking their pixels, either
 * against fixed values or against a second picture drawn in a plainer way. Styled lines carry
 * their dash pattern from call to call in a phase variable, and styled rectangles and point lists
 * are expected to continue it in the same way. Further tests cover the thinning of dense point
 * lists, wavy lines, curve markers and a preview outline. Each Surface bundles a picture with its
 * painter and canvas, and Done closes the painter, so drawing has to be finished before it is
 * called.
 */
#include "resources/drawing_tools.h"

#include "image_probes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace wm {
namespace {

// Includes the alpha byte, because pixel() reports RGB32 pixels as fully opaque.
constexpr QRgb kWhite = 0xFFFFFFFF;

// A white 96-dpi picture with a canvas on it.
struct Surface {
    // The order of these three members matters. They are built as declared, painter on image and
    // canvas on painter, and destroyed in reverse, so the painter is gone before the picture it
    // paints on.
    QImage image;
    QPainter painter;
    TCanvas canvas;
    Surface(int w, int h) : image(makeImage(w, h)), painter(&image), canvas(painter) {}
    static QImage makeImage(int w, int h)
    {
        QImage i(w, h, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so without this fill neither ink boxes nor picture
        // comparisons would mean anything.
        i.fill(Qt::white);
        return i;
    }
    // The picture as drawn so far.
    QImage Done()
    {
        painter.end();
        return image;
    }
};

bool inked(const QImage &image, int x, int y) { return image.pixel(x, y) != kWhite; }

// One painted point of a styled line: a dotted line of one step paints its start
// point alone, in the shape the width gives (checked on its own below).
void stamp(TCanvas &canvas, int x, int y, int width)
{
    int phase = 0;
    DrawStyledLine(x, y, x + 1, y, 1000, phase, canvas, psDot, clBlack, width);
}

TEST(DrawStyledLine, DashPatternsScaleWithTheWidth)
{
    // Patterns are counted in steps and stretched by the width. A dash at width 1 repeats every 12
    // steps with ink on 0 to 6; at width 3 it repeats every 36 with ink on 0 to 18. Width 0
    // behaves like 1.
    struct Case {
        const char *what;
        TPenStyle style;
        int width;
        std::function<bool(int)> painted; // by point number along the line
    } cases[] = {
        {"1-pixel dash", psDash, 1, [](int k) { return k % 12 <= 6; }},
        {"0-pixel dash", psDash, 0, [](int k) { return k % 12 <= 6; }},
        {"3-pixel dash", psDash, 3, [](int k) { return k % 36 <= 18; }},
        {"1-pixel dot", psDot, 1, [](int k) { return k % 2 == 0; }},
        {"4-pixel dot", psDot, 4, [](int k) { return k % 8 == 0; }},
        {"1-pixel dash-dot", psDashDot, 1, [](int k) { return k % 12 <= 8 || k % 12 == 10; }},
        {"2-pixel dash-dot-dot", psDashDotDot, 2,
         [](int k) { return k % 24 <= 12 || k % 24 == 16 || k % 24 == 20; }},
    };
    const int length = 100, y = 10;
    for (const Case &c : cases) {
        Surface drawn(120, 24);
        int phase = 0;
        DrawStyledLine(0, y, length, y, 1000, phase, drawn.canvas, c.style, clBlack, c.width);
        // The phase comes back as the number of steps walked, 100 here, not reduced to a place
        // within the pattern.
        EXPECT_EQ(phase, length) << c.what;
        EXPECT_EQ(drawn.canvas.Pen.Style, c.style) << c.what;

        // The reference is stamped point by point wherever painted says so, which gives wide
        // points the same overlaps and rounded ends as the line under test.
        Surface expected(120, 24);
        for (int k = 0; k < length; ++k)
            if (c.painted(k))
                stamp(expected.canvas, k, y, c.width);
        EXPECT_EQ(drawn.Done(), expected.Done()) << c.what;
    }

    // The 1-pixel dash read off the pixels themselves: 0 to 6 of every 12.
    Surface s(40, 4);
    int phase = 0;
    DrawStyledLine(0, 1, 36, 1, 100, phase, s.canvas, psDash, clRed, 1);
    const QImage image = s.Done();
    // Step 36 would begin a new dash, so its white pixel also proves that a line leaves out its
    // end point.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(image.pixel(x, 1), x < 36 && x % 12 <= 6 ? qRgb(255, 0, 0) : kWhite) << x;
}

TEST(DrawStyledLine, WidthDecidesTheShapeOfEachPoint)
{
    // Widths 0 and 1 ink one pixel, 2 a box growing right and down, and 3 upwards an ellipse
    // around the point. For width 5, Half 2 and Odd 1 give bounds of 17 to 23, of which 17 to 21
    // are inked.
    struct Case {
        int width;
        QRect ink;
    } cases[] = {
        {0, QRect(20, 20, 1, 1)},
        {1, QRect(20, 20, 1, 1)},
        {2, QRect(20, 20, 2, 2)},
        // Ellipses inside (x - Half - Odd, y - Half - Odd) .. (x + Half + 1, y + Half + 1),
        // as wide as the line.
        {3, QRect(18, 18, 3, 3)},
        {5, QRect(17, 17, 5, 5)},
        {6, QRect(17, 17, 6, 6)},
    };
    for (const Case &c : cases) {
        Surface s(40, 40);
        int phase = 0;
        // A dot line of one step paints its start point only.
        DrawStyledLine(20, 20, 21, 20, 100, phase, s.canvas, psDot, clBlack, c.width);
        const QImage image = s.Done();
        EXPECT_EQ(test::InkBox(image), c.ink) << c.width;
        // The ink box is the same for a square and an ellipse; the white corner is what tells them
        // apart.
        if (c.width >= 5) {
            EXPECT_FALSE(inked(image, c.ink.left(), c.ink.top())) << "round, not square: " << c.width;
        }
    }
}

TEST(DrawStyledLine, OnePhaseContinuesThePatternAcrossSegments)
{
    // The break at 17 falls inside a dash (17 % 12 = 5), so a pattern that restarted there would
    // shift what follows and the pictures would differ.
    Surface joined(60, 10);
    int phase = 0;
    DrawStyledLine(0, 5, 17, 5, 100, phase, joined.canvas, psDashDot, clBlack, 1);
    EXPECT_EQ(phase, 17);
    DrawStyledLine(17, 5, 50, 5, 100, phase, joined.canvas, psDashDot, clBlack, 1);
    EXPECT_EQ(phase, 50);

    Surface whole(60, 10);
    int wholePhase = 0;
    DrawStyledLine(0, 5, 50, 5, 100, wholePhase, whole.canvas, psDashDot, clBlack, 1);
    EXPECT_EQ(joined.Done(), whole.Done());

    // A phase handed in starts the pattern part-way.
    Surface late(20, 4);
    // A dash has ink on steps 0 to 6 of 12. Starting at 7, the five steps 7 to 11 all fall into
    // the gap, so nothing is painted.
    phase = 7;
    DrawStyledLine(0, 1, 5, 1, 100, phase, late.canvas, psDash, clBlack, 1);
    EXPECT_EQ(test::InkBox(late.Done()), QRect());
}

TEST(DrawStyledRect, ThePatternRunsUnbrokenRoundTheCorners)
{
    // The sides are 27 and 17 steps long, neither a multiple of 12, so a pattern restarted at a
    // corner would show.
    const TRect r = MakeRect(2, 3, 29, 20);
    Surface s(40, 30);
    DrawStyledRect(r, s.canvas, psDash, clBlack, 1, true, clYellow);
    const QImage image = s.Done();

    // The outline in drawing order: top, right side, bottom, left side.
    QVector<QPoint> walk;
    // Each side leaves its last corner to the next one, so every corner is counted once: 27 + 17 +
    // 27 + 17 = 88 steps.
    for (int x = r.Left; x < r.Right; ++x) walk << QPoint(x, r.Top);
    for (int y = r.Top; y < r.Bottom; ++y) walk << QPoint(r.Right, y);
    for (int x = r.Right; x > r.Left; --x) walk << QPoint(x, r.Bottom);
    for (int y = r.Bottom; y > r.Top; --y) walk << QPoint(r.Left, y);
    for (int k = 0; k < walk.size(); ++k)
        EXPECT_EQ(image.pixel(walk[k]) == qRgb(0, 0, 0), k % 12 <= 6) << "step " << k;
    // Filled first, right and bottom edge left out of the fill.
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(28, 19), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(r.Right + 1, 10), kWhite);
}

TEST(DrawStyledLine, OnlyVerticalSegmentsAreCutToTheColumn)
{
    {
        Surface s(20, 450);
        int phase = 0;
        // The line is cut to 0 through 399, the column height being 400, before any step is
        // counted. Hence the phase is 400 and not 505.
        DrawStyledLine(5, -5, 5, 500, 400, phase, s.canvas, psDash, clBlack, 1);
        EXPECT_EQ(phase, 400);
        const QImage image = s.Done();
        EXPECT_TRUE(inked(image, 5, 0));   // the pattern starts at 0, not at -5
        EXPECT_FALSE(inked(image, 5, 7));
        EXPECT_TRUE(inked(image, 5, 399)); // point 399, the last, is 3 into a dash
        EXPECT_EQ(test::InkBox(image).bottom(), 399);
    }
    {
        Surface s(20, 450);
        int phase = 0;
        DrawStyledLine(5, -5, 5, 500, 400, phase, s.canvas, psSolid, clBlack, 1);
        // A solid line has no pattern, so it leaves the phase as it was.
        EXPECT_EQ(phase, 0);
        EXPECT_EQ(test::InkBox(s.Done()), QRect(5, 0, 1, 400));
    }
    {
        Surface s(20, 450);
        int phase = 0;
        // Ten across and 505 down: steps are counted along the longer direction. As the line is
        // not vertical it is not cut, and its ink runs on below 400.
        DrawStyledLine(0, -5, 10, 500, 400, phase, s.canvas, psDot, clBlack, 1);
        EXPECT_EQ(phase, 505);
        EXPECT_GT(test::InkBox(s.Done()).bottom(), 400);
    }
}

TEST(DrawStyledLine, OtherStylesDrawNothingAndKeepThePhase)
{
    for (TPenStyle style : {psClear, psInsideFrame}) {
        Surface s(20, 20);
        // Starts at 3 so that an untouched phase can be told from one reset to 0.
        int phase = 3;
        DrawStyledLine(0, 5, 15, 5, 100, phase, s.canvas, style, clBlack, 1);
        EXPECT_EQ(phase, 3);
        EXPECT_EQ(s.canvas.Pen.Style, style);
        EXPECT_EQ(test::InkBox(s.Done()), QRect());
    }
}

TEST(DrawStyledLine, FarEndsCostOnlyWhatShows)
{
    Surface s(40, 10);
    int phase = 0;
    // The length does not fit an int, so the phase cannot hold the step count; 4000000000 % 12
    // leaves 4. Walking each step would also take far too long for a 40-pixel picture.
    DrawStyledLine(-2000000000, 5, 2000000000, 5, 100, phase, s.canvas, psDash, clBlack, 1);
    // 4e9 steps; only the place in the pattern is handed on.
    EXPECT_EQ(phase, int(4000000000LL % 12));
    const QImage image = s.Done();
    // Pixel 0 is step 2000000000, which is place 8 of the pattern, in a gap. The first dash
    // therefore begins at x = 4.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(inked(image, x, 5), (2000000000LL + x) % 12 <= 6) << x;
}

TEST(DrawStyledPointList, APointAtMinXBreaksTheLine)
{
    // This x is a marker value, not a position: a point that carries it only separates the points
    // on either side.
    const int minX = -2147483647;
    for (TPenStyle style : {psSolid, psDash}) {
        Surface s(40, 40);
        // The break leaves two single points with no neighbour to connect to, so neither style
        // paints anything, and above all no line from (5, 5) to (30, 30).
        DrawStyledPointList(s.canvas, 1, style, clBlack, {{5, 5}, {minX, 20}, {30, 30}}, minX);
        EXPECT_EQ(test::InkBox(s.Done()), QRect()) << int(style);
    }

    // The phase carries over a skipped pair.
    Surface broken(60, 10);
    // The first piece takes 10 steps, so the second starts at phase 10, inside a gap. The
    // reference below gets the same by passing one phase through two calls.
    DrawStyledPointList(broken.canvas, 1, psDash, clBlack, {{0, 5}, {10, 5}, {minX, 5}, {20, 5}, {40, 5}}, minX);
    // A dashed list leaves the brush clear, unlike the solid list at the end of this test.
    EXPECT_EQ(broken.canvas.Brush.Style, bsClear);
    Surface direct(60, 10);
    int phase = 0;
    DrawStyledLine(0, 5, 10, 5, 100, phase, direct.canvas, psDash, clBlack, 1);
    DrawStyledLine(20, 5, 40, 5, 100, phase, direct.canvas, psDash, clBlack, 1);
    EXPECT_EQ(broken.Done(), direct.Done());

    // A solid list leaves the brush alone.
    Surface solid(40, 10);
    solid.canvas.Brush.Style = bsCross;
    DrawStyledPointList(solid.canvas, 1, psSolid, clBlack, {{0, 5}, {30, 5}}, minX);
    EXPECT_EQ(solid.canvas.Brush.Style, bsCross);
    // From 0 to 30 gives 30 pixels, as the end point is left out here too.
    EXPECT_EQ(test::InkBox(solid.Done()), QRect(0, 5, 30, 1));
}

TEST(DrawStyledPointList, RunsStrokedAsOneLineCoverTheSegmentsPixels)
{
    // A curve sampled more finely than the pixel rows, with breaks, wide and thin
    // pens, drawn segment by segment and as reduced runs.
    const int minX = -2147483647;
    QVector<QPoint> points;
    // At 0.37 rows a sample, two or three points share each pixel row, which gives the reduction
    // something to drop. The x values stay within 5 to 115 and y below 333, so the whole curve
    // fits the picture.
    for (int i = 0; i < 900; ++i) {
        const double y = i * 0.37;
        const int x = i % 97 == 50 ? minX : 60 + int(std::lround(40 * std::sin(i / 7.0) + 15 * std::sin(i / 1.3)));
        points.append(QPoint(x, int(std::floor(y))));
    }
    for (int width : {1, 2, 3, 5}) {
        SCOPED_TRACE(width);
        Surface direct(140, 340), runs(140, 340);
        // The setting belongs to no surface, so it is switched just before each drawing: off for
        // separate segments, on for reduced runs. It is left on when the test ends.
        SetDrawingShortcuts(false);
        DrawStyledPointList(direct.canvas, width, psSolid, clBlack, points, minX);
        SetDrawingShortcuts(true);
        DrawStyledPointList(runs.canvas, width, psSolid, clBlack, points, minX);
        const QImage a = direct.Done(), b = runs.Done();
        // Two blank pictures would also be equal, so there has to be ink before the comparison
        // counts.
        ASSERT_FALSE(test::InkBox(a).isEmpty());
        EXPECT_EQ(a, b);
    }
}

TEST(ReduceToPixelRows, KeepsTheWayInTheExtremesAndTheWayOut)
{
    struct Case {
        const char *what;
        QVector<QPoint> in, out;
    };
    // Of neighbouring points with the same y, the first, the least x, the greatest x and the last
    // stay, in their original order. In the third case row 0 has x values 5, 1, 3, 9, 4 and loses
    // only the 3. The first and last stay even when they coincide.
    const std::vector<Case> cases = {
        {"one point", {{3, 1}}, {{3, 1}}},
        {"rows of one or two points stay", {{1, 0}, {2, 0}, {5, 1}, {4, 2}}, {{1, 0}, {2, 0}, {5, 1}, {4, 2}}},
        {"least before greatest", {{5, 0}, {1, 0}, {3, 0}, {9, 0}, {4, 0}, {6, 1}},
         {{5, 0}, {1, 0}, {9, 0}, {4, 0}, {6, 1}}},
        {"greatest before least", {{5, 0}, {9, 0}, {1, 0}, {4, 0}}, {{5, 0}, {9, 0}, {1, 0}, {4, 0}}},
        {"extremes at the ends", {{1, 0}, {3, 0}, {2, 0}, {9, 0}}, {{1, 0}, {9, 0}}},
        {"a row met twice is two rows", {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {7, 0}},
         {{1, 0}, {3, 0}, {4, 1}, {5, 0}, {7, 0}}},
        {"all on one spot", {{2, 2}, {2, 2}, {2, 2}}, {{2, 2}, {2, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The reduction works in place, so it gets a copy and the table stays as written.
        QVector<QPoint> points = c.in;
        ReduceToPixelRows(points);
        EXPECT_EQ(points, c.out);
    }
}

TEST(DrawWavyPenLine, PointsRunLeftToRightShortOfTheEnd)
{
    // The ends are passed right to left, yet the points must come out with rising x.
    const QVector<QPointF> points = WavyLinePoints(100, 50, 0, 50, 2.0);
    // 120 points over 100 pixels lie 100 / 120, about 0.83, apart. The last has index 119 and so
    // sits one spacing short of 100.
    ASSERT_EQ(points.size(), 120);
    EXPECT_FLOAT_EQ(points.first().x(), 0.0f);
    EXPECT_NEAR(points.last().x(), 100.0 - 100.0 / 120, 1e-4);
    for (qsizetype i = 1; i < points.size(); ++i)
        EXPECT_LT(points[i - 1].x(), points[i].x());
    // Point 60 of 120 lies at x = 50, half way. Its offset from the line is the wave size times pi
    // / 3 times the sine, so a size of 2 swings about 2.09 at most.
    const QPointF p = points[60];
    EXPECT_NEAR(p.y(), 50 + 2.0 * std::sin(p.x() / 1.2) * std::numbers::pi / 3, 1e-4);

    // Nearly vertical: fewer than 2 points, so it is drawn straight.
    EXPECT_TRUE(WavyLinePoints(10, 0, 10, 80, 2.0).isEmpty());
}

TEST(DrawWavyPenLine, DrawsTheSameWhicheverEndComesFirst)
{
    TldPen pen;
    // The last argument is the wave size: 3.0 * pi / 3 gives the swing of about pi checked below.
    // The next test passes 0.0 to get a straight line.
    pen.MakePen(psSolid, clBlue, 2, 3.0);
    Surface forward(120, 100), backward(120, 100);
    DrawWavyPenLine(0, 50, 100, 50, forward.canvas, pen);
    DrawWavyPenLine(100, 50, 0, 50, backward.canvas, pen);
    const QImage image = forward.Done();
    EXPECT_EQ(image, backward.Done());
    const QRect ink = test::InkBox(image);
    EXPECT_LE(ink.top(), 48); // the wave reaches about pi above and below
    EXPECT_GE(ink.bottom(), 52);
    EXPECT_LE(ink.right(), 101);
}

TEST(DrawWavyPenLine, StraightPenDrawsOneSmoothedLine)
{
    TldPen pen;
    pen.MakePen(psSolid, clBlack, 1, 0.0);
    Surface level(120, 100);
    DrawWavyPenLine(0, 50, 100, 50, level.canvas, pen);
    const QImage image = level.Done();
    // Smoothing must not blur a level line of width 1: row 50 is fully black and the rows beside
    // it stay white.
    EXPECT_EQ(qGray(image.pixel(50, 50)), 0);
    EXPECT_FALSE(inked(image, 50, 49));
    EXPECT_FALSE(inked(image, 50, 51));

    // Slanted, the edges are blended.
    Surface slant(120, 100);
    DrawWavyPenLine(0, 0, 100, 37, slant.canvas, pen);
    // The canvas's own drawing stays aliased.
    EXPECT_FALSE(slant.canvas.Painter().testRenderHint(QPainter::Antialiasing));
    const QImage slanted = slant.Done();
    int blended = 0;
    for (int y = 0; y < slanted.height(); ++y)
        for (int x = 0; x < slanted.width(); ++x) {
            const int g = qGray(slanted.pixel(x, y));
            // Adds 1 for each grey strictly between black and white; an unsmoothed line would have
            // none.
            blended += g > 0 && g < 255;
        }
    EXPECT_GT(blended, 50);
}

TEST(DrawCurveSymbol, TriangleAndCrossedMarkers)
{
    Surface drawn(12, 12);
    DrawCurveSymbol(drawn.canvas, clRed, MakeRect(0, 0, 10, 10), csTriSolid, false);
    Surface expected(12, 12);
    expected.canvas.Pen.Color = Qt::red;
    expected.canvas.Brush.Color = Qt::red;
    // In a box of 10 the tip is at the top centre, and the base lies at y = 8, one pixel in from
    // each side.
    expected.canvas.Polygon(QVector<QPoint>{{5, 0}, {1, 8}, {9, 8}});
    EXPECT_EQ(drawn.Done(), expected.Done());

    // Clear markers are white inside; crossed ones add the plus.
    struct Case {
        TCurveSymbol symbol;
        bool plus;
    } cases[] = {{csSqClear, false}, {csSqCross, true}, {csCirCross, true}, {csDmdClear, false}, {csTriCross, true}};
    for (const Case &c : cases) {
        Surface s(14, 14);
        // Set beforehand so the check after the call can show that these markers leave the pen
        // width alone. The horizontal line further down leaves it at 2.
        s.canvas.Pen.Width = 1;
        DrawCurveSymbol(s.canvas, clBlack, MakeRect(0, 0, 12, 12), c.symbol, true);
        EXPECT_EQ(s.canvas.Pen.Width, 1);
        const QImage image = s.Done();
        // h = 6, k = 4: (6, 4)-(6, 8) and (4, 6)-(8, 6).
        EXPECT_EQ(qGray(image.pixel(6, 5)) == 0, c.plus) << int(c.symbol);
        EXPECT_EQ(qGray(image.pixel(5, 6)) == 0, c.plus) << int(c.symbol);
        // This pixel lies just beside the upright arm of the plus, so white here rules out a
        // filled marker or a thicker arm.
        EXPECT_EQ(image.pixel(7, 4), kWhite) << int(c.symbol);
    }

    Surface line(14, 14);
    DrawCurveSymbol(line.canvas, clBlack, MakeRect(0, 0, 12, 12), csHorzLine, false);
    EXPECT_EQ(line.canvas.Pen.Width, 2);
    const QRect ink = test::InkBox(line.Done());
    // The line runs through the middle of the 12-pixel box, at y = 6, and may cover up to three
    // rows.
    EXPECT_LE(ink.top(), 6);
    EXPECT_GE(ink.bottom(), 6);
    EXPECT_LE(ink.height(), 3);
}

TEST(TCurvePoly, TwelvePointsOfThePreviewOutline)
{
    // The box is 100 wide, so the x values read as percentages of the width. The y values are
    // fixed offsets from the top, except in the last two points, which take the bottom.
    const QVector<QPoint> leftRight = {{0, 0},   {20, 20},  {30, 40},  {50, 60},  {30, 80}, {60, 100},
                                       {80, 120}, {90, 140}, {70, 160}, {30, 180}, {20, 300}, {0, 300}};
    const TCurvePoly a(MakeRect(0, 0, 100, 300), true);
    EXPECT_EQ(QVector<QPoint>(std::begin(a.poly), std::end(a.poly)), leftRight);

    // The flag only moves the first and last points to the other side; the ten between them are
    // the same for both directions.
    QVector<QPoint> rightLeft = leftRight;
    rightLeft.first().setX(100);
    rightLeft.last().setX(100);
    const TCurvePoly b(MakeRect(0, 0, 100, 300), false);
    EXPECT_EQ(QVector<QPoint>(std::begin(b.poly), std::end(b.poly)), rightLeft);

    // The offsets are pixels whatever the height; the last two sit on the bottom.
    const TCurvePoly c(MakeRect(10, 50, 60, 90), true);
    // 30 percent of the width of 50 is 15. The offset of 180 still applies in a box only 40 high,
    // so this point lies well below the bottom at 90.
    EXPECT_EQ(c.poly[9], QPoint(10 + 15, 50 + 180));
    // 20 percent of 50 added to the left edge at 10 gives 20.
    EXPECT_EQ(c.poly[10], QPoint(20, 90));
}

} // namespace
} // namespace wm
