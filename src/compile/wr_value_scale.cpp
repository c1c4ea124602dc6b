/*
 * Ties a column's range, tables, grids and colour style to stream tags. The functions hold no
 * state: they work through references to the column's own members, so a value read lands directly
 * in the column.
 */
#include "compile/wr_value_scale.h"

#include "compile/wr_properties.h"

namespace wm {

void DescribeValueRange(TWRProperties &properties, const TWRValueScaleRefs &scale)
{
    properties.Boolean(TWRFlag::wrLeftMin, scale.LeftMin)
        .Float(TWRFlag::wrMin, scale.Min)
        .Float(TWRFlag::wrMax, scale.Max)
        .Float(TWRFlag::wrDataMin, scale.DataMin)
        .Float(TWRFlag::wrDataMax, scale.DataMax)
        .Boolean(TWRFlag::wrLinear, scale.Linear);
}

void DescribeScaleTablesAndGrids(TWRProperties &properties, const TWRValueScaleRefs &scale)
{
    properties.Records(TWRFlag::wrScale, scale.UserScale)
        // Without it a reopened log would lose every table fill of its columns.
        .Records(TWRFlag::wrColorTable, scale.ColorTable)
        .Grid(scale.HorzGrid)
        .Grid(scale.VertGrid);
    DescribeOlderColorStyle(properties, scale.ColorStyle);
}

void DescribeOlderColorStyle(TWRProperties &properties, TColorStyle &style)
{
    // The null first handler leaves nothing to write; on reading, true becomes csVariable and
    // false csSingle, replacing the style held before.
    properties.Custom(TWRFlag::wrValColor, nullptr,
                      [&style](TWRReader &reader) { style = reader.ReadBoolean() ? csVariable : csSingle; });
}

} // namespace wm
