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
    if (fIndex && table) {
        const TIndexKey key = indexKey(table->TableName, table->TableType());
        if (!fIndex->contains(key))  // an earlier table of the name stays the first
            fIndex->insert(key, table.get());
    }
    fTables.push_back(std::move(table));
    return Count() - 1;
}

std::unique_ptr<TBaseDataList> TWRDataModule::Extract(int index)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    std::unique_ptr<TBaseDataList> table = std::move(fTables[size_t(index)]);
    fTables.erase(fTables.begin() + index);
    if (fIndex && table) {
        // A later table of the same kind and name becomes the first one.
        const TIndexKey key = indexKey(table->TableName, table->TableType());
        if (fIndex->value(key, nullptr) == table.get()) {
            fIndex->remove(key);
            for (const auto &other : fTables) {
                if (other->TableType() == table->TableType() && SameTextAZ(other->TableName, table->TableName)) {
                    fIndex->insert(key, other.get());
                    break;
                }
            }
        }
    }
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
    if (fIndex)
        fIndex->clear();
    Comments.clear();
}

TBaseDataList *TWRDataModule::AddNewList(const QString &tableName, const QString &groupName,
                                         TWRData dataType)
{
    if (TBaseDataList *existing = findExact(tableName, dataType))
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

TWRDataModule::TIndexKey TWRDataModule::indexKey(const QString &tableName, TWRData kind)
{
    return qMakePair(int(kind), FoldedAZ(tableName));
}

TBaseDataList *TWRDataModule::findExact(const QString &tableName, TWRData kind) const
{
    if (!fIndex)
        return FindDataList(tableName, TWRDataSet{kind});
    TBaseDataList *table = fIndex->value(indexKey(tableName, kind), nullptr);
    // A table renamed behind the hash's back would be found under its old name.
    if (table && !SameTextAZ(table->TableName, tableName)) {
        const_cast<TWRDataModule *>(this)->rebuildIndex();
        table = fIndex->value(indexKey(tableName, kind), nullptr);
    }
    return table;
}

void TWRDataModule::rebuildIndex()
{
    fIndex->clear();
    fIndex->reserve(Count());
    for (const auto &table : fTables) {
        const TIndexKey key = indexKey(table->TableName, table->TableType());
        if (!fIndex->contains(key))
            fIndex->insert(key, table.get());
    }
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

TDataListIndex::TDataListIndex(TWRDataModule &data) : fData(data)
{
    if (fData.fIndexUsers++ == 0) {
        fData.fIndex = std::make_unique<QHash<TWRDataModule::TIndexKey, TBaseDataList *>>();
        fData.rebuildIndex();
    }
}

TDataListIndex::~TDataListIndex()
{
    if (--fData.fIndexUsers == 0)
        fData.fIndex.reset();
}

void TDataListIndex::Rebuild() { fData.rebuildIndex(); }

TBaseDataList *TDataListIndex::Find(const QString &tableName, TWRData kind) const
{
    return fData.findExact(tableName, kind);
}

TBaseDataList *TDataListIndex::AddNewList(const QString &tableName, const QString &groupName, TWRData kind)
{
    return fData.AddNewList(tableName, groupName, kind);
}

} // namespace wm
