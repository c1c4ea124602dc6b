/*
 * Draws curves, cross fills and scale labels onto a small in-memory page and checks the result
 * pixel by pixel. A test fills a settings struct from one of the helper functions, changes the
 * fields it is about, and lets the engine draw inside Page::paint, which sets up the body's clip
 * regions. Probes through Page::at and Page::ink come afterwards, since the first probe ends the
 * painter and the page takes no more drawing. Expected values are worked out from the page's fixed
 * geometry, so a change to the page's scale or to the shared column moves the numbers in the
 * tests.
 */
#include "compile/wr_curve_engines.h"

#include "compile/wr_graphics.h"
#include "foundation/dn_text.h"
#include "foundation/hsv_color_conversion.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace wm {
namespace {

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;
// A TColor holds red in its low byte and blue in its high one, the reverse of QRgb, so 0x0000FF is
// red here. Compare pixels through rgbOf and not with these constants directly.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// The mask drops the alpha byte, as Page::at does for pixels, so that the two can be compared with
// ==.
QRgb rgbOf(TColor c) { return ToQColor(c).rgb() & 0xFFFFFF; }

// A 96 DPI page 400 by 600 pixels: body from 0.5 in to 5.5 in with 0.25 in
// margins (BodyRect rows 24..552, the depth clip rows 48..528), depths 0 to 50 at
// 10 per inch; the log ends at 100. The column runs from x 100 to 300.
class Page {
public:
    Page() : image(400, 600, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<TCanvas>(*painter);
        draw.SetCanvas(canvas.get());
        draw.SetDPI(96);
        draw.CurrPageRect = TRect{0, 0, 400, 600};
        // Depth units per inch: at 96 DPI one unit is 9.6 pixels, so depth 20 lies on row 48 + 192
        // = 240.
        draw.FYScale = 10;
        draw.FTotalDepth = 100;
        draw.CurrPage.Top = 0;
        draw.CurrPage.Base = 50;
        draw.CurrPage.BodyStart = 0.5;
        draw.CurrPage.BodyEnd = 5.5;
        draw.CurrPage.Margin = 0.25;
    }
    // Ends the painter on the first read, so finish all drawing on a page before probing it. Tests
    // that compare several drawings use a new Page for each.
    QRgb at(int x, int y)
    {
        if (painter->isActive())
            painter->end();
        return image.pixel(x, y) & 0xFFFFFF;
    }
    // Inside the page's clip regions, as the compiled log draws.
    void paint(const std::function<void()> &drawing)
    {
        const TBodyClipScope regions(draw);
        drawing();
        // Read while the clip scope is still alive, so it tells what the drawing itself left on
        // the painter and not what the scope's destructor does.
        clippedAfter = painter->hasClipping();
    }
    // The bounding box of every pixel that is not white, in x0..x1 - 1, y0..y1 - 1.
    QRect ink(int x0, int y0, int x1, int y1)
    {
        // A null rectangle united with a pixel gives that pixel's rectangle, so the box stays
        // empty when there is no ink. QRect's right() and bottom() are the last inked pixels, not
        // one past them.
        QRect box;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y) != kWhite)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // Members are destroyed in reverse order: the painter goes before the image it paints on, and
    // the canvas before the painter it refers to. Keep this order.
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
    TWRDraw draw;
    // Starts true so that a test expecting false fails if paint never ran.
    bool clippedAfter = true;
};

// 200 pixels wide, so x 150, 200 and 250 are its quarter, middle and three-quarter points. Its
// rows are those of the depth clip.
const TRect kColumn{100, 48, 300, 528};

// The common starting point: a solid black line one pixel wide and a red brush. Style picks how
// the curve is drawn; the tests below use 0 for a line, 2 for markers, 3 for blocks, 4 for a fill
// and 6 for a background fill.
TCurveDrawSettings curveSettings(std::uint8_t style)
{
    TCurveDrawSettings s;
    s.Column = kColumn;
    s.Style = style;
    s.Pen.Style = psSolid;
    s.Pen.Color = clBlack;
    s.Pen.Width = 1;
    s.BrushColor = kRed;
    return s;
}

// The engine lives wholly inside paint, because it draws through page.draw and needs the clip
// regions in place. Points are added in the order given, break markers among them, before the
// single DrawCurve.
void drawCurve(Page &page, const TCurveDrawSettings &settings, const QVector<QPoint> &points)
{
    page.paint([&] {
        TWRDrawCurve curve(page.draw, settings);
        for (const QPoint &p : points)
            curve.AddPoint(p);
        curve.DrawCurve();
    });
}

// ---- One curve ----------------------------------------------------------------------

TEST(WRDrawCurve, LineBreaksAtMarkersAndStaysInsideTheBodyDownToTheTotalDepth)
{
    Page page;
    // The first and last points lie outside the body on purpose: the line must be cut at rows 48
    // and 528, not dropped. The probes at 199 and 299 stand beside the gap, so a line joining 200
    // to 300 would show at 250 and 299.
    drawCurve(page, curveSettings(0),
              {{150, 0}, {150, 200}, CurveBreakPoint(250), {150, 300}, {150, 599}});
    EXPECT_FALSE(page.clippedAfter);
    EXPECT_EQ(page.at(150, 40), kWhite) << "above the body's depth clip";
    EXPECT_EQ(page.at(150, 48), kBlack);
    EXPECT_EQ(page.at(150, 199), kBlack);
    EXPECT_EQ(page.at(150, 250), kWhite) << "no segment reaches a break marker";
    EXPECT_EQ(page.at(150, 299), kWhite);
    EXPECT_EQ(page.at(150, 300), kBlack);
    EXPECT_EQ(page.at(150, 528), kBlack);
    EXPECT_EQ(page.at(150, 529), kWhite) << "below the page base";

    Page clear;
    TCurveDrawSettings s = curveSettings(0);
    // With a clear pen a plain line leaves no ink anywhere, although the brush is still red.
    s.Pen.Style = psClear;
    drawCurve(clear, s, {{150, 100}, {150, 300}});
    EXPECT_TRUE(clear.ink(0, 0, 400, 600).isEmpty());
}

TEST(WRDrawCurve, MarkersAreCentredSquaresSizedByTheColumnWidth)
{
    Page page;
    TCurveDrawSettings s = curveSettings(2);
    s.Symbol_size = 10; // of a 200-pixel column: half size 10
    s.Symbol_num = csSqSolid;
    s.Symbol_color = kBlue;
    drawCurve(page, s, {{200, 200}, CurveBreakPoint(300), {250, 400}});
    // A half size of 10 around 200 covers pixels 190 to 209: ten before the centre, and nine after
    // it besides the centre itself. That makes the box 20 wide, not 21.
    EXPECT_EQ(page.ink(150, 150, 300, 250), QRect(190, 190, 20, 20));
    EXPECT_EQ(page.at(200, 200), rgbOf(kBlue));
    EXPECT_EQ(page.ink(150, 380, 300, 420), QRect(240, 390, 20, 20));
    EXPECT_TRUE(page.ink(0, 280, 400, 320).isEmpty()) << "no marker for a break";
}

TEST(WRDrawCurve, BlockStepsAndStopsItsHorizontalAtABreak)
{
    Page page;
    // The path is down x 120 from row 100 to 150, across to 180, then down to the break at row
    // 200. It starts afresh at (160, 250), goes down to row 300 and across to 200.
    drawCurve(page, curveSettings(3), {{120, 100}, {180, 150}, CurveBreakPoint(200), {160, 250}, {200, 300}});
    EXPECT_EQ(page.at(120, 120), kBlack) << "down from the first point";
    EXPECT_EQ(page.at(150, 150), kBlack) << "across at the next point's row";
    EXPECT_EQ(page.at(180, 180), kBlack) << "down to the break marker's row";
    EXPECT_EQ(page.at(170, 200), kWhite) << "no step across to a break";
    EXPECT_EQ(page.at(160, 225), kWhite) << "nothing from a break marker";
    EXPECT_EQ(page.at(160, 275), kBlack);
    EXPECT_EQ(page.at(180, 300), kBlack);
}

TEST(WRDrawCurve, FillsCloseEachPieceBackToTheOriginEdge)
{
    struct Case {
        bool leftToRight;
        int filledX, emptyX; // probes beside the curve at x 200
    };
    for (const Case c : {Case{true, 150, 250}, Case{false, 250, 150}}) {
        Page page;
        TCurveDrawSettings s = curveSettings(4);
        // Without the outline, any ink found by the probes comes from the brush.
        s.Pen.Style = psClear;
        s.FillLeft2Right = c.leftToRight;
        // Two pieces, rows 100 to 200 and 300 to 400, each closed on its own. Were they closed as
        // one shape, the probe at row 250 would be red.
        drawCurve(page, s, {{200, 100}, {200, 200}, CurveBreakPoint(250), {200, 300}, {200, 400}});
        SCOPED_TRACE(c.leftToRight ? "left to right" : "right to left");
        EXPECT_EQ(page.at(c.filledX, 150), rgbOf(kRed));
        EXPECT_EQ(page.at(c.emptyX, 150), kWhite);
        EXPECT_EQ(page.at(c.filledX, 250), kWhite) << "the break splits the fill";
        EXPECT_EQ(page.at(c.filledX, 350), rgbOf(kRed));
        EXPECT_EQ(page.at(c.filledX, 450), kWhite);
        EXPECT_FALSE(page.clippedAfter);
    }
}

TEST(WRDrawCurve, RampFillsRunAcrossTheColumnOrDownByTheCurve)
{
    // Curve at x 200, the middle of the column: a ramp from red to blue is green there.
    const QVector<QPoint> points{{200, 100}, {200, 200}};
    Page across;
    TCurveDrawSettings s = curveSettings(4);
    s.Pen.Style = psClear;
    s.ColorStyle = csVariable;
    s.MinColor = kRed;
    s.MaxColor = kBlue;
    drawCurve(across, s, points);
    EXPECT_EQ(across.at(100, 150), rgbOf(kRed));
    // The ramp runs through the hues, from 0 for red to 240 for blue. A quarter of the way across,
    // at x 150, the hue is 60, which is yellow; mixing red and blue directly would give a purple.
    EXPECT_EQ(across.at(150, 150), rgbOf(HSVToRGB(60, 255, 255)));
    EXPECT_EQ(across.at(250, 150), kWhite);

    Page down;
    s.Vertical = true;
    drawCurve(down, s, points);
    // x 110 lies near the red end of the ramp across the column. Green there shows that the row
    // takes one colour from the curve's position at 200, not from the pixel's own.
    EXPECT_EQ(down.at(110, 150), rgbOf(kGreen)) << "each row in the colour at the curve";
    EXPECT_EQ(down.at(250, 150), kWhite) << "clipped to the fill";

    Page background;
    // The settings carry over from the page before, so Vertical has to be set back. Even so the
    // row is green at x 250, where a ramp across the column would have moved on towards blue. Rows
    // without curve, such as 250, stay white.
    s.Style = 6;
    s.Vertical = false;
    drawCurve(background, s, points);
    EXPECT_EQ(background.at(250, 150), rgbOf(kGreen)) << "background mode fills the whole row";
    EXPECT_EQ(background.at(250, 250), kWhite);
}

TEST(WRDrawCurve, TableFillsByRowOrByClip)
{
    // Band 1 (rows 48..300): 100..200 red, 200..300 blue; band 2 (300..528): 100..300 green.
    TScaledColors table(2);
    table[0].TopY = 48;
    table[0].BaseY = 300;
    // The second range is given from 300 down to 200: a range with its ends the other way round
    // must match just the same.
    table[0].Colors = {{100, 200, kRed}, {300, 200, kBlue}};
    table[1].TopY = 300;
    table[1].BaseY = 528;
    table[1].Colors = {{100, 300, kGreen}};
    TCurveDrawSettings s = curveSettings(4);
    s.Pen.Style = psClear;
    s.ColorStyle = csTable;
    s.Table = table;
    s.BrushColor = clBlack;
    // The curve stays at 250 through both bands, then leaves the column for 350. At row 150 it is
    // in the blue range, at row 350 in the green one, and at row 430 past the right edge at 300.
    const QVector<QPoint> points{{250, 100}, {250, 400}, {350, 420}, {350, 440}};

    Page rows;
    s.TabVert = true;
    drawCurve(rows, s, points);
    EXPECT_EQ(rows.at(150, 150), rgbOf(kBlue)) << "a row takes the colour at the curve";
    EXPECT_EQ(rows.at(260, 150), kWhite);
    EXPECT_EQ(rows.at(150, 350), rgbOf(kGreen));
    EXPECT_EQ(rows.at(150, 430), kWhite) << "a curve beyond the column leaves its rows empty";

    Page clipped;
    s.TabVert = false;
    drawCurve(clipped, s, points);
    // With TabVert off each pixel takes the colour of the range it lies in, so one row shows red
    // at 150 and blue at 220, up to the curve at 250.
    EXPECT_EQ(clipped.at(150, 150), rgbOf(kRed));
    EXPECT_EQ(clipped.at(220, 150), rgbOf(kBlue));
    EXPECT_EQ(clipped.at(260, 150), kWhite) << "clipped to the fill";
    EXPECT_EQ(clipped.at(150, 350), rgbOf(kGreen));

    Page background;
    s.Style = 6;
    drawCurve(background, s, points);
    // x 280 is to the right of the curve, where style 4 left the page white; here the row's colour
    // passes the curve.
    EXPECT_EQ(background.at(280, 150), rgbOf(kBlue)) << "background rows run across the column";

    // Outside every range the row takes the brush colour; a curve held on the
    // column's right edge still fills its rows.
    Page edge;
    s.Style = 4;
    s.TabVert = true;
    // The range now ends at 150 and the curve stands at 300, so no range holds it and the black
    // brush shows. 300 equals the column's right edge and still counts as inside, unlike the 350
    // above.
    s.Table[0].Colors = {{100, 150, kRed}};
    drawCurve(edge, s, {{300, 100}, {300, 200}});
    EXPECT_EQ(edge.at(150, 150), rgbOf(clBlack));
    EXPECT_EQ(edge.at(299, 150), rgbOf(clBlack));
}

// ---- Cross fill ---------------------------------------------------------------------

TCrossDrawSettings crossSettings()
{
    TCrossDrawSettings s;
    s.Column = kColumn;
    s.Curve1.Pen.Style = psClear;
    s.Curve1.Brush = {bsSolid, kRed};
    s.Curve1.FillLeft2Right = true;
    s.Curve2.Pen.Style = psClear;
    s.Curve2.Brush = {bsSolid, kBlue};
    s.Curve2.FillLeft2Right = false;
    s.Brush = {bsSolid, kGreen};
    return s;
}

void drawCross(Page &page, const TCrossDrawSettings &s, const QVector<QPoint> &one, const QVector<QPoint> &two)
{
    page.paint([&] {
        TWRCrossDraw cross(page.draw, s);
        // The closing edge is already set by the constructor, before any point is added: column
        // left, 100, for a fill from left to right, otherwise column right, 300.
        EXPECT_EQ(cross.CloseX_1, s.Curve1.FillLeft2Right ? kColumn.Left : kColumn.Right);
        for (const QPoint &p : one)
            cross.AddPoint_C1(p);
        for (const QPoint &p : two)
            cross.AddPoint_C2(p);
        cross.DrawCurves();
    });
}

TEST(WRCrossDraw, OverlapIsPaintedOnceInTheColumnsBrush)
{
    // Curve 1 at 220 fills to the left edge, curve 2 at 180 to the right edge:
    // they overlap between 180 and 220.
    const QVector<QPoint> one{{220, 100}, {220, 400}};
    const QVector<QPoint> two{{180, 100}, {180, 400}};
    Page page;
    drawCross(page, crossSettings(), one, two);
    EXPECT_EQ(page.at(140, 250), rgbOf(kRed));
    EXPECT_EQ(page.at(200, 250), rgbOf(kGreen));
    EXPECT_EQ(page.at(260, 250), rgbOf(kBlue));
    EXPECT_EQ(page.at(200, 450), kWhite);
    EXPECT_FALSE(page.clippedAfter);

    // Clear curve fills: only the overlap is painted.
    Page mid;
    // The overlap comes from the shapes of the two fills and not from what they painted, so it
    // must survive both curve brushes being clear.
    TCrossDrawSettings s = crossSettings();
    s.Curve1.Brush.Style = bsClear;
    s.Curve2.Brush.Style = bsClear;
    drawCross(mid, s, one, two);
    EXPECT_EQ(mid.at(200, 250), rgbOf(kGreen));
    EXPECT_EQ(mid.at(140, 250), kWhite);
    EXPECT_EQ(mid.at(260, 250), kWhite);

    // Apart: no overlap, and the gap between them stays white.
    Page apart;
    // Curve 1 fills 100 to 150 and curve 2 fills 250 to 300, so the areas never meet.
    drawCross(apart, crossSettings(), {{150, 100}, {150, 400}}, {{250, 100}, {250, 400}});
    EXPECT_EQ(apart.at(120, 250), rgbOf(kRed));
    EXPECT_EQ(apart.at(200, 250), kWhite);
    EXPECT_EQ(apart.at(280, 250), rgbOf(kBlue));
}

TEST(WRCrossDraw, FillsKeepToTheBodyAndLinesLeaveTheClosingEdgesOut)
{
    TCrossDrawSettings s = crossSettings();
    s.Curve1.Pen = TldPen{psSolid, clBlack, 1, 0.0};
    Page page;
    // Curve 1 runs from above the page to below it; curve 2 has no points.
    drawCross(page, s, {{220, 0}, {220, 599}}, {});
    EXPECT_EQ(page.at(140, 10), kWhite) << "above the body";
    EXPECT_EQ(page.at(140, 30), kWhite) << "the margin above the body stays clear";
    EXPECT_EQ(page.at(140, 50), rgbOf(kRed)) << "the fill reaches the body's top";
    EXPECT_EQ(page.at(140, 540), kWhite) << "the margin below the body stays clear";
    EXPECT_EQ(page.at(140, 560), kWhite) << "below the body";
    EXPECT_EQ(page.at(220, 250), kBlack) << "the curve's own line";
    EXPECT_EQ(page.at(220, 540), kWhite) << "the line keeps to the depth clip";
    // x 100 is the edge the fill closes to. The black pen outlining the whole shape would turn it
    // black.
    EXPECT_EQ(page.at(100, 250), rgbOf(kRed)) << "no line along the closing edge";
}

TEST(WRCrossDraw, FillsStopAtTheColumnBase)
{
    // A column whose data end above the body's bottom: nothing is filled below it.
    TCrossDrawSettings s = crossSettings();
    // Row 450 is still inside the body's clip, which runs to 528, so the column's bottom alone can
    // keep it white.
    s.Column.Bottom = 400;
    Page page;
    drawCross(page, s, {{220, 0}, {220, 599}}, {});
    EXPECT_EQ(page.at(140, 300), rgbOf(kRed));
    EXPECT_EQ(page.at(140, 450), kWhite);
}

TEST(WRCrossDraw, HatchedFillsLieOverWhite)
{
    TCrossDrawSettings s = crossSettings();
    s.Curve1.Brush = {bsCross, kRed};
    Page page;
    // With the curve on the right edge the fill covers the whole column, and the sampled block of
    // 160 by 200 pixels lies well inside it.
    drawCross(page, s, {{300, 100}, {300, 400}}, {});
    int red = 0, white = 0, other = 0;
    for (int y = 150; y < 350; ++y)
        for (int x = 120; x < 280; ++x) {
            const QRgb c = page.at(x, y);
            (c == rgbOf(kRed) ? red : c == kWhite ? white : other)++;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, red) << "a cross hatch leaves most of the area to the background";
    EXPECT_EQ(other, 0);
}

// ---- Scale labels -------------------------------------------------------------------

TCurveLegend legendSettings(int labels)
{
    TCurveLegend l;
    l.labels = labels;
    l.decimals = 0;
    l.font.Name = QStringLiteral("Liberation Sans");
    l.font.Height = -12;
    l.Transparency = true;
    return l;
}

// A legend line drawn on the row 200 of a column: the ink above that row and the
// width of a "0" in the legend's font.
struct TLegendLine {
    QRect ink;
    int digit = 0;
};

// Draws one record on a fresh page and returns its ink and digit width. Depth 15.8 lies on row 48
// + 151.68, rounded to 200, so the record's depth and row agree.
TLegendLine legendLine(const TCurveLegend &settings, double lo, double hi, bool linear, const TRect &column = kColumn,
                       bool leftMin = true)
{
    Page page;
    TLegendLine line;
    page.paint([&] {
        TWRCurveLegend legend(page.draw, column, settings, lo, hi, linear, leftMin);
        EXPECT_GT(legend.Height, 0);
        // Measured after the legend is built, because it is the legend that puts its font on the
        // canvas; before that the width would belong to another font.
        line.digit = page.canvas->TextWidth(QStringLiteral("0"));
        legend.ChangeList.append(TLegendRecord(15.8, 200, lo, hi));
        legend.DrawLegends();
    });
    line.ink = page.ink(0, 0, 400, 600);
    return line;
}

// The x where each label's ink starts along the row, labels told apart by a
// blank of more than three pixels.
QVector<int> labelStarts(const QImage &image, int y0, int y1)
{
    QVector<int> starts;
    // Starts above the limit so that ink in the very first column counts as a label. After ink it
    // takes four blank columns to begin a new one; three or fewer are taken as the space between
    // digits.
    int blank = 4;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = y0; y < y1 && !inked; ++y)
            inked = (image.pixel(x, y) & 0xFFFFFF) != kWhite;
        if (inked && blank > 3)
            starts.append(x);
        blank = inked ? 0 : blank + 1;
    }
    return starts;
}

TEST(WRCurveLegend, WritesAFullLineOrOnlyItsFirstLabel)
{
    // Allows 40 pixels past the first column inside the edge, while a full line must reach beyond
    // 260. The wide gap keeps the test independent of exact font widths.
    const int firstOnly = 101 + 40; // a single short label ends well before this
    struct Case {
        const char *what;
        int labels;
        double lo, hi;
        bool linear;
        bool full; // labels across the column
    };
    // A logarithmic scale needs positive, finite limits and enough range: 1 to 2 is only 0.3 of a
    // decade. Where that fails, or a linear line has fewer than two labels, the first label must
    // still appear.
    const Case cases[] = {
        {"linear, five labels", 5, 0, 100, true, true},
        {"linear, one label per line", 1, 0, 100, true, false},
        {"linear, no labels from a damaged file", 0, 0, 100, true, false},
        {"linear, negative count", -3, 0, 100, true, false},
        // As many as the column has pixels; more cannot be told apart.
        {"linear, a count from a damaged file", 2000000000, 0, 100, true, true},
        {"log, three decades", 5, 1, 1000, false, true},
        {"log, under half a decade", 5, 1, 2, false, false},
        {"log, minimum of 0", 5, 0, 100, false, false},
        {"log, negative maximum", 5, 1, -100, false, false},
        {"log, infinite maximum", 5, 1, HUGE_VAL, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TLegendLine line = legendLine(legendSettings(c.labels), c.lo, c.hi, c.linear);
        const QRect &box = line.ink;
        ASSERT_FALSE(box.isEmpty()) << "the first label is always written";
        // A linear line starts a digit inside the edge, a logarithmic one a pixel.
        const int inset = c.linear ? line.digit : 1;
        EXPECT_NEAR(box.left(), kColumn.Left + inset, 2) << "where the first label starts";
        EXPECT_LE(box.bottom(), 199) << "labels stand on the record's row";
        EXPECT_GE(box.top(), 180);
        if (c.full) {
            EXPECT_GT(box.right(), 260);
            EXPECT_LE(box.right(), kColumn.Right - inset) << "where the last label ends";
        } else {
            EXPECT_LT(box.right(), firstOnly);
        }
    }
}

// Linear end labels keep a digit from the column's edges; logarithmic labels
// start a pixel inside the left edge and step a whole number of pixels a decade,
// the last ending at the right edge. The labels between spread evenly.
TEST(WRCurveLegend, LabelsRunAcrossTheColumnAndTheLabelsBetweenSpreadEvenly)
{
    struct Case {
        const char *what;
        int labels;
        double lo, hi;
        bool linear, leftMin;
        int angle;
    };
    // Each case gives five labels: 0, 25, 50, 75 and 100 on the linear scale, and 1 to 10,000 over
    // four decades on the logarithmic one.
    const Case cases[] = {
        {"linear, minimum at the left", 5, 0, 100, true, true, 0},
        {"linear, minimum at the right", 5, 0, 100, true, false, 0},
        {"log, minimum at the left", 5, 1, 10000, false, true, 0},
        {"log, minimum at the right", 5, 1, 10000, false, false, 0},
        // A turned label is a line of text wide, whatever its length.
        {"linear, turned", 5, 0, 100, true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TCurveLegend settings = legendSettings(c.labels);
        settings.angle = c.angle;
        Page page;
        int digit = 0;
        page.paint([&] {
            TWRCurveLegend legend(page.draw, kColumn, settings, c.lo, c.hi, c.linear, c.leftMin);
            digit = page.canvas->TextWidth(QStringLiteral("0"));
            legend.ChangeList.append(TLegendRecord(15.8, 300, c.lo, c.hi));
            legend.DrawLegends();
        });
        const QRect box = page.ink(0, 0, 400, 600);
        ASSERT_GT(digit, 2);
        if (c.linear) {
            EXPECT_GE(box.left(), kColumn.Left + digit);
            EXPECT_LE(box.right(), kColumn.Right - digit - 1);
            EXPECT_GT(box.right(), kColumn.Right - 2 * digit - page.canvas->TextHeight(QStringLiteral("0")));
        } else {
            EXPECT_GE(box.left(), kColumn.Left + 1);
            EXPECT_LT(box.left(), kColumn.Left + digit);
            EXPECT_LE(box.right(), kColumn.Right - 1);
            EXPECT_GT(box.right(), kColumn.Right - digit);
        }

        // The rows reach to both sides of the record's row 300, since upright labels stand above
        // it and turned ones hang below it.
        const QVector<int> starts = labelStarts(page.image, 200, 500);
        ASSERT_EQ(starts.size(), 5);
        // Five starts have four gaps between them. The size is asserted first, so first and last
        // exist and the spacing means what it says.
        const double spacing = (starts.last() - starts.first()) / 4.0;
        for (int k = 1; k < 4; ++k)
            EXPECT_NEAR(starts[k], starts.first() + k * spacing, 2) << "label " << k;
    }
}

// Labels printed over each other read as other numbers ("1001,000"): those that
// would stand closer than a blank's width to a written neighbour are left out,
// never the first, and the last only when it would touch the first.
TEST(WRCurveLegend, LabelsThatWouldTouchAreLeftOutFromBetweenTheEnds)
{
    // Gives n + 1 labels, from 1 up to 10 to the power n: decades(3) is 1, 10, 100 and 1,000.
    const auto decades = [](int n) {
        QStringList labels;
        double v = 1;
        for (int k = 0; k <= n; ++k, v *= 10)
            labels.append(FloatToStrDec(v, 0));
        return labels;
    };
    QStringList hundreds;
    for (int v = 0; v <= 1000; v += 100)
        hundreds.append(FloatToStrDec(v, 0));
    struct Case {
        const char *what;
        TRect column;
        bool linear;
        QStringList line; // every label of the line, in order
        int fewest, most; // words written
    };
    // Where the number that fits depends on the font, a case gives a range. At least 2 means both
    // ends are written, and a maximum one below the label count means at least one label was left
    // out: 6 of 7, and 10 of 11.
    const Case cases[] = {
        {"four decades with room for all", TRect{100, 48, 330, 528}, false, decades(3), 4, 4},
        {"six decades on a narrow column", TRect{100, 48, 200, 528}, false, decades(6), 2, 6},
        {"eleven linear labels on a narrow column", TRect{100, 48, 200, 528}, true, hundreds, 2, 10},
        {"two ends that cannot both stand", TRect{100, 48, 150, 528}, false, decades(5), 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        QVector<int> widths;
        int blank = 0;
        const double lo = QString(c.line.first()).remove(QLatin1Char(',')).toDouble();
        const double hi = QString(c.line.last()).remove(QLatin1Char(',')).toDouble();
        page.paint([&] {
            // The count matters for the linear case, where 11 labels over 0 to 1000 give steps of
            // 100, matching the hundreds list.
            TWRCurveLegend legend(page.draw, c.column, legendSettings(int(c.line.size())), lo, hi, c.linear, true);
            for (const QString &label : c.line)
                widths.append(page.canvas->TextWidth(label));
            blank = page.canvas->TextWidth(QStringLiteral(" "));
            legend.ChangeList.append(TLegendRecord(15.8, 300, lo, hi));
            legend.DrawLegends();
        });
        // Words along the row: ink apart by at least a blank. Two labels closer
        // than that make one word as wide as no label.
        QVector<QPair<int, int>> words;
        int gap = blank;
        for (int x = 0; x < page.image.width(); ++x) {
            bool inked = false;
            for (int y = 270; y < 300 && !inked; ++y)
                inked = (page.image.pixel(x, y) & 0xFFFFFF) != kWhite;
            if (!inked) {
                ++gap;
                continue;
            }
            // One pixel less than a blank is still accepted as a separation. With a blank of 4, a
            // gap of 3 starts a new word and a gap of 2 extends the current one.
            if (gap >= blank - 1 || words.isEmpty())
                words.append({x, x});
            words.last().second = x;
            gap = 0;
        }
        ASSERT_GE(words.size(), c.fewest);
        EXPECT_LE(words.size(), c.most);
        const auto wide = [&](int k) { return words[k].second - words[k].first + 1; };
        // Ink is usually a little narrower than the measured text width, which includes the space
        // around the glyphs, hence the 3 pixels of tolerance.
        for (int k = 0; k < words.size(); ++k)
            EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [&](int w) { return std::abs(w - wide(k)) <= 3; }))
                << "word " << k << " of " << wide(k) << " pixels is no label";
        EXPECT_NEAR(wide(0), widths.first(), 3) << "the first label";
        // When a case allows a single word, the last label may have given way to the first, so its
        // width is not checked.
        if (c.fewest > 1) {
            EXPECT_NEAR(wide(int(words.size()) - 1), widths.last(), 3) << "the last label";
        }
        EXPECT_LE(words.last().second, c.column.Right);
    }
}

TEST(WRCurveLegend, AColumnTooNarrowForBothEndLabelsWritesTheFirstAlone)
{
    // Both ends would need about six digit widths: one of margin on each side, one for "0" and
    // three for "100". The column has 30 pixels.
    const TRect narrow{100, 48, 130, 528};
    const TLegendLine line = legendLine(legendSettings(5), 0, 100, true, narrow);
    ASSERT_FALSE(line.ink.isEmpty());
    EXPECT_GE(line.ink.left(), narrow.Left + line.digit);
    // "0" alone: one digit wide.
    EXPECT_LE(line.ink.width(), line.digit);
}

TEST(WRCurveLegend, DrawsRecordsInDepthOrderAndPutsTheCanvasBack)
{
    Page page;
    QVector<TLegendRecord> drawn;
    // Starts at a value the check rejects, so the test cannot pass without reading the canvas.
    int orientation = -1;
    page.paint([&] {
        TCurveLegend settings = legendSettings(2);
        settings.angle = 1;
        TWRCurveLegend legend(page.draw, kColumn, settings, 0, 100, true, false);
        // Given in the order 30, 10, 20. DrawLegends sorts the list itself, which is why the copy
        // taken afterwards is expected as 10, 20, 30.
        legend.ChangeList = {TLegendRecord(30, 336, 0, 100), TLegendRecord(10, 144, 0, 100),
                             TLegendRecord(20, 240, 0, 100)};
        legend.DrawLegends();
        drawn = legend.ChangeList;
        // Read while the legend still exists, so DrawLegends must have put the orientation back
        // itself, without help from a destructor.
        orientation = page.canvas->Font.Orientation;
    });
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(drawn[0].Depth, 10);
    EXPECT_EQ(drawn[1].Depth, 20);
    EXPECT_EQ(drawn[2].Depth, 30);
    EXPECT_EQ(orientation, 0) << "the turned font is not left on the canvas";
    EXPECT_FALSE(page.clippedAfter);
    // A turned label reads downwards from its row: taller than wide.
    const QRect first = page.ink(100, 100, 160, 190);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_GT(first.height(), first.width());
    EXPECT_EQ(TLegendCompare::Compare(drawn[0], drawn[1]), -1);
    EXPECT_EQ(TLegendCompare::Compare(drawn[1], drawn[1]), 0);
    EXPECT_EQ(TLegendCompare::Compare(drawn[2], drawn[1]), 1);
}

} // namespace
} // namespace wm
