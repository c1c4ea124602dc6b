#pragma once
// The rows of a curve as plain numbers: a 100 MB log file holds millions of
// samples, and a row object per sample costs about 120 bytes where the number
// itself needs 8.
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace wm {

class TBaseData;

// Room for the values of several curves, taken as one block: a curve of a large log
// fills a few MiB, too little for large pages of its own, and in 4 KiB pages
// filling fresh memory can cost more than reading the file.
class TPackedRoom {
public:
    // parts parts of rows numbers each; the memory is taken, not yet touched.
    TPackedRoom(int parts, int rows);
    int Parts() const { return fParts; }
    int Rows() const { return fRows; }
    double *Part(int part) const { return fData.get() + size_t(part) * size_t(fRows); }

private:
    std::unique_ptr<double[]> fData;
    int fParts;
    int fRows;
};

// The packed rows of one curve table. Every row is a depth cell and a value cell
// holding exactly what an imported record gives: the number with the shortest
// form (Decimals -1), or an empty cell for NaN. The depths live in a column the
// curves of one import share; each curve keeps its own values and the positions of
// the column it leaves out (its nulls), so a curve needs no depth copy.
//
// The shared column is never written once handed over: a table that would change
// its depths makes row objects of its own first.
class TPackedPoints {
public:
    explicit TPackedPoints(std::shared_ptr<const std::vector<double>> depths);

    int Count() const { return int(valueCount()); }
    int Capacity() const { return fRoom ? fRoom->Rows() : int(fValues.capacity()); }
    void Reserve(int rows);
    // Keeps the values in a part of a room shared with other curves while it has
    // room for them; false, and nothing changes, once the curve holds rows.
    bool UseRoom(std::shared_ptr<TPackedRoom> room, int part);
    // Frees reserved room the rows did not take, where that is more than an eighth.
    void Trim();

    // Appends the row at that position of the depth column. Positions only grow; the
    // ones passed over are the curve's gaps. False (nothing appended) for a position
    // behind the last row or outside the column.
    bool Append(qint32 position, double value);

    // fn(depth, value) for every row in order.
    template <typename Fn>
    void ForEach(Fn &&fn) const
    {
        ForEachAt([&fn](size_t, double depth, double value) { fn(depth, value); });
    }
    // fn(position, depth, value) for every row in order, position its place in
    // the depth column.
    template <typename Fn>
    void ForEachAt(Fn &&fn) const
    {
        const std::vector<double> &depths = *fDepths;
        size_t position = 0;
        size_t skip = 0;
        const double *values = valueData();
        for (size_t i = 0, n = valueCount(); i < n; ++i) {
            const double value = values[i];
            while (skip < fSkipped.size() && size_t(fSkipped[skip]) == position) {
                ++position;
                ++skip;
            }
            fn(position, depths[position], value);
            ++position;
        }
    }

    // The rows as point rows, in order, their identifiers firstId, firstId + 1, ...
    void MakeRows(std::vector<std::unique_ptr<TBaseData>> &rows, qint64 firstId) const;
    // fn(row) for every row in order, each as the point row MakeRows would make
    // (without its identifier), made for the call alone: reading the rows this
    // way keeps them packed.
    void ForEachRow(const std::function<void(const TBaseData &)> &fn) const;

    const std::shared_ptr<const std::vector<double>> &Depths() const { return fDepths; }

private:
    size_t valueCount() const { return fRoom ? fInRoom : fValues.size(); }
    const double *valueData() const { return fRoom ? fPart : fValues.data(); }
    // Moves the values out of the shared room into room of their own for rows.
    void OwnValues(size_t rows);

    std::shared_ptr<const std::vector<double>> fDepths;
    std::vector<double> fValues; // the values, unless they are in a shared room
    std::shared_ptr<TPackedRoom> fRoom;
    double *fPart = nullptr;
    size_t fInRoom = 0;
    std::vector<qint32> fSkipped; // positions of the column left out, ascending
};

} // namespace wm
