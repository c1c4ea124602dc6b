// Writing a large LAS export: 8 point curves of 1,300,000 readings at the steps'
// depths (start 1000, step 0.1), held as row objects as the editor hands them to
// the export. Timed from ExportLas to the committed file, the data set built once
// and not timed. Reported: file megabytes per second (10^6 bytes) and the peak
// resident memory, against the data set's own.
#include "bench_session.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "exchange/las/las_export.h"
#include "foundation/job_feedback.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace wm;

constexpr int kCurves = 8;
constexpr qint64 kSteps = 1'300'000;
constexpr double kStart = 1000;
constexpr double kStep = 0.1;

struct TBenchData {
    std::unique_ptr<TWRDataModule> Data;
    qint64 PeakAfterBuild = 0;
};

TBenchData &benchData()
{
    static TBenchData bench = [] {
        TBenchData made;
        made.Data = std::make_unique<TWRDataModule>();
        for (int c = 0; c < kCurves; ++c) {
            TBaseDataList *table = made.Data->AddNewList(QStringLiteral("C%1").arg(c), "Point Data", wrPoint);
            table->SetCapacity(int(kSteps));
            for (qint64 i = 0; i < kSteps; ++i) {
                auto row = std::make_unique<TPointData>();
                row->Depth.SetValue(kStart + double(i) * kStep, fkReal);
                row->Value.SetValue(50 + 40 * std::sin(double(i) * 0.001 + c), fkReal);
                table->AddData(std::move(row));
            }
        }
        made.PeakAfterBuild = bench::PeakRssBytes();
        return made;
    }();
    return bench;
}

void runExport(benchmark::State &state, bool closest, bool fixed)
{
    TBenchData &bench = benchData();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.las"));
    std::vector<TDataRec> curves(1);
    curves[0].Name = QStringLiteral("Depth");
    std::vector<TMNEMRec> info;
    info.emplace_back(QStringLiteral("C"), QStringLiteral("Depth"), QStringLiteral("FT"), QString(), QStringLiteral("Depth"));
    for (int c = 0; c < kCurves; ++c) {
        TDataRec rec;
        rec.WRData = wrPoint;
        rec.Name = QStringLiteral("C%1").arg(c);
        rec.Group = QStringLiteral("Point Data");
        curves.push_back(rec);
        info.emplace_back(QStringLiteral("C"), rec.Name, QString(), QString(), rec.Name);
    }
    for (TDataRec &curve : curves)
        curve.ColWidth = fixed ? 10 : -1;
    const double stop = kStart + double(kSteps - 1) * kStep;
    qint64 bytes = 0;
    for (auto _ : state) {
        TLASExport writer(path, 4, 4);
        writer.InitData(kStart, stop, kStep, QStringLiteral("-999.25"), true, true, QStringLiteral("FT"),
                        int(curves.size()));
        const TSaveResult result = writer.ExportLas(*bench.Data, curves, info, closest, NoJobFeedback());
        if (!result.Ok) {
            state.SkipWithError(result.Error.toStdString().c_str());
            return;
        }
        bytes += QFileInfo(path).size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["MB_per_s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = double(bench::PeakRssBytes()) / (1 << 20);
    state.counters["data_set_MiB"] = double(bench.PeakAfterBuild) / (1 << 20);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

void BM_ExportClosestFixed(benchmark::State &state) { runExport(state, true, true); }
void BM_ExportWeightedFixed(benchmark::State &state) { runExport(state, false, true); }
void BM_ExportClosestUnfixed(benchmark::State &state) { runExport(state, true, false); }

BENCHMARK(BM_ExportClosestFixed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportWeightedFixed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportClosestUnfixed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv); }
