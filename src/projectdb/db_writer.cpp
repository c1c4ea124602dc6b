// The borehole writer: one data set into the project database as one borehole.
//
// Everything from the name search to the last sheet runs in one transaction, so
// a write either lands whole or leaves the database as it was; Cancel and every
// error roll it back. Column additions commit on their own and therefore run
// before it: they (and the log) remain after a rollback.
#include "projectdb/db_loader.h"

#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/data_warnings.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "projectdb/data_dictionary.h"
#include "projectdb/db_base_data.h"
#include "projectdb/db_data_defs.h"
#include "projectdb/sheet_descriptions.h"
#include "projectdb/sheet_writers.h"
#include "projectdb/transfer_options.h"

#include <QDir>

#include <map>

namespace wm {

namespace {

const QString kLocation = QStringLiteral("Location");

QString notProjectFolderText()
{
    return QStringLiteral("You are not in a Terrafold project folder.  \r\nChange to the Terrafold project folder "
                          "where you wish to save this Welmora Data.");
}

// Decides whether setTextField may cut a text to the column's size. The upper-cased type name is
// searched for fragments, so "nvarchar" and "VARCHAR(50)" both match through CHAR, while QSTRING
// must be the whole name.
bool isStringColumn(const TDbColumn &column)
{
    const QString t = column.TypeName.toUpper();
    return t.contains(QStringLiteral("CHAR")) || t.contains(QStringLiteral("TEXT")) ||
           t.contains(QStringLiteral("CLOB")) || t == QStringLiteral("QSTRING");
}

// The columns found here are set to true in a new Location row. BIT is compared as a whole name,
// since a search for the fragment would also match longer type names that merely contain it.
bool isBooleanColumn(const TDbColumn &column)
{
    const QString t = column.TypeName.toUpper();
    return t.contains(QStringLiteral("BOOL")) || t == QStringLiteral("BIT") || t.contains(QStringLiteral("YESNO"));
}

// Answers a pointer into the caller's list, or null when no column has the name. It holds only as
// long as that list exists and is not changed.
const TDbColumn *findColumn(const QList<TDbColumn> &columns, const QString &name)
{
    for (const TDbColumn &column : columns)
        if (column.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

void info(TErrorObj &log, const QString &caption, const QString &text) { log.LogError(esInformation, caption, text); }

// The name is bound as a parameter, so quotes in it need no escaping. The cursor is finished
// before the answer is returned, so that no open statement stands in the way of the writes that
// follow.
bool nameTaken(TDbConnection &conn, const QString &name)
{
    TDbCursor q(conn, QStringLiteral("SELECT {id BhId} FROM {id Location} WHERE {id Name} = :vname "),
                {{QStringLiteral("vname"), name}});
    const bool taken = q.Next();
    q.Finish();
    return taken;
}

// Tries numbered names until one has no Location row: for "BH1" these are BH1_01, BH1_02 and so
// on. Two digits are the minimum width, so BH1_99 is followed by BH1_100. The name is not reserved
// here; it is taken once the row is saved.
QString firstFreeName(TDbConnection &conn, const QString &bhName)
{
    for (int i = 1;; ++i) {
        const QString candidate = QStringLiteral("%1_%2").arg(bhName).arg(i, 2, 10, QLatin1Char('0'));
        if (!nameTaken(conn, candidate))
            return candidate;
    }
}

// The four line columns of every Lithology or Stratigraphy table a lithology
// sheet of this transfer goes to.
void addLineFields(TDbConnection &conn, const TWRDataModule &data)
{
    // Tables already handled, so that several lithology sheets for one table cause one probe of
    // its columns.
    QStringList done;
    for (int i = 0; i < data.Count(); ++i) {
        // By kind first: asking a bundled curve for its table would unbundle it.
        if (data.KindAt(i) != wrLithology)
            continue;
        const TBaseDataList *list = data.Items(i);
        // A lithology sheet without a group has no destination table; writeSheet leaves it out for
        // the same reason.
        if (list->GroupName.isEmpty())
            continue;
        const QString dest = list->GroupName.compare(QStringLiteral("Lithology"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("Lithology")
                                 : QStringLiteral("Stratigraphy");
        if (done.contains(dest))
            continue;
        done << dest;
        TLcFieldsWr fields;
        // The sizes 4 and 8 do not reach the SQL, because ColumnTypeText uses Size for string
        // columns alone. The caption is not part of the statement either.
        fields.Add({QStringLiteral("LineStyle"), QStringLiteral("Line Style"), TLocFieldType::lfInteger, 4});
        fields.Add({QStringLiteral("LineWidth"), QStringLiteral("Line Width"), TLocFieldType::lfInteger, 4});
        fields.Add({QStringLiteral("LineColor"), QStringLiteral("Line Color"), TLocFieldType::lfInteger, 4});
        fields.Add({QStringLiteral("LineAmp"), QStringLiteral("Line Amplitude"), TLocFieldType::lfFloat, 8});
        // The result is not looked at: false also means that the columns were there already, and a
        // failed addition has been reported by then, so the write goes on. A table that cannot be
        // read raises instead and ends the write before its transaction begins.
        fields.AddFieldsToDB(conn, dest);
    }
}

// The kind's enumeration name without its two-letter prefix.
QString kindName(TWRData kind)
{
    // Indexed by the kind's numeric value, so the order must follow the enumeration. A new kind
    // needs its name inserted at the matching position, or the messages of writeSheet name the
    // wrong kind.
    static const char *const names[WRDataCount] = {
        "Base",     "Note",    "Text",      "Point",      "Interval", "TmInterval",   "Lithology", "WaterLevel",
        "WellConstruction", "IntervalText", "Symbol", "PtSymbol", "Percentage", "Orientation", "Scales", "Tadpole",
        "Fracture", "Fill",    "HorzLine",  "Bitmap",     "PointText", "Interbed",    "VerticalText", "ColorTable"};
    // The cast turns a negative value into a very large one, so a single comparison rejects both
    // ends of the range: -1 becomes 4294967295 and gives an empty text.
    return unsigned(kind) < unsigned(WRDataCount) ? QString::fromLatin1(names[kind]) : QString();
}

// The row of the borehole of that name as it is now: no key when there is none.
struct TBoreholeRow {
    // 0 stands for no row; callers test for a key above 0.
    int BhId = 0;
    // Kept because an update may append the header texts to the comments the row already has.
    QVariant Comments;
};

// Nothing orders the query, so where several rows share the name, the first one the database
// delivers is taken.
TBoreholeRow findBorehole(TDbConnection &conn, const QString &name)
{
    TBoreholeRow row;
    TDbCursor q(conn, QStringLiteral("SELECT {id BhId}, {id Comments} FROM {id Location} WHERE {id Name} = :vname "),
                {{QStringLiteral("vname"), name}});
    if (q.Next()) {
        row.BhId = q.Value(0).toInt();
        row.Comments = q.Value(1);
    }
    q.Finish();
    return row;
}

// Follows the user's choice for a borehole whose name the database already
// holds and logs it: false to skip the borehole; a new name goes to settings and
// clears bhId.
bool settleExistingBorehole(TLocReplaceOpts choice, TDbConnection &conn, TLoaderSettings &settings, int &bhId,
                            TErrorObj &log)
{
    // A copy, because the Replace and Create cases overwrite settings.BhName and their messages
    // need both the old and the new name.
    const QString bhName = settings.BhName;
    switch (choice) {
    case TLocReplaceOpts::lroSkip:
        info(log, QStringLiteral("Borehole Exists - Skip"),
             QStringLiteral("Borehole \"%1\" exists in the database, saving data was skipped.").arg(bhName));
        return false;
    // Replace deletes nothing. It adds a borehole under a free name just as Create does, and
    // differs in warning the user that the original is still there.
    case TLocReplaceOpts::lroReplace:
        settings.BhName = firstFreeName(conn, bhName);
        // Counted and shown: the user must learn that nothing was replaced.
        log.ReportError(esWarning, QStringLiteral("Borehole Exists - Replace"),
                        QStringLiteral("Borehole \"%1\" exists in the database, a new borehole is being added "
                                       "\"%2\". You will need to manually delete the original borehole.")
                            .arg(bhName, settings.BhName),
                        0);
        // Without a key the caller treats the borehole as new: it fills in the defaults and Save
        // inserts a row instead of updating the old one.
        bhId = 0;
        break;
    case TLocReplaceOpts::lroCreate:
        settings.BhName = firstFreeName(conn, bhName);
        info(log, QStringLiteral("Borehole Exists - Create New"),
             QStringLiteral("Borehole \"%1\" exists in the database, a new borehole is being added \"%2\".")
                 .arg(bhName, settings.BhName));
        bhId = 0;
        break;
    // bhId keeps the key of the existing row, which is what makes Save run an UPDATE.
    case TLocReplaceOpts::lroUpdate:
        info(log, QStringLiteral("Borehole Exists - Update"),
             QStringLiteral("Borehole \"%1\" exists in the database, the borehole is being updated.").arg(bhName));
        break;
    }
    return true;
}

// The Location row's values by column, a later value for a column replacing the
// earlier one; saved as one insert or update with every value bound.
class TLocationValues {
public:
    // Names are compared ignoring case, so a column appears once in the statement however it is
    // spelled; SQL refuses a column listed twice. The later value wins, which lets a mapped header
    // text replace a default set before it, while the column keeps its first position.
    void Set(const QString &column, const QVariant &value)
    {
        for (auto &pair : values_)
            if (pair.first.compare(column, Qt::CaseInsensitive) == 0) {
                pair.second = value;
                return;
            }
        values_.append({column, value});
    }

    // Updates the row of bhId, or inserts a new one (bhId 0); the row's key.
    int Save(TDbConnection &conn, int bhId, const QString &bhName) const
    {
        QStringList names;
        QStringList params;
        QVariantMap bound;
        // Parameters are named by position, so unusual characters in a column name stay out of the
        // placeholders. With Name and Easting set in that order, names holds {id Name} and {id
        // Easting}, params holds :p0 and :p1, and bound carries the values under p0 and p1.
        for (int i = 0; i < values_.size(); ++i) {
            const QString p = QStringLiteral("p%1").arg(i);
            names << QStringLiteral("{id %1}").arg(values_.at(i).first);
            params << QLatin1Char(':') + p;
            bound.insert(p, values_.at(i).second);
        }
        // The two columns of that example give SET {id Name} = :p0, {id Easting} = :p1. Columns
        // that were not set are absent from the statement and keep what the row holds. The key's
        // own parameter, BhId, cannot clash with the numbered ones.
        if (bhId > 0) {
            QStringList sets;
            for (int i = 0; i < names.size(); ++i)
                sets << names.at(i) + QStringLiteral(" = ") + params.at(i);
            bound.insert(QStringLiteral("BhId"), bhId);
            conn.Execute(
                QStringLiteral("UPDATE {id Location} SET %1 WHERE {id BhId} = :BhId").arg(sets.join(QStringLiteral(", "))),
                bound);
            return bhId;
        }
        // Both lists are filled in by one arg call, so a percent sign with a digit inside a column
        // name is not taken for the second placeholder.
        const int key = conn.InsertReturningKey(QStringLiteral("INSERT INTO {id Location} (%1) VALUES (%2)")
                                                    .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                                                bound)
                            .toInt();
        // The sheets are written under this key, so without one the write cannot go on. The
        // exception leaves the transaction uncommitted, and the inserted row goes with it.
        if (key <= 0)
            throw Exception(QStringLiteral("The Location row of \"%1\" gave no key.").arg(bhName));
        return key;
    }

private:
    // In the order of first setting, which fixes the parameter numbers in Save.
    QList<QPair<QString, QVariant>> values_;
};

// The column a field goes to after the user's mapping ("field=column" lines).
QString mappedColumn(const QStringList &fieldMap, const QString &column)
{
    // The first line that matches wins. For "Longitude=dd_lon" the sign is at index 9, so left(9)
    // is the field and mid(10) gives dd_lon. Lines with no sign, nothing before it or nothing
    // after it are passed over.
    for (const QString &line : fieldMap) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq > 0 && line.left(eq).compare(column, Qt::CaseInsensitive) == 0 && eq + 1 < line.size())
            return line.mid(eq + 1);
    }
    // A field with no mapping line goes to the column of its own name.
    return column;
}

// One header text into its Location column, cut to the column's size.
void setTextField(TLocationValues &values, const QList<TDbColumn> &columns, const TEditData &item, const QString &column,
                  TErrorObj &log)
{
    const TDbColumn *target = findColumn(columns, column);
    if (!target) {
        // An empty text has nothing to lose, so its missing column is passed over without a
        // warning.
        if (!item.Text.isEmpty())
            log.ReportError(esWarning, QStringLiteral("Missing field"),
                            QStringLiteral("The field \"%1\" was not found in the Terrafold Location table.").arg(item.FieldName),
                            0);
        return;
    }
    QString text = item.Text;
    // A size of 0 or less is taken as no limit. With a size of 50, a text of 60 characters keeps
    // its first 50 and the user is warned; the write itself continues.
    if (isStringColumn(*target) && target->Size > 0 && text.size() > target->Size) {
        text = text.left(target->Size);
        log.ReportError(esWarning, QStringLiteral("Data Truncation"),
                        QStringLiteral("Value for \"%1\" was truncated to %2 characters.").arg(item.FieldName).arg(target->Size),
                        0);
    }
    // The table's own spelling of the name is used, not the one from the mapping.
    values.Set(target->Name, text);
}

} // namespace

// The sheet writers of one transfer. A track's writer is kept for the next sheet
// of its kind and table, so a borehole of 100,000 curves prepares its INSERT and
// reads its track type table once, not once a curve; the other kinds, a few
// sheets a borehole, get a writer of their own each.
class TSheetWriterSet {
public:
    // The arguments, apart from the key, are kept as references, so they must outlive the set.
    // This goes for includeField as well: passing a temporary would leave a dangling reference
    // behind.
    TSheetWriterSet(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context,
                    const QStringList &tableNames, TWriteState &state, const TIncludeFieldCheck &includeField, int bhId)
        : fSettings(settings), fConn(conn), fContext(context), fTableNames(tableNames), fState(state),
          fIncludeField(includeField), fBhId(bhId)
    {
    }

    void Write(TWRData kind, const QString &tableName, TBaseDataList &list)
    {
        // The shape depends on the table as well as the kind. A sheet that is not a track, or has
        // no description for this table, gets a writer that is dropped after the one call.
        const TSheetDescription *sheet = SheetOf(kind, tableName);
        if (!sheet || sheet->Shape != TSheetShape::Track) {
            make(kind)->WriteData(tableName, fBhId, list);
            return;
        }
        // The first request for a kind and table creates an empty entry, which is filled just
        // below. The table name is compared exactly, so a different spelling gets a writer of its
        // own.
        std::unique_ptr<TDBSheetWriter> &writer = fTracks[{int(kind), tableName}];
        if (!writer)
            writer = make(kind);
        writer->WriteData(tableName, fBhId, list);
    }

    // Lets writeSheet add the sheets it leaves out to the same state the writers use.
    TWriteState &State() { return fState; }

private:
    // The writer gets pointers to the table list and the state, not copies, so all writers of the
    // transfer work on one state.
    std::unique_ptr<TDBSheetWriter> make(TWRData kind)
    {
        auto writer = std::make_unique<TDBSheetWriter>(fSettings, fConn, fContext, kind);
        writer->TableList = &fTableNames;
        writer->DbFolder = fSettings.FileFldr;
        writer->State = &fState;
        // The lambda holds this, and track writers stay in fTracks with it, so the set must not be
        // moved once it has made a writer.
        writer->fCheckIncludeField = [this](TWRData type, const QString &field, QString &dbName) {
            return fIncludeField(type, field, dbName);
        };
        return writer;
    }

    TLoaderSettings &fSettings;
    TDbConnection &fConn;
    TTransferContext &fContext;
    const QStringList &fTableNames;
    TWriteState &fState;
    const TIncludeFieldCheck &fIncludeField;
    // The key Save returned, the same for all sheets of the transfer.
    const int fBhId;
    std::map<std::pair<int, QString>, std::unique_ptr<TDBSheetWriter>> fTracks;
};

// Opens the project, lets the user confirm the options and hands the work to write. What write
// throws is turned into a result here: an abort becomes Cancelled, a database or program error is
// reported and becomes Failed. The keyword table is then saved or discarded according to whether
// the transaction was committed.
TDbWriteResult TDBLoader::DB_Write(TLoaderSettings &settings, TWRDataModule &theList)
{
    // Set-up: its failures reach the caller, with nothing begun.
    TDBBaseData db(settings.FileFldr);
    std::unique_ptr<TDataDict> dict = TTransferOptions::NewDataDict();
    QStringList tableNames;
    QStringList offeredFields;
    QStringList fieldMap;
    const QString logPath = QDir(settings.FileFldr).filePath(QStringLiteral("ImportError.log"));
    TZaruro *status = StatusWindow();

    // Failed with an empty message is the starting value, and it stands for the two refusals
    // below, where a warning box has already told the user why.
    TDbWriteResult result{TDbWriteResult::Failed, QString()};
    // Set after write has returned Written, so an exception or a skipped borehole leaves it false
    // and the keyword changes are dropped.
    bool committed = false;
    {
        // Declared outside the try block so that the handlers and the closing question can still
        // use the log.
        TErrorObjHolder holder(status ? status->Error_File_Path : QString(), logPath);
        TErrorObj &log = holder.Reporter();
        log.ShowDisableMsgCbx = true;
        log.SetMode(elmScreenAndFile);
        TTransferOptions opts;
        try {
            if (!db.Conn) {
                ShowWarningMessage(notProjectFolderText(), 0);
            } else if (db.Conn->System() == TDbSystem::Access) {
                ShowWarningMessage(
                    QStringLiteral("The Terrafold project at \"%1\" keeps its data in an Access database, which can "
                                   "only be read here. Nothing was saved.")
                        .arg(settings.FileFldr),
                    0);
            } else {
                TDbConnection &conn = *db.Conn;
                // The row itself is not read; the query serves for its column names. The call also
                // fills tableNames and sets the context's column names, both of which the sheet
                // writers use later.
                std::unique_ptr<TDbCursor> location = OpenLocationByName(db, fContext, tableNames, settings.BhName);
                // Columns the dictionary does not know are offered under their own names. Of those
                // it knows, the two coordinate columns alone are offered, under readable names,
                // with a line such as "Longitude=dd_lon" that mappedColumn later resolves. This
                // mirrors what readOptionalFields shows when reading.
                for (const QString &column : location->ColumnNames()) {
                    QString desc;
                    if (!dict->IsDnField(column, desc)) {
                        offeredFields << column;
                    } else if (column.compare(QStringLiteral("dd_lon"), Qt::CaseInsensitive) == 0) {
                        offeredFields << QStringLiteral("Longitude");
                        fieldMap << QStringLiteral("Longitude=") + column;
                    } else if (column.compare(QStringLiteral("dd_lat"), Qt::CaseInsensitive) == 0) {
                        offeredFields << QStringLiteral("Latitude");
                        fieldMap << QStringLiteral("Latitude=") + column;
                    }
                }
                offeredFields.prepend(QStringLiteral("<none>"));
                offeredFields.prepend(QStringLiteral("<add a new field>"));
                // The cursor is closed before the options and the column additions, because an
                // open statement would keep the table locked on SQLite.
                location->Finish();
                location.reset();

                // Nothing has been written at this point, so cancelling the options needs no
                // rollback.
                if (!opts.Execute(theList, &db, offeredFields)) {
                    result = {TDbWriteResult::Cancelled, QString()};
                } else {
                    result = write(settings, theList, conn, *dict, opts, tableNames, fieldMap, log);
                    committed = result.Kind == TDbWriteResult::Written;
                }
            }
        } catch (const EZaruroAbort &) {
            // Cancelling is logged as information and not reported as an error.
            info(log, QStringLiteral("Operation aborted"), OperationAbortedText());
            // The transaction was rolled back: the project holds what it held.
            ShowCancelledMessage(QStringLiteral("Saving \"%1\" to the Terrafold project was cancelled; nothing was "
                                                "written.")
                                     .arg(settings.BhName));
            result = {TDbWriteResult::Cancelled, QString()};
        } catch (const Exception &e) {
            log.ReportError(esError, QStringLiteral("Error writing to Terrafold database"), e.Message(), 0);
            // The message stays empty because ReportError has already told the user.
            result = {TDbWriteResult::Failed, QString()};
        } catch (const EDbError &e) {
            log.ReportError(esError, QStringLiteral("Error writing to Terrafold database"), e.Message(), 0);
            result = {TDbWriteResult::Failed, QString()};
        }
        // A rolled-back write made no type rows: its keyword changes go too.
        if (committed)
            FreeKeyWordFile();
        else
            fContext.Discard();
        // Each is in the log already; said once more together, as the write
        // reports Written while their data went nowhere.
        if (committed)
            ShowDataWarnings(QStringLiteral("The borehole \"%1\" was written to the Terrafold project at \"%2\" "
                                            "without these sheets:")
                                 .arg(result.Name, settings.FileFldr),
                             result.LeftOut,
                             QStringLiteral("Nothing of them is in the project; to write one, map it to a track on its page of the "
                                            "transfer options."));
        // Warnings given through ReportError count too, so the question can follow a write that
        // succeeded.
        if (log.ErrorCount > 0 && YesNoBox(QString(), QStringLiteral("Do you wish to review the log file?"))) {
            log.CloseErrFile();
            ShellOpen(logPath);
        }
    }
    if (status)
        status->Hides();
    return result;
}

TDbWriteResult TDBLoader::write(TLoaderSettings &settings, TWRDataModule &theList, TDbConnection &conn, TDataDict &dict,
                                TTransferOptions &opts, const QStringList &tableNames, QStringList &fieldMap,
                                TErrorObj &log)
{
    // The conversion works on the data set in place and comes first, because the column additions
    // and the sheet loop below go by the converted lists.
    opts.ConvertWrDataList(settings.BhName);
    // These go to the log here and are shown to the user together at the end, through
    // state.LeftOut.
    for (const QString &why : opts.LeftOut)
        log.LogError(esWarning, QStringLiteral("Sheet Left Out"), why);
    const QString message =
        QStringLiteral("Saving data for \"%1\" to Terrafold project at \"%2\" ...").arg(settings.BhName, settings.FileFldr);
    info(log, QStringLiteral("Saving data to Terrafold"), message);
    StatusMessage(message);
    opts.ClearUnusedLocFields();

    // Column additions commit on their own: before the transaction.
    const TOptFieldMap mapping = opts.OptFieldMap();
    // The other mappings put no header text into a column of its own, so Location needs no new
    // ones for them.
    if (mapping == TOptFieldMap::ofmMap)
        opts.AddFieldsToDB(kLocation, fieldMap);
    addLineFields(conn, theList);
    // Read after the additions, so that setTextField finds the new columns; an earlier list would
    // bring a "Missing field" warning and lose their texts.
    const QList<TDbColumn> columns = conn.Columns(kLocation);

    IJobFeedback &feedback = settings.Feedback ? *settings.Feedback : StatusWindowFeedback();
    // Commit near the end is the one way to keep the changes. The return for a skipped borehole
    // and the exceptions raised below leave without it and so roll back.
    TDbTransaction transaction(conn);

    // Looked up inside the transaction, together with the search for a free name and the saving of
    // the row.
    const TBoreholeRow old = findBorehole(conn, settings.BhName);
    int bhId = old.BhId;
    if (bhId <= 0) {
        info(log, QStringLiteral("Borehole does not exist - New"),
             QStringLiteral("Borehole \"%1\" does not exist in the database, a new borehole is being added.")
                 .arg(settings.BhName));
    } else if (!settleExistingBorehole(opts.LocReplaceOpts(), conn, settings, bhId, log)) {
        return {TDbWriteResult::Cancelled, QString()};
    }
    // True for the Update choice alone: a new borehole has no key, and Create and Replace have
    // cleared it.
    const bool update = bhId > 0;

    TLocationValues values;
    // Defaults are for new rows; an update leaves the symbol, the color and the yes/no columns as
    // the project has them.
    if (!update) {
        if (findColumn(columns, QStringLiteral("SymbolTypeId")))
            values.Set(QStringLiteral("SymbolTypeId"), opts.Default_Symbol_Number());
        if (findColumn(columns, QStringLiteral("Color")))
            values.Set(QStringLiteral("Color"), qint64(opts.Default_Symbol_Color()));
        for (const TDbColumn &column : columns)
            if (isBooleanColumn(column))
                values.Set(column.Name, true);
    }
    // Set after the defaults, so that these values win where a column was given one.
    values.Set(QStringLiteral("Name"), settings.BhName);
    values.Set(QStringLiteral("Easting"), theList.Easting);
    values.Set(QStringLiteral("Northing"), theList.Northing);
    values.Set(QStringLiteral("Elevation"), theList.Elevation);
    // The counterpart of readHeader: the collar is stored as an elevation where the table has that
    // column, otherwise as an offset. A collar at 101.5 over an elevation of 100 is saved as 1.5
    // and read back as 100 + 1.5.
    if (findColumn(columns, QStringLiteral("CollarElevation")))
        values.Set(QStringLiteral("CollarElevation"), theList.Collar);
    else if (findColumn(columns, QStringLiteral("CollarOffset")))
        values.Set(QStringLiteral("CollarOffset"), theList.Collar - theList.Elevation);
    // Location stores a length, not a base: a top of 10 and a base of 50 give 40.
    values.Set(QStringLiteral("TotalDepth"), theList.BaseDepth - theList.TopDepth);

    // An update starts from the comments in the row. Comments in the data set that are not blank
    // replace them, otherwise they remain and header texts may be appended. While commentsSet is
    // false the column stays out of the statement and keeps its content.
    QString comments = update ? old.Comments.toString() : QString();
    bool commentsSet = false;
    if (!theList.Comments.trimmed().isEmpty()) {
        comments = CleanDbComment(theList.Comments);
        commentsSet = true;
    }
    // Asked for every header text and every track: each grid's rows by a probe.
    const TIncludeFieldCheck includeField(opts);
    if (mapping != TOptFieldMap::ofmIgnore) {
        for (int i = 0; i < theList.Count(); ++i) {
            if (theList.KindAt(i) != wrText)
                continue;
            const TBaseDataList *list = theList.Items(i);
            for (int r = 0; r < list->Count(); ++r) {
                // The cast relies on the test of the kind above: rows of a wrText list are
                // TEditData.
                const auto *item = static_cast<const TEditData *>(list->GetData(r));
                QString column;
                if (mapping == TOptFieldMap::ofmComment) {
                    // The header text becomes a new line at the end of the comments, so no
                    // Location column is needed for it.
                    comments += QStringLiteral("\r\n") + PadWithDots(item->FieldName, 20) + QStringLiteral(": ") + item->Text;
                    commentsSet = true;
                } else if (includeField(wrText, item->FieldName, column)) {
                    // The options decide whether the field is written and supply its name in
                    // column; mappedColumn then turns that into the real column, as with Longitude
                    // and dd_lon.
                    setTextField(values, columns, *item, mappedColumn(fieldMap, column), log);
                }
            }
        }
    }
    if (commentsSet)
        values.Set(QStringLiteral("Comments"), comments);
    // For an update the same key comes back; for a new borehole it is the key just created, which
    // the sheets need, so the row has to be saved before them.
    bhId = values.Save(conn, bhId, settings.BhName);

    TWriteState state;
    state.ExistingBorehole = update;
    // Starts with the sheets the options left out; those that writeSheet finds without a mapping
    // are added, and the result names both.
    state.LeftOut = opts.LeftOut;
    TSheetWriterSet writers(settings, conn, fContext, tableNames, state, includeField, bhId);
    const int count = theList.Count();
    for (int i = 0; i < count; ++i) {
        // Asked between sheets, so a sheet already begun is finished before a Cancel takes effect.
        if (feedback.Cancelled())
            throw EZaruroAbort(OperationAbortedText());
        StatusPercent(i, count - 1);
        // A curve still bundled is written from a table made for the write alone.
        theList.ReadTable(i, [&](TBaseDataList &list) { writeSheet(list, dict, writers, log); });
    }
    // Catches a Cancel pressed during the last sheet, while a rollback is still possible.
    if (feedback.Cancelled())
        throw EZaruroAbort(OperationAbortedText());
    transaction.Commit();
    // The name is the one actually used, which may be a numbered one such as BH1_01 and not the
    // one the user gave.
    TDbWriteResult written{TDbWriteResult::Written, QString(), settings.BhName};
    written.LeftOut = state.LeftOut;
    return written;
}

void TDBLoader::writeSheet(TBaseDataList &list, TDataDict &dict, TSheetWriterSet &writers, TErrorObj &log)
{
    const TWRData kind = list.TableType();
    // A lithology sheet names its table through its group; for the other kinds the dictionary
    // translates the list's own table name.
    const QString tableName = kind == wrLithology ? list.GroupName : dict.DnTablename(list.TableName, kind);
    if (tableName.isEmpty()) {
        // Kinds in EditKinds are passed over silently. For others the user is warned and the
        // reason is kept for the closing summary, but the rest of the borehole is still written.
        if (!EditKinds.Contains(kind)) {
            const QString why = QStringLiteral("The table \"%1\" (type: %2) has no mapping to a Terrafold table, no "
                                               "data was transferred for it.")
                                    .arg(list.TableName, kindName(kind));
            log.ReportError(esWarning, QStringLiteral("No Mapping"), why, 0);
            writers.State().LeftOut << why;
        }
        return;
    }
    // A table name alone is not enough: a kind without a sheet description has no known columns to
    // write, so it is left out in the same way.
    if (!SheetOf(kind)) {
        const QString why =
            QStringLiteral("The table \"%1\" has no mapping to a Terrafold table, no data was transferred for it.")
                .arg(list.TableName);
        log.ReportError(esWarning, QStringLiteral("No Mapping"), why, 0);
        writers.State().LeftOut << why;
        return;
    }
    StatusMessage(QStringLiteral("  Saving data from \"%1\" to the \"%2\" table ...").arg(list.TableName, tableName));
    writers.Write(kind, tableName, list);
}

} // namespace wm
