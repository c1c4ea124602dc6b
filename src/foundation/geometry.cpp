/*
 * Small independent calculations on angles, segments, ranges and points. Azimuths are degrees
 * clockwise from the positive y axis. The functions share no changing state; several set a result
 * aside or skip a value when it is missing, not finite or too close to zero to divide by.
 */
#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wm {

namespace {
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;
constexpr double kEpsilon = 1e-7;
} // namespace

// Brings an angle into 0 to 360, both ends allowed: 725 gives 5, 720 gives 360, -90 gives 270 and
// -360 gives 0.
void NormalizeAngle(double &angle)
{
    // Text cells hold +infinity and huge numbers stand for missing values: stepping
    // by 360 would never end (or take ages) for them, so they pass untouched.
    if (!std::isfinite(angle) || std::fabs(angle) > MissingValueBound)
        return;
    if (angle > 360.0) {
        const double r = std::fmod(angle, 360.0);
        angle = r == 0.0 ? 360.0 : r; // stepping down stops at 360, never at 0
    } else if (angle < 0.0) {
        const double r = std::fmod(angle, 360.0);
        angle = r < 0.0 ? r + 360.0 : 0.0;
    }
}

double VectorAzimuth(double dx, double dy)
{
    if (dy == 0.0) {
        if (dx == 0.0)
            return 0.0;
        return dx > 0.0 ? 90.0 : 270.0;
    }
    // The arguments of atan2 are swapped on purpose, which measures from the y axis clockwise. For
    // (-1, -1) it gives -135, which becomes 225.
    double a = std::atan2(dx, dy) * kRadToDeg;
    if (a < 0.0)
        a += 360.0;
    return a;
}

double SegmentAzimuth(double x1, double y1, double x2, double y2)
{
    return VectorAzimuth(x2 - x1, y2 - y1);
}

double AzimuthToRadians(double azimuth)
{
    NormalizeAngle(azimuth);
    // Turns a clockwise azimuth into the counterclockwise angle from the x axis that cos and sin
    // expect: 90 becomes 0.
    return (90.0 - azimuth) * kPi / 180.0;
}

void PointAtAzimuth(double x0, double y0, double azimuth, double distance, double &x, double &y)
{
    const double theta = AzimuthToRadians(azimuth);
    x = x0 + distance * std::cos(theta);
    y = y0 + distance * std::sin(theta);
}

bool WithinTolerance(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

double SafeReciprocal(double x)
{
    return std::fabs(x) <= kEpsilon ? 0.0 : 1.0 / x;
}

// Solves start1 + r * d1 = start3 + t * d2. For (0,0)-(2,2) and (0,2)-(2,0), det is 8 and r and t
// are 0.5, so the lines cross at (1,1). Parallel segments and those that only touch at an end give
// false, with x and y left unchanged.
bool SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                         double &x, double &y)
{
    const double d1x = x2 - x1, d1y = y2 - y1;
    const double d2x = x4 - x3, d2y = y4 - y3;
    const double det = d2x * d1y - d2y * d1x;
    if (std::fabs(det) <= kEpsilon)
        return false;
    const double wx = x3 - x1, wy = y3 - y1;
    const double inv = SafeReciprocal(det);
    const double r = (d2x * wy - d2y * wx) * inv;
    const double t = (d1x * wy - d1y * wx) * inv;
    if (!(r > 0.0 && r < 1.0 && t > 0.0 && t < 1.0))
        return false;
    x = x1 + d1x * r;
    y = y1 + d1y * r;
    if (std::fabs(x) <= kEpsilon)
        x = 0.0;
    if (std::fabs(y) <= kEpsilon)
        y = 0.0;
    return true;
}

int FloorToInt(double x)
{
    // Converting a value outside the int range is undefined; hold it to the range.
    if (std::isnan(x))
        return 0;
    const double f = std::floor(x);
    if (f <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (f >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

// Call this before a run of UpdateMinMax; if no value is accepted, the start values remain.
void InitMinMax(double &minimum, double &maximum)
{
    minimum = MinSearchStart;
    maximum = MaxSearchStart;
}

void UpdateMinMax(double &minimum, double &maximum, double x)
{
    if (!(std::fabs(x) <= MissingValueBound)) // also keeps NaN out
        return;
    // Two separate tests, because the first value has to set both ends.
    if (x < minimum)
        minimum = x;
    if (x > maximum)
        maximum = x;
}

void UpdateIntMinMax(int x, int &minimum, int &maximum)
{
    if (x < minimum)
        minimum = x;
    if (x > maximum)
        maximum = x;
}

// Weights each value by one over its squared distance: 10 at distance 1 and 20 at distance 2 give
// (10 + 5) / 1.25 = 12. A distance of 0 returns that value itself, a before b.
double InverseSquareBlend(double a, double b, double da, double db)
{
    if (da == 0.0)
        return a;
    if (db == 0.0)
        return b;
    const double da2 = da * da;
    const double db2 = db * db;
    const double w = 1.0 / da2 + 1.0 / db2;
    if (std::fabs(w) <= 1e-12)
        return 0.0;
    return (a / da2 + b / db2) / w;
}

// The tolerance is compared with twice the triangle's area, not with a distance: (0,0), (10,0) and
// (5,1) give 10.
bool PointsCollinear(QPoint p, QPoint q, QPoint r, qint64 tolerance)
{
    // Products of print-resolution coordinates overflow 32 bits; each product fits
    // 64 bits, and the wider sum keeps even coordinates near the int limits exact.
    using Wide = __int128;
    const qint64 px = p.x(), py = p.y(), qx = q.x(), qy = q.y(), rx = r.x(), ry = r.y();
    const Wide area2 = Wide(px * qy) + Wide(qx * ry) + Wide(rx * py) - Wide(rx * qy) - Wide(qx * py) - Wide(px * ry);
    return (area2 < 0 ? -area2 : area2) <= Wide(tolerance);
}

bool PointOnSegment(QPoint p, QPoint q, QPoint r, qint64 tolerance)
{
    return PointsCollinear(p, q, r, tolerance) && r.x() >= std::min(p.x(), q.x()) && r.x() <= std::max(p.x(), q.x());
}

} // namespace wm
