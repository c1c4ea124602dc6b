// The point column builders (texts at depths, tadpoles, fractures) and the
// outline: small data sets built through the data model, compiled with real
// design columns, and the records, lines and ranges they give.
#include "compile/compile_point_columns.h"

#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/wr_cross_fill.h"
#include "compile/wr_fracture.h"
#include "compile/wr_outline.h"
#include "compile/wr_records.h"
#include "compile/wr_text_column.h"
#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_text_columns.h"
#include "builder_fixture.h"
#include "data_rows.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace wm;
using namespace wm::test;

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the global
// namespace beside QString. In the unnamed namespace below it would not be found, and a failed
// comparison would not print readable text.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Hands the base fixture the four design kinds these tests compile and the function that registers
// their builders. A test for a further kind needs that kind in this list too.
class PointBuilders : public TBuilderTest {
protected:
    PointBuilders() : TBuilderTest({ldTextCol, ldTadpole, ldFracture, ldOutline}, RegisterPointBuilders) {}
};

// An orientation row (tadpole or fracture): each cell real unless not given.
template <class Row>
Row &addOrientation(TBaseDataList &table, double depth, std::optional<double> azimuth, std::optional<double> dip,
                    std::optional<double> value, TColor color = clRed)
{
    // The row already belongs to the table here. A cell passed as nullopt is not touched and keeps
    // the state of a new row, which is how the tests get missing values.
    Row &row = addAt<Row>(table, depth);
    if (azimuth)
        row.Azimuth.SetValue(*azimuth, fkReal);
    if (dip)
        row.Dip.SetValue(*dip, fkReal);
    if (value)
        row.Value.SetValue(*value, fkReal);
    row.Color = color;
    // The reference lets a test set cells this helper has no parameter for, such as the radius of
    // a fracture, before it compiles.
    return row;
}

TEST_F(PointBuilders, TextColumnsWriteTextsAndValuesInTheUsersNotation)
{
    // Must be in force while compile() runs, because the numbers are turned into text there: 12.25
    // comes out as "12,25".
    ScopedLocale german(QStringLiteral("de_DE"));
    TBaseDataList &values = addTable(data, wrPoint, QStringLiteral("Lab"));
    addPoint(values, 4.0, "<0.5"); // a below-detection entry as a data file holds it
    // The value goes in with a decimal point although the German locale is already set. The entry
    // "<0.5" above stays text, so it keeps its point and only has its "<" escaped.
    addAt<TPointData>(values, 2.0).Value.USSetValue(QStringLiteral("12.25"));
    addRow<TPointData>(values); // no depth: left out
    TBaseDataList &notes = addTable(data, wrPointText, QStringLiteral("Notes"));
    // Three cases in one text: the bold tags survive, the unknown tag is escaped to
    // "&lt;struck&gt;", and the line break is dropped without a space in its place.
    addAt<TPointTextData>(notes, 1.5).Text = QStringLiteral("<b>Water</b> <struck>\r\nat 1.5");

    TldTextColumn &item = addColumn<TldTextColumn>(QStringLiteral("Lab"));
    item.DepthAlign = 1;
    item.Margin = 0.1;
    item.ForceBaseLine = true;
    item.Alignment = 2;
    addColumn<TldTextColumn>(QStringLiteral("Notes"));
    const auto compiler = compile();

    // The index follows the order of the addColumn calls. The "this->" is needed because the new
    // local variable hides the fixture's method of the same name.
    const auto &column = this->column<TWRTextColumn>(*compiler, 0);
    // Three rows went in and the one without a depth is left out. The assertion ends the test
    // before the reads below could go past the data. Each record holds a depth, and its text is
    // the entry of DText at the same index.
    ASSERT_EQ(RecordCount(column.Data, TTextDepthSize), 2);
    // Table order, not depth order.
    EXPECT_EQ(TextDepthAt(column.Data, 0), 4.0);
    EXPECT_EQ(TextDepthAt(column.Data, 1), 2.0);
    EXPECT_EQ(column.DText, QStringList({"&lt;0.5", "12,25"}));
    // The smallest and largest depth, whatever the row order: the rows come as 4 and then 2.
    EXPECT_EQ(column.DataTop, 2.0);
    EXPECT_EQ(column.DataBase, 4.0);
    EXPECT_EQ(column.DepthAlign, 1);
    EXPECT_EQ(column.Margin, 0.1);
    EXPECT_TRUE(column.ForceBaseLine);
    EXPECT_EQ(column.Alignment, 2u);

    const auto &texts = this->column<TWRTextColumn>(*compiler, 1);
    EXPECT_EQ(texts.DText, QStringList({"<b>Water</b> &lt;struck&gt;at 1.5"}));
}

TEST_F(PointBuilders, TadpolesKeepEveryDepthAndOnlyValuesWidenTheValueRange)
{
    TBaseDataList &table = addTable(data, wrTadpole, QStringLiteral("Dips"));
    addOrientation<TTadpoleData>(table, 3, 120, 35, 8.0, clRed);
    addOrientation<TTadpoleData>(table, 1, 45, 10, std::nullopt, clNavy); // no value
    addOrientation<TTadpoleData>(table, 2, std::nullopt, 20, 2.0);       // azimuth as stored
    addRow<TTadpoleData>(table);                                         // no depth: left out
    // A fracture table serves a tadpole column too.
    TBaseDataList &fractures = addTable(data, wrFracture, QStringLiteral("Joints"));
    addOrientation<TFractureData>(fractures, 5, 90, 60, 0.5);

    TldTadpole &item = addColumn<TldTadpole>(QStringLiteral("Dips"));
    item.Foreground = clNavy;
    item.Style = 2;
    item.Scale = true;
    item.MinSize = 0.05;
    item.HorzGrid.maj = 3;
    addColumn<TldTadpole>(QStringLiteral("Joints"));
    // No table has this name, yet a column is still compiled for it, at index 2.
    addColumn<TldTadpole>(QStringLiteral("Nowhere"));
    const auto compiler = compile();

    const auto &column = this->column<TWRTadpole>(*compiler, 0);
    ASSERT_EQ(RecordCount(column.Data, TTadpoleRecord::Size), 3);
    const TTadpoleRecord first = RecordAt<TTadpoleRecord>(column.Data, 0);
    EXPECT_EQ(first.Depth, 3.0);
    EXPECT_EQ(first.Azimuth, 120.0);
    EXPECT_EQ(first.Dip, 35.0);
    EXPECT_EQ(first.Color, clRed);
    EXPECT_EQ(first.Value, 8.0);
    const TTadpoleRecord second = RecordAt<TTadpoleRecord>(column.Data, 1);
    // A missing value is written as the WRNoValue marker, and the marker must not enter the value
    // range checked below.
    EXPECT_EQ(second.Value, WRNoValue);
    EXPECT_EQ(second.Color, clNavy);
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this cell. The row is kept
    // although its azimuth is missing.
    EXPECT_TRUE(std::isnan(RecordAt<TTadpoleRecord>(column.Data, 2).Azimuth));
    // The reserved bytes after the colour are zero.
    EXPECT_EQ(column.Data.mid(28, 4), QByteArray(4, '\0'));
    // Only the values 8 and 2 count, giving 2 to 8.
    EXPECT_EQ(column.ValueMin, 2.0);
    EXPECT_EQ(column.ValueMax, 8.0);
    // Depth 1 comes from the row without a value, so such a row still widens the depth range.
    EXPECT_EQ(column.DataTop, 1.0);
    EXPECT_EQ(column.DataBase, 3.0);
    EXPECT_EQ(column.BrushColor, clNavy);
    EXPECT_EQ(column.Style, 2);
    EXPECT_TRUE(column.Scale);
    EXPECT_EQ(column.MinSize, 0.05);
    EXPECT_EQ(column.HorzGrid.maj, 3);

    EXPECT_EQ(RecordCount(this->column<TWRTadpole>(*compiler, 1).Data, TTadpoleRecord::Size), 1);
    // Without a table the ranges are not started.
    const auto &none = this->column<TWRTadpole>(*compiler, 2);
    EXPECT_EQ(none.ValueMin, 0.0);
    EXPECT_EQ(none.ValueMax, 0.0);
}

TEST_F(PointBuilders, FracturesNeedDepthAzimuthAndDip)
{
    TBaseDataList &table = addTable(data, wrFracture, QStringLiteral("Joints"));
    auto &wide = addOrientation<TFractureData>(table, 4, 90, 30, 2.5, clRed);
    setCell(wide.Radius, 40.0);
    auto &noRadius = addOrientation<TFractureData>(table, 6, 180, 45, std::nullopt, clNavy);
    noRadius.Radius.Clear();
    // Depth 8 and radius 90 lie outside all the other rows. If this row were read by mistake,
    // DataBase would be 8 instead of 6 and DataRadiusMax 90 instead of 40.
    auto &noDip = addOrientation<TFractureData>(table, 8, 270, std::nullopt, 1.0);
    setCell(noDip.Radius, 90.0);
    // An azimuth of 0 is a given value, not a missing one, so this row is kept. It also supplies
    // the lower ends of the aperture and radius ranges, 0.5 and 10.
    auto &narrow = addOrientation<TFractureData>(table, 5, 0, 10, 0.5);
    setCell(narrow.Radius, 10.0);

    TldFracture &item = addColumn<TldFracture>(QStringLiteral("Joints"));
    item.ProjectedAzi = 135;
    item.Foreground = clNavy;
    item.DipHorizontal = false;
    item.ScaleRadius = true;
    item.MaxRadius = 50;
    const auto compiler = compile();

    const auto &column = this->column<TWRFracture>(*compiler, 0);
    ASSERT_EQ(RecordCount(column.Data, TFractureRecord::Size), 3);
    const TFractureRecord first = RecordAt<TFractureRecord>(column.Data, 0);
    EXPECT_EQ(first.Depth, 4.0);
    EXPECT_EQ(first.Azimuth, 90.0);
    EXPECT_EQ(first.Dip, 30.0);
    EXPECT_EQ(first.Color, clRed);
    // The row's Value cell becomes the aperture of the record.
    EXPECT_EQ(first.Aperture, 2.5);
    EXPECT_EQ(first.Radius, 40.0);
    const TFractureRecord second = RecordAt<TFractureRecord>(column.Data, 1);
    EXPECT_EQ(second.Aperture, WRNoValue);
    EXPECT_EQ(second.Radius, WRNoValue);
    // The row without a dip leaves no gap: the fourth row of the table becomes the third record.
    EXPECT_EQ(RecordAt<TFractureRecord>(column.Data, 2).Depth, 5.0);
    // Depth, azimuth and dip take 24 bytes and the colour 4, so the padding starts at byte 28.
    EXPECT_EQ(column.Data.mid(28, 4), QByteArray(4, '\0'));
    // The row without a dip widens nothing.
    EXPECT_EQ(column.DataTop, 4.0);
    EXPECT_EQ(column.DataBase, 6.0);
    EXPECT_EQ(column.DataApertureMin, 0.5);
    EXPECT_EQ(column.DataApertureMax, 2.5);
    EXPECT_EQ(column.DataRadiusMin, 10.0);
    EXPECT_EQ(column.DataRadiusMax, 40.0);
    EXPECT_EQ(column.ProjectedAzi, 135.0);
    EXPECT_EQ(column.FixedColor, clNavy);
    EXPECT_FALSE(column.HorizontalDip);
    EXPECT_TRUE(column.ScaleRadius);
    EXPECT_EQ(column.MaxRadius, 50.0);
}

TEST_F(PointBuilders, OutlineTakesItsPenAndFill)
{
    struct TCase {
        bool FillBG;
        TBrushStyle Brush;
    };
    for (const TCase c : {TCase{true, bsSolid}, TCase{false, bsClear}}) {
        SCOPED_TRACE(c.FillBG);
        // Each round needs an empty design. Otherwise the item of the first round would still be
        // at index 0 and the count below would be 2.
        design.Clear();
        TldOutline &item = addColumn<TldOutline>(QString());
        item.Pen = TldPen{psDashDot, clRed, 3, 2.0};
        item.FillBG = c.FillBG;
        item.FillColor = clNavy;
        const auto compiler = compile();
        ASSERT_EQ(compiler->WRList->Count(), 1);
        const auto &column = this->column<TWROutline>(*compiler, 0);
        EXPECT_EQ(column.BrushStyle, c.Brush);
        // The fill colour is carried over in both rounds. Only the brush style tells whether the
        // background is filled.
        EXPECT_EQ(column.BrushColor, clNavy);
        EXPECT_EQ(column.Pen.Style, psDashDot);
        EXPECT_EQ(column.Pen.Color, clRed);
        EXPECT_EQ(column.Pen.Width, 3);
        EXPECT_EQ(column.BoundRect().Left, 1000);
        EXPECT_EQ(column.BoundRect().Right, 2000);
        // The outline is compiled without a table and writes no records.
        EXPECT_TRUE(column.Data.isEmpty());
    }
}

} // namespace
