/*
 * Draws, hit-tests, drags and stores the simple shapes of a log. The line shapes share one path:
 * their points are turned into pixels, stroked with the object's pen, and followed by the handles
 * when the shape is selected. A resize runs through StartResize, Resize and EndResize, which share
 * a list of pixel points; the handles change only in the last step, after which the bounds are
 * rebuilt. Derived shapes vary which points the resize band shows, how the inside is filled and
 * what counts as a hit.
 */
#include "compile/wr_primitives.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_registry.h"
#include "foundation/color_names.h"
#include "foundation/dn_math.h"
#include "foundation/geometry.h"
#include "resources/drawing_tools.h"
#include "resources/pattern_list.h"

#include <QPainter>
#include <QTransform>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace wm {

namespace {

// A line's bounding rectangle before its first point: holds nothing, so the first
// point sets it.
constexpr TRect kEmptyBounds{2147483647, 2147483647, -2147483647, -2147483647};

// How far a mouse point may lie from a line's segment (twice the triangle area,
// page units squared).
constexpr qint64 kSegmentTolerance = 500000;

// These colours keep red in the lowest byte, then green, then blue, so 0x0000FFFF is red plus
// green.
constexpr TColor kYellow = 0x0000FFFF;
constexpr TColor kBlue = 0x00FF0000;

// The look a new rectangle or polygon starts with: a thin black outline, and a
// clear brush that fills yellow once a style is chosen.
void startAsShape(TWRBase &shape)
{
    shape.Pen = TldPen{psSolid, 0, 1, 0.0};
    shape.BrushColor = kYellow;
    shape.BrushStyle = bsClear;
}

// A generous bound on how far ink reaches from a point: the whole pen width, not half of it, plus
// 2 pixels. A pen 4 wide gives 6, and a pen of width 0 counts as 1.
double canvasPenReach(const TCanvas &canvas) { return std::max(1, canvas.Pen.Width) + 2.0; }

// The right and bottom edges lie outside, so a rectangle without width or height holds no point at
// all. Callers with such bounds have to grow them first, as TWRLine::MouseOn does.
bool pointInRect(const QPoint &p, const TRect &r)
{
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

TRect normalized(TRect r)
{
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    return r;
}

} // namespace

void SetCanvasPen(TCanvas &canvas, const TldPen &pen)
{
    // The width goes over unscaled. A caller that wants it at the output's resolution sets it
    // afterwards or passes the result of ScaledPen.
    canvas.Pen.Color = ToQColor(pen.Color);
    canvas.Pen.Width = pen.Width;
    canvas.Pen.Style = pen.Style;
}

void SetCanvasBrush(TCanvas &canvas, TBrushStyle style, TColor color)
{
    // A bitmap left on the brush would also change arrow heads: TWRArrow::drawHead fills a head
    // only when the brush is solid and has no bitmap.
    canvas.Brush.Bitmap = QImage();
    canvas.Brush.Style = style;
    canvas.Brush.Color = ToQColor(color);
}

TldPen ScaledPen(const TWRDraw &draw, const TldPen &pen)
{
    TldPen scaled = pen;
    scaled.Width = draw.ScalePenWidth(pen.Width);
    return scaled;
}

Pattern_Rec ScaledPattern(const TWRDraw &draw, const Pattern_Rec &pattern)
{
    // Works on a copy, so the stored pattern keeps its unscaled values and can be drawn again at
    // another resolution.
    Pattern_Rec scaled = pattern;
    scaled.Size = draw.SetPatternDensity(pattern.Size);
    scaled.Thickness = draw.ScalePenWidth(pattern.Thickness);
    return scaled;
}

// ---- TWRRectangle ------------------------------------------------------------------

Pattern_Rec TWRRectangle::DefaultPattern()
{
    Pattern_Rec p;
    p.Number = 0;
    p.Size = 3.0;
    p.Background = kYellow;
    p.Foreground = kBlue;
    p.Thickness = 0;
    return p;
}

TWRRectangle::TWRRectangle()
{
    FGType = TWRGType::gRect;
    startAsShape(*this);
}

void TWRRectangle::Draw(TWRDraw &draw)
{
    if (!draw.Visible(FBoundRect) || !draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const TRect R = draw.ScaleUnitRectToScreen(FBoundRect);
    switch (FillType) {
    case TWRFillType::ftStock:
        SetCanvasBrush(canvas, BrushStyle, BrushColor);
        break;
    case TWRFillType::ftDunmarch:
        if (draw.PatternList)
            draw.PatternList->Draw_WR_Pattern(canvas, ScaledPattern(draw, DNPattern), R, false, 0, true);
        // The pattern routine leaves its background brush behind, which would paint
        // over the tiles just drawn.
        canvas.SetClearBrush();
        break;
    case TWRFillType::ftNone:
        canvas.SetClearBrush();
        break;
    case TWRFillType::ftBitmap:
        break;
    }
    // The outline comes after the fill, so that pattern tiles do not cover it.
    SetCanvasPen(canvas, Pen);
    canvas.Rectangle(R);
    if (Selected && draw.DrawHandles)
        FHandles.Draw(draw);
}

void TWRRectangle::DescribeProperties(TWRProperties &properties)
{
    TWRBase::DescribeProperties(properties);
    properties.Integer(TWRFlag::wrFill, FillType)
        .Pattern(TWRFlag::wrPattern, DNPattern);
}

void TWRRectangle::DrawLine(TWRDraw &draw, int x1, int y1, int x2, int y2) const
{
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    int phase = 0;
    DrawStyledLine(x1, y1, x2, y2, std::max(y1, y2), phase, canvas, canvas.Pen.Style, FromQColor(canvas.Pen.Color),
                   canvas.Pen.Width);
}

void TWRRectangle::DrawRect(TWRDraw &draw, const TRect &rect) const
{
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    DrawStyledRect(rect, canvas, canvas.Pen.Style, FromQColor(canvas.Pen.Color), canvas.Pen.Width, false, 0);
}

void TWRRectangle::DrawWavyLine(TWRDraw &draw, int x1, int y1, int x2, int y2, double amplitude) const
{
    if (!draw.Canvas())
        return;
    // Puts the left end first, so that the length below is not negative and the points run from
    // left to right. The y values move along with their ends.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dpi = draw.DPI();
    const int screen = ScreenPPI();
    // Widened before subtracting, since two int positions can lie further apart than an int holds.
    // For a 100 pixel line with both resolutions at 96, the count below comes to 120.
    const qint64 length = qint64(x2) - x1;
    // About 1.2 points per reference pixel of length.
    const qint64 n = screen > 0 ? (length * dpi * 12 + qint64(screen) * 5) / (qint64(screen) * 10) : 0;
    // A screen resolution of 0 gives n = 0 and leaves here, before the divisions by it further
    // down.
    if (n <= 1 || std::fabs(amplitude) <= 1e-7) {
        DrawLine(draw, x1, y1, x2, y2);
        return;
    }
    const double A = amplitude * dpi / screen;
    // One full wave is 2 pi L pixels long: about 7.5 pixels when the output has the reference
    // resolution, where L is 1.2.
    const double L = dpi * 1.2 / screen;
    const double dx = double(length);
    const double dy = double(y2) - y1;
    auto gdi = draw.GetGDIPlus();
    // Only the stretch that shows is built: a line far longer than the device
    // would otherwise ask for billions of points.
    qint64 first = 0;
    qint64 last = n - 1;
    QRectF area;
    if (LogicalDeviceRect(gdi->Graphics(), area)) {
        // The visible area is grown by the amplitude and the pen's reach, so that points just
        // outside it whose ink still shows are kept.
        const double margin = std::abs(A) + canvasPenReach(*draw.Canvas());
        area.adjust(-margin, -margin, margin, margin);
        const double perPoint = dx / n;
        // Turns the visible edges into point indexes with one point to spare on either side. A
        // line from x 0 to 1200 with 1440 points has one every 0.83 pixels, so a left edge at 101
        // gives index 121, less one: 120. Clamping happens in double, before the cast, and leaves
        // a single end point when the line lies wholly to one side of the area.
        first = qint64(std::clamp(std::floor((area.left() - x1) / perPoint) - 1, 0.0, double(n - 1)));
        last = qint64(std::clamp(std::ceil((area.right() - x1) / perPoint) + 1, 0.0, double(n - 1)));
    }
    QVector<QPointF> points;
    points.reserve(last - first + 1);
    for (qint64 g = first; g <= last; ++g) {
        // Computed from the index along the whole line, so leaving out hidden points does not
        // shift the wave. The wave is added straight up and down to the sloping line, not at right
        // angles to it.
        const double x = x1 + g * dx / n;
        points.append(QPointF(x, y1 + g * dy / n + A * std::sin(x / L) * std::numbers::pi / 3));
    }
    gdi->DrawLines(points);
}

// ---- TWRLine -----------------------------------------------------------------------

TWRLine::TWRLine()
{
    FGType = TWRGType::gLine;
    Pen = TldPen{psSolid, 0, 0, 0.0};
    FBoundRect = kEmptyBounds;
}

int TWRLine::AddPoint(int x, int y)
{
    const int index = FHandles.AddHandle(this, x, y, hpVertex);
    // The bounds only grow here. The first point sets all four edges, so (300, 200) gives 300,
    // 200, 300, 200; once a point has been moved, UpdateHandles has to rebuild them, as an edge
    // may need to move inwards.
    FBoundRect.Left = std::min(FBoundRect.Left, x);
    FBoundRect.Top = std::min(FBoundRect.Top, y);
    FBoundRect.Right = std::max(FBoundRect.Right, x);
    FBoundRect.Bottom = std::max(FBoundRect.Bottom, y);
    return index;
}

void TWRLine::UpdateHandles()
{
    // Without points there is no first one to start from, and the bounds stay as they were.
    if (Count() == 0)
        return;
    const QPoint first = Point(0);
    TRect r{first.x(), first.y(), first.x(), first.y()};
    for (int i = 1; i < Count(); ++i) {
        const QPoint p = Point(i);
        r.Left = std::min(r.Left, p.x());
        r.Top = std::min(r.Top, p.y());
        r.Right = std::max(r.Right, p.x());
        r.Bottom = std::max(r.Bottom, p.y());
    }
    FBoundRect = r;
}

QVector<QPoint> TWRLine::localPoints(const TWRDraw &draw) const
{
    QVector<QPoint> points(Count());
    for (int i = 0; i < Count(); ++i)
        points[i] = draw.ScaleUnitsToPixels(Point(i));
    return points;
}

void TWRLine::strokeLocalPoints(TWRDraw &draw, const QVector<QPoint> &localPts) const
{
    // Uses the canvas unchecked, so callers must have tested draw.Canvas() first.
    TCanvas &canvas = *draw.Canvas();
    SetCanvasPen(canvas, Pen);
    canvas.SetClearBrush();
    if (Pen.Style == psSolid || canvas.Pen.Width < 2) {
        canvas.Polyline(localPts);
        return;
    }
    QVector<QPointF> points;
    points.reserve(localPts.size());
    for (const QPoint &p : localPts)
        points.append(QPointF(p));
    draw.GetGDIPlus()->DrawLines(points);
}

void TWRLine::drawHandlesIfSelected(TWRDraw &draw) const
{
    if (Selected && draw.DrawHandles)
        FHandles.Draw(draw);
}

void TWRLine::Draw(TWRDraw &draw)
{
    if (Count() < 2 || !draw.Visible(FBoundRect) || !draw.Canvas())
        return;
    strokeLocalPoints(draw, localPoints(draw));
    drawHandlesIfSelected(draw);
}

QVector<QPoint> TWRLine::rubberPoints(TWRDraw &draw, int dx, int dy) const
{
    QVector<QPoint> points;
    points.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        points.append(draw.ScaleUnitsToPixels(Point(i)) + QPoint(dx, dy));
    return points;
}

void TWRLine::DrawRubber(TWRDraw &draw, int dx, int dy)
{
    // The rubber calls take the index of the last point, not the number of points; for a line
    // without points that is -1.
    const QVector<QPoint> points = rubberPoints(draw, dx, dy);
    draw.RubberPolyline(points, int(points.size()) - 1);
}

void TWRLine::collectResizePoints(TWRDraw &draw, int active)
{
    // The moving point and the one it is joined to, in line order.
    fResizePts = {draw.UnitsToPixels(Point(active))};
    // A band shows one segment: the one leading to the moving point, or for point 0 the one
    // leaving it. Moving point 3 of 5 collects points 2 and 3 with the active index at 1, since
    // the point put in front shifts it; the segment on to point 4 is not shown.
    fResizeActive = 0;
    if (active > 0) {
        fResizePts.prepend(draw.UnitsToPixels(Point(active - 1)));
        fResizeActive = 1;
    } else if (Count() > 1) {
        fResizePts.append(draw.UnitsToPixels(Point(1)));
    }
}

void TWRLine::StartResize(TWRDraw &draw)
{
    // The old state is dropped before the handle is checked, so with no valid handle fResizeActive
    // stays -1 and the following Resize and EndResize calls do nothing.
    fResizeHandle = FHandles.ActiveHandleIndex;
    fResizePts.clear();
    fResizeActive = -1;
    if (fResizeHandle < 0 || fResizeHandle >= Count())
        return;
    collectResizePoints(draw, fResizeHandle);
    draw.RubberPolyline(fResizePts, int(fResizePts.size()) - 1);
}

void TWRLine::Resize(int dx, int dy, TWRDraw &draw)
{
    if (fResizeActive < 0 || fResizeActive >= fResizePts.size())
        return;
    // Repeats the band exactly as it was last drawn, to take it off again, and so has to come
    // before the point moves. The offsets add up in fResizePts, which makes dx and dy the movement
    // since the previous call.
    draw.RubberPolyline(fResizePts, int(fResizePts.size()) - 1);
    fResizePts[fResizeActive] += QPoint(dx, dy);
    draw.RubberPolyline(fResizePts, int(fResizePts.size()) - 1);
}

void TWRLine::EndResize(TWRDraw &draw)
{
    if (fResizeActive < 0 || fResizeActive >= fResizePts.size() || fResizeHandle < 0 || fResizeHandle >= Count())
        return;
    // Only the moving point is written back; its neighbours in the list just served to show the
    // band. The state is then reset, so a second EndResize without a new start changes nothing.
    FHandles.Items(fResizeHandle)->SetPoint(draw.PixelsToUnits(fResizePts[fResizeActive]));
    fResizePts.clear();
    fResizeActive = -1;
    fResizeHandle = -1;
    UpdateHandles();
}

bool TWRLine::MouseOn(int x, int y, TWRDraw &)
{
    // Growing the bounds also lets a level or upright line be hit: its own bounds have no height
    // or no width, and would hold no point.
    const int grab = GrabSizeUnits();
    const TRect grown{FBoundRect.Left - grab, FBoundRect.Top - grab, FBoundRect.Right + grab,
                      FBoundRect.Bottom + grab};
    const QPoint p(x, y);
    if (!pointInRect(p, grown))
        return false;
    // For other types the grown bounds decide alone: an arrow is hit anywhere inside them, and a
    // polygon goes on to its own test in TWRPolygon::MouseOn.
    if (FGType != TWRGType::gLine && FGType != TWRGType::gPolyline)
        return true;
    // The tolerance is an area, so the distance it allows shrinks as a segment gets longer: 500
    // units for one 1000 long, 50 for one 10000 long. The grown bounds above limit it further.
    for (int i = 1; i < Count(); ++i)
        if (PointOnSegment(Point(i - 1), Point(i), p, kSegmentTolerance))
            return true;
    return false;
}

bool TWRLine::InRect(const TRect &r, TWRDraw &draw)
{
    // A rectangle with its sides swapped would hold no point, so it is put in order first. Only
    // the line's points are tested: a line that crosses the rectangle with no point inside does
    // not count.
    const TRect units = normalized(draw.ScaleScreenToUnitRect(r));
    for (int i = 0; i < Count(); ++i)
        if (pointInRect(Point(i), units))
            return true;
    return false;
}

void TWRLine::DescribeProperties(TWRProperties &properties)
{
    TWRBase::DescribeProperties(properties);
    properties.Custom(
        TWRFlag::wrVertice,
        [this](TWRWriter &writer) {
            for (int i = 0; i < Count(); ++i)
                writer.SaveVertice(TWRFlag::wrVertice, Point(i));
        },
        [this](TWRReader &reader) {
            // Points are appended in stream order and widen the bounds as they come, so reading
            // into a line that already has points extends it.
            const QPoint p = reader.ReadVertice();
            AddPoint(p.x(), p.y());
        });
}

bool TWRLine::Save(TWRWriter &writer) { return Count() >= 2 && TWRBase::Save(writer); }

// ---- TWRArrow ----------------------------------------------------------------------

TWRArrow::TWRArrow() { FGType = TWRGType::gArrow; }

void TWRArrow::drawHead(TWRDraw &draw, const QPoint &tip, const QPoint &from, int size)
{
    TCanvas &canvas = *draw.Canvas();
    // The direction runs from the tip back along the line, and the sides open half the head angle
    // to each side of it. With an azimuth of 90 and a head angle of 30 they lie at 75 and 105;
    // halving as a double keeps odd angles even on both sides.
    const double azimuth = SegmentAzimuth(tip.x(), tip.y(), from.x(), from.y());
    QPoint sides[2];
    const double half = HeadAngle / 2.0;
    const double angles[2] = {azimuth - half, azimuth + half};
    for (int i = 0; i < 2; ++i) {
        double x = 0, y = 0;
        PointAtAzimuth(tip.x(), tip.y(), angles[i], size, x, y);
        sides[i] = QPoint(int(Round(x)), int(Round(y)));
    }
    // The tip stands in the middle, so the same three points make an open V as a polyline and a
    // closed triangle as a polygon. The brush the caller left on the canvas decides between them.
    const QVector<QPoint> head{sides[0], tip, sides[1]};
    if (canvas.Brush.Style == bsSolid && canvas.Brush.Bitmap.isNull())
        canvas.Polygon(head);
    else
        canvas.Polyline(head);
}

void TWRArrow::Draw(TWRDraw &draw)
{
    // The bounding rectangle is not tested for visibility here: it holds only the points, and the
    // sides of a head can reach beyond it.
    if (Count() < 2 || !draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const QVector<QPoint> points = localPoints(draw);
    strokeLocalPoints(draw, points);
    const int h = draw.UnitsToPixels(HeadSize);
    // Has to follow strokeLocalPoints, which clears the brush. Without a brush set here the heads
    // come out as open strokes.
    if (HeadStyle == THeadStyle::hsFilled)
        SetCanvasBrush(canvas, BrushStyle, BrushColor);
    drawHead(draw, points[1], points[0], h);
    if (BiDirectional)
        drawHead(draw, points[0], points[1], h);
    drawHandlesIfSelected(draw);
}

void TWRArrow::DescribeProperties(TWRProperties &properties)
{
    TWRLine::DescribeProperties(properties);
    properties.Integer(TWRFlag::wrArrowStyle, HeadStyle)
        .Integer(TWRFlag::wrArrowAngle, HeadAngle)
        .Boolean(TWRFlag::wrBidirectional, BiDirectional)
        .Integer(TWRFlag::wrHeadSize, HeadSize);
}

// ---- TWRPolyline -------------------------------------------------------------------

TWRPolyline::TWRPolyline() { FGType = TWRGType::gPolyline; }

void TWRPolyline::collectResizePoints(TWRDraw &draw, int active)
{
    // The band shows the whole line, so the moving point has the same index in the list as among
    // the handles.
    fResizePts.clear();
    for (int i = 0; i < Count(); ++i)
        fResizePts.append(draw.UnitsToPixels(Point(i)));
    fResizeActive = active;
}

// ---- TWRPolygon --------------------------------------------------------------------

TWRPolygon::TWRPolygon()
{
    FGType = TWRGType::gPolygon;
    startAsShape(*this);
}

void TWRPolygon::Draw(TWRDraw &draw)
{
    if (Count() < 3 || !draw.Visible(FBoundRect) || !draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const QVector<QPoint> points = localPoints(draw);
    switch (FillType) {
    case TWRFillType::ftStock:
        // The fill is drawn without a pen; strokeLocalPoints then sets the object's pen again and
        // clears the brush before it draws the outline over the fill.
        canvas.Pen.Style = psClear;
        SetCanvasBrush(canvas, BrushStyle, BrushColor);
        canvas.Polygon(points);
        strokeLocalPoints(draw, points);
        break;
    case TWRFillType::ftDunmarch: {
        // The clip the object was drawn under comes back afterwards, so the
        // outline and everything after stay inside the body.
        const TClipState outer = canvas.SaveClip();
        // The pattern is laid over the whole bounding rectangle, and this clip trims it to the
        // polygon's shape.
        draw.SelectPolygonRegion(points);
        if (draw.PatternList)
            draw.PatternList->Draw_WR_Pattern(canvas, ScaledPattern(draw, DNPattern),
                                              draw.ScaleUnitRectToScreen(FBoundRect), false, 0, false);
        canvas.RestoreClip(outer);
        strokeLocalPoints(draw, points);
        break;
    }
    case TWRFillType::ftNone:
        strokeLocalPoints(draw, points);
        break;
    case TWRFillType::ftBitmap:
        break;
    }
    drawHandlesIfSelected(draw);
}

void TWRPolygon::DrawRubber(TWRDraw &draw, int dx, int dy)
{
    const QVector<QPoint> points = rubberPoints(draw, dx, dy);
    draw.RubberPolygon(points, int(points.size()) - 1);
}

bool TWRPolygon::MouseOn(int x, int y, TWRDraw &draw)
{
    // The base test accepts anything in the grown bounds, so the exact test follows, in page
    // units. By the odd-even rule, a part that a self-crossing outline encloses twice counts as
    // outside.
    if (!TWRPolyline::MouseOn(x, y, draw))
        return false;
    QPolygon polygon;
    for (int i = 0; i < Count(); ++i)
        polygon.append(Point(i));
    return polygon.containsPoint(QPoint(x, y), Qt::OddEvenFill);
}

void TWRPolygon::collectResizePoints(TWRDraw &draw, int active)
{
    // With two points the neighbours on both sides would be the same point, so the whole line is
    // shown instead.
    if (Count() <= 2) {
        TWRPolyline::collectResizePoints(draw, active);
        return;
    }
    // The neighbours wrap round the ends: in a polygon of four points, moving point 0 collects 3,
    // 0, 1 and moving point 3 collects 2, 3, 0. The moving point is in the middle either way,
    // hence the fixed active index of 1.
    const int before = active == 0 ? Count() - 1 : active - 1;
    const int after = active == Count() - 1 ? 0 : active + 1;
    fResizePts = {draw.UnitsToPixels(Point(before)), draw.UnitsToPixels(Point(active)),
                  draw.UnitsToPixels(Point(after))};
    fResizeActive = 1;
}

// ---- Rectangle variants ------------------------------------------------------------

TWRTextRect::TWRTextRect() { FGType = TWRGType::gTextRect; }

// The base constructors run first and set their own type, so the value set here, by the most
// derived class, is the one that stays.
TWRText::TWRText() { FGType = TWRGType::gText; }

TWRSymbol::TWRSymbol() { FGType = TWRGType::gSymbol; }

// ---- Registration ------------------------------------------------------------------

void registerPrimitiveClasses()
{
    // Each name is the string that class returns from ClassName, so a rename has to change both.
    RegisterWRClass<TWRRectangle>(QStringLiteral("TWRRectangle"));
    RegisterWRClass<TWRLine>(QStringLiteral("TWRLine"));
    RegisterWRClass<TWRArrow>(QStringLiteral("TWRArrow"));
    RegisterWRClass<TWRPolyline>(QStringLiteral("TWRPolyline"));
    RegisterWRClass<TWRPolygon>(QStringLiteral("TWRPolygon"));
    RegisterWRClass<TWRTextRect>(QStringLiteral("TWRTextRect"));
    RegisterWRClass<TWRText>(QStringLiteral("TWRText"));
    RegisterWRClass<TWRSymbol>(QStringLiteral("TWRSymbol"));
}

} // namespace wm
