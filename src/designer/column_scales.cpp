/*
 * Converts between the values column dialogs show and the values a design keeps, as pure functions
 * that hold no state. Most are small pairs that undo each other as far as integer rounding allows,
 * such as shown and stored grid divisions, or a swatch number and its brush style. Input that has
 * no valid answer comes back as an empty optional or as swatch 0, so callers must test before use.
 */
#include "designer/column_scales.h"

#include "foundation/dn_math.h"
#include "foundation/geometry.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace wm {

std::optional<TLogScale> LogarithmicScale(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return std::nullopt;
    TLogScale scale;
    // A range of 0.2 to 1000 spans 3.699 decades, which rounds to 4 cycles, so Max becomes 2000. A
    // reversed range of 1000 to 1 gives -3 cycles and Max 1.
    scale.Min = minimum <= 0 ? 1.0 : minimum;
    const double top = maximum <= 0 ? 1.0 : maximum;
    const double decades = std::log10(top) - std::log10(scale.Min);
    if (!std::isfinite(decades))
        return std::nullopt;
    // The default rounding mode rounds halves to even.
    const int oldMode = std::fegetround();
    // nearbyint obeys the thread's current rounding mode, so the mode is set for this one call and
    // then put back for the rest of the program.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(decades);
    std::fesetround(oldMode);
    scale.Cycles = rounded == 0 ? 1 : int(rounded);
    double value = scale.Min;
    for (int i = 0; i < std::abs(scale.Cycles); ++i)
        value = scale.Cycles > 0 ? value * 10 : value / 10;
    // Finite inputs can still step out of range: a minimum of 5e307 times ten overflows to
    // infinity.
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    scale.Max = value;
    return scale;
}

int ValueGridMinorShown(int maj, int min) { return maj >= 1 ? min / maj : min; }

int ValueGridMinorStored(int maj, int minorShown)
{
    if (maj < 1)
        return minorShown;
    // The product is formed in 64 bits, since it could overflow an int before the clamp sees it.
    const long long total = static_cast<long long>(minorShown) * maj;
    constexpr long long top = std::numeric_limits<int>::max();
    return int(total > top ? top : (total < -top ? -top : total));
}

int BarSwatchAt(int x, int width)
{
    // The step is truncated, so a box 100 wide has steps of 12 and a press at x 96 already gives
    // 9.
    const int step = width / BarSwatchCount;
    if (step <= 0 || x < 0)
        return 0;
    return x / step + 1;
}

std::optional<TBrushStyle> BarSwatchStyle(int swatch)
{
    static constexpr TBrushStyle styles[BarSwatchCount] = {bsSolid, bsBDiagonal, bsFDiagonal, bsCross,
                                                           bsDiagCross, bsHorizontal, bsVertical, bsClear};
    if (swatch < 1 || swatch > BarSwatchCount)
        return std::nullopt;
    return styles[swatch - 1];
}

int BarSwatchOf(TBrushStyle style)
{
    for (int swatch = 1; swatch <= BarSwatchCount; ++swatch)
        if (BarSwatchStyle(swatch) == style)
            return swatch;
    return 0;
}

int FillSwatchAt(int x)
{
    // Adding 0.999 before truncating makes each swatch end on its multiple of 28: x 28 gives 1, x
    // 29 gives 2.
    const int swatch = static_cast<int>(std::trunc(x / double(FillSwatchStep) + 0.999));
    return std::max(swatch, 1);
}

namespace {

int NormalizedDegrees(double angle)
{
    // The angle is changed in place before it is rounded.
    NormalizeAngle(angle);
    return int(Round(angle));
}

} // namespace

int FractureViewDirection(int projectedAzi) { return NormalizedDegrees(double(projectedAzi) - 90.0); }

int FractureProjectedAzi(int viewDirection) { return NormalizedDegrees(double(viewDirection) + 90.0); }

std::optional<TBrushStyle> FillStyleAt(int index)
{
    if (index < 0 || index >= FillStyleCount)
        return std::nullopt;
    return static_cast<TBrushStyle>(index);
}

} // namespace wm
