#include "dataeditor/grid_column_tools.h"
#include "dataeditor/grid_row_tools.h"

#include "grid_columns.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

using test::GridOfColumns;
const auto column = test::GridColumn;

class GridColumnTools : public ::testing::Test {
protected:
    test::ScopedLocale locale{QStringLiteral("en_US")};
};

TEST_F(GridColumnTools, ConstantMathRewritesNumbersAndEmptiesTheRest)
{
    auto grid = GridOfColumns({{"Value", "1.5", "", "abc", "-2"}});
    EXPECT_TRUE(ConstantMath(*grid, 0, 2, 0, moMultiply, 3));
    EXPECT_EQ(column(*grid, 0), (QStringList{"3.000", "", "", "-4.000"}));
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Value"));
}

TEST_F(GridColumnTools, ColumnMathOperatorsAndMissingOperands)
{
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
        auto grid = GridOfColumns({{"A", "5", "x", "", "2"}, {"B", "2", "1", "3", "0"}, {"Out", "o", "o", "o", "o"}});
        EXPECT_TRUE(ColumnMath(*grid, 0, 1, 2, c.op, 1)) << MathOpText(c.op).toStdString();
        EXPECT_EQ(column(*grid, 2), c.out) << MathOpText(c.op).toStdString();
        EXPECT_EQ(column(*grid, 0), (QStringList{"5", "x", "", "2"}));
    }
}

TEST_F(GridColumnTools, ColumnMathWithoutAnyPairIsFalse)
{
    auto grid = GridOfColumns({{"A", "1", "", "t"}, {"B", "", "2", "3"}});
    EXPECT_FALSE(ColumnMath(*grid, 0, 1, 1, moAdd, 2));
    EXPECT_EQ(column(*grid, 1), (QStringList{"", "", ""}));
    EXPECT_FALSE(grid->Modified());
}

TEST_F(GridColumnTools, ColumnMathQuestions)
{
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
        TFilterLimits limits;
        QStringList out;
    } cases[] = {
        {"minimum 0 empties -1 only", {true, 0, false, 0}, {"", "0", "1", "text", "5"}},
        {"maximum 1 empties 5 only", {false, 0, true, 1}, {"-1", "0", "1", "text", ""}},
        {"both", {true, 0, true, 1}, {"", "0", "1", "text", ""}},
    };
    for (const Case &c : cases) {
        auto grid = GridOfColumns({{"V", "-1", "0", "1", "text", "5"}});
        FilterValues(*grid, 0, c.limits);
        EXPECT_EQ(column(*grid, 0), c.out) << c.name;
    }
    EXPECT_EQ(FilterLimitsProblem({}), QStringLiteral("No filtering has been selected."));
    EXPECT_EQ(FilterLimitsProblem({true, 1, true, 1}),
              QStringLiteral("The High-Pass/Low-Stop filter is greater or equal to the Low-Pass/High-Stop filter."));
    EXPECT_TRUE(FilterLimitsProblem({true, 0, true, 1}).isEmpty());
}

TEST_F(GridColumnTools, StatisticsSkipTextAndTreatOneValueSoundly)
{
    auto grid = GridOfColumns({{"Gamma", "1", "2", "x", "3", ""}});
    const TColumnStatistics stats = ColumnStatistics(*grid, 0);
    EXPECT_EQ(StatisticsTitle("Gamma"), QStringLiteral("'Gamma' Column Statistics"));
    EXPECT_EQ(StatisticsLines("Gamma", stats),
              (QStringList{"Column Name = Gamma", "Samples = 3", "Minimum = 1.0000", "Maximum = 3.0000",
                           "Sum     = 6.0000", "Mean    = 2.0000", "Standard Deviation = 1.0000"}));

    auto single = GridOfColumns({{"One", "7"}});
    const QStringList lines = StatisticsLines("One", ColumnStatistics(*single, 0));
    EXPECT_EQ(lines[5], QStringLiteral("Mean    = 7.0000"));
    EXPECT_EQ(lines[6], QStringLiteral("Standard Deviation = 0.0000"));

    auto none = GridOfColumns({{"None", "a", ""}});
    EXPECT_EQ(ColumnStatistics(*none, 0).Samples, 0);
}

TEST(GridColumnToolsGerman, StatisticsUseTheUsersSeparator)
{
    test::ScopedLocale de(QStringLiteral("de_DE"));
    auto grid = GridOfColumns({{"G", "1,5", "2,5", "1.5"}});
    const QStringList lines = StatisticsLines("G", ColumnStatistics(*grid, 0));
    EXPECT_EQ(lines[1], QStringLiteral("Samples = 2"));
    EXPECT_EQ(lines[4], QStringLiteral("Sum     = 4,0000"));
    EXPECT_EQ(lines[6], QStringLiteral("Standard Deviation = 0,7071"));
}

// ---- Resample ----

std::unique_ptr<TBaseGridModel> pointPage()
{
    return GridOfColumns({{"Depth", "0", "1", "2", "3"}, {"Value", "10", "20", "text", "40"}});
}

TEST_F(GridColumnTools, ResampleByBothMethodsOnThePointPage)
{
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
    ASSERT_TRUE(ResampleData(*grid, false, {100, 5, 1, false}, refusal));
    EXPECT_EQ(column(*grid, 0), (QStringList{"100.0", "95.0", "90.0", "85.0", "80.0", ""}));
    EXPECT_EQ(column(*grid, 1), (QStringList{"1.0", "1.5", "2.0", "2.5", "3.0", ""}));
}

TEST_F(GridColumnTools, ResampleOfAnIntervalPageChainsTheBases)
{
    auto grid = GridOfColumns({{"Top", "0", "2", "4"}, {"Base", "2", "4", "6"}, {"Value", "1", "3", "5"},
                           {"Sample Date", "3/4/2021", "3/5/2021", "3/6/2021"}});
    QString refusal;
    ASSERT_TRUE(ResampleData(*grid, true, {0, 1, 1, false}, refusal));
    EXPECT_EQ(column(*grid, 0), (QStringList{"0.0", "1.0", "2.0", "3.0", "4.0", ""}));
    EXPECT_EQ(column(*grid, 1), (QStringList{"1.0", "2.0", "3.0", "4.0", "5.0", ""}));
    EXPECT_EQ(column(*grid, 2), (QStringList{"1.0", "2.0", "3.0", "4.0", "5.0", ""}));
    EXPECT_EQ(column(*grid, 3), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(grid->Cells(3, 0), QStringLiteral("Sample Date"));
}

TEST_F(GridColumnTools, ResampleProposalsAndRefusals)
{
    auto same = GridOfColumns({{"Depth", "4", "4", "5"}, {"V", "1", "2", "3"}});
    const TResampleOptions proposed = ProposedResample(*same);
    EXPECT_EQ(proposed.Start, 4);
    EXPECT_EQ(proposed.Interval, 0);
    EXPECT_EQ(proposed.Decimals, 2);

    auto lone = GridOfColumns({{"Depth", "abc"}});
    EXPECT_EQ(ProposedResample(*lone).Start, 0);
    EXPECT_EQ(ProposedResample(*lone).Interval, 1);

    struct Case {
        const char *name;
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
        EXPECT_EQ(column(*grid, 0), (QStringList{"0", "500", "1000"})) << c.name;
        EXPECT_FALSE(grid->Modified()) << c.name;
    }
}

TEST_F(GridColumnTools, ResampleFromBeyondTheDataLeavesTitlesOnly)
{
    auto grid = pointPage();
    QString refusal;
    ASSERT_TRUE(ResampleData(*grid, false, {10, 1, 1, false}, refusal));
    EXPECT_EQ(column(*grid, 0), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(column(*grid, 1), (QStringList{"", "", "", "", ""}));
}

// ---- Smooth ----

TEST_F(GridColumnTools, SmoothAveragesTheWindowThatExists)
{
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
    EXPECT_TRUE(SmoothColumn(*grid, 0, 0, 2, 1));
    EXPECT_EQ(column(*grid, 0), (QStringList{"3.0", "4.5", "6.0", "7.5", "9.0"}));
}

TEST_F(GridColumnTools, SmoothWithoutNumbersLeavesTheGrid)
{
    auto grid = GridOfColumns({{"V", "a", ""}, {"Out", "keep", "keep"}});
    EXPECT_FALSE(SmoothColumn(*grid, 0, 1, 1, 2));
    EXPECT_EQ(column(*grid, 1), (QStringList{"keep", "keep"}));
}

} // namespace
} // namespace wm
