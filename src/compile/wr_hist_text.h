#pragma once
// Two compiled body columns that write text against depth intervals.
//
// TWRHistText prints each interval's value at the interval's middle, in the font's
// colour, a colour ramp over MinVal..MaxVal or a colour table (TColorItem records,
// compile/wr_records.h). TWRVerticalText writes each interval's text turned by a
// quarter turn along the interval, optionally on a coloured band, with item
// borders and with arrows or bars marking the interval's extent.
//
// Data holds 16-byte records {Top, Base} in both; DText one line per record.
#include "compile/wr_histogram.h"
#include "compile/wr_records.h" // TIntervalRecord
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "platform/canvas.h"

#include <QByteArray>
#include <QString>

namespace wm {

class TWRProperties;

// Every setting starts at zero (False, 0, the first ordinal); the compiler or the
// file gives the real ones.
class TWRHistText : public TWRHistAbstrct {
public:
    TWRHistText();
    QString ClassName() const override { return QStringLiteral("TWRHistText"); }

    void Draw(TWRDraw &draw) override;
    int TallestLabel(const TWRDraw &draw) const override;
    // The body column's tags, then the values column's; the colour table only
    // when not empty.
    // Also takes wrValColor of older files. A colour table count that is negative
    // or larger than what is left of the stream fails the load before anything of
    // that size is made.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    QByteArray ColorTable;
    TCanvasFont Font;
    int Decimals = 0; // carried only
    bool OpaqueBG = false;
    // Text-alignment flags: 0 left, 2 right, 6 centred.
    unsigned Align = 0;
    TColorStyle ColorStyle = csSingle;
    bool AutoSize = false; // carried only
    TColor MinColor = 0;
    TColor MaxColor = 0;
    double MinVal = 0.0;
    double MaxVal = 0.0;
};

class TWRVerticalText : public TWRBodyRect {
public:
    // Justify 1 (centred); PlotToEdge and ForceLarger clear.
    TWRVerticalText();
    QString ClassName() const override { return QStringLiteral("TWRVerticalText"); }

    void Draw(TWRDraw &draw) override;
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    TCanvasFont Font;
    // Reads downwards (turned clockwise), else upwards.
    bool Down = false;
    // 0 at the reading start of the interval, 1 centred, 2 at the reading end.
    int Justify = 1;
    bool Arrows = false;
    TArrowStyle ArrowStyle = asArrow;
    bool PlotToEdge = false;
    bool ItemBorder = false;
    // No band fill; the text is then written on white.
    bool Transparent = false;
    // A text longer than its visible interval is still drawn.
    bool ForceLarger = false;
};

// Registers both columns by their class names.
void registerHistTextClasses();

} // namespace wm
