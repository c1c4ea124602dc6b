/*
 * Checks the document behind the log view: how it takes a log from the compiler or a file, settles
 * its pages, draws the scrolled viewport and the output images, and applies view options. Many
 * tests start from a fixture log of five pages, others from the compiled sample borehole. Failures
 * show as false or null results, as exceptions or as texts in recorded status windows, so loops
 * that count windows clear them before each case. Page indices count from 0, while the page
 * numbers shown count from the header's StartPage.
 */
#include "logview/log_document.h"

#include "compile/lv_header.h"
#include "compile/wr_header.h"
#include "resources/key_list.h"
#include "resources/symbol_list.h"
#include "foundation/dn_math.h"
#include "log_fixture.h"
#include "sample_one_page.h"

#include <gtest/gtest.h>

#include <QDir>

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

const QString kPagingMessage = QStringLiteral("The header and footer height must be less than the page size.");
const QString kScaleMessage = QStringLiteral("The Scale must be greater than 0.");
// The carriage return is the message's own line break; WindowsWith turns it into a newline before
// searching.
const QString kNoRoomMessage =
    QStringLiteral("The page isn't large enough for this log.\rCheck your page dimensions.");

// Adds to the log fixture a loaded document, a count of status windows by text and paths in the
// temporary folder.
class LogDocument : public TLogFixture {
protected:
    // When the compile gives no log, the result is a document with nothing loaded, not null, so
    // callers can dereference it and fail at their own checks.
    std::unique_ptr<TLogDocument> FixtureDocument(bool inches = true)
    {
        std::unique_ptr<TWRBaseList> log = CompileFixtureLog(inches);
        auto doc = std::make_unique<TLogDocument>();
        if (log)
            doc->LoadFromList(log);
        return doc;
    }

    // The status window shows a text broken into its lines.
    int WindowsWith(QString text)
    {
        // The text is taken by value because its line breaks are changed here. The result counts
        // windows holding the text, so two occurrences in one window count once.
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        int n = 0;
        for (const TStatusWindowMessage &w : messages->Windows)
            n += w.MemoText.contains(text) ? 1 : 0;
        return n;
    }

    QString Path(const QString &name) { return dir.filePath(name); }
};

TEST_F(LogDocument, LogFromTheCompilerIsUntitledModifiedAndTakenOver)
{
    std::unique_ptr<TWRBaseList> log = CompileFixtureLog();
    ASSERT_NE(log, nullptr);
    TLogDocument doc;
    // A name left from an earlier file, which taking over a compiled log must clear.
    doc.Filename = QStringLiteral("/old/file.wrt8");
    doc.LoadFromList(log);
    // LoadFromList takes the list out of the caller's pointer, so the caller must not use the log
    // afterwards.
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(doc.WRList().Count(), 6); // two page numbers, three columns and the depth axis
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(doc.ModifiedText(), QStringLiteral("Modified"));
    EXPECT_TRUE(doc.Filename.isEmpty());
    EXPECT_EQ(doc.Caption(), QStringLiteral("View - untitled"));
    EXPECT_EQ(doc.PageText(), QStringLiteral("1 of 5"));
}

TEST_F(LogDocument, PageCountSettlesTheDepthOnceAndSurvivesSaveAndLoad)
{
    std::unique_ptr<TWRBaseList> log = CompileFixtureLog();
    ASSERT_NE(log, nullptr);
    // A negative CalcDepth marks a log whose depth is not settled yet. The list is saved in that
    // state, before a document has paged it, so the load below starts from an unsettled file.
    ASSERT_LT(log->Header->CalcDepth, 0.0);
    const QString raw = Path(QStringLiteral("raw.wrt8"));
    ASSERT_TRUE(log->SaveToFile(raw));

    TLogDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(raw));
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.Filename, raw);
    EXPECT_EQ(doc.Caption(), QStringLiteral("View - raw"));
    // Asked repeatedly because a count that settled the depth anew on each call could drift away
    // from five.
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(doc.GetPageCount(), kLogFixturePages) << "call " << call;
    EXPECT_GE(doc.WRList().Header->CalcDepth, 0.0);

    const QString saved = Path(QStringLiteral("saved.wrt8"));
    // Set by hand so that the save has a flag to clear.
    doc.SetModified(true);
    ASSERT_TRUE(doc.SaveFile(saved));
    EXPECT_EQ(doc.Filename, saved);
    EXPECT_FALSE(doc.Modified());

    TLogDocument again;
    // This file was written after paging and carries a settled depth, which must lead to the same
    // pages as the unsettled one.
    ASSERT_TRUE(again.OpenLogFile(saved));
    EXPECT_EQ(again.GetPageCount(), kLogFixturePages);
    EXPECT_EQ(again.WRList().Count(), 6); // two page numbers, three columns and the depth axis
}

TEST_F(LogDocument, FileThatDoesNotLoadLeavesTheDocumentAsItWas)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    const QString bad = Path(QStringLiteral("bad.wrt8"));
    WriteBytes(bad, QByteArray("not a compiled log at all"));

    // Two ways to fail, content that is no log and a file that does not exist. Neither may replace
    // the list, the name or the modified flag already there.
    EXPECT_FALSE(doc->LoadFromFile(bad));
    EXPECT_FALSE(doc->OpenLogFile(Path(QStringLiteral("missing.wrt8"))));
    EXPECT_EQ(doc->WRList().Count(), 6); // two page numbers, three columns and the depth axis
    EXPECT_TRUE(doc->Filename.isEmpty());
    EXPECT_TRUE(doc->Modified());
    EXPECT_EQ(doc->GetPageCount(), kLogFixturePages);
}

TEST_F(LogDocument, ViewportShowsTheFirstSheetOnSilver)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    // 96 dpi: page 816 x 1056, margins 24 px; one sheet is 1104 rows.
    const int mx = 24, my = 24, width = 816, height = 1056;
    // Six rows more than a sheet make the view 1110 rows high, enough to show the separator around
    // row 1104 and a silver row below it.
    const QSize view(width + 2 * mx, height + 2 * my + 6);
    const QImage image = doc->RenderViewport(view, 0, 0);
    ASSERT_EQ(image.size(), view);
    // Kept for review beside the other rendered pictures.
    if (const QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT"); !folder.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(QStringLiteral("log_document_viewport.png")));

    const QColor silver(192, 192, 192);
    // Samples at 12 pixels from the edge lie in the middle of the 24 pixel margins, clear of the
    // page outline.
    EXPECT_EQ(image.pixelColor(mx / 2, 500), silver);
    EXPECT_EQ(image.pixelColor(500, my / 2), silver);
    // The outline excludes the right and bottom edge.
    EXPECT_EQ(image.pixelColor(mx, 500), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(mx + width - 1, 500), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(500, my), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(500, my + height - 1), QColor(Qt::black));
    // Two pixels inside the outline, at opposite corners, nothing is printed and the paper shows
    // white.
    EXPECT_EQ(image.pixelColor(mx + 2, my + 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(mx + width - 3, my + height - 3), QColor(Qt::white));
    // Between two sheets: silver, the 3-row line at page bottom + margin, silver.
    const int line = my + height + my;
    // The separator is centred on row 24 + 1056 + 24 = 1104 and covers rows 1103 to 1105, so rows
    // 1102 and 1106 are its silver neighbours.
    EXPECT_EQ(image.pixelColor(5, line - 2), silver);
    // The separator crosses the whole viewport, margins included, hence the samples in the first
    // and last columns.
    for (int y = line - 1; y <= line + 1; ++y)
        for (int x : {0, 400, view.width() - 1})
            EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
    EXPECT_EQ(image.pixelColor(5, line + 2), silver);

    EXPECT_EQ(doc->page, 1);
    EXPECT_EQ(doc->PageText(), QStringLiteral("1 of 5"));
    EXPECT_EQ(doc->PageList().Count(), kLogFixturePages);
    // Row 12 is in the margin above the first page, where there is no depth to tell.
    EXPECT_TRUE(doc->PositionText(my / 2).isEmpty());
    const TPageEntry &first = doc->PageList().List.front();
    // TopPix is the row where the page's depths begin. At depth 0 the figure in brackets equals
    // the collar.
    EXPECT_EQ(doc->PositionText(first.TopPix),
              QStringLiteral("0.00 (%1)").arg(doc->WRList().Header->Collar, 0, 'f', 2));
}

TEST_F(LogDocument, ViewportScrolledDownShowsLaterPagesNumberedFromStartPage)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    TViewOptions o = doc->FillViewOptions();
    o.StartPage = 5;
    ASSERT_TRUE(doc->ApplyViewOptions(o));
    // The first page now bears the number 5, before anything is scrolled.
    EXPECT_EQ(doc->page, 5);

    const int sheet = 1056 + 48;
    // Row 2 * 1104 + 100 = 2308 is 100 rows into the third sheet, so drawing sets the current page
    // to 5 + 2 = 7.
    const QImage image = doc->RenderViewport(QSize(400, 300), 0, 2 * sheet + 100);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(doc->page, 7); // the third page
    // The second figure is the number of pages, not the last page number, so it stays 5.
    EXPECT_EQ(doc->PageText(), QStringLiteral("7 of 5"));

    const TScrollRanges r = doc->ScrollRanges(QSize(400, 300));
    // A sheet is 816 + 48 = 864 pixels wide, which leaves 464 to scroll in a view of 400. The
    // large step is a fifth of that, 92 after the integer division.
    EXPECT_EQ(r.HorzMax, 864 - 400);
    EXPECT_EQ(r.HorzLarge, (864 - 400) / 5);
    EXPECT_EQ(r.VertMax, sheet * 5 - 300);
    EXPECT_EQ(r.VertLarge, 1056 / 5);
    // A view wider than the sheet gives 0, not the negative difference 864 - 2000.
    EXPECT_EQ(doc->ScrollRanges(QSize(2000, 9000)).HorzMax, 0);
}

TEST_F(LogDocument, ViewportShowsAPageItCutsWithThePixelsThePageHasWhole)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    // Page 2 (sheet 1104 rows, page top 24 rows down it) whole, then cut by
    // viewports at its top and on both sides; the fixture's curve fill is what
    // stepped its edge anew at each cut.
    const int sheet = 1104;
    // Scrolled by exactly one sheet, the view has page 2 from row 24 to row 1079, uncut, as the
    // reference for the cuts.
    const QImage whole = doc->RenderViewport(QSize(1000, 1200), 0, sheet);
    struct TCut {
        QSize view;
        int x, y;
    } cuts[] = {{{1000, 2500}, 0, 1501}, {{500, 400}, 130, sheet + 317}};
    for (const TCut &c : cuts) {
        const QImage cut = doc->RenderViewport(c.view, c.x, c.y);
        // Where page 2's rows and columns land in the cut viewport.
        const QPoint at(24 - c.x, 24 + sheet - c.y);
        // The part of the page inside the viewport. In the first cut the page top lies at 24 +
        // 1104 - 1501 = -373, so its upper 373 rows are missing and 683 remain.
        const QRect shown = QRect(at, QSize(816, 1056)) & cut.rect();
        ASSERT_FALSE(shown.isEmpty());
        // Moves that part from its place in the cut view to its place in the whole one: row 0 of
        // the first cut becomes 373 + 24 = 397.
        const QRect inWhole = shown.translated(-at + QPoint(24, 24));
        EXPECT_EQ(cut.copy(shown), whole.copy(inWhole)) << c.y;
    }
}

TEST_F(LogDocument, HeaderAndFooterPageNumbersFollowThePageDrawn)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    ASSERT_EQ(doc->GetPageCount(), kLogFixturePages); // the "#p" texts change no page
    // The page list is there to be read once the pages are settled, so the page count is asked for
    // first.
    const TLVPages *pages = doc->Renderer().SettledPages();
    ASSERT_TRUE(pages && pages->Count() == kLogFixturePages);
    TWRDraw &draw = doc->ScreenDraw();
    // The texts take the number from the page in the drawing context, so setting it is enough and
    // nothing has to be drawn. Item 2 is the third page.
    draw.CurrPage = *pages->Items(2);
    int texts = 0;
    for (TWRBase *object : doc->WRList())
        if (const auto *text = dynamic_cast<const TWRStaticText *>(object)) {
            ++texts;
            EXPECT_EQ(text->DisplayText(draw), QStringLiteral("3")) << int(text->LocID);
        }
    // Without this count the loop would pass on a log that has no page number texts at all.
    EXPECT_EQ(texts, 2); // Header 1 and Footer 1
}

TEST_F(LogDocument, PageToRasterAddsWhiteMarginsAndRefusesPagesPastTheEnd)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    const int W = 816, H = 1056;
    // The last two arguments are margins in thousandths of an inch: at 96 dpi, 500 gives 48 pixels
    // left and right and 250 gives 24 above and below.
    const QImage image = doc->PageToRaster(0, W, H, 96, 1.0, 500, 250);
    ASSERT_EQ(image.size(), QSize(W + 96, H + 48));
    // QImage keeps whole dots per metre. 96 dpi is stored as 3780, which gives back 96.01, hence
    // the rounding.
    EXPECT_EQ(std::lround(image.dotsPerMeterX() * 0.0254), 96);
    // Takes the right and bottom limits as exclusive, so adjoining strips can share a coordinate.
    auto stripIsWhite = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return false;
        return true;
    };
    EXPECT_TRUE(stripIsWhite(0, 0, 48, image.height()));
    EXPECT_TRUE(stripIsWhite(W + 48, 0, image.width(), image.height()));
    EXPECT_TRUE(stripIsWhite(0, 0, image.width(), 24));
    EXPECT_TRUE(stripIsWhite(0, H + 24, image.width(), image.height()));
    // The four strips would also be white on an empty image; this shows that something was drawn
    // between them.
    EXPECT_FALSE(stripIsWhite(48, 24, W + 48, H + 24)) << "the page is drawn";

    struct Case {
        int index, W, H, dpi;
        QString message;
    };
    // Indices count from 0, so 5 is the first one past the end and the message repeats it as
    // given. Sizes and resolution are refused by messages of their own.
    const Case cases[] = {
        {5, W, H, 96, QStringLiteral("Page 5 is greater than the Page Count 5")},
        {-1, W, H, 96, QStringLiteral("Page -1 is greater than the Page Count 5")},
        {0, 0, H, 96, QStringLiteral("Out of memory creating bitmap (0x1056)")},
        {0, W, H, 0, QStringLiteral("Invalid resolution 0 creating bitmap (816x1056)")},
    };
    for (const Case &c : cases) {
        try {
            doc->PageToRaster(c.index, c.W, c.H, c.dpi, 1.0, 0, 0);
            ADD_FAILURE() << "no exception for " << c.message.toStdString();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(LogDocument, OutputsDrawWithTheTextAntialiasingAndUnitTheLayoutTookFromTheSettings)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    bool inches = false;
    for (TAntiAlias setting : {aaAntiAlias, aaNonAntialias, aaClearTypeNatural, aaClearType}) {
        SCOPED_TRACE(int(setting));
        // Flips on each round, so the four text settings run with inches, centimetres, inches and
        // centimetres.
        inches = !inches;
        settings->AntiAliasing = setting;
        settings->Inches = inches;
        // Asking for the page count brings the changed settings into the layout, so it has to come
        // before they are changed again below.
        ASSERT_EQ(doc->GetPageCount(), kLogFixturePages);
        // Drawing reads no settings: the screen context carries the values and
        // every output context is copied from it.
        settings->AntiAliasing = setting == aaNonAntialias ? aaAntiAlias : aaNonAntialias;
        settings->Inches = !inches;
        EXPECT_EQ(doc->ScreenDraw().AntiAliasing, setting);
        EXPECT_EQ(doc->ScreenDraw().Inches, inches);
        TWRDraw output;
        // Copies the context as an output does, to show that both values travel with it.
        CopyLogContext(doc->ScreenDraw(), output);
        EXPECT_EQ(output.AntiAliasing, setting);
        EXPECT_EQ(output.Inches, inches);
    }
}

TEST_F(LogDocument, OnePageRasterHoldsTheWholeLogAndPutsTheLayoutBack)
{
    for (const bool inches : {true, false}) {
        SCOPED_TRACE(inches ? "inches" : "centimetres");
        std::unique_ptr<TLogDocument> doc = FixtureDocument(inches);
        ASSERT_EQ(doc->GetPageCount(), kLogFixturePages);
        // A reference to the live header, which the one page output changes while it draws. The
        // values to compare with are therefore copied first.
        const TLVHeader &h = *doc->WRList().Header;
        const TPageStyle style = h.PageStyle;
        const double yScale = h.YScale;
        const int pageHeight = h.PageHeight;
        const THeaderType firstHeader = h.FirstPageHeader;
        const TFooterType firstFooter = h.FirstPageFooter;
        // YScale is in depth units per inch and UnitScalar turns it into units per display unit:
        // 2.54 per inch becomes 1.0 per centimetre.
        const double unitScale = h.YScale * h.UnitScalar;

        const QImage image = doc->OnePageToRaster(1, 1, unitScale, 150, 1.0, 0, 250);
        ASSERT_FALSE(image.isNull());
        // The shown scale per display unit is the depth per inch of the paged log.
        const double sections = (h.Header1Ht + h.HeaderMargin + 0.25) + (h.Footer1Ht + h.HeaderMargin + 0.25);
        // Inches of depth range plus the header and footer sections, in thousandths of an inch
        // like PageHeight.
        const int onePageHeight = int(Round(((h.BaseDepth - h.TopDepth) / yScale + sections) * 1000.0));
        EXPECT_EQ(image.width(), MulDiv(h.PageWidth, 150, 1000));
        // The total depth written under the log's base runs it on a little.
        const int rangeHeight = MulDiv(onePageHeight, 150, 1000) + 2 * MulDiv(250, 150, 1000);
        // The run-on must be more than nothing and less than another margin of 250 thousandths,
        // about 38 rows at 150 dpi.
        EXPECT_GT(image.height(), rangeHeight);
        EXPECT_LT(image.height(), rangeHeight + MulDiv(250, 150, 1000));

        // From here on everything the output changed for its single page must be back, in the
        // header and in the screen context, and the last page must still draw.
        EXPECT_EQ(doc->GetPageCount(), kLogFixturePages);
        EXPECT_EQ(h.PageStyle, style);
        EXPECT_DOUBLE_EQ(h.YScale, yScale);
        EXPECT_EQ(h.PageHeight, pageHeight);
        EXPECT_EQ(h.FirstPageHeader, firstHeader);
        EXPECT_EQ(h.FirstPageFooter, firstFooter);
        EXPECT_EQ(doc->ScreenDraw().PageHeight, pageHeight);
        EXPECT_EQ(doc->PageToRaster(4, 816, 1056, 96, 1.0, 0, 0).size(), QSize(816, 1056));
    }
}

// The image runs on below the end of the log by the depth its texts reach there at
// its own scale and resolution, then shows the footer; a log without such texts
// gets the depth range with its header and footer. The view's layout comes back.
TEST_F(LogDocument, OnePageRasterRunsOnForTheTextsPushedBelowTheEnd)
{
    settings->EndDepth = 45;
    for (const bool descriptions : {true, false}) {
        SCOPED_TRACE(descriptions ? "descriptions" : "no descriptions");
        // A copy of the sample's column kinds, from which the second round drops the description
        // column, the one with texts that can be pushed below the end.
        std::vector<DesignType> kinds(std::begin(kSampleRoadKinds), std::end(kSampleRoadKinds));
        if (!descriptions)
            kinds.erase(std::remove(kinds.begin(), kinds.end(), ldLithDesc), kinds.end());
        const std::unique_ptr<TWRCompiler> compiler = CompileSample(kinds);
        ASSERT_TRUE(compiler);
        TLogDocument doc;
        doc.LoadFromList(compiler->WRList);
        ASSERT_GT(doc.GetPageCount(), 0);
        const TLVHeader &h = *doc.WRList().Header;
        // Header and screen context each hold a CalcDepth; both are noted because both must come
        // back.
        const double calcDepth = h.CalcDepth;
        const double screenCalcDepth = doc.ScreenDraw().CalcDepth;

        const QImage image = doc.OnePageToRaster(1, 1, 10.0, 96, 1.0, 0, 0);
        const double sections = h.Header1Ht + h.HeaderMargin + h.Footer1Ht + h.HeaderMargin;
        // The height without any run-on. A range of 45 at 10 units to the inch takes 4.5 in, or
        // 432 rows at 96 dpi, and the sections are added to it. The margins passed above are 0 and
        // add nothing.
        const int rangeHeight = MulDiv(int(Round(((h.BaseDepth - h.TopDepth) / 10.0 + sections) * 1000.0)), 96, 1000);
        if (descriptions)
            EXPECT_GT(image.height(), rangeHeight + 96) << "an inch of descriptions below the end";
        else
            EXPECT_EQ(image.height(), rangeHeight);
        EXPECT_DOUBLE_EQ(h.CalcDepth, calcDepth);
        EXPECT_DOUBLE_EQ(doc.ScreenDraw().CalcDepth, screenCalcDepth);
    }
}

// The footer chosen for the image is the one it ends with, whichever footer the
// log's own last page carries.
TEST_F(LogDocument, OnePageRasterEndsWithTheFooterChosenForIt)
{
    settings->EndDepth = 45;
    // The choice is 1 for the first footer and 0 for none. In each case the log's own last page
    // footer differs from the chosen one, so using the log's footer by mistake would be seen.
    const struct Case {
        TFooterType logFooter;
        int chosen;
    } cases[] = {{fNone, 1}, {fFooter1, 0}, {fFooter2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "last page footer " << int(c.logFooter) << ", chosen " << c.chosen);
        // Set before compiling, since the compiled log takes its last page footer from the
        // settings.
        settings->PageNFooter = c.logFooter;
        const std::unique_ptr<TWRCompiler> compiler = CompileSample();
        ASSERT_TRUE(compiler);
        TLogDocument doc;
        doc.LoadFromList(compiler->WRList);
        const QImage image = doc.OnePageToRaster(1, c.chosen, 10.0, 96, 1.0, 0, 0);
        ASSERT_FALSE(image.isNull());
        // Searches the image for the footer's note from the top; -1 means that the note is not
        // there.
        const int note = FirstRowOf(image, kSampleFooterNote, kSampleFooterNoteLeft, kSampleFooterNoteRight, 96, 0);
        if (c.chosen == 1) {
            ASSERT_GT(note, 0);
            // The rows from the note down show whether the footer is whole: 552 thousandths of an
            // inch make 53 rows at 96 dpi, and two are allowed for rounding.
            EXPECT_GE(image.height() - note, MulDiv(604 - 52, 96, 1000) - 2) << "the footer is cut";
        } else {
            EXPECT_EQ(note, -1);
        }
    }
}

// A log with a title page shows the log on its one page, as one without.
TEST_F(LogDocument, OnePageRasterOfALogWithATitlePageShowsTheLog)
{
    settings->EndDepth = 45;
    const std::unique_ptr<TWRCompiler> compiler = CompileSample();
    ASSERT_TRUE(compiler);
    TLogDocument doc;
    doc.LoadFromList(compiler->WRList);
    // Drawn before the title page is switched on, from the same document, so the title page is the
    // only difference between the two images.
    const QImage plain = doc.OnePageToRaster(1, 1, 10.0, 96, 1.0, 0, 0);
    TViewOptions options = doc.FillViewOptions();
    options.Title = true;
    ASSERT_TRUE(doc.ApplyViewOptions(options));
    // Makes sure that the option reached the header; otherwise the comparison would be between two
    // logs without a title page.
    ASSERT_TRUE(doc.WRList().Header->Report);
    const QImage titled = doc.OnePageToRaster(1, 1, 10.0, 96, 1.0, 0, 0);
    EXPECT_EQ(ImageDifferences(titled, plain), "");
    // The output may leave the title page out of its image but has to leave it in the log.
    EXPECT_TRUE(doc.WRList().Header->Report);
}

TEST_F(LogDocument, OnePageRasterRefusesAScaleNotAboveZero)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    // Infinity and NaN need cases of their own: infinity is above zero, and NaN compares false
    // with everything, so a plain test for zero or less lets both through.
    const double scales[] = {0.0, -2.5, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double s : scales) {
        messages->Windows.clear();
        EXPECT_TRUE(doc->OnePageToRaster(1, 1, s, 150, 1.0, 0, 250).isNull()) << s;
        EXPECT_EQ(WindowsWith(kScaleMessage), 1) << s;
    }
    EXPECT_EQ(doc->GetPageCount(), kLogFixturePages);
}

TEST_F(LogDocument, ApplyPagesAgainAndTheFileNameGoesToTheCaption)
{
    // Goes through a file so that the document has a file name to lose when the options are
    // applied.
    std::unique_ptr<TWRBaseList> log = CompileFixtureLog();
    ASSERT_NE(log, nullptr);
    const QString file = Path(QStringLiteral("log.wrt8"));
    ASSERT_TRUE(log->SaveToFile(file));
    TLogDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(file));
    ASSERT_EQ(doc.GetPageCount(), kLogFixturePages);

    // 5 units per inch on a body of 8.5 in: 42.5 units a page, three pages.
    TViewOptions o = doc.FillViewOptions();
    // At 2.5 units per inch a page holds 21.25 units, and the log fills five of them.
    EXPECT_DOUBLE_EQ(o.Scale, 2.5);
    o.Scale = 5.0;
    ASSERT_TRUE(doc.ApplyViewOptions(o));
    // Five pages of 21.25 units mean more than 85 units in the log. Two pages of 42.5 hold exactly
    // 85, so a third is needed.
    EXPECT_EQ(doc.GetPageCount(), 3);
    EXPECT_TRUE(doc.Modified());
    // Applying options detaches the log from its file, so a later save has no name to overwrite.
    // The bare file name lives on in fTabFileName for the caption.
    EXPECT_TRUE(doc.Filename.isEmpty());
    EXPECT_EQ(doc.fTabFileName, QStringLiteral("log.wrt8"));
    EXPECT_EQ(doc.Caption(), QStringLiteral("View - log.wrt8"));
    EXPECT_DOUBLE_EQ(doc.WRList().Header->YScale, 5.0);
    EXPECT_DOUBLE_EQ(doc.ScreenDraw().FYScale, 5.0);
}

TEST_F(LogDocument, ApplyThatCannotBePagedKeepsTheLogAndRefusesOutputs)
{
    // Each case spoils a single option of a log that pages well. The changes are lambdas without
    // captures, which convert to plain function pointers.
    const struct {
        const char *what;
        void (*change)(TViewOptions &);
        QString message; // how the paging failure begins
    } cases[] = {
        // 1 + 5 above and below the body of an 11 in page
        {"no room for the body", [](TViewOptions &o) { o.Margin = 5.0; }, kPagingMessage},
        {"end depth far below", [](TViewOptions &o) { o.EndDepth = 1e9; },
         QStringLiteral("The log from 0 to 1000000000 would need about ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages->Windows.clear();
        std::unique_ptr<TLogDocument> doc = FixtureDocument();
        ASSERT_EQ(doc->GetPageCount(), kLogFixturePages);
        // Kept to be applied again at the end, which must bring the pages back.
        const TViewOptions good = doc->FillViewOptions();
        TViewOptions bad = good;
        c.change(bad);

        // Returns true although the log cannot be paged: the options are taken over, and the
        // failure shows in the page count of 0 and in LayoutError.
        ASSERT_TRUE(doc->ApplyViewOptions(bad));
        EXPECT_EQ(doc->GetPageCount(), 0);
        EXPECT_TRUE(doc->LayoutError().startsWith(c.message)) << doc->LayoutError().toStdString();
        // The view still has to paint something, so a log without pages gives an image; only the
        // outputs refuse.
        EXPECT_FALSE(doc->RenderViewport(QSize(300, 300), 0, 0).isNull());
        try {
            doc->RequireLayout();
            ADD_FAILURE() << "an output was allowed without pages";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(c.message));
        }
        EXPECT_THROW(doc->PageToRaster(0, 816, 1056, 96, 1.0, 0, 0), Exception);
        // The page count, the viewport and two refused outputs have all met the failure by now,
        // yet the user is told once.
        EXPECT_EQ(WindowsWith(c.message), 1);
        EXPECT_EQ(doc->WRList().Count(), 6); // two page numbers, three columns and the depth axis

        // The objects are still there to be saved and paged.
        const QString file = Path(QStringLiteral("kept.wrt8"));
        // Saved while the layout is still in error, to show that a log without pages can be
        // written and read with its objects complete.
        ASSERT_TRUE(doc->SaveFile(file));
        ASSERT_TRUE(doc->ApplyViewOptions(good));
        EXPECT_EQ(doc->GetPageCount(), kLogFixturePages);
        EXPECT_TRUE(doc->LayoutError().isEmpty());
        TLogDocument reloaded;
        ASSERT_TRUE(reloaded.LoadFromFile(file));
        EXPECT_EQ(reloaded.WRList().Count(), 6); // two page numbers, three columns and the depth axis
    }
}

TEST_F(LogDocument, LegendLabelCountNoColumnCanShowCompilesAndDraws)
{
    // The damaged label count must stop neither the compile nor the paging; the log has as many
    // pages as the undamaged one.
    std::unique_ptr<TWRBaseList> log = CompileFixtureLog(true, QStringLiteral("damaged/legend_labels.ldfx8"));
    ASSERT_NE(log, nullptr);
    TLogDocument doc;
    doc.LoadFromList(log);
    EXPECT_EQ(doc.GetPageCount(), kLogFixturePages);
    // The page is drawn as well, because paging alone would not show that the legend copes with
    // the count.
    const QImage page = doc.PageToRaster(1, 816, 1056, 96, 1.0, 0, 0);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(doc.LayoutError().isEmpty());
}

TEST_F(LogDocument, LogFileReachingFarBelowItsScaleLoadsAndRefusesOutputs)
{
    TLogDocument doc;
    // Reading the file succeeds despite its extreme base depth; the refusal comes when the pages
    // are counted.
    ASSERT_TRUE(doc.LoadFromFile(FixturePath(QStringLiteral("damaged/deep_base.wrt8"))));
    EXPECT_EQ(doc.WRList().Count(), 8);
    EXPECT_EQ(doc.GetPageCount(), 0);
    const QString message = QStringLiteral("The log from 0 to 1E+030 would need about ");
    EXPECT_TRUE(doc.LayoutError().startsWith(message)) << doc.LayoutError().toStdString();
    EXPECT_THROW(doc.RequireLayout(), Exception);
    // Asking for the pages and then for an output shows a single window for the one failure.
    EXPECT_EQ(WindowsWith(message), 1);
}

TEST_F(LogDocument, ApplyRefusesAScaleThatIsNotAbovezero)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    ASSERT_EQ(doc->GetPageCount(), kLogFixturePages);
    // A log from the compiler starts out modified. Clearing the flag makes a refused apply that
    // sets it visible.
    doc->SetModified(false);
    for (double s : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        TViewOptions o = doc->FillViewOptions();
        o.Scale = s;
        // A valid change next to the bad scale. Nothing of a refused set of options may be
        // applied, so the header must still say 1 afterwards.
        o.StartPage = 9;
        messages->Windows.clear();
        EXPECT_FALSE(doc->ApplyViewOptions(o)) << s;
        EXPECT_EQ(WindowsWith(kScaleMessage), 1) << s;
    }
    EXPECT_DOUBLE_EQ(doc->WRList().Header->YScale, 2.5);
    EXPECT_EQ(doc->WRList().Header->StartPage, 1);
    EXPECT_FALSE(doc->Modified());
    EXPECT_EQ(doc->GetPageCount(), kLogFixturePages);
}

TEST_F(LogDocument, ViewOptionsOfACentimetreLogAreInCentimetres)
{
    std::unique_ptr<TLogDocument> doc = FixtureDocument(false);
    const TViewOptions o = doc->FillViewOptions();
    // The header's 2.54 units per inch are 1 unit per centimetre, and its margin of 0.25 in is
    // 0.635 cm.
    EXPECT_NEAR(o.Scale, 1.0, 1e-9);
    EXPECT_EQ(o.UnitsLbl, QStringLiteral("units per cm"));
    EXPECT_NEAR(o.Margin, 0.635, 1e-9);
    EXPECT_EQ(o.PageCmb, 0);
    EXPECT_EQ(o.FirstPageHeader, 1);
    EXPECT_EQ(doc->PageSizeText(), QStringLiteral("21.59 x 27.94 cm."));

    // Applying the panel unchanged pages the log as before.
    ASSERT_TRUE(doc->ApplyViewOptions(o));
    // The panel's centimetre values are turned back into inches on applying, so an unchanged panel
    // must give the header its old numbers.
    EXPECT_NEAR(doc->WRList().Header->YScale, 2.54, 1e-9);
    EXPECT_NEAR(doc->WRList().Header->HeaderMargin, 0.25, 1e-9);
    EXPECT_EQ(doc->GetPageCount(), kLogFixturePages);
}

TEST_F(LogDocument, ScaleCalculators)
{
    // One set of panel values with the scale expected from it. The expected value is per inch even
    // for a centimetre log, and NaN marks a refusal.
    struct Case {
        const char *name;
        TScaleCalculator which;
        bool inches;
        int pageCmb, firstHeader, firstFooter, lastFooter;
        double marginInches, start, end, unitsPerPage;
        double expected; // per inch; NaN: refused
    };
    const double no = std::numeric_limits<double>::quiet_NaN();
    // The body is the page less each section with its margin: 11 - 1.25 - 1.25 = 8.5 in. Without a
    // footer its margin goes too, leaving 9.75. With margins of 4.5 the sections take exactly 11
    // in and nothing is left. A reversed depth range counts by its size.
    const Case cases[] = {
        {"fit", TScaleCalculator::FitToPage, true, 0, 1, 1, 0, 0.25, 0, 100, 7, 100 / 8.5},
        {"fit reversed", TScaleCalculator::FitToPage, true, 0, 1, 1, 0, 0.25, 100, 0, 7, 100 / 8.5},
        {"units per page", TScaleCalculator::UnitsPerPage, true, 0, 1, 1, 0, 0.25, 0, 7, 100, 100 / 8.5},
        {"centimetres", TScaleCalculator::FitToPage, false, 0, 1, 1, 0, 0.25, 0, 100, 7, 100 / 8.5},
        {"continuous takes the last footer", TScaleCalculator::FitToPage, true, 1, 1, 0, 1, 0.25, 0, 100, 7,
         100 / 8.5},
        {"paged takes the first footer", TScaleCalculator::FitToPage, true, 0, 1, 0, 1, 0.25, 0, 100, 7,
         100 / 9.75},
        {"sections fill the page", TScaleCalculator::FitToPage, true, 0, 1, 1, 0, 4.5, 0, 100, 7, no},
        {"sections exceed the page", TScaleCalculator::FitToPage, true, 0, 1, 1, 0, 6.0, 0, 100, 7, no},
        {"no depth", TScaleCalculator::FitToPage, true, 0, 1, 1, 0, 0.25, 50, 50, 7, no},
        {"no units per page", TScaleCalculator::UnitsPerPage, true, 0, 1, 1, 0, 0.25, 0, 100, 0, no},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLVHeader h(true);
        h.PageHeight = 11000;
        h.Header1Ht = 1.0;
        h.Footer1Ht = 1.0;
        // The second header and footer are taller, so picking one of them in place of the first
        // would change the body height and the scale.
        h.Header2Ht = 3.0;
        h.Footer2Ht = 3.0;
        h.UnitScalar = c.inches ? 1.0 : 0.3937007874015748;
        TViewOptions o;
        o.PageCmb = c.pageCmb;
        o.FirstPageHeader = c.firstHeader;
        o.FirstPageFooter = c.firstFooter;
        o.LastPageFooter = c.lastFooter;
        // The panel holds the margin in display units: 0.25 in is entered as 0.635 for a
        // centimetre log.
        o.Margin = c.marginInches / h.UnitScalar;
        o.StartDepth = c.start;
        o.EndDepth = c.end;
        o.UnitsPerPage = c.unitsPerPage;
        messages->Windows.clear();
        // A value no calculation here can give, to show that a refusal leaves the caller's scale
        // untouched.
        double scale = -7.0;
        const bool ok = CalculateViewScale(h, o, c.which, scale);
        if (std::isnan(c.expected)) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(scale, -7.0);
            EXPECT_EQ(messages->Windows.size(), 1);
            EXPECT_EQ(WindowsWith(kNoRoomMessage), 1);
        } else {
            EXPECT_TRUE(ok);
            // The result is per display unit: 100 units on 8.5 in are 11.76 per inch, or 4.63 per
            // centimetre.
            EXPECT_NEAR(scale, c.expected * h.UnitScalar, 1e-6);
            EXPECT_TRUE(messages->Windows.isEmpty());
        }
    }
}

TEST_F(LogDocument, LogWithoutItsOwnLibrariesDrawsWithTheSettingsFiles)
{
    // Set before the fixture compiles its log, since the compile decides whether the log carries
    // its own libraries.
    settings->EmbedSysFiles = false;
    std::unique_ptr<TLogDocument> doc = FixtureDocument();
    ASSERT_FALSE(doc->WRList().Header->EmbedSysFiles);
    const QString symbols = Path(QStringLiteral("symbols.sym"));
    // A copy in the temporary folder, because the test rewrites the file further down.
    WriteBytes(symbols, ReadBytes(FixturePath(QStringLiteral("compile/two_symbols.sym"))));
    settings->SetWrSymbols(symbols);

    ASSERT_EQ(doc->GetPageCount(), kLogFixturePages);
    const TLVHeader &h = *doc->WRList().Header;
    ASSERT_NE(h.SymbolList, nullptr);
    EXPECT_EQ(h.SymbolList->Count(), 2);
    EXPECT_EQ(h.KeyWordList->CurrFile, settings->StoredWrKeyWords());
    // The screen context must share the header's lists; with lists of its own it could go on
    // drawing from a library that has been replaced.
    EXPECT_EQ(doc->ScreenDraw().SymbolList, h.SymbolList);
    EXPECT_EQ(doc->ScreenDraw().KeyWordList, h.KeyWordList);

    // An unchanged symbol file is not read again; a changed one is.
    const std::shared_ptr<TSymbolList> first = h.SymbolList;
    ASSERT_FALSE(doc->RenderViewport(QSize(200, 200), 0, 0).isNull());
    // The same pointer means that the list was kept; reading the file again would have made a new
    // one.
    EXPECT_EQ(h.SymbolList, first);
    QByteArray one = ReadBytes(symbols);
    // Cut to 202 bytes, the file still reads as a library, now with one symbol instead of two.
    one.truncate(202);
    WriteBytes(symbols, one);
    QFile file(symbols);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The rewrite follows the first reading so closely that both could bear the same time. A time
    // a minute ahead makes the change certain to show.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_FALSE(doc->RenderViewport(QSize(200, 200), 0, 0).isNull());
    // The old list is still held by first, so a new one cannot land at the same address and the
    // pointers are sure to differ.
    EXPECT_NE(h.SymbolList, first);
    EXPECT_EQ(h.SymbolList->Count(), 1);

    // Without a window nobody can pick a missing file: the question is answered
    // and the log still pages.
    settings->SetWrSymbols(Path(QStringLiteral("gone.sym")));
    EXPECT_EQ(doc->GetPageCount(), kLogFixturePages);
    EXPECT_LE(messages->FileDialogs.size(), 1);
}

TEST(LogDocumentTexts, ViewCaptionToName)
{
    // The leading "View - " goes, and so does a bracketed part after a space, but only at the very
    // end and only once: "a (b) (3)" gives "a (b)". The brackets need not hold a number. Where
    // nothing would be left, as with " (2)", the text stays whole.
    const std::pair<const char *, const char *> cases[] = {
        {"View - log (2)", "log"},
        {"View - untitled", "untitled"},
        {"View - a (b) c", "a (b) c"},
        {"View - a (b) (3)", "a (b)"},
        {"log (2)", "log"},
        {" (2)", " (2)"},
        {"View - 100% (x)", "100%"},
    };
    for (const auto &[caption, name] : cases)
        EXPECT_EQ(ViewCaptionToName(QString::fromUtf8(caption)), QString::fromUtf8(name)) << caption;
}

} // namespace
