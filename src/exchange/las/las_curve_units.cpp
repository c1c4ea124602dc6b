#include "exchange/las/las_curve_units.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/packed_texts.h"
#include "foundation/compare_az.h"

#include <algorithm>

namespace wm {

bool AnyCurveUnit(const std::vector<std::pair<QString, QString>> &units)
{
    return std::any_of(units.begin(), units.end(), [](const auto &unit) { return !unit.second.trimmed().isEmpty(); });
}

namespace {

// A hash of the name with a to z folded: names SameTextAZ finds equal hash alike.
quint64 foldedHash(QStringView name)
{
    quint64 hash = 1469598103934665603ull;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - u'a' + u'A');
        hash = (hash ^ u) * 1099511628211ull;
    }
    return hash;
}

// StoreCurveUnits on rows held packed: the rows are found through hashes of their
// names, so that no name is held twice while 100,000 curves are stored.
void storePacked(TEditList &list, const std::vector<std::pair<QString, QString>> &units, const QString &group)
{
    QHash<quint64, int> first;
    const auto rowOf = [&](const QString &name) {
        const int at = first.value(foldedHash(name), -1);
        if (at < 0)
            return -1;
        const TPackedTexts &packed = *list.PackedTexts();
        if (SameTextAZ(packed.Field(at), QStringView(name)))
            return at;
        // Two names of one hash: the first unit row of the name, looked for in turn.
        for (int i = 0; i < packed.Count(); ++i)
            if (SameTextAZ(packed.Group(i), group) && SameTextAZ(packed.Field(i), QStringView(name)))
                return i;
        return -1;
    };
    if (const TPackedTexts *packed = list.PackedTexts()) {
        for (int i = 0; i < packed->Count(); ++i)
            if (SameTextAZ(packed->Group(i), group))
                if (const quint64 hash = foldedHash(packed->Field(i)); !first.contains(hash))
                    first.insert(hash, i);
    }
    first.reserve(first.size() + qsizetype(units.size()));
    for (const auto &[name, unit] : units) {
        const QString text = unit.trimmed();
        if (text.isEmpty())
            continue;
        if (const int row = rowOf(name); row >= 0) {
            list.PackedTexts()->SetText(row, text);
            continue;
        }
        const int row = list.Count();
        list.AppendText(group, name, text, row);
        if (const quint64 hash = foldedHash(name); !first.contains(hash))
            first.insert(hash, row);
    }
    if (TPackedTexts *packed = list.PackedTexts())
        packed->Trim();
}

} // namespace

void StoreCurveUnits(TEditList &list, const std::vector<std::pair<QString, QString>> &units)
{
    // One group text for all the rows: a file of 100,000 curves adds as many.
    const QString group = QLatin1String(CurveUnitsGroup);
    if (list.Count() == 0 || list.PackedTexts()) {
        storePacked(list, units, group);
        return;
    }
    // Looked up by name once, so that thousands of curves take one pass.
    QHash<QString, TEditData *> rows;
    for (int i = 0; i < list.Count(); ++i)
        if (TEditData *row = list.GetData(i); row && IsCurveUnitRow(*row) && !rows.contains(FoldedAZ(row->FieldName)))
            rows.insert(FoldedAZ(row->FieldName), row);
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
