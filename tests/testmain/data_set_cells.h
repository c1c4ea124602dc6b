#pragma once
// Every cell of a data set as text, sheet by sheet: what a test compares when a
// data set goes somewhere and comes back. Header-only: the test binaries that use
// it link the data library.
#include "data/base_data_list.h"
#include "data/data_fields.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "foundation/dn_records.h"

#include <QString>
#include <QStringList>

#include <map>
#include <variant>

namespace wm::test {

// A number cell with its kind and decimals.
inline QString CellText(const TFloatValue &v)
{
    if (v.FloatKind == fkEmpty)
        return QStringLiteral("empty");
    if (v.FloatKind == fkBelowDetection)
        return QStringLiteral("below");
    if (v.FloatKind == fkString)
        return QStringLiteral("text:") + v.Text;
    return QStringLiteral("%1/%2").arg(v.Value, 0, 'g', 17).arg(v.Decimals);
}

// Every field of a row as text, in the fields' order; skip names the fields
// (by title) left out.
inline QString RowText(const TBaseData &row, const QStringList &skip = {})
{
    QStringList parts;
    for (const TDataField &field : row.Fields()) {
        if (skip.contains(QLatin1String(field.Title), Qt::CaseInsensitive))
            continue;
        std::visit(
            [&](auto ref) {
                using Ref = decltype(ref);
                if constexpr (std::is_same_v<Ref, TCellRef>)
                    parts << CellText(ValueIn(ref, row));
                else if constexpr (std::is_same_v<Ref, TTextRef>)
                    parts << ValueIn(ref, row);
                else if constexpr (std::is_same_v<Ref, TIntegerRef>)
                    parts << QString::number(ValueIn(ref, row));
                else if constexpr (std::is_same_v<Ref, TDateRef>)
                    parts << QString::number(ValueIn(ref, row), 'f', 6);
                else if constexpr (std::is_same_v<Ref, TSymbolRef>)
                    parts << SymbolRecToStr(ValueIn(ref, row), QLatin1Char('/'));
            },
            field.Ref);
    }
    if (const auto *percent = dynamic_cast<const TPercentData *>(&row)) {
        for (const TFloatValue &v : percent->Values.Values)
            parts << CellText(v);
    }
    return parts.join(QLatin1Char('|'));
}

// The rows of every sheet by "kind/name" (the group after a "@" when there is
// one); skip(kind) names the fields left out of a kind's rows.
template <typename Skip>
std::map<QString, QStringList> DataSetCells(const TWRDataModule &data, Skip skip)
{
    std::map<QString, QStringList> sheets;
    for (int i = 0; i < data.Count(); ++i) {
        const TBaseDataList &sheet = *data.Items(i);
        QString key = QStringLiteral("%1/%2").arg(int(sheet.TableType())).arg(sheet.TableName);
        if (!sheet.GroupName.isEmpty())
            key += QLatin1Char('@') + sheet.GroupName;
        QStringList &rows = sheets[key];
        const QStringList left = skip(sheet.TableType());
        // Packed rows are read as they lie, so that looking leaves them packed.
        sheet.ForEachRow([&](const TBaseData &row) { rows << RowText(row, left); });
    }
    return sheets;
}

inline std::map<QString, QStringList> DataSetCells(const TWRDataModule &data)
{
    return DataSetCells(data, [](TWRData) { return QStringList(); });
}

} // namespace wm::test
