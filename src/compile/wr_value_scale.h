#pragma once
// What a curve column and a bar-graph column store alike in the tagged stream: the
// value range, the colour ramp, the scale and colour tables and the two grids,
// under the same tags. Each kind writes its own properties between the range and
// the tables, so the two runs are written apart.

#include "data/design_types.h"
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "resources/grids.h"

#include <QByteArray>
#include <QtGlobal>

namespace wm {

class TWRReader;
class TWRWriter;

// The members of one column, whatever the kind names them.
struct TWRValueScaleRefs {
    bool &LeftMin;
    double &Min;
    double &Max;
    double &DataMin;
    double &DataMax;
    bool &Linear;
    bool &GridOnTop;
    TColorStyle &ColorStyle;
    TColor &MinColor;
    TColor &MaxColor;
    TScaleStyle &ScaleStyle;
    QByteArray &UserScale;
    QByteArray &ColorTable;
    THorzGrid &HorzGrid;
    TVertGrid &VertGrid;
};

// The side of the minimum, the scale's and the data's range and the scale's kind
// (linear or logarithmic), in that order.
void SaveValueRange(TWRWriter &writer, const TWRValueScaleRefs &scale);
// The scale and colour tables (each only when it holds records), then the grids.
void SaveScaleTablesAndGrids(TWRWriter &writer, const TWRValueScaleRefs &scale);
// Reads a property both kinds store; false for a tag of the kind's own.
bool LoadValueScaleProperty(quint8 tag, TWRReader &reader, const TWRValueScaleRefs &scale);

} // namespace wm
