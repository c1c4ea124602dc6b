#pragma once
// The compilation of the body items that are lines: the scale bar, placed at its
// axis and given the survey points its deviated styles label from, and the
// vertical line.
namespace wm {

class TBaseDataList;
class TldScalebar;
class TldVertLine;
class TWRCompiler;

// Appends a TWRScaleBar made from the item: a bound rectangle of no width or
// height at the item's axis (Xpos in design units), its settings, and the rows of
// the orientation table (or null) whose depth, azimuth and dip are all real, in
// table order. The depth range is not set.
void SaveScaleBar(TWRCompiler &compiler, const TldScalebar &item, TBaseDataList *table);
// Appends a TWRVertLine with the item's location, margin setting and pen.
void SaveBodyLine(TWRCompiler &compiler, const TldVertLine &item);

// Registers both builders (ldScaleBar, ldBodyLine) with the compiler.
void RegisterLineBuilders();

} // namespace wm
