#pragma once
// The compiled fracture column: each fracture is a line through the column's
// centre at its depth, tilted by its apparent dip in the plane of a chosen
// azimuth, in one colour or its own, as wide as its aperture and as long as its
// radius when the column scales them.
//
// Data holds TFractureRecord records.
#include "compile/wr_body.h"
#include "compile/wr_records.h"
#include "foundation/color_names.h"

#include <QByteArray>
#include <QString>

namespace wm {

class TWRProperties;

// One fracture: 48 bytes, its depth, azimuth and dip (degrees), its colour as a
// 32-bit value, four reserved bytes, its aperture and its radius (-1e27 when not
// given).
struct TFractureRecord {
    double Depth = 0.0;
    double Azimuth = 0.0;
    double Dip = 0.0;
    TColor Color = 0;
    double Aperture = 0.0;
    double Radius = 0.0;
    static constexpr auto Fields = std::tuple{&TFractureRecord::Depth, &TFractureRecord::Azimuth, &TFractureRecord::Dip,
                                              &TFractureRecord::Color, TRecordGap{4}, &TFractureRecord::Aperture,
                                              &TFractureRecord::Radius};
    static constexpr int Size = StoredSize(Fields);
};

// Every setting starts at zero (False, 0) but HorizontalDip; the compiler or the
// file gives the real ones.
class TWRFracture : public TWRBodyRect {
public:
    TWRFracture();
    QString ClassName() const override { return QStringLiteral("TWRFracture"); }

    void Draw(TWRDraw &draw) override;
    // The body column's tags, then the fracture's, from wrAzi to wrHorzDip.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    // The half length of a fracture's line as a share of the column's half width:
    // its place in the radius range with ScaleRadius, else 1. A fracture without
    // a radius, and a range of no size or no number, scale nothing.
    double LengthFactor(const TFractureRecord &fracture) const;
    // The pen width before it is scaled to the output: with ScaleAperture the
    // aperture's place in its range mapped onto 1 to 10 (1 for a fracture without
    // an aperture, and for a range of no size or no number), else FixedWidth.
    int LineWidth(const TFractureRecord &fracture) const;

    // The ranges of the data, kept by the compiler; neither stored nor drawn.
    double DataApertureMin = 0.0;
    double DataApertureMax = 0.0;
    double DataRadiusMin = 0.0;
    double DataRadiusMax = 0.0;
    double ProjectedAzi = 0.0; // azimuth of the projection plane, degrees
    int FixedWidth = 0;
    bool ScaleAperture = false;
    double MinAperture = 0.0;
    double MaxAperture = 0.0;
    bool ScaleRadius = false;
    double MinRadius = 0.0;
    double MaxRadius = 0.0;
    bool ColumnColor = false; // each fracture in its record's colour
    TColor FixedColor = 0;
    bool HorizontalDip = true; // dips from the horizontal; false: from the vertical
};

// Registers TWRFracture by its class name.
void registerFractureClasses();

} // namespace wm
