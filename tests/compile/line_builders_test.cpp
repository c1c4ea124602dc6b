// The builders of the scale bar and the vertical line: where the compiled objects
// stand, the settings they take from their design items and the survey points a
// scale bar is given.
#include "compile/line_builders.h"

#include "compile/wr_records.h"
#include "compile/wr_scale_bar.h"
#include "compile/wr_vert_line.h"
#include "design/ld_body_lines.h"
#include "builder_fixture.h"
#include "data_rows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

// The four edges, for comparing and printing.
std::vector<int> Edges(const TRect &r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// The base gets the kinds of design item these tests place and the function that registers their
// builders.
class LineBuilders : public TBuilderTest {
protected:
    LineBuilders() : TBuilderTest({ldScaleBar, ldBodyLine}, RegisterLineBuilders) {}
};

TEST_F(LineBuilders, AScaleBarStandsAtItsAxisWithTheRealSurveyRowsInTableOrder)
{
    // One table serves two checks: the depths come unsorted, to show which order the bar keeps,
    // and two rows get a cell that is no number, to show which rows it drops.
    TBaseDataList &survey = addTable(data, wrOrientation, QStringLiteral("Survey"));
    addSurvey(survey, 30, 45, 5);
    addSurvey(survey, 10, 90, 2);
    addSurvey(survey, 40, 0, 0);
    // This changes the row just added, so it has to run before the next addSurvey call.
    dynamic_cast<TOrientationData &>(*survey.Rows().back()).Azimuth.SetAsText(QStringLiteral("n/a"));
    addSurvey(survey, 50, 0, 0);
    // Depth and azimuth of this row are real numbers, so the dip cell alone must be enough to
    // leave the row out.
    dynamic_cast<TOrientationData &>(*survey.Rows().back()).Dip.SetAsText(QStringLiteral(""));
    addSurvey(survey, 20, 180, 7.5);
    // A point table of the same name is no survey.
    addPoint(addTable(data, wrPoint, QStringLiteral("Depths")), 5.0, 1.0);

    // The table is called "Survey" and the bar asks for "survey": the lookup has to ignore case.
    TldScalebar &bar = addColumn<TldScalebar>(QStringLiteral("survey"));
    // The axis position is scaled by 1000/96 on its way into the compiled object: 96 becomes 1000,
    // and the 48 of the second bar becomes 500.
    bar.Xpos = 96;
    bar.Location = TRect{5000, 0, 6000, 2000}; // the designer's control, not the axis
    bar.ScaleStyle = sbSurvey;
    // The tick settings all differ from one another, so a builder that mixed up left and right or
    // major and minor would fail.
    bar.MajTickLeft = -4;
    bar.MajTickRight = 12;
    bar.MinTickLeft = -2;
    bar.MinTickRight = 6;
    bar.MajTickInc = 25;
    bar.MinTickInc = 5;
    bar.PlotLabels = false;
    bar.LblLocation = llBoth;
    bar.LblAngle = 90;
    bar.LblAdjust = true;
    bar.VertDip = false;
    bar.Font.Name = QStringLiteral("Courier New");
    bar.Decimals = 3;
    bar.Convert = true;
    bar.ConvertIndex = 3;
    bar.CustomValue = 0.5;
    bar.HideAxis = true;
    TldScalebar &other = addColumn<TldScalebar>(QStringLiteral("Depths"));
    other.Xpos = 48;
    const auto compiler = compile();
    ASSERT_EQ(compiler->WRList->Count(), 2);

    const auto &column = dynamic_cast<const TWRScaleBar &>(*compiler->WRList->Items(0));
    // Left equals right and top equals bottom: the bar is compiled as a position without width or
    // height.
    EXPECT_EQ(Edges(column.BoundRect()), (std::vector<int>{1000, 0, 1000, 0}));
    EXPECT_EQ(column.LocID, liBody);
    ASSERT_EQ(RecordCount(column.Data, TSurveyRecord::Size), 3);
    // The rows at 40 and 50 are gone, and 10 still follows 30, so nothing was sorted by depth.
    const TSurveyRecord expected[] = {{30, 45, 5}, {10, 90, 2}, {20, 180, 7.5}};
    for (int i = 0; i < 3; ++i) {
        const TSurveyRecord r = RecordAt<TSurveyRecord>(column.Data, i);
        EXPECT_EQ(r.Depth, expected[i].Depth) << i;
        EXPECT_EQ(r.Azimuth, expected[i].Azimuth) << i;
        EXPECT_EQ(r.Dip, expected[i].Dip) << i;
    }
    // The survey sets no depth range.
    EXPECT_EQ(column.DataTop, 1e27);
    // A top far above its base marks a range that no depth has entered yet.
    EXPECT_EQ(column.DataBase, -1e27);

    EXPECT_EQ(column.SurveyName, QStringLiteral("survey"));
    EXPECT_EQ(column.ScaleStyle, sbSurvey);
    EXPECT_EQ(column.MajTickLeft, -4.0);
    EXPECT_EQ(column.MajTickRight, 12.0);
    EXPECT_EQ(column.MinTickLeft, -2.0);
    EXPECT_EQ(column.MinTickRight, 6.0);
    EXPECT_EQ(column.MajTickInc, 25.0);
    EXPECT_EQ(column.MinTickInc, 5.0);
    EXPECT_FALSE(column.PlotLabels);
    EXPECT_EQ(column.LblLocation, llBoth);
    EXPECT_EQ(column.LblAngle, 90);
    EXPECT_TRUE(column.LblAdjust);
    EXPECT_FALSE(column.VertDip);
    EXPECT_EQ(column.Font.Name, QStringLiteral("Courier New"));
    EXPECT_EQ(column.Decimals, 3);
    EXPECT_TRUE(column.Convert);
    EXPECT_EQ(column.ConvertIndex, 3);
    EXPECT_EQ(column.CustomValue, 0.5);
    EXPECT_TRUE(column.HideAxis);

    // Its name matches the point table, but the kind does not, so the bar is still made and has no
    // survey data.
    const auto &plain = dynamic_cast<const TWRScaleBar &>(*compiler->WRList->Items(1));
    EXPECT_EQ(Edges(plain.BoundRect()), (std::vector<int>{500, 0, 500, 0}));
    EXPECT_TRUE(plain.Data.isEmpty());
}

TEST_F(LineBuilders, AVerticalLineTakesItsPlaceMarginsAndPen)
{
    TldVertLine &line = addColumn<TldVertLine>(QString());
    // Unlike the scale bar, the line takes its rectangle from Location, and the numbers arrive
    // unscaled.
    line.Location = TRect{2500, 0, 2500, 2083};
    line.IgnoreMargins = true;
    line.ldPen.MakePen(psDash, clRed, 3, 4.0);
    const auto compiler = compile();
    ASSERT_EQ(compiler->WRList->Count(), 1);
    const auto &column = dynamic_cast<const TWRVertLine &>(*compiler->WRList->Items(0));
    EXPECT_EQ(Edges(column.BoundRect()), (std::vector<int>{2500, 0, 2500, 2083}));
    EXPECT_EQ(column.LocID, liBody);
    EXPECT_TRUE(column.IgnoreMargins);
    EXPECT_EQ(column.Pen.Style, psDash);
    EXPECT_EQ(column.Pen.Color, clRed);
    EXPECT_EQ(column.Pen.Width, 3);
}

} // namespace
