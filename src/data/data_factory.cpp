// The one place that knows the row and table class of every kind.
#include "data/base_data_list.h"
#include "data/data_fields.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"

namespace wm {

// Gives a new row of the class that goes with the kind, owned by the caller, or null for wrBase
// and for an ordinal past the last kind. KindFields asks a row from here for its fields, so the
// class chosen also decides the columns and file elements of the kind.
std::unique_ptr<TBaseData> NewDataRow(TWRData kind)
{
    // With no default label, a compiler that warns about unhandled enumerators points here when a
    // kind is added to TWRData.
    switch (kind) {
    case wrNote:
    case wrText:
        return std::make_unique<TEditData>();
    case wrPoint:
        return std::make_unique<TPointData>();
    case wrInterval:
        return std::make_unique<TIntervalData>();
    case wrTmInterval:
        return std::make_unique<TTmIntervalData>();
    case wrLithology:
        return std::make_unique<TLithologyData>();
    case wrWaterLevel:
        return std::make_unique<TWaterLevelData>();
    case wrWellConstruction:
        return std::make_unique<TWellConstructionData>();
    // Both kinds share one row class, so KindFields gives them the same field table.
    case wrIntervalText:
    case wrVerticalText:
        return std::make_unique<TIntervalTextData>();
    case wrSymbol:
        return std::make_unique<TSymbolData>();
    case wrPtSymbol:
        return std::make_unique<TPtSymbolData>();
    case wrPercentage:
        return std::make_unique<TPercentData>();
    case wrOrientation:
        return std::make_unique<TOrientationData>();
    case wrScales:
        return std::make_unique<TScaleData>();
    case wrTadpole:
        return std::make_unique<TTadpoleData>();
    case wrFracture:
        return std::make_unique<TFractureData>();
    case wrFill:
        return std::make_unique<TFillData>();
    case wrHorzLine:
        return std::make_unique<THorizLineData>();
    case wrBitmap:
        return std::make_unique<TBitmapData>();
    case wrPointText:
        return std::make_unique<TPointTextData>();
    case wrInterbed:
        return std::make_unique<TInterbedData>();
    case wrColorTable:
        return std::make_unique<TColorData>();
    case wrBase:
        break;
    }
    return nullptr;
}

const TDataFields &KindFields(TWRData kind)
{
    static const TDataFields none;
    // Filled on the first call and only once, even when several threads arrive together, as the
    // language guarantees for a local static. Later calls make no rows.
    static const std::array<const TDataFields *, WRDataCount> tables = [] {
        std::array<const TDataFields *, WRDataCount> found{};
        for (int k = 0; k < WRDataCount; ++k) {
            const std::unique_ptr<TBaseData> row = NewDataRow(TWRData(k));
            // The row is freed at the end of this pass while the pointer stays, so Fields() must
            // return an object that outlives its row, as the static table in RowFields does.
            // wrBase has no row and gets the empty table.
            found[size_t(k)] = row ? &row->Fields() : &none;
        }
        return found;
    }();
    // The test guards the index: ordinal 23 (wrColorTable) reads the last entry, 24 already gets
    // the empty table.
    return unsigned(kind) < unsigned(WRDataCount) ? *tables[size_t(kind)] : none;
}

namespace {

// A list class used here needs a constructor taking the table name and the group name, and its
// pointer must convert to one to TBaseDataList.
template <typename List>
std::unique_ptr<TBaseDataList> make(const QString &tableName, const QString &groupName)
{
    return std::make_unique<List>(tableName, groupName);
}

} // namespace

// Here each kind has a list class of its own, even where two kinds share a row class: wrNote and
// wrText both hold TEditData rows but get TNoteList and TEditList. The result is null for wrBase
// or an ordinal past the kinds, so test it before use.
std::unique_ptr<TBaseDataList> NewDataList(TWRData kind, const QString &tableName,
                                           const QString &groupName)
{
    switch (kind) {
    case wrNote:
        return make<TNoteList>(tableName, groupName);
    case wrText:
        return make<TEditList>(tableName, groupName);
    case wrPoint:
        return make<TPointDataList>(tableName, groupName);
    case wrInterval:
        return make<TIntervalDataList>(tableName, groupName);
    case wrTmInterval:
        return make<TTmIntervalDataList>(tableName, groupName);
    case wrLithology:
        return make<TLithologyList>(tableName, groupName);
    case wrWaterLevel:
        return make<TWaterLevelDataList>(tableName, groupName);
    case wrWellConstruction:
        return make<TWellConstructionList>(tableName, groupName);
    case wrIntervalText:
        return make<TIntervalTextList>(tableName, groupName);
    case wrSymbol:
        return make<TSymbolDataList>(tableName, groupName);
    case wrPtSymbol:
        return make<TPtSymbolDataList>(tableName, groupName);
    case wrPercentage:
        return make<TPercentDataList>(tableName, groupName);
    case wrOrientation:
        return make<TOrientationDataList>(tableName, groupName);
    case wrScales:
        return make<TScaleDataList>(tableName, groupName);
    case wrTadpole:
        return make<TTadpoleDataList>(tableName, groupName);
    case wrFracture:
        return make<TFractureDataList>(tableName, groupName);
    case wrFill:
        return make<TFillDataList>(tableName, groupName);
    case wrHorzLine:
        return make<TLineDataList>(tableName, groupName);
    case wrBitmap:
        return make<TBitmapDataList>(tableName, groupName);
    case wrPointText:
        return make<TPointTextList>(tableName, groupName);
    case wrInterbed:
        return make<TInterbedDataList>(tableName, groupName);
    case wrVerticalText:
        return make<TVerticalTextList>(tableName, groupName);
    case wrColorTable:
        return make<TColorDataList>(tableName, groupName);
    case wrBase:
        break;
    }
    return nullptr;
}

} // namespace wm
