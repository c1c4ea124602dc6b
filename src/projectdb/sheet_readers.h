#pragma once
// The data-sheet reader: turns the rows of one suite table for one borehole into
// data lists, as the table's sheet describes them (sheet_descriptions.h). Track
// tables (several named curves in one table) become one list per track name.
#include "data/data_defs.h"
#include "projectdb/db_loader.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace wm {

class TBaseDataList;
class TDBTypeTbl;
struct TSheetDescription;
struct TFloatValue;

class TDBSheetReader {
public:
    // A reader of the kind's sheet; the kind must have one (SheetOf).
    TDBSheetReader(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context, TWRData kind);
    ~TDBSheetReader();
    TDBSheetReader(const TDBSheetReader &) = delete;
    TDBSheetReader &operator=(const TDBSheetReader &) = delete;

    // Reads the rows of tableName for the borehole bhId into lists of data. Raises
    // the database's errors and EZaruroAbort when the feedback asks to stop.
    void ReadData(const QString &tableName, int bhId, TWRDataModule &data);

    TWRData Kind() const { return fType; }
    // The names of every table of the project database (not owned).
    const QStringList *TableList = nullptr;

    // The number of rows between progress reports (and Cancel questions).
    static constexpr int kRowsPerStep = 4096;

    // ---- For the binders of the sheets: the query's current row ----

    // The value of a column; raises EDbError for a column the query lacks.
    QVariant Field(const QString &name);
    bool HasField(const QString &name);
    // NULL leaves the cell empty; anything else is a number (or the text the
    // database holds, read in US notation).
    void SetCell(TFloatValue &cell, const QString &name);
    // A date number or an ISO text; 0 when NULL or unreadable.
    double DateField(const QString &name);
    // Makes the layer type table on first need and lets it take in the keyword.
    void CheckKeyword(const QString &keyword);
    TLoaderSettings &Settings() { return fSettings; }
    TTransferContext &Context() { return fContext; }

private:
    // The statement of the sheet's one query; the borehole's id is the parameter :BhId.
    QString statement(const QString &tableName) const;
    int column(const QString &name);

    TLoaderSettings &fSettings;
    TDbConnection &fConn;
    TTransferContext &fContext;
    const TWRData fType;
    const TSheetDescription *fSheet = nullptr;
    std::unique_ptr<TDbCursor> qry;
    QString fTableName;
    std::unique_ptr<TDBTypeTbl> TypeTbl;
    QHash<QString, int> fColumns;
};

// Brings source into the project folder as target, or under the first free
// numbered name when another file has that name; a file with the same bytes
// already there is used as it is. The name used, or empty (reported) when the
// copy failed.
QString CopyImageIn(const QString &source, const QString &target);
// A folder of a stored file name with "/" separators and a trailing "/" (empty
// stays empty).
QString FolderWithSlash(QString folder);
// The last separator of a path, "/" or (in a Windows path) "\"; -1 when none.
int LastPathSeparator(const QString &path);

} // namespace wm
