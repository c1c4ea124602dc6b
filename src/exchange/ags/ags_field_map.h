#pragma once
// The mapping of one AGS group on its wizard page, without widgets: the rows of
// the group's headings with the program column each is mapped to, the program
// columns still offered, and the moves buttons and drags make. The mapping lives
// here while the user works and reaches the import table's field map only through
// UpdateFieldMap.
#include "exchange/ags/ags_import_table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace wm {

class IJobFeedback;
class TXMLTableType;
class TXMLTableTypeList;

class TAGSFieldMap {
public:
    // One heading of the group: its name, its description and the mapped column.
    struct TRow {
        QString Heading;
        QString Description;
        QString Column;
    };

    // The page of the group tableName of the control's file: the location group
    // gets the location table, kind "BH Info"; every other group a table without
    // a kind.
    TAGSFieldMap(TImportControl &control, const QString &tableName, const QString &tableDesc);
    ~TAGSFieldMap();
    TAGSFieldMap(const TAGSFieldMap &) = delete;
    TAGSFieldMap &operator=(const TAGSFieldMap &) = delete;

    bool IsLocation() const { return fLocation; }
    TImportTable &Table() const { return *fTable; }
    QString ImportTable() const { return fTable->ImportTable(); }
    QString DnTable() const { return fTable->DnTable(); }
    const QString &TableDesc() const { return fTable->ImportTableDesc; }

    // Selects the group and fills the rows from its block: every heading but the
    // first (the borehole reference) with its dictionary description.
    void SetImportTable(const QString &value);
    // Clears every mapping, sets the kind and offers its columns; with AutoMap the
    // headings are matched to the columns by name first.
    void SetDnTable(const QString &value);

    const QList<TRow> &Rows() const { return fRows; }
    const QList<TDnTableField> &Available() const { return fAvailable; }
    int AvailableIndexOf(const QString &name) const;

    // The moves of the page; rows and list items by index, an index outside does
    // nothing. A column put back into the list that is there already is not added
    // twice; a repeatable column stays in the list when mapped.
    void Assign(int row, int available);
    void ReturnRow(int row);
    // The source row's column to the target row, whose own column goes back; onto
    // its own row it goes back to the list.
    void MoveRow(int from, int to);
    void Clear();

    // Writes the rows into the table's field map; true when at least one row took
    // a line the kind offers.
    bool UpdateFieldMap();
    // caption, the group, the kind and the mapped lines; empty without a kind.
    QString GetSummary(const QString &caption);
    // Imports when something is mapped, the location group always. A failure is
    // shown as a warning and stops only this group; a Cancel (EZaruroAbort) goes
    // on to the caller. True when the table ran.
    bool ImportData(IJobFeedback &feedback);
    void SaveToTemplate(TXMLTableTypeList &tables);
    // Applies a template's table without automatic matching: the kind when kinds
    // holds it, then the field pairs.
    void SetFromTemplate(const TXMLTableType &table, const QStringList &kinds);

    // Headings are matched to columns when the kind changes.
    bool AutoMap = true;

private:
    void putBack(const QString &column);
    void takeFromList(int available);

    std::unique_ptr<TImportTable> fTable;
    bool fLocation = false;
    QList<TRow> fRows;
    QList<TDnTableField> fAvailable;
};

// The data kinds a group page offers, in the order of the data editor's menu.
QStringList AgsDataKindNames();

} // namespace wm
