// The compiled well construction column: walls and fills scaled to their
// diameters, descriptions laid out beside them with leaders, the depth its
// descriptions reach, where description columns close at the end of the log,
// its stream form, and a log with a bitmap and a well column saved, loaded and
// drawn again.
#include "compile/wr_well_column.h"

#include "compile/wr_bitmap_column.h"
#include "compile/wr_lithology.h"
#include "compile/wr_reader_writer.h"
#include "foundation/dn_math.h"
#include "logview/log_document.h"
#include "resources/key_list.h"

#include "drawing_record.h"
#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kGreen = 0x00FF00;
constexpr TColor kGreenItem = 0x00FF00; // $00BBGGRR

// Red steel and blue grout, both without borders: pattern 0 is the background alone.
void addKeywords(TWRBaseList &log)
{
    TKeyList &keys = *log.Header->KeyWordList;
    keys.AddKeyWord(QStringLiteral("STEEL"), 0, 3, 0x0000FF, 0, 100, false, 1, 1.0, TReplacePattern::rpYes);
    keys.AddKeyWord(QStringLiteral("GROUT"), 0, 3, 0xFF0000, 0, 100, false, 1, 1.0, TReplacePattern::rpYes);
}


// Lines of capitals in a colour, one text.
QString colouredText(int lines, const char *colour)
{
    return QStringLiteral("<font color=\"%1\">").arg(QLatin1String(colour)) +
           QStringList(lines, QStringLiteral("HHHH HHHH")).join(QStringLiteral("<br>")) + QStringLiteral("</font>");
}
QString redText(int lines) { return colouredText(lines, "#FF0000"); }
QString blueText(int lines) { return colouredText(lines, "#0000FF"); }

// A well on the test column without a border: diameter 10, margins of 1/16 in,
// green leaders.
TWRWellColumn *addWell(TWRBaseList &log, const QByteArray &records, const QStringList &lines)
{
    auto *well = log.AddNew<TWRWellColumn>();
    well->SetBoundRect(kColumnUnits);
    well->Diameter = 10;
    well->Margin = 0.0625;
    well->Split = 60;
    well->PlotLeaders = true;
    well->Pen = TldPen{psSolid, kGreenItem, 1, 0.0};
    well->Font.Name = QStringLiteral("Arial");
    well->Font.Height = -13;
    well->Data = records;
    well->DText = lines;
    return well;
}

// The runs of a colour along one row, as [first, last + 1).
std::vector<std::pair<int, int>> runs(const QImage &image, int y, QRgb colour, int x0, int x1)
{
    std::vector<std::pair<int, int>> result;
    for (int x = x0; x < x1; ++x) {
        if ((image.pixel(x, y) & 0xFFFFFF) != colour)
            continue;
        if (!result.empty() && result.back().second == x)
            ++result.back().second;
        else
            result.push_back({x, x + 1});
    }
    return result;
}

// First and last row holding a colour in x0..x1 - 1; (-1, -1) when none.
std::pair<int, int> rowsOf(const QImage &image, QRgb colour, int x0, int x1)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        if (CountColour(image, colour, QRect(x0, y, x1 - x0, 1)) > 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

// Rows where dark pixels run across nearly all of x0..x1 - 1: lines across a column.
std::vector<int> lineRows(const QImage &image, int x0, int x1)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (CountPixels(image, QRect(x0, y, x1 - x0, 1), [](QRgb c) { return IsDark(c); }) >= (x1 - x0) * 9 / 10)
            rows.push_back(y);
    return rows;
}

// Where the column's parts lie at a resolution: the geometry a well column
// without a border draws by.
struct TWellGeometry {
    int left, right, xs, cx, W;
    TWellGeometry(const TWRDraw &ctx, const TWRWellColumn &well)
    {
        left = ctx.CurrPageRect.Left + ctx.UnitsToPixels(kColumnUnits.Left);
        right = ctx.CurrPageRect.Left + ctx.UnitsToPixels(kColumnUnits.Right);
        const int m = int(std::lround(well.Margin * ctx.DPI()));
        xs = well.PlotText ? left + (right - left) * well.Split / 100 : right;
        W = xs - m - (left + m);
        cx = (left + m + xs - m) / 2;
    }
};

class WRWellColumnTest : public ColumnLogTest {};
class BitmapWellConcurrentRender : public ColumnLogTest {};

// ---- Layout of descriptions -------------------------------------------------------------------

TWellDesc measured(int top, int base, int ht, int firstLine = 16)
{
    TWellDesc d(QStringLiteral("x"), top, base, 0);
    d.ht = ht;
    d.FirstLine = firstLine;
    return d;
}

TEST(WellDescriptions, SortedCentredStackedWithHalfALineAndMovedUpAtTheEnd)
{
    struct Case {
        const char *name;
        std::vector<TWellDesc> list;
        int bodyTop;
        int moveUpTo; // -1: not the last page
        std::vector<std::pair<int, int>> placed; // AdjTop, AdjBase in sorted order
    };
    const Case cases[] = {
        {"apart", {measured(80, 120, 20), measured(180, 220, 20)}, 0, -1, {{90, 110}, {190, 210}}},
        {"sorted by centre", {measured(180, 220, 20), measured(80, 120, 20)}, 0, -1, {{90, 110}, {190, 210}}},
        {"overlapping: half a first line apart", {measured(80, 120, 20), measured(90, 120, 20)}, 0, -1,
         {{90, 110}, {118, 138}}},
        {"same centre: the higher top first", {measured(90, 110, 20), measured(80, 120, 20, 10)}, 0, -1,
         {{90, 110}, {115, 135}}},
        {"first straddles the body's top", {measured(-10, 20, 20)}, 0, -1, {{0, 20}}},
        {"first above the body stays", {measured(-60, -40, 20)}, 0, -1, {{-60, -40}}},
        {"last page: the last one moves up alone",
         {measured(880, 920, 20), measured(910, 950, 20), measured(980, 1010, 20)}, 0, 1000,
         {{890, 910}, {920, 940}, {972, 992}}},
        {"last page: moves push the ones above as far as needed",
         {measured(950, 970, 20), measured(975, 995, 20), measured(985, 1005, 20), measured(400, 420, 20)}, 0,
         1000, {{400, 420}, {916, 936}, {944, 964}, {972, 992}}},
        {"not the last page: nothing moves up", {measured(985, 1005, 20)}, 0, -1, {{985, 1005}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<TWellDesc> list = k.list;
        ArrangeWellDescriptions(list, k.bodyTop, k.moveUpTo >= 0 ? &k.moveUpTo : nullptr);
        ASSERT_EQ(list.size(), k.placed.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].AdjTop, k.placed[i].first) << i;
            EXPECT_EQ(list[i].AdjBase, k.placed[i].second) << i;
            // The leader's end stays the interval's middle.
            EXPECT_EQ((list[i].Top + list[i].Base) / 2, list[i].Center) << i;
        }
    }
}

// ---- Walls and fills --------------------------------------------------------------------------

TEST_F(WRWellColumnTest, EqualDiametersStillDrawTwoWallsOnePenWide)
{
    auto log = MakeColumnLog();
    addKeywords(*log);
    TWRWellColumn *well = addWell(*log, WellRecords({{10, 20, 5, 5, 0}}), {"steel", ""});
    TLogPageRenderer renderer(std::move(log));
    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        const QImage image = renderer.RenderPage(0, dpi);
        ASSERT_FALSE(image.isNull());
        const TWRDraw &ctx = renderer.Context();
        const TWellGeometry g(ctx, *well);
        const auto walls = runs(image, ctx.DepthToPixels(15), kRed, g.left, g.right);
        ASSERT_EQ(walls.size(), 2u);
        const int pen = ctx.ScalePenWidth(1);
        EXPECT_EQ(walls[0].second - walls[0].first, pen);
        EXPECT_EQ(walls[1].second - walls[1].first, pen);
        // Half the drawing width apart, around the centre line.
        EXPECT_NEAR(walls[1].second - walls[0].first, g.W / 2, 2);
        EXPECT_NEAR((walls[0].first + walls[1].second) / 2, g.cx, 1);
        // From the interval's top to its base.
        EXPECT_EQ(image.pixel(walls[0].first, ctx.DepthToPixels(10)) & 0xFFFFFF, kRed);
        EXPECT_EQ(image.pixel(walls[0].first, ctx.DepthToPixels(10) - 1) & 0xFFFFFF, kProbeWhite);
        EXPECT_EQ(image.pixel(walls[0].first, ctx.DepthToPixels(20) + 1) & 0xFFFFFF, kProbeWhite);
    }
}

TEST_F(WRWellColumnTest, SolidFillsAndPipesSitOnTheirOffsetAndUnknownKeywordsAreOutlined)
{
    auto log = MakeColumnLog();
    addKeywords(*log);
    TWRWellColumn *well = addWell(*log,
                                  WellRecords({{0, 10, 0, 6, 0},       // grout across 6 of 10
                                               {10, 20, 4, 6, 0},      // a pipe
                                               {20, 30, 0, 4, 2},      // grout right of the centre
                                               {30, 40, 0, 6, 0}}),    // a keyword nobody knows
                                  {"GROUT", "", "steel", "", "grout", "", "NO SUCH", ""});
    TSheet sheet = RenderSheet(std::move(log));
    ASSERT_FALSE(sheet.image.isNull());
    const TWellGeometry g(sheet.renderer->Context(), *well);
    const auto solid = runs(sheet.image, sheet.Row(5), kBlue, g.left, g.right);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_NEAR(solid[0].second - solid[0].first, g.W * 6 / 10, 2);
    EXPECT_NEAR((solid[0].first + solid[0].second) / 2, g.cx, 1);
    const auto pipe = runs(sheet.image, sheet.Row(15), kRed, g.left, g.right);
    ASSERT_EQ(pipe.size(), 2u);
    EXPECT_NEAR(pipe[0].second - pipe[0].first, g.W / 10, 2);
    const auto shifted = runs(sheet.image, sheet.Row(25), kBlue, g.left, g.right);
    ASSERT_EQ(shifted.size(), 1u);
    EXPECT_NEAR((shifted[0].first + shifted[0].second) / 2, g.cx + g.W / 5, 1);
    // Pattern 0 on white in a black outline.
    const int y = sheet.Row(35);
    const int x0 = g.cx - g.W * 3 / 10;
    EXPECT_TRUE(ColourNear(sheet.image, x0, y, 0x000000, 1));
    EXPECT_EQ(sheet.At(g.cx, y), kProbeWhite);
    const int rows = sheet.Row(39) - sheet.Row(31);
    EXPECT_EQ(sheet.Count(0x000000, g.left, g.right, sheet.Row(31), sheet.Row(39)), 2 * rows);
}

TEST_F(WRWellColumnTest, ANegativeOffsetDrawsLeftOfTheCentreWithTheLeaderEndingAtTheRightWall)
{
    for (bool arrows : {false, true}) {
        auto log = MakeColumnLog();
        addKeywords(*log);
        TWRWellColumn *well = addWell(*log, WellRecords({{10, 20, 1, 2, -2}}), {"STEEL", "Casing"});
        well->PlotText = true;
        well->Arrows = arrows;
        TLogPageRenderer renderer(std::move(log));
        for (int dpi : {96, 300}) {
            SCOPED_TRACE(std::to_string(dpi) + (arrows ? " with arrows" : ""));
            const QImage image = renderer.RenderPage(0, dpi);
            ASSERT_FALSE(image.isNull());
            const TWRDraw &ctx = renderer.Context();
            const TWellGeometry g(ctx, *well);
            const int y = ctx.DepthToPixels(15);
            const auto walls = runs(image, ctx.DepthToPixels(12), kRed, g.left, g.right);
            ASSERT_EQ(walls.size(), 2u);
            EXPECT_LT(walls[1].second, g.cx);
            EXPECT_NEAR((walls[0].first + walls[1].second) / 2, g.cx - g.W / 5, 1);
            // The leader runs from the split to the right wall's middle.
            const int tip = (walls[1].first + walls[1].second) / 2;
            const auto green = runs(image, y, kGreen, g.left, g.right);
            ASSERT_FALSE(green.empty());
            EXPECT_NEAR(green.front().first, tip, 1);
            EXPECT_NEAR(green.back().second, g.xs, 2);
            // Near the tip: the line alone, or a filled head.
            const int line = ctx.ScalePenWidth(1) * (dpi / 10 + 2);
            const int head = CountColour(image, kGreen, QRect(tip, y - dpi / 20, dpi / 10, dpi / 10));
            if (arrows) {
                EXPECT_GT(head, 2 * line);
            } else {
                EXPECT_LE(head, line);
            }
        }
    }
}

// A pipe as wide as the drawing has its right wall's middle, where the leader
// points, closer to the description than an arrow head is long: the head ends
// short of the split, where the description's side begins.
// The head ends short of the description, also where the wall it points at
// lies beyond the drawing (wider than the column's diameter, or offset past
// its side): the leader then points at the drawing's edge.
TEST_F(WRWellColumnTest, AnArrowHeadByTheDescriptionEndsShortOfIt)
{
    const struct {
        const char *what;
        TWellRow row;
        double margin; // inches
    } cases[] = {
        {"a wall at the drawing's side", {10, 20, 9.6, 10, 0}, 0.0625},
        {"a wall wider than the diameter", {10, 20, 13, 14, 0}, 0.0625},
        {"a wall offset past the side", {10, 20, 5, 6, 5}, 0.0625},
        // With no margin the drawing's edge is the text's: the head and the
        // leader ran into the first letters.
        {"no margin, a wall wider than the diameter", {10, 20, 13, 14, 0}, 0.0},
        {"no margin, a wall at the drawing's side", {10, 20, 9.6, 10, 0}, 0.0},
    };
    for (const auto &c : cases) {
        auto log = MakeColumnLog();
        addKeywords(*log);
        TWRWellColumn *well = addWell(*log, WellRecords({c.row}), {"STEEL", redText(3)});
        well->PlotText = true;
        well->Arrows = true;
        well->Margin = c.margin;
        TLogPageRenderer renderer(std::move(log));
        for (int dpi : {96, 300}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << dpi << " dpi");
            const QImage image = renderer.RenderPage(0, dpi);
            ASSERT_FALSE(image.isNull());
            const TWRDraw &ctx = renderer.Context();
            const TWellGeometry g(ctx, *well);
            const int y = ctx.DepthToPixels(15);
            const QRect band(g.left, y - dpi / 10, g.right - g.left, dpi / 5);
            EXPECT_GT(CountColour(image, kGreen, band), dpi / 10) << "no head";
            // Nothing of the leader or its head from the column next to the
            // text's first on.
            const int textLeft = g.xs + int(std::lround(c.margin * dpi));
            EXPECT_EQ(CountColour(image, kGreen, QRect(textLeft - 1, 0, g.right - textLeft + 1, image.height())), 0);
        }
    }
}

// A description cut by page breaks shows each piece's lines whole across:
// the ink of a slanted bold line may reach a little past the text's right
// edge, into the margin beside it.
TEST_F(WRWellColumnTest, APieceOfADescriptionShowsItsLinesWholeAcross)
{
    auto log = MakeColumnLog(0, 60);
    log->Header->EnableCustomPage = true;
    log->Header->CustomPageLength = 3; // about two lines a page
    addKeywords(*log);
    const QString text = QStringLiteral("<b><i>Bentonite") + QChar(0x2013) + QStringLiteral("cement grout with bentonite") +
                         QChar(0x2013) + QStringLiteral("cement</i></b>");
    TWRWellColumn *well = addWell(*log, WellRecords({{0, 1, 5, 6, 0}}), {"STEEL", text});
    well->PlotText = true;
    well->Split = 40;
    TLogPageRenderer renderer(std::move(log));
    ASSERT_GT(renderer.PageCount(), 2);
    for (int dpi : {96, 300}) {
        int pieces = 0;
        for (int index = 0; index < renderer.PageCount(); ++index) {
            const TDrawnPage page = RecordPage(renderer, index, dpi);
            for (const TDrawnText &text : page.Texts) {
                if (!text.Visible)
                    continue;
                ++pieces;
                EXPECT_TRUE(text.Whole) << "\"" << text.Text.toStdString() << "\" is cut on page " << index + 1
                                        << " at " << dpi << " dpi";
            }
        }
        EXPECT_GT(pieces, 3) << dpi << " dpi";
    }
}

TEST_F(WRWellColumnTest, WithoutADiameterOnlyTheDescriptionsAndLeadersAreDrawn)
{
    for (double diameter : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -1.7e308}) {
        SCOPED_TRACE(diameter);
        auto log = MakeColumnLog(0, 45);
        addKeywords(*log);
        TWRWellColumn *well =
            addWell(*log, WellRecords({{10, 20, 4, 6, 1}, {20, 30, 0, 6, 0}}), {"STEEL", redText(1), "GROUT", ""});
        well->Diameter = diameter;
        well->PlotText = true;
        well->Arrows = true;
        TSheet sheet = RenderSheet(std::move(log));
        ASSERT_FALSE(sheet.image.isNull());
        const TWellGeometry g(sheet.renderer->Context(), *well);
        EXPECT_EQ(sheet.Count(kBlue, g.left, g.right, 0, sheet.image.height()), 0);
        EXPECT_EQ(sheet.Count(kRed, g.left, g.xs, 0, sheet.image.height()), 0);
        // The red text, and its leader to the centre line.
        EXPECT_GT(sheet.Count(kRed, g.xs, g.right, sheet.Row(10), sheet.Row(20)), 20);
        EXPECT_TRUE(ColourNear(sheet.image, g.cx + 1, sheet.Row(15), kGreen, 2));
        EXPECT_DOUBLE_EQ(sheet.renderer->Log().Header->CalcDepth, 45.0);
    }
}

// ---- Descriptions -----------------------------------------------------------------------------

TEST_F(WRWellColumnTest, OverlappingDescriptionsAreStackedAndLeadersEndAtTheirOwnIntervals)
{
    auto log = MakeColumnLog();
    addKeywords(*log);
    TWRWellColumn *well = addWell(*log, WellRecords({{20, 30, 0, 2, -3}, {21, 31, 0, 2, 3}}),
                                  {"GROUT", redText(2), "GROUT", blueText(2)});
    well->PlotText = true;
    TLogPageRenderer renderer(std::move(log));
    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        const QImage image = renderer.RenderPage(0, dpi);
        ASSERT_FALSE(image.isNull());
        const TWRDraw &ctx = renderer.Context();
        const TWellGeometry g(ctx, *well);
        const auto red = rowsOf(image, kRed, g.xs, g.right);
        const auto blue = rowsOf(image, kBlue, g.xs, g.right);
        ASSERT_GE(red.first, 0);
        ASSERT_GE(blue.first, 0);
        // The second below the first, a few pixels apart.
        EXPECT_GT(blue.first, red.second + 2);
        EXPECT_LT(blue.first, red.second + dpi / 3);
        // The leaders end at the middles of their own intervals: x of the fills'
        // centres, rows of the interval's middle.
        EXPECT_TRUE(ColourNear(image, g.cx - 3 * g.W / 10 + 1, ctx.DepthToPixels(25), kGreen, 2));
        EXPECT_TRUE(ColourNear(image, g.cx + 3 * g.W / 10 + 1, ctx.DepthToPixels(26), kGreen, 2));
    }
}

TEST_F(WRWellColumnTest, OnTheLastPageMoveUpEndsTheDescriptionsAboveTheBodysBase)
{
    for (bool moveUp : {true, false}) {
        auto log = MakeColumnLog(0, 45);
        addKeywords(*log);
        TWRWellColumn *well = addWell(*log, WellRecords({{30, 36, 0, 4, 0}, {40, 44, 0, 4, 0}}),
                                      {"GROUT", blueText(3), "GROUT", redText(6)});
        well->PlotText = true;
        well->MoveUp = moveUp;
        TLogPageRenderer renderer(std::move(log));
        for (int dpi : {96, 300}) {
            SCOPED_TRACE(std::to_string(dpi) + (moveUp ? " moved up" : ""));
            const QImage image = renderer.RenderPage(0, dpi);
            ASSERT_FALSE(image.isNull());
            const TWRDraw &ctx = renderer.Context();
            const TWellGeometry g(ctx, *well);
            const int base = ctx.CurrPageBodyBase;
            const auto red = rowsOf(image, kRed, g.xs, g.right);
            const auto blue = rowsOf(image, kBlue, g.xs, g.right);
            ASSERT_GE(red.first, 0);
            if (moveUp) {
                EXPECT_LT(red.second, base);
                EXPECT_GT(red.second, base - dpi / 4);
                // The one above made room only as far as needed.
                EXPECT_LT(blue.second, red.first);
            } else {
                EXPECT_GT(red.second, base);
            }
        }
    }
}

// ---- The depth the log reaches and where description columns close ----------------------------

TEST_F(WRWellColumnTest, DescriptionsEndingEarlyStillLetTheLogPageToItsEnd)
{
    auto log = MakeColumnLog(0, 45);
    addKeywords(*log);
    TWRWellColumn *well = addWell(*log, WellRecords({{10, 18, 0, 4, 0}, {18, 20, 0, 4, 0}}),
                                  {"GROUT", redText(1), "GROUT", redText(1)});
    well->PlotText = true;
    TLogPageRenderer renderer(std::move(log));
    ASSERT_EQ(renderer.PageCount(), 1);
    EXPECT_DOUBLE_EQ(renderer.Log().Header->CalcDepth, 45.0);
    EXPECT_DOUBLE_EQ(renderer.Page(0)->Base, 45.0);
    EXPECT_TRUE(renderer.Page(0)->LastPage);
}

// The well column closes below its texts; the lithology description column's
// frame ends at the end of the log, and its text runs on below it unstruck.
TEST_F(WRWellColumnTest, TextsRunningPastTheEndAreNeverStruckThrough)
{
    constexpr TRect kDescUnits{3500, 0, 6000, 10000};
    for (bool drawLines : {false, true}) {
        auto log = MakeColumnLog(0, 45);
        addKeywords(*log);
        TWRWellColumn *well = addWell(*log, WellRecords({{44, 45, 0, 4, 0}}), {"GROUT", redText(6)});
        well->PlotText = true;
        well->MoveUp = false;
        well->Border = true;
        well->ForceBaseLine = true;
        auto *desc = log->AddNew<TWRLithologyDescription>();
        desc->SetBoundRect(kDescUnits);
        desc->Border = true;
        desc->Font = well->Font;
        desc->PlotDescription = true;
        desc->AutoOffset = true;
        desc->DrawLines = drawLines;
        AppendLith(desc->Data, TLith{41, 44, 0.0, 0});
        desc->DText << QStringLiteral("KEY") << redText(6);
        desc->Contacts << QString();
        TLogPageRenderer renderer(std::move(log));
        ASSERT_EQ(renderer.PageCount(), 1);
        // Both texts reach about 5 units below the end of the log.
        EXPECT_GT(renderer.Log().Header->CalcDepth, 48.0);
        for (int dpi : {96, 300}) {
            SCOPED_TRACE(std::to_string(dpi) + (drawLines ? " with lines" : ""));
            const QImage image = renderer.RenderPage(0, dpi);
            ASSERT_FALSE(image.isNull());
            const TWRDraw &ctx = renderer.Context();
            const int end = ctx.DepthToPixels(45);
            struct Column {
                const char *name;
                int left, right;
            };
            const int pageLeft = ctx.CurrPageRect.Left;
            const Column columns[] = {
                {"well", pageLeft + ctx.UnitsToPixels(kColumnUnits.Left),
                 pageLeft + ctx.UnitsToPixels(kColumnUnits.Right)},
                {"description", pageLeft + ctx.UnitsToPixels(kDescUnits.Left),
                 pageLeft + ctx.UnitsToPixels(kDescUnits.Right)},
            };
            for (const Column &column : columns) {
                SCOPED_TRACE(column.name);
                const int x0 = column.left + 2;
                const int x1 = column.right - 2;
                const auto text = rowsOf(image, kRed, x0, x1);
                ASSERT_GT(text.second, end + dpi / 3); // runs on past the end
                const std::vector<int> lines = lineRows(image, x0, x1);
                for (int row : lines)
                    EXPECT_FALSE(row >= text.first && row <= text.second) << "a line across the text at " << row;
                const bool isWell = column.name == std::string("well");
                if (isWell) {
                    ASSERT_FALSE(lines.empty());
                    EXPECT_GT(lines.back(), text.second);
                    EXPECT_LT(lines.back(), text.second + dpi / 2);
                }
                // The well column's edges reach down to the text's end; the
                // description column's stop at the end of the log.
                EXPECT_EQ(IsDark(image.pixel(column.left, text.second) & 0xFFFFFF), isWell);
                EXPECT_TRUE(IsDark(image.pixel(column.left, end - 2) & 0xFFFFFF));
            }
        }
    }
}

// ---- Stream form and a whole log --------------------------------------------------------------

TEST_F(WRWellColumnTest, SettingsAreStoredAndReadBack)
{
    TWRWellColumn well;
    well.SetBoundRect(kColumnUnits);
    well.Font.Name = QStringLiteral("Courier New");
    well.Diameter = 24.5;
    well.Margin = 0.125;
    well.PlotText = true;
    well.Split = 45;
    well.PlotLeaders = true;
    well.Arrows = true;
    well.ForceBaseLine = true;
    well.MoveUp = true;
    well.Data = WellRecords({{1, 2, 3, 4, 5}});
    well.DText = {"STEEL", "Casing"};
    const QByteArray tags = ObjectBytes(well);
    TWRWellColumn loaded;
    ASSERT_TRUE(LoadObject(loaded, tags + char(TWRFlag::wrEnd))) << loaded.LoadError().toStdString();
    EXPECT_EQ(ObjectBytes(loaded), tags);
    EXPECT_EQ(loaded.Font.Name, QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(loaded.Diameter, 24.5);
    EXPECT_EQ(loaded.Split, 45);
    EXPECT_TRUE(loaded.ForceBaseLine && loaded.MoveUp && loaded.Arrows && loaded.PlotText);
    const TWellRecord record = RecordAt<TWellRecord>(loaded.Data, 0);
    EXPECT_DOUBLE_EQ(record.Offset, 5.0);
    EXPECT_EQ(RecordBytes(record), well.Data);
}

std::unique_ptr<TWRBaseList> bitmapAndWellLog()
{
    auto log = MakeColumnLog(0, 60);
    log->Header->EmbedSysFiles = true;
    addKeywords(*log);
    QImage picture(40, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, y < 40 ? 0xFFFF8000 : 0xFF008080);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    const QByteArray bmp = buffer.data();
    auto *pictures = log->AddNew<TWRBitmapColumn>();
    pictures->SetBoundRect(TRect{250, 0, 950, 10000});
    pictures->Border = true;
    pictures->Imbed = true;
    pictures->Frame = true;
    pictures->ClipWidth = true;
    pictures->ImbeddedPicts = bmp + bmp;
    pictures->Data = PictureRecords({{2, 12, 0, 80, 0, 0, bmp.size()}, {15, 40, 10, 70, 1, bmp.size(), bmp.size()}});
    TWRWellColumn *well = addWell(*log,
                                  WellRecords({{0, 30, 0, 10, 0}, {0, 45, 6, 7, 0}, {30, 45, 0, 8, 0}}),
                                  {"GROUT", "Bentonite <b>seal</b>", "steel", "Steel casing", "GROUT", "Backfill"});
    well->Border = true;
    well->PlotText = true;
    well->Arrows = true;
    well->ForceBaseLine = true;
    return log;
}

TEST_F(WRWellColumnTest, ALogWithBitmapAndWellColumnsSavesLoadsAndSavesAgainIdenticallyAndDrawsTheSame)
{
    const std::vector<QImage> pages = ExpectSameLogAfterReload(bitmapAndWellLog());
    ASSERT_EQ(pages.size(), 2u);
    for (const QImage &a : pages) {
        EXPECT_GT(CountColour(a, 0xFF8000), 0); // the pictures
        EXPECT_GT(CountColour(a, kRed), 0);     // the steel
        EXPECT_GT(CountColour(a, kGreen), 0);   // the leaders
    }
    EXPECT_TRUE(pages[0].save(TestOutputPath(QStringLiteral("rasterwell/bitmap_and_well_page.png"))));
    EXPECT_TRUE(messages_->Seen.isEmpty());
}

TEST_F(WRWellColumnTest, BandsOfASheetGiveThePixelsOfTheWholeSheet)
{
    for (int rows : {7, 64})
        EXPECT_EQ(BandDifferences(bitmapAndWellLog, rows), "") << rows;
}

// Pages drawn on several threads at once come out as when drawn one after the
// other: pictures decoded for each drawing, description heights kept once made.
TEST_F(BitmapWellConcurrentRender, PagesDrawnAtOnceMatchThePagesDrawnInTurn)
{
    std::unique_ptr<TWRBaseList> log = bitmapAndWellLog();
    log->Header->BaseDepth = 300;
    auto *well = static_cast<TWRWellColumn *>(log->Items(1));
    auto *pictures = static_cast<TWRBitmapColumn *>(log->Items(0));
    for (int k = 0; k < 12; ++k) {
        const double top = 50 + 20 * k;
        well->Data += WellRecords({{top, top + 15, 0, 5, 0}});
        well->DText << QStringLiteral("GROUT") << QStringLiteral("Interval %1<br>of grout").arg(k);
        pictures->Data += PictureRecords({{top, top + 12, 0, 80, 0, 0, pictures->ImbeddedPicts.size() / 2}});
    }
    TLogDocument doc;
    doc.LoadFromList(log);
    const int pages = doc.GetPageCount();
    ASSERT_GE(pages, 3);
    const int width = MulDiv(doc.ScreenDraw().PageWidth, 96, 1000);
    const int height = MulDiv(doc.ScreenDraw().PageHeight, 96, 1000);
    auto draw = [&](int page) { return doc.PageToRaster(page, width, height, 96, 1.0, 250, 250); };
    std::vector<QImage> inTurn;
    for (int page = 0; page < pages; ++page)
        inTurn.push_back(draw(page));

    std::vector<int> jobs;
    for (int round = 0; round < 3; ++round)
        for (int page = 0; page < pages; ++page)
            jobs.push_back(round % 2 ? pages - 1 - page : page);
    std::vector<QImage> drawn(jobs.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 6; ++t)
        workers.emplace_back([&] {
            for (std::size_t job = next++; job < jobs.size(); job = next++)
                drawn[job] = draw(jobs[job]);
        });
    for (std::thread &worker : workers)
        worker.join();
    for (std::size_t job = 0; job < jobs.size(); ++job)
        EXPECT_EQ(ImageDifferences(drawn[job], inTurn[std::size_t(jobs[job])]), "") << "page " << jobs[job];
    EXPECT_GT(CountColour(inTurn[1], 0xFF8000), 0);
    EXPECT_GT(CountColour(inTurn[1], kGreen), 0);
}

} // namespace
