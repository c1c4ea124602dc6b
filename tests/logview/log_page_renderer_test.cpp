/*
 * Tests for the page renderer, which turns a compiled log into page images. Small column classes
 * stand in for real ones: they record the drawing context, raise the calculated depth, draw a grid
 * or throw. makeLog builds a log with round dimensions, so the expected depths and pixels can be
 * worked out by hand. The log is moved into a renderer, RenderPage pages and draws it, and the
 * test then reads the image, the header, the context and what the columns recorded. A log whose
 * calculated depth is unknown is drawn once to settle it and again on the resulting pages, so the
 * number of recorded drawings matters as much as the picture.
 */
#include "logview/log_page_renderer.h"

#include "compile/lv_header.h"
#include "compile/wr_body.h"
#include "compile/wr_primitives.h"
#include "compile/wr_registry.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "resources/grids.h"

#include "renderer_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace wm;

namespace {

// Pure blue differs from the white sheet and from the black, red and green used elsewhere here, so
// one pixel is enough to tell whether the strip covers a spot.
const QColor kFill(0, 0, 255);

// What a column saw of the drawing context when it was drawn.
struct Seen {
    double PageTop, PageBase;
    int PgNum;
    TRect PageRect;
    int BodyTop, BodyBase;
    TRect View;
    double CalcDepthOnEntry;
    int Dpi;
    int BufferHt;
    int PageInfoCount;
    bool HasCanvas;
};

// A body column that fills its strip from the page's top depth down to the
// drawn base (min of page base and total depth) and records each drawing.
class TTestFillColumn : public TWRBase {
public:
    QString ClassName() const override { return QStringLiteral("TTestRendererFill"); }
    void Draw(TWRDraw &draw) override
    {
        seen.push_back(Seen{draw.CurrPage.Top, draw.CurrPage.Base, draw.CurrPage.PgNum, draw.CurrPageRect,
                            draw.CurrPageBodyTop, draw.CurrPageBodyBase, draw.ViewRect(), draw.CalcDepth,
                            draw.DPI(), draw.BufferHt, draw.PageInfo ? draw.PageInfo->Count() : -1,
                            draw.Canvas() != nullptr});
        TCanvas &c = *draw.Canvas();
        const TRect r = draw.UnitsToPixels(BoundRect());
        // Taking the smaller depth stops the strip at the log's end on a short last page. With a
        // page base of 200 and a total depth of 200 at 10 units per inch, the second sheet's strip
        // ends 9.25 in below its top at 107.5.
        const int bottom = draw.DepthToPixels(std::min(draw.CurrPage.Base, draw.FTotalDepth));
        c.Brush.Color = kFill;
        c.Brush.Style = bsSolid;
        // UnitsToPixels gives x positions relative to the page, so the page rectangle's left edge
        // is added; DepthToPixels results are used as they come.
        c.FillRect(draw.CurrPageRect.Left + r.Left, draw.DepthToPixels(draw.CurrPage.Top),
                   draw.CurrPageRect.Left + r.Right, bottom);
    }
    std::vector<Seen> seen;
};

// A body column whose content reaches depth 40, whatever the log's range.
class TTestDepthColumn : public TWRBase {
public:
    QString ClassName() const override { return QStringLiteral("TTestRendererDepth"); }
    void Draw(TWRDraw &draw) override
    {
        // The depth is recorded before it is raised, so entries holds what the renderer passed in:
        // unknown on the first drawing, 40 on the second. The second drawing then leaves the value
        // alone, and the paging stays settled.
        entries.push_back(draw.CalcDepth);
        if (draw.CalcDepth < 40.0)
            draw.CalcDepth = 40.0;
    }
    std::vector<double> entries;
};

// A framed column with a depth grid and a depth label on every major line, as
// curve-like columns draw them.
class TTestGridColumn : public TWRBodyRect {
public:
    TTestGridColumn()
    {
        Border = true;
        grid.plotted = true;
        // Minor lines fall every 10 depth units and major lines every 50. Colours are written with
        // red in the low byte, so 0x0000FF draws a red major line, which the sheet test looks for
        // at depth 150.
        grid.min = 10.0;
        grid.maj = 50.0;
        grid.minPen.Color = 0xC0C0C0;
        grid.majPen.Color = 0x0000FF;
    }
    QString ClassName() const override { return QStringLiteral("TTestRendererGrid"); }
    void Draw(TWRDraw &draw) override
    {
        const TRect r = DrawFrame(draw);
        // An empty frame leaves before the clip region is selected, so the select and unselect
        // calls below stay paired.
        if (r.Top >= r.Bottom)
            return;
        draw.SelectBodyRegion(cBodyBaseDepth);
        DrawVertGrid(draw, r, grid);
        TCanvasFont font;
        font.Height = -12;
        draw.SetFont(font, true);
        draw.Canvas()->Pen.Color = Qt::black;
        const double end = std::min(draw.CurrPage.Base, draw.FTotalDepth);
        // Labels start at the first multiple of 50 at or below the page top. For a top of 107.5,
        // ceil(2.15) is 3, giving 150, then 200, which is still drawn because the end is
        // inclusive.
        for (double d = std::ceil(draw.CurrPage.Top / grid.maj) * grid.maj; d <= end; d += grid.maj)
            DrawTextAligned(draw, (r.Left + r.Right) / 2, d, 0, taCenter | taTop, true,
                            QString::number(d));
        draw.UnselectClipRegion();
    }
    TVertGrid grid;
};

// Stands for a column that fails in the middle of a page, to show what the renderer leaves behind
// when an exception passes through it.
class TTestThrowingColumn : public TWRBase {
public:
    void Draw(TWRDraw &) override { throw Exception(QStringLiteral("broken column")); }
};

// 8.5 x 11 in pages with 0.25 in margins, 10 units per inch, 0 to 200, no
// title page, headers or footers; 0.25 in header and base margins.
std::unique_ptr<TWRBaseList> makeLog()
{
    // Page sizes and margins are in thousandths of an inch. With no header or footer, only the
    // 0.25 in base margin is taken from the 11 in page: 10.75 in, or 107.5 depth units. The second
    // page holds the remaining 92.5 units in 9.25 in. CalcDepth of -999 means unknown and brings
    // on the first pass; most pixel values below follow from these numbers.
    auto log = std::make_unique<TWRBaseList>();
    TLVHeader &h = *log->Header;
    h.PageStyle = psPaged;
    h.PageWidth = 8500;
    h.PageHeight = 11000;
    h.marginX = 250;
    h.marginY = 250;
    h.YScale = 10.0;
    h.XScale = 1.0;
    h.UnitScalar = 1.0;
    h.TopDepth = 0.0;
    h.BaseDepth = 200.0;
    h.CalcDepth = -999.0;
    h.HeaderMargin = 0.25;
    h.BaseMargin = 0.25;
    h.Report = false;
    h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = hNone;
    h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = fNone;
    h.StartPage = 1;
    return log;
}

// The fill column at 1 to 2 in from the page's left edge.
TTestFillColumn *addFill(TWRBaseList &log)
{
    // The log owns the column. The returned pointer stays good after the log is moved into a
    // renderer, because only ownership of the log changes hands, so tests can read seen
    // afterwards.
    auto *column = log.AddNew<TTestFillColumn>();
    column->SetBoundRect(TRect{1000, 0, 2000, 10000});
    return column;
}

// Registers the test columns by class name for the whole suite, which loading a log from a file
// needs in order to create them again. Teardown removes the names, so the derived parameterised
// suite, which inherits both functions, can register them afresh. The grid and throwing columns
// are never loaded from a file and need no registration.
class LogPageRenderer : public test::TRendererTest {
protected:
    static void SetUpTestSuite()
    {
        registerCompiledClasses();
        RegisterWRClass<TTestDepthColumn>(QStringLiteral("TTestRendererDepth"));
        RegisterWRClass<TTestFillColumn>(QStringLiteral("TTestRendererFill"));
    }
    static void TearDownTestSuite()
    {
        UnregisterWRClass(QStringLiteral("TTestRendererDepth"));
        UnregisterWRClass(QStringLiteral("TTestRendererFill"));
    }
};

// Gives the folder for images kept for viewing: the one named by the environment variable, or
// test-output under the current directory when that is unset or empty. The folder is created if it
// does not exist.
QString testOutputFolder()
{
    QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("test-output"));
    QDir().mkpath(folder);
    return folder;
}

TEST_F(LogPageRenderer, SecondPassPagesTheLogToTheDepthDrawn)
{
    auto log = makeLog();
    // A starting number other than 1 separates the printed page number from the page index: index
    // 1 must come out as page 6.
    log->Header->StartPage = 5;
    TTestFillColumn *column = addFill(*log);
    TLogPageRenderer renderer(std::move(log));

    const QImage sheet = renderer.RenderPage(1, 96);
    ASSERT_FALSE(sheet.isNull());
    // No column here raises the depth, so the first pass settles on the log's base depth.
    EXPECT_EQ(renderer.Log().Header->CalcDepth, 200.0);
    ASSERT_EQ(renderer.PageCount(), 2);
    EXPECT_DOUBLE_EQ(renderer.Page(0)->Top, 0.0);
    EXPECT_DOUBLE_EQ(renderer.Page(0)->Base, 107.5);
    EXPECT_DOUBLE_EQ(renderer.Page(1)->Top, 107.5);
    EXPECT_DOUBLE_EQ(renderer.Page(1)->Base, 200.0);
    EXPECT_EQ(renderer.Page(2), nullptr);
    EXPECT_TRUE(renderer.RenderPage(2, 96).isNull());
    EXPECT_TRUE(messages->Windows.isEmpty());

    // The first pass drew the one page of a log whose depth is not known yet.
    ASSERT_EQ(column->seen.size(), 2u);
    // While the depth is unknown the page's base lies above its top, so a column's Draw cannot
    // count on the base being the deeper of the two.
    EXPECT_LT(column->seen[0].PageBase, column->seen[0].PageTop);
    EXPECT_EQ(column->seen[0].CalcDepthOnEntry, -999.0);
    const Seen &s = column->seen[1];
    EXPECT_DOUBLE_EQ(s.PageTop, 107.5);
    EXPECT_EQ(s.PgNum, 6);
    // The page rectangle leaves out the 0.25 in margin, 24 pixels at 96 dpi: 8.5 in is 816 pixels,
    // so it spans 24 to 840, and 11 in is 1056, so 24 to 1080. The body ends sooner, where depth
    // 200 falls: 9.25 in is 888 pixels.
    EXPECT_EQ(s.PageRect.Left, 24);
    EXPECT_EQ(s.PageRect.Top, 24);
    EXPECT_EQ(s.PageRect.Right, 840);
    EXPECT_EQ(s.PageRect.Bottom, 1080);
    EXPECT_EQ(s.BodyTop, 24);
    EXPECT_EQ(s.BodyBase, 24 + 888);
    EXPECT_EQ(s.View.Left, 0);
    EXPECT_EQ(s.View.Top, 0);
    // The view covers the whole sheet with both margins: 8500 + 2 * 250 by 11000 + 2 * 250.
    EXPECT_EQ(s.View.Right, 9000);
    EXPECT_EQ(s.View.Bottom, 11500);
    EXPECT_EQ(s.CalcDepthOnEntry, 200.0);
    EXPECT_EQ(s.Dpi, 96);
    EXPECT_EQ(s.BufferHt, 1104);
    EXPECT_EQ(s.PageInfoCount, 2);
    EXPECT_TRUE(s.HasCanvas);
    // The canvas is set only while a page is being drawn.
    EXPECT_EQ(renderer.Context().Canvas(), nullptr);

    // The earlier page stands one sheet above this one in the page map.
    const TPageList &map = renderer.PageList();
    ASSERT_EQ(map.Count(), 2);
    // One sheet is 11.5 in, or 1104 pixels, so page 0 gets negative rows when page 1 is the
    // current one. Its body is the full 10.75 in, 1032 pixels.
    EXPECT_EQ(map.List[0].TopPix, 24 - 1104);
    EXPECT_EQ(map.List[0].BasePix, 24 - 1104 + 1032);
    EXPECT_EQ(map.List[1].TopPix, 24);
    EXPECT_EQ(map.List[1].BasePix, 912);
    // 96 pixels are one inch, or 10 depth units, below the page top at 107.5. That depth is both
    // the base of page 0 and the top of page 1, and the lookup gives it to the earlier page.
    EXPECT_DOUBLE_EQ(map.PixelToDepth(24 + 96), 117.5);
    EXPECT_EQ(map.DepthToPage(107.5), 0);

    // The strip runs from the page top to the log's base, inside the margins.
    EXPECT_EQ(sheet.pixelColor(150, 24), kFill);
    EXPECT_EQ(sheet.pixelColor(150, 911), kFill);
    EXPECT_EQ(sheet.pixelColor(150, 912), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(150, 23), QColor(Qt::white));
    // Horizontally the strip starts 1 in from the page edge plus the 0.25 in margin, pixel 120,
    // and ends before 2.25 in, pixel 216. The right and bottom edges are exclusive.
    EXPECT_EQ(sheet.pixelColor(120, 500), kFill);
    EXPECT_EQ(sheet.pixelColor(119, 500), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(215, 500), kFill);
    EXPECT_EQ(sheet.pixelColor(216, 500), QColor(Qt::white));
}

// Expected geometry at one resolution. The rows are sheet rows with the margin included, and each
// is the first white row under the strip, so the row before it is still filled.
struct SheetCase {
    int dpi;
    int width, height;
    // Dots per inch divided by 0.0254 and rounded: 96 gives 3780 and 300 gives 11811.
    int dotsPerMeter;
    int margin;   // pixels
    int endRow;   // the row of depth 107.5 on the first sheet
    int baseRow;  // the row of depth 200 on the second sheet
};

class RendererSheets : public LogPageRenderer, public testing::WithParamInterface<SheetCase> {};

TEST_P(RendererSheets, SheetIsPagePlusMarginsAtTheResolution)
{
    const SheetCase &c = GetParam();
    auto log = makeLog();
    addFill(*log);
    TLogPageRenderer renderer(std::move(log));

    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        const QImage sheet = renderer.RenderPage(index, c.dpi);
        ASSERT_FALSE(sheet.isNull());
        EXPECT_EQ(sheet.width(), c.width);
        EXPECT_EQ(sheet.height(), c.height);
        EXPECT_EQ(renderer.SheetSize(c.dpi), sheet.size());
        EXPECT_EQ(sheet.dotsPerMeterX(), c.dotsPerMeter);
        EXPECT_EQ(sheet.dotsPerMeterY(), c.dotsPerMeter);
        EXPECT_EQ(sheet.logicalDpiX(), c.dpi);
        EXPECT_EQ(sheet.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(sheet.pixelColor(c.width - 1, c.height - 1), QColor(Qt::white));
        // The middle of the strip, 1.5 in from the page edge: 24 + 144 = 168 at 96 dpi, 75 + 450 =
        // 525 at 300.
        const int x = c.margin + c.dpi * 3 / 2;
        EXPECT_EQ(sheet.pixelColor(x, c.margin - 1), QColor(Qt::white));
        EXPECT_EQ(sheet.pixelColor(x, c.margin), kFill);
        if (index == 1) {
            EXPECT_EQ(sheet.pixelColor(x, c.baseRow - 1), kFill);
            EXPECT_EQ(sheet.pixelColor(x, c.baseRow), QColor(Qt::white));
        } else {
            EXPECT_EQ(sheet.pixelColor(x, c.endRow - 1), kFill);
            EXPECT_EQ(sheet.pixelColor(x, c.endRow), QColor(Qt::white));
        }
    }
    EXPECT_EQ(renderer.Context().DPI(), c.dpi);
}

INSTANTIATE_TEST_SUITE_P(Dpi, RendererSheets,
                         testing::Values(SheetCase{96, 864, 1104, 3780, 24, 24 + 1032, 24 + 888},
                                         SheetCase{300, 2700, 3450, 11811, 75, 75 + 3225, 75 + 2775}),
                         [](const testing::TestParamInfo<SheetCase> &info) {
                             // Names each case by its resolution, so a failure reads as 96dpi or
                             // 300dpi and not as an index.
                             return std::to_string(info.param.dpi) + "dpi";
                         });

TEST_F(LogPageRenderer, ColumnRaisingTheCalcDepthEndsTheLogThere)
{
    // Through the file, so that the test column comes back by its registered name.
    const QString file = dir.filePath(QStringLiteral("depth.wrt8"));
    {
        auto log = makeLog();
        log->Header->EmbedSysFiles = true;
        log->AddNew<TTestDepthColumn>();
        addFill(*log);
        ASSERT_TRUE(log->SaveToFile(file))
            << (messages->Windows.isEmpty() ? std::string() : messages->Windows[0].MemoText.toStdString());
    }
    TLogPageRenderer renderer;
    // Loading fills the renderer's own log directly, so SetHeaderInfo must follow to carry the new
    // header into the drawing context. The columns are new objects, which is why the depth column
    // is fetched from the log again; item order survives the file.
    ASSERT_TRUE(renderer.Log().LoadFromFile(file));
    renderer.SetHeaderInfo();
    ASSERT_EQ(renderer.Log().Count(), 2);
    auto *depth = dynamic_cast<TTestDepthColumn *>(renderer.Log().Items(0));
    ASSERT_NE(depth, nullptr);

    const QImage sheet = renderer.RenderPage(0, 96);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(renderer.Log().Header->CalcDepth, 40.0);
    EXPECT_EQ(renderer.Context().CalcDepth, 40.0);
    ASSERT_EQ(renderer.PageCount(), 1);
    EXPECT_DOUBLE_EQ(renderer.Page(0)->Top, 0.0);
    // The log's range runs to 200, but the drawn depth of 40 ends it: 4 in at 10 units per inch,
    // 384 pixels, so a single page is enough.
    EXPECT_DOUBLE_EQ(renderer.Page(0)->Base, 40.0);
    EXPECT_TRUE(renderer.RenderPage(1, 96).isNull());
    // Drawn once with the depth unknown and once more on the new paging.
    ASSERT_EQ(depth->entries.size(), 2u);
    EXPECT_EQ(depth->entries[0], -999.0);
    EXPECT_EQ(depth->entries[1], 40.0);
    // The sheet returned is the second drawing: the strip ends at depth 40.
    EXPECT_EQ(sheet.pixelColor(150, 24 + 384 - 1), kFill);
    EXPECT_EQ(sheet.pixelColor(150, 24 + 384), QColor(Qt::white));
}

TEST_F(LogPageRenderer, KnownCalcDepthGoesIntoTheContextWithoutAFirstPass)
{
    auto log = makeLog();
    log->Header->CalcDepth = 150.0;
    TTestFillColumn *column = addFill(*log);
    TLogPageRenderer renderer(std::move(log));
    // The header's known depth is not copied when the log is taken over. It reaches the context
    // only when a page is rendered, as the column's record shows below.
    EXPECT_EQ(renderer.Context().CalcDepth, -999.0);

    EXPECT_FALSE(renderer.RenderPage(1, 96).isNull());
    ASSERT_EQ(column->seen.size(), 1u);
    EXPECT_EQ(column->seen[0].CalcDepthOnEntry, 150.0);
    EXPECT_DOUBLE_EQ(column->seen[0].PageBase, 150.0);
    EXPECT_EQ(renderer.PageCount(), 2);
    EXPECT_EQ(renderer.Log().Header->CalcDepth, 150.0);
    // Still one drawing: asking for the page count and the header has not drawn the log again.
    EXPECT_EQ(column->seen.size(), 1u);
}

TEST_F(LogPageRenderer, LogAboveDepthZeroIsDrawnOnceToSettleItsDepth)
{
    // Its base depth is negative, so its drawn depth never reads as known.
    auto log = makeLog();
    log->Header->TopDepth = -100.0;
    log->Header->BaseDepth = -70.0;
    TTestFillColumn *column = addFill(*log);
    TLogPageRenderer renderer(std::move(log));

    ASSERT_FALSE(renderer.RenderPage(0, 96).isNull());
    ASSERT_FALSE(renderer.RenderPage(0, 96).isNull());
    // The first call draws twice, once to settle the depth and once for the page. The second call
    // draws only the page, so the settling pass is not repeated even though the depth is still
    // negative.
    EXPECT_EQ(column->seen.size(), 3u);
    EXPECT_EQ(renderer.Log().Header->CalcDepth, -70.0);
    ASSERT_EQ(renderer.PageCount(), 1);
    EXPECT_DOUBLE_EQ(renderer.Page(0)->Top, -100.0);
    EXPECT_DOUBLE_EQ(renderer.Page(0)->Base, -70.0);
    // From -100 to -70 is 30 units, 3 in, or 288 pixels below the top margin.
    EXPECT_EQ(column->seen.back().BodyBase, 24 + 288);
}

TEST_F(LogPageRenderer, PagingErrorIsShownOnceAndLeavesNoPages)
{
    // A 2 in page with a 1 in header and footer and 0.25 in margins has no body.
    auto log = makeLog();
    TLVHeader &h = *log->Header;
    // Header and footer take 1 in each and their margins 0.25 in each, 2.5 in against a 2 in page,
    // so nothing is left for the body.
    h.PageHeight = 2000;
    h.Header1Ht = 1.0;
    h.Footer1Ht = 1.0;
    h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = hHeader1;
    h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = fFooter1;
    TTestFillColumn *column = addFill(*log);
    TLogPageRenderer renderer(std::move(log));

    EXPECT_TRUE(renderer.RenderPage(0, 96).isNull());
    EXPECT_EQ(renderer.PageCount(), 0);
    EXPECT_EQ(renderer.Page(0), nullptr);
    // The second attempt fails quietly: the window count must stay at one, or each repaint of a
    // bad log would raise the message again.
    EXPECT_TRUE(renderer.RenderPage(0, 96).isNull());
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows[0].Kind, TMsgDlgType::mtError);
    // The status window's memo keeps the lines, not their CR LF.
    QString shown = messages->Windows[0].MemoText;
    shown.remove(QLatin1Char('\r'));
    EXPECT_TRUE(shown.contains(QStringLiteral("The header and footer height must be less than the page size.\n"
                                              "The combined Header + Footer height is 2.500000\"\n")))
        << shown.toStdString();
    EXPECT_TRUE(column->seen.empty());
    EXPECT_EQ(renderer.Context().PageCount, 0);
    // The log keeps its objects: settings that fit page it again.
    EXPECT_EQ(renderer.Log().Count(), 1);
    // Editing the header is not enough by itself. SetHeaderInfo hands the new height to the
    // context and lets the log be paged again after the failure.
    renderer.Log().Header->PageHeight = 11000;
    renderer.SetHeaderInfo();
    EXPECT_FALSE(renderer.RenderPage(0, 96).isNull());
    EXPECT_EQ(messages->Windows.size(), 1);
}

TEST_F(LogPageRenderer, SheetOfColumnsAndAPrimitive)
{
    auto log = makeLog();
    auto *grid = log->AddNew<TTestGridColumn>();
    grid->SetRect(TRect{250, 0, 875, 10000});
    addFill(*log);
    auto *box = log->AddNew<TWRRectangle>();
    box->SetRect(TRect{4000, 3000, 6000, 4000});
    box->FillType = TWRFillType::ftStock;
    box->BrushStyle = bsSolid;
    box->BrushColor = 0x00FF00;
    TLogPageRenderer renderer(std::move(log));

    const QImage sheet = renderer.RenderPage(1, 96);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet.save(QDir(testOutputFolder()).filePath(QStringLiteral("log_page_renderer_sheet2.png")), "PNG"));

    // The frame runs from the page's top depth to the log's base; a primitive
    // stands where its rectangle says on the sheet.
    const QColor black(Qt::black);
    // The frame runs from 250 to 875 thousandths; with the margin that is 0.5 in to 1.125 in,
    // pixels 48 and 108. Its bottom line sits on row 912, the row of depth 200, and is one pixel
    // thick.
    EXPECT_EQ(sheet.pixelColor(48, 24), black);
    EXPECT_EQ(sheet.pixelColor(48, 912), black);
    EXPECT_EQ(sheet.pixelColor(48, 913), QColor(Qt::white));
    EXPECT_EQ(sheet.pixelColor(108, 600), black);
    // Depth 150 lies 42.5 units below the page top, 4.25 in or 408 pixels. Column 100 is inside
    // the frame, away from its border and the centred label.
    EXPECT_EQ(sheet.pixelColor(100, 24 + 408), QColor(Qt::red)); // depth 150
    // With the margin added, the box covers columns 408 to 600 and rows 312 to 408, so this point
    // is well inside it.
    EXPECT_EQ(sheet.pixelColor(500, 336), QColor(0, 255, 0));
}

TEST_F(LogPageRenderer, SetHeaderInfoCopiesTheHeaderFieldByField)
{
    auto log = makeLog();
    TLVHeader &h = *log->Header;
    // Nearly every field gets a value of its own, so a field copied into the wrong place shows up
    // as a mismatch.
    h.Collar = 1.5;
    h.MacroCollar = 2.5;
    h.MacroElev = 3.5;
    h.X = 4.5;
    h.Y = 5.5;
    h.TopDepth = 6.5;
    h.BaseDepth = 700.5;
    h.CalcDepth = 650.0;
    h.PageWidth = 8000;
    h.PageHeight = 12000;
    h.marginX = 300;
    h.marginY = 400;
    h.YScale = 20.0;
    h.XScale = 2.0;
    h.Header1Ht = 1.25;
    h.Header2Ht = 1.5;
    h.Footer1Ht = 1.75;
    h.Footer2Ht = 2.25;
    h.HeaderMargin = 0.3;
    h.PageStyle = psContinuous;
    h.PatternFactor = 2.5;
    h.DataSource = QStringLiteral("BH-1");
    // Taken before the log is moved. The comparisons below are of pointers, so they show that the
    // context refers to the header's own lists and not to copies.
    const auto patterns = h.PatternList;
    const auto symbols = h.SymbolList;
    const auto keywords = h.KeyWordList;
    TLogPageRenderer renderer(std::move(log));

    const TWRDraw &d = renderer.Context();
    EXPECT_EQ(d.fKB, 1.5);
    EXPECT_EQ(d.fCollar, 2.5);
    EXPECT_EQ(d.fElevation, 3.5);
    EXPECT_EQ(d.fX, 4.5);
    EXPECT_EQ(d.fY, 5.5);
    EXPECT_EQ(d.FStartDepth, 6.5);
    EXPECT_EQ(d.FTotalDepth, 700.5);
    // The calculated depth is the exception: the header holds 650, yet the context still reads
    // unknown at this stage.
    EXPECT_EQ(d.CalcDepth, -999.0);
    EXPECT_EQ(d.PageWidth, 8000);
    EXPECT_EQ(d.PageHeight, 12000);
    EXPECT_EQ(d.HorzMargin, 300);
    EXPECT_EQ(d.VertMargin, 400);
    EXPECT_EQ(d.FYScale, 20.0);
    EXPECT_EQ(d.FXScale, 2.0);
    EXPECT_EQ(d.FHeader_1_Ht, 1.25);
    EXPECT_EQ(d.FHeader_2_Ht, 1.5);
    EXPECT_EQ(d.FFooter_1_Ht, 1.75);
    EXPECT_EQ(d.FFooter_2_Ht, 2.25);
    EXPECT_EQ(d.HeaderMargin, 0.3);
    EXPECT_TRUE(d.Continuous);
    EXPECT_EQ(d.PattFactor, 2.5);
    EXPECT_EQ(d.PatternList, patterns);
    EXPECT_EQ(d.SymbolList, symbols);
    EXPECT_EQ(d.KeyWordList, keywords);
    EXPECT_NE(patterns, nullptr);
    // Page plus both margins at 100 dpi: 8000 + 600 gives 860 pixels and 12000 + 800 gives 1280.
    EXPECT_EQ(renderer.SheetSize(100), QSize(860, 1280));

    // The data source comes with the paging, as the page count does.
    EXPECT_GT(renderer.PageCount(), 0);
    EXPECT_EQ(renderer.Context().PageCount, renderer.PageCount());
    EXPECT_EQ(renderer.Context().DataSource, QStringLiteral("BH-1"));
}

TEST_F(LogPageRenderer, DrawingErrorPassesThroughAndLeavesNoCanvasBehind)
{
    auto log = makeLog();
    // A known depth skips the settling pass, so the exception comes from drawing the page itself.
    log->Header->CalcDepth = 200.0;
    log->AddNew<TTestThrowingColumn>();
    TLogPageRenderer renderer(std::move(log));

    EXPECT_THROW(renderer.RenderPage(0, 96), Exception);
    EXPECT_EQ(renderer.Context().Canvas(), nullptr);
    EXPECT_FALSE(renderer.Context().HasBodyClipRegions());
    // A resolution of zero gives a null image before any column is drawn; otherwise the throwing
    // column would raise its exception here too.
    EXPECT_TRUE(renderer.RenderPage(0, 0).isNull());
}

} // namespace
