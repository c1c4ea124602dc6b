#pragma once
#include "data/base_data_list.h"
#include "data/data_fields.h"
#include "foundation/color_names.h"
#include "foundation/dn_records.h"

#include <QStringList>

namespace wm {

// ---- Rows ------------------------------------------------------------------------

// A row spanning a depth interval (or using the two cells for two other numbers).
class TLineData : public TBaseData {
public:
    using TBaseData::TBaseData;
    void ResetValues() override;
    // Multiplies the Top and Base numbers; text and empty cells stay.
    void ConvertDepth(double conversionFactor) override;

    // The Top and Base columns the interval kinds begin with.
    static TDataField TopField();
    static TDataField BaseField();

    TFloatValue Base = EmptyFloatValue();
    TFloatValue Top = EmptyFloatValue();
};

// A row whose two cells span something other than depths: positions across the log
// or a range of values. Empty when both cells are; depth conversion leaves them.
class TSpanData : public TLineData {
public:
    using TLineData::TLineData;
    void Validate(bool &isEmpty) const override;
    void ConvertDepth(double) override {}
};

// A horizontal line between two positions; Left and Right are the Top and Base cells.
class THorizLineData : public TSpanData {
public:
    using TSpanData::TSpanData;
    void ResetValues() override;
    const TDataFields &Fields() const override;

    TFloatValue &Left() { return Top; }
    const TFloatValue &Left() const { return Top; }
    TFloatValue &Right() { return Base; }
    const TFloatValue &Right() const { return Base; }

    QString Line;  // a line style in the text form of LType
};

class TIntervalData : public TLineData {
public:
    using TLineData::TLineData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    TFloatValue Value = EmptyFloatValue();
};

class TTmIntervalData : public TIntervalData {
public:
    using TIntervalData::TIntervalData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    double SampleDate = 0;  // days since 30 December 1899
};

// A colour for a range of values; MinValue and MaxValue are the Top and Base cells.
class TColorData : public TSpanData {
public:
    using TSpanData::TSpanData;
    void ResetValues() override;
    const TDataFields &Fields() const override;

    TFloatValue &MinValue() { return Top; }
    const TFloatValue &MinValue() const { return Top; }
    TFloatValue &MaxValue() { return Base; }
    const TFloatValue &MaxValue() const { return Base; }

    TColor Color = 0;
};

class TScaleData : public TLineData {
public:
    using TLineData::TLineData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    TFloatValue MinValue = EmptyFloatValue();
    TFloatValue MaxValue = EmptyFloatValue();
};

// One cell per percentage column of its table, in the table's column order.
class TPercentData : public TLineData {
public:
    TPercentData() = default;
    explicit TPercentData(int colCnt) : Values(colCnt) {}
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    TRow Values;
};

class TSymbolData : public TLineData {
public:
    using TLineData::TLineData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    TSymbolRec Symbol;
    TFloatValue Size = DefaultSize();

    static TFloatValue DefaultSize();
};

class TBitmapData : public TLineData {
public:
    using TLineData::TLineData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    QString Filename;
    qint32 HeaderPixels = 0;
    qint32 FooterPixels = 0;
};

// ---- Tables ------------------------------------------------------------------------

// The base of every Top/Base table and itself the horizontal-line table.
// Sorts by identifier and in interval order; its depth range covers Top and Base.
class TLineDataList : public TBaseDataList {
public:
    TLineDataList(const QString &tableName, const QString &groupName);
    TLineData *GetData(int index) const;
    void DoSort(TSortField sortKind) override;
    void GetMinMaxDepth(double &minDepth, double &maxDepth) const override;

    // Interval order: by Top number; on equivalent Tops a Base that is not a number
    // comes before one that is, and two number Bases compare by their numbers.
    static bool IntervalLess(const TLineData &a, const TLineData &b);

protected:
    // Orders of the tables whose rows carry a Value cell or a sample date; rows of
    // another class go after them.
    template <typename Row>
    void SortByValue()
    {
        SortRowsAs<Row>([](const Row &a, const Row &b) { return SortLess(a.Value.Value, b.Value.Value); });
    }
    template <typename Row>
    void SortBySampleDate()
    {
        SortRowsAs<Row>([](const Row &a, const Row &b) { return SortLess(a.SampleDate, b.SampleDate); });
    }
};

// Also sorts by value.
class TIntervalDataList : public TTypedDataList<TIntervalData, TLineDataList, wrInterval> {
public:
    using TTypedDataList::TTypedDataList;
    void DoSort(TSortField sortKind) override;
};

// Also sorts by value and by sample date.
class TTmIntervalDataList : public TTypedDataList<TTmIntervalData, TLineDataList, wrTmInterval> {
public:
    using TTypedDataList::TTypedDataList;
    void DoSort(TSortField sortKind) override;
};

using TScaleDataList = TTypedDataList<TScaleData, TLineDataList, wrScales>;

// Percentage columns: names in Fields, one cell per name in every row. The column
// operations throw EListError for an index outside the columns.
class TPercentDataList : public TTypedDataList<TPercentData, TLineDataList, wrPercentage> {
public:
    using TTypedDataList::TTypedDataList;

    int AddCol(const QString &name);
    // index may be 0..Fields.size().
    void InsertCol(int index, const QString &name);
    void ExchangeCol(int index1, int index2);
    void DeleteCol(int index);
    // Where the cells of a block that brings its own column names go, one index
    // per name: a name among the columns the table had before (letters A to Z
    // folded) takes the first such column the block has not taken yet; any other
    // name becomes a new column, which the rows already there get empty.
    std::vector<int> MergeColumns(const QStringList &names);

    QStringList Fields;
};

using TSymbolDataList = TTypedDataList<TSymbolData, TLineDataList, wrSymbol>;
using TBitmapDataList = TTypedDataList<TBitmapData, TLineDataList, wrBitmap>;
// A colour table: sorted by identifier only, no depth range.
using TColorDataList = TTypedDataList<TColorData, TBaseDataList, wrColorTable>;

} // namespace wm
