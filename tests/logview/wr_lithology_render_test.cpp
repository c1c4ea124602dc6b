// The lithology columns drawn into page images through the page renderer,
// checked with pixel probes and ink-row scans.
#include "compile/wr_lithology.h"

#include "compile/lv_header.h"
#include "compile/wr_registry.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/zaruro.h"
#include "logview/log_page_renderer.h"
#include "platform/screen_metrics.h"
#include "resources/key_list.h"
#include "renderer_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

using namespace wm;

namespace {

// The pattern probes compare against these exactly, so they must hit solid fills or solid lines.
// Text has blended edge pixels and is tested with the tolerant ink checks further down.
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// Tests loop over both resolutions, usually on one renderer, so a second drawing of the same page
// at another scale is covered as well.
constexpr int kDpis[] = {96, 300};

// 8.5 x 11 in pages with 0.25 in margins, 10 depth units per inch, no headers
// or footers: the first page shows 0 to 107.5.
std::unique_ptr<TWRBaseList> makeLog(double top, double base)
{
    // Page sizes, margins and column rectangles are in thousandths of an inch, so 8500 is 8.5 in,
    // while HeaderMargin and BaseMargin are in inches. YScale 10 makes one depth unit 0.1 in: 9.6
    // pixels at 96 dpi, 30 at 300 dpi.
    auto log = std::make_unique<TWRBaseList>();
    TLVHeader &h = *log->Header;
    h.PageStyle = psPaged;
    h.PageWidth = 8500;
    h.PageHeight = 11000;
    h.marginX = 250;
    h.marginY = 250;
    h.YScale = 10.0;
    h.XScale = 1.0;
    h.TopDepth = top;
    h.BaseDepth = base;
    h.HeaderMargin = 0.25;
    h.BaseMargin = 0.25;
    h.Report = false;
    h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = hNone;
    h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = fNone;
    // Pattern 0 of an empty library is the background alone.
    TKeyList &keys = *h.KeyWordList;
    // The colour's low byte is red: 0x0000FF is expected as red on the page and 0xFF0000 as blue.
    // The entries otherwise differ only in the percent width (50 for HALF) and the border flag
    // (true for FRAMED), so a failing probe points to one property.
    keys.AddKeyWord(QStringLiteral("RED"), 0, 3, 0x0000FF, 0, 100, false, 1, 1.0, TReplacePattern::rpYes);
    keys.AddKeyWord(QStringLiteral("BLUE"), 0, 3, 0xFF0000, 0, 100, false, 1, 1.0, TReplacePattern::rpYes);
    keys.AddKeyWord(QStringLiteral("FRAMED"), 0, 3, 0xFF0000, 0, 100, true, 1, 1.0, TReplacePattern::rpYes);
    keys.AddKeyWord(QStringLiteral("HALF"), 0, 3, 0xFF0000, 0, 50, false, 1, 1.0, TReplacePattern::rpYes);
    return log;
}

// Columns 0.7 in wide, 0.8 in apart from 0.3 in on.
constexpr int kColumnWidth = 700;
// Index 9, the highest one used, gives 7500 to 8200, which still fits the 8500 wide page. More
// columns would need a narrower step.
int columnLeft(int index) { return 300 + 800 * index; }

// The log keeps the column and the caller gets a plain pointer for further settings. It must not
// be used once the log, or the renderer that took the log over, is gone.
TWRLithologyPattern *addPattern(TWRBaseList &log, int index)
{
    auto *column = log.AddNew<TWRLithologyPattern>();
    column->SetBoundRect(TRect{columnLeft(index), 0, columnLeft(index) + kColumnWidth, 10000});
    return column;
}

// Each interval adds one entry to Data, DText and Contacts, and the three lists are matched by
// position, so they must grow together. A pattern column has one DText line per interval, the
// keyword, unlike the two lines of a description column.
void addInterval(TWRLithologyPattern &column, double top, double base, const QString &key,
                 const QString &contact = QString(), TColor munsell = 0xFFFFFF)
{
    AppendLith(column.Data, TLith{top, base, 0.0, munsell});
    column.DText.append(key);
    column.Contacts.append(contact);
}

// The curve is a constant 50 from depth 0 to 50, so with limits of 0 and 100 it covers exactly
// half the column at every interval used here. By the probes, left2Right false fills the left half
// and true fills the right half.
void setProfile(TWRLithologyPattern &column, double leftVal, double rightVal, bool left2Right)
{
    column.Profile = true;
    column.ProfileLeftVal = leftVal;
    column.ProfileRightVal = rightVal;
    column.ProfileLeft2Right = left2Right;
    AppendProfilePoint(column.ProfileStream, 0.0, 50.0);
    AppendProfilePoint(column.ProfileStream, 50.0, 50.0);
}

// The sheet pixel at a fraction of a column's width and a depth of the page last
// drawn.
QColor probe(const QImage &sheet, TLogPageRenderer &renderer, int left, int width, double fraction, double depth)
{
    // The context describes the last page drawn, so the sheet must come from the renderer's latest
    // RenderPage call; an older sheet would be read with the wrong scale. The fraction becomes
    // whole units first: column 0 at 0.25 is 300 + 175 = 475.
    const TWRDraw &ctx = renderer.Context();
    const int x = ctx.CurrPageRect.Left + ctx.UnitsToPixels(left + int(std::lround(fraction * width)));
    return sheet.pixelColor(x, ctx.DepthToPixels(depth));
}

// The margin of 40 accepts blended glyph edges but no grey or black: half red on white, (255, 128,
// 128), counts, while a faint (255, 220, 220) does not.
bool redInk(const QColor &c) { return c.red() > c.blue() + 40 && c.red() > c.green() + 40; }
bool blueInk(const QColor &c) { return c.blue() > c.red() + 40 && c.blue() > c.green() + 40; }
// Pure red has a grey value of 87 and pure blue 39, so coloured ink is dark too. Scans for
// emptiness with this test therefore also catch red and blue text.
bool dark(const QColor &c) { return qGray(c.rgb()) < 128; }

// The rows of x0..x1-1, y0..y1-1 holding a pixel the test accepts.
template <class Test>
std::vector<int> inkRows(const QImage &sheet, int x0, int x1, int y0, int y1, Test test)
{
    std::vector<int> rows;
    // Rows are clamped to the sheet but columns are not, so x0 and x1 must lie within its width.
    // An inverted row range gives an empty result.
    for (int y = std::max(y0, 0); y < std::min(y1, sheet.height()); ++y)
        for (int x = x0; x < x1; ++x)
            if (test(sheet.pixelColor(x, y))) {
                // One hit is enough, and leaving the row at once keeps the list strictly ascending
                // without duplicates, which bands() depends on.
                rows.push_back(y);
                break;
            }
    return rows;
}

// Runs of consecutive rows, as (first, last).
std::vector<std::pair<int, int>> bands(const std::vector<int> &rows)
{
    // Rows 3, 4, 5, 9 give (3, 5) and (9, 9). Both ends are inclusive, so last minus first is one
    // less than the height; the tests only compare such differences with each other.
    std::vector<std::pair<int, int>> result;
    for (int row : rows) {
        if (!result.empty() && row == result.back().second + 1)
            result.back().second = row;
        else
            result.push_back({row, row});
    }
    return result;
}

using LithologyRender = test::TRendererTest;

// ---- Pattern column ----

struct PatternProbe {
    const char *what;
    // Index of the column, turned into its left edge by columnLeft(); the fraction then runs from
    // 0 at that edge to 1 at the right edge.
    int column;
    double fraction;
    double depth;
    QColor expected;
};

// Ten columns on one page each vary a single setting over the interval 10 to 20. Probes at 15 lie
// half an inch from both ends and see only the fill, while probes at 10 hit the line on top of the
// interval.
TEST_F(LithologyRender, PatternColumnFillsIntervalsByKeywordMunsellWidthContactAndProfile)
{
    auto log = makeLog(0.0, 50.0);
    // The key is in lower case while the library holds RED, so this column also covers a lookup
    // that ignores case.
    addInterval(*addPattern(*log, 0), 10, 20, QStringLiteral("red"));
    TWRLithologyPattern *munsell = addPattern(*log, 1);
    munsell->UseMunsell = true;
    // The keyword would give red, so green at the probe shows that the Munsell colour of the
    // record takes precedence.
    addInterval(*munsell, 10, 20, QStringLiteral("RED"), QString(), 0x00FF00);
    addInterval(*addPattern(*log, 2), 10, 20, QStringLiteral("HALF"));
    addInterval(*addPattern(*log, 3), 10, 20, QStringLiteral("MISSING"));
    addInterval(*addPattern(*log, 4), 10, 20, QStringLiteral("FRAMED"));
    TWRLithologyPattern *contact = addPattern(*log, 5);
    addInterval(*contact, 0, 10, QStringLiteral("BLUE"));
    // Blue lies both above and below depth 10, so red at that depth can only come from the contact
    // line itself.
    addInterval(*contact, 10, 20, QStringLiteral("BLUE"), QStringLiteral("0/1/255/0"));
    TWRLithologyPattern *fromLeft = addPattern(*log, 6);
    setProfile(*fromLeft, 0, 100, false);
    addInterval(*fromLeft, 10, 20, QStringLiteral("RED"));
    TWRLithologyPattern *fromRight = addPattern(*log, 7);
    setProfile(*fromRight, 0, 100, true);
    addInterval(*fromRight, 10, 20, QStringLiteral("RED"));
    // Profile values that span nothing: filled as without a profile.
    TWRLithologyPattern *equal = addPattern(*log, 8);
    setProfile(*equal, 50, 50, false);
    addInterval(*equal, 10, 20, QStringLiteral("RED"));
    TWRLithologyPattern *notFinite = addPattern(*log, 9);
    // NaN fails every ordinary comparison, so a plain test for equal limits would not catch it.
    // The expected result is the full-width fill, probed at 0.75, where a half-width profile from
    // the left would leave white.
    setProfile(*notFinite, std::numeric_limits<double>::quiet_NaN(), 100, false);
    addInterval(*notFinite, 10, 20, QStringLiteral("RED"));
    TLogPageRenderer renderer(std::move(log));

    const PatternProbe probes[] = {
        {"keyword background", 0, 0.5, 15, kRed},
        {"keyword background near the right edge", 0, 0.9, 15, kRed},
        {"Munsell colour", 1, 0.5, 15, kGreen},
        {"percent width, left half", 2, 0.25, 15, kBlue},
        {"percent width, right half", 2, 0.75, 15, kWhite},
        {"missing keyword, inside", 3, 0.5, 15, kWhite},
        {"missing keyword, no line on top", 3, 0.5, 10, kWhite},
        {"keyword border, line on top", 4, 0.5, 10, kBlack},
        {"contact text, line on top", 5, 0.5, 10, kRed},
        {"contact text, inside", 5, 0.5, 15, kBlue},
        {"profile from the left, origin half", 6, 0.25, 15, kRed},
        {"profile from the left, far half", 6, 0.75, 15, kWhite},
        {"profile from the right, far half", 7, 0.25, 15, kWhite},
        {"profile from the right, origin half", 7, 0.75, 15, kRed},
        {"equal profile values", 8, 0.75, 15, kRed},
        {"profile value not finite", 9, 0.75, 15, kRed},
    };
    for (int dpi : kDpis) {
        const QImage sheet = renderer.RenderPage(0, dpi);
        ASSERT_FALSE(sheet.isNull());
        for (const PatternProbe &p : probes) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi: " + p.what);
            EXPECT_EQ(probe(sheet, renderer, columnLeft(p.column), kColumnWidth, p.fraction, p.depth), p.expected);
        }
    }
    // The missing keyword and the unusable profile limits must be handled silently, leaving no
    // window recorded by the fixture.
    EXPECT_TRUE(messages->Windows.isEmpty());
}

struct SignedCase {
    const char *what;
    // Top is the numerically smaller depth, also below zero: -90 is above -60.
    double logTop, logBase, top, base;
    double probes[2];
};

// Guards the overlap test between interval and page against treating depths as positive. In the
// first case only 0 to 10 of -50 to 10 is visible, and the probe at 0.2 sits about 2 pixels below
// the log's top at 96 dpi, so the fill must begin right there.
TEST_F(LithologyRender, IntervalsAreTestedAgainstThePageOnSignedDepths)
{
    const SignedCase cases[] = {
        {"interval from above the log into it", 0, 30, -50, 10, {0.2, 5}},
        {"log of negative depths", -100, -50, -90, -60, {-89, -75}},
    };
    for (const SignedCase &c : cases) {
        auto log = makeLog(c.logTop, c.logBase);
        addInterval(*addPattern(*log, 0), c.top, c.base, QStringLiteral("RED"));
        TLogPageRenderer renderer(std::move(log));
        for (int dpi : kDpis) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi: " + c.what);
            const QImage sheet = renderer.RenderPage(0, dpi);
            ASSERT_FALSE(sheet.isNull());
            for (double depth : c.probes)
                EXPECT_EQ(probe(sheet, renderer, columnLeft(0), kColumnWidth, 0.5, depth), kRed) << depth;
        }
    }
}

// ---- Description column ----

constexpr int kDescLeft = 1000;
constexpr int kDescWidth = 3000;

// Sets up what the description tests share. AutoOffset is on because they expect crowded texts to
// move down instead of being drawn over each other; contact lines, keyword and depth label are
// left to the tests that need them.
TWRLithologyDescription *addDescription(TWRBaseList &log)
{
    auto *column = log.AddNew<TWRLithologyDescription>();
    column->SetBoundRect(TRect{kDescLeft, 0, kDescLeft + kDescWidth, 10000});
    column->Font.Name = QStringLiteral("Arial");
    column->Font.Height = -13;
    column->PlotDescription = true;
    column->AutoOffset = true;
    return column;
}

void addText(TWRLithologyDescription &column, double top, double base, const QString &description,
             const QString &contact = QString())
{
    // A description record takes two DText lines, keyword then description, against one entry in
    // Data and Contacts. Record 1 thus has its texts at 2 and 3 but its contact at 1.
    AppendLith(column.Data, TLith{top, base, 0.0, 0});
    column.DText.append(QStringLiteral("KEY"));
    column.DText.append(description);
    column.Contacts.append(contact);
}

// Capital H has no descender and a constant height, so every line of text shows as one band of ink
// rows with a blank gap after it. Counting bands then counts lines, as long as the text is short
// enough not to wrap in the column.
QString lines(int count, const char *colour)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(QStringLiteral("HHHH HHHH"));
    return QStringLiteral("<font color=\"%1\">").arg(QLatin1String(colour)) + parts.join(QStringLiteral("<br>"))
           + QStringLiteral("</font>");
}

// The pixel columns of the description column on the page last drawn.
std::pair<int, int> descColumns(TLogPageRenderer &renderer)
{
    // Like probe(), this reads the state left by the last drawing and is meaningless before one.
    // The second value is the pixel of the right edge; inkRows() excludes it unless the caller
    // passes one more.
    const TWRDraw &ctx = renderer.Context();
    return {ctx.CurrPageRect.Left + ctx.UnitsToPixels(kDescLeft),
            ctx.CurrPageRect.Left + ctx.UnitsToPixels(kDescLeft + kDescWidth)};
}

// A page drawn at a resolution, with the pixel columns of its description column.
struct DescPage {
    QImage sheet;
    int x0 = 0, x1 = 0;
};

DescPage drawDescPage(TLogPageRenderer &renderer, int page, int dpi)
{
    // The page has to be drawn before the columns are asked for, since drawing sets the scale they
    // are computed with. In the reverse order they would belong to the previous page or
    // resolution.
    DescPage drawn{renderer.RenderPage(page, dpi)};
    std::tie(drawn.x0, drawn.x1) = descColumns(renderer);
    return drawn;
}

// The interval 10 to 11 is 0.1 in high, under 10 pixels at 96 dpi, and cannot hold five lines.
// Different colours tell the two texts apart, so their order can be checked from the ink rows
// alone.
TEST_F(LithologyRender, TextNeedingMoreRoomPushesTheNextTextDownWithALeaderLine)
{
    for (bool drawLines : {false, true}) {
        auto log = makeLog(0.0, 50.0);
        TWRLithologyDescription *column = addDescription(*log);
        column->DrawLines = drawLines;
        addText(*column, 10, 11, lines(5, "#FF0000"));
        addText(*column, 11, 20, lines(1, "#0000FF"));
        TLogPageRenderer renderer(std::move(log));
        for (int dpi : kDpis) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi, lines " + std::to_string(drawLines));
            const auto [sheet, x0, x1] = drawDescPage(renderer, 0, dpi);
            ASSERT_FALSE(sheet.isNull());
            const TWRDraw &ctx = renderer.Context();
            const std::vector<int> red = inkRows(sheet, x0, x1, 0, sheet.height(), redInk);
            const std::vector<int> blue = inkRows(sheet, x0, x1, 0, sheet.height(), blueInk);
            ASSERT_FALSE(red.empty());
            ASSERT_FALSE(blue.empty());
            // The first text runs past its interval, and the second starts below it.
            EXPECT_GT(red.back(), ctx.DepthToPixels(11));
            EXPECT_LT(red.back(), blue.front());
            EXPECT_GE(red.front(), ctx.DepthToPixels(10));
            if (drawLines) {
                // The leader leaves the column's left edge at the interval's top;
                // the text above stayed in place and has none.
                EXPECT_TRUE(dark(sheet.pixelColor(x0, ctx.DepthToPixels(11))));
                // Depth 10.5 is on the edge beside the first text, between the two interval tops.
                // Ink here would mean a leader for a text that was not moved, or text touching the
                // column edge.
                EXPECT_FALSE(dark(sheet.pixelColor(x0, ctx.DepthToPixels(10.5))));
            } else {
                EXPECT_FALSE(dark(sheet.pixelColor(x0, ctx.DepthToPixels(11))));
            }
        }
    }
}

// The text starts at 100 on a page ending at 107.5, which leaves 0.75 in, too little for ten
// lines. The break must fall between two lines, and the next page must resume with the first line
// not yet shown.
TEST_F(LithologyRender, TextCrossingThePageBottomShowsWholeLinesAndGoesOnOnTheNextPage)
{
    constexpr int kLines = 10;
    auto log = makeLog(0.0, 150.0);
    TWRLithologyDescription *column = addDescription(*log);
    addText(*column, 100, 101, lines(kLines, "#FF0000"));
    TLogPageRenderer renderer(std::move(log));
    ASSERT_EQ(renderer.PageCount(), 2);

    for (int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        std::vector<std::pair<int, int>> shown[2];
        for (int page : {0, 1}) {
            const auto [sheet, x0, x1] = drawDescPage(renderer, page, dpi);
            ASSERT_FALSE(sheet.isNull());
            // The reference points into the renderer's context, so it is taken after the page is
            // drawn and used before the next drawing changes it.
            const TRect &body = renderer.Context().BodyMrgnRect;
            shown[page] = bands(inkRows(sheet, x0, x1, 0, sheet.height(), redInk));
            for (const auto &band : shown[page]) {
                EXPECT_GE(band.first, body.Top) << page;
                EXPECT_LT(band.second, body.Bottom) << page;
            }
        }
        // With at least two lines on each page the break really falls inside the text; otherwise
        // the checks below could pass without testing it.
        ASSERT_GE(shown[0].size(), 2u);
        ASSERT_GE(shown[1].size(), 2u);
        // Every line once, none cut: all bands of capitals are equally high.
        EXPECT_EQ(shown[0].size() + shown[1].size(), std::size_t(kLines));
        std::vector<int> heights;
        for (const auto &page : shown)
            for (const auto &band : page)
                heights.push_back(band.second - band.first);
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        // Rounding of line positions may change a band by one pixel. A line cut at the page edge
        // would lose more.
        EXPECT_LE(*high - *low, 1);
    }
}

TEST_F(LithologyRender, PageCutShortByTheCustomLengthLeavesTheRestToTheNextPage)
{
    // The first page could show 0 to 107.5 but shows 0 to 50: the text from 45
    // runs past 50, and the one at 60 belongs to the second page.
    constexpr int kLines = 10;
    auto log = makeLog(0.0, 150.0);
    log->Header->EnableCustomPage = true;
    log->Header->CustomPageLength = 50.0;
    TWRLithologyDescription *column = addDescription(*log);
    column->DrawLines = true;
    addText(*column, 45, 46, lines(kLines, "#FF0000"));
    addText(*column, 60, 61, lines(1, "#0000FF"));
    TLogPageRenderer renderer(std::move(log));
    // Pages of 50 units cover 0 to 50, 50 to 100 and 100 to 150. Only the first two are drawn, as
    // both texts end before 100.
    ASSERT_EQ(renderer.PageCount(), 3);

    for (int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        std::size_t red = 0, blue = 0;
        for (int page : {0, 1}) {
            SCOPED_TRACE(page);
            const auto [sheet, x0, x1] = drawDescPage(renderer, page, dpi);
            ASSERT_FALSE(sheet.isNull());
            const TWRDraw &ctx = renderer.Context();
            // Taken from the page's own base, 50 on the first page and 100 on the second, and not
            // from the paper's bottom, which lies lower on both.
            const int end = ctx.DepthToPixels(ctx.CurrPage.Base);
            const auto redBands = bands(inkRows(sheet, x0, x1, 0, sheet.height(), redInk));
            const auto blueBands = bands(inkRows(sheet, x0, x1, 0, sheet.height(), blueInk));
            for (const auto &band : redBands)
                EXPECT_LE(band.second, end);
            for (const auto &band : blueBands)
                EXPECT_LE(band.second, end);
            // The empty part of the page below its depths and their margin
            // stays empty, lines included.
            const int below = end + ctx.RealToPixels(ctx.CurrPage.Margin) + 2;
            // One extra pixel column takes in the column's right edge line. The dark test covers
            // text of either colour as well as lines.
            EXPECT_TRUE(inkRows(sheet, x0, x1 + 1, below, sheet.height(), dark).empty());
            // Sums over both pages show that the split loses and repeats nothing: ten red lines in
            // total, and the blue text once.
            red += redBands.size();
            blue += blueBands.size();
        }
        EXPECT_EQ(red, std::size_t(kLines));
        EXPECT_EQ(blue, 1u);
    }
}

TEST_F(LithologyRender, PageCutShortByTheCustomLengthDrawsALineJustBelowItsBaseOnTheNextPageOnly)
{
    // The contact at 51 lies within the first page's margin below its base of 50.
    auto log = makeLog(0.0, 150.0);
    log->Header->EnableCustomPage = true;
    log->Header->CustomPageLength = 50.0;
    TWRLithologyDescription *column = addDescription(*log);
    column->DrawLines = true;
    addText(*column, 51, 60, lines(1, "#0000FF"));
    TLogPageRenderer renderer(std::move(log));
    ASSERT_EQ(renderer.PageCount(), 3);
    for (int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const DescPage first = drawDescPage(renderer, 0, dpi);
        const int end = renderer.Context().DepthToPixels(50);
        // Leaving out two pixels at each side and below the base skips the column's edge lines and
        // the line at the base, so ink found here would be the contact or its text drawn too
        // early.
        EXPECT_TRUE(inkRows(first.sheet, first.x0 + 2, first.x1 - 2, end + 2, first.sheet.height(), dark).empty());
        const DescPage second = drawDescPage(renderer, 1, dpi);
        const int contact = renderer.Context().DepthToPixels(51);
        // The context now maps depths for the second page, so the position is computed anew. Three
        // rows, from one above to one below, allow for line thickness and rounding.
        EXPECT_FALSE(inkRows(second.sheet, second.x0 + 2, second.x1 - 2, contact - 1, contact + 2, dark).empty());
    }
}

TEST_F(LithologyRender, TextContinuedOnTheLastPageRunsOnWholePastItsBase)
{
    // Pages of 0 to 50 and 50 to 60: the text from 45 shows a few whole lines on
    // the first page, and its rest reaches far below 60 on the last.
    constexpr int kLines = 20;
    auto log = makeLog(0.0, 60.0);
    log->Header->EnableCustomPage = true;
    log->Header->CustomPageLength = 50.0;
    TWRLithologyDescription *column = addDescription(*log);
    addText(*column, 45, 46, lines(kLines, "#FF0000"));
    TLogPageRenderer renderer(std::move(log));
    ASSERT_EQ(renderer.PageCount(), 2);
    for (int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        std::vector<std::pair<int, int>> shown;
        for (int page : {0, 1}) {
            const DescPage drawn = drawDescPage(renderer, page, dpi);
            const auto red = bands(inkRows(drawn.sheet, drawn.x0, drawn.x1, 0, drawn.sheet.height(), redInk));
            EXPECT_FALSE(red.empty()) << page;
            shown.insert(shown.end(), red.begin(), red.end());
        }
        // An exact total means the page change neither drops nor repeats a line, even though the
        // last page's depths end after 10 units and the text runs on beyond them.
        EXPECT_EQ(shown.size(), std::size_t(kLines));
        // Bands are compared by height. The default order of pairs would compare their first rows
        // and return the topmost and lowest bands instead.
        const auto [low, high] = std::minmax_element(shown.begin(), shown.end(), [](const auto &a, const auto &b) {
            return a.second - a.first < b.second - b.first;
        });
        EXPECT_LE((high->second - high->first) - (low->second - low->first), 1) << "a line was cut";
    }
}

TEST_F(LithologyRender, LogOfPartOfTheHoleShowsNoTextsOfIntervalsOrNotesOutsideIt)
{
    // The log shows 20 to 60: the text of the interval 17 to 18 would reach into
    // it, the interval 60 to 65 starts where it ends, and the note at 70 lies
    // within the page's empty body below its end.
    auto log = makeLog(20.0, 60.0);
    TWRLithologyDescription *column = addDescription(*log);
    column->DrawLines = true;
    addText(*column, 17, 18, lines(3, "#FF0000"));
    // Black sets the one text that must appear apart from those that must not: red belongs to the
    // intervals outside the log, blue to the note.
    addText(*column, 30, 31, lines(1, "black"));
    addText(*column, 60, 65, lines(4, "#FF0000"));
    // A base of -1e27 makes the record a point note instead of an interval. It still needs its two
    // text lines and a contact entry to keep the lists aligned.
    AppendLith(column->Data, TLith{70.0, -1e27, 0.0, 0});
    column->DText.append(QStringLiteral("NOTE"));
    column->DText.append(lines(1, "#0000FF"));
    column->Contacts.append(QString());
    TLogPageRenderer renderer(std::move(log));
    ASSERT_EQ(renderer.PageCount(), 1);
    // Nor do they count in the depth the texts reach: a continuous log would
    // run on for them.
    EXPECT_DOUBLE_EQ(renderer.Log().Header->CalcDepth, 60.0);

    for (int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const auto [sheet, x0, x1] = drawDescPage(renderer, 0, dpi);
        ASSERT_FALSE(sheet.isNull());
        const TWRDraw &ctx = renderer.Context();
        EXPECT_TRUE(inkRows(sheet, x0, x1, 0, sheet.height(), redInk).empty());
        EXPECT_TRUE(inkRows(sheet, x0, x1, 0, sheet.height(), blueInk).empty());
        // The interval inside the log keeps its text and contact line.
        const std::vector<int> text = inkRows(sheet, x0 + 2, x1 - 2, ctx.DepthToPixels(30) + 2,
                                              ctx.DepthToPixels(31), dark);
        EXPECT_FALSE(text.empty());
        // Nothing above the log's top.
        EXPECT_TRUE(inkRows(sheet, x0, x1 + 1, 0, ctx.DepthToPixels(20) - 1, dark).empty());
    }
}

TEST_F(LithologyRender, ContinuousLogRunsOnForTheTextsPushedBelowItsEndAndThenTheFooter)
{
    // Twelve lines from 45 reach far below the end; ending at 50 they fit on the
    // piece, ending at 100 they need one more piece.
    constexpr int kLines = 12;
    for (const double end : {50.0, 100.0}) {
        for (int dpi : kDpis) {
            SCOPED_TRACE(testing::Message() << "end " << end << ", " << dpi << " dpi");
            auto log = makeLog(0.0, end);
            log->Header->PageStyle = psContinuous;
            log->Header->LastPageFooter = fFooter1;
            log->Header->Footer1Ht = 1.0;
            TWRLithologyDescription *column = addDescription(*log);
            column->DrawLines = true;
            column->ShowDepth = true;
            column->DepthMacro = QStringLiteral("TD #");
            addText(*column, end - 10, end - 5, lines(1, "black"));
            addText(*column, end - 5, end, lines(kLines, "#0000FF"));
            TLogPageRenderer renderer(std::move(log));
            const int pages = renderer.PageCount();
            // The log ending at 50 has room on its piece for the pushed text. The one ending at
            // 100 is near the end of its first piece, so the same text makes the renderer add a
            // second.
            ASSERT_EQ(pages, end < 60 ? 1 : 2);
            std::size_t shown = 0;
            int lastLine = -1, footerTop = 0;
            for (int page = 0; page < pages; ++page) {
                const DescPage drawn = drawDescPage(renderer, page, dpi);
                const TWRDraw &ctx = renderer.Context();
                const auto blue = bands(inkRows(drawn.sheet, drawn.x0, drawn.x1, 0, drawn.sheet.height(), blueInk));
                // A line cut by the break between two pieces shows on both.
                shown += blue.size();
                // Only the last piece counts, because the label is searched for there. If no blue
                // line reaches it, lastLine stays -1 and the assertion after the loop stops the
                // test.
                if (page + 1 == pages && !blue.empty())
                    lastLine = blue.back().second;
                footerTop = ctx.CurrPageRect.Top + ctx.FooterOffset();
            }
            EXPECT_GE(shown, std::size_t(kLines));
            // Two pieces have one break, which can cut and so double at most one line: 12 or 13
            // bands.
            EXPECT_LE(shown, std::size_t(kLines + 1));
            ASSERT_GT(lastLine, 0);
            // The total depth's label under the last base line, and the footer
            // below them.
            const DescPage last = drawDescPage(renderer, pages - 1, dpi);
            // The scan runs from just under the last blue line to the top of the footer, with the
            // column edges left out, as their vertical lines would join all rows into a single
            // band.
            const auto label = bands(inkRows(last.sheet, last.x0 + 2, last.x1 - 2, lastLine + 2, footerTop, dark));
            ASSERT_GE(label.size(), 2u) << "base line and label";
            // The last row scanned is footerTop - 1, so this demands at least one blank row
            // between the label and the footer.
            EXPECT_LT(label.back().second, footerTop - 1);
        }
    }
}

struct DepthCase {
    const char *what;
    bool overflow; // the last texts reach below the log's base
};

TEST_F(LithologyRender, FirstDrawingRaisesTheCalculatedDepthToTheTextsReach)
{
    for (const DepthCase &c : {DepthCase{"texts within the log", false}, DepthCase{"texts past the base", true}}) {
        SCOPED_TRACE(c.what);
        auto log = makeLog(0.0, 50.0);
        TWRLithologyDescription *column = addDescription(*log);
        column->PlotKeyword = true;
        addText(*column, 10, 20, lines(1, "black"));
        // Five units, half an inch, remain above the base at 50. One line fits there, six do not.
        addText(*column, 45, 46, lines(c.overflow ? 6 : 1, "black"));
        AppendLith(column->Data, TLith{47.0, -1e27, 0.0, 0}); // a point note
        column->DText.append(QStringLiteral("NOTE"));
        column->DText.append(QStringLiteral("at 47"));
        column->Contacts.append(QString());
        TLogPageRenderer renderer(std::move(log));
        ASSERT_FALSE(renderer.RenderPage(0, 96).isNull());

        // The column is still alive here although the log was moved away, because the renderer now
        // holds the log. The layout is read only after a page was drawn.
        const std::shared_ptr<const TLithLayout> layout = column->Layout();
        ASSERT_TRUE(layout);
        // The three records are split by kind: two intervals in LithList, and the point note on
        // its own in Comments.
        ASSERT_EQ(layout->LithList.size(), 2u);
        ASSERT_EQ(layout->Comments.size(), 1u);
        // The expected depth is rebuilt from the layout, never less than the log's base. Looking
        // at the last entry of each list is enough when texts are placed downwards in order.
        const double reached =
            std::max({50.0, layout->LithList.back().AdjBase, layout->Comments.back().AdjBase});
        EXPECT_DOUBLE_EQ(renderer.Log().Header->CalcDepth, reached);
        EXPECT_GE(renderer.Log().Header->CalcDepth, 50.0);
        // Confirms that each case produces the situation it is named for, so the comparison with
        // CalcDepth is made once with and once without overflow.
        if (c.overflow)
            EXPECT_GT(reached, 50.0);
        else
            EXPECT_DOUBLE_EQ(reached, 50.0);
    }
}

// The lists end up with three records, one contact entry and five text lines. Drawing must check
// each list's length by itself: a missing contact falls back to a default line, while a missing
// description drops the record's output.
TEST_F(LithologyRender, IncompleteDescriptionRecordsDrawWithoutThem)
{
    auto log = makeLog(0.0, 50.0);
    TWRLithologyDescription *column = addDescription(*log);
    column->DrawLines = true;
    addText(*column, 5, 10, lines(1, "#FF0000"), QStringLiteral("0/1/255/0"));
    addText(*column, 20, 25, lines(1, "#0000FF"));
    column->Contacts.removeLast(); // fewer contact lines than records
    AppendLith(column->Data, TLith{30, 40, 0, 0});
    column->DText.append(QStringLiteral("KEY")); // its description line is missing
    TLogPageRenderer renderer(std::move(log));
    for (int dpi : kDpis) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const auto [sheet, x0, x1] = drawDescPage(renderer, 0, dpi);
        ASSERT_FALSE(sheet.isNull());
        const TWRDraw &ctx = renderer.Context();
        const int mid = (x0 + x1) / 2;
        EXPECT_FALSE(inkRows(sheet, x0, x1, ctx.DepthToPixels(5), ctx.DepthToPixels(10), redInk).empty());
        EXPECT_FALSE(inkRows(sheet, x0, x1, ctx.DepthToPixels(20), ctx.DepthToPixels(25), blueInk).empty());
        // The missing contact line is the default line.
        EXPECT_EQ(sheet.pixelColor(mid, ctx.DepthToPixels(5)), kRed);
        EXPECT_TRUE(dark(sheet.pixelColor(mid, ctx.DepthToPixels(20))));
        // Nothing of the record without its description.
        EXPECT_TRUE(inkRows(sheet, x0, x1, ctx.DepthToPixels(30) + 2, ctx.DepthToPixels(40) - 2,
                            [](const QColor &c) { return c != kWhite; })
                        .empty());
    }
}

} // namespace
