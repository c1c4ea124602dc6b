// The Choices dialog's and the percentage editor's changes applied at real size: a
// point page of two 100,000-row tables whose names are swapped through a
// temporary one, applied to the data set and the kind's pages built again; and a
// 100,000-row Percent table with its columns reordered, renamed and one deleted.
// Each should stay under one second in a Release build.
#include "bench_session.h"

#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/item_changes.h"
#include "dataeditor/page_edits.h"
#include "foundation/job_feedback.h"

#include <benchmark/benchmark.h>

namespace {

// Two benchmarks time column edits on tables of 100,000 rows held in memory. An edit changes the
// data it is applied to, so each pass builds fresh tables and a fresh change list with the timer
// paused, then resumes it for the edit itself. The first also rebuilds the editor's pages from the
// changed data, while the second works on the table alone.
constexpr int kRows = 100000;

std::unique_ptr<wm::TWRDataModule> twoCurves()
{
    auto set = std::make_unique<wm::TWRDataModule>();
    for (const char *name : {"GR", "RES"}) {
        wm::TBaseDataList &table = *set->AddNewList(QString::fromLatin1(name), QStringLiteral("Logs"), wm::wrPoint);
        table.SetCapacity(kRows);
        // Both curves get the same readings: depths from 0.00 to 1999.98 and values from 40.00 to
        // 147.36, as i % 977 reaches 976.
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_unique<wm::TPointData>();
            row->Depth.USSetValue(QString::number(i * 0.02, 'f', 2));
            row->Value.USSetValue(QString::number(40 + double(i % 977) * 0.11, 'f', 2));
            table.AddData(std::move(row));
        }
    }
    return set;
}

void BM_ApplyEditColumns(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        wm::TDataEditorModel editor;
        editor.WrData = twoCurves();
        editor.LoadEditor(wm::NoJobFeedback());
        editor.SaveEditor(wm::NoJobFeedback());
        int active = -1;
        wm::TNameGroups groups = wm::CollectNameGroups(editor, wm::wrPoint, 0, active);
        wm::TChanges changes;
        // The swap is two renames that cross. Carried out one after the other without a temporary
        // name, the first would leave two tables called RES, and the second could no longer tell
        // them apart.
        changes.Add(wm::TItemInfo(QStringLiteral("GR"), wm::eaEdit));
        changes[0].Edit = QStringLiteral("RES");
        changes.Add(wm::TItemInfo(QStringLiteral("RES"), wm::eaEdit));
        changes[1].Edit = QStringLiteral("GR");
        groups[0].Names = QStringList{QStringLiteral("GR"), QStringLiteral("RES")};
        state.ResumeTiming();
        // The data set is changed first because the pages are then rebuilt from it.
        wm::ApplyColumnChanges(*editor.WrData, wm::wrPoint, changes, groups);
        wm::ReloadKindPages(editor, wm::wrPoint, groups, QStringLiteral("Logs"));
        benchmark::DoNotOptimize(editor.PageCount());
        state.PauseTiming();
        // The editor is emptied while the timer is paused, since its destructor runs at the end of
        // the pass with the timer going again.
        editor.ClearEditor(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyEditColumns)->Unit(benchmark::kMillisecond);

void BM_ApplyPercentColumns(benchmark::State &state)
{
    const QStringList names{QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay"),
                            QStringLiteral("Gravel")};
    for (auto _ : state) {
        state.PauseTiming();
        wm::TWRDataModule data;
        auto &table = dynamic_cast<wm::TPercentDataList &>(*data.AddNewList(QStringLiteral("P"), QString(), wm::wrPercentage));
        for (const QString &name : names)
            table.AddCol(name);
        table.SetCapacity(kRows);
        for (int i = 0; i < kRows; ++i) {
            // The 4 must match the number of names added as columns above.
            auto row = std::make_unique<wm::TPercentData>(4);
            row->Top.USSetValue(QString::number(i));
            row->Base.USSetValue(QString::number(i + 1));
            table.AddData(std::move(row));
        }
        wm::TChanges changes;
        // Walking the names backwards gives Gravel, Clay, Silt, Sand. The edits below address that
        // order by index: Gravel is deleted, Clay becomes Peat, and Shale is added at the end,
        // which asks for Peat, Silt, Sand, Shale.
        for (int c = names.size() - 1; c >= 0; --c)
            changes.Add(wm::TItemInfo(names[c], wm::eaNone));
        changes[0].SetActn(wm::eaDelete);
        changes[1].SetActn(wm::eaEdit);
        changes[1].Edit = QStringLiteral("Peat");
        changes.Add(wm::TItemInfo(QStringLiteral("Shale"), wm::eaAdd));
        state.ResumeTiming();
        wm::ApplyPercentChanges(table, changes);
        // The module leaves scope with the timer running, so freeing its rows counts in the
        // reported time.
        benchmark::DoNotOptimize(table.Fields.size());
    }
}
BENCHMARK(BM_ApplyPercentColumns)->Unit(benchmark::kMillisecond);

} // namespace

// No setup callback is needed, as both benchmarks build their data themselves.
int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv); }
