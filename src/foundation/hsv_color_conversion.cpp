#include "foundation/hsv_color_conversion.h"

#include "foundation/dn_math.h"
#include "foundation/geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace wm {

namespace {

int clampByte(int v) { return std::clamp(v, 0, 255); }

// The crossing of row y with the edge from a to b (a above the row, b below it),
// against the row's run from left to right with both ends counted.
int crossingX(const QPoint &a, const QPoint &b, int y, int left, int right)
{
    double x = 0.0;
    double cy = 0.0;
    // The run is widened by a pixel so that a crossing exactly at a column edge
    // still counts as meeting; the exact x decides below.
    if (!SegmentIntersection(a.x(), a.y(), b.x(), b.y(), left - 1.0, y, right + 1.0, y, x, cy))
        return NoBoundaryX;
    if (x < left || x > right)
        return NoBoundaryX;
    return int(Round(x));
}

} // namespace

void RGBToHSV(TColor color, int &hue, int &saturation, int &value)
{
    const int r = color & 0xFF;
    const int g = (color >> 8) & 0xFF;
    const int b = (color >> 16) & 0xFF;
    const int largest = std::max({r, g, b});
    const int delta = largest - std::min({r, g, b});
    value = largest;
    saturation = largest == 0 ? 0 : MulDiv(delta, 255, largest);
    if (saturation == 0) {
        hue = 0;
        return;
    }
    if (r == largest)
        hue = MulDiv(60, g - b, delta);
    else if (g == largest)
        hue = 120 + MulDiv(60, b - r, delta);
    else
        hue = 240 + MulDiv(60, r - g, delta);
    if (hue < 0)
        hue += 360;
}

TColor HSVToRGB(int hue, int saturation, int value)
{
    if (saturation == 0) {
        const int v = value & 0xFF;
        return TColor(v | (v << 8) | (v << 16));
    }
    const int v = clampByte(value);
    const int s = clampByte(saturation);
    int h = hue % 360;
    // Just below 0 the sector arithmetic has no colour; these hues are taken round
    // the circle, so a ramp continued past its start stays a ramp there.
    if (h > -60 && h < 0)
        h += 360;
    if (h < 0)
        return clBlack;
    const int sector = h / 60;
    const int f = h % 60;
    const int p = v - s * v / 255;
    const int q = v - s * v * f / 15300;
    const int t = v - s * v * (60 - f) / 15300;
    int r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    return TColor(r | (g << 8) | (b << 16));
}

int BoundaryXAt(const QVector<QPoint> &pts, int y, int left, int right)
{
    for (qsizetype i = 0; i + 1 < pts.size(); ++i) {
        const QPoint &a = pts[i];
        const QPoint &b = pts[i + 1];
        if (a.y() == y)
            return a.x();
        if (b.y() == y)
            return b.x();
        if (a.y() < y && y < b.y())
            return crossingX(a, b, y, left, right);
    }
    return NoBoundaryX;
}

QVector<int> BoundaryXRows(const QVector<QPoint> &pts, int top, int bottom, int left, int right)
{
    if (bottom < top)
        return {};
    const qsizetype rows = qsizetype(bottom) - top + 1;
    QVector<int> answer(rows, NoBoundaryX);
    // A row keeps the answer of the first edge that speaks for it, as the row by row
    // search would find it; "decided" also holds rows whose first edge had no answer.
    QVector<bool> decided(rows, false);
    qsizetype open = rows;
    auto settle = [&](int y, int x) {
        if (y < top || y > bottom)
            return;
        const qsizetype k = y - top;
        if (decided[k])
            return;
        decided[k] = true;
        answer[k] = x;
        --open;
    };
    for (qsizetype i = 0; i + 1 < pts.size() && open > 0; ++i) {
        const QPoint &a = pts[i];
        const QPoint &b = pts[i + 1];
        settle(a.y(), a.x());
        settle(b.y(), b.x());
        if (a.y() < b.y()) {
            const int from = std::max(a.y() + 1, top);
            const int to = std::min(b.y() - 1, bottom);
            for (int y = from; y <= to; ++y)
                if (!decided[y - top])
                    settle(y, crossingX(a, b, y, left, right));
        }
    }
    return answer;
}

TDrawHSV::TDrawHSV(TCanvas &ACanvas, TColor MinColor, TColor MaxColor, int AWidth, bool LtoR)
    : Canvas(&ACanvas), XRange(AWidth), L2R(LtoR)
{
    int s = 0, v = 0;
    RGBToHSV(MinColor, H1, s, v);
    S1 = quint8(s);
    V1 = quint8(v);
    RGBToHSV(MaxColor, H2, s, v);
    S2 = quint8(s);
    V2 = quint8(v);
    HR = H2 - H1;
    SR = int(S2) - int(S1);
    VR = int(V2) - int(V1);
}

TColor TDrawHSV::GetColor(int value) const
{
    // MulDiv answers 0 for a ramp of no width: the start colour throughout.
    const int hue = H1 + MulDiv(HR, value, XRange);
    const int saturation = clampByte(S1 + MulDiv(SR, value, XRange));
    const int val = clampByte(V1 + MulDiv(VR, value, XRange));
    return HSVToRGB(hue, saturation, val);
}

int TDrawHSV::positionIn(const TRect &r, int x) const { return L2R ? x - r.Left : r.Right - x; }

namespace {

// Ramps are painted one pixel column or row at a time, whatever pen width the
// canvas had; the width comes back afterwards.
class TThinPen {
public:
    explicit TThinPen(TCanvas &canvas) : canvas_(canvas), width_(canvas.Pen.Width)
    {
        canvas_.Pen.Width = 1;
        canvas_.Pen.Style = psSolid;
    }
    ~TThinPen() { canvas_.Pen.Width = width_; }
    TThinPen(const TThinPen &) = delete;
    TThinPen &operator=(const TThinPen &) = delete;

private:
    TCanvas &canvas_;
    int width_;
};

// Narrows left..right to the pixel columns the painter can still reach: its
// device cut down to its clip, in its own coordinates, with a column to spare on
// either side for rounding.
void narrowToVisible(const QPainter &painter, int &left, int &right)
{
    QRectF visible;
    if (!LogicalDeviceRect(painter, visible))
        return;
    if (painter.hasClipping())
        visible = visible.intersected(painter.clipBoundingRect());
    if (visible.isEmpty()) {
        right = left - 1;
        return;
    }
    left = int(std::max<double>(left, std::floor(visible.left()) - 1.0));
    right = int(std::min<double>(right, std::ceil(visible.right()) + 1.0));
}

} // namespace

void TDrawHSV::DrawRect(const TRect &r)
{
    if (!Canvas || r.Right < r.Left)
        return;
    const TThinPen pen(*Canvas);
    // A column's colour depends on its place in r alone, so the columns nobody
    // can see are left out: a bar far beyond its scale may be a million pixels
    // wide.
    int left = r.Left;
    int right = r.Right;
    narrowToVisible(Canvas->Painter(), left, right);
    for (int x = left; x <= right; ++x) {
        Canvas->Pen.Color = ToQColor(GetColor(positionIn(r, x)));
        Canvas->MoveTo(x, r.Top);
        Canvas->LineTo(x, r.Bottom);
    }
    // The pen ends in the colour and at the place of the last column, seen or not.
    Canvas->Pen.Color = ToQColor(GetColor(positionIn(r, r.Right)));
    Canvas->MoveTo(r.Right, r.Bottom);
}

void TDrawHSV::DrawOneColorRect(const TRect &r)
{
    if (!Canvas)
        return;
    const QColor color = ToQColor(GetColor(r.Right - r.Left));
    Canvas->Pen.Color = color;
    Canvas->Pen.Style = psSolid;
    Canvas->Brush.Color = color;
    Canvas->Brush.Style = bsSolid;
    Canvas->Brush.Bitmap = QImage();
    Canvas->Rectangle(r);
}

void TDrawHSV::clipToPolygon(const QVector<QPoint> &pts)
{
    QPainter &painter = Canvas->Painter();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF(QPolygon(pts)));
    path.closeSubpath();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Inside a clipped column the ramp stays inside the column too.
    painter.setClipPath(path, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

namespace {

// The caller's clip, put back however painting ends.
class TKeptClip {
public:
    explicit TKeptClip(TCanvas &canvas) : canvas_(canvas), saved_(canvas.SaveClip()) {}
    ~TKeptClip() { canvas_.RestoreClip(saved_); }
    TKeptClip(const TKeptClip &) = delete;
    TKeptClip &operator=(const TKeptClip &) = delete;

private:
    TCanvas &canvas_;
    TClipState saved_;
};

} // namespace

void TDrawHSV::DrawPolygon(const QVector<QPoint> &pts, const TRect &r)
{
    if (!Canvas)
        return;
    const TKeptClip kept(*Canvas);
    clipToPolygon(pts);
    DrawRect(r);
}

void TDrawHSV::DrawPolygonVertical(const QVector<QPoint> &pts, const TRect &r, bool FillRect)
{
    if (!Canvas)
        return;
    const TKeptClip kept(*Canvas);
    if (!FillRect)
        clipToPolygon(pts);
    const TThinPen pen(*Canvas);
    const QVector<int> xs = BoundaryXRows(pts, r.Top, r.Bottom, r.Left, r.Right);
    for (int y = r.Top; y <= r.Bottom; ++y) {
        const int x = xs[y - r.Top];
        if (x == NoBoundaryX)
            continue;
        Canvas->Pen.Color = ToQColor(GetColor(positionIn(r, x)));
        Canvas->MoveTo(r.Left, y);
        Canvas->LineTo(r.Right, y);
    }
}

} // namespace wm
