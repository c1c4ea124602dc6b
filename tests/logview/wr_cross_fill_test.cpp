// The compiled cross fill, horizontal line and tadpole columns drawn through the
// page renderer, and their stream form.
#include "compile/wr_cross_fill.h"

#include "compile/wr_curve.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_records.h"

#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <limits>
#include <utility>

using namespace wm;
using namespace wm::test;

namespace {

// Each colour has two forms in opposite byte orders: the Item constants go into pens and brushes,
// the others are compared with pixels read back. Red as an item is 0x0000FF, which is the number
// of blue as a pixel, so a mix-up still compiles and checks the wrong colour.
constexpr TColor kRedItem = 0x0000FF; // $00BBGGRR
constexpr QRgb kRed = 0xFF0000;
constexpr TColor kGreenItem = 0x00FF00;
constexpr QRgb kGreen = 0x00FF00;
constexpr TColor kBlueItem = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;

// Red curve 1 and green curve 2, both linear 0..100 from the left, no fills.
TWRCrossFill *addCrossFill(TWRBaseList &log, const QByteArray &one, const QByteArray &two)
{
    // Tests change the column further through the returned pointer, and do so before the log is
    // moved into RenderSheet.
    auto *cross = log.AddNew<TWRCrossFill>();
    cross->SetBoundRect(kColumnUnits);
    // With both grids off, the ink in the column comes from the curves and their fills alone,
    // which the pixel counts rely on.
    cross->HorzGrid.plotted = false;
    cross->VertGrid.plotted = false;
    // The column's own brush paints where the two curve fills overlap; the fills themselves use
    // Curve1's and Curve2's brushes.
    cross->BrushStyle = bsClear;
    // n = 0 sets up curve 1 and n = 1 curve 2, so the two differ only in points and pen colour.
    // MinVal is left at its default. On 0..100 a value lands 2 pixels per unit from the left edge
    // at 96 DPI: 50 at 120 + 100 = 220.
    for (int n = 0; n < 2; ++n) {
        (n ? cross->Curve2.Data : cross->Curve1.Data) = n ? two : one;
        (n ? cross->Curve2.MinLeft : cross->Curve1.MinLeft) = true;
        (n ? cross->Curve2.MaxVal : cross->Curve1.MaxVal) = 100;
        (n ? cross->Curve2.Linear : cross->Curve1.Linear) = true;
        (n ? cross->Curve2.PlotLine : cross->Curve1.PlotLine) = true;
        (n ? cross->Curve2.Pen : cross->Curve1.Pen) = TldPen{psSolid, n ? kGreenItem : kRedItem, 1, 0.0};
        (n ? cross->Curve2.BrushStyle : cross->Curve1.BrushStyle) = bsClear;
        (n ? cross->Curve2.FillLeft2Right : cross->Curve1.FillLeft2Right) = true;
    }
    return cross;
}

// Curve 1 filled solid red, curve 2 green in the style, the overlap solid blue.
void fillRedGreenBlue(TWRCrossFill &cross, TBrushStyle second)
{
    // Three different colours let a single pixel tell which fill reached it. The pens stay as
    // addCrossFill set them, so the curve lines are red and green too, and checks of a fill have
    // to keep clear of them.
    cross.Curve1.BrushStyle = bsSolid;
    cross.Curve1.BrushColor = kRedItem;
    cross.Curve2.BrushStyle = second;
    cross.Curve2.BrushColor = kGreenItem;
    cross.BrushStyle = bsSolid;
    cross.BrushColor = kBlueItem;
}

// Pixels of a colour within two pixels of x on a row.
bool colourNear(const TSheet &sheet, QRgb color, int x, int y)
{
    // The tolerance of two pixels either way absorbs the rounding of a curve's position and the
    // width of its line.
    for (int dx = -2; dx <= 2; ++dx)
        if (sheet.At(x + dx, y) == color)
            return true;
    return false;
}

// Takes the 96 DPI metrics, fixture libraries and message recording from the base class; the
// horizontal line and tadpole tests below run in it as well.
class WRCrossFillTest : public ColumnLogTest {};

// ---- Cross fill -----------------------------------------------------------------------

TEST_F(WRCrossFillTest, EachCurveUsesItsOwnScaleKind)
{
    // Both curves hold one value from depth 10 to 50, so they run straight down and row 30 meets
    // each at a known x. Curve 1 stays linear: 50 of 100 is 100 pixels in. Curve 2 turns
    // logarithmic over three decades: 200 / 3 is about 67 pixels in.
    auto log = MakeColumnLog(0, 100);
    TWRCrossFill *cross = addCrossFill(*log, PointRecords({{10, 50}, {50, 50}}), PointRecords({{10, 10}, {50, 10}}));
    cross->Curve2.Linear = false;
    cross->Curve2.MinVal = 1;
    cross->Curve2.MaxVal = 1000;
    TSheet sheet = RenderSheet(std::move(log));
    const int y = sheet.Row(30);
    EXPECT_TRUE(colourNear(sheet, kRed, kLeft96 + 100, y));
    // log10(10) is a third of the way from 1 to 1000.
    EXPECT_TRUE(colourNear(sheet, kGreen, kLeft96 + 67, y));
}

// Both fills start at the left edge: curve 1's covers 100 pixels and curve 2's 50. The probe at 20
// lies in both and is blue, at 75 in curve 1's alone and red, at 150 in neither and white. Curve
// 2's green fill has no area of its own here.
TEST_F(WRCrossFillTest, OverlapOfBothFillsTakesTheColumnsBrush)
{
    auto log = MakeColumnLog(0, 100);
    TWRCrossFill *cross = addCrossFill(*log, PointRecords({{10, 50}, {50, 50}}), PointRecords({{10, 25}, {50, 25}}));
    fillRedGreenBlue(*cross, bsSolid);
    TSheet sheet = RenderSheet(std::move(log));
    const int y = sheet.Row(30);
    EXPECT_EQ(sheet.At(kLeft96 + 20, y), kBlue);
    EXPECT_EQ(sheet.At(kLeft96 + 75, y), kRed);
    EXPECT_EQ(sheet.At(kLeft96 + 150, y), 0xFFFFFFu);
}

TEST_F(WRCrossFillTest, CrossingCurvesKeepBothFillsBesideTheirOverlap)
{
    // Two straight curves that cross: curve 1 filled solid red from the left edge,
    // curve 2 hatched green towards the right edge, their overlap solid blue.
    // Such outlines lost a whole fill or most of it once.
    struct Case {
        const char *name;
        QByteArray one, two;
        double depth; // a row where the curves stand apart
    };
    const Case cases[] = {
        {"the second fill", PointRecords({{9, 30}, {39, 60}}), PointRecords({{12, 20}, {22, 80}}), 20},
        {"the first fill", PointRecords({{15, 10}, {45, 80}}), PointRecords({{18, 10}, {28, 40}}), 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog(0, 100);
        TWRCrossFill *cross = addCrossFill(*log, c.one, c.two);
        fillRedGreenBlue(*cross, bsVertical);
        // Turns curve 2's fill round to run from the curve to the right edge, so it meets curve
        // 1's fill only where curve 2 lies to the left of curve 1.
        cross->Curve2.FillLeft2Right = false;
        // Interpolates a curve's pixel column at the case's depth from its two records, at 2
        // pixels per unit. For the first case at depth 20, curve 1 has 30 + 30 x 11 / 30 = 41, so
        // x is 202, and curve 2 has 68, so x is 256.
        const auto xAt = [&c](const QByteArray &points) {
            const TDepthValue a = RecordAt<TDepthValue>(points, 0);
            const TDepthValue b = RecordAt<TDepthValue>(points, 1);
            return kLeft96 + int(2 * (a.value + (b.value - a.value) * (c.depth - a.depth) / (b.depth - a.depth)));
        };
        const int x1 = xAt(c.one);
        const int x2 = xAt(c.two);
        const int lo = std::min(x1, x2);
        const int hi = std::max(x1, x2);
        // The checks below leave out 3 pixels beside each curve to miss the lines, so the space
        // between the curves must be wider than 6 pixels for anything to be left to count.
        ASSERT_GT(hi - lo, 8);
        TSheet sheet = RenderSheet(std::move(log));
        // The solid red has to fill its whole range without a hole: from 122 to lo - 4 there are
        // lo - 125 pixels, 77 of them when lo is 202.
        const int y = sheet.Row(c.depth);
        // Curve 1's fill up to the nearer curve, the hatch beyond the farther
        // one, and between them the overlap (curve 2 left of curve 1) or nothing.
        EXPECT_EQ(sheet.Count(kRed, kLeft96 + 2, lo - 3, y, y + 1), lo - 5 - kLeft96);
        // A vertical hatch inks only some pixels of a row, so more than a tenth of the width is
        // enough. With hi at 256, 64 pixels remain to the right edge and at least 7 must be green.
        EXPECT_GT(sheet.Count(kGreen, hi + 3, kRight96 - 2, y, y + 1), (kRight96 - hi) / 10);
        // The first case has curve 2 on the right (256 against 202) and expects a blank gap; the
        // second has it on the left (146 against 158) and expects blue in all 6 pixels counted.
        if (x2 < x1)
            EXPECT_EQ(sheet.Count(kBlue, lo + 3, hi - 3, y, y + 1), hi - lo - 6);
        else
            EXPECT_EQ(sheet.Inked(lo + 3, hi - 3, y, y + 1), 0);
    }
}

// A scale of no width, or a logarithmic one starting at 0, gives no position to any value, so the
// whole curve is dropped. On a usable scale only the bad records are dropped and the line joins
// the remaining neighbours.
TEST_F(WRCrossFillTest, ScalesThatCannotPlaceValuesDrawNothing)
{
    struct Case {
        const char *name;
        bool linear;
        double min, max;
        QByteArray points;
        bool drawn;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"min = max", true, 50, 50, PointRecords({{10, 50}, {50, 50}}), false},
        {"logarithmic from 0", false, 0, 100, PointRecords({{10, 50}, {50, 50}}), false},
        {"logarithmic, values not above 0 left out", false, 1, 100, PointRecords({{10, 0}, {20, 10}, {30, -5}, {50, 10}}),
         true},
        {"values no number left out", true, 0, 100, PointRecords({{10, nan}, {20, 50}, {50, 50}}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog(0, 100);
        // Curve 2 gets no records, so the red counted below can come only from curve 1's line and
        // fill.
        TWRCrossFill *cross = addCrossFill(*log, c.points, QByteArray());
        cross->Curve1.Linear = c.linear;
        cross->Curve1.MinVal = c.min;
        cross->Curve1.MaxVal = c.max;
        cross->Curve1.BrushStyle = bsSolid;
        cross->Curve1.BrushColor = kRedItem;
        TSheet sheet = RenderSheet(std::move(log));
        // The range reaches 2 pixels past both column edges, so a line wrongly pressed against an
        // edge is counted too.
        const int inked = sheet.Count(kRed, kLeft96 - 2, kRight96 + 2, sheet.Row(0), sheet.Row(60));
        // In both drawn cases the line passes row 40 in mid-column. The logarithmic one joins
        // depths 20 and 50 across the dropped record at 30, with log10(10) / log10(100) = 1/2; the
        // linear one has 50 of 100.
        if (c.drawn) {
            EXPECT_GT(inked, 100);
            // The line lies on the placed values only: 10 on 1..100 is mid-column.
            EXPECT_TRUE(colourNear(sheet, kRed, c.linear ? kLeft96 + 100 : kLeft96 + 100, sheet.Row(40)));
        } else {
            EXPECT_EQ(inked, 0);
        }
    }
}

TEST_F(WRCrossFillTest, CurvesOffThePageDrawNothingAndCrossingCurvesEnterFromTheirNeighbours)
{
    // The page runs from 20 to 40.
    struct Case {
        const char *name;
        QByteArray points;
        bool drawn;
    };
    // The second case has no record on the page, yet the segment from 10 to 50 crosses all of it.
    // Leaving out records by depth alone would lose that line; a curve needs its nearest
    // neighbours beyond both page ends.
    const Case cases[] = {
        {"above the page", PointRecords({{0, 50}, {10, 50}, {15, 50}}), false},
        {"above and below, none on the page", PointRecords({{10, 50}, {50, 50}}), true},
        {"through the page", PointRecords({{10, 50}, {30, 50}, {50, 50}}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog(20, 40);
        // Both curves share the same points, so curve 2's green is looked for where curve 1's red
        // runs as well.
        addCrossFill(*log, c.points, c.points);
        TSheet sheet = RenderSheet(std::move(log));
        const int x = kLeft96 + 100;
        EXPECT_EQ(colourNear(sheet, kGreen, x, sheet.Row(21)), c.drawn);
        EXPECT_EQ(colourNear(sheet, kGreen, x, sheet.Row(39)), c.drawn);
    }
}

TEST_F(WRCrossFillTest, StoresPointsAndCurvePensButNotTheAutomaticScale)
{
    // The two curves get different points, names, pens and brushes, so a field read into the wrong
    // curve shows up.
    TWRCrossFill cross;
    cross.SetBoundRect(kColumnUnits);
    cross.Curve1.Data = PointRecords({{1, 2}, {3, 4}});
    cross.Curve2.Data = PointRecords({{5, 6}});
    cross.Curve1.EntName = QStringLiteral("Neutron Porosity");
    cross.Curve2.EntName = QStringLiteral("Density Porosity");
    cross.Curve1.Pen = TldPen{psDash, kRedItem, 2, 0.0};
    cross.Curve2.Pen = TldPen{psDot, kGreenItem, 3, 0.0};
    cross.Curve2.BrushStyle = bsCross;
    cross.Curve1.ScaleStyle = ssAutomatic;
    cross.Curve2.ScaleStyle = ssTable;
    cross.Curve1.MinVal = 0;
    cross.Curve1.MaxVal = 100;
    // DataMin and DataMax are set away from 0 so that finding 0 after loading proves they were not
    // stored.
    cross.Curve1.DataMin = 5;
    cross.Curve1.DataMax = 7;
    cross.Grid_On_Top = true;
    const QByteArray bytes = ObjectBytes(cross);

    TWRCrossFill loaded;
    ASSERT_TRUE(LoadObject(loaded, bytes + char(14))) << loaded.LoadError().toStdString();
    // Saving the loaded object again must give identical bytes, which also covers stored fields
    // that are not compared one by one below.
    EXPECT_EQ(ObjectBytes(loaded), bytes);
    EXPECT_EQ(loaded.Curve1.Data, cross.Curve1.Data);
    EXPECT_EQ(loaded.Curve2.Data, cross.Curve2.Data);
    EXPECT_EQ(loaded.Curve1.Pen.Style, psDash);
    EXPECT_EQ(loaded.Curve1.Pen.Width, 2);
    EXPECT_EQ(loaded.Curve2.Pen.Color, kGreenItem);
    EXPECT_EQ(loaded.Curve2.EntName, cross.Curve2.EntName);
    // The object's own pen, written under the same tag, is read into the curve's.
    EXPECT_EQ(loaded.Pen.Style, TldPen().Style);
    EXPECT_EQ(loaded.Curve1.DataMin, 0.0);
    EXPECT_EQ(loaded.Curve1.DataMax, 0.0);
    EXPECT_EQ(loaded.Curve2.BrushStyle, bsCross);
}

TEST_F(WRCrossFillTest, PointCountsBeyondTheStreamFailTheObject)
{
    // The count is in bytes, 16 to a point. Each curve's tag is tried with a negative count and
    // with 2^40, while only 16 bytes follow. Loading has to report failure and leave both curves
    // empty, not try to reserve or read that much.
    for (const TWRFlag tag : {TWRFlag::wrData1, TWRFlag::wrData2}) {
        for (const qint64 count : {qint64(-16), qint64(1) << 40}) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            {
                // The inner block ends the writer's life, after its Flush, before the buffer's
                // bytes are used.
                TWRWriter writer(buffer);
                writer.SaveFlag(tag);
                writer.WriteInt64(count);
                writer.WriteBytes(QByteArray(16, '\0'));
                writer.SaveFlag(TWRFlag::wrEnd);
                writer.Flush();
            }
            TWRCrossFill cross;
            SCOPED_TRACE(count);
            EXPECT_EQ(LoadObject(cross, buffer.data()), false);
            EXPECT_TRUE(cross.Curve1.Data.isEmpty());
            EXPECT_TRUE(cross.Curve2.Data.isEmpty());
        }
    }
}

TEST_F(WRCrossFillTest, CompiledLogWithADamagedPointCountLoadsWithoutIt)
{
    // Two points of 16 bytes make the stored count 32, which is the 0x20 at the end of the marker
    // searched for below.
    auto log = MakeColumnLog(0, 100);
    addCrossFill(*log, PointRecords({{10, 50}, {50, 50}}), PointRecords({{10, 25}, {50, 25}}));
    const QByteArray original = LogBytes(*log);
    QByteArray bytes = original;
    // Tag 176 is followed by the count as a typed integer (vaInt8 2, value 32).
    const QByteArray marker = QByteArray::fromHex("b00220");
    // The position of the tag byte: the type byte follows at at + 1 and the value at at + 2.
    // Changing a curve's number of points changes the marker, and the assertion then stops the
    // test before a wrong byte is overwritten.
    const qsizetype at = bytes.indexOf(marker);
    ASSERT_GE(at, 0);
    bytes[at + 2] = char(0x80); // -128
    EXPECT_ANY_THROW(LogFromBytes(bytes));
    // A count far beyond the file, in the 64-bit form.
    QByteArray longer = original.left(at + 1) + QByteArray::fromHex("13") + QByteArray(7, '\0') + QByteArray(1, '\x7f') +
                        original.mid(at + 3);
    EXPECT_ANY_THROW(LogFromBytes(longer));
}

// ---- Horizontal lines -----------------------------------------------------------------

QByteArray Intervals(std::initializer_list<std::pair<double, double>> rows)
{
    // Each pair is the line's depth at the left edge of the column and its depth at the right
    // edge, 16 bytes to a record.
    QByteArray bytes;
    for (const auto &r : rows) {
        putDouble(bytes, r.first);
        putDouble(bytes, r.second);
    }
    return bytes;
}

TWRHorzLIne *addLines(TWRBaseList &log)
{
    // The red pen set here draws the automatic lines and the records that bring no style of their
    // own.
    auto *lines = log.AddNew<TWRHorzLIne>();
    lines->SetBoundRect(kColumnUnits);
    lines->Pen = TldPen{psSolid, kRedItem, 1, 0.0};
    return lines;
}

// Elevation falls from 102.5 as depth grows, so the first multiple of 5 is elevation 100 at depth
// 2.5, the next 95 at 7.5. Counted by depth the lines lie at 5 and 10. The last check probes
// halfway between two lines, where the other way of counting would have put one.
TEST_F(WRCrossFillTest, AutomaticLinesFallOnRoundElevationsOrDepths)
{
    struct Case {
        const char *name;
        bool useDepth;
        double interval;
        double first;
    };
    for (const Case c : {Case{"elevations", false, 5, 2.5}, Case{"depths", true, 5, 5}}) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog(0, 100);
        log->Header->MacroElev = 102.5;
        TWRHorzLIne *lines = addLines(*log);
        lines->AutoInterval = true;
        lines->Interval = c.interval;
        lines->UseDepth = c.useDepth;
        TSheet sheet = RenderSheet(std::move(log));
        const int x = kLeft96 + 100;
        EXPECT_EQ(sheet.At(x, sheet.Row(c.first)), kRed);
        EXPECT_EQ(sheet.At(x, sheet.Row(c.first + 5)), kRed);
        EXPECT_NE(sheet.At(x, sheet.Row(c.first + 2.5)), kRed);
    }
}

// At 10 units per inch a unit is 9.6 pixels, so 0.000001 would mean a huge number of lines on the
// same rows. Zero and negative steps would never reach the base, and an infinite one gives no
// usable depth.
TEST_F(WRCrossFillTest, IntervalsBelowAPixelDrawNoAutomaticLines)
{
    for (const double interval : {0.000001, 0.0, -5.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(interval);
        auto log = MakeColumnLog(0, 100);
        TWRHorzLIne *lines = addLines(*log);
        lines->AutoInterval = true;
        lines->Interval = interval;
        TSheet sheet = RenderSheet(std::move(log));
        EXPECT_EQ(sheet.Count(kRed, kLeft96, kRight96, 0, sheet.image.height()), 0);
    }
}

TEST_F(WRCrossFillTest, RecordsDrawSlopingLinesInTheirOwnStyle)
{
    auto log = MakeColumnLog(0, 100);
    TWRHorzLIne *lines = addLines(*log);
    // The first line drops from depth 10 at the left edge to 12 at the right, about 19 rows over
    // 200 pixels; the second is level.
    lines->Data = Intervals({{10, 12}, {50, 50}});
    // One text per record, in record order. The second carries a line type that turns its line
    // green, while the first leaves the column's red pen in force.
    lines->DText = {QString(), LType{psSolid, 1, kGreenItem, 0.0}.AsString()};
    TSheet sheet = RenderSheet(std::move(log));
    EXPECT_TRUE(colourNear(sheet, kRed, kLeft96 + 2, sheet.Row(10)) ||
                sheet.At(kLeft96 + 1, sheet.Row(10)) == kRed);
    EXPECT_EQ(sheet.At(kRight96 - 2, sheet.Row(12)), kRed);
    // Halfway across, the sloping line is at depth 11; one row either way is allowed for rounding.
    const int mid = sheet.Row(11);
    EXPECT_TRUE(sheet.At(kLeft96 + 100, mid - 1) == kRed || sheet.At(kLeft96 + 100, mid) == kRed ||
                sheet.At(kLeft96 + 100, mid + 1) == kRed);
    EXPECT_EQ(sheet.At(kLeft96 + 100, sheet.Row(50)), kGreen);
}

TEST_F(WRCrossFillTest, HorzLineSavesAndReloads)
{
    TWRHorzLIne lines;
    // UseDepth starts out true, so storing false below shows that the loaded value came from the
    // stream and not from the constructor.
    EXPECT_TRUE(lines.UseDepth);
    lines.SetBoundRect(kColumnUnits);
    lines.AutoInterval = true;
    lines.Interval = 2.5;
    lines.LineAmp = 1.25;
    lines.UseDepth = false;
    lines.Data = Intervals({{1, 2}});
    lines.DText = {QStringLiteral("x")};
    const QByteArray bytes = ObjectBytes(lines);
    TWRHorzLIne loaded;
    ASSERT_TRUE(LoadObject(loaded, bytes + char(14))) << loaded.LoadError().toStdString();
    EXPECT_EQ(ObjectBytes(loaded), bytes);
    EXPECT_FALSE(loaded.UseDepth);
    EXPECT_EQ(loaded.LineAmp, 1.25);
}

// ---- Tadpoles -------------------------------------------------------------------------

QByteArray Tadpoles(std::initializer_list<TTadpoleRecord> rows)
{
    QByteArray bytes;
    for (const TTadpoleRecord &r : rows)
        bytes += RecordBytes(r);
    return bytes;
}

TWRTadpole *addTadpoles(TWRBaseList &log, const QByteArray &data)
{
    // Blue is the column's own brush colour. The records in the drawing tests carry colour 0, and
    // their heads are still expected in blue.
    auto *tadpoles = log.AddNew<TWRTadpole>();
    tadpoles->SetBoundRect(kColumnUnits);
    tadpoles->HorzGrid.plotted = false;
    tadpoles->VertGrid.plotted = false;
    tadpoles->Size = 0.25;
    tadpoles->BrushColor = kBlueItem;
    tadpoles->Data = data;
    return tadpoles;
}

// Dip sets the place across the column: 45 stands in the middle, 90 on the right edge. Azimuth
// turns the tail: 0 points up the page, 90 to the right.
TEST_F(WRCrossFillTest, TadpolesStandAtTheirDipAndPointTheirAzimuth)
{
    auto log = MakeColumnLog(0, 100);
    addTadpoles(*log, Tadpoles({{20, 0, 45, 0, WRNoValue}, {50, 90, 90, 0, WRNoValue}}));
    TSheet sheet = RenderSheet(std::move(log));
    // Size 0.25 in at 96 DPI: s = 24, radius Round(24 x 96 / 200) = 12.
    const int xm = kLeft96 + 100;
    // 18 pixels from the centre is beyond the head's radius of 12, so a blue pixel there belongs
    // to the tail; the same distance below must be clear.
    const int y1 = sheet.Row(20);
    EXPECT_EQ(sheet.At(xm, y1), kBlue);
    EXPECT_EQ(sheet.At(xm, y1 - 18), kBlue); // tail up
    EXPECT_NE(sheet.At(xm, y1 + 18), kBlue);
    const int y2 = sheet.Row(50);
    // The second head is centred on the right edge, so the probe sits 3 pixels inside it. Its tail
    // leads to the right, which is why nothing blue stands 18 rows above.
    EXPECT_EQ(sheet.At(kRight96 - 3, y2), kBlue);
    EXPECT_NE(sheet.At(kRight96 - 3, y2 - 18), kBlue);
}

TEST_F(WRCrossFillTest, ValueScaledTadpolesSkipPointsWithoutValueUntilReloaded)
{
    auto log = MakeColumnLog(0, 100);
    TWRTadpole *tadpoles =
        addTadpoles(*log, Tadpoles({{20, 0, 45, 0, 10}, {40, 0, 45, 0, WRNoValue}, {60, 0, 45, 0, 20}}));
    // Sizes run linearly from value 10 at 0.1 in to value 20 at 0.5 in. The record at depth 40 has
    // no value, so it has no size and is not drawn.
    tadpoles->Scale = true;
    tadpoles->MinSize = 0.1;
    tadpoles->MaxSize = 0.5;
    tadpoles->ValueMin = 10;
    tadpoles->ValueMax = 20;
    tadpoles->Style = 1;
    // Has to be taken before the log is moved into RenderSheet.
    const QByteArray saved = LogBytes(*log);
    const int xm = kLeft96 + 100;

    // Returns the distance from the centre to the farthest blue pixel on the row, or 0 when there
    // is none. It scans on past gaps, and 60 pixels beyond the column, so a hollow head is still
    // measured to its outer rim. Azimuth 0 keeps the tail off this row.
    const auto halfWidth = [&](TSheet &sheet, double depth) {
        const int y = sheet.Row(depth);
        int x = xm + 1;
        int last = -1;
        while (x < kRight96 + 60) {
            if (sheet.At(x, y) == kBlue)
                last = x;
            ++x;
        }
        return last < 0 ? 0 : last - xm;
    };
    {
        TSheet sheet = RenderSheet(std::move(log));
        // MinSize 0.1 in: radius Round(9.6 x 96 / 200) = 5; MaxSize 0.5 in: 23.
        EXPECT_NEAR(halfWidth(sheet, 20), 5, 1);
        EXPECT_EQ(halfWidth(sheet, 40), 0);
        EXPECT_NEAR(halfWidth(sheet, 60), 23, 1);
    }
    // The value scaling is not stored, so after loading all three heads, the one without a value
    // included, have the fixed size of 0.25 in and radius 12.
    TSheet reloaded = RenderSheet(LogFromBytes(saved));
    for (const double depth : {20.0, 40.0, 60.0})
        EXPECT_NEAR(halfWidth(reloaded, depth), 12, 1) << depth;
}

TEST_F(WRCrossFillTest, TadpoleSavesAndReloads)
{
    TWRTadpole tadpoles;
    tadpoles.SetBoundRect(kColumnUnits);
    tadpoles.Size = 0.3;
    tadpoles.Style = 2;
    tadpoles.Scale = true;
    tadpoles.MinSize = 0.1;
    tadpoles.MaxSize = 0.4;
    tadpoles.ValueMin = 1;
    tadpoles.ValueMax = 9;
    tadpoles.ValueColor = true;
    // Every field holds a different number, so two fields swapped in the record would be noticed.
    tadpoles.Data = Tadpoles({{1, 2, 3, 0x123456, 7}});
    const QByteArray bytes = ObjectBytes(tadpoles);
    TWRTadpole loaded;
    ASSERT_TRUE(LoadObject(loaded, bytes + char(14))) << loaded.LoadError().toStdString();
    EXPECT_EQ(ObjectBytes(loaded), bytes);
    EXPECT_EQ(loaded.Style, 2);
    // ValueMax was 9 before saving; it is not written and comes back as 0, although the bytes of
    // both objects agree.
    EXPECT_EQ(loaded.ValueMax, 0.0);
    const TTadpoleRecord rec = RecordAt<TTadpoleRecord>(loaded.Data, 0);
    EXPECT_EQ(rec.Color, 0x123456);
    EXPECT_EQ(rec.Value, 7);
}

} // namespace
