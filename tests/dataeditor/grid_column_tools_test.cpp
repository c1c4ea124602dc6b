/*
 * Checks the tools that calculate on a grid's columns: arithmetic, filtering, statistics,
 * smoothing, sorting, filling and resampling. A test builds a small grid from lists whose first
 * string is the title, runs a tool and compares the cells as text, so rounding and decimals count
 * as well. The tools that calculate write into the grid they are given, so a fresh one is built
 * before the next tool runs. Single rules come first, then a table of pages runs the tools over
 * grouped, negative and null values, and the end covers the limits of resampling and smoothing.
 */
#include "dataeditor/grid_column_tools.h"
#include "dataeditor/grid_row_tools.h"

#include "grid_columns.h"
#include "test_support.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace wm {
namespace {

using test::GridOfColumns;
// Gives a column's data cells without the title in row 0.
const auto column = test::GridColumn;

class GridColumnTools : public ::testing::Test {
protected:
    // The tools read and write numbers by the user's locale, and texts such as "1,000.5" hold
    // under this one. The German test sets its own and so stays outside this fixture.
    test::ScopedLocale locale{QStringLiteral("en_US")};
};

TEST_F(GridColumnTools, ConstantMathRewritesNumbersAndEmptiesTheRest)
{
    auto grid = GridOfColumns({{"Value", "1.5", "", "abc", "-2"}});
    // The arguments are source column, constant, output column, operator and decimals. Source and
    // output may be the same: 1.5 * 2 becomes "3.000" in place, and "abc" is emptied, not kept.
    EXPECT_TRUE(ConstantMath(*grid, 0, 2, 0, moMultiply, 3));
    EXPECT_EQ(column(*grid, 0), (QStringList{"3.000", "", "", "-4.000"}));
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Value"));
}

TEST_F(GridColumnTools, ColumnMathOperatorsAndMissingOperands)
{
    // The rows pair 5 with 2, "x" with 1, an empty cell with 3, and 2 with 0. A row lacking either
    // number gives an empty result; a zero operand is a real number, so 2 * 0 is "0.0".
    struct Case {
        TMathOp op;
        QStringList out;
    } cases[] = {
        {moAdd, {"7.0", "", "", "2.0"}},
        {moSubtract, {"3.0", "", "", "2.0"}},
        {moMultiply, {"10.0", "", "", "0.0"}},
        // A division by a zero cell leaves the output empty.
        {moDivide, {"2.5", "", "", ""}},
    };
    for (const Case &c : cases) {
        // The output starts filled with "o", so an empty result shows that the cell was cleared
        // and not just passed over.
        auto grid = GridOfColumns({{"A", "5", "x", "", "2"}, {"B", "2", "1", "3", "0"}, {"Out", "o", "o", "o", "o"}});
        EXPECT_TRUE(ColumnMath(*grid, 0, 1, 2, c.op, 1)) << MathOpText(c.op).toStdString();
        EXPECT_EQ(column(*grid, 2), c.out) << MathOpText(c.op).toStdString();
        // The source keeps its text cell: emptying applies to the output column.
        EXPECT_EQ(column(*grid, 0), (QStringList{"5", "x", "", "2"}));
    }
}

TEST_F(GridColumnTools, ColumnMathWithoutAnyPairIsFalse)
{
    auto grid = GridOfColumns({{"A", "1", "", "t"}, {"B", "", "2", "3"}});
    // No row has a number in both columns. The output, here B itself, is emptied all the same, so
    // the return value and not the cells tells whether anything was calculated.
    EXPECT_FALSE(ColumnMath(*grid, 0, 1, 1, moAdd, 2));
    EXPECT_EQ(column(*grid, 1), (QStringList{"", "", ""}));
    EXPECT_FALSE(grid->Modified());
}

TEST_F(GridColumnTools, ColumnMathQuestions)
{
    // The operand is passed as finished text, so a constant and a column share one function.
    // Multiply and divide name the column before the operand, add and subtract after it.
    EXPECT_EQ(ColumnMathQuestion(moMultiply, "2", "Gamma", "Gamma"),
              QStringLiteral("Multiply the column 'Gamma' by 2 and place the result in column 'Gamma'?"));
    EXPECT_EQ(ColumnMathQuestion(moAdd, "column 'B'", "A", "C"),
              QStringLiteral("Add column 'B' to the column 'A' and place the result in column 'C'?"));
    EXPECT_EQ(ColumnMathQuestion(moSubtract, "1", "A", "C"),
              QStringLiteral("Subtract 1 from the column 'A' and place the result in column 'C'?"));
    EXPECT_EQ(ColumnMathQuestion(moDivide, "4", "A", "C"),
              QStringLiteral("Divide the column 'A' by 4 and place the result in column 'C'?"));
}

TEST_F(GridColumnTools, FilterEmptiesValuesBeyondTheTickedLimits)
{
    struct Case {
        const char *name;
        // Lower limit ticked, its value, upper limit ticked, its value. A limit that is not ticked
        // has no effect, whatever its number.
        TFilterLimits limits;
        QStringList out;
    } cases[] = {
        {"minimum 0 empties -1 only", {true, 0, false, 0}, {"", "0", "1", "text", "5"}},
        {"maximum 1 empties 5 only", {false, 0, true, 1}, {"-1", "0", "1", "text", ""}},
        {"both", {true, 0, true, 1}, {"", "0", "1", "text", ""}},
    };
    for (const Case &c : cases) {
        // A value equal to a limit stays: "0" survives a minimum of 0 and "1" a maximum of 1. Text
        // is no number and is left alone.
        auto grid = GridOfColumns({{"V", "-1", "0", "1", "text", "5"}});
        FilterValues(*grid, 0, c.limits);
        EXPECT_EQ(column(*grid, 0), c.out) << c.name;
    }
    EXPECT_EQ(FilterLimitsProblem({}), QStringLiteral("No filtering has been selected."));
    // Equal limits are refused like crossed ones, although a value of exactly 1 would pass both.
    // An empty answer means that the limits can be used.
    EXPECT_EQ(FilterLimitsProblem({true, 1, true, 1}),
              QStringLiteral("The High-Pass/Low-Stop filter is greater or equal to the Low-Pass/High-Stop filter."));
    EXPECT_TRUE(FilterLimitsProblem({true, 0, true, 1}).isEmpty());
}

TEST_F(GridColumnTools, StatisticsSkipTextAndTreatOneValueSoundly)
{
    // The mean of 1, 2 and 3 is 2 and the squares add up to 2. Divided by n - 1 = 2 that gives a
    // deviation of 1; dividing by n would give 0.8165.
    auto grid = GridOfColumns({{"Gamma", "1", "2", "x", "3", ""}});
    const TColumnStatistics stats = ColumnStatistics(*grid, 0);
    EXPECT_EQ(StatisticsTitle("Gamma"), QStringLiteral("'Gamma' Column Statistics"));
    EXPECT_EQ(StatisticsLines("Gamma", stats),
              (QStringList{"Column Name = Gamma", "Samples = 3", "Minimum = 1.0000", "Maximum = 3.0000",
                           "Sum     = 6.0000", "Mean    = 2.0000", "Standard Deviation = 1.0000"}));

    // With one sample n - 1 is 0, so the deviation has to be set to zero and not divided out.
    auto single = GridOfColumns({{"One", "7"}});
    const QStringList lines = StatisticsLines("One", ColumnStatistics(*single, 0));
    EXPECT_EQ(lines[5], QStringLiteral("Mean    = 7.0000"));
    EXPECT_EQ(lines[6], QStringLiteral("Standard Deviation = 0.0000"));

    auto none = GridOfColumns({{"None", "a", ""}});
    EXPECT_EQ(ColumnStatistics(*none, 0).Samples, 0);
}

TEST(GridColumnToolsGerman, StatisticsUseTheUsersSeparators)
{
    // "1.5" is 15 to a German page's save, its dot a thousands separator, and so
    // to every tool.
    test::ScopedLocale de(QStringLiteral("de_DE"));
    // Read the German way the cells are 1.5, 2.5, 15 and 1000.5, which add up to 1019.5. The
    // results use the decimal comma too, but no grouping.
    auto grid = GridOfColumns({{"G", "1,5", "2,5", "1.5", "1.000,5", "x"}});
    const QStringList lines = StatisticsLines("G", ColumnStatistics(*grid, 0));
    EXPECT_EQ(lines[1], QStringLiteral("Samples = 4"));
    EXPECT_EQ(lines[3], QStringLiteral("Maximum = 1000,5000"));
    EXPECT_EQ(lines[4], QStringLiteral("Sum     = 1019,5000"));
}

// ---- Every tool on every kind of page ----

// A point page, its cells as the grid shows them (a number of 1,000 and more
// with decimals grouped, as a typed or loaded cell with decimals shows it; NULL
// a null), and what each tool makes of its value column.
struct TToolPage {
    const char *Name;
    QStringList Depths;
    QStringList Values; // a depth every 1
    // Set per page so that values are cut at both ends; a filtered value reads as a null.
    TFilterLimits Filter;
    QStringList Filtered;
    QStringList Smoothed;   // into itself, a window of 3, 2 decimals
    QStringList TimesOne;   // into itself, 2 decimals
    // Nulls come last even though the order is descending.
    QStringList SortedDown; // by the values
    QStringList OwnDepths;  // resampled at the page's own step, 2 decimals
    // Half the step turns 5 depths into 9, and 9 into 17. A new depth between a number and a null
    // stays null.
    QStringList HalfInterpolated;
    // A depth midway between two rows takes the later one, so 0.5 reads the value at 1. Next to a
    // null the same rule decides: on the last page 1.5 takes the 10 at depth 2, while 3.5 takes
    // the null at 4.
    QStringList HalfClosest;
    int Samples;
    double Minimum;
    double Maximum;
};

// The same mark goes into a page and comes back from GridReadings, so a list can be both input and
// expected result. It has to stay above ToolPages, which copies it at start-up.
const QString N = test::NullCell;

// The results can be worked out by hand. Smoothing takes a row and its neighbours: on the second
// page (999.5 + 1,000.5 + 1,500.5) / 3 = 1166.83, while the first row has two values and gives
// 1000.00. On the last page a null adds nothing to the mean and stays null itself, so 10 and 20
// side by side both become 15. Results are written without grouping, but filtering and sorting
// leave the cells' own text, such as "1,000.5".
const TToolPage ToolPages[] = {
    {"values below 1,000",
     {"0", "1", "2", "3", "4"},
     {"10", "20", "30", "40", "50"},
     {true, 15, true, 35},
     {N, "20", "30", N, N},
     {"15.00", "20.00", "30.00", "40.00", "45.00"},
     {"10.00", "20.00", "30.00", "40.00", "50.00"},
     {"50", "40", "30", "20", "10"},
     {"0.00", "1.00", "2.00", "3.00", "4.00"},
     {"10.00", "15.00", "20.00", "25.00", "30.00", "35.00", "40.00", "45.00", "50.00"},
     {"10.00", "20.00", "20.00", "30.00", "30.00", "40.00", "40.00", "50.00", "50.00"},
     5, 10, 50},
    {"values and depths of 1,000 and more with decimals",
     {"1,000.5", "1,001.5", "1,002.5", "1,003.5", "1,004.5"},
     {"999.5", "1,000.5", "1,500.5", "2,000", "2,500.5"},
     {true, 1000, true, 1600},
     {N, "1,000.5", "1,500.5", N, N},
     {"1000.00", "1166.83", "1500.33", "2000.33", "2250.25"},
     {"999.50", "1000.50", "1500.50", "2000.00", "2500.50"},
     {"2,500.5", "2,000", "1,500.5", "1,000.5", "999.5"},
     {"1000.50", "1001.50", "1002.50", "1003.50", "1004.50"},
     {"999.50", "1000.00", "1000.50", "1250.50", "1500.50", "1750.25", "2000.00", "2250.25", "2500.50"},
     {"999.50", "1000.50", "1000.50", "1500.50", "1500.50", "2000.00", "2000.00", "2500.50", "2500.50"},
     5, 999.5, 2500.5},
    {"negative values",
     {"0", "1", "2", "3", "4"},
     {"-10", "-1,000.5", "-20.5", "-1,500", "-30"},
     {true, -1000, true, -15},
     {N, N, "-20.5", N, "-30"},
     {"-505.25", "-343.67", "-840.33", "-516.83", "-765.00"},
     {"-10.00", "-1000.50", "-20.50", "-1500.00", "-30.00"},
     {"-10", "-20.5", "-30", "-1,000.5", "-1,500"},
     {"0.00", "1.00", "2.00", "3.00", "4.00"},
     {"-10.00", "-505.25", "-1000.50", "-510.50", "-20.50", "-760.25", "-1500.00", "-765.00", "-30.00"},
     {"-10.00", "-1000.50", "-1000.50", "-20.50", "-20.50", "-1500.00", "-1500.00", "-30.00", "-30.00"},
     5, -1500, -10},
    {"null runs at the start, in the middle and at the end",
     {"0", "1", "2", "3", "4", "5", "6", "7", "8"},
     {N, N, "10", "20", N, N, "50", "60", N},
     {true, 15, true, 55},
     {N, N, N, "20", N, N, "50", N, N},
     {N, N, "15.00", "15.00", N, N, "55.00", "55.00", N},
     {N, N, "10.00", "20.00", N, N, "50.00", "60.00", N},
     {"60", "50", "20", "10", N, N, N, N, N},
     {"0.00", "1.00", "2.00", "3.00", "4.00", "5.00", "6.00", "7.00", "8.00"},
     {N, N, N, N, "10.00", "15.00", "20.00", N, N, N, N, N, "50.00", "55.00", "60.00", N, N},
     {N, N, N, "10.00", "10.00", "20.00", "20.00", N, N, N, N, "50.00", "50.00", "60.00", "60.00", N, N},
     4, 10, 60},
};

// Column 0 holds the depths and column 1 the values; the tools below rely on these positions.
std::unique_ptr<TBaseGridModel> toolPage(const TToolPage &page)
{
    return GridOfColumns({QStringList{"Depth"} + page.Depths, QStringList{"Value"} + page.Values});
}

TEST_F(GridColumnTools, EveryToolReadsEveryNumberAndKeepsEveryNull)
{
    const auto readings = test::GridReadings;
    for (const TToolPage &page : ToolPages) {
        SCOPED_TRACE(page.Name);
        auto grid = toolPage(page);
        FilterValues(*grid, 1, page.Filter);
        EXPECT_EQ(readings(*grid, 1), page.Filtered) << "filter";

        grid = toolPage(page);
        SmoothColumn(*grid, 1, 1, 1, 2);
        EXPECT_EQ(readings(*grid, 1), page.Smoothed) << "smooth";

        grid = toolPage(page);
        // Multiplying by 1 changes no value but rewrites the text, so "1,000.5" becomes "1000.50".
        ConstantMath(*grid, 1, 1, 1, moMultiply, 2);
        EXPECT_EQ(readings(*grid, 1), page.TimesOne) << "constant math";
        grid = toolPage(page);
        // Adding the column to itself and halving it comes back to the same numbers, so TimesOne
        // serves here as well. The doubled values fit in two decimals, so nothing is lost between
        // the two steps.
        ColumnMath(*grid, 1, 1, 1, moAdd, 2);
        ConstantMath(*grid, 1, 2, 1, moDivide, 2);
        EXPECT_EQ(readings(*grid, 1), page.TimesOne) << "column math";

        grid = toolPage(page);
        // Starts at row 1 to keep the title out of the sort; false in the key means descending.
        grid->SortRows({SortKey(1, false)}, 1, grid->RowCount() - 1, false);
        EXPECT_EQ(readings(*grid, 1), page.SortedDown) << "sort";

        grid = toolPage(page);
        const TColumnStatistics stats = ColumnStatistics(*grid, 1);
        EXPECT_EQ(stats.Samples, page.Samples) << "statistics";
        EXPECT_EQ(stats.Minimum, page.Minimum) << "statistics";
        EXPECT_EQ(stats.Maximum, page.Maximum) << "statistics";

        // The depths the resample proposes, read as the cells show them, fill
        // the depth column again and leave the values as they were.
        const TResampleOptions own = ProposedResample(*grid);
        EXPECT_EQ(own.Interval, 1) << "proposal";
        QString refusal;
        // The last depth is the start plus one step fewer than there are rows: 1000.5 + 4 = 1004.5
        // on the second page.
        const double end = own.Start + double(page.Depths.size() - 1);
        ASSERT_TRUE(FillColumn(*grid, 1, false, {own.Start, end, 1, 2}, refusal));
        EXPECT_EQ(readings(*grid, 0), page.OwnDepths) << "fill";
        // Compared with the original text and not with a two-decimal form, so the values were not
        // even rewritten.
        EXPECT_EQ(readings(*grid, 1), page.Values) << "fill";

        for (const bool closest : {false, true}) {
            const char *method = closest ? "closest point" : "interpolation";
            grid = toolPage(page);
            ASSERT_TRUE(ResampleData(*grid, false, {own.Start, 1, 2, closest}, refusal));
            // A resampled page ends with one empty row, hence the extra string. At the page's own
            // step the new depths meet the old ones, so both methods must give the same readings.
            EXPECT_EQ(readings(*grid, 0), page.OwnDepths + QStringList{""}) << method << " at the own step";
            EXPECT_EQ(readings(*grid, 1), page.TimesOne + QStringList{""}) << method << " at the own step";

            grid = toolPage(page);
            ASSERT_TRUE(ResampleData(*grid, false, {own.Start, 0.5, 2, closest}, refusal));
            EXPECT_EQ(readings(*grid, 1), (closest ? page.HalfClosest : page.HalfInterpolated) + QStringList{""})
                << method << " at half the step";
        }
    }
}

TEST_F(GridColumnTools, ResampleAtThePagesOwnStepKeepsEveryReadingAndNull)
{
    // 11 curves at 0.1 m over 0-199.9 m, whose steps counted from the start miss
    // the depths read from the cells by rounding errors; values past 1,000 shown
    // grouped; the first curve all null, the others with null runs at the start,
    // in the middle and at the end.
    constexpr int Rows = 2000;
    constexpr int Curves = 11;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Entry 0 is the depth column, so curve c sits at index c. The first list holds the cells as
    // typed, the second what the resample should write: two decimals and no grouping.
    std::vector<QStringList> columns(Curves + 1), expected(Curves + 1);
    columns[0] << "Depth";
    for (int i = 0; i < Rows; ++i) {
        columns[0] << QString::number(i / 10.0, 'f', 1);
        expected[0] << QString::number(i / 10.0, 'f', 2);
    }
    int nulls = 0;
    for (int c = 1; c <= Curves; ++c) {
        columns[size_t(c)] << QStringLiteral("C%1").arg(c);
        for (int i = 0; i < Rows; ++i) {
            // Curve 5, for example, is null in rows 0 to 49, in rows 100 to 199 of each 400, and
            // from row 1965 to the end. The runs grow with c, so the curves change between null
            // and value at different rows.
            const bool null =
                c == 1 || i < 10 * c || (i % 400 >= 100 && i % 400 < 100 + 20 * c) || i >= Rows - 7 * c;
            // Quarter steps are exact in binary and in two decimals, so the expected texts carry
            // no rounding of their own. Curve 5 reaches 1150 + 60 * 0.25 = 1165 in row 60.
            const double value = 900 + c * 50 + i * 0.25;
            columns[size_t(c)] << (null ? N : us.toString(value, 'f', 2));
            expected[size_t(c)] << (null ? N : QString::number(value, 'f', 2));
            nulls += null;
        }
    }
    // Guards the test data: without grouped numbers and long null runs the comparison below would
    // prove little.
    ASSERT_TRUE(columns[5].contains(QStringLiteral("1,165.00")));
    ASSERT_GT(nulls, 4000);
    for (const bool closest : {false, true}) {
        auto grid = GridOfColumns(columns);
        const TResampleOptions own = ProposedResample(*grid);
        EXPECT_EQ(own.Start, 0);
        QString refusal;
        // Uses the interval worked out from the cells and not a literal 0.1, since that is the
        // step a user would accept.
        ASSERT_TRUE(ResampleData(*grid, false, {own.Start, own.Interval, 2, closest}, refusal));
        for (int c = 0; c <= Curves; ++c)
            EXPECT_EQ(test::GridReadings(*grid, c), expected[size_t(c)] + QStringList{""})
                << (closest ? "closest point, column " : "interpolation, column ") << c;
    }
}

// ---- Resample ----

std::unique_ptr<TBaseGridModel> pointPage()
{
    // The text at depth 2 leaves a hole between 20 and 40, which the two methods treat
    // differently.
    return GridOfColumns({{"Depth", "0", "1", "2", "3"}, {"Value", "10", "20", "text", "40"}});
}

TEST_F(GridColumnTools, ResampleByBothMethodsOnThePointPage)
{
    // Interpolation passes over the text and runs from 20 at depth 1 to 40 at depth 3, giving 25
    // at 1.5 and 30 at 2. The closest point for 1.5 and 2 is the text row itself, so both stay
    // empty, while 2.5 goes to the later row and reads 40.
    struct Case {
        bool closest;
        QStringList values;
    } cases[] = {
        {false, {"10.0", "15.0", "20.0", "25.0", "30.0", "35.0", "40.0", ""}},
        {true, {"10.0", "20.0", "20.0", "", "", "40.0", "40.0", ""}},
    };
    for (const Case &c : cases) {
        auto grid = pointPage();
        QString refusal;
        ASSERT_TRUE(ResampleData(*grid, false, {0, 0.5, 1, c.closest}, refusal));
        EXPECT_EQ(column(*grid, 0), (QStringList{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", ""}));
        EXPECT_EQ(column(*grid, 1), c.values) << (c.closest ? "closest" : "interpolation");
        EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Value"));
    }
}

TEST_F(GridColumnTools, InterpolationBridgesARunOfEmptyCellsAndLeavesAnEmptyColumnEmpty)
{
    // From 10 at depth 0 to 50 at depth 4 the line rises by 10 a step, across empty and text cells
    // alike. Unlike these, the nulls in the table above are not bridged.
    auto grid = GridOfColumns({{"Depth", "0", "1", "2", "3", "4", "5"},
                               {"Gap", "10", "", "n/a", "", "50", "60"},
                               {"None", "x", "", "", "", "", ""}});
    QString refusal;
    ASSERT_TRUE(ResampleData(*grid, false, {0, 1, 1, false}, refusal));
    EXPECT_EQ(column(*grid, 1), (QStringList{"10.0", "20.0", "30.0", "40.0", "50.0", "60.0", ""}));
    EXPECT_EQ(column(*grid, 2), (QStringList{"", "", "", "", "", "", ""}));
}

TEST_F(GridColumnTools, ResampleFollowsElevationsDownward)
{
    auto grid = GridOfColumns({{"Elev", "100", "90", "80"}, {"V", "1", "2", "3"}});
    QString refusal;
    // The interval is given as a positive 5 although the elevations fall; the direction comes from
    // the data. 95 lies midway between 100 and 90 and so gives 1.5.
    ASSERT_TRUE(ResampleData(*grid, false, {100, 5, 1, false}, refusal));
    EXPECT_EQ(column(*grid, 0), (QStringList{"100.0", "95.0", "90.0", "85.0", "80.0", ""}));
    EXPECT_EQ(column(*grid, 1), (QStringList{"1.0", "1.5", "2.0", "2.5", "3.0", ""}));
}

TEST_F(GridColumnTools, ResampleOfAnIntervalPageChainsTheBases)
{
    auto grid = GridOfColumns({{"Top", "0", "2", "4"}, {"Base", "2", "4", "6"}, {"Value", "1", "3", "5"},
                           {"Sample Date", "3/4/2021", "3/5/2021", "3/6/2021"}});
    QString refusal;
    // Values are interpolated between the tops: 1 at 0 and 3 at 2 give 2 at 1. A new base is the
    // next top, and the last one is its own top plus the interval, 4 + 1 = 5. The dates are not
    // numbers to interpolate, so that column is emptied under its title.
    ASSERT_TRUE(ResampleData(*grid, true, {0, 1, 1, false}, refusal));
    EXPECT_EQ(column(*grid, 0), (QStringList{"0.0", "1.0", "2.0", "3.0", "4.0", ""}));
    EXPECT_EQ(column(*grid, 1), (QStringList{"1.0", "2.0", "3.0", "4.0", "5.0", ""}));
    EXPECT_EQ(column(*grid, 2), (QStringList{"1.0", "2.0", "3.0", "4.0", "5.0", ""}));
    EXPECT_EQ(column(*grid, 3), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(grid->Cells(3, 0), QStringLiteral("Sample Date"));
}

TEST_F(GridColumnTools, ResampleProposalsAndRefusals)
{
    // The proposal takes the step between the first two depths, 4 and 4, and so offers 0, which
    // ResampleData turns down below.
    auto same = GridOfColumns({{"Depth", "4", "4", "5"}, {"V", "1", "2", "3"}});
    const TResampleOptions proposed = ProposedResample(*same);
    EXPECT_EQ(proposed.Start, 4);
    EXPECT_EQ(proposed.Interval, 0);
    EXPECT_EQ(proposed.Decimals, 2);

    // Without a readable depth the proposal falls back on start 0 and step 1.
    auto lone = GridOfColumns({{"Depth", "abc"}});
    EXPECT_EQ(ProposedResample(*lone).Start, 0);
    EXPECT_EQ(ProposedResample(*lone).Interval, 1);

    struct Case {
        const char *name;
        // Over depths 0 to 1000 a step of 0.000001 would need 1,000,000,000 rows against a limit
        // of 1,000,000.
        TResampleOptions options;
        QString refusalPart;
    } cases[] = {
        {"a zero interval would never end", {4, 0, 2, false}, QStringLiteral("The interval cannot be 0.")},
        {"a tiny interval would make a billion rows", {0, 0.000001, 2, false}, QStringLiteral("at most 1,000,000")},
    };
    for (const Case &c : cases) {
        auto grid = GridOfColumns({{"Depth", "0", "500", "1000"}, {"V", "1", "2", "3"}});
        QString refusal;
        EXPECT_FALSE(ResampleData(*grid, false, c.options, refusal)) << c.name;
        EXPECT_TRUE(refusal.contains(c.refusalPart)) << c.name << ": " << qPrintable(refusal);
        // A refusal has to come before the first write: the cells and the modified flag are as
        // they were.
        EXPECT_EQ(column(*grid, 0), (QStringList{"0", "500", "1000"})) << c.name;
        EXPECT_FALSE(grid->Modified()) << c.name;
    }
}

TEST_F(GridColumnTools, ResampleFromBeyondTheDataLeavesTitlesOnly)
{
    auto grid = pointPage();
    QString refusal;
    // The deepest row is at 3, so no new depth falls within the data. This counts as success, not
    // as a refusal, and the old rows are gone.
    ASSERT_TRUE(ResampleData(*grid, false, {10, 1, 1, false}, refusal));
    EXPECT_EQ(column(*grid, 0), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(column(*grid, 1), (QStringList{"", "", "", "", ""}));
}

// ---- Smooth ----

TEST_F(GridColumnTools, SmoothAveragesTheWindowThatExists)
{
    // With one row on each side, the first of 1, 2, 3, 4 has one neighbour and gives (1 + 2) / 2 =
    // 1.5. A text cell counts neither in the sum nor in the divisor, so the 3 beside it becomes (3
    // + 5) / 2 = 4, and its own output is empty.
    struct Case {
        const char *name;
        QStringList input;
        QStringList out;
    } cases[] = {
        {"the ends average two rows", {"1", "2", "3", "4"}, {"1.5", "2.0", "3.0", "3.5"}},
        {"a text cell is left out of its neighbours' means", {"1", "x", "3", "5"}, {"1.0", "", "4.0", "4.0"}},
    };
    for (const Case &c : cases) {
        QStringList in{"In"};
        in += c.input;
        auto grid = GridOfColumns({in, {"Out", "o", "o", "o", "o"}});
        EXPECT_TRUE(SmoothColumn(*grid, 0, 1, 1, 1)) << c.name;
        EXPECT_EQ(column(*grid, 1), c.out) << c.name;
        EXPECT_EQ(column(*grid, 0), c.input) << c.name;
    }
}

TEST_F(GridColumnTools, SmoothIntoItsOwnColumnUsesTheOldValues)
{
    auto grid = GridOfColumns({{"V", "0", "3", "6", "9", "12"}});
    // Two rows on each side: the second cell is (0 + 3 + 6 + 9) / 4 = 4.5. Had the first cell's
    // new 3 been read in place of its old 0, it would be 5.25, so the results must not feed back
    // into the window.
    EXPECT_TRUE(SmoothColumn(*grid, 0, 0, 2, 1));
    EXPECT_EQ(column(*grid, 0), (QStringList{"3.0", "4.5", "6.0", "7.5", "9.0"}));
}

TEST_F(GridColumnTools, SmoothWithoutNumbersLeavesTheGrid)
{
    auto grid = GridOfColumns({{"V", "a", ""}, {"Out", "keep", "keep"}});
    // Nothing to average means nothing written, whereas ColumnMath without a pair empties its
    // output.
    EXPECT_FALSE(SmoothColumn(*grid, 0, 1, 1, 2));
    EXPECT_EQ(column(*grid, 1), (QStringList{"keep", "keep"}));
}

} // namespace
} // namespace wm
