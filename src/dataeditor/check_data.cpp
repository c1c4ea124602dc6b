#include "dataeditor/check_data.h"

#include "data/data_module.h"
#include "data/header_texts.h"

namespace wm {

namespace {

const QString kRule = QString(40, QLatin1Char('='));

bool isEntityKind(TWRData kind) { return kind == wrNote || kind == wrText; }

// The table of the same kind and name (letter case ignored) in the other set.
const TBaseDataList *matchOf(const TBaseDataList &table, const TWRDataModule &other)
{
    for (int i = 0; i < other.Count(); ++i) {
        const TBaseDataList *candidate = other.Items(i);
        if (candidate->TableType() == table.TableType()
            && candidate->TableName.compare(table.TableName, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return nullptr;
}

bool hasName(const TWRDataModule &set, TWRData kind, const QString &name)
{
    QStringList names;
    set.GetTableNames(kind, names);
    return names.contains(name, Qt::CaseInsensitive);
}

QStringList fieldNames(const TBaseDataList &table)
{
    QStringList names;
    for (const auto &row : table.Rows())
        if (const auto *entry = dynamic_cast<const TEditData *>(row.get()))
            names.append(entry->FieldName);
    return names;
}

QString line(const QString &name, TWRData kind) { return QStringLiteral("%1 - %2").arg(name, WRDataName(kind)); }

// One section: what `from` holds that `to` has not. fromData tells which way the
// stand-ins are looked up.
QStringList section(const QString &title, const TWRDataModule &from, const TWRDataModule &to, bool fromData)
{
    QStringList lines{kRule, title, kRule};
    const int headerLines = lines.size();
    for (int i = 0; i < from.Count(); ++i) {
        const TBaseDataList &table = *from.Items(i);
        const TWRData kind = table.TableType();
        const TBaseDataList *match = matchOf(table, to);
        if (isEntityKind(kind)) {
            const QStringList there = match ? fieldNames(*match) : QStringList();
            for (const QString &name : fieldNames(table)) {
                if (there.contains(name, Qt::CaseInsensitive))
                    continue;
                // A design's header text may show what the data keeps as a curve.
                if (!fromData && kind == wrText && hasName(to, wrPoint, name))
                    continue;
                lines << line(name, kind);
            }
            continue;
        }
        if (match)
            continue;
        if (fromData && kind == wrPoint && hasName(to, wrText, table.TableName))
            continue;
        if (fromData && kind == wrInterval && hasName(to, wrIntervalText, table.TableName))
            continue;
        if (!fromData && kind == wrIntervalText && hasName(to, wrInterval, table.TableName))
            continue;
        lines << line(table.TableName, kind);
    }
    if (lines.size() == headerLines)
        lines << QStringLiteral(" -- none --");
    return lines;
}

} // namespace

QStringList CheckDataReport(const TWRDataModule &data, const TWRDataModule &design)
{
    QStringList lines = section(QStringLiteral(" Entities in Data but not in LogDesign"), data, design, true);
    lines << QString();
    lines << section(QStringLiteral(" Entities in LogDesign but not in Data"), design, data, false);
    return lines;
}

} // namespace wm
