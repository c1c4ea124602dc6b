#pragma once
// Three body columns whose look comes almost wholly from their data table (the
// one EntName names): a pattern percent column (TldPatternPercent, "PATTERN"),
// which shows the components of each interval side by side in proportion to
// their percentages; a symbol column (TldSymbolColumn, "SYMBOL"), which places
// library symbols at depths or over intervals; and a fill bar column
// (TldFillColumn, "FILL"), which fills each interval with one pattern and colour.
// They keep only a frame switch (and the fill column its brush, outline colour
// and group) for the compiler, draw a fixed sample as their designer preview and
// store themselves as one element of the design file.
#include "design/ld_body.h"
#include "design/ld_legends.h"
#include "design/ld_types.h"
#include "resources/xml_props.h"

#include <memory>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldFillCol{10};
inline constexpr DesignType ldPatPerc{12};
inline constexpr DesignType ldSymCol{13};

// ---- Pattern percent and symbol columns ------------------------------------------------------

// What the two share: a name, a frame switch and no group; a "GROUP" child of
// their element is passed over.
class TldFramedColumn : public TldBody {
public:
    bool Border = true; // frame around the column

protected:
    using TldBody::TldBody;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    void DescribeChildren(TColumnChildren &children) override;
    bool AddsGroupOnApply() const override { return false; }
};

// "PATTERN"
class TldPatternPercent : public TldKind<TldPatternPercent, TldFramedColumn, ldPatPerc> {
public:
    using TldKind::TldKind;

protected:
    // Three bands of stock fills: limestone on aqua, sand on yellow, granite on
    // green; then the outline when Border.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
};

// "SYMBOL"
class TldSymbolColumn : public TldKind<TldSymbolColumn, TldFramedColumn, ldSymCol> {
public:
    using TldKind::TldKind;

protected:
    // A yellow circle with a black cross through its centre, its radius a sixth of
    // the column's smaller side; then the outline when Border.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
};

// ---- Fill bar column ("FILL") -----------------------------------------------------------------

class TldFillColumn : public TldKind<TldFillColumn, TldBody, ldFillCol> {
public:
    using TldKind::TldKind;

    // Foreground is the outline colour of the filled intervals (black), Group the
    // column's group; both are the base's fields.
    bool Border = true;                  // frame around the column
    TldBrush ldBrush{bsSolid, clMaroon}; // fill pattern and fill colour

protected:
    // The middle third of the column in the brush, outlined in Foreground; then
    // the outline in black when Border.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    // The outline colour is stored as its colour value in decimal.
    void DescribeChildren(TColumnChildren &children) override;
};


} // namespace wm
