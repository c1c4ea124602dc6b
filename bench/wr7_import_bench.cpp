// Importing a data file of the previous version at real size: two well-log
// curves of 100,000 samples each, once as two CURVE: blocks and once as one
// MULTICURVE: block. Goal: well under a second in a Release build.
#include "bench_session.h"
#include "data/data_module.h"
#include "data/wr7_import.h"

#include <QFile>

namespace {

constexpr int kRows = 100000;

// One path for each layout, slot 1 for the MULTICURVE file. The returned reference is writable:
// writeFiles stores the paths through it and importFile reads them later, so the files must be
// written before a benchmark runs.
QString &fileOf(bool multi)
{
    static QString files[2];
    return files[multi ? 1 : 0];
}

QByteArray curveRows(int curve)
{
    QByteArray rows;
    // Sixteen bytes hold the longest row: "999.99", a tab, "1337.120" and a line feed. The buffer
    // therefore never regrows.
    rows.reserve(kRows * 16);
    for (int i = 0; i < kRows; ++i) {
        rows += QByteArray::number(i * 0.01, 'f', 2);
        rows += '\t';
        // The factor keeps the two curves apart: row 1 gives 3 * 1.37 = 4.110 for curve 0 and 4 *
        // 1.37 = 5.480 for curve 1. The largest product, 99999 * 4, fits an int.
        rows += QByteArray::number(double((i * (curve + 3)) % 977) * 1.37, 'f', 3);
        rows += '\n';
    }
    return rows;
}

void writeFiles(const QTemporaryDir &dir)
{
    QByteArray separate = "SETUP:\t0\t1000\t512000\t4100000\t250\n";
    for (int curve = 0; curve < 2; ++curve)
        separate += "CURVE:\tCurve " + QByteArray::number(curve) + "\n" + curveRows(curve) + "END-DATA:\n";

    QByteArray multi = "SETUP:\t0\t1000\t512000\t4100000\t250\nMULTICURVE:\tLogs\n\"Gamma\"\t\"Resistivity\"\n";
    multi.reserve(kRows * 24);
    for (int i = 0; i < kRows; ++i) {
        multi += QByteArray::number(i * 0.01, 'f', 2) + '\t' + QByteArray::number(double(i % 977) * 1.37, 'f', 3)
                 + '\t' + QByteArray::number(double(i % 499) * 2.11, 'f', 3) + '\n';
    }
    multi += "END-DATA:\n";

    for (const bool isMulti : {false, true}) {
        fileOf(isMulti) = dir.filePath(isMulti ? QStringLiteral("multi.dat") : QStringLiteral("separate.dat"));
        QFile file(fileOf(isMulti));
        if (file.open(QIODevice::WriteOnly))
            file.write(isMulti ? multi : separate);
    }
}

void importFile(benchmark::State &state, bool multi)
{
    for (auto _ : state) {
        // A new module for each pass, so that the count below is of this import alone; making and
        // destroying it is part of the measured time.
        wm::TWRDataModule ds;
        wm::TWR7Import importer(ds);
        benchmark::DoNotOptimize(importer.BuildDataLists(fileOf(multi)));
        // Both layouts must give two curves. Only the first one's length is compared with kRows.
        if (ds.Count() != 2 || ds.Items(0)->Count() != kRows)
            state.SkipWithError("the curves were not read whole");
    }
}

void BM_ImportTwoCurveBlocks(benchmark::State &state) { importFile(state, false); }
BENCHMARK(BM_ImportTwoCurveBlocks)->Unit(benchmark::kMillisecond);

void BM_ImportMultiCurveBlock(benchmark::State &state) { importFile(state, true); }
BENCHMARK(BM_ImportMultiCurveBlock)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return wm::bench::RunBenchmarkSession(argc, argv, [](const QTemporaryDir &dir, wm::TDNA &) { writeFiles(dir); });
}
