#include "compile/wr_scale_bar.h"

#include "compile/wr_pixels.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "compile/wr_worm.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wm {

namespace {

// The borehole path of the deviated styles steps one depth unit, as the
// true-depth curve's does; a hole so deep that this would take more than this
// many points steps further, so that the path's memory stays bounded.
constexpr double kMaxPathSteps = 1000000.0;

// The deviated styles are labelled along their path in this many steps.
constexpr int kPathSteps = 10000;


// A tick end: the axis plus the offset in screen pixels scaled to the output.
int TickEnd(const TWRDraw &draw, int axis, double offset)
{
    const int ppi = ScreenPPI();
    return HeldPixel(double(axis) + HeldPixel(ppi > 0 ? offset * draw.DPI() / ppi : 0.0));
}

bool IsSurveyStyle(TScaleBarType style) { return style == sbSurvey || style == sbTVD || style == sbTVDabs; }

// One kind of tick of one page: its step and ends, the page limits and the
// label placement.
class TTickDrawer {
public:
    TTickDrawer(const TWRScaleBar &bar, TWRDraw &draw, int axis, double factor)
        : fBar(bar), fDraw(draw), fAxis(axis), fC(factor)
    {
        fH = draw.FStartDepth / fC;
        fE = bar.ScaleStyle == sbElevation || bar.ScaleStyle == sbSurvey ? draw.fKB / fC : 0.0;
        fO = std::min(draw.FTotalDepth, draw.CurrPage.Base);
        fM = std::max(draw.FStartDepth, draw.CurrPage.Top);
        // The label of the tick just above a page reaches into it where pages run
        // on; above the log's top there is no such tick: its label, kept inside
        // the body, would stand beside the top's ticks with a depth the log never
        // reaches.
        if (draw.Continuous && bar.MajTickInc > 0)
            fM = std::max(draw.FStartDepth, fM - bar.MajTickInc);
        if (bar.LblAngle > 0) {
            fAngle = 2;
            fLeftAlign = taCenter | taBaseline;
            fRightAlign = taCenter;
        } else if (bar.LblAngle < 0) {
            fAngle = 1;
            fLeftAlign = taCenter;
            fRightAlign = taCenter | taBaseline;
        } else {
            fAngle = 0;
            fLeftAlign = taRight;
            fRightAlign = taLeft;
        }
    }

    // The ticks of one kind at steps of inc (label units), ends left and right of
    // the axis (screen pixels), labelled or not.
    void Pass(double inc, double left, double right, bool labels, const TWorm *path)
    {
        if (!(inc > 0) || !std::isfinite(inc) || !(fDraw.FYScale > 0))
            return;
        // Ticks closer than a pixel would only fill the column, and a tiny step
        // would draw them by the million.
        const double spacing = inc * (path ? 1.0 : fC) / fDraw.FYScale * fDraw.DPI();
        if (!std::isfinite(spacing) || spacing < 1.0)
            return;
        fXL = TickEnd(fDraw, fAxis, left);
        fXR = TickEnd(fDraw, fAxis, right);
        fLabels = labels && fBar.PlotLabels;
        if (path)
            AlongPath(inc, *path);
        else
            Straight(inc);
    }

    // The labels of every pass, placed together and written.
    void WriteLabels() { fBar.WriteAlignedLabels(fDraw, fLabelsOfPage); }

private:
    void Tick(double depth, double label)
    {
        const int y = fDraw.DepthToPixels(depth);
        fBar.DrawLine(fDraw, fXL, y, fXR, y);
        Label(depth, label);
    }

    void Label(double depth, double label)
    {
        if (!fLabels)
            return;
        // Negative zero would be written with its sign.
        const double shown = (fBar.ScaleStyle == sbTVDabs ? -label : label) + 0.0;
        const QString text = labelText(shown);
        // The labels left and right of the axis stand side by side.
        if (fBar.LblLocation == llLeft || fBar.LblLocation == llBoth)
            fLabelsOfPage.push_back(fBar.AlignedLabel(fDraw, fXL, depth, fAngle, fLeftAlign, fBar.LblAdjust, text));
        if (fBar.LblLocation == llRight || fBar.LblLocation == llBoth) {
            fLabelsOfPage.push_back(fBar.AlignedLabel(fDraw, fXR, depth, fAngle, fRightAlign, fBar.LblAdjust, text));
            fLabelsOfPage.back().Label.Lane = 1;
        }
    }

    QString labelText(double value) const
    {
        return FormatLocal(QStringLiteral("%.*f"), {std::clamp(fBar.Decimals, 0, 18), value});
    }

    // How far below the page the ticks lie whose labels reach up into it: a
    // piece of a continuous log writes its part of those across the join.
    double labelReach() const
    {
        if (!fLabels || !fDraw.Canvas())
            return 0.0;
        TCanvas &canvas = *fDraw.Canvas();
        if (fAngle == 0)
            return fDraw.LabelReach(canvas.TextHeight(QStringLiteral("0")));
        // A turned label is as long as its text: no label is longer than the
        // largest value the page comes near, with a sign.
        const double largest = std::max({std::abs(fE), std::abs(fH), std::abs(fO / fC), std::abs(fM / fC)});
        return fDraw.LabelReach(canvas.TextWidth(labelText(-(largest + fBar.MajTickInc))));
    }

    // Depth and elevation: label u belongs to depth p x C, positions step by inc.
    void Straight(double inc)
    {
        double u0 = 0.0;
        double p0 = 0.0;
        double du = inc;
        if (fBar.ScaleStyle == sbDepth) {
            u0 = std::floor(fH / inc) * inc;
            p0 = u0;
        } else {
            u0 = std::floor((fE - fH) / inc) * inc;
            p0 = fE - u0;
            if (fBar.ScaleStyle == sbElevation)
                du = -inc;
        }
        // The ticks above the page are passed over, not walked through.
        const double skip = std::floor((fM / fC - p0) / inc) - 1.0;
        const double first = skip > 0 ? skip : 0.0;
        const double reach = labelReach();
        double last = -HUGE_VAL;
        for (qint64 n = 0;; ++n) {
            const double i = first + double(n);
            const double p = p0 + i * inc;
            // A position that no longer moves (a count beyond the precision of
            // doubles) would draw the same tick for ever.
            if (!(p * fC <= fO + reach) || !(p > last))
                break;
            last = p;
            if (p * fC > fO && p * fC <= fDraw.FTotalDepth)
                Label(p * fC, u0 + i * du);
            else if (p * fC >= fM && p * fC <= fO)
                Tick(p * fC, u0 + i * du);
        }
    }

    // Deviated styles: the path is walked from the page top in equal steps; a step
    // whose elevations enclose a multiple of inc gets that tick, placed between
    // the step's ends by their distances in elevation.
    void AlongPath(double inc, const TWorm &path)
    {
        const double top = fDraw.CurrPage.Top;
        const double S = fDraw.FTotalDepth / kPathSteps;
        double d0 = top;
        double e0 = path.Depth_To_Elevation(d0);
        // A value on the end of a step is also on the start of the next one: it
        // is one tick, drawn once.
        double lastDepth = std::nan("");
        double lastValue = std::nan("");
        for (int s = 1; s <= kPathSteps; ++s) {
            const double d1 = top + s * S;
            if (!(d1 <= fO))
                break;
            const double e1 = path.Depth_To_Elevation(d1);
            const double v = std::nearbyint((e1 + e0) / 2 / inc) * inc;
            if (v >= std::min(e0, e1) && v <= std::max(e0, e1)) {
                const double depth = InverseSquareBlend(d0, d1, v - e0, v - e1);
                if (depth != lastDepth || v != lastValue)
                    Tick(depth, v);
                lastDepth = depth;
                lastValue = v;
            }
            d0 = d1;
            e0 = e1;
        }
    }

    const TWRScaleBar &fBar;
    TWRDraw &fDraw;
    int fAxis;
    double fC;
    double fH = 0.0; // the log's top in label units
    double fE = 0.0; // the elevation base in label units
    double fO = 0.0; // the page's limits in depth
    double fM = 0.0;
    int fAngle = 0;
    unsigned fLeftAlign = taRight;
    unsigned fRightAlign = taLeft;
    int fXL = 0;
    int fXR = 0;
    bool fLabels = false;
    std::vector<TWRBodyRect::TAlignedLabel> fLabelsOfPage;
};

} // namespace

// ---- TWRScaleBar ------------------------------------------------------------------------------

TWRScaleBar::TWRScaleBar() { FGType = TWRGType::gScalebar; }

TWRScaleBar::~TWRScaleBar() = default;

double TWRScaleBar::ConversionFactor() const
{
    if (!Convert || (ScaleStyle != sbDepth && ScaleStyle != sbElevation))
        return 1.0;
    switch (ConvertIndex) {
    case 1: return 3.2808398950131235;
    case 2: return 0.3048000000012192;
    case 3: return 1.0 / CustomValue;
    default: return 1.0;
    }
}

std::shared_ptr<const TWorm> TWRScaleBar::BuildPath(const TPathKey &key) const
{
    if (!std::isfinite(key.TotalDepth))
        return nullptr;
    const double g = key.VertDip ? 90.0 : 0.0;
    auto worm = std::make_shared<TWorm>(std::max(1.0, key.TotalDepth / kMaxPathSteps), key.TotalDepth);
    TWormRec origin;
    origin.z = key.Origin;
    origin.Inclination = -g;
    worm->SetOrigin(origin);
    const int count = RecordCount(Data, TSurveyRecord::Size);
    for (int i = 0; i < count; ++i) {
        const TSurveyRecord r = RecordAt<TSurveyRecord>(Data, i);
        // Points of a damaged file that are no numbers cannot steer a path.
        if (std::isfinite(r.Depth) && std::isfinite(r.Azimuth) && std::isfinite(r.Dip))
            worm->Add_Survey_Point(r.Depth, r.Azimuth, r.Dip - g);
    }
    try {
        worm->BuildWorm();
    } catch (const Exception &) {
        return nullptr;
    }
    // Several drawings read the path at once: its search state is settled before
    // anyone else sees it, so that reading it writes nothing.
    worm->Depth_To_Elevation(0.0);
    return worm;
}

std::shared_ptr<const TWorm> TWRScaleBar::SurveyPath(const TWRDraw &draw) const
{
    if (!IsSurveyStyle(ScaleStyle) || RecordCount(Data, TSurveyRecord::Size) == 0)
        return nullptr;
    const TPathKey key{draw.FTotalDepth, ScaleStyle == sbSurvey ? draw.fKB : 0.0, VertDip, Data.size()};
    if (!draw.Changed) {
        const std::lock_guard<std::mutex> lock(fPathLock);
        if (fPath && fPathKey == key)
            return fPath;
    }
    std::shared_ptr<const TWorm> path = BuildPath(key);
    const std::lock_guard<std::mutex> lock(fPathLock);
    fPath = path;
    fPathKey = key;
    return path;
}

void TWRScaleBar::Draw(TWRDraw &draw)
{
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const int axis = HeldPixel(double(draw.UnitsToPixels(FBoundRect).Right) + draw.CurrPageRect.Left);
    const double top = std::max(draw.FStartDepth, draw.CurrPage.Top);
    const double base = std::min(draw.FTotalDepth, draw.CurrPage.Base);
    if (top > base)
        return;
    draw.SelectBodyRegion(cBodyWithMargin);
    canvas.Pen.Color = Qt::black;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Width = draw.ScalePenWidth(1);
    if (!HideAxis)
        DrawLine(draw, axis, draw.DepthToPixels(top), axis, draw.DepthToPixels(base));

    // A factor that is no finite number above 0 (a custom value of 0 or below, or
    // one that could not be read) has no label that belongs to any depth.
    const double C = ConversionFactor();
    if (std::isfinite(C) && C > 0) {
        const std::shared_ptr<const TWorm> path = SurveyPath(draw);
        draw.SetFont(Font, false);
        TTickDrawer ticks(*this, draw, axis, C);
        ticks.Pass(MajTickInc, MajTickLeft, MajTickRight, true, path.get());
        ticks.Pass(MinTickInc, MinTickLeft, MinTickRight, false, path.get());
        ticks.WriteLabels();
    }
    draw.UnselectClipRegion();
}

int TWRScaleBar::TallestLabel(const TWRDraw &draw) const
{
    if (!PlotLabels || !(MajTickInc > 0))
        return 0;
    const QFontMetrics metrics = draw.MeasureFont(Font);
    if (LblAngle == 0)
        return metrics.height();
    // No label is longer than the largest value the log comes near, with a
    // sign.
    const double C = ConversionFactor();
    const double factor = std::isfinite(C) && C > 0 ? C : 1.0;
    const double largest =
        std::max({std::abs(draw.FStartDepth), std::abs(draw.FTotalDepth), std::abs(draw.fKB)}) / factor + MajTickInc;
    return metrics.horizontalAdvance(
        FormatLocal(QStringLiteral("%.*f"), {std::clamp(Decimals, 0, 18), -largest}));
}

void TWRScaleBar::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Integer(TWRFlag::wrStyle, ScaleStyle)
        .Float(TWRFlag::wrMajorLeft, MajTickLeft)
        .Float(TWRFlag::wrMajorRight, MajTickRight)
        .Float(TWRFlag::wrMinorLeft, MinTickLeft)
        .Float(TWRFlag::wrMinorRight, MinTickRight)
        .Float(TWRFlag::wrMajorInc, MajTickInc)
        .Float(TWRFlag::wrMinorInc, MinTickInc)
        .Boolean(TWRFlag::wrPlotLabel, PlotLabels)
        .Integer(TWRFlag::wrLabel, LblLocation)
        .Integer(TWRFlag::wrAngle, LblAngle)
        .Boolean(TWRFlag::wrAdjust, LblAdjust)
        .Boolean(TWRFlag::wrVertDip, VertDip)
        .Font(Font)
        .Integer(TWRFlag::wrDecimals, Decimals)
        .Boolean(TWRFlag::wrConvert, Convert)
        .Integer(TWRFlag::wrIndex, ConvertIndex)
        .Float(TWRFlag::wrCustom, CustomValue);
}

void registerScaleBarClasses() { RegisterWRClass<TWRScaleBar>(QStringLiteral("TWRScaleBar")); }

} // namespace wm
