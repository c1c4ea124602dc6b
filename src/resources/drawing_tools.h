#pragma once
// Lines in the program's five line styles at any width. The dash pattern is built
// point by point along the pixels of a DDA line so that it scales with the width and
// runs on across joints; smoothed straight and wavy lines, the curve markers and the
// sample outline of curve-column previews.
//
// Styles are pen-style ordinals: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot;
// other values draw nothing. Coordinates are device pixels of the canvas. Every
// routine leaves the canvas's pen and brush changed.
#include "data/design_types.h"
#include "foundation/color_names.h"
#include "platform/canvas.h"
#include "platform/win_types.h"
#include "resources/xml_props.h"

#include <QPoint>
#include <QPointF>
#include <QVector>

namespace wm {

// One segment from (x1, y1) to (x2, y2), the end pixel left out. A vertical segment
// is first cut to 0 .. bottom (y1 raised to 0, y2 lowered to bottom); other segments
// are never cut. phase is the count of points stepped along the dash pattern; it is
// handed back so that connected segments continue one pattern (solid lines leave it).
void DrawStyledLine(int x1, int y1, int x2, int y2, int bottom, int &phase, TCanvas &canvas,
                    TPenStyle style, TColor color, int width);
// Every pair of consecutive points with one phase starting at 0.
void DrawStyledPolyline(const QVector<QPoint> &points, int bottom, TCanvas &canvas, TPenStyle style,
                        TColor color, int width);
// Two shortcuts of the drawing, on unless switched off: pattern cells stamped
// from one drawing of the cell, and unbroken curve runs stroked as one line over
// their pixel rows. Tests and the benchmark switch them off to compare with the
// drawing piece by piece. Set while nothing draws.
void SetDrawingShortcuts(bool on);
bool DrawingShortcuts();
// Each run of consecutive points on one pixel row becomes its first, its least
// and greatest X in the order met, and its last: a wide line stroked over them
// covers the same pixels with far fewer joins.
void ReduceToPixelRows(QVector<QPoint> &points);
// Consecutive points as in DrawStyledPolyline, but a pair is drawn only when the X of
// both is greater than minX, so a point at minX or less breaks the line; the phase
// carries over skipped pairs. Compiled curves pass -2147483647.
void DrawStyledPointList(TCanvas &canvas, int width, TPenStyle style, TColor color,
                         const QVector<QPoint> &points, int minX);
// Filled first when asked; then top, right, bottom and left side with one phase, so
// the pattern runs round the corners.
void DrawStyledRect(const TRect &rect, TCanvas &canvas, TPenStyle style, TColor color, int width,
                    bool filled, TColor fillColor);

// The points of a wavy line, its ends put in order of x first: MulDiv(dx, 12, 10) of
// them, the wave a function of x alone. Fewer than 2 points means a straight line.
QVector<QPointF> WavyLinePoints(int x1, int y1, int x2, int y2, double waveAmp);
// A smoothed line in the pen's style, colour and width, wavy when the pen is; the
// ends are put in order of x first.
void DrawWavyPenLine(int x1, int y1, int x2, int y2, TCanvas &canvas, const TldPen &pen);

// One curve marker in rect; the pen width changes only for csHorzLine (to 2).
void DrawCurveSymbol(TCanvas &canvas, TColor color, const TRect &rect, TCurveSymbol symbol,
                     bool clearBackground);

// The twelve-point outline that previews of curve columns draw.
class TCurvePoly {
public:
    TCurvePoly(const TRect &rect, bool leftRight);
    QPoint poly[12];
};

} // namespace wm
