#pragma once
// The compilation of the body columns that show data at single depths, or no
// data at all: texts at depths, tadpoles, fractures and the outline. None of them
// checks intervals or sorts its table. (The scale bar and the vertical line are
// compiled in line_builders.h.)
namespace wm {

class TBaseDataList;
class TldFracture;
class TldOutline;
class TldTadpole;
class TldTextColumn;
class TWRCompiler;

// Each appends its compiled column, made from the item and its table (or null),
// to the compiler's log.

// TWRTextColumn: the depth of every row that has one, with its text (a point text
// table) or its value's text in the user's notation (a point table), unknown tags
// escaped.
void SaveTextColumn(TWRCompiler &compiler, const TldTextColumn &item, TBaseDataList *table);
// TWRTadpole: {depth, azimuth, dip, colour, value} of every row with a depth; the
// azimuth and dip as stored, the value -1e27 when the row gives none. The values
// given widen ValueMin and ValueMax.
void SaveTadpole(TWRCompiler &compiler, const TldTadpole &item, TBaseDataList *table);
// TWRFracture: {depth, azimuth, dip, colour, aperture, radius} of every row with a
// depth, azimuth and dip; aperture and radius -1e27 when not given, otherwise
// widening their ranges.
void SaveFracture(TWRCompiler &compiler, const TldFracture &item, TBaseDataList *table);
// TWROutline: its place, pen and fill.
void SaveOutline(TWRCompiler &compiler, const TldOutline &item);

// Registers the four builders (ldTextCol, ldTadpole, ldFracture, ldOutline) with
// the compiler.
void RegisterPointBuilders();

} // namespace wm
