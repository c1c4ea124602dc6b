/*
 * Keeps one replaceable calibrator function in a hook slot. Setting it hands back the previous
 * one; running it passes the calibration on by reference, for the calibrator to change.
 */
#include "dataeditor/ui/raster_calibrator_hook.h"

#include "platform/hook_slot.h"

namespace wm {

namespace {

using TRasterCalibratorSlot = THookSlot<TRasterCalibrator, struct TRasterCalibratorTag>;

} // namespace

TRasterCalibrator SetRasterCalibrator(TRasterCalibrator calibrator)
{
    return TRasterCalibratorSlot::Set(std::move(calibrator));
}

bool RunRasterCalibrator(TRasterCalibration &calibration)
{
    const TRasterCalibrator &calibrator = TRasterCalibratorSlot::Get();
    return calibrator ? calibrator(calibration) : false;
}

} // namespace wm
