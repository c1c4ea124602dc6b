#pragma once
// The compilation of the body columns whose data are depth intervals: water
// levels, pictures, fill bars, well construction, pattern percentages, symbols,
// interval texts, vertical texts and horizontal lines. Each reads the table found
// for its column in table order (none of them sorts it), checks the intervals and
// writes one record per interval, with its text lines, into the compiled column.
#include <QString>

namespace wm {

class TBaseDataList;
class TldAquifer;
class TldFillColumn;
class TldHorzLine;
class TldIntervalText;
class TldPatternPercent;
class TldRasterColumn;
class TldSymbolColumn;
class TldVerticalText;
class TldWellColumn;
class TWRCompiler;

// Each appends its compiled column, made from the item and its table (or null),
// to the compiler's log.

// TwrAquifer: {level, base} per water level whose date the filter takes (the base
// -1e27, unchecked, when the row gives none) and the aquifer name. The depth range
// is left as started: the levels draw wherever they are.
void SaveWaterLevel(TWRCompiler &compiler, const TldAquifer &item, TBaseDataList *table);
// TWRBitmapColumn: a file name without a folder is completed with the project
// folder in the data row itself; rows whose file does not exist are left out.
// Embedded pictures are read and stored as BMP streams one after the other, each
// reported on the status window's gauge; its Cancel ends the compilation with
// EZaruroAbort ("Operation aborted"). A picture that cannot be read is left out
// like a missing one. Linked pictures keep their full file names in DText.
void SaveBitmapColumn(TWRCompiler &compiler, const TldRasterColumn &item, TBaseDataList *table);
// TWRFillColumn: {top, base} and the fill keyword per interval.
void SaveFillColumn(TWRCompiler &compiler, const TldFillColumn &item, TBaseDataList *table);
// TWRWellColumn: {top, base, inner, outer, offset} (offset 0 when not given), the
// material keyword and the description per interval with both diameters; intervals
// of no thickness are kept without a message.
void SaveWellColumn(TWRCompiler &compiler, const TldWellColumn &item, TBaseDataList *table);
// TWRPercent: Names are the table's percentage columns; {top, base, one value per
// name (0 when the cell holds no number)} per interval; nothing without names.
void SavePercent(TWRCompiler &compiler, const TldPatternPercent &item, TBaseDataList *table);
// TWRSymbolColumn: symbol intervals, a symbol without a base at its top (size
// times the header's UnitScalar, in inches), and point symbols at their depths.
void SaveSymbolColumn(TWRCompiler &compiler, const TldSymbolColumn &item, TBaseDataList *table);
// TWRIntervaltext: {top, base} and the text of an interval text table, or the
// value's text of an interval table with unknown tags escaped.
void SaveIntervalText(TWRCompiler &compiler, const TldIntervalText &item, TBaseDataList *table);
// TWRVerticalText: {top, base} and the first line of the text (of the value's text
// on an interval table); every top widens the depth range, a skipped interval's too.
void SaveVerticalText(TWRCompiler &compiler, const TldVerticalText &item, TBaseDataList *table);
// TWRHorzLIne: {top, base} (the base the top again when not given) and the line
// style text per row with a top; nothing is checked.
void SaveHorzLine(TWRCompiler &compiler, const TldHorzLine &item, TBaseDataList *table);

// The text up to, not including, its first "<br>" (in any letter case; the whole
// text without one), unknown tags escaped: one line for a column that cannot
// break it.
QString FirstTextLine(const QString &text);

// Registers the nine builders (ldAquifer, ldBMPCol, ldFillCol, ldWellCol,
// ldPatPerc, ldSymCol, ldIntervalText, ldVertText, ldHorzLine) with the compiler.
void RegisterIntervalBuilders();

} // namespace wm
