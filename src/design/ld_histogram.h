#pragma once
// The two body columns of interval values (top, base, value): a bar graph, one
// horizontal bar per interval whose length shows the value on a linear or
// logarithmic scale, and a values column that prints the same values as numbers,
// optionally coloured by value. Both keep their settings for the compiler, draw
// sample bars or numbers as their designer preview and store themselves as one
// element of the design file.
#include "design/ld_body.h"
#include "design/ld_legends.h"
#include "design/ld_types.h"
#include "resources/grids.h"
#include "resources/xml_props.h"

#include <QString>

#include <memory>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldHistogram{9};
inline constexpr DesignType ldHistValues{22};

// The bar graph kinds, which offer each other their group names.
inline constexpr TDesignTypes BarGraphTypes{ldHistogram, ldHistValues};

// ---- Bar graph ("HISTOGRAM") ---------------------------------------------------------------

class TldHistogram : public TldKind<TldHistogram, TldBody, ldHistogram> {
public:
    TldHistogram(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // Foreground is the frame colour; FillBG and Background fill the column behind
    // the bars (yellow, off). EntName names the interval table.
    bool minLeft = true; // bars grow from the left edge
    double minVal = 0.0;
    double maxVal = 100.0;
    bool linear = true;
    TldBrush ldBrush; // bar fill: solid, navy
    TldPen ldPen;     // bar outline: solid, navy, width 0
    THorzGrid HorzGrid;
    TVertGrid VertGrid;
    bool Border = true;
    bool Grid_On_Top = false;
    TColorStyle ColorStyle = csSingle;
    QString TableName; // colour table of csTable
    TColor minColor = clNavy;
    TColor maxColor = clRed;
    // With a ramp: each bar in the one ramp colour of its value.
    bool OneColor = false;
    TScaleStyle ScaleStyle = ssManual;
    bool Truncate = true; // clip values to the scale

    // Also reads VALUECOLOR of older files, which is no longer written.
    bool LoadFromXML(const TXmlNode &Node) override;

protected:
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldHLegend, ldColLegend}; }
    void DescribeChildren(TColumnChildren &children) override;
    // Reversed scale ends are put in order; the direction flag stays.
    void ChildrenLoaded() override;

private:
    bool fLoading = false; // while reading: the older children are described too
};

// ---- Bar graph values ("HISTOGRAMVALUE") ---------------------------------------------------

class TldHistText : public TldKind<TldHistText, TldBody, ldHistValues> {
public:
    TldHistText(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // Font is the text font (the last used font); Background the opaque text
    // background (white). EntName names the interval table.
    bool Border = true;
    int Decimals = 1;
    bool OpaqueBG = true;
    // Text alignment flags: 0 left, 2 right, 6 centre.
    int Align = 0;
    // csVariable: a ramp from MinColor to MaxColor over MinVal..MaxVal; csTable: the
    // colour table of the column's name.
    TColorStyle ColorStyle = csSingle;
    bool AutoSize = false; // the ramp's range comes from the data
    TColor MinColor = clNavy;
    TColor MaxColor = clRed;
    double MinVal = 0.0;
    double MaxVal = 100.0;

    // Also reads VALUECOLOR of older files, which is no longer written.
    bool LoadFromXML(const TXmlNode &Node) override;

protected:
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    void DescribeChildren(TColumnChildren &children) override;

private:
    bool fLoading = false;
};

} // namespace wm
