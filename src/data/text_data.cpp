/*
 * Gives interval rows their reset, emptiness and column rules, and sorts water levels by date.
 * Each ResetValues calls its base class's version and then clears the cells its own class adds, so
 * a row that is reused carries nothing over. Fields lists the columns with the cell each is bound
 * to, which lets the inherited Key serve as fill, lithology, aquifer name or material.
 */
#include "data/text_data.h"

namespace wm {

// ---- Rows ------------------------------------------------------------------------

void TIntervalTextData::ResetValues()
{
    TLineData::ResetValues();
    Text.clear();
}

// The flag is read as well as written, so the caller must set it first: false stays false whatever
// the text, and true survives only an empty text.
void TIntervalTextData::Validate(bool &isEmpty) const { isEmpty = isEmpty && Text.isEmpty(); }

const TDataFields &TIntervalTextData::Fields() const
{
    return RowFields<TIntervalTextData>({
        TopField(),
        BaseField(),
        Field<&TIntervalTextData::Text>("Value", "value", ctFmtString).Grouped(),
    });
}

void TFillData::ResetValues()
{
    TLineData::ResetValues();
    Key.clear();
}

// The key does not count: a row with a fill but neither top nor base is empty. TInterbedData
// inherits this test.
void TFillData::Validate(bool &isEmpty) const { isEmpty = Top.IsEmpty() && Base.IsEmpty(); }

const TDataFields &TFillData::Fields() const
{
    return RowFields<TFillData>({
        TopField(),
        BaseField(),
        Field<&TFillData::Key>("Fill", "fill", ctKeyword).Grouped(),
    });
}

void TInterbedData::ResetValues()
{
    TFillData::ResetValues();
    Munsell.clear();
}

const TDataFields &TInterbedData::Fields() const
{
    return RowFields<TInterbedData>({
        TopField(),
        BaseField(),
        Field<&TInterbedData::Key>("Lithology", "lithology", ctKeyword),
        Field<&TInterbedData::Munsell>("Munsell Color", "munsell", ctMunsell),
    });
}

void TWaterLevelData::ResetValues()
{
    TFillData::ResetValues();
    SampleDate = 0;
}

void TWaterLevelData::Validate(bool &isEmpty) const
{
    // Date 0, the value ResetValues sets, stands for no date; a date alone is enough to keep the
    // row.
    isEmpty = Top.IsEmpty() && Base.IsEmpty() && SampleDate == 0;
}

const TDataFields &TWaterLevelData::Fields() const
{
    return RowFields<TWaterLevelData>({
        TopField(),
        BaseField(),
        Field<&TWaterLevelData::Key>("Aquifer Name", "aquiferName", ctKeyword),
        Field<&TWaterLevelData::SampleDate>("Sample Date", "sampleDate", ctDate),
    });
}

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

const TDataFields &TLithologyData::Fields() const
{
    return RowFields<TLithologyData>({
        TopField(),
        BaseField(),
        Field<&TLithologyData::Key>("Lithology", "lithology", ctKeyword),
        Field<&TLithologyData::Contact>("Contact", "contact", ctLine),
        Field<&TLithologyData::Description>("Description", "description", ctFmtString),
        Field<&TLithologyData::Munsell>("Munsell Color", "munsell", ctMunsell),
    });
}

// Shared by ResetValues, so that a reset row has the number 0 as its offset while both diameters
// become empty cells.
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

const TDataFields &TWellConstructionData::Fields() const
{
    return RowFields<TWellConstructionData>({
        // The file holds the inner diameter before the outer one.
        TopField(),
        BaseField(),
        Field<&TWellConstructionData::OuterDiam>("Outer Dia", "outerDiameter", ctNumber).StoredAt(3),
        Field<&TWellConstructionData::InnerDiam>("Inner Dia", "innerDiameter", ctNumber).StoredAt(2),
        Field<&TWellConstructionData::Key>("Material", "material", ctKeyword),
        Field<&TWellConstructionData::Offset>("Offset", "offset", ctNumber),
        Field<&TWellConstructionData::Description>("Description", "description", ctFmtString),
    });
}

// ---- Tables ------------------------------------------------------------------------

void TWaterLevelDataList::DoSort(TSortField sortKind)
{
    // Only the date order needs the water level row; the other sort kinds are left to the base
    // table.
    if (sortKind == sfDate)
        SortBySampleDate<TWaterLevelData>();
    else
        TLineDataList::DoSort(sortKind);
}

} // namespace wm
