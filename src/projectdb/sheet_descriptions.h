#pragma once
// The sheets of the project database, each described once: its suite table, its
// type table and type column, and its columns with the binders that carry their
// values between the database and a row of a data list. The one reader
// (TDBSheetReader) and the one writer (TDBSheetWriter) work from these
// descriptions, so a column is named in one place for both directions.
//
// Three shapes of suite table:
// - a track table ("Point", "Interval" ...): one list per type of <Table>Type,
//   whose id is in <Table>TypeId; read from the suite table, written into the
//   table the dictionary names, with the track's type id after the borehole's;
// - a layer table ("Lithology", "Aquifer" ...): rows joined with their type
//   table, read from and written into the suite table;
// - a plain table ("Orientation", "Symbol" ...): no type table; read from the
//   table the dictionary names, written into the suite table.
#include "data/data_defs.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace wm {

class TBaseData;
class TDBSheetReader;
class TDBSheetWriter;

enum class TSheetShape { Track, Layer, Plain };

// One column of a sheet and its parameter in the INSERT.
struct TSheetColumn {
    QString Name;
    QString Param;
    // Named by the project's version (TTransferContext::SampleDateColumn), not Name.
    bool SampleDate = false;
    // The rows are read in the order of this column (after the track's name).
    bool Ordered = false;
};

// Carries one or more columns between the current row of the reader's query and
// a data row, and from a data row into the writer's parameters.
struct TSheetBinder {
    std::vector<TSheetColumn> Columns;
    std::function<void(TDBSheetReader &, TBaseData &)> Read;
    // False when the row is not to be written (already logged); raises for a row
    // error.
    std::function<bool(TDBSheetWriter &, const TBaseData &)> Write;
};

struct TSheetDescription {
    TWRData Kind = wrBase;
    TSheetShape Shape = TSheetShape::Plain;
    QString Table;
    QString TypeTable;
    QString TypeColumn;
    // A list per type, named after it (tracks and images).
    bool ListIsType = false;
    // Images: a project without the type table holds them as one list, and the
    // rows are written without a type.
    bool OptionalTypeTable = false;
    // Read in the order of the types' G-values (named by the project's version)
    // rather than by depth.
    bool ByGValue = false;
    // The name of a list that is not a type; empty: the name of the table read.
    QString ListName;
    // The list's group is the name of the table read.
    bool GroupIsTable = false;
    // The database version from which the suite's projects hold the table: an
    // older project lacks it, and a read does not miss it.
    int FirstVersion = 0;
    // A warning reported once for every list written, and its caption.
    QString NoteCaption;
    QString Note;
    std::function<std::unique_ptr<TBaseData>()> NewRow;
    std::vector<TSheetBinder> Binders;

    // The project holds the sheet's type table (tables: every table of the project).
    bool HasTypeTable(const QStringList *tables) const;
};

// The sheet of a kind, null for a kind the project does not hold. Lithology lists
// go to the "Lithology" table by that name (in any case) and to "Stratigraphy"
// by any other; without a table name the Lithology sheet.
const TSheetDescription *SheetOf(TWRData kind, const QString &tableName = QString());

} // namespace wm
