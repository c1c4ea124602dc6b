// Reading a large LAS 2.0 log: about 100 MB, a depth column and 20 curves sampled
// every 0.1 ft. The whole read is timed: parsing the file, preparing the data
// section and every row through NextLine with each item's value taken. Reported:
// file megabytes per second and the peak resident memory against the file size.
#include "las_bench_file.h"

#include "exchange/las/las_reader.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kCurves = 20;
constexpr qint64 kTargetBytes = 100'000'000;

// The directory is made on the first call and removed with its contents when statics are destroyed
// at exit, so the log in it outlives every benchmark run.
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Peak resident set of the process so far, in bytes.
qint64 peakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is a high-water mark that does not fall when memory is
    // freed, so a later reading is never below an earlier one.
    return qint64(usage.ru_maxrss) * 1024;
}

// An empty path is the sign of failure that both main and BM_ReadLasFile test for.
QString generateLasFile()
{
    const QString path = tempDir().filePath(QStringLiteral("bench_big.las"));
    return wm::bench::WriteBenchLasFile(path, wm::bench::TLasShape{kCurves, 10, 4}, kTargetBytes) > 0 ? path : QString();
}

// The file is written once, on the first call, and a failed attempt is kept too: later calls
// return the same empty path without trying again.
const QString &bigLasFile()
{
    static const QString path = generateLasFile();
    return path;
}

struct TSummary {
    double megabytes = 0;
    qint64 iterations = 0;
    qint64 rows = 0;
    qint64 baselineRss = 0;
    qint64 peakRss = 0;
};
// Filled at the end of BM_ReadLasFile and printed by main. The library may call the benchmark
// several times while it looks for an iteration count that fills MinTime; each call overwrites the
// figures, so those of the last one stay.
TSummary summary;

void BM_ReadLasFile(benchmark::State &state)
{
    const QString &file = bigLasFile();
    if (file.isEmpty()) {
        state.SkipWithError("could not write the LAS file");
        return;
    }
    const qint64 size = QFileInfo(file).size();
    double checksum = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        wm::TLASReader reader;
        if (!reader.ParseFile(file)) {
            state.SkipWithError("the LAS file did not parse");
            return;
        }
        wm::TLASSection *data = nullptr;
        if (!reader.FindSection(QStringLiteral("Log"), 0, wm::lasColumnData, data)) {
            state.SkipWithError("no data section");
            return;
        }
        reader.PrepToExtractData(data, QString());
        // Restarted for each pass, so the count reported is the rows of one read and not the sum
        // over the iterations.
        rows = 0;
        while (reader.NextLine()) {
            for (const auto &item : reader.DataLine) {
                double value = 0;
                // An item without a number adds the length of its text instead, so its value is
                // fetched as well and counts in the time.
                if (item->NumericValue(value))
                    checksum += value;
                else
                    checksum += double(item->Value().toString().size());
            }
            ++rows;
        }
    }
    // Without a use of the sum the compiler could drop the work that produces it.
    benchmark::DoNotOptimize(checksum);
    const double megabytes = double(size) / 1e6;
    state.SetBytesProcessed(size * qint64(state.iterations()));
    // kIsRate divides by the elapsed time: 5 passes over 100 MB in 4 s give 125 MB/s.
    state.counters["MB/s"] = benchmark::Counter(megabytes * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = megabytes;
    state.counters["rows"] = double(rows);
    summary.megabytes = megabytes;
    summary.iterations = qint64(state.iterations());
    summary.rows = rows;
    summary.peakRss = peakRssBytes();
    state.counters["peak_RSS_MB"] = double(summary.peakRss) / 1e6;
    state.counters["peak/file"] = double(summary.peakRss) / double(size);
}
BENCHMARK(BM_ReadLasFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The share of the whole read that loading and parsing the header take.
void BM_ParseFileOnly(benchmark::State &state)
{
    const QString &file = bigLasFile();
    const qint64 size = QFileInfo(file).size();
    for (auto _ : state) {
        wm::TLASReader reader;
        benchmark::DoNotOptimize(reader.ParseFile(file));
    }
    state.counters["MB/s"] = benchmark::Counter(double(size) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseFileOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    wm::InitFormatSettings();
    benchmark::Initialize(&argc, argv);
    // This first call writes the log, which keeps the writing out of the timed loops and inside
    // the baseline peak taken next.
    if (bigLasFile().isEmpty())
        return 1;
    summary.baselineRss = peakRssBytes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Still zero when a filter left BM_ReadLasFile out or it stopped on an error; there is nothing
    // to divide by then.
    if (summary.iterations > 0) {
        const double size = summary.megabytes * 1e6;
        // With a 100 MB file, a peak of 250 MB and a baseline of 50 MB, the two ratios are 2.50
        // and 2.00.
        std::printf("LAS file: %.1f MB, %lld rows of %d curves\n"
                    "Peak resident memory: %.1f MB = %.2f x the file size "
                    "(%.1f MB before the first read, %.2f x the file size above it)\n",
                    summary.megabytes, static_cast<long long>(summary.rows), kCurves, double(summary.peakRss) / 1e6,
                    double(summary.peakRss) / size, double(summary.baselineRss) / 1e6,
                    double(summary.peakRss - summary.baselineRss) / size);
    }
    return 0;
}
