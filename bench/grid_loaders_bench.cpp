// The data editor's grids at real sizes: a 2,000 m borehole logged every 0.02 m is a
// 100,001-row point page. Loading and saving one such page, a group of two of them
// interleaved on one page (every row of the second table inserted between two of
// the first), and a two-key sort of 100,000 rows.
#include "bench_session.h"

#include "data/data_module.h"
#include "data/point_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_loaders.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSamples = 100001;

// A curve from 0 to 2,000 m every 0.02 m, its depths offset by `offset`, as a data
// file would give it (US notation read back).
wm::TBaseDataList &curve(wm::TWRDataModule &set, const QString &name, double offset)
{
    wm::TBaseDataList &table = *set.AddNewList(name, QStringLiteral("Logs"), wm::wrPoint);
    table.SetCapacity(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        auto row = std::make_unique<wm::TPointData>();
        row->Depth.USSetValue(QString::number(i * 0.02 + offset, 'f', 3));
        row->Value.USSetValue(QString::number(40 + double(i % 977) * 0.11, 'f', 2));
        table.AddData(std::move(row));
    }
    return table;
}

void BM_LoadPointPage(benchmark::State &state)
{
    wm::TWRDataModule set;
    wm::TBaseDataList &table = curve(set, QStringLiteral("GR"), 0);
    const auto loader = wm::NewLoader(wm::wrPoint);
    for (auto _ : state) {
        wm::TBaseGridModel grid;
        loader->FillDataSheet(table, grid);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(BM_LoadPointPage)->Unit(benchmark::kMillisecond);

void BM_SavePointPage(benchmark::State &state)
{
    wm::TWRDataModule set;
    const auto loader = wm::NewLoader(wm::wrPoint);
    wm::TBaseGridModel grid;
    loader->FillDataSheet(curve(set, QStringLiteral("GR"), 0), grid);
    for (auto _ : state) {
        wm::TWRDataModule saved;
        loader->FillListDataSheet(QStringLiteral("Logs"), saved, grid, true);
        benchmark::DoNotOptimize(saved.Items(0)->Count());
    }
}
BENCHMARK(BM_SavePointPage)->Unit(benchmark::kMillisecond);

void BM_LoadInterleavedGroup(benchmark::State &state)
{
    wm::TWRDataModule set;
    wm::TBaseDataList &gr = curve(set, QStringLiteral("GR"), 0);
    wm::TBaseDataList &res = curve(set, QStringLiteral("RES"), 0.01);
    const auto loader = wm::NewLoader(wm::wrPoint);
    for (auto _ : state) {
        wm::TBaseGridModel grid;
        loader->FillDataSheet(gr, grid);
        loader->FillDataSheet(res, grid);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(BM_LoadInterleavedGroup)->Unit(benchmark::kMillisecond);

void BM_SaveInterleavedGroup(benchmark::State &state)
{
    wm::TWRDataModule set;
    const auto loader = wm::NewLoader(wm::wrPoint);
    wm::TBaseGridModel grid;
    loader->FillDataSheet(curve(set, QStringLiteral("GR"), 0), grid);
    loader->FillDataSheet(curve(set, QStringLiteral("RES"), 0.01), grid);
    for (auto _ : state) {
        wm::TWRDataModule saved;
        loader->FillListDataSheet(QStringLiteral("Logs"), saved, grid, true);
        benchmark::DoNotOptimize(saved.Items(1)->Count());
    }
}
BENCHMARK(BM_SaveInterleavedGroup)->Unit(benchmark::kMillisecond);

// 100,000 data rows: a numeric key of 200 values (many ties), descending, then a
// text key, ascending. Each round sorts freshly shuffled cells.
void BM_SortRowsTwoKeys(benchmark::State &state)
{
    constexpr int kRows = 100000;
    wm::TBaseGridModel grid;
    grid.SetColCount(3);
    grid.SetRowCount(kRows + 1);
    QRandomGenerator random(42);
    const std::vector<wm::TSortCol> keys = {{0, false, true}, {1, true, false}};
    for (auto _ : state) {
        state.PauseTiming();
        {
            wm::TBaseGridModel::TUpdate update(grid);
            for (int r = 1; r <= kRows; ++r) {
                grid.SetCells(0, r, QString::number(double(random.bounded(200)) * 1.5, 'f', 1));
                grid.SetCells(1, r, QStringLiteral("Item %1").arg(random.bounded(5000)));
                grid.SetCells(2, r, QString::number(r));
            }
        }
        state.ResumeTiming();
        grid.SortRows(keys, 1, kRows, false);
        benchmark::DoNotOptimize(grid.CellRef(0, 1));
    }
}
BENCHMARK(BM_SortRowsTwoKeys)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv); }
