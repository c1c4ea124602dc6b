#pragma once
#include "data/base_data_list.h"
#include "data/data_fields.h"
#include "foundation/color_names.h"
#include "foundation/dn_records.h"

#include <memory>
#include <vector>

namespace wm {

class TCellForms;
class TPackedPoints;
class TPackedRoom;

// ---- Rows ------------------------------------------------------------------------

// A row at one depth.
class TPointBaseData : public TBaseData {
public:
    using TBaseData::TBaseData;
    void ResetValues() override;
    void ConvertDepth(double conversionFactor) override;

    // The Depth column the point kinds begin with.
    static TDataField DepthField();

    TFloatValue Depth = EmptyFloatValue();
};

class TPointData : public TPointBaseData {
public:
    using TPointBaseData::TPointBaseData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    TFloatValue Value = EmptyFloatValue();
};

class TPointTextData : public TPointBaseData {
public:
    using TPointBaseData::TPointBaseData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    QString Text;
};

// A vector symbol at a depth; Text holds its description.
class TPtSymbolData : public TPointTextData {
public:
    using TPointTextData::TPointTextData;
    void ResetValues() override;
    const TDataFields &Fields() const override;

    TSymbolRec Symbol;
};

class TOrientationData : public TPointData {
public:
    using TPointData::TPointData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    // Converts the dip between the conventions 0, 90 and 180.
    void ConvertDip(int current, int target);

    TFloatValue Dip = EmptyFloatValue();
    TFloatValue Azimuth = EmptyFloatValue();
};

class TTadpoleData : public TOrientationData {
public:
    using TOrientationData::TOrientationData;
    void ResetValues() override;
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;

    TColor Color = 0;
};

// Azimuth is the dip direction; Aperture is the Value cell.
class TFractureData : public TTadpoleData {
public:
    using TTadpoleData::TTadpoleData;
    void ResetValues() override;
    const TDataFields &Fields() const override;

    TFloatValue &Aperture() { return Value; }
    const TFloatValue &Aperture() const { return Value; }

    TFloatValue Radius = DefaultRadius();

    static TFloatValue DefaultRadius();
};

// ---- Tables ------------------------------------------------------------------------

// Point values (curves) and the base of every point table. A curve (wrPoint) is
// sorted by depth or by value only when it has two rows or more and no two rows
// hold equal numbers in the sorted cell, so a curve with repeated depths keeps its
// drawn order; the other point tables sort by depth without that guard and not by
// value.
//
// An import fills a curve packed: BeginPacked over the depth column the curves of
// its section share, then one AppendPacked per row (see TBaseDataList).
class TPointDataList : public TBaseDataList {
public:
    TPointDataList(const QString &tableName, const QString &groupName);
    TPointData *GetData(int index) const;
    void DoSort(TSortField sortKind) override;
    void GetMinMaxDepth(double &minDepth, double &maxDepth) const override;

    // Makes the table hold packed rows over the depth column, their values in the
    // part of the room given (while it has room). Only a curve (wrPoint, not the
    // point tables built on this class) without rows is packed; false, and nothing
    // changes, for any other table.
    bool BeginPacked(std::shared_ptr<const std::vector<double>> depths, std::shared_ptr<TPackedRoom> room = {},
                     int part = 0);
    // Appends the row at that position of the depth column with the value (NaN:
    // an empty value cell); positions only grow. False when the table holds no
    // packed rows or the position is behind its last row or outside the column.
    bool AppendPacked(qint32 position, double value);
    // Frees the room reserved for packed rows that the rows did not take.
    void TrimPacked();
    // Takes rows packed elsewhere (a data file's curve), on the terms of
    // BeginPacked; false, and nothing changes, where those do not hold.
    bool TakePacked(std::unique_ptr<TPackedPoints> packed);
    // Gives the packed rows appended the forms of their cells (data/cell_forms.h):
    // the depth column's, shared with the curves over it, and one per value;
    // false, and nothing changes, where the table holds no packed rows or the
    // forms do not cover them.
    bool SetPackedForms(std::shared_ptr<const TCellForms> depthForms, TCellForms valueForms);
};

using TPointTextList = TTypedDataList<TPointTextData, TPointDataList, wrPointText>;
using TPtSymbolDataList = TTypedDataList<TPointTextData, TPointTextList, wrPtSymbol>;

class TOrientationDataList : public TTypedDataList<TOrientationData, TPointDataList, wrOrientation> {
public:
    using TTypedDataList::TTypedDataList;
    // ConvertDip on every row in order.
    void ConvertDips(int current, int target);
};

using TTadpoleDataList = TTypedDataList<TTadpoleData, TPointDataList, wrTadpole>;
using TFractureDataList = TTypedDataList<TFractureData, TPointDataList, wrFracture>;

} // namespace wm
