#pragma once
// One compiled log held without a window: the log, the drawing context of the
// screen, where its pages lie, and what the viewer shows about it. The viewer
// page, the export dialogs and the batch runners only set options and call this.
#include "compile/lv_pages.h"
#include "compile/wr_graphics.h"
#include "logview/log_page_renderer.h"

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace wm {

// The viewer's side panel, one field per control (the control's name without
// its suffix). Page choices are combo indexes: PageCmb 0 "Page Breaks",
// 1 "Continuous"; headers 0 none, 1 header 1, 2 header 2 (footers alike).
struct TViewOptions {
    double StartDepth = 0.0;
    double EndDepth = 0.0;
    double Scale = 0.0;            // in the log's display unit (units per inch or per cm)
    QString UnitsLbl;              // "units per inch" or "units per cm"
    int PageCmb = 0;
    bool Title = false;
    int FirstPageHeader = 0;
    int FirstPageFooter = 0;
    int MidPageHeader = 0;
    int MidPageFooter = 0;
    int LastPageHeader = 0;
    int LastPageFooter = 0;
    double Margin = 0.0;           // header margin in the display unit
    double BaseMargin = 0.0;       // in the display unit
    double UnitsPerPage = 0.0;
    int StartPage = 1;
    double PatternFactor = 1.0;
    bool EnableCustomPage = false;
    double CustomPageLength = 0.0;
};

// Which of the panel's two scale calculators ran.
enum class TScaleCalculator { FitToPage, UnitsPerPage };

// The scroll bars of a view of the given size (pixels).
struct TScrollRanges {
    int HorzMax = 0;
    int HorzLarge = 0;
    int HorzSmall = 0;
    int VertMax = 0;
    int VertLarge = 0;
    int VertSmall = 0;
};

class TLogDocument {
    friend class TOnePageSheet;

public:
    // An empty log; the screen context takes the settings' page size, margins and
    // header margin (the viewer's creation).
    TLogDocument();
    ~TLogDocument();
    TLogDocument(const TLogDocument &) = delete;
    TLogDocument &operator=(const TLogDocument &) = delete;

    // ---- What the document holds ----
    // The mutable accessors may change anything: they call BeforeUse and count
    // as a change (Revision).
    TWRBaseList &WRList();
    const TWRBaseList &WRList() const { return fRenderer.Log(); }
    TWRDraw &ScreenDraw();
    // Where the pages lie after the last viewport render or output.
    const TPageList &PageList() const;
    TLogPageRenderer &Renderer()
    {
        Touch();
        return fRenderer;
    }

    // Called on the main thread before anything may write the document (the
    // accessors above, loading, layout, Apply, outputs): the viewer's page
    // drawing ahead ends there, so that no worker reads what is being changed.
    std::function<void()> BeforeUse;
    // Counts the changes that may alter what a page shows: a view holding page
    // images drops them when it moves.
    quint64 Revision() const { return fRevision.load(); }
    // True while the layout is being made: a message it shows runs an event
    // loop, and a paint from there must neither lay out nor start drawing.
    bool LayingOut() const { return fLayingOut; }

    QString Filename;
    QString fTabFileName;
    // Zero-based position of the last page drawn in the viewport plus the log's
    // StartPage; the first page until a viewport is rendered.
    int page = 1;

    bool Modified() const { return fModified; }
    // Sets the flag; the status panel reads ModifiedText().
    void SetModified(bool value);
    // Told of every SetModified, also by the batch runners writing from a
    // viewer's document, so a view's close question follows the document.
    std::function<void(bool)> OnModifiedChange;
    // Told whenever the log the document holds came from or went to another
    // file, or stopped being its file (Caption() may have changed): a batch
    // runner saving a viewer's document renames its view.
    std::function<void()> OnNameChange;

    // ---- Loading and saving ----
    // Takes the log over (log is null afterwards); modified, no file name.
    void LoadFromList(std::unique_ptr<TWRBaseList> &log);
    // Loads a *.wrt8 file; on failure the load has reported why and the
    // document is unchanged. Not modified afterwards, Filename = fn and no
    // fTabFileName: the caption names the file.
    bool LoadFromFile(const QString &fn);
    // False when the file does not exist or does not load.
    bool OpenLogFile(const QString &fn);
    // Writes the log (temporary file renamed on success); on success Filename
    // = fn, no fTabFileName and not modified: the caption names the file that
    // Save writes to next.
    bool SaveFile(const QString &fn);

    // ---- Layout ----
    // Copies the log header into the screen context and marks the layout stale.
    void SetHeaderInfo();
    // Makes the layout current (paging, with the calculated-depth pass while
    // the header's CalcDepth is negative) and answers the page count; 0 when
    // the paging failed (LayoutError() then tells why). It also takes from the
    // settings what the outputs draw with (libraries, text antialiasing, the
    // first page number of rasters). Main thread.
    int GetPageCount();
    // Empty while the layout succeeds; else the paging message. Reported once
    // through the message service until the header changes.
    QString LayoutError();
    // Raises Exception(LayoutError()) when the layout fails; outputs that need
    // pages call it first.
    void RequireLayout();
    // Names in a warning the texts an output at that resolution cannot hold
    // at the end of its last page; outputs call it before drawing their pages.
    void WarnOfTextsCutAtTheEnd(int dpi);

    // ---- Texts the viewer shows ----
    // "View - " + fTabFileName, else + Filename's base name, else "untitled".
    QString Caption() const;
    // Status panels: "%d of %d"; "Modified" or ""; the depth and elevation at a
    // row of the last viewport render ("" outside any page); "%.2f x %.2f %s".
    QString PageText();
    QString ModifiedText() const;
    QString PositionText(int row) const;
    QString PageSizeText() const;

    // ---- The side panel ----
    TViewOptions FillViewOptions() const;
    // Apply: writes the options into the header and pages again. A scale that is
    // not a finite number above 0 shows "The Scale must be greater than 0." and
    // changes nothing (False).
    bool ApplyViewOptions(const TViewOptions &options);

    // ---- Painting without a widget ----
    TScrollRanges ScrollRanges(QSize viewport);
    // How far the view's arrow buttons move it (pixels): one page width across
    // and one sheet (the page and both vertical margins) down, the distance the
    // layout puts between the tops of two pages. Page n's top is one margin
    // below the view's top at vertical position (n - 1) x the sheet height.
    QSize SheetStep();
    // The viewport at the scroll position (pixels): silver background, the pages
    // it meets white with a black outline and drawn, a 3-pixel black line below
    // each sheet. Updates page and PageList. Null when the log has no objects.
    QImage RenderViewport(QSize viewport, int scrollX, int scrollY);

    // ---- The viewer's page images ----
    // Where the sheets of the view lie at the screen's resolution, taken on the
    // main thread (it makes the layout current); Count is 0 without pages.
    struct TViewGeometry {
        int Dpi = 96;
        int Width = 0;
        int Height = 0;
        int XMargin = 0;
        int YMargin = 0;
        int Count = 0;
        int StartPage = 1;
        int SheetHeight() const { return Height + 2 * YMargin; }
    };
    TViewGeometry ViewGeometry();
    // Page index of the view as RenderViewport draws it at any scroll position:
    // an image of the page alone, white with its black outline. Several threads
    // may draw view pages at once while the geometry's layout is current; it only
    // reads the document.
    QImage ViewPage(const TViewGeometry &g, int index) const;
    // RenderViewport's page and PageList for the viewport at the scroll position, nothing drawn;
    // only reads the document besides those two, so workers may draw meanwhile.
    void PlaceView(const TViewGeometry &g, QSize viewport, int scrollX, int scrollY);

    // ---- Rasters ----
    // One page (zero-based) of W x H pixels at dpi with margins in thousandths
    // of an inch. Raises "Page %d is greater than the Page Count %d" and
    // "%s creating bitmap (%dx%d)".
    // After GetPageCount() on the main thread, several threads may call it at
    // once, for different pages or the same one: it then only reads the
    // document, each call drawing with a context, image and canvas of its own.
    // Nothing may change the document (its log, header, libraries or screen
    // context: no loading, Apply or viewport painting) while they draw.
    QImage PageToRaster(int index, int W, int H, int dpi, double density, int xm, int ym);
    // The whole log as one continuous page; the header and page count are put
    // back afterwards. Null (and "The Scale must be greater than 0." reported)
    // for a scale that is not above 0.
    QImage OnePageToRaster(int header, int footer, double scale, int dpi, double density, int xm, int ym);
    // Rows y0 .. y0 + rows - 1 of PageToRaster's sheet, as a sheet of that many
    // rows. Once GetPageCount() has answered, several threads may draw bands of
    // any pages at once: nothing the drawing shares is written.
    QImage PageBandToRaster(int index, int W, int H, int dpi, double density, int xm, int ym, int y0, int rows);

private:
    // The keyword and pattern files of the settings when the log does not carry
    // its own, and the symbol file always.
    void ReloadSystemFiles();
    void ReportLoadFailure(const QString &file, const QString &message);
    void namesChanged();
    // The pages a raster of page index is drawn from; raises when there is no
    // such page or the log cannot be paged.
    const TLVPages &PagesForRaster(int index);
    // PageToRaster's drawing on pages made for the header as it is now. Reads
    // the document only (the screen context, the header's scale, the log), so
    // that it runs on several threads at once.
    QImage RasterPage(const TLVPages &pages, int index, int W, int H, int dpi, double density, int xm,
                      int ym) const;
    // Rows y0 .. y0 + rows - 1 of the sheet RasterPage draws for page index of
    // pages: an image of rows rows with exactly the pixels those rows have on the
    // whole sheet. Raises RasterPage's messages, and "%s creating bitmap (%dx%d)"
    // for rows that do not lie on the sheet.
    QImage RasterBand(const TLVPages &pages, int index, int W, int H, int dpi, double density, int xm, int ym, int y0,
                      int rows) const;
    // RasterPage and RasterBand: the sheet's rows from y0 on, to its end when
    // rows is negative. Given reached, the drawing starts from no known depth of
    // the content and reached gets the depth the columns raised it to.
    QImage rasterRows(const TLVPages &pages, int index, int W, int H, int dpi, double density, int xm, int ym, int y0,
                      int rows, double *reached = nullptr) const;
    // The depth the content reaches on page index of pages drawn on that sheet:
    // texts pushed below the log's end take room in pixels, so the depth they
    // reach depends on the scale and resolution. Every column lays out the whole
    // log while it draws, so drawing one row tells.
    double ReachedDepth(const TLVPages &pages, int index, int W, int H, int dpi, double density, int xm,
                        int ym) const;

    TLogPageRenderer fRenderer;
    TPageList fViewPages;
    bool fModified = false;
    // The symbol file read last, kept while the file is unchanged.
    std::shared_ptr<TSymbolList> fSymbols;
    QString fSymbolPath;
    QDateTime fSymbolStamp;
    QSet<QString> fReportedLoadFailures;
    // The settings' first page number of rasters, taken by GetPageCount().
    int fRasterStartPage = 1;
    // Atomic: an output's worker that asks for the log the mutable way counts too.
    std::atomic<quint64> fRevision{0};
    bool fLayingOut = false;
    // BeforeUse, for what only reads or writes nothing a page shows.
    void Quiesce();
    // BeforeUse, and a change.
    void Touch()
    {
        Quiesce();
        ++fRevision;
    }
};

// The whole log laid out as one continuous page for as long as this lives: the
// header is set up for it and put back afterwards. Made on the thread that owns
// the document; Band may then be called from several threads at once.
class TOnePageSheet {
public:
    // header and footer are the section choices (0 none, 1, 2; others count as
    // none), scale the depth per display unit. Raises "The Scale must be greater
    // than 0." for a scale that is not above 0 and "Out of memory creating bitmap
    // (WxH)" for a page no image could hold.
    TOnePageSheet(TLogDocument &doc, int header, int footer, double scale, int dpi, double density, int xm, int ym);
    ~TOnePageSheet();
    TOnePageSheet(const TOnePageSheet &) = delete;
    TOnePageSheet &operator=(const TOnePageSheet &) = delete;

    // The sheet in pixels, margins included.
    QSize Size() const { return fSize; }
    // Rows y0 .. y0 + rows - 1 of the sheet.
    QImage Band(int y0, int rows) const;

private:
    TLogDocument &fDoc;
    std::unique_ptr<class THeaderRestore> fRestore;
    std::unique_ptr<TLVPages> fPages;
    int fW = 0;
    int fH = 0;
    int fDpi = 0;
    double fDensity = 1.0;
    int fXMargin = 0;
    int fYMargin = 0;
    QSize fSize;
};

// The scroll bars of a view of the size over count sheets of the geometry.
TScrollRanges ViewScrollRanges(const TLogDocument::TViewGeometry &g, QSize viewport);

// Empty for a depth scale a log can be drawn at (a finite number above 0),
// else "The Scale must be greater than 0.".
QString ScaleRefusal(double scale);

// An output's drawing context takes the log's settings from the screen's: the
// header values, pattern factor and shared keyword, pattern and symbol lists, at
// a horizontal scale of 1. Resolution, margins and page count stay the output's.
void CopyLogContext(const TWRDraw &screen, TWRDraw &draw);

// "View - name (2)" -> "name": drops a trailing " (...)" suffix and a leading
// "View - ".
QString ViewCaptionToName(const QString &caption);

// The panel's "Fit To Page" and "Units Per Page" on the header's page and
// section heights. True with the new scale (display unit); False after the
// warning "The page isn't large enough for this log.\rCheck your page
// dimensions." when the body or the depth is not above 0.
bool CalculateViewScale(const TLVHeader &header, const TViewOptions &options, TScaleCalculator which,
                        double &scale);

} // namespace wm
