/*
 * Resolves which source field feeds each grid column, works out the size the grid would reach, and
 * only then resizes the grid and copies the text cells across. Both refusals return before the
 * first write, which is what leaves the grid untouched on failure.
 */
#include "exchange/text/import_to_grid.h"

#include "dataeditor/base_grid_model.h"
#include "exchange/text/column_block_readers.h"

#include <vector>

namespace wm {

bool ImportToGrid(const TInputBlock &block, const QStringList &fieldTargets, int skipRows, int startRow,
                  TBaseGridModel &grid, QString &problem)
{
    problem.clear();
    const int cols = grid.ColCount();
    // source[c] is the index of the field feeding grid column c, or -1 for none; when two fields
    // name the same column, the first one wins.
    std::vector<int> source(size_t(std::max(cols, 0)), -1);
    for (int c = 0; c < cols; ++c) {
        const QString title = grid.Cells(c, 0);
        for (int f = 0; f < fieldTargets.size(); ++f) {
            if (!fieldTargets.at(f).isEmpty() && fieldTargets.at(f).compare(title, Qt::CaseInsensitive) == 0) {
                source[size_t(c)] = f;
                break;
            }
        }
    }
    if (cols == 0 || source[0] < 0) {
        problem = QStringLiteral("You must map a field for the first column \"%1\".")
                      .arg(cols == 0 ? QString() : grid.Cells(0, 0));
        return false;
    }
    skipRows = std::max(skipRows, 0);
    startRow = std::max(startRow, 1);
    const int rows = std::max(block.LineCount() - skipRows, 0);
    // Row 0 holds the titles, so startRow 1 with 10 rows makes 11. The sum and its product with
    // cols are taken in 64 bits because either could overflow an int.
    const qint64 rowCount = qint64(startRow) + rows;
    if (rowCount > INT_MAX || rowCount * cols > TBaseGridModel::MaxCells) {
        problem = QStringLiteral("The %1 rows from row %2 on would make the grid larger than its limit of %3 cells; "
                                 "nothing was imported.")
                      .arg(rows)
                      .arg(startRow)
                      .arg(TBaseGridModel::MaxCells);
        return false;
    }
    TBaseGridModel::TUpdate update(grid);
    grid.SetRowCount(int(rowCount));
    for (int k = 0; k < rows; ++k) {
        for (int c = 0; c < cols; ++c) {
            const int f = source[size_t(c)];
            grid.SetCells(c, startRow + k, f < 0 ? QString() : block.Cell(skipRows + k, f));
        }
    }
    return true;
}

} // namespace wm
