// The big borehole (two 100,001-row point tables in one group, 2,000 lithology
// intervals) through a workbook of the page layout: the export from its editor
// pages to the saved file, and the import of that file back into a data set.
// Goal: each under 3 s in a Release build; the peak resident memory is reported.
// Then wide and big sheets: a Point Data sheet of 4,000 to 16,000 curves of 20
// readings through the workbook import and the table import's reader (goal: time
// linear in the curves), and a sheet of 1,000,000 cells (100,000 rows of a depth
// and nine curves) through both (goal: well under 1 GB at the peak).
#include "bench_session.h"
#include "peak_memory.h"

#include "data/data_module.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "dataeditor/data_editor_model.h"
#include "exchange/text/column_block_readers.h"
#include "exchange/workbook/xl_import_export.h"
#include "foundation/job_feedback.h"
#include "platform/xlsx_writer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>
#include <map>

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

// The workbook import of a saved workbook, with its peak resident memory.
void importWorkbook(benchmark::State &state, const QString &path)
{
    wm::bench::ResetPeak();
    const long before = wm::bench::StatusKb("VmRSS");
    for (auto _ : state) {
        wm::TXLImport importer(path);
        importer.ImportSheets();
        benchmark::DoNotOptimize(importer.list.size());
    }
    state.counters["peak_MB_above_start"] = double(wm::bench::StatusKb("VmHWM") - before) / 1024;
}

void BM_ImportBigBorehole(benchmark::State &state)
{
    QString path;
    {
        wm::TDataEditorModel editor;
        editor.WrData = bigBorehole();
        editor.LoadEditor(wm::NoJobFeedback());
        path = exportBig(editor);
    }
    importWorkbook(state, path);
}
BENCHMARK(BM_ImportBigBorehole)->Unit(benchmark::kMillisecond);

// A workbook of the page layout: the setup sheet and one Point Data sheet "Logs"
// of a depth and the given number of curves over the given rows.
QString pointSheetBook(int curves, int rows)
{
    static std::map<std::pair<int, int>, QString> made;
    if (const auto found = made.find({curves, rows}); found != made.end())
        return found->second;
    wm::TXlsxWriter writer;
    const int setup = writer.AddSheet(QStringLiteral("SETUPGRD"));
    writer.WriteRows(setup, 1, 1,
                     {{wm::TXlsxCell::Text(QStringLiteral("Start Depth")), wm::TXlsxCell::Text(QStringLiteral("End Depth")),
                       wm::TXlsxCell::Text(QStringLiteral("Easting")), wm::TXlsxCell::Text(QStringLiteral("Northing")),
                       wm::TXlsxCell::Text(QStringLiteral("Elevation"))},
                      {wm::TXlsxCell::Number(0), wm::TXlsxCell::Number(rows), wm::TXlsxCell::Number(0),
                       wm::TXlsxCell::Number(0), wm::TXlsxCell::Number(100)}});
    const int sheet = writer.AddSheet(QStringLiteral("CRV_Logs"));
    QList<wm::TXlsxRow> block;
    wm::TXlsxRow headings = {wm::TXlsxCell::Text(QStringLiteral("Depth"))};
    for (int c = 1; c <= curves; ++c)
        headings << wm::TXlsxCell::Text(QStringLiteral("C%1").arg(c));
    block << headings;
    for (int r = 0; r < rows; ++r) {
        wm::TXlsxRow row = {wm::TXlsxCell::Number(r * 0.1)};
        for (int c = 1; c <= curves; ++c)
            row << wm::TXlsxCell::Number(std::round(std::sin(r + c) * 1000) / 10);
        block << row;
    }
    writer.WriteRows(sheet, 1, 1, block);
    const QString path = folder().filePath(QStringLiteral("points-%1x%2.xlsx").arg(curves).arg(rows));
    writer.Save(path);
    made[{curves, rows}] = path;
    return path;
}

void importPointSheet(benchmark::State &state, int curves, int rows)
{
    importWorkbook(state, pointSheetBook(curves, rows));
}

// The table import's road: the worksheet read into one block of texts.
void readPointSheet(benchmark::State &state, int curves, int rows)
{
    const QString path = pointSheetBook(curves, rows);
    wm::bench::ResetPeak();
    const long before = wm::bench::StatusKb("VmRSS");
    for (auto _ : state) {
        wm::TExcelReader reader;
        reader.SetFilename(path);
        reader.FirstBlock();
        reader.GetAvailableBlocks();
        reader.FindBlock(QStringLiteral("Crv_Logs"));
        reader.MoveNext();
        benchmark::DoNotOptimize(reader.Current()->LineCount());
    }
    state.counters["peak_MB_above_start"] = double(wm::bench::StatusKb("VmHWM") - before) / 1024;
}

void BM_ImportWideSheet(benchmark::State &state) { importPointSheet(state, int(state.range(0)), 20); }
BENCHMARK(BM_ImportWideSheet)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_TableReadWideSheet(benchmark::State &state) { readPointSheet(state, int(state.range(0)), 20); }
BENCHMARK(BM_TableReadWideSheet)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_ImportMillionCells(benchmark::State &state) { importPointSheet(state, 9, 100000); }
BENCHMARK(BM_ImportMillionCells)->Unit(benchmark::kMillisecond);

void BM_TableReadMillionCells(benchmark::State &state) { readPointSheet(state, 9, 100000); }
BENCHMARK(BM_TableReadMillionCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return wm::bench::RunBenchmarkSession(argc, argv); }
