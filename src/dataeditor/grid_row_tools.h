#pragma once
// The row tools of the data editor's grids: appending, inserting, deleting and
// going to rows, the regular series of the fill command and the sort key. They
// work on the grid model alone; the page's commands ask for the numbers and call
// them. Every change of many rows happens inside one model update.
#include "dataeditor/base_grid_model.h"

#include <QString>

namespace wm {

// The largest number of rows one tool may add or write at once; above it the tool
// refuses, so a tiny step over a long range cannot take all memory.
inline constexpr qint64 MaxToolRows = 1000000;

// The operation the row-count dialog asks for.
enum TGridOp : quint8 { goAppend, goInsert, goDelete, goGoTo };

// The count the Append command proposes for a selection of rows top..bottom: the
// selection's height, or 50 for a single row.
int ProposedAppendCount(int selectionTop, int selectionBottom);

// count empty rows after the last row. Throws EInvalidGridOperation when the grid
// would grow beyond its limits.
void AppendRows(TBaseGridModel &grid, int count);
// count empty rows before row start (raised to the first data row); the rows
// from start on move down. Returns the start used.
int InsertRows(TBaseGridModel &grid, int start, int count);
// Deletes count rows from start (a start above the first data row shortens the
// count by the difference); the rows below move up and one empty row is left at
// the bottom. Returns the row to make current: the row above the deleted ones,
// at least the first data row. Nothing happens, and start is returned, when no
// row lies in the range.
int DeleteRows(TBaseGridModel &grid, int start, int count);
// The row a Go To lands on: row held within the first data row and the last row.
int GoToRow(const TBaseGridModel &grid, int row);

// A regular series for the fill command: from Start upwards by the absolute
// Interval until End is reached.
struct TFillSeries {
    double Start = 0;
    double End = 0;
    double Interval = 5;
    int Decimals = 0;
};

// How many values the series writes: the steps from Start to End, rounded up
// when the remainder is above 1e-7, plus one. -1 when the interval is not above 0
// or the count is beyond MaxToolRows.
qint64 FillValueCount(const TFillSeries &series);
// The message of a refused fill of that many values.
QString TooManyRowsText(qint64 rows);
// Writes the series from row fromRow on into column 0 and, for interval pages,
// each next value into column 1 (each interval's base is the next one's top); the
// grid grows to hold it. False, with the reason in refusal and the grid
// untouched, when the series has too many values or no valid interval.
bool FillColumn(TBaseGridModel &grid, int fromRow, bool intervalPage, const TFillSeries &series, QString &refusal);

// The one numeric sort key the sort dialog hands to SortRows.
TSortCol SortKey(int column, bool ascending);

} // namespace wm
