/*
 * Carries colour ranges from a project table into a data set's colour table. ReadProjectColorTable
 * copies the raw values into a list without judging them; ApplyColorRanges then tests each value,
 * builds the rows and collects a message for whatever it drops. Between the two only plain values
 * pass, so the second step needs no database and can be used with ranges from elsewhere. When the
 * target is cleared it also takes a new name, chosen by FreeColorTableName.
 */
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
    // The column positions are looked up once, before the loop reads every record by position.
    const int lo = ds.FieldIndex(QStringLiteral("MinValue"));
    const int hi = ds.FieldIndex(QStringLiteral("MaxValue"));
    const int color = ds.FieldIndex(QStringLiteral("Color"));
    QList<TColorRange> ranges;
    ranges.reserve(ds.RecordCount());
    for (int p = 0; p < ds.RecordCount(); ++p)
        ranges.append({ds.ValueAt(p, lo), ds.ValueAt(p, hi), ds.ValueAt(p, color)});
    return ranges;
}

QString FreeColorTableName(const TWRDataModule &dataSet, const TBaseDataList *target, const QString &name)
{
    const std::vector<TBaseDataList *> tables = dataSet.FindDataLists(TWRDataSet{wrColorTable});
    const auto taken = [&](const QString &candidate) {
        // The target itself is passed over, so a table that already bears the wanted name keeps it
        // instead of becoming "name (1)".
        for (const TBaseDataList *t : tables)
            if (t != target && SameTextAZ(t->TableName, candidate))
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    // The loop ends because the data set holds a finite number of tables. With "Fill" and "Fill
    // (1)" taken, n = 1 fails and n = 2 gives "Fill (2)".
    for (int n = 1;; ++n) {
        const QString candidate = name + QStringLiteral(" (%1)").arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

namespace {

// A value the project left NULL is empty rather than 0; text that is no number
// (the database keeps it as it was written) is left out, never read as 0.
bool isNumber(const QVariant &value)
{
    // Only text needs parsing; a value of another type passes as it is. The parse follows the C
    // locale, so "1.5" is a number and "1,5" is not.
    if (value.typeId() != QMetaType::QString)
        return true;
    bool ok = false;
    value.toString().trimmed().toDouble(&ok);
    return ok;
}

bool isEmpty(const QVariant &value) { return value.isNull() || !value.isValid(); }

QString notANumber(int row, const char *column, const QVariant &value)
{
    // The column and the value go in through one arg call, so a "%1" or "%2" inside the project's
    // text is not taken for a placeholder.
    return QStringLiteral("row %1: %2 \"%3\" is not a number").arg(row).arg(QLatin1String(column), value.toString());
}

} // namespace

QStringList ApplyColorRanges(TWRDataModule &dataSet, TBaseDataList &target, const QString &projectTable,
                             const QList<TColorRange> &ranges, bool clear, TDataSetChange *change)
{
    if (clear) {
        if (change)
            change->ClearRows(target);
        else
            target.ClearRows();
        // Only a cleared target is renamed; when rows are appended the table keeps its name.
        target.TableName = FreeColorTableName(dataSet, &target, projectTable);
    }
    QStringList leftOut;
    // An upper bound: ranges left out below use less than this.
    target.SetCapacity(target.Count() + int(ranges.size()));
    for (int i = 0; i < int(ranges.size()); ++i) {
        const TColorRange &range = ranges[i];
        // An empty colour passes this test, so it does not drop the range; only unreadable text
        // does.
        if (!isEmpty(range.Color) && !isNumber(range.Color)) {
            leftOut << notANumber(i + 1, "Color", range.Color) + QStringLiteral("; the range is left out");
            continue;
        }
        auto row = std::make_unique<TColorData>();
        // Fills one bound of the row. An empty or unreadable value returns before SetValue,
        // leaving the cell as TColorData created it, and the row is still added with its other
        // values.
        const auto bound = [&](TFloatValue &cell, const QVariant &value, const char *column) {
            if (isEmpty(value))
                return;
            if (!isNumber(value)) {
                leftOut << notANumber(i + 1, column, value) + QStringLiteral("; it is left empty");
                return;
            }
            cell.SetValue(value.toDouble(), fkReal);
        };
        bound(row->MinValue(), range.MinValue, "Minimum");
        bound(row->MaxValue(), range.MaxValue, "Maximum");
        row->Color = TColor(range.Color.toLongLong());
        target.AddData(std::move(row));
    }
    return leftOut;
}

QStringList ImportProjectColorTable(TDbConnection &conn, const QString &projectTable, TWRDataModule &dataSet,
                                    TBaseDataList &target, bool clear, TDataSetChange *change)
{
    // The read runs to its end before ApplyColorRanges may clear anything; reading row by row into
    // the target would lose that protection.
    const QList<TColorRange> ranges = ReadProjectColorTable(conn, projectTable);
    return ApplyColorRanges(dataSet, target, projectTable, ranges, clear, change);
}

} // namespace wm
