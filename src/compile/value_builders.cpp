/*
 * Fills the compiled columns for curves, cross plots, histograms and printed interval values from
 * their designs and data tables. Each Save function describes its work as TColumnSteps, has
 * BuildBodyColumn make the column, then finishes what needs the column in place, such as scales
 * and colour tables. Curves and cross plots pass that call no table and read their points
 * afterwards; the two interval columns pass theirs, with a row step that writes through a
 * TColumnWriter. Values are kept as packed records in byte blocks, with running minima and maxima
 * beside them.
 */
#include "compile/value_builders.h"

#include "design/ld_kinds.h"
#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_cross_fill.h"
#include "compile/wr_curve.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_histogram.h"
#include "compile/wr_worm.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/packed_points.h"
#include "data/point_data.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/geometry.h"
#include "foundation/zaruro.h"

#include <cmath>
#include <memory>

namespace wm {

namespace {

// The grids of a value column, drawn over its values or under them.
template <class Column, class Item>
void copyLayeredGrids(Column &column, const Item &design)
{
    CopyGrids(column, design);
    column.Grid_On_Top = design.Grid_On_Top;
}

// How a value column colours its values: in one colour, along a ramp from the
// minimum's colour to the maximum's, or from a colour table.
template <class Column, class Item>
void copyColorStyle(Column &column, const Item &design)
{
    // Just the settings are copied here; the rows of a colour table are loaded after the column is
    // built, and only for the style csTable.
    column.ColorStyle = design.ColorStyle;
    column.MinColor = design.MinColor;
    column.MaxColor = design.MaxColor;
}

// Copies the colour table of that name into the block; false when the data set
// has no such table.
bool copyColorTable(const TWRCompiler &compiler, const QString &name, QByteArray &block)
{
    TBaseDataList *table = compiler.Data->FindDataList(name, TWRDataSet{wrColorTable});
    if (!table)
        return false;
    for (const std::unique_ptr<TBaseData> &row : table->Rows()) {
        const auto *color = dynamic_cast<const TColorData *>(row.get());
        if (!color || !color->MinValue().IsReal() || !color->MaxValue().IsReal())
            continue;
        block.append(RecordBytes(TColorItem{color->MinValue().Value, color->MaxValue().Value, color->Color}));
    }
    // Rows without both bounds were left out, so a table with no usable row still answers true and
    // adds nothing. False means that the table itself is absent.
    return true;
}

// Copies the scale table of that name into the block; nothing when the data set
// has no such table.
void copyScaleTable(const TWRCompiler &compiler, const QString &name, bool sorted, QByteArray &block)
{
    TBaseDataList *table = compiler.Data->FindDataList(name, TWRDataSet{wrScales});
    if (!table)
        return;
    // Curves ask for depth order, histograms take the rows as they stand. The sort reorders the
    // table that was found, not a copy of it.
    if (sorted)
        table->DoSort(sfDepth);
    for (const std::unique_ptr<TBaseData> &row : table->Rows()) {
        const auto *scale = dynamic_cast<const TScaleData *>(row.get());
        if (!scale || !scale->Top.IsReal() || !scale->Base.IsReal() || !scale->MinValue.IsReal() ||
            !scale->MaxValue.IsReal())
            continue;
        block.append(RecordBytes(
            TScaleValue{scale->Top.Value, scale->Base.Value, scale->MinValue.Value, scale->MaxValue.Value}));
    }
}

// The number a bar graph draws for a value cell. A number read from a data file
// is already a number; reading it again from the text in the user's notation
// would misread it under a decimal comma. Texts (such as a below-detection "<5")
// give a number only when they read as one in the user's notation.
double barValue(const TFloatValue &cell)
{
    if (cell.IsReal())
        return cell.Value;
    // Text that gives no number becomes CompiledMissingValue, which the histogram's row step turns
    // away with its greater-than test.
    return StrToFloatDefLocal(cell.AsText(), CompiledMissingValue);
}

// The last steps of a curve's values: smoothed when its design asks, then the
// automatic scale rounded from their range.
template <class Curve, class Design>
void finishCurve(Curve &curve, const Design &design)
{
    // Smoothing is handed the records alone, so DataMin and DataMax still describe the values as
    // they were read, and an automatic scale is rounded from that unsmoothed range.
    if (design.Smooth)
        SmoothData(design.FilterWidth, curve.Data);
    if (curve.ScaleStyle == ssAutomatic)
        CalcAutoScale(curve.DataMin, curve.DataMax, curve.Linear);
}

// Reads a point table into Data as depth and value pairs in depth order, then smooths, scales and
// loads the user scale. A null table leaves the column untouched, its user scale included.
void readCurve(TWRCompiler &compiler, TWRCurve &column, const TldCurve &item, TBaseDataList *table)
{
    if (!table)
        return;
    table->DoSort(sfDepth);
    column.Data.clear();
    // Both ranges start afresh because add can only widen them; anything left from before would
    // stay in the result.
    InitMinMax(column.DataTop, column.DataBase);
    InitMinMax(column.DataMin, column.DataMax);
    const auto add = [&column](double depth, double value) {
        UpdateMinMax(column.DataTop, column.DataBase, depth);
        // A missing value is stored as a marker so that the gap stays in the data, but the marker
        // must stay out of the value range, which it would stretch. Points (100, 5), (101,
        // missing) and (102, 7) give three records, a depth range of 100 to 102 and a value range
        // of 5 to 7.
        if (std::isnan(value))
            value = CompiledMissingValue;
        else
            UpdateMinMax(column.DataMin, column.DataMax, value);
        column.Data.append(RecordBytes(TDepthValue{depth, value}));
    };
    // A curve kept packed is read from its numbers, without a row made for each.
    if (const TPackedPoints *packed = table->TableType() == wrPoint ? table->Packed() : nullptr) {
        packed->ForEachReal([&add](double depth, double value) {
            // A NaN depth is dropped, as the row branch drops a depth that is not real; a NaN
            // value goes on to add and becomes a gap. The two branches have to agree, or a curve
            // would change with the way its table is stored.
            if (!std::isnan(depth))
                add(depth, value);
        });
    } else {
        for (const std::unique_ptr<TBaseData> &row : table->Rows()) {
            const auto *point = dynamic_cast<const TPointData *>(row.get());
            if (point && point->Depth.IsReal())
                add(point->Depth.Value, point->Value.IsReal() ? point->Value.Value : std::nan(""));
        }
    }
    finishCurve(column, item);
    copyScaleTable(compiler, item.ScaleName, true, column.UserScale);
}

// The settings a compiled cross-plot curve takes from its design.
void copyCrossCurve(TWRCrossCurve &curve, const TldCrossCurve &design)
{
    curve.EntName = design.EntName;
    curve.MinLeft = design.MinLeft;
    curve.MinVal = design.MinVal;
    curve.MaxVal = design.MaxVal;
    curve.Linear = design.Linear;
    curve.PlotLine = design.PlotLine;
    AssignPen(curve.Pen, design.Pen);
    AssignBrush(curve, design.Brush);
    curve.FillLeft2Right = design.FillLeft2Right;
    // Reading the points depends on this style and on MinVal and MaxVal above, so these settings
    // have to be copied before readCrossCurve runs.
    curve.ScaleStyle = design.ScaleStyle;
}

// One curve of a cross plot into its block and range.
void readCrossCurve(TWRCompiler &compiler, TWRCrossFill &column, const TldCrossCurve &design, TWRCrossCurve &curve)
{
    // No table is passed in for a cross plot, so each of its curves finds its own by entity name.
    // When there is none, the curve simply gets no points.
    TBaseDataList *table = compiler.Data->FindDataList(design.EntName, DesignDataKinds(ldCrossFill));
    if (!table)
        return;
    InitMinMax(curve.DataMin, curve.DataMax);
    table->DoSort(sfDepth);
    for (const std::unique_ptr<TBaseData> &row : table->Rows()) {
        const auto *point = dynamic_cast<const TPointData *>(row.get());
        // A point without a value is dropped whole here: it leaves no marker and does not widen
        // the depth range, unlike in readCurve, so the points on either side of it become
        // neighbours.
        if (!point || !point->Depth.IsReal() || !point->Value.IsReal())
            continue;
        UpdateMinMax(column.DataTop, column.DataBase, point->Depth.Value);
        double value = point->Value.Value;
        // With bounds 0 and 100, a value of 130 is stored as 100 and one of -5 as 0. Clipping
        // comes before the range is widened, so DataMin and DataMax hold clipped values too. An
        // automatic scale is exempt because it takes its limits from the data.
        if (design.Truncate && curve.ScaleStyle != ssAutomatic) {
            if (value < curve.MinVal)
                value = curve.MinVal;
            else if (value > curve.MaxVal)
                value = curve.MaxVal;
        }
        UpdateMinMax(curve.DataMin, curve.DataMax, value);
        curve.Data.append(RecordBytes(TDepthValue{point->Depth.Value, value}));
    }
    finishCurve(curve, design);
}

// The row step of a bar column: hands each interval row that gives both depths
// to read, with its depths.
template <class Read>
std::function<void(TColumnWriter &, TBaseData &)> intervalRows(Read read)
{
    // The reader is captured by copy, so the function returned can be kept and called after this
    // one has ended.
    return [read](TColumnWriter &writer, TBaseData &row) {
        const auto *interval = dynamic_cast<const TIntervalData *>(&row);
        double top = 0, base = 0;
        if (interval && RealInterval(*interval, top, base))
            read(writer, *interval, top, base);
    };
}

// Copies the colour table of that name into the block, saying so when the data
// set has none; what names the column in the message.
void copyColorTableOf(const TWRCompiler &compiler, const QString &what, const QString &entName,
                      const QString &tableName, QByteArray &block)
{
    // Only an absent table is reported. The message does not stop the compile: the column stays,
    // with nothing added to its block.
    if (!copyColorTable(compiler, tableName, block))
        ShowErrorMessage(MissingColorTableText(what, entName, tableName), 0);
}

} // namespace

// Turns an orientation survey into a curve of z against depth: the readings become survey points
// of a TWorm that starts at the collar, and the records of the built path become the curve's
// points. A null or empty table, or one of another type, leaves the column as it was. The header
// must be set in WRList before the call.
void ReadTrueDepth(TWRCompiler &compiler, TWRCurve &column, TBaseDataList *table)
{
    if (!table || table->Count() == 0 || !dynamic_cast<TOrientationDataList *>(table))
        return;
    table->DoSort(sfDepth);
    const TLVHeader &header = *compiler.WRList->Header;

    TWorm worm(1.0, header.BaseDepth);
    TWormRec origin;
    origin.z = header.Collar;
    // The path starts with the azimuth of the first row after the sort, or 0 when that row gives
    // none. Taking the front row relies on the check for an empty table above.
    if (const auto *first = dynamic_cast<const TOrientationData *>(table->Rows().front().get()))
        origin.Azimuth = first->Azimuth.IsReal() ? first->Azimuth.Value : 0.0;
    origin.Inclination = column.VertDip ? -90.0 : 0.0;
    worm.SetOrigin(origin);
    for (const std::unique_ptr<TBaseData> &row : table->Rows()) {
        const auto *point = dynamic_cast<const TOrientationData *>(row.get());
        // A survey point needs all three numbers; a reading that lacks one is left out instead of
        // being filled in with a made-up direction.
        if (!point || !point->Depth.IsReal() || !point->Azimuth.IsReal() || !point->Dip.IsReal())
            continue;
        // With VertDip a dip of 0 becomes -90, which matches the inclination given to the origin,
        // and a dip of 30 becomes -60. Change the shift and the origin together, or the path would
        // start in a direction the readings do not share.
        const double dip = column.VertDip ? point->Dip.Value - 90.0 : point->Dip.Value;
        worm.Add_Survey_Point(point->Depth.Value, point->Azimuth.Value, dip);
    }
    try {
        // Nothing has been written to the column's data or ranges yet, so a path that cannot be
        // built leaves them alone; the error is shown and the function returns normally.
        worm.BuildWorm();
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
        return;
    }

    InitMinMax(column.DataMin, column.DataMax);
    for (qint64 i = 0; i < worm.WormCount(); ++i) {
        const TWormRec rec = worm.GetWormRec(i);
        UpdateMinMax(column.DataTop, column.DataBase, rec.Depth);
        UpdateMinMax(column.DataMin, column.DataMax, rec.z);
        column.Data.append(RecordBytes(TDepthValue{rec.Depth, rec.z}));
    }
    // A rounding of 0 or less has no multiples to round to.
    if (column.Rounding > 0) {
        // The range is rounded outwards so that it still holds every point: with a rounding of 50,
        // 1012 to 1187 becomes 1000 to 1200.
        const double r = column.Rounding;
        column.DataMin = r * std::floor(column.DataMin / r);
        column.DataMax = r * std::ceil(column.DataMax / r);
    }
}

// Builds a curve column. The points are read after BuildBodyColumn, by ReadTrueDepth or readCurve,
// because the choice and the reading both rest on settings that the property step has copied by
// then.
void SaveCurve(TWRCompiler &compiler, const TldCurve &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = item.EntName;
    steps.CopyProperties = CopyPropertiesAs<TWRCurve, TldCurve>([](auto &column, const auto &design) {
        column.Border = design.Border;
        column.BrushColor = design.Background;
        column.MinVal = design.MinVal;
        column.MaxVal = design.MaxVal;
        column.LeftMin = design.MinLeft;
        column.Linear = design.Linear;
        copyLayeredGrids(column, design);
        column.Legend.CopyFrom(design.Legend);
        column.WrapStyle = design.WrapStyle;
        column.Style = design.Style;
        column.Symbol_size = design.Symbol_size;
        column.Symbol_num = design.Symbol_num;
        column.Symbol_color = design.Symbol_color;
        copyColorStyle(column, design);
        column.Vertical = design.Vertical;
        column.TabVertical = design.TabVertical;
        column.FillLeft2Right = design.FillLeft2Right;
        column.TrueDepth = design.TrueDepth;
        column.VertDip = design.VertDip;
        column.Rounding = design.Rounding;
        column.ScaleStyle = design.ScaleStyle;
        column.BreakCurve = design.BreakCurve;
        AssignPen(column.Pen, design.ldPen);
    });
    auto &column = BuildBodyColumn<TWRCurve>(compiler, item, nullptr, steps);

    if (column.TrueDepth) {
        // A true-depth curve goes on an automatic scale whatever its design says, since its values
        // are computed from the survey. Its range is rounded by Rounding in ReadTrueDepth and does
        // not pass through finishCurve, so it is not smoothed either.
        column.ScaleStyle = ssAutomatic;
        ReadTrueDepth(compiler, column, table);
    } else {
        readCurve(compiler, column, item, table);
    }

    if (column.ColorStyle == csTable)
        copyColorTableOf(compiler, QStringLiteral("curve column"), item.EntName, item.TableName, column.ColorTable);
}

// Builds a cross plot column from two curves. Their settings are copied while the column is built
// and their points are read afterwards, as clipping and automatic scaling need the settings first.
void SaveCrossFill(TWRCompiler &compiler, const TldCrossFill &item)
{
    TColumnSteps steps;
    steps.Label = item.EntName;
    steps.CopyProperties = CopyPropertiesAs<TWRCrossFill, TldCrossFill>([](auto &column, const auto &design) {
        column.Border = design.Border;
        copyLayeredGrids(column, design);
        AssignBrush(column, design.MidBrush);

        copyCrossCurve(column.Curve1, design.Curve1);
        copyCrossCurve(column.Curve2, design.Curve2);
    });
    auto &column = BuildBodyColumn<TWRCrossFill>(compiler, item, nullptr, steps);

    InitMinMax(column.Curve1.DataMin, column.Curve1.DataMax);
    // Both reads widen the one depth range of the column, so it spans the two curves together: 100
    // to 200 and 150 to 260 give 100 to 260. The value ranges stay separate, one for each curve.
    readCrossCurve(compiler, column, item.Curve1, column.Curve1);
    readCrossCurve(compiler, column, item.Curve2, column.Curve2);
}

// Builds a bar column from an interval table. The row step writes the bars and gathers their range
// while the column is built; the automatic scale has to wait until that range is complete.
void SaveHistogram(TWRCompiler &compiler, const TldHistogram &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilIntervalData);
    steps.CopyProperties = CopyPropertiesAs<TWRHistogram, TldHistogram>([table](auto &column, const auto &design) {
        column.Border = design.Border;
        column.LeftMin = design.minLeft;
        column.FillBG = design.FillBG;
        column.FillColor = design.Background;
        AssignBrush(column, design.ldBrush);
        column.minVal = design.minVal;
        column.maxVal = design.maxVal;
        column.linear = design.linear;
        AssignPen(column.Pen, design.ldPen);
        copyLayeredGrids(column, design);
        column.ColorStyle = design.ColorStyle;
        column.minColor = design.minColor;
        column.maxColor = design.maxColor;
        column.OneColor = design.OneColor;
        column.ScaleStyle = design.ScaleStyle;
        column.Truncate = design.Truncate;
        // The row step only widens the value range, so it has to be reset here, before the first
        // row arrives.
        if (table)
            InitMinMax(column.DataMin, column.DataMax);
    });
    // Dated rows within the filter are checked before they count; undated ones
    // are taken as they are.
    steps.ReadRow = intervalRows([](TColumnWriter &writer, const TIntervalData &interval, double top, double base) {
        auto &column = writer.ColumnAs<TWRHistogram>();
        const double value = barValue(interval.Value);
        if (const auto *timed = dynamic_cast<const TTmIntervalData *>(&interval)) {
            // The test is written as a negated greater-than so that a NaN is turned away too; a
            // plain less-or-equal test would let it through into the range.
            if (!writer.DateAccepted(timed->SampleDate) || !(value > CompiledMissingValue))
                return;
            if (!writer.CheckInterval(top, base))
                return;
            writer.WidenRange(top);
        } else {
            writer.WidenRange(top);
            if (!(value > CompiledMissingValue))
                return;
        }
        writer.WidenRange(base);
        UpdateMinMax(column.DataMin, column.DataMax, value);
        // The value is stored as read. Truncate is merely copied to the column and clips nothing
        // here, unlike in a cross plot curve.
        writer.WriteBytes(RecordBytes(TBarRecord{top, base, value}));
    });
    auto &column = BuildBodyColumn<TWRHistogram>(compiler, item, table, steps);

    if (table && column.ScaleStyle == ssAutomatic) {
        // Equal bars leave a range of no width to scale by. Starting it from 0 gives one: bars
        // that are all 12 are scaled from 0 to 12 before rounding.
        if (std::fabs(column.DataMax - column.DataMin) <= 1e-7)
            column.DataMin = 0;
        CalcAutoScale(column.DataMin, column.DataMax, column.linear);
    }

    // The user scale is looked up under the histogram's own entity name, whereas a curve names its
    // table in ScaleName.
    copyScaleTable(compiler, item.EntName, false, column.UserScale);
    if (column.ColorStyle == csTable)
        copyColorTableOf(compiler, QStringLiteral("histogram column"), item.EntName, item.TableName,
                         column.ColorTable);
}

// Builds a column that prints the value of each interval as text. An accepted row writes one
// interval record and then one line, and the two must stay in step: writing one without the other
// would set values beside the wrong intervals.
void SaveHistText(TWRCompiler &compiler, const TldHistText &item, TBaseDataList *table)
{
    const bool timed = table && table->TableType() == wrTmInterval;
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, timed ? TIntervalLabel::ilTimeData : TIntervalLabel::ilIntervalData);
    steps.CopyProperties = CopyPropertiesAs<TWRHistText, TldHistText>([table](auto &column, const auto &design) {
        column.Border = design.Border;
        column.Font = design.Font;
        column.Decimals = design.Decimals;
        column.OpaqueBG = design.OpaqueBG;
        column.BrushColor = design.Background;
        column.Align = unsigned(design.Align);
        copyColorStyle(column, design);
        column.AutoSize = design.AutoSize;
        column.MinVal = design.MinVal;
        column.MaxVal = design.MaxVal;
        // Automatic sizing takes the range from the data, so the design's limits copied just above
        // are discarded. Without a table there is nothing to gather and they stay.
        if (table && column.AutoSize)
            InitMinMax(column.MinVal, column.MaxVal);
    });
    steps.ReadRow = intervalRows([](TColumnWriter &writer, const TIntervalData &interval, double top, double base) {
        const auto *dated = dynamic_cast<const TTmIntervalData *>(&interval);
        if (dated && !writer.DateAccepted(dated->SampleDate))
            return;
        // Undated rows pass through this check as well, while the histogram applies it to dated
        // rows alone. A refused row returns before it can widen the depth range.
        if (!writer.CheckInterval(top, base))
            return;
        writer.WidenRange(top);
        writer.WidenRange(base);
        writer.WriteBytes(RecordBytes(TIntervalRecord{top, base}));
        const TFloatValue &cell = interval.Value;
        if (!cell.IsReal()) {
            // A cell that holds no number, such as "<5", is printed as its text and stays out of
            // the value range.
            writer.AddLine(cell.AsText());
            return;
        }
        auto &column = writer.ColumnAs<TWRHistText>();
        writer.AddLine(FloatToStrDec(cell.Value, column.Decimals));
        // The range takes the cell's full value, not the printed one: with one decimal, 2.34 is
        // shown as 2.3 but counts as 2.34.
        if (column.AutoSize)
            UpdateMinMax(column.MinVal, column.MaxVal, cell.Value);
    });
    auto &column = BuildBodyColumn<TWRHistText>(compiler, item, table, steps);

    // The entity name serves twice, for the message and as the name of the colour table, because
    // this column takes no separate table name from its design.
    if (column.ColorStyle == csTable)
        copyColorTableOf(compiler, QStringLiteral("histogram value column"), item.EntName, item.EntName,
                         column.ColorTable);
}

// Ties each design kind to the function that compiles it. The cross plot is registered as untabled
// because its two curves look up their own tables; the others are handed theirs.
void RegisterValueBuilders()
{
    RegisterTableBuilder<TldCurve>(ldCurve, SaveCurve);
    RegisterUntabledBuilder<TldCrossFill>(ldCrossFill, SaveCrossFill);
    RegisterTableBuilder<TldHistogram>(ldHistogram, SaveHistogram);
    RegisterTableBuilder<TldHistText>(ldHistValues, SaveHistText);
}

} // namespace wm
