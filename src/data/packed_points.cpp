/*
 * Keeps one curve's values either in a vector of its own or in one part of a block shared with
 * other curves, and pairs them with a shared depth column by position. Positions without a row are
 * listed as gaps, so the row count plus the gap count gives the next free position. Rows are
 * appended first and given their cell forms afterwards, since the forms must match the rows in
 * number. Point rows are rebuilt from numbers and forms only on request.
 */
#include "data/packed_points.h"

#include "data/point_data.h"
#include "platform/large_pages.h"

#include <algorithm>

namespace wm {

TPackedRoom::TPackedRoom(int parts, int rows)
    : fData(std::make_unique_for_overwrite<double[]>(size_t(std::max(parts, 0)) * size_t(std::max(rows, 0)))),
      fParts(std::max(parts, 0)), fRows(std::max(rows, 0))
{
    // The advice comes while the block is still untouched: pages already faulted in would have
    // their size settled.
    AdviseLargePages(fData.get(), size_t(fParts) * size_t(fRows) * sizeof(double));
}

TPackedPoints::TPackedPoints(std::shared_ptr<const std::vector<double>> depths) : fDepths(std::move(depths))
{
    // The column is never null after this, so Append and the row walks dereference it without a
    // test.
    if (!fDepths)
        fDepths = std::make_shared<const std::vector<double>>();
}

TPackedPoints::TPackedPoints(std::shared_ptr<const std::vector<double>> depths,
                             std::shared_ptr<const TCellForms> depthForms, TPackedValues values,
                             TCellForms valueForms)
    : TPackedPoints(std::move(depths))
{
    // A row needs its depth, its value and the forms of both: rows beyond what
    // every part holds are left out.
    values.resize(std::min({fDepths->size(), values.size(), valueForms.Count()}));
    fValues = std::move(values);
    if (!valueForms.Plain())
        fValueForms = std::make_unique<TCellForms>(std::move(valueForms));
    // These rows have no gaps, so row index and depth position agree and one form per row is
    // enough. A shorter set is dropped, and the depths then read as imported.
    fDepthForms = depthForms && depthForms->Count() >= fValues.size() ? std::move(depthForms) : nullptr;
}

void TPackedPoints::Reserve(int rows)
{
    if (rows <= 0)
        return;
    if (!fRoom)
        fValues.reserve(size_t(rows));
    else if (rows > fRoom->Rows())
        OwnValues(size_t(rows));
}

bool TPackedPoints::UseRoom(std::shared_ptr<TPackedRoom> room, int part)
{
    // Values already held would not be carried into the part, so a curve with rows is refused.
    if (!room || part < 0 || part >= room->Parts() || valueCount() > 0 || !fSkipped.empty())
        return false;
    fValues = TPackedValues();
    fRoom = std::move(room);
    fPart = fRoom->Part(part);
    fInRoom = 0;
    return true;
}

void TPackedPoints::OwnValues(size_t rows)
{
    TPackedValues own;
    own.reserve(std::max(rows, fInRoom));
    // The copy must precede the reset: this curve may be the last holder of the block that fPart
    // points into.
    own.assign(fPart, fPart + fInRoom);
    fValues = std::move(own);
    fRoom.reset();
    fPart = nullptr;
    fInRoom = 0;
}

void TPackedPoints::Trim()
{
    // A trim copies the rows: worth it only where much room is left over.
    if (fRoom) {
        // With room for 1000 rows, 900 rows leave 100, not above 112, and stay; 800 leave 200,
        // above 100, and move out. The block itself is freed only when its last curve lets go.
        if (size_t(fRoom->Rows()) - fInRoom > fInRoom / 8)
            OwnValues(fInRoom);
    } else if (fValues.capacity() - fValues.size() > fValues.size() / 8) {
        fValues.shrink_to_fit();
    }
    fSkipped.shrink_to_fit();
    if (fValueForms)
        fValueForms->Trim();
}

bool TPackedPoints::Append(qint32 position, double value)
{
    // Rows at 0 and 1 make next 2. Appending at 4 records gaps 2 and 3, and next becomes 3 rows +
    // 2 gaps = 5.
    const size_t next = valueCount() + fSkipped.size();
    if (position < 0 || size_t(position) < next || size_t(position) >= fDepths->size())
        return false;
    for (size_t gap = next; gap < size_t(position); ++gap)
        fSkipped.push_back(qint32(gap));
    // A part cannot grow into its neighbour, so a full one is left for a vector; the 16 gives room
    // even when the part has no rows.
    if (fRoom && fInRoom == size_t(fRoom->Rows()))
        OwnValues(2 * fInRoom + 16);
    if (fRoom)
        fPart[fInRoom++] = value;
    else
        fValues.push_back(value);
    if (fValueForms)
        fValueForms->Append(TCellForms::Imported);
    return true;
}

bool TPackedPoints::SetForms(std::shared_ptr<const TCellForms> depthForms, TCellForms valueForms)
{
    const size_t rows = valueCount();
    // One past the last row's position: depths behind it need no form, and a curve without rows
    // needs none at all.
    const size_t positions = rows == 0 ? 0 : rows + fSkipped.size();
    if (valueForms.Count() != rows || (depthForms && depthForms->Count() < positions))
        return false;
    // Plain forms are stored as null, which PlainCells and the cell readers take as all imported.
    fDepthForms = depthForms && !depthForms->Plain() ? std::move(depthForms) : nullptr;
    if (valueForms.Plain())
        fValueForms.reset();
    else
        fValueForms = std::make_unique<TCellForms>(std::move(valueForms));
    return true;
}

void TPackedPoints::MakeRows(std::vector<std::unique_ptr<TBaseData>> &rows, qint64 firstId) const
{
    rows.reserve(rows.size() + valueCount());
    qint64 id = firstId;
    // Value forms go by row index, depth forms by position; the two differ from the first gap on.
    ForEachRowAt([&](size_t at, size_t position, double depth, double value) {
        auto row = std::make_unique<TPointData>();
        row->Depth = DepthCell(position, depth);
        row->Value = ValueCell(at, value);
        row->xID = id++;
        rows.push_back(std::move(row));
    });
}

void TPackedPoints::ForEachRow(const std::function<void(const TBaseData &)> &fn) const
{
    // One row object serves every call, so fn must copy what it wants to keep.
    TPointData row;
    ForEachRowAt([&](size_t at, size_t position, double depth, double value) {
        row.Depth = DepthCell(position, depth);
        row.Value = ValueCell(at, value);
        fn(row);
    });
}

} // namespace wm
