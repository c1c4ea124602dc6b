/*
 * Keeps the pairing between the headings of one AGS group and the columns of the chosen
 * destination table. fRows holds each heading with its column, and fAvailable holds the columns
 * still on offer; a column that is not Multiple leaves that list when a row takes it. The headings
 * must be read by SetImportTable before SetDnTable offers the columns, since the automatic mapping
 * works on the rows. Edits touch only these two lists: UpdateFieldMap writes them into the
 * FieldMap of fTable, so the summary, the import and the saving of a template each call it first.
 */
#include "exchange/ags/ags_field_map.h"

#include "data/data_defs.h"
#include "exchange/ags/ags_reader.h"
#include "exchange/ags/import_template.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"

#include <QSet>

#include <vector>

namespace wm {

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }


} // namespace

QStringList AgsDataKindNames()
{
    // Kinds that share a display name give one entry, at the place of the first in the menu order;
    // wrBase is left out.
    QStringList names;
    for (TWRData kind : DataKindMenuOrder) {
        if (kind != wrBase && !names.contains(WRDataName(kind)))
            names << WRDataName(kind);
    }
    return names;
}

TAGSFieldMap::TAGSFieldMap(TImportControl &control, const QString &tableName, const QString &tableDesc)
{
    // Without a reader the name stays empty, so the group is handled as an ordinary table.
    // Otherwise the group the reader expects as "Location" gets the location table class.
    const QString location =
        control.Reader ? FieldMapValue(control.Reader->ExpectedBlocks, QStringLiteral("Location")) : QString();
    fLocation = !location.isEmpty() && sameName(location, tableName);
    fTable = fLocation ? std::make_unique<TImportLocTable>() : std::make_unique<TImportTable>();
    fTable->Control = &control;
    fTable->ImportTableDesc = tableDesc;
    // Control has to be set by now, because the rows are filled through its reader.
    SetImportTable(tableName);
    if (fLocation)
        SetDnTable(QStringLiteral("BH Info"));
}

TAGSFieldMap::~TAGSFieldMap() = default;

void TAGSFieldMap::SetImportTable(const QString &value)
{
    // Inside a job (the wizard's load of a file) the job's end hides the window:
    // hidden here, it would lose a Cancel pressed while the group was read.
    const THideStatusWhenIdle hideWhenDone;
    fTable->SetImportTable(value);
    fRows.clear();
    TImportControl *control = fTable->Control;
    if (control && control->Reader) {
        TInputBlockAgs *block = control->Reader->AgsBlock();
        block->SetColDescs();
        // The borehole reference is no column to map, wherever the group has it.
        const int reference = ReferenceColumnOf(*block, fTable->FieldMap, control->Reader->BhRefName);
        // A group without its headings row has values in no named column: nothing to map.
        const int columns = block->ColTitles.isEmpty() ? 0 : block->ColCount;
        // Row numbers are not block column numbers: with the reference in column 0, column 1 of
        // the block becomes row 0.
        for (int i = 0; i < columns; ++i) {
            if (i != reference)
                fRows.append({block->ColTitles.value(i), block->ColDescs.value(i), QString()});
        }
    }
}

void TAGSFieldMap::SetDnTable(const QString &value)
{
    for (TRow &row : fRows)
        row.Column.clear();
    fAvailable.clear();
    fTable->SetDnTable(value);
    // This is a working copy, published as fAvailable only after the automatic mapping has taken
    // its columns out.
    QList<TDnTableField> offered = fTable->DnTableFieldList();
    if (AutoMap) {
        QStringList headings;
        for (const TRow &row : fRows)
            headings << row.Heading;
        QStringList columns;
        for (const TDnTableField &field : offered)
            columns << field.Name;
        std::vector<int> map;
        fTable->AutoMap(headings, columns, map);
        // From the last to the first, so an earlier column wins a heading two rules match.
        for (int i = int(offered.size()) - 1; i >= 0; --i) {
            // map gives, for each offered column, the row of its heading. Going backwards also
            // keeps the two aligned: removing item 5 shifts only items already handled.
            const int row = i < int(map.size()) ? map[std::size_t(i)] : -1;
            if (row < 0 || row >= fRows.size())
                continue;
            fRows[row].Column = offered.at(i).Name;
            if (!offered.at(i).Multiple)
                offered.removeAt(i);
        }
    }
    fAvailable = offered;
}

int TAGSFieldMap::AvailableIndexOf(const QString &name) const
{
    for (int i = 0; i < fAvailable.size(); ++i) {
        if (fAvailable.at(i).Name == name)
            return i;
    }
    return -1;
}

void TAGSFieldMap::putBack(const QString &column)
{
    // A Multiple column never left the list, so it must not be listed twice. A returned column
    // goes to the end, not to its former place.
    if (column.isEmpty() || AvailableIndexOf(column) >= 0)
        return;
    bool multiple = false;
    for (const TDnTableField &field : fTable->DnTableFieldList()) {
        if (field.Name == column)
            multiple = field.Multiple;
    }
    fAvailable.append({column, multiple});
}

void TAGSFieldMap::takeFromList(int available)
{
    // The caller must pass a valid index; it is not checked here.
    if (!fAvailable.at(available).Multiple)
        fAvailable.removeAt(available);
}

void TAGSFieldMap::Assign(int row, int available)
{
    if (row < 0 || row >= fRows.size() || available < 0 || available >= fAvailable.size())
        return;
    const QString column = fAvailable.at(available).Name;
    // The item is taken before the row's own column goes back, so the index stays valid.
    takeFromList(available);
    putBack(fRows.at(row).Column);
    fRows[row].Column = column;
}

void TAGSFieldMap::ReturnRow(int row)
{
    if (row < 0 || row >= fRows.size())
        return;
    putBack(fRows.at(row).Column);
    fRows[row].Column.clear();
}

void TAGSFieldMap::MoveRow(int from, int to)
{
    if (from < 0 || from >= fRows.size() || to < 0 || to >= fRows.size())
        return;
    // A row dropped on itself is unmapped.
    if (from == to) {
        ReturnRow(from);
        return;
    }
    // The target's old column goes back on offer first. The moved column passes straight from row
    // to row, so fAvailable does not change for it.
    ReturnRow(to);
    fRows[to].Column = fRows.at(from).Column;
    fRows[from].Column.clear();
}

void TAGSFieldMap::Clear()
{
    for (int i = 0; i < fRows.size(); ++i)
        ReturnRow(i);
}

bool TAGSFieldMap::UpdateFieldMap()
{
    QStringList &map = fTable->FieldMap;
    QSet<QString> seen;
    for (int i = 0; i < map.size();) {
        // First pass: each column keeps one emptied entry, so mappings of an earlier call vanish.
        // "Depth=A" followed by "depth=B" ends as "Depth=". The index stays put after a removal,
        // as the next entry has moved into its place. The borehole reference entry is kept with
        // its value.
        const QString name = map.at(i).section(QLatin1Char('='), 0, 0);
        if (sameName(name, QLatin1String(BoreholeReferenceColumn))) {
            ++i;
            continue;
        }
        const QString key = name.toUpper();
        if (seen.contains(key)) {
            map.removeAt(i);
            continue;
        }
        seen.insert(key);
        map[i] = name + QLatin1Char('=');
        ++i;
    }
    // Marks the entries filled in this call, index for index with map, so it must grow whenever
    // map does.
    std::vector<bool> assigned(std::size_t(map.size()), false);
    bool found = false;
    for (const TRow &row : fRows) {
        if (row.Column.isEmpty())
            continue;
        bool took = false;
        for (int i = 0; i < map.size(); ++i) {
            if (assigned[std::size_t(i)] || !sameName(map.at(i).section(QLatin1Char('='), 0, 0), row.Column))
                continue;
            map[i] = row.Column + QLatin1Char('=') + row.Heading;
            assigned[std::size_t(i)] = true;
            took = true;
            found = true;
        }
        // A Multiple column on two rows gets here: the first row fills "Remark=", the second finds
        // it assigned and appends its own "Remark=" entry.
        if (!took) {
            map << row.Column + QLatin1Char('=') + row.Heading;
            assigned.push_back(true);
        }
    }
    return found;
}

QString TAGSFieldMap::GetSummary(const QString &caption)
{
    // Runs before the check for a table, so asking for a summary refreshes the FieldMap even when
    // the result is empty.
    const bool found = UpdateFieldMap();
    if (DnTable().isEmpty())
        return QString();
    QStringList lines;
    lines << caption << QStringLiteral("  Import Table: %1 ").arg(ImportTable())
          << QStringLiteral("  Welmora Table: %1").arg(DnTable());
    if (!found) {
        lines << QStringLiteral("Nothing mapped");
    } else {
        for (const QString &line : fTable->FieldMap)
            lines << QStringLiteral("    ") + line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool TAGSFieldMap::ImportData(IJobFeedback &feedback)
{
    // A location group is imported even with no heading mapped; other groups return false
    // untouched.
    if (!UpdateFieldMap() && !fLocation)
        return false;
    try {
        fTable->ImportData(feedback);
    } catch (const EZaruroAbort &) {
        throw;
    } catch (const EInputTooLong &) {
        throw; // the file is refused whole, not this page alone
    } catch (const Exception &e) {
        // Other failures are shown as a warning and the method still returns true, so true means
        // the import was attempted, not that it succeeded.
        ShowWarningMessage(e.Message(), 0);
    }
    return true;
}

void TAGSFieldMap::SaveToTemplate(TXMLTableTypeList &tables)
{
    if (UpdateFieldMap())
        fTable->SaveToTemplate(tables);
}

void TAGSFieldMap::SetFromTemplate(const TXMLTableType &table, const QStringList &kinds)
{
    // Keeps SetDnTable from mapping by its own rules, so that the template decides.
    AutoMap = false;
    const QString kind = table.DnTableName();
    int index = -1;
    for (int i = 0; i < kinds.size() && index < 0; ++i) {
        if (sameName(kinds.at(i), kind))
            index = i;
    }
    // A location group keeps its destination whatever the template names. The spelling passed on
    // is the one from kinds.
    if (!kind.isEmpty() && index >= 0 && !fLocation && !sameName(kinds.at(index), DnTable()))
        SetDnTable(kinds.at(index));
    fTable->SetFromTemplate(table);
    for (const QString &line : fTable->FieldMap) {
        const QString column = line.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so "A=B=C" gives column A and heading
        // "B=C".
        const QString heading = line.section(QLatin1Char('='), 1);
        if (heading.isEmpty() || sameName(column, QLatin1String(BoreholeReferenceColumn)))
            continue;
        for (int r = 0; r < fRows.size(); ++r) {
            if (!sameName(fRows.at(r).Heading, heading))
                continue;
            const int available = AvailableIndexOf(column);
            putBack(fRows.at(r).Column);
            fRows[r].Column = column;
            if (available >= 0)
                takeFromList(AvailableIndexOf(column));
            // Only the first row with that heading takes the column; a heading the group lacks is
            // passed over.
            break;
        }
    }
    AutoMap = true;
}

} // namespace wm
