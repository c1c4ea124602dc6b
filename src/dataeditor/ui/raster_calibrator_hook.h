#pragma once
// The road from a picture cell to the raster log calibrator. The calibrator
// registers itself here when it is part of the program; until then the call
// reports no success and the cell keeps the picture the user chose.
#include <QString>

#include <functional>

namespace wm {

// What the calibrator starts from and, on success, hands back.
struct TRasterCalibration {
    QString FileName; // the picture, full path
    double Top = 0;
    double Base = 0;
    // Two different counts are the initial header and footer rows; two equal
    // counts are no rows set.
    int HeaderPixels = 0;
    int FooterPixels = 0;
    int ScrollStep = 16;
    int ZoomStep = 50;
};

// True when the user calibrated the picture; Top, Base and the pixel counts then
// hold the result.
using TRasterCalibrator = std::function<bool(TRasterCalibration &calibration)>;

// Installs the calibrator and returns the one it replaces; an empty one removes it.
TRasterCalibrator SetRasterCalibrator(TRasterCalibrator calibrator);
// The installed calibrator on calibration; false without one.
bool RunRasterCalibrator(TRasterCalibration &calibration);

} // namespace wm
