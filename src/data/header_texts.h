#pragma once
#include "data/base_data_list.h"
#include "foundation/compare_az.h"

#include <QString>

namespace wm {

// A named text of the borehole header, in a group and at a position in the display
// order.
class TPackedTexts;

class TEditData : public TBaseData {
public:
    TEditData() = default;
    TEditData(const QString &aGroup, const QString &aField, const QString &aText, qint32 index);

    void ResetValues() override;
    // Empty when it has no field name, whatever its text.
    void Validate(bool &isEmpty) const override;
    const TDataFields &Fields() const override;
    // Header texts have no depths.
    void ConvertDepth(double) override {}

    QString FieldName;
    QString Text;
    QString Group;
    qint32 Order = 0;
};

// The Edit Text group in which a LAS import keeps the unit of each curve, one row
// named after the curve (and one "Depth").
inline constexpr const char *CurveUnitsGroup = "Curve Units";
// Whether an Edit Text row is one of those unit rows.
bool IsCurveUnitRow(const TEditData &row);

// The Edit Text table. It always has empty table and group names, so a data set
// holds one of it with the rows of every group. Sorted by identifier only, no depth
// range.
class TEditList : public TTypedDataList<TEditData, TBaseDataList, wrText> {
public:
    // The names are ignored.
    TEditList(const QString &tableName, const QString &groupName);

    // The text of the first row whose field name matches (letters A to Z folded);
    // empty when there is none.
    QString FindText(const QString &fieldName) const;
    // The text a header item shows for the name: that of the first matching row
    // outside CurveUnitsGroup, else that of the first matching unit row. A curve
    // named like one of the data set's own texts ("Depth") never hides it.
    QString FindShownText(const QString &fieldName) const;
    bool FindVar(const QString &fieldName) const;
    // Sets the text of the first matching row; false, and nothing added, when none.
    bool SetText(const QString &fieldName, const QString &value);
    // As SetText over the rows outside CurveUnitsGroup: a header text named like
    // a curve is not that curve's unit, and must not write over it.
    bool SetHeaderText(const QString &fieldName, const QString &value);

    // Appends a row: packed where the table holds no row objects (an import or a
    // file of many curves adds a unit row for each), else as a row object.
    void AppendText(const QString &group, const QString &fieldName, const QString &text, qint32 order);
    // The packed rows; null where the table holds row objects.
    const TPackedTexts *PackedTexts() const;
    TPackedTexts *PackedTexts();
    // Groups by character codes, then display order, rows alike in both keeping
    // their order: the order a data file holds them in.
    void SortByGroupAndOrder();

private:
    TEditData *Find(const QString &fieldName) const;
    // The first row outside CurveUnitsGroup of the name; -1 for none.
    int headerRow(const QString &fieldName) const;
};

// The Edit Note table.
class TNoteList : public TEditList {
public:
    TNoteList(const QString &tableName, const QString &groupName);
};

} // namespace wm
