#pragma once
// The short-lived drawing engines of curve-like columns. A column makes one for a
// single draw of a single page, feeds it pixel points (or label records), lets it
// draw and frees it; none keeps anything between pages.
//
// TWRDrawCurve draws one curve in one of seven styles: 0 line; 1 line and
// markers; 2 markers; 3 block (stepped); 4 fill and line; 5 fill, line and
// markers; 6 markers over a background fill. TWRCrossDraw draws the two curves of
// a cross-fill column with their fills and a third fill where those overlap.
// TWRCurveLegend writes a curve column's scale labels at a list of depths.
//
// The engines take their settings as plain records that the columns fill, so
// they know nothing of the column classes.
//
// A point whose X is CurveBreakX is a break marker: lines and fills stop before
// it and start again after it.
#include "compile/wr_graphics.h"
#include "data/design_types.h"
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "platform/win_types.h"
#include "resources/grids.h"
#include "resources/xml_props.h"

#include <QRegion>
#include <QPoint>
#include <QVector>

#include <cstdint>

namespace wm {

inline constexpr int CurveBreakX = -2147483647;
inline QPoint CurveBreakPoint(int y) { return QPoint(CurveBreakX, y); }
inline bool IsCurveBreak(const QPoint &p) { return p.x() <= CurveBreakX; }

// ---- One curve ----------------------------------------------------------------------

// What TWRDrawCurve takes from its curve column.
struct TCurveDrawSettings {
    TRect Column; // the column's pixel frame r on this page
    std::uint8_t Style = 0; // 0..6, see above
    std::uint8_t Symbol_size = 0; // marker size, percent of the column width
    TCurveSymbol Symbol_num = csSqSolid;
    TColor Symbol_color = clBlack;
    const TCurveLegend *Legend = nullptr; // carried along; not owned
    TColorStyle ColorStyle = csSingle;
    bool TabVert = false; // table colours row by row (the column's TabVertical)
    TColor MinColor = clWhite; // ends of the colour ramp
    TColor MaxColor = clBlack;
    bool Vertical = false; // the ramp runs vertically
    TScaledColors Table; // the column's colour table in pixels of this page
    bool FillLeft2Right = true; // fills run from the left edge
    TScaleStyle ScaleStyle = ssManual;
    TldPen Pen; // the curve's line (width at the screen's resolution)
    TColor BrushColor = clBlack; // the fill of csSingle
};

class TWRDrawCurve {
public:
    TWRDrawCurve(TWRDraw &ADraw, const TCurveDrawSettings &settings);
    TWRDrawCurve(const TWRDrawCurve &) = delete;
    TWRDrawCurve &operator=(const TWRDrawCurve &) = delete;

    // A pixel point or a break marker.
    void AddPoint(const QPoint &p) { Points.append(p); }
    // All points in the current style, inside the body down to the log's total
    // depth; no clip is left on the canvas afterwards.
    void DrawCurve();

    int Count() const { return int(Points.size()); }
    TCanvas *Canvas() const { return Draw.Canvas(); }

    TWRDraw &Draw;
    TRect Column;
    std::uint8_t Style;
    std::uint8_t Symbol_size;
    TCurveSymbol Symbol_num;
    TColor Symbol_color;
    const TCurveLegend *Legend;
    TColorStyle ColorStyle;
    bool TabVert;
    TColor MinColor;
    TColor MaxColor;
    bool Vertical;
    TScaledColors Table;
    bool FillLeft2Right;
    TScaleStyle ScaleStyle;
    TldPen Pen;
    TColor BrushColor;
    QVector<QPoint> Points;

private:
    void drawLine();
    void drawMarkers();
    void drawBlock();
    void drawFill(bool background);
    void closePolygon(QVector<QPoint> &polygon, int origin, bool background);
    void tableRows(const QVector<QPoint> &polygon, int origin, bool background);
    void tableClip(const QVector<QPoint> &polygon);
};

// The line of a curve as curves draw it: nothing for a clear pen or fewer than two
// points; else a polyline in the pen's dash style (width scaled for the output)
// that leaves out every segment with a break marker at either end.
void DrawCurveLine(TWRDraw &draw, const TldPen &pen, const QVector<QPoint> &points);

// ---- Cross fill ---------------------------------------------------------------------

// One curve of a cross-fill column.
struct TCrossCurveSettings {
    bool PlotLine = true; // carried along; a line is left out only through a clear pen
    TldPen Pen;
    TldBrush Brush{bsClear, clWhite};
    bool FillLeft2Right = true; // the fill runs to the left edge (else the right)
};

// What TWRCrossDraw takes from its cross-fill column.
struct TCrossDrawSettings {
    TRect Column; // the column's pixel frame r on this page
    TCrossCurveSettings Curve1;
    TCrossCurveSettings Curve2;
    TldBrush Brush{bsClear, clWhite}; // the fill where both fills overlap
};

class TWRCrossDraw {
public:
    TWRCrossDraw(TWRDraw &ADraw, const TCrossDrawSettings &settings);
    TWRCrossDraw(const TWRCrossDraw &) = delete;
    TWRCrossDraw &operator=(const TWRCrossDraw &) = delete;

    // Real points only.
    void AddPoint_C1(const QPoint &p) { Points_C1.append(p); }
    void AddPoint_C2(const QPoint &p) { Points_C2.append(p); }
    // The fills (curve 1, curve 2, overlap), then the two lines; meant for when
    // either curve has more than one point. No clip is left on the canvas.
    void DrawCurves();

    int Count_C1() const { return int(Points_C1.size()); }
    int Count_C2() const { return int(Points_C2.size()); }
    TCanvas *Canvas() const { return Draw.Canvas(); }

    QVector<QPoint> Points_C1;
    bool PlotLine_1;
    TldPen Pen_1;
    TldBrush Brush_1;
    bool FillLeft2Right_1;
    int CloseX_1;
    QVector<QPoint> Points_C2;
    bool PlotLine_2;
    TldPen Pen_2;
    TldBrush Brush_2;
    bool FillLeft2Right_2;
    int CloseX_2;
    TldBrush Brush;
    TRect Column;
    TWRDraw &Draw;

private:
    void paintRegion(const QRegion &region, const TldBrush &brush);
};

// ---- Scale labels -------------------------------------------------------------------

// One line of scale labels: the depth it belongs to, its pixel row and the value
// range written on it.
struct TLegendRecord {
    TLegendRecord() = default;
    TLegendRecord(double ADepth, int ATop, double AMinV, double AMaxV)
        : Depth(ADepth), Top(ATop), MinV(AMinV), MaxV(AMaxV) {}

    double Depth = 0.0;
    int Top = 0;
    double MinV = 0.0;
    double MaxV = 0.0;
};

// Orders legend records by depth, ascending.
struct TLegendCompare {
    static int Compare(const TLegendRecord &left, const TLegendRecord &right);
    bool operator()(const TLegendRecord &left, const TLegendRecord &right) const { return Compare(left, right) < 0; }
};

class TWRCurveLegend {
public:
    // Column: the column's pixel frame r; leftMin: the column's scale minimum lies
    // at its left edge. The canvas takes the legend's font (scaled for the output)
    // and Height is measured in it.
    TWRCurveLegend(TWRDraw &ADraw, const TRect &AColumn, const TCurveLegend &ALegend, double AMinVal,
                   double AMaxVal, bool ALinear, bool ALeftMin);
    TWRCurveLegend(const TWRCurveLegend &) = delete;
    TWRCurveLegend &operator=(const TWRCurveLegend &) = delete;

    // Writes one line of labels per record, in depth order, above the record's row,
    // or read down from it when turned, whole on the page holding the record's
    // depth (TWRDraw::PlaceLabel), inside the body down to the log's total depth. The caller sets the canvas font
    // to the legend's font and the text alignment to 0 first. A linear line's end
    // labels keep the width of a "0" from the column's edges and the labels between
    // spread evenly; a logarithmic line starts one pixel inside the left edge and
    // steps a whole number of pixels per decade up to the right edge. Labels that
    // would stand closer than a blank's width to a written neighbour are left out
    // (never the first); a line has at most one label per pixel of the column. A
    // line with fewer than two labels per line, or a logarithmic range of less than
    // half a decade or with an end that is not above 0, gets its first label only.
    void DrawLegends();

    TCanvas *Canvas() const { return Draw.Canvas(); }
    // The column the labels are written for, when it is one of a log.
    const TWRBase *Owner = nullptr;

    TRect Column;
    double MinVal;
    double MaxVal;
    int Height = 0; // of the text "0" in the legend's font
    bool Linear;
    TWRDraw &Draw;
    QVector<TLegendRecord> ChangeList;
    TCurveLegend CL;
    bool LeftMin;
};

} // namespace wm
