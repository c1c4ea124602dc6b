/*
 * Keeps one pointer to the registered service, which ProjectDb looks up on each call, so a
 * registration takes effect from the next call on and a null pointer brings back the built-in
 * service that refuses.
 */
#include "data/project_db_service.h"

namespace wm {

namespace {

class TNoProjectDb final : public IProjectDbService {
public:
    QStringList ListBoreholes(const QString &) override { return {}; }
    bool ReadBorehole(const QString &, const QString &, TWRDataModule &, QString *error, std::function<void()> *) override
    {
        if (error)
            *error = NoProjectDbMessage();
        return false;
    }
    TDbWriteResult WriteDataSet(const QString &, const QString &, TWRDataModule &) override
    {
        return {TDbWriteResult::Failed, NoProjectDbMessage()};
    }
    TDbLocation LocateDatabase(const QString &) override
    {
        TDbLocation none;
        // Failed stays false: nothing was found, as against an error met while looking.
        none.Message = NoProjectDbMessage();
        return none;
    }
};

TNoProjectDb &noDb()
{
    static TNoProjectDb none;
    return none;
}

// Returns a reference so that RegisterProjectDb can assign through it; the pointer is null until
// then.
IProjectDbService *&registered()
{
    static IProjectDbService *service = nullptr;
    return service;
}

} // namespace

IProjectDbService &ProjectDb()
{
    return registered() ? *registered() : noDb();
}

IProjectDbService *RegisterProjectDb(IProjectDbService *service)
{
    IProjectDbService *old = registered();
    registered() = service;
    return old;
}

QString NoProjectDbMessage()
{
    return QStringLiteral("No project database is available: this installation cannot read or write boreholes of a project database.");
}

} // namespace wm
