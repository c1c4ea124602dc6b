#pragma once
// The arithmetic of the raster log calibrator: which picture row a click on the
// zoomed picture means, and the re-basing of two calibration points to new top
// and base rows by linear extrapolation.
namespace wm {

// The calibration as it stands: the depths of the two calibration rows (later
// the first and last rows kept), and the clip rows. -1 is a row not set.
struct TRasterCalibrationPoints {
    double UpperDepth = 0;
    double LowerDepth = 0;
    int HeaderPixels = -1;
    int FooterPixels = -1;
    int ClipTop = -1;
    int ClipBase = -1;
};

// The picture row under paint-box row y at zoom percent; the nearest whole row.
int PictureRowAt(int y, int zoomPercent);
// The paint-box row of a picture row at zoom percent (where its marker line goes).
int ScreenRowOf(int pictureRow, int zoomPercent);

// Moves the calibration to rows top and base, extrapolating the depths from the
// two calibration points. The depths stay exact (no rounding). False, with
// nothing changed, when the two calibration rows are the same row.
bool RebaseCalibration(TRasterCalibrationPoints &points, int top, int base);

} // namespace wm
