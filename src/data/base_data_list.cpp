#include "data/base_data_list.h"

#include "data/data_defs.h"

#include "foundation/geometry.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace wm {

TBaseDataList::TBaseDataList(const QString &tableName, const QString &groupName)
    : GroupName(groupName), TableName(tableName)
{
}

TBaseDataList::~TBaseDataList() = default;

void TBaseDataList::SetCapacity(int capacity)
{
    if (capacity > 0)
        fRows.reserve(size_t(capacity));
}

TBaseData *TBaseDataList::GetData(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fRows[size_t(index)].get();
}

void TBaseDataList::ClearRows() { fRows.clear(); }

int TBaseDataList::AddData(std::unique_ptr<TBaseData> data)
{
    if (!data)
        return -1;
    // A 64-bit tick does not wrap, so identifiers keep growing in a long session.
    data->xID = TickCount64() + Count();
    fRows.push_back(std::move(data));
    return Count() - 1;
}

void TBaseDataList::DeleteData(int index)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    fRows.erase(fRows.begin() + index);
}

int TBaseDataList::AddColumn(qint32 width)
{
    Columns.append(width);
    return int(Columns.size());
}

void TBaseDataList::ConvertDepths(double conversionFactor)
{
    for (auto &row : fRows)
        row->ConvertDepth(conversionFactor);
}

void TBaseDataList::DoSort(TSortField sortKind)
{
    if (sortKind == sfIndex)
        SortRows([](const TBaseData &a, const TBaseData &b) { return a.xID < b.xID; });
}

void TBaseDataList::GetMinMaxDepth(double &minDepth, double &maxDepth) const
{
    InitMinMax(minDepth, maxDepth);
}

void TBaseDataList::SortRows(const std::function<bool(const TBaseData &, const TBaseData &)> &less)
{
    std::sort(fRows.begin(), fRows.end(),
              [&less](const std::unique_ptr<TBaseData> &a, const std::unique_ptr<TBaseData> &b) {
                  return less(*a, *b);
              });
}

void TBaseDataList::WidenRange(double value, double &minDepth, double &maxDepth)
{
    UpdateMinMax(minDepth, maxDepth, value);
}

} // namespace wm
