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

// Registers the four builders (ldCurve, ldCrossFill, ldHistogram, ldHistValues)
// with the compiler.
void RegisterValueBuilders();

} // namespace wm
