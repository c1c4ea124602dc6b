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

// Where the body of a page starts below its top, and the room its footer takes
// above the base margin, both with the margin that parts them from the body.
double bodyStart(const TLVHeader &h, THeaderType header)
{
    return sectionHeight(h, header) + (header != hNone ? h.HeaderMargin : 0.0);
}

double footerSpace(const TLVHeader &h, TFooterType footer)
{
    return sectionHeight(h, footer) + (footer != fNone ? h.HeaderMargin : 0.0);
}

// The header's base margin is kept free in every page style.
double bodyHeight(const TLVHeader &h, double start, double footer)
{
    return h.PageHeight / 1000.0 - start - footer - h.BaseMargin;
}

// The depth a body of that height shows, and whether a custom page length cut it.
double shownDepth(const TLVHeader &h, double height, bool &byCustomLength)
{
    byCustomLength = h.EnableCustomPage && height * h.YScale > h.CustomPageLength;
    return byCustomLength ? h.CustomPageLength : height * h.YScale;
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

// A log needing more pages than this is out of all proportion to its depth
// scale: a mistyped depth, not a log anyone would print.
[[noreturn]] void failTooManyPages(double top, double base, double pages)
{
    // Counts past the digits a double holds are shown by their magnitude.
    const QString count = FormatLocal(pages < 1e15 ? QStringLiteral("%.0n") : QStringLiteral("%.3e"), {pages});
    throw EPagingError(FormatLocal(QStringLiteral("The log from %g to %g would need about %s pages; "
                                                  "a log can have at most %.0n pages.\r\n"
                                                  "Modify the depth range or the depth scale and recompile."),
                                   {top, base, count, double(MaxLogPages)}));
}

} // namespace

TLVPages::TLVPages(const TLVHeader &header)
    : DTop(header.TopDepth), DBase(minDepth(header.BaseDepth, header.CalcDepth)), LastDepth(header.TopDepth),
      LogHeader(&header), Continuous(header.PageStyle == psContinuous)
{
    RunOnDepth = Continuous && header.CalcDepth > DBase ? header.CalcDepth : DBase;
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
    page.BodyStart = bodyStart(h, page.header);

    page.FooterHt = sectionHeight(h, page.footer);
    const double footer = footerSpace(h, page.footer);

    const double height = bodyHeight(h, page.BodyStart, footer);
    if (height <= 0.0)
        failNoBody(h, page.BodyStart + footer);

    if (!(std::isfinite(h.YScale) && h.YScale > 0.0))
        failNoDepth(h, false);
    bool byCustomLength = false;
    const double shown = shownDepth(h, height, byCustomLength);
    if (byCustomLength && h.CustomPageLength <= 0.0)
        failNoDepth(h, true);
    // A page too short to move past the depth reached, in the precision of the
    // depths, would never end the paging either.
    if (LastDepth < RunOnDepth && !(LastDepth + shown > LastDepth))
        failNoDepth(h, byCustomLength);

    page.BodyEnd = page.BodyStart + height;
    return minDepth(RunOnDepth, LastDepth + shown);
}

double TLVPages::PagesNeeded() const
{
    const TLVHeader &h = *LogHeader;
    const double span = RunOnDepth - LastDepth;
    if (!(span > 0.0))
        return 1.0;
    // A layout that shows no depth is left to the paging, which refuses it with its
    // own message. A page's depth lost in the precision of depths that large is a
    // depth range out of all proportion to the scale, counted as the pages it spans.
    bool lost = false;
    auto advance = [&h, &lost](THeaderType header, TFooterType footer, double from) {
        bool byCustomLength = false;
        const double shown =
            shownDepth(h, bodyHeight(h, bodyStart(h, header), footerSpace(h, footer)), byCustomLength);
        if (shown > 0.0 && !(from + shown > from))
            lost = true;
        return shown > 0.0 ? shown : 0.0;
    };
    // The pages after the first are middle pages (a continuous log's pieces have
    // neither header nor footer) but for the last one, which makes the count at
    // most one page off.
    const double first = advance(FirstPageHeader, FirstPageFooter, LastDepth);
    if (first <= 0.0 || (first >= span && !lost))
        return 1.0;
    const double middle = advance(MidPageHeader, MidPageFooter, LastDepth + first);
    if (middle <= 0.0)
        return 1.0;
    const double pages = 1.0 + std::ceil((span - first) / middle);
    return lost ? std::max(pages, double(MaxLogPages) + 1.0) : pages;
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
    } else if (std::fabs(RunOnDepth - LastDepth) <= kDepthEpsilon) {
        // The rest of a footer that did not fit below the content.
        const TLVPage &last = *fPages.back();
        page->header = hNone;
        page->FooterTop = std::fabs(last.FooterHt) <= kDepthEpsilon ? 0.0 : last.FooterTop - h.PageHeight / 1000.0;
        page->footer = LastPageFooter;
        page->Top = RunOnDepth;
        page->Base = RunOnDepth - 1.0;
        page->PgNum = last.PgNum;
        page->TopPage = false;
        Done = true;
        return Append(std::move(page));
    } else {
        page->header = hNone;
        page->footer = fNone;
        reached = CalculatePageDepth(*page);
    }

    if (reached >= RunOnDepth) {
        const double spaceLeft = (page->BodyEnd - page->BodyStart) - (reached - LastDepth) / h.YScale;
        const double footerSpace =
            LastPageFooter != fNone ? FooterHeight(LastPageFooter) + page->Margin : 0.0;
        if (spaceLeft > 0.0) {
            page->footer = LastPageFooter;
            const double content = (RunOnDepth - LastDepth) / h.YScale;
            page->FooterTop = std::fabs(page->HeaderHt) <= kDepthEpsilon
                                  ? page->Margin + content
                                  : 2.0 * page->Margin + page->HeaderHt + content;
            page->FooterHt = minDepth(footerSpace, spaceLeft);
            if (spaceLeft >= footerSpace)
                Done = true;
        }
    }

    page->Top = LastDepth;
    // The log's depths end at DBase. A piece wholly below it carries only the
    // texts that run on and shows none of the log's depths: its base lies above
    // its top, as that of the rest of a footer does.
    const bool runOn = RunOnDepth > DBase && LastDepth >= DBase;
    page->Base = runOn ? LastDepth - 1.0 : minDepth(DBase, reached);
    LastDepth = minDepth(RunOnDepth, reached);
    page->PgNum = Count() + 1;
    page->TopPage = index == FirstPage;
    // The log ends on the piece that reaches DBase, and so do the pieces that
    // run on after it: what closes the log is drawn there.
    page->LastPage = runOn || page->Base >= DBase;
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

    // Counted before any page is made, so that a depth range far beyond its
    // scale is refused at once instead of being paged until memory runs out.
    double needed = PagesNeeded() + (LogHeader->Report ? 1.0 : 0.0);
    // Texts pushed on that far are a damaged depth, not a log: the log ends at
    // its end depth as it did before they were known.
    if (needed > MaxLogPages && RunOnDepth > DBase) {
        RunOnDepth = DBase;
        needed = PagesNeeded() + (LogHeader->Report ? 1.0 : 0.0);
    }
    // Named by the depths the log was asked for, not by how far its data reach.
    if (needed > MaxLogPages)
        failTooManyPages(LogHeader->TopDepth, LogHeader->BaseDepth, needed);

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
    List.push_back(TPageEntry{topPix, basePix, topDepth, baseDepth});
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
    for (const TPageEntry &page : List) {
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
