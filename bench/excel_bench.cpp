// The big borehole (two 100,001-row point tables in one group, 2,000 lithology
// intervals) through a workbook of the page layout: the export from its editor
// pages to the saved file, and the import of that file back into a data set.
// Goal: each under 3 s in a Release build; the peak resident memory is reported.
#include "bench_session.h"
#include "peak_memory.h"

#include "data/data_module.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "dataeditor/data_editor_model.h"
#include "exchange/xl_import_export.h"
#include "foundation/job_feedback.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kSamples = 100001;

std::unique_ptr<wm::TWRDataModule> bigBorehole()
{
    auto set = std::make_unique<wm::TWRDataModule>();
    for (const char *name : {"GR", "RES"}) {
        wm::TBaseDataList &table = *set->AddNewList(QString::fromLatin1(name), QStringLiteral("Logs"), wm::wrPoint);
        table.SetCapacity(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            auto row = std::make_unique<wm::TPointData>();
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

const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

QString exportBig(wm::TDataEditorModel &editor)
{
    wm::TBoreList list;
    auto bore = std::make_unique<wm::TBore>();
    bore->PopulateBore(editor);
    bore->Index = &editor;
    list.Add(std::move(bore));
    wm::TXLExport exporter(false, false, true);
    exporter.AddSETUP(list);
    int done = 0;
    exporter.AddEditor(list.Items(0), wm::NoJobFeedback(), done, editor.PageCount());
    const QString path = folder().filePath(QStringLiteral("big.xlsx"));
    exporter.Save(path);
    return path;
}

void BM_ExportBigBorehole(benchmark::State &state)
{
    wm::TDataEditorModel editor;
    editor.WrData = bigBorehole();
    editor.LoadEditor(wm::NoJobFeedback());
    wm::bench::ResetPeak();
    const long before = wm::bench::StatusKb("VmRSS");
    for (auto _ : state)
        benchmark::DoNotOptimize(exportBig(editor));
    state.counters["peak_MB_above_start"] = double(wm::bench::StatusKb("VmHWM") - before) / 1024;
}
BENCHMARK(BM_ExportBigBorehole)->Unit(benchmark::kMillisecond);

void BM_ImportBigBorehole(benchmark::State &state)
{
    QString path;
    {
        wm::TDataEditorModel editor;
        editor.WrData = bigBorehole();
        editor.LoadEditor(wm::NoJobFeedback());
        path = exportBig(editor);
    }
    wm::bench::ResetPeak();
    const long before = wm::bench::StatusKb("VmRSS");
    for (auto _ : state) {
        wm::TXLImport importer(path);
        importer.ImportSheets();
        benchmark::DoNotOptimize(importer.list.size());
    }
    state.counters["peak_MB_above_start"] = double(wm::bench::StatusKb("VmHWM") - before) / 1024;
}
BENCHMARK(BM_ImportBigBorehole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv); }
