#pragma once
// Small grid models for the row and column tool tests, built from and read back
// as columns of text.
#include "dataeditor/base_grid_model.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace wm::test {

// A cell written as a row of its column's table without a value (the grid's
// empty row mark), and read back so by GridReadings.
inline const QString NullCell = QStringLiteral("NULL");

// A grid from its columns: each column its title and then its cells (NullCell a
// null); shorter columns end in empty cells. Not modified.
inline std::unique_ptr<TBaseGridModel> GridOfColumns(const std::vector<QStringList> &columns)
{
    auto grid = std::make_unique<TBaseGridModel>();
    grid->SetColCount(int(columns.size()));
    int rows = 0;
    for (const QStringList &column : columns)
        rows = std::max(rows, int(column.size()));
    grid->SetRowCount(rows);
    for (int c = 0; c < int(columns.size()); ++c)
        for (int r = 0; r < columns[size_t(c)].size(); ++r)
            if (columns[size_t(c)][r] == NullCell)
                grid->SetEmptyRowCell(c, r);
            else
                grid->SetCells(c, r, columns[size_t(c)][r]);
    grid->SetModified(false);
    return grid;
}

// The data cells of one column, its title left out.
inline QStringList GridColumn(const TBaseGridModel &grid, int col)
{
    QStringList out;
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r)
        out << grid.Cells(col, r);
    return out;
}

// The same with a null shown as NullCell.
inline QStringList GridReadings(const TBaseGridModel &grid, int col)
{
    QStringList out;
    for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r)
        out << (grid.CellIsEmptyRow(col, r) ? NullCell : grid.Cells(col, r));
    return out;
}

} // namespace wm::test
