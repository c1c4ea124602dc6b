#include "data/interval_data.h"

#include <utility>

namespace wm {

namespace {

void convertCell(TFloatValue &cell, double factor)
{
    if (cell.FloatKind == fkReal)
        cell.Value *= factor;
}

} // namespace

// ---- Rows ------------------------------------------------------------------------

void TLineData::ResetValues()
{
    TBaseData::ResetValues();
    Base = EmptyFloatValue();
    Top = EmptyFloatValue();
}

void TLineData::ConvertDepth(double conversionFactor)
{
    convertCell(Top, conversionFactor);
    convertCell(Base, conversionFactor);
}

void THorizLineData::ResetValues()
{
    TLineData::ResetValues();
    Line.clear();
}

void THorizLineData::Validate(bool &isEmpty) const { isEmpty = Top.IsEmpty() && Base.IsEmpty(); }

TDataDef THorizLineData::FDef(int index) const
{
    static const std::array<TDataDef, 3> defs = {MakeDataDef("Left", ctNumber), MakeDataDef("Right", ctNumber),
                                                 MakeDataDef("Line", ctLine)};
    return DataDefAt(defs, index);
}

int THorizLineData::FDefCnt() const { return 3; }

void TIntervalData::ResetValues()
{
    TLineData::ResetValues();
    Value = EmptyFloatValue();
}

void TIntervalData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty() && Value.IsEmpty();
}

TDataDef TIntervalData::FDef(int index) const
{
    static const std::array<TDataDef, 3> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Value", ctNumber, true)};
    return DataDefAt(defs, index);
}

int TIntervalData::FDefCnt() const { return 3; }

void TTmIntervalData::ResetValues()
{
    TIntervalData::ResetValues();
    SampleDate = 0;
}

void TTmIntervalData::Validate(bool &isEmpty) const
{
    TIntervalData::Validate(isEmpty);
    isEmpty = isEmpty && SampleDate == 0;
}

TDataDef TTmIntervalData::FDef(int index) const
{
    static const std::array<TDataDef, 4> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Sample Date", ctDate),
                                                 MakeDataDef("Value", ctNumber, true)};
    return DataDefAt(defs, index);
}

int TTmIntervalData::FDefCnt() const { return 4; }

void TColorData::ResetValues()
{
    TLineData::ResetValues();
    Color = 0;
}

void TColorData::Validate(bool &isEmpty) const { isEmpty = Top.IsEmpty() && Base.IsEmpty(); }

TDataDef TColorData::FDef(int index) const
{
    static const std::array<TDataDef, 3> defs = {MakeDataDef("Min Value", ctInteger),
                                                 MakeDataDef("Max Value", ctInteger), MakeDataDef("Color", ctColor)};
    return DataDefAt(defs, index);
}

int TColorData::FDefCnt() const { return 3; }

void TScaleData::ResetValues()
{
    TLineData::ResetValues();
    MinValue = EmptyFloatValue();
    MaxValue = EmptyFloatValue();
}

void TScaleData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty() && MinValue.IsEmpty() && MaxValue.IsEmpty();
}

TDataDef TScaleData::FDef(int index) const
{
    static const std::array<TDataDef, 4> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Min Value", ctNumber),
                                                 MakeDataDef("Max Value", ctNumber)};
    return DataDefAt(defs, index);
}

int TScaleData::FDefCnt() const { return 4; }

void TPercentData::ResetValues()
{
    TLineData::ResetValues();
    Values = TRow(int(Values.Values.size()));
}

void TPercentData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty();
    for (const TFloatValue &cell : Values.Values)
        isEmpty = isEmpty && cell.IsEmpty();
}

TDataDef TPercentData::FDef(int index) const
{
    static const std::array<TDataDef, 5> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Limestone", ctNumber), MakeDataDef("Shale", ctNumber),
                                                 MakeDataDef("Sandstone", ctNumber)};
    return DataDefAt(defs, index);
}

int TPercentData::FDefCnt() const { return 5; }

TFloatValue TSymbolData::DefaultSize()
{
    TFloatValue size;
    size.SetValue(1.0, fkReal);
    size.Decimals = -1;
    return size;
}

void TSymbolData::ResetValues()
{
    TLineData::ResetValues();
    Symbol = TSymbolRec();
    Size = DefaultSize();
}

void TSymbolData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty() && Size.IsEmpty();
}

TDataDef TSymbolData::FDef(int index) const
{
    static const std::array<TDataDef, 4> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Symbol", ctSymbol), MakeDataDef("Size", ctNumber)};
    return DataDefAt(defs, index);
}

int TSymbolData::FDefCnt() const { return 4; }

void TBitmapData::ResetValues()
{
    TLineData::ResetValues();
    Filename.clear();
    HeaderPixels = 0;
    FooterPixels = 0;
}

void TBitmapData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty() && HeaderPixels == -1 && FooterPixels == -1
              && Filename.isEmpty();
}

TDataDef TBitmapData::FDef(int index) const
{
    static const std::array<TDataDef, 5> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Header", ctInteger), MakeDataDef("Footer", ctInteger),
                                                 MakeDataDef("Filename", ctFile)};
    return DataDefAt(defs, index);
}

int TBitmapData::FDefCnt() const { return 5; }

// ---- Tables ------------------------------------------------------------------------

TLineDataList::TLineDataList(const QString &tableName, const QString &groupName, bool ownsObjects)
    : TBaseDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrHorzLine;
}

TLineData *TLineDataList::GetData(int index) const { return RowAs<TLineData>(*this, index); }

bool TLineDataList::IntervalLess(const TLineData &a, const TLineData &b)
{
    if (SortLess(a.Top.Value, b.Top.Value))
        return true;
    if (SortLess(b.Top.Value, a.Top.Value))
        return false;
    const bool aReal = a.Base.FloatKind == fkReal;
    const bool bReal = b.Base.FloatKind == fkReal;
    if (aReal != bReal)
        return bReal;
    return aReal && SortLess(a.Base.Value, b.Base.Value);
}

void TLineDataList::DoSort(TSortField sortKind)
{
    if (sortKind == sfDepth) {
        SortRowsAs<TLineData>(IntervalLess);
        return;
    }
    TBaseDataList::DoSort(sortKind);
}

void TLineDataList::GetMinMaxDepth(double &minDepth, double &maxDepth) const
{
    TBaseDataList::GetMinMaxDepth(minDepth, maxDepth);
    for (const auto &row : Rows()) {
        const auto *line = dynamic_cast<const TLineData *>(row.get());
        if (!line)
            continue;
        if (line->Top.FloatKind == fkReal)
            WidenRange(line->Top.Value, minDepth, maxDepth);
        if (line->Base.FloatKind == fkReal)
            WidenRange(line->Base.Value, minDepth, maxDepth);
    }
}

TIntervalDataList::TIntervalDataList(const QString &tableName, const QString &groupName,
                                     bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrInterval;
}

TIntervalData *TIntervalDataList::GetData(int index) const
{
    return RowAs<TIntervalData>(*this, index);
}

void TIntervalDataList::DoSort(TSortField sortKind)
{
    if (sortKind == sfValue) {
        SortRowsAs<TIntervalData>([](const TIntervalData &a, const TIntervalData &b) {
            return SortLess(a.Value.Value, b.Value.Value);
        });
        return;
    }
    TLineDataList::DoSort(sortKind);
}

TTmIntervalDataList::TTmIntervalDataList(const QString &tableName, const QString &groupName,
                                         bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrTmInterval;
}

TTmIntervalData *TTmIntervalDataList::GetData(int index) const
{
    return RowAs<TTmIntervalData>(*this, index);
}

void TTmIntervalDataList::DoSort(TSortField sortKind)
{
    if (sortKind == sfValue) {
        SortRowsAs<TTmIntervalData>([](const TTmIntervalData &a, const TTmIntervalData &b) {
            return SortLess(a.Value.Value, b.Value.Value);
        });
        return;
    }
    if (sortKind == sfDate) {
        SortRowsAs<TTmIntervalData>([](const TTmIntervalData &a, const TTmIntervalData &b) {
            return SortLess(a.SampleDate, b.SampleDate);
        });
        return;
    }
    TLineDataList::DoSort(sortKind);
}

TScaleDataList::TScaleDataList(const QString &tableName, const QString &groupName, bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrScales;
}

TScaleData *TScaleDataList::GetData(int index) const { return RowAs<TScaleData>(*this, index); }

TPercentDataList::TPercentDataList(const QString &tableName, const QString &groupName,
                                   bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrPercentage;
}

TPercentData *TPercentDataList::GetData(int index) const
{
    return RowAs<TPercentData>(*this, index);
}

int TPercentDataList::AddCol(const QString &name)
{
    const int index = int(Fields.size());
    InsertCol(index, name);
    return index;
}

void TPercentDataList::InsertCol(int index, const QString &name)
{
    if (index < 0 || index > Fields.size())
        ListIndexError(index);
    Fields.insert(index, name);
    const size_t width = size_t(Fields.size());
    for (const auto &row : Rows()) {
        auto *percent = dynamic_cast<TPercentData *>(row.get());
        if (!percent)
            continue;
        auto &cells = percent->Values.Values;
        // Rows that fell out of step (filled by hand) are brought back to one cell
        // per name before the new cell goes in.
        cells.resize(width - 1);
        cells.insert(cells.begin() + index, EmptyFloatValue());
    }
}

void TPercentDataList::ExchangeCol(int index1, int index2)
{
    if (index1 < 0 || index1 >= Fields.size())
        ListIndexError(index1);
    if (index2 < 0 || index2 >= Fields.size())
        ListIndexError(index2);
    if (index1 == index2)
        return;
    Fields.swapItemsAt(index1, index2);
    const size_t width = size_t(Fields.size());
    for (const auto &row : Rows()) {
        auto *percent = dynamic_cast<TPercentData *>(row.get());
        if (!percent)
            continue;
        auto &cells = percent->Values.Values;
        if (cells.size() < width)
            cells.resize(width, EmptyFloatValue());
        std::swap(cells[size_t(index1)], cells[size_t(index2)]);
    }
}

void TPercentDataList::DeleteCol(int index)
{
    if (index < 0 || index >= Fields.size())
        ListIndexError(index);
    Fields.removeAt(index);
    for (const auto &row : Rows()) {
        auto *percent = dynamic_cast<TPercentData *>(row.get());
        if (!percent)
            continue;
        auto &cells = percent->Values.Values;
        if (size_t(index) < cells.size())
            cells.erase(cells.begin() + index);
    }
}

TSymbolDataList::TSymbolDataList(const QString &tableName, const QString &groupName,
                                 bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrSymbol;
}

TSymbolData *TSymbolDataList::GetData(int index) const { return RowAs<TSymbolData>(*this, index); }

TBitmapDataList::TBitmapDataList(const QString &tableName, const QString &groupName,
                                 bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrBitmap;
}

TBitmapData *TBitmapDataList::GetData(int index) const { return RowAs<TBitmapData>(*this, index); }

TColorDataList::TColorDataList(const QString &tableName, const QString &groupName, bool ownsObjects)
    : TBaseDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrColorTable;
}

TColorData *TColorDataList::GetData(int index) const { return RowAs<TColorData>(*this, index); }

} // namespace wm
