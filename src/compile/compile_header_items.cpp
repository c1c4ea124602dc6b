/*
 * Turns the header items of a design, such as texts, lines, pictures, notes and legends, into
 * compiled objects in the compiler's log. Each save function first calls appendHeaderObject, which
 * sets place and section and hands the object to the log, and then fills in the remaining
 * properties through the reference it gets back. Edit texts and edit notes take their text from
 * the data set. A legend instead searches the design template for the column of its name and
 * copies that column's scale and drawing style, computing the range from the data when the scale
 * is automatic. RegisterHeaderBuilders has to run before the compiler looks up builders for these
 * kinds.
 */
#include "compile/compile_header_items.h"

#include "design/ld_kinds.h"
#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/value_builders.h"
#include "compile/wr_curve.h"
#include "compile/wr_header.h"
#include "compile/wr_header_legends.h"
#include "compile/wr_records.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_legends.h"
#include "foundation/dn_html_convert.h"
#include "foundation/geometry.h"
#include "foundation/zaruro.h"

#include <cmath>
#include <memory>
#include <optional>

namespace wm {

namespace {

// The item's section, and its location as the object's rectangle. Corners are put
// in order: a rising line keeps its ends in Location with the left end first, and
// its direction travels in TopLeft.
template <class Object>
Object &appendHeaderObject(TWRCompiler &compiler, const TldBase &item, std::unique_ptr<Object> object)
{
    // The reference outlives the move below, because only the ownership passes to the log. The
    // object is in the log before the caller fills it, so a failure in the caller's later steps
    // leaves it there partly filled.
    Object &raw = *object;
    // A copy, so putting the corners in order does not change the design item.
    TRect r = item.Location;
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    raw.LocID = item.LocID;
    raw.SetBoundRect(r);
    raw.UpdateHandles();
    compiler.WRList->Add(std::move(object));
    return raw;
}

// The item's background behind a header object that paints with its brush:
// solid in the background colour, or clear.
void copyFill(TWRBase &object, const TldBase &item)
{
    // The colour is copied even when the fill is clear; the style alone decides whether it shows.
    object.BrushStyle = item.FillBG ? bsSolid : bsClear;
    object.BrushColor = item.Background;
}

// The item's background behind a header object that fills by its fill type.
void copyStockFill(TWRRectangle &object, const TldBase &item)
{
    object.FillType = item.FillBG ? TWRFillType::ftStock : TWRFillType::ftNone;
    object.BrushColor = item.Background;
}

// A text's anchor at zoom 1, whatever zoom a designer shows it at; the designer's
// zoom is put back, also when the text cannot be measured.
void updateTextLocation(TldStaticText &item)
{
    TldController *controller = item.Controller;
    // Without a controller the zoom counts as 1, so the early return below is taken and the
    // controller is not null after it.
    const int zoom = controller ? controller->Zoom() : 1;
    if (zoom == 1) {
        item.UpdateLocation();
        return;
    }
    controller->SetZoom(1);
    try {
        item.UpdateLocation();
    } catch (...) {
        controller->SetZoom(zoom);
        throw;
    }
    controller->SetZoom(zoom);
}

// The designer offers and previews the fill of an edit text too.
void copyText(TWRStaticText &text, const TldStaticText &item)
{
    // The text itself is left to the two callers: a static text has it in the design, an edit text
    // gets it from the data.
    text.TextAlign = item.TextAlign;
    text.Angle = item.Angle;
    text.Font = item.Font;
    copyFill(text, item);
}

void copyNote(TWRStaticNote &note, const TldStaticNote &item)
{
    // An edit note gets the design's text here as well, and keeps it when the data have no answer.
    note.TextAlign = item.TextAlign;
    note.Font = item.Font;
    note.Options = item.Options;
    note.Angle = item.Angle;
    note.Text = item.Text;
    note.Margins = item.Margins;
    note.Foreground = item.Foreground;
    note.Background = item.Background;
}

void saveStaticText(TWRCompiler &compiler, TldStaticText &item)
{
    // Has to come before appendHeaderObject, which copies item.Location into the compiled object.
    // This is also why the item is not const.
    updateTextLocation(item);
    auto &text = appendHeaderObject(compiler, item, std::make_unique<TWRStaticText>());
    copyText(text, item);
    text.Text = item.Text;
}

// The text of the last text table that answers for the name; a table without an
// answer ends the search. A table answers with the data set's own text before a
// curve's unit of the same name.
QString editTextOf(const TWRCompiler &compiler, const QString &name)
{
    // With tables answering "x", "y", nothing, "z" in that order, the result is "y": each answer
    // replaces the one before, and the third table stops the loop. A table that is not a TEditList
    // counts as one without an answer.
    QString found;
    for (TBaseDataList *table : compiler.Data->FindDataLists(TWRDataSet{wrText})) {
        const auto *texts = dynamic_cast<const TEditList *>(table);
        const QString answer = texts ? texts->FindShownText(name) : QString();
        if (answer.isEmpty())
            break;
        found = answer;
    }
    return found;
}

void saveEditText(TWRCompiler &compiler, TldEditText &item)
{
    updateTextLocation(item);
    auto &text = appendHeaderObject(compiler, item, std::make_unique<TWREditText>());
    copyText(text, item);
    // Empty when no table answers; the design's own text is not used as a substitute.
    text.Text = editTextOf(compiler, item.EntName);
}

void saveHeaderLine(TWRCompiler &compiler, const TldLine &item)
{
    auto &line = appendHeaderObject(compiler, item, std::make_unique<TWRHeaderLine>());
    // Ends (10,50)-(90,20) and (10,20)-(90,50) give the same ordered rectangle, so the direction
    // has to be copied separately.
    line.TopLeft = item.TopLeft;
    AssignPen(line.Pen, item.ldPen);
}

void saveHeaderRectangle(TWRCompiler &compiler, const TldRectangle &item)
{
    auto &rect = appendHeaderObject(compiler, item, std::make_unique<TWRHeaderRectangle>());
    AssignPen(rect.Pen, item.ldPen);
    copyStockFill(rect, item);
}

void savePicture(TWRCompiler &compiler, const TldPicture &item)
{
    auto &picture = appendHeaderObject(compiler, item, std::make_unique<TWRPicture>());
    // An item without a picture still compiles to an object with its place and stretch settings.
    if (item.Picture) {
        picture.Picture = NewGraphicOfKind(item.Picture->Kind());
        // Assign needs an object to copy into, so a kind for which no graphic can be made falls
        // back to a bitmap.
        if (!picture.Picture)
            picture.Picture = std::make_unique<TBitmapGraphic>();
        picture.Picture->Assign(*item.Picture);
    }
    picture.Stretch = item.Stretch;
    picture.WHAspectRatio = item.WHAspectRatio;
}

void saveHeaderSymbol(TWRCompiler &compiler, const TldSymbol &item)
{
    auto &symbol = appendHeaderObject(compiler, item, std::make_unique<TWRHeaderSymbol>());
    // Just the colours of brush and pen are taken from the item; their styles stay as the compiled
    // class sets them up.
    symbol.BrushColor = item.Background;
    symbol.Pen.Color = item.Foreground;
    symbol.Frame = item.Frame;
    symbol.SymIndex = item.SymIndex;
    symbol.SymBmp = item.SymBmp;
}

void savePattern(TWRCompiler &compiler, const TldPattern &item)
{
    auto &pattern = appendHeaderObject(compiler, item, std::make_unique<TWRPattern>());
    pattern.Foreground = item.Foreground;
    pattern.Background = item.Background;
    pattern.Frame = item.Frame;
    pattern.PatIndex = item.PatIndex;
    pattern.PatDensity = item.PatDensity;
    pattern.PatLineWidth = item.PatLineWidth;
}

void saveStaticNote(TWRCompiler &compiler, const TldStaticNote &item)
{
    copyNote(appendHeaderObject(compiler, item, std::make_unique<TWRStaticNote>()), item);
}

void saveEditNote(TWRCompiler &compiler, const TldEditNote &item)
{
    auto &note = appendHeaderObject(compiler, item, std::make_unique<TWREditNote>());
    copyNote(note, item);
    // Unlike an edit text, a note takes the first answer and passes over tables that have none:
    // nothing, "y", "z" gives "y".
    for (TBaseDataList *table : compiler.Data->FindDataLists(TWRDataSet{wrNote})) {
        const auto *notes = dynamic_cast<const TEditList *>(table);
        const QString answer = notes ? notes->FindText(item.EntName) : QString();
        if (!answer.isEmpty()) {
            // Text from the data goes through EscapeUnknownTags, while the design's text copied by
            // copyNote is kept unchanged.
            note.Text = EscapeUnknownTags(answer);
            break;
        }
    }
}

// ---- Linked columns ----------------------------------------------------------------

struct TValueRange {
    // The lookups below write a range only when they return true, so on false the caller must keep
    // the scale it already has.
    double min = 0.0;
    double max = 0.0;
};

// The range of the values valueOf gives for the rows of the table of that name
// (std::nullopt for a row that gives none); a range only when the largest exceeds
// the smallest. flatFromZero: values all alike start the range at 0.
template <class ValueOf>
bool linkedRange(const TWRCompiler &compiler, const QString &name, DesignType kind, ValueOf valueOf, bool flatFromZero,
                 TValueRange &range)
{
    const TBaseDataList *table = compiler.Data->FindDataList(name, DesignDataKinds(kind));
    if (!table)
        return false;
    double lo = 0.0, hi = 0.0;
    // Starts the range inverted, with the smallest above the largest, so the first real value sets
    // both ends and a table that gives none still fails the test at the end.
    InitMinMax(lo, hi);
    for (const std::unique_ptr<TBaseData> &row : table->Rows())
        if (const std::optional<double> value = valueOf(*row))
            UpdateMinMax(lo, hi, *value);
    // Bars that are all 40 give 0 to 40. Bars that are all -5 would give 0 to -5, which the next
    // test rejects, as it does for bars that are all 0. The check hi >= lo keeps a range without
    // values out of this step.
    if (flatFromZero && hi >= lo && std::fabs(hi - lo) <= 1e-7)
        lo = 0;
    if (!(hi > lo))
        return false;
    range = {lo, hi};
    return true;
}

// The values of the curve table of that name whose depth and value are real.
bool linkedValueRange(const TWRCompiler &compiler, const QString &name, TValueRange &range)
{
    const auto valueOf = [](const TBaseData &row) -> std::optional<double> {
        const auto *point = dynamic_cast<const TPointData *>(&row);
        if (point && point->Depth.IsReal() && point->Value.IsReal())
            return point->Value.Value;
        return std::nullopt;
    };
    // The curve kind is also right for the two curves of a cross fill, whose ranges are looked up
    // through this function too.
    return linkedRange(compiler, name, ldCurve, valueOf, false, range);
}

// The bar values of the interval table of that name (dated rows within the date
// filter); all values alike start the range at 0.
bool linkedBarRange(const TWRCompiler &compiler, const QString &name, TValueRange &range)
{
    const auto valueOf = [&compiler](const TBaseData &row) -> std::optional<double> {
        const auto *interval = dynamic_cast<const TIntervalData *>(&row);
        if (!interval || !interval->Top.IsReal() || !interval->Base.IsReal() || !interval->Value.IsReal())
            return std::nullopt;
        const auto *dated = dynamic_cast<const TTmIntervalData *>(interval);
        // The filter applies to dated rows; a plain interval row has no sample date and counts
        // whatever the filter says.
        if (dated && compiler.DateFilter && !compiler.DateFilter->DateWithinRange(dated->SampleDate))
            return std::nullopt;
        return interval->Value.Value;
    };
    return linkedRange(compiler, name, ldHistogram, valueOf, true, range);
}

// The elevations of the borehole path, built as the true-depth curve builds it.
bool linkedTrueDepthRange(TWRCompiler &compiler, const TldCurve &curve, TValueRange &range)
{
    TBaseDataList *table = compiler.Data->FindDataList(curve.EntName, DesignDataKinds(ldCurve));
    if (!table || table->Count() == 0)
        return false;
    // A scratch curve that never enters the log; it exists to collect the range. VertDip and
    // Rounding are set before the read because ReadTrueDepth receives this object and not the
    // design curve.
    TWRCurve path;
    path.VertDip = curve.VertDip;
    path.Rounding = curve.Rounding;
    InitMinMax(path.DataMin, path.DataMax);
    ReadTrueDepth(compiler, path, table);
    // A single elevation is enough here, so both ends may be equal, whereas linkedRange asks for a
    // largest value above the smallest.
    if (!(path.DataMax >= path.DataMin))
        return false;
    range = {path.DataMin, path.DataMax};
    return true;
}

// An automatic scale of a linked column: the range found rounded to a scale.
void takeAutoScale(TValueRange range, bool linear, TLinkedColumn &column)
{
    // Works on its own copy of the range. Values from 12 to 37 become 10 to 50 on a linear scale
    // and 10 to 100 on a logarithmic one.
    CalcAutoScale(range.min, range.max, linear);
    column.min = range.min;
    column.max = range.max;
}

void fromCurve(TWRCompiler &compiler, const TldCurve &curve, TLinkedColumn &column)
{
    column.PType = ldCurve;
    // The design's fixed scale goes in first and stays whenever no range is found in the data
    // below.
    column.min = curve.MinVal;
    column.max = curve.MaxVal;
    column.MinLeft = curve.MinLeft;
    column.MinColor = curve.MinColor;
    column.MaxColor = curve.MaxColor;
    column.Style = curve.Style;
    AssignPen(column.Pen, curve.ldPen);
    column.Symbol = curve.Symbol_num;
    column.SymbolColor = curve.Symbol_color;
    column.SymbolSize = curve.Symbol_size;
    TValueRange range;
    // The automatic scale comes first. If it is off, or the curve table gives no range, a
    // true-depth curve takes the range of its elevations, and takes it unrounded.
    if (curve.ScaleStyle == ssAutomatic && linkedValueRange(compiler, curve.EntName, range)) {
        takeAutoScale(range, curve.Linear, column);
    } else if (curve.TrueDepth && linkedTrueDepthRange(compiler, curve, range)) {
        column.min = range.min;
        column.max = range.max;
    }
}

void fromBarGraph(const TWRCompiler &compiler, const TldHistogram &bars, TLinkedColumn &column)
{
    // Symbol and line style fields are not written for a bar graph; they keep what the caller's
    // column held.
    column.PType = ldHistogram;
    column.min = bars.minVal;
    column.max = bars.maxVal;
    column.MinLeft = bars.minLeft;
    column.MinColor = bars.minColor;
    column.MaxColor = bars.maxColor;
    column.ColorStyle = bars.ColorStyle;
    column.BarBrushStyle = bars.ldBrush.Style;
    column.BarBrushColor = bars.ldBrush.Color;
    // A bar graph has no line of its own: the plain default pen.
    column.Pen = TldPen{psSolid, clBlack, 1, 0.0};
    TValueRange range;
    // With bars at 12 and 37 on a linear scale the legend shows 10 to 50 in place of the design's
    // limits.
    if (bars.ScaleStyle == ssAutomatic && linkedBarRange(compiler, bars.EntName, range))
        takeAutoScale(range, bars.linear, column);
}

void fromCrossCurve(const TWRCompiler &compiler, const TldCrossCurve &curve, const QString &name,
                    TLinkedColumn &column)
{
    column.PType = ldCrossFill;
    column.Style = 0;
    column.min = curve.MinVal;
    column.max = curve.MaxVal;
    column.MinLeft = curve.MinLeft;
    AssignPen(column.Pen, curve.Pen);
    TValueRange range;
    // The table is searched under the name the legend asked for, which equals the curve's own name
    // except perhaps in case.
    if (curve.ScaleStyle == ssAutomatic && linkedValueRange(compiler, name, range))
        takeAutoScale(range, curve.Linear, column);
}

// ---- Legends ----------------------------------------------------------------------

void saveLegend(TWRCompiler &compiler, const TldLegend &item)
{
    auto &legend = appendHeaderObject(compiler, item, std::make_unique<TWRLegend>());
    legend.Border = item.Border;
    copyFill(legend, item);
    legend.Title1 = item.Title1;
    legend.Title2 = item.Title2;
    legend.Decimals = item.Decimals;
    legend.Graphic = item.Graphic;
    legend.Font1 = item.Font1;
    legend.Font2 = item.Font2;
    legend.FontMM = item.FontMM;

    TLinkedColumn column;
    // When no column has this name the legend stays in the log with its titles and fonts, and the
    // column's fields are left at their defaults.
    if (!FindLinkedColumn(compiler, item.EntName, column))
        return;
    legend.PType = column.PType;
    legend.min = column.min;
    legend.max = column.max;
    legend.MinLeft = column.MinLeft;
    legend.MinColor = column.MinColor;
    legend.MaxColor = column.MaxColor;
    AssignPen(legend.Pen, column.Pen);
    legend.Symbol = column.Symbol;
    legend.SymbolColor = column.SymbolColor;
    legend.SymbolSize = column.SymbolSize;
    legend.Style = column.Style;
    legend.ColorStyle = column.ColorStyle;
    legend.BarBrushStyle = column.BarBrushStyle;
    legend.BarBrushColor = column.BarBrushColor;
    // Colours are needed only for bars coloured from a table; other legends are complete at this
    // point.
    if (legend.PType != ldHistogram || legend.ColorStyle != csTable)
        return;
    // The colour table is searched under the legend's own name, the same one that led to the bar
    // graph. If it is missing, the user gets a message and the legend stays without table colours.
    const TBaseDataList *table = compiler.Data->FindDataList(item.EntName, DesignDataKinds(ldColorTable));
    if (!table) {
        ShowErrorMessage(MissingColorTableText(QStringLiteral("legend"), item.EntName, item.EntName), 0);
        return;
    }
    // The colours are packed in row order at 4 bytes each, so three colour rows add 12 bytes. Rows
    // of another class are passed over and leave no gap.
    for (const std::unique_ptr<TBaseData> &row : table->Rows())
        if (const auto *color = dynamic_cast<const TColorData *>(row.get()))
            AppendInt32(legend.ColorTable, qint32(color->Color));
}

template <class Legend, class Item>
Legend &saveRowLegend(TWRCompiler &compiler, const Item &item, std::unique_ptr<Legend> made)
{
    auto &legend = appendHeaderObject(compiler, item, std::move(made));
    // Sets the whole pen, where AssignPen would leave part of it alone: these legends have no pen
    // in the design, just a foreground colour.
    legend.Pen = TldPen{psSolid, item.Foreground, 1, 0.0};
    copyStockFill(legend, item);
    legend.Title = item.Title;
    legend.TitleFont = item.TitleFont;
    legend.Frame = item.Frame;
    legend.Margins = item.Margins;
    legend.LegFont = item.Font;
    legend.Columns = item.Columns;
    legend.ColumnMargin = item.ColumnMargin;
    legend.RowHeight = item.RowHeight;
    legend.RowMargin = item.RowMargin;
    // Copies the entries one by one through iterators, so the compiled legend has its own list,
    // independent of the design item.
    legend.Table = {item.Table.begin(), item.Table.end()};
    return legend;
}

void saveColumnLegend(TWRCompiler &compiler, const TldColumnLegend &item)
{
    auto &legend = appendHeaderObject(compiler, item, std::make_unique<TWRColumnLegend>());
    legend.Title = item.Title;
    legend.Title2 = item.Title2;
    legend.Title3 = item.Title3;
    legend.Font = item.Font;
    // Filled through its brush, unlike the pattern and symbol legends, which fill by fill type.
    copyFill(legend, item);
    legend.Orientation = item.Orientation;
    legend.Border = item.Border;
    AssignPen(legend.Pen, item.ldPen);
}

void savePatternLegend(TWRCompiler &compiler, const TldPatternLegend &item)
{
    // The legend is already in the log here; the returned reference lets the one extra setting be
    // added afterwards.
    saveRowLegend(compiler, item, std::make_unique<TWRPatternLegend>()).UseWidth = item.UseWidth;
}

void saveSymbolLegend(TWRCompiler &compiler, const TldSymbolLegend &item)
{
    saveRowLegend(compiler, item, std::make_unique<TWRSymbolLegend>());
}

} // namespace

bool FindLinkedColumn(TWRCompiler &compiler, const QString &name, TLinkedColumn &column)
{
    // Names match without regard to case, and the first match in template order wins. Without a
    // match the column is left untouched.
    const auto named = [&name](const QString &other) { return QString::compare(other, name, Qt::CaseInsensitive) == 0; };
    for (TldBase *item : *compiler.Template) {
        // Both tests are needed: the cast alone would also accept a derived class or an item that
        // uses this class under another kind.
        if (const auto *curve = dynamic_cast<const TldCurve *>(item); curve && item->ldID == ldCurve) {
            if (named(curve->EntName)) {
                fromCurve(compiler, *curve, column);
                return true;
            }
        } else if (const auto *bars = dynamic_cast<const TldHistogram *>(item); bars && item->ldID == ldHistogram) {
            if (named(bars->EntName)) {
                fromBarGraph(compiler, *bars, column);
                return true;
            }
        } else if (const auto *cross = dynamic_cast<const TldCrossFill *>(item); cross && item->ldID == ldCrossFill) {
            // Loops over pointers, so the curves are not copied. If both carry the name, Curve1 is
            // taken.
            for (const TldCrossCurve *curve : {&cross->Curve1, &cross->Curve2})
                if (named(curve->EntName)) {
                    fromCrossCurve(compiler, *curve, name, column);
                    return true;
                }
        }
    }
    return false;
}

void RegisterHeaderBuilders()
{
    // The class named here is the one an item is cast to; the static and edit text builders take
    // it non-const because they update its location. Running this function again just replaces the
    // same entries.
    RegisterUntabledBuilder<TldStaticText>(ldStatText, saveStaticText);
    RegisterUntabledBuilder<TldEditText>(ldEdText, saveEditText);
    RegisterUntabledBuilder<TldLine>(ldHeadLine, saveHeaderLine);
    RegisterUntabledBuilder<TldRectangle>(ldHeadRect, saveHeaderRectangle);
    RegisterUntabledBuilder<TldPicture>(ldHeadPict, savePicture);
    RegisterUntabledBuilder<TldSymbol>(ldHdrSym, saveHeaderSymbol);
    RegisterUntabledBuilder<TldPattern>(ldHdrPat, savePattern);
    RegisterUntabledBuilder<TldStaticNote>(ldStaticNote, saveStaticNote);
    RegisterUntabledBuilder<TldEditNote>(ldNote, saveEditNote);
    RegisterUntabledBuilder<TldLegend>(ldHLegend, saveLegend);
    RegisterUntabledBuilder<TldPatternLegend>(ldPatLegend, savePatternLegend);
    RegisterUntabledBuilder<TldSymbolLegend>(ldSymLegend, saveSymbolLegend);
    RegisterUntabledBuilder<TldColumnLegend>(ldColLegend, saveColumnLegend);
}

} // namespace wm
