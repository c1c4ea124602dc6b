/*
 * Holds the table of registered insert tools and computes the geometry for drawing and arranging
 * items. A drawing gesture runs through PressBand, DragBand for each move and ReleaseBand, each
 * taking the band the previous one gave and looking up the tool's record for its rules. The tools
 * must be registered first, because a tool without a record is treated as a plain box that is
 * neither a body nor a free-height tool. The arrange functions only return positions or indices,
 * which the caller applies.
 */
#include "designer/designer_tools.h"

#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "foundation/dn_math.h"

#include <QColor>

#include <algorithm>

namespace wm {

namespace {

// A function-local static is built on first use, so registration works even during static
// initialization.
std::vector<TToolInfo> &registered()
{
    static std::vector<TToolInfo> tools;
    return tools;
}

// Calling an empty std::function throws, so the test is what lets callers pass no snapping.
int snapped(const TSnapFn &snap, int c) { return snap ? snap(c) : c; }

} // namespace

// Replacing the contents invalidates spans from Tools() and pointers from ToolInfo() obtained
// earlier.
void RegisterTools(std::span<const TToolInfo> tools) { registered().assign(tools.begin(), tools.end()); }

std::span<const TToolInfo> Tools() { return registered(); }

const TToolInfo *ToolInfo(TDesignTool tool)
{
    for (const TToolInfo &info : registered())
        if (info.Kind == tool)
            return &info;
    return nullptr;
}

bool IsBodyTool(TDesignTool tool)
{
    const TToolInfo *info = ToolInfo(tool);
    return info && info->BodyBar;
}

bool IsFreeHeightTool(TDesignTool tool)
{
    const TToolInfo *info = ToolInfo(tool);
    return info && info->FreeHeight;
}

// The band starts with no extent at the press point. Only then are the fixed y values laid over
// it, so a box tool keeps its own y unless the body is active.
TRect PressBand(TDesignTool tool, QPoint p, bool bodyActive, const TSnapFn &snap)
{
    const int x = snapped(snap, p.x());
    const int y = IsFreeHeightTool(tool) ? snapped(snap, p.y()) : p.y();
    TRect r{x, y, x, y};
    const TToolInfo *info = ToolInfo(tool);
    const TBandKind band = info ? info->Band : bkBox;
    if (band == bkVertLine) {
        r.Top = BodyBandTop;
        r.Bottom = BodyBandBottom;
    } else if (band == bkHorzLine) {
        r.Top = r.Bottom = HorzLineY;
    } else if (band != bkFreeLine && bodyActive) {
        r.Top = BodyBandTop;
        r.Bottom = BodyBandBottom;
    }
    return r;
}

TRect DragBand(TDesignTool tool, const TRect &band, QPoint p, const TSnapFn &snap)
{
    const bool free = IsFreeHeightTool(tool);
    const int x = snapped(snap, p.x());
    const int y = free ? snapped(snap, p.y()) : p.y();
    TRect r = band;
    const TToolInfo *info = ToolInfo(tool);
    switch (info ? info->Band : bkBox) {
    case bkFreeLine:
        r.Right = x;
        r.Bottom = y;
        break;
    case bkVertLine:
        r.Left = r.Right = x;
        break;
    case bkHorzLine:
        r.Right = x;
        break;
    // Box and both column bands share this branch; the free-height flag, not the band kind,
    // decides whether the bottom follows the pointer.
    default:
        r.Right = x;
        if (free) {
            r.Bottom = y;
        } else {
            r.Top = BodyBandTop;
            r.Bottom = BodyBandBottom;
        }
        break;
    }
    return r;
}

// The order of steps matters: the click size is set before snapping so that it lands on the grid
// too, the fixed y values then override any snapped ones, and the width test comes last because
// snapping can collapse a narrow band.
TRect ReleaseBand(TDesignTool tool, TRect r, bool click, int pixelsPerInch, const TSnapFn &snap)
{
    const int p = pixelsPerInch;
    // A body band already spans its column at the press, so a click is told by
    // the pointer, not by the band.
    if (click) {
        // At 96 pixels per inch, a click at left 10 and top 20 gives right 202 and bottom 116.
        r.Right = r.Left + 2 * p;
        r.Bottom = r.Top + p;
    }
    // Only the moving corner is snapped here; PressBand has already snapped the starting one.
    if (snap) {
        r.Right = snap(r.Right);
        if (IsFreeHeightTool(tool))
            r.Bottom = snap(r.Bottom);
    }
    const TToolInfo *info = ToolInfo(tool);
    const TBandKind band = info ? info->Band : bkBox;
    if (band == bkHorzLine) {
        r.Top = r.Bottom = HorzLineY;
    } else if (IsBodyTool(tool)) {
        r.Top = BodyBandTop;
        r.Bottom = BodyBandBottom;
    }
    // A free line keeps its end points as drawn, since swapping left and right alone would flip
    // its slope.
    if (band != bkFreeLine) {
        if (r.Right < r.Left)
            std::swap(r.Left, r.Right);
        if (r.Bottom < r.Top)
            std::swap(r.Top, r.Bottom);
    }
    if (band != bkFreeLine && band != bkVertLine && tool != ldScaleBar && r.Left == r.Right)
        r.Right = r.Left + p;
    return r;
}

QStringList DefaultEntityNames(TDesignTool tool, int number)
{
    const TToolInfo *info = ToolInfo(tool);
    // Prefix is dereferenced here, so a record without one needs an empty string, not a null
    // pointer.
    if (!info || !*info->Prefix)
        return {};
    const QString name = QString::fromLatin1(info->Prefix) + QString::number(number);
    if (tool == ldCrossFill)
        return {name, name + QStringLiteral("_1"), name + QStringLiteral("_2")};
    return {name};
}

// A grid size of 125 at zoom 2 and 96 pixels per inch gives 24 pixels.
int DotGridSpacing(int gridSize, int zoom, int pixelsPerInch) { return MulDiv(gridSize * zoom, pixelsPerInch, 1000); }

void BuildDotGrid(QImage &tile, int w, int h, int gridSize, int zoom, int pixelsPerInch)
{
    w = std::max(w, 1);
    const int c = DotGridSpacing(gridSize, zoom, pixelsPerInch);
    // Doubling stops once h passes c; a height of 0 would never get there.
    if (c >= 2)
        while (h > 0 && h <= c)
            h *= 2;
    h = std::max(h, 1);
    if (tile.size() != QSize(w, h) || tile.format() != QImage::Format_RGB32)
        tile = QImage(w, h, QImage::Format_RGB32);
    tile.fill(Qt::white);
    if (c < 2)
        return;
    const QRgb red = qRgb(255, 0, 0);
    // Starting at c, which is at least 2 here, keeps the x - 1 and y - 1 pixels inside the image.
    for (int y = c; y < h; y += c)
        for (int x = c; x < w; x += c) {
            tile.setPixel(x, y, red);
            tile.setPixel(x - 1, y, red);
            tile.setPixel(x, y - 1, red);
        }
}

std::optional<QPoint> NudgeOffset(TNudgeKey key, bool ctrl, int snapGridSize, int pixelsPerInch, int zoom,
                                  bool bodyActive)
{
    if (bodyActive && (key == nkUp || key == nkDown))
        return std::nullopt;
    // With Ctrl, a grid size of 125 at 96 pixels per inch is 12 pixels, so zoom 2 moves the
    // selection by 24.
    const int step = (ctrl ? MulDiv(snapGridSize, pixelsPerInch, 1000) : 1) * zoom;
    switch (key) {
    case nkLeft: return QPoint(-step, 0);
    case nkUp: return QPoint(0, -step);
    case nkRight: return QPoint(step, 0);
    default: return QPoint(0, step);
    }
}

std::vector<int> EditItemKeeps(int selectedCount)
{
    std::vector<int> keep;
    // Five selected items keep indices 3 and 4; with one or none, the lower bound of 0 keeps the
    // indices valid.
    for (int i = std::max(0, selectedCount - 2); i < selectedCount; ++i)
        keep.push_back(i);
    return keep;
}

std::optional<TAlignMove> AlignEdges(TAlignEdge edge, const TArrangeBox &reference, const TArrangeBox &item,
                                     int pixelsPerInch)
{
    const TRect &R = reference.Bounds;
    const TRect &I = item.Bounds;
    // A box moves by its control's top-left corner, so aligning right or bottom subtracts its own
    // width or height from the reference's edge. The other coordinate stays as it was.
    if (!item.Text) {
        QPoint to(I.Left, I.Top);
        switch (edge) {
        case aeLeft: to.setX(R.Left); break;
        case aeTop: to.setY(R.Top); break;
        case aeRight: to.setX(R.Right - (I.Right - I.Left)); break;
        case aeBottom: to.setY(R.Bottom - (I.Bottom - I.Top)); break;
        }
        return TAlignMove{false, to};
    }
    if (reference.Text) {
        QPoint to = item.Anchor;
        switch (edge) {
        case aeLeft: to.setX(reference.Anchor.x()); break;
        case aeTop: to.setY(reference.Anchor.y()); break;
        default: return std::nullopt;
        }
        return TAlignMove{true, to};
    }
    // Text against a box is worked out in design units and converted at the end, which yields an
    // anchor free of zoom. A reference right edge of 2000 units at 96 pixels per inch puts the
    // anchor at x 192.
    QPoint units(item.Location.Left, item.Location.Top);
    switch (edge) {
    case aeLeft: units.setX(reference.Location.Left); break;
    case aeTop: units.setY(reference.Location.Top); break;
    case aeRight: units.setX(reference.Location.Right); break;
    case aeBottom: units.setY(reference.Location.Bottom); break;
    }
    return TAlignMove{true, QPoint(MulDiv(units.x(), pixelsPerInch, 1000), MulDiv(units.y(), pixelsPerInch, 1000))};
}

std::vector<int> ArrangeOrder(const std::vector<int> &edges)
{
    std::vector<int> order(edges.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // The indices are sorted rather than the edges, so the caller can map them back to its items:
    // edges 30, 10, 30 give 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return edges[std::size_t(a)] < edges[std::size_t(b)]; });
    return order;
}

std::vector<int> EvenSpacingTargets(int c, int d, int n)
{
    std::vector<int> targets;
    // Each target is computed from c instead of from the one before, so rounding errors don't add
    // up: 0 to 100 with 4 items gives 33 and 67. The loop runs only for n of 3 or more, which also
    // keeps the divisor above zero.
    for (int k = 1; k <= n - 2; ++k)
        targets.push_back(c + int(Round(double(d - c) / (n - 1) * k)));
    return targets;
}

int SnapSideGap(int snapMargin, int pixelsPerInch, int grabSize)
{
    // The result is negative when the grab handles outweigh the margin: margin 0 with grab size 3
    // gives -6, and the bounds then overlap.
    return MulDiv(snapMargin, pixelsPerInch, 1000) - 2 * grabSize;
}

std::vector<int> SnapSideTargets(const std::vector<int> &starts, const std::vector<int> &extents, int gap)
{
    std::vector<int> targets;
    if (starts.empty())
        return targets;
    // Only the first start is read; the others merely set the count, and extents must hold as many
    // entries as starts. Starts beginning at 10, extents 20, 30, 40 and gap 6 give 36 and 72.
    int c = starts[0] + extents[0] + gap;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        targets.push_back(c);
        c += extents[i] + gap;
    }
    return targets;
}

} // namespace wm
