#pragma once
// The borehole reader of a project database: a borehole of a modelling-suite
// project opens as a data set, built from its Location row and from every data
// table the data dictionary maps to a kind the program reads. Also the pieces
// the writer shares (the transfer settings, the Location lookup, the table list)
// and the listing of a project's boreholes.
#include "projectdb/type_tables.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace wm {

class IJobFeedback;
class TDBBaseData;
class TDataDict;
class TErrorObj;
class TTransferOptions;
class TDbConnection;
class TDbCursor;
class TWRDataModule;
class TBaseDataList;
struct TWriteState;
class TSheetWriterSet;

// The parameters of one transfer.
class TLoaderSettings {
public:
    // The size of every interval symbol read.
    double Default_Symbol_Size = 0.5;
    // Not read by the reader, which takes the id from the Location row.
    int BhId = 0;
    // The borehole's Name in Location.
    QString BhName;
    // The project folder, as the callers give it (with a trailing separator).
    QString FileFldr;
    // Copy images from other folders into the project folder while reading.
    bool CopyFile = false;
    // Where progress goes and Cancel comes from; null: the status window.
    IJobFeedback *Feedback = nullptr;
};

// The connection's table names as a reader of the project lists them.
void ListProjectTables(TDbConnection &conn, QStringList &tables);
// Sets the context's column names by the database's version, lists the tables and
// opens the query of the borehole's Location row (none when no row has the name).
std::unique_ptr<TDbCursor> OpenLocationByName(TDBBaseData &db, TTransferContext &context, QStringList &tables,
                                              const QString &name);

// Writes the keyword table a read of the project extended; a failure is shown
// as an error, and its text returned (else an empty text).
QString WriteReadKeywords(const TKeyFileSave &keywords);

// One read or one write. The keyword table and the choose-pattern question of
// the transfer live in its context until the transfer ends.
class TDBLoader {
public:
    TDBLoader();
    ~TDBLoader();
    TDBLoader(const TDBLoader &) = delete;
    TDBLoader &operator=(const TDBLoader &) = delete;

    // Reads borehole settings.BhName of the project in settings.FileFldr into a new
    // data set. False with no data set when the project has no database (no
    // message of its own). Raises the database's errors, Exception for a name no
    // Location row carries and EZaruroAbort when the user cancelled; nothing in
    // the database or the keyword file has changed then. The keyword table is
    // saved once, at a successful end; a save that fails is reported and the data
    // set still returned. With keywords given, the keyword table is handed out
    // there instead, for the caller to write (WriteReadKeywords) once the data
    // set is the user's.
    bool DB_Read(TLoaderSettings &settings, std::unique_ptr<TWRDataModule> &theList,
                 TKeyFileSave *keywords = nullptr);

    // Writes theList into the project in settings.FileFldr as borehole
    // settings.BhName, after the transfer options were confirmed; settings.BhName
    // then holds the name written. theList is converted for the transfer in
    // place. The whole write is one transaction: Written (with the name), or the
    // database as it was. Cancelled for options cancelled, Skip, or Cancel
    // during the write; Failed otherwise, with an empty Message when the user
    // was already told. Set-up failures (no data dictionary, an unreadable
    // project) are raised.
    TDbWriteResult DB_Write(TLoaderSettings &settings, TWRDataModule &theList);
    // Saves the keyword table when changed and releases it; the text of a failed
    // save (also shown as an error), else empty.
    QString FreeKeyWordFile();
    // FreeKeyWordFile, then loads aFilename as the keyword table of the next transfer.
    void SetKeyWordFile(const QString &aFilename);

    TTransferContext &Context() { return fContext; }

private:
    // The write after the options were confirmed; raises what rolls it back.
    TDbWriteResult write(TLoaderSettings &settings, TWRDataModule &theList, TDbConnection &conn, TDataDict &dict,
                         TTransferOptions &opts, const QStringList &tableNames, QStringList &fieldMap, TErrorObj &log);
    // One data list into its table of the borehole; a list with no table is logged and passed over.
    void writeSheet(TBaseDataList &list, TDataDict &dict, TSheetWriterSet &writers, TErrorObj &log);
    TTransferContext fContext;
};

// The text of a borehole that no Location row carries.
QString BoreholeNotFoundText(const QString &bhName, const QString &folder);

// The borehole names of the project in folder, by name. Never asks or shows
// anything: the questions of the connection take their unattended answers, and a
// failure goes to the run's log once per folder and reason, its text in problem.
QStringList LoadProjectBoreholes(const QString &folder, QString *problem = nullptr);

} // namespace wm
