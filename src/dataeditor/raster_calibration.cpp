/*
 * Converts rows between the zoomed view and the picture, and slides the two calibration points
 * along the straight line through them.
 */
#include "dataeditor/raster_calibration.h"

#include <cmath>

namespace wm {

int PictureRowAt(int y, int zoomPercent)
{
    if (zoomPercent <= 0)
        return y;
    return int(std::lround(double(y) * 100.0 / double(zoomPercent)));
}

int ScreenRowOf(int pictureRow, int zoomPercent)
{
    return int(std::lround(double(pictureRow) * double(zoomPercent) / 100.0));
}

bool RebaseCalibration(TRasterCalibrationPoints &points, int top, int base)
{
    const double rows = double(points.FooterPixels) - double(points.HeaderPixels);
    if (rows == 0)
        return false;
    // With rows 100 and 300 at depths 1000 and 1200, a base of 400 gives 1300 and a top of 50
    // gives 950.
    const double depths = points.LowerDepth - points.UpperDepth;
    // Multiplying before dividing keeps whole-numbered shifts exact.
    points.LowerDepth -= (double(points.FooterPixels) - double(base)) * depths / rows;
    points.FooterPixels = base;
    points.UpperDepth += (double(top) - double(points.HeaderPixels)) * depths / rows;
    points.HeaderPixels = top;
    return true;
}

} // namespace wm
