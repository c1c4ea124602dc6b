// The data editor's row and column tools on a 100,000-row point page: resampling
// by interpolation and by the closest point, smoothing with the widest window,
// and inserting and deleting a block of rows near the top.
#include "bench_session.h"

#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_column_tools.h"
#include "dataeditor/grid_row_tools.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// Depths every 0.02 m with a value and a text column.
void fill(wm::TBaseGridModel &grid)
{
    wm::TBaseGridModel::TUpdate update(grid);
    grid.SetColCount(3);
    grid.SetRowCount(kRows + 1);
    grid.SetCells(0, 0, QStringLiteral("Depth"));
    grid.SetCells(1, 0, QStringLiteral("Gamma"));
    grid.SetCells(2, 0, QStringLiteral("Note"));
    for (int r = 1; r <= kRows; ++r) {
        grid.SetCells(0, r, QString::number((r - 1) * 0.02, 'f', 2));
        grid.SetCells(1, r, r % 50 == 0 ? QStringLiteral("n/a") : QString::number(40 + (r % 977) * 0.11, 'f', 2));
        grid.SetCells(2, r, QStringLiteral("x"));
    }
}

void BM_Resample(benchmark::State &state)
{
    wm::TBaseGridModel grid;
    const bool closest = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        fill(grid);
        state.ResumeTiming();
        QString refusal;
        wm::ResampleData(grid, false, {0, 0.015, 2, closest}, refusal);
        benchmark::DoNotOptimize(grid.CellRef(1, 1));
    }
}
BENCHMARK(BM_Resample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SmoothNine(benchmark::State &state)
{
    wm::TBaseGridModel grid;
    fill(grid);
    for (auto _ : state) {
        wm::SmoothColumn(grid, 1, 2, 4, 2);
        benchmark::DoNotOptimize(grid.CellRef(2, 1));
    }
}
BENCHMARK(BM_SmoothNine)->Unit(benchmark::kMillisecond);

void BM_InsertAndDeleteRows(benchmark::State &state)
{
    wm::TBaseGridModel grid;
    fill(grid);
    for (auto _ : state) {
        wm::InsertRows(grid, 10, 500);
        wm::DeleteRows(grid, 10, 500);
        benchmark::DoNotOptimize(grid.CellRef(0, 10));
    }
}
BENCHMARK(BM_InsertAndDeleteRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv); }
