/*
 * Holds the named header texts and looks them up, changes and sorts them in either of two storage
 * forms: packed texts or one row object for each text. Nearly every table method asks PackedTexts
 * first and works on the packed form when there is one, else it walks Rows. The two branches of a
 * method must give the same answer, so a change to one belongs in the other too. Lookups go by
 * field name with letter case folded, and the first match in table order wins, so sorting can
 * change which of several rows with the same name is found.
 */
#include "data/header_texts.h"

#include "data/packed_texts.h"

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

const TPackedTexts *TEditList::PackedTexts() const { return dynamic_cast<const TPackedTexts *>(PackedAny()); }

TPackedTexts *TEditList::PackedTexts() { return dynamic_cast<TPackedTexts *>(PackedAnyRows()); }

void TEditList::AppendText(const QString &group, const QString &fieldName, const QString &text, qint32 order)
{
    // Only a table with neither rows nor packed texts is given the packed form. One that already
    // holds row objects falls through to AddData, so the two forms are not mixed.
    if (Count() == 0 && !PackedAny())
        SetPacked(std::make_unique<TPackedTexts>());
    if (TPackedTexts *packed = PackedTexts()) {
        packed->Append(group, fieldName, text, order);
        return;
    }
    AddData(std::make_unique<TEditData>(group, fieldName, text, order));
}

void TEditList::SortByGroupAndOrder()
{
    if (TPackedTexts *packed = PackedTexts()) {
        packed->SortByGroupAndOrder();
        return;
    }
    // The identifier keeps rows alike in group and order in the order they were added.
    SortRowsAs<TEditData>([](const TEditData &a, const TEditData &b) {
        // Groups compare case-sensitively here, though the lookups fold case: "Curve Units" and
        // "curve units" both count as unit groups but sort apart.
        if (const int c = QString::compare(a.Group, b.Group, Qt::CaseSensitive); c != 0)
            return c < 0;
        if (a.Order != b.Order)
            return a.Order < b.Order;
        return a.xID < b.xID;
    });
}

TEditData *TEditList::Find(const QString &fieldName) const
{
    if (const TPackedTexts *packed = PackedTexts()) {
        // A row is made only where one is found, for its caller to read or change.
        for (int i = 0; i < packed->Count(); ++i)
            if (SameTextAZ(packed->Field(i), QStringView(fieldName)))
                return GetData(i);
        return nullptr;
    }
    for (const auto &row : Rows()) {
        // Null rows and rows of another type fail the cast and are passed over.
        auto *edit = dynamic_cast<TEditData *>(row.get());
        if (edit && SameTextAZ(edit->FieldName, fieldName))
            return edit;
    }
    return nullptr;
}

QString TEditList::FindText(const QString &fieldName) const
{
    // Reads the packed text directly instead of going through Find, which would make a row object
    // just to copy its text.
    if (const TPackedTexts *packed = PackedTexts()) {
        for (int i = 0; i < packed->Count(); ++i)
            if (SameTextAZ(packed->Field(i), QStringView(fieldName)))
                return packed->Text(i).toString();
        return QString();
    }
    const TEditData *row = Find(fieldName);
    return row ? row->Text : QString();
}

bool IsCurveUnitRow(const TEditData &row) { return SameTextAZ(row.Group, QLatin1String(CurveUnitsGroup)); }

QString TEditList::FindShownText(const QString &fieldName) const
{
    if (const TPackedTexts *packed = PackedTexts()) {
        int unitRow = -1;
        for (int i = 0; i < packed->Count(); ++i) {
            if (!SameTextAZ(packed->Field(i), QStringView(fieldName)))
                continue;
            if (!SameTextAZ(packed->Group(i), QLatin1String(CurveUnitsGroup)))
                return packed->Text(i).toString();
            // A unit row is only remembered, and the scan goes on, because a later row outside the
            // unit group takes precedence. With "Depth" = "ft" among the units and "Depth" =
            // "1200" further down, the result is "1200"; without the second row it is "ft".
            if (unitRow < 0)
                unitRow = i;
        }
        return unitRow >= 0 ? packed->Text(unitRow).toString() : QString();
    }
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

bool TEditList::FindVar(const QString &fieldName) const
{
    if (const TPackedTexts *packed = PackedTexts()) {
        for (int i = 0; i < packed->Count(); ++i)
            if (SameTextAZ(packed->Field(i), QStringView(fieldName)))
                return true;
        return false;
    }
    return Find(fieldName) != nullptr;
}

bool TEditList::SetText(const QString &fieldName, const QString &value)
{
    if (TPackedTexts *packed = PackedTexts()) {
        for (int i = 0; i < packed->Count(); ++i) {
            if (SameTextAZ(packed->Field(i), QStringView(fieldName))) {
                // Only the first match is changed; later rows of the same name keep their text.
                // FindText stops at the same row, so it reads back the value set here.
                packed->SetText(i, value);
                return true;
            }
        }
        return false;
    }
    TEditData *row = Find(fieldName);
    if (!row)
        return false;
    row->Text = value;
    return true;
}

// The index counts packed texts or row objects, whichever the table holds, so it is good only for
// that form and only until rows are added, removed or sorted. SetHeaderText uses it at once.
int TEditList::headerRow(const QString &fieldName) const
{
    if (const TPackedTexts *packed = PackedTexts()) {
        for (int i = 0; i < packed->Count(); ++i) {
            if (SameTextAZ(packed->Field(i), QStringView(fieldName))
                && !SameTextAZ(packed->Group(i), QLatin1String(CurveUnitsGroup)))
                return i;
        }
        return -1;
    }
    for (int i = 0; i < Count(); ++i) {
        const auto *edit = dynamic_cast<const TEditData *>(Rows()[size_t(i)].get());
        if (edit && SameTextAZ(edit->FieldName, fieldName) && !IsCurveUnitRow(*edit))
            return i;
    }
    return -1;
}

bool TEditList::SetHeaderText(const QString &fieldName, const QString &value)
{
    const int row = headerRow(fieldName);
    if (row < 0)
        return false;
    // The form is chosen in the same order as in headerRow, so the index is applied to the storage
    // it was counted in.
    if (TPackedTexts *packed = PackedTexts())
        packed->SetText(row, value);
    else if (auto *edit = dynamic_cast<TEditData *>(Rows()[size_t(row)].get()))
        edit->Text = value;
    return true;
}

TNoteList::TNoteList(const QString &tableName, const QString &groupName)
    : TEditList(tableName, groupName)
{
    // Assigned after the base constructors have run, so this type stands whatever they set.
    fTableType = wrNote;
}

} // namespace wm
