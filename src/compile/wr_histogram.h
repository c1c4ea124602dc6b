#pragma once
// The compiled bar graph column: interval values drawn as horizontal bars from the
// scale's minimum edge to the position of the value, on a linear or logarithmic
// scale that may change from depth interval to depth interval, filled in the
// brush, a colour ramp or a colour table, over an optional background and value
// and depth grids.
//
// Data holds bar records (24 bytes: Top, Base, Value), UserScale TScaleValue and
// ColorTable TColorItem records (compile/wr_records.h), each read as whole records.
#include "compile/wr_body.h"
#include "compile/wr_records.h"
#include "compile/wr_value_scale.h"
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "resources/grids.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace wm {

class TWRProperties;

// One bar: 24 bytes, the interval and its value.
struct TBarRecord {
    double Top = 0.0;
    double Base = 0.0;
    double Value = 0.0;
    static constexpr auto Fields = std::tuple{&TBarRecord::Top, &TBarRecord::Base, &TBarRecord::Value};
    static constexpr int Size = StoredSize(Fields);
};

// The bar geometry that the bar graph and the bar graph values columns share.
class TWRHistAbstrct : public TWRBodyRect {
public:
    // The horizontal extent of a bar of Value in Rect: from the scale's minimum
    // edge (the left one with LeftMin) to the value's position. A scale whose ends
    // are equal or not finite, or on a logarithmic scale not above 0, gives no
    // width, as does a value of 0 or less on a logarithmic scale. A bar reaching
    // far beyond Rect is held a long way outside it.
    static void CalcBarExtent(double Value, double Min, double Max, bool Linear, bool LeftMin, const TRect &Rect,
                              int &Left, int &Right);
};

// Every setting starts at zero (False, 0, the first ordinal); the compiler or the
// file gives the real ones.
class TWRHistogram : public TWRHistAbstrct {
public:
    TWRHistogram();
    QString ClassName() const override { return QStringLiteral("TWRHistogram"); }

    void Draw(TWRDraw &draw) override;
    // The body column's tags, then the bar graph's; the scale and colour tables
    // only when not empty.
    // Also takes wrValColor of older files. A table count that is negative or
    // larger than what is left of the stream fails the load before anything of
    // that size is made.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    double DataMin = 0.0;
    double DataMax = 0.0;
    QByteArray UserScale;
    QByteArray ColorTable;
    bool LeftMin = false;
    double minVal = 0.0;
    double maxVal = 0.0;
    bool linear = false;
    THorzGrid HorzGrid;
    TVertGrid VertGrid;
    bool Grid_On_Top = false;
    bool FillBG = false;
    TColor FillColor = 0;
    TColorStyle ColorStyle = csSingle;
    TColor minColor = 0;
    TColor maxColor = 0;
    bool OneColor = false;
    TScaleStyle ScaleStyle = ssManual;
    bool Truncate = false;

private:
    // The members stored alike with the other value column (wr_value_scale.h).
    TWRValueScaleRefs valueScale();
    void drawGrids(TWRDraw &draw, const TRect &r, double lo, double hi) const;
};

// Registers TWRHistogram by its class name.
void registerHistogramClasses();

} // namespace wm
