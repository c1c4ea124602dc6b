// The transfer options at real size. Converting a data set of 20 curves of
// 100,000 samples and 2,000 lithology intervals for the write (goal: well under a
// second in a Release build), and the backup of a project whose database holds
// 100 MB (goal: a few seconds; memory stays flat, libzip streams the file).
#include "bench_session.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "platform/db_connection.h"
#include "projectdb/project_backup.h"
#include "projectdb/transfer_options.h"

#include <QDir>
#include <QFile>

namespace {

QString &projectFolder()
{
    static QString folder;
    return folder;
}

std::unique_ptr<wm::TWRDataModule> largeDataSet()
{
    auto data = std::make_unique<wm::TWRDataModule>();
    data->TopDepth = 0;
    data->BaseDepth = 2000;
    for (int curve = 0; curve < 20; ++curve) {
        wm::TBaseDataList *sheet = data->AddNewList(QStringLiteral("Curve %1").arg(curve), QString(), wm::wrPoint);
        sheet->SetCapacity(100000);
        for (int i = 0; i < 100000; ++i) {
            auto row = std::make_unique<wm::TPointData>();
            row->Depth.SetValue(i * 0.02, wm::fkReal);
            row->Value.SetValue(double(i % 977), wm::fkReal);
            sheet->AddData(std::move(row));
        }
    }
    wm::TBaseDataList *lith = data->AddNewList(QStringLiteral("Lith"), QString(), wm::wrLithology);
    for (int i = 0; i < 2000; ++i) {
        auto row = std::make_unique<wm::TLithologyData>();
        row->Top.SetValue(i, wm::fkReal);
        row->Base.SetValue(i + 1, wm::fkReal);
        lith->AddData(std::move(row));
    }
    return data;
}

void BM_ConvertWrDataList(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<wm::TWRDataModule> data = largeDataSet();
        wm::TTransferOptions options;
        options.MstrList = data.get();
        for (int curve = 0; curve < 20; ++curve)
            options.PDGrd.Items.append(QStringLiteral("Curve %1").arg(curve));
        state.ResumeTiming();
        options.ReadDataSetOptions();
        options.MultiplyDepths = true;
        options.DepthMult = 0.3048;
        options.ConvertWrDataList(QStringLiteral("BH-1"));
        if (data->Count() != 21)
            state.SkipWithError("sheets were dropped");
    }
}
BENCHMARK(BM_ConvertWrDataList)->Unit(benchmark::kMillisecond);

class TBenchBackupQuestion final : public wm::IBackupQuestion {
public:
    bool AskDescription(wm::TBackupEntry &entry, const std::function<QString(const QString &)> &) override
    {
        static int run = 0;
        entry.Filename = QStringLiteral("bench%1.zip").arg(++run);
        return true;
    }
    void SetMainWindowEnabled(bool) override {}
};

void makeProject(const QTemporaryDir &dir)
{
    projectFolder() = dir.filePath(QStringLiteral("Bench"));
    QDir().mkpath(projectFolder() + QStringLiteral("/System"));
    QFile ini(projectFolder() + QStringLiteral("/System/Bench_Project.Ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[CONNPARAMS]\r\nDriverID=SQLite\r\n");
    const QString database = projectFolder() + QStringLiteral("/Bench.sqlite");
    QFile::remove(database);
    QFile(database).open(QIODevice::WriteOnly);
    wm::TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + database);
    conn.Execute(QStringLiteral("CREATE TABLE Samples (Data BLOB)"));
    QByteArray block(1024 * 1024, '\0');
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 7919) % 251);
    conn.Begin();
    for (int i = 0; i < 100; ++i)
        conn.Execute(QStringLiteral("INSERT INTO Samples VALUES (:d)"), {{QStringLiteral("d"), block}});
    conn.Commit();
    wm::RegisterBackupQuestion([] { return std::make_unique<TBenchBackupQuestion>(); });
}

void BM_BackupOf100MBDatabase(benchmark::State &state)
{
    for (auto _ : state) {
        wm::BackupProjectDatabase(projectFolder(), projectFolder() + QStringLiteral("/Bench.sqlite"));
        state.PauseTiming();
        QDir(projectFolder() + QStringLiteral("/Backup")).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = double(wm::bench::PeakRssBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BackupOf100MBDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return wm::bench::RunBenchmarkSession(argc, argv, [](const QTemporaryDir &dir, wm::TDNA &) { makeProject(dir); });
}
