/*
 * Checks how rows of an input block are copied into a page grid, through the import call alone.
 * One test lets an import succeed and fixes where the rows land and where the grid ends; the other
 * has two imports refused on the same grid and shows that it kept its old rows. Both build grid
 * and block with shared helpers whose cell texts carry their row number, so a misplaced row shows
 * by its text.
 */
#include "exchange/text/import_to_grid.h"

#include "dataeditor/base_grid_model.h"
#include "exchange/text/column_block_readers.h"

#include <gtest/gtest.h>

namespace wm {
namespace {

// A page grid titled Depth, Value with rows "old <n>" below.
void fillPage(TBaseGridModel &grid, int dataRows)
{
    grid.SetColCount(2);
    grid.SetRowCount(dataRows + 1);
    grid.SetCells(0, 0, QStringLiteral("Depth"));
    grid.SetCells(1, 0, QStringLiteral("Value"));
    for (int r = 1; r <= dataRows; ++r) {
        grid.SetCells(0, r, QStringLiteral("old %1").arg(r));
        grid.SetCells(1, r, QStringLiteral("v%1").arg(r));
    }
}

// A block of rows "<r>", "x<r>", "y<r>" for fields A, B, C.
void fillBlock(TInputBlock &block, int rows)
{
    block.ColTitles = {"A", "B", "C"};
    block.ColCount = 3;
    for (int r = 0; r < rows; ++r)
        block.AddRow({QString::number(r), QStringLiteral("x%1").arg(r), QStringLiteral("y%1").arg(r)});
}

TEST(ImportToGridTest, RowsLandFromTheStartRowAndTheGridEndsAfterThem)
{
    TBaseGridModel grid;
    fillPage(grid, 50);
    TInputBlock block;
    fillBlock(block, 12);
    QString problem;
    // Field C feeds Depth, field A feeds nothing, B feeds nothing: Value gets empty cells.
    ASSERT_TRUE(ImportToGrid(block, {"", "", "depth"}, 2, 5, grid, problem)) << problem.toStdString();
    // Twelve rows less the two skipped leave ten, which fill rows 5 to 14; old rows 15 to 50 are
    // gone.
    EXPECT_EQ(grid.RowCount(), 15);
    EXPECT_EQ(grid.Cells(0, 4), QStringLiteral("old 4"));
    EXPECT_EQ(grid.Cells(1, 4), QStringLiteral("v4"));
    EXPECT_EQ(grid.Cells(0, 5), QStringLiteral("y2")) << "the two skipped rows are not imported";
    EXPECT_EQ(grid.Cells(1, 5), QString());
    EXPECT_EQ(grid.Cells(0, 14), QStringLiteral("y11"));
}

TEST(ImportToGridTest, AnUnmappedFirstColumnOrAnOversizedBlockLeavesThePageAsItWas)
{
    TBaseGridModel grid;
    fillPage(grid, 3);
    TInputBlock block;
    fillBlock(block, 4);
    QString problem;
    EXPECT_FALSE(ImportToGrid(block, {"Value"}, 0, 1, grid, problem));
    EXPECT_EQ(problem, QStringLiteral("You must map a field for the first column \"Depth\"."));

    // Two columns of MaxCells / 2 rows use up the cell limit, so four rows starting there exceed
    // it.
    const int rows = int(TBaseGridModel::MaxCells / 2);
    EXPECT_FALSE(ImportToGrid(block, {"Depth"}, 0, rows, grid, problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("limit"))) << problem.toStdString();
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cells(0, 3), QStringLiteral("old 3"));
}

} // namespace
} // namespace wm
