/*
 * Draws three kinds of body column on the current page and describes their stored settings: two
 * filled curves, lines across the column, and dip symbols with tails. Each Draw gets its column
 * rectangle from DrawFrame and stops there when there is no canvas. It then turns depths into
 * pixel rows with DepthToPixels and pairs SelectBodyRegion with UnselectClipRegion around the
 * parts that must stay inside the body. Each DescribeProperties runs the base class first and then
 * adds its own tags. The curves borrow ScaleCanPlace and ScalePixel, and leave the painting to
 * TWRCrossDraw.
 */
#include "compile/wr_cross_fill.h"

#include "compile/wr_curve.h"
#include "compile/wr_curve_engines.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"
#include "foundation/dn_records.h"


#include <algorithm>
#include <cmath>

namespace wm {

namespace {

void setCanvasPen(TCanvas &canvas, TPenStyle style, TColor color, int width)
{
    canvas.Pen.Style = style;
    canvas.Pen.Color = ToQColor(color);
    canvas.Pen.Width = width;
}

// The scale a curve draws on: the compiler's automatic range when it has one,
// else the fixed one.
void curveScale(const TWRCrossCurve &curve, double &lo, double &hi)
{
    // The range must exceed 1e-7 in absolute terms, whatever the unit: data running from 2e-8 to
    // 5e-8 counts as flat and takes the fixed scale.
    if (curve.ScaleStyle == ssAutomatic && std::abs(curve.DataMin - curve.DataMax) > 1e-7) {
        lo = curve.DataMin;
        hi = curve.DataMax;
    } else {
        lo = curve.MinVal;
        hi = curve.MaxVal;
    }
}

TCrossCurveSettings drawSettingsOf(const TWRCrossCurve &curve)
{
    return TCrossCurveSettings{curve.PlotLine, curve.Pen, TldBrush{curve.BrushStyle, curve.BrushColor},
                               curve.FillLeft2Right};
}

// The tags of one curve's settings in the stream, in the order they are written.
struct TCrossCurveTags {
    TWRFlag Data, Name, MinLeft, MinValue, MaxValue, Linear, PlotLine, Pen, BrushStyle, BrushColor, Left2Right,
        Style;
};

// Entry 0 serves Curve1 and entry 1 Curve2. The values are matched to the fields by position and
// share one type, so two swapped tags would still compile but would tie a setting to the wrong
// tag.
constexpr TCrossCurveTags kCurveTags[2] = {
    {TWRFlag::wrData1, TWRFlag::wrName, TWRFlag::wrMinLeft1, TWRFlag::wrMinValue1, TWRFlag::wrMaxValue1,
     TWRFlag::wrLinear, TWRFlag::wrPlotLine1, TWRFlag::wrPen, TWRFlag::wrBrushStyle1, TWRFlag::wrBrushColor1,
     TWRFlag::wrLeft2Right, TWRFlag::wrStyle},
    {TWRFlag::wrData2, TWRFlag::wrName2, TWRFlag::wrMinLeft2, TWRFlag::wrMinValue2, TWRFlag::wrMaxValue2,
     TWRFlag::wrLinear2, TWRFlag::wrPlotLine2, TWRFlag::wrPen2, TWRFlag::wrBrushStyle2, TWRFlag::wrBrushColor2,
     TWRFlag::wrLeft2Right2, TWRFlag::wrStyle2},
};

void describeCurve(TWRProperties &properties, TWRCrossCurve &curve, const TCrossCurveTags &tags)
{
    properties.Records(tags.Data, curve.Data)
        .String(tags.Name, curve.EntName)
        .Boolean(tags.MinLeft, curve.MinLeft)
        .Float(tags.MinValue, curve.MinVal)
        .Float(tags.MaxValue, curve.MaxVal)
        .Boolean(tags.Linear, curve.Linear)
        .Boolean(tags.PlotLine, curve.PlotLine)
        .Pen(tags.Pen, curve.Pen)
        .BrushStyle(tags.BrushStyle, curve.BrushStyle)
        .Color(tags.BrushColor, curve.BrushColor)
        .Boolean(tags.Left2Right, curve.FillLeft2Right)
        .Integer(tags.Style, curve.ScaleStyle);
}

} // namespace

// ---- TWRCrossFill ---------------------------------------------------------------------

TWRCrossFill::TWRCrossFill()
{
    FGType = TWRGType::gCrossFill;
}

void TWRCrossFill::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
    curveScale(Curve1, min1, max1);
    curveScale(Curve2, min2, max2);

    // Runs once per Draw, before the curves or after them. The value grid follows Curve1's scale
    // and direction alone, so Curve2 cannot be read against it when its scale differs.
    const auto drawGrids = [&] {
        DrawHorzGrid(draw, r, HorzGrid, min1, max1, Curve1.MinLeft);
        draw.SelectBodyRegion(cBodyBaseDepth);
        DrawVertGrid(draw, r, VertGrid);
        draw.UnselectClipRegion();
    };
    if (!Grid_On_Top)
        drawGrids();

    TCrossDrawSettings settings;
    settings.Column = r;
    settings.Curve1 = drawSettingsOf(Curve1);
    settings.Curve2 = drawSettingsOf(Curve2);
    settings.Brush = TldBrush{BrushStyle, BrushColor};
    TWRCrossDraw cross(draw, settings);

    // Collects the last usable record above the page, those on it and the first one below, so the
    // line runs through both page edges. On a page from 100 to 200, depths 80, 95, 120, 180, 210
    // and 230 give points at 95, 120, 180 and 210.
    const auto readCurve = [&](const TWRCrossCurve &curve, double lo, double hi, QVector<QPoint> &points) {
        const QByteArray &data = curve.Data;
        const bool minLeft = curve.MinLeft;
        const bool linear = curve.Linear;
        // A scale that cannot place values draws nothing rather than dividing by
        // zero or taking the logarithm of nothing.
        if (!ScaleCanPlace(lo, hi, linear))
            return;
        // x0 is the edge where lo lies, so swapping the edges mirrors the curve. In a column from
        // 100 to 300 with a scale of 0 to 50, the value 10 lands at 140 with the minimum on the
        // left and at 260 with it on the right.
        const int x0 = minLeft ? r.Left : r.Right;
        const int xE = minLeft ? r.Right : r.Left;
        const int count = RecordCount(data, TDepthValue::Size);
        bool haveOutside = false;
        QPoint outside;
        bool started = false;
        for (int i = 0; i < count; ++i) {
            const TDepthValue rec = RecordAt<TDepthValue>(data, i);
            // A skipped record leaves no gap: its neighbours become adjacent points and are joined
            // directly.
            if (!std::isfinite(rec.depth) || !std::isfinite(rec.value) || (!linear && !(rec.value > 0)))
                continue;
            const QPoint p(ScalePixel(rec.value, lo, hi, linear, x0, xE), draw.DepthToPixels(rec.depth));
            const bool below = rec.depth > draw.CurrPage.Base;
            if (rec.depth < draw.CurrPage.Top || below) {
                if (below) {
                    // A curve that crosses the page between two records still
                    // enters from above.
                    if (!started && haveOutside)
                        points.append(outside);
                    points.append(p);
                    // Stopping here relies on depth order; a later record back on the page would
                    // be lost.
                    break;
                }
                // Each record above the page replaces the one before, so the nearest one is left
                // as the entry point.
                outside = p;
                haveOutside = true;
                continue;
            }
            if (!started && haveOutside)
                points.append(outside);
            started = true;
            points.append(p);
        }
    };
    readCurve(Curve1, min1, max1, cross.Points_C1);
    readCurve(Curve2, min2, max2, cross.Points_C2);
    // A line needs two points, so drawing goes ahead when at least one curve has them.
    if (cross.Count_C1() > 1 || cross.Count_C2() > 1)
        cross.DrawCurves();

    if (Grid_On_Top)
        drawGrids();
}

void TWRCrossFill::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrGridOnTop, Grid_On_Top).Grid(HorzGrid).Grid(VertGrid);
    // The object's own pen goes under curve 1's pen tag earlier in the stream;
    // curve 1's entry hides the object's, so both land in the curve, the curve's
    // last, and the object's pen keeps its default.
    describeCurve(properties, Curve1, kCurveTags[0]);
    describeCurve(properties, Curve2, kCurveTags[1]);
}

// ---- TWRHorzLIne ----------------------------------------------------------------------

TWRHorzLIne::TWRHorzLIne()
{
    FGType = TWRGType::gHorzLine;
}

void TWRHorzLIne::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const auto ownPen = [&] { setCanvasPen(canvas, Pen.Style, Pen.Color, draw.ScalePenWidth(Pen.Width)); };
    ownPen();
    draw.SelectBodyRegion(cBodyBaseDepth);

    // Lines closer than a pixel would only fill the column, and a mistyped tiny
    // interval would otherwise ask for millions of them.
    const double pageTop = draw.CurrPage.Top;
    // Without a resolution the pixel limit becomes 0, and the interval then only has to be finite
    // and above 0.
    const double onePixel = draw.DPI() > 0 ? std::abs(draw.PixelsToLinearDepth(1)) : 0.0;
    if (AutoInterval && Interval > 0 && std::isfinite(Interval) && Interval >= onePixel && std::isfinite(pageTop)) {
        // With a page top of 103 and an interval of 10, depth steps start at 100, just above the
        // page. With an elevation of 1234 they start at depth 104, which is elevation 1130, the
        // first round one at or below the page top.
        const double first = UseDepth ? std::floor(pageTop / Interval) * Interval
                                      : draw.fElevation - std::floor((draw.fElevation - pageTop) / Interval) * Interval;
        const double last = std::min(draw.CurrPage.Base, draw.FTotalDepth);
        for (qint64 k = 0;; ++k) {
            // Multiplying from the first line keeps rounding errors from piling up, as repeated
            // adding would: ten additions of 0.1 give slightly less than 1.
            const double d = first + double(k) * Interval;
            // Written as a negation so that a NaN on either side ends the loop.
            if (!(d <= last))
                break;
            const int y = draw.DepthToPixels(d);
            DrawWavyLine(draw, r.Left, y, r.Right, y, LineAmp);
        }
    }

    const int count = RecordCount(Data, TIntervalRecord::Size);
    for (int i = 0; i < count; ++i) {
        const TIntervalRecord rec = RecordAt<TIntervalRecord>(Data, i);
        // DText may be shorter than the record list; records past its end count as having no text.
        const QString line = i < DText.size() ? DText.at(i) : QString();
        double amp = LineAmp;
        if (line.isEmpty()) {
            // The previous record may have set its own pen, so the column's pen has to be put
            // back.
            ownPen();
        } else {
            const LType type = StrToLType(line);
            setCanvasPen(canvas, type.Style, type.Color, draw.ScalePenWidth(type.Width));
            amp = type.WavAmp;
        }
        DrawWavyLine(draw, r.Left, draw.DepthToPixels(rec.Top), r.Right, draw.DepthToPixels(rec.Base), amp);
    }
    draw.UnselectClipRegion();
}

void TWRHorzLIne::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrAuto, AutoInterval)
        .Float(TWRFlag::wrInterval, Interval)
        .Float(TWRFlag::wrWaveAmp, LineAmp)
        .Boolean(TWRFlag::wrDepth, UseDepth);
}

// ---- TWRTadpole -----------------------------------------------------------------------

TWRTadpole::TWRTadpole()
{
    FGType = TWRGType::gTadpole;
}

void TWRTadpole::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    // The fixed range of 0 to 90 from the left is the one the dip positions below use, so the grid
    // reads directly in degrees.
    DrawHorzGrid(draw, r, HorzGrid, 0, 90, true);
    draw.SelectBodyRegion(cBodyBaseDepth);
    DrawVertGrid(draw, r, VertGrid);

    const int W = r.Right - r.Left;
    TColor c = BrushColor;
    const int dpi = draw.DPI();
    double s = double(Round(Size * dpi));
    bool scaling = false;
    double e = 0;
    double f = 0;
    if (Scale) {
        e = MinSize * dpi;
        const double span = MaxSize * dpi - e;
        // Equal value bounds would divide by zero below, and a maximum size not above the minimum
        // gives no span; in both cases the symbols keep the fixed size.
        scaling = span > 0 && std::abs(ValueMax - ValueMin) > 1e-7;
        if (scaling)
            f = span / (ValueMax - ValueMin);
    }
    const int ppi = ScreenPPI();
    // Far larger than any page, far inside the integer range.
    constexpr double kMaxRadius = 1e6;

    const int count = RecordCount(Data, TTadpoleRecord::Size);
    for (int i = 0; i < count; ++i) {
        const TTadpoleRecord rec = RecordAt<TTadpoleRecord>(Data, i);
        // The comparison is negated so that a NaN depth is skipped too. Records are tested one by
        // one without an early exit, so they need not be in depth order.
        if (!(rec.Depth >= draw.CurrPage.Top && rec.Depth <= draw.CurrPage.Base) || !std::isfinite(rec.Dip) ||
            !std::isfinite(rec.Azimuth))
            continue;
        const int y = draw.DepthToPixels(rec.Depth);
        // The dip is limited before the cast because converting a double outside the int range is
        // undefined. It is rounded to whole degrees first: in a column 180 pixels wide, 30.4
        // becomes 30 and lands 60 pixels from the left.
        const int x = r.Left + MulDiv(W, int(Round(std::clamp(rec.Dip, -1e6, 1e6))), 90);
        if (ValueColor)
            c = rec.Color;
        if (scaling) {
            // A record without a value is dropped only while sizes follow values; with a fixed
            // size it is still drawn.
            if (!(rec.Value > WRNoValue) || !std::isfinite(rec.Value))
                continue;
            // With sizes of 0.1 to 0.3 at 200 dpi, e is 20 and the span 40. For values from 10 to
            // 50, f is then 1, and a value of 30 gives 40. Values outside the bounds extrapolate
            // along the same line.
            s = e + (rec.Value - ValueMin) * f;
        }
        const int q = int(Round(std::clamp(s * ppi / 200, -kMaxRadius, kMaxRadius)));

        // Clears an image left in the brush by earlier drawing, so that the style set next decides
        // the fill.
        canvas.Brush.Bitmap = QImage();
        if (Style == 0) {
            canvas.Brush.Style = bsSolid;
            canvas.Brush.Color = ToQColor(c);
        } else {
            canvas.Brush.Style = bsClear;
        }
        setCanvasPen(canvas, psSolid, c, draw.ScalePenWidth(2));
        canvas.Ellipse(x - q, y - q, x + q, y + q);
        if (Style == 2) {
            // The factor is close to the sine of 45 degrees, which puts the ends of the cross on
            // the circle: a radius of 100 gives offsets of 71.
            const int g = int(Round(q * 0.707106));
            canvas.MoveTo(x - g, y - g);
            canvas.LineTo(x + g, y + g);
            canvas.MoveTo(x + g, y - g);
            canvas.LineTo(x - g, y + g);
        }
        // Pixel rows grow downwards, hence the negated cosine. The tail runs from one radius to
        // two, so it starts on the rim and grows with the symbol: azimuth 90 draws from x + q to x
        // + 2q at the same height.
        const double A = rec.Azimuth * M_PI / 180;
        canvas.MoveTo(x + int(Round(std::sin(A) * q)), y + int(Round(-std::cos(A) * q)));
        canvas.LineTo(x + int(Round(2 * std::sin(A) * q)), y + int(Round(-2 * std::cos(A) * q)));
    }
    draw.UnselectClipRegion();
}

void TWRTadpole::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Float(TWRFlag::wrSize, Size)
        .Byte(TWRFlag::wrStyle, Style)
        .Boolean(TWRFlag::wrScale, Scale)
        .Float(TWRFlag::wrMin, MinSize)
        .Float(TWRFlag::wrMax, MaxSize)
        .Boolean(TWRFlag::wrColor, ValueColor)
        .Grid(HorzGrid)
        .Grid(VertGrid);
}

void registerCrossFillClasses()
{
    RegisterWRClass<TWRCrossFill>(QStringLiteral("TWRCrossFill"));
    RegisterWRClass<TWRHorzLIne>(QStringLiteral("TWRHorzLIne"));
    RegisterWRClass<TWRTadpole>(QStringLiteral("TWRTadpole"));
}

} // namespace wm
