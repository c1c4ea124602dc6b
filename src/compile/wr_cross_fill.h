#pragma once
// Three compiled body columns.
//
// TWRCrossFill plots two point curves across one column, each on its own linear or
// logarithmic scale, and fills the areas they define (drawn by TWRCrossDraw).
// Each curve's Data holds TDepthValue records (compile/wr_records.h) in depth
// order; the inherited Data and DText stay empty. The automatic scales DataMin and
// DataMax come from the compiler and are not stored, so a loaded column uses its
// fixed scales. Tag wrPen is read into Curve1's pen.
//
// TWRHorzLIne draws lines across the column at regular depth or elevation steps
// and for each of its records {Top, Base} (16 bytes) from the left edge at Top to
// the right edge at Base, in the LType text of its DText line or the column's pen.
//
// TWRTadpole draws at each depth a circle placed by its dip (0 at the left edge,
// 90 at the right) with a tail pointing in its azimuth (0 up, 90 right),
// optionally sized by a value and coloured per point. ValueMin and ValueMax come
// from the compiler and are not stored, so a loaded column draws every symbol at
// Size.
#include "compile/wr_body.h"
#include "compile/wr_records.h"
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "resources/grids.h"
#include "resources/xml_props.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace wm {

class TWRProperties;

// One of the two curves of a cross plot. Every setting starts at zero (False, 0,
// the first ordinal); the compiler or the file gives the real ones.
struct TWRCrossCurve {
    QByteArray Data; // TDepthValue records in depth order
    QString EntName;
    bool MinLeft = false;
    double MinVal = 0.0;
    double MaxVal = 0.0;
    bool Linear = false;
    bool PlotLine = false;
    TldPen Pen;
    TBrushStyle BrushStyle = bsSolid;
    TColor BrushColor = 0;
    bool FillLeft2Right = false;
    TScaleStyle ScaleStyle = ssManual;
    double DataMin = 0.0; // not stored
    double DataMax = 0.0;
};

class TWRCrossFill : public TWRBodyRect {
public:
    TWRCrossFill();
    QString ClassName() const override { return QStringLiteral("TWRCrossFill"); }

    // A curve whose scale cannot place values draws nothing; on a logarithmic
    // curve a value of 0 or less is left out.
    void Draw(TWRDraw &draw) override;
    // A point block count that is negative or larger than what is left of the
    // stream fails the load before anything of that size is made.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    bool Grid_On_Top = false;
    THorzGrid HorzGrid;
    TVertGrid VertGrid;

    TWRCrossCurve Curve1;
    TWRCrossCurve Curve2;
};

class TWRHorzLIne : public TWRBodyRect {
public:
    // UseDepth set.
    TWRHorzLIne();
    QString ClassName() const override { return QStringLiteral("TWRHorzLIne"); }

    // Regular lines are left out when Interval is not above 0 or is less than one
    // pixel of depth on this output.
    void Draw(TWRDraw &draw) override;
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    bool AutoInterval = false;
    double Interval = 0.0; // depth units
    double LineAmp = 0.0; // wave amplitude of the column's pen, 0 straight
    // Steps at round depths, else at round elevations.
    bool UseDepth = true;
};

// One tadpole: 40 bytes, Depth, Azimuth, Dip, Color (32 bits), 4 reserved bytes
// (written as zero, not read), Value (WRNoValue when there is none).
struct TTadpoleRecord {
    double Depth = 0.0;
    double Azimuth = 0.0;
    double Dip = 0.0;
    TColor Color = 0;
    double Value = 0.0;
    static constexpr auto Fields = std::tuple{&TTadpoleRecord::Depth, &TTadpoleRecord::Azimuth, &TTadpoleRecord::Dip,
                                              &TTadpoleRecord::Color, TRecordGap{4}, &TTadpoleRecord::Value};
    static constexpr int Size = StoredSize(Fields);
};

class TWRTadpole : public TWRBodyRect {
public:
    TWRTadpole();
    QString ClassName() const override { return QStringLiteral("TWRTadpole"); }

    void Draw(TWRDraw &draw) override;
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    double Size = 0.0; // inches
    THorzGrid HorzGrid;
    TVertGrid VertGrid;
    // 0 filled circle, 1 open circle, 2 open circle with a diagonal cross.
    std::uint8_t Style = 0;
    bool Scale = false;
    double MinSize = 0.0; // inches
    double MaxSize = 0.0;
    double ValueMin = 0.0; // not stored
    double ValueMax = 0.0;
    bool ValueColor = false;
};

// Registers the three columns by their class names.
void registerCrossFillClasses();

} // namespace wm
