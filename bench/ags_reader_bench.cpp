// Reading a large AGS 4 file: about 50 MB of LOCA, GEOL, SAMP and ISPT rows. Timed
// as the AGS import works: the reader made (the version told, the dictionary's
// working copy opened), the groups listed with the file's definitions taken in, then
// every listed group found and read. Reported: file megabytes per second and the
// peak resident memory of the read, above what was resident before it (making the
// file leaves memory of its own behind), against the file size.
//
// Then two shapes the wizard's load must read in time linear in their size: one
// group of 1,000 to 20,000 headings the dictionary does not know (each load a group
// of a new name, so its headings go into the dictionary every time), and an AGS 3
// record continued by 50,000 <CONT> rows. Each is loaded as the wizard loads a file
// (TAGSImportSession::LoadFile: the reader, the listing, a page per group with its
// group read and its headings described); CPU time.
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_import_session.h"
#include "exchange/ags/ags_reader.h"
#include "ags_bench.h"
#include "peak_memory.h"
#include "step_clock.h"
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

// ---- Wide groups and long records --------------------------------------------------

QString writeText(const QString &name, const QByteArray &text)
{
    const QString path = tempDir().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    return path;
}

// An AGS 4 file of a location group and one group of the given name with headings
// headings (the borehole reference first) and three rows.
QString wideGroupFile(const QString &group, int headings)
{
    QByteArray heading = "\"HEADING\",\"LOCA_ID\"";
    QByteArray unit = "\"UNIT\",\"\"";
    QByteArray type = "\"TYPE\",\"ID\"";
    for (int h = 1; h < headings; ++h) {
        heading += ",\"" + group.toLatin1() + "_H" + QByteArray::number(h) + '"';
        unit += h % 2 ? ",\"m\"" : ",\"\"";
        type += ",\"2DP\"";
    }
    QByteArray text = "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\",\"LOCA_NATE\"\r\n\"UNIT\",\"\",\"m\"\r\n"
                      "\"TYPE\",\"ID\",\"2DP\"\r\n\"DATA\",\"BH1\",\"1.00\"\r\n\r\n\"GROUP\",\"" + group.toLatin1() + "\"\r\n";
    text += heading + "\r\n" + unit + "\r\n" + type + "\r\n";
    for (int r = 0; r < 3; ++r) {
        text += "\"DATA\",\"BH1\"";
        for (int h = 1; h < headings; ++h)
            text += ",\"" + QByteArray::number(r + h * 0.01, 'f', 2) + '"';
        text += "\r\n";
    }
    return writeText(group + QStringLiteral(".ags"), text);
}

// An AGS 3 file whose one GEOL record is continued by conts <CONT> rows, each
// adding to two of its columns.
QString continuedRecordFile(int conts)
{
    QByteArray text = "\"**PROJ\"\r\n\"*PROJ_ID\",\"*PROJ_NAME\"\r\n\"<UNITS>\",\"\"\r\n\"P1\",\"Bench\"\r\n\r\n"
                      "\"**HOLE\"\r\n\"*HOLE_ID\",\"*HOLE_NATE\"\r\n\"<UNITS>\",\"m\"\r\n\"BH1\",\"1.00\"\r\n\r\n"
                      "\"**GEOL\"\r\n\"*HOLE_ID\",\"*GEOL_TOP\",\"*GEOL_DESC\",\"*GEOL_REM\"\r\n"
                      "\"<UNITS>\",\"m\",\"\",\"\"\r\n\"BH1\",\"0.00\",\"Firm brown CLAY\",\"seen\"\r\n";
    for (int c = 0; c < conts; ++c)
        text += "\"<CONT>\",\"\",\" part " + QByteArray::number(c % 1000) + "\",\" r" + QByteArray::number(c % 100) + "\"\r\n";
    return writeText(QStringLiteral("cont%1.ags").arg(conts), text);
}

// Loads file as the wizard does and checks what the pages hold.
void loadAsTheWizard(benchmark::State &state, const QString &file, int expectedRows)
{
    wm::TdmAGSHolder dictionary;
    wm::TAGSImportSession session;
    session.LoadFile(file, QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES "/"));
    int rows = 0;
    for (int p = 0; p < session.PageCount(); ++p)
        rows = std::max(rows, int(session.Page(p).Rows().size()));
    if (rows != expectedRows)
        state.SkipWithError("the pages do not hold the group's headings");
}

void BM_LoadWideGroup(benchmark::State &state)
{
    const int headings = int(state.range(0));
    static int made = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A group the dictionary has not met: its headings are added every time.
        const QString file = wideGroupFile(QStringLiteral("W%1X").arg(++made), headings);
        state.ResumeTiming();
        const double start = wm::bench::CpuSeconds();
        loadAsTheWizard(state, file, headings - 1);
        cpu += wm::bench::CpuSeconds() - start;
    }
    state.counters["headings"] = headings;
    state.counters["cpu_ms_per_load"] = 1000 * cpu / double(state.iterations());
}
BENCHMARK(BM_LoadWideGroup)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadContinuedRecord(benchmark::State &state)
{
    const int conts = int(state.range(0));
    const QString file = continuedRecordFile(conts);
    for (auto _ : state)
        loadAsTheWizard(state, file, 3);
    state.counters["cont_rows"] = conts;
}
BENCHMARK(BM_LoadContinuedRecord)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    wm::bench::PrepareAgsBenchmarks(argc, argv, tempDir());
    // The large file only for the benchmark that reads it.
    if (benchmark::GetBenchmarkFilter().find("Wide") == std::string::npos
        && benchmark::GetBenchmarkFilter().find("Continued") == std::string::npos && bigAgsFile().isEmpty())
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
