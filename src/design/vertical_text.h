#pragma once
// Turned text along a vertical strip: the vertical text column's preview draws
// its sample with it, and the text column dialogs draw theirs.
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "platform/canvas.h"
#include "platform/win_types.h"

#include <QString>

namespace wm {

// Draws Text turned by a quarter turn into Rect with the canvas font, scaled from
// the screen's pixels per inch to the canvas's so that it keeps its point size:
// reading downwards when Down, else upwards, centred across the strip. Rect is painted
// first, in Color when Fill, else white; the text cells take the same colour.
// Justify 0 puts the text against the lower end, 1 in the middle, 2 against the
// upper end. Arrows draws end marks in the font colour a twentieth of the strip's
// height inside its ends (at the ends when PlotToEdge): arrowheads half the text
// height deep (asArrow) or bars (the other styles); the text keeps clear of them.
// Nothing is drawn outside Rect; the canvas comes back with its font, brush, pen,
// alignment and clip.
void DrawVerticalText(TCanvas &Canvas, const TRect &Rect, bool Down, int Justify, bool Arrows,
                      TArrowStyle ArrowStyle, bool PlotToEdge, bool Fill, TColor Color, const QString &Text);

} // namespace wm
