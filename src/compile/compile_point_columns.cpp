/*
 * Turns the design items for texts at depths, tadpoles, fractures and outlines into compiled
 * columns. Each Save function fills a TColumnSteps with a label, a step that copies the design's
 * settings and, where there is data, a step that reads one row, and hands it to BuildBodyColumn. A
 * row step returns before writing anything when a value it needs is missing, so a skipped row
 * leaves no bytes, no text and no wider depth range.
 */
#include "compile/compile_point_columns.h"

#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/wr_cross_fill.h"
#include "compile/wr_fracture.h"
#include "compile/wr_outline.h"
#include "compile/wr_text_column.h"
#include "data/base_data_list.h"
#include "data/point_data.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_text_columns.h"
#include "foundation/dn_html_convert.h"
#include "foundation/geometry.h"

namespace wm {

void SaveTextColumn(TWRCompiler &compiler, const TldTextColumn &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = item.EntName;
    steps.CopyProperties = CopyPropertiesAs<TWRTextColumn, TldTextColumn>([](auto &column, const auto &design) {
        column.Border = design.Border;
        column.Font = design.Font;
        column.Alignment = unsigned(design.Alignment);
        column.DepthAlign = design.DepthAlign;
        column.Margin = design.Margin;
        column.ForceBaseLine = design.ForceBaseLine;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        QString text;
        if (!RowText<TPointTextData, TPointData>(row, text))
            return;
        // The cast is unchecked: it relies on RowText having turned away rows of other classes
        // than the two named, so it has to stay after that test.
        const auto &point = static_cast<const TPointBaseData &>(row);
        if (!point.Depth.IsReal())
            return;
        writer.WidenRange(point.Depth.Value);
        writer.WriteBytes(TextDepthBytes(point.Depth.Value));
        writer.AddLine(EscapeUnknownTags(text));
    };
    BuildBodyColumn<TWRTextColumn>(compiler, item, table, steps);
}

void SaveTadpole(TWRCompiler &compiler, const TldTadpole &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = item.EntName;
    // The value range is reset only when there is a table to fill it; without one the column keeps
    // the limits it already has.
    steps.CopyProperties = CopyPropertiesAs<TWRTadpole, TldTadpole>([table](auto &column, const auto &design) {
        column.Border = design.Border;
        column.Size = design.Size;
        CopyGrids(column, design);
        column.Style = design.Style;
        column.Scale = design.Scale;
        column.MinSize = design.MinSize;
        column.MaxSize = design.MaxSize;
        column.ValueColor = design.ValueColor;
        column.BrushColor = design.Foreground;
        if (table)
            InitMinMax(column.ValueMin, column.ValueMax);
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        const auto *tadpole = dynamic_cast<const TTadpoleData *>(&row);
        if (!tadpole || !tadpole->Depth.IsReal())
            return;
        writer.WidenRange(tadpole->Depth.Value);
        TTadpoleRecord record;
        record.Depth = tadpole->Depth.Value;
        // Taken as stored: a symbol without a direction still marks its depth.
        record.Azimuth = tadpole->Azimuth.Value;
        record.Dip = tadpole->Dip.Value;
        record.Color = tadpole->Color;
        record.Value = CellValue(tadpole->Value);
        auto &column = writer.ColumnAs<TWRTadpole>();
        // A missing value is the -1e27 marker and does not count: rows giving 4, nothing and 9
        // leave a range of 4 to 9.
        UpdateMinMax(column.ValueMin, column.ValueMax, record.Value);
        writer.WriteBytes(RecordBytes(record));
    };
    BuildBodyColumn<TWRTadpole>(compiler, item, table, steps);
}

void SaveFracture(TWRCompiler &compiler, const TldFracture &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = item.EntName;
    steps.CopyProperties = CopyPropertiesAs<TWRFracture, TldFracture>([table](auto &column, const auto &design) {
        column.Border = design.Border;
        column.ProjectedAzi = design.ProjectedAzi;
        column.FixedWidth = design.FixedWidth;
        column.ScaleAperture = design.ScaleAperture;
        column.MinAperture = design.MinAperture;
        column.MaxAperture = design.MaxAperture;
        column.ScaleRadius = design.ScaleRadius;
        column.MinRadius = design.MinRadius;
        column.MaxRadius = design.MaxRadius;
        column.ColumnColor = design.ColumnColor;
        column.FixedColor = design.Foreground;
        column.HorizontalDip = design.DipHorizontal;
        if (table) {
            InitMinMax(column.DataApertureMin, column.DataApertureMax);
            InitMinMax(column.DataRadiusMin, column.DataRadiusMax);
        }
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        const auto *fracture = dynamic_cast<const TFractureData *>(&row);
        // Stricter than for a tadpole: a fracture without an azimuth or dip is left out entirely,
        // while a missing aperture or radius is only marked in the record.
        if (!fracture || !fracture->Depth.IsReal() || !fracture->Azimuth.IsReal() || !fracture->Dip.IsReal())
            return;
        auto &column = writer.ColumnAs<TWRFracture>();
        const double aperture = CellValue(fracture->Aperture());
        const double radius = CellValue(fracture->Radius);
        writer.WidenRange(fracture->Depth.Value);
        UpdateMinMax(column.DataApertureMin, column.DataApertureMax, aperture);
        UpdateMinMax(column.DataRadiusMin, column.DataRadiusMax, radius);
        // The order of these writes is the record layout. The reserved integer belongs to it:
        // without it the aperture and radius would sit four bytes too early for a reader of the
        // record.
        writer.WriteDouble(fracture->Depth.Value);
        writer.WriteDouble(fracture->Azimuth.Value);
        writer.WriteDouble(fracture->Dip.Value);
        writer.WriteColor(fracture->Color);
        writer.WriteInt32(0); // reserved
        writer.WriteDouble(aperture);
        writer.WriteDouble(radius);
    };
    BuildBodyColumn<TWRFracture>(compiler, item, table, steps);
}

void SaveOutline(TWRCompiler &compiler, const TldOutline &item)
{
    TColumnSteps steps;
    steps.Label = item.EntName;
    // Pen and brush belong to the base rectangle, so no cast of the column is needed. A design
    // without a filled background gets a clear brush but still hands over its fill colour.
    steps.CopyProperties = [](TWRBodyRect &body, const TldBase &from) {
        const auto &design = static_cast<const TldOutline &>(from);
        AssignPen(body.Pen, design.Pen);
        body.BrushStyle = design.FillBG ? bsSolid : bsClear;
        body.BrushColor = design.FillColor;
    };
    // No row step is set above, so the table passed here has to stay null.
    BuildBodyColumn<TWROutline>(compiler, item, nullptr, steps);
}

// The class named for each kind is the one its Save function receives, so the two must match. The
// outline is registered without a table because SaveOutline takes none.
void RegisterPointBuilders()
{
    RegisterTableBuilder<TldTextColumn>(ldTextCol, SaveTextColumn);
    RegisterTableBuilder<TldTadpole>(ldTadpole, SaveTadpole);
    RegisterTableBuilder<TldFracture>(ldFracture, SaveFracture);
    RegisterUntabledBuilder<TldOutline>(ldOutline, SaveOutline);
}

} // namespace wm
