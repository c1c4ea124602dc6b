#pragma once
// The drawing context a page of a compiled log is drawn through (TWRDraw), with
// the grab size of handles and objects, the antialiased painter state of curves
// (TGDIPlus) and the scope of the body clip regions.
//
// Three coordinate systems meet here. Page units are integer thousandths of an
// inch (object rectangles, page size, margins, view offsets). Pixels are device
// pixels of the canvas at DPI per inch. Depths are in the data's unit, FYScale of
// them to an inch of paper; page layout positions (TLVPage) are inches from the
// top of the page.
//
// The reference resolution ("the screen") is ScreenMetrics().PixelsPerInch, 96 in
// tests and in every value that is stored or compared.
#include "compile/lv_pages.h"
#include "data/design_types.h"
#include "design/ld_types.h" // ScreenPPI
#include "foundation/color_names.h"
#include "platform/canvas.h"
#include "platform/win_types.h"
#include "resources/wr_types.h"
#include "resources/xml_props.h"

#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRegion>
#include <QDate>
#include <QFontMetrics>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace wm {

class TKeyList;
class TLVHeader;
class TPatternList;
class TSymbolList;
class TWRBase;
class TWRBaseList;

// ---- Grab size -------------------------------------------------------------------

// How close the mouse must come to a handle or an object: ppi div 24 + 1 pixels,
// and the same in thousandths of an inch, rounded (5 and 52 at 96, 7 and 49 at 144).
int GrabPixelsFor(int ppi);
int GrabUnitsFor(int ppi);
// The two at the reference resolution (ScreenPPI()), fixed at first use.
int GrabSizePixels();
int GrabSizeUnits();

// ---- Drawing context -----------------------------------------------------------------

// The four body clip regions of a page that compiled objects select while drawing.
enum TClipType : std::uint8_t { cBodyNoMargin, cBodyWithMargin, cBodyBaseDepth, cCalcDepth };

// An antialiased painter state over the canvas with a pen in the canvas pen's
// colour (opaque) and width, round caps and the canvas pen's dash style. The
// painter's state comes back when the object goes.
class TGDIPlus {
public:
    explicit TGDIPlus(TCanvas &canvas);
    ~TGDIPlus();
    TGDIPlus(const TGDIPlus &) = delete;
    TGDIPlus &operator=(const TGDIPlus &) = delete;

    QPainter &Graphics() { return painter_; }
    // Connected lines through the points with Pen.
    void DrawLines(const QVector<QPointF> &points);

    QPen Pen;

private:
    TCanvas &canvas_;
    QPainter &painter_;
};

// The GDI+ pen for a canvas pen: colour made opaque, width (at least one pixel),
// round caps and joins, and an explicit dash pattern for dash, dot, dash-dot and
// dash-dot-dot that keeps its gaps open despite the round caps.
QPen GDIPlusPen(const TCanvasPen &pen);

// The labels that pages leave out, by the object that writes them: each the
// first of them down the log, how many there are, and why, so that the
// warning names the true reason.
struct TLabelsLeftOut {
    enum TReason : unsigned {
        // The page's body, from its top to its bottom, is shorter than the label.
        lrShortBody = 1,
        // The body is tall enough, but the depths the page shows are not.
        lrShortDepths = 2,
        // The whole log, one strip, is shorter than the label.
        lrShortLog = 4,
        // The page's end brings it onto other labels of the column, and no
        // label of them can move far enough for it.
        lrCrowded = 8,
    };
    struct TOwner {
        int Count = 0;
        double FirstDepth = 0.0;
        QString First;
        unsigned Reasons = 0;
    };
    std::map<const TWRBase *, TOwner> Owners;
    void Add(const TWRBase &owner, const QString &text, double depth, TReason reason);
};

// A label of a column placed on the current page: its rows run from Top for
// Height. Labels of one lane may overprint each other; those of two lanes
// stand side by side (the left and right labels of a depth scale). Shown is
// false where the page writes it not.
struct TPlacedLabel {
    QString Text;
    double Depth = 0.0;
    int Top = 0;
    int Height = 0;
    int Lane = 0;
    bool Shown = false;
    // The rows its ink takes below Top, first and one past the last; all of
    // its rows when not known (or for a label on a background of its own).
    int InkTop = 0;
    int InkBottom = 0;
    // The top its depth alone asks for, before the page keeps it inside.
    int Wanted = 0;
};

// Everything a compiled object needs to draw itself on one page of one output.
// Made by its owner (the log document), filled from the compiled log's header,
// and given the current page before each page is drawn. Compiled objects only
// read it, apart from CalcDepth, which some columns raise while drawing. Each
// drawing that runs at the same time as others has a context of its own.
class TWRDraw {
public:
    // DPI from the screen, DrawHandles and Changed set, DataSource "Unknown",
    // CalcDepth -999, everything else zero.
    TWRDraw();
    ~TWRDraw();
    TWRDraw(const TWRDraw &) = delete;
    TWRDraw &operator=(const TWRDraw &) = delete;

    // ---- The output ----
    // Not owned; must outlive the drawing it is used for. Null before one is set.
    TCanvas *Canvas() const { return fCanvas; }
    void SetCanvas(TCanvas *canvas) { fCanvas = canvas; }
    int DPI() const { return fDPI; }
    void SetDPI(int dpi) { fDPI = dpi; }

    // ---- Page units and pixels ----
    int UnitsToPixels(int u) const;
    QPoint UnitsToPixels(const QPoint &u) const;
    TRect UnitsToPixels(const TRect &u) const;
    int PixelsToUnits(int p) const;
    QPoint PixelsToUnits(const QPoint &p) const;
    TRect PixelsToUnits(const TRect &p) const;
    // With the view offset of the axis: MulDiv(u - offset, DPI, 1000).
    int ScaleUnitsToPixelsX(int u) const;
    int ScaleUnitsToPixelsY(int u) const;
    QPoint ScaleUnitsToPixels(const QPoint &u) const;
    TRect ScaleUnitsToPixels(const TRect &u) const;
    // The inverse: PixelsToUnits(p) + offset of the axis.
    int ScalePixelsToUnitsX(int p) const;
    int ScalePixelsToUnitsY(int p) const;
    QPoint ScalePixelsToUnits(const QPoint &p) const;
    TRect ScalePixelsToUnits(const TRect &p) const;
    TRect ScaleUnitRectToScreen(const TRect &u) const;
    TRect ScaleScreenToUnitRect(const TRect &p) const;
    // Round(inches x DPI).
    int RealToPixels(double inches) const;

    int PageWidthP() const { return UnitsToPixels(PageWidth); }
    int PageHeightP() const { return UnitsToPixels(PageHeight); }
    int HorzMarginP() const { return UnitsToPixels(HorzMargin); }
    int VertMarginP() const { return UnitsToPixels(VertMargin); }
    // One sheet: the page and its margins, page units and pixels.
    int Width() const { return PageWidth + 2 * HorzMargin; }
    int Height() const { return PageHeight + 2 * VertMargin; }
    int WidthP() const { return UnitsToPixels(Width()); }
    int HeightP() const { return UnitsToPixels(Height()); }

    // ---- Depths on the current page ----
    // Round(CurrPageRect.Top + ((depth - CurrPage.Top) / FYScale + CurrPage.BodyStart) x DPI).
    // A row beyond any canvas (no scale, a huge depth) is held at +-1e9.
    int DepthToPixels(double depth) const;
    double PixelsToDepth(int row) const;
    // A pixel distance as a depth distance.
    double PixelsToLinearDepth(double pixels) const;
    // True when the interval top..base reaches into the current page (top above
    // the page base, base below the page top, base below top) and both ends are
    // known (above -9.99999e26); then r.Top becomes the row of top and r.Bottom the
    // row of min(base, FTotalDepth). Otherwise r is left as it was.
    bool CalculateTopBase(TRect &r, double top, double base) const;

    // ---- Labels written at a depth ----
    // Whether a label at the depth belongs on the current page: the page's
    // depths from its top down to, not including, its base, and on the last
    // page its base too. A label on a page break is so written on one page.
    bool LabelDepthOnPage(double depth) const;
    // The top row at which the current page writes a label beside a depth,
    // whose rows run from top (where its depth puts them) for height rows;
    // nothing where the page writes it not. The owner is the object writing it. Every label written
    // beside a depth goes through here, so that none is cut by a page:
    // - on a paged log it is written by the page holding its depth alone,
    //   moved the least that keeps it whole inside that page's body, from the
    //   body's top row down to the row of the page's drawn base; a body too
    //   short for it writes it nowhere, and LeftOut, when set, counts it;
    // - a continuous log's pieces join into one strip: it is written where its
    //   rows fall, on each piece they reach, moved only to stay inside the log
    //   at its top and its end.
    // On the last page a label that has no room above the log's end line
    // stands below it, in the rest of the body, as long as it is whole there.
    std::optional<int> PlaceLabel(const TWRBase *owner, const QString &text, double depth, int top,
                                  int height) const;
    // The labels one column writes on the current page, each with the top
    // its depth asks for: each placed by PlaceLabel, then set apart
    // (SetLabelsApart). The order of the list is kept.
    void PlaceLabels(const TWRBase *owner, std::vector<TPlacedLabel> &labels) const;
    // The labels of one column as the current page places them (Top, and
    // Shown for those it writes), set apart so that the ink of no two of one
    // lane overprints: down the page, a label whose ink would stand on the
    // ink of the one above it moves the least that keeps both whole inside
    // the body, itself down or those above it up, none more than its own
    // height from where it was, so that each stays beside its depth. Labels
    // too many for the rows beside their depths stand where PlaceLabel put
    // them where their depths alone bring them onto each other, as the log on
    // one sheet has them; one the page's end brought onto them is left out
    // and named for owner. A continuous log's pieces each see only the labels
    // near them and keep them where PlaceLabel put them.
    void SetLabelsApart(const TWRBase *owner, std::vector<TPlacedLabel> &labels) const;
    // The rows label index of a column's placed labels may cover with a
    // background of its own: from halfway between the ink of the shown label
    // above it in its lane and its own ink to halfway between its ink and
    // that of the one below, so that no background hides a neighbour's ink.
    static std::pair<int, int> LabelBackgroundRows(const std::vector<TPlacedLabel> &labels, std::size_t index);
    // The clip under which placed labels are written: on a paged log the
    // whole body, as the last page's labels may stand below the end line.
    TClipType LabelClip() const;
    // How far beyond the current page's depths the depths lie whose labels of
    // that many rows it may write (PlaceLabel decides): none on a paged log,
    // the rows as a depth on a continuous one.
    double LabelReach(int rows) const;

    // ---- Scaling for the output device ----
    // Unchanged at the screen's resolution; else a = MulDiv(max(w, 1), DPI, screen),
    // less one when above 1 (1 -> 5 and 3 -> 18 at 600 DPI).
    int ScalePenWidth(int w) const;
    // Unchanged at the screen's resolution; else density x PattFactor x DPI / screen.
    double SetPatternDensity(double density) const;
    // The canvas takes the font (its height in pixels at the screen's resolution)
    // at the pixel size of DPI; with shrink, above the screen's resolution the
    // size first moves one point towards zero. Text antialiasing then follows
    // AntiAliasing (aaClearTypeNatural leaves it). The flag does nothing.
    void SetFont(const TCanvasFont &font, bool shrink, bool flag = false);
    // The metrics of the font as SetFont gives it to a canvas (not shrunk),
    // for what is measured without one.
    QFontMetrics MeasureFont(const TCanvasFont &font) const;
    // The caller frees it (which puts the painter back).
    std::unique_ptr<TGDIPlus> GetGDIPlus();

    // ---- Clip regions of the current page ----
    // Rows from the top of the current page to where its footer starts (the
    // footer's items are placed from there).
    int FooterOffset() const;
    // Builds the four body regions for the page rectangle r (pixels). On a piece
    // of a continuous log that carries the footer, the body ends where the
    // footer starts.
    void SetBodyClipRegions(const TRect &r);
    // Clips the canvas to one of them (nothing drawn when it is empty).
    void SelectBodyRegion(TClipType clip);
    // Clips the canvas to a polygon (winding fill, not antialiased).
    void SelectPolygonRegion(const QVector<QPoint> &points);
    // Removes any clipping from the canvas.
    void UnselectClipRegion();
    // Removes the clipping and forgets the four regions.
    void DeleteBodyClipRegions();
    bool HasBodyClipRegions() const { return fHasRegions; }
    const QRegion &BodyClip() const { return fBodyClip; }
    const QRegion &BodyClipMrgn() const { return fBodyClipMrgn; }
    const QRegion &BodyDepthClip() const { return fBodyDepthClip; }
    const QRegion &CalcDepthClip() const { return fCalcDepthClip; }

    // ---- Visibility and rubber bands ----
    // The rectangle (page units) overlaps ViewRect, touching edges included.
    bool Visible(const TRect &r) const;
    // Drawn in the not-xor raster mode, so drawing the same band twice restores
    // the image (which must be Format_RGB32 or Format_ARGB32_Premultiplied).
    // Width 2, colour $800000, clear brush.
    void RubberRect(const TRect &r);
    // Dotted, width 0, colour $800000.
    void RubberLine(const QPoint &p0, const QPoint &p1);
    // Through points 0 .. lastIndex; nothing with fewer than two.
    void RubberPolyline(const QVector<QPoint> &points, int lastIndex);
    void RubberPolygon(const QVector<QPoint> &points, int lastIndex);

    // ---- For the viewer (main thread) ----
    // Reloads KeyWordList from the settings' keyword file when it holds another.
    void UpdateKeywords();
    // The page (from 1) a pixel row of the whole log lies on.
    int PageNumber(int row) const;
    // "Page=%d %.2f, %.2f": page and position from the page's top-left corner in
    // inches, or centimetres unless the settings say inches.
    QString MouseStatus(int x, int y) const;

    // ---- View ----
    const TRect &ViewRect() const { return FViewRect; }
    // Stored normalised.
    void SetViewRect(const TRect &r);
    // Page units; the setters take pixels.
    int OffsetX() const { return fOffsetX; }
    int OffsetY() const { return fOffsetY; }
    void SetOffsetX(int pixels) { fOffsetX = PixelsToUnits(pixels); }
    void SetOffsetY(int pixels) { fOffsetY = PixelsToUnits(pixels); }

    // ---- The log (filled from the compiled log's header) ----
    bool DrawHandles = true;
    int PageWidth = 0; // page units
    int PageHeight = 0;
    int HorzMargin = 0; // page units, left and right of each page
    int VertMargin = 0; // above and below each page
    int PageCount = 0;
    double FReport_Ht = 0.0; // section heights, inches
    double FHeader_2_Ht = 0.0;
    double FHeader_1_Ht = 0.0;
    double FFooter_2_Ht = 0.0;
    double FFooter_1_Ht = 0.0;
    double fKB = 0.0; // reference elevation (the header's Collar)
    double FTotalDepth = 0.0; // base depth of the log
    double FStartDepth = 0.0; // top depth of the log
    double FXScale = 0.0;
    double FYScale = 0.0; // depth units per inch
    double fX = 0.0; // easting, northing
    double fY = 0.0;
    double fCollar = 0.0; // collar and ground elevation of the borehole
    double fElevation = 0.0;
    bool Changed = true;
    TPageList *PageInfo = nullptr; // not owned
    double PattFactor = 0.0;
    bool ForceBlack = false;
    bool Continuous = false;
    std::shared_ptr<TKeyList> KeyWordList;
    std::shared_ptr<TPatternList> PatternList;
    std::shared_ptr<TSymbolList> SymbolList;
    QString DataSource = QStringLiteral("Unknown");
    double HeaderMargin = 0.0; // inches
    // The settings' text antialiasing, copied in on the main thread: drawing
    // reads no settings, so that pages can be drawn on other threads. The
    // default leaves the painter's own.
    TAntiAlias AntiAliasing = aaClearTypeNatural;
    // The settings' unit (inches, else centimetres), copied in on the main
    // thread with AntiAliasing: the scale macro of header texts names it.
    bool Inches = true;
    // The day the date macro of header texts prints, read from the clock on the
    // main thread with the settings above: reading the local time zone is not
    // safe on drawing threads. A null date reads the clock when drawn.
    QDate Today;
    // Counts the labels left out for want of room while the pages of an
    // output are laid out for its warning; null otherwise. Not owned.
    TLabelsLeftOut *LeftOut = nullptr;
    // The log whose items are being drawn on the current page, while its
    // Draw runs; null otherwise. Not owned. A column that frames others
    // reads how far theirs reach from it.
    const TWRBaseList *Drawing = nullptr;

    // ---- The page being drawn ----
    TRect BodyRect; // pixels, set with the clip regions
    TRect BodyMrgnRect;
    TLVPage CurrPage;
    TRect CurrPageRect; // the page on the canvas, pixels
    int CurrPageBodyTop = 0; // rows of the page's top depth and of its drawn base
    int CurrPageBodyBase = 0;
    // The depth the content reaches; negative while not known.
    double CalcDepth = -999.0;
    int BufferHt = 0; // height of the image drawn on, pixels

private:
    QRegion regionFor(TClipType clip) const;
    // The rows from the first to past the last a paged log's current page
    // writes a label of that many rows in.
    std::pair<int, int> labelRows(int height) const;
    // Pen and brush of the rubber bands, in the not-xor raster mode; endRubber
    // goes back to the copy mode.
    bool beginRubber(int width, TPenStyle style);
    void endRubber();

    TCanvas *fCanvas = nullptr;
    int fDPI = 96;
    TRect FViewRect;
    int fOffsetX = 0;
    int fOffsetY = 0;
    bool fHasRegions = false;
    QRegion fBodyClip;
    QRegion fBodyClipMrgn;
    QRegion fBodyDepthClip;
    QRegion fCalcDepthClip;
};

// Builds the body clip regions for the current page rectangle and deletes them
// when it goes, also when drawing throws.
class TBodyClipScope {
public:
    explicit TBodyClipScope(TWRDraw &draw) : draw_(draw) { draw_.SetBodyClipRegions(draw_.CurrPageRect); }
    ~TBodyClipScope() { draw_.DeleteBodyClipRegions(); }
    TBodyClipScope(const TBodyClipScope &) = delete;
    TBodyClipScope &operator=(const TBodyClipScope &) = delete;

private:
    TWRDraw &draw_;
};

// The rectangle with its corners in order (left <= right, top <= bottom).
TRect NormalisedRect(TRect r);
// Whether two rectangles overlap, touching edges counted.
bool RectsTouch(const TRect &a, const TRect &b);

} // namespace wm
