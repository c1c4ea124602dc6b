#pragma once
// The column tools of the data editor's grids: column arithmetic, the value
// filter, statistics, resampling at a regular step and smoothing. Each reads a
// cell once as the page's save reads it (ReadCellNumber: the user's locale with
// its thousands separators, "1,000.25" too; a cell that is no number, a null
// included, counts as missing) and writes numbers with a fixed number of
// decimals; none gives a null a number. Each works in one pass over the rows
// inside one model update.
#include "dataeditor/base_grid_model.h"

#include <QString>
#include <QStringList>

namespace wm {

// ---- Column math ----

// The operators in the order the dialog lists them.
enum TMathOp : quint8 { moAdd, moSubtract, moMultiply, moDivide };
inline constexpr int MathOpCount = 4;
// "+", "-", "*", "/".
QString MathOpText(TMathOp op);
// The question asked before the computation; operand is the constant's text or
// "column '<title>'".
QString ColumnMathQuestion(TMathOp op, const QString &operand, const QString &inputTitle,
                           const QString &outputTitle);

// Every data row: output = input (op) second column, with decimals; a row
// without numbers in both, or a division by 0, leaves the output cell empty. The
// output may be an input column: each row is read before it is written. True when
// at least one cell was computed.
bool ColumnMath(TBaseGridModel &grid, int input, int second, int output, TMathOp op, int decimals);
// The same with a constant as the second operand.
bool ConstantMath(TBaseGridModel &grid, int input, double constant, int output, TMathOp op, int decimals);

// ---- Filter ----

struct TFilterLimits {
    bool Low = false;
    double LowValue = 0;
    bool High = false;
    double HighValue = 0;
};
// Why the limits cannot filter; empty when they can.
QString FilterLimitsProblem(const TFilterLimits &limits);
// Empties every number of the column below the ticked minimum or else above the
// ticked maximum; values equal to a limit and cells that are no numbers stay.
void FilterValues(TBaseGridModel &grid, int column, const TFilterLimits &limits);

// ---- Statistics ----

struct TColumnStatistics {
    int Samples = 0;
    double Minimum = 0;
    double Maximum = 0;
    double Sum = 0;
    double Mean = 0;
    // The sample standard deviation; 0 for a single value.
    double StdDev = 0;
};
// Over the numbers of the column's data rows.
TColumnStatistics ColumnStatistics(const TBaseGridModel &grid, int column);
// The viewer's caption and lines for a column of that title.
QString StatisticsTitle(const QString &columnTitle);
QStringList StatisticsLines(const QString &columnTitle, const TColumnStatistics &stats);

// ---- Resample ----

struct TResampleOptions {
    double Start = 0;
    double Interval = 1;
    int Decimals = 2;
    bool Closest = false; // the closest point instead of interpolation
};
// What the resample dialog proposes: the first depth (0 when it is none) and the
// distance to the second (1 when that is none).
TResampleOptions ProposedResample(const TBaseGridModel &grid);
// Rewrites the page at the regular step: column 0 (and on an interval page the
// base column 1) with the new depths, every other column with its values at those
// depths. A null (a row of the column's table without a value) stays one: a new
// depth at a null, or between rows of which one is a null, is a null, and the
// closest point takes the closest row whatever it holds; at the page's own step
// every number and null comes out at its depth. Text is no number and is
// bridged. Depths running up or down the page are both handled. False, with the
// reason in refusal and the grid untouched, when the interval is not above 0 or
// the step would make more than MaxToolRows rows.
bool ResampleData(TBaseGridModel &grid, bool intervalPage, const TResampleOptions &options, QString &refusal);

// ---- Smooth ----

// Writes into the output column the centred moving mean of the input column over
// halfWindow rows each side (only the rows that exist and hold numbers count); a
// row whose input is no number gets an empty cell. The means come from the input
// as it was. The grid is left alone, and false returned, when no row has a number.
bool SmoothColumn(TBaseGridModel &grid, int input, int output, int halfWindow, int decimals);

} // namespace wm
