// Reading a large AGS 4 file: about 50 MB of LOCA, GEOL, SAMP and ISPT rows. Timed
// as the AGS import works: the reader made (the version told, the dictionary's
// working copy opened), the groups listed with the file's definitions taken in, then
// every listed group found and read. Reported: file megabytes per second and the
// peak resident memory of the read, above what was resident before it (making the
// file leaves memory of its own behind), against the file size.
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "ags_bench.h"
#include "peak_memory.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 kTargetBytes = 50'000'000;

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

qint64 peakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

void flush(QFile &file, QByteArray &out)
{
    if (out.size() > (1 << 20)) {
        file.write(out);
        out.clear();
    }
}

// Written a megabyte at a time, so making the file does not raise the peak memory.
QString generateAgsFile()
{
    const QString path = tempDir().filePath(QStringLiteral("bench_big.ags"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray out;
    out += "\"GROUP\",\"PROJ\"\r\n\"HEADING\",\"PROJ_ID\",\"PROJ_NAME\"\r\n\"UNIT\",\"\",\"\"\r\n"
           "\"TYPE\",\"ID\",\"X\"\r\n\"DATA\",\"B-1\",\"Benchmark site\"\r\n\r\n";
    constexpr int kHoles = 2000;
    out += "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\",\"LOCA_TYPE\",\"LOCA_NATE\",\"LOCA_NATN\",\"LOCA_GL\",\"LOCA_FDEP\"\r\n"
           "\"UNIT\",\"\",\"\",\"m\",\"m\",\"m\",\"m\"\r\n\"TYPE\",\"ID\",\"PA\",\"2DP\",\"2DP\",\"2DP\",\"2DP\"\r\n";
    char line[512];
    for (int h = 0; h < kHoles; ++h) {
        std::snprintf(line, sizeof line, "\"DATA\",\"BH%04d\",\"CP\",\"%.2f\",\"%.2f\",\"%.2f\",\"30.00\"\r\n", h,
                      400000.0 + h, 280000.0 + h * 0.5, 50.0 + h % 7);
        out += line;
    }
    flush(file, out);
    // Each hole gets rows in the three groups until the file reaches its size.
    const qint64 perHole = kTargetBytes / kHoles;
    const char *groups[] = {"GEOL", "SAMP", "ISPT"};
    const char *headers[] = {
        "\"HEADING\",\"LOCA_ID\",\"GEOL_TOP\",\"GEOL_BASE\",\"GEOL_DESC\",\"GEOL_LEG\"\r\n\"UNIT\",\"\",\"m\",\"m\",\"\",\"\"\r\n"
        "\"TYPE\",\"ID\",\"2DP\",\"2DP\",\"X\",\"PA\"\r\n",
        "\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\",\"SAMP_ID\",\"SAMP_BASE\",\"SAMP_REM\"\r\n"
        "\"UNIT\",\"\",\"m\",\"\",\"\",\"\",\"m\",\"\"\r\n\"TYPE\",\"ID\",\"2DP\",\"X\",\"PA\",\"ID\",\"2DP\",\"X\"\r\n",
        "\"HEADING\",\"LOCA_ID\",\"ISPT_TOP\",\"ISPT_SEAT\",\"ISPT_MAIN\",\"ISPT_NVAL\",\"ISPT_REP\"\r\n"
        "\"UNIT\",\"\",\"m\",\"\",\"\",\"\",\"\"\r\n\"TYPE\",\"ID\",\"2DP\",\"0DP\",\"0DP\",\"0DP\",\"X\"\r\n"};
    for (int g = 0; g < 3; ++g) {
        out += "\r\n\"GROUP\",\"";
        out += groups[g];
        out += "\"\r\n";
        out += headers[g];
        for (int h = 0; h < kHoles; ++h) {
            qint64 written = 0;
            for (int r = 0; written < perHole / 3; ++r) {
                const double top = r * 0.25;
                int n = 0;
                if (g == 0)
                    n = std::snprintf(line, sizeof line,
                                      "\"DATA\",\"BH%04d\",\"%.2f\",\"%.2f\",\"Firm brown slightly sandy gravelly CLAY "
                                      "with rare cobbles, \"\"%d\"\"\",\"201\"\r\n",
                                      h, top, top + 0.25, r);
                else if (g == 1)
                    n = std::snprintf(line, sizeof line,
                                      "\"DATA\",\"BH%04d\",\"%.2f\",\"%d\",\"U\",\"BH%04d-%d\",\"%.2f\",\"taken, sealed\"\r\n",
                                      h, top, r, h, r, top + 0.45);
                else
                    n = std::snprintf(line, sizeof line, "\"DATA\",\"BH%04d\",\"%.2f\",\"%d\",\"%d\",\"%d\",\"N=%d\"\r\n",
                                      h, top, r % 5, 10 + r % 40, 10 + r % 40, 10 + r % 40);
                out += QByteArray(line, n);
                written += n;
            }
            flush(file, out);
        }
    }
    file.write(out);
    return path;
}

const QString &bigAgsFile()
{
    static const QString path = generateAgsFile();
    return path;
}

struct TSummary {
    double megabytes = 0;
    qint64 rows = 0;
    qint64 peakRss = 0;
    qint64 baselineRss = 0;
    qint64 readPeak = 0; // the most a read raised the resident memory
    qint64 iterations = 0;
} summary;

void BM_ReadAgsFile(benchmark::State &state)
{
    const QString &file = bigAgsFile();
    const qint64 size = QFileInfo(file).size();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool reset = wm::bench::ResetPeak();
        const qint64 before = wm::bench::StatusKb("VmRSS") * 1024;
        state.ResumeTiming();
        {
        wm::TdmAGSHolder dictionary;
        const auto reader = wm::CreateAGSReader(file, QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES "/"));
        reader->GetAvailableBlocks();
        rows = 0;
        for (const QString &group : reader->AvailableBlocks) {
            if (reader->FindBlock(group) && reader->MoveNext())
                rows += reader->Current()->LineCount();
        }
        benchmark::DoNotOptimize(rows);
        }
        if (reset)
            summary.readPeak = std::max(summary.readPeak, wm::bench::StatusKb("VmHWM") * 1024 - before);
    }
    const double megabytes = double(size) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(megabytes * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = megabytes;
    state.counters["rows"] = double(rows);
    summary.megabytes = megabytes;
    summary.rows = rows;
    summary.iterations = qint64(state.iterations());
    summary.peakRss = peakRssBytes();
    state.counters["peak_RSS_MB"] = double(summary.peakRss) / 1e6;
    state.counters["read_peak_MB"] = double(summary.readPeak) / 1e6;
}
BENCHMARK(BM_ReadAgsFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    wm::bench::PrepareAgsBenchmarks(argc, argv, tempDir());
    if (bigAgsFile().isEmpty())
        return 1;
    summary.baselineRss = peakRssBytes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary.iterations > 0) {
        const double size = summary.megabytes * 1e6;
        std::printf("AGS file: %.1f MB, %lld data rows\n"
                    "Peak resident memory: %.1f MB (%.1f MB before the first read)\n"
                    "Peak of a read above what was resident before it: %.1f MB = %.2f x the file size\n",
                    summary.megabytes, static_cast<long long>(summary.rows), double(summary.peakRss) / 1e6,
                    double(summary.baselineRss) / 1e6, double(summary.readPeak) / 1e6,
                    double(summary.readPeak) / size);
    }
    return 0;
}
