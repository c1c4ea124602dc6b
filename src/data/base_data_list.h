#pragma once
#include "data/data_defs.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace wm {

// The row at index as the given row class; null when out of range or of another class.
class TBaseDataList;
class TPackedPoints;
class TPackedRows;
template <typename Row>
Row *RowAs(const TBaseDataList &list, int index);

// The rows of a table moved out whole, as row objects or packed rows, to be put
// back later (TBaseDataList::TakeRows, PutRows).
struct TTableRows {
    TTableRows();
    ~TTableRows();
    TTableRows(TTableRows &&) noexcept;
    TTableRows &operator=(TTableRows &&) noexcept;

    std::vector<std::unique_ptr<TBaseData>> Rows;
    std::unique_ptr<TPackedRows> Packed;
};

// A strict weak order on stored numbers for sorting: numbers ascending (a text
// cell's +infinity after every finite number), NaN (an empty cell) after all of
// them, NaNs equivalent to each other.
inline bool SortLess(double a, double b)
{
    if (a != a)
        return false;
    if (b != b)
        return true;
    return a < b;
}

// Start values of a depth range: nothing seen yet.
inline constexpr double MinDepthStart = 1e27;
inline constexpr double MaxDepthStart = -1e27;

// One data table of a borehole: its kind, names, editor column widths and the rows
// it owns.
//
// A curve filled by an import may hold its rows packed (data/packed_points.h)
// instead of as row objects. Count, Capacity, SetCapacity and GetMinMaxDepth answer
// from the packed rows; every accessor that hands out or changes rows first makes
// the row objects in one pass, in order, and frees the packed rows, so a reader of
// rows sees exactly the rows the import would have added one by one. That happens
// inside const accessors too: a packed table must be unpacked (Rows()) on its own
// thread before any other thread reads it.
//
// Rows and tables are made per kind through NewDataRow and NewDataList below.
// They are declared here and defined in data/data_factory.cpp, the one place that
// knows every row and table class; add a case there for a new kind.
class TBaseDataList {
public:
    // A table owns its rows; code that only looks at rows holds plain pointers.
    TBaseDataList(const QString &tableName, const QString &groupName);
    virtual ~TBaseDataList();
    TBaseDataList(const TBaseDataList &) = delete;
    TBaseDataList &operator=(const TBaseDataList &) = delete;

    TWRData TableType() const { return fTableType; }

    int Count() const;
    int Capacity() const;
    void SetCapacity(int capacity);
    // Whether the rows are held packed, as numbers (Packed) or texts.
    bool IsPacked() const { return fPacked != nullptr; }

    // The row at index, or null outside 0..Count()-1. Table classes hide this with
    // a GetData of their own returning their row class.
    TBaseData *GetData(int index) const;
    const std::vector<std::unique_ptr<TBaseData>> &Rows() const
    {
        Unpack();
        return fRows;
    }
    // fn(row) for every row in order without unpacking packed rows: those come as
    // rows made for the call (TPackedPoints::ForEachRow), so fn must not keep them.
    void ForEachRow(const std::function<void(const TBaseData &)> &fn) const;
    // The packed rows, null unless the table holds its rows packed: a reader of
    // their numbers alone needs no row made.
    const TPackedPoints *Packed() const;
    // The packed rows of any form; null unless the table holds its rows packed.
    const TPackedRows *PackedAny() const { return fPacked.get(); }

    // Stamps the row's identifier, appends it and returns its index.
    int AddData(std::unique_ptr<TBaseData> data);
    // Frees the row at index; the later rows move up by one. Throws EListError
    // outside 0..Count()-1.
    void DeleteData(int index);
    // Frees every row; the names, the group and the column widths stay.
    void ClearRows();
    // The rows handed over whole, packed ones still packed; the table is left
    // without rows, as ClearRows leaves it.
    TTableRows TakeRows();
    // Rows taken before (or made apart) in place of the table's own, which are freed.
    void PutRows(TTableRows rows);
    // Frees the rows from index count on; nothing happens to a table of count
    // rows or fewer.
    void TruncateRows(int count);
    // While on, packed rows that are made into row objects are kept aside instead
    // of freed, so that a change to the data set given back can put them back as
    // they were (data/data_set_change.h). Off frees what was kept.
    void KeepPackedWhenUnpacked(bool keep);
    // The packed rows kept aside, which the table then no longer keeps; null when
    // none were.
    std::unique_ptr<TPackedRows> TakeKeptPacked();
    // Appends a column width; returns the number of widths now held.
    int AddColumn(qint32 width);
    // ConvertDepth of every row in order.
    void ConvertDepths(double conversionFactor);

    // Sorts in place; an order the class does not support leaves the table as is.
    virtual void DoSort(TSortField sortKind);
    // The depth range; MinDepthStart and MaxDepthStart when there is no depth.
    virtual void GetMinMaxDepth(double &minDepth, double &maxDepth) const;

    QString GroupName;
    QString TableName;
    QList<qint32> Columns;  // editor column widths in pixels
    qint32 ColCount = 0;    // not maintained by the table

protected:
    // Sorts the rows with a strict weak order (not stable).
    void SortRows(const std::function<bool(const TBaseData &, const TBaseData &)> &less);
    // SortRows over rows of class Row; a row of another class (added by mistake)
    // goes after them all.
    template <typename Row, typename Less>
    void SortRowsAs(Less less)
    {
        SortRows([&less](const TBaseData &a, const TBaseData &b) {
            const auto *ra = dynamic_cast<const Row *>(&a);
            const auto *rb = dynamic_cast<const Row *>(&b);
            if (!ra || !rb)
                return ra != nullptr && rb == nullptr;
            return less(*ra, *rb);
        });
    }
    // Widens the range with a number, ignoring the missing-value range beyond
    // plus or minus 9.99999e26.
    static void WidenRange(double value, double &minDepth, double &maxDepth);

    // Takes the rows packed; only for a table without rows.
    void SetPacked(std::unique_ptr<TPackedRows> packed);
    TPackedPoints *PackedRows();
    TPackedRows *PackedAnyRows() { return fPacked.get(); }

    TWRData fTableType = wrBase;

private:
    // Makes the row objects of the packed rows and frees them.
    void Unpack() const;

    mutable std::vector<std::unique_ptr<TBaseData>> fRows;
    mutable std::unique_ptr<TPackedRows> fPacked;
    mutable std::unique_ptr<TPackedRows> fKeptPacked;
    bool fKeepPacked = false;
};

// The table of the kind Kind with rows of class Row: GetData gives a row as Row
// (null for a row of another class); sorting and depth range are those of Base.
template <typename Row, typename Base, TWRData Kind>
class TTypedDataList : public Base {
public:
    TTypedDataList(const QString &tableName, const QString &groupName) : Base(tableName, groupName)
    {
        this->fTableType = Kind;
    }
    Row *GetData(int index) const { return RowAs<Row>(*this, index); }
};

// An empty row of the row class of the kind; null for wrBase or an unknown ordinal.
std::unique_ptr<TBaseData> NewDataRow(TWRData kind);
// An empty table of the kind (owning its rows); null for wrBase or an unknown
// ordinal.
std::unique_ptr<TBaseDataList> NewDataList(TWRData kind, const QString &tableName,
                                           const QString &groupName);

template <typename Row>
Row *RowAs(const TBaseDataList &list, int index)
{
    return dynamic_cast<Row *>(list.TBaseDataList::GetData(index));
}

} // namespace wm
