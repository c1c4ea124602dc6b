#pragma once
// The compilation of value columns: curves (also the elevation of a deviated
// borehole along its path), cross plots of two curves, bar graphs and columns of
// bar values, with their data ranges, automatic scales, smoothing, scale tables
// and colour tables.
namespace wm {

class TBaseDataList;
class TldCrossFill;
class TldCurve;
class TldHistogram;
class TldHistText;
class TWRCompiler;
class TWRCurve;

// Appends a TWRCurve made from the item and its point or orientation table (or
// null) to the compiler's log.
void SaveCurve(TWRCompiler &compiler, const TldCurve &item, TBaseDataList *table);
// Appends a TWRCrossFill made from the item and the two point tables it names.
void SaveCrossFill(TWRCompiler &compiler, const TldCrossFill &item);
// Appends a TWRHistogram made from the item and its interval or time interval
// table (or null).
void SaveHistogram(TWRCompiler &compiler, const TldHistogram &item, TBaseDataList *table);
// Appends a TWRHistText made from the item and its interval or time interval
// table (or null).
void SaveHistText(TWRCompiler &compiler, const TldHistText &item, TBaseDataList *table);

// The elevation of the borehole path against measured depth, with the curve's
// VertDip: its {depth, elevation} records are appended to the column and its depth
// and value ranges widened, the values rounded out to whole multiples of the
// column's Rounding (left as they are for a Rounding of 0 or less). Only an
// orientation table carries the azimuth and dip a path needs; any other table, or
// none, makes no path. Scale legends of true-depth curves take their range here too.
void ReadTrueDepth(TWRCompiler &compiler, TWRCurve &column, TBaseDataList *table);

// Registers the four builders (ldCurve, ldCrossFill, ldHistogram, ldHistValues)
// with the compiler.
void RegisterValueBuilders();

} // namespace wm
