#include "compile/lv_pages.h"

#include "compile/lv_header.h"
#include "foundation/dn_format.h"

#include <cmath>

namespace wm {

namespace {

constexpr double kDepthEpsilon = 1e-7;

// The smaller of two depths, the first one only when it is plainly smaller.
double minDepth(double a, double b) { return a < b ? a : b; }

double sectionHeight(const TLVHeader &h, THeaderType header)
{
    switch (header) {
    case hHeader1: return h.Header1Ht;
    case hHeader2: return h.Header2Ht;
    default: return 0.0;
    }
}

double sectionHeight(const TLVHeader &h, TFooterType footer)
{
    switch (footer) {
    case fFooter1: return h.Footer1Ht;
    case fFooter2: return h.Footer2Ht;
    default: return 0.0;
    }
}

[[noreturn]] void failNoBody(const TLVHeader &h, double combined)
{
    const QString height = h.UnitScalar == 1.0 ? FormatLocal(QStringLiteral("%.6f\""), {combined})
                                               : FormatLocal(QStringLiteral("%.6fcm"), {combined / h.UnitScalar});
    throw EPagingError(QStringLiteral("The header and footer height must be less than the page size.\r\n"
                                      "The combined Header + Footer height is ")
                       + height + QStringLiteral("\r\nModify the page length settings or the design and recompile."));
}

// A page that shows no depth would never bring the paging to the end of the log.
[[noreturn]] void failNoDepth(const TLVHeader &h, bool byCustomLength)
{
    if (byCustomLength)
        throw EPagingError(FormatLocal(QStringLiteral("A page of the log can show no depth.\r\n"
                                                      "The custom page length is %g.\r\n"
                                                      "Modify the page length settings and recompile."),
                                       {h.CustomPageLength}));
    throw EPagingError(FormatLocal(QStringLiteral("A page of the log can show no depth.\r\n"
                                                  "The depth scale is %g depth units per inch.\r\n"
                                                  "Modify the scale settings and recompile."),
                                   {h.YScale}));
}

} // namespace

TLVPages::TLVPages(const TLVHeader &header)
    : DTop(header.TopDepth), DBase(minDepth(header.BaseDepth, header.CalcDepth)), LastDepth(header.TopDepth),
      LogHeader(&header), Continuous(header.PageStyle == psContinuous)
{
    FirstPageHeader = header.FirstPageHeader;
    LastPageFooter = header.LastPageFooter;
    if (!Continuous) {
        FirstPageFooter = header.FirstPageFooter;
        MidPageHeader = header.MidPageHeader;
        MidPageFooter = header.MidPageFooter;
        LastPageHeader = header.LastPageHeader;
    }
}

double TLVPages::FooterHeight(TFooterType footer) const { return sectionHeight(*LogHeader, footer); }

int TLVPages::Append(std::unique_ptr<TLVPage> page)
{
    fPages.push_back(std::move(page));
    return Count() - 1;
}

double TLVPages::CalculatePageDepth(TLVPage &page)
{
    const TLVHeader &h = *LogHeader;
    page.Margin = h.HeaderMargin;
    page.BaseMargin = Continuous ? 0.0 : h.BaseMargin;

    page.HeaderHt = sectionHeight(h, page.header);
    page.BodyStart = page.HeaderHt + (page.header != hNone ? page.Margin : 0.0);

    page.FooterHt = sectionHeight(h, page.footer);
    const double footerSpace = page.FooterHt + (page.footer != fNone ? page.Margin : 0.0);

    // The header's base margin is kept free in every page style.
    const double bodyHeight = h.PageHeight / 1000.0 - page.BodyStart - footerSpace - h.BaseMargin;
    if (bodyHeight <= 0.0)
        failNoBody(h, page.BodyStart + footerSpace);

    if (!(std::isfinite(h.YScale) && h.YScale > 0.0))
        failNoDepth(h, false);
    double shown = bodyHeight * h.YScale;
    bool byCustomLength = false;
    if (h.EnableCustomPage && shown > h.CustomPageLength) {
        if (h.CustomPageLength <= 0.0)
            failNoDepth(h, true);
        shown = h.CustomPageLength;
        byCustomLength = true;
    }
    // A page too short to move past the depth reached, in the precision of the
    // depths, would never end the paging either.
    if (LastDepth < DBase && !(LastDepth + shown > LastDepth))
        failNoDepth(h, byCustomLength);

    page.BodyEnd = page.BodyStart + bodyHeight;
    return minDepth(DBase, LastDepth + shown);
}

int TLVPages::AddReport()
{
    if (!fPages.empty())
        throw EPagingError(QStringLiteral("Report must be the first page."));
    auto page = std::make_unique<TLVPage>(true);
    page->PgNum = 0;
    const int index = Append(std::move(page));
    FirstPage = 1;
    return index;
}

int TLVPages::AddPage()
{
    const TLVHeader &h = *LogHeader;
    const bool complete = std::fabs(LastDepth - DBase) <= kDepthEpsilon;
    if (complete && FooterHeight(MidPageFooter) >= FooterHeight(LastPageFooter)) {
        Done = true;
        return Count();
    }

    auto page = std::make_unique<TLVPage>();
    const int index = Count();
    if (index == FirstPage) {
        page->header = FirstPageHeader;
        page->footer = FirstPageFooter;
        CalculatePageDepth(*page);
    } else {
        page->header = LastPageHeader;
        page->footer = LastPageFooter;
        // Compared with the header's base depth, not with where the log ends: a
        // log whose content ends early closes on a middle page.
        if (CalculatePageDepth(*page) < h.BaseDepth) {
            page->header = MidPageHeader;
            page->footer = MidPageFooter;
        }
    }

    page->FooterTop = h.PageHeight / 1000.0 - FooterHeight(page->footer);

    if (!complete) {
        page->Top = LastDepth;
        page->Base = CalculatePageDepth(*page);
        LastDepth = page->Base;
        if (LastDepth >= DBase)
            Done = true;
    } else {
        // An empty depth range still needs a page for the taller last footer.
        LastDepth += 1.0;
        page->Top = LastDepth;
        page->Base = LastDepth;
        // Depths so large that one unit is lost in their precision would never
        // leave the empty range.
        if (std::fabs(LastDepth - DBase) <= kDepthEpsilon)
            Done = true;
    }

    page->PgNum = Count() + 1;
    page->TopPage = index == FirstPage;
    return Append(std::move(page));
}

int TLVPages::AddContinuousPage()
{
    const TLVHeader &h = *LogHeader;
    auto page = std::make_unique<TLVPage>();
    page->Continuous = true;
    const int index = Count();

    double reached = 0.0;
    if (index == FirstPage) {
        page->header = FirstPageHeader;
        page->footer = fNone;
        reached = CalculatePageDepth(*page);
    } else if (std::fabs(DBase - LastDepth) <= kDepthEpsilon) {
        // The rest of a footer that did not fit below the content.
        const TLVPage &last = *fPages.back();
        page->header = hNone;
        page->FooterTop = std::fabs(last.FooterHt) <= kDepthEpsilon ? 0.0 : last.FooterTop - h.PageHeight / 1000.0;
        page->footer = LastPageFooter;
        page->Top = DBase;
        page->Base = DBase - 1.0;
        page->PgNum = last.PgNum;
        page->TopPage = false;
        Done = true;
        return Append(std::move(page));
    } else {
        page->header = hNone;
        page->footer = fNone;
        reached = CalculatePageDepth(*page);
    }

    if (reached >= DBase) {
        const double spaceLeft = (page->BodyEnd - page->BodyStart) - (reached - LastDepth) / h.YScale;
        const double footerSpace =
            LastPageFooter != fNone ? FooterHeight(LastPageFooter) + page->Margin : 0.0;
        if (spaceLeft > 0.0) {
            page->footer = LastPageFooter;
            const double content = (DBase - LastDepth) / h.YScale;
            page->FooterTop = std::fabs(page->HeaderHt) <= kDepthEpsilon
                                  ? page->Margin + content
                                  : 2.0 * page->Margin + page->HeaderHt + content;
            page->FooterHt = minDepth(footerSpace, spaceLeft);
            if (spaceLeft >= footerSpace)
                Done = true;
        }
    }

    page->Top = LastDepth;
    page->Base = minDepth(DBase, reached);
    LastDepth = page->Base;
    page->PgNum = Count() + 1;
    page->TopPage = index == FirstPage;
    return Append(std::move(page));
}

int TLVPages::CalculatePages()
{
    // A depth range that is not a number would keep the paging from ever
    // reaching its end.
    if (!std::isfinite(DTop) || !std::isfinite(DBase))
        throw EPagingError(FormatLocal(QStringLiteral("The depth range of the log from %g to %g is not valid.\r\n"
                                                      "Modify the depth range and recompile."),
                                       {DTop, DBase}));

    int answer = -1;
    if (LogHeader->Report)
        answer = AddReport();
    Done = false;
    while (!Done)
        answer = Continuous ? AddContinuousPage() : AddPage();

    if (fPages.empty())
        throw EPagingError(FormatLocal(QStringLiteral("The log has no pages: its depth range from %g to %g is empty.\r\n"
                                                      "Modify the depth range or the design and recompile."),
                                       {DTop, DBase}));
    fPages.back()->LastPage = true;
    return answer;
}

void TPageList::AddPage(double topDepth, double baseDepth, int topPix, int basePix)
{
    List.push_back(TPage{topPix, basePix, topDepth, baseDepth});
}

int TPageList::DepthToPage(double depth) const
{
    for (std::size_t i = 0; i < List.size(); ++i)
        if (List[i].TopDepth <= depth && depth <= List[i].BaseDepth)
            return int(i);
    return -1;
}

double TPageList::PixelToDepth(int row) const
{
    for (const TPage &page : List) {
        if (page.TopPix <= row && row <= page.BasePix) {
            if (page.BasePix == page.TopPix)
                return page.TopDepth;
            return page.TopDepth
                   + (double(row) - page.TopPix) * (page.BaseDepth - page.TopDepth)
                         / (double(page.BasePix) - page.TopPix);
        }
    }
    return PageMissingValue;
}

} // namespace wm
