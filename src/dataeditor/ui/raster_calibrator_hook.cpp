#include "dataeditor/ui/raster_calibrator_hook.h"

#include <utility>

namespace wm {

namespace {

TRasterCalibrator &installed()
{
    static TRasterCalibrator calibrator;
    return calibrator;
}

} // namespace

TRasterCalibrator SetRasterCalibrator(TRasterCalibrator calibrator)
{
    return std::exchange(installed(), std::move(calibrator));
}

bool RunRasterCalibrator(TRasterCalibration &calibration)
{
    const TRasterCalibrator &calibrator = installed();
    return calibrator ? calibrator(calibration) : false;
}

} // namespace wm
