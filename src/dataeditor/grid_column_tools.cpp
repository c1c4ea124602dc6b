#include "dataeditor/grid_column_tools.h"

#include "dataeditor/cell_text.h"
#include "dataeditor/grid_row_tools.h"
#include "dataeditor/grid_tool_numbers.h"
#include "foundation/dn_format.h"
#include "foundation/dn_math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace wm {

namespace {

constexpr int FirstDataRow = TBaseGridModel::FixedRows;

bool isMissing(double value) { return value <= MissingValue; }

// The cell's number as every road reads it (ReadCellNumber); false, value
// MissingValue, for a cell that holds none.
bool cellNumber(const TBaseGridModel &grid, int col, int row, double &value)
{
    return ReadCellNumber(grid.CellRef(col, row), value);
}

// The result of one operation; false for a division by 0.
bool apply(TMathOp op, double a, double b, double &result)
{
    switch (op) {
    case moAdd: result = a + b; break;
    case moSubtract: result = a - b; break;
    case moMultiply: result = a * b; break;
    case moDivide:
        if (b == 0)
            return false;
        result = a / b;
        break;
    }
    return std::isfinite(result);
}

// The shared loop of both forms of column math; second gives the second operand
// of a row, false when it has none.
template <typename Second>
bool mathLoop(TBaseGridModel &grid, int input, int output, TMathOp op, int decimals, Second second)
{
    bool any = false;
    TBaseGridModel::TUpdate update(grid);
    for (int r = FirstDataRow; r < grid.RowCount(); ++r) {
        double a = 0, b = 0, result = 0;
        const bool ok = cellNumber(grid, input, r, a) && second(r, b) && apply(op, a, b, result);
        grid.SetCells(output, r, ok ? ToolNumberText(result, decimals) : QString());
        any = any || ok;
    }
    return any;
}

} // namespace

QString MathOpText(TMathOp op)
{
    static const char *const texts[MathOpCount] = {"+", "-", "*", "/"};
    return QString::fromLatin1(texts[op < MathOpCount ? op : 0]);
}

QString ColumnMathQuestion(TMathOp op, const QString &operand, const QString &inputTitle, const QString &outputTitle)
{
    switch (op) {
    case moAdd:
        return QStringLiteral("Add %1 to the column '%2' and place the result in column '%3'?")
            .arg(operand, inputTitle, outputTitle);
    case moSubtract:
        return QStringLiteral("Subtract %1 from the column '%2' and place the result in column '%3'?")
            .arg(operand, inputTitle, outputTitle);
    case moMultiply:
        return QStringLiteral("Multiply the column '%1' by %2 and place the result in column '%3'?")
            .arg(inputTitle, operand, outputTitle);
    case moDivide:
        break;
    }
    return QStringLiteral("Divide the column '%1' by %2 and place the result in column '%3'?")
        .arg(inputTitle, operand, outputTitle);
}

bool ColumnMath(TBaseGridModel &grid, int input, int second, int output, TMathOp op, int decimals)
{
    return mathLoop(grid, input, output, op, decimals,
                    [&grid, second](int r, double &b) { return cellNumber(grid, second, r, b); });
}

bool ConstantMath(TBaseGridModel &grid, int input, double constant, int output, TMathOp op, int decimals)
{
    return mathLoop(grid, input, output, op, decimals, [constant](int, double &b) {
        b = constant;
        return true;
    });
}

QString FilterLimitsProblem(const TFilterLimits &limits)
{
    if (!limits.Low && !limits.High)
        return QStringLiteral("No filtering has been selected.");
    if (limits.Low && limits.High && limits.LowValue >= limits.HighValue)
        return QStringLiteral("The High-Pass/Low-Stop filter is greater or equal to the Low-Pass/High-Stop filter.");
    return QString();
}

void FilterValues(TBaseGridModel &grid, int column, const TFilterLimits &limits)
{
    TBaseGridModel::TUpdate update(grid);
    for (int r = FirstDataRow; r < grid.RowCount(); ++r) {
        double value = 0;
        if (!cellNumber(grid, column, r, value))
            continue;
        const bool below = limits.Low && value < limits.LowValue;
        if (below || (limits.High && value > limits.HighValue))
            grid.SetCells(column, r, QString());
    }
}

TColumnStatistics ColumnStatistics(const TBaseGridModel &grid, int column)
{
    TColumnStatistics stats;
    std::vector<double> values;
    for (int r = FirstDataRow; r < grid.RowCount(); ++r) {
        double value = 0;
        if (cellNumber(grid, column, r, value))
            values.push_back(value);
    }
    stats.Samples = int(values.size());
    if (values.empty())
        return stats;
    stats.Minimum = *std::min_element(values.begin(), values.end());
    stats.Maximum = *std::max_element(values.begin(), values.end());
    for (double v : values)
        stats.Sum += v;
    stats.Mean = stats.Sum / double(values.size());
    if (values.size() > 1) {
        double squares = 0;
        for (double v : values)
            squares += (v - stats.Mean) * (v - stats.Mean);
        stats.StdDev = std::sqrt(squares / double(values.size() - 1));
    }
    return stats;
}

QString StatisticsTitle(const QString &columnTitle)
{
    return FormatLocal(QStringLiteral("'%s' Column Statistics"), {TFmtArg(columnTitle)});
}

QStringList StatisticsLines(const QString &columnTitle, const TColumnStatistics &stats)
{
    auto number = [](const char *label, double value) {
        return FormatLocal(QString::fromLatin1(label), {TFmtArg(4), TFmtArg(value)});
    };
    return {FormatLocal(QStringLiteral("Column Name = %s"), {TFmtArg(columnTitle)}),
            FormatLocal(QStringLiteral("Samples = %d"), {TFmtArg(stats.Samples)}),
            number("Minimum = %.*f", stats.Minimum),
            number("Maximum = %.*f", stats.Maximum),
            number("Sum     = %.*f", stats.Sum),
            number("Mean    = %.*f", stats.Mean),
            number("Standard Deviation = %.*f", stats.StdDev)};
}

// ---- Resample ----

namespace {

// The rows of a page read once: the key of each row with a depth and its values,
// each a number, NullReading or MissingValue.
struct TStoredRows {
    std::vector<double> Keys;
    std::vector<std::vector<double>> Values; // by value column, then by row
};

// A row of the column's table without a value (the grid's empty row mark): no
// number, yet a reading of its curve, which breaks there. A target whose
// neighbours include one is a null too; text and a cell of no row of the table
// (MissingValue) are skipped as before.
constexpr double NullReading = std::numeric_limits<double>::quiet_NaN();
bool isNull(double value) { return std::isnan(value); }

double storedValue(const TBaseGridModel &grid, int col, int row)
{
    if (grid.CellIsEmptyRow(col, row))
        return NullReading;
    double value = MissingValue;
    cellNumber(grid, col, row, value);
    return value;
}

// The result of interpolation at each target key for one column. A target within
// nearby of a row's key is that row's depth: the targets are counted in steps,
// so they miss the keys read from the cells by rounding errors, and at the
// page's own step every reading, null or not, must come out as it was.
void interpolate(const std::vector<double> &k, const std::vector<double> &v, const std::vector<double> &targets,
                 double nearby, std::vector<double> &out)
{
    const int n = int(k.size());
    // The nearest row at or above each row that holds a value or a null (-1:
    // none), so the walk back over a run of empty cells is one step, not one per
    // cell: a column empty for long stretches stays linear.
    std::vector<int> holding(static_cast<size_t>(n));
    for (int i = 0, found = -1; i < n; ++i) {
        if (!isMissing(v[size_t(i)]))
            found = i;
        holding[size_t(i)] = found;
    }
    const auto at = [nearby](double a, double key) { return std::fabs(a - key) <= nearby; };
    int p = 0;
    double last = v[0];
    for (size_t t = 0; t < targets.size(); ++t) {
        const double a = targets[t];
        if (!isMissing(v[p]))
            last = v[p];
        while (p < n - 1 && (k[p] > a || isMissing(v[p])))
            ++p;
        int q = p;
        while (q > 0 && (a > k[q] || isMissing(v[q])))
            q = isMissing(v[q]) ? std::max(holding[size_t(q)], 0) : q - 1;
        double result = MissingValue;
        if (q == p || at(a, k[p])) {
            result = isMissing(v[p]) ? last : v[p];
        } else if (at(a, k[q]) && !isMissing(v[q])) {
            result = v[q];
        } else if (isNull(v[p]) || isNull(v[q])) {
            result = NullReading;
        } else {
            const double dq = k[q] - a;
            const double dp = a - k[p];
            if (!isMissing(v[p]) && !isMissing(v[q])) {
                if (dq + dp != 0)
                    result = v[p] * dq / (dq + dp) + v[q] * dp / (dq + dp);
            } else {
                result = isMissing(v[p]) ? v[q] : v[p];
            }
        }
        out[t] = result;
    }
}

// The value of the row closest to each target, whatever it holds: a number, a
// null, or nothing (a tie takes the deeper row).
void closest(const std::vector<double> &k, const std::vector<double> &v, const std::vector<double> &targets,
             std::vector<double> &out)
{
    const int n = int(k.size());
    int p = 0;
    for (size_t t = 0; t < targets.size(); ++t) {
        const double a = targets[t];
        while (p < n - 1 && a < k[p])
            ++p;
        int q = p;
        while (q > 0 && a > k[q])
            --q;
        out[t] = v[size_t(a - k[p] > k[q] - a ? q : p)];
    }
}

} // namespace

TResampleOptions ProposedResample(const TBaseGridModel &grid)
{
    TResampleOptions options;
    double first = 0, second = 0;
    options.Start = cellNumber(grid, 0, 1, first) ? first : 0;
    options.Interval = cellNumber(grid, 0, 2, second) ? std::fabs(options.Start - second) : 1;
    options.Decimals = 2;
    return options;
}

bool ResampleData(TBaseGridModel &grid, bool intervalPage, const TResampleOptions &options, QString &refusal)
{
    const double step = std::fabs(options.Interval);
    if (!(step > 0) || !std::isfinite(step)) {
        refusal = QStringLiteral("The interval cannot be 0.");
        return false;
    }
    const int fixedCols = intervalPage ? 2 : 1;
    const int rows = grid.RowCount();
    const int cols = grid.ColCount();

    // The direction: keys fall down the page whichever way the depths run.
    double direction = 1;
    {
        double first = 0, next = 0;
        int r = 0;
        while (r < rows && !cellNumber(grid, 0, r, first))
            ++r;
        for (++r; r < rows; ++r)
            if (cellNumber(grid, 0, r, next)) {
                if (next > first)
                    direction = -1;
                break;
            }
    }

    TStoredRows stored;
    const int valueCols = std::max(0, cols - fixedCols);
    stored.Values.resize(size_t(valueCols));
    double maxDepth = options.Start;
    for (int r = FirstDataRow; r < rows; ++r) {
        double depth = 0;
        if (!cellNumber(grid, 0, r, depth))
            continue;
        const double key = depth * direction;
        stored.Keys.push_back(key);
        maxDepth = std::min(maxDepth, key);
        for (int c = 0; c < valueCols; ++c)
            stored.Values[size_t(c)].push_back(storedValue(grid, fixedCols + c, r));
    }
    const int n = int(stored.Keys.size());

    // The targets, counted before anything is made; one a rounding error beyond
    // the last row is still that row's.
    const double nearby = step * 1e-6;
    const double firstKey = options.Start * direction;
    const double lastKey = maxDepth - nearby;
    qint64 targetCount = 0;
    if (firstKey >= lastKey) {
        const double span = (firstKey - lastKey) / step;
        if (!std::isfinite(span) || span >= double(MaxToolRows)) {
            refusal = TooManyRowsText(std::isfinite(span) && span < 9e18 ? qint64(span) + 1 : MaxToolRows + 1);
            return false;
        }
        targetCount = qint64(span) + 1;
        while (firstKey - double(targetCount) * step >= lastKey)
            ++targetCount;
        while (targetCount > 0 && firstKey - double(targetCount - 1) * step < lastKey)
            --targetCount;
        if (targetCount > MaxToolRows) {
            refusal = TooManyRowsText(targetCount);
            return false;
        }
    }
    std::vector<double> targets(static_cast<size_t>(targetCount));
    for (qint64 i = 0; i < targetCount; ++i)
        targets[size_t(i)] = firstKey - double(i) * step;

    const qint64 newRows =
        std::max<qint64>(qint64(n) + 1, valueCols > 0 || targetCount > 0 ? targetCount + 1 : 0) + 1;
    TBaseGridModel::TUpdate update(grid);
    grid.SetRowCount(int(std::max<qint64>(newRows, rows)));
    // The page's rows are laid out anew: a cell the new rows give no number or
    // null is no row of anything, whatever the old row at its place held.
    const auto write = [&grid, &options](int c, int r, double value) {
        if (isNull(value))
            grid.SetEmptyRowCell(c, r);
        else if (value > MissingValue)
            grid.SetCells(c, r, ToolNumberText(value, options.Decimals));
        else
            grid.ClearCell(c, r);
    };
    for (int r = FirstDataRow; r < grid.RowCount(); ++r) {
        const qint64 t = r - FirstDataRow;
        const bool target = t < targetCount;
        write(0, r, target ? targets[size_t(t)] * direction : MissingValue);
        if (intervalPage && cols > 1)
            write(1, r, target ? (firstKey - double(t + 1) * step) * direction : MissingValue);
    }
    std::vector<double> results(targets.size());
    for (int c = 0; c < valueCols; ++c) {
        std::fill(results.begin(), results.end(), MissingValue);
        if (n > 0) {
            if (options.Closest)
                closest(stored.Keys, stored.Values[size_t(c)], targets, results);
            else
                interpolate(stored.Keys, stored.Values[size_t(c)], targets, nearby, results);
        }
        for (int r = FirstDataRow; r < grid.RowCount(); ++r) {
            const qint64 t = r - FirstDataRow;
            write(fixedCols + c, r, t < targetCount ? results[size_t(t)] : MissingValue);
        }
    }
    grid.SetRowCount(int(newRows));
    // The rows are new ones: an undo of an insert or a typing before takes out
    // or writes into none of them.
    grid.RenewRowIds(FirstDataRow);
    return true;
}

bool SmoothColumn(TBaseGridModel &grid, int input, int output, int halfWindow, int decimals)
{
    decimals = std::abs(decimals);
    const int rows = grid.RowCount();
    std::vector<double> values(size_t(std::max(rows, 0)), MissingValue);
    for (int r = FirstDataRow; r < rows; ++r)
        cellNumber(grid, input, r, values[size_t(r)]);
    QStringList out;
    bool any = false;
    for (int r = FirstDataRow; r < rows; ++r) {
        if (isMissing(values[size_t(r)])) {
            out.append(QString());
            continue;
        }
        const int from = std::max(FirstDataRow, r - halfWindow);
        const int to = std::min(rows - 1, r + halfWindow);
        double sum = 0;
        int count = 0;
        for (int i = from; i <= to; ++i)
            if (!isMissing(values[size_t(i)])) {
                sum += values[size_t(i)];
                ++count;
            }
        out.append(ToolNumberText(sum / count, decimals));
        any = true;
    }
    if (!any)
        return false;
    TBaseGridModel::TUpdate update(grid);
    for (int r = FirstDataRow; r < rows; ++r)
        grid.SetCells(output, r, out[r - FirstDataRow]);
    return true;
}

} // namespace wm
