#pragma once
// The data-sheet readers: one reader class per data kind turns the rows of one
// suite table for one borehole into data lists. Track kinds (several named curves
// in one table) become one list per track name.
#include "data/data_defs.h"
#include "projectdb/db_loader.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace wm {

class TBaseDataList;
class TDBTypeTbl;
class TFloatValue;

class TDBReadBase {
public:
    TDBReadBase(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context);
    virtual ~TDBReadBase();
    TDBReadBase(const TDBReadBase &) = delete;
    TDBReadBase &operator=(const TDBReadBase &) = delete;

    // Reads the rows of tableName for the borehole bhId into lists of data. Raises
    // the database's errors and EZaruroAbort when the feedback asks to stop.
    virtual void ReadData(const QString &tableName, int bhId, TWRDataModule &data);

    TWRData Kind() const { return fType; }
    // The names of every table of the project database (not owned).
    const QStringList *TableList = nullptr;

    // The number of rows between progress reports (and Cancel questions).
    static constexpr int kRowsPerStep = 4096;

protected:
    // One row from the query's current row.
    virtual std::unique_ptr<TBaseData> ReadRow() = 0;
    // The statement of the reader's one query; the borehole's id is the parameter :BhId.
    virtual QString BuildQuery(const QString &tableName);
    // The name of a list that is not a track.
    virtual QString ListName() const { return fTableName; }
    // Makes the layer type table on first need and lets it take in the keyword.
    void CheckKeyword(const QString &keyword);

    // The value of a column of the current row; raises EDbError for a column the
    // query lacks.
    QVariant Field(const QString &name);
    bool HasField(const QString &name);
    // NULL leaves the cell empty; anything else is a number (or the text the
    // database holds, read in US notation).
    void SetCell(TFloatValue &cell, const QString &name);
    // A date number or an ISO text; 0 when NULL or unreadable.
    double DateField(const QString &name);
    // The quoted name of a table or column.
    QString Q(const QString &name) const;

    TLoaderSettings &fSettings;
    TDbConnection &fConn;
    TTransferContext &fContext;
    std::unique_ptr<TDbCursor> qry;
    QString fTableName;
    TWRData fType = wrBase;
    QString fGroupName;
    bool isGrouped = false;
    std::unique_ptr<TDBTypeTbl> TypeTbl;

private:
    int column(const QString &name);
    QHash<QString, int> fColumns;
};

// Makes the reader of a kind; null for a kind without a reader of its own.
using TReaderFactory = std::unique_ptr<TDBReadBase> (*)(TLoaderSettings &, TDbConnection &, TTransferContext &);
TReaderFactory ReaderClasses(TWRData kind);

// Brings source into the project folder as target, or under the first free
// numbered name when another file has that name; a file with the same bytes
// already there is used as it is. The name used, or empty (reported) when the
// copy failed.
QString CopyImageIn(const QString &source, const QString &target);

} // namespace wm
