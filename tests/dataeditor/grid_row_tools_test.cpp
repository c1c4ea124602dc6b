/*
 * Checks the row tools of the data editor against small grids built in memory. gridOf turns
 * "|"-joined strings into a model and rowsOf reads the data rows back in the same form, so a test
 * can state the whole grid after a tool has run as a few strings. Row 0 holds the titles, so data
 * row n is grid row n and RowCount is one more than the number of data rows.
 */
#include "dataeditor/grid_row_tools.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// A grid of one title row and the given data rows, each row's cells separated by
// "|"; the rows of a grid read back the same way.
std::unique_ptr<TBaseGridModel> gridOf(int cols, const QStringList &rows)
{
    auto grid = std::make_unique<TBaseGridModel>();
    grid->SetColCount(cols);
    grid->SetRowCount(int(rows.size()) + 1);
    for (int c = 0; c < cols; ++c)
        grid->SetCells(c, 0, QStringLiteral("T%1").arg(c));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(QLatin1Char('|'));
        // A row with fewer cells than cols leaves the rest unset, and cells beyond cols are
        // dropped.
        for (int c = 0; c < cols && c < cells.size(); ++c)
            grid->SetCells(c, r + 1, cells[c]);
    }
    // Starts the grid as unmodified after the writes above, so that a later Modified() tells only
    // what the tool under test did.
    grid->SetModified(false);
    return grid;
}

// Reading starts at row 1, so titles never appear in the result. An empty row of two columns reads
// as "|", one of a single column as an empty string.
QStringList rowsOf(const TBaseGridModel &grid)
{
    QStringList out;
    for (int r = 1; r < grid.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells << grid.Cells(c, r);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// arg replaces both places of %1, so i = 3 gives "3|v3".
QStringList tenRows()
{
    QStringList rows;
    for (int i = 1; i <= 10; ++i)
        rows << QStringLiteral("%1|v%1").arg(i);
    return rows;
}

TEST(GridRowTools, AppendProposesTheSelectionHeightOrFifty)
{
    // Equal top and bottom rows count as no selection and give 50; rows 3 to 7 give 7 - 3 + 1 = 5.
    EXPECT_EQ(ProposedAppendCount(4, 4), 50);
    EXPECT_EQ(ProposedAppendCount(3, 7), 5);
    auto grid = gridOf(2, {QStringLiteral("1|a")});
    AppendRows(*grid, 3);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(rowsOf(*grid), (QStringList{"1|a", "|", "|", "|"}));
}

TEST(GridRowTools, InsertAndDeleteMoveTheRowsBelow)
{
    // Each case acts on a fresh grid of three data rows, and returned is the row number the tool
    // hands back. A start of 0 is the title row, which must stay: deleting 2 rows from 0 takes
    // only row 1. Deleting leaves one empty row at the end, so removing 1 of 3 rows still gives 3.
    struct Case {
        const char *name;
        std::function<int(TBaseGridModel &)> act;
        int returned;
        QStringList rows;
    } cases[] = {
        {"insert two before row 2 leaves them empty and shifts the rest",
         [](TBaseGridModel &g) { return InsertRows(g, 2, 2); }, 2,
         {"1|a", "|", "|", "2|b", "3|c"}},
        {"insert above the first data row starts at it",
         [](TBaseGridModel &g) { return InsertRows(g, 0, 1); }, 1, {"|", "1|a", "2|b", "3|c"}},
        {"insert after the last row only adds rows", [](TBaseGridModel &g) { return InsertRows(g, 4, 2); }, 4,
         {"1|a", "2|b", "3|c", "|", "|"}},
        {"delete one in the middle: the row above becomes current, one empty row at the end",
         [](TBaseGridModel &g) { return DeleteRows(g, 2, 1); }, 1, {"1|a", "3|c", "|"}},
        {"delete from above the first data row shortens the count",
         [](TBaseGridModel &g) { return DeleteRows(g, 0, 2); }, 1, {"2|b", "3|c", "|"}},
        {"delete beyond the end is cut to the rows there", [](TBaseGridModel &g) { return DeleteRows(g, 3, 9); }, 2,
         {"1|a", "2|b", "|"}},
        {"delete of no row changes nothing", [](TBaseGridModel &g) { return DeleteRows(g, 2, 0); }, 2,
         {"1|a", "2|b", "3|c"}},
    };
    for (const Case &c : cases) {
        auto grid = gridOf(2, {QStringLiteral("1|a"), QStringLiteral("2|b"), QStringLiteral("3|c")});
        EXPECT_EQ(c.act(*grid), c.returned) << c.name;
        EXPECT_EQ(rowsOf(*grid), c.rows) << c.name;
        EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("T0")) << c.name;
    }
}

TEST(GridRowTools, DeleteThreeOfTenLeavesEightDataRowsTheLastEmpty)
{
    auto grid = gridOf(2, tenRows());
    // Rows 3, 4 and 5 go, which leaves 7 filled rows and the empty one. The list counts from 0, so
    // rows[2] is grid row 3, now holding the old row 6.
    DeleteRows(*grid, 3, 3);
    const QStringList rows = rowsOf(*grid);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[1], QStringLiteral("2|v2"));
    EXPECT_EQ(rows[2], QStringLiteral("6|v6"));
    EXPECT_EQ(rows[6], QStringLiteral("10|v10"));
    EXPECT_EQ(rows[7], QStringLiteral("|"));
}

TEST(GridRowTools, ManyRowsMoveInOneModelReset)
{
    QStringList rows;
    for (int i = 0; i < 2000; ++i)
        rows << QString::number(i);
    auto grid = gridOf(1, rows);
    int resets = 0, changes = 0;
    // Connected only after gridOf has filled the grid, so the counters see nothing of the setup.
    QObject::connect(grid.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(grid.get(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    QObject::connect(grid.get(), &QAbstractItemModel::rowsInserted, [&] { ++changes; });
    InsertRows(*grid, 1, 500);
    // Takes out exactly the 500 rows just inserted, so the values are back in rows 1 to 2000, and
    // two calls make two resets.
    DeleteRows(*grid, 1, 500);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("0"));
    EXPECT_EQ(grid->Cells(0, 2000), QStringLiteral("1999"));
}

TEST(GridRowTools, GoToIsHeldWithinTheDataRows)
{
    auto grid = gridOf(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(GoToRow(*grid, 99), 3);
    EXPECT_EQ(GoToRow(*grid, 0), 1);
    EXPECT_EQ(GoToRow(*grid, 2), 2);
}

TEST(GridRowTools, FillWritesARegularSeriesUpwards)
{
    // The series is given as start, end, interval and decimals. It runs to the first value at or
    // past the end: 0 to 10 by 3 gives 0, 3, 6, 9, 12. With start 10 and end 0 the distance still
    // counts as 10, so an interval of 5 gives three values, and the other two of the five rows
    // stay empty.
    struct Case {
        const char *name;
        TFillSeries series;
        bool intervalPage;
        QStringList rows;
    } cases[] = {
        {"interval 3 overshoots the end", {0, 10, 3, 0}, false, {"0|", "3|", "6|", "9|", "12|"}},
        {"interval 2.5 ends on the end", {0, 10, 2.5, 1}, false, {"0.0|", "2.5|", "5.0|", "7.5|", "10.0|"}},
        {"an interval page gets each base as the next top", {0, 10, 3, 0}, true,
         {"0|3", "3|6", "6|9", "9|12", "12|15"}},
        {"start above end still counts up from the start", {10, 0, 5, 0}, false, {"10|", "15|", "20|", "|", "|"}},
        {"a negative interval counts by its size", {0, 2, -1, 0}, false, {"0|", "1|", "2|", "|", "|"}},
    };
    for (const Case &c : cases) {
        auto grid = gridOf(2, {QString(), QString(), QString(), QString(), QString()});
        QString refusal;
        ASSERT_TRUE(FillColumn(*grid, 1, c.intervalPage, c.series, refusal)) << c.name;
        EXPECT_EQ(rowsOf(*grid), c.rows) << c.name;
    }
}

TEST(GridRowTools, FillFromALaterRowGrowsTheGrid)
{
    auto grid = gridOf(1, {"a", "b", "c", "d"});
    QString refusal;
    // Six values from row 4 fill rows 4 to 9, overwriting "d"; with the title row that makes 10.
    ASSERT_TRUE(FillColumn(*grid, 4, false, {0, 5, 1, 0}, refusal));
    EXPECT_EQ(grid->RowCount(), 10);
    EXPECT_EQ(rowsOf(*grid), (QStringList{"a", "b", "c", "0", "1", "2", "3", "4", "5"}));
}

TEST(GridRowTools, FillIsRefusedBeforeAnythingChanges)
{
    // 0 to 1000 by 0.000001 asks for about a thousand million values; the expected text stops
    // short of the last digit, so it holds for a count ending in 000 or 001.
    struct Case {
        const char *name;
        TFillSeries series;
        QString refusalPart;
    } cases[] = {
        {"a tiny interval over a long range", {0, 1000, 0.000001, 6}, QStringLiteral("make 1,000,000,00")},
        {"one row above the limit", {0, 1000000, 1, 0}, QStringLiteral("1,000,001 rows")},
        {"no interval", {0, 10, 0, 0}, QStringLiteral("The interval cannot be 0.")},
    };
    // The refusal writes its counts with the thousands separators of the locale, so the commas
    // expected above need en_US.
    test::ScopedLocale us(QStringLiteral("en_US"));
    for (const Case &c : cases) {
        auto grid = gridOf(1, {QStringLiteral("x")});
        QString refusal;
        EXPECT_FALSE(FillColumn(*grid, 1, false, c.series, refusal)) << c.name;
        EXPECT_TRUE(refusal.contains(c.refusalPart)) << c.name << ": " << qPrintable(refusal);
        EXPECT_EQ(grid->RowCount(), 2) << c.name;
        EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("x")) << c.name;
        EXPECT_FALSE(grid->Modified()) << c.name;
    }
    // 0 to 999,999 by 1 is exactly 1,000,000 values, the largest count allowed; the refused case
    // above has one more.
    EXPECT_EQ(FillValueCount({0, 999999, 1, 0}), MaxToolRows);
}

TEST(GridRowTools, SortKeyIsOneNumericKey)
{
    const TSortCol key = SortKey(3, false);
    EXPECT_EQ(key.ColIndex, 3);
    EXPECT_FALSE(key.IsAscending);
    EXPECT_TRUE(key.IsNumeric);
}

} // namespace
} // namespace wm
