#pragma once
// The named lookup tables of a modelling-suite project: colour fill ranges,
// contour levels, symbol and colour indexes, synonyms, polygons and the rest, 24
// kinds. The first nineteen live in the project database (the registry
// "ProjectTables" and one "t" + type name table per kind); the last five are read
// from and written to tab files only (lookup_table_files.h). A table object knows
// its kind's columns and holds its rows in a small row model of its own.
#include "platform/db_connection.h"
#include "foundation/color_names.h"
#include "projectdb/data_dictionary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace wm {

struct LType;
struct Pattern_Rec;

enum class TMTableType {
    mttUnknown,
    mttMinMaxColor,
    mttContour,
    mttPointmapRange,
    mttPointmap3DRange,
    mttXy,
    mttXyPair,
    mttXyz,
    mttFaults,
    mttProfile,
    mttPolygon,
    mttPolygons,
    mttBargraphScale,
    mttIdwtbSector,
    mttDw2DtbSector,
    mttSynonym,
    mttColorIndex,
    mttLineStyleIndex,
    mttPatternIndex,
    mttSymbolIndex,
    mttColorName,
    mttDensity,
    mttDlgAttribute,
    mttLandGrid,
    mttWellStatus,
};
constexpr int kMTableTypeCount = int(TMTableType::mttWellStatus) + 1;

// The role of a lookup-table column.
enum class TColumnType {
    ctBoolean,
    ctColor,
    ctDate,
    ctFile,
    ctFloat,
    ctImageFile,
    ctInteger,
    ctKey,
    ctFKey,
    ctLine,
    ctMemo,
    ctMeridian,
    ctPattern,
    ctString,
    ctSymbol,
};

// How a column of that role is shown and edited beyond its plain value.
TFieldRole FieldRoleOf(TColumnType type);
// Whether values of that role are texts (sized), whole numbers or real numbers.
bool IsTextColumn(TColumnType type);
bool IsIntegerColumn(TColumnType type);

// One column as a kind declares it.
struct TLookupColumn {
    QString Title;
    QString FieldName;
    TColumnType Type = TColumnType::ctString;
    int ColWidth = 0;   // display width in characters
    int FieldWidth = 4; // size of a text column; 4 or 8 for numbers, 16 for the memo
    bool Shown = true;
    bool Indexed = false;
};
using TVisitFieldProc = std::function<void(const TLookupColumn &column)>;

// One kind: names, help page, class and the columns after the base columns.
struct TMTableKind {
    TMTableType Type = TMTableType::mttUnknown;
    QString TypeName;
    QString Caption;
    QString HelpLink;
    QString ClassName;
    QString BaseName;
    QList<TLookupColumn> Columns;
};

// The kind's definition; mttUnknown has the names "Unknown" and no class.
const TMTableKind &TableKind(TMTableType type);
// Kinds mttMinMaxColor to mttSymbolIndex: stored in the project database, with
// the columns "ProjectTablesId" and "SortOrder".
bool IsStoredKind(TMTableType type);
// "mttColorName" and so on.
QString TableTypeEnumName(TMTableType type);
// The kind of a type name (ignoring case); mttUnknown when none.
TMTableType TableTypeOfName(const QString &typeName);

// ---- The row model ------------------------------------------------------------

struct TLookupField {
    QString FieldName;
    QString Title;
    TColumnType Type = TColumnType::ctString;
    int DisplayWidth = 0;
    int Size = 0;
    bool Visible = true;
    // Computed when the rows are read; the table itself has no such column.
    bool Calculated = false;
    bool ReadOnly = false;
};

enum class TDataSetState { dsInactive, dsBrowse, dsInsert, dsEdit };

// The rows of one lookup table as values, in the order of IndexFieldNames, with a
// current row, insert, edit, post, cancel and delete. Storage hooks write a
// posted row at once (database tables); the events are the table object's.
class TLookupDataSet {
public:
    // ---- Columns
    void AddField(const TLookupField &field);
    int FieldCount() const { return int(fFields.size()); }
    const TLookupField &Field(int index) const { return fFields.at(index); }
    TLookupField &Field(int index) { return fFields[index]; }
    // The index of a field (ignoring case); -1 when absent.
    int FieldIndex(const QString &name) const;
    bool HasField(const QString &name) const { return FieldIndex(name) >= 0; }
    // Fields joined by ";"; the rows are shown in that order (empty: as stored).
    QString IndexFieldNames() const { return fIndexFieldNames; }
    void SetIndexFieldNames(const QString &names);

    // ---- Rows
    bool Active() const { return fState != TDataSetState::dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return fState; }
    int RecordCount() const { return int(fRows.size()); }
    // The value of field in the row at position (index order).
    QVariant ValueAt(int position, int field) const;
    QVariant ValueAt(int position, const QString &field) const;
    // Appends a row read from storage, without events.
    void AppendLoaded(QVariantList row);
    // Forgets every row (storage is the caller's business).
    void ClearRows();

    // ---- Current row
    void First();
    void Next();
    bool Eof() const;
    // Position of the current row in index order; -1 without one.
    int RecNo() const;
    void SetRecNo(int position);
    QVariant Value(const QString &field) const;
    QVariant Value(int field) const;
    // Sets a field of the row being inserted or edited; raises Exception in browse
    // state or for an unknown field.
    void SetValue(const QString &field, const QVariant &value);
    void SetValue(int field, const QVariant &value);

    // A new row at the end, in insert state; AfterInsert runs.
    void Insert();
    // The current row in edit state.
    void Edit();
    // BeforePost decides (false cancels the row, silently); the storage hook writes
    // it; AfterPost runs. False when the row was not posted.
    bool Post();
    void Cancel();
    // Deletes the current row (through the storage hook).
    void Delete();

    std::function<void()> AfterInsert;
    std::function<bool()> BeforePost;
    std::function<void()> AfterPost;
    // Storage: an inserted row (returns its key, stored in the first field when
    // valid), an edited row, a deleted row.
    std::function<QVariant(const QVariantList &row)> StoreInsert;
    std::function<void(const QVariantList &row)> StoreUpdate;
    std::function<void(const QVariantList &row)> StoreDelete;

private:
    void ensureOrder() const;
    int fieldOrThrow(const QString &name) const;
    const QVariantList *currentRow() const;

    QList<TLookupField> fFields;
    QString fIndexFieldNames;
    std::vector<QVariantList> fRows;
    mutable std::vector<int> fOrder; // storage indexes in index order
    mutable std::vector<int> fPosOf; // position of each storage index
    mutable bool fOrderDirty = true;
    int fCurrent = -1;               // storage index of the current row
    QVariantList fPending;           // the row being inserted or edited
    TDataSetState fState = TDataSetState::dsInactive;
};

// ---- Table objects ------------------------------------------------------------

class TCustomMiscTable;

// Where a table's rows come from: the project database or a tab file.
class TDataLoader {
public:
    explicit TDataLoader(TCustomMiscTable &owner) : fOwner(owner) {}
    virtual ~TDataLoader() = default;
    TDataLoader(const TDataLoader &) = delete;
    TDataLoader &operator=(const TDataLoader &) = delete;

    virtual void LoadTableDefinition(const QString &name) = 0;
    virtual void OpenTable() = 0;
    virtual void SaveTable() = 0;

    // Replaces the rows by those of a tab file (lookup_table_files.cpp).
    void LoadFromTab(const QString &fileName, QChar delimiter);
    // Writes the rows as a tab file; false (after the error box) when it failed.
    bool SaveAsTab(const QString &fileName, QChar delimiter);
    // Copies the rows into the database table newName of the same kind.
    void SaveAsTable(const QString &newName, TDbConnection *conn);

protected:
    TCustomMiscTable &fOwner;
};

class TDbDataLoader : public TDataLoader {
public:
    using TDataLoader::TDataLoader;
    void LoadTableDefinition(const QString &name) override;
    void OpenTable() override;
    void SaveTable() override;
    // The registry id of the table (kind, name), registering it when needed; -1
    // for a name holding "*", "\" or "&", and for an unregistered name on a
    // read-only connection.
    static int AddTable(TDbConnection &conn, TMTableType type, const QString &name);

private:
    QString tableSql() const;
    QStringList fStoredColumns; // the data set's fields the table really has
};

// A table object of one kind. Without a connection its rows come from a tab file.
class TCustomMiscTable {
public:
    explicit TCustomMiscTable(TMTableType type);
    virtual ~TCustomMiscTable();
    TCustomMiscTable(const TCustomMiscTable &) = delete;
    TCustomMiscTable &operator=(const TCustomMiscTable &) = delete;

    virtual void DoAfterInsert();
    // False when the row is not to be posted.
    virtual bool DoBeforePost();
    virtual void DoAfterPost();
    // Declares every column: the base columns, then the kind's.
    virtual void DefineFields(const TVisitFieldProc &doField) const;

    // Makes the loader (database with a connection, else tab file) and the data
    // set with the kind's columns.
    void LoadTableDefinition(const QString &name, TDbConnection *conn);
    // Raises Exception naming the table and its type when the definition failed
    // to load (there are no rows to open).
    void Open();
    void Save();
    bool SaveAsTab(const QString &fileName, QChar delimiter);
    void SaveAsTable(const QString &newName, TDbConnection *conn);

    TMTableType TableType() const { return fTableType; }
    QString TableTypeName() const { return TableKind(fTableType).TypeName; }
    QString TableTypeCaption() const { return TableKind(fTableType).Caption; }
    int ProjectTablesId() const { return fProjectTablesId; }
    const QString &SourceTableName() const { return fSourceTableName; }
    QString IndexFieldNames() const;
    void SetIndexFieldNames(const QString &names);
    // Null until a definition loaded, and after a definition failed to load.
    TLookupDataSet *DataSet() const { return fDataSet.get(); }
    TDbConnection *Connection() const { return fConnection; }
    TDataLoader *Loader() const { return fTableLoader.get(); }

    // The current row's line columns ("LineStyle", "LineWidth", "LineColor") and
    // pattern columns ("PatternTypeId", "PatternSize", "PatternThick",
    // "Background", "Foreground"); raise Exception for a kind without them.
    void SetLine(const LType &line);
    LType GetLine() const;
    void SetPattern(const Pattern_Rec &pattern);
    Pattern_Rec GetPattern() const;

    QString HelpLink;

protected:
    TLookupDataSet &dataSet() const;

private:
    friend class TDbDataLoader;
    friend class TFileDataLoader;
    friend class TDataLoader;
    // The data set with the declared columns and the events attached.
    void buildDataSet(bool fileTable);

    bool fInsertingRecord = false;
    int fProjectTablesId = -1;
    QString fSourceTableName;
    TMTableType fTableType;
    std::unique_ptr<TDataLoader> fTableLoader;
    std::unique_ptr<TLookupDataSet> fDataSet;
    TDbConnection *fConnection = nullptr;
    std::vector<bool> fValueFields; // DoBeforePost: the fields that count as values
    int fSortField = -1;
};

// The kinds stored in the project database.
class TMiscTable : public TCustomMiscTable {
public:
    using TCustomMiscTable::TCustomMiscTable;
    void DefineFields(const TVisitFieldProc &doField) const override;
};

class TMinMaxColor : public TMiscTable {
public:
    TMinMaxColor() : TMiscTable(TMTableType::mttMinMaxColor) {}
    // The colour of the last row whose range holds value; white and defined false
    // when none does. Opens the table when it is not open.
    TColor Color(double value, bool &defined);
};

class TBargraphScale : public TMiscTable {
public:
    TBargraphScale() : TMiscTable(TMTableType::mttBargraphScale) {}
    // The size of the first row whose range holds value; 0 when none does.
    double Size(double value);
};

// A lookup table's name with its kind, as the lists give them.
struct TLookupTableItem {
    QString Text;
    TMTableType Type = TMTableType::mttUnknown;
};

// Lists, makes, renames and deletes the lookup tables of a project database.
class TMTableMaker {
public:
    explicit TMTableMaker(TDbConnection *conn) : tmConnection(conn) {}

    // Raises Exception "Table request is for unknown type. " for mttUnknown.
    static std::unique_ptr<TCustomMiscTable> CreateTable(TMTableType type);
    // The same for the stored kinds only; any other kind raises "Table requested
    // is not in the Project Db [<kind>]. ".
    static std::unique_ptr<TMiscTable> CreateMiscTable(TMTableType type);

    // The registered names of a kind; a database without the registry shows an
    // error box and leaves list as it was.
    void GetTableList(TMTableType type, QStringList &list);
    // The same for the kind of that caption; list untouched when none has it.
    void GetTableList(const QString &caption, QStringList &list);
    // Every registered table with its kind, in type and name order.
    void GetTableList(QList<TLookupTableItem> &list);
    // The captions of the stored kinds in kind order.
    static void GetStoredTableTypeList(QList<TLookupTableItem> &list);

    // Removes the table's rows and its registry row together.
    void DeleteTable(const QString &typeName, const QString &tableName);
    void RenameTable(const QString &typeName, const QString &oldName, const QString &newName);

    QString ProjTable; // never set
    TDbConnection *tmConnection;

private:
    TDbConnection &conn() const;
};

// Raises EDbError when conn may not be written (read-only), before any change.
void RefuseReadOnly(TDbConnection &conn, const QString &what);

} // namespace wm
