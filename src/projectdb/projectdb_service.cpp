#include "projectdb/projectdb_service.h"

#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "data/data_module.h"
#include "projectdb/db_base_data.h"
#include "projectdb/db_loader.h"

namespace wm {

namespace {

TLoaderSettings settingsFor(const QString &folder, const QString &bhName)
{
    TLoaderSettings settings;
    settings.FileFldr = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    settings.BhName = bhName;
    return settings;
}

} // namespace

QStringList TProjectDbService::ListBoreholes(const QString &folder)
{
    QString problem;
    const QStringList names = LoadProjectBoreholes(folder, &problem);
    if (problem.isEmpty())
        fProblems.remove(folder);
    else
        fProblems.insert(folder, problem);
    return names;
}

bool TProjectDbService::ReadBorehole(const QString &folder, const QString &bhName, TWRDataModule &data,
                                     QString *error, std::function<void()> *whenKept)
{
    QString reason;
    try {
        TDBLoader loader;
        TLoaderSettings settings = settingsFor(folder, bhName);
        std::unique_ptr<TWRDataModule> read;
        TKeyFileSave keywords;
        if (loader.DB_Read(settings, read, whenKept ? &keywords : nullptr)) {
            if (whenKept)
                *whenKept = [keywords] { WriteReadKeywords(keywords); };
            // Taken from the back, each a step of its own, and added in their order:
            // taking the first table again and again moved every other one each time.
            std::vector<std::unique_ptr<TBaseDataList>> tables(size_t(read->Count()));
            for (int i = read->Count() - 1; i >= 0; --i)
                tables[size_t(i)] = read->Extract(i);
            for (std::unique_ptr<TBaseDataList> &table : tables)
                data.Add(std::move(table));
            data.Name = read->Name;
            data.Easting = read->Easting;
            data.Northing = read->Northing;
            data.Elevation = read->Elevation;
            data.Collar = read->Collar;
            data.TopDepth = read->TopDepth;
            data.BaseDepth = read->BaseDepth;
            data.Comments = read->Comments;
            data.LastModified = read->LastModified;
            return true;
        }
        // No database at all: the callers say so in their own words.
    } catch (const EZaruroAbort &) {
        // A Cancel is no failure: the caller tells it as the Cancel it is.
        throw;
    } catch (const std::exception &e) {
        // The batch and the compile command catch only Exception: nothing else may escape.
        reason = ExceptionMessage(e);
    }
    if (error)
        *error = reason;
    return false;
}

TDbWriteResult TProjectDbService::WriteDataSet(const QString &folder, const QString &bhName, TWRDataModule &data)
{
    QString reason;
    try {
        TDBLoader loader;
        TLoaderSettings settings = settingsFor(folder, bhName);
        return loader.DB_Write(settings, data);
    } catch (const std::exception &e) {
        reason = ExceptionMessage(e);
    }
    // Only a failure of the set-up reaches here, and nobody has been told yet.
    return {TDbWriteResult::Failed, reason};
}

TDbLocation TProjectDbService::LocateDatabase(const QString &folder)
{
    TDbLocation location;
    try {
        TDBBaseData db(folder);
        if (!db.Conn) {
            location.Message = QStringLiteral("No database was found in the project folder \"%1\".").arg(folder);
            return location;
        }
        location.DBVersion = db.DBVersion();
        location.Conn = db.ConnectionText();
        location.Found = true;
    } catch (const EDbError &e) {
        location.Message = e.Message();
        location.Failed = true;
    } catch (const Exception &e) {
        location.Message = e.Message();
        location.Failed = true;
    }
    return location;
}

void RegisterProjectDbService()
{
    static TProjectDbService service;
    RegisterProjectDb(&service);
}

} // namespace wm
