// The data editor page at real size: the big borehole (two 100,001-row point
// tables in one group, 2,000 lithology intervals) loaded onto pages and built back
// into a data set, and the block operations of a 100,000 × 4 page: Select All,
// Copy, Paste and Undo. Each should stay under one second in a Release build.
// Opening the borehole's file (read and pages) and saving it (data set and
// write) should each stay under two seconds.
#include "bench_session.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/grid_buffer.h"
#include "foundation/job_feedback.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Times the data editor's model without a window, at three levels. The editor benchmarks turn the
// set from bigBorehole into pages with LoadEditor and back into WrData with SaveEditor. The file
// benchmarks put LoadDataFile before the first or SaveDataFile after the second, on the one file
// bigFile provides. The block operations need no data set: they run a TGridBuffer over a bare grid
// filled by fillPage.
constexpr int kSamples = 100001;

std::unique_ptr<wm::TWRDataModule> bigBorehole()
{
    auto set = std::make_unique<wm::TWRDataModule>();
    for (const char *name : {"GR", "RES"}) {
        wm::TBaseDataList &table = *set->AddNewList(QString::fromLatin1(name), QStringLiteral("Logs"), wm::wrPoint);
        table.SetCapacity(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            auto row = std::make_unique<wm::TPointData>();
            // Cells are set from text with two decimals. Depths run from 0.00 to 100,000 * 0.02 =
            // 2000.00, and values repeat every 977 rows: row 1000 has depth 20.00 and value 40 +
            // 23 * 0.11 = 42.53.
            row->Depth.USSetValue(QString::number(i * 0.02, 'f', 2));
            row->Value.USSetValue(QString::number(40 + double(i % 977) * 0.11, 'f', 2));
            table.AddData(std::move(row));
        }
    }
    wm::TBaseDataList &lith = *set->AddNewList(QStringLiteral("Lithology"), QString(), wm::wrLithology);
    for (int i = 0; i < 2000; ++i) {
        auto row = std::make_unique<wm::TLithologyData>();
        row->Top.USSetValue(QString::number(i));
        row->Base.USSetValue(QString::number(i + 1));
        row->Key = i % 2 ? QStringLiteral("Sand") : QStringLiteral("Clay");
        row->Description = QStringLiteral("Layer <b>%1</b>").arg(i);
        lith.AddData(std::move(row));
    }
    return set;
}

void BM_LoadEditor(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        wm::TDataEditorModel editor;
        editor.WrData = bigBorehole();
        state.ResumeTiming();
        editor.LoadEditor(wm::NoJobFeedback());
        benchmark::DoNotOptimize(editor.PageCount());
        // Clearing the pages is kept out of the figure. The clock has to run again before the pass
        // ends, because the next pass starts by pausing it.
        state.PauseTiming();
        editor.ClearEditor(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadEditor)->Unit(benchmark::kMillisecond);

void BM_SaveEditor(benchmark::State &state)
{
    // The pages are loaded once, outside the loop, so each pass measures SaveEditor alone on the
    // same editor.
    wm::TDataEditorModel editor;
    editor.WrData = bigBorehole();
    editor.LoadEditor(wm::NoJobFeedback());
    for (auto _ : state) {
        editor.SaveEditor(wm::NoJobFeedback());
        benchmark::DoNotOptimize(editor.WrData->Count());
    }
}
BENCHMARK(BM_SaveEditor)->Unit(benchmark::kMillisecond);

// The big borehole's file, written once by the benchmark.
const QString &bigFile()
{
    // dir must come before file, whose initializer writes into it. Both are static: the file is
    // written at the first call, later calls return the same path, and the folder goes when the
    // program ends.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("big.ldat8"));
        wm::SaveDataFile(path, bigBorehole().get());
        return path;
    }();
    return file;
}

void BM_OpenFile(benchmark::State &state)
{
    // Fetched before the loop, so that building and writing the file at the first call is not
    // timed.
    const QString file = bigFile();
    for (auto _ : state) {
        wm::TDataEditorModel editor;
        if (!wm::LoadDataFile(file, editor.WrData)) {
            state.SkipWithError("the file did not load");
            return;
        }
        editor.LoadEditor(wm::NoJobFeedback());
        benchmark::DoNotOptimize(editor.PageCount());
        state.PauseTiming();
        editor.ClearEditor(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State &state)
{
    const QString file = bigFile();
    wm::TDataEditorModel editor;
    if (!wm::LoadDataFile(file, editor.WrData)) {
        state.SkipWithError("the file did not load");
        return;
    }
    editor.LoadEditor(wm::NoJobFeedback());
    for (auto _ : state) {
        editor.SaveEditor(wm::NoJobFeedback());
        // Writes over the shared file in each pass. BM_OpenFile is registered earlier, so in the
        // default order it has already read the file as first written.
        wm::SaveDataFile(file, editor.WrData.get());
    }
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

// A 100,000 × 4 page of numbers.
void fillPage(wm::TBaseGridModel &grid)
{
    wm::TBaseGridModel::TUpdate update(grid);
    grid.SetColCount(4);
    grid.SetRowCount(100001);
    // Row 0 gets no cells here, which is why the grid has 100,001 rows for 100,000 rows of
    // numbers. Row 1 holds 0.25, 1.25, 2.25 and 3.25.
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            grid.SetCells(c, r, QString::number(r * 0.25 + c, 'f', 2));
}

void BM_SelectAllCopy(benchmark::State &state)
{
    wm::TBaseGridModel grid;
    fillPage(grid);
    wm::TGridBuffer buffer(grid);
    for (auto _ : state) {
        const wm::TGridRect all = buffer.SelectAll();
        buffer.Copy(all);
        // Emptied in each pass, so that the next copy starts with an empty stack and blocks cannot
        // pile up over the passes.
        buffer.GridStack.clear();
    }
}
BENCHMARK(BM_SelectAllCopy)->Unit(benchmark::kMillisecond);

void BM_PasteAndUndo(benchmark::State &state)
{
    wm::TBaseGridModel grid;
    fillPage(grid);
    wm::TGridBuffer buffer(grid);
    // Copied once before the loop; each pass pastes this same block, and only the paste and its
    // undo are timed.
    buffer.Copy(buffer.SelectAll());
    for (auto _ : state) {
        // Made anew in each pass, so whatever PasteAction leaves in it reaches only this pass's
        // Undo.
        wm::TGridRect target{0, 1, 0, 1};
        buffer.PasteAction(target);
        wm::TGridRect selection = target;
        buffer.Undo(selection);
    }
}
BENCHMARK(BM_PasteAndUndo)->Unit(benchmark::kMillisecond);

void BM_DeleteAndUndo(benchmark::State &state)
{
    wm::TBaseGridModel grid;
    fillPage(grid);
    wm::TGridBuffer buffer(grid);
    for (auto _ : state) {
        const wm::TGridRect all = buffer.SelectAll();
        buffer.Delete(all);
        wm::TGridRect selection = all;
        // The undo is part of the measured work and also brings the numbers back; without it,
        // later passes would delete cells that are already empty.
        buffer.Undo(selection);
    }
}
BENCHMARK(BM_DeleteAndUndo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv); }
