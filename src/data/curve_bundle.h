#pragma once
// Many short curves of a data set held side by side. A log of 100,000 curves of a
// few readings each would otherwise cost a table object, a packed block and their
// texts a curve, some 500 bytes for 24 bytes of readings; here a curve costs its
// name, its numbers and a record of about 32 bytes.
#include "data/cell_forms.h"
#include "data/paged_array.h"

#include <QList>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

namespace wm {

class TPackedPoints;
class TPointDataList;

// The curves (wrPoint tables held packed) of one group and one set of column
// widths, in the data set's order. A curve given to the bundle is never changed
// there: a caller that needs its table gets one made from it (MakeTable), exactly
// the table it was, and the bundle's copy stays until the bundle goes.
class TCurveBundle {
public:
    // The most rows a curve may have to go into a bundle: beside a longer curve's
    // readings its table object is a trifle.
    static constexpr int MaxRows = 64;

    TCurveBundle(const QString &group, const QList<qint32> &columns);
    ~TCurveBundle();
    TCurveBundle(const TCurveBundle &) = delete;
    TCurveBundle &operator=(const TCurveBundle &) = delete;

    // Whether the curve could go into a bundle of its group and widths: a curve
    // held packed, with no row objects and at most MaxRows rows.
    static bool Takes(const TPointDataList &curve);
    // Whether the curve's group and widths are the bundle's.
    bool Fits(const TPointDataList &curve) const;
    // Takes a copy of the curve's name and packed rows (the depth column and its
    // forms shared); its index. The curve must be one Takes and Fits accept.
    int Add(const TPointDataList &curve);
    // Frees the room the curves added did not take.
    void Trim();

    // Curves filled as their rows are read (a LAS section of short curves), with
    // no table made for them: each is given room for rows readings when it is
    // added and takes them a row at a time; Close puts them side by side.
    // Opens the bundle, which holds no curve yet, for curves over that depth
    // column (its cells all imported), each of at most rows rows.
    void Open(std::shared_ptr<const std::vector<double>> depths, int rows);
    bool IsOpen() const { return fOpenRows > 0; }
    // While open: the depth column its curves take their readings at, and the
    // room each has.
    const std::shared_ptr<const std::vector<double>> &OpenDepths() const { return fDepths[fOpenColumn]; }
    int OpenRows() const { return int(fOpenRows); }
    // A curve of that name and no rows yet; its index.
    int AddOpen(QStringView name);
    // Appends the reading at that position of the depth column to the curve at
    // index; false, and nothing changes, where the curve has taken its rows'
    // room, the position is behind its last reading or outside the column.
    bool AppendOpen(int index, qint32 position, double value);
    // Packs the readings of the curves added since Open side by side.
    void Close();

    int Count() const { return int(fEntries.size()); }
    QString Name(int index) const;
    QStringView NameView(int index) const
    {
        return QStringView(fNames.Run(fEntries[size_t(index)].NameAt), qsizetype(fEntries[size_t(index)].NameSize));
    }
    const QString &Group() const { return fGroup; }
    const QList<qint32> &Columns() const { return fColumns; }
    // The rows of the curve at index.
    int Rows(int index) const { return int(fEntries[size_t(index)].Rows); }

    // The curve at index as the table it was: its names, widths and packed rows
    // (the depth column and its forms shared with the bundle).
    std::unique_ptr<TPointDataList> MakeTable(int index) const;
    // The packed rows of the curve at index, made for the caller.
    std::unique_ptr<TPackedPoints> MakePoints(int index) const;

private:
    struct TEntry {
        quint32 NameAt = 0;
        quint32 NameSize = 0;
        quint32 ValuesAt = 0;   // into fValues, and into fCodes where the curve has codes
        quint32 Rows = 0;
        quint32 SkippedAt = 0;  // into fSkipped
        quint32 Skipped = 0;
        quint32 Column = 0;     // into fDepths
        quint32 Flags = 0;
    };
    static constexpr quint32 HasCodes = 1;
    static constexpr quint32 HasOdd = 2;

    QString fGroup;
    QList<qint32> fColumns;
    // In pages: a file of 100,000 curves fills them as it is read.
    TPagedArray<char16_t> fNames;
    TPagedArray<double> fValues;
    // A code a value (TCellForms) for the curves that have codes; fValues' places.
    TPagedArray<quint8> fCodes;
    std::vector<qint32> fSkipped;
    // The cells kept whole: curve, row and cell, in the order they were added.
    struct TOdd {
        quint32 Entry;
        quint32 Row;
        TFloatValue Cell;
    };
    std::vector<TOdd> fOdd;
    std::vector<std::shared_ptr<const std::vector<double>>> fDepths;
    std::vector<std::shared_ptr<const TCellForms>> fDepthForms;
    TPagedArray<TEntry> fEntries;
    // While open: the room of each curve added since, the first of them, and
    // their skipped positions (a few curves have some) until Close lays them out.
    quint32 fOpenRows = 0;
    quint32 fOpenFirst = 0;
    quint32 fOpenColumn = 0;
    std::unordered_map<quint32, std::vector<qint32>> fOpenSkipped;
};

} // namespace wm
