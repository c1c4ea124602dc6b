#pragma once
#include <QPoint>

namespace wm {

// Depth-range bookkeeping: a minimum search starts at MinSearchStart, a maximum
// search at MaxSearchStart; numbers beyond +/-MissingValueBound are missing values.
inline constexpr double MinSearchStart = 1e27;
inline constexpr double MaxSearchStart = -1e27;
inline constexpr double MissingValueBound = 9.99999e26;

// Azimuths are compass degrees: clockwise from the +y axis (north), 0 to 360.

// Brings angle into 0..360 (above 360 down to at most 360, below 0 up to at least 0;
// 360 itself stays). Non-finite angles and missing values are left as they are.
void NormalizeAngle(double &angle);
double VectorAzimuth(double dx, double dy);
double SegmentAzimuth(double x1, double y1, double x2, double y2);
// The normalised azimuth as a mathematical angle (counter-clockwise from +x) in radians.
double AzimuthToRadians(double azimuth);
void PointAtAzimuth(double x0, double y0, double azimuth, double distance, double &x, double &y);

bool WithinTolerance(double a, double b, double tolerance);
// 0 for |x| <= 1e-7, else 1/x.
double SafeReciprocal(double x);
// True, with the crossing point, when the segments (x1,y1)-(x2,y2) and (x3,y3)-(x4,y4)
// cross strictly inside both; touching at an end point and parallel segments do not count.
bool SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                         double &x, double &y);
// The largest whole number not above x, held to the int range (NaN gives 0).
int FloorToInt(double x);

void InitMinMax(double &minimum, double &maximum);
// Missing values (beyond +/-MissingValueBound) never enter the range.
void UpdateMinMax(double &minimum, double &maximum, double x);
void UpdateIntMinMax(int x, int &minimum, int &maximum);

// a weighted by 1/da^2 and b by 1/db^2; a when da is 0, b when db is 0.
double InverseSquareBlend(double a, double b, double da, double db);

// True when twice the area of the triangle p, q, r is at most tolerance in absolute value.
bool PointsCollinear(QPoint p, QPoint q, QPoint r, qint64 tolerance);
// PointsCollinear, with the x of r between the x of p and of q (inclusive).
bool PointOnSegment(QPoint p, QPoint q, QPoint r, qint64 tolerance);

} // namespace wm
