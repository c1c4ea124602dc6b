/*
 * Stateless arithmetic between screen pixels and pattern units, whose Y axis points up while the
 * screen's points down. Only the paste offsets carry state from one call to the next.
 */
#include "resources/pattern_design_math.h"

#include "foundation/dn_math.h"
#include "resources/pattern_graphics.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace wm {

QPoint DesignPointToPattern(QPoint mouse, int W, int H)
{
    return {MulDiv(mouse.x() - kDesignAreaInset, PatternDesignExtent, W),
            MulDiv(H - mouse.y() - kDesignAreaInset, PatternDesignExtent, H)};
}

QPoint PatternPointToDesign(QPoint pattern, int W, int H)
{
    return {MulDiv(pattern.x(), W, PatternDesignExtent) + kDesignAreaInset,
            H - kDesignAreaInset - MulDiv(pattern.y(), H, PatternDesignExtent)};
}

// With a step of 100, 150 gives 1.5, rounded to 2 and so 200, while 250 gives 2.5 and also lands
// on 200.
int SnapToGrid(int value) { return int(Round(double(value) / PatternSnapStep)) * PatternSnapStep; }

QPoint SnapToGrid(QPoint value) { return {SnapToGrid(value.x()), SnapToGrid(value.y())}; }

TRect DrawnShapeBounds(QPoint press, QPoint release)
{
    TRect r;
    r.Left = std::min(press.x(), release.x());
    r.Right = std::max(press.x(), release.x());
    r.Bottom = std::min(press.y(), release.y());
    r.Top = std::max(press.y(), release.y());
    // One flat axis widens both: a press at (100, 200) released at (300, 200) gives 90 to 310
    // across and 190 to 210 up.
    if (r.Left == r.Right || r.Top == r.Bottom) {
        r.Left -= 10;
        r.Right += 10;
        r.Bottom -= 10;
        r.Top += 10;
    }
    return r;
}

QPoint TPasteOffsets::PlaceGraphic(const TRect &bounds)
{
    const int right = bounds.Right + X;
    const int top = bounds.Top + Y;
    if (right > PatternDesignExtent || top > PatternDesignExtent) {
        // The change stays in the offsets, so later graphics of this paste move by (100, 0) too,
        // even those that would have fitted.
        X = 100;
        Y = 0;
    }
    return {X, Y};
}

TShapeSize ShapeSizeOf(QPoint v0, QPoint v1)
{
    return {(v1.x() - v0.x()) / 100.0, (v1.y() - v0.y()) / 100.0};
}

void ResizeShapeAroundCentre(QPoint &v0, QPoint &v1, double width, double height)
{
    const int cx = (v0.x() + v1.x()) / 2;
    const int cy = (v0.y() + v1.y()) / 2;
    // Halving before rounding keeps both sides equal: width 0.25 gives 12.5, rounded to 12, so the
    // shape becomes 24 units wide.
    const int hw = int(Round(width * 100 / 2));
    const int hh = int(Round(height * 100 / 2));
    v0 = QPoint(cx - hw, cy - hh);
    v1 = QPoint(cx + hw, cy + hh);
}

QSize PreviewTileSize(QPoint extent, double size)
{
    const int s = int(Round(size));
    return {MulDiv(extent.x(), s, 16), MulDiv(extent.y(), s, 16)};
}

QPoint NudgeDelta(int key, bool ctrl, bool alt)
{
    // Alt wins when both modifiers are held.
    const int step = alt ? 100 : ctrl ? 50 : 10;
    switch (key) {
    case Qt::Key_Left:
        return {-step, 0};
    case Qt::Key_Right:
        return {step, 0};
    case Qt::Key_Up:
        return {0, step};
    case Qt::Key_Down:
        return {0, -step};
    default:
        return {};
    }
}

} // namespace wm
