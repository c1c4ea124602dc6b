#pragma once
// What a curve column and a bar-graph column store alike in the tagged stream: the
// value range, the scale and colour tables and the two grids, under the same tags.
// Each kind describes its own properties (the colour ramp among them) between the
// range and the tables, so the two runs are described apart.

#include "data/design_types.h"
#include "design/ld_types.h"
#include "foundation/color_names.h"
#include "resources/grids.h"

#include <QByteArray>
#include <QtGlobal>

namespace wm {

class TWRProperties;

// The members of one column, whatever the kind names them.
struct TWRValueScaleRefs {
    bool &LeftMin;
    double &Min;
    double &Max;
    double &DataMin;
    double &DataMax;
    bool &Linear;
    TColorStyle &ColorStyle;
    QByteArray &UserScale;
    QByteArray &ColorTable;
    THorzGrid &HorzGrid;
    TVertGrid &VertGrid;
};

// The side of the minimum, the scale's and the data's range and the scale's kind
// (linear or logarithmic), in that order.
void DescribeValueRange(TWRProperties &properties, const TWRValueScaleRefs &scale);
// The scale and colour tables (each only when it holds records), then the grids;
// also reads the older files' wrValColor.
void DescribeScaleTablesAndGrids(TWRProperties &properties, const TWRValueScaleRefs &scale);
// wrValColor of older files, a ramp or a single colour: read, never written.
void DescribeOlderColorStyle(TWRProperties &properties, TColorStyle &style);

} // namespace wm
