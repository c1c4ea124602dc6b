#include "exchange/las/las_curve_units.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/packed_texts.h"
#include "foundation/compare_az.h"

#include <algorithm>
#include <climits>

namespace wm {

namespace {

constexpr qsizetype kSharedUnits = 256;

} // namespace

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

TCurveUnits::TCurveUnits(const TWRDataModule &data)
{
    // Room for a table's rows at most: the units of 100,000 curves are one table,
    // which then takes no more than its entries.
    const auto room = [this](size_t more) {
        if (fEntries.size() + more > fEntries.capacity())
            fEntries.reserve(std::max(fEntries.size() + more, 2 * fEntries.capacity()));
    };
    for (int t = 0; t < data.Count(); ++t) {
        if (data.KindAt(t) != wrText)
            continue;
        const auto *edit = dynamic_cast<const TEditList *>(data.Items(t));
        if (!edit)
            continue;
        const auto table = quint32(fTables.size());
        fTables.push_back(edit);
        if (const TPackedTexts *packed = edit->PackedTexts()) {
            std::vector<char> unitGroup(size_t(packed->GroupCount()));
            for (int g = 0; g < packed->GroupCount(); ++g)
                unitGroup[size_t(g)] = SameTextAZ(packed->GroupName(g), QLatin1String(CurveUnitsGroup));
            room(size_t(packed->Count()));
            for (int i = 0; i < packed->Count(); ++i)
                if (unitGroup[size_t(packed->GroupOf(i))])
                    fEntries.push_back({TFoldedNameIndex::Hash(packed->Field(i)), table, quint32(i)});
            continue;
        }
        const auto &rows = edit->Rows();
        room(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            if (const auto *entry = dynamic_cast<const TEditData *>(rows[i].get()); entry && IsCurveUnitRow(*entry))
                fEntries.push_back({TFoldedNameIndex::Hash(entry->FieldName), table, quint32(i)});
    }
    // In place, rows of one hash kept in data set order: a stable sort would take
    // a copy of the entries for the while.
    std::sort(fEntries.begin(), fEntries.end(), [](const TEntry &a, const TEntry &b) {
        return a.Hash != b.Hash ? a.Hash < b.Hash : a.Table != b.Table ? a.Table < b.Table : a.Row < b.Row;
    });
}

QStringView TCurveUnits::nameOf(const TEntry &entry) const
{
    const TEditList &table = *fTables[entry.Table];
    if (const TPackedTexts *packed = table.PackedTexts())
        return packed->Field(int(entry.Row));
    return static_cast<const TEditData &>(*table.Rows()[entry.Row]).FieldName;
}

QStringView TCurveUnits::unitOf(const TEntry &entry) const
{
    const TEditList &table = *fTables[entry.Table];
    if (const TPackedTexts *packed = table.PackedTexts())
        return packed->Text(int(entry.Row));
    return static_cast<const TEditData &>(*table.Rows()[entry.Row]).Text;
}

QString TCurveUnits::value(QStringView name) const
{
    const quint32 hash = TFoldedNameIndex::Hash(name);
    auto it = std::lower_bound(fEntries.begin(), fEntries.end(), hash,
                               [](const TEntry &entry, quint32 wanted) { return entry.Hash < wanted; });
    for (; it != fEntries.end() && it->Hash == hash; ++it) {
        if (!SameTextAZ(nameOf(*it), name))
            continue;
        const QStringView unit = unitOf(*it).trimmed();
        if (unit.isEmpty())
            return {};
        const QString text = unit.toString();
        if (const auto known = fShared.constFind(text); known != fShared.constEnd())
            return *known;
        // A few units serve most curves; a data set whose every curve has a unit
        // of its own gains nothing from a set of them all.
        if (fShared.size() < kSharedUnits)
            fShared.insert(text);
        return text;
    }
    return {};
}

TCurveUnits CurveUnits(const TWRDataModule &data) { return TCurveUnits(data); }

} // namespace wm
