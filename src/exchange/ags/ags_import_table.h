#pragma once
// The import tables of the AGS import: one per mapped AGS group. The table of the
// location group makes one data set per location row and fills its header; every
// other table appends rows of its data kind to those data sets, cell by cell
// through the transforms and row by row through the record savers. A table also
// proposes a mapping by heading names and keeps it in an import template.
#include "data/data_defs.h"
#include "foundation/owned_list.h"
#include "platform/format_settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace wm {

class IJobFeedback;
class TAGSReader;
class TInputBlock;
class TWRDataModule;
class TXMLTableType;
class TXMLTableTypeList;

// What every table of one import shares.
class TImportControl {
public:
    TImportControl();
    // Frees the reader, then the data sets.
    virtual ~TImportControl();
    TImportControl(const TImportControl &) = delete;
    TImportControl &operator=(const TImportControl &) = delete;

    // The reader of the file being imported; null until a file is chosen.
    std::unique_ptr<TAGSReader> Reader;
    // The user's locale with the decimal separator chosen for the file.
    TFormatSettings FmtSettings;
    // The data sets made by the location table, in the order of its rows.
    TOwnedList<TWRDataModule> WrDataList;
};

// A progress hook: major and minor progress, a message, and whether to stop.
using TStatusCallback = std::function<void(qint32 majorProgress, qint32 minorProgress,
                                           const QString &statusMessage, bool &aborted)>;

// A program column a table offers; Multiple when it may take several AGS fields.
struct TDnTableField {
    QString Name;
    bool Multiple = false;
};

// The program columns of the special lines of a field map.
inline constexpr const char *BoreholeReferenceColumn = "Borehole Reference";
inline constexpr const char *ColumnTitleColumn = "Column Title";
inline constexpr const char *EditTextColumn = "Edit Text";

class TImportTable {
public:
    TImportTable();
    virtual ~TImportTable();
    TImportTable(const TImportTable &) = delete;
    TImportTable &operator=(const TImportTable &) = delete;

    const QString &DnTable() const { return fDnTable; }
    // The target kind by its display name (ignoring case); rebuilds FieldMap with
    // the borehole reference first and one empty line per offered column. A name
    // of no kind leaves the table without a kind and FieldMap empty.
    virtual void SetDnTable(const QString &value);
    const QString &ImportTable() const { return fImportTable; }
    // The AGS group; makes it the reader's current block.
    virtual void SetImportTable(const QString &value);

    // For each of outFields (program columns) the index of the first of inFields (AGS
    // headings) holding the fragment its rule names, or -1.
    virtual void AutoMap(const QStringList &inFields, const QStringList &outFields, std::vector<int> &map) const;
    // Imports every row of the group, reporting its place every 1,000 rows, where a
    // Cancel ends it with EZaruroAbort; rows written before any exception stay.
    virtual void ImportData(IJobFeedback &feedback);
    void ImportData();
    // The program columns that may be mapped, in order.
    virtual QList<TDnTableField> DnTableFieldList() const;
    // One "Table" with the mapped lines, when the group and the kind are set.
    virtual void SaveToTemplate(TXMLTableTypeList &tables) const;
    virtual void SetFromTemplate(const TXMLTableType &table);
    // FieldMap becomes the template's lines as they stand.
    virtual void SetFromTemplateGrouped(const TXMLTableType &table);

    // Calls the hook when it is set and the pair differs from the last one passed.
    void UpdateStatus(qint32 majorProgress, qint32 minorProgress, const QString &statusMessage, bool &aborted);

    TStatusCallback StatusCallback;
    TWRData WrDataType = wrBase;
    TImportControl *Control = nullptr;
    // "column=AGS field" lines; the value is empty while the column is unmapped.
    QStringList FieldMap;
    QString ImportTableDesc;

    // The rows of a pass between two progress reports.
    static constexpr int ProgressRows = 1000;

protected:
    // Makes the group the reader's current block; a missing reader or group is
    // reported. True when the group is current afterwards.
    bool SelectBlock();
    // Selects the group when another block is current; false when it cannot be.
    bool EnsureBlock();
    // "Borehole Reference=<the reader's heading>" and one empty line per column.
    void RebuildFieldMap();

    QString fImportTable;
    QString fDnTable;
    qint32 fMajorProgress = 0;
    qint32 fMinorProgress = 0;

private:
    void SetFieldValue(const QString &dnField, const QString &imField);
};

// The location group: one data set per row that names its borehole.
class TImportLocTable : public TImportTable {
public:
    // Always "BH Info".
    void SetDnTable(const QString &value) override;
    using TImportTable::ImportData;
    void ImportData(IJobFeedback &feedback) override;
    QList<TDnTableField> DnTableFieldList() const override;
    void SetFromTemplate(const TXMLTableType &table) override;

    // The rows of the last import that named no borehole (an empty key): they
    // made no data set; and the heading of that key.
    int UnnamedRows = 0;
    QString KeyHeading;
};

// The value of a line of name=value lines with that name (ignoring case); empty
// when there is none.
QString FieldMapValue(const QStringList &lines, const QString &name);

// The column naming the borehole of each row of a group: the heading the field map
// names as the reference, else the key heading of either AGS version (LOCA_ID may
// stand anywhere among an AGS 4 group's headings), column 0 only when the group has
// none of them.
int ReferenceColumnOf(const TInputBlock &block, const QStringList &fieldMap, const QString &bhRefName);

} // namespace wm
