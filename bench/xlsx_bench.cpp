// Writing and reading a workbook of 100,000 rows by 10 columns (a depth, a
// lithology code and eight curves): the save through the atomic save, then the
// open and the whole sheet read into typed cells and its used rows. Reported:
// rows per second and the peak resident memory.
#include "platform/format_settings.h"
#include "platform/xlsx_reader.h"
#include "platform/xlsx_writer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace wm;

constexpr int kRows = 100000;
constexpr int kColumns = 10;

// Linux gives ru_maxrss in kilobytes, hence the factor. It is the peak of the whole process so far
// and does not fall when memory is freed, so the read benchmark's figure includes what an earlier
// write needed.
qint64 peakRssBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

QTemporaryDir &tempDir()
{
    // Made at the first call and removed with its contents at exit, so the book written by one
    // benchmark is still there for the other.
    static QTemporaryDir dir;
    return dir;
}

QList<TXlsxRow> bigRows()
{
    QList<TXlsxRow> rows;
    rows.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
        TXlsxRow row;
        row.reserve(kColumns);
        // Row 2001, for example, holds 200.1, "L1" and eight sines. The 2000 different codes come
        // back 50 times each, so the sheet has both repeated texts and changing numbers.
        row << TXlsxCell::Number(r * 0.1) << TXlsxCell::Text(QStringLiteral("L%1").arg(r % 2000));
        for (int c = 2; c < kColumns; ++c)
            row << TXlsxCell::Number(std::sin(r + c) * 100.0);
        rows << row;
    }
    return rows;
}

QString bookPath() { return tempDir().filePath(QStringLiteral("big.xlsx")); }

void BM_WriteWorkbook(benchmark::State &state)
{
    // Built before the loop: the time covers the writer and its save, not the making of the data.
    const QList<TXlsxRow> rows = bigRows();
    for (auto _ : state) {
        TXlsxWriter writer;
        writer.WriteRows(writer.AddSheet(QStringLiteral("CRV_Big")), 1, 1, rows);
        if (!writer.Save(bookPath()).Ok) {
            state.SkipWithError("the workbook could not be saved");
            return;
        }
    }
    // Rows of all passes divided by the elapsed time, which is wall time through UseRealTime: 4
    // passes in 2 seconds give 200,000 rows a second.
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = double(QFileInfo(bookPath()).size()) / 1e6;
    state.counters["peak_RSS_MB"] = double(peakRssBytes()) / 1e6;
}
BENCHMARK(BM_WriteWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Reads the book BM_WriteWorkbook left in the shared folder, so that one must have run before in
// the same process; it is registered first for this reason.
void BM_ReadWorkbook(benchmark::State &state)
{
    qint64 cells = 0;
    for (auto _ : state) {
        TXlsxReader reader;
        reader.Open(bookPath());
        const TXlsxSheet sheet = reader.ReadSheet(1);
        const QList<TXlsxRow> rows = sheet.UsedRows();
        // The first row's width stands for the whole sheet: 100,000 rows of 10 make 1,000,000
        // cells. value(0) answers an empty row when there is none, so an empty sheet counts 0.
        cells = qint64(rows.size()) * rows.value(0).size();
        benchmark::DoNotOptimize(cells);
    }
    // Checked after the loop, outside the measured time, and so for the last pass.
    if (cells != qint64(kRows) * kColumns)
        state.SkipWithError("the workbook did not read back whole");
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_RSS_MB"] = double(peakRssBytes()) / 1e6;
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitFormatSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Peak resident memory: %.1f MB\n", double(peakRssBytes()) / 1e6);
    return 0;
}
