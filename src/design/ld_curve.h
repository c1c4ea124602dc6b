#pragma once
// The two body columns that plot numeric data against depth: a curve column (one
// curve drawn as a line, markers, steps or a filled area across a value scale) and a
// cross plot (two curves in one column, each filled toward an edge, the area where
// both fills overlap painted with a third brush). Both keep their settings for the
// compiler, draw a sample curve as their designer preview and store themselves as
// one element of the design file.
#include "design/ld_body.h"
#include "design/ld_legends.h"
#include "design/ld_types.h"
#include "resources/grids.h"
#include "resources/xml_props.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldCurve{8};
inline constexpr DesignType ldCrossFill{24};

// The curve kinds, which offer each other their group names: a curve and a
// cross plot share one list.
inline constexpr TDesignTypes CurveTypes{ldCurve, ldCrossFill};

// ---- Curve column ("CURVE") ---------------------------------------------------------------

class TldCurve : public TldKind<TldCurve, TldBody, ldCurve> {
public:
    TldCurve(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // Background is the single fill colour (red from the constructor); EntName names
    // the point table to plot and Group its group.
    bool Border = true;
    double MinVal = 0.0;
    double MaxVal = 100.0;
    bool MinLeft = true; // low values at the left edge
    bool Linear = true;
    TldPen ldPen; // solid, blue, width 0, straight
    bool Grid_On_Top = false;
    THorzGrid HorzGrid;
    TVertGrid VertGrid;
    // Values outside the scale: 0 none, 1 truncate, 2 wrap, 3 wrap up to ten times.
    std::uint8_t WrapStyle = 0;
    // 0 line, 1 line and symbol, 2 symbol, 3 steps, 4 filled, 5 filled with line and
    // symbol, 6 symbol and background fill.
    std::uint8_t Style = 0;
    std::uint8_t Symbol_size = 2;
    TCurveSymbol Symbol_num = csSqSolid;
    TColor Symbol_color = clBlue;
    TCurveLegend Legend;
    TColorStyle ColorStyle = csSingle;
    TColor MinColor = clNavy;
    TColor MaxColor = clRed;
    bool Vertical = false; // the continuous ramp runs along the depth
    QString TableName;
    bool TabVertical = false; // table colours in bands along the depth
    bool FillLeft2Right = true;
    bool TrueDepth = false;
    bool VertDip = false;
    int Rounding = 10;
    TScaleStyle ScaleStyle = ssManual;
    QString ScaleName;
    bool BreakCurve = true;
    bool Smooth = false;
    int FilterWidth = 1;

protected:
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldHLegend, ldColLegend}; }
    void DescribeChildren(TColumnChildren &children) override;
    // A reversed scale with low values at the left is stored as the same picture
    // with ordered ends.
    void ChildrenLoaded() override;

private:
    void DrawGrids(TCanvas &canvas, const TRect &R) const;
    void DrawFill(TCanvas &canvas, const TRect &R, const QVector<QPoint> &outline) const;
};

// ---- Cross plot ("CROSSPLOT") ------------------------------------------------------------------

// One of the two curves of a cross plot; its elements in the design file carry the
// curve's suffix ("ENTNAME_1", "ENTNAME_2", ...).
struct TldCrossCurve {
    QString EntName;
    QString Group;
    bool MinLeft = true;
    double MinVal = 0.0;
    double MaxVal = 100.0;
    bool Linear = true;
    bool PlotLine = true;
    TldPen Pen; // width 0
    TldBrush Brush;
    bool FillLeft2Right = true;
    TScaleStyle ScaleStyle = ssManual;
    bool Smooth = false;
    int FilterWidth = 1;
    bool Truncate = false; // clip values to the scale
};

class TldCrossFill : public TldKind<TldCrossFill, TldBody, ldCrossFill> {
public:
    TldCrossFill(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // The inherited EntName and Group are not used and stay empty.
    bool Border = true;
    bool Grid_On_Top = false;
    THorzGrid HorzGrid; // drawn on curve 1's scale
    TVertGrid VertGrid;
    TldBrush MidBrush; // the overlap of both fills: solid, red

    TldCrossCurve Curve1; // pen solid blue, brush clear blue, fills from the left
    TldCrossCurve Curve2; // pen solid green, brush clear green, fills from the right

    // The two point tables the column shows.
    QStringList CurveNames() const override { return {Curve1.EntName, Curve2.EntName}; }

    // The sample outlines of the preview (13 points each) inside R.
    static QVector<QPoint> SampleOutline1(const TRect &R, bool fillLeft2Right);
    static QVector<QPoint> SampleOutline2(const TRect &R, bool fillLeft2Right);

protected:
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldHLegend, ldColLegend}; }
    QStringList LegendNames() const override { return {Curve1.EntName, Curve2.EntName}; }
    void DescribeChildren(TColumnChildren &children) override;
    // In a current-version design, reversed scale ends are put in order and the
    // curve's direction flag inverted, so the picture stays the same.
    void ChildrenLoaded() override;

private:
    void DrawGrids(TCanvas &canvas, const TRect &R) const;
};

} // namespace wm
