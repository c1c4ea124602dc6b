/*
 * Adds, inserts and deletes rows of a grid, clamps a row jump and fills the first column with a
 * regular series. The functions that change the grid check their arguments first and open one
 * update only when there is work, so a refused or empty request leaves the grid as it was.
 * FillColumn relies on FillValueCount for both its limit check and its loop length.
 */
#include "dataeditor/grid_row_tools.h"

#include "dataeditor/grid_tool_numbers.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace wm {

namespace {

constexpr int FirstDataRow = TBaseGridModel::FixedRows;

// A row taken away leaves nothing behind: no cell of it is any table's row.
void clearRow(TBaseGridModel &grid, int row)
{
    for (int c = 0; c < grid.ColCount(); ++c)
        grid.ClearCell(c, row);
}

} // namespace

int ProposedAppendCount(int selectionTop, int selectionBottom)
{
    // Both ends count, so rows 3 to 7 propose 5; a single selected row proposes 50, and a reversed
    // selection gives at least 1.
    const int height = selectionBottom - selectionTop + 1;
    return height == 1 ? 50 : std::max(height, 1);
}

void AppendRows(TBaseGridModel &grid, int count)
{
    if (count <= 0)
        return;
    TBaseGridModel::TUpdate update(grid);
    // The sum is made in 64 bits, since an int could overflow before the cap applies.
    grid.SetRowCount(int(std::min<qint64>(qint64(grid.RowCount()) + count, INT_MAX)));
}

int InsertRows(TBaseGridModel &grid, int start, int count)
{
    start = std::max(start, FirstDataRow);
    if (count <= 0)
        return start;
    TBaseGridModel::TUpdate update(grid);
    grid.SetRowCount(int(std::min<qint64>(qint64(grid.RowCount()) + count, INT_MAX)));
    // Runs from the bottom up so no row is overwritten before it has moved: 2 rows at row 5 of 10
    // take 9 to 11 first, 5 to 7 last.
    for (int r = grid.RowCount() - 1; r >= start + count; --r)
        grid.MoveRowCells(r - count, r);
    return start;
}

int DeleteRows(TBaseGridModel &grid, int start, int count)
{
    if (start < FirstDataRow) {
        // The part of the range inside the fixed rows is dropped, not shifted onto data rows below
        // it.
        count -= FirstDataRow - start;
        start = FirstDataRow;
    }
    const int rows = grid.RowCount();
    count = std::min(count, rows - start);
    if (count <= 0)
        return start;
    TBaseGridModel::TUpdate update(grid);
    for (int r = start; r + count < rows; ++r)
        grid.MoveRowCells(r + count, r);
    for (int r = rows - count; r < rows; ++r)
        clearRow(grid, r);
    const int current = std::max(FirstDataRow, std::min(start, rows - count) - 1);
    // One blank row stays below the data: deleting 3 rows at row 4 of 10 leaves 8 rows, with row 3
    // current.
    grid.SetRowCount(std::max(TBaseGridModel::FixedRows, rows - count) + 1);
    return current;
}

int GoToRow(const TBaseGridModel &grid, int row)
{
    return std::max(FirstDataRow, std::min(row, grid.RowCount() - 1));
}

qint64 FillValueCount(const TFillSeries &series)
{
    const double interval = std::fabs(series.Interval);
    if (!(interval > 0))
        return -1;
    const double steps = std::fabs(series.Start - series.End) / interval;
    if (!std::isfinite(steps) || steps >= double(MaxToolRows))
        return -1;
    qint64 n = qint64(steps);
    // A part step counts as a whole one, so 0 to 10 by 3 gives 5 values, ending at 12; an excess
    // up to 1e-7 is taken as rounding.
    if (steps - double(n) > 1e-7)
        ++n;
    return n + 1 > MaxToolRows ? -1 : n + 1;
}

QString TooManyRowsText(qint64 rows)
{
    return QStringLiteral("This would make %1 rows; at most %2 rows can be made at once. Choose a larger interval.")
        .arg(QLocale().toString(rows), QLocale().toString(MaxToolRows));
}

bool FillColumn(TBaseGridModel &grid, int fromRow, bool intervalPage, const TFillSeries &series, QString &refusal)
{
    const qint64 values = FillValueCount(series);
    if (values < 0) {
        const double interval = std::fabs(series.Interval);
        if (!(interval > 0)) {
            refusal = QStringLiteral("The interval cannot be 0.");
        } else {
            const double steps = std::floor(std::fabs(series.Start - series.End) / interval) + 1;
            // The bound keeps the cast within qint64.
            refusal = TooManyRowsText(std::isfinite(steps) && steps < 9e18 ? qint64(steps) : MaxToolRows + 1);
        }
        return false;
    }
    fromRow = std::max(fromRow, FirstDataRow);
    const double interval = std::fabs(series.Interval);
    TBaseGridModel::TUpdate update(grid);
    const qint64 needed = qint64(fromRow) + values;
    if (needed > grid.RowCount())
        grid.SetRowCount(int(needed));
    // Each value from the start and the step, so the series does not drift.
    for (qint64 i = 0; i < values; ++i) {
        const int row = int(fromRow + i);
        grid.SetCells(0, row, ToolNumberText(series.Start + double(i) * interval, series.Decimals));
        // Each base equals the next row's top: from 0 by 5, the rows are 0 to 5, then 5 to 10.
        if (intervalPage && grid.ColCount() > 1)
            grid.SetCells(1, row, ToolNumberText(series.Start + double(i + 1) * interval, series.Decimals));
    }
    return true;
}

TSortCol SortKey(int column, bool ascending)
{
    TSortCol key;
    key.ColIndex = column;
    key.IsAscending = ascending;
    key.IsNumeric = true;
    return key;
}

} // namespace wm
