/*
 * Turns a rectangle held as four real corners and finds the integer box around it. Turning about a
 * point is an offset, a turn about the origin and the offset back.
 */
#include "design/rotate_rectangle.h"

#include <algorithm>
#include <cmath>

namespace wm {

TRotRect RotRectFromRect(double L, double T, double R, double B)
{
    return TRotRect{TRotCorner{L, T}, TRotCorner{R, T}, TRotCorner{R, B}, TRotCorner{L, B}};
}

void RotRectOffset(TRotRect &Q, double DX, double DY)
{
    for (TRotCorner &c : Q) {
        c.X += DX;
        c.Y += DY;
    }
}

void RotRectRotate(TRotRect &Q, double A)
{
    // The minus sign fits a y axis that points down: with A = 90 the corner (1, 0) goes to (0,
    // -1), above the origin.
    const double theta = -A * 0.017453292519943295;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    for (TRotCorner &c : Q) {
        // Both results need the old X and Y, hence the temporaries.
        const double x = c.X * cs - c.Y * sn;
        const double y = c.Y * cs + c.X * sn;
        c.X = x;
        c.Y = y;
    }
}

void RotRectRotateAbout(TRotRect &Q, double A, const QPoint &C)
{
    RotRectOffset(Q, -C.x(), -C.y());
    RotRectRotate(Q, A);
    RotRectOffset(Q, C.x(), C.y());
}

TRect RotRectBounds(const TRotRect &Q)
{
    double minX = Q[0].X, maxX = Q[0].X, minY = Q[0].Y, maxY = Q[0].Y;
    for (const TRotCorner &c : Q) {
        minX = std::min(minX, c.X);
        maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y);
        maxY = std::max(maxY, c.Y);
    }
    return TRect{int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY))};
}

} // namespace wm
