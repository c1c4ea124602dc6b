#include "projectdb/color_import.h"

#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/data_set_change.h"
#include "data/interval_data.h"
#include "foundation/compare_az.h"
#include "projectdb/lookup_tables.h"

namespace wm {

QList<TColorRange> ReadProjectColorTable(TDbConnection &conn, const QString &name)
{
    std::unique_ptr<TCustomMiscTable> table = TMTableMaker::CreateTable(TMTableType::mttMinMaxColor);
    table->LoadTableDefinition(name, &conn);
    table->Open();
    TLookupDataSet &ds = *table->DataSet();
    const int lo = ds.FieldIndex(QStringLiteral("MinValue"));
    const int hi = ds.FieldIndex(QStringLiteral("MaxValue"));
    const int color = ds.FieldIndex(QStringLiteral("Color"));
    QList<TColorRange> ranges;
    ranges.reserve(ds.RecordCount());
    for (int p = 0; p < ds.RecordCount(); ++p)
        ranges.append({ds.ValueAt(p, lo), ds.ValueAt(p, hi), ds.ValueAt(p, color).toLongLong()});
    return ranges;
}

QString FreeColorTableName(const TWRDataModule &dataSet, const TBaseDataList *target, const QString &name)
{
    const std::vector<TBaseDataList *> tables = dataSet.FindDataLists(TWRDataSet{wrColorTable});
    const auto taken = [&](const QString &candidate) {
        for (const TBaseDataList *t : tables)
            if (t != target && SameTextAZ(t->TableName, candidate))
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = name + QStringLiteral(" (%1)").arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

namespace {

void setBound(TFloatValue &cell, const QVariant &value)
{
    // A bound the project left NULL stays empty rather than becoming 0.
    if (value.isNull() || !value.isValid())
        return;
    cell.SetValue(value.toDouble(), fkReal);
}

} // namespace

void ApplyColorRanges(TWRDataModule &dataSet, TBaseDataList &target, const QString &projectTable,
                      const QList<TColorRange> &ranges, bool clear, TDataSetChange *change)
{
    if (clear) {
        if (change)
            change->ClearRows(target);
        else
            target.ClearRows();
        target.TableName = FreeColorTableName(dataSet, &target, projectTable);
    }
    target.SetCapacity(target.Count() + int(ranges.size()));
    for (const TColorRange &range : ranges) {
        auto row = std::make_unique<TColorData>();
        setBound(row->MinValue(), range.MinValue);
        setBound(row->MaxValue(), range.MaxValue);
        row->Color = TColor(range.Color);
        target.AddData(std::move(row));
    }
}

void ImportProjectColorTable(TDbConnection &conn, const QString &projectTable, TWRDataModule &dataSet,
                             TBaseDataList &target, bool clear, TDataSetChange *change)
{
    const QList<TColorRange> ranges = ReadProjectColorTable(conn, projectTable);
    ApplyColorRanges(dataSet, target, projectTable, ranges, clear, change);
}

} // namespace wm
