/*
 * Checks where grid lines and curve legend labels fall, to the pixel, and how the grids and the
 * legend are stored as XML. The drawing tests paint onto a small in-memory page through a canvas,
 * then scan a row or column for the pen colours and compare the positions found with worked lists.
 * The XML tests write sample objects, read them back and compare them field by field, and feed in
 * odd or invalid text. A new legend takes its font from shared settings, so the layout tests fix
 * the font themselves.
 */
#include "resources/grids.h"

#include "foundation/dna.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "image_probes.h"
#include "test_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace wm {
namespace {

using Positions = std::vector<int>;

// qRgb gives full alpha, which is also what pixel() returns for an RGB32 image, so the colours can
// be compared directly.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// A white page at a given resolution, drawn on through a canvas.
struct Page {
    QImage image;
    Page(int width, int height, int dpi = 96, QRgb fill = kWhite) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(fill);
        // QImage stores dots per metre: 96 / 0.0254 rounds to 3780 and 300 / 0.0254 to 11811. The
        // pen width test depends on this value reaching the canvas.
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    // Painter and canvas live just for the call. The painter has to end before the image is read,
    // so positions are collected after draw returns and a canvas must not be kept beyond it.
    void draw(const std::function<void(TCanvas &)> &f)
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        f(canvas);
    }
    // The x (or y) of every pixel in the given colour along row y (or column x).
    Positions inRow(int y, QRgb color) const
    {
        // Positions come out in ascending order, so the expected lists have to be sorted as well.
        // A line several pixels wide gives one entry for each pixel.
        Positions result;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                result.push_back(x);
        return result;
    }
    Positions inColumn(int x, QRgb color) const
    {
        Positions result;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == color)
                result.push_back(y);
        return result;
    }
    QRect ink(QRgb background = kWhite) const { return test::InkBox(image, background); }
    int count(QRgb color) const { return test::CountColour(image, color); }
};

// Both ends are included when the step lands on them: range(20, 380, 20, {100, 200, 300}) gives
// 20, 40, 60, 80, 120 and so on up to 380. The step has to be positive, or the loop does not end.
Positions range(int first, int last, int step, const Positions &except = {})
{
    Positions result;
    for (int v = first; v <= last; v += step)
        if (std::find(except.begin(), except.end(), v) == except.end())
            result.push_back(v);
    return result;
}

// Grids with solid pens, majors red and minors blue, so each line is known by colour.
THorzGrid colouredHorzGrid()
{
    THorzGrid grid;
    grid.plotted = true;
    grid.majPen.MakePen(psSolid, clRed, 0, 0);
    grid.minPen.MakePen(psSolid, clBlue, 0, 0);
    return grid;
}

TVertGrid colouredVertGrid()
{
    TVertGrid grid;
    grid.plotted = true;
    grid.majPen.MakePen(psSolid, clRed, 0, 0);
    grid.minPen.MakePen(psSolid, clBlue, 0, 0);
    return grid;
}

// ---- Value-axis grid ----------------------------------------------------------------

TEST(HorzGrid, NewGridDrawsOnlyWhenPlottedWithSolidMajorsAndDottedMinors)
{
    // With 10 minor and 5 major divisions over 100 pixels the pitches are 10 and 20, so every
    // second minor position coincides with a major and is left to it.
    THorzGrid grid;
    EXPECT_EQ(grid.min, 10);
    EXPECT_EQ(grid.maj, 5);
    EXPECT_TRUE(grid.linear);
    EXPECT_EQ(grid.minPen.Style, psDot);

    // The page is one pixel wider than the grid, so a line drawn on the right edge at x 100 would
    // be caught. The expected lists have none at either edge.
    Page page(101, 6);
    page.draw([&](TCanvas &c) { grid.DrawGrid(MakeRect(0, 0, 100, 6), c, 0, 100, true); });
    // Until plotted is set, drawing leaves the page untouched.
    EXPECT_TRUE(page.ink().isNull());

    grid.plotted = true;
    page.draw([&](TCanvas &c) { grid.DrawGrid(MakeRect(0, 0, 100, 6), c, 0, 100, true); });
    const QRgb black = qRgb(0, 0, 0);
    // Majors fill their column; each minor starts its dots afresh on the top row.
    EXPECT_EQ(page.inRow(1, black), Positions({20, 40, 60, 80}));
    // Row 0 shows both kinds of line because the dots start there; row 1 falls in the gap between
    // dots and shows the solid majors alone.
    EXPECT_EQ(page.inRow(0, black), Positions({10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(page.inColumn(10, black), Positions({0, 2, 4}));
    EXPECT_EQ(page.inColumn(20, black), Positions({0, 1, 2, 3, 4, 5}));
}

TEST(HorzGrid, LinearLinesSitAtRoundedFractionsOfTheWidth)
{
    // A line sits at left + width * k / divisions, for k from 1 up to one less than the division
    // count. One division therefore gives no line, and a count of zero gives none either.
    struct Case {
        int left, width, min, maj;
        Positions majors, minors;
    } cases[] = {
        {0, 100, 10, 5, {20, 40, 60, 80}, {10, 30, 50, 70, 90}},
        {7, 100, 10, 5, {27, 47, 67, 87}, {17, 37, 57, 77, 97}},
        // No majors: the minors stand alone.
        {0, 100, 4, 0, {}, {25, 50, 75}},
        // Thirds against sixths: minors at 17, 33, 50, 67, 83 less the majors at 33, 67.
        {0, 100, 6, 3, {33, 67}, {17, 50, 83}},
        // Rounding to even: 12.5 and 37.5 become 12 and 38.
        {0, 50, 4, 1, {}, {12, 25, 38}},
        {0, 100, 0, 0, {}, {}},
    };
    for (const Case &c : cases) {
        THorzGrid grid = colouredHorzGrid();
        grid.min = c.min;
        grid.maj = c.maj;
        Page page(c.left + c.width + 1, 4);
        // The value bounds of 0 and 1 play no part in a linear grid: the first case gives the same
        // positions as the test above, which passes 0 and 100.
        page.draw([&](TCanvas &cv) { grid.DrawGrid(MakeRect(c.left, 0, c.left + c.width, 4), cv, 0, 1, true); });
        EXPECT_EQ(page.inRow(2, kRed), c.majors) << c.min << "/" << c.maj;
        EXPECT_EQ(page.inRow(2, kBlue), c.minors) << c.min << "/" << c.maj;
    }
}

TEST(HorzGrid, ADivisionCountFarAboveThePixelsDrawsEachPixelOnceAndQuickly)
{
    THorzGrid grid = colouredHorzGrid();
    // Still within a 32-bit int, but a pitch of 100 / 2,000,000,000 pixels, so the drawing has to
    // advance by pixel and not by division.
    grid.min = 2000000000;
    // A step per division would run past the test's time limit.
    Page page(101, 3);
    page.draw([&](TCanvas &c) { grid.DrawGrid(MakeRect(0, 0, 100, 3), c, 0, 1, true); });
    // The first step rounds to the left edge; the last lands on the right edge,
    // where the fifth major position skips it.
    EXPECT_EQ(page.inRow(1, kBlue), range(0, 99, 1, {20, 40, 60, 80}));
    EXPECT_EQ(page.inRow(1, kRed), Positions({20, 40, 60, 80}));
}

// Adds the same offsets to the start of each decade, so three starts and eight offsets give 24
// positions. The result is sorted as long as the offsets stay below the distance between starts.
Positions logMinors(const Positions &decadeStarts, const Positions &offsets)
{
    Positions result;
    for (int start : decadeStarts)
        for (int o : offsets)
            result.push_back(start + o);
    return result;
}

TEST(HorzGrid, LogarithmicLinesFollowTheDecades)
{
    // These are the logarithms of 2 to 9 times the 100 pixels of a decade, rounded: log10(2) =
    // 0.301 gives 30 and log10(9) = 0.954 gives 95. At 75 pixels a decade the same values give 23
    // to 72, and mirrored they are 100 - 95 = 5 up to 100 - 30 = 70.
    const Positions leftToRight = {30, 48, 60, 70, 78, 85, 90, 95};
    struct Case {
        const char *what;
        double minV, maxV;
        bool lft2Rt;
        Positions majors, minors;
    } cases[] = {
        {"1 to 1000", 1, 1000, true, {0, 100, 200, 300}, logMinors({0, 100, 200}, leftToRight)},
        {"reversed bounds", 1000, 1, true, {0, 100, 200, 300}, logMinors({0, 100, 200}, leftToRight)},
        // A lower bound of 0 or less counts as 0.1: four decades of 75 pixels.
        {"minV 0", 0, 1000, true, {0, 75, 150, 225, 300},
         logMinors({0, 75, 150, 225}, {23, 36, 45, 52, 58, 63, 68, 72})},
        {"minV negative", -4, 1000, true, {0, 75, 150, 225, 300},
         logMinors({0, 75, 150, 225}, {23, 36, 45, 52, 58, 63, 68, 72})},
        // Right to left the minors run mirrored, and everything lies the decade count
        // (here 3 pixels) to the right, so the last major falls outside.
        {"right to left", 1, 1000, false, {3, 103, 203},
         logMinors({3, 103, 203}, {5, 10, 15, 22, 30, 40, 52, 70})},
        {"equal bounds", 10, 10, true, {}, {}},
        {"less than half a decade", 1, 3, true, {}, {}},
        {"maxV 0", 1, 0, true, {}, {}},
        {"maxV negative", 1, -10, true, {}, {}},
        {"maxV infinite", 1, INFINITY, true, {}, {}},
        {"maxV not a number", 1, NAN, false, {}, {}},
    };
    for (const Case &c : cases) {
        THorzGrid grid = colouredHorzGrid();
        grid.linear = false;
        // Ten pixels wider than the grid, so the major on the right edge at 300 is seen, as would
        // be one shifted past it.
        Page page(310, 4);
        page.draw([&](TCanvas &cv) { grid.DrawGrid(MakeRect(0, 0, 300, 4), cv, c.minV, c.maxV, c.lft2Rt); });
        EXPECT_EQ(page.inRow(2, kRed), c.majors) << c.what;
        EXPECT_EQ(page.inRow(2, kBlue), c.minors) << c.what;
    }
}

TEST(HorzGrid, OneDashPhaseRunsThroughAllLinesOfALogarithmicGrid)
{
    // Differs from the linear grid, where each dotted line starts its pattern again at the top.
    THorzGrid grid = colouredHorzGrid();
    grid.linear = false;
    grid.minPen.MakePen(psDot, clBlue, 0, 0);
    Page page(310, 5);
    page.draw([&](TCanvas &c) { grid.DrawGrid(MakeRect(0, 0, 300, 5), c, 1, 1000, true); });
    // Five points per line: the phase is odd at the start of every second minor line.
    EXPECT_EQ(page.inColumn(30, kBlue), Positions({0, 2, 4}));
    // The first line used up five points of a pattern of one on and one off, so this one begins on
    // a gap and shows rows 1 and 3. After ten points the next line starts on a dot again.
    EXPECT_EQ(page.inColumn(48, kBlue), Positions({1, 3}));
    EXPECT_EQ(page.inColumn(60, kBlue), Positions({0, 2, 4}));
    // The solid majors leave the phase alone: the ninth minor line (x 130) starts even.
    EXPECT_EQ(page.inColumn(130, kBlue), Positions({0, 2, 4}));
}

TEST(HorzGrid, PenWidthsFollowTheCanvasResolution)
{
    for (bool linear : {true, false}) {
        THorzGrid grid = colouredHorzGrid();
        grid.linear = linear;
        // Width 1 is a screen measure that is scaled by the resolution of the canvas when drawing.
        grid.majPen.Width = 1;
        // Four major lines either way: 70, 130, 190, 250 or 10, 110, 210, 310.
        Page screen(330, 4, 96);
        // Counting red columns gives lines times width: 4 x 1 here and 4 x 3 on the page at 300
        // dots per inch. The grid starts at x 10 and the page ends beyond 310, so a line three
        // pixels wide is not cut off at either side.
        screen.draw([&](TCanvas &c) { grid.DrawGrid(MakeRect(10, 0, 310, 4), c, 1, 1000, true); });
        EXPECT_EQ(screen.inRow(2, kRed).size(), 4u) << linear;
        // MulDiv(1, 300, 96) = 3 pixels per line.
        Page printer(330, 4, 300);
        printer.draw([&](TCanvas &c) { grid.DrawGrid(MakeRect(10, 0, 310, 4), c, 1, 1000, true); });
        EXPECT_EQ(printer.inRow(2, kRed).size(), 12u) << linear;
    }
}

// ---- Depth grid ------------------------------------------------------------------------

TEST(VertGrid, LinesSitAtDepthStepsAcrossTheColumn)
{
    // The major lines stay at 100, 200 and 300 for a height of 400, whether maj is 50, 1e9 or
    // 1e300. The value of maj sets the minor pitch instead: 100 * 10 / 50 = 20 pixels. With maj at
    // 0 the value of min is taken as the pitch in pixels, so 25 gives lines at 25 and 50, and 1
    // stops after a hundred lines.
    struct Case {
        const char *what;
        double min, maj;
        int height;
        Positions majors, minors;
    } cases[] = {
        // The step at 400 falls on the fourth major position and is skipped too.
        {"new grid", 10, 50, 400, {100, 200, 300}, range(20, 380, 20, {100, 200, 300})},
        {"no majors, at least two minors", 25, 0, 60, {}, {25, 50}},
        {"no majors, at most a hundred minors", 1, 0, 400, {}, range(1, 100, 1)},
        {"no minor step", -1.7e308, 50, 400, {100, 200, 300}, {}},
        {"ratio beyond any count", 1e-300, 1e300, 400, {100, 200, 300}, {}},
        // Far more steps than rows: every row once, less the major positions.
        {"minor step far below a pixel", 1, 1e9, 400, {100, 200, 300}, range(0, 399, 1, {100, 200, 300})},
    };
    for (const Case &c : cases) {
        TVertGrid grid = colouredVertGrid();
        grid.min = c.min;
        grid.maj = c.maj;
        // One row more than the column, so a line on its bottom edge would be seen.
        Page page(6, c.height + 1);
        page.draw([&](TCanvas &cv) { grid.DrawGrid(MakeRect(0, 0, 6, c.height), cv); });
        EXPECT_EQ(page.inColumn(3, kRed), c.majors) << c.what;
        EXPECT_EQ(page.inColumn(3, kBlue), c.minors) << c.what;
    }

    TVertGrid hidden = colouredVertGrid();
    hidden.plotted = false;
    Page page(6, 60);
    page.draw([&](TCanvas &c) { hidden.DrawGrid(MakeRect(0, 0, 6, 60), c); });
    EXPECT_TRUE(page.ink().isNull());
}

TEST(VertGrid, PenWidthsAreUsedAsStored)
{
    TVertGrid grid = colouredVertGrid();
    // At 300 dots per inch this still gives one row for each line, whereas THorzGrid would scale
    // the same width to three.
    grid.majPen.Width = 1;
    Page page(6, 401, 300);
    page.draw([&](TCanvas &c) { grid.DrawGrid(MakeRect(0, 0, 6, 400), c); });
    EXPECT_EQ(page.inColumn(3, kRed), Positions({100, 200, 300}));
}

// ---- XML -------------------------------------------------------------------------------

QStringList childNames(const TXmlNode &node)
{
    // Names are kept in document order, so comparing the whole list checks the order and also
    // rules out extra elements.
    QStringList names;
    for (const TXmlNode &child : node.children())
        names << XmlName(child);
    return names;
}

TEST(GridXml, ElementsAreWrittenInTheirOrderWithInvariantNumbers)
{
    // The user's notation must not reach the file.
    test::ScopedLocale german(QStringLiteral("de_DE"));
    // German notation swaps the comma and the point, so a number formatted with the user's
    // settings would differ from the texts expected below.
    TXmlDocument doc;
    TXmlNode root = doc.append_child("COLUMN");

    THorzGrid().SaveToXML(root);
    const TXmlNode horz = XmlFindChild(root, "HORZGRID");
    ASSERT_TRUE(horz);
    EXPECT_EQ(childNames(horz), QStringList({"PLOT", "MIN", "MAJ", "MAJPEN", "MINPEN", "LINEAR"}));
    EXPECT_EQ(XmlChildText(horz, "PLOT"), "false");
    EXPECT_EQ(XmlChildText(horz, "MIN"), "10");
    EXPECT_EQ(XmlChildText(horz, "LINEAR"), "true");
    // The pen style is stored as a number; 2 is psDot, the style a new minor pen has.
    EXPECT_EQ(XmlAttribute(XmlFindChild(horz, "MINPEN"), "STYLE"), "2");
    EXPECT_TRUE(XmlFindChild(XmlFindChild(horz, "MAJPEN"), "COLOR"));

    TVertGrid vert;
    // Floating values are written with grouping commas and at least one decimal, as "1,000.0",
    // while 0.125 keeps its three decimals. The integer counts of the horizontal grid carry no
    // decimal part.
    vert.maj = 1000;
    vert.min = 0.125;
    vert.SaveToXML(root);
    const TXmlNode v = XmlFindChild(root, "VERTGRID");
    EXPECT_EQ(childNames(v), QStringList({"PLOT", "MIN", "MAJ", "MAJPEN", "MINPEN", "DEPTH"}));
    EXPECT_EQ(XmlChildText(v, "MIN"), "0.125");
    EXPECT_EQ(XmlChildText(v, "MAJ"), "1,000.0");
    EXPECT_EQ(XmlChildText(v, "DEPTH"), "true");

    TCurveLegend().SaveToXML(root);
    const TXmlNode legend = XmlFindChild(root, "LEGEND");
    EXPECT_EQ(childNames(legend), QStringList({"ENABLED", "FONT", "INTERVAL", "LABELS", "ANGLE", "TRANSPARENT",
                                               "DECIMALS", "ONCHANGE", "OFFSET"}));
    EXPECT_EQ(XmlChildText(legend, "INTERVAL"), "100.0");
    EXPECT_EQ(XmlChildText(legend, "OFFSET"), "5.0");
    EXPECT_EQ(XmlChildText(legend, "LABELS"), "5");
    EXPECT_TRUE(XmlFindChild(XmlFindChild(legend, "FONT"), "FONTSTYLE"));
}

// The wave flag is off when comparing after CopyFrom, which leaves the wave amplitude of the
// target pens alone.
void expectSamePen(const TldPen &a, const TldPen &b, bool wave, const char *what)
{
    EXPECT_EQ(a.Style, b.Style) << what;
    EXPECT_EQ(a.Color, b.Color) << what;
    EXPECT_EQ(a.Width, b.Width) << what;
    if (wave) {
        EXPECT_EQ(a.WaveAmp, b.WaveAmp) << what;
    }
}

// The counts and switches differ from those of a new grid (10, 5, true, false), so a field that is
// not stored or not copied makes the comparison fail.
THorzGrid sampleHorz()
{
    THorzGrid g;
    g.min = 7;
    g.maj = 3;
    g.majPen.MakePen(psDashDot, 0x123456, 3, 2.5);
    g.minPen.MakePen(psDash, 0x00FF00, 2, 0);
    g.linear = false;
    g.plotted = true;
    return g;
}

TVertGrid sampleVert()
{
    TVertGrid g;
    g.min = 1234.5;
    // A very small value that would come back as 0 if it were written with too few decimals. The
    // 1234.5 above also passes through the grouping comma.
    g.maj = 0.000000001;
    g.majPen.MakePen(psDashDotDot, 0xFF0000, 4, 1.25);
    g.minPen.MakePen(psSolid, 0x0000FF, 1, 0);
    g.plotted = true;
    g.UseDepth = false;
    return g;
}

// The number and switch values differ from a new legend's defaults, and the font fields are set
// explicitly because a new legend would bring whatever font was used last.
TCurveLegend sampleLegend()
{
    TCurveLegend l;
    l.enabled = true;
    l.depth_interval = 12345.678;
    l.labels = 7;
    l.font.Name = QStringLiteral("Liberation Mono");
    SetFontPointSize(l.font, 11);
    l.font.Color = QColor(10, 20, 30);
    l.font.Style = fsBold | fsUnderline;
    l.angle = -90;
    l.Transparency = true;
    l.decimals = 3;
    l.on_change = false;
    l.offset = -2.5;
    return l;
}

void expectSame(const THorzGrid &a, const THorzGrid &b, bool wave)
{
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.maj, b.maj);
    expectSamePen(a.majPen, b.majPen, wave, "horz major");
    expectSamePen(a.minPen, b.minPen, wave, "horz minor");
    EXPECT_EQ(a.linear, b.linear);
    EXPECT_EQ(a.plotted, b.plotted);
}

void expectSame(const TVertGrid &a, const TVertGrid &b, bool wave)
{
    EXPECT_EQ(a.min, b.min);
    // Doubles are compared exactly, so the written text has to carry enough digits to give back
    // the identical value.
    EXPECT_EQ(a.maj, b.maj);
    expectSamePen(a.majPen, b.majPen, wave, "vert major");
    expectSamePen(a.minPen, b.minPen, wave, "vert minor");
    EXPECT_EQ(a.plotted, b.plotted);
    EXPECT_EQ(a.UseDepth, b.UseDepth);
}

void expectSame(const TCurveLegend &a, const TCurveLegend &b)
{
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.depth_interval, b.depth_interval);
    EXPECT_EQ(a.labels, b.labels);
    EXPECT_EQ(a.font.Name, b.font.Name);
    // The height is compared directly, so a rounding change between point size and height would be
    // noticed.
    EXPECT_EQ(a.font.Height, b.font.Height);
    EXPECT_EQ(a.font.Color, b.font.Color);
    EXPECT_EQ(a.font.Style, b.font.Style);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.Transparency, b.Transparency);
    EXPECT_EQ(a.decimals, b.decimals);
    EXPECT_EQ(a.on_change, b.on_change);
    EXPECT_EQ(a.offset, b.offset);
}

TEST(GridXml, EachClassRoundTripsThroughItsElementAndCopyFrom)
{
    TXmlDocument doc;
    TXmlNode root = doc.append_child("COLUMN");
    sampleHorz().SaveToXML(root);
    sampleVert().SaveToXML(root);
    sampleLegend().SaveToXML(root);
    // Through the written text, as a design file holds it.
    TXmlDocument back;
    // Going through bytes and a second document tests the text form, including escaping and number
    // formats, which reading the nodes just written would not.
    XmlLoadFromBytes(back, XmlWriteReadable(doc), QStringLiteral("grids"));
    const TXmlNode r = XmlRoot(back);

    THorzGrid horz;
    horz.LoadFromXML(XmlFindChild(r, "HORZGRID"));
    expectSame(horz, sampleHorz(), true);
    TVertGrid vert;
    vert.LoadFromXML(XmlFindChild(r, "VERTGRID"));
    expectSame(vert, sampleVert(), true);
    TCurveLegend legend;
    legend.LoadFromXML(XmlFindChild(r, "LEGEND"));
    expectSame(legend, sampleLegend());

    // CopyFrom takes everything but the pens' wave amplitude.
    THorzGrid horzCopy;
    // Set to a value that neither sample pen has. If CopyFrom took the amplitude, it would become
    // the 2.5 of the source.
    horzCopy.majPen.WaveAmp = 9;
    horzCopy.CopyFrom(sampleHorz());
    expectSame(horzCopy, sampleHorz(), false);
    EXPECT_EQ(horzCopy.majPen.WaveAmp, 9);
    // The target's minor pen was not touched beforehand, so it shows the amplitude of a new pen.
    EXPECT_EQ(horzCopy.minPen.WaveAmp, 0);
    TVertGrid vertCopy;
    vertCopy.majPen.WaveAmp = 9;
    vertCopy.CopyFrom(sampleVert());
    expectSame(vertCopy, sampleVert(), false);
    EXPECT_EQ(vertCopy.majPen.WaveAmp, 9);
    TCurveLegend legendCopy;
    legendCopy.CopyFrom(sampleLegend());
    expectSame(legendCopy, sampleLegend());
}

TEST(GridXml, ReadingMatchesNamesWithoutCaseAndKeepsWhatIsMissing)
{
    TXmlDocument doc;
    XmlLoadFromFile(doc, test::FixturePath(QStringLiteral("grids/grids.xml")));
    const TXmlNode root = XmlRoot(doc);

    THorzGrid horz;
    horz.LoadFromXML(XmlFindChild(root, "HORZGRID"));
    EXPECT_TRUE(horz.plotted);
    EXPECT_EQ(horz.min, 8);
    // Equal to the value of a new grid, so this holds whether the element is read or left out. The
    // same goes for the legend offset of 5.0 below.
    EXPECT_EQ(horz.maj, 5);
    EXPECT_EQ(horz.majPen.Style, psDashDot);
    EXPECT_EQ(horz.majPen.Color, clRed);
    EXPECT_EQ(horz.majPen.Width, 2);
    EXPECT_EQ(horz.majPen.WaveAmp, 1.5);
    EXPECT_EQ(horz.minPen.Style, psDot);
    EXPECT_FALSE(horz.linear);

    TVertGrid vert;
    vert.LoadFromXML(XmlFindChild(root, "VERTGRID"));
    EXPECT_TRUE(vert.plotted);
    EXPECT_EQ(vert.min, 1250.5);
    // The same huge negative number, given as the minor step in the depth grid test, makes no
    // minor lines. It has to survive reading unchanged.
    EXPECT_EQ(vert.maj, -1.7e308);
    EXPECT_EQ(vert.majPen.Style, psSolid);
    EXPECT_EQ(vert.minPen.Style, psSolid);
    EXPECT_EQ(vert.minPen.Width, 1);
    EXPECT_FALSE(vert.UseDepth);

    TCurveLegend legend;
    legend.LoadFromXML(XmlFindChild(root, "LEGEND"));
    EXPECT_TRUE(legend.enabled);
    EXPECT_EQ(legend.font.Name, "Liberation Serif");
    EXPECT_EQ(FontPointSize(legend.font), 9);
    EXPECT_EQ(legend.font.Style, TFontStyles(fsBold));
    EXPECT_EQ(legend.font.Color, QColor(0, 0, 128));
    EXPECT_EQ(legend.depth_interval, 2500.25);
    EXPECT_EQ(legend.labels, 3);
    EXPECT_EQ(legend.angle, -90);
    EXPECT_TRUE(legend.Transparency);
    EXPECT_EQ(legend.decimals, 2);
    EXPECT_FALSE(legend.on_change);
    EXPECT_EQ(legend.offset, 5.0);
}

TEST(GridXml, LegendLabelCountIsReadUpToTheWidestColumn)
{
    // The limit applies to the upper side alone: 65536 and 2000000000 come back as
    // MaxLegendLabels, while -3 is kept. A negative count is dealt with later, when the labels are
    // laid out, and gives a single label there.
    const struct {
        const char *stored;
        int read;
    } cases[] = {{"3", 3}, {"-3", -3}, {"65535", MaxLegendLabels}, {"65536", MaxLegendLabels},
                 {"2000000000", MaxLegendLabels}};
    for (const auto &c : cases) {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, QByteArray("<LEGEND><LABELS>") + c.stored + "</LABELS></LEGEND>", QStringLiteral("case"));
        TCurveLegend legend;
        legend.LoadFromXML(XmlRoot(doc));
        EXPECT_EQ(legend.labels, c.read) << c.stored;
    }
}

TEST(GridXml, AnIntegerOrSwitchThatIsNoneFailsNamingItsElement)
{
    // Unreadable text raises and is not replaced by a default: "yes" is no switch value, and 5.5
    // is not cut down to 5 for an integer. The message has to name both the element and its
    // parent, so that the place can be found in a design.
    struct Case {
        const char *xml;
        const char *named;
    } cases[] = {
        {"<HORZGRID><MIN>abc</MIN></HORZGRID>", "\"MIN\" of \"HORZGRID\""},
        {"<HORZGRID><LINEAR>maybe</LINEAR></HORZGRID>", "\"LINEAR\" of \"HORZGRID\""},
        {"<VERTGRID><PLOT>yes</PLOT></VERTGRID>", "\"PLOT\" of \"VERTGRID\""},
        {"<LEGEND><LABELS>5.5</LABELS></LEGEND>", "\"LABELS\" of \"LEGEND\""},
    };
    for (const Case &c : cases) {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, c.xml, QStringLiteral("case"));
        const TXmlNode node = XmlRoot(doc);
        try {
            // Temporaries are enough here, because the exception matters and not the object. An
            // exception of another type is not caught below and fails the test as well.
            if (XmlNameIs(node, "HORZGRID"))
                THorzGrid().LoadFromXML(node);
            else if (XmlNameIs(node, "VERTGRID"))
                TVertGrid().LoadFromXML(node);
            else
                TCurveLegend().LoadFromXML(node);
            ADD_FAILURE() << c.xml;
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.named))) << e.Message().toStdString();
        }
    }
}

// ---- Curve legend ---------------------------------------------------------------------

TEST(CurveLegend, StartsFromTheLastUsedFontAndLeavesIt)
{
    test::ScopedScriptedMessages messages;
    // The settings have to be in place and changed before the legend is created, as its
    // constructor takes the font from them.
    test::ScopedSettings settings;
    TDNA &dna = *settings;
    dna.gLastFont = QStringLiteral("Liberation Serif");
    dna.gLastSize = 14;
    dna.gLastColor = clRed;
    dna.gLastStyle = fsItalic;

    TCurveLegend legend;
    EXPECT_EQ(legend.font.Name, "Liberation Serif");
    EXPECT_EQ(FontPointSize(legend.font), 14);
    // clRed holds red in its low byte, so this also shows that the channels are not swapped on the
    // way to a QColor.
    EXPECT_EQ(legend.font.Color, QColor(255, 0, 0));
    EXPECT_EQ(legend.font.Style, TFontStyles(fsItalic));
    // Creating a legend, as loading a design with a curve does, changes no choice.
    EXPECT_EQ(dna.gLastFont, "Liberation Serif");
    EXPECT_EQ(dna.gLastSize, 14);
    EXPECT_EQ(dna.gLastColor, clRed);
    EXPECT_EQ(dna.gLastStyle, TFontStyles(fsItalic));

    EXPECT_FALSE(legend.enabled);
    EXPECT_EQ(legend.depth_interval, 100.0);
    EXPECT_EQ(legend.labels, 5);
    EXPECT_EQ(legend.angle, 0);
    EXPECT_FALSE(legend.Transparency);
    EXPECT_EQ(legend.decimals, 0);
    EXPECT_TRUE(legend.on_change);
    EXPECT_EQ(legend.offset, 5.0);
}

// Fixes each font field that the layout depends on, since a new legend starts with the last used
// font and the text widths would then vary with the settings.
TCurveLegend testLegend()
{
    TCurveLegend legend;
    legend.font.Name = QStringLiteral("Liberation Sans");
    legend.font.Height = -12;
    legend.font.Color = Qt::black;
    legend.font.Style = 0;
    return legend;
}

QStringList texts(const QVector<TLegendLabel> &row)
{
    QStringList result;
    for (const TLegendLabel &label : row)
        result << label.Text;
    return result;
}

// Labels are laid out by measuring text, so a canvas is needed even though nothing is drawn. Note
// the order of the bounds: the legend takes the maximum first, whereas the grid's DrawGrid takes
// the minimum first.
QVector<TLegendLabel> labelsOf(const TCurveLegend &legend, double maxV, double minV, bool linear, bool lft2rt)
{
    Page page(400, 40);
    QVector<TLegendLabel> row;
    page.draw([&](TCanvas &c) { row = legend.LegendLabels(c, MakeRect(0, 0, 400, 40), maxV, minV, linear, lft2rt); });
    return row;
}

TEST(CurveLegend, LabelTextsRunFromBoundToBound)
{
    // Linear labels divide the span by the count less one: 100 / (5 - 1) = 25. The decimals are an
    // upper limit, so 0.5 with two decimals stays "0.5" and 0 becomes "0.0". A logarithmic row
    // takes its labels from the decades, so 1 to 1000 gives four although five are asked for. A
    // bound of zero or less, or an infinite one, gives an empty list and not a single label.
    struct Case {
        const char *what;
        int labels, decimals;
        double maxV, minV;
        bool linear, lft2rt;
        QStringList expected;
    } cases[] = {
        {"linear", 5, 0, 100, 0, true, true, {"0", "25", "50", "75", "100"}},
        {"linear right to left", 5, 0, 100, 0, true, false, {"100", "75", "50", "25", "0"}},
        {"decimals", 3, 2, 1, 0, true, true, {"0.0", "0.5", "1.0"}},
        {"grouped", 2, 0, 25000, 0, true, true, {"0", "25,000"}},
        // The last label of a logarithmic legend has 9 decimals.
        {"logarithmic", 5, 0, 1000, 1, false, true, {"1", "10", "100", "1,000.0"}},
        {"logarithmic right to left", 5, 0, 1000, 1, false, false, {"1,000", "100", "10", "1.0"}},
        // One label, or less than half a decade: the first label alone.
        {"one label", 1, 0, 100, 0, true, true, {"0"}},
        {"no labels", 0, 0, 100, 0, true, true, {"0"}},
        {"negative label count", -3, 0, 100, 0, true, false, {"100"}},
        {"under half a decade", 5, 0, 3, 1, false, true, {"1"}},
        {"logarithmic upper bound 0", 5, 0, 0, 1, false, true, {}},
        {"logarithmic lower bound negative", 5, 0, 1000, -1, false, true, {}},
        {"logarithmic bound infinite", 5, 0, INFINITY, 1, false, true, {}},
    };
    for (const Case &c : cases) {
        TCurveLegend legend = testLegend();
        legend.labels = c.labels;
        legend.decimals = c.decimals;
        EXPECT_EQ(texts(labelsOf(legend, c.maxV, c.minV, c.linear, c.lft2rt)), c.expected) << c.what;
    }

    // Labels are shown in the user's notation.
    test::ScopedLocale german(QStringLiteral("de_DE"));
    // Grouping and decimal mark are exchanged here, the opposite of the XML text, which stays the
    // same in any locale.
    EXPECT_EQ(texts(labelsOf(testLegend(), 1000, 1, false, true)),
              QStringList({"1", "10", "100", "1.000,0"}));
}

TEST(CurveLegend, LabelsStartAtTheLeftEdgeStepAcrossCentredAndEndAtTheRightEdge)
{
    TCurveLegend legend = testLegend();
    Page page(400, 40);
    page.draw([&](TCanvas &c) {
        // Text is measured with the font currently on the canvas, so the legend's font has to be
        // set before the widths are taken.
        c.Font = legend.font;
        const auto width = [&](const char *t) { return c.TextWidth(QLatin1String(t)); };
        const int h = c.TextHeight(QStringLiteral("0"));

        const QVector<TLegendLabel> flat = legend.LegendLabels(c, MakeRect(0, 0, 400, 40), 100, 0, true, true);
        // A fatal assertion returns from the lambda and not from the test, which requires the
        // lambda to return void. It protects the indexing below.
        ASSERT_EQ(flat.size(), 5);
        EXPECT_EQ(flat[0].X, 1);
        // The pitch is 400 / 4 = 100 pixels, counted from the first label at x 1, so the inner
        // labels are centred on 101, 201 and 301.
        EXPECT_EQ(flat[1].X, 101 - width("25") / 2);
        EXPECT_EQ(flat[2].X, 201 - width("50") / 2);
        EXPECT_EQ(flat[3].X, 301 - width("75") / 2);
        // The last label is not centred: its right end is placed one pixel inside the edge at 400.
        EXPECT_EQ(flat[4].X, 400 - width("100") - 1);

        // A pixel step of 400 / 3 = 133.3 rounds to 133 each time.
        legend.labels = 4;
        legend.angle = -90;
        const QVector<TLegendLabel> turned = legend.LegendLabels(c, MakeRect(10, 0, 410, 40), 30, 0, true, true);
        ASSERT_EQ(turned.size(), 4);
        // A turned label extends to the left of its x by the text height, so the first one is
        // moved right by that height to stay within the column.
        EXPECT_EQ(turned[0].X, 10 + h);
        EXPECT_EQ(turned[1].X, 10 + h + 133 - width("10") / 2);
        // Twice the rounded step gives 266, where rounding 266.7 directly would give 267.
        EXPECT_EQ(turned[2].X, 10 + h + 266 - width("20") / 2);
        // 410 - 1: turned text runs downwards, so its width is not taken off here.
        EXPECT_EQ(turned[3].X, 409);
    });
}

TEST(CurveLegend, DrawsItsRowOpaqueOrTransparentAndRotatedWhenAsked)
{
    // Grey differs from the white label background, the black text and the green brush, so each
    // can be told apart in the result.
    const QRgb grey = qRgb(128, 128, 128);
    const TRect rect = MakeRect(0, 0, 300, 60);
    for (bool transparent : {false, true}) {
        TCurveLegend legend = testLegend();
        legend.Transparency = transparent;
        Page page(300, 60, 96, grey);
        page.draw([&](TCanvas &c) {
            // An unusual brush colour, so that a brush changed by the legend and not restored
            // would be noticed.
            c.Brush.Color = Qt::green;
            legend.DrawLegend(c, rect, 100, 0, true, true);
            // The canvas keeps the legend's font; its brush is as it was.
            EXPECT_EQ(c.Font.Name, legend.font.Name);
            EXPECT_EQ(c.Brush.Color, QColor(Qt::green));
        });
        const QRect ink = page.ink(grey);
        // Labels hang from the middle of the row, from the left edge to the right.
        if (transparent) {
            // The row is 60 high and its middle is 30. An opaque background starts exactly there,
            // while transparent text shows its first ink lower down, inside the text cell.
            EXPECT_GT(ink.top(), 30);
        } else {
            EXPECT_EQ(ink.top(), 30);
        }
        EXPECT_LE(ink.left(), 3) << transparent;
        EXPECT_GE(ink.right(), 295) << transparent;
        EXPECT_LE(ink.right(), 298) << transparent;
        // White pixels can come only from the label background, as the page is grey and the font
        // black.
        EXPECT_EQ(page.count(kWhite) > 0, !transparent);
    }

    // Rotated labels read downwards and lie left of their x.
    TCurveLegend legend = testLegend();
    legend.angle = -90;
    // Twice as high as the row, because turned labels run down past its bottom edge at 40.
    Page page(300, 80);
    int h = 0;
    page.draw([&](TCanvas &c) {
        legend.DrawLegend(c, MakeRect(0, 0, 300, 40), 100, 0, true, true);
        // Measured after drawing, when the canvas still holds the legend's font, so the height
        // belongs to the labels just drawn.
        h = c.TextHeight(QStringLiteral("0"));
        // The rotation is taken off again, although the rest of the font stays on the canvas.
        EXPECT_EQ(c.Font.Orientation, 0);
    });
    // Bounds the ink within the columns x1 to x2, both included, so that one label can be examined
    // apart from its neighbours. The box stays null when those columns are blank.
    const auto inkIn = [&](int x1, int x2) {
        QRect box;
        for (int y = 0; y < page.image.height(); ++y)
            for (int x = x1; x <= x2; ++x)
                if (page.image.pixel(x, y) != kWhite)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect first = inkIn(0, h);
    ASSERT_FALSE(first.isNull());
    EXPECT_GE(first.top(), 20);
    // The next label lies around x 75, so the columns directly after the first one are empty. Ink
    // here would mean that the label ran across the page or to the right of its x.
    EXPECT_TRUE(inkIn(h + 1, h + 40).isNull());
    // The last label, "100", runs down from the middle of the row ending at x 299.
    const QRect last = inkIn(250, 299);
    EXPECT_GE(last.top(), 20);
    // The label ends at x 299 and reaches left by the text height. Being taller than wide, as
    // checked below, shows that "100" is turned.
    EXPECT_GE(last.left(), 299 - h);
    EXPECT_GT(last.height(), last.width());
}

TEST(CurveLegend, ALogarithmicRowWithABoundOfZeroOrLessDrawsNothing)
{
    // The logarithmic grid treats such a lower bound as 0.1 and still draws; the legend draws no
    // label at all.
    for (double minV : {0.0, -5.0}) {
        TCurveLegend legend = testLegend();
        Page page(300, 40);
        page.draw([&](TCanvas &c) { legend.DrawLegend(c, MakeRect(0, 0, 300, 40), 1000, minV, false, true); });
        EXPECT_TRUE(page.ink().isNull()) << minV;
    }
}

TEST(CurveLegend, ADamagedLabelCountGivesAtMostOneLabelPerPixel)
{
    TCurveLegend legend = testLegend();
    legend.labels = 2000000000;
    Page page(300, 40);
    QVector<TLegendLabel> labels;
    page.draw([&](TCanvas &c) { labels = legend.LegendLabels(c, MakeRect(0, 0, 300, 40), 100, 0, true, true); });
    // A width of 300 pixels has 301 positions when both edges are counted, which caps the two
    // billion labels asked for.
    EXPECT_EQ(labels.size(), 301);
}

TEST(Log10Table, HoldsTheSinglePrecisionLogarithmsOfOneToTen)
{
    // Entry i holds the logarithm of i + 1, so index 0 is log10(1) = 0 and index 9 is log10(10) =
    // 1.
    EXPECT_EQ(Log10Table[0], 0.0);
    EXPECT_EQ(Log10Table[9], 1.0);
    EXPECT_EQ(Log10Table[1], double(std::log10(2.0f)));
    // The table keeps single-precision values widened to double. This check fails if the entries
    // are replaced by full double-precision logarithms, which could move a line whose position
    // lies close to a rounding limit.
    EXPECT_NE(Log10Table[1], std::log10(2.0));
}

} // namespace
} // namespace wm
