#pragma once
// A rectangle turned about a point, kept as its four corners in real numbers, and
// the integer box that holds it. A rotated text measures its extent with it.
#include "platform/win_types.h"

#include <QPoint>

#include <array>

namespace wm {

struct TRotCorner {
    double X = 0.0;
    double Y = 0.0;
};

// The corners top-left, top-right, bottom-right, bottom-left of the rectangle it
// was made from, in that order whatever the turning did to them.
using TRotRect = std::array<TRotCorner, 4>;

TRotRect RotRectFromRect(double L, double T, double R, double B);
void RotRectOffset(TRotRect &Q, double DX, double DY);
// Turns every corner about the origin by A degrees; on a surface whose y axis
// points down a positive A turns counter-clockwise.
void RotRectRotate(TRotRect &Q, double A);
void RotRectRotateAbout(TRotRect &Q, double A, const QPoint &C);
// The smallest integer box holding every corner: left and top rounded down, right
// and bottom rounded up.
TRect RotRectBounds(const TRotRect &Q);

} // namespace wm
