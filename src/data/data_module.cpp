#include "data/data_module.h"

#include "data/header_texts.h"
#include "foundation/compare_az.h"
#include "foundation/dn_text.h"
#include "foundation/geometry.h"
#include "platform/clock.h"

namespace wm {

TWRDataSet CompatibleKinds(TWRData kind)
{
    TWRDataSet set{kind};
    switch (kind) {
    case wrPoint:
        set.Include(wrOrientation);
        break;
    case wrPointText:
        set.Include(wrPoint);
        break;
    case wrIntervalText:
        set = set + TWRDataSet{wrInterval, wrTmInterval, wrOrientation};
        break;
    case wrFracture:
        set.Include(wrTadpole);
        break;
    case wrSymbol:
        set.Include(wrPtSymbol);
        break;
    case wrVerticalText:
        set.Include(wrInterval);
        break;
    default:
        break;
    }
    return set;
}

// ---- Data set --------------------------------------------------------------------

TWRDataModule::TWRDataModule() : LastModified(DateToDaySerial(NowLocal().date())) {}

TWRDataModule::~TWRDataModule() { ClearLists(); }

TBaseDataList *TWRDataModule::Items(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return fTables[size_t(index)].get();
}

int TWRDataModule::Add(std::unique_ptr<TBaseDataList> table)
{
    fTables.push_back(std::move(table));
    return Count() - 1;
}

std::unique_ptr<TBaseDataList> TWRDataModule::Extract(int index)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    std::unique_ptr<TBaseDataList> table = std::move(fTables[size_t(index)]);
    fTables.erase(fTables.begin() + index);
    return table;
}

std::unique_ptr<TBaseDataList> TWRDataModule::Extract(const TBaseDataList *table)
{
    for (int i = 0; i < Count(); ++i) {
        if (fTables[size_t(i)].get() == table)
            return Extract(i);
    }
    return nullptr;
}

void TWRDataModule::ClearLists()
{
    while (!fTables.empty())
        fTables.pop_back();
    Comments.clear();
}

TBaseDataList *TWRDataModule::AddNewList(const QString &tableName, const QString &groupName,
                                         TWRData dataType)
{
    if (TBaseDataList *existing = FindDataList(tableName, TWRDataSet{dataType}))
        return existing;
    return AddList(tableName, groupName, dataType);
}

TBaseDataList *TWRDataModule::AddList(const QString &tableName, const QString &groupName, TWRData dataType)
{
    std::unique_ptr<TBaseDataList> table = NewDataList(dataType, tableName, groupName);
    if (!table)
        throw Exception(QStringLiteral("Unknown Data Type"));
    TBaseDataList *result = table.get();
    Add(std::move(table));
    return result;
}

std::vector<TBaseDataList *> TWRDataModule::FindDataLists(TWRDataSet listType) const
{
    std::vector<TBaseDataList *> found;
    for (const auto &table : fTables) {
        if (listType.Contains(table->TableType()))
            found.push_back(table.get());
    }
    return found;
}

TBaseDataList *TWRDataModule::FindDataList(const QString &listName, TWRDataSet listType) const
{
    for (const auto &table : fTables) {
        if (listType.Contains(table->TableType()) && SameTextAZ(table->TableName, listName))
            return table.get();
    }
    return nullptr;
}

TBaseDataList *TWRDataModule::FindDataList(const QString &listName, TWRData listType) const
{
    return FindDataList(listName, CompatibleKinds(listType));
}

std::vector<int> TWRDataModule::FindGroupIndices(const QString &group) const
{
    std::vector<int> indices;
    for (int i = 0; i < Count(); ++i) {
        if (SameTextAZ(fTables[size_t(i)]->GroupName, group))
            indices.push_back(i);
    }
    return indices;
}

void TWRDataModule::GetGroupNames(TWRData tableType, QStringList &groupNames) const
{
    if (!(EditKinds + GroupedKinds).Contains(tableType))
        return;
    for (const auto &table : fTables) {
        if (table->TableType() != tableType)
            continue;
        if (const auto *edit = dynamic_cast<const TEditList *>(table.get())) {
            for (int i = 0; i < edit->Count(); ++i) {
                if (const TEditData *row = edit->GetData(i))
                    groupNames.append(row->Group);
            }
        } else if (!table->GroupName.isEmpty()) {
            groupNames.append(table->GroupName);
        }
    }
}

void TWRDataModule::GetTableNames(TWRData tableType, QStringList &tableNames) const
{
    for (const auto &table : fTables) {
        if (table->TableType() != tableType)
            continue;
        if (tableType == wrText) {
            if (const auto *edit = dynamic_cast<const TEditList *>(table.get())) {
                for (int i = 0; i < edit->Count(); ++i) {
                    if (const TEditData *row = edit->GetData(i))
                        tableNames.append(row->FieldName);
                }
            }
        } else {
            tableNames.append(table->TableName);
        }
    }
}

void TWRDataModule::UpdateMinMaxDepth()
{
    InitMinMax(fMinDepth, fMaxDepth);
    for (const auto &table : fTables) {
        double tableMin = MinSearchStart;
        double tableMax = MaxSearchStart;
        table->GetMinMaxDepth(tableMin, tableMax);
        UpdateMinMax(fMinDepth, fMaxDepth, tableMin);
        UpdateMinMax(fMinDepth, fMaxDepth, tableMax);
    }
}

// ---- Table index -------------------------------------------------------------------

TDataListIndex::TDataListIndex(TWRDataModule &data) : fData(data) { Rebuild(); }

void TDataListIndex::Rebuild()
{
    fTables.clear();
    fTables.reserve(fData.Count());
    for (int i = 0; i < fData.Count(); ++i) {
        TBaseDataList *table = fData.Items(i);
        const auto key = qMakePair(int(table->TableType()), FoldedAZ(table->TableName));
        if (!fTables.contains(key))
            fTables.insert(key, table);
    }
}

TBaseDataList *TDataListIndex::Find(const QString &tableName, TWRData kind) const
{
    return fTables.value(qMakePair(int(kind), FoldedAZ(tableName)), nullptr);
}

TBaseDataList *TDataListIndex::AddNewList(const QString &tableName, const QString &groupName, TWRData kind)
{
    const auto key = qMakePair(int(kind), FoldedAZ(tableName));
    if (TBaseDataList *existing = fTables.value(key, nullptr))
        return existing;
    TBaseDataList *result = fData.AddList(tableName, groupName, kind);
    fTables.insert(key, result);
    return result;
}

} // namespace wm
