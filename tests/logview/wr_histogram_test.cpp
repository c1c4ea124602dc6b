// The compiled bar graph column drawn through the page renderer, its bar
// geometry, its stream form, and a compiled log of curves and bar graphs with
// their tables saved, reloaded and drawn again.
#include "compile/wr_histogram.h"

#include "compile/wr_curve.h"
#include "compile/wr_reader_writer.h"

#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <limits>
#include <utility>

using namespace wm;
using namespace wm::test;

namespace {

// Column colours have red in the lowest byte and pixels have it in the third, so yellow is
// 0x00FFFF as a property and 0xFFFF00 on the sheet. Green sits in the middle byte and reads the
// same both ways.
constexpr TColor kRedPen = 0x0000FF; // $00BBGGRR
constexpr TColor kBlueBrush = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
constexpr TColor kGreenItem = 0x00FF00;
constexpr QRgb kGreen = 0x00FF00;
constexpr TColor kYellowItem = 0x00FFFF;
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kWhite = 0xFFFFFF;

// A linear 0..100 bar graph on the test column, bars from the left edge, blue
// with a red outline.
TWRHistogram *addBarGraph(TWRBaseList &log, const QByteArray &bars)
{
    // The graph is made by the log's AddNew and the pointer is borrowed; tests change it before
    // moving the log into RenderSheet. ssManual makes minVal and maxVal the scale, so 1 unit of
    // value is 2 pixels on the 200-pixel test column at 96 dpi.
    auto *graph = log.AddNew<TWRHistogram>();
    graph->SetBoundRect(kColumnUnits);
    graph->linear = true;
    graph->LeftMin = true;
    graph->minVal = 0;
    graph->maxVal = 100;
    graph->ScaleStyle = ssManual;
    graph->Pen = TldPen{psSolid, kRedPen, 1, 0.0};
    graph->BrushColor = kBlueBrush;
    graph->BrushStyle = bsSolid;
    graph->Data = bars;
    return graph;
}

class WRHistogramTest : public ColumnLogTest {};

// ---- Bar geometry -------------------------------------------------------------------------

TEST(WRHistogramExtent, BarsRunFromTheMinimumEdgeAndScalesWithoutWidthGiveNone)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // leftMin names the edge that holds the minimum. left and right are the expected bar ends in a
    // rectangle from 100 to 300, thus 200 pixels wide.
    struct Case {
        const char *name;
        double value, min, max;
        bool linear, leftMin;
        int left, right;
    };
    // A logarithmic scale of 1 to 1000 has three decades: 100 lies two thirds along, 133 pixels
    // from the left, giving 233; 10 lies one third along, 67 pixels from the right, giving 233
    // again. An unusable scale puts both ends on the minimum edge, a bar of no width. Far values
    // stop 1000200 pixels from that edge, the width plus a million, which keeps them within an
    // int. Below the minimum the bar runs the other way, so left can exceed right.
    const Case cases[] = {
        {"linear from the left", 50, 0, 100, true, true, 100, 200},
        {"linear from the right", 50, 0, 100, true, false, 200, 300},
        {"logarithmic", 100, 1, 1000, false, true, 100, 233},
        {"logarithmic from the right", 10, 1, 1000, false, false, 233, 300},
        {"0 on a logarithmic scale", 0, 1, 1000, false, true, 100, 100},
        {"Min = Max", 50, 50, 50, true, true, 100, 100},
        {"logarithmic Min = Max", 50, 50, 50, false, false, 300, 300},
        {"logarithmic Min 0", 50, 0, 100, false, true, 100, 100},
        {"logarithmic Max below 0", 50, 1, -100, false, true, 100, 100},
        {"infinite end", 50, 0, inf, true, true, 100, 100},
        {"value no number", nan, 0, 100, true, true, 100, 100},
        {"value far beyond", 1e300, 0, 100, true, true, 100, 100 + 1000200},
        {"value far below", -1e300, 0, 100, true, false, 300 + 1000200, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither -1 is an expected result, so an end that the method failed to set would show.
        int left = -1, right = -1;
        TWRHistAbstrct::CalcBarExtent(c.value, c.min, c.max, c.linear, c.leftMin, TRect{100, 0, 300, 10}, left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

TEST_F(WRHistogramTest, BarsCutByThePageStartAtTheBodyTopAndEndAtThePageBase)
{
    auto log = MakeColumnLog(10, 20);
    // Both bars stick out of the log by 5 units, one above its top at 10 and one below its base at
    // 20. They meet at 15, where the value changes from 50 to 80.
    addBarGraph(*log, BarRecords({{5, 15, 50}, {15, 25, 80}}));
    TSheet sheet = RenderSheet(std::move(log));
    ASSERT_FALSE(sheet.image.isNull());
    const int top = sheet.Row(10);
    const int base = sheet.Row(20);
    // 50 pixels from the left edge lies in both bars, which are 100 and 160 pixels long. The later
    // check at 150 pixels falls only in the second one.
    const int x = kLeft96 + 50;
    EXPECT_EQ(sheet.At(x, top), kBlue);
    EXPECT_EQ(sheet.At(x, top - 1), kWhite);
    EXPECT_EQ(sheet.At(x, sheet.Row(15) - 2), kBlue);
    EXPECT_EQ(sheet.At(kLeft96 + 150, sheet.Row(15) + 2), kBlue);
    EXPECT_NE(sheet.At(x, base - 1), kWhite); // the outline's last row
    EXPECT_EQ(sheet.At(x, base), kWhite);
    EXPECT_EQ(sheet.Inked(0, sheet.image.width(), base, sheet.image.height()), 0);
}

TEST_F(WRHistogramTest, BarsGrowFromTheirMinimumEdgeAndTruncateKeepsTheFreeEndInside)
{
    struct Case {
        const char *name;
        bool leftMin, truncate, linear;
        double min, max, value;
        int first, last; // inked columns of the bar's row; first > last: none
    };
    // At 2 pixels a unit, 50 covers columns 0 to 99 and 150 covers 0 to 299, past the 200 of the
    // column unless truncated. On the logarithmic scale 100 gives 133 pixels, so its last column
    // is 132. The pair 1, 0 marks a bar that must not appear.
    const Case cases[] = {
        {"from the left", true, false, true, 0, 100, 50, kLeft96, kLeft96 + 99},
        {"from the right", false, false, true, 0, 100, 50, kRight96 - 100, kRight96 - 1},
        {"beyond the maximum", true, false, true, 0, 100, 150, kLeft96, kLeft96 + 299},
        {"beyond the maximum, truncated", true, true, true, 0, 100, 150, kLeft96, kRight96 - 1},
        // The page ends 24 pixels in: the bar reaches it.
        {"from the right beyond the maximum", false, false, true, 0, 100, 150, 24, kRight96 - 1},
        {"from the right, truncated", false, true, true, 0, 100, 150, kLeft96, kRight96 - 1},
        {"0 on a logarithmic scale", true, false, false, 1, 1000, 0, 1, 0},
        {"logarithmic", true, false, false, 1, 1000, 100, kLeft96, kLeft96 + 132},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog();
        TWRHistogram *graph = addBarGraph(*log, BarRecords({{30, 40, c.value}}));
        graph->LeftMin = c.leftMin;
        graph->Truncate = c.truncate;
        graph->linear = c.linear;
        graph->minVal = c.min;
        graph->maxVal = c.max;
        TSheet sheet = RenderSheet(std::move(log));
        const int y = sheet.Row(35);
        const int inked = sheet.Inked(0, sheet.image.width(), y, y + 1);
        // Without a bar there are no end pixels to look up. The rows from 29 to 41 take in the
        // outline too, which would lie around the bar's 30 to 40.
        if (c.first > c.last) {
            EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(29), sheet.Row(41)), 0);
            continue;
        }
        // The count covers the whole width of the sheet. Together with the two end pixels it shows
        // one run without gaps and no ink beside it.
        EXPECT_EQ(inked, c.last - c.first + 1);
        EXPECT_NE(sheet.At(c.first, y), kWhite);
        EXPECT_NE(sheet.At(c.last, y), kWhite);
    }
}

TEST_F(WRHistogramTest, AValueOutsideEveryColourRangeTakesTheBrushColour)
{
    auto log = MakeColumnLog();
    TWRHistogram *graph = addBarGraph(*log, BarRecords({{10, 20, 20}, {30, 40, 45}, {50, 60, 80}}));
    graph->ColorStyle = csTable;
    // The ranges leave a gap from 30 to 60. 20 and 80 find a colour of their own, while 45 finds
    // none and keeps the blue brush. The pixels looked at lie 20 in from the left, inside even the
    // shortest bar of 40.
    graph->ColorTable = ColorRecords({{0, 30, kGreenItem}, {60, 100, kYellowItem}});
    TSheet sheet = RenderSheet(std::move(log));
    EXPECT_EQ(sheet.At(kLeft96 + 20, sheet.Row(15)), kGreen);
    EXPECT_EQ(sheet.At(kLeft96 + 20, sheet.Row(35)), kBlue);
    EXPECT_EQ(sheet.At(kLeft96 + 20, sheet.Row(55)), kYellow);
    // The outline stays the pen's.
    EXPECT_EQ(sheet.At(kLeft96, sheet.Row(35)), 0xFF0000u);
}

TEST_F(WRHistogramTest, ScalesWithoutWidthDrawNoBarsAndTheDrawingEnds)
{
    struct Case {
        const char *name;
        double min, max;
        bool linear;
    };
    const Case cases[] = {
        {"Min = Max", 50, 50, true},
        {"logarithmic Min = Max", 50, 50, false},
        {"logarithmic Min 0", 0, 100, false},
        {"logarithmic Max below 0", 1, -5, false},
    };
    for (const Case &c : cases) {
        for (bool leftMin : {true, false}) {
            for (bool truncate : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << " " << leftMin << truncate);
                auto log = MakeColumnLog();
                // An ordinary value, a huge one and a negative one are put on each unusable scale,
                // so neither the bars nor their outlines may leave a pixel in any of the sixteen
                // combinations.
                TWRHistogram *graph = addBarGraph(*log, BarRecords({{10, 20, 20}, {30, 40, 1e300}, {50, 60, -5}}));
                graph->minVal = c.min;
                graph->maxVal = c.max;
                graph->linear = c.linear;
                graph->LeftMin = leftMin;
                graph->Truncate = truncate;
                TSheet sheet = RenderSheet(std::move(log));
                ASSERT_FALSE(sheet.image.isNull());
                EXPECT_EQ(sheet.Inked(0, sheet.image.width(), 0, sheet.image.height()), 0);
            }
        }
    }
}

TEST_F(WRHistogramTest, RampBarsFarBeyondTheScaleShowTheRampOnThePage)
{
    // A hundred bars of one value down the page, coloured by a ramp from red at the
    // left edge to blue at the right.
    auto rampedBars = [](double value) {
        // The bars join without a gap, one unit of depth each, so the rows at 0.5, 50.5 and 99.5
        // each fall in the middle of a bar.
        QByteArray bars;
        for (int depth = 0; depth < 100; ++depth)
            bars += BarRecords({{double(depth), depth + 1.0, value}});
        auto log = MakeColumnLog();
        TWRHistogram *graph = addBarGraph(*log, bars);
        graph->ColorStyle = csVariable;
        graph->minColor = 0x0000FF;
        graph->maxColor = 0xFF0000;
        return RenderSheet(std::move(log));
    };
    // 1e12 on a scale of 0 to 100 reaches a million pixels past the column; 150
    // ends inside the page at 300 pixels.
    TSheet far = rampedBars(1e12);
    TSheet near = rampedBars(150);
    ASSERT_FALSE(far.image.isNull());
    ASSERT_FALSE(near.image.isNull());
    for (double depth : {0.5, 50.5, 99.5}) {
        SCOPED_TRACE(depth);
        // Both logs have the same depths and layout, so a row worked out on one sheet fits the
        // other.
        const int y = near.Row(depth);
        // The colour at a place has to depend on the scale and not on the bar's length: if the
        // ramp were stretched over a million pixels, the far bar would stay red here while the
        // near one changes.
        for (int x = kLeft96 + 1; x < kLeft96 + 299; x += 7)
            EXPECT_EQ(far.At(x, y), near.At(x, y)) << x;
        // The far bars run on to the page's edge.
        EXPECT_NE(far.At(far.image.width() - 25, y), kWhite);
        // The near bar has ended by this column, 25 pixels from the sheet's edge and just inside
        // its 24-pixel margin, so the ink found there on the far sheet belongs to the long bars.
        EXPECT_EQ(near.At(far.image.width() - 25, y), kWhite);
    }
}

// ---- Stream -----------------------------------------------------------------------------------

TEST_F(WRHistogramTest, TablesFollowTheTruncateFlagAndOlderFilesGiveTheColouringAsABoolean)
{
    TWRHistogram graph;
    graph.UserScale = ScaleRecords({{0, 50, 0, 10}, {50, 100, 0, 20}});
    graph.ColorTable = ColorRecords({{0, 5, kGreenItem}, {5, 10, kYellowItem}});
    const QByteArray bytes = ObjectBytes(graph);
    // wrTruncate 168 False, wrScale 111 with 64 bytes, wrColorTable 203 with 48, wrHorzGrid 78.
    const QByteArray expected = QByteArray::fromHex("a8086f0240") + graph.UserScale + QByteArray::fromHex("cb0230") +
                                graph.ColorTable + char(78);
    EXPECT_GE(bytes.indexOf(expected), 0);

    // Byte 73 is the older colouring tag, followed by 9 for true or 8 for false. It comes after
    // the object's own properties, so it has the last word on the style and must leave both tables
    // as they were read.
    for (const auto &[value, style] : {std::pair{char(9), csVariable}, std::pair{char(8), csSingle}}) {
        TWRHistogram loaded;
        ASSERT_TRUE(LoadObject(loaded, bytes + char(73) + value + char(14)));
        EXPECT_EQ(loaded.ColorStyle, style);
        EXPECT_EQ(loaded.UserScale, graph.UserScale);
        EXPECT_EQ(loaded.ColorTable, graph.ColorTable);
    }

    // A colour table said to be longer than the stream fails the object.
    QByteArray damaged = bytes;
    // The size 02 30, a one-byte 48, becomes 03 ff 7f, a two-byte 32767 with the low byte first.
    // The table's 48 bytes stay in place, so only its stated length is wrong and the read runs out
    // of data.
    damaged.replace(bytes.indexOf(QByteArray::fromHex("cb0230")), 3, QByteArray::fromHex("cb03ff7f"));
    TWRHistogram refused;
    EXPECT_FALSE(LoadObject(refused, damaged + char(14)));
    EXPECT_EQ(refused.LoadError(), QLatin1String(SReadError));
}

// ---- A log of curves and bar graphs with their tables ------------------------------------------

std::unique_ptr<TWRBaseList> tableLog()
{
    auto log = MakeColumnLog();
    const QByteArray colors = ColorRecords({{0, 50, kGreenItem}, {50, 100, kYellowItem}});
    const QByteArray scale = ScaleRecords({{0, 50, 0, 100}, {50, 100, 0, 200}});
    // 120 and 150 are above 100 but lie where the scale table has changed to 0 to 200, at depths
    // 55 and 90. No colour range holds them, so ordinary, coloured and uncoloured values all
    // occur.
    const QByteArray points = PointRecords({{5, 80}, {20, 80}, {45, 60}, {55, 120}, {70, 30}, {90, 150}});

    // Filled in clip mode from the left edge, then row by row from the right.
    for (int k = 0; k < 2; ++k) {
        auto *curve = log->AddNew<TWRCurve>();
        // The columns lie at 500 to 2500, 3000 to 5000 and, for the graph, 5500 to 7500
        // thousandths of an inch. The gaps between them are what the colour count below divides
        // the sheet by.
        curve->SetBoundRect(TRect{500 + 2500 * k, 0, 2500 + 2500 * k, 10000});
        curve->Border = true;
        curve->Linear = true;
        curve->LeftMin = true;
        curve->MinVal = 0;
        curve->MaxVal = 100;
        curve->ScaleStyle = ssTable;
        curve->UserScale = scale;
        curve->ColorStyle = csTable;
        curve->ColorTable = colors;
        curve->TabVertical = k == 1;
        curve->FillLeft2Right = k == 0;
        curve->Style = 4;
        curve->Pen = TldPen{psDash, kRedPen, 2, 0.0};
        curve->BrushColor = kBlueBrush;
        curve->Data = points;
        curve->HorzGrid.plotted = true;
        curve->VertGrid.plotted = true;
        curve->Legend.enabled = true;
        curve->Legend.depth_interval = 25;
    }
    auto *graph = log->AddNew<TWRHistogram>();
    graph->SetBoundRect(TRect{5500, 0, 7500, 10000});
    graph->Border = true;
    graph->linear = true;
    graph->LeftMin = false;
    graph->minVal = 0;
    graph->maxVal = 100;
    graph->ScaleStyle = ssTable;
    graph->UserScale = scale;
    graph->ColorStyle = csTable;
    graph->ColorTable = colors;
    graph->FillBG = true;
    graph->FillColor = 0xE0E0E0;
    graph->Pen = TldPen{psSolid, kRedPen, 1, 0.0};
    graph->BrushColor = kBlueBrush;
    // 30 and 40 are green and 80 is yellow. 150 is in no colour range, and its bar from 40 to 60
    // spans the scale change at 50.
    graph->Data = BarRecords({{0, 10, 30}, {10, 30, 80}, {40, 60, 150}, {60, 80, 40}});
    return log;
}

TEST_F(WRHistogramTest, ALogWithTablesSavesLoadsAndSavesAgainIdenticallyAndDrawsTheSame)
{
    const std::vector<QImage> pages = ExpectSameLogAfterReload(tableLog());
    ASSERT_EQ(pages.size(), 2u);
    const int dpis[2] = {96, 300};
    for (int page = 0; page < 2; ++page) {
        const QImage &a = pages[std::size_t(page)];
        // The table fills are there to compare: both colours in every column.
        const int scale = dpis[page];
        SCOPED_TRACE(scale);
        int green[3] = {}, yellow[3] = {};
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb c = a.pixel(x, y) & 0xFFFFFF;
                // With the quarter inch of page margin the gaps between the columns run from 2.75
                // to 3.25 and from 5.25 to 5.75 inches. Dividing at 3 and 5.5 inches therefore
                // cuts through white at either resolution.
                const int column = x < scale * 3 ? 0 : x < scale * 11 / 2 ? 1 : 2;
                green[column] += c == kGreen;
                yellow[column] += c == kYellow;
            }
        for (int column = 0; column < 3; ++column) {
            EXPECT_GT(green[column], 0) << column;
            EXPECT_GT(yellow[column], 0) << column;
        }
    }
}

} // namespace
