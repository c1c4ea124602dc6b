/*
 * Turns the keyword tables of a database into keyword text: a header line, then one line for each
 * table row. ReadKeys can be called for several track types, since Lines keeps growing, and Text
 * joins what has been gathered so far.
 */
#include "resources/db_keyword_reader.h"

#include "foundation/exceptions.h"

namespace wm {

QString KeywordTableName(TLayerTrackType type)
{
    switch (type) {
    case TLayerTrackType::lttAquifer:
        return QStringLiteral("AquiferType");
    case TLayerTrackType::lttLith:
        return QStringLiteral("LithType");
    case TLayerTrackType::lttStrat:
        return QStringLiteral("StratType");
    case TLayerTrackType::lttWellConst:
        return QStringLiteral("WellConstructionType");
    default:
        break;
    }
    // ReadKeys calls this function first, so an unsupported type throws before a query runs or
    // Lines changes.
    throw Exception(QStringLiteral("The layer track type %1 has no keyword table.").arg(int(type)));
}

TDBKeyWordReader::TDBKeyWordReader(const QString &connectionText) : fConn(connectionText)
{
    Lines.append(QStringLiteral("<KEY2.0>"));
}

int TDBKeyWordReader::ReadKeys(TLayerTrackType type)
{
    // The table name is one of four fixed names, never user text; the driver quotes it.
    const QString table = KeywordTableName(type);
    const TDbRows rows = fConn.Select(QStringLiteral("SELECT * FROM {id %1} ORDER BY {id Name}").arg(table));
    static const char *const kFields[] = {"PatternTypeId", "PatternSize", "Background", "Foreground", "FillPercent"};
    for (int r = 0; r < rows.Rows.size(); ++r) {
        QStringList values;
        for (const char *field : kFields)
            values.append(rows.Value(r, QLatin1String(field)));
        values.append(QStringLiteral("Y"));
        values.append(rows.Value(r, QStringLiteral("PatternThick")));
        values.append(rows.Value(r, GValue));
        // A row named Sand with field values 1 to 5, PatternThick 6 and GValue 7 becomes Sand, a
        // tab, then 1/2/3/4/5/Y/6/7.
        Lines.append(rows.Value(r, QStringLiteral("Name")) + QLatin1Char('\t') + values.join(QLatin1Char('/')));
    }
    return int(rows.Rows.size());
}

// join() puts breaks only between lines, hence the extra one at the end.
QString TDBKeyWordReader::Text() const { return Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

} // namespace wm
