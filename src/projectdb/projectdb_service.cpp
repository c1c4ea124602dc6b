#include "projectdb/projectdb_service.h"

#include "foundation/exceptions.h"
#include "projectdb/db_base_data.h"

namespace wm {

QStringList TProjectDbService::ListBoreholes(const QString &) { return {}; }

bool TProjectDbService::ReadBorehole(const QString &, const QString &, TWRDataModule &, QString *error)
{
    if (error)
        *error = NoProjectDbMessage();
    return false;
}

TDbWriteResult TProjectDbService::WriteDataSet(const QString &, const QString &, TWRDataModule &)
{
    return {TDbWriteResult::Failed, NoProjectDbMessage()};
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
