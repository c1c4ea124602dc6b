/*
 * Describes the design kinds in one constant table: names, the data a kind reads, its output pass
 * and the function that builds its item. A record's position equals the ordinal of its kind, which
 * lets the lookup index the table directly; two compile-time checks guard that rule. The set of
 * columns that show borehole data is derived from the same records, so it cannot drift from them.
 * To add a kind, give it a record at its ordinal's place; kinds that nothing builds still need one
 * to keep the later records in step.
 */
#include "design/ld_kinds.h"

#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "design/ld_types.h"

namespace wm {

namespace {

// Gives the item classes one common function signature, so that a plain function pointer in the
// table can stand for a constructor. A class used here needs a constructor taking list, controller
// and section, and must derive from TldBase. The caller owns the new item.
template <typename T>
std::unique_ptr<TldBase> make(TldBaseList *list, TldController *controller, TLocId section)
{
    return std::make_unique<T>(list, controller, section);
}

// Short names that keep a table record readable; None is for kinds that take part in neither pass.
constexpr TCompilePass Header = TCompilePass::cpHeader;
constexpr TCompilePass Body = TCompilePass::cpBody;
constexpr TCompilePass None = TCompilePass::cpNone;
// Names the trailing flag where a record sets it. A record that stops earlier, such as the scale
// bar's, gets the member's default and stays out of DataColumnTypes.
constexpr bool ShowsData = true;

// A kind the numbering keeps but nothing builds.
constexpr TDesignKind classless(DesignType id, const char *name, const char *prefix = "", TWRDataSet reads = {},
                                TWRDataSet lists = {}, TWRData table = wrBase)
{
    // Element, compiled class and the building function are all null here, so code that walks the
    // table has to test them before use. The data kinds and the template table can still be set:
    // the user scale table has no class but names wrScales for both.
    return {id, nullptr, name, prefix, reads, lists, table, None, nullptr, false, nullptr};
}

// Id, element, name, prefix, data kinds read, name lists, template table, pass,
// compiled class, looks up its table, class, shows data of the borehole.
constexpr TDesignKind Kinds[] = {
    {ldStatText, "HEADER_STATIC_TEXT", "Static-Text", "Static Text", {}, {}, wrBase, Header, "TWRStaticText", false,
     make<TldStaticText>},
    {ldEdText, "HEADER_EDIT_TEXT", "Edit-Text", "Edit Text - ", {wrText}, {}, wrText, Header, "TWREditText", false,
     make<TldEditText>},
    {ldHeadLine, "HEADER_LINE", "Header Line", "Header Line", {}, {}, wrBase, Header, "TWRHeaderLine", false,
     make<TldLine>},
    {ldHeadRect, "HEADER_RECTANGLE", "Header Rectangle", "Header Rectangle", {}, {}, wrBase, Header,
     "TWRHeaderRectangle", false, make<TldRectangle>},
    {ldHeadPict, "HEADER_PICTURE", "Header Picture", "Header Picture", {}, {}, wrBase, Header, "TWRPicture", false,
     make<TldPicture>},
    {ldLith, "LITHOLOGY", "Lithology Pattern", "Lithology - ", {wrLithology}, {wrLithology, wrInterbed},
     wrLithology, Body, "TWRLithologyPattern", true, make<TldLithology>, ShowsData},
    {ldLithDesc, "DESCRIPTION", "Lithology Description", "Lithology Description - ", {wrLithology},
     {wrLithology, wrInterbed}, wrLithology, Body, "TWRLithologyDescription", true, make<TldDescription>, ShowsData},
    {ldScaleBar, "SCALEBAR", "Scale Bar", "ScaleBar", {wrOrientation}, {wrOrientation}, wrOrientation, Body,
     "TWRScaleBar", true, make<TldScalebar>},
    {ldCurve, "CURVE", "Curve", "Curve - ", {wrPoint, wrOrientation}, {wrPoint, wrOrientation, wrScales}, wrPoint,
     Body, "TWRCurve", true, make<TldCurve>, ShowsData},
    {ldHistogram, "HISTOGRAM", "Bar Graph", "Bar Graph - ", {wrInterval, wrTmInterval},
     {wrInterval, wrTmInterval, wrColorTable}, wrInterval, Body, "TWRHistogram", true, make<TldHistogram>, ShowsData},
    {ldFillCol, "FILL", "Fill Bar", "Fill Column - ", {wrFill}, {wrFill}, wrFill, Body, "TWRFillColumn", true,
     make<TldFillColumn>, ShowsData},
    {ldTextCol, "TEXT", "Text-Column", "Text Column - ", {wrPoint, wrPointText}, {wrPoint, wrPointText},
     wrPointText, Body, "TWRTextColumn", true, make<TldTextColumn>, ShowsData},
    {ldPatPerc, "PATTERN", "Pattern Percent", "Pattern Percent", {wrPercentage}, {wrPercentage}, wrPercentage, Body,
     "TWRPercent", true, make<TldPatternPercent>, ShowsData},
    {ldSymCol, "SYMBOL", "Symbol-Column", "Symbol Column - ", {wrSymbol, wrPtSymbol}, {wrSymbol, wrPtSymbol},
     wrSymbol, Body, "TWRSymbolColumn", true, make<TldSymbolColumn>, ShowsData},
    // Reads horizontal lines but is never offered their names.
    {ldBodyLine, "VERTLINE", "Vertical Line", "Body Line", {wrHorzLine}, {}, wrBase, Body, "TWRVertLine", false,
     make<TldVertLine>},
    {ldBMPCol, "RASTER", "Bitmap-Column", "BMP Column - ", {wrBitmap}, {wrBitmap}, wrBitmap, Body,
     "TWRBitmapColumn", true, make<TldRasterColumn>, ShowsData},
    {ldWellCol, "WELL", "Well-Column", "Well Construction - ", {wrWellConstruction}, {wrWellConstruction},
     wrWellConstruction, Body, "TWRWellColumn", true, make<TldWellColumn>, ShowsData},
    classless(ldMultiCurve, "Multi-Curve"),
    classless(ldMultiHist, "Interval Data"),
    {ldHdrSym, "HEADER_SYMBOL", "Header Symbol", "Header Symbol", {}, {}, wrBase, Header, "TWRHeaderSymbol", false,
     make<TldSymbol>},
    {ldHdrPat, "HEADER_PATTERN", "Header Pattern", "Header Pattern", {}, {}, wrBase, Header, "TWRPattern", false,
     make<TldPattern>},
    classless(ldNone, "None"),
    {ldHistValues, "HISTOGRAMVALUE", "Bar Graph Values", "Bar Graph Values - ", {wrInterval, wrTmInterval},
     {wrInterval, wrTmInterval, wrColorTable}, wrInterval, Body, "TWRHistText", true, make<TldHistText>, ShowsData},
    {ldVertText, "VERTTEXT", "Vertical Text", "Vertical Text - ", {wrInterval, wrIntervalText, wrVerticalText},
     {wrInterval, wrIntervalText, wrVerticalText}, wrVerticalText, Body, "TWRVerticalText", true,
     make<TldVerticalText>, ShowsData},
    // Its two curves name their own tables and look them up themselves.
    {ldCrossFill, "CROSSPLOT", "Cross Plot", "Cross Plot", {wrPoint}, {wrPoint}, wrBase, Body, "TWRCrossFill", false,
     make<TldCrossFill>, ShowsData},
    classless(ldFilteredFill, "Filtered Curve", "", {wrFill}, {wrFill}),
    {ldHorzLine, "HORZLINE", "Horizontal Line", "Horizontal Line - ", {wrHorzLine}, {wrHorzLine}, wrHorzLine, Body,
     "TWRHorzLIne", true, make<TldHorzLine>},
    classless(ldInterbed, "Unknown", "", {wrInterbed}),
    {ldNote, "HEADER_EDIT_NOTE", "Header Note", "Edit Note - ", {wrNote}, {}, wrNote, Header, "TWREditNote", false,
     make<TldEditNote>},
    {ldStaticNote, "HEADER_STATIC_NOTE", "Header Static Note", "Static Note", {}, {}, wrBase, Header,
     "TWRStaticNote", false, make<TldStaticNote>},
    classless(ldPChar, "Unknown"),
    {ldHLegend, "HEADER_LEGEND", "Header Legend", "Header Legend - ", {}, {}, wrBase, Header, "TWRLegend", false,
     make<TldLegend>},
    {ldTadpole, "TADPOLE", "Tadpole", "Tadpole - ", {wrTadpole, wrFracture}, {wrTadpole, wrFracture}, wrTadpole,
     Body, "TWRTadpole", true, make<TldTadpole>, ShowsData},
    {ldIntervalText, "INTERVALTEXT", "Interval Text", "Interval Text - ", {wrInterval, wrIntervalText},
     {wrInterval, wrIntervalText}, wrIntervalText, Body, "TWRIntervaltext", true, make<TldIntervalText>, ShowsData},
    classless(ldUserScale, "User Scale Table", "", {wrScales}, {}, wrScales),
    classless(ldUnknown, "Unknown"),
    {ldPatLegend, "HEADER_PAT_LEGEND", "Pattern Legend", "Pattern Legend", {}, {}, wrBase, Header,
     "TWRPatternLegend", false, make<TldPatternLegend>},
    {ldSymLegend, "HEADER_SYM_LEGEND", "Symbol Legend", "Symbol Legend", {}, {}, wrBase, Header, "TWRSymbolLegend",
     false, make<TldSymbolLegend>},
    classless(ldTextTable, "Unknown"),
    {ldAquifer, "AQUIFER", "Water Level", "Aquifer - ", {wrWaterLevel}, {wrWaterLevel}, wrWaterLevel, Body,
     "TwrAquifer", true, make<TldAquifer>, ShowsData},
    {ldFracture, "FRACTURE", "Fracture", "Fracture - ", {wrFracture}, {wrFracture}, wrFracture, Body, "TWRFracture",
     true, make<TldFracture>, ShowsData},
    classless(ldColorTable, "Unknown", "", {wrColorTable}),
    classless(ldTextPanel, "Unknown", "Text Panel"),
    classless(ldEdTextPanel, "Unknown", "Edit Text Panel"),
    {ldOutline, "OUTLINE", "Outline", "Outline", {}, {}, wrBase, Body, "TWROutline", false, make<TldOutline>},
    {ldColLegend, "HEADER_COL_LEGEND", "Column Legend", "Column Legend", {}, {}, wrBase, Header, "TWRColumnLegend",
     false, make<TldColumnLegend>},
};

// The array takes its size from its records, so a kind added to the enumeration without a record,
// or a record too many, stops the build here.
static_assert(std::size(Kinds) == std::size_t(DesignTypeCount), "one record per kind");

// The size check alone would miss two records that have changed places, which would make
// DesignKindOf answer with the wrong kind. This compares each record's Id with its position, so a
// swap of records 3 and 4 is found at i = 3.
constexpr bool InOrdinalOrder()
{
    for (std::size_t i = 0; i < std::size(Kinds); ++i)
        if (std::size_t(Kinds[i].Id) != i)
            return false;
    return true;
}
static_assert(InOrdinalOrder(), "records in the order of their ordinals");

// Collects the flagged kinds at compile time. A curve is in the set; the scale bar, the horizontal
// and vertical lines, the outline and the header kinds are not, although several of them do read a
// data table.
constexpr TDesignTypes KindsShowingData()
{
    TDesignTypes kinds;
    for (const TDesignKind &kind : Kinds)
        if (kind.ShowsData)
            kinds.Include(kind.Id);
    return kinds;
}

} // namespace

// With constinit the set is complete before any code runs, so the start-up code of other source
// files can use it whatever the order of their initialisation. The build fails if the set ever
// stops being a compile-time value.
constinit const TDesignTypes DataColumnTypes = KindsShowingData();

// A view of the table in ordinal order, including the kinds without a class. The table has static
// storage, so the view stays valid for the whole run.
std::span<const TDesignKind> DesignKinds() { return Kinds; }

const TDesignKind *DesignKindOf(DesignType kind)
{
    // The conversion to unsigned lets one comparison catch both ends: an ordinal of -1 becomes
    // 4294967295 and gives null like one past the last record. Callers must be ready for null, as
    // a kind may come from a number in a file.
    return unsigned(kind) < std::size(Kinds) ? &Kinds[unsigned(kind)] : nullptr;
}

// Answers with the data a kind reads, which is not the same as the name lists it offers: a curve
// reads wrPoint and wrOrientation, while its lists also include wrScales.
TWRDataSet DesignDataKinds(DesignType kind)
{
    const TDesignKind *record = DesignKindOf(kind);
    // An ordinal outside the table gives the empty set, the same answer as for a kind that reads
    // no data, such as a header line.
    return record ? record->Reads : TWRDataSet{};
}

} // namespace wm
