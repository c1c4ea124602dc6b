#pragma once
// The 37 interval symbols: fixed drawings (half fills, bands, diagonals, bow ties,
// triangles, frames) that fill the box of a depth interval in a foreground colour
// on a background colour.
#include "foundation/color_names.h"
#include "platform/win_types.h"

namespace wm {

class TCanvas;

// The highest interval symbol number; numbers run from 1.
inline constexpr int kIntervalSymbolCount = 37;

// Fills Rect (right and bottom outside) with Background, frames it in Foreground
// when Border is set, then draws interval symbol Symbol in Foreground. Number 0
// and numbers above 37 draw the background and the frame only; an empty or
// inverted rectangle draws nothing.
void DrawIntervalSymbol(TCanvas &Canvas, const TRect &Rect, int Symbol, TColor Background, TColor Foreground,
                        bool Border);

} // namespace wm
