#pragma once
#include "data/interval_data.h"

#include <QString>

namespace wm {

// ---- Rows ------------------------------------------------------------------------

// A formatted text over an interval (interval-text and vertical-text tables).
class TIntervalTextData : public TLineData {
public:
    using TLineData::TLineData;
    void ResetValues() override;
    // And-combines isEmpty with "the text is empty"; Top and Base do not count, so
    // callers pass isEmpty as true.
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    QString Text;  // formatted text
};

// A keyword over an interval. Empty when Top and Base are; the keyword alone is
// not worth keeping.
class TFillData : public TLineData {
public:
    using TLineData::TLineData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    QString Key;
};

class TInterbedData : public TFillData {
public:
    using TFillData::TFillData;
    void ResetValues() override;
    const TDataFields &Fields() const override;

    QString Munsell;  // Munsell colour name
};

// A water level; Key holds the aquifer name.
class TWaterLevelData : public TFillData {
public:
    using TFillData::TFillData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    double SampleDate = 0;  // days since 30 December 1899; 0 = none
};

// A keyword with a formatted description; a base only.
class TDescriptionData : public TFillData {
public:
    using TFillData::TFillData;
    void ResetValues() override;

    QString Description;  // formatted text
};

// A lithology interval; Key holds the lithology keyword. Base alone does not make
// the row worth keeping.
class TLithologyData : public TDescriptionData {
public:
    using TDescriptionData::TDescriptionData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    QString Contact;  // a line style in the text form of LType
    QString Munsell;  // Munsell colour name
};

// A well construction interval; Key holds the material keyword. Diameters and the
// offset are not depths and are never converted.
class TWellConstructionData : public TDescriptionData {
public:
    using TDescriptionData::TDescriptionData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    TFloatValue InnerDiam = EmptyFloatValue();
    TFloatValue OuterDiam = EmptyFloatValue();
    TFloatValue Offset = DefaultOffset();

    // The number 0 with 0 decimals.
    static TFloatValue DefaultOffset();
};

// ---- Tables ------------------------------------------------------------------------

using TIntervalTextList = TTypedDataList<TIntervalTextData, TLineDataList, wrIntervalText>;
using TVerticalTextList = TTypedDataList<TIntervalTextData, TLineDataList, wrVerticalText>;
using TFillDataList = TTypedDataList<TFillData, TLineDataList, wrFill>;
using TInterbedDataList = TTypedDataList<TInterbedData, TFillDataList, wrInterbed>;

// Also sorts by sample date.
class TWaterLevelDataList : public TTypedDataList<TWaterLevelData, TLineDataList, wrWaterLevel> {
public:
    using TTypedDataList::TTypedDataList;
    void DoSort(TSortField sortKind) override;
};

using TLithologyList = TTypedDataList<TLithologyData, TLineDataList, wrLithology>;
using TWellConstructionList = TTypedDataList<TWellConstructionData, TLineDataList, wrWellConstruction>;

} // namespace wm
