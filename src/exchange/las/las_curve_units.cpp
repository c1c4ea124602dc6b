#include "exchange/las/las_curve_units.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/packed_texts.h"
#include "foundation/compare_az.h"

#include <algorithm>
#include <climits>

namespace wm {

TCurveUnitRows::TCurveUnitRows(TEditList &list)
    : fList(list), fGroup(QLatin1String(CurveUnitsGroup))
{
    // The first row of a name is the one a unit goes to.
    if (const TPackedTexts *packed = list.PackedTexts()) {
        for (int i = 0; i < packed->Count(); ++i)
            if (SameTextAZ(packed->Group(i), fGroup))
                insert(packed->Field(i), i);
        return;
    }
    for (int i = 0; i < list.Count(); ++i)
        if (TEditData *row = list.GetData(i); row && IsCurveUnitRow(*row))
            insert(row->FieldName, i);
}

QStringView TCurveUnitRows::nameAt(int row) const
{
    // A row's place is the same whether the rows are packed or objects.
    if (const TPackedTexts *packed = fList.PackedTexts())
        return packed->Field(row);
    return fList.GetData(row)->FieldName;
}

int TCurveUnitRows::find(QStringView name) const
{
    return fRows.Find(TFoldedNameIndex::Hash(name), [&](int row) { return SameTextAZ(nameAt(row), name); });
}

void TCurveUnitRows::insert(QStringView name, int row)
{
    fRows.Insert(TFoldedNameIndex::Hash(name), row, [&](int known) { return SameTextAZ(nameAt(known), name); });
}

void TCurveUnitRows::Store(const QString &name, const QString &unit)
{
    const QString text = unit.trimmed();
    if (text.isEmpty())
        return;
    if (const int row = find(name); row >= 0) {
        if (TPackedTexts *packed = fList.PackedTexts())
            packed->SetText(row, text);
        else
            fList.GetData(row)->Text = text;
        return;
    }
    const int row = fList.Count();
    // Packed where the table's rows are (or it has none), a unit row costs its
    // characters and a record: 100,000 curves add 6 MB where row objects took 20.
    fList.AppendText(fGroup, name, text, row);
    if (fMore > 0) {
        if (TPackedTexts *packed = fList.PackedTexts())
            packed->Reserve(int(std::min<qsizetype>(qsizetype(packed->Count()) + fMore, INT_MAX)));
        fMore = 0;
    }
    insert(name, row);
}

QHash<QString, QString> CurveUnits(const TWRDataModule &data)
{
    QHash<QString, QString> units;
    for (int t = 0; t < data.Count(); ++t) {
        if (data.KindAt(t) != wrText)
            continue;
        const TBaseDataList &table = *data.Items(t);
        if (const auto *edit = dynamic_cast<const TEditList *>(&table); edit && edit->PackedTexts()) {
            const TPackedTexts &packed = *edit->PackedTexts();
            for (int i = 0; i < packed.Count(); ++i) {
                if (!SameTextAZ(packed.Group(i), QLatin1String(CurveUnitsGroup)))
                    continue;
                const QString key = FoldedAZ(packed.Field(i).toString());
                if (!units.contains(key))
                    units.insert(key, packed.Text(i).toString().trimmed());
            }
            continue;
        }
        for (const auto &row : table.Rows())
            if (const auto *entry = dynamic_cast<const TEditData *>(row.get());
                entry && IsCurveUnitRow(*entry) && !units.contains(FoldedAZ(entry->FieldName)))
                units.insert(FoldedAZ(entry->FieldName), entry->Text.trimmed());
    }
    return units;
}

} // namespace wm
