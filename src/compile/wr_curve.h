#pragma once
// The compiled curve column: one measured property drawn against depth across a
// body column, on a linear or logarithmic value scale that may change from depth
// interval to depth interval, with values beyond the scale drawn beyond it, held
// at the edge or wrapped back into the column, in one of seven line, marker,
// block and fill styles, over value and depth grids and with scale labels.
//
// Data holds TDepthValue records, UserScale TScaleValue records and ColorTable
// TColorItem records (compile/wr_records.h).
#include "compile/wr_body.h"
#include "compile/wr_value_scale.h"
#include "compile/wr_records.h"
#include "data/design_types.h"
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "resources/grids.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

namespace wm {

class TWRProperties;

// A scale that cannot place a value (its ends equal or not finite, or on a
// logarithmic scale an end of 0 or less): every value on it is drawn as a gap.
bool ScaleCanPlace(double lo, double hi, bool linear);
// The pixel column of v on the scale lo..hi running from pixel x0 to x1, the
// scale given as it can place values. A value far beyond the scale is held a
// long way outside the columns, so that it still converts to an integer; a
// value of 0 or less on a logarithmic scale lies at that far end beyond x0.
int ScalePixel(double v, double lo, double hi, bool linear, int x0, int x1);

// Every setting starts at zero (False, 0, the first ordinal); the compiler or the
// file gives the real ones.
class TWRCurve : public TWRBodyRect {
public:
    TWRCurve();
    QString ClassName() const override { return QStringLiteral("TWRCurve"); }

    void Draw(TWRDraw &draw) override;
    // Its labels' height, or as turned the length of the longest one.
    int TallestLabel(const TWRDraw &draw) const override;
    // The body column's tags, then the curve's; the scale table under wrScale and
    // the colour table under wrColorTable right after it, each only when not empty.
    // Also takes wrValColor of older files. A table count that is negative or
    // larger than what is left of the stream fails the load before anything of
    // that size is made.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    // The scale entries of the page being drawn: the scale table with its gaps
    // closed and the log's ends covered by MinVal..MaxVal, or one entry over the
    // log. Min and Max hold the entry's value range.
    std::vector<TScaleValue> ScaleEntries(const TWRDraw &draw) const;
    // The first entry holding depth d (Top <= d < Base), else the first entry.
    static int EntryOf(const std::vector<TScaleValue> &entries, double d);

    double DataMin = 0.0;
    double DataMax = 0.0;
    QByteArray UserScale;
    bool LeftMin = false;
    double MinVal = 0.0;
    double MaxVal = 0.0;
    bool Linear = false;
    bool Grid_On_Top = false;
    THorzGrid HorzGrid;
    TVertGrid VertGrid;
    // 0 none, 1 truncate, 2 wrap, 3 wrap 10x.
    quint8 WrapStyle = 0;
    // 0 line, 1 line and symbol, 2 symbol, 3 block, 4 filled, 5 filled, line and
    // symbol, 6 symbol and background fill.
    quint8 Style = 0;
    quint8 Symbol_size = 0; // percent of the column width
    TCurveSymbol Symbol_num = csSqSolid;
    TColor Symbol_color = 0;
    TCurveLegend Legend;
    TColorStyle ColorStyle = csSingle;
    TColor MinColor = 0;
    TColor MaxColor = 0;
    bool Vertical = false;
    bool TabVertical = false;
    QByteArray ColorTable;
    bool FillLeft2Right = false;
    bool TrueDepth = false;
    bool VertDip = false;
    int Rounding = 0;
    TScaleStyle ScaleStyle = ssManual;
    bool BreakCurve = false;

private:
    // The members stored alike with the other value column (wr_value_scale.h).
    TWRValueScaleRefs valueScale();
    // The colour table in pixels of the frame r, one band per scale entry.
    TScaledColors scaledColors(const TWRDraw &draw, const TRect &r, const std::vector<TScaleValue> &entries) const;
    void drawGrids(TWRDraw &draw, const TRect &r, const std::vector<TScaleValue> &entries) const;
    // Whether the records' depths rise from first to last: looked at once for the
    // records as they are, however many pages and bands draw them, and by any of
    // the threads drawing.
    bool depthsInOrder() const;

    mutable std::mutex fOrderLock;
    mutable QByteArray fOrderOf; // the records the answer below is for
    mutable bool fInOrder = false;
};

// Registers TWRCurve by its class name.
void registerCurveClasses();

} // namespace wm
