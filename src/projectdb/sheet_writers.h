#pragma once
// The data-sheet writer: puts the rows of one data list into its suite table for
// one borehole, as the list's sheet describes them (sheet_descriptions.h). It
// prepares its INSERT once, also when it is kept for further lists of its
// table, and runs it per row; a row that fails is logged and
// skipped, and the sheet ends with one counted warning saying how many rows were
// lost.
//
// Every writer clears exactly the table it inserts into, and only for a
// borehole that existed before the transfer: the whole table once per transfer
// for the kinds without tracks, the track's rows once per track otherwise. The
// tables already cleared live in the TWriteState the borehole writer hands to
// every writer, so a second sheet bound for the same table never removes the
// rows the first one wrote.
#include "data/data_defs.h"
#include "projectdb/db_loader.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace wm {

class TBaseDataList;
class TDbCommand;
class TDBTypeTbl;
struct TSheetDescription;
struct TFloatValue;

// The suite table of a written kind (its sheet's), used in the row errors; empty
// for the kinds that are not written.
QString DbTableNames(TWRData kind);

// Removes the borehole's rows from table: with a type column, only those of the
// track typeId. A type column with no positive id raises Exception instead of
// removing every track of the kind.
void DeleteBoreholeRows(TDbConnection &conn, const QString &table, int bhId, const QString &typeColumn = QString(),
                        int typeId = 0);

// The number of a depth cell; raises Exception "Depth must have a value" for a
// cell that holds none.
double RequiredDepth(const TFloatValue &cell);
double DepthOrDefault(double defaultValue, const TFloatValue &cell);

// A comment as the suite stores it: "<br>" in any letter case as CR LF, trimmed,
// and the XML character references (the five predefined entities and numeric
// references) decoded.
QString CleanDbComment(const QString &text);

// What the writers of one transfer share.
struct TWriteState {
    // The borehole had rows before this transfer, which the writers replace.
    bool ExistingBorehole = false;
    // Folded table names (and table + track id) already cleared in this transfer.
    QSet<QString> Cleared;
    // The sheets left out of the transfer, each named with why.
    QStringList LeftOut;
};

// Asks whether a track is transferred, and under which database name.
using TCheckIncludeField = std::function<bool(TWRData, const QString &, QString &)>;

// The image record of the bitmap writer.
struct bitmap_type {
    double d1 = 0;
    double d2 = 0;
    qint32 header_base = 0;
    qint32 footer_top = 0;
    QString file_name;
    bool ok = false;
    double d1_adjusted = 0;
    double d2_adjusted = 0;
    qint32 width = 0;
    qint32 height = 0;
};

// Checks and completes an image record (depth order, image size, the depths of
// the image's edges); reason receives why a record is not written or what was
// changed. False when the row must not be written.
bool CheckBitmap(const QString &folder, bitmap_type &record, QString &reason);
// The pixel size of an image file; false when it cannot be read.
bool GetImageSize(const QString &fileName, qint32 &width, qint32 &height);

class TDBSheetWriter {
public:
    // A writer of the kind's sheet; the kind must have one (SheetOf).
    TDBSheetWriter(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context, TWRData kind);
    ~TDBSheetWriter();
    TDBSheetWriter(const TDBSheetWriter &) = delete;
    TDBSheetWriter &operator=(const TDBSheetWriter &) = delete;

    // Writes every row of baseList into tableName for the borehole bhId. Raises
    // what ends the transfer (a failing delete or type table) and EZaruroAbort
    // when the feedback asks to stop. Called again for another list bound for
    // the same table, it keeps its statement and type table.
    void WriteData(const QString &tableName, int bhId, TBaseDataList &baseList);
    TWRData Kind() const { return fType; }

    QString DbFolder;
    const QStringList *TableList = nullptr;
    TCheckIncludeField fCheckIncludeField;
    TWriteState *State = nullptr;
    // The number of rows between Cancel questions.
    static constexpr int kRowsPerStep = 4096;

    // ---- For the binders of the sheets: the row's parameters ----

    void Bind(const QString &name, const QVariant &value);
    // The cell's number, or NULL; a text cell is logged as a row note with column.
    QVariant Number(const TFloatValue &cell, const QString &column);
    // A date as the database takes it; none for 0 or not-a-number.
    QVariant Date(double days) const;
    // The id of a type of the sheet's type table, made when missing.
    int TypeIdOf(const QString &name);
    // The table the rows go to.
    const QString &Destination() const { return fDestination; }
    // The name of the list's type (tracks and images).
    const QString &GroupName() const { return fGroupName; }
    TTransferContext &Context() { return fContext; }
    // Logs a note on a row of the sheet.
    static void LogRow(bool warning, const QString &caption, const QString &text);

private:
    // False when the list is not to be written.
    bool prepareTable(const QString &tableName, int bhId);
    QString insertStatement(bool typed) const;
    bool includeField(const QString &name, QString &dbName);
    // Prepares the INSERT; a statement the database refuses makes every row an error.
    void prepare(const QString &sql);
    // Clears table of the borehole's rows once per transfer (existing boreholes only).
    void clearOnce(const QString &table, const QString &typeColumn = QString(), int typeId = 0);
    void writeRows(TBaseDataList &list);

    TLoaderSettings &fSettings;
    TDbConnection &fConn;
    TTransferContext &fContext;
    const TWRData fType;
    const TSheetDescription *fSheet = nullptr;
    QString fTableName;
    QString fDestination;
    QString fGroupName;
    int fBhId = 0;
    std::unique_ptr<TDBTypeTbl> TypeTbl;
    std::unique_ptr<TDbCommand> cmd;
    bool fPreparedTyped = false;
    QString fPrepareError;
    QVariantMap fBound;
    int fFailed = 0;
};

} // namespace wm
