/*
 * Gives the curve column and the cross plot their design file elements, the ordering of scale ends
 * after loading, and the sample picture shown in the designer. For both kinds one chained list of
 * children serves reading and writing, and ChildrenLoaded then works on the values that were read.
 * Drawing is layered, because later paint covers earlier: grids first unless Grid_On_Top moves
 * them over the plot, then fills, then lines, steps or symbols. Code here that narrows the canvas
 * clip saves it first and restores it afterwards. The shapes are fixed samples, not points from
 * the named tables.
 */
#include "design/ld_curve.h"

#include "foundation/color_names.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/hsv_color_conversion.h"
#include "resources/drawing_tools.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QPolygonF>

#include <algorithm>
#include <utility>

namespace wm {

namespace {

QString Where(const TXmlNode &child)
{
    return QStringLiteral("element \"%1\" of \"%2\"").arg(XmlName(child), XmlName(child.parent()));
}

// Throws, so a reader that calls it leaves its field unchanged. A VALUECOLOR of -1 in a CURVE
// element is reported as '-1' is not a valid value (element "VALUECOLOR" of "CURVE").
[[noreturn]] void RefuseValue(const TXmlNode &child)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid value (%2)").arg(XmlText(child), Where(child)));
}

// Paths fill and clip on whole pixels: the painter of a canvas draws without
// antialiasing, so a pixel belongs to a path when its centre lies inside.
QPainterPath PolygonPath(const QVector<QPoint> &points)
{
    QPainterPath path;
    // With the winding rule an area the outline runs round twice stays filled; the odd-even
    // default of QPainterPath would leave a hole there.
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF(QPolygon(points)));
    path.closeSubpath();
    return path;
}

// Narrows a clip that is already set instead of replacing it, so the caller's limits still hold.
// The clip stays on the painter afterwards, which is why callers wrap this in SaveClip and
// RestoreClip.
void ClipToPath(TCanvas &canvas, const QPainterPath &path)
{
    QPainter &p = canvas.Painter();
    p.setClipPath(path, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// The bottom edge below which vertical line segments are cut: the control's height,
// or the rectangle's bottom where a preview is drawn lower than that (the design's
// preview image draws body columns below the header band).
int LineClipBottom(const TldBase &item, const TRect &R) { return std::max(item.Height(), R.Bottom); }

// The sample table's colours by the fifth of the width an x lies in, counted from
// x = 0; outside the five fifths black.
TColor TableSampleColor(int x, int width)
{
    static const TColor fifths[5] = {0xFF0000, 0x8FFFFF, 0x00FF00, 0x0000FF, 0xFF00FF};
    const int q = width / 5;
    // Guards both the division and the array index. A width below 5 gives q = 0; a width of 103
    // gives q = 20, and x = 102 would index entry 5, one past the end.
    if (q <= 0 || x < 0 || x >= 5 * q)
        return clBlack;
    return fifths[x / q];
}

} // namespace

// ---- TldCurve -----------------------------------------------------------------------------

TldCurve::TldCurve(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    Background = clRed;
    ldPen.MakePen(psSolid, clBlue, 0, 0.0);
}

void TldCurve::DescribeChildren(TColumnChildren &children)
{
    children.Text("ENTNAME", EntName)
        .Text("GROUP", Group)
        .Color("BACKGROUND", Background)
        .Bool("Border", Border)
        .Pen("PEN", ldPen)
        .Bool("LEFTMIN", MinLeft)
        .Real("MIN", MinVal)
        .Real("MAX", MaxVal)
        .Bool("LINEAR", Linear)
        .Bool("ONTOP", Grid_On_Top)
        .Grid(HorzGrid)
        .Grid(VertGrid)
        .Byte("WRAP", WrapStyle)
        .Byte("STYLE", Style)
        .Byte("SIZE", Symbol_size)
        .Ordinal("INDEX", Symbol_num, csHorzLine)
        .Color("COLOR", Symbol_color)
        .Legend(Legend)
        .Custom(
            "VALUECOLOR",
            [this](TXmlNode child) { TColumnChildren::SetChildText(child, QString::number(int(ColorStyle))); },
            [this](const TXmlNode &child) {
                // Older files stored a Boolean: whether the fill ran through a ramp.
                qint32 value = 0;
                // Numbers are tried first, so "1" is taken as an ordinal of TColorStyle and only
                // text that is not an integer is read as a Boolean.
                if (!TryStrToInt(XmlText(child), value)) {
                    ColorStyle = TColumnChildren::ReadBool(child) ? csVariable : csSingle;
                    return;
                }
                // The range is checked before the cast, as DrawFill switches on the value and
                // would treat an unknown one as a single colour.
                if (value < 0 || value > int(csTable))
                    RefuseValue(child);
                ColorStyle = TColorStyle(value);
            })
        .Text("TABLE", TableName)
        .Bool("TABVERT", TabVertical)
        .Color("MINCOLOR", MinColor)
        .Color("MAXCOLOR", MaxColor)
        .Bool("VERT_COLOR", Vertical)
        .Bool("L2R", FillLeft2Right)
        .Bool("TRUEDEPTH", TrueDepth)
        .Bool("VERTDIP", VertDip)
        .Int("ROUND", Rounding)
        .Bool("SMOOTH", Smooth)
        .Int("FILTERWIDTH", FilterWidth)
        .Ordinal("SCALE", ScaleStyle, ssTable)
        .Custom(
            "SCALENAME",
            [this](TXmlNode child) {
                // A curve without a scale table of its own names the table after its data.
                if (ScaleName.isEmpty())
                    ScaleName = EntName;
                // The fallback name is now kept in the field itself, so writing the design changes
                // the item: a later change of EntName no longer carries over to ScaleName.
                TColumnChildren::SetChildText(child, ScaleName);
            },
            [this](const TXmlNode &child) { ScaleName = XmlText(child); })
        .Bool("BREAK", BreakCurve);
}

void TldCurve::ChildrenLoaded()
{
    // Ends of 100 and 0 with MinLeft set become 0 and 100 with MinLeft cleared, which leaves 100
    // at the left edge as before. Reversed ends with MinLeft already false are left as they are.
    if (MinLeft && MinVal > MaxVal) {
        std::swap(MinVal, MaxVal);
        MinLeft = false;
    }
}

void TldCurve::DrawGrids(TCanvas &canvas, const TRect &R) const
{
    HorzGrid.DrawGrid(R, canvas, MinVal, MaxVal, MinLeft);
    VertGrid.DrawGrid(R, canvas);
}

// Fills either the area inside the outline or, for style 6, the whole column. The ramp and table
// cases choose their own colours; Background matters only for the single colour.
void TldCurve::DrawFill(TCanvas &canvas, const TRect &R, const QVector<QPoint> &outline) const
{
    const int W = R.Right - R.Left;
    canvas.SetSolidBrush(ToQColor(Background));
    switch (ColorStyle) {
    case csVariable: {
        // The ramp drops every clip when done; the caller's clip comes back.
        const TClipState saved = canvas.SaveClip();
        TDrawHSV ramp(canvas, MinColor, MaxColor, W, true);
        if (Style == 6 || Vertical)
            ramp.DrawPolygonVertical(outline, R, Style == 6);
        else
            ramp.DrawPolygon(outline, R);
        canvas.RestoreClip(saved);
        break;
    }
    case csTable: {
        const TClipState saved = canvas.SaveClip();
        // The bands of the sample run on below the column; they stay inside it.
        canvas.IntersectClip(R.Left, R.Top, R.Right, R.Bottom);
        if (Style != 6)
            ClipToPath(canvas, PolygonPath(outline));
        // Eleven bands are stacked from the top, each starting where the last one ended. A band
        // takes its colour from the x of its sample point and its height from half that point's y,
        // so a y of 40 gives 20 pixels; bands therefore do not line up with the points.
        if (Style == 6 || TabVertical) {
            int top = R.Top;
            for (int i = 1; i <= 11; ++i) {
                const int bottom = top + outline[i].y() / 2;
                canvas.SetSolidBrush(ToQColor(TableSampleColor(outline[i].x(), W)));
                canvas.FillRect(R.Left, top, R.Right, bottom);
                top = bottom;
            }
        } else {
            // Integer fifths: a width of 203 gives five bands of 40 pixels and leaves the last 3
            // pixels at the right without table colour.
            const int q = W / 5;
            for (int j = 0; j < 5; ++j) {
                canvas.SetSolidBrush(ToQColor(TableSampleColor(j * q, W)));
                canvas.FillRect(R.Left + j * q, R.Top, R.Left + (j + 1) * q, R.Bottom);
            }
        }
        canvas.RestoreClip(saved);
        break;
    }
    case csSingle:
    default:
        // Without a pen the polygon gets no edge of its own; the curve line is drawn separately,
        // and only for the styles that have one.
        canvas.Pen.Style = psClear;
        if (Style == 6)
            canvas.FillRect(R);
        else
            canvas.Polygon(outline);
        break;
    }
}

// Each style switches on a subset of the layers below: style 5, for instance, gets fill, line and
// symbols, while style 3 gets steps alone. A style above 6 matches none of them and shows just
// grids, legend and border.
void TldCurve::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    const TCurvePoly sample(R, FillLeft2Right);
    const QVector<QPoint> outline(std::begin(sample.poly), std::end(sample.poly));
    const int clipBottom = LineClipBottom(*this, R);

    if (!Grid_On_Top)
        DrawGrids(ACanvas, R);

    if (Style == 4 || Style == 5 || Style == 6)
        DrawFill(ACanvas, R, outline);

    if (Style == 0 || Style == 1 || Style == 4 || Style == 5)
        DrawStyledPolyline(outline, clipBottom, ACanvas, ldPen.Style, ldPen.Color, ldPen.Width);

    if (Style == 1 || Style == 2 || Style == 5 || Style == 6) {
        // The half size is rounded up to an even number, so the box stays centred on the point:
        // size 2 gives h = 2 and a box 4 wide, size 6 gives h = 4 and a box 8 wide. Sizes 0 and 1
        // give an empty box.
        int h = Symbol_size / 2;
        if (h % 2 != 0)
            ++h;
        // Stops at point 10, whereas the steps and the table bands go on to point 11.
        for (int k = 0; k <= 10; ++k) {
            const QPoint p = outline[k];
            DrawCurveSymbol(ACanvas, Symbol_color, TRect{p.x() - h, p.y() - h, p.x() + h, p.y() + h}, Symbol_num,
                            false);
        }
    }

    if (Style == 3) {
        // One phase is handed on through all segments, so that a dash pattern can continue round
        // the corners instead of restarting at each. Every step runs across at the old depth
        // first, then down to the new one.
        int phase = 0;
        for (int k = 1; k <= 11; ++k) {
            const QPoint from = outline[k - 1];
            const QPoint to = outline[k];
            DrawStyledLine(from.x(), from.y(), to.x(), from.y(), clipBottom, phase, ACanvas, ldPen.Style, ldPen.Color,
                           ldPen.Width);
            DrawStyledLine(to.x(), from.y(), to.x(), to.y(), clipBottom, phase, ACanvas, ldPen.Style, ldPen.Color,
                           ldPen.Width);
        }
    }

    if (Grid_On_Top)
        DrawGrids(ACanvas, R);

    // Comes after the grids so that they cannot cross the legend. Note the argument order:
    // DrawLegend takes the maximum first, DrawGrid the minimum.
    if (Legend.enabled)
        Legend.DrawLegend(ACanvas, R, MaxVal, MinVal, Linear, MinLeft);

    if (Border)
        OutlineRect(ACanvas, R);
}

// ---- TldCrossFill --------------------------------------------------------------------------

TldCrossFill::TldCrossFill(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID)
    : TldKind(AParent, Cntrlr, ALocID)
{
    // With these defaults only the overlap is painted, since both curve brushes are clear and the
    // paint step skips clear brushes.
    MidBrush = TldBrush{bsSolid, clRed};
    Curve1.Pen.MakePen(psSolid, clBlue, 0, 0.0);
    Curve1.Brush = TldBrush{bsClear, clBlue};
    Curve2.Pen.MakePen(psSolid, clGreen, 0, 0.0);
    Curve2.Brush = TldBrush{bsClear, clGreen};
    Curve2.FillLeft2Right = false;
}

void TldCrossFill::DescribeChildren(TColumnChildren &children)
{
    children.Bool("Border", Border).Bool("ONTOP", Grid_On_Top).Grid(HorzGrid).Grid(VertGrid).Brush("BRUSH", MidBrush);

    const std::pair<const char *, TldCrossCurve *> curves[2] = {{"_1", &Curve1}, {"_2", &Curve2}};
    for (const auto &[suffix, c] : curves) {
        // Captured by an initialiser: clang 14 does not capture structured bindings.
        auto name = [ending = suffix](const char *base) { return QByteArray(base) + ending; };
        // Each name is a temporary that lives until the semicolon ending this chain, so its
        // pointer is valid during the calls but not after them.
        children.Text(name("ENTNAME").constData(), c->EntName)
            .Text(name("GROUP").constData(), c->Group)
            .Bool(name("LEFTMIN").constData(), c->MinLeft)
            .Real(name("MIN").constData(), c->MinVal)
            .Alias(name("LEFT").constData())
            .Real(name("MAX").constData(), c->MaxVal)
            .Alias(name("RIGHT").constData())
            .Bool(name("LINEAR").constData(), c->Linear)
            .Bool(name("LINE").constData(), c->PlotLine)
            .Pen(name("PEN").constData(), c->Pen)
            .Brush(name("BRUSH").constData(), c->Brush)
            .Bool(name("L2R").constData(), c->FillLeft2Right)
            .Ordinal(name("SCALE").constData(), c->ScaleStyle, ssTable)
            .Bool(name("SMOOTH").constData(), c->Smooth)
            .Int(name("FILTERWIDTH").constData(), c->FilterWidth)
            // The dialog's truncation choice would otherwise be lost at every reload.
            .Bool(name("TRUNCATE").constData(), c->Truncate);
    }
}

void TldCrossFill::ChildrenLoaded()
{
    // Designs without WR8 keep their scale ends exactly as read. Otherwise the flag is toggled,
    // not cleared as in TldCurve, so ends of 100 and 0 with MinLeft false become 0 and 100 with
    // MinLeft true.
    if (!WR8)
        return;
    for (TldCrossCurve *c : {&Curve1, &Curve2}) {
        if (c->MinVal > c->MaxVal) {
            std::swap(c->MinVal, c->MaxVal);
            c->MinLeft = !c->MinLeft;
        }
    }
}

namespace {

// A sample curve of the preview: closed to the side it fills from, its points
// ks[j] tenths of the width in from the left or the right side.
QVector<QPoint> sampleOutline(const TRect &R, bool fillLeft2Right, const int (&ks)[11], bool fromRight)
{
    // Whole pixels per tenth: a width of 203 gives 20. For R from 0 to 200, a first entry of 3
    // lies at x = 60 counted from the left and at x = 140 counted from the right.
    const int a = (R.Right - R.Left) / 10;
    const int e = fillLeft2Right ? R.Left : R.Right;
    QVector<QPoint> points;
    points.reserve(13);
    points << QPoint(e, R.Top);
    // The samples are 20 pixels apart whatever the height, except the last, which is put on the
    // bottom edge so that the outline closes along it.
    for (int j = 0; j < 11; ++j)
        points << QPoint(fromRight ? R.Right - ks[j] * a : R.Left + ks[j] * a, j < 10 ? R.Top + 20 * j : R.Bottom);
    points << QPoint(e, R.Bottom);
    return points;
}

} // namespace

QVector<QPoint> TldCrossFill::SampleOutline1(const TRect &R, bool fillLeft2Right)
{
    static const int ks[11] = {3, 2, 3, 4, 6, 6, 7, 7, 6, 5, 2};
    return sampleOutline(R, fillLeft2Right, ks, false);
}

QVector<QPoint> TldCrossFill::SampleOutline2(const TRect &R, bool fillLeft2Right)
{
    static const int ks[11] = {3, 2, 4, 5, 7, 8, 8, 7, 6, 4, 3};
    return sampleOutline(R, fillLeft2Right, ks, true);
}

void TldCrossFill::DrawGrids(TCanvas &canvas, const TRect &R) const
{
    HorzGrid.DrawGrid(R, canvas, Curve1.MinVal, Curve1.MaxVal, Curve1.MinLeft);
    VertGrid.DrawGrid(R, canvas);
}

void TldCrossFill::DrawColumn(TCanvas &ACanvas, const TRect &R)
{
    if (!Grid_On_Top)
        DrawGrids(ACanvas, R);

    const QVector<QPoint> outline1 = SampleOutline1(R, Curve1.FillLeft2Right);
    const QVector<QPoint> outline2 = SampleOutline2(R, Curve2.FillLeft2Right);
    QPainterPath p1 = PolygonPath(outline1);
    QPainterPath p2 = PolygonPath(outline2);
    // Taking the overlap out of both areas leaves three separate regions, so no brush paints over
    // another and a clear MidBrush leaves the overlap unpainted. With R from 0 to 200 and the
    // default fill sides, the fifth sample puts curve 1 at 120 and curve 2 at 60, so the overlap
    // there spans 60 to 120.
    const QPainterPath overlap = p1.intersected(p2);
    p1 = p1.subtracted(overlap);
    p2 = p2.subtracted(overlap);

    auto paint = [&ACanvas](const QPainterPath &region, const TldBrush &brush) {
        if (brush.Style == bsClear || region.isEmpty())
            return;
        const TClipState saved = ACanvas.SaveClip();
        ClipToPath(ACanvas, region);
        ACanvas.Brush.Bitmap = QImage();
        ACanvas.Brush.Style = brush.Style;
        ACanvas.Brush.Color = ToQColor(brush.Color);
        // The clip gives the shape; this box only has to cover it, hence the spare pixel on each
        // side. QRect::right() and bottom() name the last pixel inside, while FillRect takes
        // exclusive edges, so 1 is added.
        const QRect box = region.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        ACanvas.FillRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        ACanvas.RestoreClip(saved);
    };
    paint(p1, Curve1.Brush);
    paint(p2, Curve2.Brush);
    paint(overlap, MidBrush);

    // Lines follow all three fills, so neither curve is hidden by the other's area; where they
    // cross, curve 2 lies on top.
    const auto drawLine = [&](const TldCrossCurve &curve, const QVector<QPoint> &outline) {
        if (curve.PlotLine)
            DrawStyledPolyline(outline, R.Bottom, ACanvas, curve.Pen.Style, curve.Pen.Color, curve.Pen.Width);
    };
    drawLine(Curve1, outline1);
    drawLine(Curve2, outline2);

    if (Border)
        OutlineRect(ACanvas, R);

    if (Grid_On_Top)
        DrawGrids(ACanvas, R);
}

} // namespace wm
