#pragma once
// The three body columns that write text from data tables against depth: point
// texts, each at its depth (TldTextColumn, "TEXT"); the text of each interval
// turned along the interval, optionally on a coloured band between end marks
// (TldVerticalText, "VERTTEXT"); and the text of each interval as a block placed
// in it, optionally framed by a sample box and headed by the interval's depths or
// elevations (TldIntervalText, "INTERVALTEXT"). EntName names the data table,
// Group the group the column belongs to; the compiler copies the settings into
// the compiled columns. Each keeps its text font in Font, the settings' last
// used font when made.
#include "design/ld_body.h"
#include "design/ld_legends.h"
#include "design/ld_types.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldTextCol{11};
inline constexpr DesignType ldVertText{23};
inline constexpr DesignType ldIntervalText{33};

// What the three share: their children are read in file order and of several
// children of one name the last one counts.
class TldTextBody : public TldBody {
public:
    TldTextBody(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);
    bool LoadFromXML(const TXmlNode &Node) override;

protected:
    TDesignTypes LegendTypes() const override { return {ldColLegend}; }
    // True while LoadFromXML reads: children that are read but never written are
    // described only then.
    bool Loading() const { return fLoading; }

private:
    bool fLoading = false;
};

class TldTextColumn : public TldKind<TldTextColumn, TldTextBody, ldTextCol> {
public:
    using TldKind::TldKind;

    // The bit that draws without clipping; set by the constructor, dropped when read.
    static constexpr int NoClip = 256;

    bool Border = true;
    // Text-drawing flags: 0 left, 1 centred, 2 right, plus NoClip.
    int Alignment = NoClip;
    // A text against its depth: 0 below it, 1 centred on it, 2 above it.
    std::uint8_t DepthAlign = 0;
    double Margin = 0.05; // inches, left and right
    bool ForceBaseLine = false;

protected:
    // "Text Column" with the alignment, cut with an ellipsis, a quarter inch down.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    void DescribeChildren(TColumnChildren &children) override;
};

class TldVerticalText : public TldKind<TldVerticalText, TldTextBody, ldVertText> {
public:
    using TldKind::TldKind;

    // Background is the band colour.
    bool Border = true;
    bool Down = true; // reads downwards, else upwards
    bool Arrows = true;
    TArrowStyle ArrowStyle = asArrow;
    bool PlotToEdge = false;
    bool ItemBorder = false; // lines at each interval's top and base
    bool Transparent = false; // no band
    int Justify = 1;          // 0 reading start, 1 centred, 2 reading end
    bool ForceLarger = false; // a text longer than its interval is still drawn

protected:
    // The turned sample on its band between the end marks, 24 pixels off the
    // preview's top and bottom.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    void DescribeChildren(TColumnChildren &children) override;
    // Files of older versions said "FILLBG" false for a column without a band:
    // that wins over "TRANSPARENT" and "BACKGROUND".
    void ChildrenLoaded() override;

private:
    bool fNoFill = false; // "FILLBG" false was read
};

class TldIntervalText : public TldKind<TldIntervalText, TldTextBody, ldIntervalText> {
public:
    using TldKind::TldKind;

    bool Border = true;
    std::uint8_t VAlign = 1; // a block in its interval: 0 top, 1 middle, 2 bottom
    std::uint8_t HAlign = 1; // 0 left, 1 centred, 2 right
    bool SampleBox = true;   // lines at each interval's top and base
    double Margin = 0.0625;  // inches
    bool AutoOffset = false; // blocks pushed apart so that they do not overlap
    bool ForceBaseline = false;
    bool IncludeDepthLabel = false;
    bool IncludeElevLabel = false;

protected:
    // A sample interval across the middle third with its text, labels and box.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    void DescribeChildren(TColumnChildren &children) override;
};


} // namespace wm
