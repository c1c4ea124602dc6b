/*
 * Loads, draws, edits and saves vector patterns made of lines, polygons, circles and rectangles,
 * held in a list whose order is both the drawing order and the order in the file. Loading fills
 * each graphic through AddPoint, which also grows the owning list's Size, and ScaleVertices later
 * divides by that Size to fit the drawing to a cell. Drawing runs from the list to each graphic
 * and through drawScaled, which sets up the canvas, scales the points and passes them to a shape
 * callback. Editing takes two steps in a fixed order: Hit records the grabbed corner or vertex in
 * SelectVtx, then Resize moves it. Pattern coordinates have y growing upwards, and the scaling
 * turns them over for the canvas.
 */
#include "resources/pattern_graphics.h"

#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/hook_slot.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

namespace wm {

namespace {

// A smoothed polygon of n points needs 11 * n - 1 entries, so this size serves up to 50 points (11
// * 50 - 1 = 549) before the buffer has to grow.
constexpr int kInitialPolygonBuffer = 549;
// Added on top of what is needed at each growth, so that slightly larger polygons do not resize
// again. 51 points need 560 entries and get 1060, which then lasts up to 96 points.
constexpr int kPolygonBufferSpare = 500;
// Points per smoothed segment: start vertex, nine samples, end vertex.
constexpr int kSegmentPoints = 11;
// Pens wider than this are no longer lines; the product of a file's width and a
// fill's thickness is held here instead of overflowing.
constexpr qint64 kMaxPenWidth = 65535;

// Saturates instead of wrapping: a value beyond the int range becomes the nearest limit. Callers
// must do their arithmetic in 64 bits first, or the overflow has already happened before it gets
// here.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Vertices come from files; moving one must not wrap around.
QPoint offsetPoint(const QPoint &p, int dx, int dy)
{
    return QPoint(clampToInt(qint64(p.x()) + dx), clampToInt(qint64(p.y()) + dy));
}

// Cut towards zero to a multiple of the snap step.
int snapTowardsZero(int value) { return value / PatternSnapStep * PatternSnapStep; }

using TGraphicOptionsSlot = THookSlot<TGraphicOptionsHook, struct TGraphicOptionsTag>;

// The point buffer smoothed polygons are drawn from, one per thread, so that
// pages drawn at once do not share it.
std::unique_ptr<QVector<QPoint>> &polygonBuffer()
{
    // Each thread creates, grows and frees its own buffer, so no lock is needed, and freeing it on
    // one thread leaves the others' buffers alone.
    thread_local std::unique_ptr<QVector<QPoint>> buffer;
    return buffer;
}

// Without an application object there is no thread to compare with, and the caller's thread then
// counts as the main one.
bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Returns the calling thread's buffer with room for at least the given number of points. It does
// not shrink and may still hold points of an earlier polygon, so the caller must overwrite what it
// uses and pass on its own count, not the buffer's size. The pointer taken from it is good only
// until the next growth or release on the same thread.
QVector<QPoint> &polygonBufferFor(qint64 needed)
{
    std::unique_ptr<QVector<QPoint>> &buffer = polygonBuffer();
    if (!buffer)
        buffer = std::make_unique<QVector<QPoint>>(kInitialPolygonBuffer);
    if (needed > buffer->size()) {
        const int grown = clampToInt(needed + kPolygonBufferSpare);
        buffer->resize(grown);
        // The log needs the status window, which lives on the main thread;
        // drawing must not fail for want of it, nor touch it from another thread.
        if (onMainThread() && StatusWindow())
            LogMessageFmt(QStringLiteral("Pattern polygon smoothing capacity increased to %d."), grown);
    }
    return *buffer;
}

// One coordinate of the Catmull-Rom curve through p1..p2 at t.
int catmullCoord(double p0, double p1, double p2, double p3, double t)
{
    // The coefficients make the curve give p1 at t = 0 and p2 at t = 1, while p0 and p3 only shape
    // the slopes there. For 0, 0, 10, 10 they are a3 = -10, a2 = 15, a1 = 5, a0 = 0, so t = 0.5
    // gives 5 and t = 0.2 gives 1.52, rounded to 2.
    const double a3 = 1.5 * (p1 - p2) + 0.5 * (p3 - p0);
    const double a2 = p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3;
    const double a1 = 0.5 * (p2 - p0);
    const double a0 = p1;
    return clampToInt(Round(((a3 * t + a2) * t + a1) * t + a0));
}

// Mirrors the second point through the first, which supplies the neighbour a curve lacks at its
// end. (4, 12) mirrored about (10, 10) gives (16, 8).
QPoint reflect(const QPoint &about, const QPoint &other)
{
    return QPoint(clampToInt(2 * qint64(about.x()) - other.x()), clampToInt(2 * qint64(about.y()) - other.y()));
}

// The nine samples of the segment p1..p2 written from out[0].
void sampleSegment(const QPoint &p0, const QPoint &p1, const QPoint &p2, const QPoint &p3, QPoint *out)
{
    // t runs from 0.1 to 0.9; both end points are left to the caller, which copies the vertices
    // themselves and so keeps them free of rounding.
    for (int k = 1; k <= 9; ++k) {
        const double t = k / 10.0;
        out[k - 1] = QPoint(catmullCoord(p0.x(), p1.x(), p2.x(), p3.x(), t),
                            catmullCoord(p0.y(), p1.y(), p2.y(), p3.y(), t));
    }
}

// Segment i of an open curve through v (n >= 2): the neighbours, reflected at the ends.
void openSegmentNeighbours(const TPoints &v, int i, QPoint &p0, QPoint &p3)
{
    // With just two vertices both neighbours are reflections, the cubic and quadratic terms
    // cancel, and the samples lie on the straight line between them.
    const int n = int(v.size());
    p0 = i == 0 ? reflect(v[0], v[1]) : v[i - 1];
    p3 = i == n - 2 ? reflect(v[n - 1], v[n - 2]) : v[i + 2];
}

// The open segments of v (n >= 2) one after the other: V0, then per segment its
// samples and end vertex.
void writeOpenSegments(const TPoints &v, QPoint *out)
{
    const int n = int(v.size());
    out[0] = v[0];
    for (int i = 0; i + 1 < n; ++i) {
        QPoint p0, p3;
        openSegmentNeighbours(v, i, p0, p3);
        // Neighbouring segments share a vertex here, so each one adds ten points. Segment i has
        // its samples at 1 + 10 * i and its end vertex nine places later; three vertices fill 0 to
        // 20, which is 10 * (n - 1) + 1 points the caller must have allocated.
        QPoint *seg = out + 1 + (kSegmentPoints - 1) * i;
        sampleSegment(p0, v[i], v[i + 1], p3, seg);
        seg[9] = v[i + 1];
    }
}

// The closing segment V(n-1)..V0 of a polygon, its samples written from out[0].
void sampleClosingSegment(const TPoints &v, QPoint *out)
{
    // The point before V(n-1) is V0 mirrored about it, so the curve leaves V(n-1) heading straight
    // for V0, while V1 shapes the arrival. At least two vertices are required.
    const int n = int(v.size());
    sampleSegment(reflect(v[n - 1], v[0]), v[n - 1], v[0], v[1], out);
}

// All four edges count as inside. Bottom is the smaller y, so a rectangle with Top below Bottom
// contains nothing.
bool pointInRect(qint64 x, qint64 y, const TRect &r)
{
    return r.Left <= x && x <= r.Right && r.Bottom <= y && y <= r.Top;
}

// Whether segment a..b meets R (pattern units, Top >= Bottom).
bool segmentMeets(const QPoint &a, const QPoint &b, const TRect &R)
{
    // Widened before the bounding box and the area are worked out, so that differences of extreme
    // coordinates cannot overflow.
    const qint64 x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
    const qint64 minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const qint64 minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // A rectangle shrunk to one point stands for a click, which gets a tolerance because it would
    // hardly ever lie exactly on a line.
    if (R.Left == R.Right && R.Top == R.Bottom) {
        const qint64 px = R.Left, py = R.Top;
        // Twice the triangle's area; the products of 32-bit coordinates need more
        // than 64 bits in the worst case.
        const __int128 area2 = __int128(x1) * (y2 - py) + __int128(x2) * (py - y1) + __int128(px) * (y1 - y2);
        // Twice the area equals segment length times distance from the line, so the permitted
        // distance shrinks as the segment grows: 100 units for a length of 100, 10 units for a
        // length of 1000.
        if ((area2 < 0 ? -area2 : area2) <= 10000) {
            // The area measures the distance to the endless line, so the point must also lie
            // within the segment's extent. A vertical segment has no extent in x and is checked in
            // y instead.
            const bool between = x1 != x2 ? (minX <= px && px <= maxX) : (minY <= py && py <= maxY);
            if (between)
                return true;
        }
    }
    // These are the corners of the segment's bounding box, and its two end points are among them.
    if (pointInRect(minX, minY, R) || pointInRect(minX, maxY, R) || pointInRect(maxX, minY, R)
        || pointInRect(maxX, maxY, R))
        return true;
    if (y1 == y2) {
        const qint64 cx[2] = {R.Left, R.Right};
        const qint64 cy[2] = {R.Top, R.Bottom};
        for (qint64 x : cx)
            for (qint64 y : cy)
                if (y == y1 && minX <= x && x <= maxX)
                    return true;
    }
    return false;
}

int readInt(const TXmlNode &node) { return StrToInt(XmlText(node)); }

TBrushStyle brushStyleFromFile(int value)
{
    // A value the enumeration does not know draws as the default, clear.
    return value >= bsSolid && value <= bsDiagCross ? TBrushStyle(value) : bsClear;
}

// Names of the child elements are not checked; whatever is an element adds a vertex, while text
// and comments between them are skipped. Going through AddPoint rather than appending directly
// keeps the owner's Size up to date.
void readVertices(TBaseGraphic &graphic, const TXmlNode &vertices)
{
    for (const TXmlNode &v : vertices.children()) {
        if (v.type() != pugi::node_element)
            continue;
        // A coordinate that is no number is taken as 0 and the vertex is kept, so the vertices
        // after it keep their index.
        graphic.AddPoint(QPoint(StrToIntDef(XmlAttribute(v, "X"), 0), StrToIntDef(XmlAttribute(v, "Y"), 0)));
    }
}

void writeVertices(TXmlNode node, const TPoints &points)
{
    TXmlNode vertices = XmlAddChild(node, "VERTICES");
    for (const QPoint &p : points) {
        TXmlNode v = XmlAddChild(vertices, "VERTEX");
        XmlSetAttribute(v, "X", QString::number(p.x()));
        XmlSetAttribute(v, "Y", QString::number(p.y()));
    }
}

QString intText(int value) { return QString::number(value); }

// The children every kind reads alike; the smoothing and the fill style only for
// the kinds that store them (catMull null, fill false otherwise).
bool loadGraphic(TBaseGraphic &graphic, const TXmlNode &sNode, bool *catMull, bool fill)
{
    // Children may come in any order and unknown names are passed over. A repeated number replaces
    // the earlier one, whereas a repeated VERTICES adds further points.
    for (const TXmlNode &c : sNode.children()) {
        if (XmlNameIs(c, "LINEWIDTH"))
            graphic.LineWidth = readInt(c);
        else if (catMull && XmlNameIs(c, "CATMULL"))
            *catMull = readInt(c) != 0;
        else if (fill && XmlNameIs(c, "FILLSTYLE"))
            graphic.FillStyle = brushStyleFromFile(readInt(c));
        else if (XmlNameIs(c, "VERTICES"))
            readVertices(graphic, c);
    }
    // A graphic needs at least two vertices to be drawn; with fewer the load reports failure,
    // which the list turns into an exception.
    return graphic.VCount() > 1;
}

// A graphic's element: its number texts in the order each kind has always written
// them, then the vertices.
bool saveGraphic(TXmlNode sNode, const char *name, std::initializer_list<std::pair<const char *, int>> texts,
                 const TPoints &vertices)
{
    TXmlNode node = XmlAddChild(sNode, name);
    for (const auto &[key, value] : texts)
        XmlAddText(node, key, intText(value));
    writeVertices(node, vertices);
    return true;
}

} // namespace

// ---- TBaseGraphic ------------------------------------------------------------------

TBaseGraphic::TBaseGraphic(TPatternLst *AnOwner) : Owner(AnOwner) {}

TBaseGraphic::~TBaseGraphic() = default;

// Returns the index of the new vertex, and lets the owner's Size grow to take it in.
int TBaseGraphic::AddPoint(const QPoint &XY)
{
    FVertices.append(XY);
    UpdateSize(XY);
    return int(FVertices.size()) - 1;
}

// Top is the greatest y and Bottom the smallest, in line with pattern coordinates. Without
// vertices all four sides are -1, which cannot raise the maximum GetSize starts from 0.
TRect TBaseGraphic::BoundsRect() const
{
    if (FVertices.isEmpty())
        return TRect{-1, -1, -1, -1};
    TRect r{FVertices[0].x(), FVertices[0].y(), FVertices[0].x(), FVertices[0].y()};
    for (const QPoint &p : FVertices) {
        r.Left = std::min(r.Left, p.x());
        r.Right = std::max(r.Right, p.x());
        r.Bottom = std::min(r.Bottom, p.y());
        r.Top = std::max(r.Top, p.y());
    }
    return r;
}

// Size only grows here. Moving a vertex inwards leaves it as it was until GetSize measures the
// graphics again.
void TBaseGraphic::UpdateSize(const QPoint &XY)
{
    if (!Owner)
        return;
    Owner->Size.setX(std::max(Owner->Size.x(), XY.x()));
    Owner->Size.setY(std::max(Owner->Size.y(), XY.y()));
}

void TBaseGraphic::Move(int dx, int dy)
{
    for (QPoint &p : FVertices) {
        p = offsetPoint(p, dx, dy);
        UpdateSize(p);
    }
}

// Finds the nearest vertex by squared distance, which spares the root; on a tie the lower index
// stays. The limit is squared as well, so a vertex 3 and 4 units away (25) is found with MaxDist
// 5. The result is -1 for no vertices, none near enough or a negative MaxDist.
int TBaseGraphic::FindPoint(int X, int Y, int MaxDist) const
{
    int best = -1;
    double bestDist = 0;
    for (int i = 0; i < VCount(); ++i) {
        const double dx = double(FVertices[i].x()) - X;
        const double dy = double(FVertices[i].y()) - Y;
        const double dist = dx * dx + dy * dy;
        if (best < 0 || dist < bestDist) {
            best = i;
            bestDist = dist;
        }
    }
    if (best >= 0 && bestDist <= double(MaxDist) * MaxDist && MaxDist >= 0)
        return best;
    return -1;
}

// Both directions are tried because a rectangle lying wholly inside the other holds none of the
// other's corners.
bool TBaseGraphic::RectIntersect(const TRect &r1, const TRect &r2)
{
    const auto holdsCorner = [](const TRect &a, const TRect &b) {
        return pointInRect(a.Left, a.Top, b) || pointInRect(a.Right, a.Top, b) || pointInRect(a.Left, a.Bottom, b)
               || pointInRect(a.Right, a.Bottom, b);
    };
    return holdsCorner(r1, r2) || holdsCorner(r2, r1);
}

void TBaseGraphic::Draw(const TRect &R, bool Designer)
{
    if (Owner)
        DrawWith(Owner->OwnInk(), R, Designer);
}

// Null tells the caller to draw nothing, for want of an owner or a canvas. Pen and brush are set
// anew for each graphic, since the canvas keeps what the previous one or its selection marks left
// behind.
TCanvas *TBaseGraphic::prepareCanvas(const TPatternInk &ink) const
{
    if (!Owner || !ink.Canvas)
        return nullptr;
    TCanvas *canvas = ink.Canvas;
    const QColor colour = ToQColor(ink.Foreground);
    canvas->Pen.Style = psSolid;
    // The product is formed in 64 bits and then held: a width of 300 with a factor of 300 would be
    // 90000 and becomes 65535, and a negative width becomes 0.
    canvas->Pen.Width = int(std::clamp<qint64>(qint64(LineWidth) * ink.LineFactor, 0, kMaxPenWidth));
    canvas->Pen.Color = colour;
    canvas->Brush.Bitmap = QImage();
    canvas->Brush.Color = colour;
    canvas->Brush.Style = FillStyle;
    return canvas;
}

namespace {

// Red squares of 8 pixels centred on the points.
void fillSelectionMarks(TCanvas &canvas, const TPoints &points)
{
    canvas.SetSolidBrush(Qt::red);
    for (const QPoint &c : points)
        canvas.FillRect(c.x() - 4, c.y() - 4, c.x() + 4, c.y() + 4);
}

} // namespace

// Takes the first two points as opposite corners and marks all four corners of the rectangle
// between them, which suits shapes given by two vertices.
void TBaseGraphic::DrawSelectionMarks(TCanvas &canvas, const TPoints &points) const
{
    if (points.size() < 2)
        return;
    const int x0 = points[0].x(), y0 = points[0].y(), x1 = points[1].x(), y1 = points[1].y();
    fillSelectionMarks(canvas, {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

// Answers -1 outside the bounds, 0 inside, and for the corners 1 left bottom, 2 left top, 3 right
// top, 4 right bottom. The same number goes into SelectVtx, where TPatCircle::Resize reads it, so
// the numbering must match on both sides.
int TBaseGraphic::Hit(int X, int Y)
{
    const TRect b = BoundsRect();
    const qint64 x = X, y = Y, tol = PatternHitTolerance;
    const qint64 left = b.Left, right = b.Right, top = b.Top, bottom = b.Bottom;
    int result = 0;
    if (x < left - tol || x > right + tol || y < bottom - tol || y > top + tol) {
        result = -1;
    } else {
        const bool nearLeft = std::abs(x - left) <= tol, nearRight = std::abs(x - right) <= tol;
        const bool nearTop = std::abs(y - top) <= tol, nearBottom = std::abs(y - bottom) <= tol;
        // In a shape smaller than the tolerance several corners are near at once; the order of
        // these tests then decides, left top first.
        if (nearLeft && nearTop)
            result = 2;
        else if (nearLeft && nearBottom)
            result = 1;
        else if (nearRight && nearTop)
            result = 3;
        else if (nearRight && nearBottom)
            result = 4;
    }
    SelectVtx = result;
    return result;
}

// The frame shared by all kinds: the shape callback runs only with a prepared canvas and at least
// two scaled points, so it may read points[0] and points[1] unchecked.
void TBaseGraphic::drawScaled(const TPatternInk &ink, const TRect &R, bool Designer,
                              const std::function<void(TCanvas &, const TPoints &)> &shape) const
{
    if (VCount() < 2 || !Owner)
        return;
    TCanvas *canvas = prepareCanvas(ink);
    if (!canvas)
        return;
    const TPoints points = Owner->ScaleVertices(R, FVertices, Designer);
    // Scaling gives no points when the pattern has no extent in x or y, and the graphic is then
    // left out.
    if (points.size() < 2)
        return;
    shape(*canvas, points);
    // Marks come after the shape, both to lie on top of it and because they replace the brush the
    // shape needs.
    if (FSelected && Designer)
        DrawSelectionMarks(*canvas, points);
}

bool TBaseGraphic::InsideRect(const TRect &R) { return RectIntersect(R, BoundsRect()); }

bool TBaseGraphic::Options(const QPoint &Pt, const std::function<void()> &Repaint)
{
    const TGraphicOptionsHook &hook = TGraphicOptionsSlot::Get();
    if (!hook)
        return false;
    // The hook gets an empty function in place of a missing one, so it can call the repaint
    // without testing it.
    return hook(*this, Pt, Repaint ? Repaint : std::function<void()>([] {}));
}

// ---- TPatLine ------------------------------------------------------------------------

TPatLine::TPatLine(TPatternLst *AnOwner) : TBaseGraphic(AnOwner) { gType = gxLine; }

void TPatLine::DrawSelectionMarks(TCanvas &canvas, const TPoints &points) const
{
    fillSelectionMarks(canvas, points);
}

// Unlike the base class this stores a vertex index in SelectVtx: -1 when the point is within the
// bounds but at no vertex, -2 when it is outside. The return value is the index plus one, which
// leaves 0 free for a hit without a vertex. The first vertex within tolerance wins, even if a
// later one is closer.
int TPatLine::Hit(int X, int Y)
{
    const TRect b = BoundsRect();
    const qint64 x = X, y = Y, tol = PatternHitTolerance;
    if (x < qint64(b.Left) - tol || x > qint64(b.Right) + tol || y < qint64(b.Bottom) - tol
        || y > qint64(b.Top) + tol) {
        SelectVtx = -2;
        return -1;
    }
    for (int i = 0; i < VCount(); ++i) {
        if (std::abs(x - FVertices[i].x()) <= tol && std::abs(y - FVertices[i].y()) <= tol) {
            SelectVtx = i;
            return i + 1;
        }
    }
    SelectVtx = -1;
    return 0;
}

bool TPatLine::InsideRect(const TRect &R)
{
    for (int i = 1; i < VCount(); ++i)
        if (segmentMeets(FVertices[i - 1], FVertices[i], R))
            return true;
    return false;
}

void TPatLine::Resize(int dx, int dy, bool Snap)
{
    // Covers the two negative marks left by Hit, and an index that no longer fits the vertices.
    if (SelectVtx < 0 || SelectVtx >= VCount())
        return;
    QPoint p = offsetPoint(FVertices[SelectVtx], dx, dy);
    // The resulting position is snapped, not the distance moved, so a vertex that was off the grid
    // lands on it.
    if (Snap)
        p = QPoint(snapTowardsZero(p.x()), snapTowardsZero(p.y()));
    FVertices[SelectVtx] = p;
    UpdateSize(p);
}

void TPatLine::DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const
{
    drawScaled(ink, R, Designer, [this](TCanvas &canvas, const TPoints &points) {
        // Two points would give a straight line anyway, so smoothing starts with three.
        if (CatMull && points.size() > 2)
            DrawSmoothed(canvas, points);
        else
            canvas.Polyline(points);
    });
}

void TPatLine::DrawSmoothed(TCanvas &canvas, const TPoints &points) const
{
    if (points.size() < 3)
        return;
    QPoint segment[kSegmentPoints];
    // Each segment is a polyline of its own in a small fixed array, so no buffer is needed however
    // long the line is. Segments join because both copy the shared vertex.
    for (int i = 0; i + 1 < points.size(); ++i) {
        QPoint p0, p3;
        openSegmentNeighbours(points, i, p0, p3);
        segment[0] = points[i];
        sampleSegment(p0, points[i], points[i + 1], p3, segment + 1);
        segment[10] = points[i + 1];
        canvas.Polyline(segment, kSegmentPoints);
    }
}

// Works on the stored vertices in pattern units, not on scaled ones. Two vertices give 11 points,
// three give 21; fewer than two come back unchanged.
TPoints TPatLine::CalculateCatmull()
{
    if (VCount() < 2)
        return FVertices;
    TPoints out(1 + (kSegmentPoints - 1) * (VCount() - 1));
    writeOpenSegments(FVertices, out.data());
    return out;
}

bool TPatLine::Load(const TXmlNode &sNode)
{
    return loadGraphic(*this, sNode, &CatMull, false);
}

bool TPatLine::Save(TXmlNode sNode)
{
    return saveGraphic(sNode, "LINE", {{"LINEWIDTH", LineWidth}, {"CATMULL", CatMull ? 1 : 0}}, FVertices);
}

// ---- TPatPoly ------------------------------------------------------------------------

TPatPoly::TPatPoly(TPatternLst *AnOwner) : TPatLine(AnOwner) { gType = gxPoly; }

bool TPatPoly::InsideRect(const TRect &R)
{
    if (TPatLine::InsideRect(R))
        return true;
    // The outline closes itself: its last segment runs back to the first vertex.
    return VCount() > 2 && segmentMeets(FVertices[VCount() - 1], FVertices[0], R);
}

void TPatPoly::DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const
{
    drawScaled(ink, R, Designer, [this](TCanvas &canvas, const TPoints &points) {
        // Two points enclose no area, so they are drawn as a plain line whether smoothed or not.
        if (points.size() == 2)
            canvas.Polyline(points);
        else if (CatMull)
            DrawSmoothed(canvas, points);
        else
            canvas.Polygon(points);
    });
}

void TPatPoly::DrawSmoothed(TCanvas &canvas, const TPoints &points) const
{
    const int n = int(points.size());
    if (n < 3)
        return;
    // Eleven points per segment (start vertex, nine samples, end vertex); the
    // closing segment's end point is the first point again and is not stored, the
    // polygon closes itself.
    const qint64 needed = qint64(kSegmentPoints) * n - 1;
    // Taken once, before any pointer into it, because growing may move the storage.
    QVector<QPoint> &buffer = polygonBufferFor(needed);
    QPoint *out = buffer.data();
    for (int i = 0; i + 1 < n; ++i) {
        QPoint p0, p3;
        openSegmentNeighbours(points, i, p0, p3);
        // Segments are stored whole here, so an inner vertex appears twice and the step is 11
        // rather than the 10 of writeOpenSegments. For three points the open segments fill 0 to
        // 21, the closing start vertex is at 22 and its samples run to 31: 32 entries in all.
        QPoint *seg = out + kSegmentPoints * i;
        seg[0] = points[i];
        sampleSegment(p0, points[i], points[i + 1], p3, seg + 1);
        seg[10] = points[i + 1];
    }
    QPoint *closing = out + kSegmentPoints * (n - 1);
    closing[0] = points[n - 1];
    sampleClosingSegment(points, closing + 1);
    // Pages may be drawn on several threads, so the count is stored atomically; it holds the
    // figure of whichever polygon stored it last and orders no other data.
    SegCnt.store(int(needed), std::memory_order_relaxed);
    canvas.Polygon(out, int(needed));
}

TPoints TPatPoly::CalculateCatmull()
{
    const int n = VCount();
    if (n < 2)
        return FVertices;
    // The open part takes 10 * (n - 1) + 1 points and the closing samples nine more, 10 * n
    // together. With three vertices that is 0 to 20 and 21 to 29; the first vertex is not repeated
    // at the end.
    TPoints out(10 * n);
    writeOpenSegments(FVertices, out.data());
    sampleClosingSegment(FVertices, out.data() + 1 + (kSegmentPoints - 1) * (n - 1));
    return out;
}

bool TPatPoly::Load(const TXmlNode &sNode)
{
    return loadGraphic(*this, sNode, &CatMull, true);
}

bool TPatPoly::Save(TXmlNode sNode)
{
    return saveGraphic(sNode, "POLY", {{"CATMULL", CatMull ? 1 : 0}, {"FILLSTYLE", int(FillStyle)}, {"LINEWIDTH", LineWidth}},
                       FVertices);
}

// ---- TPatCircle ------------------------------------------------------------------------

TPatCircle::TPatCircle(TPatternLst *AnOwner) : TBaseGraphic(AnOwner) { gType = gxCircle; }

void TPatCircle::Resize(int dx, int dy, bool Snap)
{
    if (VCount() < 2)
        return;
    // Translates the corner number from Hit into coordinates: the left corners change x of vertex
    // 0 and the top corners y of vertex 1. This relies on vertex 0 being left bottom and vertex 1
    // right top, the order AdjustVertices sets up. A corner can thus take x from one vertex and y
    // from the other.
    const int ix = (SelectVtx == 1 || SelectVtx == 2) ? 0 : 1;
    const int iy = (SelectVtx == 2 || SelectVtx == 3) ? 1 : 0;
    int x = clampToInt(qint64(FVertices[ix].x()) + dx);
    int y = clampToInt(qint64(FVertices[iy].y()) + dy);
    if (Snap) {
        x = snapTowardsZero(x);
        y = snapTowardsZero(y);
    }
    FVertices[ix].setX(x);
    FVertices[iy].setY(y);
    UpdateSize(QPoint(x, y));
}

void TPatCircle::DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const
{
    drawScaled(ink, R, Designer, [&ink](TCanvas &canvas, const TPoints &points) {
        const QPoint a = points[0], b = points[1];
        // An extent below two pixels in either direction is drawn as a single dot at the first
        // point instead of an ellipse.
        if (std::abs(qint64(b.x()) - a.x()) < 2 || std::abs(qint64(b.y()) - a.y()) < 2)
            canvas.SetPixel(a.x(), a.y(), ToQColor(ink.Foreground));
        else
            canvas.Ellipse(a.x(), a.y(), b.x(), b.y());
    });
}

bool TPatCircle::Load(const TXmlNode &sNode)
{
    // The null pointer makes the loader pass over CATMULL, which has no meaning for a shape given
    // by two corners.
    return loadGraphic(*this, sNode, nullptr, true);
}

bool TPatCircle::Save(TXmlNode sNode)
{
    return saveGraphic(sNode, "CIRCLE", {{"FILLSTYLE", int(FillStyle)}, {"LINEWIDTH", LineWidth}}, FVertices);
}

// Swaps x and y independently, so the rectangle stays the same while vertex 0 becomes left bottom:
// (10, 2) and (4, 8) turn into (4, 2) and (10, 8).
void TPatCircle::AdjustVertices()
{
    if (VCount() < 2)
        return;
    QPoint &a = FVertices[0];
    QPoint &b = FVertices[1];
    if (a.x() > b.x()) {
        const int t = a.x();
        a.setX(b.x());
        b.setX(t);
    }
    if (a.y() > b.y()) {
        const int t = a.y();
        a.setY(b.y());
        b.setY(t);
    }
}

// ---- TPatRect ------------------------------------------------------------------------

TPatRect::TPatRect(TPatternLst *AnOwner) : TPatCircle(AnOwner) { gType = gxRect; }

void TPatRect::DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const
{
    drawScaled(ink, R, Designer, [](TCanvas &canvas, const TPoints &points) {
        canvas.Rectangle(points[0].x(), points[0].y(), points[1].x(), points[1].y());
    });
}

bool TPatRect::Save(TXmlNode sNode)
{
    return saveGraphic(sNode, "RECT", {{"FILLSTYLE", int(FillStyle)}, {"LINEWIDTH", LineWidth}}, FVertices);
}

// ---- TPatternLst ------------------------------------------------------------------------

TPatternLst::TPatternLst(TCanvas *ACanvas) : Canvas(ACanvas) {}

TPatternLst::~TPatternLst() = default;

void TPatternLst::Draw(const TRect &R, bool Designer) { DrawWith(OwnInk(), R, Designer); }

void TPatternLst::DrawWith(const TPatternInk &ink, const TRect &R, bool Designer) const
{
    // Later graphics paint over earlier ones, so the end of the list is the front.
    for (const TBaseGraphic *graphic : *this)
        graphic->DrawWith(ink, R, Designer);
}

TPoints TPatternLst::ScaleVertices(const TRect &R, const TPoints &Vertices, bool Designer) const
{
    // The designer shows a fixed extent, so a drawing keeps its place while it is edited;
    // elsewhere the pattern's own Size is stretched over the cell.
    const QPoint divisor = Designer ? QPoint(PatternDesignExtent, PatternDesignExtent) : Size;
    // MulDiv answers 0 for a zero divisor, which is no position on the cell.
    if (divisor.x() <= 0 || divisor.y() <= 0)
        return {};
    const int width = R.Right;
    const int height = clampToInt(qint64(R.Bottom) - R.Top);
    TPoints out;
    out.reserve(Vertices.size());
    // y is measured upwards from the bottom edge. In a cell 40 wide and 20 high at the origin,
    // with Size (80, 40), the vertex (40, 10) lands at x = 40 * 40 / 80 = 20 and y = 20 - 10 * 20
    // / 40 = 15.
    for (const QPoint &v : Vertices)
        out.append(QPoint(clampToInt(qint64(R.Left) + MulDiv(v.x(), width, divisor.x())),
                          clampToInt(qint64(R.Bottom) - MulDiv(v.y(), height, divisor.y()))));
    return out;
}

bool TPatternLst::Load(const TXmlNode &sNode)
{
    try {
        // Clipboard content is added to the graphics already present; any other element replaces
        // them.
        if (!XmlNameIs(sNode, "CLIPBOARD"))
            Clear();
        Size = QPoint(0, 0);
        for (const TXmlNode &c : sNode.children()) {
            if (c.type() != pugi::node_element)
                continue;
            std::unique_ptr<TBaseGraphic> graphic;
            if (XmlNameIs(c, "CIRCLE"))
                graphic = std::make_unique<TPatCircle>(this);
            else if (XmlNameIs(c, "RECT"))
                graphic = std::make_unique<TPatRect>(this);
            else if (XmlNameIs(c, "LINE"))
                graphic = std::make_unique<TPatLine>(this);
            else if (XmlNameIs(c, "POLY"))
                graphic = std::make_unique<TPatPoly>(this);
            else
                throw Exception(QStringLiteral("invalid name [%1]").arg(XmlName(c)));
            // The graphic joins the list only after it has loaded, so a failed one is destroyed
            // here; those added before it stay in the list.
            if (!graphic->Load(c))
                throw Exception(QStringLiteral("error loading %1").arg(XmlName(sNode)));
            Add(std::move(graphic));
        }
    } catch (const Exception &e) {
        // The handlers give every failure the same prefix and type. They are tried in order, so
        // the general std::exception has to come last.
        throw Exception(QStringLiteral("Unable to load pattern - ") + e.Message());
    } catch (const EXmlError &e) {
        throw Exception(QStringLiteral("Unable to load pattern - ") + e.Message());
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("Unable to load pattern - ") + QString::fromUtf8(e.what()));
    }
    return true;
}

// Replaces the element children of the node and leaves its attributes, text and comments. The old
// elements are gone before the first graphic is written, so a failure does not bring them back.
bool TPatternLst::Save(TXmlNode sNode)
{
    for (TXmlNode c = sNode.first_child(); c;) {
        // Fetched before the removal, after which the removed node can no longer lead to its
        // sibling.
        const TXmlNode next = c.next_sibling();
        if (c.type() == pugi::node_element)
            sNode.remove_child(c);
        c = next;
    }
    for (TBaseGraphic *graphic : *this)
        if (!graphic->Save(sNode))
            throw Exception(QStringLiteral("failed to save pattern"));
    return true;
}

// Measures the graphics afresh and stores the result in Size, so unlike UpdateSize it can also
// shrink it. Negative coordinates do not count, and an empty list gives (0, 0).
QPoint TPatternLst::GetSize()
{
    QPoint size(0, 0);
    for (const TBaseGraphic *graphic : *this) {
        const TRect b = graphic->BoundsRect();
        size.setX(std::max(size.x(), b.Right));
        size.setY(std::max(size.y(), b.Top));
    }
    Size = size;
    return size;
}

void TPatternLst::MoveItems(int dx, int dy)
{
    for (TBaseGraphic *graphic : *this)
        graphic->Move(dx, dy);
}

// Goes from the back of the drawing to the front and stops at the first hit. Hit changes
// SelectVtx, so every graphic tried on the way is altered, and a call of Inside has the same
// effect.
TBaseGraphic *TPatternLst::FindGraphic(int X, int Y)
{
    for (TBaseGraphic *graphic : *this)
        if (graphic->Hit(X, Y) >= 0)
            return graphic;
    return nullptr;
}

bool TPatternLst::Inside(int X, int Y) { return FindGraphic(X, Y) != nullptr; }

int TPatternLst::FindSelection(TRect R, TPatternSelection &Select, bool Append)
{
    if (!Append)
        Select.ClearSelected();
    // A point keeps its meaning as a click; a real rectangle may have been dragged in any
    // direction and is put in order first, because the tests below need Left <= Right and Bottom
    // <= Top.
    const bool point = R.Left == R.Right && R.Top == R.Bottom;
    if (!point) {
        if (R.Left > R.Right)
            std::swap(R.Left, R.Right);
        if (R.Top < R.Bottom)
            std::swap(R.Top, R.Bottom);
    }
    // Runs from the front backwards, so a click takes the topmost graphic and stops there, even if
    // it was already selected. A rectangle gathers all it meets. The result counts the whole
    // selection, including earlier entries kept by Append.
    for (int i = Count() - 1; i >= 0; --i) {
        TBaseGraphic *graphic = Items(i);
        if (!graphic->InsideRect(R))
            continue;
        if (Select.IndexOf(graphic) < 0) {
            Select.Add(graphic);
            graphic->SetSelected(true);
        }
        if (point)
            break;
    }
    return Select.Count();
}

// ---- TPatternSelection ---------------------------------------------------------------

int TPatternSelection::IndexOf(const TBaseGraphic *graphic) const
{
    const auto it = std::find(items_.begin(), items_.end(), graphic);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TPatternSelection::ClearSelected()
{
    for (TBaseGraphic *graphic : items_)
        graphic->SetSelected(false);
    items_.clear();
}

int TPatternSelection::DeleteSelected()
{
    // The selection is emptied before the owners remove anything, so it holds no pointer to a
    // removed graphic in the meantime. The count returned includes entries without an owner, which
    // are merely dropped from the selection.
    const std::vector<TBaseGraphic *> listed = std::exchange(items_, {});
    for (TBaseGraphic *graphic : listed)
        if (graphic->Owner)
            graphic->Owner->Remove(graphic);
    return int(listed.size());
}

// Graphics are moved one by one, each to the outermost place, so the last in the selection ends up
// furthest back or furthest front. The index is looked up anew each time because earlier moves
// shift it.
void TPatternSelection::ChangeZOrder(bool SendToBack)
{
    for (TBaseGraphic *graphic : items_) {
        TPatternLst *owner = graphic->Owner;
        if (!owner)
            continue;
        const int index = owner->IndexOf(graphic);
        if (index >= 0)
            owner->MoveItem(index, SendToBack ? 0 : owner->Count() - 1);
    }
}

// ---- Shared state -------------------------------------------------------------------

void SetGraphicOptionsHook(TGraphicOptionsHook hook) { TGraphicOptionsSlot::Set(std::move(hook)); }

// Reports the starting size while this thread has no buffer yet, without creating one.
int PatternPolygonBufferCapacity()
{
    const std::unique_ptr<QVector<QPoint>> &buffer = polygonBuffer();
    return buffer ? int(buffer->size()) : kInitialPolygonBuffer;
}

// Affects the calling thread alone; its next smoothed polygon creates a new buffer at the starting
// size. It must not run while a pointer into the buffer is in use.
void FreePatternPolygonBuffer() { polygonBuffer().reset(); }

} // namespace wm
