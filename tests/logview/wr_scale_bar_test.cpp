// The compiled scale bar and vertical line drawn through the page renderer: tick
// rows and label places of every style, conversions, the guards against factors
// and steps that cannot be drawn, the line's extent with and without the body
// margins, and both objects in the compiled-log file.
#include "compile/wr_scale_bar.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_vert_line.h"

#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

// Scale bars stand at 1, 3, 5 and 7 inches: at 96 DPI their axes lie on
// sheet columns 120, 312, 504 and 696.
constexpr int kBarUnits[] = {1000, 3000, 5000, 7000};
int Axis96(int bar) { return 24 + kBarUnits[bar] * 96 / 1000; }

// A labelled bar of one style: major ticks 10 and minor ticks 5 screen pixels
// right of the axis, labels right of the major ticks in 12-point Arial.
TWRScaleBar *addBar(TWRBaseList &log, int bar, TScaleBarType style, double major, double minor = 0.0)
{
    auto *b = log.AddNew<TWRScaleBar>();
    b->SetBoundRect(TRect{kBarUnits[bar], 0, kBarUnits[bar], 0});
    b->ScaleStyle = style;
    b->MajTickRight = 10;
    b->MinTickRight = 5;
    b->MajTickInc = major;
    b->MinTickInc = minor;
    b->PlotLabels = true;
    b->LblLocation = llRight;
    b->VertDip = true;
    b->Font.Name = QStringLiteral("Arial");
    b->Font.Height = -16;
    return b;
}

// A straight-down survey: dips measured from the vertical.
const QByteArray kStraightDown = SurveyRecords({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});

bool Dark(const TSheet &s, int x, int y) { return IsDark(s.At(x, y)); }

// The row next to the expected one (within a pixel) on which a tick crosses x;
// -1 when none does.
int TickRowNear(const TSheet &s, int x, int row)
{
    for (int y : {row, row - 1, row + 1})
        if (Dark(s, x, y))
            return y;
    return -1;
}

// What is drawn right of a tick ending at x on row y: the label of that tick.
QImage LabelRightOf(const TSheet &s, int x, int y) { return s.image.copy(x + 1, y - 12, 80, 25); }

class WRScaleBarTest : public ColumnLogTest {};

// ---- Depth ticks and labels -----------------------------------------------------------------

TEST_F(WRScaleBarTest, DepthTicksLieOnTheRowsOfTheirDepthsWithLabelsRightOfThem)
{
    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        auto log = MakeColumnLog(0, 100);
        addBar(*log, 0, sbDepth, 10, 2);
        TSheet sheet = RenderSheet(std::move(log), dpi);
        ASSERT_FALSE(sheet.image.isNull());
        const int axis = dpi + dpi / 4; // 1 in right of the 0.25 in margin
        const int majorEnd = axis + int(std::lround(10.0 * dpi / 96)); // exclusive
        const int minorEnd = axis + int(std::lround(5.0 * dpi / 96));
        for (int d = 0; d <= 100; d += 10) {
            SCOPED_TRACE(d);
            const int y = sheet.Row(d);
            EXPECT_TRUE(Dark(sheet, majorEnd - 2, y));
            EXPECT_FALSE(Dark(sheet, majorEnd + 1, y));
            // The label is centred on the tick, right of it.
            const int half = dpi / 12;
            if (d < 100) { // the last label's lower half lies below the body
                EXPECT_GT(sheet.Inked(majorEnd + 1, majorEnd + 6 * half, y - half, y + half), 0);
            }
        }
        for (double d : {2.0, 4.0, 36.0, 98.0}) {
            SCOPED_TRACE(d);
            const int y = sheet.Row(d);
            EXPECT_TRUE(Dark(sheet, minorEnd - 2, y));
            EXPECT_FALSE(Dark(sheet, minorEnd + 2, y));
            EXPECT_EQ(sheet.Inked(majorEnd + 1, majorEnd + 60, y - 1, y + 2), 0);
        }
        // The axis runs from the log's top to its base, and nothing lies left of it.
        EXPECT_TRUE(Dark(sheet, axis, sheet.Row(1)));
        EXPECT_TRUE(Dark(sheet, axis, sheet.Row(99.5)));
        EXPECT_EQ(sheet.Inked(0, axis - 1, 0, sheet.image.height()), 0);
    }
}

TEST_F(WRScaleBarTest, HiddenAxisLeavesOnlyTheTicks)
{
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        auto log = MakeColumnLog(0, 100);
        addBar(*log, 0, sbDepth, 10)->HideAxis = hide;
        TSheet sheet = RenderSheet(std::move(log));
        const int x = Axis96(0);
        // Between two ticks the axis column is inked only with the axis.
        EXPECT_EQ(sheet.Inked(x, x + 1, sheet.Row(11), sheet.Row(19)), hide ? 0 : sheet.Row(19) - sheet.Row(11));
        EXPECT_TRUE(Dark(sheet, x + 5, sheet.Row(10)));
    }
}

TEST_F(WRScaleBarTest, PagesThatRunOnGetTheLabelOfTheTickJustAboveThem)
{
    // The second page's top lies a tenth of a unit below a tick (one pixel):
    // the lower half of that tick's label belongs on the second page.
    for (TPageStyle style : {psContinuous, psPaged}) {
        SCOPED_TRACE(int(style));
        auto probe = MakeColumnLog(0, 400);
        probe->Header->PageStyle = style;
        TLogPageRenderer pages(std::move(probe));
        ASSERT_GE(pages.PageCount(), 2);
        const double top = pages.Page(1)->Top;

        auto log = MakeColumnLog(0, 400);
        log->Header->PageStyle = style;
        addBar(*log, 0, sbDepth, top - 0.1);
        TSheet sheet = RenderSheet(std::move(log), 96, 1);
        const int x = Axis96(0) + 11;
        const int bodyTop = sheet.renderer->Context().DepthToPixels(top);
        EXPECT_EQ(sheet.Inked(x, x + 60, bodyTop, bodyTop + 4) > 0, style == psContinuous);
    }
}

TEST_F(WRScaleBarTest, AContinuousLogOfPartOfTheHoleLabelsNoTickAboveItsTop)
{
    // The tick one increment above the page's top lies above the log's top: its
    // label kept inside the body would stand at the top with a depth the log
    // never reaches.
    for (const double top : {2.0, 12.0}) {
        SCOPED_TRACE(top);
        auto log = MakeColumnLog(top, top + 28);
        log->Header->PageStyle = psContinuous;
        addBar(*log, 0, sbDepth, 10)->LblAdjust = true;
        TSheet sheet = RenderSheet(std::move(log));
        ASSERT_FALSE(sheet.image.isNull());
        const int x = Axis96(0) + 11;
        const int bodyTop = sheet.renderer->Context().BodyMrgnRect.Top;
        EXPECT_EQ(sheet.Inked(x, x + 60, bodyTop, bodyTop + 16), 0);
        // The first tick inside the log keeps its label.
        const int first = sheet.Row(top + 8);
        EXPECT_GT(sheet.Inked(x, x + 60, first - 6, first + 6), 0);
    }
}

// ---- Other styles ---------------------------------------------------------------------------

TEST_F(WRScaleBarTest, ElevationLabelsCountDownFromTheReferenceElevation)
{
    auto log = MakeColumnLog(0, 200);
    log->Header->YScale = 20;
    log->Header->Collar = 105.5;
    addBar(*log, 0, sbElevation, 10);
    addBar(*log, 1, sbDepth, 10); // the labels "100" and "90" to compare with
    TSheet sheet = RenderSheet(std::move(log));
    const int end0 = Axis96(0) + 10;
    const int end1 = Axis96(1) + 10;
    EXPECT_EQ(TickRowNear(sheet, end0 - 2, sheet.Row(5.5)), sheet.Row(5.5));
    EXPECT_EQ(TickRowNear(sheet, end0 - 2, sheet.Row(15.5)), sheet.Row(15.5));
    EXPECT_FALSE(Dark(sheet, end0 - 2, sheet.Row(10)));
    EXPECT_EQ(LabelRightOf(sheet, end0, sheet.Row(5.5)), LabelRightOf(sheet, end1, sheet.Row(100)));
    EXPECT_EQ(LabelRightOf(sheet, end0, sheet.Row(15.5)), LabelRightOf(sheet, end1, sheet.Row(90)));
    EXPECT_NE(LabelRightOf(sheet, end0, sheet.Row(5.5)), LabelRightOf(sheet, end1, sheet.Row(90)));
}

TEST_F(WRScaleBarTest, ConvertedLabelsBelongToTheirDepthTimesTheFactor)
{
    struct Case {
        int index;
        double custom;
        double step; // depth units between ticks of 10 label units
    } cases[] = {
        {2, 0.0, 3.048000000012192},          // metres log, labels in feet
        {1, 0.0, 32.808398950131235},         // feet log, labels in metres
        {3, 0.4, 25.0},                       // custom factor 0.4: depth = label / 0.4
        {7, 0.0, 10.0},                       // no such index: no conversion
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        auto log = MakeColumnLog(0, 100);
        TWRScaleBar *bar = addBar(*log, 0, sbDepth, 10);
        bar->Convert = true;
        bar->ConvertIndex = c.index;
        bar->CustomValue = c.custom;
        addBar(*log, 1, sbDepth, 10); // labels "10" and "20" at depths 10 and 20
        TSheet sheet = RenderSheet(std::move(log));
        const int end0 = Axis96(0) + 10;
        for (int k = 0; k * c.step <= 95; ++k)
            EXPECT_EQ(TickRowNear(sheet, end0 - 2, sheet.Row(k * c.step)), sheet.Row(k * c.step)) << k;
        EXPECT_FALSE(Dark(sheet, end0 - 2, sheet.Row(c.step / 2)));
        EXPECT_EQ(LabelRightOf(sheet, end0, sheet.Row(c.step)), LabelRightOf(sheet, Axis96(1) + 10, sheet.Row(10)));
        EXPECT_EQ(LabelRightOf(sheet, end0, sheet.Row(2 * c.step)),
                  LabelRightOf(sheet, Axis96(1) + 10, sheet.Row(20)));
    }
}

TEST_F(WRScaleBarTest, TrueVerticalDepthReadsPositiveWithoutSignAndNegativeWithIt)
{
    // A straight hole from a collar at 0: the elevation bar labels -10 at depth 10.
    auto log = MakeColumnLog(0, 100);
    addBar(*log, 0, sbTVDabs, 10)->Data = kStraightDown;
    addBar(*log, 1, sbDepth, 10);
    addBar(*log, 2, sbTVD, 10)->Data = kStraightDown;
    addBar(*log, 3, sbElevation, 10);
    TSheet sheet = RenderSheet(std::move(log));
    for (int d = 10; d <= 90; d += 10) {
        SCOPED_TRACE(d);
        const int abs = TickRowNear(sheet, Axis96(0) + 8, sheet.Row(d));
        const int tvd = TickRowNear(sheet, Axis96(2) + 8, sheet.Row(d));
        ASSERT_GE(abs, 0);
        ASSERT_GE(tvd, 0);
        EXPECT_EQ(LabelRightOf(sheet, Axis96(0) + 10, abs), LabelRightOf(sheet, Axis96(1) + 10, sheet.Row(d)));
        EXPECT_EQ(LabelRightOf(sheet, Axis96(2) + 10, tvd), LabelRightOf(sheet, Axis96(3) + 10, sheet.Row(d)));
    }
}

TEST_F(WRScaleBarTest, SurveyTicksOfAStraightHoleLieOnTheElevationRows)
{
    auto log = MakeColumnLog(0, 100);
    log->Header->Collar = 105.5;
    addBar(*log, 0, sbSurvey, 10, 2)->Data = kStraightDown;
    addBar(*log, 1, sbElevation, 10, 2);
    TSheet sheet = RenderSheet(std::move(log));
    int ticks = 0;
    for (int y = sheet.Row(0); y < sheet.Row(100); ++y) {
        if (!Dark(sheet, Axis96(1) + 3, y))
            continue;
        ++ticks;
        const int row = TickRowNear(sheet, Axis96(0) + 3, y);
        EXPECT_GE(row, 0) << y;
        if (Dark(sheet, Axis96(1) + 8, y) && row >= 0) {
            EXPECT_EQ(LabelRightOf(sheet, Axis96(0) + 10, row), LabelRightOf(sheet, Axis96(1) + 10, y)) << y;
        }
    }
    EXPECT_EQ(ticks, 50);
    // Without survey points the bar falls back to the elevation rows, labels growing.
    auto bare = MakeColumnLog(0, 100);
    bare->Header->Collar = 105.5;
    addBar(*bare, 0, sbSurvey, 10);
    TSheet fallback = RenderSheet(std::move(bare));
    EXPECT_TRUE(Dark(fallback, Axis96(0) + 8, fallback.Row(5.5)));
    EXPECT_TRUE(Dark(fallback, Axis96(0) + 8, fallback.Row(95.5)));
}

TEST_F(WRScaleBarTest, APathTickLiesBesideTheNearerEndOfItsStep)
{
    // A log 10,000 units deep labels its path in steps of one unit (9.6 pixels).
    // Elevation 100 lies a tenth into the step from depth 5 to 6: the tick is
    // drawn next to depth 5.1, not near the step's far end.
    auto log = MakeColumnLog(0, 10000);
    log->Header->Collar = 105.1;
    addBar(*log, 0, sbSurvey, 10)->Data = SurveyRecords({{0, 0, 0}, {10000, 0, 0}});
    TSheet sheet = RenderSheet(std::move(log));
    EXPECT_GE(TickRowNear(sheet, Axis96(0) + 5, sheet.Row(5.1)), 0);
    EXPECT_FALSE(Dark(sheet, Axis96(0) + 5, sheet.Row(5.9)));
}

// ---- Guards -----------------------------------------------------------------------------------

TEST_F(WRScaleBarTest, FactorsAndStepsThatCannotBeDrawnLeaveTheAxisAlone)
{
    struct Case {
        const char *name;
        std::function<void(TWRScaleBar &)> set;
        bool majors;   // major ticks still drawn
        bool survey;   // the survey style has the same guard (it converts nothing)
    } cases[] = {
        {"custom factor -2", [](TWRScaleBar &b) { b.Convert = true; b.ConvertIndex = 3; b.CustomValue = -2; }, false,
         false},
        {"unreadable custom factor",
         [](TWRScaleBar &b) { b.Convert = true; b.ConvertIndex = 3; b.CustomValue = -1.7e308; }, false, false},
        {"custom factor 0", [](TWRScaleBar &b) { b.Convert = true; b.ConvertIndex = 3; b.CustomValue = 0; }, false,
         false},
        {"steps of 1e-9", [](TWRScaleBar &b) { b.MajTickInc = 1e-9; b.MinTickInc = 1e-9; }, false, true},
        {"unreadable steps", [](TWRScaleBar &b) { b.MajTickInc = -1.7e308; b.MinTickInc = -1.7e308; }, false, true},
        {"minor steps of 1e-9", [](TWRScaleBar &b) { b.MinTickInc = 1e-9; }, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (TScaleBarType style : {sbDepth, sbElevation, sbSurvey}) {
            if (style == sbSurvey && !c.survey)
                continue;
            SCOPED_TRACE(int(style));
            auto log = MakeColumnLog(0, 100);
            TWRScaleBar *bar = addBar(*log, 0, style, 10, 2);
            if (style == sbSurvey)
                bar->Data = kStraightDown;
            c.set(*bar);
            TSheet sheet = RenderSheet(std::move(log));
            const int x = Axis96(0);
            EXPECT_TRUE(Dark(sheet, x, sheet.Row(33)));
            const int inked = sheet.Inked(x + 1, sheet.image.width(), 0, sheet.image.height());
            if (c.majors)
                EXPECT_GT(inked, 0);
            else
                EXPECT_EQ(inked, 0);
            // Minor ticks are never drawn in these cases.
            EXPECT_FALSE(Dark(sheet, x + 3, sheet.Row(2)));
        }
    }
}

TEST_F(WRScaleBarTest, TickEndsFromADamagedFileReachTheEdgesOfThePage)
{
    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        auto log = MakeColumnLog(0, 100);
        TWRScaleBar *bar = addBar(*log, 1, sbDepth, 10);
        bar->MajTickLeft = -1.7e308;
        bar->MajTickRight = 1.7e308;
        bar->LblLocation = llBoth;
        TSheet sheet = RenderSheet(std::move(log), dpi);
        const int y = sheet.Row(50);
        const int body = sheet.renderer->Context().BodyRect.Right - sheet.renderer->Context().BodyRect.Left;
        EXPECT_GE(sheet.Count(kBlack, 0, sheet.image.width(), y, y + 1), body - 1);
    }
}

TEST_F(WRScaleBarTest, TheFirstTickOfADeepLogIsFoundWithoutWalkingFromTheSurface)
{
    // Depth 1e9 over steps of 0.2 is five billion steps: past any int.
    auto log = MakeColumnLog(1e9, 1e9 + 8);
    log->Header->YScale = 1;
    addBar(*log, 0, sbDepth, 0.2);
    TSheet sheet = RenderSheet(std::move(log));
    for (int k = 0; k <= 40; k += 5)
        EXPECT_GE(TickRowNear(sheet, Axis96(0) + 5, sheet.Row(1e9 + k * 0.2)), 0) << k;
    EXPECT_FALSE(Dark(sheet, Axis96(0) + 5, sheet.Row(1e9 + 0.1)));
}

// ---- Vertical line ------------------------------------------------------------------------

TWRVertLine *addLine(TWRBaseList &log, int xUnits, bool ignoreMargins)
{
    auto *line = log.AddNew<TWRVertLine>();
    line->SetBoundRect(TRect{xUnits, 0, xUnits + 500, 100});
    line->IgnoreMargins = ignoreMargins;
    line->Pen = TldPen{psSolid, 0x0000FF, 1, 0.0}; // red
    return line;
}

constexpr QRgb kRed = 0xFF0000;

TEST_F(WRScaleBarTest, AVerticalLineEndsWithTheLogUnlessItIgnoresTheMargins)
{
    for (int dpi : {96, 300}) {
        for (bool ignore : {false, true}) {
            SCOPED_TRACE(testing::Message() << dpi << " " << ignore);
            auto log = MakeColumnLog(0, 50);
            addLine(*log, 2000, ignore);
            TSheet sheet = RenderSheet(std::move(log), dpi);
            const TWRDraw &d = sheet.renderer->Context();
            const int x = d.CurrPageRect.Left + 2 * dpi;
            // Without the margins the line starts where the body's depths do.
            const int top = ignore ? d.BodyRect.Top : d.BodyMrgnRect.Top;
            EXPECT_LT(d.BodyRect.Top, d.BodyMrgnRect.Top);
            EXPECT_EQ(sheet.At(x, top), kRed);
            if (top > 0) {
                EXPECT_EQ(sheet.At(x, top - 1), kWhite);
            }
            EXPECT_EQ(sheet.At(x, sheet.Row(49)), kRed);
            EXPECT_EQ(sheet.At(x + 3, sheet.Row(49)), kWhite);
            const int below = sheet.Row(50) + 3;
            EXPECT_EQ(sheet.At(x, below) == kRed, ignore);
            if (ignore) {
                EXPECT_EQ(sheet.At(x, d.CurrPageRect.Bottom - 1), kRed);
            }
            EXPECT_EQ(sheet.At(x, d.CurrPageRect.Bottom + 1), kWhite);
        }
    }
}

TEST_F(WRScaleBarTest, AVerticalLineOnAPageBelowTheLogDrawsOnlyWhenItIgnoresTheMargins)
{
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        QImage image(400, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TCanvas canvas(painter);
            TWRDraw draw;
            draw.SetCanvas(&canvas);
            draw.CurrPageRect = TRect{0, 0, 400, 600};
            draw.FYScale = 10;
            draw.FTotalDepth = 100;
            draw.CurrPage.Top = 100; // the page after the log's base
            draw.CurrPage.Base = 150;
            draw.CurrPage.BodyStart = 0.5;
            draw.CurrPage.BodyEnd = 5.5;
            draw.CurrPage.Margin = 0.25;
            TWRVertLine line;
            line.SetBoundRect(TRect{1000, 0, 1000, 0});
            line.IgnoreMargins = ignore;
            const TBodyClipScope regions(draw);
            line.Draw(draw);
        }
        EXPECT_EQ(CountInk(image) > 0, ignore);
    }
}

// ---- The file -----------------------------------------------------------------------------

TEST_F(WRScaleBarTest, TheAxisSettingsAreStoredButNotHideAxisNorTheSurveyName)
{
    TWRScaleBar bar;
    bar.SurveyName = QStringLiteral("SURVEY");
    bar.HideAxis = true;
    bar.ScaleStyle = sbTVD;
    bar.MajTickLeft = -3;
    bar.MajTickRight = 12.5;
    bar.MinTickLeft = -1;
    bar.MinTickRight = 6;
    bar.MajTickInc = 50;
    bar.MinTickInc = 5;
    bar.PlotLabels = true;
    bar.LblLocation = llBoth;
    bar.LblAngle = -90;
    bar.LblAdjust = true;
    bar.VertDip = true;
    bar.Font.Name = QStringLiteral("Times New Roman");
    bar.Decimals = 2;
    bar.Convert = true;
    bar.ConvertIndex = 3;
    bar.CustomValue = 2.54;
    bar.Data = kStraightDown;
    const QByteArray bytes = ObjectBytes(bar);
    // After the body column's tags: wrStyle 50 (vaInt8 3), the reals, wrPlotLabel 186.
    EXPECT_GE(bytes.indexOf(QByteArray::fromHex("320203") + char(51)), 0);
    EXPECT_GE(bytes.indexOf(QByteArray::fromHex("3a02a6")), 0); // wrAngle 58, -90
    EXPECT_EQ(bytes.indexOf("SURVEY"), -1);

    TWRScaleBar loaded;
    ASSERT_TRUE(LoadObject(loaded, bytes + char(14)));
    EXPECT_TRUE(loaded.SurveyName.isEmpty());
    EXPECT_FALSE(loaded.HideAxis);
    EXPECT_EQ(loaded.ScaleStyle, sbTVD);
    EXPECT_EQ(loaded.LblLocation, llBoth);
    EXPECT_EQ(loaded.LblAngle, -90);
    EXPECT_EQ(loaded.Font.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(loaded.Data, kStraightDown);
    EXPECT_DOUBLE_EQ(loaded.CustomValue, 2.54);
    EXPECT_EQ(ObjectBytes(loaded), bytes);
}

TEST_F(WRScaleBarTest, ALogWithAScaleBarAndAVerticalLineSavesLoadsAndDrawsTheSame)
{
    auto log = MakeColumnLog(0, 100);
    log->Header->Collar = 105.5;
    TWRScaleBar *bar = addBar(*log, 0, sbSurvey, 10, 2);
    bar->Data = kStraightDown;
    bar->LblLocation = llBoth;
    bar->MajTickLeft = -10;
    addBar(*log, 2, sbDepth, 10, 5)->LblAngle = 90;
    addLine(*log, 4000, true);
    const QByteArray bytes = LogBytes(*log);
    std::unique_ptr<TWRBaseList> loaded = LogFromBytes(bytes);
    ASSERT_EQ(loaded->Count(), 3);
    EXPECT_EQ(loaded->Items(0)->ClassName(), QStringLiteral("TWRScaleBar"));
    EXPECT_EQ(loaded->Items(2)->ClassName(), QStringLiteral("TWRVertLine"));
    EXPECT_EQ(LogBytes(*loaded), bytes);

    const QImage before = RenderSheet(std::move(log)).image;
    const QImage after = RenderSheet(std::move(loaded)).image;
    EXPECT_EQ(before, after) << ImageDifferences(before, after);
}

// ---- Review -------------------------------------------------------------------------------

TEST_F(WRScaleBarTest, ReviewPageWithScaleBars)
{
    auto log = MakeColumnLog(0, 100);
    log->Header->Collar = 105.5;
    TWRScaleBar *left = addBar(*log, 0, sbDepth, 10, 2);
    left->LblLocation = llLeft;
    left->MajTickLeft = -10;
    left->MajTickRight = 0;
    left->MinTickLeft = -5;
    left->MinTickRight = 0;
    addBar(*log, 1, sbDepth, 10, 2);
    TWRScaleBar *elevation = addBar(*log, 2, sbElevation, 10, 2);
    elevation->LblLocation = llBoth;
    elevation->MajTickLeft = -10;
    elevation->Decimals = 1;
    TWRScaleBar *turned = addBar(*log, 3, sbDepth, 20, 5);
    turned->LblAngle = 90;
    addLine(*log, 4000, false);
    TSheet sheet = RenderSheet(std::move(log));
    ASSERT_FALSE(sheet.image.isNull());
    EXPECT_TRUE(sheet.image.save(TestOutputPath(QStringLiteral("scale-bars-96.png"))));
}

} // namespace
