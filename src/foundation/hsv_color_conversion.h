#pragma once
// Colour ramps: two colours interpolated in hue, saturation and value across a
// width, painted column by column or row by row. Hue runs in whole degrees,
// saturation and value 0..255, all in integer steps, so that a ramp lands on the
// same colours at every resolution.
#include "foundation/color_names.h"
#include "platform/canvas.h"
#include "platform/win_types.h"

#include <QPoint>
#include <QVector>

namespace wm {

// Hue 0..359 (0 for greys), saturation and value 0..255, from the low three bytes.
void RGBToHSV(TColor color, int &hue, int &saturation, int &value);
// Saturation 0 is the grey of the value's low byte. Hues wrap at 360 (keeping the
// sign); hues from -59 to -1 are taken round the circle (301 to 359) and hues of
// -60 or less give black.
TColor HSVToRGB(int hue, int saturation, int value);

// The row's answer when a polygon's outline does not cross it.
inline constexpr int NoBoundaryX = 999999;

// The x where the polygon's outline meets row y, edges visited in order (point i to
// point i + 1): an end point on the row gives its x (the first end first); an edge
// running down across the row gives its crossing with the row from left to right,
// rounded, and the search ends there, with NoBoundaryX when the crossing lies
// outside left..right (the ends included, so that a curve held at the column's edge
// still fills its rows); edges running up are passed over.
int BoundaryXAt(const QVector<QPoint> &pts, int y, int left, int right);
// BoundaryXAt for every row from top to bottom inclusive (index 0 is top), found
// in one pass over the edges; the answers are those of BoundaryXAt.
QVector<int> BoundaryXRows(const QVector<QPoint> &pts, int top, int bottom, int left, int right);

// Paints ramps on a canvas it does not own. The ramp reaches MaxColor at XRange
// pixels from its start and continues beyond it; a ramp of width 0 is MinColor
// throughout.
class TDrawHSV {
public:
    // LtoR: the start colour lies at the left edge of what is painted.
    TDrawHSV(TCanvas &ACanvas, TColor MinColor, TColor MaxColor, int AWidth, bool LtoR);

    // The ramp colour at position value (0 is the start colour).
    TColor GetColor(int value) const;
    // Each pixel column of r (left to right inclusive) as a vertical line from top
    // to bottom (bottom left out) in the colour of its position; nothing when right
    // lies left of left. Lines are one pixel wide whatever the pen's width (which
    // is kept); the canvas pen keeps the last colour.
    void DrawRect(const TRect &r);
    // The whole rectangle, outlined and filled, in the ramp colour at its width.
    void DrawOneColorRect(const TRect &r);
    // DrawRect of r, clipped to the polygon within the caller's clip; the caller's
    // clip is in force again afterwards, also when painting fails.
    void DrawPolygon(const QVector<QPoint> &pts, const TRect &r);
    // Each row of r (top to bottom inclusive) that the polygon's outline crosses
    // as a line across r in the ramp colour at the crossing. Clipped to the
    // polygon (within the caller's clip) unless FillRect; the caller's clip is in
    // force again afterwards.
    void DrawPolygonVertical(const QVector<QPoint> &pts, const TRect &r, bool FillRect);

    int H1 = 0;
    int H2 = 0;
    int HR = 0;
    quint8 S1 = 0;
    quint8 S2 = 0;
    quint8 V1 = 0;
    quint8 V2 = 0;
    int SR = 0;
    int VR = 0;
    TCanvas *Canvas = nullptr; // not owned
    int XRange = 0;
    bool L2R = true;

private:
    // Position of pixel column x inside r along the ramp's direction.
    int positionIn(const TRect &r, int x) const;
    void clipToPolygon(const QVector<QPoint> &pts);
};

} // namespace wm
