/*
 * Implements the rows that span a Top and a Base cell, and the tables that sort, measure and
 * reshape them. Each row type builds on TLineData: ResetValues calls its parent first and then
 * clears its own cells, and a field added to a row needs a place in ResetValues, Validate and
 * Fields alike. The tables order rows by depth through one shared comparison and add sorts by
 * value or date where the rows have them. The percentage table also keeps its column names in step
 * with the cells of its rows: the name at position i belongs to cell i, so each column change is
 * made to both.
 */
#include "data/interval_data.h"

#include "foundation/compare_az.h"

#include <utility>

namespace wm {

namespace {

void convertCell(TFloatValue &cell, double factor)
{
    // Cells of another kind hold no number to scale and stay as they are.
    if (cell.FloatKind == fkReal)
        cell.Value *= factor;
}

// Calls f with the cells of every percentage row of the table.
template <typename F>
void forEachPercentRow(const TBaseDataList &table, F &&f)
{
    // A null row or one of another type fails the cast and is skipped. The cells are passed by
    // reference, so f can resize them in place.
    for (const auto &row : table.Rows())
        if (auto *percent = dynamic_cast<TPercentData *>(row.get()))
            f(percent->Values.Values);
}

// Raises the list-index error for an index that names no column.
void checkColumn(const QStringList &fields, int index)
{
    if (index < 0 || index >= fields.size())
        ListIndexError(index);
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

TDataField TLineData::TopField() { return Field<&TLineData::Top>("Top", "top", ctNumber); }

TDataField TLineData::BaseField() { return Field<&TLineData::Base>("Base", "base", ctNumber); }

// One bound is enough to keep a row: it counts as empty only when both are missing.
void TSpanData::Validate(bool &isEmpty) const { isEmpty = Top.IsEmpty() && Base.IsEmpty(); }

void THorizLineData::ResetValues()
{
    TLineData::ResetValues();
    Line.clear();
}

const TDataFields &THorizLineData::Fields() const
{
    return RowFields<THorizLineData>({
        // Left and Right are the Top and Base cells.
        Field<&THorizLineData::Top>("Left", "left", ctNumber),
        Field<&THorizLineData::Base>("Right", "right", ctNumber),
        Field<&THorizLineData::Line>("Line", "line", ctLine),
    });
}

void TIntervalData::ResetValues()
{
    TLineData::ResetValues();
    Value = EmptyFloatValue();
}

void TIntervalData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty() && Value.IsEmpty();
}

const TDataFields &TIntervalData::Fields() const
{
    return RowFields<TIntervalData>({
        TopField(),
        BaseField(),
        Field<&TIntervalData::Value>("Value", nullptr, ctNumber).Grouped(),
    });
}

void TTmIntervalData::ResetValues()
{
    TIntervalData::ResetValues();
    SampleDate = 0;
}

void TTmIntervalData::Validate(bool &isEmpty) const
{
    TIntervalData::Validate(isEmpty);
    // A date alone keeps the row: with all cells empty, a SampleDate of 45000 still makes it count
    // as filled. Zero stands for no date.
    isEmpty = isEmpty && SampleDate == 0;
}

const TDataFields &TTmIntervalData::Fields() const
{
    return RowFields<TTmIntervalData>({
        TopField(),
        BaseField(),
        Field<&TTmIntervalData::SampleDate>("Sample Date", "sampleDate", ctDate),
        Field<&TTmIntervalData::Value>("Value", "value", ctNumber).Grouped(),
    });
}

void TColorData::ResetValues()
{
    TLineData::ResetValues();
    Color = 0;
}

const TDataFields &TColorData::Fields() const
{
    return RowFields<TColorData>({
        // The bounds are the Top and Base cells.
        Field<&TColorData::Top>("Min Value", "minimumValue", ctInteger),
        Field<&TColorData::Base>("Max Value", "maximumValue", ctInteger),
        Field<&TColorData::Color>("Color", "color", ctColor),
    });
}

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

const TDataFields &TScaleData::Fields() const
{
    return RowFields<TScaleData>({
        TopField(),
        BaseField(),
        Field<&TScaleData::MinValue>("Min Value", "minimumValue", ctNumber),
        Field<&TScaleData::MaxValue>("Max Value", "maximumValue", ctNumber),
    });
}

void TPercentData::ResetValues()
{
    TLineData::ResetValues();
    // The new row takes its width from the old one, so a reset clears the percentages but keeps a
    // cell for each column.
    Values = TRow(int(Values.Values.size()));
}

void TPercentData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty();
    // Any filled cell makes the row count as filled, even without bounds. A row with no cells is
    // judged by its bounds alone.
    for (const TFloatValue &cell : Values.Values)
        isEmpty = isEmpty && cell.IsEmpty();
}

const TDataFields &TPercentData::Fields() const
{
    return RowFields<TPercentData>({
        TopField(),
        BaseField(),
        // The cells of the percentage columns are Values, named by the table.
        TitleOnly("Limestone", ctNumber),
        TitleOnly("Shale", ctNumber),
        TitleOnly("Sandstone", ctNumber),
    });
}

TFloatValue TSymbolData::DefaultSize()
{
    // Shared by ResetValues, so a reset symbol row starts with size 1 and not with an empty cell.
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

const TDataFields &TSymbolData::Fields() const
{
    return RowFields<TSymbolData>({
        TopField(),
        BaseField(),
        Field<&TSymbolData::Symbol>("Symbol", "symbol", ctSymbol),
        Field<&TSymbolData::Size>("Size", "size", ctNumber),
    });
}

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

const TDataFields &TBitmapData::Fields() const
{
    return RowFields<TBitmapData>({
        TopField(),
        BaseField(),
        Field<&TBitmapData::HeaderPixels>("Header", "headerBase", ctInteger),
        Field<&TBitmapData::FooterPixels>("Footer", "footerTop", ctInteger),
        Field<&TBitmapData::Filename>("Filename", "filename", ctFile),
    });
}

// ---- Tables ------------------------------------------------------------------------

TLineDataList::TLineDataList(const QString &tableName, const QString &groupName)
    : TBaseDataList(tableName, groupName)
{
    fTableType = wrHorzLine;
}

TLineData *TLineDataList::GetData(int index) const { return RowAs<TLineData>(*this, index); }

// Orders by Top, then puts rows without a real Base before those with one, then orders by Base.
// For three rows with Top 100 and Bases of 120, none and 110, the result is none, 110, 120.
bool TLineDataList::IntervalLess(const TLineData &a, const TLineData &b)
{
    if (SortLess(a.Top.Value, b.Top.Value))
        return true;
    if (SortLess(b.Top.Value, a.Top.Value))
        return false;
    const bool aReal = a.Base.FloatKind == fkReal;
    const bool bReal = b.Base.FloatKind == fkReal;
    // When just one Base is real, a comes first exactly if the real one is b's.
    if (aReal != bReal)
        return bReal;
    // Two rows without a real Base compare as equal both ways, which the sort needs for a
    // consistent order.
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
    // Top and Base are tested separately, so a row with one bound still counts and a missing bound
    // adds no stray number to the range. Neither is assumed to be the smaller.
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

void TIntervalDataList::DoSort(TSortField sortKind)
{
    if (sortKind == sfValue)
        SortByValue<TIntervalData>();
    else
        TLineDataList::DoSort(sortKind);
}

void TTmIntervalDataList::DoSort(TSortField sortKind)
{
    if (sortKind == sfValue)
        SortByValue<TTmIntervalData>();
    else if (sortKind == sfDate)
        SortBySampleDate<TTmIntervalData>();
    else
        TLineDataList::DoSort(sortKind);
}

int TPercentDataList::AddCol(const QString &name)
{
    // Taken before the insertion, the old count is the index of the new last column.
    const int index = int(Fields.size());
    InsertCol(index, name);
    return index;
}

void TPercentDataList::InsertCol(int index, const QString &name)
{
    // An index equal to the count is allowed and appends. The check comes before any change, so a
    // bad index leaves names and cells untouched.
    if (index < 0 || index > Fields.size())
        ListIndexError(index);
    Fields.insert(index, name);
    // Counted after the name went in, so rows should hold width - 1 cells at this point. Inserting
    // at 1 into three columns gives width 4: each row is brought to 3 cells, then gets an empty
    // one at position 1. Without the resize, a short row could be asked to insert beyond its end.
    const size_t width = size_t(Fields.size());
    forEachPercentRow(*this, [&](std::vector<TFloatValue> &cells) {
        // Rows that fell out of step (filled by hand) are brought back to one cell
        // per name before the new cell goes in.
        cells.resize(width - 1);
        cells.insert(cells.begin() + index, EmptyFloatValue());
    });
}

std::vector<int> TPercentDataList::MergeColumns(const QStringList &names)
{
    // Matching runs against the columns as they were on entry, and each can be taken once, so a
    // repeated name gets a column of its own. With columns Lime and Shale, the names shale, Sand,
    // Shale give 1, 2, 3: the first matches, the other two are added.
    const QStringList before = Fields;
    std::vector<bool> taken(size_t(before.size()), false);
    std::vector<int> target;
    target.reserve(size_t(names.size()));
    for (const QString &name : names) {
        int at = -1;
        for (int i = 0; i < before.size() && at < 0; ++i) {
            if (!taken[size_t(i)] && SameTextAZ(before.at(i), name))
                at = i;
        }
        if (at >= 0)
            taken[size_t(at)] = true;
        else
            at = AddCol(name);
        // Columns are only added at the end here, so indexes already in target stay right.
        target.push_back(at);
    }
    return target;
}

void TPercentDataList::ExchangeCol(int index1, int index2)
{
    // Both indexes are checked before anything moves, so a bad second one cannot leave the names
    // half exchanged.
    checkColumn(Fields, index1);
    checkColumn(Fields, index2);
    if (index1 == index2)
        return;
    Fields.swapItemsAt(index1, index2);
    const size_t width = size_t(Fields.size());
    forEachPercentRow(*this, [&](std::vector<TFloatValue> &cells) {
        // A short row is filled up with empty cells so that both positions exist for the swap; a
        // longer one keeps its extra cells.
        if (cells.size() < width)
            cells.resize(width, EmptyFloatValue());
        std::swap(cells[size_t(index1)], cells[size_t(index2)]);
    });
}

void TPercentDataList::DeleteCol(int index)
{
    checkColumn(Fields, index);
    Fields.removeAt(index);
    forEachPercentRow(*this, [&](std::vector<TFloatValue> &cells) {
        // A row too short to have this cell has nothing to remove and is left alone.
        if (size_t(index) < cells.size())
            cells.erase(cells.begin() + index);
    });
}

} // namespace wm
