// Importing a large LAS log into point tables, as the LAS import wizard does with
// "Point Data" chosen for the "Log" section and every curve included: the file
// parsed, the section prepared and every curve written through TLASWriter into an
// empty data set. Two shapes of about 100 MB each: a wide one (DEPT and 20 curves,
// about 431,000 rows) and a long, thin one (DEPT and 8 curves, about 1,300,000
// rows), and two very wide, short ones (DEPT and 10,000 or 100,000 curves, 25
// rows each), whose times must grow with the number of curves and no faster.
// Reported: the parse and the import apart, file megabytes per second of the
// whole, and the peak resident memory over parse and import above what was
// resident before the parse, against the file size (goals on the wide file: 100
// MB/s at least, a peak of twice the file size at most; on the many-curve files
// an import no longer than a few times the parse).
#include "bench_session.h"
#include "las_bench_file.h"
#include "peak_memory.h"
#include "step_clock.h"

#include "data/data_module.h"
#include "exchange/las/las_reader.h"
#include "exchange/las/las_section_writer.h"
#include "foundation/job_feedback.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <chrono>
#include <cstdio>

namespace {

using wm::bench::TLasShape;

constexpr qint64 kTargetBytes = 100'000'000;

struct TShape {
    const char *Name;
    TLasShape Layout;
    qint64 Rows = 0; // 0: as many as kTargetBytes holds
};
const TShape kShapes[] = {{"wide", {20, 10, 4}},
                          {"thin", {8, 7, 2}},
                          {"10k", {10'000, 7, 2}, 25},
                          {"100k", {100'000, 7, 2}, 25}};
constexpr int kShapeCount = int(sizeof kShapes / sizeof kShapes[0]);

QString gFiles[kShapeCount];

struct TSummary {
    double Megabytes = 0;
    qint64 Rows = 0;
    int Tables = 0;
    double ParseS = 0;
    double ImportS = 0;
    double ParseCpuS = 0;
    double ImportCpuS = 0;
    double PeakMB = 0;
    double BeforeMB = 0;
    bool Done = false;
};
TSummary gSummary[kShapeCount];

void BM_ImportLas(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const QString &file = gFiles[shape];
    if (file.isEmpty()) {
        state.SkipWithError("could not write the LAS file");
        return;
    }
    const qint64 size = QFileInfo(file).size();
    TSummary figures;
    figures.Megabytes = double(size) / 1e6;

    // The peak of this shape alone, above what is resident before its first parse;
    // memory an earlier shape freed goes back to the system first, so it is not
    // taken again unseen.
    malloc_trim(0);
    wm::bench::ResetPeak();
    const long beforeKb = wm::bench::StatusKb("VmRSS");
    qint64 iterations = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = wm::bench::CpuSeconds();
        wm::TLASReader reader;
        wm::TLASSection *section = nullptr;
        if (!reader.ParseFile(file) || !reader.FindSection(QStringLiteral("Log"), 0, wm::lasColumnData, section)) {
            state.SkipWithError("the LAS file did not parse");
            return;
        }
        figures.ParseS += wm::bench::SecondsSince(start);
        figures.ParseCpuS += wm::bench::CpuSeconds() - startCpu;

        const auto importStart = std::chrono::steady_clock::now();
        const double importStartCpu = wm::bench::CpuSeconds();
        wm::TLASSection *definition = wm::LASColumnDefinition(reader, section);
        wm::TLasColList cols;
        for (int i = 0; definition && i < definition->Count(); ++i)
            cols.push_back({true, i == 0 ? QStringLiteral("Depth") : definition->Items(i)->VarName(), definition->Items(i)});
        wm::TWRDataModule data;
        reader.PrepToExtractData(section, cols, true);
        wm::TLASWriter writer(reader, data, wm::NoJobFeedback());
        writer.ImportDataSection(wm::wrPoint, cols);
        writer.Finish();
        figures.ImportS += wm::bench::SecondsSince(importStart);
        figures.ImportCpuS += wm::bench::CpuSeconds() - importStartCpu;

        // The curve tables; the header texts that keep the curves' units are not one.
        figures.Tables = 0;
        figures.Rows = data.Count() > 0 ? data[0]->Count() : 0;
        int packed = 0;
        for (int i = 0; i < data.Count(); ++i) {
            figures.Tables += data[i]->TableType() == wm::wrPoint ? 1 : 0;
            packed += data[i]->TableType() == wm::wrPoint && data[i]->IsPacked() ? 1 : 0;
        }
        if (figures.Tables != kShapes[shape].Layout.Curves || packed != figures.Tables || figures.Rows == 0) {
            state.SkipWithError("the curves were not imported into packed tables");
            return;
        }
        ++iterations;
    }
    figures.ParseS /= double(iterations);
    figures.ImportS /= double(iterations);
    figures.ParseCpuS /= double(iterations);
    figures.ImportCpuS /= double(iterations);
    figures.BeforeMB = double(beforeKb) / 1024.0;
    figures.PeakMB = double(wm::bench::StatusKb("VmHWM") - beforeKb) * 1024.0 / 1e6;
    figures.Done = true;
    gSummary[shape] = figures;

    state.SetBytesProcessed(size * qint64(state.iterations()));
    state.counters["MB/s"] = figures.Megabytes / (figures.ParseS + figures.ImportS);
    state.counters["parse_s"] = figures.ParseS;
    state.counters["import_s"] = figures.ImportS;
    state.counters["parse_cpu_s"] = figures.ParseCpuS;
    state.counters["import_cpu_s"] = figures.ImportCpuS;
    state.counters["rows"] = double(figures.Rows);
    state.counters["peak/file"] = figures.PeakMB / figures.Megabytes;
}
BENCHMARK(BM_ImportLas)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// One pass over a many-curve file says whether the import grows faster than the curves.
BENCHMARK(BM_ImportLas)->ArgName("shape")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir files;
    return wm::bench::RunBenchmarkSession(argc, argv, [&](const QTemporaryDir &, wm::TDNA &) {
        for (int i = 0; i < kShapeCount; ++i) {
            const QString path = files.filePath(QStringLiteral("bench_%1.las").arg(QLatin1String(kShapes[i].Name)));
            const TShape &shape = kShapes[i];
            const qint64 bytes = shape.Rows > 0 ? shape.Rows * wm::bench::BenchLasRowBytes(shape.Layout) : kTargetBytes;
            if (wm::bench::WriteBenchLasFile(path, shape.Layout, bytes) > 0)
                gFiles[i] = path;
        }
    }, [] {
        std::printf("\nshape  curves       rows   file MB  parse s  import s  total s    MB/s  (CPU s  MB/s)  peak MB  "
                    "peak/file\n");
        for (int i = 0; i < kShapeCount; ++i) {
            const TSummary &s = gSummary[i];
            if (!s.Done)
                continue;
            const double total = s.ParseS + s.ImportS;
            const double cpu = s.ParseCpuS + s.ImportCpuS;
            std::printf("%-5s  %6d  %9lld  %8.1f  %7.3f  %8.3f  %7.3f  %6.1f  (%5.3f %6.1f)  %7.1f  %9.2f\n",
                        kShapes[i].Name, kShapes[i].Layout.Curves, static_cast<long long>(s.Rows), s.Megabytes,
                        s.ParseS, s.ImportS, total, s.Megabytes / total, cpu, s.Megabytes / cpu, s.PeakMB,
                        s.PeakMB / s.Megabytes);
        }
        std::printf("Goals on the wide file: at least 100 MB/s, a peak of at most 2 x the file size "
                    "(peak above the %.1f MiB resident before the first parse).\n",
                    gSummary[0].BeforeMB);
    });
}
