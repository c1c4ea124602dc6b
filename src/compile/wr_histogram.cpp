/*
 * Draws depth intervals as horizontal bars whose length follows a value on a linear or logarithmic
 * scale. Draw lays down the frame and background, settles a list of scale entries that is never
 * empty, then passes each bar through page clipping, entry lookup, CalcBarExtent and the chosen
 * fill. The grids go under or over the bars, so pen, brush and clip region are set again between
 * the stages. CalcBarExtent keeps no state, so other bar columns can share its geometry.
 */
#include "compile/wr_histogram.h"

#include "compile/wr_curve.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"
#include "foundation/hsv_color_conversion.h"


#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace wm {

namespace {

// How far beyond its column a bar may reach: outside any page at any
// resolution, and far inside the integer range.
constexpr double kFarPixels = 1000000.0;

// The entry of a bar: both ends of an entry belong to it.
const TScaleValue &entryOf(const std::vector<TScaleValue> &entries, double d)
{
    // The first match wins where entries meet: with 0..100 and 100..200, depth 100 takes the
    // first.
    for (const TScaleValue &e : entries)
        if (e.Top <= d && d <= e.Base)
            return e;
    // A depth no entry covers uses the first entry, so the list must not be empty; Draw sees to
    // that.
    return entries.front();
}

} // namespace

// ---- TWRHistAbstrct -------------------------------------------------------------------

void TWRHistAbstrct::CalcBarExtent(double Value, double Min, double Max, bool Linear, bool LeftMin,
                                   const TRect &Rect, int &Left, int &Right)
{
    const double W = double(Rect.Right) - double(Rect.Left);
    double h = 0;
    // A scale that cannot place a value gives no bar width, without dividing.
    if (ScaleCanPlace(Min, Max, Linear)) {
        // With W 200, a linear scale 50..150 puts 75 at 25 * 200 / 100 = 50 pixels, and 25 at -50,
        // outside the minimum edge. A logarithmic scale 1..100 puts 10 at 1 * 200 / 2 = 100.
        if (Linear)
            h = (Value - Min) * W / std::abs(Max - Min);
        else if (Value > 0)
            h = (std::log10(Value) - std::log10(Min)) * W / std::abs(std::log10(Max) - std::log10(Min));
    }
    // A NaN value ends here: clamp would let it through, and converting it to int is undefined.
    if (std::isnan(h))
        h = 0;
    // The column's own width is added so that the cap cannot shorten a bar that ends inside the
    // column. An infinite width is held here too.
    const double reach = kFarPixels + std::abs(W);
    const int width = int(Round(std::clamp(h, -reach, reach)));
    // For a Rect of 100..300 and a width of 50 this gives 100..150, or 250..300 with the minimum
    // at the right. A negative width leaves Left greater than Right.
    if (LeftMin) {
        Left = Rect.Left;
        Right = Rect.Left + width;
    } else {
        Right = Rect.Right;
        Left = Rect.Right - width;
    }
}

// ---- TWRHistogram ---------------------------------------------------------------------

TWRHistogram::TWRHistogram()
{
    FGType = TWRGType::gBarGraph;
}

void TWRHistogram::drawGrids(TWRDraw &draw, const TRect &r, double lo, double hi) const
{
    DrawHorzGrid(draw, r, HorzGrid, lo, hi, LeftMin);
    // This region is still selected on return; Draw releases it after either call.
    draw.SelectBodyRegion(cBodyBaseDepth);
    DrawVertGrid(draw, r, VertGrid);
}

void TWRHistogram::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    if (FillBG) {
        canvas.Pen.Style = psClear;
        canvas.SetSolidBrush(ToQColor(FillColor));
        canvas.Rectangle(r);
    }

    std::vector<TScaleValue> entries =
        ScaleStyle == ssTable ? ReadScaleValues(UserScale) : std::vector<TScaleValue>();
    // A table style without entries falls back to minVal..maxVal, as the manual style does. The
    // single entry spans the whole log.
    if (entries.empty()) {
        const bool automatic = ScaleStyle == ssAutomatic;
        entries.push_back(TScaleValue{draw.FStartDepth, draw.FTotalDepth, automatic ? DataMin : minVal,
                                      automatic ? DataMax : maxVal});
    }
    // The value grid follows the first entry's range, even where the table changes scale further
    // down.
    if (!Grid_On_Top) {
        drawGrids(draw, r, entries.front().Min, entries.front().Max);
        draw.UnselectClipRegion();
    }

    // The background left the pen clear, so the bars' pen has to be set after it.
    canvas.Pen.Style = Pen.Style;
    canvas.Pen.Color = ToQColor(Pen.Color);
    canvas.Pen.Width = draw.ScalePenWidth(Pen.Width);
    // Filled for csVariable alone; the loop dereferences it under the same test.
    std::optional<TDrawHSV> ramp;
    std::vector<TColorItem> colors;
    if (ColorStyle == csVariable) {
        ramp.emplace(canvas, minColor, maxColor, r.Right - r.Left, LeftMin);
    } else if (ColorStyle == csTable) {
        colors = ReadColorItems(ColorTable);
    } else {
        canvas.Brush.Bitmap = QImage();
        canvas.Brush.Style = BrushStyle;
        canvas.Brush.Color = ToQColor(BrushColor);
    }

    draw.SelectBodyRegion(cBodyBaseDepth);
    const int count = RecordCount(Data, TBarRecord::Size);
    for (int i = 0; i < count; ++i) {
        const TBarRecord bar = RecordAt<TBarRecord>(Data, i);
        // A NaN Value is not skipped: CalcBarExtent gives that bar no width.
        if (std::isnan(bar.Top) || std::isnan(bar.Base))
            continue;
        int top = 0;
        int bottom = 0;
        switch (CheckLimits(bar.Top, bar.Base, draw)) {
        case clOutside: continue;
        case clInside:
            top = draw.DepthToPixels(bar.Top);
            bottom = draw.DepthToPixels(bar.Base);
            break;
        case clTopCut:
            top = draw.BodyRect.Top;
            bottom = draw.DepthToPixels(bar.Base);
            break;
        case clBaseCut:
            top = draw.DepthToPixels(bar.Top);
            bottom = draw.DepthToPixels(draw.CurrPage.Base);
            break;
        case clTopBaseCut:
            top = draw.BodyRect.Top;
            bottom = draw.BodyRect.Bottom;
            break;
        }
        // The top depth alone picks the scale: a bar 90..120 over entries 0..100 and 100..200 is
        // measured wholly on the first.
        const TScaleValue &entry = entryOf(entries, bar.Top);
        int left = 0;
        int right = 0;
        CalcBarExtent(bar.Value, entry.Min, entry.Max, linear, LeftMin, r, left, right);
        // Just the value end moves. In a column 100..300, a right end of 80 becomes 100, leaving
        // no width. The max keeps clamp's bounds in order if the column's edges are crossed.
        if (Truncate) {
            if (LeftMin)
                right = std::clamp(right, r.Left, std::max(r.Left, r.Right));
            else
                left = std::clamp(left, r.Left, std::max(r.Left, r.Right));
        }
        const TRect box{left, top, right, bottom};

        if (ColorStyle == csVariable) {
            if (OneColor)
                ramp->DrawOneColorRect(box);
            else
                ramp->DrawRect(box);
        } else if (ColorStyle == csTable) {
            // Values outside every range, NaN included, keep the brush colour; where ranges
            // overlap, the first listed wins.
            TColor color = BrushColor;
            for (const TColorItem &item : colors)
                if (item.Min <= bar.Value && bar.Value <= item.Max) {
                    color = item.Color;
                    break;
                }
            canvas.SetSolidBrush(ToQColor(color));
            canvas.Rectangle(box);
        } else {
            canvas.Rectangle(box);
        }
        // The single colour style needs no second pass, as its Rectangle call already uses the
        // column's pen, whatever Border says. The clear brush keeps the fill visible under the
        // outline.
        if (Border && (ColorStyle == csVariable || ColorStyle == csTable)) {
            canvas.Pen.Style = Pen.Style;
            canvas.Pen.Color = ToQColor(Pen.Color);
            canvas.Pen.Width = draw.ScalePenWidth(Pen.Width);
            canvas.Brush.Style = bsClear;
            canvas.Rectangle(box);
        }
    }

    if (Grid_On_Top)
        drawGrids(draw, r, entries.front().Min, entries.front().Max);
    draw.UnselectClipRegion();
}

TWRValueScaleRefs TWRHistogram::valueScale()
{
    // The order must match the fields of TWRValueScaleRefs: swapping two members of the same type,
    // such as minVal and DataMin, would still compile.
    return {LeftMin, minVal, maxVal, DataMin, DataMax, linear, ColorStyle, UserScale, ColorTable, HorzGrid, VertGrid};
}

void TWRHistogram::DescribeProperties(TWRProperties &properties)
{
    TWRHistAbstrct::DescribeProperties(properties);
    const TWRValueScaleRefs scale = valueScale();
    DescribeValueRange(properties, scale);
    properties.Color(TWRFlag::wrBackground, FillColor)
        .Boolean(TWRFlag::wrFillBG, FillBG)
        .Boolean(TWRFlag::wrGridOnTop, Grid_On_Top)
        .Integer(TWRFlag::wrColorStyle, ColorStyle)
        .Color(TWRFlag::wrMinColor, minColor)
        .Color(TWRFlag::wrMaxColor, maxColor)
        .Boolean(TWRFlag::wrOneColor, OneColor)
        .Integer(TWRFlag::wrScaleStyle, ScaleStyle)
        .Boolean(TWRFlag::wrTruncate, Truncate);
    DescribeScaleTablesAndGrids(properties, scale);
}

// The name must stay equal to what ClassName() returns.
void registerHistogramClasses() { RegisterWRClass<TWRHistogram>(QStringLiteral("TWRHistogram")); }

} // namespace wm
