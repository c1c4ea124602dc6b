#include "data/header_texts.h"

#include "data/data_fields.h"


namespace wm {

// ---- Row -------------------------------------------------------------------------

TEditData::TEditData(const QString &aGroup, const QString &aField, const QString &aText,
                     qint32 index)
    : FieldName(aField), Text(aText), Group(aGroup), Order(index)
{
}

void TEditData::ResetValues()
{
    TBaseData::ResetValues();
    FieldName.clear();
    Text.clear();
    Group.clear();
    Order = 0;
}

void TEditData::Validate(bool &isEmpty) const { isEmpty = FieldName.isEmpty(); }

const TDataFields &TEditData::Fields() const
{
    return RowFields<TEditData>({
        Field<&TEditData::FieldName>("Name", "entity", ctString),
        Field<&TEditData::Text>("Text", "value", ctString),
    });
}

// ---- Tables ----------------------------------------------------------------------

TEditList::TEditList(const QString &, const QString &) : TTypedDataList(QString(), QString()) {}

TEditData *TEditList::Find(const QString &fieldName) const
{
    for (const auto &row : Rows()) {
        auto *edit = dynamic_cast<TEditData *>(row.get());
        if (edit && SameTextAZ(edit->FieldName, fieldName))
            return edit;
    }
    return nullptr;
}

QString TEditList::FindText(const QString &fieldName) const
{
    const TEditData *row = Find(fieldName);
    return row ? row->Text : QString();
}

bool IsCurveUnitRow(const TEditData &row) { return SameTextAZ(row.Group, QLatin1String(CurveUnitsGroup)); }

QString TEditList::FindShownText(const QString &fieldName) const
{
    const TEditData *unitRow = nullptr;
    for (const auto &row : Rows()) {
        const auto *edit = dynamic_cast<const TEditData *>(row.get());
        if (!edit || !SameTextAZ(edit->FieldName, fieldName))
            continue;
        if (!IsCurveUnitRow(*edit))
            return edit->Text;
        if (!unitRow)
            unitRow = edit;
    }
    return unitRow ? unitRow->Text : QString();
}

bool TEditList::FindVar(const QString &fieldName) const { return Find(fieldName) != nullptr; }

bool TEditList::SetText(const QString &fieldName, const QString &value)
{
    TEditData *row = Find(fieldName);
    if (!row)
        return false;
    row->Text = value;
    return true;
}

TNoteList::TNoteList(const QString &tableName, const QString &groupName)
    : TEditList(tableName, groupName)
{
    fTableType = wrNote;
}

} // namespace wm
