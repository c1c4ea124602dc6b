#include "compile/wr_fracture.h"

#include "compile/wr_reader_writer.h"
#include "compile/wr_properties.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wm {

namespace {

// Far beyond any page at any resolution, yet far inside the integer range: a
// fracture scaled to an absurd length is held there.
constexpr double kFarPixels = 1000000.0;
// The widest pen the painter takes; an aperture or width from a damaged file
// stops here, before and after scaling to the output.
constexpr qint64 kWidestPen = 32767;

// Line ends worked out in 64 bits are held inside the range every drawing
// routine takes, as DepthToPixels holds its rows.
constexpr qint64 kHeldPixels = 1000000000;

qint64 farPixels(double value)
{
    if (std::isnan(value))
        return 0;
    return Round(std::clamp(value, -kFarPixels, kFarPixels));
}

int held(qint64 value) { return int(std::clamp(value, -kHeldPixels, kHeldPixels)); }

// A range that can place a value: neither empty nor without a number.
bool usableRange(double range) { return range != 0 && std::isfinite(range); }

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

TWRFracture::TWRFracture() { FGType = TWRGType::gFracture; }

double TWRFracture::LengthFactor(const TFractureRecord &fracture) const
{
    const double range = MaxRadius - MinRadius;
    if (!ScaleRadius || !(fracture.Radius > WRNoValue) || !usableRange(range))
        return 1.0;
    return (fracture.Radius - MinRadius) / range;
}

int TWRFracture::LineWidth(const TFractureRecord &fracture) const
{
    qint64 width = FixedWidth;
    if (ScaleAperture) {
        const double range = MaxAperture - MinAperture;
        width = 1;
        if (fracture.Aperture > WRNoValue && usableRange(range)) {
            const double steps = (fracture.Aperture - MinAperture) / range * 9;
            if (!std::isnan(steps))
                width = Round(std::clamp(steps, -double(kWidestPen), double(kWidestPen))) + 1;
        }
    }
    return int(std::clamp<qint64>(width, 0, kWidestPen));
}

void TWRFracture::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    const qint64 cx = (qint64(r.Left) + r.Right) / 2;
    const double hw = double((qint64(r.Right) - r.Left) / 2);
    draw.SelectBodyRegion(cBodyBaseDepth);

    const int count = RecordCount(Data, TFractureRecord::Size);
    for (int i = 0; i < count; ++i) {
        const TFractureRecord fracture = RecordAt<TFractureRecord>(Data, i);
        // A fracture without a depth, or without a direction, has no line.
        if (IsMissingValue(fracture.Depth) || !std::isfinite(fracture.Dip) || !std::isfinite(fracture.Azimuth))
            continue;
        const int y = draw.DepthToPixels(fracture.Depth);

        // The apparent dip in the projection plane: the true dip where the fracture
        // dips along the plane, none where it dips across it.
        const double alpha = HorizontalDip ? fracture.Dip : 90.0 - fracture.Dip;
        const double slope = std::tan(radians(alpha)) * std::cos(radians(ProjectedAzi - fracture.Azimuth));
        const double length = std::hypot(1.0, slope);
        const double vx = 1.0 / length;
        const double vy = slope / length;
        const double d = LengthFactor(fracture);
        const qint64 dx = farPixels(hw * vx * d);
        const qint64 dy = farPixels(hw * vy * d);

        const int width = int(std::min<qint64>(draw.ScalePenWidth(LineWidth(fracture)), kWidestPen));
        canvas.Pen = TCanvasPen{ToQColor(ColumnColor ? fracture.Color : FixedColor), width, psSolid};
        DrawLine(draw, held(cx - dx), held(y - dy), held(cx + dx), held(y + dy));
    }
    draw.UnselectClipRegion();
}

void TWRFracture::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Float(TWRFlag::wrAzi, ProjectedAzi)
        .Integer(TWRFlag::wrWidth, FixedWidth)
        .Boolean(TWRFlag::wrAperture, ScaleAperture)
        .Float(TWRFlag::wrMin, MinAperture)
        .Float(TWRFlag::wrMax, MaxAperture)
        .Boolean(TWRFlag::wrRadius, ScaleRadius)
        .Float(TWRFlag::wrMinRadius, MinRadius)
        .Float(TWRFlag::wrMaxRadius, MaxRadius)
        .Boolean(TWRFlag::wrValColor, ColumnColor)
        .Integer(TWRFlag::wrColor, FixedColor)
        .Boolean(TWRFlag::wrHorzDip, HorizontalDip);
}

void registerFractureClasses() { RegisterWRClass<TWRFracture>(QStringLiteral("TWRFracture")); }

} // namespace wm
