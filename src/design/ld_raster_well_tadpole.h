#pragma once
// Three body columns with drawings of their own.
//
// The bitmap column (TldRasterColumn, "RASTER") shows pictures, scanned cores or
// older paper logs, stretched over the intervals of a picture table, linked by
// file name or embedded in the compiled log.
//
// The well construction column (TldWellColumn, "WELL") draws the casing, screens,
// seals and backfill of a well scaled to their diameters, optionally with the
// descriptions beside the drawing joined to their intervals by leader lines.
//
// The tadpole column (TldTadpole, "TADPOLE") draws dip and azimuth measurements as
// tadpoles placed by dip on a 0 to 90 degree scale.
//
// EntName names the data table of each; the compiler copies the settings into
// the compiled columns. None of the three keeps a group.
#include "design/ld_body.h"
#include "design/ld_legends.h"
#include "foundation/color_names.h"
#include "platform/canvas.h"
#include "resources/grids.h"
#include "resources/xml_props.h"

#include <QPoint>

#include <cstdint>
#include <memory>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldBMPCol{15};
inline constexpr DesignType ldWellCol{16};
inline constexpr DesignType ldTadpole{32};

// One tadpole around centre: a circle of radius max(size / 2, 1) pixels in the
// colour, pen width 2, filled for style 0, open for style 1, open with its two
// diagonals (reaching 0.707 of the radius each way) for style 2 (any other
// style draws open), and a tail from the circle's edge out to twice the radius
// pointing at the azimuth, in degrees clockwise from straight up. The pen and
// brush of the canvas are left changed.
void DrawTadpoleSymbol(TCanvas &canvas, const QPoint &centre, int size, TColor color, int style, double azimuth);

// ---- Bitmap column ("RASTER") ------------------------------------------------------------

class TldRasterColumn : public TldKind<TldRasterColumn, TldBody, ldBMPCol> {
public:
    using TldKind::TldKind;

    // Foreground is the outline colour of each picture (black).
    bool Border = true;    // "Frame around column"
    bool Stretch = false;  // fill the interval and the column width; off keeps the aspect ratio
    bool Frame = true;     // outline each picture in Foreground
    bool Imbed = true;     // embed the pictures; off links them by file name
    bool ClipWidth = true; // "Clip to column"

protected:
    // A yellow sample picture with the word "Picture" under a quarter inch,
    // stretched, cut to two thirds or kept square as the settings say; nothing
    // at all in a rectangle without area.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    void DescribeChildren(TColumnChildren &children) override;
    bool AddsGroupOnApply() const override { return false; }
};

// ---- Well construction column ("WELL") ---------------------------------------------------

class TldWellColumn : public TldKind<TldWellColumn, TldBody, ldWellCol> {
public:
    // Labels is the settings' last used font.
    TldWellColumn(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    bool Border = true;
    // The diameter that spans the whole drawing width: the scale of every
    // diameter and offset of the data.
    double Diameter = 12.0;
    // Inches kept free on both sides of the drawing and of the text area.
    double Margin = 0.0625;
    bool PlotText = false; // "Plot Labels"
    // Percent of the column width the drawing takes when labels are written.
    int Split = 60;
    bool PlotLeaders = true;
    TldPen Leaders; // solid, black, width 0, straight
    TCanvasFont Labels; // the descriptions' font
    bool Arrows = true;
    bool ForceBaseLine = false; // lines at the column's top and base
    bool MoveUp = true; // labels past the log's bottom move up above it

    // The control font as the base sets it, and the same on Labels.
    void ChangeFonts(const QString &AName, int ASize, TColor AColor, TFontStyles AStyle) override;

protected:
    // Sand-filled casing blocks over granite-filled strips; with PlotText two
    // sample labels beside (or over) them, with leaders and arrows as set.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    // "FOREGROUND" is written but never read: a loaded well column draws in black.
    void DescribeChildren(TColumnChildren &children) override;
    void ChildrenLoaded() override { Foreground = clBlack; }
    bool AddsGroupOnApply() const override { return false; }
};

// ---- Tadpole column ("TADPOLE") ----------------------------------------------------------

class TldTadpole : public TldKind<TldTadpole, TldBody, ldTadpole> {
public:
    using TldKind::TldKind;

    bool Border = true;
    double Size = 0.2; // inches, the fixed symbol size
    THorzGrid HorzGrid; // the dip grid, 0 to 90
    TVertGrid VertGrid;
    // 0 solid, 1 circle, 2 crossed circle.
    std::uint8_t Style = 0;
    bool Scale = false; // size from the value between MinSize and MaxSize
    double MinSize = 0.1; // inches
    double MaxSize = 0.25;
    bool ValueColor = false; // colour from the data rows
    // The fixed colour, and the colour of rows without one. The column's own:
    // the inherited Foreground is not used by a tadpole column.
    TColor Foreground = clNavy;

protected:
    // Grids, then nine tadpoles on the curve preview's sample outline, turning
    // with the height and, with Scale, growing from left to right.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    void DescribeChildren(TColumnChildren &children) override;
    bool AddsGroupOnApply() const override { return false; }
};


} // namespace wm
