#pragma once
// Turned text along a vertical strip: the vertical text column's preview draws
// its sample with it, and the text column dialogs draw theirs.
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "platform/canvas.h"
#include "platform/win_types.h"

#include <QString>

namespace wm {

// Draws Text turned by a quarter turn into Rect with the canvas font: reading
// downwards (first letter at the top) when Down, else upwards. Rect is painted
// first: in Color when Fill, else white. Justify puts the text at the reading start of the strip (0),
// its middle (1) or its reading end (2), a margin of 0.05 in off the ends.
// Arrows draws a line down the middle of the strip with arrowheads (asArrow) or
// flat bars (asBar, asNoMargin) at both ends, in the font colour; the marks keep
// the same margin off the ends unless PlotToEdge, the text lies beyond the
// arrowheads, and the line stops at the text. Nothing is drawn outside Rect; the
// canvas comes back with its font, brush, pen, alignment and clip.
void DrawVerticalText(TCanvas &Canvas, const TRect &Rect, bool Down, int Justify, bool Arrows,
                      TArrowStyle ArrowStyle, bool PlotToEdge, bool Fill, TColor Color, const QString &Text);

} // namespace wm
