#pragma once
// The rows of a curve as plain numbers: a 100 MB log file holds millions of
// samples, and a row object per sample costs about 120 bytes where the number
// itself needs 8.
#include "data/cell_forms.h"
#include "data/packed_rows.h"
#include "platform/large_pages.h"

#include <QtGlobal>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace wm {

class TBaseData;

// The values of a curve of its own: a large curve's on large pages, which its
// first filling does not fault in 4 KiB at a time.
using TPackedValues = std::vector<double, TLargeArrayAllocator<double>>;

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

// The packed rows of one curve table. Every row is a depth cell and a value cell.
// The depths live in a column the curves of one import or page share; each curve
// keeps its own values and the positions of the column it has no row at (depths
// only other curves have: a null is a row whose value is NaN, an empty cell), so
// a curve needs no depth copy. An imported curve's cells hold exactly what an imported
// record gives: the number with the shortest form (Decimals -1), or an empty cell
// for NaN. A curve read from a data file keeps, besides each number, the form its
// text had in the file (data/cell_forms.h), the depths' forms with the column.
//
// The shared column is never written once handed over: a table that would change
// its depths makes row objects of its own first.
class TPackedPoints final : public TPackedRows {
public:
    explicit TPackedPoints(std::shared_ptr<const std::vector<double>> depths);
    // Rows read from a data file: a row at every position of the depth column,
    // the depth cells of the forms given with the column, the values and their
    // forms (one each per position).
    TPackedPoints(std::shared_ptr<const std::vector<double>> depths, std::shared_ptr<const TCellForms> depthForms,
                  TPackedValues values, TCellForms valueForms);

    int Count() const override { return int(valueCount()); }
    int Capacity() const override { return fRoom ? fRoom->Rows() : int(fValues.capacity()); }
    void Reserve(int rows) override;
    // Keeps the values in a part of a room shared with other curves while it has
    // room for them; false, and nothing changes, once the curve holds rows.
    bool UseRoom(std::shared_ptr<TPackedRoom> room, int part);
    // Frees reserved room the rows did not take, where that is more than an eighth.
    void Trim();

    // Appends the row at that position of the depth column. Positions only grow; the
    // ones passed over are the curve's gaps. False (nothing appended) for a position
    // behind the last row or outside the column.
    bool Append(qint32 position, double value);

    // Gives the rows appended the forms of their cells: the depth column's (one a
    // position, shared with the other curves over the column) and the values'
    // (one a row). False, and nothing changes, where they do not cover the rows.
    bool SetForms(std::shared_ptr<const TCellForms> depthForms, TCellForms valueForms);

    // Whether every cell has the imported form: then the numbers alone tell the
    // cells (ForEach, ForEachAt), and their texts are the numbers' own.
    bool PlainCells() const { return (!fDepthForms || fDepthForms->Plain()) && !fValueForms; }

    // fn(depth, value) for every row in order: the numbers of its cells (NaN for
    // an empty cell, +infinity for a text).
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
        ForEachRowAt([&fn](size_t, size_t position, double depth, double value) { fn(position, depth, value); });
    }
    // fn(row, position, depth, value) for every row in order, row its index.
    template <typename Fn>
    void ForEachRowAt(Fn &&fn) const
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
            fn(i, position, depths[position], value);
            ++position;
        }
    }
    // fn(depth, value) for every row in order, each number NaN unless its cell
    // holds a number (fkReal): what a reader of the numbers alone wants.
    template <typename Fn>
    void ForEachReal(Fn &&fn) const
    {
        ForEachRowAt([&](size_t row, size_t position, double depth, double value) {
            fn(realIn(fDepthForms.get(), position, depth), realIn(fValueForms.get(), row, value));
        });
    }

    // The cells of the row at that index and position (ForEachRowAt).
    TFloatValue DepthCell(size_t position, double depth) const
    {
        return fDepthForms ? fDepthForms->Cell(position, depth) : TCellForms::ImportedCell(depth);
    }
    TFloatValue ValueCell(size_t row, double value) const
    {
        return fValueForms ? fValueForms->Cell(row, value) : TCellForms::ImportedCell(value);
    }
    // The forms of the depth cells and of the values; null where all are imported.
    const TCellForms *DepthForms() const { return fDepthForms.get(); }
    const TCellForms *ValueForms() const { return fValueForms.get(); }

    // The rows as point rows, in order, their identifiers firstId, firstId + 1, ...
    void MakeRows(std::vector<std::unique_ptr<TBaseData>> &rows, qint64 firstId) const override;
    // fn(row) for every row in order, each as the point row MakeRows would make
    // (without its identifier), made for the call alone: reading the rows this
    // way keeps them packed.
    void ForEachRow(const std::function<void(const TBaseData &)> &fn) const override;

    // Walks the rows in order a row at a time, for a reader that takes them at
    // its own pace: each row's numbers as ForEachReal gives them. Valid while the
    // rows are neither changed nor freed.
    class TCursor {
    public:
        explicit TCursor(const TPackedPoints &points) : fPoints(&points) {}
        // The next row's depth and value; false past the last row.
        bool NextReal(double &depth, double &value)
        {
            const TPackedPoints &p = *fPoints;
            if (fRow >= p.valueCount())
                return false;
            while (fSkip < p.fSkipped.size() && size_t(p.fSkipped[fSkip]) == fPosition) {
                ++fPosition;
                ++fSkip;
            }
            depth = realIn(p.fDepthForms.get(), fPosition, (*p.fDepths)[fPosition]);
            value = realIn(p.fValueForms.get(), fRow, p.valueData()[fRow]);
            ++fPosition;
            ++fRow;
            return true;
        }

    private:
        const TPackedPoints *fPoints;
        size_t fRow = 0;
        size_t fPosition = 0;
        size_t fSkip = 0;
    };

    const std::shared_ptr<const std::vector<double>> &Depths() const { return fDepths; }
    const std::shared_ptr<const TCellForms> &SharedDepthForms() const { return fDepthForms; }

private:
    size_t valueCount() const { return fRoom ? fInRoom : fValues.size(); }
    const double *valueData() const { return fRoom ? fPart : fValues.data(); }
    // Moves the values out of the shared room into room of their own for rows.
    void OwnValues(size_t rows);
    // The number of a cell when it holds one, else NaN.
    static double realIn(const TCellForms *forms, size_t index, double number)
    {
        const quint8 code = forms ? forms->Code(index) : TCellForms::Imported;
        if (code == TCellForms::Odd)
            return forms->OddCell(index).IsReal() ? number : std::numeric_limits<double>::quiet_NaN();
        return number;
    }

    std::shared_ptr<const std::vector<double>> fDepths;
    TPackedValues fValues; // the values, unless they are in a shared room
    std::shared_ptr<TPackedRoom> fRoom;
    double *fPart = nullptr;
    size_t fInRoom = 0;
    std::vector<qint32> fSkipped; // positions of the column left out, ascending
    std::shared_ptr<const TCellForms> fDepthForms; // null: every depth imported
    std::unique_ptr<TCellForms> fValueForms;        // null: every value imported
};

} // namespace wm
