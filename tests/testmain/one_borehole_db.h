#pragma once
// A project database holding one borehole, whose data is read from a data file;
// every read is recorded as folder + "$" + name. Header-only: the test binaries
// that use it link the data library.
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/project_db_service.h"

#include <QStringList>

#include <memory>

namespace wm::test {

class TOneBoreholeDb final : public IProjectDbService {
public:
    QString Name = QStringLiteral("BH7");
    QString File;
    QStringList Reads;

    QStringList ListBoreholes(const QString &) override { return {Name}; }
    bool ReadBorehole(const QString &folder, const QString &bhName, TWRDataModule &data, QString *,
                      std::function<void()> *) override
    {
        Reads << folder + QLatin1Char('$') + bhName;
        std::unique_ptr<TWRDataModule> read;
        if (bhName != Name || !LoadDataFile(File, read))
            return false;
        while (read->Count() > 0)
            data.Add(read->Extract(0));
        data.TopDepth = read->TopDepth;
        data.BaseDepth = read->BaseDepth;
        return true;
    }
    TDbWriteResult WriteDataSet(const QString &, const QString &, TWRDataModule &) override { return {}; }
    TDbLocation LocateDatabase(const QString &) override { return {}; }
};

} // namespace wm::test
