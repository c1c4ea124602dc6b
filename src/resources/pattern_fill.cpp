#include "resources/pattern_list.h"

#include "foundation/color_names.h"
#include "foundation/dn_math.h"
#include "platform/canvas.h"
#include "platform/screen_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wm {

namespace {

// Tile sizes are 16-bit quantities: a huge density saturates instead of wrapping.
constexpr int kMaxTileSize = 65535;

// The pixels one extent of a pattern covers: 500 pattern units at density 10 make
// one inch. 0 means there is nothing to tile.
int tileSize(int extent, int dpi, double density)
{
    const double pixels = extent * (dpi * density * 0.1) / 500;
    if (std::isnan(pixels) || pixels <= 0)
        return 0;
    if (pixels >= kMaxTileSize)
        return kMaxTileSize;
    return int(Round(pixels));
}

int clampToInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

// Clipping to the area for the length of one fill; the caller's own clip comes back
// afterwards, so whatever it draws next stays inside its column or page.
class TFillClip {
public:
    TFillClip(TCanvas &canvas, const TRect &r, bool clip) : canvas_(canvas), active_(clip)
    {
        if (!active_)
            return;
        saved_ = canvas_.SaveClip();
        canvas_.IntersectClip(r.Left, r.Top, r.Right, r.Bottom);
    }
    ~TFillClip()
    {
        if (active_)
            canvas_.RestoreClip(saved_);
    }
    TFillClip(const TFillClip &) = delete;
    TFillClip &operator=(const TFillClip &) = delete;

private:
    TCanvas &canvas_;
    bool active_;
    TClipState saved_;
};

// What the canvas shows, in its own coordinates: its device, cut to its clip.
// False when that cannot be told.
bool shownArea(TCanvas &canvas, QRect &shown)
{
    QRectF device;
    if (!LogicalDeviceRect(canvas.Painter(), device))
        return false;
    shown = device.toAlignedRect();
    const TClipState clip = canvas.SaveClip();
    if (clip.Enabled)
        shown &= clip.Region.boundingRect();
    return true;
}

// How far the drawing of one cell (w by h pixels) can reach beyond the cell:
// vertices outside the pattern's extent, then half the widest pen and a pixel.
QPoint cellReach(const TPatternLst &pattern, int w, int h, int thickness)
{
    const qint64 sx = std::max(pattern.Size.x(), 1);
    const qint64 sy = std::max(pattern.Size.y(), 1);
    qint64 outX = 0, outY = 0, pen = 0;
    for (int i = 0; i < pattern.Count(); ++i) {
        const TBaseGraphic *g = pattern.Items(i);
        pen = std::max(pen, std::clamp(qint64(g->LineWidth) * thickness, qint64(0), qint64(kMaxTileSize)));
        if (g->VCount() == 0)
            continue;
        const TRect b = g->BoundsRect();
        outX = std::max({outX, -qint64(b.Left), qint64(b.Right) - pattern.Size.x()});
        outY = std::max({outY, -qint64(b.Bottom), qint64(b.Top) - pattern.Size.y()});
    }
    const qint64 limit = std::numeric_limits<int>::max() / 4;
    const qint64 rx = std::min(outX * w / sx + pen / 2 + 1, limit);
    const qint64 ry = std::min(outY * h / sy + pen / 2 + 1, limit);
    return QPoint(int(rx), int(ry));
}

} // namespace

TPatternLst *TPatternList::fillPattern(int number) const
{
    if (number < 0 || number >= Count())
        return nullptr;
    TPatternLst *pattern = Items(number);
    return pattern->Empty() ? nullptr : pattern;
}

void TPatternList::drawTiles(TCanvas &aCanvas, const Pattern_Rec &Pattern, const TRect &R, int HDpi,
                             int VDpi) const
{
    const TPatternLst *pattern = fillPattern(Pattern.Number);
    if (!pattern)
        return;
    // The fill's own ink: the shared pattern is only read, so pages drawn at
    // once may fill with it together.
    const TPatternInk ink{&aCanvas, Pattern.Foreground, Pattern.Thickness};
    const int w = tileSize(pattern->Size.x(), HDpi, Pattern.Size);
    const int h = tileSize(pattern->Size.y(), VDpi, Pattern.Size);
    if (w <= 0 || h <= 0)
        return;
    // Only the cells whose drawing can reach what the canvas shows are drawn, on
    // the grid that starts at the area's corner: an area running far past its
    // page costs what shows of it.
    qint64 firstX = R.Left, endX = R.Right, firstY = R.Top, endY = R.Bottom;
    QRect shown;
    if (shownArea(aCanvas, shown)) {
        if (shown.isEmpty())
            return;
        const QPoint reach = cellReach(*pattern, w, h, Pattern.Thickness);
        const qint64 left = qint64(shown.left()) - reach.x() - w;
        const qint64 top = qint64(shown.top()) - reach.y() - h;
        if (left > firstX)
            firstX += (left - firstX) / w * w;
        if (top > firstY)
            firstY += (top - firstY) / h * h;
        endX = std::min(endX, qint64(shown.right()) + 1 + reach.x());
        endY = std::min(endY, qint64(shown.bottom()) + 1 + reach.y());
    }
    // The last row and column are drawn whole; only a clip cuts them at the area.
    for (qint64 y = firstY; y < endY; y += h) {
        const int top = int(y);
        const int bottom = clampToInt(y + h);
        for (qint64 x = firstX; x < endX; x += w)
            pattern->DrawWith(ink, TRect{int(x), top, w, bottom}, false);
    }
}

void TPatternList::Draw_WR_Pattern(TCanvas &aCanvas, const Pattern_Rec &Pattern, const TRect &aRect, bool Border,
                                   int BorderLW, bool Clip) const
{
    TRect R = aRect;
    if (R.Bottom < std::numeric_limits<int>::max())
        ++R.Bottom;
    const TFillClip clip(aCanvas, R, Clip);
    // A white background is no background: what lies below shows through.
    if (Pattern.Background != clWhite) {
        aCanvas.SetSolidBrush(ToQColor(Pattern.Background));
        aCanvas.FillRect(R);
    }
    aCanvas.Pen.Style = psSolid;
    if (Border) {
        aCanvas.SetClearBrush();
        aCanvas.Pen.Width = BorderLW;
        aCanvas.Pen.Color = Qt::black;
        aCanvas.Rectangle(R);
    }
    aCanvas.Pen.Color = ToQColor(Pattern.Foreground);
    const int ppi = ScreenMetrics().PixelsPerInch;
    drawTiles(aCanvas, Pattern, R, ppi, ppi);
}

void TPatternList::Draw_Pattern(TCanvas &aCanvas, const Pattern_Rec &Pattern, const TRect &aRect, bool Border,
                                bool Clip, int HDpi, int VDpi) const
{
    const TRect R = aRect;
    const TFillClip clip(aCanvas, R, Clip);
    if (Pattern.Thickness >= 0) {
        aCanvas.SetSolidBrush(ToQColor(Pattern.Background));
        aCanvas.FillRect(R);
    }
    if (Border) {
        aCanvas.SetClearBrush();
        aCanvas.Pen.Width = 0;
        aCanvas.Pen.Style = psSolid;
        aCanvas.Pen.Color = ToQColor(Pattern.Foreground);
        aCanvas.Rectangle(R);
    }
    drawTiles(aCanvas, Pattern, R, HDpi, VDpi);
}

void TPatternList::Draw_Pattern(TCanvas &aCanvas, const Pattern_Rec &Pattern, const TRect &aRect, bool Border,
                                bool Clip) const
{
    const int ppi = ScreenMetrics().PixelsPerInch;
    Draw_Pattern(aCanvas, Pattern, aRect, Border, Clip, ppi, ppi);
}

void DrawPatternRect(TCanvas &canvas, const Pattern_Rec &pattern, int left, int top, int right, int bottom,
                     bool border, bool clip)
{
    GetSystemPatternList().Draw_Pattern(canvas, pattern, TRect{left, top, right, bottom}, border, clip);
}

} // namespace wm
