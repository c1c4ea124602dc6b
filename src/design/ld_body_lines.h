#pragma once
// The body items that are lines rather than filled columns: the vertical line
// through the whole body (TldVertLine, "VERTLINE"), the column of horizontal lines
// at regular depth or elevation steps and at the depths of a table (TldHorzLine,
// "HORZLINE"), and the depth scale with its axis, ticks and labels (TldScalebar,
// "SCALEBAR"). The vertical line and the scale bar can only be moved sideways,
// never resized; the horizontal line resizes from its two ends.
//
// The scale bar keeps its place as Xpos, the axis in screen pixels at zoom 1; its
// control covers the axis, the ticks and the labels, and its stored location is
// derived from Xpos whenever it is saved, so the designer's zoom never enters the
// file.
#include "design/ld_body.h"
#include "design/ld_types.h"
#include "resources/xml_props.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldScaleBar{7};
inline constexpr DesignType ldBodyLine{14};
inline constexpr DesignType ldHorzLine{26};

// A body item that is only ever moved: every point of it grabs the whole item.
class TldAbsBodyLine : public TldBody {
public:
    using TldBody::TldBody;
    TGrabber SetGrabber(int X, int Y) override;

protected:
    bool AddsGroupOnApply() const override { return false; }
};

// ---- Vertical line ("VERTLINE") ----------------------------------------------------------

class TldVertLine : public TldKind<TldVertLine, TldAbsBodyLine, ldBodyLine> {
public:
    using TldKind::TldKind;

    // Three markers down the line: top, middle and bottom of R's left edge.
    void DrawHandles(TCanvas &canvas, const TRect &R) override;
    // "Body Line: [left]" in display units.
    QString BuildHint() override;
    // One line: the left edge in display units.
    void ReportLocation(QStringList &S) override;
    // The outline as a line from its bottom-left to its top-right corner.
    void DrawXOR() override;
    // A line has no name: whatever the element holds, it loads without one.
    bool LoadFromXML(const TXmlNode &Node) override;

    bool IgnoreMargins = false; // the compiled line runs through the body margins
    TldPen ldPen;               // all zero: solid, black, width 0, straight

protected:
    // The line down the left edge of R in the pen's style, colour and width.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    void DescribeChildren(TColumnChildren &children) override;
};

// ---- Horizontal lines ("HORZLINE") -----------------------------------------------------

class TldHorzLine : public TldKind<TldHorzLine, TldBody, ldHorzLine> {
public:
    TldHorzLine(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // Near the left end of the middle line gLeft, near its right end gRight,
    // elsewhere gMove.
    TGrabber SetGrabber(int X, int Y) override;
    // Two markers at the ends of the middle line.
    void DrawHandles(TCanvas &canvas, const TRect &R) override;
    // "name: [left, right]" in display units; "Horizontal Line" without a name.
    QString BuildHint() override;
    // The outline collapsed to a line at its middle height.
    void DrawXOR() override;

    // EntName names the table whose depths also get lines; Group is kept.
    TldPen ldPen;               // solid, black, width 0, straight
    bool AutoInterval = false;  // lines at regular steps
    double Interval = 50.0;     // the step, depth units
    bool UseDepth = true;       // steps at round depths, else at round elevations

protected:
    // One line across the middle height of R, wavy when the pen is.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    void DescribeChildren(TColumnChildren &children) override;
    bool AddsGroupOnApply() const override { return false; }
};

// ---- Scale bar ("SCALEBAR") -------------------------------------------------------------

class TldScalebar : public TldKind<TldScalebar, TldAbsBodyLine, ldScaleBar> {
public:
    // The label font is the settings' last used font.
    TldScalebar(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    // Three markers on the axis: top, middle and bottom of R.
    void DrawHandles(TCanvas &canvas, const TRect &R) override;
    // "name: [axis]" in display units; "Scalebar" without a name.
    QString BuildHint() override;
    // One line: the axis in inches, whatever the display unit.
    void ReportLocation(QStringList &S) override;
    // "LOCATION" sets Xpos; the item is then placed around its axis.
    bool LoadFromXML(const TXmlNode &Node) override;
    // The control around the axis at the controller's zoom, wide enough for the
    // ticks and the labels. Without a surface only Location.Left follows Xpos.
    void UpdateBounds() override;
    // Moves the axis by the horizontal offset (pixels at the zoom).
    void OffsetPosition(const QPoint &Offset) override;
    // R is the whole control at the current zoom (the insert tool's rectangle or
    // a snapped move): the axis follows its left edge, so Xpos stays the axis at
    // zoom 1.
    void SetPosition(const TRect &R) override;

    // The axis, screen pixels at zoom 1.
    int Xpos = 0;
    TScaleBarType ScaleStyle = sbDepth;
    // Tick ends relative to the axis, screen pixels (negative: left of it).
    double MajTickLeft = 0.0;
    double MajTickRight = 10.0;
    double MinTickLeft = 0.0;
    double MinTickRight = 5.0;
    // Tick steps, depth units; the labels step with the major ticks.
    double MajTickInc = 100.0;
    double MinTickInc = 20.0;
    bool PlotLabels = true;
    TLblLocation LblLocation = llRight;
    // 0 level labels, 90 reading upward, -90 reading downward.
    int LblAngle = 0;
    bool LblAdjust = false;
    bool VertDip = true;        // survey dips from the vertical
    int Decimals = 0;
    bool Convert = false;
    // 1 feet to metres, 2 metres to feet, 3 CustomValue, otherwise no conversion.
    int ConvertIndex = 1;
    double CustomValue = 2.54;
    bool HideAxis = false;

    // The label conversion factor of ConvertIndex (1 when Convert is off).
    double ConversionFactor() const;
    // A label value in "%.*f" with Decimals (held to 0..18).
    QString LabelText(double value) const;
    // Pixels the control reaches left of the axis (negative when it reaches left)
    // and right of it, at the current zoom.
    int LeftExtent() const;
    int RightExtent() const;
    // The axis in the item's client coordinates on its own surface.
    int AxisClientX() const;

protected:
    // Axis, ticks and sample labels; the labels are sample values, not depths.
    void DrawColumn(TCanvas &ACanvas, const TRect &R) override;
    void DescribeChildren(TColumnChildren &children) override;
    // Location is (Xpos, 0, Xpos, control height) in design units.
    void RefreshLocationForSaving() override;

private:
    // The sample label's width plus a quarter of its height (turned labels
    // exchange the two), in the label font at the zoom.
    int LabelReach() const;
    // The axis x of a preview on the canvas Draw was given.
    int PreviewAxis() const;
};


} // namespace wm
