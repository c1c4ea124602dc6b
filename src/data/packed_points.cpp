#include "data/packed_points.h"

#include "data/point_data.h"

namespace wm {

namespace {

// The cell an imported number gives: the number in its shortest form, or empty
// for NaN.
TFloatValue cellOf(double number)
{
    TFloatValue cell = EmptyFloatValue();
    cell.SetValue(number, fkReal);
    return cell;
}

} // namespace

TPackedPoints::TPackedPoints(std::shared_ptr<const std::vector<double>> depths) : fDepths(std::move(depths))
{
    if (!fDepths)
        fDepths = std::make_shared<const std::vector<double>>();
}

void TPackedPoints::Reserve(int rows)
{
    if (rows > 0)
        fValues.reserve(size_t(rows));
}

void TPackedPoints::Trim()
{
    // A trim copies the rows: worth it only where much room is left over.
    if (fValues.capacity() - fValues.size() > fValues.size() / 8)
        fValues.shrink_to_fit();
    fSkipped.shrink_to_fit();
}

bool TPackedPoints::Append(qint32 position, double value)
{
    const size_t next = fValues.size() + fSkipped.size();
    if (position < 0 || size_t(position) < next || size_t(position) >= fDepths->size())
        return false;
    for (size_t gap = next; gap < size_t(position); ++gap)
        fSkipped.push_back(qint32(gap));
    fValues.push_back(value);
    return true;
}

void TPackedPoints::MakeRows(std::vector<std::unique_ptr<TBaseData>> &rows, qint64 firstId) const
{
    rows.reserve(rows.size() + fValues.size());
    qint64 id = firstId;
    ForEach([&](double depth, double value) {
        auto row = std::make_unique<TPointData>();
        row->Depth = cellOf(depth);
        row->Value = cellOf(value);
        row->xID = id++;
        rows.push_back(std::move(row));
    });
}

} // namespace wm
