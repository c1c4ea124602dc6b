#pragma once
// Three body columns that need little data of their own: the water level column
// (TldAquifer, "AQUIFER"), which marks each measured level with an inverted
// triangle and a level line and may fill and outline the water-bearing interval
// below it; the fracture column (TldFracture, "FRACTURE"), which draws fractures
// as lines tilted by their apparent dip, optionally as wide as their aperture and
// as long as their radius; and the outline column (TldOutline, "OUTLINE"), an
// empty framed box over the whole depth range, optionally filled. EntName names
// the table of the water levels or fractures; the compiler copies the settings
// into the compiled columns.
//
// All three read their elements in document order, a child that comes twice
// giving its last value.
#include "design/ld_body.h"
#include "design/ld_legends.h"
#include "foundation/color_names.h"
#include "resources/wr_types.h"
#include "resources/xml_props.h"

#include <memory>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldAquifer{39};
inline constexpr DesignType ldFracture{40};
inline constexpr DesignType ldOutline{44};

// ---- Water level ("AQUIFER") ------------------------------------------------------------------

class TldAquifer : public TldKind<TldAquifer, TldBody, ldAquifer> {
public:
    // Background yellow (the solid fill), Foreground blue (triangle and level line).
    TldAquifer(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    bool Border = true;     // the column's outline
    bool LineToBase = true; // a line down to the interval's base, and one across it
    TldPen Pen;             // of those lines: solid, black, width 1
    // ftStock: solid in Background; ftDunmarch: the pattern of the level's keyword;
    // ftBitmap and ftNone: no fill.
    TWRFillType Fill = TWRFillType::ftDunmarch;
    bool FillSymbol = false; // the triangle is filled

    // The element keeps "LOCATION" as its last child.
    bool SaveToXML(TXmlNode Node) override;
    // Location brought up to date, then the dialog; applied changes refresh the
    // item's row in the designer's item list.
    bool ModifyProperties() override;

protected:
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    void DescribeChildren(TColumnChildren &children) override;
    bool LastOfANameCounts() const override { return true; }
};

// ---- Fracture ("FRACTURE") --------------------------------------------------------------------

class TldFracture : public TldKind<TldFracture, TldBody, ldFracture> {
public:
    using TldKind::TldKind;

    bool Border = true;
    int ProjectedAzi = 90; // azimuth of the projection plane, degrees
    int FixedWidth = 1;    // line width when the apertures do not give it
    bool ScaleAperture = false;
    double MinAperture = 0.0; // mapped onto widths 1 to 10
    double MaxAperture = 10.0;
    bool ScaleRadius = false;
    double MinRadius = 0.0; // mapped onto the line lengths
    double MaxRadius = 100.0;
    bool ColumnColor = false; // each fracture in its record's colour
    // The colour of every fracture otherwise. It is the column's own and hides the
    // item's Foreground, which a fracture column does not store.
    TColor Foreground = clBlack;
    bool DipHorizontal = true; // dips from the horizontal; false: from the vertical

    // Location brought up to date, then the dialog.
    bool ModifyProperties() override;

protected:
    // Ten sample fractures of fixed directions, widths and colours.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    void DescribeChildren(TColumnChildren &children) override;
    bool LastOfANameCounts() const override { return true; }
};

// ---- Outline ("OUTLINE") ----------------------------------------------------------------------

class TldOutline : public TldKind<TldOutline, TldBody, ldOutline> {
public:
    using TldKind::TldKind;

    TldPen Pen; // of the frame: solid, black, width 0; a wave is not previewed
    // Fill the box. The outline's own, hiding the item's FillBG.
    bool FillBG = false;
    TColor FillColor = clSilver;

    // Location brought up to date, then the dialog; applied changes refresh the
    // item's row in the designer's item list.
    bool ModifyProperties() override;

protected:
    // The fill when asked, then the four sides with one dash pattern running round.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    void DescribeChildren(TColumnChildren &children) override;
    bool LastOfANameCounts() const override { return true; }
};


} // namespace wm
