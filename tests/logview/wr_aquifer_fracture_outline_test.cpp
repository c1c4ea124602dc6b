// The compiled water level, fracture and outline columns drawn through the page
// renderer with records written in code: symbol geometry, interval fills, the
// page-top rule, fracture directions, lengths and widths with their ranges, the
// outline's box on every page; their stream forms and a log holding all three.
#include "compile/wr_aquifer.h"
#include "compile/wr_fracture.h"
#include "compile/wr_outline.h"

#include "compile/wr_reader_writer.h"
#include "resources/key_list.h"

#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <limits>

using namespace wm;
using namespace wm::test;

namespace {

// Places columns with known records in a log built in memory, has RenderSheet draw one page, and
// compares pixels with positions worked out by hand. The add helpers give each column plain
// settings, and a test changes what it studies before the log is moved into RenderSheet. The
// returned TSheet then supplies the renderer, the page limits and the row of a depth, so
// expectations are offsets from a row rather than absolute heights. The stream tests compare bytes
// instead, and the tests of the combined log draw one content by two routes and require equal
// pictures. In the records, kMissing stands for a base, aperture or radius that is not there.
constexpr double kMissing = -1e27;
constexpr TColor kBlueColor = 0xFF0000; // $00BBGGRR
constexpr TColor kRedColor = 0x0000FF;
constexpr TColor kYellowColor = 0x00FFFF;
// The column settings hold red in the low byte while pixels hold it in the high one, so blue is
// 0xFF0000 as a TColor and 0x0000FF here. Mixing the two sets would swap red and blue. The pixel
// values carry no alpha bits.
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;

// 1 in to 1.5 in: 48 pixels at 96 DPI, from 120 to 168 on the sheet.
constexpr TRect kNarrowUnits{1000, 0, 1500, 10000};

// A water level column without a border, filling or lines to the base: blue
// symbols only.
TwrAquifer *addWaterLevels(TWRBaseList &log, const QByteArray &data, const TRect &bounds = kNarrowUnits)
{
    // Without a filling or a line to the base, the ink on the sheet comes from the symbols alone,
    // which lets a test measure them with InkBox. The caller changes the returned column before
    // the log is moved away.
    auto *column = log.AddNew<TwrAquifer>();
    column->SetBoundRect(bounds);
    column->SymbolColor = kBlueColor;
    column->FillType = TWRFillType::ftNone;
    column->Data = data;
    return column;
}

// A fracture column over the test column (200 pixels at 96 DPI, centre 220),
// without a border, its fractures blue and one pixel wide, projected at 90.
TWRFracture *addFractures(TWRBaseList &log, const QByteArray &data)
{
    // The values of a fracture record run depth, azimuth, dip, colour, aperture, radius. With
    // azimuth 90 and the projection at 90 a fracture shows its true dip, so tests that are not
    // about direction use 90.
    auto *column = log.AddNew<TWRFracture>();
    column->SetBoundRect(kColumnUnits);
    column->ProjectedAzi = 90;
    column->FixedWidth = 1;
    column->FixedColor = kBlueColor;
    column->Data = data;
    return column;
}

// An outline over the test column, x 120 to 320 at 96 DPI, with a black solid frame one pixel
// wide. The brush alone decides whether the inside is filled.
TWROutline *addOutline(TWRBaseList &log, TBrushStyle brush, TColor fill)
{
    auto *column = log.AddNew<TWROutline>();
    column->SetBoundRect(kColumnUnits);
    column->BrushStyle = brush;
    column->BrushColor = fill;
    column->Pen = TldPen{psSolid, 0, 1, 0.0};
    return column;
}

// The top depth of a page of a log from 0 to base.
double PageTop(double base, int index)
{
    // The log has no columns, so this measures the paging by itself. A caller must use the same
    // depth range for the log it draws, or the page would start elsewhere.
    TLogPageRenderer renderer(MakeColumnLog(0, base));
    const TLVPage *page = renderer.Page(index);
    // A page that does not exist gives NaN. Each ordered comparison with NaN is false, so a check
    // such as ASSERT_GT on the result fails instead of going on with a made-up depth.
    return page ? page->Top : std::numeric_limits<double>::quiet_NaN();
}

// How many rows of column x in y0..y1 - 1 hold ink.
int InkedRows(const TSheet &sheet, int x, int y0, int y1) { return sheet.Inked(x, x + 1, y0, y1); }

class WRAquiferFractureOutlineTest : public ColumnLogTest {};

// ---- Water level ------------------------------------------------------------------------------

TEST_F(WRAquiferFractureOutlineTest, TheTrianglesTopEdgeLiesHalfTheWidthLessAnInsetAboveTheLevel)
{
    struct Case {
        int dpi;
        int rise;        // rows from the level up to the top edge
        int left, right; // the top edge's ends
        int pen;         // the scaled one-pixel pen
    };
    // 96 DPI: 48 pixels, f = 6, 24 - 6 = 18 above, 126 to 162. 300 DPI: 150 pixels
    // from 375, f = 18, 75 - 18 = 57 above, 393 to 507, a pen of 2.
    const Case cases[] = {{96, 18, 126, 162, 1}, {300, 57, 393, 507, 2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.dpi);
        auto log = MakeColumnLog();
        addWaterLevels(*log, WaterLevelRecords({{20, kMissing}}));
        TSheet sheet = RenderSheet(std::move(log), k.dpi);
        const int y = sheet.Row(20);
        // The bounding box of everything drawn equals the box of the symbol only because the
        // column has no border and this is the single record. One more drawn item would widen it.
        const QRect ink = InkBox(sheet.image);
        // The tolerance is the pen width, since a wider pen puts ink on both sides of the computed
        // edge: one pixel at 96 DPI and two at 300.
        EXPECT_NEAR(ink.top(), y - k.rise, k.pen);
        EXPECT_NEAR(ink.left(), k.left, k.pen);
        EXPECT_NEAR(ink.right(), k.right, k.pen);
        // Without a base the symbol and its level line are all: the apex on the level.
        EXPECT_NEAR(ink.bottom(), y, k.pen);
        // The apex lies midway between the ends of the top edge: (126 + 162) / 2 = 144 at 96 DPI
        // and (393 + 507) / 2 = 450 at 300.
        EXPECT_EQ(sheet.At((k.left + k.right) / 2, y), kBlue);
        if (k.dpi == 96) {
            // The top edge is 36 pixels long, both its ends drawn; the level line
            // leaves out its end pixel.
            EXPECT_EQ(sheet.Count(kBlue, 0, sheet.image.width(), y - 18, y - 17), 37);
            EXPECT_EQ(sheet.At(126, y - 18), kBlue);
            EXPECT_EQ(sheet.At(162, y - 18), kBlue);
            EXPECT_EQ(sheet.Count(kBlue, 0, sheet.image.width(), y, y + 1), 36);
            // Open: the inside of the triangle stays white.
            EXPECT_EQ(sheet.At(144, y - 9), kWhite);
        }
    }
}

TEST_F(WRAquiferFractureOutlineTest, ALevelWithoutABaseDrawsOnlyItsSymbolWhateverTheInterval)
{
    for (const bool hasBase : {false, true}) {
        SCOPED_TRACE(hasBase);
        auto log = MakeColumnLog();
        // Fill, pen and line to the base are switched on in both rounds, so the missing base is
        // the only thing that can keep the interval from being drawn.
        TwrAquifer *column = addWaterLevels(*log, WaterLevelRecords({{20, hasBase ? 40 : kMissing}}));
        column->FillSymbol = true;
        column->FillType = TWRFillType::ftStock;
        column->BrushColor = kYellowColor;
        column->LineToBase = true;
        column->Pen = TldPen{psSolid, kRedColor, 1, 0.0};
        TSheet sheet = RenderSheet(std::move(log));
        const int y = sheet.Row(20);
        const int yB = sheet.Row(40);
        // The filled triangle.
        EXPECT_EQ(sheet.At(144, y - 9), kBlue);
        if (!hasBase) {
            // The search starts one row below the level, because the level row itself holds the
            // apex and the level line.
            EXPECT_EQ(sheet.Inked(0, sheet.image.width(), y + 1, sheet.image.height()), 0);
            continue;
        }
        // The interval in the brush colour framed in black, the line down the
        // middle and across the base in the pen.
        EXPECT_EQ(sheet.At(130, sheet.Row(30)), kYellow);
        // The frame runs down at x 126, the left end of the symbol's top edge, not at the column's
        // edge of 120. The interval is as wide as the symbol.
        EXPECT_EQ(sheet.At(126, sheet.Row(30)), kBlack);
        EXPECT_EQ(sheet.At(144, sheet.Row(30)), kRed);
        // The base line covers x 126 to 161, again without its end pixel, hence 36. A full count
        // of red also shows that the pen is drawn over the black frame; the other order would
        // leave black pixels in this row.
        EXPECT_EQ(sheet.Count(kRed, 0, sheet.image.width(), yB, yB + 1), 36);
        EXPECT_EQ(sheet.Inked(0, sheet.image.width(), yB + 1, sheet.image.height()), 0);
    }
}

TEST_F(WRAquiferFractureOutlineTest, APatternFillTakesTheKeywordOfTheRecordsLine)
{
    auto log = MakeColumnLog();
    // Pattern 0 is the background alone.
    log->Header->KeyWordList->AddKeyWord(QStringLiteral("RED"), 0, 3, kRedColor, 0, 100, false, 1, 1.0,
                                         TReplacePattern::rpYes);
    TwrAquifer *column = addWaterLevels(*log, WaterLevelRecords({{10, 20}, {40, 50}, {70, 80}}));
    column->FillType = TWRFillType::ftDunmarch;
    column->DText = QStringList{QStringLiteral("RED"), QStringLiteral("UNKNOWN")}; // the third has no line
    TSheet sheet = RenderSheet(std::move(log));
    EXPECT_EQ(sheet.At(140, sheet.Row(15)), kRed);
    // Filled from the row below the level down to the base's row.
    EXPECT_EQ(sheet.Count(kRed, 140, 141, sheet.Row(10), sheet.Row(20) + 2), sheet.Row(20) - sheet.Row(10));
    // A keyword that is not in the list leaves the interval empty, just as a missing line does
    // below. Starting two depth units under the level keeps the level line out of the count.
    EXPECT_EQ(sheet.Inked(130, 160, sheet.Row(42), sheet.Row(50)), 0);
    EXPECT_EQ(sheet.Inked(130, 160, sheet.Row(72), sheet.Row(80)), 0);
}

TEST_F(WRAquiferFractureOutlineTest, ALevelAboveThePageShowsOnlyWhenItsIntervalReachesIntoThePage)
{
    const double top = PageTop(250, 1);
    // Makes sure that a second page exists and starts well down the log, since page indexes count
    // from 0. A NaN from PageTop stops the test here too.
    ASSERT_GT(top, 50.0);
    auto log = MakeColumnLog(0, 250);
    // Two columns, side by side: one interval ends above the page, one reaches in.
    const TRect second{2000, 0, 2500, 10000};
    // Both levels lie 0.5 above the page top. The first interval ends 0.2 above it and must leave
    // no trace, while the second reaches 5 units into the page. The second column runs from x 216
    // to 264, as 2000 units are 192 pixels plus the same offset of 24 that puts 1000 units at 120.
    for (const auto &[bounds, base] : {std::pair{kNarrowUnits, top - 0.2}, std::pair{second, top + 5}}) {
        TwrAquifer *column = addWaterLevels(*log, WaterLevelRecords({{top - 0.5, base}}), bounds);
        column->FillType = TWRFillType::ftStock;
        column->BrushColor = kYellowColor;
    }
    TSheet sheet = RenderSheet(std::move(log), 96, 1);
    const int bodyTop = sheet.Row(top);
    EXPECT_EQ(sheet.Inked(100, 190, 0, sheet.image.height()), 0);
    EXPECT_EQ(sheet.At(230, bodyTop + 5), kYellow);
    EXPECT_EQ(sheet.At(230, sheet.Row(top + 5) - 2), kYellow);
    // Without a line to the base, the frame's lower side lies on the row just above the base's
    // row, so yellow ends two rows above it.
    EXPECT_EQ(sheet.At(230, sheet.Row(top + 5) - 1), kBlack); // the interval's frame
    EXPECT_EQ(sheet.Inked(200, 300, sheet.Row(top + 5) + 1, sheet.image.height()), 0);
    // Nothing above the body.
    EXPECT_EQ(sheet.Inked(0, sheet.image.width(), 0, bodyTop), 0);
}

// ---- Fracture ---------------------------------------------------------------------------------

TEST_F(WRAquiferFractureOutlineTest, AFracturesLineShowsItsApparentDipInTheProjectionPlane)
{
    struct Case {
        const char *name;
        double azimuth, dip;
        bool horizontalDip;
        int dx, dy; // half the line, from the centre at 220 on the level's row
    };
    // The half length is 100 pixels, half the column's width. A shown dip of 30 gives dx = 100 cos
    // 30 = 86.6, about 87, and dy = 100 sin 30 = 50. A positive dy means that the line falls to
    // the right. At azimuth 180 the dip direction is at right angles to the projection at 90, so
    // the line is level whatever its dip.
    const Case cases[] = {
        {"dip 0 spans the column", 90, 0, true, 100, 0},
        {"dip 90 stands upright as long as the column is wide", 90, 90, true, 0, 100},
        {"along the projection plane: the true dip of 30", 90, 30, true, 87, 50},
        {"across the projection plane: level", 180, 30, true, 100, 0},
        {"the other way along the plane: the dip mirrored", 270, 30, true, 87, -50},
        {"dips from the vertical: 60 shows as 30", 90, 60, false, 87, 50},
        {"dips from the vertical: 0 stands upright", 90, 0, false, 0, 100},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto log = MakeColumnLog();
        addFractures(*log, FractureRecords({{50, k.azimuth, k.dip, 0, kMissing, kMissing}}))->HorizontalDip =
            k.horizontalDip;
        TSheet sheet = RenderSheet(std::move(log));
        const int y = sheet.Row(50);
        // The mirrored dip has a negative dy, which puts the first corner below the second.
        // Normalizing gives a top above the bottom again, so the same four comparisons serve all
        // cases.
        const QRect expected = QRect(QPoint(220 - k.dx, y - k.dy), QPoint(220 + k.dx, y + k.dy)).normalized();
        const QRect ink = InkBox(sheet.image);
        // The line's end pixel is left out.
        EXPECT_NEAR(ink.left(), expected.left(), 1);
        EXPECT_NEAR(ink.right(), expected.right(), 1);
        EXPECT_NEAR(ink.top(), expected.top(), 1);
        EXPECT_NEAR(ink.bottom(), expected.bottom(), 1);
        // The box alone could not tell a falling line from a rising one. The start pixel at the
        // left end does: it is above the centre for a dy of 50 and below it for -50.
        EXPECT_EQ(sheet.At(220 - k.dx, y - k.dy), kBlue);
        EXPECT_EQ(sheet.At(220, y), kBlue);
        if (k.dy == 0) {
            // A level line from 120 to 320 leaves out 320, which makes 200 pixels. The upright
            // line below loses one row in the same way.
            EXPECT_EQ(sheet.Count(kBlue, 0, sheet.image.width(), y, y + 1), 2 * k.dx);
        }
        if (k.dx == 0) {
            EXPECT_EQ(InkedRows(sheet, 220, 0, sheet.image.height()), 2 * k.dy);
        }
    }
}

TEST_F(WRAquiferFractureOutlineTest, ApertureWidthsRunFromOneToTenBeforeScalingToTheOutput)
{
    struct Case {
        int dpi;
        int smallest, middle, largest;
    };
    // 5 of 0..10 is 4.5 steps of 9, rounded to the even 4: width 5.
    const Case cases[] = {{96, 1, 5, 10}, {300, 2, 15, 30}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.dpi);
        auto log = MakeColumnLog();
        TWRFracture *column = addFractures(*log, FractureRecords({{20, 90, 0, 0, 0, kMissing},
                                                                  {40, 90, 0, 0, 5, kMissing},
                                                                  {60, 90, 0, 0, 10, kMissing},
                                                                  {80, 90, 0, 0, kMissing, kMissing}}));
        column->ScaleAperture = true;
        column->MinAperture = 0;
        column->MaxAperture = 10;
        column->FixedWidth = 7; // not used while the apertures scale
        TSheet sheet = RenderSheet(std::move(log), k.dpi);
        const int x = k.dpi == 96 ? 220 : 687; // the column's centre
        const auto widthAt = [&](double depth) {
            // The fractures are level, so the inked rows in one pixel column are the line's width.
            // The window of 80 rows has to hold the widest line, 30 rows, and still stay clear of
            // the neighbouring fractures.
            const int y = sheet.Row(depth);
            return InkedRows(sheet, x, y - 40, y + 40);
        };
        EXPECT_EQ(widthAt(20), k.smallest);
        EXPECT_EQ(widthAt(40), k.middle);
        EXPECT_EQ(widthAt(60), k.largest);
        // A missing aperture takes the smallest width and not FixedWidth, which would be 7 before
        // scaling.
        EXPECT_EQ(widthAt(80), k.smallest); // no aperture
    }
}

TEST_F(WRAquiferFractureOutlineTest, RadiiSetTheLengthsWithinTheirRange)
{
    auto log = MakeColumnLog();
    TWRFracture *column = addFractures(*log, FractureRecords({{20, 90, 0, 0, kMissing, 50},
                                                              {40, 90, 0, 0, kMissing, 100},
                                                              {60, 90, 0, 0, kMissing, kMissing}}));
    column->ScaleRadius = true;
    column->MinRadius = 0;
    column->MaxRadius = 100;
    TSheet sheet = RenderSheet(std::move(log));
    const int w = sheet.image.width();
    // A radius of 50 in the range 0 to 100 halves the 200 pixel line. It stays centred on 220, so
    // it covers x 170 to 269, and the pixel at 169 is still white.
    EXPECT_EQ(sheet.Count(kBlue, 0, w, sheet.Row(20), sheet.Row(20) + 1), 100);
    EXPECT_EQ(sheet.At(170, sheet.Row(20)), kBlue);
    EXPECT_EQ(sheet.At(169, sheet.Row(20)), kWhite);
    EXPECT_EQ(sheet.Count(kBlue, 0, w, sheet.Row(40), sheet.Row(40) + 1), 200);
    // Without a radius the line is not scaled.
    EXPECT_EQ(sheet.Count(kBlue, 0, w, sheet.Row(60), sheet.Row(60) + 1), 200);
}

TEST_F(WRAquiferFractureOutlineTest, RangesOfNoSizeOrNoNumberScaleNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        double minRadius, maxRadius, minAperture, maxAperture;
    };
    // A range counts only when its width is finite and not zero. The widths here are 0 for equal
    // ends, infinity for 0 to inf and for -inf to inf, and NaN for inf to inf or with a NaN end.
    const Case cases[] = {
        {"both ranges empty", 5, 5, 3, 3},
        {"both ranges empty at zero", 0, 0, 0, 0},
        {"an endless radius range", 0, inf, 8, 8},
        {"an aperture range without a number", 0, 100, nan, 10},
        {"ranges of infinities", -inf, inf, inf, inf},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto log = MakeColumnLog();
        TWRFracture *column = addFractures(*log, FractureRecords({{50, 90, 0, 0, 8, 70}}));
        column->ScaleRadius = true;
        column->MinRadius = k.minRadius;
        column->MaxRadius = k.maxRadius;
        column->ScaleAperture = true;
        column->MinAperture = k.minAperture;
        column->MaxAperture = k.maxAperture;
        // The factor and the width are asked of the column directly as well as measured on the
        // sheet. This happens before the log is moved into RenderSheet.
        const TFractureRecord record = RecordAt<TFractureRecord>(column->Data, 0);
        const bool radiusUsable = std::isfinite(k.maxRadius - k.minRadius) && k.maxRadius != k.minRadius;
        if (!radiusUsable) {
            EXPECT_EQ(column->LengthFactor(record), 1.0);
        }
        if (!(std::isfinite(k.maxAperture - k.minAperture) && k.maxAperture != k.minAperture)) {
            EXPECT_EQ(column->LineWidth(record), 1);
        }
        TSheet sheet = RenderSheet(std::move(log));
        const int y = sheet.Row(50);
        if (!radiusUsable) {
            EXPECT_EQ(sheet.Count(kBlue, 0, sheet.image.width(), y, y + 1), 200);
        }
        // One case has a usable radius range, where 70 of 0 to 100 shortens the line. For that
        // case it is only checked that something is drawn on the row.
        EXPECT_GT(sheet.Count(kBlue, 0, sheet.image.width(), y, y + 1), 0);
    }
}

TEST_F(WRAquiferFractureOutlineTest, FracturesTakeTheirOwnColoursOnlyWithColumnColour)
{
    for (const bool columnColor : {false, true}) {
        SCOPED_TRACE(columnColor);
        auto log = MakeColumnLog();
        addFractures(*log, FractureRecords({{50, 90, 0, kRedColor, kMissing, kMissing}}))->ColumnColor = columnColor;
        TSheet sheet = RenderSheet(std::move(log));
        // The record is red and the column's fixed colour is blue, so the pixel tells which of the
        // two was used.
        EXPECT_EQ(sheet.At(220, sheet.Row(50)), columnColor ? kRed : kBlue);
    }
}

TEST_F(WRAquiferFractureOutlineTest, DamagedRecordsAndSettingsDrawWithoutFailing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        auto log = MakeColumnLog();
        // The records hold depths, azimuths and dips that are no usable numbers, then apertures
        // and radii of extreme size. With maxima of 1e-300 below, a quotient such as 1e300 /
        // 1e-300 overflows a double to infinity, and turning that into an int without a limit is
        // undefined behaviour in C++.
        TWRFracture *column = addFractures(*log, FractureRecords({
                                                     {nan, 90, 10, 0, 1, 1},
                                                     {kMissing, 90, 10, 0, 1, 1},
                                                     {20, inf, 10, 0, 1, 1},
                                                     {30, 90, nan, 0, 1, 1},
                                                     {40, 90, 10, 0, 1e300, 1e300},
                                                     {50, 90, 10, 0, -1e300, -1e300},
                                                     {60, 90, 10, 0, inf, inf},
                                                 }));
        column->ScaleAperture = true;
        column->MaxAperture = 1e-300;
        column->ScaleRadius = true;
        column->MaxRadius = 1e-300;
        // A truncated record is not read.
        column->Data.append(QByteArray(20, '\x7f'));
        auto *wide = addFractures(*log, FractureRecords({{70, 90, 10, 0, kMissing, kMissing}}));
        // The largest int leaves no room for scaling: multiplying it by the output factor as an
        // int would overflow at 300 DPI.
        wide->FixedWidth = std::numeric_limits<int>::max();
        auto *levels = addWaterLevels(*log, WaterLevelRecords({{nan, 10}, {inf, 10}, {10, 1e300}, {20, -1e300}}));
        levels->FillType = TWRFillType::ftStock;
        levels->LineToBase = true;
        TSheet sheet = RenderSheet(std::move(log), dpi);
        // What such records look like is left open. The test asks only that drawing comes to an
        // end and gives an image.
        EXPECT_FALSE(sheet.image.isNull());
    }
}

// ---- Outline ----------------------------------------------------------------------------------

TEST_F(WRAquiferFractureOutlineTest, AFilledOutlineReachesTheSmallerOfTheLogsEndAndThePageBase)
{
    // A log that ends on its first page, and one that runs on past it.
    for (const double base : {50.0, 250.0}) {
        SCOPED_TRACE(base);
        auto log = MakeColumnLog(0, base);
        addOutline(*log, bsSolid, kYellowColor);
        TSheet sheet = RenderSheet(std::move(log));
        const double pageBase = sheet.renderer->Page(0)->Base;
        // At base 50 the log's end decides, and at 250 the page's base does. Taking the base alone
        // would put the expected bottom edge below the first page.
        const int end = sheet.Row(std::min(base, pageBase));
        const int top = sheet.Row(0);
        // Filled inside its four sides.
        EXPECT_EQ(sheet.At(200, top + 3), kYellow);
        EXPECT_EQ(sheet.At(200, end - 1), kYellow);
        // The inside is x 121 to 319, 199 columns, by rows top + 1 to end - 1, which are end - top
        // - 1. An exact product shows that the fill leaves no gap and does not cover the frame.
        EXPECT_EQ(sheet.Count(kYellow, 121, 320, top + 1, end), 199 * (end - top - 1));
        // The sides: left, right, bottom, top.
        EXPECT_EQ(sheet.At(120, (top + end) / 2), kBlack);
        EXPECT_EQ(sheet.At(320, (top + end) / 2), kBlack);
        EXPECT_EQ(sheet.At(200, end), kBlack);
        EXPECT_EQ(sheet.At(200, top), kBlack);
        EXPECT_EQ(sheet.Inked(0, sheet.image.width(), end + 1, sheet.image.height()), 0);
    }
}

TEST_F(WRAquiferFractureOutlineTest, TheOutlinesFrameIsDrawnOnEveryPage)
{
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        auto log = MakeColumnLog(0, 250);
        // The brush colour is black, so a clear brush that was filled all the same would show up
        // as ink in the last check.
        addOutline(*log, bsClear, 0);
        TSheet sheet = RenderSheet(std::move(log), 96, index);
        const TLVPage *page = sheet.renderer->Page(index);
        ASSERT_NE(page, nullptr);
        const int top = sheet.Row(page->Top);
        // On the last page the log ends before the page does, so the frame must close at 250. On
        // the earlier pages it closes at the page's base.
        const int end = sheet.Row(std::min(page->Base, 250.0));
        EXPECT_EQ(InkedRows(sheet, 120, top, end), end - top);
        EXPECT_EQ(InkedRows(sheet, 320, top, end), end - top);
        EXPECT_EQ(sheet.Count(kBlack, 120, 320, top, top + 1), 200);
        EXPECT_EQ(sheet.Count(kBlack, 120, 320, end, end + 1), 200);
        // Unfilled with a clear brush.
        EXPECT_EQ(sheet.Inked(121, 320, top + 1, end), 0);
    }
}

// ---- Stream -----------------------------------------------------------------------------------

// The bytes of a float as the stream writes it (vaExtended and ten bytes).
QByteArray FloatBytes(double value)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWRWriter writer(buffer);
        writer.WriteFloat(value);
        // The bytes are flushed and the writer is gone before the buffer is read, so that nothing
        // is still held back when the result is taken.
        writer.Flush();
    }
    return buffer.data();
}

TEST_F(WRAquiferFractureOutlineTest, EachColumnWritesItsOwnTagsAfterThoseOfTheBodyColumn)
{
    TwrAquifer aquifer;
    aquifer.SymbolColor = 5;
    aquifer.FillSymbol = true;
    aquifer.Frame = true; // never stored
    // wrSymColor 72 (vaInt8 2, 5), wrFillSym 169 (vaTrue 9), wrLines 38 (vaFalse 8).
    EXPECT_TRUE(ObjectBytes(aquifer).endsWith(QByteArray::fromHex("480205a9092608")));
    EXPECT_FALSE(aquifer.OptionsDialog());

    TWRFracture fracture;
    fracture.ProjectedAzi = 45;
    fracture.FixedWidth = 3;
    fracture.ScaleAperture = true;
    fracture.MinAperture = 1;
    fracture.MaxAperture = 2;
    fracture.MinRadius = 3;
    fracture.MaxRadius = 4;
    fracture.ColumnColor = true;
    fracture.FixedColor = 7;
    fracture.DataApertureMin = 11; // the data ranges are not stored
    fracture.DataRadiusMax = 12;
    QByteArray expected;
    expected += char(177) + FloatBytes(45);
    // Here 7a is tag 122 with the fixed width 3, and 180 with 9 is the true ScaleAperture. In the
    // lines below, b5 08 is tag 181 with false, and the last group holds the fixed colour 7 as 70
    // 02 07 between two true flags. The order is part of the format, so a reordered write fails
    // here.
    expected += QByteArray::fromHex("7a0203") + char(180) + char(9);
    expected += char(65) + FloatBytes(1) + char(66) + FloatBytes(2);
    expected += QByteArray::fromHex("b508");
    expected += char(178) + FloatBytes(3) + char(179) + FloatBytes(4);
    expected += QByteArray::fromHex("4909700207d009");
    const QByteArray bytes = ObjectBytes(fracture);
    // Only the tail is compared, as the properties of the body column come first. Hex text keeps a
    // failure message readable.
    EXPECT_EQ(bytes.right(expected.size()).toHex(), expected.toHex());
    EXPECT_FALSE(fracture.OptionsDialog());

    TWRFracture loaded;
    ASSERT_TRUE(LoadObject(loaded, bytes + char(14)));
    EXPECT_DOUBLE_EQ(loaded.ProjectedAzi, 45);
    EXPECT_EQ(loaded.FixedColor, TColor(7));
    // The 11 set above does not survive the round trip: a loaded column starts with 0 here.
    // Writing the loaded object again must then give the same bytes.
    EXPECT_EQ(loaded.DataApertureMin, 0.0);
    EXPECT_EQ(ObjectBytes(loaded), bytes);

    // The outline stores exactly what a body column stores.
    TWROutline outline;
    TWRBodyRect body;
    // The cast gives both list entries one pointer type, without which the loop's list could not
    // be deduced. One body sets both objects, so a difference in bytes can only come from the
    // outline's class.
    for (TWRBodyRect *column : {static_cast<TWRBodyRect *>(&outline), &body}) {
        column->SetBoundRect(kColumnUnits);
        column->Border = true;
        column->BrushColor = kYellowColor;
        column->DText = QStringList{QStringLiteral("line")};
    }
    EXPECT_EQ(ObjectBytes(outline), ObjectBytes(body));
}

// A page with one column of each kind: an outline with a dashed frame behind a
// water level column with filled intervals and a fracture column of assorted
// dips, apertures and radii.
std::unique_ptr<TWRBaseList> ThreeColumnLog()
{
    // Each call builds a new log, because a renderer takes over the one it is given. A test that
    // needs the same page twice calls this twice or loads a saved copy.
    auto log = MakeColumnLog();
    // The outline is added first and is therefore drawn behind the other two. Its bounds of 900 to
    // 3200 enclose both columns, so its grey fill lies under them.
    TWROutline *outline = addOutline(*log, bsSolid, 0xE0E0E0);
    outline->SetBoundRect(TRect{900, 0, 3200, 10000});
    outline->Pen = TldPen{psDash, kRedColor, 1, 0.0};
    TwrAquifer *levels = addWaterLevels(*log, WaterLevelRecords({{12, 30}, {55, kMissing}, {70, 85}}));
    levels->Border = true;
    levels->FillSymbol = true;
    levels->FillType = TWRFillType::ftStock;
    levels->BrushColor = kYellowColor;
    levels->LineToBase = true;
    levels->Pen = TldPen{psDash, kRedColor, 1, 0.0};
    levels->DText = QStringList{QStringLiteral("Sand"), QString(), QStringLiteral("Clay")};
    // The records cover a level line, both dip directions, an upright line and oblique azimuths.
    // Some lack an aperture or a radius, so the fallbacks for missing values are mixed with scaled
    // lines on one page.
    TWRFracture *fractures = addFractures(*log, FractureRecords({{15, 90, 0, kRedColor, 1, 100},
                                                                 {25, 90, 30, 0x008000, 5, 60},
                                                                 {35, 270, 45, kRedColor, 10, 30},
                                                                 {45, 180, 60, 0, kMissing, kMissing},
                                                                 {60, 90, 90, 0x800080, 3, kMissing},
                                                                 {75, 135, 20, kBlueColor, 7, 80}}));
    fractures->SetBoundRect(TRect{1600, 0, 3100, 10000});
    fractures->Border = true;
    fractures->ScaleAperture = true;
    fractures->MaxAperture = 10;
    fractures->ScaleRadius = true;
    fractures->MaxRadius = 100;
    fractures->ColumnColor = true;
    return log;
}

TEST_F(WRAquiferFractureOutlineTest, ALogOfTheThreeColumnsSavesLoadsAndDrawsAlike)
{
    auto log = ThreeColumnLog();
    const QByteArray bytes = LogBytes(*log);
    auto loaded = LogFromBytes(bytes);
    ASSERT_EQ(loaded->Count(), 3);
    // An object whose class the reader did not know would be missing here. The class names below
    // also fix the order, which decides what is drawn over what.
    EXPECT_TRUE(loaded->DroppedObjects().isEmpty());
    EXPECT_EQ(loaded->Items(0)->ClassName(), QStringLiteral("TWROutline"));
    EXPECT_EQ(loaded->Items(1)->ClassName(), QStringLiteral("TwrAquifer"));
    EXPECT_EQ(loaded->Items(2)->ClassName(), QStringLiteral("TWRFracture"));
    EXPECT_EQ(LogBytes(*loaded), bytes);

    TSheet original = RenderSheet(std::move(log));
    TSheet reloaded = RenderSheet(std::move(loaded));
    EXPECT_EQ(ImageDifferences(original.image, reloaded.image), "");
    // Two blank pages would also be equal, so this makes sure that the first filled interval was
    // really drawn.
    EXPECT_GT(original.Count(kYellow, 120, 170, original.Row(12), original.Row(30)), 0);
    EXPECT_TRUE(original.image.save(TestOutputPath(QStringLiteral("logview/aquifer_fracture_outline_96dpi.png"))));
}

TEST_F(WRAquiferFractureOutlineTest, ThePageDrawnInBandsIsThePageDrawnWhole)
{
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        TSheet whole = RenderSheet(ThreeColumnLog(), dpi);
        ASSERT_FALSE(whole.image.isNull());
        // One renderer serves both band heights, so the 64-row pass also shows that nothing left
        // over from the 7-row pass changes the picture.
        TLogPageRenderer bands(ThreeColumnLog());
        // Seven rows are fewer than a symbol is high, about 19 rows at 96 DPI, so each triangle is
        // cut by band edges. The dashed pens must also continue in step from band to band, or the
        // stacked picture would differ from the whole one.
        for (const int rows : {7, 64}) {
            SCOPED_TRACE(rows);
            EXPECT_EQ(ImageDifferences(StackBands(0, whole.image.height(), rows,
                                                  [&](int top, int n) { return bands.RenderBand(0, dpi, top, n); }),
                                       whole.image),
                      "");
        }
    }
}

} // namespace
