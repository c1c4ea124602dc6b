/*
 * Compiles the scale bar and the vertical line of a log body. The scale bar goes through
 * BuildBodyColumn with a step that copies its settings and a step that keeps the complete survey
 * points, while the vertical line has no data and is built and added to the log directly.
 * RegisterLineBuilders ties both to their design kinds.
 */
#include "compile/line_builders.h"

#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_vert_line.h"
#include "data/base_data_list.h"
#include "data/point_data.h"
#include "design/ld_body_lines.h"
#include "design/ld_types.h"
#include "foundation/dn_math.h"

#include <memory>

namespace wm {

void SaveScaleBar(TWRCompiler &compiler, const TldScalebar &item, TBaseDataList *table)
{
    TColumnSteps steps;
    steps.Label = item.EntName;
    steps.CopyProperties = CopyPropertiesAs<TWRScaleBar, TldScalebar>([](auto &column, const auto &design) {
        // The axis comes from Xpos, never from the designer's zoomed control.
        const int x = MulDiv(design.Xpos, 1000, ScreenPPI());
        // With a ScreenPPI of 96, an Xpos of 192 gives x = 192 * 1000 / 96 = 2000, in thousandths
        // of an inch.
        column.SetBoundRect(TRect{x, 0, x, 0});
        column.UpdateHandles();
        column.ScaleStyle = design.ScaleStyle;
        column.SurveyName = design.EntName;
        column.MajTickLeft = design.MajTickLeft;
        column.MajTickRight = design.MajTickRight;
        column.MinTickLeft = design.MinTickLeft;
        column.MinTickRight = design.MinTickRight;
        column.MajTickInc = design.MajTickInc;
        column.MinTickInc = design.MinTickInc;
        column.PlotLabels = design.PlotLabels;
        column.LblLocation = design.LblLocation;
        column.LblAngle = design.LblAngle;
        column.LblAdjust = design.LblAdjust;
        column.VertDip = design.VertDip;
        column.Font = design.Font;
        column.Decimals = design.Decimals;
        column.Convert = design.Convert;
        column.ConvertIndex = design.ConvertIndex;
        column.CustomValue = design.CustomValue;
        column.HideAxis = design.HideAxis;
    });
    steps.ReadRow = [](TColumnWriter &writer, TBaseData &row) {
        const auto *point = dynamic_cast<const TOrientationData *>(&row);
        // A survey point lacking one of the three values is left out whole.
        if (!point || !point->Depth.IsReal() || !point->Azimuth.IsReal() || !point->Dip.IsReal())
            return;
        writer.WriteBytes(
            RecordBytes(TSurveyRecord{point->Depth.Value, point->Azimuth.Value, point->Dip.Value}));
    };
    // A table of another class becomes null in the cast, so the bar is then compiled without
    // survey points.
    BuildBodyColumn<TWRScaleBar>(compiler, item, dynamic_cast<TOrientationDataList *>(table), steps);
}

void SaveBodyLine(TWRCompiler &compiler, const TldVertLine &item)
{
    auto line = std::make_unique<TWRVertLine>();
    line->SetBoundRect(item.Location);
    line->UpdateHandles();
    line->LocID = item.LocID;
    line->IgnoreMargins = item.IgnoreMargins;
    AssignPen(line->Pen, item.ldPen);
    // Ownership passes to the compiled log here and line is empty afterwards, so every setting has
    // to be made before this.
    compiler.WRList->Add(std::move(line));
}

void RegisterLineBuilders()
{
    RegisterTableBuilder<TldScalebar>(ldScaleBar, SaveScaleBar);
    RegisterUntabledBuilder<TldVertLine>(ldBodyLine, SaveBodyLine);
}

} // namespace wm
