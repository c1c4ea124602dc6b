#include "compile/lv_pages.h"

#include "compile/lv_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace wm;

namespace {

// An 11 in page with a 1 in header 1 and footer 1, a 0.5 in header 2 and footer 2,
// 0.25 in header and base margins and 10 depth units per inch. Paged logs show
// header 1 and footer 1 on their first and last pages and header 2 and footer 2
// on the middle ones.
void setUpPaged(TLVHeader &h)
{
    h.PageStyle = psPaged;
    h.PageHeight = 11000;
    h.PageWidth = 8500;
    h.YScale = 10.0;
    h.UnitScalar = 1.0;
    h.Header1Ht = 1.0;
    h.Footer1Ht = 1.0;
    h.Header2Ht = 0.5;
    h.Footer2Ht = 0.5;
    h.HeaderMargin = 0.25;
    h.BaseMargin = 0.25;
    h.Report = false;
    h.FirstPageHeader = hHeader1;
    h.FirstPageFooter = fFooter1;
    h.MidPageHeader = hHeader2;
    h.MidPageFooter = fFooter2;
    h.LastPageHeader = hHeader1;
    h.LastPageFooter = fFooter1;
    h.EnableCustomPage = false;
    h.CustomPageLength = 50.0;
    h.TopDepth = 0.0;
    h.BaseDepth = 100.0;
    h.CalcDepth = 100.0;
}

struct PageShape {
    double Top, Base;
    THeaderType header;
    TFooterType footer;
    double BodyStart, BodyEnd, FooterTop;
};

struct PagedCase {
    const char *name;
    double BaseDepth, CalcDepth;
    bool custom;
    std::vector<PageShape> pages;
};

class PagedLayout : public testing::TestWithParam<PagedCase> {};

TEST_P(PagedLayout, PagesTheDepthRange)
{
    const PagedCase &c = GetParam();
    TLVHeader h(false);
    setUpPaged(h);
    h.BaseDepth = c.BaseDepth;
    h.CalcDepth = c.CalcDepth;
    h.EnableCustomPage = c.custom;

    TLVPages pages(h);
    EXPECT_EQ(pages.CalculatePages(), int(c.pages.size()) - 1);
    ASSERT_EQ(pages.Count(), int(c.pages.size()));
    for (int i = 0; i < pages.Count(); ++i) {
        SCOPED_TRACE(i);
        const TLVPage &p = *pages.Items(i);
        const PageShape &e = c.pages[std::size_t(i)];
        EXPECT_DOUBLE_EQ(p.Top, e.Top);
        EXPECT_DOUBLE_EQ(p.Base, e.Base);
        EXPECT_EQ(p.header, e.header);
        EXPECT_EQ(p.footer, e.footer);
        EXPECT_DOUBLE_EQ(p.BodyStart, e.BodyStart);
        EXPECT_DOUBLE_EQ(p.BodyEnd, e.BodyEnd);
        EXPECT_DOUBLE_EQ(p.FooterTop, e.FooterTop);
        EXPECT_DOUBLE_EQ(p.BaseMargin, 0.25);
        EXPECT_EQ(p.PgNum, i + 1);
        EXPECT_EQ(p.TopPage, i == 0);
        EXPECT_EQ(p.LastPage, i == pages.Count() - 1);
        EXPECT_FALSE(p.Report);
        EXPECT_FALSE(p.Continuous);
    }
}

// First and last pages: body 1.25 in to 9.5 in (8.25 in, 82.5 units), footer at
// 10 in. Middle pages: body 0.75 in to 10 in (92.5 units), footer at 10.5 in.
INSTANTIATE_TEST_SUITE_P(
    PageModel, PagedLayout,
    testing::Values(
        PagedCase{"FirstMiddleLast", 200, 200, false,
                  {{0, 82.5, hHeader1, fFooter1, 1.25, 9.5, 10},
                   {82.5, 175, hHeader2, fFooter2, 0.75, 10, 10.5},
                   {175, 200, hHeader1, fFooter1, 1.25, 9.5, 10}}},
        PagedCase{"CalcDepthBeyondBaseStopsAtBase", 100, 120, false,
                  {{0, 82.5, hHeader1, fFooter1, 1.25, 9.5, 10}, {82.5, 100, hHeader1, fFooter1, 1.25, 9.5, 10}}},
        PagedCase{"CalcDepthAboveBaseStopsThere", 100, 80, false, {{0, 80, hHeader1, fFooter1, 1.25, 9.5, 10}}},
        // The end of the content is compared with the base depth, so a log whose
        // content ends early closes on a middle page.
        PagedCase{"ContentEndingEarlyClosesOnMiddlePage", 200, 150, false,
                  {{0, 82.5, hHeader1, fFooter1, 1.25, 9.5, 10}, {82.5, 150, hHeader2, fFooter2, 0.75, 10, 10.5}}},
        PagedCase{"CustomPageLengthLimitsDepthNotBody", 100, 100, true,
                  {{0, 50, hHeader1, fFooter1, 1.25, 9.5, 10}, {50, 100, hHeader1, fFooter1, 1.25, 9.5, 10}}},
        // Before the first drawing the content's depth is not known: one page
        // whose base lies above its top.
        PagedCase{"UnknownCalcDepthGivesOnePage", 100, -999, false,
                  {{0, -999, hHeader1, fFooter1, 1.25, 9.5, 10}}}),
    [](const testing::TestParamInfo<PagedCase> &info) { return std::string(info.param.name); });

TEST(PageModel, TitlePageComesFirstAndNumbersTheBodyPagesAfterIt)
{
    TLVHeader h(false);
    setUpPaged(h);
    h.Report = true;
    TLVPages pages(h);
    pages.CalculatePages();

    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages.FirstPage, 1);
    const TLVPage &title = *pages.Items(0);
    EXPECT_TRUE(title.Report);
    EXPECT_EQ(title.PgNum, 0);
    EXPECT_FALSE(title.TopPage);
    EXPECT_TRUE(pages.Items(1)->TopPage);
    EXPECT_EQ(pages.Items(1)->header, hHeader1);
    EXPECT_DOUBLE_EQ(pages.Items(1)->Base, 82.5);
    EXPECT_EQ(pages.Items(2)->PgNum, 3);
    EXPECT_TRUE(pages.Items(2)->LastPage);

    TLVPages again(h);
    again.AddPage();
    EXPECT_THROW(again.AddReport(), EPagingError);
}

TEST(PageModel, EmptyDepthRangeMakesPagesOnlyForATallerLastFooter)
{
    TLVHeader h(false);
    setUpPaged(h);
    h.TopDepth = 100;
    h.BaseDepth = 100;
    h.CalcDepth = 100;

    // Middle footer 0.5 in, last footer 1 in: a page at one unit past the end,
    // then one back up to the end.
    TLVPages pages(h);
    pages.CalculatePages();
    ASSERT_EQ(pages.Count(), 2);
    EXPECT_DOUBLE_EQ(pages.Items(0)->Top, 101);
    EXPECT_DOUBLE_EQ(pages.Items(0)->Base, 101);
    EXPECT_DOUBLE_EQ(pages.Items(1)->Top, 101);
    EXPECT_DOUBLE_EQ(pages.Items(1)->Base, 100);
    EXPECT_TRUE(pages.Items(1)->LastPage);

    // With a title page the title page is all there is.
    h.MidPageFooter = fFooter1;
    h.Report = true;
    TLVPages titleOnly(h);
    titleOnly.CalculatePages();
    ASSERT_EQ(titleOnly.Count(), 1);
    EXPECT_TRUE(titleOnly.Items(0)->LastPage);
}

struct ContinuousCase {
    const char *name;
    double BaseDepth;
    std::vector<PageShape> pages;
    std::vector<double> footerHts;
    std::vector<int> pgNums;
    double reach = 0.0; // the depth the texts reach, where they run on past the base
};

class ContinuousLayout : public testing::TestWithParam<ContinuousCase> {};

TEST_P(ContinuousLayout, PlacesTheFooterBelowTheContent)
{
    const ContinuousCase &c = GetParam();
    TLVHeader h(false);
    setUpPaged(h);
    h.PageStyle = psContinuous;
    h.Footer1Ht = 3.0;
    h.BaseDepth = c.BaseDepth;
    h.CalcDepth = std::max(c.BaseDepth, c.reach);

    TLVPages pages(h);
    EXPECT_EQ(pages.MidPageHeader, hNone);
    EXPECT_EQ(pages.FirstPageFooter, fNone);
    pages.CalculatePages();
    ASSERT_EQ(pages.Count(), int(c.pages.size()));
    for (int i = 0; i < pages.Count(); ++i) {
        SCOPED_TRACE(i);
        const TLVPage &p = *pages.Items(i);
        const PageShape &e = c.pages[std::size_t(i)];
        EXPECT_DOUBLE_EQ(p.Top, e.Top);
        EXPECT_DOUBLE_EQ(p.Base, e.Base);
        EXPECT_EQ(p.header, e.header);
        EXPECT_EQ(p.footer, e.footer);
        EXPECT_DOUBLE_EQ(p.BodyStart, e.BodyStart);
        EXPECT_DOUBLE_EQ(p.BodyEnd, e.BodyEnd);
        EXPECT_DOUBLE_EQ(p.FooterTop, e.FooterTop);
        EXPECT_DOUBLE_EQ(p.FooterHt, c.footerHts[std::size_t(i)]);
        EXPECT_EQ(p.PgNum, c.pgNums[std::size_t(i)]);
        EXPECT_TRUE(p.Continuous);
        // The log ends on the piece that reaches its base; the pieces after it
        // hold only what runs on and the footer.
        EXPECT_EQ(p.LastPage, p.Top >= c.BaseDepth || p.Base >= c.BaseDepth);
        // No piece shows a depth below the base.
        EXPECT_TRUE(p.Base <= c.BaseDepth || p.Base < p.Top);
    }
}

// The first piece: header 1 in plus 0.25 in margin, no base margin of its own
// but the header's 0.25 in kept free: 9.5 in of body, 95 units. Later pieces
// have 10.75 in, 107.5 units. The last footer is 3 in plus its 0.25 in margin.
INSTANTIATE_TEST_SUITE_P(
    PageModel, ContinuousLayout,
    testing::Values(
        ContinuousCase{"FooterFitsBelowContent", 50,
                       {{0, 50, hHeader1, fFooter1, 1.25, 10.75, 6.5}}, {3.25}, {1}},
        ContinuousCase{"FooterOnLaterPieceWithoutHeader", 150,
                       {{0, 95, hHeader1, fNone, 1.25, 10.75, 0}, {95, 150, hNone, fFooter1, 0, 10.75, 5.75}},
                       {0, 3.25}, {1, 2}},
        // 0.5 in left below the content: the footer starts there and goes on
        // at the top of one more piece with the same number.
        ContinuousCase{"FooterCutContinuesOnExtraPiece", 90,
                       {{0, 90, hHeader1, fFooter1, 1.25, 10.75, 10.5}, {90, 89, hNone, fFooter1, 0, 0, 10.5 - 11}},
                       {0.5, 0}, {1, 1}},
        ContinuousCase{"ContentFillsPieceFooterWhollyOnNext", 95,
                       {{0, 95, hHeader1, fNone, 1.25, 10.75, 0}, {95, 94, hNone, fFooter1, 0, 0, 0}},
                       {0, 0}, {1, 1}},
        // Texts pushed on to 60: the piece still shows the log down to 50, and
        // the footer follows the texts.
        ContinuousCase{"FooterFollowsTextsRunningOnBelowTheEnd", 50,
                       {{0, 50, hHeader1, fFooter1, 1.25, 10.75, 7.5}}, {3.25}, {1}, 60},
        // The first piece shows the log to 90 and texts to 95; a piece of no
        // depths (its base above its top) holds the texts from 95 to 100 and
        // the footer.
        ContinuousCase{"TextsRunningOnPastThePieceGetAPieceOfTheirOwn", 90,
                       {{0, 90, hHeader1, fNone, 1.25, 10.75, 0}, {95, 94, hNone, fFooter1, 0, 10.75, 0.75}},
                       {0, 3.25}, {1, 2}, 100},
        // A reach no log could need is a damaged depth: the log ends at its base.
        ContinuousCase{"AReachBeyondEveryPageIsLeftOut", 50,
                       {{0, 50, hHeader1, fFooter1, 1.25, 10.75, 6.5}}, {3.25}, {1}, 1e300}),
    [](const testing::TestParamInfo<ContinuousCase> &info) { return std::string(info.param.name); });

// The base depth at which the paged layout of setUpPaged needs exactly this many
// pages: 82.5 on the first page, 92.5 on every further one.
double baseForPages(int pages) { return 82.5 + 92.5 * (pages - 1); }

TEST(PageModel, PagesUpToTheLimit)
{
    TLVHeader h(false);
    setUpPaged(h);
    h.BaseDepth = h.CalcDepth = baseForPages(MaxLogPages);
    TLVPages pages(h);
    pages.CalculatePages();
    ASSERT_EQ(pages.Count(), MaxLogPages);
    EXPECT_DOUBLE_EQ(pages.Last()->Base, h.BaseDepth);
}

struct FailureCase {
    const char *name;
    std::function<void(TLVHeader &)> setUp;
    const char *message; // whole message, or a part of it after '~'
    bool beforeAnyPage = false; // refused before a page is made
};

class PagingFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(PagingFailure, FailsWithItsMessage)
{
    const FailureCase &c = GetParam();
    TLVHeader h(false);
    setUpPaged(h);
    c.setUp(h);
    TLVPages pages(h);
    try {
        pages.CalculatePages();
        FAIL() << "paging succeeded with " << pages.Count() << " pages";
    } catch (const EPagingError &e) {
        const QString expected = QString::fromUtf8(c.message);
        if (expected.startsWith(QLatin1Char('~')))
            EXPECT_TRUE(e.Message().contains(expected.mid(1))) << e.Message().toStdString();
        else
            EXPECT_EQ(e.Message(), expected);
    }
    if (c.beforeAnyPage) {
        EXPECT_EQ(pages.Count(), 0);
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    PageModel, PagingFailure,
    testing::Values(
        FailureCase{"SectionsTallerThanPageInInches", [](TLVHeader &h) { h.PageHeight = 2000; },
                    "The header and footer height must be less than the page size.\r\n"
                    "The combined Header + Footer height is 2.500000\"\r\n"
                    "Modify the page length settings or the design and recompile."},
        FailureCase{"SectionsTallerThanPageInCentimetres",
                    [](TLVHeader &h) {
                        h.PageHeight = 2000;
                        h.UnitScalar = 1 / 2.54;
                    },
                    "~The combined Header + Footer height is 6.350000cm\r\n"},
        FailureCase{"SectionsTallerThanContinuousPage",
                    [](TLVHeader &h) {
                        h.PageStyle = psContinuous;
                        h.PageHeight = 1400;
                    },
                    "~The combined Header + Footer height is 1.250000\"\r\n"},
        FailureCase{"ZeroScale", [](TLVHeader &h) { h.YScale = 0; },
                    "A page of the log can show no depth.\r\nThe depth scale is 0 depth units per inch.\r\n"
                    "Modify the scale settings and recompile."},
        FailureCase{"NegativeScale", [](TLVHeader &h) { h.YScale = -10; }, "~The depth scale is -10 "},
        FailureCase{"ScaleNotANumber", [](TLVHeader &h) { h.YScale = kNaN; }, "~The depth scale is NAN "},
        FailureCase{"InfiniteScale", [](TLVHeader &h) { h.YScale = kInf; }, "~The depth scale is INF "},
        FailureCase{"ZeroScaleContinuous",
                    [](TLVHeader &h) {
                        h.PageStyle = psContinuous;
                        h.YScale = 0;
                    },
                    "~The depth scale is 0 "},
        FailureCase{"ZeroCustomPageLength",
                    [](TLVHeader &h) {
                        h.EnableCustomPage = true;
                        h.CustomPageLength = 0;
                    },
                    "A page of the log can show no depth.\r\nThe custom page length is 0.\r\n"
                    "Modify the page length settings and recompile."},
        FailureCase{"NegativeCustomPageLengthContinuous",
                    [](TLVHeader &h) {
                        h.PageStyle = psContinuous;
                        h.EnableCustomPage = true;
                        h.CustomPageLength = -5;
                    },
                    "~The custom page length is -5."},
        // A page depth lost in the precision of the depths would never advance:
        // the range is refused for the pages it spans.
        FailureCase{"ScaleTooSmallForDepths",
                    [](TLVHeader &h) {
                        h.TopDepth = 1e12;
                        h.BaseDepth = 2e12;
                        h.CalcDepth = 2e12;
                        h.YScale = 1e-12;
                    },
                    "~The log from 1000000000000 to 2000000000000 would need about ", true},
        FailureCase{"TopAtTheEndOfTheNumbers", [](TLVHeader &h) { h.TopDepth = -1e30; },
                    "~The log from -1E+030 to 100 would need about 1.08E+028 pages; ", true},
        FailureCase{"BaseDepthInfinite",
                    [](TLVHeader &h) {
                        h.BaseDepth = kInf;
                        h.CalcDepth = kInf;
                    },
                    "~The depth range of the log from 0 to INF is not valid."},
        FailureCase{"TopDepthNotANumber", [](TLVHeader &h) { h.TopDepth = kNaN; },
                    "~The depth range of the log from NAN to 100 is not valid."},
        FailureCase{"EmptyRangeWithoutTallerLastFooter",
                    [](TLVHeader &h) {
                        h.TopDepth = 100;
                        h.MidPageFooter = fFooter1;
                    },
                    "The log has no pages: its depth range from 100 to 100 is empty.\r\n"
                    "Modify the depth range or the design and recompile."},
        // A depth range far beyond its scale is refused before any page is made,
        // rather than paged until memory runs out.
        FailureCase{"BaseFarBelow", [](TLVHeader &h) { h.BaseDepth = h.CalcDepth = 1e10; },
                    "The log from 0 to 10000000000 would need about 108,108,109 pages; "
                    "a log can have at most 100,000 pages.\r\n"
                    "Modify the depth range or the depth scale and recompile.",
                    true},
        FailureCase{"BaseAtTheEndOfTheNumbers", [](TLVHeader &h) { h.BaseDepth = h.CalcDepth = 1e30; },
                    "~The log from 0 to 1E+030 would need about 1.08E+028 pages; ", true},
        // The smaller of base and content depth bounds the log; the message names
        // the range as it was asked for.
        FailureCase{"ContentFarBelow",
                    [](TLVHeader &h) {
                        h.BaseDepth = 1e12;
                        h.CalcDepth = 1e9;
                    },
                    "~The log from 0 to 1000000000000 would need about 10,810,811 pages; ", true},
        FailureCase{"ContinuousFarBelow",
                    [](TLVHeader &h) {
                        h.PageStyle = psContinuous;
                        h.BaseDepth = h.CalcDepth = 1e9;
                    },
                    "~The log from 0 to 1000000000 would need about 9,302,326 pages; ", true},
        FailureCase{"ShortCustomPages",
                    [](TLVHeader &h) {
                        h.EnableCustomPage = true;
                        h.CustomPageLength = 0.0005;
                    },
                    "~The log from 0 to 100 would need about 200,000 pages; ", true},
        FailureCase{"TitlePageBeyondTheLimit",
                    [](TLVHeader &h) {
                        h.Report = true;
                        h.BaseDepth = h.CalcDepth = baseForPages(MaxLogPages);
                    },
                    "~would need about 100,001 pages; a log can have at most 100,000 pages.", true},
        FailureCase{"NegativeDepths",
                    [](TLVHeader &h) {
                        h.TopDepth = -1e10;
                        h.BaseDepth = h.CalcDepth = 0;
                    },
                    "~The log from -10000000000 to 0 would need about 108,108,109 pages; ", true}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST(PageList, MapsRowsToDepthsAndDepthsToPages)
{
    TPageList list;
    list.AddPage(0, 82.5, 100, 892);
    list.AddPage(82.5, 165, 1000, 1792);
    list.AddPage(165, 170, 2000, 2000); // a page of no height

    const struct {
        int row;
        double depth;
    } rows[] = {{99, PageMissingValue}, {100, 0},   {496, 41.25}, {892, 82.5},
                {950, PageMissingValue}, {1396, 123.75}, {2000, 165}, {2001, PageMissingValue}};
    for (const auto &r : rows)
        EXPECT_DOUBLE_EQ(list.PixelToDepth(r.row), r.depth) << "row " << r.row;

    const struct {
        double depth;
        int page;
    } depths[] = {{-1, -1}, {0, 0}, {82.5, 0}, {82.6, 1}, {165, 1}, {167, 2}, {170.5, -1}};
    for (const auto &d : depths)
        EXPECT_EQ(list.DepthToPage(d.depth), d.page) << "depth " << d.depth;

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_DOUBLE_EQ(list.PixelToDepth(100), PageMissingValue);
}

} // namespace
