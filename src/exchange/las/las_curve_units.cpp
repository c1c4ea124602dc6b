#include "exchange/las/las_curve_units.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "foundation/compare_az.h"

#include <algorithm>

namespace wm {

namespace {

// A hash equal for names SameTextAZ finds equal.
size_t foldedHash(const QString &name)
{
    size_t hash = 14695981039346656037ull;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - (u'a' - u'A'));
        hash = (hash ^ u) * 1099511628211ull;
    }
    return hash;
}

} // namespace

TCurveUnitRows::TCurveUnitRows(TEditList &list) : fList(list), fGroup(QLatin1String(CurveUnitsGroup))
{
    // The first row of a name is the one a unit goes to.
    for (int i = 0; i < list.Count(); ++i)
        if (TEditData *row = list.GetData(i); row && IsCurveUnitRow(*row) && !find(row->FieldName))
            fRows.insert(foldedHash(row->FieldName), row);
}

TEditData *TCurveUnitRows::find(const QString &name) const
{
    for (auto [it, end] = fRows.equal_range(foldedHash(name)); it != end; ++it)
        if (SameTextAZ(it.value()->FieldName, name))
            return it.value();
    return nullptr;
}

void TCurveUnitRows::Store(const QString &name, const QString &unit)
{
    const QString text = unit.trimmed();
    if (text.isEmpty())
        return;
    if (TEditData *row = find(name)) {
        row->Text = text;
        return;
    }
    auto row = std::make_unique<TEditData>(fGroup, name, text, fList.Count());
    fRows.insert(foldedHash(name), row.get());
    fList.AddData(std::move(row));
}

QHash<QString, QString> CurveUnits(const TWRDataModule &data)
{
    QHash<QString, QString> units;
    for (int t = 0; t < data.Count(); ++t) {
        const TBaseDataList &table = *data.Items(t);
        if (table.TableType() != wrText)
            continue;
        for (const auto &row : table.Rows())
            if (const auto *entry = dynamic_cast<const TEditData *>(row.get());
                entry && IsCurveUnitRow(*entry) && !units.contains(FoldedAZ(entry->FieldName)))
                units.insert(FoldedAZ(entry->FieldName), entry->Text.trimmed());
    }
    return units;
}

} // namespace wm
