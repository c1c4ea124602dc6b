/*
 * Paints a numbered pattern into a rectangle: the background fills the box first, an optional
 * frame follows, and one branch of a switch adds strokes and filled shapes on top. The rectangle
 * is first reduced to a set of fixed columns and heights, and the drawing primitives turn those
 * heights into screen rows, so that a symbol can be described with up as the larger number. The
 * primitives set the pen and brush they need at each call, so their order matters only for what
 * covers what. The canvas is left with the last pen and brush used.
 */
#include "resources/interval_symbols.h"

#include "foundation/dn_math.h"
#include "platform/canvas.h"

#include <QPoint>

#include <cstdlib>

namespace wm {

namespace {

// The fixed points of one drawing. Heights z count upward from the lowest row:
// z0 is the bottom row and z1 the top row, whatever the rectangle's position.
struct TIntervalGeometry {
    // Right and Bottom lie outside the box, so x1 and z1 belong to its last column and row. The
    // rectangle must hold at least one pixel each way; in a box one pixel wide w is 0 and all the
    // columns coincide.
    explicit TIntervalGeometry(const TRect &r)
        : top(r.Top), bottom(r.Bottom), x0(r.Left), x1(r.Right - 1), z0(r.Top), z1(r.Bottom - 1)
    {
        w = x1 - x0;
        xm = x0 + w / 2;
        x13 = x0 + w / 3;
        // Dividing before multiplying keeps the inner parts equal and leaves the remainder at the
        // far side: with x0 = 0 and w = 11, w / 3 is 3, so x13 is 3, x23 is 6 and the last part
        // runs from 6 to 11.
        x23 = x0 + 2 * (w / 3);
        x14 = x0 + w / 4;
        x34 = x0 + 3 * (w / 4);
        x15 = x0 + w / 5;
        x25 = x0 + 2 * (w / 5);
        x35 = x0 + 3 * (w / 5);
        x45 = x0 + 4 * (w / 5);
        h = std::abs(z1 - z0);
        zm = z0 + h / 2;
        z13 = z0 + h / 3;
        z23 = z0 + 2 * (h / 3);
        z15 = z0 + h / 5;
        z25 = z0 + 2 * (h / 5);
        z35 = z0 + 3 * (h / 5);
        z45 = z0 + 4 * (h / 5);
    }
    // Mirrors a height within the box. With top 10 and bottom 30, z0 = 10 gives row 29, the lowest
    // one inside, and z1 = 29 gives row 10.
    int Row(int z) const { return top + bottom - 1 - z; }

    int top, bottom;
    int x0, x1, w, xm, x13, x23, x14, x34, x15, x25, x35, x45;
    int z0, z1, h, zm, z13, z23, z15, z25, z35, z45;
};

// Holds the canvas and the geometry by reference, so both must outlive it.
class TIntervalPainter {
public:
    TIntervalPainter(TCanvas &canvas, const TIntervalGeometry &g, TColor background, TColor foreground)
        : canvas_(canvas), g_(g), back_(ToQColor(background)), fore_(ToQColor(foreground))
    {
    }

    void Line(int xa, int za, int xb, int zb, int width = 1)
    {
        canvas_.Pen = TCanvasPen{fore_, width, psSolid};
        int ra = g_.Row(za);
        int rb = g_.Row(zb);
        if (ra == g_.bottom && rb == g_.bottom) {
            --ra;
            --rb;
        }
        canvas_.MoveTo(xa, ra);
        canvas_.LineTo(xb, rb);
    }

    // Takes two opposite corners in either order, since the four points enclose the same area;
    // symbol 37 passes the upper height first.
    void Box(int xa, int za, int xb, int zb)
    {
        const QPoint points[4] = {{xa, g_.Row(za)}, {xa, g_.Row(zb)}, {xb, g_.Row(zb)}, {xb, g_.Row(za)}};
        fill(points, 4);
    }

    void Triangle(int xa, int za, int xb, int zb, int xc, int zc)
    {
        const QPoint points[3] = {{xa, g_.Row(za)}, {xb, g_.Row(zb)}, {xc, g_.Row(zc)}};
        fill(points, 3);
    }

    // Rows are screen rows here, not heights.
    void Hole(int xa, int rowA, int xb, int rowB)
    {
        // Pen and brush both take the background, so the ellipse gets no rim in another colour.
        canvas_.Pen = TCanvasPen{back_, 1, psSolid};
        canvas_.Brush = TCanvasBrush{back_, bsSolid, {}};
        canvas_.Ellipse(xa, rowA, xb, rowB);
    }

    // The clip's right and bottom limits lie outside it, hence x1 + 1 but plain bottom. Only one
    // clip is remembered, so each call needs its Unclip before the next.
    void ClipToBox()
    {
        savedClip_ = canvas_.SaveClip();
        canvas_.IntersectClip(g_.x0, g_.top, g_.x1 + 1, g_.bottom);
    }
    void Unclip() { canvas_.RestoreClip(savedClip_); }

private:
    void fill(const QPoint *points, int count)
    {
        canvas_.Pen = TCanvasPen{fore_, 1, psSolid};
        canvas_.Brush = TCanvasBrush{fore_, bsSolid, {}};
        canvas_.Polygon(points, count);
    }

    TCanvas &canvas_;
    const TIntervalGeometry &g_;
    QColor back_;
    QColor fore_;
    TClipState savedClip_;
};

void drawSymbol(TIntervalPainter &p, const TIntervalGeometry &g, int symbol)
{
    const int x0 = g.x0, x1 = g.x1, xm = g.xm, z0 = g.z0, z1 = g.z1, zm = g.zm;
    // The outlined triangle on its point (23) and its base line (26) recur below.
    auto openTriangle = [&] {
        p.Line(x0, z1, xm, z0);
        p.Line(xm, z0, x1, z1);
        p.Line(x1, z1, x0, z1);
    };
    auto triangleWithBase = [&] {
        openTriangle();
        p.Line(x0, z0, x1, z0);
    };
    // Two strokes that meet at the centre: from one corner, on to another.
    auto viaCentre = [&](int xa, int za, int xb, int zb) {
        p.Line(xa, za, xm, zm);
        p.Line(xm, zm, xb, zb);
    };
    // A bar two pixels thick at a fifth of the height, on a block that spans the middle three
    // fifths of the width.
    auto standOnFifth = [&] {
        p.Line(x0, g.z15, x1, g.z15, 2);
        p.Box(g.x15, z0, g.x45, g.z15);
    };
    switch (symbol) {
    case 1: p.Triangle(x0, z1, x1, z1, x1, z0); break;
    case 2: p.Triangle(x0, z0, x0, z1, x1, z0); break;
    case 3: p.Triangle(x0, z0, x0, z1, x1, z1); break;
    case 4: p.Triangle(x0, z0, x1, z1, x1, z0); break;
    case 5: p.Box(x0, zm, x1, z1); break;
    case 6: p.Box(x0, z0, x1, zm); break;
    case 7: p.Line(x0, z0, x1, z1); break;
    case 8: p.Line(x0, z1, x1, z0); break;
    case 9:
        p.Line(x0, z0, x1, z1);
        p.Line(x0, z1, x1, z0);
        break;
    case 10:
        p.Triangle(x0, z0, xm, zm, x1, z0);
        p.Triangle(x0, z1, xm, zm, x1, z1);
        break;
    case 11:
        p.Triangle(x0, z0, xm, zm, x0, z1);
        p.Triangle(x1, z0, xm, zm, x1, z1);
        break;
    case 12: p.Box(xm, z0, x1, z1); break;
    case 13: p.Box(x0, z0, xm, z1); break;
    case 14: p.Box(g.x13, z0, g.x23, z1); break;
    case 15: p.Box(x0, g.z13, x1, g.z23); break;
    case 16:
        p.Box(g.x15, z0, g.x25, z1);
        p.Box(g.x35, z0, g.x45, z1);
        break;
    case 17:
        p.Box(x0, g.z15, x1, g.z25);
        p.Box(x0, g.z35, x1, g.z45);
        break;
    case 18: p.Box(x0, z0, x1, z1); break;
    case 19: viaCentre(x0, z0, x0, z1); break;
    case 20: viaCentre(x0, z1, x1, z1); break;
    case 21: viaCentre(x1, z0, x1, z1); break;
    case 22: viaCentre(x0, z0, x1, z0); break;
    case 23: openTriangle(); break;
    case 24: p.Triangle(x0, z1, xm, z0, x1, z1); break;
    case 25:
        p.Triangle(x0, z1, xm, z0, x1, z1);
        p.Line(x0, z0, x1, z0);
        break;
    case 26: triangleWithBase(); break;
    case 27:
        triangleWithBase();
        // The slanting sides pass half height at a quarter and three quarters of the width, so
        // this fills the lower half of the outlined triangle.
        p.Triangle(g.x14, zm, xm, z0, g.x34, zm);
        break;
    case 28:
        p.Line(x0, z0, g.x15, g.z15);
        p.Line(x0, z1, g.x15, g.z45);
        p.Line(x1, z1, g.x45, g.z45);
        p.Line(x1, z0, g.x45, g.z15);
        p.Box(g.x15, g.z15, g.x45, g.z45);
        break;
    case 29:
        p.Box(x0, z0, g.x15, z1);
        p.Box(g.x45, z0, x1, z1);
        break;
    case 30:
        p.Box(x0, z0, g.x15, z1);
        p.Box(g.x45, z0, x1, z1);
        // The side boxes already cover the corners, so the bottom and top pieces only bridge the
        // gap between them.
        p.Box(g.x15, z0, g.x45, g.z15);
        p.Box(g.x15, g.z45, g.x45, z1);
        break;
    case 31:
        p.Triangle(x0, z1, xm, g.z15, x1, z1);
        standOnFifth();
        break;
    case 32:
        p.Line(x0, z1, x1, z1);
        p.Line(x0, z1, xm, g.z15);
        p.Line(xm, g.z15, x1, z1);
        standOnFifth();
        break;
    case 33:
        p.Line(x0, z1, x1, z1);
        p.Line(x0, z1, xm, g.z15);
        p.Line(xm, g.z15, x1, z1);
        p.Line(x0, g.z15, x1, g.z15);
        // The upper corners are the midpoints of the two slanting sides, so only the lower half of
        // the triangle is filled.
        p.Triangle((x0 + xm) / 2, (z1 + g.z15) / 2, (xm + x1) / 2, (z1 + g.z15) / 2, xm, g.z15);
        standOnFifth();
        break;
    case 34: {
        p.Box(x0, z0, x1, z1);
        // The holes are spaced by the width, so in a low box they would reach
        // over whatever lies above it.
        const int u = int(Round(g.w / 7.0));
        // With w = 70, u is 10 and the three holes span 10 to 20, 30 to 40 and 50 to 60 rows above
        // base.
        const int base = g.bottom - 1;
        p.ClipToBox();
        for (int k = 1; k <= 5; k += 2)
            p.Hole(g.x15, base - k * u, g.x45, base - (k + 1) * u);
        p.Unclip();
        break;
    }
    case 35: {
        const int u = int(Round(g.w / 3.0));
        p.Line(x0 + u, z1, x0 + u, z0, 2);
        p.Line(x0 + 2 * u, z1, x0 + 2 * u, z0, 2);
        break;
    }
    case 36: {
        const int u = int(Round(g.h / 16.0));
        // With h = 160 the spacing is 10 and the lines lie 10 to 150 above the bottom row, leaving
        // the bottom and top rows free.
        for (int k = 1; k <= 15; ++k)
            p.Line(x0, z0 + k * u, x1, z0 + k * u);
        break;
    }
    case 37:
        triangleWithBase();
        p.Box(x0, g.z25, x1, z0);
        break;
    default: break;
    }
}

} // namespace

void DrawIntervalSymbol(TCanvas &Canvas, const TRect &Rect, int Symbol, TColor Background, TColor Foreground,
                        bool Border)
{
    // An empty or inverted box has no inside; its corners would land outside it.
    if (Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
        return;
    const TIntervalGeometry g(Rect);
    const QColor back = ToQColor(Background);
    // The pen takes the background too; otherwise the edge of a box without a border would show
    // the colour of an earlier pen.
    Canvas.Pen = TCanvasPen{back, 1, psSolid};
    Canvas.Brush = TCanvasBrush{back, bsSolid, {}};
    Canvas.Rectangle(Rect);

    TIntervalPainter p(Canvas, g, Background, Foreground);
    if (Border) {
        p.Line(g.x0, g.z0, g.x0, g.z1);
        p.Line(g.x0, g.z1, g.x1, g.z1);
        p.Line(g.x1, g.z1, g.x1, g.z0);
        p.Line(g.x1, g.z0, g.x0, g.z0);
    }
    drawSymbol(p, g, Symbol);
}

} // namespace wm
