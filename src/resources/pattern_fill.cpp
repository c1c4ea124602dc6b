#include "resources/pattern_list.h"

#include "foundation/color_names.h"
#include "foundation/dn_math.h"
#include "platform/canvas.h"
#include "platform/screen_metrics.h"
#include "resources/drawing_tools.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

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

// ---- Cells drawn once ----
//
// A lithology column repeats one cell thousands of times a page. Aliased drawing
// in one opaque colour puts the same pixels into a cell wherever it lands on a
// whole pixel, so on an image the cell is drawn once, with what it can reach
// around it, and stamped: the pixels are those the cell's own drawing makes.

// Everything a cell's pixels depend on: the pattern's drawing, the cell's size
// and the ink.
struct TTileKey {
    std::vector<int> Content;
    int W = 0, H = 0;
    TColor Foreground = 0;
    int Thickness = 0;
    bool operator==(const TTileKey &) const = default;
};

struct TTile {
    TTileKey Key;
    QImage Image;
    QPoint Reach;
};

// Patterns drawn cell by cell: a graphic filled with a hatch, which is tied to the
// device's brush origin, not to the cell; and a smoothed line wider than a pixel,
// whose short strokes Qt rounds a little differently where the device lies
// elsewhere, moving a pixel of its edge here and there.
bool describeForTile(const TPatternLst &pattern, int thickness, std::vector<int> &out)
{
    out.push_back(pattern.Size.x());
    out.push_back(pattern.Size.y());
    for (int i = 0; i < pattern.Count(); ++i) {
        const TBaseGraphic *g = pattern.Items(i);
        if (g->FillStyle != bsSolid && g->FillStyle != bsClear)
            return false;
        const auto *line = dynamic_cast<const TPatLine *>(g);
        if (line && line->CatMull && qint64(g->LineWidth) * thickness > 1)
            return false;
        out.push_back(int(g->gType));
        out.push_back(g->LineWidth);
        out.push_back(int(g->FillStyle));
        out.push_back(line && line->CatMull ? 1 : 0);
        out.push_back(g->VCount());
        for (int v = 0; v < g->VCount(); ++v) {
            out.push_back(g->Vertices(v).x());
            out.push_back(g->Vertices(v).y());
        }
    }
    return true;
}

// Where stamping gives the pixels drawing would: an image device, aliased drawing
// painted over what is there, shifted by whole pixels only.
bool canStamp(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    if (painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform t = painter.combinedTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

constexpr qint64 kMostTilePixels = qint64(1) << 20;
constexpr std::size_t kMostTiles = 64;

class TTileCache {
public:
    // The tile for the key, drawn by draw on first use; null when it cannot be had.
    std::shared_ptr<const TTile> Find(TTileKey &&key, const QPoint &reach, const TPatternLst &pattern,
                                      const TPatternInk &ink)
    {
        {
            std::lock_guard guard(fLock);
            for (auto it = fTiles.begin(); it != fTiles.end(); ++it)
                if ((*it)->Key == key) {
                    std::shared_ptr<const TTile> found = *it;
                    fTiles.erase(it);
                    fTiles.insert(fTiles.begin(), found);
                    return found;
                }
        }
        auto tile = std::make_shared<TTile>();
        tile->Reach = reach;
        tile->Image = QImage(key.W + 2 * reach.x() + 1, key.H + 2 * reach.y() + 1,
                             QImage::Format_ARGB32_Premultiplied);
        if (tile->Image.isNull())
            return nullptr;
        tile->Image.fill(Qt::transparent);
        {
            QPainter painter(&tile->Image);
            TCanvas canvas(painter);
            const TPatternInk own{&canvas, ink.Foreground, ink.LineFactor};
            canvas.Pen.Color = ToQColor(ink.Foreground);
            pattern.DrawWith(own, TRect{reach.x(), reach.y(), key.W, reach.y() + key.H}, false);
        }
        tile->Key = std::move(key);
        std::lock_guard guard(fLock);
        fTiles.insert(fTiles.begin(), tile);
        if (fTiles.size() > kMostTiles)
            fTiles.pop_back();
        return tile;
    }

private:
    std::mutex fLock;
    std::vector<std::shared_ptr<const TTile>> fTiles; // most recently used first
};

TTileCache &tileCache()
{
    static TTileCache *cache = new TTileCache; // images may be stamped while the program ends
    return *cache;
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
    constexpr qint64 kSafe = qint64(1) << 30;
    const qint64 cells = (endX > firstX && endY > firstY) ? ((endX - firstX + w - 1) / w) * ((endY - firstY + h - 1) / h) : 0;
    if (cells > 2 && DrawingShortcuts() && std::max({std::abs(firstX), std::abs(firstY), std::abs(endX), std::abs(endY)}) < kSafe &&
        canStamp(aCanvas.Painter())) {
        const QPoint reach = cellReach(*pattern, w, h, Pattern.Thickness);
        TTileKey key;
        if (qint64(w + 2 * qint64(reach.x()) + 1) * (h + 2 * qint64(reach.y()) + 1) <= kMostTilePixels &&
            describeForTile(*pattern, Pattern.Thickness, key.Content)) {
            key.W = w;
            key.H = h;
            key.Foreground = Pattern.Foreground;
            key.Thickness = Pattern.Thickness;
            if (const std::shared_ptr<const TTile> tile = tileCache().Find(std::move(key), reach, *pattern, ink)) {
                QPainter &painter = aCanvas.Painter();
                for (qint64 y = firstY; y < endY; y += h)
                    for (qint64 x = firstX; x < endX; x += w)
                        painter.drawImage(QPoint(int(x) - reach.x(), int(y) - reach.y()), tile->Image);
                return;
            }
        }
    }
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
