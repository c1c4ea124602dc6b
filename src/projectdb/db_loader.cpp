#include "projectdb/db_loader.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "foundation/data_warnings.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/clock.h"
#include "platform/db_connection.h"
#include "projectdb/data_dictionary.h"
#include "projectdb/db_base_data.h"
#include "projectdb/db_login.h"
#include "projectdb/sheet_descriptions.h"
#include "projectdb/sheet_readers.h"
#include "resources/key_list.h"

#include <QSet>

namespace wm {

namespace {

// Edit Text rows of the Location fields that are not the suite's own.
void readOptionalFields(TDbCursor &location, TDataDict &dict, TWRDataModule &data)
{
    TBaseDataList *texts = nullptr;
    int order = 1;
    auto add = [&](const QString &field, const QString &text) {
        if (!texts)
            texts = data.AddNewList(QString(), QString(), wrText);
        texts->AddData(std::make_unique<TEditData>(QStringLiteral("Optional Fields"), field, text, order++));
    };
    const QStringList &columns = location.ColumnNames();
    for (int c = 0; c < columns.size(); ++c) {
        const QVariant value = location.Value(c);
        if (value.isNull())
            continue;
        const QString &name = columns.at(c);
        QString desc;
        if (!dict.IsDnField(name, desc)) {
            add(name, value.toString());
        } else if (name.compare(QStringLiteral("dd_lon"), Qt::CaseInsensitive) == 0) {
            if (value.toDouble() != 0)
                add(QStringLiteral("Longitude"), value.toString());
        } else if (name.compare(QStringLiteral("dd_lat"), Qt::CaseInsensitive) == 0) {
            if (value.toDouble() != 0)
                add(QStringLiteral("Latitude"), value.toString());
        }
    }
}

void readHeader(TDbCursor &location, TWRDataModule &data)
{
    auto number = [&](const char *name) { return location.Value(QLatin1String(name)).toDouble(); };
    auto present = [&](const char *name) { return !location.Value(QLatin1String(name)).isNull(); };
    data.Name = location.Value(QStringLiteral("Name")).toString();
    data.Easting = number("Easting");
    data.Northing = number("Northing");
    data.Elevation = number("Elevation");
    // A collar the row leaves empty is the ground, not sea level.
    if (present("CollarElevation"))
        data.Collar = number("CollarElevation");
    else if (present("CollarOffset"))
        data.Collar = data.Elevation + number("CollarOffset");
    else
        data.Collar = data.Elevation;
    data.TopDepth = 0;
    data.BaseDepth = number("TotalDepth");
    const QVariant comments = location.Value(QStringLiteral("Comments"));
    if (!comments.isNull()) {
        // Each line break of the suite's text becomes the formatted text's break
        // with the line break kept; nothing follows the last line, so a write and a
        // read give the comments back as they were.
        QString text = comments.toString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>\r\n"));
        data.Comments = text;
    }
}

// The tables the dictionary maps to a kind read here that a project of this
// version should hold and does not, each as "Point" (Point Data): the borehole is
// read without the rows they would give.
QStringList missingTables(TDBBaseData &db, TDataDict &dict, const QStringList &tables)
{
    QStringList missing;
    QStringList named;
    for (const auto &[table, kind] : dict.MappedTables()) {
        const TSheetDescription *sheet = SheetOf(kind, table);
        if (!sheet || db.DBVersion() < sheet->FirstVersion || tables.contains(table, Qt::CaseInsensitive)
            || named.contains(table, Qt::CaseInsensitive))
            continue;
        named << table;
        missing << QStringLiteral("\"%1\" (%2)").arg(table, WRDataName(kind));
    }
    return missing;
}

} // namespace

QString BoreholeNotFoundText(const QString &bhName, const QString &folder)
{
    return QStringLiteral("The borehole \"%1\" is not in the Terrafold project at \"%2\".").arg(bhName, folder);
}

void ListProjectTables(TDbConnection &conn, QStringList &tables) { tables = conn.ProjectTables(); }

std::unique_ptr<TDbCursor> OpenLocationByName(TDBBaseData &db, TTransferContext &context, QStringList &tables,
                                              const QString &name)
{
    if (db.DBVersion() > 16) {
        context.GValueColumn = QStringLiteral("GValue");
        context.SampleDateColumn = QStringLiteral("SampleDate");
    } else {
        context.GValueColumn = QStringLiteral("G-Value");
        context.SampleDateColumn = QStringLiteral("Date");
    }
    ListProjectTables(*db.Conn, tables);
    return std::make_unique<TDbCursor>(*db.Conn, QStringLiteral("SELECT * FROM {id Location} WHERE {id Name} = :vname "),
                                       QVariantMap{{QStringLiteral("vname"), name}});
}

// ---- TDBLoader ------------------------------------------------------------------------

TDBLoader::TDBLoader() = default;

// Whatever a transfer left is released without saving: only a transfer that
// ends well writes the keyword file, through FreeKeyWordFile.
TDBLoader::~TDBLoader() { fContext.Discard(); }

QString WriteReadKeywords(const TKeyFileSave &keywords)
{
    try {
        keywords.Write();
    } catch (const Exception &e) {
        ErrorBox(QStringLiteral("Keyword File"),
                 QStringLiteral("The keywords read from the project were not saved. %1").arg(e.Message()));
        return e.Message();
    }
    return QString();
}

QString TDBLoader::FreeKeyWordFile() { return WriteReadKeywords(fContext.TakeKeywordSave()); }

void TDBLoader::SetKeyWordFile(const QString &aFilename)
{
    FreeKeyWordFile();
    fContext.LoadKeywordTable(aFilename);
}

bool TDBLoader::DB_Read(TLoaderSettings &settings, std::unique_ptr<TWRDataModule> &theList, TKeyFileSave *keywords)
{
    theList.reset();
    TDBBaseData db(settings.FileFldr);
    if (!db.Conn)
        return false;
    IJobFeedback &feedback = settings.Feedback ? *settings.Feedback : StatusWindowFeedback();
    // Hidden when the read ends, however it ends; inside a job the user waits for,
    // at the job's end, so that a Cancel pressed meanwhile is still heard.
    const THideStatusWhenIdle hideStatus;
    auto data = std::make_unique<TWRDataModule>();
    QStringList missing;
    try {
        TDataDict dict;
        QStringList tables;
        feedback.Step(QStringLiteral("Reading data for \"%1\" from Terrafold project at \"%2\" ...")
                          .arg(settings.BhName, settings.FileFldr));
        std::unique_ptr<TDbCursor> location = OpenLocationByName(db, fContext, tables, settings.BhName);
        if (!location->Next())
            throw Exception(BoreholeNotFoundText(settings.BhName, settings.FileFldr));
        const int bhId = location->Value(QStringLiteral("BhId")).toInt();
        readHeader(*location, *data);
        readOptionalFields(*location, dict, *data);
        location->Finish();
        location.reset();

        for (const QString &table : std::as_const(tables)) {
            TWRData kind = wrBase;
            if (!dict.WrDataType(table, kind))
                continue;
            if (!SheetOf(kind))
                continue;
            // A Cancel pressed while the last table was read stops the read here.
            if (feedback.Cancelled())
                throw EZaruroAbort(OperationAbortedText());
            feedback.Step(QStringLiteral("  Adding data for \"%1\" from \"%2\" table ...").arg(WRDataName(kind), table));
            TDBSheetReader reader(settings, *db.Conn, fContext, kind);
            reader.TableList = &tables;
            reader.ReadData(table, bhId, *data);
        }
        missing = missingTables(db, dict, tables);
        data->LastModified = DateTimeToDaySerial(NowLocal());
        if (feedback.Cancelled())
            throw EZaruroAbort(OperationAbortedText());
    } catch (...) {
        // Nothing read is kept: the keyword table goes without being saved.
        fContext.Discard();
        throw;
    }
    theList = std::move(data);
    if (keywords)
        *keywords = fContext.TakeKeywordSave();
    else
        FreeKeyWordFile();
    ShowDataWarnings(QStringLiteral("The borehole \"%1\" was read without the tables the Terrafold project at \"%2\" "
                                    "lacks:")
                         .arg(settings.BhName, settings.FileFldr),
                     missing, QString(), true);
    return true;
}

// ---- The project's boreholes ------------------------------------------------------------

namespace {

// Answers every question of the connection as nobody there would, and records
// the texts, so that a listing in the background never shows a box.
class TListingMessages {
public:
    TListingMessages()
    {
        fScripted = std::make_shared<TScriptedMessages>();
        fScripted->Headless = true;
        fSaved = SetMessageService(fScripted);
        fSavedLogin = RegisterDatabaseLoginQuestion({});
    }
    ~TListingMessages()
    {
        RegisterDatabaseLoginQuestion(std::move(fSavedLogin));
        SetMessageService(fSaved);
    }
    TListingMessages(const TListingMessages &) = delete;
    TListingMessages &operator=(const TListingMessages &) = delete;

private:
    std::shared_ptr<TScriptedMessages> fScripted;
    std::shared_ptr<IMessageService> fSaved;
    TDatabaseLoginQuestionFactory fSavedLogin;
};

} // namespace

QStringList LoadProjectBoreholes(const QString &folder, QString *problem)
{
    QStringList names;
    QString failure;
    {
        const TListingMessages quiet;
        try {
            TDBBaseData db(folder);
            if (db.Conn) {
                TDbCursor q(*db.Conn, QStringLiteral("SELECT {id Name} FROM {id Location} ORDER BY {id Name}"));
                while (q.Next())
                    names.append(q.Value(0).toString());
            }
        } catch (const EDbError &e) {
            failure = e.Message();
        } catch (const Exception &e) {
            failure = e.Message();
        }
    }
    if (problem)
        problem->clear();
    if (failure.isEmpty())
        return names;
    const QString text = QStringLiteral("Unable to open Terrafold database in \"%1\".\r%2").arg(folder, failure);
    if (problem)
        *problem = text;
    // The tree lists again at every refresh; one line per folder and reason is enough.
    static QSet<QString> logged;
    if (!logged.contains(folder + QLatin1Char('\n') + text)) {
        logged.insert(folder + QLatin1Char('\n') + text);
        WriteBatchLine(QStringLiteral("ERROR: Data Load Failure: ") + text);
    }
    return names;
}

} // namespace wm
