#include "foundation/ui/window_placement.h"

#include "foundation/ui/form_helpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace wm {

namespace {

constexpr std::int64_t kWalkStep = 100;

int clampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Steps the edge back by kWalkStep while it stays more than kWalkStep inside the
// desktop's near edge and the far edge reaches past the desktop's far edge.
// Counted rather than looped so a wild value costs nothing.
int walkBack(int start, int length, int nearEdge, std::int64_t farEdge)
{
    const std::int64_t s = start;
    const auto stepsUntil = [](std::int64_t excess) {
        return excess > 0 ? (excess + kWalkStep - 1) / kWalkStep : std::int64_t(0);
    };
    const std::int64_t steps = std::min(stepsUntil(s - nearEdge - kWalkStep), stepsUntil(s + length - farEdge));
    return int(s - steps * kWalkStep);
}

std::int64_t area(const QRect &r) { return r.isEmpty() ? 0 : std::int64_t(r.width()) * r.height(); }

// The gap between two rectangles along one axis, 0 when they overlap on it.
std::int64_t gap(int aLo, int aLen, int bLo, int bLen)
{
    const std::int64_t aHi = std::int64_t(aLo) + aLen, bHi = std::int64_t(bLo) + bLen;
    return std::max<std::int64_t>({0, bLo - aHi, aLo - bHi});
}

} // namespace

TWindowPlacement RestoreMainPlacement(const TRect &mainBounds, TWindowState winState, const QRect &desktop)
{
    const std::int64_t width = std::max<std::int64_t>(0, std::int64_t(mainBounds.Right) - mainBounds.Left);
    const std::int64_t height = std::max<std::int64_t>(0, std::int64_t(mainBounds.Bottom) - mainBounds.Top);
    // A rectangle too large for an int is cut to what any desktop can show anyway.
    const int maxLength = std::numeric_limits<int>::max() / 2;
    QRect r(std::clamp(mainBounds.Left, -maxLength, maxLength), std::clamp(mainBounds.Top, -maxLength, maxLength),
            int(std::min<std::int64_t>(width, maxLength)), int(std::min<std::int64_t>(height, maxLength)));

    r = FitFormToDesktop(r, desktop);
    r.moveTo(std::max(0, r.left()), std::max(0, r.top()));
    // The walk measures from the desktop's edges, not from (0, 0) with its size: a
    // desktop whose work area starts right of or below the origin (a panel at the
    // left or top, a primary monitor that is not the leftmost) would otherwise
    // push the window where no screen is. It never goes below 0, which the step
    // before just set.
    r.moveTo(walkBack(r.left(), r.width(), std::max(0, desktop.left()), std::int64_t(desktop.left()) + desktop.width()),
             walkBack(r.top(), r.height(), std::max(0, desktop.top()), std::int64_t(desktop.top()) + desktop.height()));
    return {r, winState};
}

int NearestMonitor(const QRect &bounds, const QList<QRect> &monitors)
{
    int best = -1;
    std::int64_t bestShared = 0, bestDistance = 0;
    for (int i = 0; i < monitors.size(); ++i) {
        const QRect &m = monitors[i];
        const std::int64_t shared = area(bounds.intersected(m));
        const std::int64_t dx = gap(bounds.left(), bounds.width(), m.left(), m.width());
        const std::int64_t dy = gap(bounds.top(), bounds.height(), m.top(), m.height());
        const std::int64_t distance = dx * dx + dy * dy;
        const bool closer = shared == 0 && bestShared == 0 && distance < bestDistance;
        if (best < 0 || shared > bestShared || closer) {
            best = i;
            bestShared = shared;
            bestDistance = distance;
        }
    }
    return best;
}

void StoreMainPlacement(const TWindowPlacement &window, const QList<QRect> &monitors, TRect &mainBounds,
                        TWindowState &winState)
{
    if (window.State != wsMinimized)
        winState = window.State;
    if (window.State != wsNormal)
        return;
    const int nearest = NearestMonitor(window.Bounds, monitors);
    const QPoint offset = nearest > 0 ? monitors[nearest].topLeft() : QPoint(0, 0);
    const QRect &b = window.Bounds;
    mainBounds.Left = clampToInt(std::int64_t(b.left()) - offset.x());
    mainBounds.Top = clampToInt(std::int64_t(b.top()) - offset.y());
    mainBounds.Right = clampToInt(std::int64_t(mainBounds.Left) + b.width());
    mainBounds.Bottom = clampToInt(std::int64_t(mainBounds.Top) + b.height());
}

} // namespace wm
