/*
 * Holds a table's rows in one of two forms, row objects or a packed block, and moves between them
 * on demand. Counting, reserving room and ForEachRow work on whichever form is present, while code
 * that hands out or edits single rows goes through Unpack first. That conversion runs one way and
 * also inside const methods, which is why the row members are mutable. Rows can also leave and
 * return whole through TakeRows and PutRows, in the form they have at that moment.
 */
#include "data/base_data_list.h"

#include "data/data_defs.h"
#include "data/packed_points.h"

#include "foundation/geometry.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace wm {

// Defined here because destroying or moving the packed pointer needs the complete TPackedRows,
// which the header only declares.
TTableRows::TTableRows() = default;
TTableRows::~TTableRows() = default;
TTableRows::TTableRows(TTableRows &&) noexcept = default;
TTableRows &TTableRows::operator=(TTableRows &&) noexcept = default;

TBaseDataList::TBaseDataList(const QString &tableName, const QString &groupName)
    : GroupName(groupName), TableName(tableName)
{
}

TBaseDataList::~TBaseDataList() = default;

int TBaseDataList::Count() const { return fPacked ? fPacked->Count() : int(fRows.size()); }

int TBaseDataList::Capacity() const { return fPacked ? fPacked->Capacity() : int(fRows.capacity()); }

void TBaseDataList::SetCapacity(int capacity)
{
    // A table filled a piece at a time (tables of one name joined as a file is
    // read) asks for a little more room each time: room given only as asked
    // would move every row at each piece, so it grows at least by half.
    const int held = Capacity();
    if (capacity <= held)
        return;
    // With room for 1000, a request for 1001 gives 1500, while a request for 4000 gives 4000. The
    // sum is made in 64 bits so that it cannot overflow before the clamp.
    if (held > 0)
        capacity = int(std::clamp<qint64>(qint64(held) + held / 2, capacity, std::numeric_limits<int>::max()));
    if (fPacked)
        fPacked->Reserve(capacity);
    else if (capacity > 0)
        fRows.reserve(size_t(capacity));
}

const TPackedPoints *TBaseDataList::Packed() const { return dynamic_cast<const TPackedPoints *>(fPacked.get()); }

TPackedPoints *TBaseDataList::PackedRows() { return dynamic_cast<TPackedPoints *>(fPacked.get()); }

void TBaseDataList::SetPacked(std::unique_ptr<TPackedRows> packed)
{
    if (!fRows.empty() || fPacked)
        throw Exception(QStringLiteral("Only a table without rows takes packed rows"));
    fPacked = std::move(packed);
}

void TBaseDataList::Unpack() const
{
    if (!fPacked)
        return;
    // Made in order with growing identifiers, as AddData stamps rows added at once.
    std::vector<std::unique_ptr<TBaseData>> rows;
    // The rows are made in a local vector, so if this throws the table still holds its packed
    // rows.
    fPacked->MakeRows(rows, TickCount64());
    fRows = std::move(rows);
    // Only the first packed block is kept aside; a later one is freed by the reset below until
    // TakeKeptPacked empties the place.
    if (fKeepPacked && !fKeptPacked)
        fKeptPacked = std::move(fPacked);
    fPacked.reset();
}

void TBaseDataList::KeepPackedWhenUnpacked(bool keep)
{
    fKeepPacked = keep;
    if (!keep)
        fKeptPacked.reset();
}

std::unique_ptr<TPackedRows> TBaseDataList::TakeKeptPacked() { return std::move(fKeptPacked); }

void TBaseDataList::ForEachRow(const std::function<void(const TBaseData &)> &fn) const
{
    if (fPacked) {
        fPacked->ForEachRow(fn);
        return;
    }
    for (const auto &row : fRows)
        fn(*row);
}

TBaseData *TBaseDataList::GetData(int index) const
{
    // Checked before unpacking, so an index out of range leaves a packed table packed.
    if (index < 0 || index >= Count())
        return nullptr;
    Unpack();
    return fRows[size_t(index)].get();
}

void TBaseDataList::ClearRows()
{
    // A block kept aside in fKeptPacked is not touched here.
    fPacked.reset();
    fRows.clear();
}

TTableRows TBaseDataList::TakeRows()
{
    TTableRows rows;
    rows.Rows = std::exchange(fRows, {});
    rows.Packed = std::move(fPacked);
    return rows;
}

void TBaseDataList::PutRows(TTableRows rows)
{
    fRows = std::move(rows.Rows);
    fPacked = std::move(rows.Packed);
}

void TBaseDataList::TruncateRows(int count)
{
    if (count >= Count())
        return;
    // Dropping everything needs no row objects, so packed rows are freed without being made.
    if (count <= 0) {
        ClearRows();
        return;
    }
    Unpack();
    fRows.erase(fRows.begin() + count, fRows.end());
}

int TBaseDataList::AddData(std::unique_ptr<TBaseData> data)
{
    if (!data)
        return -1;
    // Must come before the stamp and the append, since Unpack replaces the whole of fRows.
    Unpack();
    // A 64-bit tick does not wrap, so identifiers keep growing in a long session.
    data->xID = TickCount64() + Count();
    fRows.push_back(std::move(data));
    return Count() - 1;
}

void TBaseDataList::DeleteData(int index)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    Unpack();
    fRows.erase(fRows.begin() + index);
}

int TBaseDataList::AddColumn(qint32 width)
{
    Columns.append(width);
    return int(Columns.size());
}

void TBaseDataList::ConvertDepths(double conversionFactor)
{
    Unpack();
    for (auto &row : fRows)
        row->ConvertDepth(conversionFactor);
}

void TBaseDataList::DoSort(TSortField sortKind)
{
    Unpack();
    // Any other order leaves the sequence alone, though the table has been unpacked by then.
    if (sortKind == sfIndex)
        SortRows([](const TBaseData &a, const TBaseData &b) { return a.xID < b.xID; });
}

void TBaseDataList::GetMinMaxDepth(double &minDepth, double &maxDepth) const
{
    // No row is read here, so a packed table stays packed.
    InitMinMax(minDepth, maxDepth);
}

void TBaseDataList::SortRows(const std::function<bool(const TBaseData &, const TBaseData &)> &less)
{
    Unpack();
    // Only the owning pointers change places, so a plain pointer to a row stays valid while its
    // index may change.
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
