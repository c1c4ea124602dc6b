/*
 * Checks how the drawing context turns page units, inches and log depths into pixels, and how it
 * scales pens and fonts, clips, and draws rubber bands. It also checks how a graphic object keeps
 * its bounds and handles, answers mouse hits, resizes, and passes through its tagged byte stream.
 * The drawing tests paint through a canvas onto an in-memory image and read single pixels back, so
 * most expected values are rows and columns at 96 DPI. Page units are thousandths of an inch: 1000
 * units are 96 pixels there. Table-driven tests build a fresh context or object per case, except
 * where a step is meant to see the state left by the one before.
 */
#include "compile/wr_graphics.h"

#include "compile/wr_reader_writer.h"
#include "foundation/dna.h"
#include "resources/key_list.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

namespace wm {
namespace {

// Spaces only group the fields for the reader; they are removed, so the result holds just the
// bytes. QByteArray::fromHex skips invalid characters instead of failing, so a mistyped digit
// shifts the bytes after it.
QByteArray Hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// An RGB image with a painter and a canvas on it, white, and a drawing context
// that draws there.
struct Surface {
    explicit Surface(int w = 200, int h = 200, int dpi = 96) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<TCanvas>(*painter);
        draw.SetCanvas(canvas.get());
        draw.SetDPI(dpi);
    }
    // The canvas goes first because it draws through the painter, and the painter must end before
    // the image it paints on is destroyed.
    ~Surface()
    {
        canvas.reset();
        painter->end();
    }
    // Format_RGB32 pixels read back with an alpha byte of 0xFF. Masking it off lets the result be
    // compared with kWhite and kRed, which have none.
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    // Fills the whole image through whatever clip is selected.
    void fillAll(QRgb color)
    {
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = QColor(color);
        canvas->FillRect(0, 0, image.width(), image.height());
    }

    // The order of these members matters: the painter takes the image's address and the canvas
    // refers to the painter, so they are constructed in this order and destroyed in reverse.
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
    TWRDraw draw;
};

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000;

// A page 0..82.5 with its body from 1.25 in to 9.5 in and margins of 0.25 in.
void usePage(TWRDraw &draw, double top, double base)
{
    // Starts from an empty page so that nothing from an earlier setup survives. At 96 DPI the row
    // of depth d is ((d - Top) / 10 + 1.25) * 96: with Top 0, depth 0 falls on row 120 and depth
    // 82.5 on row 912. The rectangle is 8.5 by 11 inches at that resolution.
    draw.CurrPage = TLVPage();
    draw.CurrPage.Top = top;
    draw.CurrPage.Base = base;
    draw.CurrPage.BodyStart = 1.25;
    draw.CurrPage.BodyEnd = 9.5;
    draw.CurrPage.Margin = 0.25;
    draw.FYScale = 10.0;
    draw.CurrPageRect = TRect{0, 0, 816, 1056};
}

// ---- Conversions -------------------------------------------------------------------------

TEST(WRDrawTest, CreatesWithTheScreensResolutionAndItsDefaults)
{
    TWRDraw draw;
    EXPECT_EQ(draw.DPI(), 96);
    EXPECT_TRUE(draw.DrawHandles);
    EXPECT_TRUE(draw.Changed);
    EXPECT_EQ(draw.DataSource, QStringLiteral("Unknown"));
    // A negative value stands for a calculated depth that is not known yet; the clip test for that
    // case relies on this default.
    EXPECT_EQ(draw.CalcDepth, -999.0);
    EXPECT_EQ(draw.Canvas(), nullptr);
    EXPECT_EQ(draw.OffsetX(), 0);
    EXPECT_FALSE(draw.HasBodyClipRegions());
}

TEST(WRDrawTest, UnitsAndPixelsConvertAtEachResolution)
{
    struct Case {
        int dpi;
        int units;
        int pixels; // UnitsToPixels(units)
        int backPixels;
        int backUnits; // PixelsToUnits(backPixels)
    };
    // Results are rounded, not cut: one unit at 600 DPI is 0.6 pixel and gives 1, and one pixel
    // there is 1.67 units and gives 2. Converting there and back can therefore change a value.
    const Case cases[] = {
        {96, 1000, 96, 1, 10},
        {600, 1, 1, 300, 500},
        {600, 500, 300, 1, 2},
        {96, -1000, -96, -1, -10},
        {0, 1000, 0, 5, 0}, // no resolution yet: no crash, nothing
    };
    for (const Case &c : cases) {
        TWRDraw draw;
        draw.SetDPI(c.dpi);
        EXPECT_EQ(draw.UnitsToPixels(c.units), c.pixels) << c.dpi << " " << c.units;
        EXPECT_EQ(draw.PixelsToUnits(c.backPixels), c.backUnits) << c.dpi << " " << c.backPixels;
    }
}

TEST(WRDrawTest, ViewOffsetsShiftEveryScaledConversion)
{
    TWRDraw draw;
    draw.SetDPI(100);
    // The setters take pixels: 10 and 20 pixels are 100 and 200 page units at 100 DPI.
    draw.SetOffsetX(10);
    draw.SetOffsetY(20);
    EXPECT_EQ(draw.OffsetX(), 100);
    EXPECT_EQ(draw.OffsetY(), 200);
    EXPECT_EQ(draw.ScaleUnitsToPixels(QPoint(100, 200)), QPoint(0, 0));
    EXPECT_EQ(draw.ScalePixelsToUnits(QPoint(0, 0)), QPoint(100, 200));
    // The offset is taken off in page units before scaling: (1100 - 100) * 100 / 1000 = 100
    // across, and (1100 - 200) * 100 / 1000 = 90 down.
    EXPECT_EQ(draw.ScaleUnitsToPixelsX(1100), 100);
    EXPECT_EQ(draw.ScaleUnitsToPixelsY(1100), 90);

    draw.SetDPI(96);
    const TRect r{1234, 567, 8901, 2345};
    const TRect back = draw.ScaleScreenToUnitRect(draw.ScaleUnitRectToScreen(r));
    // One pixel at 96 DPI is about 10.4 units, so rounding to a pixel can move an edge by up to
    // 5.2 units. A tolerance of 6 allows for that and no more than a whole pixel's error.
    EXPECT_NEAR(back.Left, r.Left, 6);
    EXPECT_NEAR(back.Top, r.Top, 6);
    EXPECT_NEAR(back.Right, r.Right, 6);
    EXPECT_NEAR(back.Bottom, r.Bottom, 6);
}

TEST(WRDrawTest, SheetSizesAndInches)
{
    TWRDraw draw;
    draw.PageWidth = 8500;
    draw.PageHeight = 11000;
    draw.HorzMargin = 250;
    draw.VertMargin = 250;
    // The full sheet counts the margin on both sides: (8500 + 2 * 250) units are 9 inches, or 864
    // pixels. PageHeightP leaves the margins out, so 11000 units give 1056.
    EXPECT_EQ(draw.WidthP(), 864);
    EXPECT_EQ(draw.HeightP(), 1104);
    EXPECT_EQ(draw.PageHeightP(), 1056);
    EXPECT_EQ(draw.HorzMarginP(), 24);
    draw.SetDPI(300);
    EXPECT_EQ(draw.WidthP(), 2700);
    EXPECT_EQ(draw.HeightP(), 3450);
    // Halves go to the even neighbour.
    draw.SetDPI(100);
    // The products are 2.5 and 3.5, which become 2 and 4. Ordinary rounding away from zero would
    // give 3 for the first.
    EXPECT_EQ(draw.RealToPixels(0.025), 2);
    EXPECT_EQ(draw.RealToPixels(0.035), 4);
}

TEST(WRDrawTest, DepthsMapToRowsOfTheCurrentPage)
{
    TWRDraw draw;
    draw.SetDPI(100);
    draw.CurrPage.Top = 100;
    draw.CurrPage.BodyStart = 1.5;
    draw.FYScale = 10;
    draw.CurrPageRect = TRect{0, 40, 850, 1140};
    // Ten depth units below the page top at 10 per inch are 1 inch; with the 1.5 inch body start
    // that is 2.5 inches, or 250 pixels, below the rectangle's top at 40. PixelsToDepth undoes
    // this, while the linear conversion only scales a distance: 50 pixels are half an inch, or 5.
    EXPECT_EQ(draw.DepthToPixels(110), 40 + 250);
    EXPECT_DOUBLE_EQ(draw.PixelsToDepth(290), 110.0);
    EXPECT_DOUBLE_EQ(draw.PixelsToLinearDepth(50), 5.0);

    // No scale yet: the row is held far off instead of overflowing.
    draw.FYScale = 0;
    // 10 / 0 is infinite and is held at the upper limit. 0 / 0 is not a number and ends at the
    // lower limit, so neither reaches a conversion to int that C++ leaves undefined.
    EXPECT_EQ(draw.DepthToPixels(110), 1000000000);
    EXPECT_EQ(draw.DepthToPixels(100), -1000000000); // 0 / 0
}

TEST(WRDrawTest, CalculateTopBaseTakesSignedDepths)
{
    struct Case {
        const char *what;
        double pageTop, pageBase, top, base;
        bool answer;
    };
    // An interval needs a base greater than its top and a real overlap with the page; merely
    // touching the page's top or base does not count. Negative depths are ordinary values, and
    // only the huge negative -1e27 marks a missing one.
    const Case cases[] = {
        {"reaches above a page at 0", 0, 30, -50, 10, true},
        {"negative depths inside a negative page", -100, -70, -90, -80, true},
        {"inside", 0, 30, 5, 25, true},
        {"covers the page", 0, 30, -10, 40, true},
        {"base equal to top", 0, 30, 10, 10, false},
        {"base above top", 0, 30, 20, 10, false},
        {"starts at the page base", 0, 30, 30, 40, false},
        {"ends at the page top", 0, 30, -10, 0, false},
        {"below the page", -100, -70, -60, -50, false},
        {"missing top", 0, 30, -1e27, 10, false},
        {"missing base", 0, 30, 5, -1e27, false},
    };
    for (const Case &c : cases) {
        TWRDraw draw;
        usePage(draw, c.pageTop, c.pageBase);
        // Deep enough that the cut at the total depth plays no part in these cases.
        draw.FTotalDepth = 1000;
        TRect r{1, 2, 3, 4};
        EXPECT_EQ(draw.CalculateTopBase(r, c.top, c.base), c.answer) << c.what;
        if (c.answer) {
            // The rows are not held to the page: a top of -50 on a page starting at 0 gives (-5 +
            // 1.25) * 96 = -360, above the image.
            EXPECT_EQ(r.Top, draw.DepthToPixels(c.top)) << c.what;
            EXPECT_EQ(r.Bottom, draw.DepthToPixels(c.base)) << c.what;
        } else {
            // On a false answer the rectangle keeps its old values, so a caller has to test the
            // result before using the rows. Left and Right are untouched either way.
            EXPECT_EQ(r.Top, 2) << c.what;
            EXPECT_EQ(r.Bottom, 4) << c.what;
        }
        EXPECT_EQ(r.Left, 1);
        EXPECT_EQ(r.Right, 3);
    }

    // A base below the log's total depth is cut there.
    TWRDraw draw;
    usePage(draw, 0, 30);
    draw.FTotalDepth = 20;
    TRect r;
    ASSERT_TRUE(draw.CalculateTopBase(r, 5, 25));
    // The base of 25 becomes 20, so the bottom is (2 + 1.25) * 96 = 312 instead of 360.
    EXPECT_EQ(r.Bottom, draw.DepthToPixels(20));
}

// ---- Output scaling ------------------------------------------------------------------------

TEST(WRDrawTest, PenWidthsAndPatternDensityScaleOffTheScreen)
{
    struct Case {
        int dpi, width, scaled;
    };
    // At 96 DPI the width passes through unchanged, 0 included. At the higher resolutions the
    // expected widths equal width * dpi / 96, rounded, less one: 3 at 600 DPI is 18.75, so 19 - 1
    // = 18. A width of 0 at 600 DPI counts as 1, which gives 6 - 1 = 5.
    const Case cases[] = {
        {600, 0, 5}, {600, 1, 5}, {600, 3, 18}, {96, 0, 0}, {96, 3, 3}, {192, 1, 1}, {300, 2, 5},
    };
    for (const Case &c : cases) {
        TWRDraw draw;
        draw.SetDPI(c.dpi);
        EXPECT_EQ(draw.ScalePenWidth(c.width), c.scaled) << c.dpi << " " << c.width;
    }

    TWRDraw draw;
    draw.PattFactor = 1.0;
    EXPECT_DOUBLE_EQ(draw.SetPatternDensity(3), 3.0);
    draw.SetDPI(600);
    // Density grows with both the resolution and PattFactor: 3 * 600 / 96 = 18.75 here, and 3 *
    // 2.0 * 192 / 96 = 12 below.
    EXPECT_DOUBLE_EQ(draw.SetPatternDensity(3), 18.75);
    draw.PattFactor = 2.0;
    draw.SetDPI(192);
    EXPECT_DOUBLE_EQ(draw.SetPatternDensity(3), 12.0);
}

TEST(WRDrawTest, GrabSizeFollowsThePixelsPerInch)
{
    EXPECT_EQ(GrabPixelsFor(96), 5);
    // The unit size is derived from the whole-pixel size, not from the resolution directly: 5
    // pixels at 96 DPI are 52.08 units, and 7 pixels at 144 DPI are 48.6, rounded to 49. A
    // resolution of 0 gives 0 instead of dividing by it.
    EXPECT_EQ(GrabUnitsFor(96), 52);
    EXPECT_EQ(GrabPixelsFor(144), 7);
    EXPECT_EQ(GrabUnitsFor(144), 49);
    EXPECT_EQ(GrabUnitsFor(0), 0);
    EXPECT_EQ(GrabSizePixels(), 5);
    EXPECT_EQ(GrabSizeUnits(), 52);
}

// GoogleTest builds a new fixture for each test, so both members are set up before the body runs.
// They are destroyed after it in reverse order, the settings before the messages.
class WRDrawSettingsTest : public ::testing::Test {
protected:
    test::ScopedScriptedMessages messages;
    test::ScopedSettings settings;
};

TEST_F(WRDrawSettingsTest, SetFontSizesForTheOutputAndShrinksAboveTheScreen)
{
    struct Case {
        int dpi;
        int height; // at the screen's 96
        bool shrink;
        int expected;
    };
    // A height of -16 at 96 DPI is 16 * 72 / 96 = 12 points. Shrinking takes off one point before
    // scaling to the output: 11 * 600 / 72 = 91.67, so -92. The sign of the height is kept, and 0,
    // which asks for a default size, stays 0.
    const Case cases[] = {
        {96, -16, true, -16}, // 12 pt, no shrinking at the screen's resolution
        {600, -16, false, -100}, // 12 pt at 600
        {600, -16, true, -92}, // 11 pt
        {600, 20, true, 117}, // a cell height: -15 pt moves to -14
        {600, 0, true, 0},
    };
    for (const Case &c : cases) {
        Surface s(10, 10, c.dpi);
        TCanvasFont font;
        font.Name = QStringLiteral("Liberation Sans");
        font.Height = c.height;
        font.Color = Qt::blue;
        font.Style = fsBold;
        s.draw.SetFont(font, c.shrink);
        EXPECT_EQ(s.canvas->Font.Height, c.expected) << c.dpi << " " << c.height;
        EXPECT_EQ(s.canvas->Font.Name, font.Name);
        EXPECT_EQ(s.canvas->Font.Color, font.Color);
        EXPECT_EQ(s.canvas->Font.Style, font.Style);
    }
}

TEST_F(WRDrawSettingsTest, SetFontFollowsTheContextsAntiAliasingNotTheSettings)
{
    Surface s(10, 10);
    QPainter &p = *s.painter;
    // The settings say the opposite of the context each time: drawing reads
    // only the context, which the main thread fills from them.
    const struct Step {
        TAntiAlias context;
        TAntiAlias settings;
        bool antialiased;
    } steps[] = {
        {aaNonAntialias, aaAntiAlias, false},
        {aaClearTypeNatural, aaAntiAlias, false}, // left as it was
        {aaAntiAlias, aaNonAntialias, true},
        {aaClearTypeNatural, aaNonAntialias, true},
        {aaClearType, aaNonAntialias, true},
    };
    for (const Step &step : steps) {
        settings->AntiAliasing = step.settings;
        s.draw.AntiAliasing = step.context;
        s.draw.SetFont(TCanvasFont(), false);
        EXPECT_EQ(p.testRenderHint(QPainter::TextAntialiasing), step.antialiased) << int(step.context);
    }
}

TEST_F(WRDrawSettingsTest, PageNumberAndMouseStatus)
{
    TWRDraw draw;
    draw.SetDPI(100);
    draw.PageHeight = 11000;
    draw.HorzMargin = 250;
    draw.VertMargin = 500;
    EXPECT_EQ(draw.PageNumber(0), 1);
    EXPECT_EQ(draw.PageNumber(1099), 1);
    EXPECT_EQ(draw.PageNumber(1100), 2);
    // Page numbers are rounded down, not towards zero: with 1100 pixels to a page, row -1 lies on
    // page 0. Plain integer division would put it on page 1.
    EXPECT_EQ(draw.PageNumber(-1), 0);

    settings->Inches = true;
    // Page 2, 1 inch right of the margin, 0.5 inch below the page's top edge.
    EXPECT_EQ(draw.MouseStatus(125, 1100 + 100), QStringLiteral("Page=2 1.00, 0.50"));
    settings->Inches = false;
    EXPECT_EQ(draw.MouseStatus(125, 1100 + 100), QStringLiteral("Page=2 2.54, 1.27"));

    draw.PageHeight = 0;
    // Without a page height there is nothing to divide by, and the answer falls back to page 1.
    EXPECT_EQ(draw.PageNumber(500), 1);
}

TEST_F(WRDrawSettingsTest, UpdateKeywordsReloadsOnlyAnotherFile)
{
    const QString file = test::FixturePath(QStringLiteral("compile/three_keys.wrkey"));
    settings->SetWrKeyWords(file);
    TWRDraw draw;
    draw.UpdateKeywords(); // no list: nothing to do
    draw.KeyWordList = std::make_shared<TKeyList>();
    draw.UpdateKeywords();
    EXPECT_EQ(draw.KeyWordList->Count(), 3);
    EXPECT_EQ(draw.KeyWordList->CurrFile, file);

    // The same file in another letter case is not loaded again.
    draw.KeyWordList->Clear();
    draw.KeyWordList->CurrFile = file.toUpper();
    draw.UpdateKeywords();
    // The cleared list works as a probe: had the file been loaded again, the count would be back
    // at 3.
    EXPECT_EQ(draw.KeyWordList->Count(), 0);
}

// ---- GDI+ stand-in -------------------------------------------------------------------------

TEST(WRDrawTest, GDIPlusPenIsRoundAndKeepsItsDashGapsOpen)
{
    TCanvasPen canvasPen;
    canvasPen.Color = QColor(255, 0, 0, 40);
    canvasPen.Width = 2;
    for (TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
        canvasPen.Style = style;
        const QPen pen = GDIPlusPen(canvasPen);
        EXPECT_EQ(pen.style(), Qt::CustomDashLine) << style;
        EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
        // The pen comes out opaque although the canvas colour has an alpha of 40. A width of 0,
        // which Qt would take as a cosmetic hairline, is raised to 1 below.
        EXPECT_EQ(pen.color().alpha(), 255);
        EXPECT_EQ(pen.widthF(), 2.0);
    }
    canvasPen.Style = psInsideFrame;
    EXPECT_EQ(GDIPlusPen(canvasPen).style(), Qt::SolidLine);
    canvasPen.Width = 0;
    EXPECT_EQ(GDIPlusPen(canvasPen).widthF(), 1.0);

    // A dash of 3 widths, a gap of 1: with a 2-pixel pen the first dash with its
    // cap ends at x = 5 and the next starts at 7.
    Surface s(40, 20);
    s.canvas->Pen.Color = Qt::red;
    s.canvas->Pen.Width = 2;
    s.canvas->Pen.Style = psDash;
    {
        std::unique_ptr<TGDIPlus> gdi = s.draw.GetGDIPlus();
        ASSERT_TRUE(gdi);
        EXPECT_TRUE(gdi->Graphics().testRenderHint(QPainter::Antialiasing));
        gdi->DrawLines({QPointF(0, 10), QPointF(40, 10)});
    }
    EXPECT_FALSE(s.painter->testRenderHint(QPainter::Antialiasing));
    // A 2-pixel line centred on y = 10 covers rows 9 and 10, so row 9 is fully painted. The gap
    // from 5 to 7 is pixels 5 and 6, and they must be pure white: round caps reaching further
    // would close it.
    EXPECT_EQ(s.at(2, 9), kRed);
    EXPECT_EQ(s.at(5, 9), kWhite);
    EXPECT_EQ(s.at(6, 9), kWhite);
    EXPECT_EQ(s.at(10, 9), kRed);
}

// ---- Clip regions ------------------------------------------------------------------------------

TEST(WRDrawTest, BodyClipRegionsCoverTheirRows)
{
    struct Case {
        TClipType clip;
        int firstIn;
        int firstOutBelow;
    };
    // Body from 1.25 in to 9.5 in with 0.25 in margins at 96 DPI; the log ends at
    // depth 60 (row 696), the content at 40 (row 504).
    const Case cases[] = {
        {cBodyNoMargin, 96, 936},
        {cBodyWithMargin, 120, 913},
        {cBodyBaseDepth, 120, 697},
        {cCalcDepth, 120, 505},
    };
    for (const Case &c : cases) {
        Surface s(816, 1056);
        usePage(s.draw, 0, 82.5);
        s.draw.FTotalDepth = 60;
        s.draw.CalcDepth = 40;
        s.draw.SetBodyClipRegions(s.draw.CurrPageRect);
        s.draw.SelectBodyRegion(c.clip);
        s.fillAll(kRed);
        EXPECT_EQ(s.at(400, c.firstIn - 1), kWhite) << c.clip;
        EXPECT_EQ(s.at(400, c.firstIn), kRed) << c.clip;
        EXPECT_EQ(s.at(0, c.firstOutBelow - 1), kRed) << c.clip;
        EXPECT_EQ(s.at(815, c.firstOutBelow - 1), kRed) << c.clip;
        EXPECT_EQ(s.at(400, c.firstOutBelow), kWhite) << c.clip;
    }

    Surface s(816, 1056);
    usePage(s.draw, 0, 82.5);
    s.draw.FTotalDepth = 60;
    s.draw.SetBodyClipRegions(s.draw.CurrPageRect);
    EXPECT_EQ(s.draw.BodyRect.Top, 96);
    EXPECT_EQ(s.draw.BodyRect.Bottom, 936);
    EXPECT_EQ(s.draw.BodyMrgnRect.Top, 120);
    EXPECT_EQ(s.draw.BodyMrgnRect.Bottom, 913);
    s.draw.SelectBodyRegion(cBodyWithMargin);
    s.draw.DeleteBodyClipRegions();
    // Deleting the regions also takes off the one still selected; otherwise later drawing would
    // stay confined to a region that no longer exists.
    EXPECT_FALSE(s.painter->hasClipping());
    EXPECT_TRUE(s.draw.BodyClip().isEmpty());
    s.fillAll(kRed);
    EXPECT_EQ(s.at(400, 0), kRed);
}

TEST(WRDrawTest, NothingClippedToAnUnknownCalculatedDepthReachesTheImage)
{
    Surface s(816, 1056);
    usePage(s.draw, 0, 82.5);
    s.draw.FTotalDepth = 100;
    ASSERT_LT(s.draw.CalcDepth, 0);
    s.draw.SetBodyClipRegions(s.draw.CurrPageRect);
    EXPECT_TRUE(s.draw.CalcDepthClip().isEmpty());
    // The regions have been set, but this one is empty, and selecting it has to shut out all
    // drawing. That differs from selecting before any regions are set, which leaves the canvas
    // unclipped.
    s.draw.SelectBodyRegion(cCalcDepth);
    s.fillAll(kRed);
    s.canvas->Pen.Color = Qt::red;
    s.canvas->MoveTo(0, 500);
    s.canvas->LineTo(816, 500);
    s.draw.UnselectClipRegion();
    EXPECT_EQ(s.image.convertToFormat(QImage::Format_RGB32), [] {
        QImage white(816, 1056, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }());
}

TEST(WRDrawTest, PolygonClipIsWindingAndNotAntialiased)
{
    Surface s(100, 100);
    // A star-like path drawn twice over its middle: winding keeps the middle in.
    const QVector<QPoint> square{{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}, {90, 10}, {90, 90}, {10, 90}};
    s.draw.SelectPolygonRegion({{10, 10}, {90, 10}, {10, 90}});
    s.fillAll(kRed);
    s.draw.UnselectClipRegion();
    EXPECT_EQ(s.at(20, 20), kRed);
    EXPECT_EQ(s.at(80, 80), kWhite);
    // The triangle's slanted edge is where a smoothed clip would leave blended colours; only the
    // two pure ones may appear.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_TRUE(s.at(x, y) == kRed || s.at(x, y) == kWhite) << x << "," << y;

    Surface w(100, 100);
    w.draw.SelectPolygonRegion(square);
    w.fillAll(kRed);
    EXPECT_EQ(w.at(50, 50), kRed);
}

TEST(WRDrawTest, SelectingWithoutRegionsLeavesTheCanvasUnclipped)
{
    Surface s(20, 20);
    s.draw.SelectBodyRegion(cBodyWithMargin);
    s.fillAll(kRed);
    EXPECT_EQ(s.at(0, 0), kRed);
}

// ---- Visibility and rubber bands -------------------------------------------------------------------

TEST(WRDrawTest, VisibleCountsTouchingEdges)
{
    TWRDraw draw;
    // The corners are given the wrong way round on purpose: the view rectangle is put in order
    // first, because the edge comparisons below need Left <= Right and Top <= Bottom.
    draw.SetViewRect(TRect{1000, 1000, 0, 0});
    EXPECT_EQ(draw.ViewRect().Left, 0);
    EXPECT_EQ(draw.ViewRect().Bottom, 1000);
    EXPECT_TRUE(draw.Visible(TRect{1000, 0, 1200, 100}));
    EXPECT_TRUE(draw.Visible(TRect{-50, -50, 0, 0}));
    EXPECT_TRUE(draw.Visible(TRect{-50, -50, 5000, 5000}));
    EXPECT_FALSE(draw.Visible(TRect{1001, 0, 1200, 100}));
    EXPECT_FALSE(draw.Visible(TRect{0, -100, 100, -1}));
}

TEST(WRDrawTest, RubberBandsDrawnTwiceRestoreTheImage)
{
    const std::function<void(TWRDraw &)> bands[] = {
        [](TWRDraw &d) { d.RubberRect(TRect{10, 10, 60, 40}); },
        [](TWRDraw &d) { d.RubberLine(QPoint(5, 5), QPoint(70, 50)); },
        [](TWRDraw &d) { d.RubberPolyline({{5, 5}, {50, 10}, {20, 60}, {70, 70}}, 3); },
        [](TWRDraw &d) { d.RubberPolygon({{5, 5}, {50, 10}, {20, 60}}, 2); },
    };
    int index = 0;
    for (const auto &band : bands) {
        Surface s(80, 80);
        // Something to draw over: a gradient of colours.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                s.image.setPixel(x, y, qRgb(x * 3, y * 3, (x + y) % 256));
        const QImage before = s.image.copy();
        band(s.draw);
        EXPECT_NE(s.image, before) << index;
        band(s.draw);
        // Drawing inverts what lies beneath in a way that undoes itself, so a band is erased by
        // drawing the same shape again. A caller must keep the exact coordinates for that.
        EXPECT_EQ(s.image, before) << index;
        // The pen is back in the copy mode.
        s.fillAll(kRed);
        EXPECT_EQ(s.at(40, 40), kRed) << index;
        ++index;
    }

    Surface s(80, 80);
    const QImage before = s.image.copy();
    // With a last index of 0 there is no segment to draw, even though the list here holds two
    // points.
    s.draw.RubberPolyline({{5, 5}, {50, 10}}, 0);
    s.draw.RubberPolygon({{5, 5}}, 0);
    EXPECT_EQ(s.image, before);
    EXPECT_EQ(s.at(10, 10), kWhite);
}

// ---- Handles and the graphic base -----------------------------------------------------------------

TEST(WRBaseTest, SetRectNormalisesAndUpdatesTheEightHandles)
{
    TWRBase b;
    b.SetRect(TRect{1000, 500, 200, 500});
    EXPECT_EQ(b.BoundRect().Left, 200);
    EXPECT_EQ(b.BoundRect().Right, 1000);
    EXPECT_EQ(b.BoundRect().Top, 500);
    // The zero height is widened to 96 units so that the object stays visible and can be grabbed;
    // swapped left and right edges are put in order first.
    EXPECT_EQ(b.BoundRect().Bottom, 596);
    ASSERT_EQ(b.Handles().Count(), 8);
    // The handles run clockwise from the upper left, the same order as THandlePosition, so an
    // index into the list doubles as a position. The middle ones sit at the halfway points: (200 +
    // 1000) / 2 = 600 and (500 + 596) / 2 = 548.
    const QPoint expected[8] = {{200, 500}, {600, 500}, {1000, 500}, {1000, 548},
                                {1000, 596}, {600, 596}, {200, 596}, {200, 548}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b.Handles().Items(i)->XY(), expected[i]) << i;
        EXPECT_EQ(b.Handles().Items(i)->position, THandlePosition(i));
        EXPECT_EQ(b.Handles().Items(i)->Owner, &b);
    }

    // Eight handles are moved in place; another number is rebuilt.
    const TWRHandle *first = b.Handles().Items(0);
    b.SetRect(TRect{0, 0, 100, 0});
    // The same address shows that the handle object was reused, so a pointer to it outlives a
    // change of bounds as long as the list holds eight.
    EXPECT_EQ(b.Handles().Items(0), first);
    EXPECT_EQ(b.Handles().Items(4)->XY(), QPoint(100, 96));
    b.Handles().AddHandle(&b, 1, 1, hpVertex);
    b.UpdateHandles();
    EXPECT_EQ(b.Handles().Count(), 8);
    EXPECT_EQ(b.Handles().Items(7)->position, hpLeft);

    b.Move(10, -20);
    EXPECT_EQ(b.BoundRect().Left, 10);
    EXPECT_EQ(b.BoundRect().Bottom, 76);
    EXPECT_EQ(b.Handles().Items(4)->XY(), QPoint(110, 76));
}

TEST(WRBaseTest, HitTestsUseTheGrabSize)
{
    TWRDraw draw; // 96 DPI: grab 52 units
    TWRBase b;
    b.SetRect(TRect{1000, 1000, 2000, 2000});
    // MouseOn takes page units and widens the bounds by the grab size of 52. The near edge is
    // included and the far edge is not: 1000 - 52 = 948 hits, 2000 + 52 = 2052 misses.
    EXPECT_TRUE(b.MouseOn(948, 948, draw));
    EXPECT_FALSE(b.MouseOn(947, 1500, draw));
    EXPECT_TRUE(b.MouseOn(2051, 2051, draw));
    EXPECT_FALSE(b.MouseOn(2052, 1500, draw));

    // Object pixels 96..192.
    EXPECT_TRUE(b.InRect(TRect{0, 0, 96, 96}, draw));
    EXPECT_FALSE(b.InRect(TRect{0, 0, 95, 95}, draw));

    // Pixel 96 is 1000 units: the upper-left handle.
    EXPECT_TRUE(b.MouseInHandle(96, 96, draw));
    EXPECT_EQ(b.Handles().ActiveHandleIndex, 0);
    // MouseInHandle also records which handle was hit, and a miss resets the index to -1, so the
    // last call decides what a following resize acts on. Row 196 is about 2042 units, within 52 of
    // the lower handle at 2000.
    EXPECT_TRUE(b.MouseInHandle(144, 196, draw));
    EXPECT_EQ(b.Handles().ActiveHandleIndex, int(hpLower));
    EXPECT_FALSE(b.MouseInHandle(144, 144, draw));
    EXPECT_EQ(b.Handles().ActiveHandleIndex, -1);

    struct Case {
        int x, y;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {96, 96, Qt::SizeFDiagCursor}, {192, 192, Qt::SizeFDiagCursor}, {144, 96, Qt::SizeVerCursor},
        {192, 96, Qt::SizeBDiagCursor}, {96, 192, Qt::SizeBDiagCursor}, {96, 144, Qt::SizeHorCursor},
        {144, 144, Qt::DragMoveCursor},
    };
    for (const Case &c : cases)
        EXPECT_EQ(b.AssignCursor(c.x, c.y, draw), c.cursor) << c.x << "," << c.y;
    // These two handles lie outside the bounds, at pixels 480 and 576, so the cursor must come
    // from the handle itself and not from the object's rectangle.
    b.Handles().AddHandle(&b, 5000, 5000, hpVertex);
    b.Handles().AddHandle(&b, 6000, 6000, hpTextOrigin);
    EXPECT_EQ(b.AssignCursor(480, 480, draw), Qt::SizeAllCursor);
    EXPECT_EQ(b.AssignCursor(576, 576, draw), Qt::ArrowCursor);

    TWRBase other;
    other.SetRect(TRect{1000, 1000, 3000, 3000});
    // Overlap asks for more than an intersection: the other object has to enclose this one, shared
    // edges included. Moved right by one unit, its left edge is 1001 against 1000, and the answer
    // turns false although the two still cover common ground.
    EXPECT_TRUE(b.Overlap(other));
    other.Move(1, 0);
    EXPECT_FALSE(b.Overlap(other));
}

TEST(WRBaseTest, ResizingMovesTheEdgesOfTheActiveHandle)
{
    struct Case {
        THandlePosition handle;
        TRect expected; // pixels, from 96,96,192,192 moved by (10, 20)
    };
    const Case cases[] = {
        {hpUpperLeft, {106, 116, 192, 192}}, {hpUpper, {96, 116, 192, 192}},
        {hpUpperRight, {96, 116, 202, 192}}, {hpRight, {96, 96, 202, 192}},
        {hpLowerRight, {96, 96, 202, 212}}, {hpLower, {96, 96, 192, 212}},
        {hpLowerLeft, {106, 96, 192, 212}}, {hpLeft, {106, 96, 192, 192}},
    };
    for (const Case &c : cases) {
        Surface s(300, 300);
        TWRBase b;
        b.SetRect(TRect{1000, 1000, 2000, 2000});
        const QImage before = s.image.copy();
        // The active handle has to be chosen before Resize, which uses it to decide which edges
        // follow the movement: a corner moves two edges, a side handle only one.
        b.Handles().ActiveHandleIndex = c.handle;
        b.StartResize(s.draw);
        b.Resize(10, 20, s.draw);
        EXPECT_EQ(b.SizeRect.Left, c.expected.Left) << c.handle;
        EXPECT_EQ(b.SizeRect.Top, c.expected.Top) << c.handle;
        EXPECT_EQ(b.SizeRect.Right, c.expected.Right) << c.handle;
        EXPECT_EQ(b.SizeRect.Bottom, c.expected.Bottom) << c.handle;
        // Erasing the last band leaves the image as it was.
        s.draw.RubberRect(b.SizeRect);
        EXPECT_EQ(s.image, before) << c.handle;
        b.EndResize(s.draw);
        // SizeRect is in pixels and is converted back to page units only at the end: a left edge
        // of 106 becomes 1104.
        EXPECT_EQ(b.BoundRect().Left, s.draw.PixelsToUnits(c.expected.Left));
        EXPECT_EQ(b.BoundRect().Bottom, s.draw.PixelsToUnits(c.expected.Bottom));
    }

    // Without an active handle nothing changes.
    Surface s(300, 300);
    TWRBase b;
    b.SetRect(TRect{1000, 1000, 2000, 2000});
    b.StartResize(s.draw);
    const TRect before = b.SizeRect;
    b.Resize(10, 20, s.draw);
    EXPECT_EQ(b.SizeRect.Left, before.Left);
    EXPECT_EQ(b.SizeRect.Bottom, before.Bottom);
}

TEST(WRBaseTest, HandlesDrawAtTheirPixelPositions)
{
    Surface s(300, 300);
    s.canvas->Pen.Color = Qt::black;
    s.canvas->Brush.Style = bsSolid;
    s.canvas->Brush.Color = Qt::green;
    THandleList handles;
    handles.AddHandle(nullptr, 1000, 1000, hpUpperLeft);
    handles.AddHandle(nullptr, 2000, 1000, hpTextOrigin);
    handles.Draw(s.draw);
    EXPECT_EQ(s.at(96, 96), 0x00FF00u);
    // The grab size is 5 pixels, so the outline lies at 96 - 5 = 91 and column 90 is still
    // background. The text origin handle is red whatever brush is selected, and the brush has its
    // old colour again afterwards.
    EXPECT_EQ(s.at(91, 96), 0u); // outline at the grab size
    EXPECT_EQ(s.at(90, 96), kWhite);
    EXPECT_EQ(s.at(192, 96), kRed);
    EXPECT_EQ(s.canvas->Brush.Color, QColor(Qt::green));
}

// ---- Tag protocol ----------------------------------------------------------------------------

QByteArray saved(TWRBase &object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWRWriter writer(buffer);
        EXPECT_TRUE(object.Save(writer));
        // Flushes the writer so that the buffer holds the complete output before its bytes are
        // returned.
        writer.Flush();
    }
    return buffer.data();
}

// Loads an object's tags (the bytes after its class name).
bool loaded(TWRBase &object, QByteArray bytes, qint64 *consumed = nullptr)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWRReader reader(buffer);
    const bool ok = object.Load(reader);
    if (consumed)
        *consumed = reader.Position();
    return ok;
}

TEST(WRBaseTest, SaveWritesTheClassAndTheBaseTagsInOrder)
{
    TWRBase b;
    b.Visible = true;
    b.Pen.MakePen(psDash, 0x0000FF, 3, 0);
    b.BrushColor = 0x00FF00;
    b.BrushStyle = bsCross;
    b.SetBoundRect(TRect{-5, 0, 100, 200});
    // Integers in the pen and the brush colour carry a byte for their size and use the smallest
    // signed form that fits, low byte first: 0xFF takes two bytes, while 0x00FF00 is too big for a
    // signed 16-bit value and takes four. The rectangle's edges are fixed at four bytes, so -5 is
    // FBFFFFFF.
    EXPECT_EQ(saved(b), Hex("06 07 545752426173 65"
                            "07 09"
                            "03 03 FF00 01 02 03"
                            "0A 04 00FF0000"
                            "0B 06"
                            "0C FBFFFFFF 00000000 64000000 C8000000"));
}

TEST(WRBaseTest, LoadTakesTheTagsInAnyOrderAndDropsALayer)
{
    TWRBase source;
    source.Visible = true;
    source.Pen.MakePen(psDot, 0x123456, 2, 0);
    source.BrushColor = 0x654321;
    source.BrushStyle = bsClear;
    source.SetBoundRect(TRect{1, 2, 3, 4});
    const QByteArray all = saved(source);
    // Split the tags apart after the class name (9 bytes) and put them back reversed,
    // with a layer tag in front.
    const QByteArray visible = all.mid(9, 2), pen = all.mid(11, 9), color = all.mid(20, 6),
                     style = all.mid(26, 2), rect = all.mid(28, 17);
    ASSERT_EQ(all.size(), 45);
    const QByteArray reordered = Hex("02 13 0100000000000080") + rect + style + color + pen + visible + Hex("0E");

    TWRBase b;
    qint64 consumed = 0;
    ASSERT_TRUE(loaded(b, reordered, &consumed)) << b.LoadError().toStdString();
    EXPECT_EQ(consumed, reordered.size());
    EXPECT_TRUE(b.LoadError().isEmpty());
    // Saving again gives the original bytes, which shows both that the order of the tags does not
    // matter and that the layer is read past and not kept.
    EXPECT_EQ(saved(b), all);
    EXPECT_EQ(b.Layer, nullptr);

    // wrEOF ends an object as well.
    TWRBase c;
    EXPECT_TRUE(loaded(c, visible + Hex("0D")));
    EXPECT_TRUE(c.Visible);
}

TEST(WRBaseTest, LoadAnswersFalseWithTheReason)
{
    struct Case {
        const char *bytes;
        const char *reason;
    };
    // The reasons are compared letter by letter, spelling included. A tag number can fail by being
    // out of range or by being known but not accepted here. The last case holds one complete tag
    // but no end tag, so the reader runs out of data looking for the next.
    const Case cases[] = {
        {"07 09 0F 02 00 0E", "Invalid proprty flag encountered (15): 15 out of range"},
        {"05 0E", "Invalid proprty flag encountered (5): wrBrush"},
        {"07 02 01 0E", "Invalid property value"},
        {"0C 01 02 03", "Stream read error"},
        {"07 09", "Stream read error"},
    };
    for (const Case &c : cases) {
        TWRBase b;
        EXPECT_FALSE(loaded(b, Hex(c.bytes))) << c.bytes;
        EXPECT_EQ(b.LoadError(), QString::fromLatin1(c.reason)) << c.bytes;
    }
}

} // namespace
} // namespace wm
