// Saving and loading a data set with three long point tables: well-log curves of
// 200,000 samples are common, and both directions must stay quick.
#include "data/data_file.h"
#include "data/point_data.h"
#include "foundation/zaruro.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 200000;

std::unique_ptr<wm::TWRDataModule> bigDataSet()
{
    auto ds = std::make_unique<wm::TWRDataModule>();
    for (int t = 0; t < 3; ++t) {
        wm::TBaseDataList *table = ds->AddNewList(QStringLiteral("Curve %1").arg(t), QStringLiteral("Logs"), wm::wrPoint);
        table->SetCapacity(kRows);
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_unique<wm::TPointData>();
            row->Depth.USSetValue(QString::number(i * 0.01, 'f', 2));
            row->Value.USSetValue(QString::number(double(i % 977) * 1.37, 'f', 3));
            table->AddData(std::move(row));
        }
    }
    return ds;
}

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_SaveDataFile(benchmark::State &state)
{
    const auto ds = bigDataSet();
    const QString file = tempDir().filePath(QStringLiteral("save.ldat8"));
    for (auto _ : state)
        wm::SaveDataFile(file, ds.get());
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);

void BM_LoadDataFile(benchmark::State &state)
{
    const QString file = tempDir().filePath(QStringLiteral("load.ldat8"));
    wm::SaveDataFile(file, bigDataSet().get());
    for (auto _ : state) {
        std::unique_ptr<wm::TWRDataModule> ds;
        benchmark::DoNotOptimize(wm::LoadDataFile(file, ds));
    }
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    wm::InitFormatSettings();
    wm::CreateStatusWindow(tempDir().filePath(QStringLiteral("none.err")), tempDir().filePath(QStringLiteral("bench_log.txt")));
    if (wm::TZaruro *status = wm::StatusWindow())
        status->Suppress = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wm::FreeStatusWindow();
    return 0;
}
