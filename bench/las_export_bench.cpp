// Writing a large LAS export: 8 point curves of 1,300,000 readings at the steps'
// depths (start 1000, step 0.1), held as row objects as the editor hands them to
// the export. Timed from ExportLas to the committed file, the data set built once
// and not timed. Reported: file megabytes per second (10^6 bytes) and the peak
// resident memory, against the data set's own.
//
// BM_ExportRoad: the export of a generated LAS log, 3 % of its readings null and
// left out, imported as the LAS wizard imports it by default; the wizard's
// proposals (LoadCurves and the question about curves without a value) and the
// export at the log's own step (0.1), first from the imported data set and then
// from its data file read back (SaveDataFile, LoadDataFile). Each step's CPU
// time against the import's and its peak resident memory (reset before the
// step, counted above what was resident before the import) against the LAS
// file. Goal: the export within 2 x the import's CPU and 5 x the file at its
// peak.
#include "bench_session.h"
#include "las_bench_file.h"
#include "las_wizard_import.h"
#include "step_clock.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "exchange/las/las_export.h"
#include "exchange/las/las_export_options.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "platform/large_blocks.h"
#include "platform/large_pages.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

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

// ---- The export road ------------------------------------------------------------------

constexpr qint64 kRoadFileBytes = 50'000'000;
QTemporaryDir *gFolder = nullptr;

enum TRoadStep { rsImport, rsProposals, rsExport, rsLoadFile, rsFileProposals, rsFileExport, kRoadSteps };
const char *const kRoadStepNames[kRoadSteps] = {"import",       "proposals",          "export",
                                                "LoadDataFile", "proposals (file)", "export (file)"};

struct TRoad {
    int Curves = 0;
    int Rows = 0;
    double LasMB = 0;
    double ExportMB = 0;
    // SHA-256 of each export but for the time it was made at, to compare the
    // bytes of two builds.
    QByteArray ImportHash;
    QByteArray FileHash;
    std::array<bench::TStepFigures, kRoadSteps> Steps{};
};
std::map<std::pair<int, int>, TRoad> gRoads;

// The wizard's proposals for data, at the log's own step over its whole range,
// and the question Finish asks; false when the options do not pass Finish.
bool proposeExport(const TWRDataModule &data, const QString &fileName, TLASExportOptions &options, QString &why)
{
    options = TLASExportOptions();
    options.WellInfo = PresetWellRows();
    LoadCurves(options, data);
    options.FileName = fileName;
    double top = MinDepthStart;
    double base = MaxDepthStart;
    for (int t = 0; t < data.Count(); ++t) {
        double from = MinDepthStart;
        double to = MaxDepthStart;
        data.Items(t)->GetMinMaxDepth(from, to);
        top = std::min(top, from);
        base = std::max(base, to);
    }
    options.StartText = QString::number(top, 'f', 1);
    options.StopText = QString::number(base, 'f', 1);
    options.StepText = QStringLiteral("0.1");
    const TLASCheckResult check = CheckLASFinish(options);
    if (check.Check != TLASCheck::Ok) {
        why = check.Message;
        return false;
    }
    LASEmptyCurvesQuestion(options, data, check.Start, check.Stop, check.Step);
    return true;
}

// Args: curves, rows (0: a 50 MB file).
void BM_ExportRoad(benchmark::State &state)
{
    const int curves = int(state.range(0));
    const int rows = int(state.range(1));
    const QString las = bench::PagesBenchLasFile(gFolder->path(), curves, rows, kRoadFileBytes);
    if (las.isEmpty()) {
        state.SkipWithError("could not write the LAS file");
        return;
    }
    const QString dataFile = gFolder->filePath(QStringLiteral("export_road.ldat8"));
    const QString fromImport = gFolder->filePath(QStringLiteral("from_import.las"));
    const QString fromFile = gFolder->filePath(QStringLiteral("from_file.las"));
    TRoad road;
    road.Curves = curves;
    road.Rows = rows;
    road.LasMB = double(QFileInfo(las).size()) / 1e6;
    malloc_trim(0);
    const long baseKb = bench::StatusKb("VmRSS");
    auto &steps = road.Steps;
    for (auto _ : state) {
        auto data = std::make_unique<TWRDataModule>();
        bool ok = false;
        steps[rsImport] = bench::TimeStep(baseKb, [&] { ok = bench::ImportLasAsWizard(las, *data); });
        TLASExportOptions options;
        QString why;
        if (ok)
            steps[rsProposals] = bench::TimeStep(baseKb, [&] { ok = proposeExport(*data, fromImport, options, why); });
        TSaveResult saved;
        if (ok)
            steps[rsExport] = bench::TimeStep(baseKb, [&] { saved = RunLASExport(options, *data, NoJobFeedback()); });
        if (!ok || !saved.Ok) {
            state.SkipWithError(("the export from the import failed: " + why + saved.Error).toStdString().c_str());
            return;
        }
        SaveDataFile(dataFile, data.get());
        data.reset();
        malloc_trim(0);
        std::unique_ptr<TWRDataModule> loaded;
        steps[rsLoadFile] = bench::TimeStep(baseKb, [&] { LoadDataFile(dataFile, loaded); });
        ok = loaded != nullptr;
        if (ok)
            steps[rsFileProposals] = bench::TimeStep(baseKb, [&] { ok = proposeExport(*loaded, fromFile, options, why); });
        if (ok)
            steps[rsFileExport] = bench::TimeStep(baseKb, [&] { saved = RunLASExport(options, *loaded, NoJobFeedback()); });
        if (!ok || !saved.Ok) {
            state.SkipWithError(("the export from the data file failed: " + why + saved.Error).toStdString().c_str());
            return;
        }
    }
    road.ExportMB = double(QFileInfo(fromImport).size()) / 1e6;
    const auto hash = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        QByteArray bytes = file.readAll();
        const qsizetype at = bytes.indexOf("#  Created on");
        if (at >= 0)
            bytes.remove(at, bytes.indexOf('\n', at) - at);
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
    };
    road.ImportHash = hash(fromImport);
    road.FileHash = hash(fromFile);
    gRoads[{curves, rows}] = road;
    state.counters["export/import_cpu"] = steps[rsExport].CpuS / steps[rsImport].CpuS;
    state.counters["export_peak/las"] = steps[rsExport].PeakMB / road.LasMB;
    state.counters["file_export_peak/las"] = steps[rsFileExport].PeakMB / road.LasMB;
}
BENCHMARK(BM_ExportRoad)
    ->ArgNames({"curves", "rows"})
    ->Args({8, 0})
    ->Args({200, 20'000})
    ->Args({1, 5'000'000})
    ->Args({100'000, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void printRoads()
{
    for (const auto &[key, r] : gRoads) {
        std::printf("\n%d curves x %d rows (0: 50 MB): LAS file %.1f MB, export %.1f MB (SHA-256 %s, from the data "
                    "file %s)\n",
                    r.Curves, r.Rows, r.LasMB, r.ExportMB, r.ImportHash.constData(), r.FileHash.constData());
        std::printf("  %-17s %8s %8s %10s %9s %9s %9s\n", "step", "CPU s", "wall s", "CPU/import", "peak MB",
                    "peak/LAS", "held MB");
        const double import = r.Steps[rsImport].CpuS;
        for (int s = 0; s < kRoadSteps; ++s) {
            const bench::TStepFigures &f = r.Steps[size_t(s)];
            std::printf("  %-17s %8.2f %8.2f %10.2f %9.1f %9.2f %9.1f\n", kRoadStepNames[s], f.CpuS, f.WallS,
                        f.CpuS / import, f.PeakMB, f.PeakMB / r.LasMB, f.AfterMB);
        }
    }
    if (!gRoads.empty())
        std::printf("\nMemory above what was resident before the import; each step's peak reset before it.\n"
                    "Goal: the export within 2 x the import's CPU and 5 x the LAS file at its peak.\n");
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does it (main, RunMainBlock).
    wm::StartWithLargePageHeap(argv);
    wm::ReleaseLargeBlocksWhenFreed();
    QTemporaryDir files;
    gFolder = &files;
    return wm::bench::RunBenchmarkSession(
        argc, argv,
        [](const QTemporaryDir &dir, wm::TDNA &settings) { settings.ProjectFolder = dir.path() + QLatin1Char('/'); },
        printRoads);
}
