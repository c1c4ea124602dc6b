#pragma once
// A compiled log ready to be drawn without a window: the log, the drawing context
// filled from its header, and its pages. Outputs draw their sheets through it,
// so that paging and the calculated depth are worked out in one place.
//
// Paging, the calculated-depth pass and the renderer's own context belong to
// the main thread. Once the layout is current, DrawOnSheet and DrawPage only
// read the log, its header and libraries: several threads may draw pages at
// once, each with a context, canvas and page list of its own, as long as
// nothing changes the log meanwhile.
#include "compile/lv_pages.h"
#include "compile/wr_graphics.h"

#include <QImage>
#include <QSet>
#include <QSize>

#include <memory>
#include <set>

namespace wm {

class TLogPageRenderer {
public:
    // An empty compiled log that owns its objects.
    TLogPageRenderer();
    // Takes the compiled log over.
    explicit TLogPageRenderer(std::unique_ptr<TWRBaseList> log);
    ~TLogPageRenderer();
    TLogPageRenderer(const TLogPageRenderer &) = delete;
    TLogPageRenderer &operator=(const TLogPageRenderer &) = delete;

    // Frees the log held so far, takes this one over and copies its header into
    // the drawing context.
    void SetLog(std::unique_ptr<TWRBaseList> log);
    TWRBaseList &Log() { return *fLog; }
    const TWRBaseList &Log() const { return *fLog; }
    TWRDraw &Context() { return fDraw; }
    const TWRDraw &Context() const { return fDraw; }
    // The pages of the sheet drawn last, where they lie on a column of sheets
    // around that sheet.
    const TPageList &PageList() const { return fPageList; }

    // Copies the header into the drawing context, the calculated depth as not
    // yet known. Call it again after changing the header: the pages are made
    // anew before the next sheet.
    void SetHeaderInfo();
    // Copies what drawing takes from the settings (text antialiasing, the unit)
    // into the context; main thread. Contexts copied from this one carry it along.
    void TakeDrawingSettings();
    // Cuts the log into pages now. A paging error is shown and leaves no pages
    // (the log keeps its objects); the answer is then False.
    bool Paginate();

    // The number of pages once the depth the content reaches is known; finding
    // that out draws the log once.
    int PageCount();
    // Page index of PageCount(), else nullptr.
    const TLVPage *Page(int index);
    // True when the pages are made for the header as it is and the calculated
    // depth is settled, or the paging failed: PageCount() and Pages() then
    // change nothing, and SettledPages() answers the pages.
    bool LayoutCurrent() const;
    // The pages of a current layout (null when the paging failed or the layout
    // is not current); only reads.
    const TLVPages *SettledPages() const;

    // The pages of PageCount(); null when the paging failed.
    const TLVPages *Pages();
    // Paging ends at the end of the log, so texts pushed on below it that do
    // not fit the rest of the last page's body are cut, and pages shorter
    // than a line of a column pass its texts on to later pages or leave its
    // labels out: an output drawn at a resolution names them in one warning,
    // as it lays them out, once for the paging and resolution. Main thread,
    // before the output's pages are drawn.
    void WarnOfTextsCutAtTheEnd(int dpi);
    // The message of the last paging that failed, else empty.
    const QString &PagingError() const { return fPagingError; }

    // One sheet (the page and its margins) in pixels at a resolution.
    QSize SheetSize(int dpi) const;
    // One sheet at a resolution: white, the resolution set on the image, the page
    // drawn inside the margins. Null for an index outside the pages, a log with
    // no pages or an image too large to allocate. While the calculated depth is
    // not known, the log is first drawn at the reference resolution, the depth
    // its content reaches is stored in the header and the log is paged again.
    // An error raised while drawing passes through; the context is left without
    // a canvas. Main thread.
    QImage RenderPage(int index, int dpi);
    // Rows y0 .. y0 + rows - 1 of that sheet, with the pixels they have on it;
    // null also for rows that do not all lie on the sheet.
    QImage RenderBand(int index, int dpi, int y0, int rows);

    // Draws page index of pages with a context of the caller's (resolution,
    // scales and lists set) on an image or another paint device: the page at
    // (mx, my) of width x height pixels, every page of pages entered into
    // pageList as if they stood on the sheets above and below, pgNum as its printed
    // number. The device holds the sheet's rows from bandTop on (all of them by
    // default): a band of the sheet is drawn with the same pixels it has on the
    // whole sheet.
    void DrawOnSheet(TWRDraw &draw, const TLVPages &pages, int index, QPaintDevice &image, int width, int height, int mx,
                     int my, int pgNum, TPageList &pageList, int bandTop = 0) const;
    // Draws the log on the context's current page (CurrPage, CurrPageRect and
    // the body rows set, a canvas attached): a known depth of the header goes
    // into a context that has none, and the context keeps the depth the content
    // reaches. The header is not written: only the calculated-depth pass
    // stores that depth in it.
    void DrawPage(TWRDraw &draw) const;

private:
    bool EnsurePages();
    // Draws the first page of a paging made without a known depth, so that the
    // columns can raise it, and pages the log again with it.
    void SettleCalcDepth();
    // Whether the log has columns whose texts may be pushed on below their
    // places or run on past the end of the log.
    bool PushesTexts() const;
    // Lays the last page out at a resolution (drawing one row of its sheet)
    // and answers the depth its content reaches; the context stays on that
    // page, its pages entered.
    double LayOutLastPage(int dpi);
    // One warning names, for each column, the first text the last page cannot
    // hold as the context's output lays them out, the texts pages shorter
    // than a line of it passed on, and the labels such pages left out, unless
    // they were named before for this paging.
    void WarnOfTextsCut(double reached, const TLabelsLeftOut &leftOut);
    // The tallest label a column writes beside a depth at the context's
    // resolution (0 for none).
    int TallestLabel() const;
    // Lays out, each on one row of its sheet, the pages before the last, which
    // may leave labels out: those whose bodies are shorter than the tallest
    // label whole, the others (where a page break may bring labels onto each
    // other) with the columns that write labels only.
    void LayOutLabelPages(int dpi, int tallest);
    // A white image of the sheet's width and the given rows (all of them when
    // negative) at the resolution.
    QImage NewSheet(int dpi, int rows = -1);
    void DrawSheet(int index, int dpi, QImage &image, int bandTop = 0);

    std::unique_ptr<TWRBaseList> fLog;
    // While set, DrawPage draws these columns only.
    std::set<const TWRBase *> fOnlyColumns;
    TWRDraw fDraw;
    TPageList fPageList;
    // Null when not paged yet or when the paging failed.
    std::unique_ptr<TLVPages> fPages;
    QString fPagingError;
    // The warnings of texts cut at the end given for this paging, and the
    // resolutions checked for them.
    QSet<QString> fWarned;
    QSet<int> fCheckedDpis;
    bool fPaged = false;
    bool fDepthSettled = false;
};

// Enters pages 0..count-1 into pageList as if each stood on a sheet of its own,
// sheetHeight rows apart, above or below the sheet of page index, whose page
// lies at pageRect; leaves the context on page index with its body rows set.
// Depth and page lookups of a drawing then see the pages around it, and the
// columns find the layouts kept for the paging. Outputs enter every page.
void EnterPages(TWRDraw &draw, const TLVPages &pages, int index, int count, const TRect &pageRect, int sheetHeight,
                TPageList &pageList);


} // namespace wm
