#include "data/text_data.h"

#include <array>

namespace wm {

// ---- Rows ------------------------------------------------------------------------

void TIntervalTextData::ResetValues()
{
    TLineData::ResetValues();
    Text.clear();
}

void TIntervalTextData::Validate(bool &isEmpty) const { isEmpty = isEmpty && Text.isEmpty(); }

TDataDef TIntervalTextData::FDef(int index) const
{
    static const std::array<TDataDef, 3> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Value", ctFmtString, true)};
    return DataDefAt(defs, index);
}

int TIntervalTextData::FDefCnt() const { return 3; }

void TFillData::ResetValues()
{
    TLineData::ResetValues();
    Key.clear();
}

void TFillData::Validate(bool &isEmpty) const { isEmpty = Top.IsEmpty() && Base.IsEmpty(); }

TDataDef TFillData::FDef(int index) const
{
    static const std::array<TDataDef, 3> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Fill", ctKeyword, true)};
    return DataDefAt(defs, index);
}

int TFillData::FDefCnt() const { return 3; }

void TInterbedData::ResetValues()
{
    TFillData::ResetValues();
    Munsell.clear();
}

TDataDef TInterbedData::FDef(int index) const
{
    static const std::array<TDataDef, 4> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Lithology", ctKeyword),
                                                 MakeDataDef("Munsell Color", ctMunsell)};
    return DataDefAt(defs, index);
}

int TInterbedData::FDefCnt() const { return 4; }

void TWaterLevelData::ResetValues()
{
    TFillData::ResetValues();
    SampleDate = 0;
}

void TWaterLevelData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty() && SampleDate == 0;
}

TDataDef TWaterLevelData::FDef(int index) const
{
    static const std::array<TDataDef, 4> defs = {MakeDataDef("Top", ctNumber), MakeDataDef("Base", ctNumber),
                                                 MakeDataDef("Aquifer Name", ctKeyword),
                                                 MakeDataDef("Sample Date", ctDate)};
    return DataDefAt(defs, index);
}

int TWaterLevelData::FDefCnt() const { return 4; }

void TDescriptionData::ResetValues()
{
    TFillData::ResetValues();
    Description.clear();
}

void TLithologyData::ResetValues()
{
    TDescriptionData::ResetValues();
    Contact.clear();
    Munsell.clear();
}

void TLithologyData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Key.isEmpty() && Contact.isEmpty() && Description.isEmpty() &&
              Munsell.isEmpty();
}

TDataDef TLithologyData::FDef(int index) const
{
    static const std::array<TDataDef, 6> defs = {
        MakeDataDef("Top", ctNumber),        MakeDataDef("Base", ctNumber),
        MakeDataDef("Lithology", ctKeyword), MakeDataDef("Contact", ctLine),
        MakeDataDef("Description", ctFmtString), MakeDataDef("Munsell Color", ctMunsell)};
    return DataDefAt(defs, index);
}

int TLithologyData::FDefCnt() const { return 6; }

TFloatValue TWellConstructionData::DefaultOffset()
{
    return TFloatValue{};  // fkReal 0, 0 decimals, no text
}

void TWellConstructionData::ResetValues()
{
    TDescriptionData::ResetValues();
    InnerDiam = EmptyFloatValue();
    OuterDiam = EmptyFloatValue();
    Offset = DefaultOffset();
}

void TWellConstructionData::Validate(bool &isEmpty) const
{
    isEmpty = Top.IsEmpty() && Base.IsEmpty() && InnerDiam.IsEmpty() && OuterDiam.IsEmpty() &&
              Offset.IsEmpty();
}

TDataDef TWellConstructionData::FDef(int index) const
{
    static const std::array<TDataDef, 7> defs = {
        MakeDataDef("Top", ctNumber),       MakeDataDef("Base", ctNumber),     MakeDataDef("Outer Dia", ctNumber),
        MakeDataDef("Inner Dia", ctNumber), MakeDataDef("Material", ctKeyword), MakeDataDef("Offset", ctNumber),
        MakeDataDef("Description", ctFmtString)};
    return DataDefAt(defs, index);
}

int TWellConstructionData::FDefCnt() const { return 7; }

// ---- Tables ------------------------------------------------------------------------

TIntervalTextList::TIntervalTextList(const QString &tableName, const QString &groupName,
                                     bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrIntervalText;
}

TIntervalTextData *TIntervalTextList::GetData(int index) const
{
    return RowAs<TIntervalTextData>(*this, index);
}

TVerticalTextList::TVerticalTextList(const QString &tableName, const QString &groupName,
                                     bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrVerticalText;
}

TIntervalTextData *TVerticalTextList::GetData(int index) const
{
    return RowAs<TIntervalTextData>(*this, index);
}

TFillDataList::TFillDataList(const QString &tableName, const QString &groupName, bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrFill;
}

TFillData *TFillDataList::GetData(int index) const { return RowAs<TFillData>(*this, index); }

TInterbedDataList::TInterbedDataList(const QString &tableName, const QString &groupName,
                                     bool ownsObjects)
    : TFillDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrInterbed;
}

TInterbedData *TInterbedDataList::GetData(int index) const
{
    return RowAs<TInterbedData>(*this, index);
}

TWaterLevelDataList::TWaterLevelDataList(const QString &tableName, const QString &groupName,
                                         bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrWaterLevel;
}

TWaterLevelData *TWaterLevelDataList::GetData(int index) const
{
    return RowAs<TWaterLevelData>(*this, index);
}

void TWaterLevelDataList::DoSort(TSortField sortKind)
{
    if (sortKind == sfDate) {
        SortRowsAs<TWaterLevelData>([](const TWaterLevelData &a, const TWaterLevelData &b) {
            return SortLess(a.SampleDate, b.SampleDate);
        });
        return;
    }
    TLineDataList::DoSort(sortKind);
}

TLithologyList::TLithologyList(const QString &tableName, const QString &groupName, bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrLithology;
}

TLithologyData *TLithologyList::GetData(int index) const
{
    return RowAs<TLithologyData>(*this, index);
}

TWellConstructionList::TWellConstructionList(const QString &tableName, const QString &groupName,
                                             bool ownsObjects)
    : TLineDataList(tableName, groupName, ownsObjects)
{
    fTableType = wrWellConstruction;
}

TWellConstructionData *TWellConstructionList::GetData(int index) const
{
    return RowAs<TWellConstructionData>(*this, index);
}

} // namespace wm
