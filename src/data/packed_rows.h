#pragma once
// The rows of a table held as plain numbers or texts instead of a row object each
// (data/packed_points.h, data/packed_texts.h): the table answers its count and
// walks them as they lie, and makes the row objects only when one is asked for
// (TBaseDataList).
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace wm {

class TBaseData;

class TPackedRows {
public:
    virtual ~TPackedRows() = default;
    virtual int Count() const = 0;
    virtual int Capacity() const = 0;
    virtual void Reserve(int rows) = 0;
    // The rows as row objects, in order, their identifiers firstId, firstId + 1, ...
    virtual void MakeRows(std::vector<std::unique_ptr<TBaseData>> &rows, qint64 firstId) const = 0;
    // fn(row) for every row in order, each made for the call alone.
    virtual void ForEachRow(const std::function<void(const TBaseData &)> &fn) const = 0;
};

} // namespace wm
