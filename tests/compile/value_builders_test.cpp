// The value column builders: small data sets built through the data model,
// compiled with real design columns, and the records, ranges and messages they
// give.
#include "compile/value_builders.h"

#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_cross_fill.h"
#include "compile/wr_curve.h"
#include "compile/wr_graphics.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_histogram.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/data_file.h"
#include "data/date_filter.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "design/ld_base_list.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "resources/pattern_list.h"
#include "builder_fixture.h"
#include "data_rows.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace wm;
using namespace wm::test;

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one. Inside the anonymous namespace below it would not be found, and a
// failed comparison would print the string in the framework's fallback form.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Appends one scale row to the table. Without a max the field is given text that is no number,
// which makes the row incomplete, the case the curve test expects to be dropped.
void addScale(TBaseDataList &table, double top, double base, double min, std::optional<double> max)
{
    std::unique_ptr<TBaseData> row = NewDataRow(wrScales);
    auto &item = dynamic_cast<TScaleData &>(*row);
    item.Top.SetValue(top, fkReal);
    item.Base.SetValue(base, fkReal);
    item.MinValue.SetValue(min, fkReal);
    if (max)
        item.MaxValue.SetValue(*max, fkReal);
    else
        item.MaxValue.SetAsText(QStringLiteral("n/a"));
    // The table takes ownership here, so the fields have to be filled in through item before this
    // call.
    table.AddData(std::move(row));
}

// Unpacks a block of fixed-size depth and value records so that a test can compare fields. A
// QByteArray does not tell which record type it holds, so only blocks written as TDepthValue may
// be passed, such as the Data of a curve or of one curve of a cross plot.
std::vector<TDepthValue> points(const QByteArray &block)
{
    std::vector<TDepthValue> out;
    for (int i = 0; i < RecordCount(block, TDepthValue::Size); ++i)
        out.push_back(RecordAt<TDepthValue>(block, i));
    return out;
}

// The counterpart of points() for bar graph blocks. The two are not interchangeable, since each
// steps through the bytes by the size of its own record type.
std::vector<TBarRecord> bars(const QByteArray &block)
{
    std::vector<TBarRecord> out;
    for (int i = 0; i < RecordCount(block, TBarRecord::Size); ++i)
        out.push_back(RecordAt<TBarRecord>(block, i));
    return out;
}

// ---- Fixture ----------------------------------------------------------------------------

class ValueBuilders : public TBuilderTest {
protected:
    // Hands the base fixture the four column types the tests here add to a design, together with
    // the function that registers the builders for them.
    ValueBuilders() : TBuilderTest({ldCurve, ldCrossFill, ldHistogram, ldHistValues}, RegisterValueBuilders) {}

    void SetUp() override
    {
        // The base set-up runs first, so that nothing it does can replace the values set below.
        TBuilderTest::SetUp();
        // These switches are pinned because the bar tests count the questions asked about inverted
        // intervals and expect an inverted bar to keep its top and base as entered.
        settings->HideSwapErrors = false;
        settings->AlwaysSwap = false;
        settings->HideZeroInterval = false;
        data.Elevation = 253.5;
    }

    // Compiles curves of the tables "Packed" and "Rows", which hold the same rows,
    // and expects the same curve of count points from both.
    void expectPackedCurveAsRows(std::size_t count)
    {
        // The order fixes the column indexes used below: 0 is the packed table, 1 the table of row
        // objects. With an automatic scale the comparison of DataMin and DataMax also covers the
        // rounding of the range.
        for (const char *name : {"Packed", "Rows"})
            addColumn<TldCurve>(QString::fromLatin1(name)).ScaleStyle = ssAutomatic;
        const auto compiler = compile();
        const auto &fromPacked = column<TWRCurve>(*compiler, 0);
        const auto &fromRows = column<TWRCurve>(*compiler, 1);
        // The count is checked on one side only; the comparison of the blocks on the next line
        // carries it over to the other.
        EXPECT_EQ(points(fromPacked.Data).size(), count);
        // Comparing the raw bytes covers each depth, each value and the marks for missing values
        // at once.
        EXPECT_EQ(fromPacked.Data, fromRows.Data);
        EXPECT_EQ(fromPacked.DataMin, fromRows.DataMin);
        EXPECT_EQ(fromPacked.DataMax, fromRows.DataMax);
        EXPECT_EQ(fromPacked.DataTop, fromRows.DataTop);
        EXPECT_EQ(fromPacked.DataBase, fromRows.DataBase);
        EXPECT_TRUE(errors().isEmpty());
    }
};

// ---- Curves -----------------------------------------------------------------------------

TEST_F(ValueBuilders, CurveRecordsRangesSmoothingAndScaleTable)
{
    TBaseDataList &gamma = addTable(data, wrPoint, QStringLiteral("Gamma"));
    // Out of order: the column holds them by depth.
    addPoint(gamma, 3.0, 40.0);
    addPoint(gamma, 1.0, 10.0);
    addPoint(gamma, 2.0, "n/a");
    addPoint(gamma, 4.0, 10.0);
    TBaseDataList &scales = addTable(data, wrScales, QStringLiteral("Gamma Scale"));
    // Entered out of depth order, 20 to 40 before 0 to 20, and with a last row that has no
    // maximum. The curve is expected to keep two rows, sorted by top.
    addScale(scales, 20, 40, 0, 200);
    addScale(scales, 0, 20, 0, 100);
    addScale(scales, 40, 50, 0, std::nullopt);

    // Both columns read the same table. The first shows the values as entered, the second the same
    // rows smoothed, so the two can be checked against each other.
    TldCurve &plain = addColumn<TldCurve>(QStringLiteral("Gamma"));
    plain.ScaleName = QStringLiteral("Gamma Scale");
    plain.ldPen.Color = clRed;
    plain.ldPen.Width = 3;
    plain.Background = clYellow;
    plain.MinLeft = false;
    plain.Rounding = 5;
    TldCurve &smoothed = addColumn<TldCurve>(QStringLiteral("Gamma"));
    smoothed.Smooth = true;
    // A width of 1 takes in one row on each side: the value at depth 3 is averaged over the rows
    // at 2, 3 and 4.
    smoothed.FilterWidth = 1;
    smoothed.ScaleStyle = ssAutomatic;
    const auto compiler = compile();
    ASSERT_EQ(compiler->WRList->Count(), 2);

    const auto &first = column<TWRCurve>(*compiler, 0);
    const std::vector<TDepthValue> got = points(first.Data);
    // An assertion that ends the test, since the loop below indexes the two expected arrays, which
    // have four elements, by the size of got.
    ASSERT_EQ(got.size(), 4u);
    const double depths[] = {1, 2, 3, 4};
    const double values[] = {10, WRNoValue, 40, 10};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].depth, depths[i]);
        EXPECT_EQ(got[i].value, values[i]);
    }
    // The missing value widens no range.
    EXPECT_EQ(first.DataMin, 10.0);
    EXPECT_EQ(first.DataMax, 40.0);
    EXPECT_EQ(first.DataTop, 1.0);
    EXPECT_EQ(first.DataBase, 4.0);
    // Settings the curve keeps.
    EXPECT_EQ(first.Pen.Color, clRed);
    EXPECT_EQ(first.Pen.Width, 3);
    EXPECT_EQ(first.BrushColor, clYellow);
    EXPECT_FALSE(first.LeftMin);
    EXPECT_EQ(first.Rounding, 5);
    // The test sets no ScaleStyle on this column, so ssManual is what the design column starts
    // with.
    EXPECT_EQ(first.ScaleStyle, ssManual);
    // The scale table by depth, an incomplete row left out.
    const std::vector<TScaleValue> scale = ReadScaleValues(first.UserScale);
    ASSERT_EQ(scale.size(), 2u);
    EXPECT_EQ(scale[0].Top, 0.0);
    EXPECT_EQ(scale[0].Max, 100.0);
    EXPECT_EQ(scale[1].Top, 20.0);
    EXPECT_EQ(scale[1].Max, 200.0);

    const auto &second = column<TWRCurve>(*compiler, 1);
    const std::vector<TDepthValue> smooth = points(second.Data);
    ASSERT_EQ(smooth.size(), 4u);
    // Smoothing does not fill a gap: the point at depth 2 stays without a value although both of
    // its neighbours, 10 and 40, have one.
    EXPECT_EQ(smooth[1].value, WRNoValue);
    EXPECT_EQ(smooth[2].value, 25.0); // (40 + 10) / 2, the missing neighbour left out
    // The automatic scale is rounded from the unsmoothed range.
    double min = 10, max = 40;
    // Changes min and max in place, so afterwards they hold the expected limits. Starting from 10
    // and 40 matters, because smoothing has turned the 40 into 25 and a range taken from the
    // smoothed values would not reach 40.
    CalcAutoScale(min, max, true);
    EXPECT_EQ(second.DataMin, min);
    EXPECT_EQ(second.DataMax, max);
    // This column names no scale table, which leaves the block empty.
    EXPECT_TRUE(second.UserScale.isEmpty());
    EXPECT_TRUE(errors().isEmpty());
}

// One column finds its colour table and three do not, each for a different reason. A failed lookup
// has to cost the column its colours and one message, never the column itself.
TEST_F(ValueBuilders, ColourTablesAndTheirMessages)
{
    TBaseDataList &colors = addTable(data, wrColorTable, QStringLiteral("Gamma Colors"));
    addColor(colors, 0, 50, clGreen);
    addColor(colors, 50, 100, clRed);
    addPoint(addTable(data, wrPoint, QStringLiteral("Gamma")), 1.0, 5.0);
    addInterval(addTable(data, wrInterval, QStringLiteral("Moisture")), 0, 1, 5.0);

    TldCurve &withTable = addColumn<TldCurve>(QStringLiteral("Gamma"));
    withTable.ColorStyle = csTable;
    withTable.TableName = QStringLiteral("Gamma Colors");
    // No table of any type has this name.
    TldCurve &missing = addColumn<TldCurve>(QStringLiteral("Gamma"));
    missing.ColorStyle = csTable;
    missing.TableName = QStringLiteral("Nowhere");
    // Here a table of the given name does exist, but it holds intervals, not colours. The lookup
    // has to go by type as well as by name.
    TldHistogram &bar = addColumn<TldHistogram>(QStringLiteral("Moisture"));
    bar.ColorStyle = csTable;
    bar.TableName = QStringLiteral("Moisture");
    // TableName is left unset on this column; the message expected for it still names Moisture as
    // the table.
    TldHistText &values = addColumn<TldHistText>(QStringLiteral("Moisture"));
    values.ColorStyle = csTable;
    const auto compiler = compile();

    // Every column is still made.
    ASSERT_EQ(compiler->WRList->Count(), 4);
    const std::vector<TColorItem> items = ReadColorItems(column<TWRCurve>(*compiler, 0).ColorTable);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].Min, 50.0);
    EXPECT_EQ(items[1].Max, 100.0);
    EXPECT_EQ(items[1].Color, clRed);
    // Checked on the raw block rather than through ReadColorItems: a change of the record layout
    // made in writer and reader alike would still read back correctly, but can show here.
    EXPECT_EQ(column<TWRCurve>(*compiler, 0).ColorTable.mid(20, 4), QByteArray(4, '\0'));
    EXPECT_TRUE(column<TWRCurve>(*compiler, 1).ColorTable.isEmpty());
    // Exactly one record: the bar was compiled even though its colours were not found.
    EXPECT_EQ(column<TWRHistogram>(*compiler, 2).Data.size(), TBarRecord::Size);
    EXPECT_EQ(column<TWRHistText>(*compiler, 3).DText.size(), 1);

    // The messages are expected in column order, and the quoted part has to match letter for
    // letter.
    const QStringList expected = {
        QStringLiteral("The curve column [Gamma] is missing it's color table [Nowhere]."),
        QStringLiteral("The histogram column [Moisture] is missing it's color table [Moisture]."),
        QStringLiteral("The histogram value column [Moisture] is missing it's color table [Moisture]."),
    };
    const QStringList seen = errors();
    // Ends the test on a wrong count, which keeps seen[i] below in range, and prints all the
    // messages that came instead.
    ASSERT_EQ(seen.size(), expected.size()) << seen.join(u'|').toStdString();
    // Looks for the sentence within the message, so text around it does not matter.
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(seen[i].contains(expected[i])) << seen[i].toStdString();
}

// ---- True depth -------------------------------------------------------------------------

TEST_F(ValueBuilders, TrueDepthCurvePlotsTheElevationOfThePath)
{
    // The deepest station is entered first; the compiled path still has to begin at depth 0.
    TBaseDataList &survey = addTable(data, wrOrientation, QStringLiteral("Survey"));
    // Dips measured from the vertical: 0 is straight down.
    addSurvey(survey, 100.0, 0.0, 0.0);
    addSurvey(survey, 0.0, 0.0, 0.0);
    addPoint(addTable(data, wrPoint, QStringLiteral("Gamma")), 1.0, 5.0);
    // Chosen between two whole depths, to show how the path ends when the base is not on a step.
    settings->EndDepth = 10.5;

    struct TCase {
        const char *Name;
        int Rounding;
        const char *Table;
    };
    // Only a rounding above 0 rounds the range. Both 0 and a negative number have to leave it as
    // computed, without a division by zero or a reversed range.
    const TCase cases[] = {{"rounded", 10, "Survey"}, {"rounding 0", 0, "Survey"}, {"rounding -5", -5, "Survey"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The design outlives each pass of the loop. Without this the column of the first case
        // would stay at index 0 and be checked again in the later ones.
        design.Clear();
        TldCurve &item = addColumn<TldCurve>(QString::fromUtf8(c.Table));
        item.TrueDepth = true;
        item.VertDip = true;
        item.Rounding = c.Rounding;
        // Set to manual on purpose: a true depth curve has to override it, as the check of
        // curve.ScaleStyle below shows.
        item.ScaleStyle = ssManual;
        const auto compiler = compile();
        const TLVHeader &header = *compiler->WRList->Header;
        const auto &curve = column<TWRCurve>(*compiler, 0);
        EXPECT_EQ(curve.ScaleStyle, ssAutomatic);
        const std::vector<TDepthValue> got = points(curve.Data);
        ASSERT_EQ(header.BaseDepth, 10.5);
        // Points come at each whole depth from 0 up to the first one past the base of 10.5, that
        // is 0 to 11, which makes 12.
        ASSERT_EQ(got.size(), 12u);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].depth, double(i), 1e-9);
            // The hole runs straight down, so the elevation falls by one unit for each unit of
            // depth, starting from the collar.
            EXPECT_NEAR(got[i].value, header.Collar - double(i), 1e-6);
        }
        EXPECT_EQ(curve.DataTop, 0.0);
        EXPECT_NEAR(curve.DataBase, got.back().depth, 1e-9);
        // The lowest elevation belongs to the last point, at depth 11, not to the base depth of
        // 10.5. For a collar of 253.5 it is 242.5, and rounding by 10 gives a scale from 240 to
        // 260.
        const double low = header.Collar - got.back().depth;
        if (c.Rounding > 0) {
            // The literal 10 is the Rounding of the only case that reaches this branch; the two
            // have to be changed together.
            EXPECT_EQ(curve.DataMin, 10 * std::floor(low / 10));
            EXPECT_EQ(curve.DataMax, 10 * std::ceil(header.Collar / 10));
        } else {
            EXPECT_NEAR(curve.DataMin, low, 1e-6);
            // Compared exactly, since the point at depth 0 has lost nothing from the collar, while
            // the low end is computed along the path and gets a tolerance.
            EXPECT_EQ(curve.DataMax, header.Collar);
        }
    }
    // A point table has neither azimuth nor dip: no path and no records.
    design.Clear();
    addColumn<TldCurve>(QStringLiteral("Gamma")).TrueDepth = true;
    const auto compiler = compile();
    EXPECT_TRUE(column<TWRCurve>(*compiler, 0).Data.isEmpty());
    // A table that gives no path is not an error: the column is empty and nothing is reported.
    EXPECT_TRUE(errors().isEmpty());
}

// ---- Cross plots ------------------------------------------------------------------------

TEST_F(ValueBuilders, CrossPlotTruncatesOnlyManualScales)
{
    // The values -5 and 130 lie on either side of the range 0 to 100 to which the first curve is
    // cut, and 50 lies within it. They are entered out of depth order.
    TBaseDataList &neutron = addTable(data, wrPoint, QStringLiteral("Neutron"));
    addPoint(neutron, 2.0, -5.0);
    addPoint(neutron, 1.0, 130.0);
    addPoint(neutron, 3.0, "n/a");
    addPoint(neutron, 4.0, 50.0);
    TBaseDataList &density = addTable(data, wrPoint, QStringLiteral("Density"));
    addPoint(density, 0.5, 2.0);
    addPoint(density, 6.0, 20.0);

    TldCrossFill &manual = addColumn<TldCrossFill>(QStringLiteral("Porosity"));
    manual.Curve1.EntName = QStringLiteral("Neutron");
    // The test sets no limits for this curve, so the values are cut to the design's own, 0 and
    // 100.
    manual.Curve1.Truncate = true;
    manual.Curve2.EntName = QStringLiteral("Density");
    manual.Curve2.Linear = false;
    manual.Curve2.ScaleStyle = ssAutomatic;
    manual.Curve1.Pen.Color = clMaroon;
    manual.MidBrush.Color = clLime;
    // The same data and the same Truncate setting with an automatic scale, which has to leave the
    // values uncut.
    TldCrossFill &automatic = addColumn<TldCrossFill>(QStringLiteral("Porosity"));
    automatic.Curve1.EntName = QStringLiteral("Neutron");
    automatic.Curve1.Truncate = true;
    automatic.Curve1.ScaleStyle = ssAutomatic;
    automatic.Curve2.EntName = QStringLiteral("Nowhere");
    const auto compiler = compile();

    const auto &first = column<TWRCrossFill>(*compiler, 0);
    const std::vector<TDepthValue> one = points(first.Curve1.Data);
    ASSERT_EQ(one.size(), 3u); // the text value is left out
    // By depth the rows are 130, -5 and 50; cut to the scale they become 100, 0 and 50.
    EXPECT_EQ(one[0].value, 100.0);
    EXPECT_EQ(one[1].value, 0.0);
    EXPECT_EQ(one[2].value, 50.0);
    // The range follows the cut values; the raw -5 and 130 would have given a wider one.
    EXPECT_EQ(first.Curve1.DataMin, 0.0);
    EXPECT_EQ(first.Curve1.DataMax, 100.0);
    // The logarithmic second curve is rounded to decades on its own.
    EXPECT_EQ(points(first.Curve2.Data).size(), 2u);
    // The values 2 and 20 lie in the decades 1 to 10 and 10 to 100, so the scale runs from 1 to
    // 100.
    EXPECT_EQ(first.Curve2.DataMin, 1.0);
    EXPECT_EQ(first.Curve2.DataMax, 100.0);
    // Both curves widen one depth range.
    EXPECT_EQ(first.DataTop, 0.5);
    EXPECT_EQ(first.DataBase, 6.0);
    EXPECT_EQ(first.Curve1.Pen.Color, clMaroon);
    EXPECT_EQ(first.BrushColor, clLime);
    EXPECT_EQ(first.Curve2.EntName, QStringLiteral("Density"));

    const auto &second = column<TWRCrossFill>(*compiler, 1);
    const std::vector<TDepthValue> unclamped = points(second.Curve1.Data);
    ASSERT_EQ(unclamped.size(), 3u);
    EXPECT_EQ(unclamped[0].value, 130.0);
    EXPECT_EQ(unclamped[1].value, -5.0);
    // A second curve without a table is left empty and does not stop the first one from being
    // compiled.
    EXPECT_TRUE(second.Curve2.Data.isEmpty());
}

// ---- Bar graphs and bar values ----------------------------------------------------------

TEST_F(ValueBuilders, BarGraphLeavesOutValuesWithoutANumber)
{
    TBaseDataList &moisture = addTable(data, wrInterval, QStringLiteral("Moisture"));
    addInterval(moisture, 0, 1, 12.0);
    addInterval(moisture, 1, 2, "<5");
    addInterval(moisture, 2, 3, 12.0);
    addInterval(moisture, 4, 3, 12.0); // inverted: kept as it is, not asked for
    // This table shares its name with the interval table and differs from it in type. No setting
    // in the test points to it, yet the bar graph has to pick it up as its scale.
    TBaseDataList &scales = addTable(data, wrScales, QStringLiteral("Moisture"));
    addScale(scales, 10, 20, 0, 50);
    addScale(scales, 0, 10, 0, 25);

    TldHistogram &bar = addColumn<TldHistogram>(QStringLiteral("Moisture"));
    bar.ScaleStyle = ssAutomatic;
    bar.ldBrush.Color = clTeal;
    bar.FillBG = true;
    bar.Background = clYellow;
    TldHistText &values = addColumn<TldHistText>(QStringLiteral("Moisture"));
    values.Decimals = 2;
    values.AutoSize = true;
    const auto compiler = compile();

    const auto &graph = column<TWRHistogram>(*compiler, 0);
    const std::vector<TBarRecord> got = bars(graph.Data);
    ASSERT_EQ(got.size(), 3u);
    // The bar after the dropped "<5" moves up one place, so index 1 holds the interval from 2 to
    // 3.
    EXPECT_EQ(got[1].Top, 2.0);
    EXPECT_EQ(got[2].Top, 4.0);
    EXPECT_EQ(got[2].Base, 3.0);
    // All values equal: the automatic scale starts from 0.
    EXPECT_EQ(graph.DataMin, 0.0);
    EXPECT_EQ(graph.DataMax, 25.0);
    EXPECT_EQ(graph.DataTop, 0.0);
    // The deepest point is the top of the inverted interval 4 to 3. Looking at the bases alone
    // would end the range at 3.
    EXPECT_EQ(graph.DataBase, 4.0);
    EXPECT_EQ(graph.BrushColor, clTeal);
    EXPECT_TRUE(graph.FillBG);
    EXPECT_EQ(graph.FillColor, clYellow);
    // The scale table in table order.
    const std::vector<TScaleValue> scale = ReadScaleValues(graph.UserScale);
    ASSERT_EQ(scale.size(), 2u);
    // Unlike the curve, which sorts its scale rows by top, the bar graph keeps the row entered
    // first in front.
    EXPECT_EQ(scale[0].Top, 10.0);

    // The values column prints the text; the inverted interval is asked for.
    const auto &text = column<TWRHistText>(*compiler, 1);
    // Trailing zeros are dropped down to one decimal.
    EXPECT_EQ(text.DText, QStringList({"12.0", "<5", "12.0", "12.0"}));
    // All four intervals are here, "<5" included, because this column prints text and needs no
    // number.
    EXPECT_EQ(RecordCount(text.Data, TIntervalRecord::Size), 4);
    // With AutoSize the limits come from the data, and the text "<5" counts towards neither of
    // them.
    EXPECT_EQ(text.MinVal, 12.0);
    EXPECT_EQ(text.MaxVal, 12.0);
    // Both columns read the inverted interval, but only the values column asks about it.
    EXPECT_EQ(messages_->Seen.size(), 1);
}

// A number can reach a field in US notation from a file or in the user's notation from the
// keyboard. Both have to arrive as the same kind of value, while printing follows the locale.
TEST_F(ValueBuilders, BarValuesReadFromADataFileKeepTheirNumberInAnyLocale)
{
    // German writes a comma before the decimals, so the text 12.5 is not twelve and a half when it
    // is read by the rules of this locale.
    ScopedLocale german(QStringLiteral("de_DE"));
    TBaseDataList &moisture = addTable(data, wrTmInterval, QStringLiteral("Moisture"));
    // A data file's number, and a number typed by the user in the locale's notation.
    std::unique_ptr<TBaseData> row = NewDataRow(wrTmInterval);
    auto &fromFile = dynamic_cast<TTmIntervalData &>(*row);
    fromFile.Top.SetValue(0, fkReal);
    fromFile.Base.SetValue(1, fkReal);
    // Takes the text in US notation regardless of the locale, unlike the "3,25" below, which is
    // read by the German rules as 3.25.
    fromFile.Value.USSetValue(QStringLiteral("12.5"));
    moisture.AddData(std::move(row));
    addInterval(moisture, 1, 2, "3,25");
    addInterval(moisture, 2, 3, "<2");
    addInterval(moisture, 5, 4, 1.0); // inverted: asked for in both columns

    addColumn<TldHistogram>(QStringLiteral("Moisture"));
    addColumn<TldHistText>(QStringLiteral("Moisture"));
    const auto compiler = compile();
    const std::vector<TBarRecord> got = bars(column<TWRHistogram>(*compiler, 0).Data);
    // Of the four rows only "<2" is dropped; the inverted one stays as a bar.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Value, 12.5);
    EXPECT_EQ(got[1].Value, 3.25);
    EXPECT_EQ(column<TWRHistText>(*compiler, 1).DText.front(), QStringLiteral("12,5"));
    // Each column names its data in the question.
    ASSERT_EQ(messages_->Seen.size(), 2);
    // The questions come in column order, the bar graph's first. Both columns read the same table
    // but describe its type in different words.
    EXPECT_TRUE(messages_->Seen[0].Text.contains(QStringLiteral("Moisture (Interval Data)")))
        << messages_->Seen[0].Text.toStdString();
    EXPECT_TRUE(messages_->Seen[1].Text.contains(QStringLiteral("Moisture (Time Data)")))
        << messages_->Seen[1].Text.toStdString();
}

// A design may name tables the data does not have. Each column still has to appear, in design
// order, with an empty block, the design's own settings and no message.
TEST_F(ValueBuilders, ColumnsWithoutTablesAreStillMade)
{
    TldCurve &curve = addColumn<TldCurve>(QStringLiteral("Nowhere"));
    curve.MinVal = 5;
    addColumn<TldCrossFill>(QStringLiteral("Nowhere"));
    addColumn<TldHistogram>(QStringLiteral("Nowhere"));
    TldHistText &values = addColumn<TldHistText>(QStringLiteral("Nowhere"));
    values.AutoSize = true;
    values.MinVal = 3;
    const auto compiler = compile();
    ASSERT_EQ(compiler->WRList->Count(), 4);
    const char *classes[] = {"TWRCurve", "TWRCrossFill", "TWRHistogram", "TWRHistText"};
    for (int i = 0; i < 4; ++i) {
        const auto &body = dynamic_cast<TWRBodyRect &>(*compiler->WRList->Items(i));
        EXPECT_EQ(body.ClassName(), QString::fromLatin1(classes[i]));
        EXPECT_TRUE(body.Data.isEmpty());
        // With no rows read, the range keeps its starting values: a top far below any base. Code
        // that uses DataTop and DataBase has to allow for this reversed range and not take it for
        // real depths.
        EXPECT_EQ(body.DataTop, 1e27);
        EXPECT_EQ(body.DataBase, -1e27);
    }
    EXPECT_EQ(column<TWRCurve>(*compiler, 0).MinVal, 5.0);
    // Without data the design's range stays.
    EXPECT_EQ(column<TWRHistText>(*compiler, 3).MinVal, 3.0);
    EXPECT_TRUE(errors().isEmpty());
}

// A curve the import packed compiles as the same rows added one by one.
TEST_F(ValueBuilders, PackedCurveGivesTheSameCurveBlock)
{
    // The depths are one shared column, out of order, and the packed curve refers to them by
    // position rather than holding its own.
    const auto depths = std::make_shared<const std::vector<double>>(std::vector<double>{3, 1, 2, 4, 2.5, 5});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Position 2, the depth 2, is left out, and position 3, the depth 4, has no number. Sorted by
    // depth, the curve has points at 1, 2.5, 3, 4 and 5, the one at 4 without a value.
    const std::vector<std::pair<qint32, double>> samples = {{0, 40}, {1, 10}, {3, nan}, {4, 12.5}, {5, 30}};
    auto &packed = dynamic_cast<TPointDataList &>(addTable(data, wrPoint, QStringLiteral("Packed")));
    ASSERT_TRUE(packed.BeginPacked(depths));
    TBaseDataList &rows = addTable(data, wrPoint, QStringLiteral("Rows"));
    for (const auto &[position, value] : samples) {
        ASSERT_TRUE(packed.AppendPacked(position, value));
        std::unique_ptr<TBaseData> row = NewDataRow(wrPoint);
        auto &point = dynamic_cast<TPointData &>(*row);
        // Both fields are reset first, so that nothing NewDataRow may have put in them affects the
        // comparison with the packed table.
        point.Depth = EmptyFloatValue();
        point.Depth.SetValue((*depths)[size_t(position)], fkReal);
        point.Value = EmptyFloatValue();
        point.Value.SetValue(value, fkReal);
        rows.AddData(std::move(row));
    }
    expectPackedCurveAsRows(5);
}

// A packed curve compiles from its own rows: one without a value (a null) is a
// point without a value, which breaks the curve; a depth of its column it has no
// row at (a row of its page another curve made) is nothing of it, no break.
TEST_F(ValueBuilders, APackedCurveBreaksAtItsNullsAndNotAtDepthsItHasNoRowAt)
{
    const auto depths = std::make_shared<const std::vector<double>>(std::vector<double>{1, 2, 3, 4, 5});
    auto &packed = dynamic_cast<TPointDataList &>(addTable(data, wrPoint, QStringLiteral("Packed")));
    ASSERT_TRUE(packed.BeginPacked(depths));
    // The positions 1, 2 and 4 stand for the depths 2, 3 and 5; the null is at depth 3.
    for (const auto &[position, value] : std::vector<std::pair<qint32, double>>{{1, 10}, {2, std::nan("")}, {4, 40}})
        ASSERT_TRUE(packed.AppendPacked(position, value));
    TBaseDataList &rows = addTable(data, wrPoint, QStringLiteral("Rows"));
    // The same three rows given by depth. Here -1 only marks the row whose value is to stay empty
    // and is never stored.
    for (const auto &[depth, value] : std::vector<std::pair<double, double>>{{2, 10}, {3, -1}, {5, 40}}) {
        std::unique_ptr<TBaseData> row = NewDataRow(wrPoint);
        auto &point = dynamic_cast<TPointData &>(*row);
        point.Depth = EmptyFloatValue();
        point.Depth.SetValue(depth, fkReal);
        point.Value = EmptyFloatValue();
        if (value >= 0)
            point.Value.SetValue(value, fkReal);
        rows.AddData(std::move(row));
    }
    // Three points, at 2, 3 and 5. The depths 1 and 4 are in the shared column but have no row, so
    // they must not add points.
    expectPackedCurveAsRows(3);
}

// A curve read from a data file compiles from its numbers as kept packed, as the
// same rows made as objects do, and stays packed: a text ("N/A") or an empty
// value gives a point without a value.
TEST_F(ValueBuilders, CurveReadFromADataFileCompilesWhilePacked)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("curve.ldat8"));
    // Five rows, each a different case: a plain number, a text, an empty value, a negative number
    // and a depth with a US thousands separator, which stands for 1004.5.
    WriteBytes(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData><version>1</version>"
                     "<point><name>Gamma</name><rowData><![CDATA[1\t40.50\r\n2\tN/A\r\n3\t\r\n5\t-3.25\r\n"
                     "1,004.5\t12\r\n]]></rowData></point></WelmoraData>\r\n");
    for (const char *name : {"Packed", "Rows"}) {
        // The file is loaded anew for each name, because Extract hands the table itself over to
        // the caller.
        std::unique_ptr<TWRDataModule> loaded;
        ASSERT_TRUE(LoadDataFile(file, loaded));
        std::unique_ptr<TBaseDataList> table = loaded->Extract(0);
        ASSERT_TRUE(table->IsPacked());
        // Both copies come out of the file as Gamma; the new names are the ones
        // expectPackedCurveAsRows looks for.
        table->TableName = QString::fromLatin1(name);
        // Calling Rows() turns this copy into row objects. It is called for that effect alone, and
        // its result is not used.
        if (table->TableName == QLatin1String("Rows"))
            table->Rows();
        data.Add(std::move(table));
    }
    expectPackedCurveAsRows(5);
    // Compiling must only read the packed numbers. Had it asked for row objects on the way, the
    // table would no longer be packed here.
    EXPECT_TRUE(data.FindDataList(QStringLiteral("Packed"), TWRDataSet{wrPoint})->IsPacked());
}

// A curve whose readings above 100 were emptied in the editor is saved with those
// rows kept without a value: compiled, it is a point at every row and breaks at the
// two emptied depths.
TEST_F(ValueBuilders, ACurveSavedWithEmptiedReadingsBreaksAtThem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("filtered.ldat8"));
    WriteBytes(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData><version>1</version>"
                     "<point><name>GR</name><rowData><![CDATA[1\t10\r\n2\t\r\n3\t12\r\n4\t13\r\n5\t\r\n6\t14\r\n"
                     "]]></rowData></point></WelmoraData>\r\n");
    std::unique_ptr<TWRDataModule> loaded;
    ASSERT_TRUE(LoadDataFile(file, loaded));
    data.Add(loaded->Extract(0));
    addColumn<TldCurve>(QStringLiteral("GR")).ScaleStyle = ssAutomatic;
    const auto compiler = compile();
    std::vector<double> breaks;
    const std::vector<TDepthValue> got = points(column<TWRCurve>(*compiler, 0).Data);
    for (const TDepthValue &point : got) {
        if (point.value == CompiledMissingValue)
            breaks.push_back(point.depth);
    }
    // The emptied rows count as points too: six rows, six points, two of them breaks.
    EXPECT_EQ(got.size(), 6U);
    EXPECT_EQ(breaks, (std::vector<double>{2, 5}));
}

} // namespace

// ---- Through the data file reader -------------------------------------------------------

// The same borehole read from a data file: its bar values are US numbers whatever
// the user's locale, and its survey tables make paths straight down and inclined.
TEST_F(ValueBuilders, DataFileValuesAndSurveysCompileInAnyLocale)
{
    // Set before the file is loaded, so that both the reading and the printing of numbers run
    // under German rules.
    ScopedLocale german(QStringLiteral("de_DE"));
    std::unique_ptr<TWRDataModule> loaded;
    ASSERT_TRUE(LoadDataFile(FixturePath(QStringLiteral("values/values.ldat8")), loaded));
    settings->EndDepth = 10.5;

    addColumn<TldHistogram>(QStringLiteral("Moisture"));
    addColumn<TldHistText>(QStringLiteral("Moisture"));
    // The loop order puts the straight path in column 2 and the inclined one in column 3, after
    // the two bar columns.
    for (const char *survey : {"Straight", "Inclined"}) {
        TldCurve &item = addColumn<TldCurve>(QString::fromUtf8(survey));
        item.TrueDepth = true;
        item.VertDip = true;
        item.Rounding = 0;
    }
    // The compiler is set up by hand because the data is the module just loaded, not the tables of
    // the fixture.
    TWRCompiler compiler(*loaded, design, QStringLiteral("values"), &filter);
    ASSERT_TRUE(compiler.Process());

    const std::vector<TBarRecord> got = bars(column<TWRHistogram>(compiler, 0).Data);
    ASSERT_EQ(got.size(), 2u); // "<2" has no number
    EXPECT_EQ(got[0].Value, 12.5);
    EXPECT_EQ(got[1].Value, 3.25);
    EXPECT_EQ(column<TWRHistText>(compiler, 1).DText.front(), QStringLiteral("12,5"));

    const double collar = compiler.WRList->Header->Collar;
    const std::vector<TDepthValue> straight = points(column<TWRCurve>(compiler, 2).Data);
    const std::vector<TDepthValue> inclined = points(column<TWRCurve>(compiler, 3).Data);
    ASSERT_EQ(straight.size(), 12u);
    // Points are spaced by drilled depth and not by elevation, so an inclined hole has as many as
    // a straight one. At 10 units drilled the straight path has dropped 10 and the inclined one
    // about 8.66.
    ASSERT_EQ(inclined.size(), straight.size());
    for (std::size_t i = 0; i < straight.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(straight[i].value, collar - straight[i].depth, 1e-6);
        // 30 degrees off the vertical: the hole drops cos 30 per unit drilled.
        EXPECT_NEAR(inclined[i].value, collar - inclined[i].depth * std::cos(M_PI / 6), 1e-6);
    }
    EXPECT_TRUE(errors().isEmpty());
}
