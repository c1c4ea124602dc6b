#pragma once
// The page model of a compiled log: how its depth range is cut into pages, where
// on each page the header, body and footer lie, and the viewer's record of where
// the drawn pages lie in pixels.
#include "compile/output_layouts.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"

#include <memory>
#include <vector>

namespace wm {

class TLVHeader;

// A depth that the data do not give.
inline constexpr double PageMissingValue = -1e27;

// The most pages one log is paged into.
inline constexpr int MaxLogPages = 100000;

// The paging of a log cannot be done with its header's settings; the message
// is meant for the user, who has to change the settings or the design.
class EPagingError : public Exception {
public:
    using Exception::Exception;
};

// One page. Lengths are inches from the top of the page, depths in the data's
// unit.
class TLVPage {
public:
    explicit TLVPage(bool isReport = false) : Report(isReport) {}

    int PgNum = -1;          // 0 for a title page, -1 before it is set
    bool TopPage = false;    // first page of the log after any title page
    bool LastPage = false;
    double Top = 0.0;        // depths the body shows
    double Base = 0.0;
    double FooterTop = 0.0;
    bool Report = false;     // the title page
    THeaderType header = hNone;
    TFooterType footer = fNone;
    bool Continuous = false; // a piece of a continuous log
    double HeaderHt = 0.0;
    double FooterHt = 0.0;
    double BodyStart = 0.0;
    double BodyEnd = 0.0;
    double Margin = 0.0;     // gap between header and body, and body and footer
    double BaseMargin = 0.0; // kept free at the bottom of the page
};

// Cuts the depth range of one header into pages. Made for one paging and freed
// after it; the header is read, never changed, and must outlive the pages object.
class TLVPages {
public:
    explicit TLVPages(const TLVHeader &header);
    TLVPages(const TLVPages &) = delete;
    TLVPages &operator=(const TLVPages &) = delete;

    // Makes every page and answers what the last page-adding step answered.
    // Raises EPagingError when the settings leave a page no body, no depth to
    // show, the log no page at all or more than MaxLogPages pages (refused before
    // any page is made); the pages made so far stay in the list.
    int CalculatePages();

    // The steps of CalculatePages; each adding step answers the index of the
    // page it appended (AddPage the page count when it appends none).
    int AddReport();
    int AddPage();
    int AddContinuousPage();
    // Lays the page out vertically and answers the depth at which its body ends.
    double CalculatePageDepth(TLVPage &page);

    int Count() const { return int(fPages.size()); }
    // Owned by this object; valid as long as it lives.
    TLVPage *Items(int index) const { return fPages.at(std::size_t(index)).get(); }
    TLVPage *Last() const { return fPages.empty() ? nullptr : fPages.back().get(); }
    // What the columns lay out for this paging, kept per output; only the
    // layouts change, so pages that only read may be drawn side by side.
    TOutputLayouts &Layouts() const { return *fLayouts; }

    bool Done = false;
    double DTop = 0.0;
    double DBase = 0.0;     // the smaller of the header's BaseDepth and CalcDepth
    // Where the pieces of a continuous log end: the depth the content reaches
    // (CalcDepth) where texts are pushed on below DBase, else DBase. No piece
    // that shows the log's depths has its Base past DBase, so the depth scale,
    // curves and frames stop there; the piece that reaches it runs on below it
    // for those texts, on further pieces where they need more room (wholly
    // below DBase, their base lies above their top and they show no depth),
    // and the footer follows them. The pieces from the one that reaches DBase
    // on are all marked LastPage: the log ends there.
    double RunOnDepth = 0.0;
    double LastDepth = 0.0; // depth reached by the pages made so far
    const TLVHeader *LogHeader = nullptr;
    THeaderType FirstPageHeader = hNone;
    TFooterType FirstPageFooter = fNone;
    THeaderType MidPageHeader = hNone;
    TFooterType MidPageFooter = fNone;
    THeaderType LastPageHeader = hNone;
    TFooterType LastPageFooter = fNone;
    int FirstPage = 0; // index of the first page of the log proper
    bool Continuous = false;

private:
    double FooterHeight(TFooterType footer) const;
    // The pages the depth range needs without a title page, counted from the
    // page layouts; 1 when a layout shows no depth.
    double PagesNeeded() const;
    int Append(std::unique_ptr<TLVPage> page);

    std::vector<std::unique_ptr<TLVPage>> fPages;
    std::unique_ptr<TOutputLayouts> fLayouts = std::make_unique<TOutputLayouts>();
};

// Where one drawn page lies on the view.
struct TPageEntry {
    int TopPix = 0;
    int BasePix = 0;
    double TopDepth = 0.0;
    double BaseDepth = 0.0;
};

// The viewer's map of drawn pages, for turning a mouse row into a depth and a
// depth into a page. Entered for a drawing, it holds every page of the output
// and the layouts kept for that output's paging.
class TPageList {
public:
    void Clear()
    {
        List.clear();
        Layouts = nullptr;
    }
    int Count() const { return int(List.size()); }
    // Depths first, then pixels.
    void AddPage(double topDepth, double baseDepth, int topPix, int basePix);
    // The first page holding the depth (boundaries included), else -1.
    int DepthToPage(double depth) const;
    // The depth at a row of the first page holding it, else PageMissingValue. A
    // page of no height answers its top depth.
    double PixelToDepth(int row) const;

    std::vector<TPageEntry> List;
    // The layouts of the paging the pages come from; null when none is kept
    // (the columns then lay out for each drawing).
    TOutputLayouts *Layouts = nullptr;
};

} // namespace wm
