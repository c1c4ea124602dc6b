#include "exchange/las/las_curve_units.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "foundation/compare_az.h"

#include <algorithm>

namespace wm {

bool AnyCurveUnit(const std::vector<std::pair<QString, QString>> &units)
{
    return std::any_of(units.begin(), units.end(), [](const auto &unit) { return !unit.second.trimmed().isEmpty(); });
}

void StoreCurveUnits(TEditList &list, const std::vector<std::pair<QString, QString>> &units)
{
    // Looked up by name once, so that thousands of curves take one pass.
    QHash<QString, TEditData *> rows;
    for (int i = 0; i < list.Count(); ++i)
        if (TEditData *row = list.GetData(i); row && IsCurveUnitRow(*row) && !rows.contains(FoldedAZ(row->FieldName)))
            rows.insert(FoldedAZ(row->FieldName), row);
    // One group text for all the rows: a file of 100,000 curves adds as many.
    const QString group = QLatin1String(CurveUnitsGroup);
    for (const auto &[name, unit] : units) {
        const QString text = unit.trimmed();
        if (text.isEmpty())
            continue;
        const QString key = FoldedAZ(name);
        if (TEditData *row = rows.value(key, nullptr)) {
            row->Text = text;
            continue;
        }
        auto row = std::make_unique<TEditData>(group, name, text, list.Count());
        rows.insert(key, row.get());
        list.AddData(std::move(row));
    }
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
