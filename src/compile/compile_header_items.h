#pragma once
// The compilation of the title page, the page headers and the page footers: one
// compiled header object per design item, texts and notes filled in from the
// borehole's text and note tables, scale legends given the real scale of the body
// column they describe.
#include "data/design_types.h"
#include "design/ld_types.h"
#include "resources/xml_props.h"

#include <QString>

#include <cstdint>

namespace wm {

class TldBase;
class TWRCompiler;

// What a scale legend takes from the body column it describes.
struct TLinkedColumn {
    DesignType PType = ldNone;
    double min = 0.0;
    double max = 0.0;
    bool MinLeft = false;
    TColor MinColor = 0;
    TColor MaxColor = 0;
    TldPen Pen;
    TCurveSymbol Symbol = csSqSolid;
    TColor SymbolColor = 0;
    std::uint8_t SymbolSize = 0;
    std::uint8_t Style = 0;
    TColorStyle ColorStyle = csSingle;
    TBrushStyle BarBrushStyle = bsSolid;
    TColor BarBrushColor = 0;
};

// The first curve, bar graph or cross-plot curve of the compiler's design named
// like name (case ignored), with its scale completed from the data: automatic
// scales from the data range, a true-depth curve from the borehole path. False,
// with column untouched, when nothing matches.
bool FindLinkedColumn(TWRCompiler &compiler, const QString &name, TLinkedColumn &column);

// Registers the builders of the thirteen header kinds with the compiler.
void RegisterHeaderBuilders();

} // namespace wm
