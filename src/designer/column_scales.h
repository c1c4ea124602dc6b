#pragma once
// The arithmetic the column dialogs share: the logarithmic scale rule that keeps a
// value range a whole number of decades, the value grid shown as minor divisions
// per major division while the design keeps the total, and the choices of the fill
// pattern pickers.
#include "platform/win_types.h"

#include <optional>

namespace wm {

// A logarithmic value range: its ends and the decades between them.
struct TLogScale {
    double Min = 1.0;
    double Max = 10.0;
    int Cycles = 1;
};

// The range made logarithmic: a minimum of 0 or less becomes 1, a maximum of 0 or
// less counts as 1, the decades between them are rounded (halves to even, 0 taken
// as 1) and the maximum becomes the minimum times ten to that power. No answer
// when the inputs or the result are not finite numbers: the caller keeps its values.
std::optional<TLogScale> LogarithmicScale(double minimum, double maximum);

// The minor divisions a value grid shows per major division: the stored total
// divided by the majors (toward zero), or the total when there is no major one.
int ValueGridMinorShown(int maj, int min);
// The total a value grid stores from the divisions shown, held within an int.
int ValueGridMinorStored(int maj, int minorShown);

// The bar graph's eight fill swatches, numbered 1 to 8.
inline constexpr int BarSwatchCount = 8;
// The swatch a press at x falls on in a swatch box width pixels wide: x divided by a
// whole eighth of the width, plus 1. Past the eighth swatch that is 9, which is no
// swatch; a box narrower than eight pixels (or a press left of it) gives 0.
int BarSwatchAt(int x, int width);
// The brush style of swatch 1 to 8, or none.
std::optional<TBrushStyle> BarSwatchStyle(int swatch);
// The swatch showing a brush style; 0 when none of the eight does.
int BarSwatchOf(TBrushStyle style);
// The fill bar's swatch box steps 28 pixels a swatch with a 3 pixel margin, so a
// press at x falls on trunc(x / 28 + 0.999), at least 1; past the eighth swatch
// that is 9 or more, which is no swatch.
inline constexpr int FillSwatchStep = 28;
int FillSwatchAt(int x);

// A fracture column stores the azimuth of its projection plane, which lies 90
// degrees clockwise of the direction it is viewed from; both are shown and kept
// brought into 0-360 and rounded.
int FractureViewDirection(int projectedAzi);
int FractureProjectedAzi(int viewDirection);

// The fill style choices of the fill style picker, in list order (the brush style's
// own ordinal): none for an index outside them.
inline constexpr int FillStyleCount = 8;
std::optional<TBrushStyle> FillStyleAt(int index);

} // namespace wm
